/*
 * Draws a rendering as a picture and stores it as PNG. dessinerTrace reduces the sounds and the
 * gain to one value per pixel column, then paints from back to front: lanes, vertical marks,
 * envelopes, gain curve, time labels, title and legend. Marks, envelopes and curve share one left
 * edge and one width, so a given moment has the same horizontal position in both lanes.
 * ecrireImage encodes in memory first, so the destination is not touched until the PNG exists.
 */
#include "Image.h"

#include "Fichiers.h"
#include "Palette.h"
#include "Texte.h"

#include <cmath>

namespace marelo::rendu
{
namespace
{
    // Palette slots (see widgets/Palette.cpp).
    enum Case
    {
        // The values index the palette directly, so they must follow its order.
        fond = 0,
        surface = 1,
        contour = 5,
        texte = 8,
        texteDiscret = 10,
        graduation = 19,
        accent = 21,
        accentSecond = 22,
        accentFort = 23
    };

    /** Per column: the highest absolute sample of any channel. */
    std::vector<float> cretes (const juce::AudioBuffer<float>& b, int colonnes)
    {
        // Columns start at silence, so an empty buffer gives a flat envelope.
        std::vector<float> c (static_cast<size_t> (colonnes), 0.0f);
        const int n = b.getNumSamples();
        for (int k = 0; k < colonnes && n > 0; ++k)
        {
            // The product needs 64 bits: one minute at 48 kHz is 2880000 samples, and times column
            // 1127 that is over 3.2 billion, beyond an int.
            const int debut = static_cast<int> (static_cast<juce::int64> (k) * n / colonnes);
            // A column covers at least one sample, even when there are more columns than samples.
            // With 100 samples over 1128 columns, column 12 starts and ends at 1, so its end is
            // raised to 2.
            const int fin =
                juce::jmax (debut + 1, static_cast<int> (static_cast<juce::int64> (k + 1) * n / colonnes));
            for (int ch = 0; ch < b.getNumChannels(); ++ch)
                c[static_cast<size_t> (k)] = juce::jmax (
                    c[static_cast<size_t> (k)], b.getMagnitude (ch, debut, juce::jmin (fin, n) - debut));
        }
        return c;
    }

    /** Per column: the lowest gain, so that a dip shows its whole depth. */
    std::vector<float> gainsBas (const std::vector<float>& gain, int colonnes)
    {
        // Starting from 1 means that a gain above 1 is shown as 1, and that an empty series comes
        // back as all ones.
        std::vector<float> g (static_cast<size_t> (colonnes), 1.0f);
        const auto n = static_cast<juce::int64> (gain.size());
        for (int k = 0; k < colonnes && n > 0; ++k)
        {
            const auto debut = k * n / colonnes;
            const auto fin = juce::jmax (debut + 1, (k + 1) * n / colonnes);
            for (auto i = debut; i < juce::jmin (fin, n); ++i)
                g[static_cast<size_t> (k)] =
                    juce::jmin (g[static_cast<size_t> (k)], gain[static_cast<size_t> (i)]);
        }
        return g;
    }

    /** A filled envelope, mirrored about the lane's middle. */
    juce::Path enveloppe (const std::vector<float>& c, juce::Rectangle<float> zone, float echelle)
    {
        // The outline runs left to right above the middle, then right to left below it, through
        // the centre of each column. Heights are capped at half the lane, so a peak cannot leave
        // it.
        juce::Path p;
        const float milieu = zone.getCentreY(), demi = zone.getHeight() * 0.5f;
        const float pas = zone.getWidth() / static_cast<float> (c.size());
        p.startNewSubPath (zone.getX(), milieu);
        for (size_t k = 0; k < c.size(); ++k)
            p.lineTo (zone.getX() + pas * (static_cast<float> (k) + 0.5f),
                      milieu - demi * juce::jmin (1.0f, c[k] * echelle));
        p.lineTo (zone.getRight(), milieu);
        // k is unsigned, so it is tested before being decremented: the loop handles index 0 and
        // then stops.
        for (size_t k = c.size(); k-- > 0;)
            p.lineTo (zone.getX() + pas * (static_cast<float> (k) + 0.5f),
                      milieu + demi * juce::jmin (1.0f, c[k] * echelle));
        p.closeSubPath();
        return p;
    }

    juce::String nombre (double v)
    {
        // A whole number is shown bare and another with one decimal, after a comma: 2 gives "2"
        // and 0.5 gives "0,5".
        auto t = juce::String (v, v == std::floor (v) ? 0 : 1);
        return t.replaceCharacter ('.', ',');
    }

    /** A round step between time labels that gives at most about ten of them. */
    double pasDeTemps (double duree)
    {
        // The steps are tried in ascending order and the first that fits wins: for 8 s, 0.5 would
        // make 16 intervals, so 1.0 is returned. Beyond 3000 s none fits and the step is 600 s.
        for (double pas : { 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0 })
            if (duree / pas <= 10.0)
                return pas;
        return 600.0;
    }
} // namespace

juce::Image dessinerTrace (const Trace& t, int largeur, int hauteur)
{
    const auto& pal = paletteClaire();
    juce::Image image (juce::Image::ARGB, largeur, hauteur, true);
    juce::Graphics g (image);
    g.fillAll (pal[fond]);

    const auto l = static_cast<float> (largeur), h = static_cast<float> (hauteur);
    // The margins hold the gain labels on the left, the title and legend above and the times
    // below. At 1200 by 400 the area is 1128 by 334, split into 207 for the sounds, a gap of 12
    // and 115 for the gain.
    const juce::Rectangle<float> traces (56.0f, 36.0f, l - 56.0f - 16.0f, h - 36.0f - 30.0f);
    const auto hauteurSons = std::round (traces.getHeight() * 0.62f);
    const auto zoneSons = traces.withHeight (hauteurSons);
    const auto zoneGain = traces.withTrimmedTop (hauteurSons + 12.0f);
    for (auto zone : { zoneSons, zoneGain })
    {
        g.setColour (pal[surface]);
        g.fillRoundedRectangle (zone, 6.0f);
        g.setColour (pal[contour]);
        g.drawRoundedRectangle (zone, 6.0f, 1.0f);
    }

    const int n = t.entree.getNumSamples();
    const double duree = n / t.taux;
    // Maps seconds to a horizontal position. The lower bound on the duration avoids dividing by
    // zero when the input is empty.
    const auto x = [&] (double secondes) {
        return traces.getX() + static_cast<float> (secondes / juce::jmax (duree, 1.0e-9)) * traces.getWidth();
    };

    // The beat grid, bars stronger; or the side-chain's hits.
    juce::String repere;
    if (t.releve.modeSidechain)
    {
        g.setColour (pal[accentFort].withAlpha (0.75f));
        for (int coup : t.releve.coups)
        {
            // Hits are sample positions: 24000 at 48 kHz is drawn at 0.5 s.
            const auto xc = x (coup / t.taux);
            g.drawVerticalLine (juce::roundToInt (xc), traces.getY(), traces.getBottom());
            juce::Path marque;
            marque.addTriangle (xc - 5.0f, traces.getY(), xc + 5.0f, traces.getY(), xc, traces.getY() + 8.0f);
            g.fillPath (marque);
        }
        repere = fr ("coups du side-chain");
    }
    else if (t.transport.enLecture && t.transport.bpm > 0.0)
    {
        const double secondesParTemps = 60.0 / t.transport.bpm;
        // Beats are drawn only if they are at least 6 pixels apart; otherwise the bars stand
        // alone. At 120 BPM on 1128 pixels, that limit is reached at 94 s.
        const bool tempsVisibles = traces.getWidth() / (duree / secondesParTemps) >= 6.0;
        // The grid starts on the first whole beat at or after the transport's start: from 2.5 at
        // 120 BPM, the first line is beat 3, drawn at 0.25 s.
        for (auto temps = std::ceil (t.transport.ppqDebut);
             (temps - t.transport.ppqDebut) * secondesParTemps <= duree; temps += 1.0)
        {
            // A bar is four beats, counted from beat 0 of the transport and not from the start of
            // the sound. The test also holds for negative positions.
            const bool mesure = std::fmod (temps, 4.0) == 0.0;
            if (!mesure && !tempsVisibles)
                continue;
            g.setColour (mesure ? pal[texteDiscret].withAlpha (0.7f) : pal[graduation]);
            g.drawVerticalLine (juce::roundToInt (x ((temps - t.transport.ppqDebut) * secondesParTemps)),
                                traces.getY(), traces.getBottom());
        }
        repere = fr ("temps et mesures");
    }

    // The envelopes, on one scale.
    const int colonnes = juce::jmax (1, juce::roundToInt (traces.getWidth()));
    // cretes spreads a buffer's whole length over the columns, so input and output line up only if
    // they have the same number of samples.
    const auto avant = cretes (t.entree, colonnes), apres = cretes (t.sortie, colonnes);
    // The small floor keeps the scale finite when both sounds are silent. Sharing the highest peak
    // lets the two levels be compared by eye.
    float plusHaut = 1.0e-6f;
    for (size_t k = 0; k < avant.size(); ++k)
        plusHaut = juce::jmax (plusHaut, avant[k], apres[k]);
    const auto interieur = zoneSons.reduced (0.0f, 6.0f);
    g.setColour (pal[texteDiscret].withAlpha (0.45f));
    // The input goes first and the output over it, so what the plug-in took away shows as the
    // paler part outside the output.
    g.fillPath (enveloppe (avant, interieur, 1.0f / plusHaut));
    g.setColour (pal[accent].withAlpha (0.9f));
    g.fillPath (enveloppe (apres, interieur, 1.0f / plusHaut));

    // The gain, from 0 at the bottom of its lane to 1 at the top.
    const auto zoneCourbe = zoneGain.reduced (0.0f, 6.0f);
    // Vertical coordinates grow downwards, hence the subtraction from the bottom.
    const auto y = [&] (float gain) { return zoneCourbe.getBottom() - gain * zoneCourbe.getHeight(); };
    g.setFont (juce::Font (13.0f));
    for (float repereGain : { 0.0f, 0.5f, 1.0f })
    {
        g.setColour (pal[graduation]);
        g.drawHorizontalLine (juce::roundToInt (y (repereGain)), zoneGain.getX(), zoneGain.getRight());
        g.setColour (pal[texteDiscret]);
        g.drawText (nombre (repereGain), juce::Rectangle<float> (0.0f, y (repereGain) - 8.0f, 48.0f, 16.0f),
                    juce::Justification::centredRight);
    }
    // Without this test an empty series would be drawn as a constant gain of 1, which was never
    // measured.
    if (!t.releve.gain.empty())
    {
        const auto bas = gainsBas (t.releve.gain, colonnes);
        juce::Path courbe;
        const float pas = traces.getWidth() / static_cast<float> (bas.size());
        for (size_t k = 0; k < bas.size(); ++k)
        {
            const juce::Point<float> p (traces.getX() + pas * (static_cast<float> (k) + 0.5f), y (bas[k]));
            if (k == 0)
                courbe.startNewSubPath (p);
            else
                courbe.lineTo (p);
        }
        g.setColour (pal[accentSecond]);
        g.strokePath (courbe, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved));
    }
    g.setColour (pal[texteDiscret]);
    g.drawText ("gain", juce::Rectangle<float> (0.0f, y (0.75f) - 8.0f, 48.0f, 16.0f),
                juce::Justification::centredRight);

    // The time axis, in seconds.
    const double pas = pasDeTemps (duree);
    // The tolerance keeps the label at the very end from being lost to the rounding that builds up
    // in s.
    for (double s = 0.0; s <= duree + 1.0e-9; s += pas)
        g.drawText (nombre (s) + " s",
                    juce::Rectangle<float> (x (s) - 40.0f, traces.getBottom() + 6.0f, 80.0f, 18.0f),
                    juce::Justification::centred);

    // Title and legend.
    g.setColour (pal[texte]);
    g.setFont (juce::Font (16.0f, juce::Font::bold));
    const auto titre =
        t.releve.modeSidechain
            ? fr ("Marelo, mode Sidechain : ") + juce::String (t.releve.coups.size()) + " coups"
            : fr ("Marelo, mode Tempo : ") + nombre (t.transport.bpm) + " BPM" +
                  (t.transport.enLecture ? juce::String() : fr (", hôte à l'arrêt"));
    g.drawText (titre, juce::Rectangle<float> (traces.getX(), 6.0f, 520.0f, 24.0f),
                juce::Justification::centredLeft);

    g.setFont (juce::Font (13.0f));
    struct Legende
    {
        juce::Colour couleur;
        juce::String nom;
    };
    std::vector<Legende> legendes{ { pal[texteDiscret].withAlpha (0.45f), fr ("entrée") },
                                   { pal[accent], "sortie" },
                                   { pal[accentSecond], "gain" } };
    if (repere.isNotEmpty())
        legendes.push_back ({ t.releve.modeSidechain ? pal[accentFort] : pal[texteDiscret], repere });
    // The legend is laid out from the right edge leftwards, taking the entries in reverse so that
    // they read in list order. droite is the edge still free: each entry uses up its text width,
    // then 16 pixels to its colour square and 18 more as a gap.
    auto droite = traces.getRight();
    for (auto it = legendes.rbegin(); it != legendes.rend(); ++it)
    {
        // The width is measured with the font currently set, so the font must be chosen before
        // this loop.
        const auto largeurTexte = static_cast<float> (g.getCurrentFont().getStringWidth (it->nom)) + 8.0f;
        droite -= largeurTexte;
        g.setColour (pal[texte]);
        g.drawText (it->nom, juce::Rectangle<float> (droite, 8.0f, largeurTexte, 20.0f),
                    juce::Justification::centredLeft);
        droite -= 16.0f;
        g.setColour (it->couleur);
        g.fillRoundedRectangle (juce::Rectangle<float> (droite, 12.0f, 12.0f, 12.0f), 3.0f);
        droite -= 18.0f;
    }
    return image;
}

bool ecrireImage (const juce::File& fichier, const Trace& trace, juce::String& erreur)
{
    juce::MemoryBlock png;
    {
        // The inner block matters: the stream trims png to the bytes really written when it is
        // destroyed, so it must be gone before png is saved.
        juce::MemoryOutputStream flux (png, false);
        juce::PNGImageFormat format;
        if (!format.writeImageToStream (dessinerTrace (trace), flux))
            return echec (erreur, "image PNG impossible : " + fichier.getFullPathName());
    }
    EcritureSure sortie (fichier);
    // The file is moved into place only if the write succeeded.
    return sortie.ecrireDonnees (png, erreur) && sortie.valider (erreur);
}
} // namespace marelo::rendu

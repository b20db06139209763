// The curve view: one cycle of the dip as the resulting volume over time, the running marker, the
// side-chain meter and, for the drawn shape, its editing marks.
#include "MareloEditor.h"

#include "Formes.h"
#include "Palette.h"
#include "Polices.h"

#include <cmath>

namespace
{
/** A 1-pixel line filled as a rectangle, so it lands on whole pixels. */
void filet (juce::Graphics& g, float x, float y, float w, float h)
{
    g.fillRect (juce::Rectangle<float> (x, y, w, h));
}

const char* const textesVitesse[] = { "1/1", "1/2", "1/4", "1/8", "1/16" };
} // namespace

MareloEditor::Geometrie MareloEditor::geometrieCourbe() const
{
    const auto R = zoneCourbe.toFloat();
    juce::Rectangle<float> interieur (R.getX() + 14.0f, R.getY() + 12.0f,
                                      juce::jmax (R.getWidth() - 28.0f, 0.0f),
                                      juce::jmax (R.getHeight() - 24.0f, 0.0f));
    Geometrie geo;
    geo.bandeau = interieur.removeFromTop (14.0f); // JUCE never takes more than what is left
    interieur.removeFromTop (8.0f);
    interieur.removeFromBottom (2.0f);
    interieur.removeFromLeft (36.0f); // the level labels' column
    if (estSidechain())
    {
        geo.jauge = interieur.removeFromRight (12.0f);
        interieur.removeFromRight (20.0f);
    }
    geo.trace = interieur;
    return geo;
}

float MareloEditor::profondeur() const
{
    const float d = valeur ("quantite") / 100.0f;
    return std::isnan (d) ? 0.0f : juce::jlimit (0.0f, 1.0f, d);
}

juce::Point<float> MareloEditor::versEcran (const Geometrie& geo, float d, float p, float v) noexcept
{
    const auto& t = geo.trace;
    return { t.getX() + p * t.getWidth(),
             t.getY() + t.getHeight() - (1.0f - (1.0f - v) * d) * t.getHeight() };
}

juce::Point<float> MareloEditor::versEcran (float p, float v) const
{
    return versEcran (geometrieCourbe(), profondeur(), p, v);
}

std::function<float (float)> MareloEditor::fonctionNiveau (const std::vector<marelo::PointForme>& perso) const
{
    if (estPerso())
        return [&perso] (float x) { return marelo::evaluerPoints (perso, x); };

    const float f = valeur ("forme");
    const int index = std::isnan (f) ? 0 : juce::jlimit (0, 5, static_cast<int> (std::lround (f)));
    return [index] (float x) { return marelo::valeurForme (index, x); };
}

void MareloEditor::dessinerCourbe (juce::Graphics& g, juce::Rectangle<float> r)
{
    const auto& p = marelo::paletteCourante();
    const auto geo = geometrieCourbe();
    const auto& t = geo.trace;
    const float d = profondeur();
    const bool perso = estPerso();
    const bool sidechain = estSidechain();
    const auto points = perso ? processeur.lireFormePerso().points : std::vector<marelo::PointForme>{};
    const auto niveau = fonctionNiveau (points);

    g.setColour (p[3]);
    g.fillRoundedRectangle (r, 10.0f);
    g.setColour (p[2]);
    g.drawRoundedRectangle (r, 10.0f, 1.0f);

    // Level lines: full volume at the top, half, silence at the bottom.
    static const char* const libelles[] = { "100 %", "50 %", "0" };
    g.setFont (marelo::policeMono (9.0f));
    for (int i = 0; i < 3; ++i)
    {
        const float y = t.getBottom() - (1.0f - static_cast<float> (i) / 2.0f) * t.getHeight();
        if (t.getWidth() > 0.0f)
        {
            g.setColour (p[i == 0 ? 17 : 16]);
            filet (g, t.getX(), std::round (y), t.getWidth(), 1.0f);
        }
        g.setColour (p[10]);
        g.drawText (libelles[i], juce::Rectangle<float> (r.getX() + 10.0f, y - 6.0f, 34.0f, 12.0f),
                    juce::Justification::centredLeft, true);
    }

    // Sixteenths help when drawing; quarters always show the beats.
    if (t.getHeight() > 0.0f)
    {
        for (int i = 1; i < 16; ++i)
        {
            const bool quart = i % 4 == 0;
            if (!quart && !perso)
                continue;
            g.setColour (p[quart ? 16 : 18]);
            filet (g, std::round (t.getX() + static_cast<float> (i) * t.getWidth() / 16.0f), t.getY(), 1.0f,
                   t.getHeight());
        }
    }

    // The curve: one segment per pixel column on wide windows, never fewer than 80.
    const int N = juce::jmax (80, static_cast<int> (t.getWidth()));
    juce::Path courbe;
    courbe.preallocateSpace (3 * (N + 4));
    courbe.startNewSubPath (t.getX(), t.getY());
    for (int i = 0; i <= N; ++i)
    {
        const float x = static_cast<float> (i) / static_cast<float> (N);
        courbe.lineTo (versEcran (geo, d, x, niveau (x)));
    }
    auto remplie = courbe;
    remplie.lineTo (t.getRight(), t.getBottom());
    remplie.lineTo (t.getX(), t.getBottom());
    remplie.closeSubPath();
    g.setGradientFill (juce::ColourGradient (p[21].withAlpha (0.2f), t.getX(), 0.0f, p[22].withAlpha (0.2f),
                                             t.getRight(), 0.0f, false));
    g.fillPath (remplie);
    g.setGradientFill (juce::ColourGradient (p[21], t.getX(), 0.0f, p[22], t.getRight(), 0.0f, false));
    g.strokePath (courbe,
                  juce::PathStrokeType (2.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    if (perso)
        dessinerMarques (g, geo, d, points);

    // The marker rides the curve while a dip runs, and rests top right otherwise.
    const bool enCours = lectures.phaseLue >= 0.0f;
    juce::Point<float> marqueur (t.getRight(), t.getY());
    if (enCours)
    {
        const float ph = juce::jlimit (0.0f, 1.0f, lectures.phaseLue);
        marqueur = { t.getX() + ph * t.getWidth(),
                     t.getBottom() - t.getHeight() * (1.0f - (1.0f - niveau (ph)) * d) };
        if (t.getHeight() > 0.0f)
        {
            g.setColour (p[20]);
            filet (g, std::round (marqueur.x), t.getY(), 1.0f, t.getHeight());
        }
    }
    if (lectures.eclat > 0.0f)
    {
        g.setColour (p[22].withAlpha (juce::jlimit (0.0f, 1.0f, lectures.eclat * 0.35f)));
        g.fillEllipse (juce::Rectangle<float> (26.0f, 26.0f).withCentre (marqueur));
    }
    g.setColour (p[enCours ? 8 : 10]);
    g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (marqueur));

    if (sidechain)
        dessinerJauge (g, geo);

    // The caption strip.
    g.setColour (p[10]);
    g.setFont (marelo::policeMono (10.0f));
    float w = juce::jmax (geo.bandeau.getWidth() - (sidechain ? 56.0f : 0.0f), 0.0f);
    if (perso)
    {
        w -= juce::jmin (w, 128.0f); // the shapes button sits at the right end
        g.drawText (juce::String::fromUTF8 (
                        "glisse les points · double-clic : ajouter / enlever · petits ronds : arrondi"),
                    geo.bandeau.withWidth (w), juce::Justification::centredLeft, true);
        return;
    }

    const float v = valeur ("vitesse");
    const int iv = std::isnan (v) ? 0 : juce::jlimit (0, 4, static_cast<int> (std::lround (v)));
    auto vitesseTexte = juce::String (textesVitesse[iv]);
    if (valeur ("ternaire") > 0.5f)
        vitesseTexte << " ternaire";
    const auto cycle = sidechain ? juce::String::fromUTF8 ("un creux à chaque coup · durée ") + vitesseTexte
                                 : "un cycle = " + vitesseTexte;
    g.drawText (cycle, geo.bandeau.withWidth (w), juce::Justification::centredLeft, true);
    g.drawText ("volume " + texteVolume (lectures.gainAffiche) + " dB", geo.bandeau.withWidth (w),
                juce::Justification::centredRight, false);
}

void MareloEditor::dessinerMarques (juce::Graphics& g, const Geometrie& geo, float d,
                                    const std::vector<marelo::PointForme>& points)
{
    const auto& p = marelo::paletteCourante();
    const int n = static_cast<int> (points.size());

    for (int i = 0; i + 1 < n; ++i)
    {
        if (!aUnePoignee (points, i))
            continue;
        const float m = (points[(size_t) i].x + points[(size_t) i + 1].x) / 2.0f;
        const auto cercle = juce::Rectangle<float> (9.0f, 9.0f)
                                .withCentre (versEcran (geo, d, m, marelo::evaluerPoints (points, m)));
        g.setColour (p[3]);
        g.fillEllipse (cercle);
        const bool vive = i == poigneeTiree || i == poigneeSurvolee;
        g.setColour (vive ? p[22] : p[21].withAlpha ((juce::uint8) 0xD9));
        g.drawEllipse (cercle, vive ? 2.0f : 1.5f);
    }

    for (int i = 0; i < n; ++i)
    {
        const bool vif = i == pointTire || i == pointSurvole;
        const float diametre = vif ? 14.0f : 11.0f;
        const auto& pt = points[(size_t) i];
        const auto cercle =
            juce::Rectangle<float> (diametre, diametre).withCentre (versEcran (geo, d, pt.x, pt.y));
        g.setColour (p[vif ? 22 : 21]);
        g.fillEllipse (cercle);
        g.setColour (p[vif ? 29 : 28]);
        g.drawEllipse (cercle, vif ? 2.0f : 1.5f);
    }

    if (d < 0.05f)
    {
        g.setColour (p[9]);
        g.setFont (marelo::policeSans (12.5f, true));
        g.drawText (juce::String::fromUTF8 ("monte la Quantité pour voir ta forme"), geo.trace,
                    juce::Justification::centred, true);
    }
}

void MareloEditor::dessinerJauge (juce::Graphics& g, const Geometrie& geo)
{
    const auto& p = marelo::paletteCourante();
    const auto& j = geo.jauge;

    g.setColour (p[4]);
    g.fillRoundedRectangle (j, 3.0f);
    g.setColour (p[5]);
    g.drawRoundedRectangle (j, 3.0f, 1.0f);

    if (lectures.lateralBranche && lectures.niveauLateral > -60.0f)
    {
        const float f = juce::jlimit (0.0f, 1.0f, (lectures.niveauLateral + 60.0f) / 60.0f);
        const float haut = j.getBottom() - j.getHeight() * f;
        const juce::Rectangle<float> barre (
            j.getX() + 1.5f, haut + 1.5f, juce::jmax (j.getWidth() - 3.0f, 0.0f),
            juce::jmax (juce::jmax (j.getBottom() - haut, 0.0f) - 3.0f, 0.0f));
        g.setGradientFill (juce::ColourGradient (p[21], 0.0f, j.getBottom(), p[22], 0.0f, j.getY(), false));
        g.fillRoundedRectangle (barre, 2.0f);
    }

    // The threshold line flashes pink on a hit and fades back to dark.
    const float s = valeur ("seuil");
    const float f = std::isnan (s) ? 0.0f : juce::jlimit (0.0f, 1.0f, (s + 60.0f) / 60.0f);
    const float y = j.getBottom() - j.getHeight() * f;
    const float eclat = juce::jlimit (0.0f, 1.0f, lectures.eclat);
    g.setColour (eclat > 0.0f ? p[22].interpolatedWith (p[8], 1.0f - eclat) : p[8]);
    g.fillRect (juce::Rectangle<float> (j.getX() - 5.0f, y - 1.0f, j.getWidth() + 10.0f, 2.0f));

    g.setColour (p[10]);
    g.setFont (marelo::policeMono (9.0f));
    g.drawText (
        juce::String::fromUTF8 ("entrée"),
        juce::Rectangle<float> (j.getCentreX() - 24.0f, geo.bandeau.getY(), 48.0f, geo.bandeau.getHeight()),
        juce::Justification::centred, true);
}

juce::String MareloEditor::texteVolume (float gain)
{
    if (!(gain > 0.001f))
        return juce::String::fromUTF8 ("\xe2\x88\x92\xe2\x88\x9e");
    if (gain > 0.994f)
        return "0.0";
    return juce::String (20.0 * std::log10 (static_cast<double> (gain)), 1);
}

bool MareloEditor::aUnePoignee (const std::vector<marelo::PointForme>& points, int i) noexcept
{
    const auto& a = points[(size_t) i];
    const auto& b = points[(size_t) i + 1];
    return std::abs (b.x - a.x) >= 0.004f && std::abs (b.y - a.y) >= 0.01f;
}

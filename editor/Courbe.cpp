// The curve view: one cycle of the dip as the resulting volume over time, the running marker, the
// side-chain meter and, for the drawn shape, its editing marks.
#include "MareloEditor.h"
#include "MareloProcessor.h"

#include "Formes.h"
#include "Mesures.h"
#include "Moteur.h"
#include "Palette.h"
#include "Parametres.h"
#include "Polices.h"

#include <cmath>

namespace
{
/** A 1-pixel line filled as a rectangle, so it lands on whole pixels. */
void filet (juce::Graphics& g, float x, float y, float w, float h)
{
    g.fillRect (juce::Rectangle<float> (x, y, w, h));
}

/** Level lines across the plot t: full volume at the top, half, silence at the bottom; their labels
    in the view r's left margin. */
void dessinerNiveaux (juce::Graphics& g, const marelo::Palette& p, juce::Rectangle<float> r,
                      juce::Rectangle<float> t)
{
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
        // Laid out only where the clip shows it: a retouched column rarely does.
        const juce::Rectangle<float> place (r.getX() + 10.0f, y - 6.0f, 34.0f, 12.0f);
        if (!g.clipRegionIntersects (place.getSmallestIntegerContainer()))
            continue;
        g.setColour (p[10]);
        g.drawText (libelles[i], place, juce::Justification::centredLeft, true);
    }
}

/** Beat lines down the plot t: quarters always show the beats; sixteenths help when drawing. */
void dessinerTemps (juce::Graphics& g, const marelo::Palette& p, juce::Rectangle<float> t, bool seiziemes)
{
    if (t.getHeight() <= 0.0f)
        return;
    for (int i = 1; i < 16; ++i)
    {
        const bool quart = i % 4 == 0;
        if (!quart && !seiziemes)
            continue;
        g.setColour (p[quart ? 16 : 18]);
        filet (g, std::round (t.getX() + static_cast<float> (i) * t.getWidth() / 16.0f), t.getY(), 1.0f,
               t.getHeight());
    }
}
} // namespace

MareloEditor::Geometrie MareloEditor::geometrieCourbe() const
{
    const auto R = zoneCourbe.toFloat();
    constexpr auto marge = static_cast<float> (marelo::mesures::margeCourbe);
    juce::Rectangle<float> interieur (R.getX() + marge, R.getY() + 12.0f,
                                      juce::jmax (R.getWidth() - 2.0f * marge, 0.0f),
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

juce::Rectangle<int> MareloEditor::cadreCourbe() const
{
    // The panel's 1-pixel border is centred on the view's edge: its outer half lies just outside.
    return zoneCourbe.expanded (1);
}

float MareloEditor::profondeur() const
{
    const float d = valeur (marelo::ids::quantite) / 100.0f;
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

bool MareloEditor::CleCourbe::operator== (const CleCourbe& o) const noexcept
{
    return zone == o.zone && profondeur == o.profondeur && forme == o.forme && perso == o.perso &&
           sidechain == o.sidechain && points == o.points && vitesse == o.vitesse && ternaire == o.ternaire &&
           pointTire == o.pointTire && poigneeTiree == o.poigneeTiree && pointSurvole == o.pointSurvole &&
           poigneeSurvolee == o.poigneeSurvolee && palette == o.palette;
}

bool MareloEditor::Mobiles::operator== (const Mobiles& o) const noexcept
{
    return marqueurEgal (o) && barre == o.barre && seuil == o.seuil && eclat == o.eclat && volume == o.volume;
}

bool MareloEditor::Mobiles::marqueurEgal (const Mobiles& o) const noexcept
{
    return enCours == o.enCours && marqueur == o.marqueur && halo == o.halo;
}

MareloEditor::CleCourbe MareloEditor::cleCourbe() const
{
    CleCourbe c;
    c.zone = zoneCourbe;
    c.profondeur = profondeur();
    c.perso = estPerso();
    c.sidechain = estSidechain();
    if (c.perso)
        c.points = processeur.lireFormePerso().points;
    else
    {
        const float f = valeur (marelo::ids::forme);
        c.forme = std::isnan (f) ? 0
                                 : juce::jlimit (0, marelo::nombreFormesIntegrees - 1,
                                                 static_cast<int> (std::lround (f)));
    }
    const float v = valeur (marelo::ids::vitesse);
    c.vitesse = std::isnan (v) ? 0
                               : juce::jlimit (0, marelo::Moteur::nombreVitesses - 1,
                                               static_cast<int> (std::lround (v)));
    c.ternaire = valeur (marelo::ids::ternaire) > 0.5f;
    c.pointTire = pointTire;
    c.poigneeTiree = poigneeTiree;
    c.pointSurvole = pointSurvole;
    c.poigneeSurvolee = poigneeSurvolee;
    c.palette = &marelo::paletteCourante();
    return c;
}

float MareloEditor::niveau (const CleCourbe& c, float x)
{
    return c.perso ? marelo::evaluerPoints (c.points, x) : marelo::valeurForme (c.forme, x);
}

void MareloEditor::dessinerCourbe (juce::Graphics& g, juce::Rectangle<float> r)
{
    const auto geo = geometrieCourbe();
    const auto cle = cleCourbe();
    dessinerFixe (g, r, geo, cle);
    const auto m = mobilesCourbe (geo, cle);
    dessinerMobiles (g, geo, m);
    dessinerBandeau (g, geo, cle, m);
}

void MareloEditor::peindreCourbe (juce::Graphics& g)
{
    const auto geo = geometrieCourbe();
    auto cle = cleCourbe();
    const float s = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto fixe = [this, &geo, &cle] (juce::Graphics& gc)
    {
        if (fond != nullptr)
        {
            // The view's opaque panel hides the backdrop but for its rounded corners and its edge.
            juce::Graphics::ScopedSaveState etat (gc);
            gc.excludeClipRegion (zoneCourbe.reduced (rayonPanneau));
            fond->dessiner (gc, getWidth(), getHeight());
        }
        dessinerFixe (gc, zoneCourbe.toFloat(), geo, cle);
    };

    // A dragged point or a hovered mark changes a few columns of the layer: only they are drawn
    // again, so a drag costs about what it changes, whatever the window's size.
    if (!calqueCourbe.aJour (cadreCourbe(), s))
        calqueCourbe.rendre (cadreCourbe(), s, fixe);
    else if (!(cle == cleCalque))
    {
        if (const auto zones = zonesFixesChangees (geo, cleCalque, cle))
            calqueCourbe.retoucher (*zones, fixe);
        else
            calqueCourbe.rendre (cadreCourbe(), s, fixe);
    }

    if (calqueCourbe.estVide())
    {
        // A scale no image can hold: drawn straight away, within the view only.
        juce::Graphics::ScopedSaveState etat (g);
        g.reduceClipRegion (cadreCourbe());
        fixe (g);
    }
    else
        calqueCourbe.copier (g, zonesDemandees);
    zonesDemandees.clear();

    const auto m = mobilesCourbe (geo, cle);
    dessinerMobiles (g, geo, m);
    dessinerBandeau (g, geo, cle, m);
    cleCalque = std::move (cle);
}

int MareloEditor::segmentsCourbe (const Geometrie& geo) noexcept
{
    return juce::jmax (80, static_cast<int> (geo.trace.getWidth()));
}

void MareloEditor::dessinerFixe (juce::Graphics& g, juce::Rectangle<float> r, const Geometrie& geo,
                                 const CleCourbe& cle)
{
    const auto& p = marelo::paletteCourante();
    const auto& t = geo.trace;
    const float d = cle.profondeur;

    // A retouched column well inside the panel sees neither its corners nor its edge: there the
    // panel is a plain rectangle, which costs far less than its rounded outline.
    const auto clip = g.getClipBounds();
    g.setColour (p[3]);
    if (r.reduced (static_cast<float> (rayonPanneau) + 1.0f).contains (clip.toFloat()))
        g.fillRect (clip);
    else
    {
        g.fillRoundedRectangle (r, static_cast<float> (rayonPanneau));
        g.setColour (p[2]);
        g.drawRoundedRectangle (r, static_cast<float> (rayonPanneau), 1.0f);
    }

    dessinerNiveaux (g, p, r, t);
    dessinerTemps (g, p, t, cle.perso);

    // The curve, from the top-left corner down to its start: only the pieces the clip can show, and
    // a few beyond for the stroke's joins and caps. The pieces drawn are those of the whole curve,
    // so a retouched column gets the whole drawing's pixels at the cost of that column.
    const int N = segmentsCourbe (geo);
    const auto vue = g.getClipBounds().toFloat().expanded (epaisseurCourbe + 2.0f);
    const float pas = t.getWidth() / static_cast<float> (N);
    int premier = 0, dernier = N;
    if (pas > 0.0f)
    {
        premier = juce::jmax (0, static_cast<int> (std::floor ((vue.getX() - t.getX()) / pas)) - 2);
        dernier = juce::jmin (N, static_cast<int> (std::ceil ((vue.getRight() - t.getX()) / pas)) + 2);
    }
    if (premier <= dernier)
    {
        const auto sommet = [&] (int i)
        {
            const float x = static_cast<float> (i) / static_cast<float> (N);
            return versEcran (geo, d, x, niveau (cle, x));
        };
        juce::Path courbe;
        courbe.preallocateSpace (3 * (dernier - premier + 5));
        if (premier == 0)
            courbe.startNewSubPath (t.getX(), t.getY());
        else
            courbe.startNewSubPath (sommet (premier));
        for (int i = premier == 0 ? 0 : premier + 1; i <= dernier; ++i)
            courbe.lineTo (sommet (i));

        auto remplie = courbe;
        remplie.lineTo (sommet (dernier).x, t.getBottom());
        remplie.lineTo (premier == 0 ? t.getX() : sommet (premier).x, t.getBottom());
        remplie.closeSubPath();
        g.setGradientFill (juce::ColourGradient (p[21].withAlpha (0.2f), t.getX(), 0.0f,
                                                 p[22].withAlpha (0.2f), t.getRight(), 0.0f, false));
        g.fillPath (remplie);
        g.setGradientFill (juce::ColourGradient (p[21], t.getX(), 0.0f, p[22], t.getRight(), 0.0f, false));
        g.strokePath (courbe, juce::PathStrokeType (epaisseurCourbe, juce::PathStrokeType::curved,
                                                    juce::PathStrokeType::rounded));
    }

    if (cle.perso)
        dessinerMarques (g, geo, cle);

    // The meter's box; what fills it moves with the read-outs. Nothing of the marker reaches it.
    if (cle.sidechain)
    {
        g.setColour (p[4]);
        g.fillRoundedRectangle (geo.jauge, 3.0f);
        g.setColour (p[5]);
        g.drawRoundedRectangle (geo.jauge, 3.0f, 1.0f);
    }
}

MareloEditor::Mobiles MareloEditor::mobilesCourbe (const Geometrie& geo, const CleCourbe& cle) const
{
    const auto& t = geo.trace;
    Mobiles m;

    // The marker rides the curve while a dip runs, and rests top right otherwise.
    m.enCours = lectures.phaseLue >= 0.0f;
    m.marqueur = { t.getRight(), t.getY() };
    if (m.enCours)
    {
        const float ph = juce::jlimit (0.0f, 1.0f, lectures.phaseLue);
        m.marqueur = { t.getX() + ph * t.getWidth(),
                       t.getBottom() - t.getHeight() * (1.0f - (1.0f - niveau (cle, ph)) * cle.profondeur) };
    }
    if (lectures.eclat > 0.0f)
        m.halo = juce::jlimit (0.0f, 1.0f, lectures.eclat * 0.35f);

    if (cle.sidechain)
    {
        if (lectures.lateralBranche && lectures.niveauLateral > -60.0f)
            m.barre = juce::jlimit (0.0f, 1.0f, (lectures.niveauLateral + 60.0f) / 60.0f);
        const float s = valeur (marelo::ids::seuil);
        m.seuil = std::isnan (s) ? 0.0f : juce::jlimit (0.0f, 1.0f, (s + 60.0f) / 60.0f);
        m.eclat = juce::jlimit (0.0f, 1.0f, lectures.eclat);
    }

    if (!cle.perso)
        m.volume = "volume " + texteVolume (lectures.gainAffiche) + " dB";
    return m;
}

void MareloEditor::dessinerMobiles (juce::Graphics& g, const Geometrie& geo, const Mobiles& m)
{
    const auto& p = marelo::paletteCourante();
    const auto& t = geo.trace;

    if (m.enCours && t.getHeight() > 0.0f)
    {
        g.setColour (p[20]);
        filet (g, std::round (m.marqueur.x), t.getY(), 1.0f, t.getHeight());
    }
    if (m.halo > 0.0f)
    {
        g.setColour (p[22].withAlpha (m.halo));
        g.fillEllipse (juce::Rectangle<float> (26.0f, 26.0f).withCentre (m.marqueur));
    }
    g.setColour (p[m.enCours ? 8 : 10]);
    g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (m.marqueur));

    if (m.seuil < 0.0f)
        return;

    const auto& j = geo.jauge;
    if (m.barre >= 0.0f)
    {
        const float haut = j.getBottom() - j.getHeight() * m.barre;
        const juce::Rectangle<float> barre (
            j.getX() + 1.5f, haut + 1.5f, juce::jmax (j.getWidth() - 3.0f, 0.0f),
            juce::jmax (juce::jmax (j.getBottom() - haut, 0.0f) - 3.0f, 0.0f));
        g.setGradientFill (juce::ColourGradient (p[21], 0.0f, j.getBottom(), p[22], 0.0f, j.getY(), false));
        g.fillRoundedRectangle (barre, 2.0f);
    }

    // The threshold line flashes pink on a hit and fades back to dark.
    const float y = j.getBottom() - j.getHeight() * m.seuil;
    g.setColour (m.eclat > 0.0f ? p[22].interpolatedWith (p[8], 1.0f - m.eclat) : p[8]);
    g.fillRect (juce::Rectangle<float> (j.getX() - 5.0f, y - 1.0f, j.getWidth() + 10.0f, 2.0f));
}

void MareloEditor::dessinerBandeau (juce::Graphics& g, const Geometrie& geo, const CleCourbe& cle,
                                    const Mobiles& m)
{
    // Laying its texts out costs more than the rest of a drag's paint.
    if (!g.clipRegionIntersects (geo.bandeau.expanded (4.0f).getSmallestIntegerContainer()))
        return;

    const auto& p = marelo::paletteCourante();
    g.setColour (p[10]);

    if (cle.sidechain)
    {
        const auto& j = geo.jauge;
        g.setFont (marelo::policeMono (9.0f));
        g.drawText (juce::String::fromUTF8 ("entrée"),
                    juce::Rectangle<float> (j.getCentreX() - 24.0f, geo.bandeau.getY(), 48.0f,
                                            geo.bandeau.getHeight()),
                    juce::Justification::centred, true);
    }

    g.setFont (marelo::policeMono (10.0f));
    const auto ligne = geo.bandeau.withWidth (largeurBandeau (geo, cle));
    if (cle.perso)
    {
        g.drawText (juce::String::fromUTF8 (
                        "glisse les points · double-clic : ajouter / enlever · petits ronds : arrondi"),
                    ligne, juce::Justification::centredLeft, true);
        return;
    }

    auto vitesseTexte = juce::String (marelo::textesVitesse[(size_t) cle.vitesse]);
    if (cle.ternaire)
        vitesseTexte << " ternaire";
    const auto cycle = cle.sidechain
                           ? juce::String::fromUTF8 ("un creux à chaque coup · durée ") + vitesseTexte
                           : "un cycle = " + vitesseTexte;
    g.drawText (cycle, ligne, juce::Justification::centredLeft, true);
    g.drawText (m.volume, ligne, juce::Justification::centredRight, false);
}

float MareloEditor::largeurBandeau (const Geometrie& geo, const CleCourbe& cle)
{
    using namespace marelo::mesures;
    float w =
        juce::jmax (geo.bandeau.getWidth() - (cle.sidechain ? static_cast<float> (placeJauge) : 0.0f), 0.0f);
    if (cle.perso)
        w -= juce::jmin (w, static_cast<float> (largeurMesFormes + ecartMesFormes)); // the shapes button
    return w;
}

juce::RectangleList<int> MareloEditor::zonesChangees (const Geometrie& geo, const CleCourbe& cle,
                                                      const Mobiles& avant, const Mobiles& apres)
{
    const auto& t = geo.trace;
    // One pixel more all round for the edges' smoothing.
    const auto contenant = [] (juce::Rectangle<float> r)
    { return r.expanded (1.0f).getSmallestIntegerContainer(); };

    juce::RectangleList<int> zones;
    if (!avant.marqueurEgal (apres))
    {
        for (const auto* m : { &avant, &apres })
        {
            if (m->enCours && t.getHeight() > 0.0f)
                zones.add (contenant ({ std::round (m->marqueur.x), t.getY(), 1.0f, t.getHeight() }));
            zones.add (contenant (
                juce::Rectangle<float> (m->halo > 0.0f ? 26.0f : 9.0f, m->halo > 0.0f ? 26.0f : 9.0f)
                    .withCentre (m->marqueur)));
        }
    }

    if (avant.barre != apres.barre || avant.seuil != apres.seuil || avant.eclat != apres.eclat)
        zones.add (contenant (geo.jauge.expanded (5.0f, 1.0f)));

    if (avant.volume != apres.volume)
    {
        // Right-aligned at the strip's end: the wider text's width, with room for the glyphs' overhang.
        const auto police = marelo::policeMono (10.0f);
        const float w =
            juce::jmax (police.getStringWidthFloat (avant.volume), police.getStringWidthFloat (apres.volume));
        const auto ligne = geo.bandeau.withWidth (largeurBandeau (geo, cle));
        zones.add (
            contenant (ligne.withLeft (ligne.getRight() - w - 2.0f).withRight (ligne.getRight() + 2.0f)));
    }
    return zones;
}

juce::String MareloEditor::texteVolume (float gain)
{
    if (!(gain > 0.001f))
        return juce::String::fromUTF8 ("\xe2\x88\x92\xe2\x88\x9e");
    if (gain > 0.994f)
        return "0.0";
    return juce::String (20.0 * std::log10 (static_cast<double> (gain)), 1);
}

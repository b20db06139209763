// The editor's own painting: backdrop, brand mark, headings, captions and the status line.
#include "MareloEditor.h"
#include "MareloProcessor.h"

#include "Palette.h"
#include "Polices.h"
#include "Ressources.h"
#include "Segments.h"

#include <cmath>

namespace
{
/** The colour with its alpha multiplied, rounded and limited to 255. */
juce::Colour alphaMultiplie (juce::Colour c, float facteur)
{
    const auto a = static_cast<int> (std::round (static_cast<float> (c.getAlpha()) * facteur));
    return c.withAlpha (static_cast<juce::uint8> (juce::jlimit (0, 255, a)));
}
} // namespace

void MareloEditor::paint (juce::Graphics& g)
{
    // The curve view's layer holds the backdrop under it too: the backdrop is copied only around it.
    const auto vue = cadreCourbe();
    if (!vue.contains (g.getClipBounds()))
    {
        juce::Graphics::ScopedSaveState etat (g);
        g.excludeClipRegion (vue);
        peindreHorsCourbe (g);
    }
    if (g.clipRegionIntersects (vue))
        peindreCourbe (g);
}

void MareloEditor::peindreHorsCourbe (juce::Graphics& g)
{
    if (fond != nullptr)
        fond->dessiner (g, getWidth(), getHeight());

    if (!g.clipRegionIntersects (zoneEntete))
    {
        peindreTextes (g);
        return;
    }

    const auto& sombre = marelo::paletteSombre();
    dessinerMarque (g, static_cast<float> (zoneEntete.getX()),
                    static_cast<float> (zoneEntete.getY() + zoneEntete.getHeight() / 2), 15.0f, sombre[30],
                    1.0f, sombre[31], sombre[32]);

    // The subtitle is left out entirely when it does not fit before the mode selector.
    {
        const auto texte = estSidechain()
                               ? juce::String::fromUTF8 ("l'effet sidechain lancé par une autre piste")
                               : juce::String::fromUTF8 ("l'effet sidechain calé sur ton tempo");
        const auto police = marelo::policeSans (12.0f);
        int L = zoneEntete.getX() + 119;
        int largeur = juce::jmax (zoneEntete.getWidth() - 119, 0);
        if (mode != nullptr)
        {
            L = juce::jmin (L, mode->getX() - 12);
            largeur = mode->getX() - 12 - L;
        }
        if (static_cast<float> (largeur) >= police.getStringWidthFloat (texte))
        {
            g.setColour (sombre[10]);
            g.setFont (police);
            g.drawText (texte, L, zoneEntete.getY(), largeur, zoneEntete.getHeight(),
                        juce::Justification::centredLeft, false);
        }
    }

    peindreTextes (g);
}

void MareloEditor::peindreTextes (juce::Graphics& g)
{
    // Laying text out costs more than drawing it: none of it for a paint elsewhere.
    if (!g.clipRegionIntersects (zoneReglages.getUnion (zoneStatut)))
        return;

    const auto& sombre = marelo::paletteSombre();
    const bool sidechain = estSidechain();

    g.setColour (sombre[10]);
    g.setFont (marelo::policeSans (10.5f, true));
    g.drawText (sidechain ? juce::String::fromUTF8 ("DURÉE DU CREUX") : juce::String ("VITESSE"),
                zoneTitreVitesse, juce::Justification::centred, true);

    // The trigger texts fade with the trigger selector, which only matters in Sidechain mode.
    const auto couleurDeclenche = alphaMultiplie (sombre[10], sidechain ? 1.0f : 0.32f);
    g.setColour (couleurDeclenche);
    g.drawText (juce::String::fromUTF8 ("DÉCLENCHÉ PAR"), zoneTitreDeclenche, juce::Justification::centred,
                true);

    g.setFont (marelo::policeSans (10.5f));
    const bool autre = ecoute != nullptr && ecoute->getSelection() == 1;
    g.drawFittedText (autre ? juce::String::fromUTF8 ("un autre instrument :\nMarelo écoute tout le son")
                            : juce::String::fromUTF8 ("un kick :\nMarelo n'écoute que le grave"),
                      zoneLegende, juce::Justification::centredTop, 2, 0.8f);

    const bool alerte = sidechain && !lectures.lateralBranche;
    g.setColour (alerte ? sombre[14] : sombre[10]);
    g.setFont (marelo::policeSans (11.0f, alerte));
    g.drawFittedText (texteStatut, zoneStatut.withWidth (juce::jmax (zoneStatut.getWidth() - 118, 0)),
                      juce::Justification::centredLeft, 1, 0.85f);

    g.setColour (sombre[10]);
    g.setFont (marelo::policeSans (10.5f));
    g.drawText (texteAnticipation(), zoneStatut, juce::Justification::centredRight, false);
}

juce::String MareloEditor::texteAnticipation() const
{
    // The engine's own look-ahead at its own rate, published in one word since the host may prepare
    // it on another thread; a host may announce a rate before preparing the engine, and until it
    // does the length is the nominal one.
    const double duree = processeur.getMoteur().dureeAnticipation.load (std::memory_order_relaxed);
    const double ms = (duree > 0.0 ? duree : marelo::Moteur::anticipationSecondes) * 1000.0;
    return "anticipation " + juce::String (std::llround (ms)) + " ms";
}

void MareloEditor::dessinerMarque (juce::Graphics& g, float x, float y, float taille, juce::Colour texte,
                                   float opacite, juce::Colour a, juce::Colour b)
{
    if (!(taille > 0.0f) || !std::isfinite (x) || !std::isfinite (y))
        return;

    // Nine bars in a 100-unit box: a full bar, a sudden dip, then the level coming back bar by bar.
    static constexpr float sommets[] = { 13.5f, 77.5f, 69.5f, 57.5f, 43.5f, 31.5f, 22.5f, 16.5f, 13.5f };
    juce::Path icone;
    for (int i = 0; i < 9; ++i)
        icone.addRoundedRectangle (4.5f + 10.5f * static_cast<float> (i), sommets[i], 7.0f,
                                   86.5f - sommets[i], 3.5f);

    const float e = taille * 1.5f / 80.0f;
    icone.applyTransform (juce::AffineTransform::translation (-4.5f, -50.0f).scaled (e).translated (x, y));
    const auto boite = icone.getBounds();

    juce::Graphics::ScopedSaveState etat (g);
    g.setGradientFill (juce::ColourGradient (a, boite.getBottomLeft(), b, boite.getTopRight(), false));
    g.setOpacity (opacite);
    g.fillPath (icone);

    const float k = taille / 750.0f;
    const float origine = x + 91.0f * e + 0.35f * taille - marelo::ressources::approcheMarque * k;
    g.setColour (texte.withMultipliedAlpha (opacite));
    g.fillPath (marelo::ressources::contoursMarque(),
                juce::AffineTransform::scale (k).translated (origine, y + 0.5f * taille));
}

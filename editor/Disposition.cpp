// The window's layout: bands taken from the window's edges, then the control row.
#include "MareloEditor.h"

#include "Bouton.h"
#include "ChoixFormes.h"
#include "Interrupteur.h"
#include "Mesures.h"
#include "PanneauNom.h"
#include "Segments.h"
#include "Zone.h"

namespace
{
/** Bounds that never go negative, whatever the arithmetic gave. */
void placer (juce::Component& c, int x, int y, int w, int h)
{
    c.setBounds (x, y, juce::jmax (w, 0), juce::jmax (h, 0));
}

Ombre ombreDe (juce::Rectangle<float> r, float rayon)
{
    return { r.getX(), r.getY(), r.getWidth(), r.getHeight(), rayon };
}
} // namespace

// The order of the cuts sets who gives way in a short window: each takes at most what is left, so
// the header and status line are served first and the curve, last, can shrink to nothing.
void MareloEditor::resized()
{
    const int W = juce::jmax (getWidth(), 0), H = juce::jmax (getHeight(), 0);
    if (panneauNom != nullptr)
        panneauNom->setBounds (0, 0, W, H);

    juce::Rectangle<int> reste (16, 16, juce::jmax (W - 32, 0), juce::jmax (H - 32, 0));
    zoneEntete = reste.removeFromTop (40);
    if (mode != nullptr)
        mode->setBounds (zoneEntete.getRight() - marelo::mesures::largeurMode,
                         16 + (zoneEntete.getHeight() - 30) / 2, marelo::mesures::largeurMode, 30);
    reste.removeFromTop (10);

    zoneStatut = reste.removeFromBottom (24);
    // The strips and gaps still to cut need 122 pixels, so 242 keeps 120 for the curve: with 370
    // left, the row gets 128 and the curve 120. From 382 up the row stays at 140 and the curve
    // takes the surplus.
    zoneReglages = reste.removeFromBottom (juce::jlimit (118, 140, reste.getHeight() - 242));
    reste.removeFromBottom (6);
    zoneBande = reste.removeFromBottom (44);
    reste.removeFromBottom (8);
    zoneFormes = reste.removeFromBottom (56);
    reste.removeFromBottom (8);
    zoneCourbe = reste;

    // The row rectangles below are computed before the controls exist, and placed only after.
    placerReglages (zoneReglages);
    // One pointer answers for all the controls: once `quantite` is set, the others used from here
    // on, `fond` included, must exist too.
    if (quantite == nullptr)
        return;

    formes->setBounds (zoneFormes);
    placerMesFormes();

    const int x = zoneBande.getX(), y = zoneBande.getY(), w = zoneBande.getWidth(), h = zoneBande.getHeight();
    const int lb = juce::jmin (w, marelo::mesures::largeurBande);
    // The gap gives way before the width left for `zone` could turn negative.
    const int g = juce::jmin (w - lb, 12);
    placer (*bande, x, y, lb, juce::jmin (h, 30));
    placer (*zone, x + lb + g, y, w - lb - g, h);

    // Last, because the shadows are read from the bounds just set.
    fond->definirOmbres (listeOmbres());
}

// Each column takes its width from what the previous ones left, so the four always add up to M:
// 600 gives P 120, Q 134, V 120 and U 226, while 300 gives 104, 118, 78 and 0.
void MareloEditor::placerReglages (juce::Rectangle<int> r)
{
    const int K = r.getX(), L = r.getY(), M = r.getWidth(), N = r.getHeight();

    const int O = juce::jlimit (104, 140, M / 5);
    const int P = juce::jmin (M, O);
    const int Q = juce::jmin (M - P, O + 14);
    const int R = K + M - Q + 4, S = juce::jmax (Q - 8, 0);
    // Centres a block 90 high, from the title's top to the legend's bottom (60 + 30): a row of 118
    // starts it 14 down.
    const int T = L + (juce::jmax (N, 0) - 90) / 2;
    zoneTitreDeclenche = { R, T, S, 16 };
    zoneLegende = { R, T + 60, S, 30 };

    const int V = juce::jmin (M - P - Q, O);
    const int U = M - P - Q - V;
    zoneTitreVitesse = { K + P + 10, T, juce::jmax (U - 20, 0), 16 };

    if (quantite == nullptr)
        return;

    placer (*quantite, K, L, P, N);
    placer (*ecoute, R, T + 22, S, 30);
    placer (*seuil, K + M - Q - V, L, V, N);
    placer (*vitesse, K + P + 10, T + 22, U - 20, 30);
    // Centred in its column: with U at 226 it leaves 55 on either side.
    placer (*ternaire, K + P + 10 + (U - 136) / 2, T + 62, 116, 28);
}

// Needs every control it reads to exist and be placed; the rectangles are in window units.
std::vector<Ombre> MareloEditor::listeOmbres() const
{
    std::vector<Ombre> liste;
    liste.push_back (ombreDe (zoneCourbe.toFloat(), 10.0f));

    // The shape tiles, exactly where the picker draws them.
    const auto origineFormes = formes->getPosition().toFloat();
    for (int i = 0; i < Formes::nombreTuiles; ++i)
        liste.push_back (ombreDe (formes->tuile (i) + origineFormes, 8.0f));

    // The zone's box only: its labels below cast no shadow.
    liste.push_back (ombreDe (zone->boite() + zone->getPosition().toFloat(), 7.0f));

    const juce::Component* pilules[] = { mode.get(), bande.get(), vitesse.get(), ternaire.get(),
                                         ecoute.get() };
    for (const auto* c : pilules)
    {
        const auto b = c->getBounds().toFloat();
        liste.push_back (ombreDe (b, b.getHeight() / 2.0f));
    }
    return liste;
}

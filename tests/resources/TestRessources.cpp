#include "Ressources.h"

#include <gtest/gtest.h>

namespace
{
/** The outline up to its first close: the first glyph's outer contour. */
juce::Path premierContour (const juce::Path& chemin)
{
    juce::Path contour;
    juce::Path::Iterator it (chemin);
    while (it.next())
    {
        using E = juce::Path::Iterator::PathElementType;
        switch (it.elementType)
        {
            case E::startNewSubPath:
                contour.startNewSubPath (it.x1, it.y1);
                break;
            case E::lineTo:
                contour.lineTo (it.x1, it.y1);
                break;
            case E::quadraticTo:
                contour.quadraticTo (it.x1, it.y1, it.x2, it.y2);
                break;
            case E::cubicTo:
                contour.cubicTo (it.x1, it.y1, it.x2, it.y2, it.x3, it.y3);
                break;
            case E::closePath:
                return contour;
        }
    }
    return contour;
}
} // namespace

TEST (Ressources, LeFondSeDecodeALaTailleAttendueEtResteSombre)
{
    const auto fond =
        juce::ImageCache::getFromMemory (marelo::ressources::fondDonnees(), marelo::ressources::fondTaille());
    ASSERT_TRUE (fond.isValid());
    EXPECT_EQ (fond.getWidth(), 1440);
    EXPECT_EQ (fond.getHeight(), 1220);

    // Texts are drawn straight on it in light colours: it must stay dark as a whole.
    float somme = 0.0f;
    int n = 0;
    for (int y = 5; y < fond.getHeight(); y += 20)
        for (int x = 5; x < fond.getWidth(); x += 20, ++n)
            somme += fond.getPixelAt (x, y).getPerceivedBrightness();
    EXPECT_LT (somme / (float) n, 0.2f);
}

TEST (Ressources, LaMarqueAUneCapitaleDe750UnitesSurLaLigneDeBase)
{
    const auto& marque = marelo::ressources::contoursMarque();
    ASSERT_FALSE (marque.isEmpty());

    // The first glyph is the flat-topped capital: exactly the cap height, from its left bearing.
    const auto capitale = premierContour (marque).getBounds();
    EXPECT_NEAR (capitale.getX(), marelo::ressources::approcheMarque, 0.01f);
    EXPECT_NEAR (capitale.getY(), -750.0f, 0.01f);
    EXPECT_NEAR (capitale.getBottom(), 0.0f, 0.01f);

    // No descender in the name: only the round letters' overshoot goes below the baseline.
    const auto tout = marque.getBounds();
    EXPECT_NEAR (tout.getX(), marelo::ressources::approcheMarque, 0.01f);
    EXPECT_GT (tout.getBottom(), 0.0f);
    EXPECT_LT (tout.getBottom(), 30.0f);
    EXPECT_GT (tout.getRight(), 5.0f * 750.0f * 0.6f) << "six letters side by side";
}

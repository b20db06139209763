/*
 * Turns a text into one vector path using a font file's outlines, scaled so that the first glyph
 * reaches the requested height. That glyph is measured first to fix the scale; then each character
 * is loaded, kerned and walked by FreeType, whose callbacks append to the shared path. A character
 * without a usable outline makes the whole composition fail.
 */
#include "Marque.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace marelo::outils
{
namespace
{
    struct SessionFreeType
    {
        FT_Library ft = nullptr;
        FT_Face face = nullptr;
        // Runs on every early return too. The face goes before the library it was created from.
        ~SessionFreeType()
        {
            if (face != nullptr)
                FT_Done_Face (face);
            if (ft != nullptr)
                FT_Done_FreeType (ft);
        }
    };

    /** Where FreeType's outline walk draws: font units (y up) to our units (y down). */
    struct Trace
    {
        juce::Path& chemin;
        float echelle;
        float origine;

        juce::Point<float> point (const FT_Vector* v) const
        {
            // + 0 turns the baseline's -0 into 0 in the text form.
            return { origine + (float) v->x * echelle, -(float) v->y * echelle + 0.0f };
        }
    };

    Trace& trace (void* t)
    {
        return *static_cast<Trace*> (t);
    }

    int deplacer (const FT_Vector* a, void* t)
    {
        auto& tr = trace (t);
        // FreeType announces the start of a contour but not its end, so each start closes the
        // contour before it.
        if (!tr.chemin.isEmpty())
            tr.chemin.closeSubPath();
        tr.chemin.startNewSubPath (tr.point (a));
        // Zero tells FreeType to go on; any other value would abort the walk.
        return 0;
    }

    int ligne (const FT_Vector* a, void* t)
    {
        trace (t).chemin.lineTo (trace (t).point (a));
        return 0;
    }

    int conique (const FT_Vector* c, const FT_Vector* a, void* t)
    {
        trace (t).chemin.quadraticTo (trace (t).point (c), trace (t).point (a));
        return 0;
    }

    int cubique (const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* a, void* t)
    {
        auto& tr = trace (t);
        tr.chemin.cubicTo (tr.point (c1), tr.point (c2), tr.point (a));
        return 0;
    }

    /** Loads a glyph unhinted, in font units. */
    bool charger (FT_Face face, FT_UInt glyphe)
    {
        // Index 0 is the font's missing-glyph box, refused so that it is never drawn.
        return glyphe != 0 && FT_Load_Glyph (face, glyphe, FT_LOAD_NO_SCALE) == 0 &&
               face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
    }
} // namespace

std::optional<Marque> composerMarque (const juce::File& police, const juce::String& texte, float capitales)
{
    SessionFreeType b;
    if (texte.isEmpty() || FT_Init_FreeType (&b.ft) != 0 ||
        FT_New_Face (b.ft, police.getFullPathName().toRawUTF8(), 0, &b.face) != 0)
        return {};

    // The first glyph is the capital: its outline's top is the capital height.
    if (!charger (b.face, FT_Get_Char_Index (b.face, (FT_ULong) texte[0])))
        return {};
    FT_BBox boite;
    FT_Outline_Get_CBox (&b.face->glyph->outline, &boite);
    // Also keeps the division below from a zero height.
    if (boite.yMax <= 0)
        return {};

    Marque marque;
    marque.hauteurCapitales = (float) boite.yMax;
    const float echelle = capitales / marque.hauteurCapitales;
    marque.approche = (float) b.face->glyph->metrics.horiBearingX * echelle;

    const FT_Outline_Funcs fonctions{ deplacer, ligne, conique, cubique, 0, 0 };
    // The pen stays in whole font units and is scaled only when drawing, so rounding does not add
    // up along the text.
    FT_Pos plume = 0; // pen position, font units
    FT_UInt precedent = 0;
    for (auto caractere : texte)
    {
        const FT_UInt glyphe = FT_Get_Char_Index (b.face, (FT_ULong) caractere);
        if (!charger (b.face, glyphe))
            return {};

        // Zero marks the first glyph, which has no neighbour to be kerned against; charger has
        // refused index 0, so no later glyph can be mistaken for it.
        if (precedent != 0 && FT_HAS_KERNING (b.face))
        {
            FT_Vector crenage{};
            FT_Get_Kerning (b.face, precedent, glyphe, FT_KERNING_UNSCALED, &crenage);
            plume += crenage.x;
        }

        // With capitals 700 units high drawn at 70, the scale is 0.1 and a pen at 600 puts the
        // glyph's origin at x = 60.
        Trace tr{ marque.contours, echelle, (float) plume * echelle };
        if (FT_Outline_Decompose (&b.face->glyph->outline, &fonctions, &tr) != 0)
            return {};

        plume += b.face->glyph->advance.x;
        precedent = glyphe;
    }
    // The last contour has no successor to close it.
    marque.contours.closeSubPath();
    marque.crenage = FT_HAS_KERNING (b.face);
    return marque;
}

juce::String texteDeContours (const juce::Path& contours)
{
    // Starts a new line at each contour after the first.
    return contours.toString().replace (" m ", "\nm ") + "\n";
}
} // namespace marelo::outils

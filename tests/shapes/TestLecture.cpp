/*
 * Checks how saved shapes are listed and loaded from the shapes folder. The listing tests compare
 * file names in order; the loading tests write chosen bytes to a file and expect either the exact
 * points or nothing, with no partial result. Encoding, size and the point text itself must each be
 * acceptable for a load to succeed.
 */
#include "Bac.h"
#include "DossierFormes.h"
#include "LectureFormes.h"

using namespace marelo::essais;
namespace formes = marelo::formes;

namespace
{
using Lecture = Bac;

std::vector<juce::String> nomsListes()
{
    std::vector<juce::String> noms;
    for (const auto& f : formes::listerFormes())
        noms.push_back (f.getFileName());
    return noms;
}

// Puts the byte-order mark first, then widens each character to two bytes with a zero: the digit 0
// becomes 00 30 in big-endian and 30 00 in little-endian. This only holds for ASCII input.
std::string utf16 (const std::string& ascii, bool grandBoutiste)
{
    std::string octets = grandBoutiste ? "\xfe\xff" : "\xff\xfe";
    for (char c : ascii)
        octets += grandBoutiste ? std::string{ '\0', c } : std::string{ c, '\0' };
    return octets;
}
} // namespace

TEST_F (Lecture, MissingFolderListsNothing)
{
    EXPECT_TRUE (formes::listerFormes().empty());
    EXPECT_FALSE (formes::dossierFormes().exists());
}

TEST_F (Lecture, ListsShapeFilesOnlyInNaturalOrderWithoutRegardToCase)
{
    const auto dossier = formes::dossierFormes();
    // Numbers compare by value, so 2 comes before 10. The .bak file, the text file and the file
    // inside a sub-folder must be left out, while an upper-case extension still counts.
    for (auto* nom :
         { "Ma forme 10.mareloforme", "ma forme 2.mareloforme", "Ma forme 1.mareloforme", "Zut.MARELOFORME",
           "b.mareloforme", "notes.txt", "Ma forme 3.mareloforme.bak", "sous-dossier/Cachee.mareloforme" })
        ecrire (dossier.getChildFile (nom), "0 0;10000 10000");
    ASSERT_TRUE (dossier.getChildFile ("Dossier.mareloforme").createDirectory().wasOk());

    const std::vector<juce::String> attendu{ "b.mareloforme", "Ma forme 1.mareloforme",
                                             "ma forme 2.mareloforme", "Ma forme 10.mareloforme",
                                             "Zut.MARELOFORME" };
    EXPECT_EQ (nomsListes(), attendu);
}

TEST_F (Lecture, LoadsOnlyWholeValidText)
{
    using Points = std::vector<marelo::PointForme>;
    const Points rampe{ { 0, 0, 0 }, { 1, 1, 0 } };
    // The texts for this shape give only two numbers per point, so the third falls back to 0; 5000
    // reads as 0.5.
    const Points demi{ { 0, 0, 0 }, { 1, 0.5f, 0 } };
    const auto tailleMax = static_cast<std::size_t> (formes::tailleMaxFichierForme);
    struct Cas
    {
        const char* quoi;
        std::string octets;
        std::optional<Points> attendu;
    };
    // Texts holding a zero byte need an explicit length, or the literal would end there: 19
    // characters, the zero and the x make 21. The byte-order mark is a literal of its own because
    // a 0 right after its last escape would be read as part of it. With 19 bytes of valid text,
    // tailleMax - 19 spaces reach the limit exactly.
    const Cas cas[] = {
        { "valid", "0 0 0;10000 10000 0", rampe },
        { "one point", "5000 2000", std::nullopt },
        { "empty", "", std::nullopt },
        { "UTF-8 with byte-order mark",
          "\xef\xbb\xbf"
          "0 0;10000 5000",
          demi },
        { "UTF-16 little-endian", utf16 ("0 0;10000 5000", false), demi },
        { "UTF-16 big-endian", utf16 ("0 0;10000 5000", true), demi },
        { "garbage", std::string ("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), std::nullopt },
        // Would read as a point list if the stray byte were taken for a Latin-1 letter.
        { "not UTF-8", "0 0 0;10000 10000 0\xe9", std::nullopt },
        { "zero byte", std::string ("0 0 0;10000 10000 0\0x", 21), std::nullopt },
        // Would read as a trailing space if the overlong form were decoded.
        { "overlong UTF-8", "0 0 0;10000 10000 0\xc0\xa0", std::nullopt },
        { "UTF-8 surrogate", "0 0 0;10000 10000 0\xed\xa0\x80", std::nullopt },
        { "exactly the size limit", "0 0 0;10000 10000 0" + std::string (tailleMax - 19, ' '), rampe },
        { "over the size limit", "0 0 0;10000 10000 0" + std::string (tailleMax - 18, ' '), std::nullopt },
    };
    const auto fichier = formes::dossierFormes().getChildFile ("Essai.mareloforme");
    for (const auto& c : cas)
    {
        ecrire (fichier, c.octets);
        EXPECT_EQ (formes::chargerForme (fichier), c.attendu) << c.quoi;
    }
}

TEST_F (Lecture, MissingFileOrFolderLoadsNothing)
{
    const auto dossier = formes::dossierFormes();
    EXPECT_FALSE (formes::chargerForme (dossier.getChildFile ("Absente.mareloforme")).has_value());
    ASSERT_TRUE (dossier.getChildFile ("Dossier.mareloforme").createDirectory().wasOk());
    // A folder with a shape's name does exist, so testing existence alone would not be enough.
    EXPECT_FALSE (formes::chargerForme (dossier.getChildFile ("Dossier.mareloforme")).has_value());
}

/*
 * Checks how a shape is saved: the typed name is reduced to a legal file name, the points become
 * text, and the text lands in the shapes folder under that name. Successful saves are read back
 * byte by byte. The failure tests block the save at different points, such as creating the folder,
 * writing the text or moving it into place, and then check that what was on disk before is still
 * there and nothing else is.
 */
#include "Bac.h"
#include "DossierFormes.h"
#include "EnregistrementForme.h"
#include "LectureFormes.h"
#include "MareloProcessor.h"
#include "NomsFormes.h"

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace marelo::essais;
namespace formes = marelo::formes;

namespace
{
using Enregistrement = Bac;

// Coordinates are written multiplied by 10000, so these two points become 0 0 0;10000 10000 0.
const std::vector<marelo::PointForme> rampe{ { 0, 0, 0 }, { 1, 1, 0 } };

juce::String fois (const char* morceau, int n)
{
    return juce::String::repeatedString (juce::String::fromUTF8 (morceau), n);
}
} // namespace

TEST (NomFichierLegal, RemovesReservedCharactersAndCutsLongNames)
{
    struct Cas
    {
        juce::String nom, attendu;
    };
    // An ending that is kept counts towards the limit: 124 letters plus the 4 characters of .txt
    // make 128, and so do 116 letters plus a dot and 11 letters. With a twelfth letter the ending
    // is 13 long, so it is lost and the name is simply cut at 128.
    const Cas cas[] = {
        { "a/b:c", "abc" },
        { "x\"#@,;:<>*^|?\\/y", "xy" },
        { "??", "" },
        { juce::String::fromUTF8 ("  Ça va, toi ?  "), juce::String::fromUTF8 ("  Ça va toi   ") },
        { "Ma.forme (v2) & co!", "Ma.forme (v2) & co!" },
        { fois ("a", 128), fois ("a", 128) },
        { fois ("a", 200), fois ("a", 128) },
        { fois ("é", 130), fois ("é", 128) },
        // The part from the last dot survives the cut when it is at most 12 characters long.
        { fois ("a", 150) + ".txt", fois ("a", 124) + ".txt" },
        { fois ("a", 140) + ".abcdefghijk", fois ("a", 116) + ".abcdefghijk" },
        { fois ("a", 140) + ".abcdefghijkl", fois ("a", 128) },
        { fois ("a", 140) + "/.txt", fois ("a", 124) + ".txt" },
        // Control characters (a pasted line break, a tab) would make names no menu can show.
        { "Ma\nforme\t2\r", "Maforme2" },
        { juce::String ("a") + juce::String::charToString (0x7f) + "b", "ab" },
    };
    for (const auto& c : cas)
    {
        const auto legal = formes::nomFichierLegal (c.nom);
        EXPECT_EQ (legal, c.attendu) << c.nom;
        // The limit counts characters, not bytes: 128 accented letters take 256 bytes in UTF-8.
        EXPECT_LE (legal.length(), 128);
    }
}

TEST_F (Enregistrement, WritesTheLegalNameInTheCreatedFolder)
{
    struct Cas
    {
        juce::String nom, fichier;
    };
    // A name with nothing legal left falls back to Ma forme. The extension is added after the cut,
    // so the longest file name here has 128 + 12 = 140 characters.
    const Cas cas[] = {
        { "a/b:c", "abc.mareloforme" },
        { "Doux <3 | 2", "Doux 3  2.mareloforme" },
        { "??", "Ma forme.mareloforme" },
        { "", "Ma forme.mareloforme" },
        { fois ("x", 200), fois ("x", 128) + ".mareloforme" },
    };
    for (const auto& c : cas)
    {
        formes::dossierFormes().deleteRecursively();
        const auto ecrit = formes::enregistrerFichierForme (c.nom, rampe);
        ASSERT_TRUE (ecrit.has_value()) << c.nom;
        EXPECT_EQ (*ecrit, formes::dossierFormes().getChildFile (c.fichier));
        // Comparing the whole listing also shows that no temporary file stays beside the shape.
        EXPECT_EQ (entrees (formes::dossierFormes()), std::vector<juce::String>{ c.fichier });
        EXPECT_EQ (lire (*ecrit), "0 0 0;10000 10000 0");
    }
}

TEST_F (Enregistrement, HoldsExactlyTheStateTextOfTheDefaultShape)
{
    MareloProcessor p;
    const auto ecrit = formes::enregistrerFichierForme ("Défaut", p.lireFormePerso().points);
    ASSERT_TRUE (ecrit.has_value());

    // Byte for byte: no byte-order mark in front, no line break at the end.
    const auto attendu = p.getArbre().state.getProperty ("formePerso").toString().toStdString();
    EXPECT_EQ (attendu, "0 0 0;300 0 3800;7500 10000 0;10000 10000 0");
    EXPECT_EQ (lire (*ecrit), attendu);
    EXPECT_EQ (formes::chargerForme (*ecrit), p.lireFormePerso().points);
}

TEST_F (Enregistrement, ReplacesAnExistingShapeOfTheSameName)
{
    const auto cible = formes::dossierFormes().getChildFile ("Porte.mareloforme");
    // The old text is longer than the new one, so writing over it without cutting the file would
    // leave a visible tail.
    ecrire (cible, "0 0 0;5000 0 0;5000 10000 0;10000 10000 0 and a much longer tail than the new text");

    ASSERT_EQ (formes::enregistrerFichierForme ("Porte", rampe), cible);
    EXPECT_EQ (lire (cible), "0 0 0;10000 10000 0");
    EXPECT_EQ (entrees (formes::dossierFormes()), std::vector<juce::String>{ "Porte.mareloforme" });
}

TEST_F (Enregistrement, AFolderThatCannotBeCreatedFails)
{
    // A file stands where one of the folder's parents should be.
    ecrire (config.getChildFile ("Application Support"), "pas un dossier");
    EXPECT_FALSE (formes::enregistrerFichierForme ("Rampe", rampe).has_value());
    EXPECT_EQ (entrees (config), std::vector<juce::String>{ "Application Support" });
}

TEST_F (Enregistrement, AFailedReplacementLeavesTheFolderAsItWas)
{
    // A folder (not empty) holds the target's name, so the finished text cannot be moved there.
    const auto dossier = formes::dossierFormes();
    ecrire (dossier.getChildFile ("Rampe.mareloforme/dedans.txt"), "x");

    EXPECT_FALSE (formes::enregistrerFichierForme ("Rampe", rampe).has_value());
    EXPECT_EQ (entrees (dossier), std::vector<juce::String>{ "Rampe.mareloforme" });
    EXPECT_EQ (entrees (dossier.getChildFile ("Rampe.mareloforme")),
               std::vector<juce::String>{ "dedans.txt" });
}

TEST_F (Enregistrement, AShortWriteNeverReplacesTheShape)
{
    // A file size limit makes the system write only the first bytes, as a full disk would.
    const auto cible = formes::dossierFormes().getChildFile ("Rampe.mareloforme");
    ecrire (cible, "0 0 0;5000 2000 0;10000 10000 0");

    rlimit avant{};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &avant), 0);
    // Going past the limit raises SIGXFSZ, which ends the process by default; once it is ignored,
    // the write just fails or comes up short.
    auto* const signalAvant = std::signal (SIGXFSZ, SIG_IGN);
    rlimit limite = avant;
    // The text is 19 bytes long, so 10 stops it midway. Only the soft limit is lowered, because an
    // ordinary process can raise that one again but not the hard one.
    limite.rlim_cur = 10;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limite), 0);

    const auto resultat = formes::enregistrerFichierForme ("Rampe", rampe);

    // Both settings are process-wide, so they go back before the expectations, which may write
    // output of their own.
    setrlimit (RLIMIT_FSIZE, &avant);
    std::signal (SIGXFSZ, signalAvant);

    EXPECT_FALSE (resultat.has_value());
    EXPECT_EQ (lire (cible), "0 0 0;5000 2000 0;10000 10000 0");
    EXPECT_EQ (entrees (formes::dossierFormes()), std::vector<juce::String>{ "Rampe.mareloforme" });
}

TEST_F (Enregistrement, AFolderWithoutWritePermissionFails)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop the super-user";

    const auto dossier = formes::dossierFormes();
    ASSERT_TRUE (dossier.createDirectory().wasOk());
    // Creating a file needs write permission on its folder, so the save cannot put anything there.
    ASSERT_TRUE (dossier.setReadOnly (true));
    EXPECT_FALSE (formes::enregistrerFichierForme ("Rampe", rampe).has_value());
    EXPECT_TRUE (entrees (dossier).empty());
}

/*
 * Checks moving a shape file to the desktop trash, where the file goes into files/ and a matching
 * .trashinfo record into info/. Each test puts real files in the fixture's temporary folders,
 * calls mettreALaCorbeille, then reads the disk back to compare both halves. The cases cover name
 * clashes, a missing source, the default data folder and a refused move; a failure has to leave
 * neither half behind.
 */
#include "Bac.h"
#include "Corbeille.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace marelo::essais;
namespace formes = marelo::formes;

namespace
{
struct Corbeille : Bac
{
    juce::File corbeille() const { return donnees.getChildFile ("Trash"); }
    juce::File fichiers() const { return corbeille().getChildFile ("files"); }
    juce::File infos() const { return corbeille().getChildFile ("info"); }

    /** The restore record's lines, with the path decoded. */
    struct Fiche
    {
        juce::String texte;
        juce::StringArray lignes;
        juce::String chemin;
    };
    // trimEnd drops the final newline, which would otherwise add an empty line and spoil the count
    // of three. The path is taken from the second line, so the order of the record's lines
    // matters.
    Fiche fiche (const juce::String& nom) const
    {
        Fiche f;
        f.texte = infos().getChildFile (nom + ".trashinfo").loadFileAsString();
        f.lignes = juce::StringArray::fromLines (f.texte.trimEnd());
        f.chemin = juce::URL::removeEscapeChars (f.lignes[1].fromFirstOccurrenceOf ("Path=", false, false));
        return f;
    }
};

// Checks the form only: 13 characters of key and 19 of date, with each digit turned into 9 before
// the comparison. 2024-03-05T14:07:09 gives 9999-99-99T99:99:99 and passes, while a zone suffix
// makes the line too long.
bool estDateLocale (const juce::String& ligne)
{
    return ligne.startsWith ("DeletionDate=") && ligne.length() == 13 + 19 &&
           ligne.substring (13).replaceCharacters ("0123456789", "9999999999") == "9999-99-99T99:99:99";
}
} // namespace

TEST_F (Corbeille, MovesTheFileAndWritesARecordOfWhereItWas)
{
    const auto original = racine.getChildFile (juce::String::fromUTF8 ("Formes/Forme à 50% #1.mareloforme"));
    ecrire (original, "0 0;10000 10000");

    ASSERT_TRUE (formes::mettreALaCorbeille (original));
    EXPECT_FALSE (original.exists());
    EXPECT_EQ (lire (fichiers().getChildFile (original.getFileName())), "0 0;10000 10000");

    const auto f = fiche (original.getFileName());
    ASSERT_EQ (f.lignes.size(), 3) << f.texte;
    EXPECT_TRUE (f.texte.endsWith ("\n") && !f.texte.endsWith ("\n\n")) << f.texte;
    EXPECT_EQ (f.lignes[0], "[Trash Info]");
    EXPECT_EQ (f.chemin, original.getFullPathName());
    // The percent sign is left out of this set because the escapes themselves contain it.
    EXPECT_FALSE (f.lignes[1].containsAnyOf (juce::String::fromUTF8 (" à#"))) << "escaped: " << f.lignes[1];
    EXPECT_TRUE (estDateLocale (f.lignes[2])) << f.lignes[2];
}

TEST_F (Corbeille, SameNamesAreAllKept)
{
    // A record left without its file already holds the plain name: it must not be overwritten.
    ecrire (infos().getChildFile ("Rampe.mareloforme.trashinfo"),
            "[Trash Info]\nPath=/ailleurs/Rampe.mareloforme\n");
    ecrire (fichiers().getChildFile ("Rampe (2).mareloforme"), "restes");

    // The plain name is blocked by a record and (2) by a file, so the search has to look in both
    // folders: the first shape gets (3) and the second (4).
    std::vector<juce::File> originaux;
    for (auto* dossier : { "un", "deux" })
    {
        originaux.push_back (racine.getChildFile (dossier).getChildFile ("Rampe.mareloforme"));
        ecrire (originaux.back(), dossier);
        ASSERT_TRUE (formes::mettreALaCorbeille (originaux.back())) << dossier;
    }

    EXPECT_EQ (entrees (fichiers()),
               (std::vector<juce::String>{ "Rampe (2).mareloforme", "Rampe (3).mareloforme",
                                           "Rampe (4).mareloforme" }));
    EXPECT_EQ (lire (fichiers().getChildFile ("Rampe (2).mareloforme")), "restes");
    EXPECT_EQ (lire (fichiers().getChildFile ("Rampe (3).mareloforme")), "un");
    EXPECT_EQ (lire (fichiers().getChildFile ("Rampe (4).mareloforme")), "deux");
    EXPECT_EQ (fiche ("Rampe.mareloforme").chemin, "/ailleurs/Rampe.mareloforme");
    EXPECT_EQ (fiche ("Rampe (3).mareloforme").chemin, originaux[0].getFullPathName());
    EXPECT_EQ (fiche ("Rampe (4).mareloforme").chemin, originaux[1].getFullPathName());
    EXPECT_EQ (entrees (infos()).size(), 3u) << "no record for the name taken in files/";
}

TEST_F (Corbeille, AFileAlreadyGoneChangesNothing)
{
    EXPECT_FALSE (formes::mettreALaCorbeille (racine.getChildFile ("Partie.mareloforme")));
    // Even the data folder must not appear, so a missing source has to be noticed before the trash
    // is created.
    EXPECT_FALSE (donnees.exists());
}

TEST_F (Corbeille, CreatesTheTrashUnderTheDefaultDataFolder)
{
    definirVariable ("XDG_DATA_HOME", std::nullopt);
    const auto original = racine.getChildFile ("Seule.mareloforme");
    ecrire (original, "x");

    ASSERT_TRUE (formes::mettreALaCorbeille (original));
    const auto poubelle = maison.getChildFile (".local/share/Trash");
    EXPECT_TRUE (poubelle.getChildFile ("files/Seule.mareloforme").existsAsFile());
    EXPECT_TRUE (poubelle.getChildFile ("info/Seule.mareloforme.trashinfo").existsAsFile());
    for (auto* d : { "", "files", "info" })
    {
        struct stat etat
        {
        };
        ASSERT_EQ (stat (poubelle.getChildFile (d).getFullPathName().toRawUTF8(), &etat), 0);
        // The mask drops the file-type bits and leaves the permissions: 0700 lets only the owner
        // in.
        EXPECT_EQ (etat.st_mode & 0777, 0700u) << d;
    }
}

TEST_F (Corbeille, AFailedMoveTakesItsRecordBack)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop the super-user";

    const auto original = racine.getChildFile ("verrou/Bloquee.mareloforme");
    ecrire (original, "x");
    // Moving a file out of a folder needs write permission on that folder, so locking the parent,
    // not the file, makes the move fail.
    ASSERT_TRUE (original.getParentDirectory().setReadOnly (true));

    EXPECT_FALSE (formes::mettreALaCorbeille (original));
    EXPECT_TRUE (original.existsAsFile());
    EXPECT_TRUE (entrees (infos()).empty());
    EXPECT_TRUE (entrees (fichiers()).empty());
}

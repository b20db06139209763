/*
 * Checks where saved shapes live and which default name is offered for a new one. The folder tests
 * change XDG_CONFIG_HOME and HOME, then compare the result with a path built by hand; the naming
 * test fills that same folder with real entries. A variable changed inside a loop has to take
 * effect on the next call, so the folder cannot be remembered from an earlier one.
 */
#include "Bac.h"
#include "DossierFormes.h"
#include "NomsFormes.h"

#include <pwd.h>
#include <unistd.h>

using namespace marelo::essais;
namespace formes = marelo::formes;

namespace
{
using Dossier = Bac;

juce::File formesSous (const juce::File& base)
{
    return base.getChildFile ("Application Support/SOLVANE/Marelo/Formes");
}

// Asks the password database rather than HOME, so the answer does not depend on the variable the
// test changes.
juce::File maisonDuCompte()
{
    return juce::File (juce::CharPointer_UTF8 (getpwuid (getuid())->pw_dir));
}
} // namespace

TEST_F (Dossier, FollowsTheXdgConfigurationFolder)
{
    struct Cas
    {
        std::optional<std::string> xdg;
        juce::File base;
    };
    const auto absolu = racine.getChildFile ("ailleurs");
    // Only an absolute path counts. Relative and ~ values fall back to .config under HOME, just
    // like an unset variable.
    const Cas cas[] = {
        { absolu.getFullPathName().toStdString(), absolu },
        { std::nullopt, maison.getChildFile (".config") },
        { "", maison.getChildFile (".config") },
        { "relatif/config", maison.getChildFile (".config") },
        { "~/config", maison.getChildFile (".config") },
    };
    for (const auto& c : cas)
    {
        definirVariable ("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ (formes::dossierFormes(), formesSous (c.base)) << c.xdg.value_or ("(unset)");
        EXPECT_FALSE (c.base.exists()) << "the folder is only created by a save";
    }
}

TEST_F (Dossier, WithoutAUsableHomeTheAccountsHomeServes)
{
    definirVariable ("XDG_CONFIG_HOME", std::nullopt);
    // A relative HOME is as useless as none, so both cases must reach the account's own home.
    for (const auto& home : { std::optional<std::string>(), std::optional<std::string> ("maison") })
    {
        definirVariable ("HOME", home);
        EXPECT_EQ (formes::dossierFormes(), formesSous (maisonDuCompte().getChildFile (".config")))
            << home.value_or ("(unset)");
    }
}

TEST_F (Dossier, DefaultNameTakesTheFirstFreeNumber)
{
    struct Cas
    {
        const char* quoi;
        std::vector<const char*> fichiers, dossiers;
        const char* attendu;
    };
    // The lowest free number wins, so a lone 2 still gives 1. Folders and names in other cases
    // also occupy a number, but only with the extension.
    const Cas cas[] = {
        { "missing folder", {}, {}, "Ma forme 1" },
        { "1 and 2", { "Ma forme 1.mareloforme", "Ma forme 2.mareloforme" }, {}, "Ma forme 3" },
        { "only 2", { "Ma forme 2.mareloforme" }, {}, "Ma forme 1" },
        { "a folder named like shape 1", {}, { "Ma forme 1.mareloforme" }, "Ma forme 2" },
        { "shape 1 in other cases", { "ma forme 1.MARELOFORME" }, {}, "Ma forme 2" },
        { "names without the extension", { "Ma forme 1", "Ma forme 2.txt" }, {}, "Ma forme 1" },
    };
    for (const auto& c : cas)
    {
        const auto dossier = formes::dossierFormes();
        // Entries left by the previous case would take numbers; this also gives the first case its
        // missing folder.
        dossier.deleteRecursively();
        for (auto* f : c.fichiers)
            ecrire (dossier.getChildFile (f), "0 0;10000 10000");
        for (auto* d : c.dossiers)
            ASSERT_TRUE (dossier.getChildFile (d).createDirectory().wasOk());
        EXPECT_EQ (formes::nomLibreParDefaut(), c.attendu) << c.quoi;
    }

    formes::dossierFormes().deleteRecursively();
    ASSERT_TRUE (formes::dossierFormes().createDirectory().wasOk());
    EXPECT_EQ (formes::nomLibreParDefaut(), "Ma forme 1") << "empty folder";
}

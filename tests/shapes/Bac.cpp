/*
 * Gives each test a temporary folder of its own and points HOME and the two XDG variables into it,
 * so that code reading them stays out of the user's folders. TearDown restores the environment,
 * then deletes the folder. The environment belongs to the whole process, so two such fixtures must
 * not be active at once.
 */
#include "Bac.h"

#include <algorithm>
#include <cstdlib>

namespace marelo::essais
{
void definirVariable (const char* nom, const std::optional<std::string>& valeur)
{
    if (valeur)
        setenv (nom, valeur->c_str(), 1);
    else
        unsetenv (nom);
}

VariableTemporaire::VariableTemporaire (const char* n, std::optional<std::string> valeur)
    : nom (n)
{
    // Copied before the change, as setenv may invalidate the pointer. A variable that was not set
    // leaves avant empty and is unset again at the end.
    if (const auto* actuelle = std::getenv (n))
        avant = actuelle;
    definirVariable (n, valeur);
}

VariableTemporaire::~VariableTemporaire()
{
    definirVariable (nom.c_str(), avant);
}

void Bac::SetUp()
{
    racine = juce::File::getSpecialLocation (juce::File::tempDirectory)
                 .getNonexistentChildFile ("marelo-formes-" + juce::Uuid().toString(), "");
    ASSERT_TRUE (racine.createDirectory().wasOk());
    maison = racine.getChildFile ("maison");
    // Only maison is created; config and donnees start out missing.
    config = racine.getChildFile ("config");
    donnees = racine.getChildFile ("donnees");
    ASSERT_TRUE (maison.createDirectory().wasOk());
    variables.push_back (
        std::make_unique<VariableTemporaire> ("HOME", maison.getFullPathName().toStdString()));
    variables.push_back (
        std::make_unique<VariableTemporaire> ("XDG_CONFIG_HOME", config.getFullPathName().toStdString()));
    variables.push_back (
        std::make_unique<VariableTemporaire> ("XDG_DATA_HOME", donnees.getFullPathName().toStdString()));
}

void Bac::TearDown()
{
    // Undone last to first, so overrides of the same variable unwind correctly.
    while (!variables.empty())
        variables.pop_back();
    // Tests may leave read-only folders behind; give the owner its rights back before deleting.
    racine.setReadOnly (false);
    for (const auto& d : racine.findChildFiles (juce::File::findDirectories, true, "*"))
    {
        d.setReadOnly (false);
        d.setExecutePermission (true);
    }
    racine.deleteRecursively();
}

void Bac::ecrire (const juce::File& fichier, const std::string& octets)
{
    ASSERT_TRUE (fichier.getParentDirectory().createDirectory().wasOk());
    juce::FileOutputStream sortie (fichier);
    // JUCE opens an existing file at its end, so this makes the write replace the content.
    ASSERT_TRUE (sortie.openedOk() && sortie.setPosition (0) && sortie.truncate().wasOk());
    ASSERT_TRUE (sortie.write (octets.data(), octets.size()));
}

std::string Bac::lire (const juce::File& fichier)
{
    juce::MemoryBlock octets;
    fichier.loadFileAsData (octets);
    if (octets.getSize() == 0)
        return {};
    return std::string (static_cast<const char*> (octets.getData()), octets.getSize());
}

std::vector<juce::String> Bac::entrees (const juce::File& dossier)
{
    std::vector<juce::String> noms;
    for (const auto& f : dossier.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        noms.push_back (f.getFileName());
    // Directory order is not guaranteed; sorting makes comparisons stable.
    std::sort (noms.begin(), noms.end());
    return noms;
}
} // namespace marelo::essais

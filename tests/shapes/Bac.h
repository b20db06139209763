#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace marelo::essais
{
/** Sets an environment variable for the life of the object, then puts back what was there. */
class VariableTemporaire
{
public:
    VariableTemporaire (const char* nom, std::optional<std::string> valeur);
    ~VariableTemporaire();

private:
    std::string nom;
    std::optional<std::string> avant;
};

/** Sets (or unsets, with nothing) an environment variable. */
void definirVariable (const char* nom, const std::optional<std::string>& valeur);

/** A throw-away user: HOME, XDG_CONFIG_HOME and XDG_DATA_HOME point into a fresh temporary folder
    for the duration of each test, so nothing touches the real user's files. */
struct Bac : ::testing::Test
{
    juce::File racine;
    juce::File maison, config, donnees;
    std::vector<std::unique_ptr<VariableTemporaire>> variables;

    void SetUp() override;
    void TearDown() override;

    /** Writes raw bytes, creating the parent folders. */
    static void ecrire (const juce::File& fichier, const std::string& octets);
    /** A file's raw bytes. */
    static std::string lire (const juce::File& fichier);
    /** Names of the entries of a folder, sorted. */
    static std::vector<juce::String> entrees (const juce::File& dossier);
};
} // namespace marelo::essais

#pragma once

#include "MareloProcessor.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace essais
{
/** Sets a parameter in its own units ("quantite" 40, "forme" 6) the way a host does, outside any
    gesture. An unknown id fails the test. */
inline void regler (MareloProcessor& processeur, const char* id, float valeur)
{
    auto* p = processeur.getArbre().getParameter (id);
    if (p == nullptr)
    {
        ADD_FAILURE() << "unknown parameter " << id;
        return;
    }
    p->setValueNotifyingHost (p->convertTo0to1 (valeur));
}

/** A real processor whose parameters the widgets under test are bound to. */
struct Banc
{
    MareloProcessor processeur;

    juce::RangedAudioParameter& parametre (const char* id)
    {
        return *processeur.getArbre().getParameter (id);
    }

    /** Sets a parameter in its own units the way a host does, outside any gesture. */
    void regler (const char* id, float valeur) { essais::regler (processeur, id, valeur); }

    float valeur (const char* id) { return processeur.getArbre().getRawParameterValue (id)->load(); }
};

/** Records what a host would see of one parameter: values, gesture begins and ends. */
struct Espion : juce::AudioProcessorParameter::Listener
{
    explicit Espion (juce::RangedAudioParameter& p);
    ~Espion() override;

    void parameterValueChanged (int, float nouvelle) override;
    void parameterGestureChanged (int, bool debut) override;

    /** Exactly one gesture, closed, and every value change inside it. */
    bool unGesteComplet() const { return debuts == 1 && fins == 1 && horsGeste == 0; }
    bool rien() const { return debuts == 0 && fins == 0 && valeurs.empty(); }

    juce::RangedAudioParameter& parametre;
    std::vector<float> valeurs;
    int debuts = 0, fins = 0, ouverts = 0, horsGeste = 0;
};

/** A desktop window holding one widget at (marge, marge), so that mouse events go through
    JUCE's real dispatch: hit tests, enter and exit, drags, double-clicks. */
class Fenetre
{
public:
    Fenetre (juce::Component& widget, int largeur, int hauteur);
    ~Fenetre();

    static constexpr int marge = 20;

    juce::Component& fond() { return racine; }

private:
    juce::Component racine;
    juce::Component& widget;
};

/** Drives the main mouse through the window's peer. Coordinates are local to the widget. */
class Souris
{
public:
    explicit Souris (juce::Component& widget);
    ~Souris();

    void survoler (int x, int y);
    void appuyer (int x, int y, juce::ModifierKeys touches = {});
    void glisser (int x, int y);
    void relacher (int x, int y);
    /** A press and release of the right button. */
    void cliquerDroit (int x, int y);
    /** A single click, far enough in time from any other click never to make a double one. */
    void cliquer (int x, int y, juce::ModifierKeys touches = {});
    void doubleCliquer (int x, int y);

private:
    void envoyer (int x, int y, juce::ModifierKeys boutons, juce::ModifierKeys touches = {});

    juce::Component& widget;
    juce::int64 temps;
    bool enfonce = false;
};

/** The widget painted off-screen with its children, at a scale. */
juce::Image instantane (juce::Component& c, float echelle = 1.0f);

/** True when every pixel of the image is fully transparent. */
bool vide (const juce::Image& image);
} // namespace essais

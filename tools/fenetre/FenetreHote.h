#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace marelo::fenetre
{
/** A top-level window showing a hosted plug-in's editor, the way a host shows it: sizes are asked of
    the plug-in, which answers with its own limits, and the window follows the size it agrees to.
    The plug-in must outlive the window; the editor is deleted with the window, before anything else.
    Deleting the window runs the message loop briefly, so it belongs on the message thread. */
class FenetreHote : public juce::DocumentWindow
{
public:
    /** Opens the plug-in's editor in a new window at the top-left of the screen. echelle is the
        display scale a host reports to the editor (1 = one editor unit per pixel). Check aEditeur():
        a plug-in may have no editor. */
    FenetreHote (juce::AudioPluginInstance& plugin, float echelle = 1.0f);
    ~FenetreHote() override;

    bool aEditeur() const noexcept { return editeur != nullptr; }
    juce::AudioProcessorEditor* getEditeur() const noexcept { return editeur.get(); }

    /** Asks for an editor size in the editor's own units (before the scale) and returns the size the
        plug-in agreed to, in the same units. */
    juce::Rectangle<int> demanderTaille (int largeur, int hauteur);

    /** The editor's current size in its own units. */
    juce::Rectangle<int> tailleEditeur() const;

    /** True once the user has pressed the close button. */
    bool fermeeParUtilisateur() const noexcept { return fermee; }

    void closeButtonPressed() override;
    void resized() override;

private:
    void suivreLaVueDuPlugin();
    void viderMessagesEnAttente();

    std::unique_ptr<juce::AudioProcessorEditor> editeur;
    float echelle;
    bool fermee = false;
    /** When the window (and so the editor) last changed size, in milliseconds of the system's clock. */
    juce::uint32 redimensionnee = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FenetreHote)
};
} // namespace marelo::fenetre

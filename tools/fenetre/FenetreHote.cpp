#include "FenetreHote.h"

#include "ErreursX11.h"

namespace marelo::fenetre
{
namespace
{
    /** How long the plug-in's window may take to follow a resize, in milliseconds. */
    constexpr juce::uint32 attenteApresRedimensionnement = 100;

    juce::String titre (juce::AudioPluginInstance& plugin)
    {
        // Before the window exists: creating it already talks to the display.
        tolererErreursX11();
        return plugin.getName();
    }
} // namespace

FenetreHote::FenetreHote (juce::AudioPluginInstance& plugin, float e)
    : DocumentWindow (titre (plugin), juce::Colours::black, DocumentWindow::closeButton)
    , echelle (e > 0.0f ? e : 1.0f)
{
    // An editor already open belongs to another window: a plug-in shows one at a time.
    if (plugin.getActiveEditor() != nullptr)
        return;

    editeur.reset (plugin.createEditorIfNeeded());
    if (editeur == nullptr)
        return;

    // What a host does when the display's scale is not 1: a VST3 editor passes it on to the plug-in.
    if (!juce::approximatelyEqual (echelle, 1.0f))
        editeur->setScaleFactor (echelle);

    setUsingNativeTitleBar (false);
    setResizable (true, false);
    // The window fits its content, so it follows the sizes the plug-in agrees to.
    setContentNonOwned (editeur.get(), true);
    setTopLeftPosition (0, 0);
    setVisible (true);
    suivreLaVueDuPlugin();
}

FenetreHote::~FenetreHote()
{
    // JUCE's X11 embedding answers each move of the plug-in's own window with a message that holds a
    // plain pointer to itself: run the messages already posted before the editor, which owns that
    // embedding, is deleted. The plug-in sends its window's new size to the display only when it
    // next flushes its own connection, so the move that answers a recent resize can still be on its
    // way: give it time to arrive first.
    if (editeur != nullptr)
    {
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        while (mm != nullptr && mm->isThisTheMessageThread() &&
               juce::Time::getMillisecondCounter() - redimensionnee < attenteApresRedimensionnement)
            mm->runDispatchLoopUntil (5);
        viderMessagesEnAttente();
    }

    // The editor goes before the window and always before the plug-in that made it.
    clearContentComponent();
    editeur.reset();
}

juce::Rectangle<int> FenetreHote::demanderTaille (int largeur, int hauteur)
{
    if (editeur == nullptr)
        return {};

    editeur->setSize (juce::roundToInt (static_cast<float> (juce::jmax (0, largeur)) * echelle),
                      juce::roundToInt (static_cast<float> (juce::jmax (0, hauteur)) * echelle));
    suivreLaVueDuPlugin();
    return tailleEditeur();
}

juce::Rectangle<int> FenetreHote::tailleEditeur() const
{
    if (editeur == nullptr)
        return {};

    return { juce::roundToInt (static_cast<float> (editeur->getWidth()) / echelle),
             juce::roundToInt (static_cast<float> (editeur->getHeight()) / echelle) };
}

void FenetreHote::resized()
{
    DocumentWindow::resized();
    redimensionnee = juce::Time::getMillisecondCounter();
}

void FenetreHote::closeButtonPressed()
{
    fermee = true;
}

void FenetreHote::viderMessagesEnAttente()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || !mm->isThisTheMessageThread())
        return;

    // Posted messages run in order: once this one has run, so have all those before it.
    auto arrive = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([arrive] { *arrive = true; });
    for (int essai = 0; essai < 200 && !*arrive; ++essai)
        mm->runDispatchLoopUntil (5);
}

void FenetreHote::suivreLaVueDuPlugin()
{
    // A VST3 editor holds the plug-in's own view as its one child. A plug-in that cannot be resized
    // keeps its view's size whatever the host asks: the window then takes the view's size.
    if (editeur == nullptr || editeur->getNumChildComponents() != 1)
        return;

    const auto vue = editeur->getChildComponent (0)->getBounds();
    if (!vue.isEmpty() && vue.getPosition().isOrigin() &&
        (vue.getWidth() != editeur->getWidth() || vue.getHeight() != editeur->getHeight()))
        editeur->setSize (vue.getWidth(), vue.getHeight());
}
} // namespace marelo::fenetre

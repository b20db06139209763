/*
 * Asks for a name in a card laid over a veil and hands it to a callback. ouvrir() stores the
 * callback, fills the field and shows the panel; Return or the save button leads to confirmer(),
 * while Escape, the cancel button or a click on the veil leads to annuler(). resized() computes
 * the card and text rectangles that paint() and mouseUp() rely on. Closing only hides the panel,
 * so the same object serves for the next opening.
 */
#include "PanneauNom.h"

#include "Palette.h"
#include "Polices.h"

MareloEditor::PanneauNom::PanneauNom()
{
    enregistrer.pleine = true;

    addAndMakeVisible (champ);
    addAndMakeVisible (enregistrer);
    addAndMakeVisible (annulation);

    champ.setMultiLine (false);
    champ.setFont (marelo::policeSans (15.0f));
    champ.applyFontToAllText (marelo::policeSans (15.0f), true);
    champ.setIndents (10, 7);

    rafraichirCouleurs();

    champ.onReturnKey = [this] { confirmer(); };
    champ.onEscapeKey = [this] { annuler(); };
    enregistrer.surClic = [this] { confirmer(); };
    annulation.surClic = [this] { annuler(); };
}

void MareloEditor::PanneauNom::rafraichirCouleurs()
{
    const auto& p = marelo::paletteCourante();
    champ.setColour (juce::TextEditor::backgroundColourId, p[0]);
    champ.setColour (juce::TextEditor::textColourId, p[8]);
    champ.setColour (juce::TextEditor::outlineColourId, p[5]);
    champ.setColour (juce::TextEditor::focusedOutlineColourId, p[21]);
    champ.setColour (juce::TextEditor::highlightColourId, p[21].withAlpha (static_cast<juce::uint8> (0x59)));
    champ.setColour (juce::CaretComponent::caretColourId, p[8]);
    // A text editor's text colour applies to newly inserted text only, so what is already in the
    // field is recoloured here.
    champ.applyColourToAllText (p[8], true);
    repaint();
}

void MareloEditor::PanneauNom::ouvrir (const juce::String& nomPropose,
                                       std::function<void (const juce::String&)> confirmation)
{
    rappel = std::move (confirmation);
    champ.setText (nomPropose, false);
    // The panel has to be visible before the field can take the keyboard focus.
    setVisible (true);
    toFront (false);
    champ.grabKeyboardFocus();
    // Typing then replaces the proposed name.
    champ.selectAll();
}

void MareloEditor::PanneauNom::confirmer()
{
    // An empty or blank name is passed on as an empty string, so the callback must expect one. The
    // panel is already hidden when it runs.
    const auto nom = champ.getText().trim();
    setVisible (false);
    if (rappel)
        rappel (nom);
}

void MareloEditor::PanneauNom::annuler()
{
    // The stored callback is not called; it stays until the next ouvrir() replaces it.
    setVisible (false);
}

void MareloEditor::PanneauNom::mouseUp (const juce::MouseEvent& e)
{
    // Only the veil around the card cancels; the card's own background does nothing.
    if (!carte.contains (e.getPosition()))
        annuler();
}

void MareloEditor::PanneauNom::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    // At most 440 wide, with 16 pixels free on each side in a narrow window: a width of 300 gives
    // a card of 268 at x = 16. Below 32 the width turns negative, and paint() then skips the card.
    const int cw = juce::jmin (w - 32, 440);
    const int cx = (w - cw) / 2;
    const int cy = (h - 196) / 2;
    carte = { cx, cy, cw, 196 };

    const int tw = juce::jmax (cw - 48, 0);
    blocTexte = { cx + 24, cy + 20, tw, 58 };
    champ.setBounds (cx + 24, cy + 78, tw, 36);

    // Saving sits at the right end of the row. With tw = 392 it takes the offsets 262 to 392.
    const int bw = juce::jmin (tw, 130);
    enregistrer.setBounds (cx + 24 + tw - bw, cy + 130, bw, 34);

    // Cancelling gets what is left after a gap of 10: with tw = 392, r is 252 and the button spans
    // 152 to 252. At tw = 130 or less nothing is left and its width is 0.
    const int r = tw - bw - juce::jmin (tw - bw, 10);
    const int aw = juce::jmin (r, 100);
    annulation.setBounds (cx + 24 + r - aw, cy + 130, aw, 34);
}

void MareloEditor::PanneauNom::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto& p = marelo::paletteCourante();
    // An alpha of 0xD1 is about 82 %, so the window stays faintly visible behind the card.
    g.fillAll (p[0].withAlpha (static_cast<juce::uint8> (0xD1)));

    if (carte.getWidth() > 0)
    {
        g.setColour (p[1]);
        g.fillRoundedRectangle (carte.toFloat(), 12.0f);
        g.setColour (p[5]);
        g.drawRoundedRectangle (carte.toFloat().getX() + 0.5f, carte.toFloat().getY() + 0.5f,
                                static_cast<float> (juce::jmax (carte.getWidth() - 1, 0)),
                                static_cast<float> (juce::jmax (carte.getHeight() - 1, 0)), 12.0f, 1.0f);
    }

    // The 58 pixels of blocTexte are split into 26 for the title and 32 for the two lines of
    // explanation.
    const int gauche = blocTexte.getX();
    const int haut = blocTexte.getY();
    const int tw = blocTexte.getWidth();

    g.setColour (p[8]);
    g.setFont (marelo::policeSans (17.0f, true));
    g.drawText ("Enregistrer cette forme", gauche, haut, tw, 26, juce::Justification::centredLeft, true);

    g.setColour (p[10]);
    g.setFont (marelo::policeSans (12.5f));
    // The sentence contains non-ASCII quotation marks, so its bytes must be decoded as UTF-8
    // explicitly.
    g.drawFittedText (juce::String::fromUTF8 (
                          "Donne-lui un nom : tu la retrouveras dans « Mes formes », dans tous tes projets."),
                      gauche, haut + 26, tw, 32, juce::Justification::topLeft, 2);
}

/*
 * Draws a rotary control around a child slider that holds the value and handles the drag. The
 * attachment carries changes both ways between the parameter and the slider; when the slider's
 * value changes, onValueChange repaints the whole component, which reads the value back for the
 * dial and the text. resized() places the slider and paint() derives the dial from the slider's
 * bounds, so the two share the same 46-pixel text strip at the bottom.
 */
#include "Bouton.h"

#include "Palette.h"
#include "Parametres.h"
#include "Polices.h"
#include "SansDessin.h"

#include <cmath>

MareloEditor::Bouton::Bouton (juce::AudioProcessorValueTreeState& arbre, const juce::String& id,
                              const juce::String& l, const juce::String& sl, const juce::String& s)
    : libelle (l)
    , sousLibelle (sl)
    , suffixe (s)
{
    auto& parametre = marelo::parametreDe (arbre, id);

    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setLookAndFeel (&SansDessin::instance());
    slider.onValueChange = [this] { repaint(); };
    addAndMakeVisible (slider);

    attache = std::make_unique<juce::SliderParameterAttachment> (parametre, slider, arbre.undoManager);

    // Set after the attachment, which installs an unsnapped default of its own.
    const auto& plage = parametre.getNormalisableRange();
    // The default is stored normalised, so it is converted to the parameter's own units and then
    // snapped. With a linear range of 0 to 100 in steps of 1, a default of 0.333 becomes 33.3,
    // then 33.
    const float defaut = plage.snapToLegalValue (
        plage.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parametre.getDefaultValue())));
    slider.setDoubleClickReturnValue (true, static_cast<double> (defaut));

    // The component itself lets clicks through while its children still get them, so only the
    // slider's rectangle reacts and the text below does not.
    setInterceptsMouseClicks (false, true);
}

MareloEditor::Bouton::~Bouton()
{
    // The attachment refers to the slider, so it goes first; the slider then lets go of the shared
    // look before being destroyed.
    attache.reset();
    slider.setLookAndFeel (nullptr);
}

void MareloEditor::Bouton::definirActif (bool a)
{
    actif = a;
    slider.setEnabled (a);
    setAlpha (a ? 1.0f : 0.32f);
}

juce::String MareloEditor::Bouton::texteDeLaValeur() const
{
    // A formatter in texteValeur replaces the suffix as well as the number. Otherwise the integer
    // cast also removes a negative zero: -0.4 shows as 0.
    const double v = slider.getValue();
    if (texteValeur)
        return texteValeur (v);

    // std::round takes halves away from zero, as the value line must.
    return juce::String (static_cast<long long> (std::round (v))) + suffixe;
}

void MareloEditor::Bouton::resized()
{
    auto zone = getLocalBounds();
    // A 100 by 146 component leaves 100 by 100 above the text and a slider of 88 by 88; paint()
    // takes 3 more pixels off each side, giving a radius of 41.
    zone.removeFromBottom (juce::jmin (46, zone.getHeight()));
    slider.setBounds (zone.getX() + 6, zone.getY() + 6, juce::jmax (zone.getWidth() - 12, 0),
                      juce::jmax (zone.getHeight() - 12, 0));
}

void MareloEditor::Bouton::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    if (w <= 0 || h <= 0)
        return;

    const auto& p = marelo::paletteSombre();
    const auto s = slider.getBounds().toFloat();

    const float W = juce::jmax (s.getWidth() - 6.0f, 0.0f);
    const float H = juce::jmax (s.getHeight() - 6.0f, 0.0f);
    const float gauche = s.getX() + 3.0f;
    const float haut = s.getY() + 3.0f;
    const float cx = gauche + W / 2.0f;
    const float cy = haut + H / 2.0f;
    const float r = juce::jmin (W, H) / 2.0f;

    if (r > 0.0f)
    {
        const float pi = juce::MathConstants<float>::pi;
        // JUCE measures arc angles clockwise from twelve o'clock: 1.25 pi is the lower left and
        // 2.75 pi the lower right. A proportion of 0.5 gives 2 pi, straight up.
        const float debut = 1.25f * pi;
        const auto proportion = juce::jlimit (0.0, 1.0, slider.valueToProportionOfLength (slider.getValue()));
        const float a = debut + static_cast<float> (proportion) * 1.5f * pi;
        const juce::PathStrokeType trait (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

        juce::Path piste;
        piste.addCentredArc (cx, cy, r, r, 0.0f, debut, 2.75f * pi, true);
        g.setColour (p[15]);
        g.strokePath (piste, trait);

        // At the minimum there is no arc to stroke; its rounded ends would otherwise show as a
        // coloured dot.
        if (a - debut > 0.01f)
        {
            juce::Path arc;
            arc.addCentredArc (cx, cy, r, r, 0.0f, debut, a, true);
            g.setGradientFill (
                juce::ColourGradient (p[21], gauche, haut + H, p[22], gauche + W, haut, false));
            g.strokePath (arc, trait);
        }

        // With zero at the top and y pointing down, x follows the sine and y the negated cosine.
        g.setColour (p[8]);
        g.drawLine (cx + 0.45f * r * std::sin (a), cy - 0.45f * r * std::cos (a),
                    cx + (r - 2.0f) * std::sin (a), cy - (r - 2.0f) * std::cos (a), 3.0f);
    }

    // b is the text height still available, handed out from the top line down. A full 46 splits
    // into 18, 14 and 14; a height of 30 gives 18, 12 and nothing for the sub-label.
    int b = juce::jmin (h, 46);
    int y = h - b;

    const int hl = juce::jmin (b, 18);
    g.setColour (p[8]);
    g.setFont (marelo::policeSans (13.5f, true));
    g.drawText (libelle, 0, y, w, hl, juce::Justification::centred, true);
    y += hl;
    b -= hl;

    const int hv = juce::jmin (b, 14);
    g.setColour (p[10]);
    g.setFont (marelo::policeMono (11.5f));
    g.drawText (texteDeLaValeur(), 0, y, w, hv, juce::Justification::centred, true);

    g.setFont (marelo::policeSans (10.5f));
    g.drawFittedText (sousLibelle, 0, y + hv, w, b - hv, juce::Justification::centred, 1, 0.8f);
}

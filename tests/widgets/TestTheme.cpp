/*
 * Checks the theme layer: Suivi, which reports dark-mode changes, Look, which supplies colours and
 * the corner resizer, and SansDessin, which draws no slider. Suivi keeps the last state it saw,
 * and both the system notification and the poll compare with it, so whichever comes first reports
 * the change and the other stays silent. Look has to be given its theme by appliquerTheme before
 * its colours are read.
 */
#include "Look.h"
#include "Outils.h"
#include "Palette.h"
#include "SansDessin.h"
#include "Suivi.h"

#include <gtest/gtest.h>

using namespace essais;

TEST (Suivi, OneChangeReportedTwiceCallsBackOnce)
{
    bool sombre = false;
    std::vector<bool> recus;
    // The second function replaces the real desktop query with a local variable, so the test
    // decides when the mode changes.
    solvane::theme::Suivi suivi ([&recus] (bool etat) { recus.push_back (etat); },
                                 [&sombre] { return sombre; });

    suivi.darkModeSettingChanged(); // nothing changed yet
    EXPECT_TRUE (recus.empty());

    sombre = true;
    suivi.darkModeSettingChanged(); // the system's notification
    suivi.verifier();               // the editor's poll finds it already seen
    EXPECT_EQ (recus, std::vector<bool>{ true });

    sombre = false;
    // Here the poll comes first and the notification second, the reverse of the case above; again
    // only one call is expected.
    suivi.verifier(); // a change the system never announced
    suivi.darkModeSettingChanged();
    EXPECT_EQ (recus, (std::vector<bool>{ true, false }));
    EXPECT_FALSE (suivi.dernierEtat());
}

TEST (Suivi, StartsFromTheDesktopsReport)
{
    int appels = 0;
    solvane::theme::Suivi suivi ([&appels] (bool) { ++appels; });
    // Compared with the desktop's own answer rather than a fixed value, because the machine
    // running the test may be in either mode.
    EXPECT_EQ (suivi.dernierEtat(), juce::Desktop::getInstance().isDarkModeActive());
    suivi.darkModeSettingChanged();
    EXPECT_EQ (appels, 0);
}

TEST (Look, ThemeGivesTooltipsMenusAndTheResizerTheLightPalette)
{
    MareloEditor::Look look;
    // Before the theme is applied the resizer colours are transparent, which shows that the values
    // checked at the end come from appliquerTheme.
    EXPECT_EQ (look.resizerPremier, juce::Colours::transparentBlack);

    look.appliquerTheme();
    look.appliquerTheme(); // again, as on every dark-mode change: the scheme must not win

    // The addresses are compared: the current palette must be the light palette object itself, not
    // an equal copy.
    EXPECT_EQ (&marelo::paletteCourante(), &marelo::paletteClaire());
    struct Cas
    {
        int id;
        juce::uint32 argb;
    };
    for (const auto& c : { Cas{ juce::TooltipWindow::backgroundColourId, 0xFFFFFFFF },
                           Cas{ juce::TooltipWindow::textColourId, 0xFF17151F },
                           Cas{ juce::TooltipWindow::outlineColourId, 0xFFD0CDDC },
                           Cas{ juce::PopupMenu::backgroundColourId, 0xFFFFFFFF },
                           Cas{ juce::PopupMenu::textColourId, 0xFF17151F },
                           Cas{ juce::PopupMenu::headerTextColourId, 0xFF4B485E },
                           Cas{ juce::PopupMenu::highlightedBackgroundColourId, 0xFFEEEDF4 },
                           Cas{ juce::PopupMenu::highlightedTextColourId, 0xFF17151F },
                           Cas{ juce::TextEditor::highlightedTextColourId, 0xFF17151F },
                           // from LookAndFeel_V4's light scheme
                           Cas{ juce::ResizableWindow::backgroundColourId, 0xFFEFEFEF } })
        EXPECT_EQ (look.findColour (c.id).getARGB(), c.argb) << std::hex << c.id;

    EXPECT_EQ (look.resizerPremier.getARGB(), 0xFFD0CDDCu);
    EXPECT_EQ (look.resizerSecond.getARGB(), 0xFFA8A5BAu);
}

TEST (Look, CornerResizerDrawsItsTwoColours)
{
    MareloEditor::Look look;
    look.appliquerTheme();
    juce::Image image (juce::Image::ARGB, 16, 16, true);
    {
        juce::Graphics g (image);
        look.drawCornerResizer (g, 16, 16, false, false);
    }
    // Thin diagonal lines are never fully covered: look for each colour where coverage is high.
    const auto present = [&image] (juce::uint32 argb)
    {
        const juce::Colour attendue (argb);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // JUCE stores ARGB pixels multiplied by their alpha, so faint ones lose colour
                // precision when converted back. Pixels at half coverage or less are skipped, and
                // a difference of 6 per channel is allowed for the rest.
                if (c.getAlpha() > 128 && std::abs (c.getRed() - attendue.getRed()) <= 6 &&
                    std::abs (c.getGreen() - attendue.getGreen()) <= 6 &&
                    std::abs (c.getBlue() - attendue.getBlue()) <= 6)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE (present (0xFFD0CDDC));
    EXPECT_TRUE (present (0xFFA8A5BA));

    juce::Image rien (juce::Image::ARGB, 4, 4, true);
    {
        juce::Graphics g (rien);
        // With a zero size nothing may be drawn, even though the image itself has room for it.
        look.drawCornerResizer (g, 0, 0, false, false);
    }
    EXPECT_TRUE (vide (rien));
}

TEST (SansDessin, ARotarySliderPaintsNothing)
{
    juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&SansDessin::instance());
    slider.setBounds (0, 0, 80, 80);
    // A JUCE slider runs from 0 to 10 by default, so 5 is mid-travel, where a normal rotary slider
    // would show both an arc and a thumb.
    slider.setValue (5.0);
    EXPECT_TRUE (vide (instantane (slider)));
    // Detached before the slider is destroyed, so the component no longer refers to the shared
    // look.
    slider.setLookAndFeel (nullptr);
}

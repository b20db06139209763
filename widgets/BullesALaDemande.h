#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** A window's tooltips, alive only while the pointer is over the window. A tooltip window asks
    the display server where the pointer is several times a second, for as long as it exists: kept
    for a window nobody points at, it would wake the host's message thread for nothing. */
class BullesALaDemande : private juce::MouseListener
{
public:
    BullesALaDemande (juce::Component& fenetre, int delaiMs);
    ~BullesALaDemande() override;

    /** Whether the tooltip window exists (the pointer is over the window). */
    bool actives() const noexcept { return bulles != nullptr; }

private:
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    juce::Component& fenetre;
    const int delaiMs;
    std::unique_ptr<juce::TooltipWindow> bulles;
};

#include "BullesALaDemande.h"

BullesALaDemande::BullesALaDemande (juce::Component& f, int delai)
    : fenetre (f)
    , delaiMs (delai)
{
    fenetre.addMouseListener (this, true);
}

BullesALaDemande::~BullesALaDemande()
{
    fenetre.removeMouseListener (this);
}

void BullesALaDemande::mouseEnter (const juce::MouseEvent&)
{
    if (bulles == nullptr)
        bulles = std::make_unique<juce::TooltipWindow> (&fenetre, delaiMs);
}

void BullesALaDemande::mouseExit (const juce::MouseEvent& e)
{
    // Moving from the window onto one of its controls is an exit too: only leaving its bounds counts.
    if (!fenetre.getLocalBounds().contains (e.getEventRelativeTo (&fenetre).getPosition()))
        bulles.reset();
}

#pragma once

#include "Trame.h"

#include <functional>

namespace solvane::reseau
{
/**
    Cuts a received byte stream into frame payloads, whatever pieces the stream arrives in. A
    refused header (wrong marker, or a length above tailleMaxCharge) stops it for good: what follows
    is dropped. Nothing is ever set aside beyond tailleMaxCharge.
*/
class LecteurTrames
{
public:
    /** Receives each completed payload, in stream order. */
    using Reception = std::function<void (juce::MemoryBlock&&)>;

    /** How many bytes the stream should give next: the rest of the header, or the rest of the
        payload up to one piece of tailleMorceau; 1 once stopped, since the rest is only drained. */
    int octetsAttendus() const noexcept;

    /** Takes the next bytes of the stream, in any number, and hands every payload they complete to
        recevoir. */
    void ajouter (const void* octets, size_t taille, const Reception& recevoir);

    /** A refused header was met: nothing more will be delivered. */
    bool estArrete() const noexcept { return arrete; }

    /** Bytes set aside for the payload in progress. */
    size_t tailleReservee() const noexcept { return charge.getSize(); }

private:
    std::uint8_t entete[tailleEntete] = {};
    size_t lusEntete = 0;
    // Empty while a header is being read: a payload always has at least one byte.
    juce::MemoryBlock charge;
    size_t lusCharge = 0;
    bool arrete = false;
};
} // namespace solvane::reseau

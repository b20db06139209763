#pragma once

// Shared by the network tests: a port range of their own, message pumping with deadlines, and a raw
// peer that speaks frames byte for byte.

#include "Json.h"
#include "Ports.h"
#include "Trame.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <functional>

#ifndef MARELO_PORTS_ESSAI
#error "MARELO_PORTS_ESSAI: first port of this test program's range"
#endif

namespace essais
{
/** Gives the running test a range of ports of its own, through "SOLVANE_PORT_ESSAI", and returns the
    base port the module actually uses. Under ctest every test runs in its own process, so each one gets
    its own range; when a program runs all its tests in one process, the module keeps the first range
    (it reads the variable once) and the tests, which run one after the other, share it. */
inline int portsDuTest()
{
    static bool fait = false;
    if (!fait)
    {
        fait = true;
        const auto* courant = ::testing::UnitTest::GetInstance()->current_test_info();
        int rang = 0, trouve = 0;
        auto* unite = ::testing::UnitTest::GetInstance();
        for (int i = 0; i < unite->total_test_suite_count(); ++i)
            for (int j = 0; j < unite->GetTestSuite (i)->total_test_count(); ++j, ++rang)
                if (unite->GetTestSuite (i)->GetTestInfo (j) == courant)
                    trouve = rang;

        const auto texte = juce::String (MARELO_PORTS_ESSAI + 8 * trouve);
        setenv ("SOLVANE_PORT_ESSAI", texte.toRawUTF8(), 1);
    }
    return solvane::reseau::portDeBase();
}

/** How long a test waits for something that should happen. Waits end as soon as it happens: the
    margin is for a loaded machine and for ThreadSanitizer, which slows every thread several times. */
constexpr int delaiAttenteMs = 15000;

/** Runs the message loop until the condition holds or the time is up; true if it holds. */
inline bool attendreQue (const std::function<bool()>& condition, int delaiMs = delaiAttenteMs)
{
    const auto fin = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (delaiMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > fin)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

/** Runs the message loop for a while, for checks that something does NOT happen. */
inline void pomper (int ms)
{
    const auto fin = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (ms);
    while (juce::Time::getMillisecondCounter() < fin)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

/** The bytes of a frame header. */
inline juce::MemoryBlock entete (juce::uint32 marqueur, juce::uint32 longueur)
{
    juce::MemoryBlock b (8);
    auto* o = static_cast<juce::uint8*> (b.getData());
    for (int i = 0; i < 4; ++i)
    {
        o[i] = static_cast<juce::uint8> (marqueur >> (8 * i));
        o[4 + i] = static_cast<juce::uint8> (longueur >> (8 * i));
    }
    return b;
}

/** A frame carrying the single-line JSON of a value. */
inline juce::MemoryBlock trame (const juce::var& message)
{
    const auto texte = solvane::reseau::ecrireJson (message);
    return solvane::reseau::construireTrame (texte.toRawUTF8(), texte.getNumBytesAsUTF8());
}

/** A peer made of a bare socket, to send any bytes and read frames exactly. */
struct Brut
{
    std::unique_ptr<juce::StreamingSocket> socket;

    bool ecrire (const juce::MemoryBlock& octets)
    {
        return socket->write (octets.getData(), static_cast<int> (octets.getSize())) ==
               static_cast<int> (octets.getSize());
    }

    /** Reads one frame while pumping messages; void on timeout, closure or a bad header. */
    juce::var lire (int delaiMs = delaiAttenteMs)
    {
        juce::uint8 e[8] = {};
        if (!attendreQue ([this] { return socket->waitUntilReady (true, 0) != 0; }, delaiMs) ||
            socket->read (e, 8, true) != 8)
            return {};

        const auto longueur = juce::ByteOrder::littleEndianInt (e + 4);
        if (juce::ByteOrder::littleEndianInt (e) != solvane::reseau::marqueurTrame || longueur > (1u << 20))
            return {};

        juce::MemoryBlock charge (longueur);
        if (longueur > 0 &&
            socket->read (charge.getData(), static_cast<int> (longueur), true) != static_cast<int> (longueur))
            return {};
        return solvane::reseau::lireJson (charge.getData(), charge.getSize());
    }

    /** True once the other end has closed (or reset) the connection. */
    bool fermePar (int delaiMs = delaiAttenteMs)
    {
        return attendreQue (
            [this]
            {
                if (socket->waitUntilReady (true, 0) == 0)
                    return false;
                char c = 0;
                return socket->read (&c, 1, false) <= 0;
            },
            delaiMs);
    }
};

/** Listens like a leader would, but hands over bare sockets. */
struct EcouteBrute
{
    juce::StreamingSocket ecoute;

    explicit EcouteBrute (int port) { EXPECT_TRUE (ecoute.createListener (port, "127.0.0.1")) << port; }

    /** Waits for the next connection while pumping messages; null socket on timeout. */
    Brut accepter (int delaiMs = delaiAttenteMs)
    {
        Brut b;
        if (attendreQue ([this] { return ecoute.waitUntilReady (true, 0) > 0; }, delaiMs))
            b.socket.reset (ecoute.waitForNextConnection());
        return b;
    }
};

/** Connects a bare socket to a port. */
inline Brut connecter (int port)
{
    Brut b;
    b.socket = std::make_unique<juce::StreamingSocket>();
    EXPECT_TRUE (b.socket->connect ("127.0.0.1", port, 1000));
    return b;
}
} // namespace essais

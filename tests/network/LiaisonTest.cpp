// The framed connection over real loopback sockets: what it delivers, what it refuses, how it ends.

#include "Liaison.h"
#include "Aides.h"

#include <csignal>

#include <sys/socket.h>

using namespace solvane::reseau;

namespace
{
/** Records every callback. */
class Enregistreuse : public Liaison
{
public:
    ~Enregistreuse() override { deconnecter(); }

    int faites = 0, perdues = 0;
    std::vector<juce::MemoryBlock> recus;

private:
    void connectionMade() override { ++faites; }
    void connectionLost() override { ++perdues; }
    void messageReceived (const juce::MemoryBlock& m) override { recus.push_back (m); }
};

class LiaisonReelle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A SIGPIPE would end this process: the default action is what a host may well keep.
        std::signal (SIGPIPE, SIG_DFL);

        port = essais::portsDuTest();
        ecoute = std::make_unique<essais::EcouteBrute> (port);
        ASSERT_TRUE (liaison.connecterSocket ("127.0.0.1", port, 250));
        pair = ecoute->accepter();
        ASSERT_NE (pair.socket, nullptr);
        ASSERT_TRUE (essais::attendreQue ([this] { return liaison.faites == 1; }));
    }

    juce::MemoryBlock charge (const std::string& texte) { return { texte.data(), texte.size() }; }

    int port = 0;
    std::unique_ptr<essais::EcouteBrute> ecoute;
    Enregistreuse liaison;
    essais::Brut pair;
};

juce::MemoryBlock operator+ (juce::MemoryBlock a, const juce::MemoryBlock& b)
{
    a.append (b.getData(), b.getSize());
    return a;
}
} // namespace

TEST_F (LiaisonReelle, LongueursNullesEtNegativesNeLivrentRien)
{
    const auto message = essais::trame (juce::var ("ok"));
    ASSERT_TRUE (pair.ecrire (essais::entete (marqueurTrame, 0) +
                              essais::entete (marqueurTrame, 0xFFFFFFFFu) + message +
                              essais::entete (marqueurTrame, 0x80000000u) + message));

    ASSERT_TRUE (essais::attendreQue ([this] { return liaison.recus.size() == 2; }));
    EXPECT_EQ (liaison.recus[0].toString(), "\"ok\"");
    EXPECT_EQ (liaison.perdues, 0);
}

TEST_F (LiaisonReelle, UneChargeEnMorceauxArriveEntiere)
{
    // Larger than one read piece, sent in uneven bits with pauses between them.
    std::string texte = "\"" + std::string (200000, 'a') + "\"";
    const auto tout = construireTrame (texte.data(), texte.size());
    const size_t coupes[] = { 3, 8, 9, 70000, 150000, tout.getSize() };

    size_t debut = 0;
    for (const auto fin : coupes)
    {
        ASSERT_TRUE (
            pair.ecrire (juce::MemoryBlock (static_cast<const char*> (tout.getData()) + debut, fin - debut)));
        debut = fin;
        juce::Thread::sleep (10);
        EXPECT_TRUE (liaison.recus.empty() || fin == tout.getSize());
    }

    ASSERT_TRUE (essais::attendreQue ([this] { return liaison.recus.size() == 1; }));
    EXPECT_EQ (liaison.recus[0], charge (texte));
}

TEST_F (LiaisonReelle, EnteteRefuseeArreteLaLectureSansPerte)
{
    // A wrong marker and an announced length above 1 MiB are handled alike: nothing delivered from
    // there on, the connection not reported lost until the peer really closes it.
    const juce::MemoryBlock refusees[] = { essais::entete (0x12345678u, 2),
                                           essais::entete (marqueurTrame, tailleMaxCharge + 1),
                                           essais::entete (marqueurTrame, 0x7FFFFFFFu) };

    for (const auto& refusee : refusees)
    {
        Enregistreuse autre;
        ASSERT_TRUE (autre.connecterSocket ("127.0.0.1", port, 250));
        auto p = ecoute->accepter();
        ASSERT_NE (p.socket, nullptr);

        ASSERT_TRUE (p.ecrire (essais::trame ("avant") + refusee + essais::trame ("apres")));
        ASSERT_TRUE (essais::attendreQue ([&] { return autre.recus.size() == 1; }));
        essais::pomper (100);
        EXPECT_EQ (autre.recus.size(), 1u);
        EXPECT_EQ (autre.perdues, 0);
        EXPECT_TRUE (autre.estConnectee());

        p.socket->close();
        EXPECT_TRUE (essais::attendreQue ([&] { return autre.perdues == 1; }));
        EXPECT_EQ (autre.recus.size(), 1u);
    }
}

TEST_F (LiaisonReelle, DemiTrameSuivieDeFermeture)
{
    const auto t = essais::trame ("complet");
    ASSERT_TRUE (pair.ecrire (juce::MemoryBlock (t.getData(), t.getSize() - 2)));
    essais::pomper (50);
    pair.socket->close();

    ASSERT_TRUE (essais::attendreQue ([this] { return liaison.perdues == 1; }));
    EXPECT_TRUE (liaison.recus.empty());
}

TEST_F (LiaisonReelle, EnvoiRateTermineLaLiaisonSansSIGPIPE)
{
    // Shutting our own sending side makes the next send fail with EPIPE, which raises SIGPIPE unless
    // the send asks not to; the reading side stays open, so only the send can notice.
    ASSERT_TRUE (liaison.envoyerMessage (charge ("\"un\"")));
    ASSERT_EQ (::shutdown (liaison.poigneeBrute(), SHUT_WR), 0);

    EXPECT_FALSE (liaison.envoyerMessage (charge ("\"deux\"")));
    EXPECT_FALSE (liaison.estConnectee());
    EXPECT_FALSE (liaison.envoyerMessage (charge ("\"trois\"")));

    ASSERT_TRUE (essais::attendreQue ([this] { return liaison.perdues == 1; }));
    essais::pomper (50);
    EXPECT_EQ (liaison.perdues, 1);
    EXPECT_TRUE (pair.fermePar());
}

TEST_F (LiaisonReelle, PairQuiNeLitPlusFaitEchouerLEnvoiEnTempsBorne)
{
    const juce::MemoryBlock gros (512 * 1024, true);
    const auto debut = juce::Time::getMillisecondCounter();

    int envois = 0;
    while (liaison.envoyerMessage (gros) && ++envois < 200)
    {
    }

    EXPECT_LT (envois, 200);
    EXPECT_LT (juce::Time::getMillisecondCounter() - debut, 5000u);
    EXPECT_TRUE (essais::attendreQue ([this] { return liaison.perdues == 1; }));
}

TEST_F (LiaisonReelle, DeconnecterNAppellePlusRien)
{
    ASSERT_TRUE (pair.ecrire (essais::trame ("x")));
    juce::Thread::sleep (50); // delivered to the message queue, not yet handled
    liaison.deconnecter();
    essais::pomper (50);

    EXPECT_TRUE (liaison.recus.empty());
    EXPECT_EQ (liaison.perdues, 0);
    EXPECT_TRUE (pair.fermePar());
}

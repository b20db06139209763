// The window against the host's other threads: a preparation while the window reads the look-ahead,
// and states restored while the window paints and the mouse moves and drags. These tests also run
// under ThreadSanitizer.
#include "Outils.h"

#include "MareloEditor.h"
#include "TexteForme.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using Points = std::vector<marelo::PointForme>;

/** A state of the processor with this depth and this drawn shape, "Perso" selected. */
juce::MemoryBlock etatAvec (float quantite, const Points& points)
{
    MareloProcessor p;
    essais::regler (p, "forme", 6.0f);
    essais::regler (p, "quantite", quantite);
    p.definirFormePerso (points, false);
    juce::MemoryBlock etat;
    p.getStateInformation (etat);
    return etat;
}

void restaurer (MareloProcessor& p, const juce::MemoryBlock& etat)
{
    p.setStateInformation (etat.getData(), static_cast<int> (etat.getSize()));
}

const Points formeA{
    { 0.0f, 0.0f, 0.0f }, { 0.25f, 0.3f, 0.0f }, { 0.5f, 0.6f, 0.0f }, { 1.0f, 1.0f, 0.0f }
};
const Points formeB{ { 0.0f, 0.1f, 0.0f }, { 0.4f, 0.2f, 0.5f }, { 1.0f, 1.0f, 0.0f } };

/** A listener that, when a parameter changes on another thread than the message thread (a restore's
    replaceState), holds that thread until the message thread has shown it can still paint the
    window and follow the mouse. */
struct EcouteurQuiAttend : juce::AudioProcessorParameter::Listener
{
    std::atomic<bool> dedans{ false };
    juce::WaitableEvent libere;
    std::atomic<int> liberations{ 0 }, attentesVaines{ 0 };

    void parameterValueChanged (int, float) override
    {
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            return;
        dedans = true;
        if (libere.wait (5000))
            ++liberations;
        else
            ++attentesVaines;
        dedans = false;
    }
    void parameterGestureChanged (int, bool) override {}
};

struct FilsEditeur : ::testing::Test
{
    essais::Banc banc;
    MareloEditor editeur{ banc.processeur };
    std::unique_ptr<essais::Fenetre> fenetre;
    std::unique_ptr<essais::Souris> souris;

    void SetUp() override
    {
        banc.regler ("forme", 6.0f);
        banc.regler ("mode", 0.0f);
        banc.processeur.definirFormePerso (formeA, false);
        fenetre = std::make_unique<essais::Fenetre> (editeur, editeur.getWidth(), editeur.getHeight());
        souris = std::make_unique<essais::Souris> (editeur);
    }

    void TearDown() override
    {
        souris.reset();
        fenetre.reset();
    }

    juce::Point<int> ecran (float p, float v) const { return editeur.versEcran (p, v).roundToInt(); }
};
} // namespace

TEST_F (FilsEditeur, LAnticipationLuePendantQueLHotePrepare)
{
    // Hosts prepare on a thread of their own while the window shows the look-ahead.
    std::atomic<bool> fini{ false };
    std::thread hote (
        [&]
        {
            for (int i = 0; i < 300; ++i)
                banc.processeur.prepareToPlay (i % 3 == 0 ? 44100.0 : (i % 3 == 1 ? 96000.0 : 8000.0), 256);
            fini = true;
        });

    int lectures = 0;
    while (!fini || lectures == 0)
    {
        EXPECT_EQ (editeur.texteAnticipation(), "anticipation 6 ms");
        editeur.lireProcesseur();
        ++lectures;
    }
    hote.join();
}

TEST_F (FilsEditeur, PeindreEtSuivreLaSourisNAttendentPasUneRestauration)
{
    // A restore's parameter listeners run while the restore holds its lock. The window must go on
    // painting and following the mouse meanwhile, or a listener that waits for the message thread
    // would wait for ever.
    EcouteurQuiAttend ecouteur;
    auto& quantite = banc.parametre ("quantite");
    quantite.addListener (&ecouteur);

    const auto etat = etatAvec (40.0f, formeB);
    std::atomic<bool> fini{ false };
    std::thread hote (
        [&]
        {
            restaurer (banc.processeur, etat);
            fini = true;
        });

    const auto survol = ecran (0.25f, 0.3f);
    int peintures = 0;
    while (!fini)
    {
        if (ecouteur.dedans)
        {
            essais::instantane (editeur);
            souris->survoler (survol.x + (peintures % 2), survol.y);
            ++peintures;
            ecouteur.libere.signal();
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    hote.join();
    quantite.removeListener (&ecouteur);

    EXPECT_GE (ecouteur.liberations.load(), 1);
    EXPECT_EQ (ecouteur.attentesVaines.load(), 0);
    EXPECT_EQ (banc.processeur.lireFormePerso().points, marelo::nettoyerPoints (formeB));
}

TEST_F (FilsEditeur, RestaurationsEnBouclePendantQueLaFenetrePeintEtQueLaSourisTire)
{
    const juce::MemoryBlock etats[] = { etatAvec (30.0f, formeA), etatAvec (90.0f, formeB) };
    std::atomic<bool> fini{ false };
    std::atomic<int> gestes{ 0 };
    std::thread hote (
        [&]
        {
            for (int i = 0; i < 200 || gestes < 30; ++i)
                restaurer (banc.processeur, etats[i % 2]);
            fini = true;
        });

    // Drags of the first points, which both shapes have near the left, and paints, until the host is
    // done; then the host's last state and the window must agree.
    while (!fini)
    {
        const auto de = ecran (0.0f, gestes % 2 == 0 ? 0.0f : 0.1f);
        souris->survoler (de.x, de.y);
        souris->appuyer (de.x, de.y);
        souris->glisser (de.x, de.y - 20);
        essais::instantane (editeur);
        souris->glisser (de.x, de.y - 10);
        souris->relacher (de.x, de.y - 10);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        ++gestes;
    }
    hote.join();

    // Whatever came last, the saved shape is the current one and the engine's table matches it.
    juce::MemoryBlock etat;
    banc.processeur.getStateInformation (etat);
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary (etat.getData(), static_cast<int> (etat.getSize()));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("formePerso").toStdString(),
               marelo::texteDePoints (banc.processeur.lireFormePerso().points));
}

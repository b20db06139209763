// The shapes menu: its entries, what each choice does, and one save through the real window.
#include "Bac.h"
#include "Outils.h"

#include "DossierFormes.h"
#include "LectureFormes.h"
#include "MenuFormes.h"
#include "PanneauNom.h"
#include "Pilule.h"
#include "TexteForme.h"

#include <functional>
#include <limits>
#include <set>

namespace
{
using namespace marelo;
using namespace marelo::formes;

// juce::String expects ASCII from a plain char pointer, so literals with accents or an ellipsis
// have to go through this.
juce::String utf8 (const char* s)
{
    return juce::String (juce::CharPointer_UTF8 (s));
}

/** One line per entry: "#" for a header, "-" for a separator, "id texte", sub-menus indented. */
void decrire (const juce::PopupMenu& menu, juce::StringArray& lignes, const juce::String& retrait = {})
{
    // The iterator stays on one level, so sub-menus are walked by the recursive call, with two
    // more spaces of indent. Tests can then tell a sub-menu entry from a top-level one by its
    // leading spaces.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSectionHeader)
            lignes.add (retrait + "# " + item.text);
        else if (item.isSeparator)
            lignes.add (retrait + "-");
        else if (item.subMenu != nullptr)
        {
            lignes.add (retrait + "> " + item.text);
            decrire (*item.subMenu, lignes, retrait + "  ");
        }
        else
            lignes.add (retrait + juce::String (item.itemID) + " " + item.text);
    }
}

// Counts the notices that non-parameter state changed, which is how the tests see whether a choice
// replaced the custom shape or left it alone. Parameter notices are ignored.
struct EspionEtat : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& d) override
    {
        changements += d.nonParameterStateChanged ? 1 : 0;
    }
    int changements = 0;
};

// Gives each test a real processor and editor on top of the temporary user folders. Listing and
// saving act on real files, and most choices go straight to traiterChoix, as if a menu had just
// returned that number.
struct Menu : marelo::essais::Bac
{
    // Made after the environment is set and ended before it is put back: the processor's network
    // thread resolves the leader's address, which reads the environment, and setenv may free the
    // array that thread is reading.
    std::unique_ptr<::essais::Banc> banc;
    std::unique_ptr<MareloEditor> editeur;
    EspionEtat espion;

    void SetUp() override
    {
        // The folders come first, then the bench, then the editor built on its processor. The spy
        // is added last, so the setup itself is not counted and changements starts at 0.
        Bac::SetUp();
        banc = std::make_unique<::essais::Banc>();
        banc->regler ("forme", 6.0f);
        editeur = std::make_unique<MareloEditor> (banc->processeur);
        banc->processeur.addListener (&espion);
    }

    void TearDown() override
    {
        // The bench may be missing if the setup stopped early. The spy has to leave while the
        // processor still exists, and the editor below has to go before the processor it was built
        // on.
        if (banc != nullptr)
            banc->processeur.removeListener (&espion);
        juce::PopupMenu::dismissAllActiveMenus();
        editeur.reset();
        banc.reset();
        Bac::TearDown();
    }

    juce::File forme (const char* nom)
    {
        return dossierFormes().getChildFile (juce::String (nom) + ".mareloforme");
    }

    void sauver (const char* nom, const std::vector<PointForme>& points)
    {
        ecrire (forme (nom), texteDePoints (points));
    }

    juce::StringArray lignesDuMenu()
    {
        // The folder is listed afresh on each call, so the lines show the disk as it is now. The
        // position of a ready-made name gives its number: Porte is at 5, hence 205.
        return decrireMenu (
            construireMenu (listerFormes(), { "Classique", "Court", "Long", "Doux", "Rampe", "Porte" }));
    }

    static juce::StringArray decrireMenu (const juce::PopupMenu& m)
    {
        juce::StringArray lignes;
        decrire (m, lignes);
        return lignes;
    }

    // The safe pointer turns null when the editor is deleted, so a late callback can notice the
    // closed window.
    juce::Component::SafePointer<MareloEditor> cible() { return editeur.get(); }
};

/** Runs the message loop until the condition holds, for at most five seconds (loaded CI machines). */
bool attendre (const std::function<bool()>& condition)
{
    // 500 rounds of 10 ms make the five seconds. The condition is tested before each round, so one
    // that already holds costs no wait.
    for (int i = 0; i < 500 && !condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return condition();
}

const juce::StringArray toutFaits{ "> Repartir d'une forme toute faite",
                                   "  200 Classique",
                                   "  201 Court",
                                   "  202 Long",
                                   "  203 Doux",
                                   "  204 Rampe",
                                   "  205 Porte" };
} // namespace

// With nothing saved there are no load entries, and the bin sub-menu is absent too.
TEST_F (Menu, SansFormeEnregistree)
{
    juce::StringArray attendu{ "# Mes formes", utf8 ("1 Enregistrer cette forme…"), "-" };
    attendu.addArray (toutFaits);
    EXPECT_EQ (lignesDuMenu(), attendu);
}

TEST_F (Menu, AvecTroisFormesTriees)
{
    // The place in the sorted list, not the order of saving, sets the numbers: Ma forme 10 is
    // saved first but sorts third, so it gets 102 for loading and 302 for the bin.
    sauver ("Ma forme 10", pointsParDefaut());
    sauver ("ma forme 2", pointsParDefaut());
    sauver ("Ma forme 1", pointsParDefaut());

    juce::StringArray attendu{ "# Mes formes",
                               utf8 ("1 Enregistrer cette forme…"),
                               "-",
                               "100 Ma forme 1",
                               "101 ma forme 2",
                               "102 Ma forme 10",
                               "-" };
    attendu.addArray (toutFaits);
    attendu.addArray ({ utf8 ("> Mettre une forme à la corbeille"), "  300 Ma forme 1", "  301 ma forme 2",
                        "  302 Ma forme 10" });
    EXPECT_EQ (lignesDuMenu(), attendu);
}

TEST_F (Menu, ChoisirPorte)
{
    traiterChoix (cible(), {}, idToutFait + 5);
    // The processor keeps cleaned points, so the expected ones go through the same cleaning before
    // the comparison.
    EXPECT_EQ (banc->processeur.lireFormePerso().points, nettoyerPoints (pointsToutFaits (5)));
    EXPECT_EQ (espion.changements, 1);
    EXPECT_EQ (banc->valeur ("forme"), 6.0f) << "loading a shape leaves the shape choice alone";
}

TEST_F (Menu, ChargerUneFormeEnregistreeEtSesEchecs)
{
    const std::vector<PointForme> porte = pointsToutFaits (5);
    sauver ("Porte a moi", porte);
    sauver ("Un point", {});
    // The file is still listed although its single point makes no valid shape; its content is
    // judged only when it is chosen.
    ecrire (forme ("Un point"), "0.5 0.5 0");
    const auto fichiers = listerFormes();
    ASSERT_EQ (fichiers.size(), 2u);

    const auto avant = banc->processeur.lireFormePerso().points;
    traiterChoix (cible(), fichiers, idCharger + 1); // "Un point": not a valid shape
    traiterChoix (cible(), fichiers, idCharger + 7); // beyond the list
    EXPECT_EQ (banc->processeur.lireFormePerso().points, avant);
    EXPECT_EQ (espion.changements, 0);

    // A file spoilt after the menu opened changes nothing either.
    ecrire (fichiers[0], "n'importe quoi");
    traiterChoix (cible(), fichiers, idCharger + 0);
    EXPECT_EQ (banc->processeur.lireFormePerso().points, avant);

    sauver ("Porte a moi", porte);
    // The same list works again once the file is restored, because the content is read at the
    // moment of the choice.
    traiterChoix (cible(), fichiers, idCharger + 0);
    EXPECT_EQ (banc->processeur.lireFormePerso().points, nettoyerPoints (porte));
    EXPECT_EQ (espion.changements, 1);
}

TEST_F (Menu, CorbeilleEtDecalage)
{
    sauver ("A", pointsParDefaut());
    sauver ("B", pointsParDefaut());
    sauver ("C", pointsParDefaut());
    auto fichiers = listerFormes();
    // The list still has B at 1 after the first move, so the second choice must fail on the
    // missing file and not take C, which a fresh listing would put there.
    traiterChoix (cible(), fichiers, idCorbeille + 1);
    traiterChoix (cible(), fichiers, idCorbeille + 1); // already gone: nothing
    traiterChoix (cible(), fichiers, idCorbeille + 9);

    const auto lignes = lignesDuMenu();
    EXPECT_TRUE (lignes.contains ("101 C"));
    EXPECT_TRUE (lignes.contains ("  301 C"));
    EXPECT_FALSE (lignes.joinIntoString ("|").contains (" B"));
}

TEST_F (Menu, EnregistrerDeuxFoisProposeLeMemeNom)
{
    auto& panneau = *editeur->getPanneauNom();
    for (int fois = 0; fois < 2; ++fois)
    {
        traiterChoix (cible(), {}, idEnregistrer);
        EXPECT_TRUE (panneau.isVisible());
        EXPECT_EQ (panneau.getChamp().getText(), "Ma forme 1");
        // All ten characters of Ma forme 1 are selected, so typing replaces the proposal.
        EXPECT_EQ (panneau.getChamp().getHighlightedRegion().getLength(), 10);
        // Cancelling saves nothing, so number 1 is still free in the next round.
        panneau.annuler();
    }
}

TEST_F (Menu, EditeurFermePendantLeMenu)
{
    {
        ::essais::Fenetre fenetre (*editeur, editeur->getWidth(), editeur->getHeight());
        menuFormes (*editeur);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        editeur->getPanneauNom()->ouvrir ("x", [e = cible()] (const juce::String& nom)
                                          { enregistrerForme (e.getComponent(), nom); });
    }
    // The window wrapper has already ended with its block, before the editor it refers to. The
    // loop below then lets anything the menu left pending arrive with no editor.
    editeur.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    // A result or a save arriving for a closed window is dropped.
    traiterChoix (nullptr, {}, idToutFait + 5);
    enregistrerForme (nullptr, "perdu");
    EXPECT_TRUE (listerFormes().empty());
}

TEST_F (Menu, EnregistrerParLaVraieFenetre)
{
    banc->processeur.definirFormePerso (pointsToutFaits (3), false);
    ::essais::Fenetre fenetre (*editeur, editeur->getWidth(), editeur->getHeight());
    auto& bouton = *editeur->getMesFormes();
    ASSERT_TRUE (bouton.isShowing());

    // The menu appears as a new child of the editor, so the count taken before the click shows
    // when it has opened.
    const int enfantsAvant = editeur->getNumChildComponents();
    ::essais::Souris souris (bouton);
    souris.cliquer (20, 10);

    // The menu opens inside the window; the first selectable entry is the save item.
    ASSERT_TRUE (attendre ([&] { return editeur->getNumChildComponents() > enfantsAvant; }));
    // The newest child is the last one. Keys are sent to it directly, so the test does not depend
    // on keyboard focus.
    auto* menu = editeur->getChildComponent (editeur->getNumChildComponents() - 1);
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

    auto& panneau = *editeur->getPanneauNom();
    ASSERT_TRUE (attendre ([&] { return panneau.isVisible(); }));
    auto& champ = panneau.getChamp();
    for (auto c : juce::String ("Basse molle"))
        champ.keyPressed (juce::KeyPress (0, {}, c));
    champ.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

    // The field reports Return through a message.
    EXPECT_TRUE (attendre ([&] { return !panneau.isVisible(); }));
    const auto fichier = forme ("Basse molle");
    ASSERT_TRUE (fichier.existsAsFile());
    EXPECT_EQ (lire (fichier), texteDePoints (banc->processeur.lireFormePerso().points));
    EXPECT_TRUE (lignesDuMenu().contains ("100 Basse molle"));
}

TEST (NumerosDuMenu, ChaqueIdentifiantSeRelitEnSonAction)
{
    // Past the hundredth saved shape the numbers of the load and bin entries used to run into the
    // ready-made ones and into each other.
    using Action = Choix::Action;
    // The values sit around the limits: 99 is the last index with a plain number, 100 + 99 = 199,
    // while 100 would reach 200, which is already Classique. maxFormesAuMenu - 1 tries the largest
    // index allowed.
    const int indices[] = { 0, 1, 5, 99, 100, 101, 150, 199, 200, 249, 100000, maxFormesAuMenu - 1 };
    for (const int i : indices)
    {
        const auto charger = lireChoix (idChargerForme (i));
        const auto corbeille = lireChoix (idCorbeilleForme (i));
        EXPECT_EQ (charger.action, Action::charger) << i;
        EXPECT_EQ (charger.index, i);
        EXPECT_EQ (corbeille.action, Action::corbeille) << i;
        EXPECT_EQ (corbeille.index, i);
    }

    for (int k = 0; k < nombreToutFaits; ++k)
    {
        EXPECT_EQ (lireChoix (idToutFait + k).action, Action::toutFait);
        EXPECT_EQ (lireChoix (idToutFait + k).index, k);
    }
    EXPECT_EQ (lireChoix (idEnregistrer).action, Action::enregistrer);
    // These fall next to the ranges in use or at an extreme; 0 is what a JUCE menu returns when it
    // is dismissed without a choice.
    for (const int autre : { 0, -1, 2, 99, 206, 299, 400, 999, std::numeric_limits<int>::min() })
        EXPECT_EQ (lireChoix (autre).action, Action::rien) << autre;
}

TEST_F (Menu, DeuxCentCinquanteFormes)
{
    // Each file its own shape: a middle point whose level tells the file.
    auto pointsNumero = [] (int i)
    {
        // The levels are 0.003 apart, far more than the 0.0001 allowed below, so a neighbour's
        // shape cannot pass for the right one. File 249 has 0.1 + 0.747 = 0.847.
        return std::vector<PointForme>{ { 0.0f, 0.0f, 0.0f },
                                        { 0.5f, 0.1f + 0.003f * float (i), 0.0f },
                                        { 1.0f, 1.0f, 0.0f } };
    };
    // Three-digit names keep the sorted place equal to the number in the name.
    for (int i = 0; i < 250; ++i)
        sauver (juce::String (i).paddedLeft ('0', 3).toRawUTF8(), pointsNumero (i));
    const auto fichiers = listerFormes();
    ASSERT_EQ (fichiers.size(), 250u);

    // Every entry has its own number; the first hundred keep theirs.
    const auto menu = construireMenu (fichiers, { "Classique", "Court", "Long", "Doux", "Rampe", "Porte" });
    std::set<int> vus;
    std::function<void (const juce::PopupMenu&)> compter = [&] (const juce::PopupMenu& m)
    {
        for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
        {
            const auto& item = it.getItem();
            if (item.subMenu != nullptr)
                compter (*item.subMenu);
            else if (item.itemID != 0)
            {
                // insert reports false for a number already seen, which would mean two entries
                // that cannot be told apart.
                EXPECT_TRUE (vus.insert (item.itemID).second) << item.itemID << " " << item.text;
            }
        }
    };
    compter (menu);
    // One save entry, 250 to load, 6 ready-made and 250 for the bin make 507 numbers; sub-menu
    // titles are not counted.
    EXPECT_EQ (vus.size(), 1u + 250u + 6u + 250u);
    const auto lignes = decrireMenu (menu);
    // From index 100 on, load and bin numbers alternate, starting at 1000: index 249 gives 1000 +
    // 2 x 149 = 1298 to load and 1299 for the bin.
    for (const char* ligne : { "100 000", "199 099", "1000 100", "1298 249", "  205 Porte", "  300 000",
                               "  399 099", "  1001 100", "  1299 249" })
        EXPECT_TRUE (lignes.contains (ligne)) << ligne;

    for (const int i : { 0, 99, 100, 199, 200, 249 })
    {
        traiterChoix (cible(), fichiers, idChargerForme (i));
        const auto points = banc->processeur.lireFormePerso().points;
        ASSERT_EQ (points.size(), 3u);
        EXPECT_NEAR (points[1].y, pointsNumero (i)[1].y, 1.0e-4f) << i;
    }

    traiterChoix (cible(), fichiers, idCorbeilleForme (200));
    // The list taken earlier keeps 249 in its place although 200 has gone; in a fresh listing that
    // index would be past the end.
    traiterChoix (cible(), fichiers, idCorbeilleForme (249));
    const auto restent = listerFormes();
    ASSERT_EQ (restent.size(), 248u);
    EXPECT_FALSE (forme ("200").exists());
    EXPECT_FALSE (forme ("249").exists());
    EXPECT_EQ (restent.back().getFileNameWithoutExtension(), "248");
}

TEST_F (Menu, LeDossierChangePendantQueLeMenuEstOuvert)
{
    sauver ("A", pointsToutFaits (1));
    sauver ("B", pointsToutFaits (2));
    sauver ("C", pointsToutFaits (3));
    const auto fichiers = listerFormes(); // the menu opens on A, B, C

    // Meanwhile another instance or a file manager: A goes, a shape that sorts first comes, and C
    // becomes a folder.
    forme ("A").deleteFile();
    // A fresh listing would put this shape at 0, so a choice made for A would then load it or send
    // it to the bin.
    sauver ("0 nouvelle", pointsToutFaits (4));
    forme ("C").deleteFile();
    ASSERT_TRUE (forme ("C").createDirectory().wasOk());
    const auto avant = banc->processeur.lireFormePerso().points;

    traiterChoix (cible(), fichiers, idChargerForme (0)); // A, gone
    traiterChoix (cible(), fichiers, idChargerForme (2)); // C, a folder
    EXPECT_EQ (banc->processeur.lireFormePerso().points, avant);
    EXPECT_EQ (espion.changements, 0);

    traiterChoix (cible(), fichiers, idCorbeilleForme (2)); // C, a folder: left where it is
    traiterChoix (cible(), fichiers, idCorbeilleForme (0)); // A, gone: nothing
    traiterChoix (cible(), fichiers, idCorbeilleForme (1)); // B, still B
    EXPECT_TRUE (forme ("C").isDirectory());
    EXPECT_FALSE (forme ("B").exists());
    EXPECT_EQ (lire (forme ("0 nouvelle")), texteDePoints (pointsToutFaits (4)));

    traiterChoix (cible(), fichiers, idChargerForme (1)); // B, in the bin now
    EXPECT_EQ (banc->processeur.lireFormePerso().points, avant);
}

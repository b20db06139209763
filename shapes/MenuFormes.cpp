/*
 * Builds the shapes menu, shows it asynchronously and carries out the chosen item. menuFormes
 * lists the files once and hands that list to the menu's callback, where traiterChoix turns the
 * result number back into an action and an index into the same list. The numbering functions and
 * lireChoix must therefore stay exact inverses. Loading a file or picking a ready-made shape
 * replaces the editor's points, while saving goes through the name panel, whose own callback
 * writes the file. Both callbacks hold a SafePointer, since the editor can be deleted while the
 * menu or the panel is open.
 */
#include "MenuFormes.h"
#include "MareloProcessor.h"

#include "Corbeille.h"
#include "EnregistrementForme.h"
#include "LectureFormes.h"
#include "NomsFormes.h"
#include "PanneauNom.h"
#include "Parametres.h"
#include "Pilule.h"

#include <algorithm>

namespace marelo::formes
{
namespace
{
    /** The ready-made shapes carry the built-in shapes' names, as the "forme" parameter lists them. */
    juce::StringArray nomsToutFaitsDe (MareloEditor& editeur)
    {
        juce::StringArray noms;
        if (auto* forme = editeur.getProcesseur().getArbre().getParameter (ids::forme))
            noms = forme->getAllValueStrings();
        // Drops the names from nombreToutFaits on, so that idToutFait + k stays in the range
        // lireChoix accepts. The count passed may overshoot the end; removeRange clamps it.
        noms.removeRange (nombreToutFaits, noms.size());
        return noms;
    }

    juce::File fichierNumero (const std::vector<juce::File>& fichiers, int i)
    {
        // An index outside the list gives an empty File, which is no existing file, so neither the
        // bin nor the load acts on it.
        return i >= 0 && i < static_cast<int> (fichiers.size()) ? fichiers[(size_t) i] : juce::File();
    }
} // namespace

int idChargerForme (int i)
{
    // Shape 99 gets 199, the last number before the ready-made range; shape 100 jumps to 1000 and
    // shape 101 to 1002.
    return i < 100 ? idCharger + i : idAuDela + 2 * (i - 100);
}

int idCorbeilleForme (int i)
{
    return i < 100 ? idCorbeille + i : idAuDela + 2 * (i - 100) + 1;
}

Choix lireChoix (int resultat)
{
    using Action = Choix::Action;
    if (resultat == idEnregistrer)
        return { Action::enregistrer, 0 };
    if (resultat >= idCharger && resultat < idCharger + 100)
        return { Action::charger, resultat - idCharger };
    if (resultat >= idToutFait && resultat < idToutFait + nombreToutFaits)
        return { Action::toutFait, resultat - idToutFait };
    if (resultat >= idCorbeille && resultat < idCorbeille + 100)
        return { Action::corbeille, resultat - idCorbeille };
    if (resultat >= idAuDela)
    {
        // For example, 1003 gives rank 3: odd, so the bin, and 100 + 3 / 2 = shape 101, as
        // idCorbeilleForme numbered it.
        const int rang = resultat - idAuDela;
        return { rang % 2 == 0 ? Action::charger : Action::corbeille, 100 + rang / 2 };
    }
    // A menu dismissed without a choice returns 0 and ends here, as does an unassigned number such
    // as 50.
    return {};
}

juce::PopupMenu construireMenu (const std::vector<juce::File>& fichiers,
                                const juce::StringArray& nomsToutFaits)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Mes formes");
    menu.addItem (idEnregistrer, juce::String::fromUTF8 ("Enregistrer cette forme…"));

    // The minimum is taken in size_t, before the cast, so that the count always fits an int.
    const int nombre = static_cast<int> (std::min (fichiers.size(), static_cast<size_t> (maxFormesAuMenu)));
    if (nombre > 0)
    {
        menu.addSeparator();
        for (int i = 0; i < nombre; ++i)
            menu.addItem (idChargerForme (i), fichiers[(size_t) i].getFileNameWithoutExtension());
    }
    menu.addSeparator();

    juce::PopupMenu toutFaits;
    for (int k = 0; k < nomsToutFaits.size(); ++k)
        toutFaits.addItem (idToutFait + k, nomsToutFaits[k]);
    menu.addSubMenu (juce::String::fromUTF8 ("Repartir d'une forme toute faite"), toutFaits);

    if (nombre > 0)
    {
        juce::PopupMenu corbeille;
        for (int i = 0; i < nombre; ++i)
            corbeille.addItem (idCorbeilleForme (i), fichiers[(size_t) i].getFileNameWithoutExtension());
        menu.addSubMenu (juce::String::fromUTF8 ("Mettre une forme à la corbeille"), corbeille);
    }
    return menu;
}

void traiterChoix (juce::Component::SafePointer<MareloEditor> editeur,
                   const std::vector<juce::File>& fichiers, int resultat)
{
    const auto choix = lireChoix (resultat);
    // The SafePointer compares equal to null once the editor is deleted, so this test must come
    // before any dereference below.
    if (choix.action == Choix::Action::rien || editeur == nullptr)
        return;

    if (choix.action == Choix::Action::enregistrer)
    {
        proposerEnregistrement (*editeur);
        return;
    }

    std::optional<std::vector<PointForme>> points;
    if (choix.action == Choix::Action::toutFait)
    {
        points = pointsToutFaits (choix.index);
    }
    else
    {
        // The file is the one the menu showed, by its path. The folder may have changed since the
        // menu opened: a path that is no longer a file (gone, or a folder now) is left alone.
        const auto fichier = fichierNumero (fichiers, choix.index);
        if (choix.action == Choix::Action::corbeille)
        {
            if (fichier.existsAsFile())
                mettreALaCorbeille (fichier);
            return;
        }
        points = chargerForme (fichier);
    }

    // A file that became unreadable or invalid since the menu opened changes nothing.
    if (points.has_value())
        editeur->remplacerPoints (std::move (*points));
}

void menuFormes (MareloEditor& editeur)
{
    auto fichiers = listerFormes();
    auto menu = construireMenu (fichiers, nomsToutFaitsDe (editeur));

    auto options = juce::PopupMenu::Options().withParentComponent (&editeur);
    if (auto* bouton = editeur.getMesFormes())
        options = options.withTargetComponent (bouton);

    // The call returns before the user chooses, so the callback has to own the list. Moving it is
    // possible here because construireMenu has already read it.
    menu.showMenuAsync (options, [cible = juce::Component::SafePointer<MareloEditor> (&editeur),
                                  fichiers = std::move (fichiers)] (int resultat)
                        { traiterChoix (cible, fichiers, resultat); });
}

void proposerEnregistrement (MareloEditor& editeur)
{
    auto* panneau = editeur.getPanneauNom();
    if (panneau == nullptr)
        return;

    // getComponent gives null for a deleted editor, which enregistrerForme accepts.
    panneau->ouvrir (nomLibreParDefaut(),
                     [cible = juce::Component::SafePointer<MareloEditor> (&editeur)] (const juce::String& nom)
                     { enregistrerForme (cible.getComponent(), nom); });
}

void enregistrerForme (MareloEditor* editeur, const juce::String& nom)
{
    if (editeur == nullptr)
        return;

    // The processor's shape, not the editor's working copy: the two differ only during a drag.
    enregistrerFichierForme (nom, editeur->getProcesseur().lireFormePerso().points);
}
} // namespace marelo::formes

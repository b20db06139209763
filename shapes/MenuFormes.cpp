#include "MenuFormes.h"

#include "Corbeille.h"
#include "EnregistrementForme.h"
#include "LectureFormes.h"
#include "NomsFormes.h"
#include "PanneauNom.h"
#include "Pilule.h"

namespace marelo::formes
{
namespace
{
    /** The ready-made shapes carry the built-in shapes' names, as the "forme" parameter lists them. */
    juce::StringArray nomsToutFaitsDe (MareloEditor& editeur)
    {
        juce::StringArray noms;
        if (auto* forme = editeur.getProcesseur().getArbre().getParameter ("forme"))
            noms = forme->getAllValueStrings();
        noms.removeRange (nombreToutFaits, noms.size());
        return noms;
    }

    juce::File fichierNumero (const std::vector<juce::File>& fichiers, int i)
    {
        return i >= 0 && i < static_cast<int> (fichiers.size()) ? fichiers[(size_t) i] : juce::File();
    }
} // namespace

juce::PopupMenu construireMenu (const std::vector<juce::File>& fichiers,
                                const juce::StringArray& nomsToutFaits)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Mes formes");
    menu.addItem (idEnregistrer, juce::String::fromUTF8 ("Enregistrer cette forme…"));

    if (!fichiers.empty())
    {
        menu.addSeparator();
        for (size_t i = 0; i < fichiers.size(); ++i)
            menu.addItem (idCharger + static_cast<int> (i), fichiers[i].getFileNameWithoutExtension());
    }
    menu.addSeparator();

    juce::PopupMenu toutFaits;
    for (int k = 0; k < nomsToutFaits.size(); ++k)
        toutFaits.addItem (idToutFait + k, nomsToutFaits[k]);
    menu.addSubMenu (juce::String::fromUTF8 ("Repartir d'une forme toute faite"), toutFaits);

    if (!fichiers.empty())
    {
        juce::PopupMenu corbeille;
        for (size_t i = 0; i < fichiers.size(); ++i)
            corbeille.addItem (idCorbeille + static_cast<int> (i), fichiers[i].getFileNameWithoutExtension());
        menu.addSubMenu (juce::String::fromUTF8 ("Mettre une forme à la corbeille"), corbeille);
    }
    return menu;
}

void traiterChoix (juce::Component::SafePointer<MareloEditor> editeur,
                   const std::vector<juce::File>& fichiers, int resultat)
{
    if (resultat <= 0 || editeur == nullptr)
        return;

    if (resultat == idEnregistrer)
    {
        proposerEnregistrement (*editeur);
        return;
    }
    if (resultat >= idCorbeille)
    {
        mettreALaCorbeille (fichierNumero (fichiers, resultat - idCorbeille));
        return;
    }

    std::optional<std::vector<PointForme>> points;
    if (resultat >= idToutFait)
    {
        if (resultat - idToutFait < nombreToutFaits)
            points = pointsToutFaits (resultat - idToutFait);
    }
    else if (resultat >= idCharger)
    {
        points = chargerForme (fichierNumero (fichiers, resultat - idCharger));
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

    menu.showMenuAsync (options, [cible = juce::Component::SafePointer<MareloEditor> (&editeur),
                                  fichiers = std::move (fichiers)] (int resultat)
                        { traiterChoix (cible, fichiers, resultat); });
}

void proposerEnregistrement (MareloEditor& editeur)
{
    auto* panneau = editeur.getPanneauNom();
    if (panneau == nullptr)
        return;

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

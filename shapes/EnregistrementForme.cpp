#include "EnregistrementForme.h"
#include "DossierFormes.h"
#include "NomsFormes.h"
#include "TexteForme.h"

#include <algorithm>
#include <string>

namespace marelo::formes
{
namespace
{
    /** Writes the bytes and reads them back: a full disk or a short write shows up as a difference,
        which the stream itself does not always report. */
    bool ecrireVerifie (const juce::File& fichier, const std::string& texte)
    {
        {
            juce::FileOutputStream sortie (fichier);
            if (!sortie.openedOk() || !sortie.write (texte.data(), texte.size()))
                return false;
            sortie.flush();
            if (sortie.getStatus().failed())
                return false;
        }
        juce::MemoryBlock relu;
        return fichier.loadFileAsData (relu) && relu.getSize() == texte.size() &&
               std::equal (texte.begin(), texte.end(), static_cast<const char*> (relu.getData()));
    }
} // namespace

std::optional<juce::File> enregistrerFichierForme (const juce::String& nom,
                                                   const std::vector<PointForme>& points)
{
    auto nomFichier = nomFichierLegal (nom);
    if (nomFichier.isEmpty())
        nomFichier = "Ma forme";

    const auto dossier = dossierFormes();
    if (dossier.createDirectory().failed())
        return std::nullopt;
    const auto cible = dossier.getChildFile (nomFichier + extensionForme);

    // The temporary file's name does not end in the shape extension, so that neither a save under
    // way nor one cut short by a crash ever shows up in the listing.
    const auto brouillon =
        dossier.getNonexistentChildFile (".enregistrement-" + juce::Uuid().toString(), ".tmp", false);
    const juce::TemporaryFile temporaire (cible, brouillon);
    if (!ecrireVerifie (temporaire.getFile(), texteDePoints (points)))
        return std::nullopt;
    if (!temporaire.overwriteTargetFileWithTemporary())
        return std::nullopt;
    return cible;
}
} // namespace marelo::formes

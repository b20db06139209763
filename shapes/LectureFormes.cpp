#include "LectureFormes.h"
#include "DossierFormes.h"
#include "TexteForme.h"
#include "Utf8.h"

#include <algorithm>
#include <cstring>

namespace marelo::formes
{
std::vector<juce::File> listerFormes()
{
    // Every file, then the extension compared without regard to case: the wildcard would follow
    // the file system's case rules, which differ between systems.
    std::vector<juce::File> formes;
    for (const auto& fichier : dossierFormes().findChildFiles (juce::File::findFiles, false, "*"))
        if (estNomDeForme (fichier.getFileName()))
            formes.push_back (fichier);

    std::sort (formes.begin(), formes.end(),
               [] (const juce::File& a, const juce::File& b)
               {
                   const auto nomA = a.getFileNameWithoutExtension(), nomB = b.getFileNameWithoutExtension();
                   if (const auto ordre = nomA.compareNatural (nomB, false); ordre != 0)
                       return ordre < 0;
                   // Names equal but for case: a fixed order all the same, whatever the directory's.
                   return a.getFileName().compare (b.getFileName()) < 0;
               });
    return formes;
}

namespace
{
    bool commenceParMarqueUtf16 (const juce::MemoryBlock& octets)
    {
        return octets.getSize() >= 2 &&
               (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (octets.getData()) ||
                juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (octets.getData()));
    }

    bool estUtf8Valide (const juce::MemoryBlock& octets)
    {
        const auto* debut = static_cast<const char*> (octets.getData());
        auto taille = octets.getSize();
        if (taille >= 3 && juce::CharPointer_UTF8::isByteOrderMark (debut))
        {
            debut += 3;
            taille -= 3;
        }
        // The validity check stops at a zero byte, which has no place in a text file anyway.
        return std::memchr (debut, 0, taille) == nullptr && solvane::texte::utf8BienForme (debut, taille);
    }
} // namespace

std::optional<std::vector<PointForme>> chargerForme (const juce::File& fichier)
{
    if (!fichier.existsAsFile())
        return std::nullopt;
    juce::FileInputStream entree (fichier);
    if (!entree.openedOk() || entree.getTotalLength() > tailleMaxFichierForme)
        return std::nullopt;

    // Read one byte past the limit so that a file grown since its size was taken is refused too.
    juce::MemoryBlock octets;
    entree.readIntoMemoryBlock (octets, tailleMaxFichierForme + 1);
    if (octets.getSize() == 0 || static_cast<juce::int64> (octets.getSize()) > tailleMaxFichierForme)
        return std::nullopt;
    if (!commenceParMarqueUtf16 (octets) && !estUtf8Valide (octets))
        return std::nullopt;

    const auto texte =
        juce::String::createStringFromData (octets.getData(), static_cast<int> (octets.getSize()));
    return pointsDeTexte (texte.toStdString());
}
} // namespace marelo::formes

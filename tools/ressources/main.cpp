// Makes the window's two product assets: the backdrop picture (Fond.jpg) and the outlines of the
// product name (Marque.txt), written into the folder given. Same inputs, same bytes.

#include "Fond.h"
#include "Marque.h"

#include <iostream>

namespace
{
// An empty block is refused before the file is touched; replaceWithData would delete the existing
// file if given zero bytes.
bool ecrire (const juce::File& fichier, const juce::MemoryBlock& octets)
{
    return octets.getSize() > 0 && fichier.replaceWithData (octets.getData(), octets.getSize());
}
} // namespace

int main (int argc, char** argv)
{
    // argc counts the program name, so 2 is the folder alone and 3 adds a font. Bad usage exits
    // with 2, a failed step with 1.
    if (argc < 2 || argc > 3)
    {
        std::cerr << "usage: marelo-ressources <folder> [font.ttf]\n"
                     "  writes <folder>/Fond.jpg and <folder>/Marque.txt\n";
        return 2;
    }
    const auto dossier = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    // getChildFile keeps an absolute path as it is, so both arguments may be absolute or relative
    // to the working directory.
    const auto police =
        juce::File::getCurrentWorkingDirectory().getChildFile (argc == 3 ? argv[2] : MARELO_POLICE_MARQUE);
    if (!dossier.createDirectory())
    {
        std::cerr << "cannot create " << dossier.getFullPathName() << "\n";
        return 1;
    }

    const auto jpeg = marelo::outils::fondEnJpeg (marelo::outils::dessinerFond());
    // The picture is written before the font is read: a font failure still leaves a new Fond.jpg
    // in the folder.
    if (!ecrire (dossier.getChildFile ("Fond.jpg"), jpeg))
    {
        std::cerr << "cannot write Fond.jpg\n";
        return 1;
    }
    std::cout << "Fond.jpg: " << jpeg.getSize() << " bytes\n";

    // The height 750 is also spelled out in the summary text printed at the end; change both
    // together.
    const auto marque = marelo::outils::composerMarque (police, "Marelo", 750.0f);
    if (!marque)
    {
        std::cerr << "cannot set the name in " << police.getFullPathName() << "\n";
        return 1;
    }
    // getNumBytesAsUTF8 leaves out the terminating zero, so none ends up in the file.
    const auto texte = marelo::outils::texteDeContours (marque->contours);
    if (!ecrire (dossier.getChildFile ("Marque.txt"),
                 juce::MemoryBlock (texte.toRawUTF8(), texte.getNumBytesAsUTF8())))
    {
        std::cerr << "cannot write Marque.txt\n";
        return 1;
    }
    const auto boite = marque->contours.getBounds();
    std::cout << "Marque.txt: " << police.getFileName() << ", capitals " << marque->hauteurCapitales
              << " font units -> 750" << (marque->crenage ? ", kerned" : ", not kerned") << ", left bearing "
              << juce::String (marque->approche, 3) << ", bounds " << boite.toString() << "\n";
    return 0;
}

#include "Corbeille.h"

#if JUCE_LINUX || JUCE_BSD
#include "DossiersUtilisateur.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace marelo::formes
{
#if JUCE_LINUX || JUCE_BSD
// The framework's own move to the trash on these systems skips the restore record, ignores
// XDG_DATA_HOME and gives up when the trash folder does not exist yet.
namespace
{
    /** A path escaped as in a URI: every byte of its UTF-8 form but the unreserved ones and "/". */
    juce::String cheminEchappe (const juce::String& chemin)
    {
        juce::String echappe;
        for (auto* p = chemin.toRawUTF8(); *p != 0; ++p)
        {
            const auto c = static_cast<unsigned char> (*p);
            if (juce::CharacterFunctions::isLetterOrDigit (static_cast<char> (c)) && c < 0x80)
                echappe << static_cast<char> (c);
            else if (c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
                echappe << static_cast<char> (c);
            else
                echappe << '%'
                        << juce::String::toHexString (static_cast<int> (c)).paddedLeft ('0', 2).toUpperCase();
        }
        return echappe;
    }

    /** The restore record: where the file was, and when it was trashed (local time). */
    std::string fiche (const juce::File& fichier)
    {
        const auto texte = "[Trash Info]\nPath=" + cheminEchappe (fichier.getFullPathName()) +
                           "\nDeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") +
                           "\n";
        return texte.toStdString();
    }

    /** A trash folder, created for this user alone when missing. */
    bool dossierPret (const juce::File& dossier)
    {
        if (::mkdir (dossier.getFullPathName().toRawUTF8(), 0700) != 0 && errno != EEXIST)
            return false;
        return dossier.isDirectory();
    }

    bool ecrireTout (int fd, const std::string& texte)
    {
        for (std::size_t fait = 0; fait < texte.size();)
        {
            const auto n = ::write (fd, texte.data() + fait, texte.size() - fait);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            fait += static_cast<std::size_t> (n);
        }
        return true;
    }

    juce::String nomNumero (const juce::File& fichier, int numero)
    {
        if (numero == 1)
            return fichier.getFileName();
        return fichier.getFileNameWithoutExtension() + " (" + juce::String (numero) + ")" +
               fichier.getFileExtension();
    }
} // namespace

bool mettreALaCorbeille (const juce::File& fichier)
{
    if (!fichier.exists())
        return false;

    const auto donnees = dossierDonneesUtilisateur();
    if (donnees == juce::File() || donnees.createDirectory().failed())
        return false;
    const auto corbeille = donnees.getChildFile ("Trash");
    const auto fichiers = corbeille.getChildFile ("files");
    const auto infos = corbeille.getChildFile ("info");
    if (!dossierPret (corbeille) || !dossierPret (fichiers) || !dossierPret (infos))
        return false;

    const auto texteFiche = fiche (fichier);
    for (int numero = 1; numero < 100000; ++numero)
    {
        const auto nom = nomNumero (fichier, numero);
        const auto info = infos.getChildFile (nom + ".trashinfo");

        // Creating the record exclusively reserves the name against any other program trashing
        // a file of the same name at the same moment.
        const auto fd =
            ::open (info.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return false;
        }

        const auto place = fichiers.getChildFile (nom);
        const bool placeLibre = !place.exists() && !place.isSymbolicLink();
        const bool ecrit = placeLibre && ecrireTout (fd, texteFiche);
        const bool ferme = ::close (fd) == 0;
        if (placeLibre && ecrit && ferme && fichier.moveFileTo (place))
            return true;

        info.deleteFile();
        if (placeLibre)
            return false;
    }
    return false;
}
#else
bool mettreALaCorbeille (const juce::File& fichier)
{
    return fichier.exists() && fichier.moveToTrash();
}
#endif
} // namespace marelo::formes

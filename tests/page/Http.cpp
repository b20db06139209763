/*
 * Sends raw bytes to a local server and turns what comes back into a status, headers and a body.
 * The socket work runs on a thread of its own while the caller keeps the message loop going, and
 * the two share the received text and an end flag. The text is parsed after the thread is joined.
 * Reading stops early once a declared length has arrived; an answer without one is read until the
 * server closes or the time is up. Two helpers write well-formed requests and split an event
 * stream into its events.
 */
#include "Http.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <thread>

namespace essais
{
namespace
{
    ReponseHttp lire (const std::string& brut)
    {
        ReponseHttp r;
        const auto finEntetes = brut.find ("\r\n\r\n");
        if (brut.rfind ("HTTP/1.", 0) != 0 || finEntetes == std::string::npos)
            return r;

        // "HTTP/1.1 " is nine characters long, so the number starts at index 9. An answer that
        // fails the test above keeps status 0.
        r.statut = std::atoi (brut.c_str() + 9);
        auto lignes = juce::StringArray::fromLines (juce::String (brut.substr (0, finEntetes)));
        for (int i = 1; i < lignes.size(); ++i)
        {
            const auto nom = lignes[i].upToFirstOccurrenceOf (":", false, false).trim().toLowerCase();
            r.entetes[nom.toStdString()] =
                lignes[i].fromFirstOccurrenceOf (":", false, false).trim().toStdString();
        }

        auto corps = brut.substr (finEntetes + 4);
        // Undoes the chunks: a size in hexadecimal, a line end, that many bytes, a line end. For
        // "5\r\nhello\r\n0\r\n", fin is 1, five bytes are copied from index 3, and p moves to 1 +
        // 2 + 5 + 2 = 10, where size 0 ends the loop.
        if (r.entete ("transfer-encoding") == "chunked")
        {
            std::string clair;
            std::size_t p = 0;
            while (p < corps.size())
            {
                const auto fin = corps.find ("\r\n", p);
                if (fin == std::string::npos)
                    break;
                const auto taille = std::stoul (corps.substr (p, fin - p), nullptr, 16);
                if (taille == 0)
                    break;
                clair += corps.substr (fin + 2, taille);
                p = fin + 2 + taille + 2;
            }
            corps = clair;
        }
        r.corps = corps;
        return r;
    }
    /** Whether a whole answer with a length has come (the server may keep the connection open). */
    bool complete (const std::string& brut)
    {
        const auto fin = brut.find ("\r\n\r\n");
        if (fin == std::string::npos)
            return false;
        const auto entetes = juce::String (brut.substr (0, fin)).toLowerCase();
        // The leading line feed ties the match to the start of a line, so a longer header name
        // ending the same way does not count. The pattern's 16 characters are skipped below.
        const auto i = entetes.indexOf ("\ncontent-length:");
        if (i < 0)
            return false;
        const auto longueur =
            entetes.substring (i + 16).upToFirstOccurrenceOf ("\r", false, false).trim().getLargeIntValue();
        return brut.size() >= fin + 4 + static_cast<std::size_t> (longueur);
    }
} // namespace

ReponseHttp envoyerBrut (int port, const std::string& octets, int delaiMs, const juce::String& adresse)
{
    std::atomic<bool> fini{ false };
    std::string recu;
    std::thread fil (
        [&]
        {
            juce::StreamingSocket s;
            if (s.connect (adresse, port, 2000))
            {
                s.write (octets.data(), static_cast<int> (octets.size()));
                const auto fin = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (delaiMs);
                char tampon[4096];
                while (juce::Time::getMillisecondCounter() < fin)
                {
                    // Waits in short slices so that the deadline is checked again even when
                    // nothing arrives.
                    const int pret = s.waitUntilReady (true, 50);
                    if (pret < 0)
                        break;
                    if (pret == 0)
                        continue;
                    const int n = s.read (tampon, sizeof (tampon), false);
                    if (n <= 0)
                        break;
                    recu.append (tampon, static_cast<std::size_t> (n));
                    if (complete (recu))
                        break;
                }
            }
            fini = true;
        });

    while (!fini)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    // After the join no other thread touches recu, so it can be read without a lock.
    fil.join();
    return lire (recu);
}

std::string requete (const std::string& methode, const std::string& chemin, int port,
                     const std::string& jeton, const std::string& corps, const std::string& autres)
{
    std::string r = methode + " " + chemin + " HTTP/1.1\r\n";
    if (autres.find ("Host:") == std::string::npos)
        r += "Host: 127.0.0.1:" + std::to_string (port) + "\r\n";
    if (!jeton.empty())
        r += "Authorization: Bearer " + jeton + "\r\n";
    if (!corps.empty() || methode == "POST")
    {
        if (autres.find ("Content-Type:") == std::string::npos)
            r += "Content-Type: application/json\r\n";
        r += "Content-Length: " + std::to_string (corps.size()) + "\r\n";
    }
    return r + autres + "Connection: close\r\n\r\n" + corps;
}

std::vector<std::pair<std::string, std::string>> lireEvenements (const std::string& texte)
{
    std::vector<std::pair<std::string, std::string>> evenements;
    std::size_t p = 0, fin;
    while ((fin = texte.find ("\n\n", p)) != std::string::npos)
    {
        std::string type, donnees;
        for (const auto& ligne : juce::StringArray::fromLines (juce::String (texte.substr (p, fin - p))))
        {
            if (ligne.startsWith ("event: "))
                type = ligne.substring (7).toStdString();
            else if (ligne.startsWith ("data: "))
                donnees += ligne.substring (6).toStdString();
        }
        // Blocks without an event line are dropped. Given a raw answer, the HTTP headers and chunk
        // sizes ahead of the first event are skipped too, as they match neither prefix. Text after
        // the last blank line is an unfinished event and is left out.
        if (!type.empty())
            evenements.emplace_back (type, donnees);
        p = fin + 2;
    }
    return evenements;
}
} // namespace essais

#pragma once

// A bare HTTP/1.1 client for the page's tests: any bytes out, the answer read as it comes, so that
// malformed requests and the server's own errors can be checked as they are on the wire.

#include <juce_core/juce_core.h>

#include <map>
#include <string>

namespace essais
{
struct ReponseHttp
{
    int statut = 0;                             // 0: no answer (closed or timed out)
    std::map<std::string, std::string> entetes; // names in lower case
    std::string corps;

    /** A header's value, empty when absent. */
    std::string entete (const std::string& nomEnMinuscules) const
    {
        const auto it = entetes.find (nomEnMinuscules);
        return it == entetes.end() ? std::string() : it->second;
    }
};

/** Sends bytes to 127.0.0.1 (or another address) and reads until the server closes or the time is
    up, running the message loop meanwhile (the API hands settings to the message thread). */
ReponseHttp envoyerBrut (int port, const std::string& octets, int delaiMs = 8000,
                         const juce::String& adresse = "127.0.0.1");

/** A complete request with "Connection: close": Host 127.0.0.1:port unless given, the token in an
    Authorization header when not empty, a JSON body when not empty. Extra headers end with "\r\n". */
std::string requete (const std::string& methode, const std::string& chemin, int port,
                     const std::string& jeton, const std::string& corps = {}, const std::string& autres = {});

/** The answer's events, from a stream's text: (type, data) in order. */
std::vector<std::pair<std::string, std::string>> lireEvenements (const std::string& texte);
} // namespace essais

// Frames, JSON text and field reading, without sockets.

#include "Messages.h"
#include "Json.h"
#include "LecteurTrames.h"
#include "ListeParametres.h"
#include "MareloProcessor.h"
#include "Outils.h"
#include "Ports.h"
#include "Trame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace solvane::reseau;

namespace
{
// Properties keep the order in which they are set, and the tests on exact JSON text rely on it.
// DynamicObject is reference counted: the returned var holds it, so nothing here deletes it.
juce::var objet (std::initializer_list<std::pair<const char*, juce::var>> champs)
{
    auto* o = new juce::DynamicObject();
    for (const auto& [cle, valeur] : champs)
        o->setProperty (cle, valeur);
    return juce::var (o);
}

// Names the encoding, because juce::String's plain const char* constructor is meant for ASCII and
// would not read the two bytes of an accented letter as one character.
juce::String utf8 (const char* s)
{
    return juce::String (juce::CharPointer_UTF8 (s));
}
} // namespace

TEST (Trame, OctetsExacts)
{
    const auto t = construireTrame ("{}", 2);
    // Marker and length both go out least significant byte first, so a length of 2 becomes 02 00
    // 00 00 whatever the byte order of the machine.
    const juce::uint8 attendu[] = { 0x56, 0x4C, 0x4F, 0x53, 0x02, 0x00, 0x00, 0x00, '{', '}' };
    ASSERT_EQ (t.getSize(), sizeof (attendu));
    EXPECT_EQ (std::memcmp (t.getData(), attendu, sizeof (attendu)), 0);
}

// Writes each header by hand and lets lireEntete classify it. With the right marker, 1 to
// tailleMaxCharge announces a message, zero or a length with its top bit set counts as empty, and
// a length from just above the cap up to 0x7FFFFFFF is invalid. A wrong marker is invalid even
// with a length of 10.
TEST (Trame, Entetes)
{
    const struct
    {
        juce::uint32 marqueur, longueur;
        Entete attendu;
        juce::uint32 longueurLue;
    } cas[] = {
        { marqueurTrame, 1, Entete::message, 1 },
        { marqueurTrame, tailleMaxCharge, Entete::message, tailleMaxCharge },
        { marqueurTrame, 0, Entete::vide, 0 },
        { marqueurTrame, 0xFFFFFFFFu, Entete::vide, 0 }, // -1 as a signed length
        { marqueurTrame, 0x80000000u, Entete::vide, 0 },
        { marqueurTrame, tailleMaxCharge + 1, Entete::invalide, 0 },
        { marqueurTrame, 0x7FFFFFFFu, Entete::invalide, 0 },
        { 0x564C4F53u, 10, Entete::invalide, 0 }, // "SOLV" in the wrong byte order
        { 0, 10, Entete::invalide, 0 },
    };

    for (const auto& c : cas)
    {
        juce::uint8 octets[8];
        for (int i = 0; i < 4; ++i)
        {
            // Byte i takes bits 8i to 8i+7, the cast dropping the rest: 0x80000000 gives 00, 00,
            // 00, 80.
            octets[i] = static_cast<juce::uint8> (c.marqueur >> (8 * i));
            octets[4 + i] = static_cast<juce::uint8> (c.longueur >> (8 * i));
        }
        // Starts from a value no row expects, so that a row expecting 0 proves lireEntete wrote
        // it.
        juce::uint32 longueur = 99;
        EXPECT_EQ (lireEntete (octets, longueur), c.attendu) << std::hex << c.marqueur << " " << c.longueur;
        EXPECT_EQ (longueur, c.longueurLue) << std::hex << c.longueur;
    }
}

// A network read can end anywhere, inside a header as well as inside a payload. The reader
// therefore carries its state from one call to the next, and how the stream is cut must not change
// the result.
TEST (LecteurTrames, MemesChargesQuelleQueSoitLaCoupe)
{
    const auto trame = [] (const std::string& s) { return construireTrame (s.data(), s.size()); };
    const auto entete = [] (juce::uint32 marqueur, juce::uint32 longueur)
    {
        juce::uint8 o[8];
        for (int i = 0; i < 4; ++i)
        {
            o[i] = static_cast<juce::uint8> (marqueur >> (8 * i));
            o[4 + i] = static_cast<juce::uint8> (longueur >> (8 * i));
        }
        return juce::MemoryBlock (o, 8);
    };
    const auto suite = [] (std::initializer_list<juce::MemoryBlock> morceaux)
    {
        juce::MemoryBlock tout;
        for (const auto& m : morceaux)
            tout.append (m.getData(), m.getSize());
        return tout;
    };

    // In the first case the two empty headers use up eight bytes each and deliver nothing, and
    // reading resumes at the next header. In the stopping cases a well-formed frame follows the
    // bad header and must stay undelivered, since a refused header gives no known place to resume.
    const struct
    {
        const char* quoi;
        juce::MemoryBlock flux;
        std::vector<std::string> attendues;
        bool arrete;
        size_t reservee; // bytes set aside for the payload still incomplete at the end
    } cas[] = {
        { "two frames around empty and negative lengths",
          suite (
              { trame ("a"), entete (marqueurTrame, 0), entete (marqueurTrame, 0xFFFFFFFFu), trame ("bc") }),
          { "a", "bc" },
          false,
          0 },
        { "a wrong marker stops delivery",
          suite ({ trame ("a"), entete (0x12345678u, 1), trame ("b") }),
          { "a" },
          true,
          0 },
        { "a length above the cap stops delivery",
          suite ({ trame ("a"), entete (marqueurTrame, tailleMaxCharge + 1), trame ("b") }),
          { "a" },
          true,
          0 },
        { "a frame cut short is held back",
          suite ({ trame ("a"), entete (marqueurTrame, 5) }),
          { "a" },
          false,
          5 },
    };

    for (const auto& c : cas)
    {
        // Three does not divide the eight bytes of a header, so pieces straddle header and
        // payload. The first stream has 9 + 8 + 8 + 10 = 35 bytes, hence eleven pieces of three
        // and a last one of two.
        for (const size_t pas : { c.flux.getSize(), size_t{ 1 }, size_t{ 3 } })
        {
            LecteurTrames lecteur;
            std::vector<std::string> recues;
            const auto* octets = static_cast<const char*> (c.flux.getData());
            // Goes on feeding after the reader has stopped, which checks that later bytes are
            // ignored. jmin shortens the last piece.
            for (size_t i = 0; i < c.flux.getSize(); i += pas)
                lecteur.ajouter (octets + i, juce::jmin (pas, c.flux.getSize() - i),
                                 [&] (juce::MemoryBlock&& m)
                                 { recues.push_back (m.toString().toStdString()); });

            EXPECT_EQ (recues, c.attendues) << c.quoi << ", pieces of " << pas;
            EXPECT_EQ (lecteur.estArrete(), c.arrete) << c.quoi;
            EXPECT_EQ (lecteur.tailleReservee(), c.reservee) << c.quoi;
        }
    }
}

TEST (LecteurTrames, DemandeLEntetePuisLaChargeParMorceaux)
{
    const std::string texte (200000, 'a');
    const auto t = construireTrame (texte.data(), texte.size());
    const auto* octets = static_cast<const char*> (t.getData());

    LecteurTrames lecteur;
    std::vector<int> demandes;
    int recues = 0;
    // The step is the count the reader asks for, so octetsAttendus must stay above zero for the
    // loop to end, and must not reach past the frame.
    for (size_t lus = 0; lus < t.getSize();)
    {
        const int n = lecteur.octetsAttendus();
        demandes.push_back (n);
        lecteur.ajouter (octets + lus, static_cast<size_t> (n), [&] (juce::MemoryBlock&&) { ++recues; });
        lus += static_cast<size_t> (n);
    }

    // The frame has 8 + 200000 bytes. The payload is asked for in pieces of at most 65536: three
    // make 196608, and 200000 - 196608 = 3392 remain.
    EXPECT_EQ (demandes, (std::vector<int>{ 8, 65536, 65536, 65536, 3392 }));
    EXPECT_EQ (recues, 1);
    EXPECT_EQ (lecteur.octetsAttendus(), 8);
}

// Fixes the text down to spaces, key order and digits. The float 0.3f widened to double shows as
// 0.300000011920929, and 100.0f keeps its ".0" while the integer 101 has none.
TEST (Json, TexteExactDeBonjour)
{
    const auto liste = juce::Array<juce::var>{ objet ({ { "id", "quantite" },
                                                        { "nom", utf8 ("Quantit\xc3\xa9") },
                                                        { "valeur", 0.3f },
                                                        { "brut", 100.0f },
                                                        { "texte", "100 %" },
                                                        { "pas", 101 } }) };
    const Presentation qui{ "0123abcd", "Marelo", "plugin", "1.0.0", "Basse \"1\"", "Unknown" };

    EXPECT_EQ (
        ecrireJson (messageBonjour (qui, liste)),
        "{\"type\": \"bonjour\", \"id\": \"0123abcd\", \"plugin\": \"Marelo\", \"role\": \"plugin\", "
        "\"version\": \"1.0.0\", \"piste\": \"Basse \\\"1\\\"\", \"logiciel\": \"Unknown\", "
        "\"parametres\": [{\"id\": \"quantite\", \"nom\": \"Quantit\\u00e9\", \"valeur\": 0.300000011920929, "
        "\"brut\": 100.0, \"texte\": \"100 %\", \"pas\": 101}]}");
}

// The accented track literal is split before "ad" because a hexadecimal escape takes in the hex
// digits that follow it: unsplit, \xa9ad would be a single escape.
TEST (Json, NombresEtAutresMessages)
{
    const auto inf = std::numeric_limits<double>::infinity();
    // JSON has no form for infinities or NaN: they become null, so the other numbers keep their
    // positions in the list. One third is cut to fifteen digits, and 1.0e-20 comes out as 0.0.
    const auto nombres =
        juce::Array<juce::var>{ inf, -inf, std::nan (""), 1.5, 2, -0.25, 1.0 / 3.0, 1.0e-20 };

    EXPECT_EQ (ecrireJson (messageParametres (nombres)),
               "{\"type\": \"parametres\", \"parametres\": [null, null, null, 1.5, 2, -0.25, "
               "0.333333333333333, 0.0]}");
    // Accents as escapes, like the framework's writer; a character beyond them as plain UTF-8.
    EXPECT_EQ (ecrireJson (messagePiste (utf8 ("Voix\nl\xc3\xa9"
                                               "ad \xf0\x9f\x8e\xa4"))),
               utf8 ("{\"type\": \"piste\", \"piste\": \"Voix\\nl\\u00e9ad \xf0\x9f\x8e\xa4\"}"));
    EXPECT_EQ (ecrireJson (messageBienvenue()), "{\"type\": \"bienvenue\"}");
    EXPECT_EQ (ecrireJson (messageReglerBrut ("seuil", -12.0)),
               "{\"type\": \"regler\", \"parametre\": \"seuil\", \"brut\": -12.0}");
    EXPECT_EQ (ecrireJson (messageReglerValeur ("bas", 0.5)),
               "{\"type\": \"regler\", \"parametre\": \"bas\", \"valeur\": 0.5}");

    // What is written reads back the same.
    const auto texte = ecrireJson (messagePiste (utf8 ("Voix \xf0\x9f\x8e\xa4")));
    const auto relu = lireJson (texte.toRawUTF8(), texte.getNumBytesAsUTF8());
    EXPECT_EQ (lireTexte (relu, "piste"), utf8 ("Voix \xf0\x9f\x8e\xa4"));
}

// Text gives the number it starts with, and null, arrays, objects, other text and missing keys
// give 0. A caller that must tell a real zero from an absent value has to check the key itself.
TEST (Json, LectureDesNombres)
{
    const std::string texte =
        R"({"n": 3.5, "s": "12.5abc", "x": "abc", "v": true, "f": false, "z": null, "a": [1], "o": {"k": 1}})";
    const auto message = lireJson (texte.data(), texte.size());
    // Without this stop, an unreadable text would still satisfy the rows that expect 0.
    ASSERT_TRUE (message.isObject());

    const std::pair<const char*, double> cas[] = { { "n", 3.5 }, { "s", 12.5 }, { "x", 0.0 },
                                                   { "v", 1.0 }, { "f", 0.0 },  { "z", 0.0 },
                                                   { "a", 0.0 }, { "o", 0.0 },  { "absent", 0.0 } };
    for (const auto& [cle, attendu] : cas)
        EXPECT_DOUBLE_EQ (lireNombre (message, cle), attendu) << cle;
}

// The longest integer accepted here has 18 digits, which fits in 64 bits; integer parts of 20 and
// 21 digits are refused. Each row also carries a type, because a refused payload gives n = 0,
// which alone could pass for a real zero.
TEST (Json, NombresTropLongsPourLeLecteur)
{
    // The framework's parser adds up an integer part in 64 bits and an exponent in 32 without checking
    // for overflow (1e20 written out came back as 7.8e18): such payloads are not read at all. Leading
    // zeros, fractions and digits inside strings do not count.
    const struct
    {
        const char* texte;
        bool lu;
        double n;
    } cas[] = {
        { R"({"type": "t", "n": 999999999999999999})", true, 999999999999999999.0 },
        { R"({"type": "t", "n": -000000000000000000000000001})", true, -1.0 },
        { R"({"type": "t", "n": 1.12345678901234567890123456789})", true, 1.1234567890123457 },
        { R"({"type": "t", "n": 2e-000000000000000000300})", true, 2e-300 },
        { R"({"type": "t", "n": 1e308, "s": "123456789012345678901234", "q": '99999999999999999999'})", true,
          1e308 },
        { R"({"type": "t", "n": 100000000000000000000})", false, 0.0 },
        { R"({"type": "t", "n": -12345678901234567890.5})", false, 0.0 },
        { R"({"type": "t", "n": 1e9999999999})", false, 0.0 },
        { R"({"type": "t", "n": 1E+12345678901})", false, 0.0 },
        // After a minus, the parser takes any character as the first digit ('=' as 13).
        { R"({"type": "t", "n": -=200376420520689662})", false, 0.0 },
        { R"({"type": "t", "n": - 5})", false, 0.0 },
        { R"({"type": "t", "n": -})", false, 0.0 },
        { R"({"type": "t", "n": -5e-3, "m": "-x", "q": '-='})", true, -0.005 },
    };

    for (const auto& c : cas)
    {
        const auto message = lireJson (c.texte, std::strlen (c.texte));
        EXPECT_EQ (lireTexte (message, "type"), c.lu ? "t" : "") << c.texte;
        EXPECT_DOUBLE_EQ (lireNombre (message, "n"), c.n) << c.texte;
    }
}

// Unreadable payloads, and readable ones without a type such as {} or [1, 2], all give an empty
// type, so a receiver can decide on the type alone.
TEST (Json, ChargesIllisiblesDonnentUnTypeVide)
{
    const std::string profond (200000, '[');
    // 0xC3 opens a two-byte sequence, but a closing quote follows instead of a continuation byte.
    // The array has no final zero, hence the sizeof where it becomes a string.
    const char utf8Invalide[] = { '{', '"', 't', 'y', 'p', 'e', '"', ':', '"', static_cast<char> (0xC3),
                                  '"', '}' };

    const std::pair<std::string, const char*> cas[] = {
        { "pas du json", "texte" },
        { "{\"type\": \"regler\"", "tronque" },
        { "{}", "objet vide" },
        { "[1, 2]", "tableau" },
        { profond, "imbrication sans fin" },
        // A double quote inside a single-quoted string must not hide the brackets that follow it.
        { "['\"', " + profond, "imbrication apres une apostrophe" },
        { std::string (utf8Invalide, sizeof (utf8Invalide)), "UTF-8 invalide" },
        // Well-formed for the framework's own check, which would read the first as "piste ".
        { "{\"type\": \"piste\xc0\xa0\"}", "espace en forme trop longue" },
        { "{\"type\": \"piste\xed\xa0\x80\"}", "moitie de paire de substitution" },
    };

    for (const auto& [charge, nom] : cas)
        EXPECT_EQ (lireTexte (lireJson (charge.data(), charge.size()), "type"), "") << nom;

    // The same call on a good payload of 17 bytes gives its type, so the empty results above do
    // not come from a reader that refuses everything.
    EXPECT_EQ (lireTexte (lireJson ("{\"type\": \"piste\"}", 17), "type"), "piste");
}

TEST (Ports, VariableDEnvironnement)
{
    // The accepted range runs from 1025 to 65530, fixed by the rows on either side of both ends.
    // Leading blanks and a plus sign are allowed, and reading stops at the first character that is
    // not a digit: "2000abc" gives 2000. The rest falls back to 47860, including a number too long
    // for an integer.
    const std::pair<const char*, int> cas[] = {
        { nullptr, 47860 },
        { "", 47860 },
        { "abc", 47860 },
        { "-5", 47860 },
        { "0", 47860 },
        { "1024", 47860 },
        { "1025", 1025 },
        { "2000abc", 2000 },
        { " \t+3000", 3000 },
        { "-3000", 47860 },
        { "65530", 65530 },
        { "65531", 47860 },
        { "99999999999999999999", 47860 },
    };

    for (const auto& [texte, attendu] : cas)
        EXPECT_EQ (portDeBase (texte), attendu) << (texte == nullptr ? "(absent)" : texte);
}

TEST (ListeParametres, DixParametresDansLOrdre)
{
    MareloProcessor processeur;
    essais::regler (processeur, "vitesse", 4.0f);

    const auto liste = listeParametres (processeur);
    ASSERT_TRUE (liste.isArray());
    ASSERT_EQ (liste.size(), 10);

    const struct
    {
        const char* id;
        const char* texte;
        double brut;
        int pas;
    } attendus[] = {
        { "quantite", "100 %", 100.0, 2147483647 },
        { "forme", "Classique", 0.0, 7 },
        { "vitesse", "1/16", 4.0, 5 },
        { "ternaire", "Off", 0.0, 2 },
        { "mode", "Tempo", 0.0, 2 },
        { "seuil", "-24 dB", -24.0, 2147483647 },
        { "ecoute", "Kick (le grave)", 0.0, 2 },
        { "bande", "Off", 0.0, 2 },
        { "bas", "20 Hz", 20.0, 2147483647 },
        { "haut", "150 Hz", 150.0, 2147483647 },
    };

    for (int i = 0; i < 10; ++i)
    {
        const auto& p = liste[i];
        EXPECT_EQ (lireTexte (p, "id"), attendus[i].id);
        EXPECT_EQ (lireTexte (p, "texte"), attendus[i].texte) << attendus[i].id;
        EXPECT_NEAR (lireNombre (p, "brut"), attendus[i].brut, 1e-3) << attendus[i].id;
        EXPECT_EQ (static_cast<int> (p["pas"]), attendus[i].pas) << attendus[i].id;
        EXPECT_LE (lireTexte (p, "nom").length(), 40);
        const double v = lireNombre (p, "valeur");
        EXPECT_TRUE (v >= 0.0 && v <= 1.0) << attendus[i].id;
    }

    const auto texte = ecrireJson (liste);
    EXPECT_FALSE (texte.containsAnyOf ("\r\n"));
}

// The host plays every value it is told back into the next audio block, and the framework's VST3
// wrapper sets the parameter again from the audio thread, with its listener locks, whenever that
// value differs from the one the parameter reports. A setting from the leader must therefore tell
// the host the value the parameter keeps, snapped to its steps.
TEST (ListeParametres, LHoteApprendLaValeurQueLeParametreGarde)
{
    struct Annonces : juce::AudioProcessorListener
    {
        std::vector<float> valeurs;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float v) override
        {
            valeurs.push_back (v);
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    };

    MareloProcessor processeur;
    Annonces annonces;
    processeur.addListener (&annonces);

    // Mixes normalised positions and values in units. Forme, for instance, has seven choices;
    // evenly spread they lie at sixths, and 0.4 falls between 2/6 and 3/6, so the host must hear
    // the position kept, not 0.4.
    const struct
    {
        const char* id;
        float valeur;
        bool enUnites;
    } cas[] = {
        { "quantite", 0.3718f, false }, { "forme", 0.4f, false },  { "vitesse", 0.61f, false },
        { "ternaire", 0.7f, false },    { "mode", 0.2f, false },   { "seuil", 0.123f, false },
        { "bande", 0.55f, false },      { "bas", 0.5123f, false }, { "haut", 0.777f, false },
        { "quantite", 33.6f, true },    { "bas", 1234.0f, true },  { "haut", 87.3f, true },
    };

    for (const auto& c : cas)
    {
        auto* parametre = processeur.getArbre().getParameter (c.id);
        annonces.valeurs.clear();
        if (c.enUnites)
            reglerEnUnites (parametre, c.valeur);
        else
            reglerNormalise (parametre, c.valeur);

        // One announcement per setting: a raw value followed by a corrected one would still reach
        // the host. It also keeps front() off an empty vector.
        ASSERT_EQ (annonces.valeurs.size(), 1u) << c.id;
        // Compared without tolerance, because the wrapper acts on any difference between the value
        // it was told and the one reported.
        EXPECT_EQ (annonces.valeurs.front(), parametre->getValue()) << c.id << " " << c.valeur;
    }

    // The listener is declared after the processor and so destroyed before it; it has to be taken
    // off first.
    processeur.removeListener (&annonces);
}

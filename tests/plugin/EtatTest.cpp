/*
 * Checks how a processor's state is saved and restored: the byte layout, a full round trip,
 * damaged or hostile input, and saving while the shape changes. The helpers at the top wrap XML
 * text in the framework's binary form or give a processor recognisable values; the tests then pass
 * blocks to setStateInformation and compare parameters, shape and the next save. The shape is
 * looked at in two places, as text in the parameter tree and as points from lireFormePerso. Except
 * in the last test, which saves from a second thread, everything runs on the test's own thread.
 */
#include "Aides.h"
#include "TexteForme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace marelo::essais;

namespace
{
// The default shape as it is saved: points separated by semicolons, each of three whole numbers in
// ten-thousandths. The second point, "300 0 3800", therefore stands for 0.03, 0 and 0.38.
const char* texteDefaut = "0 0 0;300 0 3800;7500 10000 0;10000 10000 0";

juce::MemoryBlock etatDe (MareloProcessor& p)
{
    juce::MemoryBlock m;
    p.getStateInformation (m);
    return m;
}

/** A state in the framework's binary XML form around the given bytes, valid UTF-8 or not. */
juce::MemoryBlock binaireOctets (const std::string& texte)
{
    // Magic, length, text, then one closing byte. The length counts the text alone, so a text of
    // 100 bytes gives a block of 109; the tests rely on this when they skip 8 bytes and subtract
    // 9.
    juce::MemoryBlock m;
    m.append ("VC2!", 4);
    // The length is stored little-endian whatever the machine, so its bytes are swapped only on a
    // big-endian one.
    const auto n = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (texte.size()));
    m.append (&n, 4);
    m.append (texte.data(), texte.size());
    m.append ("", 1);
    return m;
}

juce::MemoryBlock binaire (const juce::String& xml)
{
    // A juce::String goes out as UTF-8, so this form suits well-encoded text; cases that need
    // broken sequences call binaireOctets with raw bytes.
    return binaireOctets (xml.toStdString());
}

juce::String formeDe (MareloProcessor& p)
{
    // Reads the text held by the tree, not the points in use, so a test can notice when one of the
    // two is changed without the other.
    return p.getArbre().state.getProperty ("formePerso").toString();
}

/** A processor whose ten parameters and shape all differ from the defaults. */
void personnaliser (MareloProcessor& p)
{
    // A parameter left at its default here would pass the round trip even if it were not restored,
    // so a new parameter needs an entry with another value. The 37 of "quantite" is also what
    // EntreesMalformees expects after a successful restore.
    const std::pair<const char*, float> valeurs[] = { { "quantite", 37 }, { "forme", 6 }, { "vitesse", 4 },
                                                      { "ternaire", 1 },  { "mode", 1 },  { "seuil", -41 },
                                                      { "ecoute", 1 },    { "bande", 1 }, { "bas", 230 },
                                                      { "haut", 4560 } };
    for (auto [id, v] : valeurs)
        essais::regler (p, id, v);
    // The values have at most four decimals, so they survive the text form exactly: 0.2 is saved
    // as 2000 and -0.3 as -3000, which AllerRetour spells out.
    p.definirFormePerso ({ { 0, 0.2f, 0.5f }, { 0.4f, 0.9f, -0.3f }, { 1, 1, 0 } }, false);
}
} // namespace

TEST (Etat, DispositionBinaire)
{
    MareloProcessor p;
    const auto m = etatDe (p);
    // Nine bytes are the header and the closing byte with no text at all. The check must stop the
    // test here, since the reads below and the size minus 9 need more than that.
    ASSERT_GT (m.getSize(), 9u);
    const auto* d = static_cast<const char*> (m.getData());
    // The four letters "VC2!" read as one little-endian number: 'V' (0x56) is the lowest byte and
    // '!' (0x21) the highest.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (d), 0x21324356u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (d + 4), m.getSize() - 9);
    EXPECT_EQ (d[m.getSize() - 1], 0);

    const auto xml = juce::parseXML (juce::String::fromUTF8 (d + 8, (int) m.getSize() - 9));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "MARELO");
    EXPECT_EQ (xml->getStringAttribute ("formePerso"), texteDefaut);
    EXPECT_EQ (xml->getNumChildElements(), 10);
    EXPECT_EQ (xml->getChildByAttribute ("id", "seuil")->getDoubleAttribute ("value"), -24.0);
}

TEST (Etat, AllerRetour)
{
    MareloProcessor source;
    personnaliser (source);
    const auto m = etatDe (source);

    MareloProcessor cible;
    cible.setStateInformation (m.getData(), (int) m.getSize());

    for (auto* id : marelo::ids::tous)
        EXPECT_EQ (cible.getArbre().getRawParameterValue (id)->load(),
                   source.getArbre().getRawParameterValue (id)->load())
            << id;
    EXPECT_EQ (cible.lireFormePerso().points, source.lireFormePerso().points);
    // Compares with literal text as well as with the source, so that a format change made alike in
    // saving and reading still shows: such a change would make earlier saves unreadable.
    EXPECT_EQ (formeDe (cible), "0 2000 5000;4000 9000 -3000;10000 10000 0");
    // Saving what was restored must give the same bytes, so repeated saves and loads do not drift.
    EXPECT_EQ (etatDe (cible), m);
}

TEST (Etat, EntreesMalformees)
{
    MareloProcessor modele;
    personnaliser (modele);
    const auto bon = etatDe (modele);
    const auto bonTexte =
        juce::String::fromUTF8 (static_cast<const char*> (bon.getData()) + 8, (int) bon.getSize() - 9);

    auto avecLongueur = [&] (juce::int32 longueur)
    {
        // Works on a copy of the good state, so that only the length field, at offset 4, differs
        // and the other cases keep their data.
        auto m = bon;
        std::memcpy (static_cast<char*> (m.getData()) + 4, &longueur, 4);
        return m;
    };
    auto texteAvec = [&] (const std::string& apres, const std::string& octets)
    {
        // The anchor must occur in the saved text. If it did not, find would return npos, the sum
        // would wrap round and the bytes would land near the start of the text, testing something
        // else. Anchors holding value="37.0" thus depend on personnaliser and on how the tree
        // writes numbers.
        auto t = bonTexte.toStdString();
        t.insert (t.find (apres) + apres.size(), octets);
        return binaireOctets (t);
    };
    auto profond = [] (const std::string& ouvre, const std::string& ferme)
    {
        // Every opening tag has its closing one, so the text is refused for its 200000 levels and
        // not for being unbalanced.
        std::string t;
        for (int i = 0; i < 200000; ++i)
            t += ouvre;
        for (int i = 0; i < 200000; ++i)
            t += ferme;
        return t;
    };
    auto autreMagie = bon;
    // Only the first letter changes; length and text stay right, so nothing but the magic can
    // cause the refusal.
    static_cast<char*> (autreMagie.getData())[0] = 'X';

    // The three outcomes allowed for a block. A refused one must leave both parameters and shape
    // as they were, with no partial restore. A shape that is missing, unreadable or too short does
    // not refuse the state: the default shape takes its place.
    enum Resultat
    {
        inchange,
        restaure,
        restaureFormeParDefaut
    };
    // Each entry changes one thing in an otherwise good state, or gives a small text of its own. A
    // length that is too large (1 << 30) still restores, because the whole text is present,
    // whereas zero or a negative length is refused.
    const struct
    {
        const char* nom;
        juce::MemoryBlock donnees;
        Resultat resultat;
    } cas[] = {
        { "vide", {}, inchange },
        { "court", juce::MemoryBlock (bon.getData(), 8), inchange },
        { "mauvaise magie", autreMagie, inchange },
        { "longueur nulle", avecLongueur (0), inchange },
        { "longueur negative", avecLongueur (-5), inchange },
        { "longueur trop grande", avecLongueur (1 << 30), restaure },
        { "XML casse", binaire ("<MARELO formePerso=\"0 0 0;10000 10000 0\"><PARAM id="), inchange },
        { "autre racine", binaire ("<AUTRE formePerso=\"0 0 0;10000 10000 0\"/>"), inchange },
        { "racine en minuscules",
          binaire (bonTexte.replace ("<MARELO", "<marelo").replace ("</MARELO>", "</marelo>")), restaure },
        { "sans formePerso", binaire (bonTexte.replace ("formePerso=", "autre=")), restaureFormeParDefaut },
        { "formePerso illisible", binaire (bonTexte.replace ("formePerso=\"", "formePerso=\"abc;")),
          restaureFormeParDefaut },
        { "formePerso d'un point", binaire ("<MARELO formePerso=\"5000 2000\"/>"), restaureFormeParDefaut },
        // Not UTF-8: the framework's reader would run past the end of a sequence cut short.
        { "UTF-8 coupe a la fin", binaireOctets (bonTexte.toStdString() + "\xf0\x9f"), inchange },
        { "UTF-8 invalide dans un attribut", texteAvec ("formePerso=\"", "\xc3\x28"), inchange },
        { "UTF-8 valide de 2, 3 et 4 octets",
          texteAvec ("<MARELO", " note=\"\xc3\xa9 \xe2\x99\xaa \xf0\x9f\x8e\xb8\""), restaure },
        // An overlong form: the name it is in lost a character at every save.
        { "UTF-8 surlong dans un nom",
          texteAvec ("<PARAM id=\"quantite\" value=\"37.0\"/>", "<\xc1\x81mlM a=\"1\"/>"), inchange },
        // Not XML: the tree would keep both and save one; here "quantite" would vanish from the save.
        { "attribut repete", texteAvec ("<PARAM id=\"quantite\"", " id=\"seuil\""), inchange },
        // Far deeper than a state: the framework's reader, which recurses once per level, would run
        // out of stack; comments inside tags must not hide the levels from the count.
        { "imbrication profonde",
          texteAvec ("<PARAM id=\"quantite\" value=\"37.0\"/>", profond ("<a>", "</a>")), inchange },
        { "imbrication cachee par des commentaires",
          texteAvec ("<PARAM id=\"quantite\" value=\"37.0\"/>", profond ("<a <!--/>-->>", "</a>")),
          inchange },
        // Followed by text, a processing instruction sends the framework's reader round forever.
        { "instruction dans la racine", texteAvec ("<PARAM id=\"quantite\" value=\"37.0\"/>", "<?x?>a"),
          inchange },
        // A hex character reference left open at the end: the framework's reader steps past the end.
        { "reference hexa ouverte a la fin", binaireOctets (bonTexte.toStdString() + "&#x"), inchange },
        { "reference hexa sans point-virgule", texteAvec ("<MARELO", " note=\"&#xE9\""), inchange },
        { "references hexa et decimale fermees", texteAvec ("<MARELO", " note=\"&#xE9;&#233;\""), restaure },
        // Read by the framework's tree as binary data, whose size it trusts: a negative one asked for
        // an impossible allocation, and a state never holds binary data anyway.
        { "donnees binaires de taille negative", texteAvec ("<MARELO", " base64:x=\"-41.AAAA\""), inchange },
        { "donnees binaires dans un parametre", texteAvec ("<PARAM id=\"quantite\"", " base64:y=\"3.AAAA\""),
          inchange },
    };

    // Each case gets a new processor set to 12, which is neither the 37 of the good state nor the
    // default of 100. The value read afterwards therefore tells a state left alone from one
    // restored or reset.
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        MareloProcessor p;
        essais::regler (p, "quantite", 12);
        p.definirFormePerso (marelo::pointsToutFaits (5), false);
        const auto formeAvant = formeDe (p);

        p.setStateInformation (c.donnees.getData(), (int) c.donnees.getSize());

        const float quantite = p.getArbre().getRawParameterValue ("quantite")->load();
        switch (c.resultat)
        {
            case inchange:
                EXPECT_EQ (quantite, 12.0f);
                EXPECT_EQ (formeDe (p), formeAvant);
                EXPECT_EQ (p.lireFormePerso().points, marelo::pointsToutFaits (5));
                break;
            case restaure:
                EXPECT_EQ (quantite, 37.0f);
                EXPECT_EQ (p.lireFormePerso().points, modele.lireFormePerso().points);
                break;
            // "quantite" is not checked here, as the case with a single point carries no parameter
            // at all.
            case restaureFormeParDefaut:
                EXPECT_EQ (formeDe (p), texteDefaut);
                EXPECT_EQ (p.lireFormePerso().points, marelo::pointsParDefaut());
                break;
        }
        // Whatever was restored, the next save is well formed and uses the tree's own root name.
        const auto apres = etatDe (p);
        // The save is read back through the framework's own reader. The lowercase root is the
        // telling case: it is accepted on the way in, yet must not be carried into the next save.
        const auto xml = juce::AudioProcessor::getXmlFromBinary (apres.getData(), (int) apres.getSize());
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "MARELO");
    }
}

TEST (Etat, ValeursQuiNeSontPasDesNombres)
{
    // Not a number: the default; infinite or out of range: clamped. The host never sees either.
    MareloProcessor p;
    // Starts away from the defaults, so that the 100 expected for "quantite" must come from the
    // restore: an ignored "nan" would leave 37.
    personnaliser (p);
    const auto etat =
        binaire ("<MARELO formePerso=\"0 0 0;10000 10000 0\"><PARAM id=\"quantite\" value=\"nan\"/>"
                 "<PARAM id=\"seuil\" value=\"-inf\"/><PARAM id=\"bas\" value=\"1e9\"/></MARELO>");
    p.setStateInformation (etat.getData(), (int) etat.getSize());

    const std::pair<const char*, float> attendus[] = { { "quantite", 100.0f },
                                                       { "seuil", -60.0f },
                                                       { "bas", 10000.0f } };
    for (auto [id, valeur] : attendus)
        EXPECT_EQ (p.getArbre().getRawParameterValue (id)->load(), valeur) << id;

    // The corrected values must also be what is saved: loading that save into a new processor and
    // saving again has to give identical bytes.
    const auto sauve = etatDe (p);
    MareloProcessor relu;
    relu.setStateInformation (sauve.getData(), (int) sauve.getSize());
    EXPECT_EQ (etatDe (relu), sauve);
}

TEST (Etat, OctetsAuHasard)
{
    // One processor takes all the blocks in turn, so harm left by one can show up in a later one.
    // The fixed seed makes a failing run repeatable.
    MareloProcessor p;
    const auto bon = etatDe (p);
    juce::Random hasard (1234);

    for (int essai = 0; essai < 3000; ++essai)
    {
        juce::MemoryBlock m;
        if (essai % 3 == 0)
        {
            // A valid header followed by noise, or a valid state with bytes flipped.
            m = bon;
            // The limit is drawn again at each pass, which gives between one and eight writes. A
            // write may fall on the header, the text or the closing byte.
            for (int k = 0; k < 1 + hasard.nextInt (8); ++k)
                static_cast<char*> (m.getData())[hasard.nextInt ((int) m.getSize())] =
                    (char) hasard.nextInt (256);
        }
        else
        {
            m.setSize ((size_t) hasard.nextInt (200));
            for (size_t i = 0; i < m.getSize(); ++i)
                static_cast<char*> (m.getData())[i] = (char) hasard.nextInt (256);
            // One try in three is noise behind a valid magic, which gets past the first check with
            // a random length; the remaining third is pure noise. The size test keeps the copy
            // inside the block.
            if (essai % 3 == 1 && m.getSize() >= 8)
                std::memcpy (m.getData(), "VC2!", 4);
        }
        p.setStateInformation (m.getData(), (int) m.getSize());
    }

    // Whatever the noise managed to restore, the processor must still run a block and hold a shape
    // of 2 to 32 points.
    p.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> tampon (2, 256);
    tampon.clear();
    juce::MidiBuffer midi;
    p.processBlock (tampon, midi);
    const auto points = p.lireFormePerso().points;
    EXPECT_GE (points.size(), 2u);
    EXPECT_LE (points.size(), 32u);
}

TEST (Etat, UneSauvegardeConcurrenteVoitUneFormeEntiere)
{
    // While the message thread replaces the shape, directly or by restoring a state, another thread
    // saves: each save holds a whole, cleaned shape together with the parameters it went with.
    MareloProcessor p;
    const auto modele = etatDe (p);
    // Builds a state that differs from a new processor's only in "quantite" and the shape, the two
    // values the saving thread checks as a pair.
    auto etatAvec = [&] (float quantite, const char* forme)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (modele.getData(), (int) modele.getSize());
        xml->setAttribute ("formePerso", forme);
        xml->getChildByAttribute ("id", "quantite")->setAttribute ("value", quantite);
        juce::MemoryBlock m;
        juce::AudioProcessor::copyXmlToBinary (*xml, m);
        return m;
    };
    auto texte = [] (const std::vector<marelo::PointForme>& points)
    { return juce::String (marelo::texteDePoints (points)); };

    // Restored shapes that need cleaning: one unsorted, one too short (the default replaces it).
    const auto etatRampe = etatAvec (11, "10000 10000 0;0 0 0");
    const auto etatCourt = etatAvec (22, "5000 2000");
    // The only pairs a save may hold, in the order etape makes them. A restore sets both values,
    // while definirFormePerso changes the shape alone and keeps the current "quantite". A save
    // with 11 and the default shape, for instance, would mix two states.
    const std::pair<float, juce::String> attendus[] = { { 11.0f, texte (marelo::pointsToutFaits (4)) },
                                                        { 11.0f, texte (marelo::pointsToutFaits (5)) },
                                                        { 22.0f, texteDefaut },
                                                        { 22.0f, texte (marelo::pointsToutFaits (1)) } };
    // The steps must run in this cycle. Going from step 3 straight to step 1 would pair 22 with
    // shape 5, which is not in the list, and a correct save would be reported.
    auto etape = [&] (int i)
    {
        switch (i % 4)
        {
            case 0:
                p.setStateInformation (etatRampe.getData(), (int) etatRampe.getSize());
                break;
            case 1:
                p.definirFormePerso (marelo::pointsToutFaits (5), false);
                break;
            case 2:
                p.setStateInformation (etatCourt.getData(), (int) etatCourt.getSize());
                break;
            default:
                p.definirFormePerso (marelo::pointsToutFaits (1), false);
                break;
        }
    };
    // Puts the processor on a listed pair before the other thread starts, since a new one has a
    // "quantite" of 100, which is not listed. Ending on step 3 also lets the loop below begin at
    // step 0 without breaking the cycle.
    etape (2);
    etape (3);

    std::atomic<bool> arreter{ false };
    std::atomic<int> sauvegardes{ 0 };
    // Written by the saving thread alone and read only after join, so it needs no lock.
    std::vector<juce::String> fautes;
    std::thread sauveur (
        [&]
        {
            while (!arreter.load())
            {
                const auto m = etatDe (p);
                const auto xml = juce::AudioProcessor::getXmlFromBinary (m.getData(), (int) m.getSize());
                const auto* quantite = xml != nullptr ? xml->getChildByAttribute ("id", "quantite") : nullptr;
                const auto forme = xml != nullptr ? xml->getStringAttribute ("formePerso") : juce::String();
                // A save that cannot be read gives -1 here, which matches no pair, so it is
                // reported as a fault instead of being skipped.
                const auto vu = quantite != nullptr ? (float) quantite->getDoubleAttribute ("value") : -1.0f;
                const bool connu =
                    std::any_of (std::begin (attendus), std::end (attendus),
                                 [&] (const auto& a) { return a.first == vu && a.second == forme; });
                // Keeps the first five faults at most; one defect could otherwise fill the report
                // with thousands of lines.
                if (!connu && fautes.size() < 5)
                    fautes.push_back ("quantite " + juce::String (vu) + ", forme \"" + forme + "\"");
                ++sauvegardes;
            }
        });

    // Waits for a first save, so that the changes below do not all finish before the other thread
    // has begun.
    while (sauvegardes.load() == 0)
        std::this_thread::yield();
    for (int i = 0; i < 4000; ++i)
        etape (i);
    // The flag must be set before join, or the saving loop would not end. The thread completes the
    // save in hand before it stops.
    arreter = true;
    sauveur.join();

    // Guards against a run that proves nothing: with only a handful of saves, the two threads
    // would hardly have overlapped during the 4000 steps.
    EXPECT_GT (sauvegardes.load(), 100);
    for (const auto& faute : fautes)
        ADD_FAILURE() << "a save holds a shape that was never whole or current: " << faute;
}

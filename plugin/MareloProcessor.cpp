#include "MareloProcessor.h"

#include "LectureEtat.h"
#include "ListeParametres.h"
#include "NomHote.h"
#include "NomsEtat.h"

#include "TexteForme.h"

namespace
{
bool monoOuStereo (const juce::AudioChannelSet& set)
{
    return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
}

/** Drops the saved values that are not a number, which the framework would hand as they are to the
    parameter and the host (an infinite one is brought into the range). The parameter takes its
    default instead. */
void oublierValeursNaN (juce::ValueTree& lu)
{
    for (auto enfant : lu)
        if (enfant.hasProperty ("value") && std::isnan (static_cast<double> (enfant.getProperty ("value"))))
            enfant.removeProperty ("value", nullptr);
}
} // namespace

MareloProcessor::BusesProperties MareloProcessor::busesMarelo()
{
    using Set = juce::AudioChannelSet;
    return BusesProperties()
        .withInput ("Entree", Set::stereo(), true)
        .withOutput ("Sortie", Set::stereo(), true)
        .withInput ("Sidechain", Set::stereo(), false);
}

MareloProcessor::MareloProcessor()
    : AudioProcessor (busesMarelo())
    , arbre (*this, nullptr, marelo::etat::balise, marelo::creerDisposition())
{
    definirFormePerso (marelo::pointsParDefaut(), false);

    brancherMembre();
}

void MareloProcessor::brancherMembre()
{
    // Known by its program until the host gives its own name.
    connaitreHote ({});

    membre.fournirParametres = [this] { return solvane::reseau::listeParametres (*this); };

    // The leader's settings arrive on the message thread and go through the host like a user's change.
    membre.reglerValeur = [this] (const juce::String& id, float valeur)
    { solvane::reseau::reglerNormalise (arbre.getParameter (id), valeur); };

    membre.reglerBrut = [this] (const juce::String& id, float brut)
    { solvane::reseau::reglerEnUnites (arbre.getParameter (id), brut); };

    for (auto* p : getParameters())
        p->addListener (&ecouteParametres);

    if (!membre.isThreadRunning())
        membre.startThread (juce::Thread::Priority::low);
}

MareloProcessor::~MareloProcessor()
{
    for (auto* p : getParameters())
        p->removeListener (&ecouteParametres);
}

bool MareloProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& entree = layouts.getMainInputChannelSet();

    if (entree != layouts.getMainOutputChannelSet() || entree.size() < 1 || !monoOuStereo (entree))
        return false;

    if (layouts.inputBuses.size() > 1)
    {
        const auto& sidechain = layouts.getChannelSet (true, 1);
        if (sidechain.size() > 0 && !monoOuStereo (sidechain))
            return false;
    }

    return true;
}

void MareloProcessor::prepareToPlay (double sampleRate, int)
{
    moteur.preparer (sampleRate);
    // setLatencySamples notifies the host only when the value actually changes.
    setLatencySamples (moteur.anticipation());
}

void MareloProcessor::reset()
{
    moteur.remettreAZero();
}

void MareloProcessor::processBlock (juce::AudioBuffer<float>& tampon, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals pasDeDenormaux;

    const int nbPrincipaux =
        juce::jmin (juce::jlimit (1, 2, getMainBusNumInputChannels()), tampon.getNumChannels());

    const float* const* sidechain = nullptr;
    int nbSidechain = 0;
    if (getBusCount (true) > 1)
    {
        // The side-chain's channels follow the main input's in the buffer; a disabled bus has none.
        const int premier = getChannelIndexInProcessBlockBuffer (true, 1, 0);
        nbSidechain = juce::jlimit (
            0, 2, juce::jmin (getChannelCountOfBus (true, 1), tampon.getNumChannels() - premier));
        if (nbSidechain > 0)
            sidechain = tampon.getArrayOfReadPointers() + premier;
    }

    marelo::Moteur::Hote hote;
    if (auto* tete = getPlayHead())
    {
        if (const auto position = tete->getPosition())
        {
            hote.positionConnue = true;
            hote.enLecture = position->getIsPlaying();
            hote.bpm = position->getBpm().orFallback (120.0);
            hote.ppq = position->getPpqPosition().orFallback (0.0);
            hote.positionEnSortie = positionEnSortie_.load (std::memory_order_relaxed);
        }
    }
    bpmHote.store (hote.bpm);
    hoteEnLecture.store (hote.positionConnue && hote.enLecture);

    // A buffer without channels still runs the engine: its clock, detector and read-outs go on.
    moteur.traiter (tampon.getArrayOfWritePointers(), nbPrincipaux, sidechain, nbSidechain,
                    tampon.getNumSamples(), valeurs.reglages(), hote);
}

void MareloProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    juce::ValueTree copie;
    {
        // The shape's text and the tree itself change only under the state lock: the copy holds a
        // whole shape, the one that goes with its parameters. copyState flushes the parameter values
        // into the tree under the tree's own lock.
        const juce::ScopedLock verrou (verrouEtat);
        copie = arbre.copyState();
    }

    if (const auto xml = copie.createXml())
        copyXmlToBinary (*xml, destination);
}

void MareloProcessor::setStateInformation (const void* donnees, int taille)
{
    const auto xml = marelo::lireXmlEtat (donnees, taille);
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase (arbre.state.getType().toString()))
        return;

    // A root written in another case is accepted, and saved again under the tree's own name.
    xml->setTagName (arbre.state.getType().toString());
    auto nouvel = juce::ValueTree::fromXml (*xml);
    if (marelo::repeteUnePropriete (nouvel))
        return;

    oublierValeursNaN (nouvel);

    const auto texte = nouvel.getProperty (marelo::etat::proprieteForme).toString();
    auto points = marelo::pointsDeTexte (texte.toStdString());
    auto propres = marelo::nettoyerPoints (points ? std::move (*points) : marelo::pointsParDefaut());

    // The new parameters and their shape arrive together: a save never sees one without the other.
    // The framework calls the parameters' listeners from replaceState, under the state lock only.
    const juce::ScopedLock verrou (verrouEtat);
    arbre.replaceState (nouvel);
    installerForme (std::move (propres));
}

void MareloProcessor::definirFormePerso (std::vector<marelo::PointForme> points, bool prevenirHote)
{
    auto propres = marelo::nettoyerPoints (std::move (points));
    {
        const juce::ScopedLock verrou (verrouEtat);
        installerForme (std::move (propres));
    }

    if (prevenirHote)
        updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}

void MareloProcessor::installerForme (std::vector<marelo::PointForme> propres)
{
    arbre.state.setProperty (marelo::etat::proprieteForme, juce::String (marelo::texteDePoints (propres)),
                             nullptr);
    moteur.definirTable (propres);

    const juce::ScopedLock verrou (verrouForme);
    formePerso = std::move (propres);
}

marelo::FormePerso MareloProcessor::lireFormePerso() const
{
    const juce::ScopedLock verrou (verrouForme);
    return { formePerso };
}

void MareloProcessor::updateTrackProperties (const TrackProperties& properties)
{
    if (properties.name.isEmpty())
        return;

    membre.changerPiste (properties.name);
}

void MareloProcessor::setIHostApplication (Steinberg::FUnknown* hote)
{
    connaitreHote (marelo::nomHote::deVst3 (hote));
}

void MareloProcessor::connaitreHote (const juce::String& nomDonne)
{
    const auto nom = marelo::nomHote::nettoyer (nomDonne);
    positionEnSortie_.store (
        marelo::nomHote::estArdour (nom.isNotEmpty() ? nom : marelo::nomHote::duProgramme()));
    membre.setLogiciel (nom.isNotEmpty() ? nom : juce::String (juce::PluginHostType().getHostDescription()));
}

juce::String MareloProcessor::getNomPiste() const
{
    return membre.getPiste();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new MareloProcessor();
}

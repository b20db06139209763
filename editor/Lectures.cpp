// The read-outs: what the timer copies from the processor at each tick, and the status line.
#include "MareloEditor.h"
#include "MareloProcessor.h"

#include "ChoixFormes.h"

#include <cmath>

namespace
{
/** The tempo as the status line shows it: whole tempos without decimals, others with one. */
juce::String texteTempo (double bpm)
{
    if (!std::isfinite (bpm))
        bpm = 120.0;
    bpm = juce::jlimit (0.0, 1.0e6, bpm);
    if (bpm == std::floor (bpm))
        return juce::String (static_cast<juce::int64> (bpm));
    return juce::String (bpm, 1);
}
} // namespace

void MareloEditor::timerCallback()
{
    // Some desktops never report a dark-mode change: look once a second as well. The desktop's
    // scale is only ever looked at here.
    const auto maintenant = juce::Time::getMillisecondCounter();
    if (maintenant - dernierRegard >= 1000)
    {
        dernierRegard = maintenant;
        if (suivi != nullptr)
            suivi->verifier();
        appliquerEchelle();
    }

    const auto zones = lireProcesseur();
    // Painted in this same wake-up rather than at the window's next refresh: one wake of the
    // host's message thread per tick instead of two.
    if (!zones.isEmpty())
        if (auto* pair = getPeer())
            pair->performAnyPendingRepaintsNow();

    const auto intervalle = cadence.apres (!zones.isEmpty() || isMouseOverOrDragging (true));
    if (getTimerInterval() != intervalle)
        startTimer (intervalle);
}

juce::RectangleList<int> MareloEditor::lireProcesseur()
{
    const auto& m = processeur.getMoteur();

    // The audio thread may publish anything: keep the copies paintable.
    const float phase = m.phaseAffichee.load (std::memory_order_relaxed);
    lectures.phaseLue = std::isnan (phase) ? -1.0f : phase;
    const float gain = m.gainMin.load (std::memory_order_relaxed);
    lectures.gainAffiche = std::isnan (gain) ? 1.0f : juce::jlimit (0.0f, 1.0f, gain);
    const float niveau = m.niveauDb.load (std::memory_order_relaxed);
    lectures.niveauLateral = std::isnan (niveau) ? -100.0f : juce::jlimit (-100.0f, 100.0f, niveau);
    lectures.lateralBranche = m.sidechainPresente.load (std::memory_order_relaxed);
    lectures.tempoLu = processeur.bpmHote.load (std::memory_order_relaxed);
    lectures.coups = m.coups.load (std::memory_order_relaxed);

    if (lectures.coups != lectures.coupsVus)
    {
        lectures.coupsVus = lectures.coups;
        lectures.eclat = 1.0f;
    }
    else
    {
        lectures.eclat = juce::jmax (lectures.eclat - 0.12f, 0.0f);
    }

    auto zones = suivreCourbe();
    if (glisserEnRetard && formes != nullptr)
    {
        formes->repeindrePerso();
        zones.add (formes->getBounds());
    }
    glisserEnRetard = false;
    auto texte = texteStatutPour (lectures, estSidechain());
    if (texte != texteStatut)
    {
        texteStatut = std::move (texte);
        repaint (zoneStatut);
        zones.add (zoneStatut);
    }
    return zones;
}

juce::RectangleList<int> MareloEditor::suivreCourbe()
{
    // What the curve view shows changed as a whole (depth, mode, a shape chosen...): all of it is
    // repainted; otherwise only the places the moving parts leave and reach, and those where the
    // drawn shape or its marks changed.
    auto cle = cleCourbe();
    const auto geo = geometrieCourbe();
    auto mobiles = mobilesCourbe (geo, cle);
    juce::RectangleList<int> zones (cadreCourbe());
    if (cle == cleTic)
        zones = zonesChangees (geo, cle, mobilesTic, mobiles);
    else if (auto fixes = zonesFixesChangees (geo, cleTic, cle))
    {
        zones = std::move (*fixes);
        zones.add (zonesChangees (geo, cle, mobilesTic, mobiles));
    }
    for (const auto& r : zones)
        repaint (r);
    if (zonesDemandees.getNumRectangles() + zones.getNumRectangles() > 64)
        zonesDemandees.clear();
    else
        for (const auto& r : zones)
            zonesDemandees.addWithoutMerging (r);
    cleTic = std::move (cle);
    mobilesTic = std::move (mobiles);
    return zones;
}

juce::String MareloEditor::texteStatutPour (const Lectures& l, bool sidechain)
{
    if (!sidechain)
        return juce::String::fromUTF8 ("Calé sur le tempo du morceau : ") + texteTempo (l.tempoLu) + " BPM";
    if (!l.lateralBranche)
        return juce::String::fromUTF8 (
            "Rien de branché : dans ton logiciel, choisis la piste (kick ou autre) dans le menu "
            "« Side Chain » de Marelo.");
    if (!(l.niveauLateral >= -90.0f))
        return juce::String::fromUTF8 ("Entrée latérale branchée · en attente du son…");
    return juce::String::fromUTF8 ("Piste reçue : chaque coup au-dessus du seuil lance un creux.");
}

#pragma once

#include "Interposition.h"

#include <string>
#include <vector>

namespace marelo::stress
{
/** Whose code a call site of the audio thread belongs to. */
enum class Provenance
{
    /** The stack goes through the plug-in's own functions in the module. */
    plugin,
    /** The stack goes through the module, but only through the framework compiled into it (its
        VST3 wrapper, its processor and parameter classes). */
    cadre,
    /** The stack stays out of the module: this program's own hosting side. */
    hote
};

/** A call site with its frames named. */
struct SiteLu
{
    Sorte sorte;
    std::uint64_t nombre;
    Provenance provenance;
    /** One line per frame: object+offset (as addr2line wants it) and the function's name. */
    std::vector<std::string> cadres;
};

/** Reads the counter's call sites and names their frames in this executable and in the module
    with addr2line (from binutils). Without addr2line, or for a frame it cannot name, a site of the
    module counts as the plug-in's: the strict reading. Only while no watched thread runs. */
std::vector<SiteLu> lireSites (const std::string& cheminModule);

const char* nomProvenance (Provenance p) noexcept;
const char* nomSorte (Sorte s) noexcept;
} // namespace marelo::stress

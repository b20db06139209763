#include "Palette.h"

#include "CouleursMarque.h"

namespace marelo
{
namespace
{
    // Slot roles: 0 backdrop, 1 surface, 4 band box, 5 outline, 6-7 hover fills, 8-11 text from
    // main to dim, 15 knob track, 19 scale ticks, 21-22 accent, 23-24 strong accent, 25 text on
    // the strong accent, 26 veil of a hovered filled pill, 27 band handle, 33-34 corner resizer;
    // the others belong to the editor's own drawing.
    constexpr Palette sombre{
        { 0xFF0A0A0A,     0xFF141414,   0xFF262626, 0xFF141414,     0xFF0A0A0A,   0xFF333333, 0xFF333333,
          0xFF262626,     0xFFE8E4DC,   0xFFC8C4BC, 0x8CE8E4DC,     0x8CE8E4DC,   0xFF22C55E, 0xFFEF4444,
          0xFFF59E0B,     0xFF262626,   0xFF262626, 0xFF515151,     0x80262626,   0x4CE8E4DC, 0x38E8E4DC,
          marque::violet, marque::rose, 0xFF7C3AED, 0xFFC026D3,     0xFFFFFFFF,   0x1FFFFFFF, 0xFFE8E4DC,
          0xFF0A0A0A,     0xFFFFFFFF,   0xFFFFFFFF, marque::violet, marque::rose, 0xFFD3D3D3, 0xFF555555 }
    };

    constexpr Palette claire{ { 0xFFF4F3F8, 0xFFFFFFFF, 0xFFDDDBE6, 0xFFFDFDFF, 0xFFECEAF2, 0xFFD0CDDC,
                                0xFFEEEDF4, 0xFFEEEDF4, 0xFF17151F, 0xFF4B485E, 0xFF6D6A80, 0xFF8E8BA0,
                                0xFF1A8049, 0xFFC93A45, 0xFF9A5A08, 0xFFE6E4EE, 0x2417151F, 0x3A17151F,
                                0x1217151F, 0x5517151F, 0x3817151F, 0xFF8B5CF6, 0xFFD946EF, 0xFF7C3AED,
                                0xFFC026D3, 0xFFFFFFFF, 0x24FFFFFF, 0xFF17151F, 0xFFFDFDFF, 0xFF17151F,
                                0xFF0B1220, 0xFF7C3AED, 0xFFC026D3, 0xFFD0CDDC, 0xFFA8A5BA } };

    // Shared by every instance in the process; written and read on the message thread only.
    const Palette* courante = &sombre;
} // namespace

const Palette& paletteSombre() noexcept
{
    return sombre;
}

const Palette& paletteClaire() noexcept
{
    return claire;
}

const Palette& paletteCourante() noexcept
{
    return *courante;
}

void choisirPaletteClaire() noexcept
{
    courante = &claire;
}
} // namespace marelo

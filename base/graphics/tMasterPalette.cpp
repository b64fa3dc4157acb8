#include "base/graphics/tMasterPalette.h"

#include "base/graphics/tColour.h"
#include "platform/gdi/CDC.h"

#include <memory>

namespace CoreQuastel {

CPalette* MasterPalette()
{
    static const std::unique_ptr<CPalette> palette = [] {
        auto p = std::make_unique<CPalette>();
        LOGPALETTE log;
        int n = 0;
        auto add = [&](int r, int g, int b) {
            log.palPalEntry[n++] = PALETTEENTRY{static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b), 0};
        };
        for (int i = 0; i <= 16; ++i) {
            const tColour c(tColour::Named, i);
            add(c.Red(), c.Green(), c.Blue());
        }
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b) add(r * 51, g * 51, b * 51);
        // Greys between the cube's steps fill the rest.
        int i = 1;
        while (n < 256) {
            const int grey = i++ * 255 / 24;
            add(grey, grey, grey);   // counts n up
        }
        log.palNumEntries = static_cast<WORD>(n);
        p->CreatePalette(&log);
        return p;
    }();
    return palette.get();
}

}  // namespace CoreQuastel

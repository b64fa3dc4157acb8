#pragma once
// The palette the desktop realises in its frame window: the seventeen named colours first, then a
// 6 by 6 by 6 colour cube and a ramp of greys, 256 entries in all. On a true-colour screen
// realising it changes no entry; it serves the code that selects and realises it and the nearest
// colour look-ups that work on indexes.
class CPalette;

namespace CoreQuastel {

// The process-wide palette, made on first use.
CPalette* MasterPalette();

}  // namespace CoreQuastel

#pragma once
// The drawing objects' bitmap glyphs: a bitmap converted into a packed DIB in a movable global
// block, and drawn from one.
#include "platform/gdi/CDC.h"
#include "platform/win/Memory.h"

// The colour count of a DIB header (a 12-byte core header by its bit count; an info header by
// biClrUsed when set, else by its bit count): 2, 16 or 256 for 1, 4 and 8 bits, else 0.
WORD DibColorCount(const void* header);
// The colour table's bytes: the count times 3 after a core header, times 4 after an info header.
WORD DibPaletteBytes(const void* header);
// A packed DIB of the bitmap with the compression and bit count (0: the bitmap's planes times its
// bits per pixel), its colour table from the palette (the default palette when none); null
// without a bitmap or when the bits cannot be had.
HGLOBAL BitmapToDib(CBitmap* bitmap, DWORD compression, WORD bitCount, CPalette* palette);
// Draws the packed DIB stretched into the destination with the raster operation; without a DIB
// the destination is filled by PatBlt with the operation. The drawing call's answer; 0 when the
// block cannot be locked.
int DrawDib(CDC* dc, int x, int y, int width, int height, HGLOBAL dib, int xSrc, int ySrc, int srcWidth,
            int srcHeight, DWORD rop);

// The packed DIB of a glyph bitmap of the resource library, read once and kept for the process;
// null when the library does not have it.
HGLOBAL GlyphDib(UINT id);

#pragma once
// Windows BMP files read into and written from a packed device-independent bitmap (the 40-byte
// info header, the colour table and the pixel rows in one block).

#include "platform/gdi/Dib.h"

#include <memory>

// The packed DIB of a BMP file; null for a missing or unreadable file, a file that is not a BMP
// file, a header other than the 40-byte info header, or sizes the file does not hold.
std::unique_ptr<DibBlock> LoadDIB(const char* path);

// Writes a packed DIB as a BMP file (through a temporary file renamed into place): 0 when written,
// 20 for a null block, 3 for a block too short for its header and bits, 4 when the file cannot be
// written or the block's header is not the 40-byte info header. The image size of an uncompressed
// bitmap is recomputed and stored into the block's header.
unsigned short SaveDIB(DibBlock* dib, const char* path);

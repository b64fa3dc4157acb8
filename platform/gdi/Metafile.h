#pragma once
// Enhanced metafiles (EMF): pictures as a list of drawing records, read and played back through the
// device contexts of this layer, and recorded from a metafile device context. Records are checked
// with libuemf before they are read: a truncated or malformed file opens as nothing (a null
// handle), and playback stops at the first record that does not fit.
//
// Playback maps the picture's frame (rclFrame, hundredths of a millimetre) onto the destination
// rectangle, as the platform does. Supported records: lines and polylines (16- and 32-bit), poly-
// polylines and polypolygons, polygons, rectangles, ellipses, pens, solid brushes, stock objects,
// fonts and UTF-16 text, text and background colours, background mode, window and viewport origins
// and extents, the mapping mode, save and restore of the state; other records are skipped.
#include "platform/gdi/CDC.h"

#include <cstdint>
#include <string>
#include <vector>

struct ENHMETAHEADER {
    DWORD iType = 0;
    DWORD nSize = 0;
    RECT rclBounds{};   // device units of the reference device
    RECT rclFrame{};    // hundredths of a millimetre
    DWORD dSignature = 0;
    DWORD nVersion = 0;
    DWORD nBytes = 0;
    DWORD nRecords = 0;
    WORD nHandles = 0;
    WORD sReserved = 0;
    DWORD nDescription = 0;
    DWORD offDescription = 0;
    DWORD nPalEntries = 0;
    SIZE szlDevice{};      // reference device, pixels
    SIZE szlMillimeters{}; // reference device, millimetres
};

// A metafile held in memory (its bytes, checked when made).
struct EnhMetaFileData {
    std::vector<std::uint8_t> bytes;
};
using HENHMETAFILE = EnhMetaFileData*;

// The file's picture; null when it cannot be read or is not a well-formed EMF.
HENHMETAFILE GetEnhMetaFile(LPCSTR fileName);
// A picture from its bytes (null when they are not a well-formed EMF).
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data);
// Copies up to `size` bytes of the picture into `data` (all of them when data is null: answers
// the size).
UINT GetEnhMetaFileBits(HENHMETAFILE picture, UINT size, BYTE* data);
// Fills the header; answers its size, 0 for a null picture.
UINT GetEnhMetaFileHeader(HENHMETAFILE picture, UINT size, ENHMETAHEADER* header);
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE picture, const RECT* target);
BOOL DeleteEnhMetaFile(HENHMETAFILE picture);

// Recording: a device context whose drawing becomes EMF records. The frame (hundredths of a
// millimetre; null: the bounds of what was drawn) and the description are kept in the header;
// the reference device is that of `reference` (null: the screen). The file name, when given,
// receives the metafile at CloseEnhMetaFile (written to a temporary file and renamed).
HDC CreateEnhMetaFile(HDC reference, LPCSTR fileName, const RECT* frame, LPCSTR description);
HENHMETAFILE CloseEnhMetaFile(HDC dc);

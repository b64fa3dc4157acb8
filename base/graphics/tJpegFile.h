#pragma once
// JPEG images of bitmaps: the report graphs are written as baseline JPEG files at quality 100.
// Failures are told to the user in message boxes (through the prompter); no caller looks at them
// further. A file is written under a temporary name beside its target and renamed into place
// only when libjpeg finished it, so that a report page never shows a broken image.
class CBitmap;

class tJpegFile {
public:
    // Writes the bitmap (any depth) as a colour JPEG of quality 100; nothing when its pixels
    // cannot be read.
    static void SaveBitmap(const char* path, CBitmap& bitmap);
    // Writes width x height RGB triples (red first, rows top to bottom, no padding); with colour
    // false as one grey byte per pixel. False when nothing was written.
    static bool WriteJpeg(const char* path, const unsigned char* pixels, int width, int height, bool colour,
                          int quality);
    // Exchanges the first and third byte of every triple; false only without a buffer.
    static bool SwapRedBlue(unsigned char* pixels, int width, int height);
};

#pragma once
// The start-up picture: a borderless window with bitmap 185 of the resource library that closes
// itself two seconds after it appears, once the main window exists (it looks again every 200 ms
// until then), and then asks the main window for the tip of the day at start-up (command 33343).
#include "platform/mfc/Wnd.h"

#include <cstdint>
#include <string>
#include <vector>

struct BITMAPINFOHEADER;

// A device-independent bitmap read from a BMP file: the header with its colour table, and the
// pixel rows.
struct tSplashBitmap {
    std::vector<std::uint8_t> info;    // BITMAPINFO: header and colour table
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    // Reads an uncompressed BMP; false with a reason for a missing, truncated or unsupported file.
    bool Load(const std::string& path, std::string* error = nullptr);
};

// The number of palette colours of a bitmap: 2 to the bits per pixel up to 8 bits, else 0; a
// nonzero count of colours used replaces it. No palette is made for 0.
int PaletteFromBitmapInfo(const BITMAPINFOHEADER& header);

class tSplashWnd : public CWnd {
public:
    ~tSplashWnd() override;
    // Reads the bitmap and makes the window at the bitmap's size; false without the bitmap.
    BOOL Create(CWnd* parent);
    int OnCreate(void* cs);
    void OnPaint();
    void OnTimer(UINT_PTR id);
    const tSplashBitmap& Bitmap() const { return bitmap_; }

    static tSplashWnd* Current();

protected:
    void PostNcDestroy() override;

private:
    tSplashBitmap bitmap_;
    DECLARE_MESSAGE_MAP()
};

// The command line's splash flag, set once at start-up.
void EnableSplash(bool allowed);
// Shows the splash over the frame being made, when allowed and not already shown.
void ShowSplash(CWnd* parent);
// Closes the splash when the main window exists (and posts 33343 to it); else tries again in 200 ms.
void HideSplash();

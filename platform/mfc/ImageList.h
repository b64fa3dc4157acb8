#pragma once
// Image lists: equal-sized images (tool bar buttons, tree and list icons) kept side by side, each
// with an optional mask of the pixels that are not drawn.
#include "platform/gdi/CDC.h"
#include "platform/win/Cursor.h"

#include <cstdint>
#include <vector>

inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR24 = 0x0018;
inline constexpr UINT ILC_COLOR32 = 0x0020;
inline constexpr UINT ILD_NORMAL = 0x0000;
inline constexpr UINT ILD_TRANSPARENT = 0x0001;
inline constexpr COLORREF CLR_NONE = CLR_INVALID;
// Drawing an image blended with a colour: a quarter or a half of the colour over the image's
// pixels (the masked ones stay untouched). ILD_FOCUS and ILD_SELECTED are the quarter and the half
// with the system highlight colour, which CLR_DEFAULT names as the blend colour.
inline constexpr UINT ILD_BLEND25 = 0x0002;
inline constexpr UINT ILD_BLEND50 = 0x0004;
inline constexpr UINT ILD_FOCUS = ILD_BLEND25;
inline constexpr UINT ILD_SELECTED = ILD_BLEND50;
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000u;

class CImageList {
public:
    // Images of cx by cy pixels; with ILC_MASK each image has a mask. FALSE for sizes below 1 or
    // above 1024.
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    BOOL DeleteImageList();
    bool IsCreated() const { return cx_ > 0; }

    // Adds the images a bitmap holds side by side (its width a multiple of cx; a narrower
    // remainder is left out). The mask's set (white) pixels, or with a colour the pixels of that
    // colour, are not drawn. Answers the index of the first image added, -1 on failure.
    int Add(CBitmap* bitmap, CBitmap* mask);
    int Add(CBitmap* bitmap, COLORREF maskColour);
    int GetImageCount() const { return static_cast<int>(images_.size()); }
    BOOL GetIconSize(int& cx, int& cy) const;

    // Draws an image with its top-left corner at the point (logical coordinates); the masked
    // pixels are left as they are (the list has no background colour, as with CLR_NONE).
    BOOL Draw(CDC* dc, int index, POINT at, UINT style) const;
    // Draws as Draw does, blended with the foreground colour when the style asks for a blend
    // (CLR_DEFAULT or CLR_NONE: the system highlight colour). The size is the image's (cx and cy
    // of 0 or more than the image's keep the image's).
    BOOL DrawEx(CDC* dc, int index, POINT at, SIZE size, COLORREF background, COLORREF foreground, UINT style) const;
    // A cursor of an image with another image of the list laid over it (the overlay's masked pixels
    // let the image show; an overlay of -1 lays nothing), the hot spot at the top-left corner;
    // null for an index outside the list. The caller frees it (DestroyCursor).
    HCURSOR MakeCursor(int image, int overlay) const;
    // The pixels of an image, top row first, as 0xAARRGGBB: opaque, masked pixels fully transparent.
    // Empty for an index outside the list.
    std::vector<std::uint32_t> ImagePixels(int index) const;

private:
    struct Image {
        std::vector<std::uint32_t> pixels; // 0x00RRGGBB
        std::vector<bool> masked;
    };
    int AddStrip(const Bitmap& bits, const Bitmap* mask, const COLORREF* maskColour);

    int cx_ = 0;
    int cy_ = 0;
    UINT flags_ = 0;
    std::vector<Image> images_;
};



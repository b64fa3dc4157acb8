/*
 * Builds an icon file in memory from images whose pixels are given by functions of x and y. Each
 * image is first packed as a DIB, a header followed by colour rows and a one-bit mask, and the
 * file is then put together as a header, a directory and those DIBs. The DIBs have to be made
 * first, because the directory entries hold their sizes and offsets. Numbers are written low byte
 * first.
 */
#pragma once
// Icon files for tests: images of 24 or 32 bits per pixel with their masks, packed as an icon
// file's directory and DIB images.
#include <cstdint>
#include <functional>
#include <vector>

namespace suite_testing {

struct IcoImage {
    int width = 16;
    int height = 16;
    int bits = 24;  // 24 or 32
    // Colour 0x00RRGGBB of a pixel (x, y from the top left), and whether it is transparent.
    std::function<std::uint32_t(int, int)> colour = [](int, int) { return 0x000000u; };
    std::function<bool(int, int)> clear = [](int, int) { return false; };
    // 32 bits: the alpha of a pixel (the mask is written all opaque when set).
    std::function<std::uint8_t(int, int)> alpha;
};

inline void IcoPut16(std::vector<std::uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void IcoPut32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline std::vector<std::uint8_t> IcoDib(const IcoImage& image)
{
    std::vector<std::uint8_t> dib;
    IcoPut32(dib, 40);
    IcoPut32(dib, static_cast<std::uint32_t>(image.width));
    // An icon's DIB header counts the colour rows and the mask rows together, so a 16-pixel image
    // says 32.
    IcoPut32(dib, static_cast<std::uint32_t>(image.height * 2));
    IcoPut16(dib, 1);
    IcoPut16(dib, static_cast<unsigned>(image.bits));
    for (int i = 0; i < 6; ++i) IcoPut32(dib, 0);
    const size_t bytesPerPixel = static_cast<size_t>(image.bits / 8);
    // Rows are padded to a multiple of 4 bytes: 17 pixels of 24 bits take 51 bytes, stored as 52.
    const size_t stride = ((static_cast<size_t>(image.width) * bytesPerPixel + 3) / 4) * 4;
    for (int row = 0; row < image.height; ++row) {
        // DIB rows run from the bottom up, while the image's functions count y from the top.
        const int y = image.height - 1 - row;
        std::vector<std::uint8_t> line(stride, 0);
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t c = image.colour(x, y);
            std::uint8_t* p = line.data() + static_cast<size_t>(x) * bytesPerPixel;
            // Blue, green, red in memory.
            p[0] = static_cast<std::uint8_t>(c);
            p[1] = static_cast<std::uint8_t>(c >> 8);
            p[2] = static_cast<std::uint8_t>(c >> 16);
            // Without an alpha function the fourth byte stays 0 and the mask alone carries the
            // transparency.
            if (image.bits == 32) p[3] = image.alpha ? image.alpha(x, y) : 0;
        }
        dib.insert(dib.end(), line.begin(), line.end());
    }
    // One bit per pixel, padded to 4 bytes: 32 pixels take 4 bytes, 33 take 8.
    const size_t maskStride = ((static_cast<size_t>(image.width) + 31) / 32) * 4;
    for (int row = 0; row < image.height; ++row) {
        const int y = image.height - 1 - row;
        std::vector<std::uint8_t> line(maskStride, 0);
        // A set bit means transparent, the leftmost pixel in the highest bit: x = 10 sets 0x20 in
        // byte 1.
        for (int x = 0; x < image.width; ++x)
            if (!image.alpha && image.clear(x, y)) line[static_cast<size_t>(x) / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        dib.insert(dib.end(), line.begin(), line.end());
    }
    return dib;
}

// An icon file of the images, in order.
inline std::vector<std::uint8_t> IcoFile(const std::vector<IcoImage>& images)
{
    std::vector<std::vector<std::uint8_t>> dibs;
    for (const IcoImage& image : images) dibs.push_back(IcoDib(image));
    std::vector<std::uint8_t> out;
    IcoPut16(out, 0);
    IcoPut16(out, 1);
    IcoPut16(out, static_cast<unsigned>(images.size()));
    // The first DIB follows the 6-byte header and 16 bytes per directory entry: at 38 for two
    // images.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        // The directory has one byte for each dimension, and 0 stands for 256.
        out.push_back(static_cast<std::uint8_t>(images[i].width >= 256 ? 0 : images[i].width));
        out.push_back(static_cast<std::uint8_t>(images[i].height >= 256 ? 0 : images[i].height));
        out.push_back(0);
        out.push_back(0);
        IcoPut16(out, 1);
        IcoPut16(out, static_cast<unsigned>(images[i].bits));
        IcoPut32(out, static_cast<std::uint32_t>(dibs[i].size()));
        IcoPut32(out, offset);
        offset += static_cast<std::uint32_t>(dibs[i].size());
    }
    for (const auto& dib : dibs) out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

} // namespace suite_testing

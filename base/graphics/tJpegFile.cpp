/*
 * Writes a bitmap to disk as a JPEG through libjpeg. SaveBitmap turns the bitmap into packed RGB
 * rows, top row first, and passes them to WriteJpeg, which reduces them to grey if asked,
 * compresses into a temporary file and renames it to the requested path. CompressRows makes the
 * libjpeg calls; a fatal library error jumps back into it through the shared tJpegErrorContext,
 * which carries the message out to WriteJpeg for display.
 */
#include "base/graphics/tJpegFile.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/Dib.h"
#include "platform/mfc/Prompter.h"

#include <csetjmp>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// libjpeg's error manager with its fatal exit replaced: the message is kept and control returns
// to the compressing frame, which has no object with a destructor between it and libjpeg.
struct tJpegErrorContext {
    // Must stay the first member: libjpeg hands back only a pointer to this manager, and
    // JpegFatalExit casts it to the whole context.
    jpeg_error_mgr manager;
    std::jmp_buf returnPoint;
    // 200 characters is the length libjpeg's format_message may fill (JMSG_LENGTH_MAX).
    char message[200];
};

// libjpeg requires that this handler never returns, so it leaves by longjmp, which is valid only
// while CompressRows is still running.
extern "C" void JpegFatalExit(j_common_ptr info)
{
    auto* context = reinterpret_cast<tJpegErrorContext*>(info->err);
    context->message[0] = 0;
    (*info->err->format_message)(info, context->message);
    std::longjmp(context->returnPoint, 1);
}

// Compresses the rows into the open file; false after a fatal libjpeg error, whose text is then
// in the context. Only plain C data lives in this frame.
bool CompressRows(std::FILE* file, const unsigned char* rows, int width, int height, int components, int quality,
                  tJpegErrorContext& context)
{
    jpeg_compress_struct info;
    // With the structure zeroed, the destroy call in the error branch finds no memory manager to
    // release if the failure comes before one exists.
    std::memset(&info, 0, sizeof info);
    // The error manager is installed before jpeg_create_compress because creation itself can
    // report an error.
    info.err = jpeg_std_error(&context.manager);
    context.manager.error_exit = JpegFatalExit;
    // Returns 0 when first called and 1 when JpegFatalExit jumps here, so the branch runs only
    // after a fatal error.
    if (setjmp(context.returnPoint)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    // The defaults depend on in_color_space, so that is set first; they also set a quality, so
    // jpeg_set_quality has to follow.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(components);
    // jpeg_write_scanlines advances next_scanline, which is both the loop counter and the index of
    // the row to send.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rows + info.next_scanline * rowBytes);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

// Exchanges bytes 0 and 2 of each three-byte pixel in place, so a second call restores the data.
// Pixels must be contiguous: rows with padding have to be passed one at a time. A zero or negative
// size changes nothing and still returns true.
bool tJpegFile::SwapRedBlue(unsigned char* pixels, int width, int height)
{
    if (!pixels) return false;
    const std::size_t n = static_cast<std::size_t>(width > 0 ? width : 0) * static_cast<std::size_t>(height > 0 ? height : 0);
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char* p = pixels + 3 * i;
        const unsigned char first = p[0];
        p[0] = p[2];
        p[2] = first;
    }
    return true;
}

// Expects packed three-byte RGB pixels, top row first, even when colour is false. Output for
// "a.jpg" is built in "a.jpg.part", so a failed compression leaves the file at the requested path
// untouched. Failures after the argument check show a message box as well as returning false.
bool tJpegFile::WriteJpeg(const char* path, const unsigned char* pixels, int width, int height, bool colour,
                          int quality)
{
    if (!path || !pixels || width <= 0 || height <= 0) return false;
    std::vector<unsigned char> grey;
    if (!colour) {
        try {
            grey.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        } catch (const std::bad_alloc&) {
            PrompterMessageBox("Memory error", "", MB_OK);
            return false;
        }
        for (std::size_t i = 0; i < grey.size(); ++i) {
            const unsigned char* p = pixels + 3 * i;
            // Weighted luminance, with the fraction cut off: pure red (255, 0, 0) gives 76.245,
            // stored as 76.
            grey[i] = static_cast<unsigned char>(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
        }
    }

    const std::string target = path;
    const std::string temporary = target + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        char text[1200];
        std::snprintf(text, sizeof text, "tJpegFile :\nCan't open %s\n", path);
        PrompterMessageBox(text, "", MB_OK);
        return false;
    }
    tJpegErrorContext context;
    const bool compressed = CompressRows(file, colour ? pixels : grey.data(), width, height, colour ? 3 : 1, quality,
                                         context);
    // Closing flushes buffered data and can fail on its own, so its result is kept and checked
    // before the rename. The file is closed on both outcomes, ahead of any remove or rename.
    const bool closed = std::fclose(file) == 0;
    if (!compressed) {
        std::remove(temporary.c_str());
        PrompterMessageBox(context.message, "JPEG Fatal Error", MB_OK | MB_ICONERROR);
        return false;
    }
    if (!closed || std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        char text[1200];
        std::snprintf(text, sizeof text, "tJpegFile :\nCan't open %s\n", path);
        PrompterMessageBox(text, "", MB_OK);
        return false;
    }
    return true;
}

// Returns without a message if the bitmap can't be described or read; only WriteJpeg reports to
// the user. Both paths save in colour at quality 100.
void tJpegFile::SaveBitmap(const char* path, CBitmap& bitmap)
{
    BITMAP description;
    if (!bitmap.GetBitmap(&description) || description.bmWidth <= 0 || description.bmHeight <= 0) return;
    const int width = description.bmWidth;
    const int height = description.bmHeight;

    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<unsigned char> pixels(rowBytes * static_cast<std::size_t>(height));

    if (description.bmBitsPixel == 24) {
        // A 24-bit bitmap's own pixels, read straight into packed RGB rows, top first.
        const std::shared_ptr<Bitmap> source = bitmap.GetBits();
        // The loop below reads one value per pixel, so the count must match the described size
        // exactly.
        if (!source || source->pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return;
        if (static_cast<std::size_t>(description.bmWidthBytes) < rowBytes) return;
        for (int y = 0; y < height; ++y) {
            unsigned char* row = pixels.data() + static_cast<std::size_t>(y) * rowBytes;
            for (int x = 0; x < width; ++x) {
                // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x112233 becomes
                // the bytes 11, 22, 33 in hexadecimal.
                const std::uint32_t v = source->Pixel(x, y);
                row[3 * x] = static_cast<unsigned char>((v >> 16) & 0xFF);
                row[3 * x + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
                row[3 * x + 2] = static_cast<unsigned char>(v & 0xFF);
            }
        }
        WriteJpeg(path, pixels.data(), width, height, true, 100);
        return;
    }

    // Any other depth: a 24-bit device-independent copy, its rows bottom up, each padded to 32
    // bits.
    BITMAPINFO info{};
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    std::vector<unsigned char> bits;
    {
        CDC screen;
        if (!screen.CreateCompatibleDC(nullptr)) return;
        // With a null buffer GetDIBits copies no pixels and only fills in the header, whose
        // biSizeImage then sizes the buffer for the second call.
        if (!screen.GetDIBits(&bitmap, 0, static_cast<UINT>(height), nullptr, &info, DIB_RGB_COLORS)) return;
    }
    // Rounds a row up to whole 32-bit words: a width of 5 needs 15 bytes and occupies (120 + 31) /
    // 32 * 4 = 16.
    const std::size_t stride = ((static_cast<std::size_t>(width) * 24 + 31) / 32) * 4;
    // Guarantees that the copy loop, which steps by stride, stays inside the buffer.
    if (info.bmiHeader.biSizeImage < stride * static_cast<std::size_t>(height)) return;
    bits.resize(info.bmiHeader.biSizeImage);
    {
        CDC screen;
        if (!screen.CreateCompatibleDC(nullptr)) return;
        if (!screen.GetDIBits(&bitmap, 0, static_cast<UINT>(height), bits.data(), &info, DIB_RGB_COLORS)) return;
    }

    // Packed RGB rows, top first, each row read with the copy's own row length.
    for (int y = 0; y < height; ++y) {
        // Flips the row order: with a height of 4, output row 0 comes from stored row 3.
        const unsigned char* source = bits.data() + static_cast<std::size_t>(height - 1 - y) * stride;
        unsigned char* row = pixels.data() + static_cast<std::size_t>(y) * rowBytes;
        // Copies rowBytes rather than stride, which drops the padding; the swap then turns the
        // stored blue, green, red order into RGB.
        std::memcpy(row, source, rowBytes);
        SwapRedBlue(row, width, 1);
    }
    WriteJpeg(path, pixels.data(), width, height, true, 100);
}

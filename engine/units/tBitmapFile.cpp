/*
 * Reads a BMP file into one packed block of header, colour table and pixel rows, and writes such a
 * block back. Loading takes the whole file into memory, settles the colour count and image size,
 * then copies the three parts and stores the settled numbers in the block's header. Saving works
 * out the sizes again, checks them against the block and puts a 14-byte file header in front. Both
 * directions share the row size calculation and the limit on image bytes.
 */
#include "engine/units/tBitmapFile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// At 1 GiB the image size also fits the header's 32-bit field.
constexpr std::uint64_t kBitmapLargestImage = 1ull << 30;

// Assembling bytes keeps the result independent of host byte order and alignment. The top byte is
// widened to unsigned first, because shifting a value of 128 or more by 24 would run into the sign
// bit of an int.
std::uint32_t ReadU32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }
std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void WriteU32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

void WriteU16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Bytes of the pixel rows of a bitmap; 0 when the sizes make no sense.
std::uint64_t RowBytes(std::int32_t width, std::uint16_t bitCount, std::int32_t height)
{
    if (width <= 0 || bitCount == 0 || bitCount > 32)
        return 0;
    // Rows are padded to a multiple of four bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) /
    // 32 = 8 words, so 32 bytes.
    const std::uint64_t row = (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4;
    // A negative height marks a bitmap stored top row first. It is widened before negation because
    // the lowest 32-bit value has no positive counterpart. A zero height gives 0 bytes.
    const std::uint64_t rows = height < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(height))
                                          : static_cast<std::uint64_t>(height);
    return row * rows;
}

} // namespace

std::unique_ptr<DibBlock> LoadDIB(const char* path)
{
    if (!path)
        return nullptr;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* file = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::uint64_t length = bytes.size();
    // The file starts with the letters BM, which read as 0x4D42 in little-endian order. The length
    // test comes first so the read stays inside the data.
    if (length < 14 || ReadU16(file) != 0x4D42)
        return nullptr;
    if (length < 14 + 40)
        return nullptr;
    const std::uint8_t* info = file + 14;
    if (ReadU32(info) != 40)
        return nullptr;
    const std::int32_t width = static_cast<std::int32_t>(ReadU32(info + 4));
    const std::int32_t height = static_cast<std::int32_t>(ReadU32(info + 8));
    const std::uint16_t bitCount = ReadU16(info + 14);
    std::uint32_t colours = ReadU32(info + 32);
    const bool fillColours = colours == 0;
    // A count of zero stands for the full table: 2, 16 or 256 entries for 1, 4 or 8 bits. Other
    // depths then have no table, while a count given explicitly is kept, even at 24 bits.
    if (fillColours && bitCount != 24)
        colours = bitCount == 1 || bitCount == 4 || bitCount == 8 ? (1u << bitCount) : 0;
    if (colours > 256)
        return nullptr;
    std::uint64_t imageSize = ReadU32(info + 20);
    if (imageSize == 0)
        imageSize = RowBytes(width, bitCount, height);
    if (imageSize == 0 || imageSize > kBitmapLargestImage)
        return nullptr;

    auto dib = std::make_unique<DibBlock>(40 + 4 * static_cast<std::size_t>(colours) + imageSize, 0);
    std::copy(info, info + 40, dib->data());
    if (fillColours)
        WriteU32(dib->data() + 32, colours);
    WriteU32(dib->data() + 20, static_cast<std::uint32_t>(imageSize));
    // A short colour table does not fail the load.
    std::uint64_t position = 14 + 40;
    // Copies no more than the file holds after the 54 header bytes: with 100 bytes left and 256
    // colours, 100 of the 1024 table bytes are taken.
    const std::uint64_t table = std::min<std::uint64_t>(4ull * colours, length - position);
    std::copy(file + position, file + position + table, dib->data() + 40);
    position += table;
    const std::uint32_t offset = ReadU32(file + 10);
    // A stored offset wins over the computed position, as a file may have a gap before its pixels.
    if (offset != 0)
        position = offset;
    // The first comparison keeps the unsigned subtraction from wrapping round.
    if (position > length || length - position < imageSize)
        return nullptr;
    std::copy(file + position, file + position + imageSize, dib->data() + 40 + 4 * colours);
    return dib;
}

unsigned short SaveDIB(DibBlock* dib, const char* path)
{
    if (!dib)
        return 20;
    if (!path)
        return 4;
    if (dib->size() < 40)
        return 3;
    std::uint8_t* header = dib->data();
    if (ReadU32(header) != 40)
        return 4;
    const std::uint64_t tableSize = DIBColourTableSize(header);
    const std::uint32_t compression = ReadU32(header + 16);
    std::uint64_t imageSize = ReadU32(header + 20);
    // Values 1 and 2 are the run-length encodings, whose size depends on the data, so the stored
    // size is kept.
    if (compression != 1 && compression != 2) {
        imageSize = RowBytes(static_cast<std::int32_t>(ReadU32(header + 4)), ReadU16(header + 14),
                             static_cast<std::int32_t>(ReadU32(header + 8)));
        if (imageSize > kBitmapLargestImage)
            return 3;
        WriteU32(header + 20, static_cast<std::uint32_t>(imageSize));
    }
    const std::uint64_t dibSize = 40 + tableSize + imageSize;
    // A longer block is accepted; the bytes past dibSize are not written.
    if (dib->size() < dibSize)
        return 3;

    std::uint8_t fileHeader[14] = {};
    WriteU16(fileHeader, 0x4D42);
    WriteU32(fileHeader + 2, static_cast<std::uint32_t>(dibSize + 14));
    // The pixel offset is 54 for a bitmap without a colour table. The reserved bytes 6 to 9 stay
    // zero.
    WriteU32(fileHeader + 10, static_cast<std::uint32_t>(14 + 40 + tableSize));

    const std::string target(path);
    // The process id keeps two processes that save to the same path apart. The temporary file lies
    // in the target's directory, so the rename stays within one file system.
    const std::string temp = target + ".tmp" + std::to_string(static_cast<long>(getpid()));
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return 4;
        out.write(reinterpret_cast<const char*>(fileHeader), sizeof fileHeader);
        out.write(reinterpret_cast<const char*>(dib->data()), static_cast<std::streamsize>(dibSize));
        // Buffered data may fail only when it reaches the disk, so flush before testing the
        // stream. The enclosing block closes the file before it is renamed.
        out.flush();
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            return 4;
        }
    }
    // Until this succeeds an existing target keeps its old content; each failure after the
    // temporary file is opened removes that file.
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        return 4;
    }
    return 0;
}

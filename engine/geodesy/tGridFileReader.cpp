/*
 * Opens a grid file and extracts its description after checking the header and the record it
 * points to. The derived readers supply only their title and header size to CheckedDescription,
 * which does its reading through ReadAt, so Open must have succeeded first. Any failed read or
 * check gives an empty text.
 */
#include "engine/geodesy/tGridFileReader.h"

#include <cstring>
#include <string>

tGridFileReader::~tGridFileReader() { Close(); }

bool tGridFileReader::Open(const tString& folder, const tString& fileName)
{
    // Lets one reader be opened repeatedly without leaking the previous handle.
    Close();
    std::string path = folder.GetString();
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
    path += fileName.GetString();
    file_ = std::fopen(path.c_str(), "rb");
    return file_ != nullptr;
}

bool tGridFileReader::ReadAt(std::uint32_t position, void* buffer, std::uint32_t count)
{
    if (!file_ || std::fseek(file_, static_cast<long>(position), SEEK_SET) != 0)
        return false;
    return std::fread(buffer, 1, count, file_) == count;
}

void tGridFileReader::Close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

tString tGridFileReader::Description() { return tString(); }

namespace {

std::uint32_t gfrUInt32(const unsigned char* p)
{
    // Assembled byte by byte as little-endian, whatever the host's byte order or alignment.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

tString tGridFileReader::CheckedDescription(const char* title, std::uint32_t headerSize)
{
    // headerSize must not exceed these 45 bytes.
    unsigned char header[45] = {};
    unsigned char record[146] = {};
    // Counts the terminating zero, which the file must hold too. For the combined grid it is 33,
    // so the record's position is read from bytes 37 to 40.
    const std::uint32_t titleSize = static_cast<std::uint32_t>(std::strlen(title)) + 1;
    if (!ReadAt(0, header, headerSize))
        return tString();
    if (!ReadAt(gfrUInt32(header + 4 + titleSize), record, sizeof record))
        return tString();
    const auto kind = static_cast<std::int32_t>(gfrUInt32(header));
    const auto value = static_cast<std::int16_t>(record[0] | record[1] << 8);
    if (kind != 1 || std::memcmp(header + 4, title, titleSize) != 0 || value < 0 ||
        std::memcmp(record + 2, "VRZ GRID FILE", 14) != 0)
        return tString();
    const char* text = reinterpret_cast<const char*>(record + 16);
    // The text fills the record's last 130 bytes and need not be terminated, hence the bounded
    // length.
    return tString(std::string(text, strnlen(text, 130)).c_str());
}

tString tProjectionGridFileReader::Description()
{
    return CheckedDescription("Corvane Combined Projection Grid", 45);
}

tString tShiftGridFileReader::Description() { return CheckedDescription("Corvane Projection Shift Grid", 42); }

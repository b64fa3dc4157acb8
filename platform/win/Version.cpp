/*
 * Reads version information from a file into a VersionData, then packs that into one flat block
 * which callers hold and query. The first bytes choose the reader: an ELF file is searched for its
 * version section, anything else is scanned as text for a version line. The size call and the copy
 * call each read the file afresh and build the same block, so the size answered is the length the
 * copy needs. VerQueryValue works on the block alone and hands out pointers into it, which last
 * only as long as the caller's buffer.
 */
#include "platform/win/Version.h"

#include "platform/win/WinBase.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

namespace version_impl {

constexpr char kSection[] = ".corvane.version";
constexpr char kBlockMagic[4] = {'C', 'V', 'V', 'I'};
constexpr char kInfoMagic[4] = {'C', 'V', 'V', 'Q'};
constexpr size_t kTextLimit = 4u << 20;  // a resource library's .ui file is far smaller
constexpr char kStringPrefix[] = "\\StringFileInfo\\040904E4\\";

struct VersionData {
    WORD file[4] = {};
    WORD product[4] = {};
    std::vector<std::pair<std::string, std::string>> strings;
};

std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t le64(const unsigned char* p) { return le32(p) | (static_cast<std::uint64_t>(le32(p + 4)) << 32); }

// Succeeds only when all the bytes asked for arrive. The clear comes first because an earlier
// short read leaves the stream in a failed state, in which the seek would fail too.
bool readAt(std::ifstream& in, std::uint64_t offset, size_t size, std::vector<unsigned char>& out)
{
    out.resize(size);
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    if (!in) return false;
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
    return static_cast<size_t>(in.gcount()) == size;
}

// The block of the version section: magic, eight numbers, name and value texts.
bool parseBlock(const std::vector<unsigned char>& b, VersionData& v)
{
    // The fixed part takes 20 bytes: 4 of magic and eight 16-bit numbers, the file version at 4
    // and the product version at 12.
    if (b.size() < 20 || std::memcmp(b.data(), kBlockMagic, 4) != 0) return false;
    for (int k = 0; k < 4; ++k) v.file[k] = le16(&b[4 + 2 * k]);
    for (int k = 0; k < 4; ++k) v.product[k] = le16(&b[12 + 2 * k]);
    size_t at = 20;
    // Takes the zero-terminated text at the cursor and steps past its terminator; without a
    // terminator before the end of the block it fails and leaves the cursor where it was.
    const auto text = [&](std::string& out) {
        const void* end = at < b.size() ? std::memchr(&b[at], 0, b.size() - at) : nullptr;
        if (!end) return false;
        const size_t n = static_cast<const unsigned char*>(end) - &b[at];
        out.assign(reinterpret_cast<const char*>(&b[at]), n);
        at += n + 1;
        return true;
    };
    for (;;) {
        std::string name, value;
        if (at >= b.size()) return true;  // a block without the closing empty name still reads
        if (!text(name)) return false;
        if (name.empty()) return true;
        // A name without a complete value fails the whole block, not just this pair.
        if (!text(value)) return false;
        v.strings.emplace_back(std::move(name), std::move(value));
    }
}

// The version section of an ELF64 little-endian file.
bool readElf(std::ifstream& in, std::uint64_t fileSize, VersionData& v)
{
    std::vector<unsigned char> h;
    // Byte 4 of an ELF header gives the class (2 is 64-bit) and byte 5 the byte order (1 is
    // little-endian); the offsets used below hold for that layout only.
    if (!readAt(in, 0, 64, h) || h[4] != 2 || h[5] != 1) return false;
    const std::uint64_t shoff = le64(&h[0x28]);
    const std::uint16_t shentsize = le16(&h[0x3A]), shnum = le16(&h[0x3C]), shstrndx = le16(&h[0x3E]);
    // The table size is compared with what remains after shoff, not added to it, so a huge offset
    // cannot wrap around and pass. The shoff test must stay ahead of the subtraction for the same
    // reason.
    if (shentsize < 64 || shnum == 0 || shstrndx >= shnum || shoff > fileSize ||
        static_cast<std::uint64_t>(shentsize) * shnum > fileSize - shoff)
        return false;
    std::vector<unsigned char> sections;
    if (!readAt(in, shoff, static_cast<size_t>(shentsize) * shnum, sections)) return false;
    // Steps by the entry size the file states, which may exceed 64. Within an entry, offset 0
    // holds the name's place in the string table, 0x18 the file offset and 0x20 the size.
    const auto field = [&](unsigned index, size_t offset) { return &sections[index * shentsize + offset]; };
    const std::uint64_t strOff = le64(field(shstrndx, 0x18)), strSize = le64(field(shstrndx, 0x20));
    if (strOff > fileSize || strSize > fileSize - strOff || strSize > (1u << 24)) return false;
    std::vector<unsigned char> names;
    if (!readAt(in, strOff, static_cast<size_t>(strSize), names)) return false;
    for (unsigned k = 0; k < shnum; ++k) {
        const std::uint32_t nameAt = le32(field(k, 0));
        if (nameAt >= names.size()) continue;
        const size_t room = names.size() - nameAt;
        // The length is compared first, so a section whose name merely starts with the wanted one
        // does not match; strnlen keeps the search inside the table when a name lacks its
        // terminator.
        if (strnlen(reinterpret_cast<const char*>(&names[nameAt]), room) != sizeof kSection - 1 ||
            std::memcmp(&names[nameAt], kSection, sizeof kSection - 1) != 0)
            continue;
        const std::uint64_t off = le64(field(k, 0x18)), size = le64(field(k, 0x20));
        if (off > fileSize || size > fileSize - off || size > (1u << 20)) return false;
        std::vector<unsigned char> block;
        // The first section with the name decides: if its block does not parse, no later section
        // is tried.
        return readAt(in, off, static_cast<size_t>(size), block) && parseBlock(block, v);
    }
    return false;
}

// A resource library's .ui file: the line  version a b c d "text".
bool readUi(std::ifstream& in, std::uint64_t fileSize, VersionData& v)
{
    if (fileSize > kTextLimit) return false;
    std::vector<unsigned char> bytes;
    if (!readAt(in, 0, static_cast<size_t>(fileSize), bytes)) return false;
    const std::string text(bytes.begin(), bytes.end());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // The last line may lack a newline; pos then passes the end of the text and the loop
        // stops.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        size_t k = 0;
        while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
        // The keyword must stand alone after any indent: "version 3 13 0 0" goes on, while
        // "versions 3" is skipped like any other line.
        if (line.compare(k, 7, "version") != 0 || (k + 7 < line.size() && !std::isspace(static_cast<unsigned char>(line[k + 7]))))
            continue;
        k += 7;
        WORD numbers[4];
        for (WORD& n : numbers) {
            while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
            size_t start = k;
            unsigned long value = 0;
            // Stops as soon as the value exceeds 16 bits, so a long run of digits cannot overflow:
            // for 700000 it ends at 70000, which the next check rejects.
            while (k < line.size() && std::isdigit(static_cast<unsigned char>(line[k])) && value <= 0xFFFF)
                value = value * 10 + static_cast<unsigned long>(line[k++] - '0');
            // Once the keyword has matched, a malformed line ends the search with failure. A
            // dotted "3.13" fails here too, since the second number would start at the dot.
            if (k == start || value > 0xFFFF) return false;
            n = static_cast<WORD>(value);
        }
        while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
        if (k >= line.size() || line[k] != '"') return false;
        // The text runs to the next quote, with no escapes, and whatever follows on the line is
        // ignored.
        const size_t close = line.find('"', k + 1);
        if (close == std::string::npos) return false;
        for (int j = 0; j < 4; ++j) v.file[j] = v.product[j] = numbers[j];
        v.strings.emplace_back("FileVersion", line.substr(k + 1, close - k - 1));
        return true;
    }
    return false;
}

bool readVersion(LPCSTR fileName, VersionData& v)
{
    if (!fileName) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        return false;
    }
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        SetLastError(static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    // tellg answers -1 on failure, which counts as an empty file here.
    const std::uint64_t size = end > 0 ? static_cast<std::uint64_t>(end) : 0;
    std::vector<unsigned char> head;
    bool ok = false;
    // 64 bytes is the size of the ELF64 header, so a shorter file goes to the text reader whatever
    // it starts with.
    if (size >= 64 && readAt(in, 0, 4, head) && std::memcmp(head.data(), "\x7F" "ELF", 4) == 0)
        ok = readElf(in, size, v);
    else
        ok = readUi(in, size, v);
    // Set for either reader, so a damaged version block and a file without one look the same to
    // the caller.
    if (!ok) SetLastError(static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    return ok;
}

// The caller's copy: magic, total length, the fixed information, the count, then the texts.
std::vector<unsigned char> serialise(const VersionData& v)
{
    // Zeroed first, so the flags, type and date fields that are not filled in read as 0.
    VS_FIXEDFILEINFO fixed{};
    fixed.dwSignature = VS_FFI_SIGNATURE;
    fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
    // Two 16-bit parts share each DWORD, the first in the high half: 3.13 gives 0x0003000D.
    fixed.dwFileVersionMS = (static_cast<DWORD>(v.file[0]) << 16) | v.file[1];
    fixed.dwFileVersionLS = (static_cast<DWORD>(v.file[2]) << 16) | v.file[3];
    fixed.dwProductVersionMS = (static_cast<DWORD>(v.product[0]) << 16) | v.product[1];
    fixed.dwProductVersionLS = (static_cast<DWORD>(v.product[2]) << 16) | v.product[3];
    // The texts start at byte 64: 8 for magic and total length, 52 for the fixed information, 4
    // for the count. VerQueryValue relies on the same offsets, so both must change together.
    std::vector<unsigned char> out(8 + sizeof fixed + 4);
    std::memcpy(out.data(), kInfoMagic, 4);
    std::memcpy(out.data() + 8, &fixed, sizeof fixed);
    const std::uint32_t count = static_cast<std::uint32_t>(v.strings.size());
    std::memcpy(out.data() + 8 + sizeof fixed, &count, 4);
    for (const auto& [name, value] : v.strings) {
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(0);
        out.insert(out.end(), value.begin(), value.end());
        out.push_back(0);
    }
    // Filled in last, because the total is known only once the texts have been appended.
    const std::uint32_t total = static_cast<std::uint32_t>(out.size());
    std::memcpy(out.data() + 4, &total, 4);
    return out;
}

} // namespace version_impl

DWORD GetFileVersionInfoSize(LPCSTR fileName, DWORD* handle)
{
    if (handle) *handle = 0;
    version_impl::VersionData v;
    if (!version_impl::readVersion(fileName, v)) return 0;
    return static_cast<DWORD>(version_impl::serialise(v).size());
}

BOOL GetFileVersionInfo(LPCSTR fileName, DWORD, DWORD length, LPVOID data)
{
    version_impl::VersionData v;
    if (!data || !version_impl::readVersion(fileName, v)) return FALSE;
    const std::vector<unsigned char> block = version_impl::serialise(v);
    // A short buffer gets nothing at all rather than a truncated block; a larger one is fine, its
    // tail left as it was.
    if (block.size() > length) {
        SetLastError(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        return FALSE;
    }
    std::memcpy(data, block.data(), block.size());
    return TRUE;
}

BOOL VerQueryValue(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length)
{
    if (!block || !subBlock || !buffer) return FALSE;
    const auto* b = static_cast<const unsigned char*>(block);
    if (std::memcmp(b, version_impl::kInfoMagic, 4) != 0) return FALSE;
    const std::uint32_t total = version_impl::le32(b + 4);
    const size_t fixedAt = 8, countAt = 8 + sizeof(VS_FIXEDFILEINFO);
    if (std::strcmp(subBlock, "\\") == 0) {
        *buffer = const_cast<unsigned char*>(b + fixedAt);
        if (length) *length = sizeof(VS_FIXEDFILEINFO);
        return TRUE;
    }
    const size_t prefix = sizeof version_impl::kStringPrefix - 1;
    // Only this one language and code page prefix is accepted, in either letter case.
    if (strncasecmp(subBlock, version_impl::kStringPrefix, prefix) != 0) return FALSE;
    const char* wanted = subBlock + prefix;
    const std::uint32_t count = version_impl::le32(b + countAt);
    size_t at = countAt + 4;
    // Walks the pairs in stored order, stepping over each name and value with its terminator, so
    // the first of two equal names wins. Names are compared without regard to case.
    for (std::uint32_t k = 0; k < count && at < total; ++k) {
        const char* name = reinterpret_cast<const char*>(b + at);
        at += std::strlen(name) + 1;
        const char* value = reinterpret_cast<const char*>(b + at);
        const size_t n = std::strlen(value);
        at += n + 1;
        if (strcasecmp(name, wanted) == 0) {
            *buffer = const_cast<char*>(value);
            // Counts the terminator: "3.13" answers 5.
            if (length) *length = static_cast<UINT>(n + 1);
            return TRUE;
        }
    }
    return FALSE;
}

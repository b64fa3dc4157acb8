#include "platform/win/Profile.h"

#include "platform/win/CodePage.h"
#include "platform/win/FileReplace.h"
#include "platform/win/Names.h"
#include "platform/win/Registry.h"
#include "platform/win/WinBase.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <optional>

#include <sys/stat.h>

namespace win {

namespace {

std::mutex& profileMutex()
{
    static std::mutex mutex;
    return mutex;
}

bool iniBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view iniTrim(std::string_view s)
{
    while (!s.empty() && iniBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && iniBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// One line of the file, classified.
struct IniLine {
    enum Kind { Other, Section, Entry } kind = Other;
    std::string text; // the line as it stands, without its line ending (UTF-8)
    std::string name; // section or key name, trimmed
    std::optional<std::string> value; // an entry's value as read (absent for a line without '=')
};

IniLine iniClassify(std::string text)
{
    IniLine line;
    const std::string_view t = iniTrim(text);
    if (!t.empty() && t.front() == '[') {
        line.kind = IniLine::Section;
        std::string_view name = t.substr(1);
        if (const size_t close = name.find(']'); close != std::string_view::npos)
            name = name.substr(0, close);
        line.name = iniTrim(name);
    } else if (!t.empty() && t.front() != ';') {
        line.kind = IniLine::Entry;
        const size_t eq = t.find('=');
        line.name = iniTrim(t.substr(0, eq));
        if (eq != std::string_view::npos) {
            std::string_view v = iniTrim(t.substr(eq + 1));
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            line.value = std::string(v);
        }
    }
    line.text = std::move(text);
    return line;
}

struct IniFile {
    std::string path;
    bool exists = false;
    bool crlf = true;          // the line ending to write
    bool finalNewline = true;  // whether the last line ends with one
    bool ansi = false;         // the file is in code page 1252, not UTF-8
    bool bom = false;          // a UTF-8 byte order mark leads the file
    std::vector<IniLine> lines;

    // The line range [first, end) of the first section with that name; first is the header.
    bool findSection(std::string_view name, size_t& first, size_t& end) const
    {
        name = iniTrim(name);
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].kind == IniLine::Section && sameName(lines[i].name, name)) {
                first = i;
                end = sectionEnd(i);
                return true;
            }
        }
        return false;
    }
    size_t sectionEnd(size_t header) const
    {
        size_t e = header + 1;
        while (e < lines.size() && lines[e].kind != IniLine::Section)
            ++e;
        return e;
    }
    const IniLine* findEntry(std::string_view section, std::string_view key) const
    {
        size_t first = 0, end = 0;
        if (!findSection(section, first, end))
            return nullptr;
        key = iniTrim(key);
        for (size_t i = first + 1; i < end; ++i)
            if (lines[i].kind == IniLine::Entry && sameName(lines[i].name, key))
                return &lines[i];
        return nullptr;
    }
};

// A name without a folder lies in the settings folder; a missing file may exist under another case.
std::string iniResolve(std::string_view fileName)
{
    namespace fs = std::filesystem;
    fs::path path(std::string{fileName});
    std::error_code ec;
    if (!path.has_parent_path()) {
        path = fs::path(RegistryStore::folder()) / path;
        fs::create_directories(path.parent_path(), ec);
    }
    if (fs::exists(path, ec))
        return path.string();
    const fs::path dir = path.parent_path();
    const std::string want = path.filename().string();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (sameName(it->path().filename().string(), want))
            return it->path().string();
    }
    return path.string();
}

// The lines of a file's bytes (as read from the disk).
void iniParse(IniFile& f, std::string bytes)
{
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        f.bom = true;
        bytes.erase(0, 3);
    } else if (!isValidUtf8(bytes)) {
        f.ansi = true;
        bytes = AnsiFileToUtf8(bytes);
    }
    f.crlf = bytes.find("\r\n") != std::string::npos || bytes.find('\n') == std::string::npos;
    f.finalNewline = bytes.empty() || bytes.back() == '\n';
    f.lines.reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        const size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos)
            end = bytes.size();
        if (end > start && bytes[end - 1] == '\r')
            --end;
        f.lines.push_back(iniClassify(bytes.substr(start, end - start)));
        start = next;
    }
}

// The files read last, parsed, with the bytes they were parsed from. Every call still reads its
// file (it sees the file as it is on the disk now), but parses it only when the bytes differ from
// the last reading: a program that asks for many keys one at a time no longer parses the whole
// file for each. Guarded by profileMutex.
struct IniCached {
    std::string bytes;
    std::shared_ptr<const IniFile> file;
};
std::list<IniCached>& iniCache()
{
    static std::list<IniCached> cache;
    return cache;
}
constexpr size_t kIniCacheFiles = 8;

// True when the rest of the file holds exactly these bytes; read in pieces, so that asking an
// unchanged file again makes no copy of it.
bool iniSameBytes(std::FILE* in, const std::string& bytes)
{
    char piece[16384];
    size_t at = 0;
    for (;;) {
        const size_t n = std::fread(piece, 1, sizeof piece, in);
        if (n == 0)
            return at == bytes.size() && !std::ferror(in);
        if (n > bytes.size() - at || std::memcmp(piece, bytes.data() + at, n) != 0)
            return false;
        at += n;
    }
}

// The file as it is now, for reading.
std::shared_ptr<const IniFile> iniRead(std::string_view fileName)
{
    auto f = std::make_shared<IniFile>();
    f->path = iniResolve(fileName);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(f->path.c_str(), "rb"), &std::fclose);
    if (!in)
        return f;
    auto& cache = iniCache();
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->file->path != f->path)
            continue;
        if (iniSameBytes(in.get(), it->bytes)) {
            cache.splice(cache.begin(), cache, it);
            return cache.front().file;
        }
        std::rewind(in.get());
        cache.erase(it);
        break;
    }
    f->exists = true;
    std::string bytes;
    char piece[16384];
    for (size_t n; (n = std::fread(piece, 1, sizeof piece, in.get())) > 0;)
        bytes.append(piece, n);
    iniParse(*f, bytes);
    cache.push_front({std::move(bytes), f});
    if (cache.size() > kIniCacheFiles)
        cache.pop_back();
    return f;
}

// The file as it is now, as a copy to change and save.
IniFile iniLoad(std::string_view fileName) { return *iniRead(fileName); }

bool iniSave(IniFile& f)
{
    const char* eol = f.crlf ? "\r\n" : "\n";
    std::string text;
    for (size_t i = 0; i < f.lines.size(); ++i) {
        text += f.lines[i].text;
        if (i + 1 < f.lines.size() || f.finalNewline)
            text += eol;
    }
    std::string bytes;
    if (f.ansi) {
        bool lost = false;
        bytes = Utf8ToAnsiFile(text, '?', &lost);
        if (lost)
            bytes = text; // keep every character: the file becomes UTF-8
    } else {
        bytes = (f.bom ? "\xEF\xBB\xBF" : "") + text;
    }
    struct stat st{};
    const mode_t mode = ::stat(f.path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    const FileReplaceResult saved = replaceFileContents(f.path, bytes, mode, true);
    if (!saved.created) {
        SetLastError(saved.error == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
        return false;
    }
    if (!saved.ok) {
        SetLastError(ERROR_WRITE_FAULT);
        return false;
    }
    f.exists = true;
    return true;
}

std::string iniNoBreaks(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}

// Copies a value: cut to size - 1 when needed. Answers the bytes copied without the zero.
DWORD iniCopyValue(std::string_view value, LPSTR buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    const size_t n = std::min<size_t>(value.size(), size - 1);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// Copies a list of texts, each with its zero, then one more zero; cut to end in two zeros.
DWORD iniCopyList(const std::vector<std::string>& items, LPSTR buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    std::string list;
    for (const auto& s : items) {
        list += s;
        list += '\0';
    }
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        if (list.empty())
            buffer[1] = '\0';
        return static_cast<DWORD>(list.empty() ? 0 : list.size());
    }
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

std::vector<std::string> iniSectionNames(const IniFile& f)
{
    std::vector<std::string> out;
    for (const auto& l : f.lines)
        if (l.kind == IniLine::Section)
            out.push_back(l.name);
    return out;
}

std::vector<std::string> iniKeys(const IniFile& f, std::string_view section)
{
    std::vector<std::string> out;
    size_t first = 0, end = 0;
    if (f.findSection(section, first, end))
        for (size_t i = first + 1; i < end; ++i)
            if (f.lines[i].kind == IniLine::Entry)
                out.push_back(f.lines[i].name);
    return out;
}

// Inserts lines after the last entry of the section that starts at header, keeping the blank lines
// and comments that close the section where they are.
void iniAppendToSection(IniFile& f, size_t header, std::vector<IniLine> added)
{
    const size_t end = f.sectionEnd(header);
    size_t at = header + 1;
    bool entries = false;
    for (size_t i = header + 1; i < end; ++i)
        if (f.lines[i].kind == IniLine::Entry) {
            at = i + 1;
            entries = true;
        }
    // A section without entries: after its comments, before the blank lines that close it.
    for (size_t i = header + 1; !entries && i < end; ++i)
        if (!iniTrim(f.lines[i].text).empty())
            at = i + 1;
    f.lines.insert(f.lines.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(added.begin()),
                   std::make_move_iterator(added.end()));
}

size_t iniAddSection(IniFile& f, const std::string& name)
{
    f.lines.push_back(iniClassify("[" + name + "]"));
    f.finalNewline = true;
    return f.lines.size() - 1;
}

// Deletes every section of that name and saves the file; a missing file stays missing.
bool iniDeleteSections(IniFile& f, std::string_view name)
{
    if (!f.exists)
        return true;
    size_t first = 0, end = 0;
    while (f.findSection(name, first, end))
        f.lines.erase(f.lines.begin() + static_cast<std::ptrdiff_t>(first),
                      f.lines.begin() + static_cast<std::ptrdiff_t>(end));
    return iniSave(f);
}

} // namespace

std::string profilePath(std::string_view fileName)
{
    return iniResolve(fileName);
}

bool profileValue(std::string_view fileName, std::string_view section, std::string_view key, std::string& value)
{
    std::lock_guard lock(profileMutex());
    const auto file = iniRead(fileName);
    const IniLine* e = file->findEntry(section, key);
    if (!e)
        return false;
    value = e->value.value_or(std::string());
    return true;
}

std::vector<std::string> profileSectionNames(std::string_view fileName)
{
    std::lock_guard lock(profileMutex());
    return iniSectionNames(*iniRead(fileName));
}

std::vector<std::string> profileKeys(std::string_view fileName, std::string_view section)
{
    std::lock_guard lock(profileMutex());
    return iniKeys(*iniRead(fileName), section);
}

std::vector<std::string> profileNumbered(std::string_view fileName, std::string_view section, std::string_view base)
{
    std::lock_guard lock(profileMutex());
    const auto file = iniRead(fileName);
    const IniFile& f = *file;
    std::vector<std::string> out;
    size_t first = 0, end = 0;
    if (!f.findSection(section, first, end))
        return out;
    // The entries whose names end in a number 1 ... count (no run of keys can go further), each
    // checked against "<base> <number>" by the rule findEntry asks by; the first of a name wins.
    std::vector<const IniLine*> numbered(end - first, nullptr);
    for (size_t i = first + 1; i < end; ++i) {
        const IniLine& line = f.lines[i];
        if (line.kind != IniLine::Entry)
            continue;
        const std::string_view name = line.name;
        size_t digits = name.size();
        while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
            --digits;
        if (digits == name.size() || name[digits] == '0' || name.size() - digits > 9)
            continue;
        const size_t n = static_cast<size_t>(std::stoul(std::string(name.substr(digits))));
        if (n >= numbered.size() || numbered[n])
            continue;
        if (sameName(name, iniTrim(std::string(base) + " " + std::to_string(n))))
            numbered[n] = &line;
    }
    for (size_t n = 1; n < numbered.size() && numbered[n]; ++n)
        out.push_back(numbered[n]->value.value_or(std::string()));
    return out;
}

} // namespace win

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                              LPCSTR fileName)
{
    if (!fileName || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard lock(win::profileMutex());
    const auto file = win::iniRead(fileName);
    const win::IniFile& f = *file;
    if (!f.exists)
        SetLastError(ERROR_FILE_NOT_FOUND);
    if (!section)
        return win::iniCopyList(win::iniSectionNames(f), buffer, size);
    if (!key)
        return win::iniCopyList(win::iniKeys(f, section), buffer, size);
    if (const win::IniLine* e = f.findEntry(section, key))
        return win::iniCopyValue(e->value.value_or(std::string()), buffer, size);
    std::string_view dflt = defaultValue ? defaultValue : "";
    while (!dflt.empty() && dflt.back() == ' ')
        dflt.remove_suffix(1);
    return win::iniCopyValue(dflt, buffer, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    if (!fileName || !section || !key)
        return static_cast<UINT>(defaultValue);
    std::string value;
    if (!win::profileValue(fileName, section, key, value) || value.empty())
        return static_cast<UINT>(defaultValue);
    size_t i = 0;
    while (i < value.size() && win::iniBlank(value[i]))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+'))
        negative = value[i++] == '-';
    std::uint32_t n = 0;
    while (i < value.size() && value[i] >= '0' && value[i] <= '9')
        n = n * 10 + static_cast<std::uint32_t>(value[i++] - '0');
    return negative ? 0u - n : n;
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    if (!section && !key && !value)
        return TRUE; // flush: every write is already on disk
    if (!section || !fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(win::profileMutex());
    win::IniFile f = win::iniLoad(fileName);
    const std::string sectionName = win::iniNoBreaks(win::iniTrim(section));
    if (!key)
        return win::iniDeleteSections(f, sectionName) ? TRUE : FALSE;
    const std::string keyName = win::iniNoBreaks(win::iniTrim(key));
    size_t first = 0, end = 0;
    const bool haveSection = f.findSection(sectionName, first, end);
    if (!value) {
        if (!haveSection)
            return TRUE;
        for (size_t i = end; i-- > first + 1;)
            if (f.lines[i].kind == win::IniLine::Entry && win::sameName(f.lines[i].name, keyName))
                f.lines.erase(f.lines.begin() + static_cast<std::ptrdiff_t>(i));
        return win::iniSave(f) ? TRUE : FALSE;
    }
    const std::string text = win::iniNoBreaks(value);
    if (haveSection) {
        for (size_t i = first + 1; i < end; ++i) {
            if (f.lines[i].kind == win::IniLine::Entry && win::sameName(f.lines[i].name, keyName)) {
                const std::string line = f.lines[i].name + "=" + text;
                // A value written again as it stands leaves the file alone: the settings of a
                // closing project are written key by key, most of them unchanged.
                if (f.lines[i].text == line)
                    return TRUE;
                f.lines[i] = win::iniClassify(line);
                return win::iniSave(f) ? TRUE : FALSE;
            }
        }
    } else {
        first = win::iniAddSection(f, sectionName);
    }
    std::vector<win::IniLine> added;
    added.push_back(win::iniClassify(keyName + "=" + text));
    win::iniAppendToSection(f, first, std::move(added));
    return win::iniSave(f) ? TRUE : FALSE;
}

DWORD GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName)
{
    if (!section || !fileName || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard lock(win::profileMutex());
    const auto file = win::iniRead(fileName);
    const win::IniFile& f = *file;
    std::vector<std::string> entries;
    size_t first = 0, end = 0;
    if (f.findSection(section, first, end)) {
        for (size_t i = first + 1; i < end; ++i) {
            const auto& l = f.lines[i];
            if (l.kind == win::IniLine::Entry)
                entries.push_back(l.value ? l.name + "=" + *l.value : l.name);
        }
    }
    return win::iniCopyList(entries, buffer, size);
}

BOOL WritePrivateProfileSection(LPCSTR section, LPCSTR data, LPCSTR fileName)
{
    if (!section || !fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(win::profileMutex());
    win::IniFile f = win::iniLoad(fileName);
    const std::string sectionName = win::iniNoBreaks(win::iniTrim(section));
    if (!data)
        return win::iniDeleteSections(f, sectionName) ? TRUE : FALSE;
    std::vector<win::IniLine> entries;
    for (const char* p = data; *p; p += std::strlen(p) + 1)
        entries.push_back(win::iniClassify(win::iniNoBreaks(p)));
    size_t first = 0, end = 0;
    if (f.findSection(sectionName, first, end)) {
        // The old entries go; comments and blank lines of the section stay.
        for (size_t i = end; i-- > first + 1;)
            if (f.lines[i].kind == win::IniLine::Entry)
                f.lines.erase(f.lines.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
        first = win::iniAddSection(f, sectionName);
    }
    win::iniAppendToSection(f, first, std::move(entries));
    return win::iniSave(f) ? TRUE : FALSE;
}

DWORD GetPrivateProfileSectionNames(LPSTR buffer, DWORD size, LPCSTR fileName)
{
    return GetPrivateProfileString(nullptr, nullptr, nullptr, buffer, size, fileName);
}

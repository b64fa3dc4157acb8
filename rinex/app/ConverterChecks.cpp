/*
 * Turns a typed or chosen name into an existing file or folder, tests the output folder by making
 * a file in it, and judges number texts, all through free functions that keep no state.
 * ResolveInputName expects a name already passed through NormaliseInputName and changes it only
 * when something is found. CheckOutputFolder may change its argument even when it then refuses the
 * folder.
 */
#include "rinex/app/ConverterChecks.h"

#include "rinex/app/ConverterSettings.h"

#include "baseline-engine/observations/ephio.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::string NormaliseInputName(const std::string& typed)
{
    std::string s = typed;
    for (char& c : s)
        if (c == '\\') c = '/';
    const auto first = s.find_first_not_of(" \t");
    s = first == std::string::npos ? std::string() : s.substr(first);
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Only the second character may repeat a separator: "//host//data" becomes "//host/data",
        // and "///data" becomes "//data".
        if (s[i] == '/' && !out.empty() && out.back() == '/' && !(out.size() == 1 && i == 1)) continue;
        out += s[i];
    }
    return out;
}

namespace {

bool isFile(const std::string& p)
{
    struct stat st{};
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isFolder(const std::string& p)
{
    struct stat st{};
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The extension is tried last, so a folder called SITE wins over a file SITE.dat beside it.
tInputKind resolveOne(std::string& name)
{
    if (isFile(name)) return tInputKind::file;
    if (isFolder(name)) return tInputKind::folder;
    if (isFile(name + ".dat")) {
        name += ".dat";
        return tInputKind::file;
    }
    return tInputKind::missing;
}

}  // namespace

tInputKind ResolveInputName(std::string& name, const std::string& inputFolder)
{
    std::string n = name;
    tInputKind k = resolveOne(n);
    if (k == tInputKind::missing && !inputFolder.empty()) {
        n = inputFolder + (inputFolder.back() == '/' ? "" : "/") + name;
        k = resolveOne(n);
    }
    if (k != tInputKind::missing) name = n;
    return k;
}

std::string CheckOutputFolder(std::string& folder)
{
    if (folder.size() <= 3) return folder + RuxtalText(100);
    if (folder.back() != '/') folder += '/';
    if (!isFolder(folder)) return folder + RuxtalText(100);
    std::string pattern = folder + "ruxtal-test-XXXXXX";
    // mkstemp writes the unique ending over the X characters, so it needs a writable buffer closed
    // by a zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return folder + RuxtalText(101);
    ::close(fd);
    ::unlink(name.data());
    return {};
}

std::string ChosenInputName(const std::string& fileName, const std::string& fileTitle)
{
    // The comparison tells case apart, as does the ".dat" that resolveOne adds: "SITE.DAT" keeps
    // its whole name, since "SITE" would be looked up as "SITE.dat".
    const bool dat = fileName.size() > 4 && fileName.compare(fileName.size() - 4, 4, ".dat") == 0;
    return dat && !fileTitle.empty() ? fileTitle : fileName;
}

tRawCheck CheckRawDataFile(const std::string& path)
{
    if (!isFile(path)) return tRawCheck::unreadable;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return tRawCheck::unreadable;
    std::uint8_t header[4] = {};
    const std::size_t n = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    return n == sizeof header && ephio_valid_header(header) ? tRawCheck::raw : tRawCheck::notRaw;
}

bool IsWellFormedReal(const std::string& text)
{
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    // "-.5" and "5." pass; "-" and "." fail for want of a digit, "1.2.3" at its second point, and
    // "1e5" or "+1" at the letter or sign.
    int digits = 0, points = 0;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') ++digits;
        else if (text[i] == '.' && ++points <= 1) continue;
        else return false;
    }
    return digits > 0;
}

bool IsHeightText(const std::string& text)
{
    return text.empty() || (IsWellFormedReal(text) && text[0] != '-');
}

std::string TrimBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

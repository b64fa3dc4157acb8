#include "baseline-engine/util/inifile.h"

#include "baseline-engine/util/enginelog.h"
#include "platform/win/Profile.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>

namespace inifile_impl {

std::string lower(const char* text)
{
    std::string s = text ? text : "";
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

struct Stamp {
    bool exists = false;
    long long mtimeNs = 0;
    long long size = 0;
    unsigned long long inode = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const std::string& path)
{
    Stamp s;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return s;
    s.exists = true;
    s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    s.size = static_cast<long long>(st.st_size);
    s.inode = static_cast<unsigned long long>(st.st_ino);
    return s;
}

long long nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// File times advance in clock ticks: a file changed within a tick of when it was read may carry
// the same time as before, so such a read is not trusted.
constexpr long long kRacyNs = 100000000LL;

struct Cache {
    bool valid = false;
    bool racy = false;
    std::string path;
    Stamp stamp;
    std::map<std::string, std::map<std::string, std::string>> sections;
};

// The parsed files by the name asked for, and whether they are held (read once, then trusted).
struct Caches {
    std::map<std::string, Cache> files;
    bool held = false;
};

Caches& caches()
{
    static Caches c;
    return c;
}

// The parsed file, read again when it changed; while held, a file read once is not looked at again.
const Cache& parsed(const char* fileName)
{
    Caches& all = caches();
    const std::string name = fileName ? fileName : "";
    Cache& c = all.files[name];
    if (all.held && c.valid) return c;
    const std::string path = win::profilePath(name);
    const Stamp stamp = stampOf(path);
    if (c.valid && !c.racy && c.path == path && c.stamp == stamp) return c;
    c.sections.clear();
    c.path = path;
    c.stamp = stamp;
    c.valid = true;
    c.racy = stamp.exists && nowNs() - stamp.mtimeNs < kRacyNs;
    if (!stamp.exists) return c;
    for (const std::string& section : win::profileSectionNames(name)) {
        auto& keys = c.sections[lower(section.c_str())];
        for (const std::string& key : win::profileKeys(name, section)) {
            const std::string k = lower(key.c_str());
            if (keys.count(k)) continue;  // the first occurrence is the one read
            std::string value;
            if (win::profileValue(name, section, key, value)) keys[k] = value;
        }
    }
    return c;
}

bool lookup(const char* section, const char* key, const char* fileName, std::string& value)
{
    if (!section || !key) return false;
    const Cache& c = parsed(fileName);
    auto s = c.sections.find(lower(section));
    if (s == c.sections.end()) return false;
    auto k = s->second.find(lower(key));
    if (k == s->second.end()) return false;
    value = k->second;
    return true;
}

} // namespace inifile_impl

int profile_get_string(const char* section, const char* key, const char* defaultValue, char* buffer, int size,
                       const char* fileName)
{
    if (!buffer || size < 1) {
        trace_error("inifile", __LINE__);
        return 0;
    }
    std::string value;
    if (!inifile_impl::lookup(section, key, fileName, value)) value = defaultValue ? defaultValue : "";
    const size_t n = std::min(value.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

long profile_get_int(const char* section, const char* key, long defaultValue, const char* fileName)
{
    std::string value;
    if (!inifile_impl::lookup(section, key, fileName, value)) return defaultValue;
    size_t i = 0;
    bool hex = false;
    bool negative = false;
    for (; i < value.size(); ++i) {
        const char c = value[i];
        if (c == 'x' || c == 'X')
            hex = true;
        else if (c == '-')
            negative = !negative;
        else if (c != '0')
            break;
    }
    long result = 0;
    for (; i < value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        int digit;
        if (std::isdigit(c))
            digit = c - '0';
        else if (hex && std::isxdigit(c))
            digit = std::tolower(c) - 'a' + 10;
        else
            break;
        result = result * (hex ? 16 : 10) + digit;
    }
    return negative ? -result : result;
}

int profile_write_string(const char* section, const char* key, const char* value, const char* fileName)
{
    if (!section || !fileName) return 0;
    const BOOL ok = WritePrivateProfileString(section, key, value, fileName);
    // Two names may stand for one file: every parsed file is read again.
    for (auto& [name, c] : inifile_impl::caches().files) c.valid = false;
    return ok ? 1 : 0;
}

void profile_hold_files(int hold)
{
    inifile_impl::Caches& all = inifile_impl::caches();
    // A hold begins with a fresh read of each file.
    if (hold && !all.held)
        for (auto& [name, c] : all.files) c.valid = false;
    all.held = hold != 0;
}

void profile_reset_state() { inifile_impl::caches() = inifile_impl::Caches{}; }

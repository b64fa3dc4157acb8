/*
 * Reads antenna types, measuring methods and offsets from ANTENNA.INI in the shared configuration
 * folder. The "Survey" section lists antennas, the values of "AntennaGroup" name further listing
 * sections, and each listed value starts with the name of the section describing that antenna.
 * findAntenna turns a number into such a section, and the public queries then read its keys.
 * Without the file path_ stays empty, so readSection fails and the lists come out empty. The
 * latest offsets found are kept in one cache shared by all objects.
 */
#include "collector-editor/dcfile/tAntennaDefinitions.h"

#include "collector-editor/dcfile/HobrinPaths.h"
#include "platform/win/Profile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace hobrin {

namespace antenna_detail {

// Holds a single result; antenna -1 marks it as empty, and for that reason MethodOffsets does not
// serve antenna -1 from here.
struct OffsetCache {
    int antenna = -1;
    int method = -1;
    double offsets[3] = {kDCNull, kDCNull, kDCNull};
};

OffsetCache& Cache()
{
    static OffsetCache cache;
    return cache;
}

// Takes off spaces only; tabs stay.
std::string Trim(const std::string& s)
{
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return std::string();
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The section a listing line names: its text before the first comma.
std::string ListedSection(const std::string& line) { return Trim(line.substr(0, line.find(','))); }

bool AllNonNull(const double* v) { return v[0] != kDCNull && v[1] != kDCNull && v[2] != kDCNull; }

}  // namespace antenna_detail

tAntennaDefinitions::tAntennaDefinitions()
{
    // Without a shared files folder the configuration folder is "Config" below the current one.
    const std::string path = JoinPath(SharedConfigFolder(), "ANTENNA.INI");
    if (IsExistingFile(path))
        path_ = path;
}

// The cache does not record which file its offsets came from, so it has to be emptied when the
// definitions change.
void tAntennaDefinitions::ResetCache() { antenna_detail::Cache() = antenna_detail::OffsetCache(); }

// Fills two parallel lists: values[i] belongs to keys[i]. False means no file, no such section or
// a section without keys.
bool tAntennaDefinitions::readSection(const std::string& name, Section& section) const
{
    section = Section();
    if (path_.empty())
        return false;
    std::vector<char> keys(2048);
    for (;;) {
        // A null key asks for the names of all keys, each ended by a zero, with one more zero at
        // the end. A list that does not fit returns the size less 2, so 2046 for 2048 characters
        // fails the test below and the buffer is doubled for another try.
        const DWORD n = GetPrivateProfileString(name.c_str(), nullptr, "", keys.data(), static_cast<DWORD>(keys.size()),
                                                path_.c_str());
        if (n + 2 < keys.size())
            break;
        keys.resize(keys.size() * 2);
    }
    if (keys[0] == 0)
        return false;
    // Steps from name to name until the empty one that closes the list.
    for (const char* k = keys.data(); *k; k += std::strlen(k) + 1) {
        // A value is cut at 99 characters.
        char value[100] = {};
        GetPrivateProfileString(name.c_str(), k, "", value, sizeof value, path_.c_str());
        section.keys.emplace_back(k);
        section.values.emplace_back(value);
    }
    return true;
}

// Looks through "Survey" first and then through the groups in file order; the first section whose
// key holds n wins, and an empty result means none.
std::string tAntennaDefinitions::findAntenna(const char* key, int n) const
{
    auto search = [&](const std::string& listing) -> std::string {
        Section s;
        if (!readSection(listing, s))
            return std::string();
        for (const std::string& value : s.values) {
            const std::string section = antenna_detail::ListedSection(value);
            // The default -65535 keeps a section without the key from matching an ordinary number
            // such as 0. The cast brings back negative numbers, as the call returns an unsigned
            // value.
            if (static_cast<int>(GetPrivateProfileInt(section.c_str(), key, -65535, path_.c_str())) == n)
                return section;
        }
        return std::string();
    };
    std::string found = search("Survey");
    if (!found.empty())
        return found;
    Section groups;
    if (readSection("AntennaGroup", groups))
        for (const std::string& group : groups.values)
            if (!(found = search(group)).empty())
                return found;
    return std::string();
}

// Looks in "Survey" alone, so an antenna listed just in a group gets method 0.
int tAntennaDefinitions::defaultMethodOf(const std::string& section) const
{
    Section survey;
    if (!readSection("Survey", survey))
        return 0;
    for (const std::string& value : survey.values) {
        if (antenna_detail::ListedSection(value) != section)
            continue;
        // Walks the items behind the section name. For "A1, default=3" the item after the comma is
        // trimmed to "default=3" and gives 3; an item without a readable number gives 0.
        std::size_t p = value.find(',');
        while (p != std::string::npos) {
            const std::size_t next = value.find(',', p + 1);
            const std::string item = antenna_detail::Trim(value.substr(p + 1, next == std::string::npos ? std::string::npos : next - p - 1));
            long number = 0;
            if (item.rfind("default=", 0) == 0)
                return std::sscanf(item.c_str(), "default=%ld", &number) == 1 ? static_cast<int>(number) : 0;
            p = next;
        }
        return 0;
    }
    return 0;
}

void tAntennaDefinitions::ListAntennas(std::vector<tAntennaEntry>& list) const
{
    list.clear();
    Section survey;
    if (!readSection("Survey", survey))
        return;
    // Groups are not followed here: an antenna appears if its "Survey" key contains "Ant" and its
    // section has a non-empty "Type".
    for (std::size_t i = 0; i < survey.keys.size(); ++i) {
        if (survey.keys[i].find("Ant") == std::string::npos)
            continue;
        const std::string section = antenna_detail::ListedSection(survey.values[i]);
        char type[32] = {};
        if (GetPrivateProfileString(section.c_str(), "Type", "", type, sizeof type, path_.c_str()) == 0)
            continue;
        char name[100] = {};
        GetPrivateProfileString(section.c_str(), "Name", "", name, sizeof name, path_.c_str());
        list.push_back({static_cast<std::int16_t>(std::atoi(type)), name});
    }
}

int tAntennaDefinitions::DefaultMethod(int type) const
{
    const std::string section = findAntenna("Type", type);
    return section.empty() ? 0 : defaultMethodOf(section);
}

void tAntennaDefinitions::ListMethods(int type, std::vector<tAntennaEntry>& list) const
{
    list.clear();
    const std::string section = findAntenna("Type", type);
    Section s;
    if (section.empty() || !readSection(section, s))
        return;
    for (std::size_t i = 0; i < s.keys.size(); ++i) {
        if (s.keys[i].find("MeasMethod") == std::string::npos)
            continue;
        int number = 0;
        // A key without a number behind "MeasMethod" is listed as method 0.
        if (std::sscanf(s.keys[i].c_str(), "MeasMethod%d", &number) != 1)
            number = 0;
        double a = 0, b = 0, c = 0;
        char skipped = 0;
        char name[52] = {};
        // After three reals and a comma, one character is read and dropped, which suits a quoted
        // name: 0.1,0.2,0.3,"Mark" gives Mark, and the closing quote ends it. At most 51
        // characters are stored, leaving room for the zero in name. A value without all five parts
        // ends the list, with the earlier entries kept.
        if (std::sscanf(s.values[i].c_str(), "%lf,%lf,%lf,%c%51[0-9,a-z,A-Z,' ']", &a, &b, &c, &skipped, name) != 5)
            break;
        list.push_back({static_cast<std::int16_t>(number), name});
    }
}

// Returns 1 when all three offsets are non-null. When nothing is found it returns 0 and leaves the
// three outputs as they were.
int tAntennaDefinitions::MethodOffsets(int antenna, int method, double& first, double& second, double& third) const
{
    antenna_detail::OffsetCache& cache = antenna_detail::Cache();
    // The cache is keyed by the method as asked, so -2 is stored as -2 and not as the default
    // method it led to.
    if (cache.antenna != -1 && cache.antenna == antenna && cache.method == method) {
        first = cache.offsets[0];
        second = cache.offsets[1];
        third = cache.offsets[2];
        return antenna_detail::AllNonNull(cache.offsets) ? 1 : 0;
    }
    // Method -2 changes two things: the antenna number is matched against "DCID" instead of
    // "Type", and the antenna's default method is used.
    const std::string section = findAntenna(method == -2 ? "DCID" : "Type", antenna);
    if (section.empty())
        return 0;
    const int used = method == -2 ? defaultMethodOf(section) : method;
    Section s;
    if (!readSection(section, s))
        return 0;
    const std::string key = "MeasMethod" + std::to_string(used);
    for (std::size_t i = 0; i < s.keys.size(); ++i) {
        // The whole key must match, so method 1 does not pick up "MeasMethod10".
        if (s.keys[i] != key)
            continue;
        double v[3];
        // The numbers are taken in reverse: "0.1,0.2,0.3" gives first 0.3, second 0.2 and third
        // 0.1.
        if (std::sscanf(s.values[i].c_str(), "%lf,%lf,%lf", &v[2], &v[1], &v[0]) != 3)
            return 0;
        // Stored only after a complete read, so a failed search is repeated on the next call.
        cache.antenna = antenna;
        cache.method = method;
        for (int k = 0; k < 3; ++k)
            cache.offsets[k] = v[k];
        first = v[0];
        second = v[1];
        third = v[2];
        return antenna_detail::AllNonNull(v) ? 1 : 0;
    }
    return 0;
}

}  // namespace hobrin

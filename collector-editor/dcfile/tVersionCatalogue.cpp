/*
 * Hands out shared definition sets and one shared format list from a process-wide cache, counted
 * by reference. A caller gives a set back by its version number through ReleaseVersionSet, while
 * references to the format list are given back by the catalogue's destructor. Fixed tables turn a
 * format and item into a text id and a version, and the default choice is kept as two numbers in a
 * settings file.
 */
#include "collector-editor/dcfile/tVersionCatalogue.h"

#include "platform/win/Profile.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace hobrin {

namespace versioncatalogue_detail {

struct Cache {
    // Held by pointer so that a set handed out keeps its address when the vector grows or another
    // set is erased.
    std::vector<std::unique_ptr<tDCRecordDefinitionSet>> sets;
    tFormatList* formats = nullptr;
};

Cache& TheCache()
{
    static Cache cache;
    return cache;
}

}  // namespace versioncatalogue_detail

tFormatList::tFormatList()
{
    // Each entry is name id, format, item count. The counts must match the tables in ItemText and
    // ItemVersion: 12 for format 0, 2 for format 1, 8 for format 7.
    entries_ = {{2207, 0, 12}, {2201, 1, 2}, {2206, 2, 1}, {2205, 3, 1},
                {2208, 4, 1},  {2204, 5, 1}, {2203, 6, 1}, {2202, 7, 8}};
}

int tFormatList::ItemText(int format, int item)
{
    static const int format0[] = {2233, 2232, 2231, 2230, 2229, 2228, 2226, 2227, 2224, 2223, 2222, 2225};
    static const int format7[] = {2216, 2215, 2214, 2213, 2212, 2211, 2210, 2209};
    switch (format) {
    case 0:
        return item >= 0 && item < 12 ? format0[item] : 0;
    case 1:
        return item == 0 ? 2221 : item == 1 ? 2219 : 0;
    case 2:
    case 3:
    case 4:
    case 5:
        return 2217;
    case 6:
        return 2218;
    case 7:
        return item >= 0 && item < 8 ? format7[item] : 0;
    default:
        return 0;
    }
}

int tFormatList::ItemVersion(int format, int item)
{
    static const int format7[] = {18, 19, 19, 20, 20, 21, 21, 22};
    switch (format) {
    case 0:
        // Items 0 to 10 are their own version, but item 11 is version 12; version 11 is item 1 of
        // format 1. The 0 for an unknown item is also the version of format 0, item 0, so it can't
        // serve as an error mark.
        return item >= 0 && item <= 10 ? item : item == 11 ? 12 : 0;
    case 1:
        return item == 0 ? 12 : item == 1 ? 11 : 0;
    case 2:
        return 13;
    case 3:
    case 4:
        return 14;
    case 5:
        return 16;
    case 6:
        return 17;
    case 7:
        return item >= 0 && item < 8 ? format7[item] : 0;
    default:
        return 0;
    }
}

tVersionCatalogue::~tVersionCatalogue()
{
    auto& cache = versioncatalogue_detail::TheCache();
    // One release for each FormatList call on this object; the list is deleted only when no other
    // catalogue still holds a reference.
    for (; formatReferences_ > 0; --formatReferences_)
        if (cache.formats && cache.formats->Release()) {
            delete cache.formats;
            cache.formats = nullptr;
        }
}

tFormatList* tVersionCatalogue::FormatList()
{
    auto& cache = versioncatalogue_detail::TheCache();
    // A new list already starts with one reference, so AddRef is for an existing one only.
    if (!cache.formats)
        cache.formats = new tFormatList();
    else
        cache.formats->AddRef();
    ++formatReferences_;
    return cache.formats;
}

tDCRecordDefinitionSet* tVersionCatalogue::VersionSet(int version)
{
    if (version < 0 || version >= kDCVersionCount)
        return nullptr;
    auto& sets = versioncatalogue_detail::TheCache().sets;
    for (auto& s : sets)
        if (s->Kind() == version) {
            s->AddRef();
            return s.get();
        }
    sets.push_back(std::make_unique<tDCRecordDefinitionSet>(version));
    return sets.back().get();
}

tDCRecordDefinitionSet* tVersionCatalogue::VersionSetForHeader(const tCharString& headerLine)
{
    const int version = VersionOfHeaderLine(headerLine);
    return version < 0 ? nullptr : VersionSet(version);
}

void tVersionCatalogue::ReleaseVersionSet(int version)
{
    auto& sets = versioncatalogue_detail::TheCache().sets;
    for (auto it = sets.begin(); it != sets.end(); ++it)
        if ((*it)->Kind() == version) {
            if ((*it)->Release())
                sets.erase(it);
            // Must leave at once, as the erase has invalidated the iterator.
            return;
        }
}

int tVersionCatalogue::CachedSets() { return static_cast<int>(versioncatalogue_detail::TheCache().sets.size()); }

namespace versioncatalogue_detail {

int ReadNumber(const char* file, const char* key)
{
    char buffer[64] = {};
    GetPrivateProfileString("General", key, "", buffer, sizeof buffer, file);
    // atoi stops at the first non-digit, so "7x" reads 7 and an empty text reads 0.
    return std::atoi(buffer);
}

}  // namespace versioncatalogue_detail

void ReadDefaultFormat(const char* settingsFile, int& format, int& version)
{
    format = versioncatalogue_detail::ReadNumber(settingsFile, "Default format");
    version = versioncatalogue_detail::ReadNumber(settingsFile, "Default version");
}

bool WriteDefaultFormat(const char* settingsFile, int format, int version)
{
    // The version is written only after the format succeeded, so false can still mean that the new
    // format is stored.
    return WritePrivateProfileString("General", "Default format", std::to_string(format).c_str(), settingsFile) &&
           WritePrivateProfileString("General", "Default version", std::to_string(version).c_str(), settingsFile);
}

}  // namespace hobrin

#pragma once
// The version catalogue: one shared record definition set per version kind (a process-wide cache
// with reference counts), the recognition of a header, and the list of formats and versions
// offered for a new file with the default choice kept in the settings file.
#include "collector-editor/dcfile/tDCRecord.h"

#include <vector>

namespace hobrin {

struct tFormatEntry {
    int nameId;
    int format;
    int itemCount;
};

class tFormatList {
public:
    tFormatList();
    void AddRef() { ++references_; }
    bool Release() { return --references_ == 0; }
    int Count() const { return static_cast<int>(entries_.size()); }
    const tFormatEntry& At(int i) const { return entries_[static_cast<std::size_t>(i)]; }
    // Text id and version of an item of a format; 0 and 0 outside the items.
    static int ItemText(int format, int item);
    static int ItemVersion(int format, int item);

private:
    int references_ = 1;
    std::vector<tFormatEntry> entries_;
};

class tVersionCatalogue {
public:
    tVersionCatalogue() = default;
    tVersionCatalogue(const tVersionCatalogue&) = delete;
    tVersionCatalogue& operator=(const tVersionCatalogue&) = delete;
    // Releases the format list this object took.
    virtual ~tVersionCatalogue();

    // The process-wide format list; each call adds one reference, released with this object.
    tFormatList* FormatList();
    // The set of a version kind with one more reference (made on first use); null outside 0-22.
    tDCRecordDefinitionSet* VersionSet(int version);
    // The set of the version a header line names, or null.
    tDCRecordDefinitionSet* VersionSetForHeader(const tCharString& headerLine);
    // One reference less; the set is deleted at 0. A version not in the cache is ignored.
    void ReleaseVersionSet(int version);

    // Sets in the cache now (for tests).
    static int CachedSets();

private:
    int formatReferences_ = 0;
};

// [General] "Default format" and "Default version" of a settings file: missing, empty or
// non-numeric values read 0.
void ReadDefaultFormat(const char* settingsFile, int& format, int& version);
bool WriteDefaultFormat(const char* settingsFile, int format, int version);

}  // namespace hobrin

#pragma once
// The import of files that arrive without the import dialog (dropped on the main window, or handed
// over by the list bar's import-file plug-in): every import filter is matched against each file
// through its file patterns, the entries that accept every file are the candidates of the drop
// menu, and the import runs with a chosen candidate for all files or with each file's best entry.
#include "engine/base/tFilterArray.h"

#include <string>
#include <vector>

class tFileFilter;

struct tDropFilter {
    tFileFilter* filter = nullptr;
    unsigned index = static_cast<unsigned>(-1);
    bool operator==(const tDropFilter& o) const { return filter == o.filter && index == o.index; }
};

class tDroppedFileImport {
public:
    explicit tDroppedFileImport(std::vector<std::string> files);

    // entry < 0: each file with its best entry; else the candidate at that position. False when
    // another import of dropped files runs, the entry is out of range, a file matches no filter or
    // the import fails.
    bool ImportDroppedFiles(int entry);

    const std::vector<tDropFilter>& Candidates() const { return candidates_; }
    const std::vector<tDropFilter>& BestEntries() const { return best_; }
    int Unique() const { return unique_; }

    // Whether the file name (no folder) matches the file dialog filter string ("text|patterns|...")
    // and at which level: 0 exact extension, 1 extension with wildcards, 2 any extension.
    static bool Matches(const std::string& path, const std::string& dialogFilter, int& level);
    static bool MatchesPattern(const std::string& name, const std::string& pattern);

private:
    std::vector<std::string> files_;
    tFilterArray filters_;
    std::vector<tDropFilter> best_;
    std::vector<tDropFilter> candidates_;
    int unique_ = 1;
};

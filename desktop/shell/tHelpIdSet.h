#pragma once
// The help context ids of one help file, read from the help map file beside it (the help file's
// path with the extension "hm"): one entry a line, a symbol, white space and the id in
// hexadecimal ("0x" optional); lines starting with '/' are comments.
#include <cstdint>
#include <set>

class tHelpIdSet {
public:
    // The id of one line; 0 for a comment, a line without a number, and 0 or all-ones values.
    static std::uint32_t ParseMapLine(const char* line);
    // Adds the ids of the file's lines; false (the set unchanged) when the file cannot be opened.
    bool ReadMapFile(const char* path);
    bool Contains(std::uint32_t id) const { return ids_.count(id) != 0; }
    void Insert(std::uint32_t id) { ids_.insert(id); }
    size_t Size() const { return ids_.size(); }

private:
    std::set<std::uint32_t> ids_;
};

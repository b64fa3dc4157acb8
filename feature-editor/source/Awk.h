#pragma once
// The field splitter of the library source parser: a line, and its words separated by runs of
// spaces (only the space character separates; a tab belongs to its word).
#include <string>
#include <vector>

class TStrings;

class TAwk {
public:
    // Takes the entry at LineCount of lines; false at the end.
    bool ReadLine(const TStrings& lines);
    void SetLine(const std::string& text);
    // 0 or below: the line as read; 1 .. FieldCount() - 1: that word; else empty.
    std::string Field(int index) const;
    int FieldCount() const { return static_cast<int>(Fields.size()); }
    int LineCount = 0;
    std::string Line;
    // Entry 0: the line without leading and trailing spaces; then its words.
    std::vector<std::string> Fields;
};

// The block text of the antenna and receiver catalogue files.
//
// A file is a list of entries. An entry opens with a line "<kind> <number>" and closes with a
// line "end"; between them each line is a key followed by its values. Values are separated by
// blanks; a value holding blanks is written in double quotes. "#" starts a comment that runs to
// the end of the line (not inside quotes). Blank lines are ignored.
//
//     antenna 1
//         name    "Generic geodetic antenna"
//         method  0 "Bottom of mount" vertical 0.035
//     end
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace catalogue_text {

struct tLine {
    int number = 0;                     // line number in the file, from 1
    std::string key;
    std::vector<std::string> values;
};

struct tEntry {
    int line = 0;                       // line of the opening "<kind> <number>"
    std::string kind;
    long number = 0;
    std::vector<tLine> lines;
};

// A problem found while reading: the entry it spoiled is left out, the rest is read.
struct tProblem {
    std::string file;
    int line = 0;
    std::string message;
    std::string Text() const;           // "file:line: message"
};

// Splits one line into words: blanks separate, double quotes group, "#" ends the line.
// False when a quote is not closed.
bool SplitWords(const std::string& line, std::vector<std::string>& words);

// Reads every entry of a file's text. Entries that cannot be read (no number, no "end", a line
// outside an entry) are reported and skipped.
std::vector<tEntry> ReadEntries(const std::string& text, const std::string& fileName,
                                std::vector<tProblem>& problems);

// Number parsing of a whole word; false on anything else (empty, trailing text, out of range).
bool ReadDouble(const std::string& word, double& value);
bool ReadLong(const std::string& word, long& value);

// The file's whole text; false when it cannot be read.
bool ReadFileText(const std::string& path, std::string& text);

// Makes sure <folder>/<name> exists: when it does not, the shipped copy under the resource
// folder's "catalogues" is copied there (through a temporary file renamed into place).
// The path of the file to read, or empty when there is neither.
std::string ConfigCopy(const std::string& folder, const std::string& name);

// Reads a catalogue: <folder>/<name>.cat (made by ConfigCopy), then <folder>/<name>-user.cat when
// it exists, handing each entry of the kind to read (the file name for its problems); entries of
// another kind are reported. Each file's problems are listed in line order. False, with a problem,
// when the main file cannot be read.
bool ReadCatalogue(const std::string& folder, const std::string& name, const std::string& kind,
                   const std::function<void(const tEntry& entry, const std::string& file)>& read,
                   std::vector<tProblem>& problems);

}  // namespace catalogue_text

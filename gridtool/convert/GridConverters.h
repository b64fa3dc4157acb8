#pragma once
// Converters of published geoid and datum shift grid formats into grid files. Each takes the input
// path and the output the user confirmed (a file and its description, or a folder for the converters
// that name their outputs), reports progress and polls for Cancel, and writes through the streaming
// grid writer: a conversion that fails or is cancelled leaves no output of its own behind.
#include <cstdio>
#include <string>
#include <vector>

namespace drummel {

class IProgress;

// What a conversion ended with. A failure with message 0 is a Cancel; otherwise the text of the
// string number is shown, followed by a line break and the detail when there is one.
struct ConvertOutcome {
    bool ok = false;
    unsigned message = 0;
    std::string detail;
    std::vector<std::string> written;  // the grid files written completely, in order
    std::string Text() const;
};

// String numbers of the converters' messages.
enum : unsigned {
    kMsgNoMemory = 1003,
    kMsgCannotOpen = 1017,
    kMsgReadError = 1018,
    kMsgWriteError = 1019,
    kMsgImporting = 1066,
    kMsgDuplicateName = 1074,
};

enum class ConverterKind {
    Nadcon, Geoid99, Hpgn, Ntv2, Gsd95, Osu91a, Alaska94, Egm96, Tokyo, AusGeoid93, AusGeoid98, Japan96,
    Template,  // a user's import template
};

struct ConverterEntry {
    unsigned listText;           // string number of the list entry
    const char* filterText;      // first entry of the file selection filter
    const char* filterPattern;
    ConverterKind kind;
};

// The twelve built-in converters in the order the Grid Import list shows them.
const std::vector<ConverterEntry>& ConverterTable();
// The converter of a list entry's text, compared exactly with the loaded texts; Template otherwise.
ConverterKind ConverterForListText(const std::string& text);

// The output path a converter proposes for an input: the output folder (with its separator, or
// empty) followed by the converter's name in upper case. Empty for the folder converters.
std::string ProposedOutputPath(ConverterKind kind, const std::string& input, const std::string& outputFolder);
// The description a converter proposes (may be empty).
std::string ProposedDescription(ConverterKind kind, const std::string& input);
// The folder of a path with a trailing separator ("" for a bare name).
std::string FolderOfPath(const std::string& path);

// Converters that write one grid file.
ConvertOutcome ConvertNadconGrid(const std::string& input, const std::string& output, const std::string& description, IProgress& progress);
ConvertOutcome ConvertHpgnGrid(const std::string& input, const std::string& output, const std::string& description, IProgress& progress);
ConvertOutcome ConvertGeoid99Grid(const std::string& input, const std::string& output, const std::string& description, IProgress& progress);
ConvertOutcome ConvertGsd95Grid(const std::string& input, const std::string& output, const std::string& description, IProgress& progress);
ConvertOutcome ConvertOsu91aGrid(const std::string& input, const std::string& output, const std::string& description, IProgress& progress);
ConvertOutcome ConvertAlaska94Grid(const std::string& input, const std::string& output, const std::string& description, IProgress& progress);
ConvertOutcome ConvertEgm96Grid(const std::string& input, const std::string& output, const std::string& description, IProgress& progress);
ConvertOutcome ConvertJapan96Grid(const std::string& input, const std::string& output, const std::string& description, IProgress& progress);
ConvertOutcome ConvertAusGeoid93Grid(const std::string& input, const std::string& output, const std::string& description, IProgress& progress);
ConvertOutcome ConvertAusGeoid98Grid(const std::string& input, const std::string& output, const std::string& description, IProgress& progress);
// Converters that name their outputs in a folder: a latitude and a longitude shift grid per NTv2
// sub-grid; the three Tokyo grids.
ConvertOutcome ConvertNtv2Grid(const std::string& input, const std::string& folder, IProgress& progress);
ConvertOutcome ConvertTokyoGrid(const std::string& input, const std::string& folder, IProgress& progress);

// Text readers shared with the template-driven import. Lines may end in CR LF or LF alone.
bool IsNumberSeparator(int c);
bool SkipTextLines(std::FILE* file, int lineCount);
// Reads count numbers separated by blanks, tabs and line ends. A word of more than 64 characters, or
// one that is not a number, fails the read (it is neither cut nor taken as another value).
bool ReadTextNumbers(std::FILE* file, int count, float* values);

} // namespace drummel

#pragma once
// The main dialog's checks of the typed input name and of the output folder, and the number
// checks of the header and antenna height dialogs.
#include <string>

// Backslashes become the path separator, leading blanks and tabs go, and runs of separators
// shrink to one, except that the name may keep two at its start (a network path).
std::string NormaliseInputName(const std::string& typed);

enum class tInputKind { file, folder, missing };
// Resolves the name: an existing file, an existing folder, or the name with ".dat" an existing
// file (then the name gets it); the same on the input folder joined with the name; else missing
// (the name stays as typed).
tInputKind ResolveInputName(std::string& name, const std::string& inputFolder);

// The output folder: refused when it has three characters or fewer, does not exist (string 100)
// or takes no new file (string 101); otherwise it ends in the separator. The writability test
// makes a new uniquely named file and removes only that one. Empty message when accepted.
std::string CheckOutputFolder(std::string& folder);

// The name the input field takes for a file chosen in the open-file dialog: the file's title for
// a ".dat" file (the check puts the extension back), its whole name otherwise, as "All files" may
// choose any (the title alone named no file there).
std::string ChosenInputName(const std::string& fileName, const std::string& fileTitle);

enum class tRawCheck { raw, notRaw, unreadable };
// Whether a file is a receiver data file: it begins with a valid record header. A file that
// cannot be read is left to the library (which logs why); an empty one is not raw data.
tRawCheck CheckRawDataFile(const std::string& path);

// A well-formed real: an optional leading minus, digits with at most one point, at least one digit.
bool IsWellFormedReal(const std::string& text);
// A text the height edit takes while typing: empty, or digits with at most one point.
bool IsHeightText(const std::string& text);
// Blanks and tabs removed at both ends.
std::string TrimBlanks(const std::string& text);

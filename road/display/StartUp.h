#pragma once
// What every display model of the program shares, prepared once at start-up: the search folders
// of the library files, the three style tables with their default styles and the names of the
// pseudo layers.
#include <string>
#include <vector>

// Fills the search folder list once per run: the existing folders of "SEARCH.DAT" (at most
// eight), then the library and run folders. Answers whether the list was filled now.
bool InitSearchFolders();
// Allows InitSearchFolders to run again (tests and a new start-up).
void ResetSearchFolders();
// Up to 10 lines of "SEARCH.DAT" in the current folder (found without regard to case), each with
// a trailing folder separator; none when the file is missing.
std::vector<std::string> ReadSearchList();
// Whether the search list left no room for the system folders: its message was shown and the
// program does not start.
bool& SearchFoldersRefused();
bool FolderIsMissing(const std::string& folder);

// The configured default styles (the display settings of the program).
struct TDisplayStyleSettings {
    int PointSymbol = 3;
    double PointSize = 2.0;
    int LineWidth = 0;
    double TextHeight = 2.5;
};

bool CreateStyleTables();
void FreeStyleTables();
void SetDefaultStyles(const TDisplayStyleSettings& settings);
// The text height of the default styles last set: a new text record takes it.
double DefaultTextHeight();
// The start-up of the display models' shared state (also the map tools' cursors and status text),
// and its undoing at program end.
bool DisplayModelStartUp();
void DisplayModelShutDown();

#pragma once
// The program-wide map tool mode (what a press on a view does), the map cursors registered with
// the screen, and the forced deletion of temporary and export files.
#include <cstdint>
#include <string>
#include <vector>

// 0 select, 1 pan, 2 zoom out, 3 zoom in, 4 the fourth tool of the main window's tool bar.
inline constexpr int mtSelect = 0, mtPan = 1, mtZoomOut = 2, mtZoomIn = 3, mtFourth = 4;
int MapToolMode();
// Nothing when mode is the current one; else the changing hook may change it, it becomes the mode,
// and the changed and tool bar hooks are called (DisplaySeams).
void SetMapTool(int mode);
void ResetMapTool();
// Language text 20564, loaded by InitMapTools and cleared by DoneMapTools.
const std::string& MapToolStatusText();

// A map cursor: a 32 by 32 picture ('.' transparent, '#' black, 'o' white) with its hot spot; an
// empty cursor (no rows) shows as the default cursor.
struct TMapCursor {
    int number = 0;
    int hotX = 0, hotY = 0;
    std::vector<std::string> rows;
    bool Empty() const { return rows.empty(); }
};
// The numbers registered, in this order: 1001 1002 1003 1004 1006 1007 1008 1013 1014 1009 1010
// 1012 1011 1016 1017 1018 1019 1020 1021 1005 1100.
const std::vector<int>& MapCursorNumbers();
// The cursors of a cursor file (blocks "cursor <n> <hotX> <hotY>", 32 rows, "end"); false with a
// reason for a file that cannot be read or is malformed.
bool ReadMapCursorFile(const std::string& path, std::vector<TMapCursor>& cursors, std::string* error = nullptr);
// Unit start: registers the map cursors from the program's cursor file (resources folder
// "vesqor/MapCursors.txt"; numbers it lacks register an empty cursor) and loads the status text.
void InitMapTools();
void DoneMapTools();
// The cursor registered under a number; null when none is.
const TMapCursor* RegisteredMapCursor(int number);

// Makes the file writable and deletes it; whether it was deleted.
bool DeleteFileForce(const std::string& path);
// Deletes every file in the folder (not its subfolders) with DeleteFileForce; the walk ends at
// the first error. An empty name, the root and the home folder are refused: false, nothing
// deleted.
bool DeleteFilesInFolder(const std::string& folder);

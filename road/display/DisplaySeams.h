#pragma once
// Calls of the plan display model's drawing base into work that other parts of the road link
// program own. Each entry is empty until its owner fills it at load; tests script them.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

struct road_info_rec;
struct TLineStyleRec;

struct TDisplaySeams {
    // The map tool mode is about to change: the hook may change the requested mode.
    std::function<void(int& mode)> MapToolChanging;
    // The map tool mode has changed.
    std::function<void()> MapToolChanged;
    // The main window refreshes its tool bar (after a map tool change).
    std::function<void()> RefreshToolBar;
    // The global annotation rotation of the shell, in degrees. Empty: 0.
    std::function<double()> AnnotationRotation;
    // The display options of the plan display: whether the display is simplified (texts drawn as
    // boxes; empty: no) and the selection colour number (empty: 17).
    std::function<bool()> SimplifiedDisplay;
    std::function<int()> SelectionColour;
    // The line style selected lines are drawn in (line type, colour, pattern length and width);
    // empty or false: a continuous line in the selection colour.
    std::function<bool(TLineStyleRec& style)> SelectionLineStyle;
    // Start-up and shut-down of what every display model shares beyond the style tables: the
    // symbol and pattern tables are made once per run (ending the program with their own
    // messages when they cannot be), and the shared shut-down runs after the style tables are freed.
    std::function<void()> CreateSymbolAndPatternTables;
    std::function<void()> SharedDisplayShutDown;

    // The routines of the road status file "ROADSTAT" of a folder, which the road status cache
    // calls. Open: opens the file of the slot's folder, fills the slot's index, file handle and
    // file flags; 0 opened, 1 the file has another version (reported by the routine), other values
    // another failure. Create: makes the folder's file (version 3, empty index); false on failure.
    // Close: closes the slot's file; false on failure. Read and write: the 257-byte item of a road
    // (the default item when the road has none; writing a new item appends it).
    std::function<int(road_info_rec& slot)> OpenRoadStatus;
    std::function<bool(const std::string& folder)> CreateRoadStatus;
    std::function<bool(road_info_rec& slot)> CloseRoadStatus;
    std::function<bool(road_info_rec& slot, int road, std::array<std::uint8_t, 257>& item)> ReadRoadStatusItem;
    std::function<bool(road_info_rec& slot, int road, const std::array<std::uint8_t, 257>& item)> WriteRoadStatusItem;
};

// The one set of seams of the process.
TDisplaySeams& DisplaySeams();

#pragma once
// The bars docked at the bottom of the main frame beside the views: the list window (it lists the
// project's current selection and keeps its height in the settings) and the utility panel (the tab
// window the framework puts its utility windows in). Both are resized by a 5-pixel splitter strip along their top edge:
// dragging it up makes the bar taller, and the frame lays out again at its next idle time.
#include "desktop/shell/tListbarView.h"

class CWnd;
class SECTabWnd;

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct tSystemEvent;

class tListWindow {
public:
    // The rows the list window shows: the captions first, then one row per record of the current
    // selection in its order: the table's caption, the record's name and, for records whose table
    // has them, northing, easting and elevation in the project's units (empty when not known).
    using Rows = std::vector<std::vector<std::string>>;

    // Reads "ListWindow height" (150 when not set, at least 20).
    tListWindow();
    // Writes the docked height.
    ~tListWindow();
    tListWindow(const tListWindow&) = delete;
    tListWindow& operator=(const tListWindow&) = delete;

    SIZE CalcDynamicLayout(int length, DWORD mode) { return sizes_.CalcDynamicLayout(length, mode); }
    int DockedHeight() const { return sizes_.dockedHeight; }
    const tBarSizes& Sizes() const { return sizes_; }
    // The splitter's place for a client width: (0, 0, width, 5).
    static RECT SplitterRect(int width) { return RECT{0, 0, width, 5}; }
    // Limits of a drag: the MDI client's top + 20 .. the frame client's bottom + 20.
    static void SplitterLimits(int mdiClientTop, int frameClientBottom, int& lower, int& upper);
    // After a drag by dy pixels (positive downwards): height = max(20, height - dy).
    void SplitterEndTrack(int dy);
    // A right click shows no menu and does not reach the frame.
    bool OnContextMenu() const { return true; }
    std::function<void()> delayedLayout;

    // The rows of the selection now, and what hears that they changed (the selection changed or a
    // project opened or closed). With CORVANE_VIEW_STATE naming a folder the rows are also written
    // to "list-window.txt" there, one row a line, the values separated by tabs.
    const Rows& Content() const { return rows_; }
    void Refresh();
    std::function<void()> contentChanged;
    static Rows SelectionRows();

private:
    static void SystemEventCallback(void* window, tSystemEvent* event);
    tBarSizes sizes_;
    Rows rows_;
    bool subscribed_ = false;
};

class tUtilityPanel {
public:
    static constexpr UINT kTabWindowId = 0xE900, kSplitterId = 0xFFFF;

    tUtilityPanel();
    ~tUtilityPanel();
    // Makes the tab window, a child of the window given (the panel's face draws it), in which the
    // framework places its utility windows as tabs; false when it cannot be made.
    bool Create(CWnd* parent);
    SECTabWnd* TabWindow() const { return tabs_.get(); }

    SIZE CalcDynamicLayout(int length, DWORD mode) { return sizes_.CalcDynamicLayout(length, mode); }
    const tBarSizes& Sizes() const { return sizes_; }
    // Tab window at (3, 8) with (width - 6, height - 11); splitter at (0, 0, width, 5).
    static void Layout(int width, int height, RECT& tabWindow, RECT& splitter);
    static void SplitterLimits(int mdiClientTop, int frameClientBottom, int& lower, int& upper);
    // After a drag by dy pixels (positive downwards) the panel is dy pixels shorter.
    void SplitterEndTrack(int dy) { SetDockedHeight(sizes_.dockedHeight - dy); }
    void SetDockedHeight(int height);
    bool OnContextMenu() const { return true; }
    std::function<void()> delayedLayout;

private:
    tBarSizes sizes_;
    std::unique_ptr<SECTabWnd> tabs_;
};

#pragma once
// tListbarView: the list bar docked at the left edge of the main frame, as a model. Its outlook bar
// shows groups of items; clicking an item sends a command to the main window or posts a registered
// message with the item's parameter text. Below the bar sits the zoom navigator, at the right edge
// the splitter strip. Without a project it shows the start items, the recent projects and the
// shortcuts of the utility folder; with a project, the items of "ProjBar.csv" (or the built-in
// project items, which are then written to that file) and the recent projects.
#include "desktop/shell/CGfxOutBarCtrl.h"
#include "engine/base/tString.h"
#include "platform/win/Messages.h"
#include "desktop/shell/ListBarScene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class tNavigatorWindow;

// One item of the bar.
struct tListItemDescr {
    tString Group;
    tString Caption;
    int Icon = 0;
    int CommandID = 0;
    tString CommandStr;
    tString Parameters;
};

// A row of a built-in item table.
struct tListbarTableRow {
    unsigned group;
    unsigned caption;
    int icon;
    int command;
    const char* commandStr;
    const char* parameters;
    unsigned extra;
    int availability;
};

// The parameter text of a posted list bar message. The list bar posts a copy that the receiver
// owns, so a rebuild of the bar between posting and handling cannot free the text the receiver
// reads. The receiver takes it back with Take (null for an lParam that is not such a copy, e.g.
// one posted by another program); copies never taken are freed by Reset.
class tListbarPostedText {
public:
    static LPARAM Post(const CString& text);
    static std::unique_ptr<CString> Take(LPARAM lParam);
    static int Pending();
    static void Reset();
};

// Mode bits of CalcDynamicLayout.
inline constexpr DWORD kLayoutStretch = 0x01, kLayoutHorz = 0x02, kLayoutMruWidth = 0x04, kLayoutHorzDock = 0x08,
                       kLayoutVertDock = 0x10, kLayoutLengthY = 0x20;

// The list bar and list window's shared dynamic layout (docked and floating sizes).
struct tBarSizes {
    int dockedWidth = 0, dockedHeight = 0;
    int floatingWidth = 0, floatingHeight = 0;
    // horizontalLength: LM_LENGTHY changes the height (list window) as the list bar's does.
    SIZE CalcDynamicLayout(int length, DWORD mode);
};

class tListbarView : public listbar::Source {
public:
    // Identifiers of the view.
    static constexpr int kBarId = 1234, kNavigatorId = 1235;
    static constexpr int kCmdLargeIcons = 33202, kCmdSmallIcons = 33203, kCmdNavigator = 33312;
    static constexpr int kMenuProject = 2008, kMenuNoProject = 2010;
    static constexpr int kFirstRecentFile = 57616;

    // Reads the settings "Listbar use large icons", "Listbar show zoom navigator", "Listbar width".
    tListbarView();
    // Writes the three settings.
    ~tListbarView() override;
    tListbarView(const tListbarView&) = delete;
    tListbarView& operator=(const tListbarView&) = delete;

    // The window's creation at a client size: the bar, the image lists with the resource icons, the
    // navigator, the content for no project.
    bool Create(int width, int height);
    // Resizing (WM_SIZE, WM_WINDOWPOSCHANGED).
    void SetClientSize(int width, int height) override;
    // Where posted messages and commands go (the main frame).
    void SetMainWindow(HWND window) { main_ = window; }

    void ProjectOpened();
    void ProjectClosed();
    void RefreshIfNoProject();
    bool ProjectOpen() const { return projectOpen_; }

    void AddItem(const tListItemDescr& d);
    // Adds a picture to both image lists (group -1: the bar's lists); answers its image number.
    int AddIcon(const outlook::Picture& picture, int group);
    int IconIndex(int iconId) const;
    void ClearItems();
    void RunItem(int index);
    void ShowNavigator(bool on);
    void LayoutChildren();
    SIZE CalcDynamicLayout(int length, DWORD mode) { return sizes_.CalcDynamicLayout(length, mode); }
    // A command of the context menu; false when the view does not handle it (it goes to the frame).
    bool OnCommand(int id);
    // The bar's notification (WM_USER + 1); answers 0.
    LRESULT OnBarNotify(int code, int param);

    // The context menu: which menu, and its check marks.
    struct ContextMenu {
        int menu = 0;
        bool largeChecked = false, smallChecked = false, navigatorChecked = false;
    };
    ContextMenu ContextMenuState() const;

    // The splitter: limits before a drag (frame client left + 20 .. right) and the end of a drag
    // by dx pixels (the docked width grows by dx, unclamped; the frame lays out at the next idle).
    void SplitterLimits(int frameLeft, int frameRight, int& lower, int& upper) const override;
    void SplitterEndTrack(int dx) override;
    std::function<void()> delayedLayout;

    // Content sources.
    void AddDefaultItems(const tListbarTableRow* table);
    void AddRecentProjects();
    void AddUtilityShortcuts();
    int ProjectThumbnail(const tString& projectPath);
    static const tListbarTableRow* NoProjectTable();
    static const tListbarTableRow* ProjectTable();
    // 8 both allowed, 4 baseline processing only, 2 network adjustment only, 1 neither.
    static int AvailabilityState();

    // The list bar file "ProjBar.csv": the user's, in the settings folder, and the one shipped in
    // the program's folder, read while the user has none.
    static tString ItemFilePath();
    static tString ShippedItemFilePath();
    void ReadItemFile();
    bool WriteItemFile() const;

    // listbar::Source
    listbar::Layout Describe() const override;
    outlook::Source& OutlookBar() override { return bar_; }
    navigator::Source& NavigatorPane() override;
    std::vector<listbar::MenuEntry> ContextMenuEntries() const override;
    bool Command(int id) override { return OnCommand(id); }

    // State.
    CGfxOutBarCtrl& Bar() { return bar_; }
    const CGfxOutBarCtrl& Bar() const { return bar_; }
    tNavigatorWindow& Navigator() { return *navigator_; }
    const std::vector<tListItemDescr>& Items() const { return items_; }
    int ResourceImageCount() const { return resourceImages_; }
    bool LargeIcons() const { return largeIcons_ != 0; }
    bool ShowNavigatorSetting() const { return showNavigator_ != 0; }
    bool NavigatorVisible() const { return navigatorVisible_; }
    bool BarVisible() const { return barVisible_; }
    int DockedWidth() const override { return sizes_.dockedWidth; }
    RECT BarRect() const { return barRect_; }
    RECT NavigatorRect() const { return navigatorRect_; }
    RECT SplitterRect() const { return splitterRect_; }
    const tOutBarImageList& SmallImages() const { return small_; }
    const tOutBarImageList& LargeImages() const { return large_; }

    // The group-icon resources of the resource library, in enumeration order.
    static const std::vector<int>& ResourceIcons();

private:
    void BuildNoProject();
    void BuildProject();

    CGfxOutBarCtrl bar_;
    std::unique_ptr<tNavigatorWindow> navigator_;
    tBarSizes sizes_;
    bool projectOpen_ = false;
    int largeIcons_ = 1;
    int showNavigator_ = 1;
    std::vector<tListItemDescr> items_;
    tOutBarImageList small_{16};
    tOutBarImageList large_{32};
    int resourceImages_ = 0;
    int width_ = 0, height_ = 0;
    bool created_ = false;
    bool navigatorVisible_ = false;
    bool barVisible_ = true;
    RECT barRect_{}, navigatorRect_{}, splitterRect_{};
    HWND main_ = nullptr;
};

// The list bar file's field readers: each takes the position in the line and answers the position
// after what it read, or null when the line is malformed (and null when given null).
namespace listbarfile {
const char* SkipSpaces(const char* p);
const char* SkipComma(const char* p);
const char* ReadTextField(const char* p, tString& value);
const char* ReadNumberField(const char* p, int& value);
// One item line (with its line feed); false when malformed.
bool ParseLine(const char* line, tListItemDescr& d);
// The written form of one item line.
std::string FormatLine(const tListItemDescr& d);
} // namespace listbarfile

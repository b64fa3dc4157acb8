#include "desktop/shell/tListbarView.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tPanel.h"
#include "desktop/shell/tListbarTexts.h"
#include "desktop/shell/tNavigatorWindow.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/settings/tAppConfig.h"
#include "engine/units/tBitmapFile.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/ShellIcons.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>

namespace {

constexpr const char* kListbarSection = "General";
constexpr const char* kListbarLargeIcons = "Listbar use large icons";
constexpr const char* kListbarShowNavigator = "Listbar show zoom navigator";
constexpr const char* kListbarWidth = "Listbar width";
constexpr int kListbarSplitter = 5;
constexpr int kListbarNavigatorSide = 128;

std::set<CString*>& listbarPostedTexts()
{
    static std::set<CString*> texts;
    return texts;
}

tString listbarLastComponent(const tString& path)
{
    const std::string s = path.GetString();
    const size_t cut = s.find_last_of("\\/");
    return cut == std::string::npos ? path : tString(s.substr(cut + 1).c_str());
}

} // namespace

// Posted parameter texts -----------------------------------------------------------------------------

LPARAM tListbarPostedText::Post(const CString& text)
{
    auto* copy = new CString(text);
    listbarPostedTexts().insert(copy);
    return reinterpret_cast<LPARAM>(copy);
}

std::unique_ptr<CString> tListbarPostedText::Take(LPARAM lParam)
{
    auto* text = reinterpret_cast<CString*>(lParam);
    auto& texts = listbarPostedTexts();
    auto it = texts.find(text);
    if (it == texts.end()) return nullptr;
    texts.erase(it);
    return std::unique_ptr<CString>(text);
}

int tListbarPostedText::Pending() { return static_cast<int>(listbarPostedTexts().size()); }

void tListbarPostedText::Reset()
{
    for (CString* text : listbarPostedTexts()) delete text;
    listbarPostedTexts().clear();
}

// Sizes ------------------------------------------------------------------------------------------------

SIZE tBarSizes::CalcDynamicLayout(int length, DWORD mode)
{
    if (mode & (kLayoutHorzDock | kLayoutVertDock)) {
        if ((mode & kLayoutStretch) && (mode & kLayoutHorz)) return SIZE{32767, dockedHeight};
        if (mode & kLayoutStretch) return SIZE{dockedWidth, 32767};
        return SIZE{dockedWidth, dockedHeight};
    }
    if (mode & kLayoutMruWidth) return SIZE{floatingWidth, floatingHeight};
    if (mode & kLayoutLengthY) {
        dockedHeight = floatingHeight = length;
        return SIZE{floatingWidth, length};
    }
    dockedWidth = floatingWidth = length;
    return SIZE{length, floatingHeight};
}

// The view ---------------------------------------------------------------------------------------------

const std::vector<int>& tListbarView::ResourceIcons()
{
    // The group icons of the resource library, in the order they are enumerated.
    static const std::vector<int> icons = {3,    1396, 1409, 1410, 1433, 3005, 3006, 3008, 3009, 3011, 3012,
                                           3013, 3014, 3015, 3016, 3017, 3020, 3021, 3024, 3025, 3026, 3027,
                                           3028, 3029, 3030, 3032, 3033, 3035};
    return icons;
}

tListbarView::tListbarView() : navigator_(std::make_unique<tNavigatorWindow>())
{
    sizes_ = tBarSizes{125, 400, 125, 400};
    int value = 0;
    long width = 0;
    if (tAppConfig::Get(kListbarSection, kListbarLargeIcons, value)) largeIcons_ = value;
    if (tAppConfig::Get(kListbarSection, kListbarShowNavigator, value)) showNavigator_ = value;
    if (tAppConfig::Get(kListbarSection, kListbarWidth, width)) sizes_.dockedWidth = static_cast<int>(width);
    bar_.notify = [this](int code, int param) { OnBarNotify(code, param); };
}

tListbarView::~tListbarView()
{
    tAppConfig::Put(kListbarSection, kListbarLargeIcons, largeIcons_);
    tAppConfig::Put(kListbarSection, kListbarShowNavigator, showNavigator_);
    tAppConfig::Put(kListbarSection, kListbarWidth, static_cast<long>(sizes_.dockedWidth));
}

bool tListbarView::Create(int width, int height)
{
    width_ = width;
    height_ = height;
    bar_.Create(width - 15, height - (width - 15) - 15 - 5, CGfxOutBarCtrl::kAnimate);
    bar_.AttachImageList(&small_, 1);
    bar_.AttachImageList(&large_, 2);
    for (int id : ResourceIcons()) {
        outlook::Picture picture;
        picture.resourceIcon = id;
        AddIcon(picture, -1);
    }
    resourceImages_ = small_.Count();
    if (largeIcons_ == 0) bar_.ShowSmallIcons(true);
    created_ = true;
    BuildNoProject();
    LayoutChildren();
    return true;
}

void tListbarView::SetClientSize(int width, int height)
{
    width_ = width;
    height_ = height;
    LayoutChildren();
}

void tListbarView::ProjectOpened()
{
    projectOpen_ = true;
    BuildProject();
}

void tListbarView::ProjectClosed()
{
    projectOpen_ = false;
    BuildNoProject();
}

void tListbarView::RefreshIfNoProject()
{
    if (!projectOpen_) ProjectClosed();
}

void tListbarView::BuildNoProject()
{
    barVisible_ = false;
    AddDefaultItems(NoProjectTable());
    AddRecentProjects();
    AddUtilityShortcuts();
    if (bar_.FolderCount() > 0) bar_.SelectFolder(0);
    barVisible_ = true;
    ShowNavigator(showNavigator_ != 0);
}

void tListbarView::BuildProject()
{
    barVisible_ = false;
    ClearItems();
    ReadItemFile();
    if (items_.empty()) {
        AddDefaultItems(ProjectTable());
        WriteItemFile();
    }
    AddRecentProjects();
    if (bar_.FolderCount() > 0) bar_.SelectFolder(0);
    barVisible_ = true;
    ShowNavigator(showNavigator_ != 0);
}

void tListbarView::AddItem(const tListItemDescr& d)
{
    int group = -1;
    for (int i = 0; i < bar_.FolderCount(); ++i) {
        if (bar_.FolderName(i).Compare(d.Group) == 0) {
            group = i;
            break;
        }
    }
    if (group < 0) group = bar_.AppendFolder(d.Group, 0);
    if (d.Caption.IsEmpty()) return;
    const int image = IconIndex(d.Icon);
    items_.push_back(d);
    bar_.InsertFolderItem(group, -1, d.Caption, image, static_cast<DWORD>(items_.size() - 1));
}

int tListbarView::AddIcon(const outlook::Picture& picture, int group)
{
    tOutBarImageList* smallList = group < 0 ? bar_.ImageListOf(1) : bar_.FolderImageList(group, true);
    tOutBarImageList* largeList = group < 0 ? bar_.ImageListOf(2) : bar_.FolderImageList(group, false);
    // No icon adds nothing: the item shows no picture.
    if (!smallList || !largeList || (picture.resourceIcon <= 0 && picture.pixels.empty())) return -1;
    const int image = smallList->Add(picture);
    largeList->Add(picture);
    return image;
}

int tListbarView::IconIndex(int iconId) const
{
    const auto& icons = ResourceIcons();
    const auto it = std::find(icons.begin(), icons.end(), iconId);
    return it == icons.end() ? 0 : static_cast<int>(it - icons.begin());
}

void tListbarView::ClearItems()
{
    for (int i = bar_.FolderCount() - 1; i >= 0; --i) bar_.DeleteFolder(i);
    while (small_.Count() > resourceImages_) {
        small_.RemoveLast();
        large_.RemoveLast();
    }
    items_.clear();
}

void tListbarView::RunItem(int index)
{
    bar_.HotTrackItem(index, false);
    if (tPropertyDialogFrame::ReadOnly()) {
        AfxGetFrontEnd().Beep();
        return;
    }
    const DWORD data = bar_.ItemDataAt(index);
    if (data >= items_.size()) return;
    const tListItemDescr& d = items_[data];
    if (d.CommandID != 0) {
        PostMessage(main_, WM_COMMAND, static_cast<WPARAM>(d.CommandID), 0);
        return;
    }
    // The receiver gets its own copy of the text: a rebuild before the message is handled frees the
    // descriptor.
    if (!d.CommandStr.IsEmpty()) {
        const UINT message = RegisterWindowMessage(d.CommandStr);
        if (message != 0) {
            const LPARAM text = tListbarPostedText::Post(d.Parameters);
            if (!PostMessage(main_, message, 1, text)) tListbarPostedText::Take(text);
        }
        return;
    }
    if (!d.Parameters.IsEmpty()) {
        const UINT message = RegisterWindowMessage("ListBarCustomActionMessage");
        if (message != 0) {
            const LPARAM text = tListbarPostedText::Post(d.Parameters);
            if (!PostMessage(main_, message, 0, text)) tListbarPostedText::Take(text);
        }
    }
}

void tListbarView::ShowNavigator(bool on)
{
    showNavigator_ = on ? 1 : 0;
    navigatorVisible_ = projectOpen_ && on;
    LayoutChildren();
}

void tListbarView::LayoutChildren()
{
    const int w = width_ - 15;
    int h = height_ - 10;
    const int side = std::min(kListbarNavigatorSide, w);
    if (navigatorVisible_) h -= side + 5;
    barRect_ = RECT{5, 5, 5 + w, 5 + h};
    bar_.SetClientSize(w, h);
    navigatorRect_ = RECT{5, h + 10, 5 + side, h + 10 + side};
    navigator_->SetClientSize(side, side);
    splitterRect_ = RECT{width_ - kListbarSplitter, 0, width_, height_};
    if (changed) changed();
}

listbar::Layout tListbarView::Describe() const
{
    listbar::Layout l;
    l.bar = barRect_;
    l.navigator = navigatorRect_;
    l.barVisible = barVisible_;
    l.navigatorVisible = navigatorVisible_;
    return l;
}

navigator::Source& tListbarView::NavigatorPane() { return *navigator_; }

std::vector<listbar::MenuEntry> tListbarView::ContextMenuEntries() const
{
    const ContextMenu m = ContextMenuState();
    return {{kCmdLargeIcons, ListbarText(kCmdLargeIcons).GetString(), m.largeChecked},
            {kCmdSmallIcons, ListbarText(kCmdSmallIcons).GetString(), m.smallChecked},
            {kCmdNavigator, ListbarText(kCmdNavigator).GetString(), m.navigatorChecked}};
}

bool tListbarView::OnCommand(int id)
{
    switch (id) {
    case kCmdLargeIcons:
        largeIcons_ = 1;
        bar_.ShowSmallIcons(false);
        return true;
    case kCmdSmallIcons:
        largeIcons_ = 0;
        bar_.ShowSmallIcons(true);
        return true;
    case kCmdNavigator: ShowNavigator(showNavigator_ == 0); return true;
    default: return false;
    }
}

LRESULT tListbarView::OnBarNotify(int code, int param)
{
    if (code == CGfxOutBarCtrl::kItemClicked) RunItem(param);
    return 0;
}

tListbarView::ContextMenu tListbarView::ContextMenuState() const
{
    ContextMenu m;
    m.menu = projectOpen_ ? kMenuProject : kMenuNoProject;
    m.largeChecked = largeIcons_ == 1;
    m.smallChecked = largeIcons_ == 0;
    m.navigatorChecked = navigatorVisible_;
    return m;
}

void tListbarView::SplitterLimits(int frameLeft, int frameRight, int& lower, int& upper) const
{
    lower = frameLeft + 20;
    upper = frameRight;
}

void tListbarView::SplitterEndTrack(int dx)
{
    sizes_.dockedWidth += dx;
    if (delayedLayout) delayedLayout();
}

// Content sources -------------------------------------------------------------------------------------

const tListbarTableRow* tListbarView::NoProjectTable()
{
    static const tListbarTableRow rows[] = {
        {50023, 50024, 1410, 104, "", "", 0, 15},
        {50023, 1277, 1409, 105, "", "", 0, 15},
        {0, 0, 0, 0, "", "", 0, 0},
    };
    return rows;
}

const tListbarTableRow* tListbarView::ProjectTable()
{
    static const tListbarTableRow rows[] = {
        {92, 50026, 3030, 0, "", "Import", 50352, 15},
        {92, 50027, 1396, 33338, "", "", 0, 12},
        {92, 94, 3025, 34007, "", "", 0, 12},
        {92, 95, 3011, 43113, "", "", 0, 10},
        {92, 50028, 3027, 146, "", "", 0, 7},
        {92, 50030, 3026, 0, "", "Additional Reports", 101, 15},
        {92, 50031, 1433, 32995, "", "", 0, 15},
        {50023, 50032, 3005, 33176, "", "", 0, 15},
        {50023, 50024, 1410, 104, "", "", 0, 15},
        {50023, 1277, 1409, 105, "", "", 0, 15},
        {635, 50026, 3030, 0, "", "Import", 50352, 15},
        {635, 96, 3035, 0, "", "Import", 598, 15},
        {635, 2186, 3032, 0, "", "Import", 606, 15},
        {635, 97, 3029, 0, "", "Import", 59169, 15},
        {635, 98, 3033, 0, "", "Import other", 270, 15},
        {93, 50027, 1396, 33338, "", "", 0, 12},
        {93, 59154, 3017, 34006, "", "", 0, 12},
        {93, 100, 3025, 34007, "", "", 0, 12},
        {50472, 101, 3013, 40002, "", "", 0, 10},
        {50472, 102, 3012, 40014, "", "", 0, 10},
        {50472, 103, 3015, 40003, "", "", 0, 10},
        {50472, 95, 3011, 43113, "", "", 0, 10},
        {50472, 126, 3014, 33171, "", "", 0, 10},
        // The export group's first item has a caption of its own: the import items' 50026 would
        // label an export "Import...".
        {50031, 50025, 3030, 0, "", "Export", 50320, 15},
        {50031, 96, 3035, 0, "", "Export", 598, 15},
        {50031, 572, 3020, 0, "", "Export", 2171, 15},
        {50031, 575, 3028, 0, "", "Export", 2182, 15},
        {50031, 236, 3021, 0, "", "Export", 348, 15},
        {240, 2184, 3009, 33395, "", "", 0, 15},
        {240, 237, 3008, 127, "", "", 0, 15},
        {240, 238, 3016, 132, "", "", 0, 15},
        {240, 2185, 3024, 32847, "", "", 0, 15},
        {240, 50028, 3027, 146, "", "", 0, 15},
        {240, 239, 3006, 34017, "", "", 0, 15},
        {0, 0, 0, 0, "", "", 0, 0},
    };
    return rows;
}

int tListbarView::AvailabilityState()
{
    const bool ferrix = tDesktop::FerrixAllowed() != 0, adjust = tDesktop::NetAdjustAllowed() != 0;
    if (ferrix && adjust) return 8;
    if (ferrix) return 4;
    if (adjust) return 2;
    return 1;
}

void tListbarView::AddDefaultItems(const tListbarTableRow* table)
{
    const int state = AvailabilityState();
    ClearItems();
    for (const tListbarTableRow* row = table; row->group != 0; ++row) {
        tListItemDescr d;
        d.Group = ListbarText(row->group);
        d.Caption = ListbarText(row->caption);
        d.Icon = row->icon;
        d.CommandID = row->command;
        d.CommandStr = row->commandStr;
        d.Parameters = row->parameters;
        if (row->extra != 0) d.Parameters += tString("|") + ListbarText(row->extra);
        if (row->availability == 15 || (row->availability & state)) AddItem(d);
    }
}

void tListbarView::AddRecentProjects()
{
    CWinApp* app = AfxGetApp();
    if (!app) return;
    const tString open = tOSDirectory::CurrentProject();
    auto entry = [app](int i) {
        char name[16];
        std::snprintf(name, sizeof name, "File%d", i);
        return tString(app->GetProfileString("Recent File List", name, ""));
    };
    int c = open.IsEmpty() ? -1 : 18;
    if (!open.IsEmpty()) {
        for (int i = 1; i <= 16; ++i) {
            const tString e = entry(i);
            if (!e.IsEmpty() && e.CompareNoCase(open) == 0) {
                c = i;
                break;
            }
        }
    }
    const tString groupName = ListbarText(50023);
    int g = -1;
    for (int i = 1; i <= 16; ++i) {
        const tString e = entry(i);
        if (e.IsEmpty()) break;
        if (!open.IsEmpty() && e.CompareNoCase(open) == 0) continue;
        const int image = ProjectThumbnail(e);
        const tString caption = listbarLastComponent(e);
        const int j = i < c ? i + 1 : i;
        if (j >= 5) continue;
        if (g == -1) {
            for (int k = 0; k < bar_.FolderCount(); ++k) {
                if (bar_.FolderName(k).Compare(groupName) == 0) {
                    g = k;
                    break;
                }
            }
            if (g == -1) g = bar_.AppendFolder(groupName, 0);
        }
        tListItemDescr d;
        d.Group = groupName;
        d.Caption = caption;
        d.CommandID = kFirstRecentFile - 1 + j;
        items_.push_back(d);
        bar_.InsertFolderItem(g, -1, caption, image, static_cast<DWORD>(items_.size() - 1));
    }
}

int tListbarView::ProjectThumbnail(const tString& projectPath)
{
    const int fallback = IconIndex(3);
    const tString file = tOSFile::Join(projectPath, "thmbnail.bmp");
    if (!tOSFile::Exists(file)) return fallback;
    std::unique_ptr<DibBlock> dib = LoadDIB(file);
    if (!dib) return fallback;
    std::unique_ptr<Palette> palette = CreateDIBPalette(dib.get());
    std::unique_ptr<Bitmap> bitmap = DIBToBitmap(dib.get(), palette.get());
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0) return fallback;
    // The source square (0, 0, 128, 128) stretched into 32 by 32 pixels; pixels outside the
    // bitmap stay black.
    outlook::Picture picture;
    picture.width = picture.height = 32;
    picture.pixels.assign(32 * 32, 0);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const int sx = x * 128 / 32, sy = y * 128 / 32;
            if (sx < bitmap->width && sy < bitmap->height)
                picture.pixels[static_cast<size_t>(y * 32 + x)] = bitmap->Pixel(sx, sy);
        }
    }
    return AddIcon(picture, -1);
}

void tListbarView::AddUtilityShortcuts()
{
    const tString folder = tOSDirectory::Utility();
    tArrayOfStrings names;
    if (tOSDirectory::Exists(folder)) {
        names = tOSDirectory::List(folder, "*.*", kListFiles);
        names.Sort(tArrayOfStrings::SortNoCase);
    }
    if (names.GetSize() == 0) return;
    const tString groupName = ListbarText(50022);
    const int group = bar_.AppendFolder(groupName, 0);
    for (int k = 0; k < names.GetSize(); ++k) {
        const tString name = names[k];
        tString caption = name;
        if (name.GetLength() > 3) {
            tString tail = name.Right(4);
            tail.MakeLower();
            if (tail == ".lnk") caption = name.Left(name.GetLength() - 4);
        }
        tListItemDescr d;
        d.Group = groupName;
        d.Caption = caption;
        d.CommandStr = "Lumaric_Listbar_msg_Run";
        d.Parameters = tOSFile::Join(folder, name);
        // The shell's icon of the file with the link arrow; without one the item has no picture.
        outlook::Picture picture;
        SHFILEINFOA info;
        if (SHGetFileInfoA(d.Parameters.GetString(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_LINKOVERLAY) && info.hIcon) {
            picture.width = info.hIcon->width;
            picture.height = info.hIcon->height;
            picture.pixels = info.hIcon->pixels;
            picture.alpha = true;
            DestroyIcon(info.hIcon);
        }
        items_.push_back(d);
        const int image = AddIcon(picture, group);
        bar_.InsertFolderItem(group, k, caption, image, static_cast<DWORD>(items_.size() - 1));
    }
}

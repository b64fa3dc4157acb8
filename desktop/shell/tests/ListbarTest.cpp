// The list bar: its file, its content sources, running items, layout and settings.
#include "desktop/shell/tListbarView.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tPanel.h"
#include "desktop/shell/tListbarTexts.h"
#include "engine/base/tOSDirectory.h"
#include "engine/settings/tAppConfig.h"
#include "platform/gdi/Dib.h"
#include "platform/mfc/UiResources.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Registry.h"
#include "platform/win/ShellIcons.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <functional>
#include <map>
#include <set>
#include <fstream>
#include <string>
#include <vector>

namespace {

using suite_testing::TempDir;

class ListbarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::RegistryStore::erase();
        tDesktop::Reset();
        tAppConfig::Initialise();
        tOSDirectory::Initialise(tString(home.file("brannock").c_str()));
        tOSDirectory::SetCurrentProject("");
        tListbarPostedText::Reset();
        // The user's list lives in the settings folder, which the program's tests share.
        std::error_code ec;
        std::filesystem::remove_all(tListbarView::ItemFilePath().GetString(), ec);
        Drain();
    }
    void TearDown() override
    {
        Drain();
        tListbarPostedText::Reset();
        tOSDirectory::SetCurrentProject("");
        tAppConfig::Shutdown();
        tDesktop::Reset();
    }
    static std::vector<MSG> Drain()
    {
        std::vector<MSG> out;
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) out.push_back(msg);
        return out;
    }
    // Group names with their item captions, in bar order.
    static std::vector<std::string> Groups(const CGfxOutBarCtrl& bar)
    {
        std::vector<std::string> out;
        for (int f = 0; f < bar.FolderCount(); ++f) {
            std::string line = bar.FolderName(f).GetString() + std::string(":");
            for (int i = 0; i < bar.FolderItemCount(f); ++i) line += " " + std::string(bar.ItemName(f, i).GetString());
            out.push_back(line);
        }
        return out;
    }
    void WriteItemFile(const std::string& body)
    {
        std::ofstream(tListbarView::ItemFilePath().GetString(), std::ios::binary)
            << "Group,Caption,Icon,CommandID,CommandStr,Parameters\r\n"
            << body;
    }
    TempDir home;
};

TEST_F(ListbarTest, ItemFileReadForms)
{
    struct Case {
        const char* line;
        bool ok;
        const char* group = "";
        const char* caption = "";
        int icon = 0;
        int command = 0;
        const char* commandStr = "";
        const char* parameters = "";
    };
    const Case cases[] = {
        {"\"Tools\",\"Editor\",3008,32847,\"\",\"\"\n", true, "Tools", "Editor", 3008, 32847, "", ""},
        {"Tools ,\"Editor\",3008,32847,\"\",\"\"\n", true, "Tools", "Editor", 3008, 32847, "", ""},
        {"  \"Tools\" , \"Editor\" , 3008 , 32847 , \"\" , \"\"\n", true, "Tools", "Editor", 3008, 32847, "", ""},
        // Unquoted and directly followed by the comma: the group runs to the line end.
        {"Tools,\"Editor\",3008,32847,\"\",\"\"\n", false},
        {"\"A\",\"say \"\"hi\"\"\",1,0,\"\",\"\"\n", true, "A", "say \"hi\"", 1, 0, "", ""},
        {"\"A\",\"open,3,4\n", false},
        {"\"A\",\"B\",-1,0,\"\",\"\"\n", false},
        {"\"A\",\"B\",12345678901,0,\"\",\"\"\n", false},
        {"\"A\",\"B\",9999999999,0,\"\",\"\"\n", false},
        {"\"A\",\"B\",,x,\"\",\"\"\n", false},
        {"\"A\",\"B\",,,\"\",\"\"\n", true, "A", "B", 0, 0, "", ""},
        // An unquoted last field keeps the line feed; text after the sixth field is ignored.
        {"\"A\",\"B\",1,2,\"Msg\",last\n", true, "A", "B", 1, 2, "Msg", "last\n"},
        {"\"A\",\"B\",1,2,\"Msg\",\"p|q\" trailing\n", true, "A", "B", 1, 2, "Msg", "p|q"},
        {"\n", false},
    };
    for (const Case& c : cases) {
        tListItemDescr d;
        const bool ok = listbarfile::ParseLine(c.line, d);
        EXPECT_EQ(ok, c.ok) << c.line;
        if (!ok || !c.ok) continue;
        EXPECT_STREQ(d.Group, c.group) << c.line;
        EXPECT_STREQ(d.Caption, c.caption) << c.line;
        EXPECT_EQ(d.Icon, c.icon) << c.line;
        EXPECT_EQ(d.CommandID, c.command) << c.line;
        EXPECT_STREQ(d.CommandStr, c.commandStr) << c.line;
        EXPECT_STREQ(d.Parameters, c.parameters) << c.line;
    }
}

TEST_F(ListbarTest, ItemFileFilesAndRoundTrip)
{
    tListbarView view;
    view.Create(180, 600);
    // Reading stops at the first malformed line; split groups land in their first group; an empty
    // caption makes only the group.
    WriteItemFile("\"A\",\"One\",3008,1,\"\",\"\"\r\n"
                  "\"B\",\"Two\",3008,2,\"\",\"\"\r\n"
                  "\"A\",\"Three\",3008,3,\"\",\"\"\r\n"
                  "\"C\",\"\",3008,0,\"\",\"\"\r\n"
                  "\"D\",\"Four\",-3008,0,\"\",\"\"\r\n"
                  "\"E\",\"Five\",3008,5,\"\",\"\"\r\n");
    view.ProjectOpened();
    std::vector<std::string> groups = Groups(view.Bar());
    ASSERT_GE(groups.size(), 3u);
    EXPECT_EQ(groups[0], "A: One Three");
    EXPECT_EQ(groups[1], "B: Two");
    EXPECT_EQ(groups[2], "C:");
    EXPECT_EQ(groups.size(), 3u);  // no recent projects

    // A file with only its header gives no item: the built-in items replace it and read back the same.
    WriteItemFile("");
    view.ProjectClosed();
    view.ProjectOpened();
    const std::vector<std::string> builtIn = Groups(view.Bar());
    const std::vector<tListItemDescr> builtItems = view.Items();
    ASSERT_EQ(builtItems.size(), 33u);  // row 5 is left out when both modules are allowed
    std::ifstream in(tListbarView::ItemFilePath().GetString(), std::ios::binary);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "Group,Caption,Icon,CommandID,CommandStr,Parameters\r");
    view.ProjectClosed();
    view.ProjectOpened();
    EXPECT_EQ(Groups(view.Bar()), builtIn);
    ASSERT_EQ(view.Items().size(), builtItems.size());
    for (size_t i = 0; i < builtItems.size(); ++i) {
        EXPECT_STREQ(view.Items()[i].Parameters, builtItems[i].Parameters);
        EXPECT_EQ(view.Items()[i].CommandID, builtItems[i].CommandID);
        EXPECT_EQ(view.Items()[i].Icon, builtItems[i].Icon);
    }

    // A caption with a quote is written doubled and reads back unchanged.
    tListItemDescr q{"G\"x", "Say \"hi\", then go", 3008, 7, "Msg", "a \"b\""};
    const std::string line = listbarfile::FormatLine(q);
    EXPECT_EQ(line, "\"G\"\"x\",\"Say \"\"hi\"\", then go\",3008,7,\"Msg\",\"a \"\"b\"\"\"\n");
    tListItemDescr back;
    ASSERT_TRUE(listbarfile::ParseLine(line.c_str(), back));
    EXPECT_STREQ(back.Group, q.Group);
    EXPECT_STREQ(back.Caption, q.Caption);
    EXPECT_STREQ(back.Parameters, q.Parameters);
}

TEST_F(ListbarTest, WriteFailureLeavesNoFileAndIsSeen)
{
    std::filesystem::create_directories(tOSDirectory::Home().GetString());
    std::filesystem::create_directories(tListbarView::ItemFilePath().GetString());  // a folder in the way
    tListbarView view;
    view.Create(180, 600);
    view.ProjectOpened();
    EXPECT_EQ(view.Items().size(), 33u);
    EXPECT_FALSE(view.WriteItemFile());
    EXPECT_TRUE(std::filesystem::is_directory(tListbarView::ItemFilePath().GetString()));
}

// The list shipped beside the program is read while the user has none of their own; the list
// the bar writes goes to the user's settings folder, and the program's folder is left as shipped.
TEST_F(ListbarTest, TheShippedListIsReadUntilTheUserHasOneAndNothingIsWrittenBesideTheProgram)
{
    std::filesystem::create_directories(tOSDirectory::Home().GetString());
    const std::string shipped = tListbarView::ShippedItemFilePath().GetString();
    ASSERT_NE(shipped, tListbarView::ItemFilePath().GetString());
    std::ofstream(shipped, std::ios::binary) << "Group,Caption,Icon,CommandID,CommandStr,Parameters\r\n"
                                             << "\"Shipped\",\"Process Baselines\",1396,33338,\"\",\"\"\r\n";
    std::filesystem::remove(tListbarView::ItemFilePath().GetString());
    tListbarView view;
    view.Create(180, 600);
    view.ProjectOpened();
    ASSERT_FALSE(Groups(view.Bar()).empty());
    EXPECT_EQ(Groups(view.Bar())[0], "Shipped: Process Baselines");
    EXPECT_FALSE(std::filesystem::exists(tListbarView::ItemFilePath().GetString())) << "nothing to write yet";

    // A shipped list of no items: the built-in items, written to the user's folder only.
    std::ofstream(shipped, std::ios::binary) << "Group,Caption,Icon,CommandID,CommandStr,Parameters\r\n";
    view.ProjectClosed();
    view.ProjectOpened();
    EXPECT_EQ(view.Items().size(), 33u);
    EXPECT_TRUE(std::filesystem::exists(tListbarView::ItemFilePath().GetString()));
    EXPECT_EQ(std::filesystem::file_size(shipped), std::string("Group,Caption,Icon,CommandID,CommandStr,Parameters\r\n").size());
}

TEST_F(ListbarTest, AvailabilityStatesChooseTheProjectRows)
{
    struct Case {
        bool ferrix, adjust;
        int state;
        std::vector<int> leftOut;  // row numbers of the table, from 1
    };
    const Case cases[] = {
        {true, true, 8, {5}},
        {true, false, 4, {4, 19, 20, 21, 22, 23}},
        {false, true, 2, {2, 3, 16, 17, 18}},
        {false, false, 1, {2, 3, 4, 16, 17, 18, 19, 20, 21, 22, 23}},
    };
    for (const Case& c : cases) {
        tDesktop::Reset();
        if (!c.ferrix) tDesktop::NoFerrix();
        if (!c.adjust) tDesktop::NoNetAdjust();
        EXPECT_EQ(tListbarView::AvailabilityState(), c.state);
        tListbarView view;
        view.Create(180, 600);
        view.AddDefaultItems(tListbarView::ProjectTable());
        std::vector<long long> expected;
        for (int row = 1; row <= 34; ++row)
            if (std::find(c.leftOut.begin(), c.leftOut.end(), row) == c.leftOut.end())
                expected.push_back(tListbarView::ProjectTable()[row - 1].command * 100000LL +
                                   tListbarView::ProjectTable()[row - 1].icon);
        std::vector<long long> got;
        for (const tListItemDescr& d : view.Items()) got.push_back(d.CommandID * 100000LL + d.Icon);
        EXPECT_EQ(got, expected) << "state " << c.state;
    }
    tDesktop::Reset();
    tListbarView view;
    view.Create(180, 600);
    view.AddDefaultItems(tListbarView::ProjectTable());
    EXPECT_STREQ(view.Items()[0].Parameters, (tString("Import|") + ListbarText(50352)).GetString());
}

// Every item of the bar, built in or as shipped in "ProjBar.csv", sends the command of the menu
// entry of the same name in every workspace's menus.
TEST_F(ListbarTest, EachItemSendsTheCommandOfItsMenuEntry)
{
    CUiResources::Reset();
    for (const char* library : {"brannock/Brannock", "mossel/Mossel", "plavet/Plavet"})
        ASSERT_NE(CUiResources::LoadLibrary(library), nullptr) << library;
    // A menu text as the bar would name it: no mnemonic, no ellipsis, no accelerator.
    auto plain = [](std::string text) {
        if (const auto tab = text.find('\t'); tab != std::string::npos) text.erase(tab);
        text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
        while (!text.empty() && text.back() == '.') text.pop_back();
        return text;
    };
    struct Entry {
        UINT menu, command;
    };
    std::map<std::string, std::vector<Entry>> entries;
    std::function<void(UINT, const std::vector<CMenuItemRes>&)> walk = [&](UINT menu, const std::vector<CMenuItemRes>& items) {
        for (const CMenuItemRes& item : items) {
            if (item.IsPopup()) walk(menu, item.popup);
            else if (!item.separator) entries[plain(item.text.GetString())].push_back({menu, item.id});
        }
    };
    for (const char* library : {"brannock/Brannock", "mossel/Mossel", "plavet/Plavet"})
        for (const auto& [id, menu] : CUiResources::LoadLibrary(library)->menus) walk(id, menu.items);

    tListbarView view;
    view.Create(180, 600);
    view.AddDefaultItems(tListbarView::ProjectTable());
    const std::vector<tListItemDescr> builtIn = view.Items();
    std::filesystem::copy_file(std::string(SUITE_SOURCE_DIR) + "/resources/brannock/ProjBar.csv", tListbarView::ItemFilePath().GetString(),
                               std::filesystem::copy_options::overwrite_existing);
    view.ClearItems();
    view.ReadItemFile();
    const std::vector<tListItemDescr> shipped = view.Items();
    ASSERT_EQ(shipped.size(), builtIn.size());
    std::set<std::string> compared;
    for (const auto* items : {&builtIn, &shipped})
        for (const tListItemDescr& item : *items) {
            if (item.CommandID == 0) continue;
            const auto it = entries.find(item.Caption.GetString());
            if (it == entries.end()) continue;
            compared.insert(it->first);
            for (const Entry& e : it->second)
                EXPECT_EQ(static_cast<UINT>(item.CommandID), e.command)
                    << '"' << it->first << "\" of the group " << item.Group.GetString() << " against menu " << e.menu;
        }
    for (const char* name : {"Point Constraints", "Observations", "Weighting Strategy", "Adjustment Report", "Process Baselines", "Key In Point"})
        EXPECT_TRUE(compared.count(name)) << name << " has a menu entry to compare with";
    CUiResources::Reset();
}

TEST_F(ListbarTest, RecentProjectsTakeTheirPlaceInTheApplicationList)
{
    // A Windows path's caption is its last component.
    {
        CWinApp app("Listbar Caption");
        app.SetRegistryKey("Corvane");
        app.WriteProfileString("Recent File List", "File1", "C:\\Jobs\\Site1");
        tListbarView view;
        view.Create(180, 600);
        EXPECT_STREQ(view.Items().back().Caption, "Site1");
        EXPECT_EQ(view.Items().back().CommandID, 57616);
        app.WriteProfileString("Recent File List", "File1", nullptr);
    }
    CWinApp app("Listbar Test");
    app.SetRegistryKey("Corvane");
    const std::string a = home.file("Jobs/A"), b = home.file("Jobs/B"), c = home.file("Jobs/C"),
                      d = home.file("Jobs/D");
    int n = 1;
    for (const std::string& p : {a, b, c, d})
        app.WriteProfileString("Recent File List", ("File" + std::to_string(n++)).c_str(), p.c_str());
    struct Case {
        std::string open;
        std::vector<std::pair<std::string, int>> items;  // caption, command
    };
    app.WriteProfileString("Recent File List", "File6", "C:\\Jobs\\Site1");  // after the first empty entry
    const Case cases[] = {
        {"", {{"A", 57616}, {"B", 57617}, {"C", 57618}, {"D", 57619}}},
        {b, {{"A", 57617}, {"C", 57618}, {"D", 57619}}},
        {home.file("Jobs/E"), {{"A", 57617}, {"B", 57618}, {"C", 57619}}},
    };
    for (const Case& c2 : cases) {
        tOSDirectory::SetCurrentProject(c2.open.c_str());
        tListbarView view;
        view.Create(180, 600);
        if (!c2.open.empty()) view.ProjectOpened();
        const CGfxOutBarCtrl& bar = view.Bar();
        int group = -1;
        for (int f = 0; f < bar.FolderCount(); ++f)
            if (bar.FolderName(f) == ListbarText(50023)) group = f;
        ASSERT_GE(group, 0);
        std::vector<std::pair<std::string, int>> got;
        for (const tListItemDescr& item : view.Items())
            if (item.Icon == 0 && item.Group == ListbarText(50023))
                got.emplace_back(item.Caption.GetString(), item.CommandID);
        EXPECT_EQ(got, c2.items) << "open: " << c2.open;
        // A project without a thumbnail is pictured by resource icon 3.
        EXPECT_EQ(bar.ItemImage(group, bar.FolderItemCount(group) - 1), view.IconIndex(3));
        if (c2.open.empty()) {
            // The two start items come first in the group.
            EXPECT_EQ(bar.FolderItemCount(group), 6);
            EXPECT_STREQ(bar.ItemName(group, 0), ListbarText(50024));
        }
    }
}

TEST_F(ListbarTest, UtilityShortcutsAndThumbnails)
{
    const std::string utility = tOSDirectory::Utility().GetString();
    std::filesystem::create_directories(utility);
    // A name starting with a dot is a hidden file here and is left out like other hidden files.
    for (const char* name : {"b.txt", "Notes.LNK", ".lnk", "a.lnk.txt", "x.lnk"}) std::ofstream(utility + "/" + name) << "x";
    std::filesystem::create_directories(utility + "/Folder");
    tListbarView view;
    view.Create(180, 600);
    const CGfxOutBarCtrl& bar = view.Bar();
    ASSERT_EQ(bar.FolderCount(), 2);
    EXPECT_EQ(Groups(bar)[1], std::string(ListbarText(50022).GetString()) + ": a.lnk.txt b.txt Notes x");
    bool found = false;
    for (const tListItemDescr& d : view.Items()) {
        if (d.Caption == "Notes") {
            found = true;
            EXPECT_STREQ(d.CommandStr, "Lumaric_Listbar_msg_Run");
            EXPECT_EQ(std::string(d.Parameters.GetString()), utility + "/Notes.LNK");
        }
    }
    EXPECT_TRUE(found);
    // With a project open the shortcuts are not shown.
    view.ProjectOpened();
    for (int f = 0; f < bar.FolderCount(); ++f) EXPECT_NE(bar.FolderName(f), ListbarText(50022));

    // A missing or unreadable thumbnail gives resource icon 3; a real one a picture of its own.
    EXPECT_EQ(view.ProjectThumbnail(home.file("nowhere").c_str()), view.IconIndex(3));
    const std::string bad = home.file("bad");
    std::filesystem::create_directories(bad);
    std::ofstream(bad + "/thmbnail.bmp") << "BM garbage";
    EXPECT_EQ(view.ProjectThumbnail(bad.c_str()), view.IconIndex(3));

    // A real thumbnail becomes a 32-pixel picture of its own, added to both image lists.
    const std::string good = home.file("good");
    std::filesystem::create_directories(good);
    Bitmap red;
    red.width = red.height = 128;
    red.pixels.assign(128 * 128, 0xFF0000);
    for (int x = 0; x < 64; ++x) red.pixels[static_cast<size_t>(x)] = 0x0000FF;  // a blue run on the top row
    std::optional<DibBlock> dib = BitmapToDIB(&red, nullptr);
    ASSERT_TRUE(dib);
    ASSERT_TRUE(WriteBmpFile(good + "/thmbnail.bmp", *dib));
    const int before = view.SmallImages().Count();
    const int image = view.ProjectThumbnail(good.c_str());
    EXPECT_EQ(image, before);
    EXPECT_EQ(view.LargeImages().Count(), before + 1);
    const outlook::Picture* picture = view.SmallImages().Image(image);
    ASSERT_TRUE(picture && picture->width == 32 && picture->pixels.size() == 32u * 32u);
    EXPECT_EQ(picture->pixels[0], 0x0000FFu);
    EXPECT_EQ(picture->pixels[20], 0xFF0000u);
    EXPECT_EQ(picture->pixels[32 * 31 + 31], 0xFF0000u);
    // Images added by a content go with the next rebuild.
    view.ProjectClosed();
    EXPECT_EQ(view.SmallImages().Count(), view.ResourceImageCount());  // no shell here: no pictures
}

// A shell that has pixels for some files only, and says whether it was asked for the link arrow.
class PixelShell : public win::ShellImages {
public:
    std::map<std::string, std::uint32_t> colours;  // file name to its icon's colour
    std::vector<std::pair<std::string, bool>> asked;
    int FileIcon(const std::string&, bool, std::string&) override { return -1; }
    HIMAGELIST ImageList(bool) override { return nullptr; }
    bool FileIconPixels(const std::string& path, bool small, bool overlay, IconObject& icon) override
    {
        const std::string name = std::filesystem::path(path).filename().string();
        asked.emplace_back(name, overlay && !small);
        const auto it = colours.find(name);
        if (it == colours.end()) return false;
        icon.width = icon.height = 32;
        icon.pixels.assign(32 * 32, it->second);
        return true;
    }
    bool BeginDrag(HIMAGELIST, int, POINT) override { return false; }
    bool DragEnter(HWND, POINT) override { return false; }
    bool DragMove(POINT) override { return false; }
    bool DragLeave(HWND) override { return false; }
    void EndDrag() override {}
};

TEST_F(ListbarTest, UtilityShortcutPicturesAreTheShellsIcons)
{
    const std::string utility = tOSDirectory::Utility().GetString();
    std::filesystem::create_directories(utility);
    for (const char* name : {"Level.lnk", "notes.txt", "plain.txt"}) std::ofstream(utility + "/" + name) << "x";
    PixelShell shell;
    shell.colours = {{"Level.lnk", 0xFF00A000u}, {"notes.txt", 0x80FF0000u}};
    win::ShellImages* previous = win::setShellImages(&shell);
    tListbarView view;
    view.Create(180, 600);
    win::setShellImages(previous);
    const CGfxOutBarCtrl& bar = view.Bar();
    ASSERT_EQ(bar.FolderCount(), 2);
    ASSERT_EQ(bar.FolderItemCount(1), 3);
    // Each file was asked for once, at the shell's size and with the link arrow.
    EXPECT_EQ(shell.asked, (std::vector<std::pair<std::string, bool>>{{"Level.lnk", true}, {"notes.txt", true}, {"plain.txt", true}}));
    const struct {
        const char* caption;
        std::uint32_t colour;  // 0: no picture
    } cases[] = {{"Level", 0xFF00A000u}, {"notes.txt", 0x80FF0000u}, {"plain.txt", 0}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(cases[k].caption);
        EXPECT_STREQ(bar.ItemName(1, k), cases[k].caption);
        const int image = bar.ItemImage(1, k);
        if (!cases[k].colour) {
            EXPECT_LT(image, 0);
            continue;
        }
        const outlook::Picture* picture = bar.FolderImageList(1, true)->Image(image);
        ASSERT_TRUE(picture);
        EXPECT_TRUE(picture->alpha);
        EXPECT_EQ(picture->resourceIcon, 0);
        ASSERT_EQ(picture->width * picture->height, 32 * 32);
        EXPECT_EQ(picture->pixels, std::vector<std::uint32_t>(32 * 32, cases[k].colour));
        EXPECT_EQ(bar.FolderImageList(1, false)->Image(image)->pixels, picture->pixels);
    }
    // Two pictures, none for the file the shell has no icon of.
    EXPECT_EQ(view.SmallImages().Count(), view.ResourceImageCount() + 2);
}

TEST_F(ListbarTest, RunningItemsPostsCommandsAndOwnedTexts)
{
    CWnd frame;
    ASSERT_TRUE(frame.Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
    tListbarView view;
    view.SetMainWindow(frame.GetSafeHwnd());
    view.Create(180, 600);
    view.ClearItems();
    view.AddItem({"G", "Both", 3008, 32847, "Lumaric_Listbar_msg_Run", "/x"});
    view.AddItem({"G", "Run", 3008, 0, "Lumaric_Listbar_msg_Run", "/opt/tool"});
    view.AddItem({"G", "Custom", 3008, 0, "", "Import|Formats"});
    view.AddItem({"G", "Nothing", 3008, 0, "", ""});
    view.Bar().SelectFolder(0);
    Drain();

    view.RunItem(0);
    view.RunItem(1);
    view.RunItem(2);
    view.RunItem(3);
    // The bar is rebuilt before the messages are handled: the texts the receiver reads are its own.
    view.ProjectClosed();
    const std::vector<MSG> msgs = Drain();
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[0].message, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(msgs[0].wParam, 32847u);
    EXPECT_EQ(msgs[1].message, RegisterWindowMessage("Lumaric_Listbar_msg_Run"));
    EXPECT_EQ(msgs[1].wParam, 1u);
    EXPECT_EQ(msgs[2].message, RegisterWindowMessage("ListBarCustomActionMessage"));
    EXPECT_EQ(msgs[2].wParam, 0u);
    std::unique_ptr<CString> run = tListbarPostedText::Take(msgs[1].lParam);
    std::unique_ptr<CString> custom = tListbarPostedText::Take(msgs[2].lParam);
    ASSERT_TRUE(run && custom);
    EXPECT_STREQ(*run, "/opt/tool");
    EXPECT_STREQ(*custom, "Import|Formats");
    // Taken once only; an lParam that is no posted copy gives nothing.
    EXPECT_EQ(tListbarPostedText::Take(msgs[1].lParam), nullptr);
    int unrelated = 0;
    EXPECT_EQ(tListbarPostedText::Take(reinterpret_cast<LPARAM>(&unrelated)), nullptr);
    EXPECT_EQ(tListbarPostedText::Pending(), 0);

    // While the property window is read-only a run only beeps.
    {
        CScriptedFrontEnd front;
        CFrontEndScope scope(front);
        tPropertyDialogFrame::ReadOnly(true);
        view.ProjectClosed();
        view.RunItem(0);
        tPropertyDialogFrame::ReadOnly(false);
        EXPECT_EQ(front.Beeps(), 1);
        EXPECT_TRUE(Drain().empty());
    }

    // A click on an item reaches RunItem through the bar's notification.
    view.ClearItems();
    view.AddItem({"G", "Open", 1409, 105, "", ""});
    view.Bar().SelectFolder(0);
    const RECT icon = view.Bar().ItemIconRect(0, 0);
    const POINT at{(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2};
    view.Bar().MousePress(at);
    view.Bar().MouseRelease(at);
    const std::vector<MSG> click = Drain();
    ASSERT_EQ(click.size(), 1u);
    EXPECT_EQ(click[0].wParam, 105u);
    frame.DestroyWindow();
}

TEST_F(ListbarTest, LayoutSettingsAndSplitter)
{
    {
        tListbarView view;
        view.Create(180, 600);
        // No project: the navigator is hidden whatever the setting says.
        EXPECT_FALSE(view.NavigatorVisible());
        EXPECT_EQ(view.BarRect().bottom, 595);
        view.ProjectOpened();
        EXPECT_TRUE(view.NavigatorVisible());
        EXPECT_EQ(view.NavigatorRect().right - view.NavigatorRect().left, 128);
        view.SetClientSize(100, 600);
        EXPECT_EQ(view.NavigatorRect().right - view.NavigatorRect().left, 85);
        EXPECT_EQ(view.NavigatorRect().bottom - view.NavigatorRect().top, 85);
        EXPECT_EQ(view.BarRect().bottom, 5 + 590 - 90);
        view.ProjectClosed();
        // Toggling the navigator without a project changes only the setting.
        EXPECT_TRUE(view.OnCommand(tListbarView::kCmdNavigator));
        EXPECT_FALSE(view.ShowNavigatorSetting());
        EXPECT_FALSE(view.ContextMenuState().navigatorChecked);
        EXPECT_EQ(view.ContextMenuState().menu, tListbarView::kMenuNoProject);
        view.OnCommand(tListbarView::kCmdNavigator);
        EXPECT_TRUE(view.OnCommand(tListbarView::kCmdSmallIcons));
        EXPECT_FALSE(view.OnCommand(104));
        int lower = 0, upper = 0;
        view.SplitterLimits(0, 1000, lower, upper);
        EXPECT_EQ(lower, 20);
        EXPECT_EQ(upper, 1000);
        int layouts = 0;
        view.delayedLayout = [&layouts] { ++layouts; };
        view.SplitterEndTrack(30);
        EXPECT_EQ(view.DockedWidth(), 155);
        EXPECT_EQ(layouts, 1);
    }
    // The next start comes back in the small-icon view, 30 pixels wider.
    tListbarView view;
    view.Create(180, 600);
    EXPECT_TRUE(view.Bar().UsesSmallIcons());
    EXPECT_TRUE(view.ContextMenuState().smallChecked);
    EXPECT_FALSE(view.ContextMenuState().largeChecked);
    EXPECT_EQ(view.DockedWidth(), 155);
    EXPECT_TRUE(view.ShowNavigatorSetting());

    struct Case {
        int length;
        DWORD mode;
        SIZE answer;
    };
    tBarSizes sizes{125, 400, 125, 400};
    const Case cases[] = {
        {0, kLayoutHorzDock | kLayoutStretch | kLayoutHorz, {32767, 400}},
        {0, kLayoutVertDock | kLayoutStretch, {125, 32767}},
        {0, kLayoutVertDock, {125, 400}},
        {0, kLayoutMruWidth, {125, 400}},
        {300, kLayoutLengthY, {125, 300}},
        {200, 0, {200, 300}},
        {0, kLayoutVertDock, {200, 300}},
    };
    for (const Case& c : cases) {
        const SIZE s = sizes.CalcDynamicLayout(c.length, c.mode);
        EXPECT_EQ(s.cx, c.answer.cx) << c.mode;
        EXPECT_EQ(s.cy, c.answer.cy) << c.mode;
    }
}

} // namespace

// Dropping on the main window: files imported through the frame's dropped-files message (without a
// menu when their filter is clear, through the menu otherwise), project data pasted, damaged project
// data refused, projects opened; and the drag source's three forms.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "desktop/exchange/tASCIIFormatFile.h"
#include "desktop/exchange/tClipboardCommands.h"
#include "desktop/exchange/tDragDrop.h"
#include "desktop/exchange/tExchangeInstall.h"
#include "desktop/exchange/tExchangeSeams.h"
#include "desktop/exchange/tTextFileExportFilter.h"
#include "desktop/project/tDocumentCommands.h"
#include "desktop/shell/tDesktopSeams.h"
#include "desktop/shell/ShellDropData.h"
#include "desktop/shell/ShellMessages.h"
#include "desktop/shell/tListbarPlugins.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Screen.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace dragdrop_test {

using shell_test::MakeProject;
using shell_test::Shell;

std::string Sql(const std::string& db, const std::string& statement)
{
    std::string out;
    if (FILE* pipe = popen(("sqlite3 '" + db + "' \"" + statement + "\"").c_str(), "r")) {
        char buffer[1024];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// A drop target whose menus are answered by the test: the texts shown, and the item chosen by its
// position (-1: dismissed).
struct ScriptedTarget : tDropTarget {
    using tDropTarget::tDropTarget;
    UINT ChooseFromMenu(CMenu& menu, POINT) override
    {
        std::string texts;
        std::vector<UINT> commands;
        for (const auto& item : menu.Items()) {
            if (item.id == 0) {
                texts += "-|";
                continue;
            }
            texts += std::string(item.text.GetString()) + "|";
            commands.push_back(item.id);
        }
        shown.push_back(texts);
        return pick >= 0 && static_cast<std::size_t>(pick) < commands.size() ? commands[static_cast<std::size_t>(pick)] : 0;
    }
    using tDropTarget::DragFeedback;
    std::vector<std::string> shown;
    int pick = -1;
};

ScriptedTarget* g_target = nullptr;

struct DropShell {
    DropShell()
    {
        InstallDragAndDrop();
        tFrameDropping::Current().makeDropTarget = [](CWnd* frame) -> std::unique_ptr<win::DropTarget> {
            auto target = std::make_unique<ScriptedTarget>(frame);
            g_target = target.get();
            return target;
        };
    }
    ~DropShell()
    {
        tFrameDropping::Reset();
        SetDroppedFileImporter(nullptr);
        tDocumentDialogs::Reset();
        tDesktopContributions::Reset();
        tDesktopDialogs::Reset();
        tTextFileExportFilter::DefineFormat() = nullptr;
        g_target = nullptr;
    }
    // Drops the data on the main frame and runs the messages it posted.
    DWORD Drop(win::DataObject& data, DWORD keys = 0)
    {
        const DWORD effect = win::deliverDrop(shell.Frame()->GetSafeHwnd(), data, POINT{10, 10}, keys, DROPEFFECT_COPY);
        shell.Pump();
        return effect;
    }
    static win::DataObject Files(const std::vector<std::string>& files)
    {
        win::DataObject data;
        const std::vector<unsigned char> block = win::dropFilesBytes(files, POINT{0, 0});
        data.SetData(CF_HDROP, std::string(block.begin(), block.end()));
        return data;
    }
    Shell shell;
};

void Put32(std::string& out, std::int64_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xFF));
}

// The shell's item list of files in one folder ("Shell IDList Array"), the parent list empty.
std::string FileItems(const std::vector<std::string>& names)
{
    std::vector<std::string> lists{std::string(2, '\0')};
    for (const std::string& name : names) {
        std::string list;
        list.push_back(static_cast<char>((name.size() + 3) & 0xFF));
        list.push_back(static_cast<char>((name.size() + 3) >> 8));
        list.push_back(static_cast<char>(shell_drop::kFileSystemItem));
        list += name;
        list += std::string(2, '\0');
        lists.push_back(list);
    }
    std::string out;
    Put32(out, static_cast<std::int64_t>(names.size()));
    std::size_t at = 4 + 4 * lists.size();
    for (const std::string& list : lists) {
        Put32(out, static_cast<std::int64_t>(at));
        at += list.size();
    }
    for (const std::string& list : lists)
        out += list;
    return out;
}

// A drag of several items over the main window shows one outline and label line per item at the
// item offsets the drag carries (y divided by four), follows the pointer on the window's DC, and
// ends when the drag leaves or drops; a drag without offsets shows none.
TEST(DragDrop, SeveralDraggedItemsShowTheirOutlinesUntilTheDragEnds)
{
    DropShell s;
    ASSERT_TRUE(s.shell.Start());
    ASSERT_NE(g_target, nullptr);
    HWND frame = s.shell.Frame()->GetSafeHwnd();
    std::string points;
    for (const std::int64_t v : {0, 0, 10, 40, 60, -8})
        Put32(points, v);
    const int w = GetSystemMetrics(49) > 0 ? GetSystemMetrics(49) : 16;
    const int h = GetSystemMetrics(50) > 0 ? GetSystemMetrics(50) : 16;
    for (const bool withOffsets : {true, false}) {
        win::DataObject data;
        data.SetData(CShellIDListData::Format(), FileItems({"tmp", "a.obs"}));
        if (withOffsets) data.SetData(RegisterClipboardFormat("Shell Object Offsets"), points);
        g_target->DragEnter(frame, data, 0, POINT{100, 100});
        const CDragImages& feedback = g_target->DragFeedback();
        EXPECT_EQ(feedback.Count(), 2);
        EXPECT_TRUE(feedback.Started());
        if (!withOffsets) {
            EXPECT_TRUE(feedback.Images().empty());
        } else {
            ASSERT_EQ(feedback.Images().size(), 2u);
            const RECT& second = feedback.Images()[1].icon;
            EXPECT_EQ(std::vector<long>({second.left, second.top, second.right, second.bottom}),
                      std::vector<long>({60 - w, -2, 60, -2 + h})) << "y -8 / 4";
            g_target->DragOver(frame, 0, POINT{120, 90});
            const RECT& drawn = feedback.Images()[0].lastIcon;
            EXPECT_EQ(std::vector<long>({drawn.left, drawn.top}), std::vector<long>({10 - w + 120, 10 + 90}));
        }
        g_target->DragLeave(frame);
        EXPECT_TRUE(feedback.Images().empty());
        EXPECT_FALSE(feedback.Started());
    }
}

TEST(DragDrop, DroppedFilesAreImportedThroughTheFramesMessage)
{
    DropShell s;
    ASSERT_TRUE(s.shell.Start());
    ASSERT_NE(g_target, nullptr);
    tOSDirectory::Initialise(SUITE_SOURCE_DIR "/resources/brannock/brannock");
    const std::string folder = s.shell.dir.file("Projects/Drop"), db = folder + "/qvx_v160.MDB";
    MakeProject(folder);

    // No project open: files are refused.
    const std::string obs = s.shell.dir.file("b.obs"), csv = s.shell.dir.file("a.csv"), odd = s.shell.dir.file("c.zzz");
    std::ofstream(obs, std::ios::binary) << "Separator=,\r\nStation=1,0,O1,,,,10,20,30\r\n";
    std::ofstream(csv, std::ios::binary) << "C1,1,2,3,x\r\n";
    std::ofstream(odd, std::ios::binary) << "?";
    {
        win::DataObject data = DropShell::Files({obs});
        EXPECT_EQ(s.Drop(data), DROPEFFECT_NONE);
    }
    // A dropped project opens when none is open.
    {
        win::DataObject data = DropShell::Files({folder, obs});
        EXPECT_EQ(s.Drop(data), DROPEFFECT_COPY);
        ASSERT_NE(tTolvarDoc::TheDocument(), nullptr);
        EXPECT_EQ(Sql(db, "SELECT COUNT(*) FROM Point"), "0") << "the files beside a project are not imported";
    }
    InstallExchangeFilters();

    // One clear filter and the left button: imported without a menu.
    {
        win::DataObject data = DropShell::Files({obs});
        EXPECT_EQ(s.Drop(data), DROPEFFECT_COPY);
        EXPECT_TRUE(g_target->shown.empty());
        EXPECT_EQ(Sql(db, "SELECT GROUP_CONCAT(Name) FROM Point"), "O1");
    }
    // Three formats take *.csv equally well: the menu lists them without the automatic import;
    // the first is chosen.
    {
        g_target->pick = 0;
        win::DataObject data = DropShell::Files({csv});
        EXPECT_EQ(s.Drop(data), DROPEFFECT_COPY);
        ASSERT_EQ(g_target->shown.size(), 1u);
        EXPECT_EQ(g_target->shown[0].rfind("Comma Delimited (*.csv)|", 0), 0u) << g_target->shown[0];
        EXPECT_NE(g_target->shown[0].find("|-|Cancel|"), std::string::npos) << g_target->shown[0];
        EXPECT_EQ(Sql(db, "SELECT GROUP_CONCAT(Name) FROM (SELECT Name FROM Point ORDER BY Name)"), "C1,O1");
    }
    // The right button shows the automatic import first; a file that only the observation import's
    // "*.*" takes is not a clear choice: the menu lacks the automatic import.
    {
        g_target->shown.clear();
        g_target->pick = -1;
        win::DataObject data = DropShell::Files({obs});
        s.Drop(data, MK_RBUTTON);
        win::DataObject none = DropShell::Files({odd});
        EXPECT_EQ(s.Drop(none), DROPEFFECT_NONE);
        ASSERT_EQ(g_target->shown.size(), 2u);
        EXPECT_EQ(g_target->shown[0], "&Import automatically|-|ASCII Observation File|-|Cancel|");
        EXPECT_EQ(g_target->shown[1], "ASCII Observation File|-|Cancel|");
        EXPECT_EQ(Sql(db, "SELECT COUNT(*) FROM Point"), "2");
    }
    // Another project dropped while one is open is offered by its folder's name; cancelled, nothing opens.
    {
        const std::string other = s.shell.dir.file("Projects/Other");
        MakeProject(other);
        g_target->shown.clear();
        g_target->pick = -1;
        win::DataObject data = DropShell::Files({other + "/"});
        s.Drop(data);
        ASSERT_EQ(g_target->shown.size(), 1u);
        EXPECT_EQ(g_target->shown[0].rfind("&Open project Other|", 0), 0u) << g_target->shown[0];
        EXPECT_EQ(std::string(LoadStr(61227)), "&Open project %1");
        EXPECT_EQ(std::string(tTolvarDoc::TheDocument()->GetPathName().GetString()).find("Other"), std::string::npos);
    }
    EXPECT_EQ(tDroppedFilesPost::Pending(), 0);
    // A dropped-files message that no drop posted is ignored.
    s.shell.Frame()->SendMessage(shell_messages::DroppedFiles(), reinterpret_cast<WPARAM>(&s), -1);
    s.shell.app->CloseProject();
}

TEST(DragDrop, ProjectDataIsPastedAndDamagedDataRefused)
{
    DropShell s;
    ASSERT_TRUE(s.shell.Start());
    const std::string from = s.shell.dir.file("Projects/From"), into = s.shell.dir.file("Projects/Into");
    MakeProject(from);
    MakeProject(into);
    Sql(from + "/qvx_v160.MDB", "INSERT INTO Point (Name, Northing, Easting, HorizontalQuality) VALUES ('D1', 1, 2, 0), ('D2', 3, 4, 0)");
    ASSERT_NE(s.shell.app->OpenDocumentFile(from.c_str()), nullptr);
    tSelectionSet set;
    set.Append(ttPoint, 1);
    set.Append(ttPoint, 2);
    tTolvarApp::Client()->TheSelectionSet(set, 0);

    // The drag source renders project data on request.
    std::string block;
    {
        tDragDataSource source;
        EXPECT_EQ(source.RenderedKind(), 0);
        const auto bytes = source.GetData(clipboard_commands::DataFormat());
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(source.RenderedKind(), 3);
        block = *bytes;
        const std::uint32_t n = static_cast<std::uint8_t>(block[0]) | static_cast<std::uint8_t>(block[1]) << 8 |
                                static_cast<std::uint8_t>(block[2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(block[3])) << 24;
        EXPECT_EQ(n + 4, block.size()) << "the block starts with the count of what follows";
        // No data collector export is provided: the file form is not available.
        EXPECT_FALSE(source.GetData(CF_HDROP).has_value());
        EXPECT_EQ(source.RenderedKind(), 0);
    }
    s.shell.app->CloseProject();
    ASSERT_NE(s.shell.app->OpenDocumentFile(into.c_str()), nullptr);
    const std::string db = into + "/qvx_v160.MDB";

    // Damaged project data pastes nothing and says so.
    {
        win::DataObject data;
        std::string damaged = block.substr(0, block.size() / 2);
        data.SetData(clipboard_commands::DataFormat(), damaged);
        s.shell.prompter.Answer(IDOK);
        EXPECT_EQ(s.Drop(data), DROPEFFECT_NONE);
        EXPECT_EQ(Sql(db, "SELECT COUNT(*) FROM Point"), "0");
    }
    // The right button asks; Cancel pastes nothing, the first item pastes.
    win::DataObject data;
    data.SetData(clipboard_commands::DataFormat(), block);
    g_target->pick = 1;
    EXPECT_EQ(s.Drop(data, MK_RBUTTON), DROPEFFECT_NONE);
    ASSERT_FALSE(g_target->shown.empty());
    EXPECT_EQ(g_target->shown.back(), "&Paste here|-|Cancel|");
    // The two items are the resource library's texts 50012 and 33201.
    EXPECT_EQ(g_target->shown.back(), std::string(LoadStr(50012)) + "|-|" + LoadStr(33201) + "|");
    EXPECT_EQ(Sql(db, "SELECT COUNT(*) FROM Point"), "0");
    g_target->pick = 0;
    EXPECT_EQ(s.Drop(data, MK_RBUTTON), DROPEFFECT_COPY);
    EXPECT_EQ(Sql(db, "SELECT GROUP_CONCAT(Name) FROM Point"), "D1,D2");
    // The left button pastes at once; the pasted records are selected.
    EXPECT_EQ(s.Drop(data), DROPEFFECT_COPY);
    EXPECT_EQ(Sql(db, "SELECT COUNT(*) FROM Point"), "4");
    EXPECT_EQ(tTolvarApp::Client()->TheSelectionSet()->GetSize(), 2);
    s.shell.app->CloseProject();
}

TEST(DragDrop, TheTextFormIsTheUsersFirstExportFormat)
{
    DropShell s;
    ASSERT_TRUE(s.shell.Start());
    const std::string folder = s.shell.dir.file("Projects/Text");
    MakeProject(folder);
    Sql(folder + "/qvx_v160.MDB", "INSERT INTO Point (Name, Northing, Easting, HorizontalQuality) VALUES ('T1', 1, 2, 0), ('T2', 3, 4, 0)");
    tASCIIFormatItem mine;
    mine.Name = "Names";
    mine.TableName = "Point";
    mine.RecordTemplate = "[Name];[Northing]\\n";
    mine.Extension = "txt";
    tASCIIFormatList user;
    user.Add(mine);
    std::filesystem::copy_file(SUITE_SOURCE_DIR "/resources/brannock/System/asciiexp.dat", folder + "/asciiexp.dat");
    ASSERT_EQ(SaveASCIIFormatFile((folder + "/asciiexp.dat").c_str(), kAsciiExportCategory, user), 1);
    ASSERT_NE(s.shell.app->OpenDocumentFile(folder.c_str()), nullptr);
    tSelectionSet set;
    set.Append(ttPoint, 2);
    tTolvarApp::Client()->TheSelectionSet(set, 0);
    tDragDataSource source;
    const auto text = source.GetData(CF_TEXT);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(source.RenderedKind(), 2);
    ASSERT_GE(text->size(), 2u);
    EXPECT_EQ(text->substr(text->size() - 2), std::string(2, '\0'));
    EXPECT_EQ(text->find('\r'), std::string::npos);
    EXPECT_EQ(text->substr(0, 3), "T2;");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::temp_directory_path() / "temp-text-file"));
    s.shell.app->CloseProject();
}

// A data collector export of the test: it writes the names it is given and counts its runs.
struct CountingDCExport : tFileExportFilter {
    static inline int runs = 0;
    static inline bool fails = false;
    tString FilterName(unsigned) override { return "DC"; }
    int ExportFile(unsigned, tString fileName, tExportOptions* options) override
    {
        ++runs;
        if (fails || !options || options->m_nSelectedOnly != 1)
            return 0;
        std::ofstream(fileName.GetString()) << "dc\n";
        return 1;
    }
};

TEST(DragDrop, TheFileFormIsOneDataCollectorFileNamedAfterTheProject)
{
    DropShell s;
    ASSERT_TRUE(s.shell.Start());
    const std::string folder = s.shell.dir.file("Projects/Dragged");
    MakeProject(folder);
    Sql(folder + "/qvx_v160.MDB", "INSERT INTO Point (Name, Northing, Easting, HorizontalQuality) VALUES ('F1', 1, 2, 0)");
    ASSERT_NE(s.shell.app->OpenDocumentFile(folder.c_str()), nullptr);
    tSelectionSet set;
    set.Append(ttPoint, 1);
    tTolvarApp::Client()->TheSelectionSet(set, 0);
    tExchangeSeams::Get().createDCFileExportFilter = [] { return new CountingDCExport; };
    const auto namesIn = [](const std::optional<std::string>& block) {
        std::vector<std::string> names;
        if (block)
            win::parseDropFiles(reinterpret_cast<const unsigned char*>(block->data()), block->size(), names);
        return names;
    };

    // Asked twice in one drag: one export, one file named after the project's folder; the file
    // form rendered last keeps the file for the receiver.
    CountingDCExport::runs = 0;
    std::string kept;
    {
        tDragDataSource source;
        const auto first = namesIn(source.GetData(CF_HDROP));
        const auto second = namesIn(source.GetData(CF_HDROP));
        EXPECT_EQ(CountingDCExport::runs, 1);
        EXPECT_EQ(source.RenderedKind(), 1);
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(second, first);
        const std::filesystem::path file(first[0]);
        EXPECT_EQ(file.parent_path(), std::filesystem::temp_directory_path());
        EXPECT_EQ(file.extension(), ".dc");
        EXPECT_EQ(file.filename().string().rfind("Dragged", 0), 0u) << file;
        kept = first[0];
    }
    EXPECT_TRUE(std::filesystem::exists(kept));
    std::filesystem::remove(kept);

    // Another form rendered after the file: the file goes with the data source.
    {
        tDragDataSource source;
        const auto names = namesIn(source.GetData(CF_HDROP));
        ASSERT_EQ(names.size(), 1u);
        kept = names[0];
        ASSERT_TRUE(source.GetData(clipboard_commands::DataFormat()).has_value());
        EXPECT_EQ(source.RenderedKind(), 3);
    }
    EXPECT_FALSE(std::filesystem::exists(kept));

    // A failed export is not rendered.
    CountingDCExport::fails = true;
    {
        tDragDataSource source;
        EXPECT_FALSE(source.GetData(CF_HDROP).has_value());
        EXPECT_EQ(source.RenderedKind(), 0);
    }
    CountingDCExport::fails = false;
    tExchangeSeams::Reset();
    s.shell.app->CloseProject();
}

} // namespace dragdrop_test

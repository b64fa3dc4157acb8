// Copy and paste between projects over the clipboard: points, a line between them, their layer and
// point style pasted into another project (checked with sqlite3) and removed by one undo; damaged
// clipboard blocks paste nothing; the document's Edit commands and their enabling.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tPlanView.h"
#include "desktop/exchange/tClipboardCommands.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "desktop/exchange/tClipboardContents.h"
#include "desktop/project/tDocumentCommands.h"
#include "desktop/shell/tMainFrame.h"
#include "desktop/shell/tStatusBar.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/TempHeap.h"
#include "engine/settings/tUndoManager.h"
#include "platform/win/Clipboard.h"

#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>

namespace clipboardcommands_test {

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

struct Project {
    Project(Shell& shell, const std::string& name) : folder(shell.dir.file("Projects/" + name)), db(folder + "/qvx_v160.MDB")
    {
        MakeProject(folder);
    }
    std::string folder, db;
};

// The source project: three points, the first two on layer "Fence" with point style "Peg", a line
// from P1 to P2 on "Fence".
void FillSource(const Project& from)
{
    Sql(from.db, "INSERT INTO \\\"Point Style\\\" (Name, Colour, Symbol) VALUES ('Peg', 255, 'cross');"
                 "INSERT INTO Layer (Name) VALUES ('Fence');"
                 "INSERT INTO Point (Name, Northing, Easting, Elevation, HorizontalQuality, LayerID, PointStyleID) "
                 "SELECT 'P1', 5000.125, 2000.5, 101.25, 0, LayerID, (SELECT PointStyleID FROM \\\"Point Style\\\" WHERE Name = 'Peg') "
                 "FROM Layer WHERE Name = 'Fence';"
                 "INSERT INTO Point (Name, Northing, Easting, Elevation, HorizontalQuality, LayerID, PointStyleID) "
                 "SELECT 'P2', 5100, 2100.75, 99.5, 0, LayerID, (SELECT PointStyleID FROM \\\"Point Style\\\" WHERE Name = 'Peg') "
                 "FROM Layer WHERE Name = 'Fence';"
                 "INSERT INTO Point (Name, Northing, Easting, HorizontalQuality) VALUES ('P3', 1, 2, 0);"
                 "INSERT INTO Line (StartPointID, EndPointID, LayerID) SELECT "
                 "(SELECT PointID FROM Point WHERE Name = 'P1'), (SELECT PointID FROM Point WHERE Name = 'P2'), "
                 "LayerID FROM Layer WHERE Name = 'Fence';");
}

// Selects the line and the points of the names.
void Select(const Project& project, const std::string& names)
{
    tSelectionSet set;
    set.Append(ttLine, std::stol(Sql(project.db, "SELECT MIN([Line ID]) FROM Line")));
    for (char c : names)
        set.Append(ttPoint, std::stol(Sql(project.db, std::string("SELECT PointID FROM Point WHERE Name = 'P") + c + "'")));
    tTolvarApp::Client()->TheSelectionSet(set, 0);
}

const char* const kPoints = "SELECT Name, ROUND(Northing, 6), ROUND(Easting, 6), ROUND(Elevation, 6) FROM Point ORDER BY Name";
const char* const kPointLinks =
    "SELECT p.Name, l.Name, s.Name, s.Colour FROM Point p LEFT JOIN Layer l ON l.LayerID = p.LayerID "
    "LEFT JOIN \\\"Point Style\\\" s ON s.PointStyleID = p.PointStyleID ORDER BY p.Name";
const char* const kLines =
    "SELECT a.Name, b.Name, l.Name FROM Line JOIN Point a ON a.PointID = Line.StartPointID "
    "JOIN Point b ON b.PointID = Line.EndPointID LEFT JOIN Layer l ON l.LayerID = Line.LayerID";

// The coordinate rows with their points; the last column reads 1 when the row's source references
// are the paste's (an edit) and the pasted point has none of its own. A WGS-84 row has no
// elevation, so no elevation source.
const char* const kGridRows =
    "SELECT p.Name, ROUND(c.Northing, 6), ROUND(c.Easting, 6), ROUND(c.Elevation, 6), c.EllipsoidHeight IS NULL, "
    "c.HorizontalQuality, c.ElevationQuality, c.EllipsoidHeightQuality, c.[CSIB Reference], c.ObservationStatus, "
    "c.ElevationSourceRefID = c.HorizSourceRefID AND c.EllipsoidHeightSourceRefID = c.HorizSourceRefID "
    "AND s.Type = 150 AND p.SourceReferenceID = 0 "
    "FROM NECoordinate c JOIN Point p ON p.PointID = c.PointID JOIN SourceReference s ON s.ExternalFileReferenceID = c.HorizSourceRefID ORDER BY p.Name";
const char* const kGeodeticRows =
    "SELECT p.Name, ROUND(c.Latitude, 9), ROUND(c.Longitude, 9), c.Elevation IS NULL, ROUND(c.EllipsoidHeight, 6), "
    "c.HorizontalQuality, c.ElevationQuality, c.EllipsoidHeightQuality, c.[CSIB Reference], c.ObservationStatus, "
    "c.ElevationSourceRefID = 0 AND c.EllipsoidHeightSourceRefID = c.HorizSourceRefID "
    "AND s.Type = 150 AND p.SourceReferenceID = 0 "
    "FROM LLCoordinate c JOIN Point p ON p.PointID = c.PointID JOIN SourceReference s ON s.ExternalFileReferenceID = c.HorizSourceRefID ORDER BY p.Name";

TEST(ClipboardCommands, CopyPastesIntoAnotherProjectAndOneUndoRemovesIt)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    win::resetClipboard();
    Project from(shell, "From");
    FillSource(from);
    // P2 is a geodetic point: its pasted coordinate row is a WGS-84 one.
    Sql(from.db, "UPDATE Point SET VerticalFixed = 1, Latitude = 0.75, Longitude = 0.25, EllipsoidHeight = 150.5, "
                 "EllipsoidHeightQuality = 2, HorizontalQuality = 3 WHERE Name = 'P2'");
    ASSERT_NE(shell.app->OpenDocumentFile(from.folder.c_str()), nullptr);
    Select(from, "12");
    ASSERT_TRUE(clipboard_commands::Copy());
    EXPECT_TRUE(clipboard_commands::CanPaste());
    // The private format is set first.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(EnumClipboardFormats(0), clipboard_commands::DataFormat());
    CloseClipboard();

    shell.app->CloseProject();
    Project into(shell, "Into");
    Sql(into.db, "INSERT INTO Layer (Name) VALUES ('Other')");
    ASSERT_NE(shell.app->OpenDocumentFile(into.folder.c_str()), nullptr);
    clipboard_commands::Paste();
    EXPECT_EQ(Sql(into.db, kPoints), "P1|5000.125|2000.5|101.25\nP2|5100.0|2100.75|99.5");
    EXPECT_EQ(Sql(into.db, kPointLinks), "P1|Fence|Peg|255\nP2|Fence|Peg|255");
    EXPECT_EQ(Sql(into.db, kLines), "P1|P2|Fence");
    // The pasted primary records are the current selection: the line and both points.
    EXPECT_EQ(tTolvarApp::Client()->TheSelectionSet()->GetSize(), 3);
    // Every pasted point has one coordinate row carrying the paste's source reference.
    EXPECT_EQ(Sql(into.db, kGridRows), "P1|5000.125|2000.5|101.25|1|0|0|4|-1|0|1");
    EXPECT_EQ(Sql(into.db, kGeodeticRows), "P2|0.75|0.25|1|150.5|3|4|2|0|0|1");
    EXPECT_EQ(Sql(into.db, "SELECT COUNT(*) FROM NECoordinate"), "1");
    EXPECT_EQ(Sql(into.db, "SELECT COUNT(*) FROM LLCoordinate"), "1");

    // Pasting again makes new records that refer to the newly pasted points.
    clipboard_commands::Paste();
    EXPECT_EQ(Sql(into.db, "SELECT COUNT(*) FROM Point"), "4");
    EXPECT_EQ(Sql(into.db, "SELECT COUNT(DISTINCT StartPointID) FROM Line"), "2");
    EXPECT_EQ(Sql(into.db, "SELECT (SELECT COUNT(*) FROM NECoordinate) || ' ' || (SELECT COUNT(*) FROM LLCoordinate)"), "2 2");

    // One undo removes the second paste whole.
    project_commands::UndoKeepingSelection();
    EXPECT_EQ(Sql(into.db, "SELECT COUNT(*) FROM Point"), "2");
    EXPECT_EQ(Sql(into.db, "SELECT COUNT(*) FROM Line"), "1");
    EXPECT_EQ(Sql(into.db, kGridRows), "P1|5000.125|2000.5|101.25|1|0|0|4|-1|0|1");
    EXPECT_EQ(Sql(into.db, kGeodeticRows), "P2|0.75|0.25|1|150.5|3|4|2|0|0|1");
    shell.app->CloseProject();
    win::resetClipboard();
}

TEST(ClipboardCommands, ALineWithoutItsPointsFindsThemByName)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    win::resetClipboard();
    Project from(shell, "From");
    FillSource(from);
    ASSERT_NE(shell.app->OpenDocumentFile(from.folder.c_str()), nullptr);
    Select(from, "");
    ASSERT_TRUE(clipboard_commands::Copy());
    shell.app->CloseProject();

    // A project with P1 only: the line cannot be pointed at a P2 and is not pasted.
    Project missing(shell, "Missing");
    Sql(missing.db, "INSERT INTO Point (Name, Northing, Easting, HorizontalQuality) VALUES ('P1', 7, 8, 0)");
    ASSERT_NE(shell.app->OpenDocumentFile(missing.folder.c_str()), nullptr);
    clipboard_commands::Paste();
    EXPECT_EQ(Sql(missing.db, "SELECT COUNT(*) FROM Line"), "0");
    shell.app->CloseProject();

    // With both names present the line joins them.
    Project both(shell, "Both");
    Sql(both.db, "INSERT INTO Point (Name, Northing, Easting, HorizontalQuality) VALUES ('P1', 7, 8, 0), ('P2', 9, 9, 0)");
    ASSERT_NE(shell.app->OpenDocumentFile(both.folder.c_str()), nullptr);
    clipboard_commands::Paste();
    EXPECT_EQ(Sql(both.db, kLines), "P1|P2|Fence");
    EXPECT_EQ(Sql(both.db, "SELECT COUNT(*) FROM Point"), "2");
    shell.app->CloseProject();
    win::resetClipboard();
}

// A line copied without its points and pasted back into the project it came from keeps its
// points while they exist (each is looked up in the open project, one after the other); when one is
// gone a point of the copied name stands in, and without one the line is not pasted.
TEST(ClipboardCommands, ALinePastedIntoItsOwnProjectKeepsItsPoints)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    win::resetClipboard();
    const struct {
        const char* name;
        const char* change;  // made between the copy and the paste, with the project closed
        const char* lines;   // the pasted line's points and layer; empty: not pasted
        bool sameEnd;        // the pasted line ends on the copied line's end point
    } cases[] = {
        {"both points there", "", "P1|P2|Fence", true},
        {"end point gone", "DELETE FROM Point WHERE Name = 'P2'", "", false},
        {"end point gone, another of its name", "DELETE FROM Point WHERE Name = 'P2'; UPDATE Point SET Name = 'P2' WHERE Name = 'P3'",
         "P1|P2|Fence", false},
        {"start point gone", "DELETE FROM Point WHERE Name = 'P1'", "", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project same(shell, "Same" + std::to_string(n++));
        FillSource(same);
        ASSERT_NE(shell.app->OpenDocumentFile(same.folder.c_str()), nullptr);
        Select(same, "");
        ASSERT_TRUE(clipboard_commands::Copy());
        const std::string copied = Sql(same.db, "SELECT MIN([Line ID]) FROM Line");
        const std::string end = Sql(same.db, "SELECT EndPointID FROM Line");
        if (*c.change) {
            shell.app->CloseProject();
            Sql(same.db, std::string("DELETE FROM Line; ") + c.change);
            ASSERT_NE(shell.app->OpenDocumentFile(same.folder.c_str()), nullptr);
        }
        clipboard_commands::Paste();
        EXPECT_EQ(Sql(same.db, std::string(kLines) + " WHERE [Line ID] > " + copied), c.lines);
        if (*c.lines)
            EXPECT_EQ(Sql(same.db, "SELECT EndPointID = " + end + " FROM Line WHERE [Line ID] > " + copied), c.sameEnd ? "1" : "0");
        EXPECT_EQ(Sql(same.db, "SELECT COUNT(*) FROM Layer WHERE Name = 'Fence'"), "1");
        shell.app->CloseProject();
    }
    win::resetClipboard();
}

// A line on a layer hidden in the active plan view, pasted into its own project: the layer is
// reused as it stands (no second one, its visibility untouched); when the layer was removed after
// the copy it is made again once, under the copied name.
TEST(ClipboardCommands, ALineOnAHiddenLayerPastedIntoItsOwnProject)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    win::resetClipboard();
    int n = 0;
    for (bool removeLayer : {false, true}) {
        SCOPED_TRACE(removeLayer ? "layer removed" : "layer kept");
        Project same(shell, "Layered" + std::to_string(n++));
        FillSource(same);
        ASSERT_NE(shell.app->OpenDocumentFile(same.folder.c_str()), nullptr);
        tLayerNameLib* layers = tDesktop::TheLayerNames();
        ASSERT_NE(layers, nullptr);
        tSurveyPlanView view(nullptr, layers);
        tDataView::SetActiveView(&view);
        tDesktop::SetActiveView(&view);
        const auto fence = [&] { return layers->QuastelLayer(layers->Handle("Fence")); };
        ASSERT_NE(fence(), nullptr);
        // Hidden in the view's port slot; the library keeps a layer's state by its number.
        fence()->SetPortVisibility(true, 0xFFFF);
        fence()->SetPortVisibility(false, 1);
        const std::uint16_t hidden = fence()->PortVisibility();
        Select(same, "");
        ASSERT_TRUE(clipboard_commands::Copy());
        const std::string copied = Sql(same.db, "SELECT MIN([Line ID]) FROM Line");
        const std::string layerID = Sql(same.db, "SELECT LayerID FROM Layer WHERE Name = 'Fence'");
        if (removeLayer) {
            shell.app->CloseProject();
            Sql(same.db, "UPDATE Point SET LayerID = 0; UPDATE Line SET LayerID = 0; DELETE FROM Layer WHERE Name = 'Fence'");
            ASSERT_NE(shell.app->OpenDocumentFile(same.folder.c_str()), nullptr);
            layers = tDesktop::TheLayerNames();
            ASSERT_NE(layers, nullptr);
            view.SetLayers(layers);
            tDataView::SetActiveView(&view);
            tDesktop::SetActiveView(&view);
        }
        clipboard_commands::Paste();
        EXPECT_EQ(Sql(same.db, std::string(kLines) + " WHERE [Line ID] > " + copied), "P1|P2|Fence");
        EXPECT_EQ(Sql(same.db, "SELECT COUNT(*) FROM Layer WHERE Name = 'Fence'"), "1");
        if (!removeLayer) {
            EXPECT_EQ(Sql(same.db, "SELECT LayerID FROM Line WHERE [Line ID] > " + copied), layerID) << "the same layer";
            ASSERT_NE(fence(), nullptr);
            EXPECT_EQ(fence()->PortVisibility(), hidden);
        }
        tDataView::SetActiveView(nullptr);
        tDesktop::SetActiveView(nullptr);
        shell.app->CloseProject();
    }
    win::resetClipboard();
}

TEST(ClipboardCommands, DamagedBlocksPasteNothing)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Project from(shell, "From");
    FillSource(from);
    ASSERT_NE(shell.app->OpenDocumentFile(from.folder.c_str()), nullptr);
    Select(from, "12");
    const std::string block = clipboard_commands::SelectionBlock(*tTolvarApp::Client()->TheSelectionSet());
    shell.app->CloseProject();

    Project into(shell, "Into");
    ASSERT_NE(shell.app->OpenDocumentFile(into.folder.c_str()), nullptr);
    std::vector<std::string> damaged;
    // Cut short at a spread of lengths (the count then promises more than follows) ...
    for (std::size_t n = 0; n < block.size(); n += 1 + block.size() / 60)
        damaged.push_back(block.substr(0, n));
    // ... the same bytes with a count that says less, or more ...
    std::string shorter = block, longer = block;
    shorter[0] = static_cast<char>(shorter[0] - 7);
    longer[0] = static_cast<char>(longer[0] + 1);
    damaged.push_back(shorter);
    damaged.push_back(longer);
    // ... and random bytes behind a true count.
    std::mt19937 random(38);
    for (int i = 0; i < 40; ++i) {
        std::string bytes(4 + random() % 400, '\0');
        for (std::size_t k = 4; k < bytes.size(); ++k)
            bytes[k] = static_cast<char>(random());
        const auto n = static_cast<std::uint32_t>(bytes.size() - 4);
        for (int k = 0; k < 4; ++k)
            bytes[static_cast<std::size_t>(k)] = static_cast<char>(n >> (8 * k));
        if (i % 2)
            bytes[4] = 2;  // a version byte that looks right
        damaged.push_back(bytes);
    }
    for (const std::string& bytes : damaged) {
        shell.prompter.Answer(IDOK);
        tSelectionSet pasted;
        EXPECT_FALSE(clipboard_commands::PasteBlock(bytes.data(), bytes.size(), pasted)) << bytes.size();
        EXPECT_TRUE(pasted.IsEmpty());
    }
    EXPECT_EQ(Sql(into.db, "SELECT (SELECT COUNT(*) FROM Point) + (SELECT COUNT(*) FROM Line) + "
                           "(SELECT COUNT(*) FROM Layer WHERE Name = 'Fence')"),
              "0");
    EXPECT_EQ(shell.prompter.Prompts().size(), damaged.size()) << "each damaged block says so";

    // A well-formed copy whose entity names a table outside the copied kinds writes nothing there.
    {
        std::string why;
        auto contents = tClipboardContents::FromBlock(block.data() + 4, static_cast<std::uint32_t>(block.size() - 4), why);
        ASSERT_NE(contents, nullptr) << why;
        for (auto& table : contents->Tables)
            if (table->TableID == contents->Entities.front()->Handle.viewID)
                table->TableName = "StakeOut Point";
        contents->Paste();
        EXPECT_EQ(Sql(into.db, "SELECT COUNT(*) FROM \\\"StakeOut Point\\\""), "0");
    }

    // The whole block pastes.
    tSelectionSet pasted;
    EXPECT_TRUE(clipboard_commands::PasteBlock(block.data(), block.size(), pasted));
    EXPECT_EQ(pasted.GetSize(), 3);
    shell.app->CloseProject();
}

// A copy whose coordinate system is missing (the source's could not be read) or does not load is
// not pasted into another project unconverted: the user is told and nothing is written. Into its
// own project it pastes, as nothing needs converting there.
TEST(ClipboardCommands, ACopyWithoutACoordinateSystemIsNotPastedElsewhere)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Project from(shell, "From");
    FillSource(from);
    ASSERT_NE(shell.app->OpenDocumentFile(from.folder.c_str()), nullptr);
    Select(from, "12");
    const std::string block = clipboard_commands::SelectionBlock(*tTolvarApp::Client()->TheSelectionSet());
    const auto withSystem = [&](std::vector<std::uint8_t> system) {
        std::string why;
        auto contents = tClipboardContents::FromBlock(block.data() + 4, static_cast<std::uint32_t>(block.size() - 4), why);
        EXPECT_NE(contents, nullptr) << why;
        if (!contents) return std::string();
        EXPECT_FALSE(contents->CoordinateSystem.empty());
        contents->CoordinateSystem = std::move(system);
        const std::string bytes = contents->Bytes();
        std::string out(4, '\0');
        for (int k = 0; k < 4; ++k)
            out[static_cast<std::size_t>(k)] = static_cast<char>(bytes.size() >> (8 * k));
        return out + bytes;
    };
    const std::string none = withSystem({}), garbage = withSystem({1, 2, 3, 4, 5});
    shell.app->CloseProject();

    Project into(shell, "Into");
    ASSERT_NE(shell.app->OpenDocumentFile(into.folder.c_str()), nullptr);
    for (const std::string* copy : {&none, &garbage}) {
        SCOPED_TRACE(copy == &none ? "no coordinate system" : "one that does not load");
        const std::size_t prompts = shell.prompter.Prompts().size();
        shell.prompter.Answer(IDOK);
        tSelectionSet pasted;
        EXPECT_TRUE(clipboard_commands::PasteBlock(copy->data(), copy->size(), pasted));
        EXPECT_TRUE(pasted.IsEmpty());
        ASSERT_EQ(shell.prompter.Prompts().size(), prompts + 1);
        EXPECT_EQ(shell.prompter.LastText(), std::string(LoadStr(59764)));
        EXPECT_EQ(Sql(into.db, "SELECT (SELECT COUNT(*) FROM Point) + (SELECT COUNT(*) FROM Line)"), "0");
        EXPECT_FALSE(tTolvarApp::Client()->TheUndoManager()->CanUndo()) << "no undo step";
    }
    shell.app->CloseProject();

    ASSERT_NE(shell.app->OpenDocumentFile(from.folder.c_str()), nullptr);
    tSelectionSet pasted;
    EXPECT_TRUE(clipboard_commands::PasteBlock(none.data(), none.size(), pasted));
    EXPECT_EQ(pasted.GetSize(), 3);
    EXPECT_EQ(Sql(from.db, "SELECT COUNT(*) FROM Point"), "5");
    shell.app->CloseProject();
}

TEST(ClipboardCommands, EditCommandsFollowTheSelectionAndTheClipboard)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    win::resetClipboard();
    Project from(shell, "From");
    FillSource(from);
    ASSERT_NE(shell.app->OpenDocumentFile(from.folder.c_str()), nullptr);
    InstallClipboardCommands();
    tTolvarDoc* doc = tTolvarDoc::TheDocument();
    const auto enabled = [doc](UINT id) {
        CCmdUI ui(id);
        doc->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.m_bEnabled;
    };
    tSelectionSet none;
    tTolvarApp::Client()->TheSelectionSet(none, 0);
    for (UINT id : {57634u, 57635u, 32776u, 57637u})
        EXPECT_FALSE(enabled(id)) << id;
    Select(from, "12");
    for (UINT id : {57634u, 57635u, 32776u})
        EXPECT_TRUE(enabled(id)) << id;

    // Cut: the copy is on the clipboard, the records are gone, and one undo brings them back.
    doc->OnCmdMsg(57635, CN_COMMAND, nullptr, nullptr);
    EXPECT_TRUE(enabled(57637));
    EXPECT_EQ(Sql(from.db, "SELECT GROUP_CONCAT(Name) FROM Point"), "P3");
    EXPECT_EQ(Sql(from.db, "SELECT COUNT(*) FROM Line"), "0");
    project_commands::UndoKeepingSelection();
    EXPECT_EQ(Sql(from.db, "SELECT COUNT(*) FROM Point"), "3");
    EXPECT_EQ(Sql(from.db, "SELECT COUNT(*) FROM Line"), "1");

    // Cut while another program holds the clipboard deletes nothing and says so.
    Select(from, "12");
    std::thread holder;
    {
        std::mutex m;
        std::condition_variable cv;
        bool open = false, release = false;
        holder = std::thread([&] {
            OpenClipboard(nullptr);
            std::unique_lock<std::mutex> lock(m);
            open = true;
            cv.notify_all();
            cv.wait(lock, [&] { return release; });
            CloseClipboard();
        });
        {
            std::unique_lock<std::mutex> lock(m);
            cv.wait(lock, [&] { return open; });
        }
        shell.prompter.Answer(IDOK);
        const std::size_t before = shell.prompter.Prompts().size();
        doc->OnCmdMsg(57635, CN_COMMAND, nullptr, nullptr);
        EXPECT_EQ(shell.prompter.Prompts().size(), before + 1);
        EXPECT_EQ(Sql(from.db, "SELECT COUNT(*) FROM Point"), "3");
        {
            std::lock_guard<std::mutex> lock(m);
            release = true;
        }
        cv.notify_all();
        holder.join();
    }

    // Paste into the same project makes new records.
    doc->OnCmdMsg(57637, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(Sql(from.db, "SELECT COUNT(*) FROM Point"), "5");
    EXPECT_EQ(Sql(from.db, "SELECT COUNT(*) FROM Line"), "2");
    shell.app->CloseProject();
    tDocumentDialogs::Reset();
    win::resetClipboard();
}

// Delete takes the records that depend on the selected ones with them and empties the selection,
// the status line telling of the empty selection only; one undo brings them all back.
TEST(ClipboardCommands, DeleteTakesTheDependentsAndOneUndoBringsThemBack)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Project from(shell, "From");
    FillSource(from);
    Sql(from.db, "INSERT INTO NECoordinate (PointID, Northing, Easting) SELECT PointID, 1, 2 FROM Point;");
    ASSERT_NE(shell.app->OpenDocumentFile(from.folder.c_str()), nullptr);
    InstallClipboardCommands();
    tTolvarDoc* doc = tTolvarDoc::TheDocument();
    tStatusBar* bar = shell.Frame()->StatusBar();
    tSelectionSet none;
    tTolvarApp::Client()->TheSelectionSet(none, 0);
    const std::string nothingSelected(bar->GetPaneText(0));
    struct Case {
        const char* points;
        bool line;
        const char* left; // points, coordinate rows and lines the delete leaves
    };
    const Case cases[] = {
        // Two points: their line and their coordinate rows go too.
        {"12", false, "1 1 0"},
        // The line selected with them.
        {"12", true, "1 1 0"},
        // The line alone takes no point.
        {"", true, "3 3 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.points) + (c.line ? " and the line" : ""));
        tSelectionSet set;
        if (c.line) set.Append(ttLine, std::stol(Sql(from.db, "SELECT MIN([Line ID]) FROM Line")));
        for (const char* p = c.points; *p; ++p)
            set.Append(ttPoint, std::stol(Sql(from.db, std::string("SELECT PointID FROM Point WHERE Name = 'P") + *p + "'")));
        tTolvarApp::Client()->TheSelectionSet(set, 0);
        doc->OnCmdMsg(32776, CN_COMMAND, nullptr, nullptr);
        EXPECT_EQ(std::string(bar->GetPaneText(0)), nothingSelected);
        EXPECT_TRUE(tTolvarApp::Client()->TheSelectionSet()->IsEmpty());
        EXPECT_EQ(Sql(from.db, "SELECT COUNT(*) FROM Point") + " " + Sql(from.db, "SELECT COUNT(*) FROM NECoordinate") + " " +
                      Sql(from.db, "SELECT COUNT(*) FROM Line"),
                  c.left);
        project_commands::UndoKeepingSelection();
        EXPECT_EQ(Sql(from.db, "SELECT COUNT(*) FROM Point") + " " + Sql(from.db, "SELECT COUNT(*) FROM NECoordinate") + " " +
                      Sql(from.db, "SELECT COUNT(*) FROM Line"),
                  "3 3 1");
    }
    shell.app->CloseProject();
    tDocumentDialogs::Reset();
}

} // namespace clipboardcommands_test

namespace clipboardcommands_test {

// The picture holds what the plan draws of the selected records only, as a well-formed metafile
// that the outside reader takes.
TEST(ClipboardCommands, ThePictureHoldsTheSelectedEntities)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    win::resetClipboard();
    Project from(shell, "Picture");
    FillSource(from);
    ASSERT_NE(shell.app->OpenDocumentFile(from.folder.c_str()), nullptr);
    Select(from, "12");
    ASSERT_TRUE(clipboard_commands::Copy());
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL block = GetClipboardData(CF_ENHMETAFILE);
    ASSERT_NE(block, nullptr) << "the placeholder plan draws the project's records";
    const std::string bytes(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
    GlobalUnlock(block);
    CloseClipboard();
    HENHMETAFILE picture = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), reinterpret_cast<const BYTE*>(bytes.data()));
    ASSERT_NE(picture, nullptr);
    ENHMETAHEADER header;
    ASSERT_GT(GetEnhMetaFileHeader(picture, sizeof header, &header), 0u);
    // The description names the program and the picture.
    EXPECT_EQ(bytes.substr(header.offDescription, 2 * 27).find(std::string("C\0o\0r\0v\0a\0n\0e", 13)), 0u);
    DeleteEnhMetaFile(picture);

    const std::string emf = shell.dir.file("copy.emf"), svg = shell.dir.file("copy.svg");
    std::ofstream(emf, std::ios::binary) << bytes;
    if (std::system(("command -v emf2svg-conv > /dev/null && emf2svg-conv -i '" + emf + "' -o '" + svg + "'").c_str()) == 0) {
        std::ifstream in(svg);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::size_t ellipses = 0, paths = 0;
        for (std::size_t at = text.find("<ellipse"); at != std::string::npos; at = text.find("<ellipse", at + 1)) ++ellipses;
        for (std::size_t at = text.find("<path"); at != std::string::npos; at = text.find("<path", at + 1)) ++paths;
        EXPECT_EQ(ellipses, 2u) << "the two selected points, not the third";
        EXPECT_EQ(paths, 1u) << "the line";
    }
    shell.app->CloseProject();
    win::resetClipboard();
}

// With a plan view active the picture is drawn at the view's scale through the printer's driver:
// the selected points lie as far apart in the picture as on the screen, the third point is left
// out, and the view's white is black.
TEST(ClipboardCommands, ThePictureIsDrawnWithTheActivePlanViewsTransforms)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    win::resetClipboard();
    Project from(shell, "Viewed");
    FillSource(from);
    ASSERT_NE(shell.app->OpenDocumentFile(from.folder.c_str()), nullptr);
    tSurveyPlanView view(nullptr, tDesktop::TheLayerNames());
    view.SetDeviceSize(400, 300);
    view.SetResolution(96);
    tViewOptions white = view.Options();
    white.foreground = 0xFFFFFF;
    white.showText = false;
    view.SetOptions(white);
    const CoreQuastel::C2DCoord p1{2000.5, 5000.125}, p2{2100.75, 5100};
    ASSERT_TRUE(view.ZoomToExtent(CoreQuastel::CRectExtent(p1.x, p1.y, p2.x, p2.y), 0.2));
    tDataView::SetActiveView(&view);
    Select(from, "12");
    ASSERT_TRUE(clipboard_commands::Copy());
    tDataView::SetActiveView(nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL block = GetClipboardData(CF_ENHMETAFILE);
    ASSERT_NE(block, nullptr);
    const std::string bytes(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
    GlobalUnlock(block);
    CloseClipboard();
    HENHMETAFILE picture = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), reinterpret_cast<const BYTE*>(bytes.data()));
    ASSERT_NE(picture, nullptr);
    ENHMETAHEADER header;
    ASSERT_GT(GetEnhMetaFileHeader(picture, sizeof header, &header), 0u);
    DeleteEnhMetaFile(picture);
    // What was drawn spans the two points as the view shows them (a point's mark adds a few
    // pixels on each side); the fitted picture without a view spans 1000 units.
    const CoreQuastel::C2DCoord d1 = view.DeviceCoord(p1), d2 = view.DeviceCoord(p2);
    EXPECT_NEAR(header.rclBounds.right - header.rclBounds.left, std::fabs(d2.x - d1.x), 2 * view.Options().pointSize + 2);
    EXPECT_NEAR(header.rclBounds.bottom - header.rclBounds.top, std::fabs(d2.y - d1.y), 2 * view.Options().pointSize + 2);
    EXPECT_LT(header.rclBounds.right - header.rclBounds.left, 400);

    const std::string emf = shell.dir.file("viewed.emf"), svg = shell.dir.file("viewed.svg");
    std::ofstream(emf, std::ios::binary) << bytes;
    if (std::system(("command -v emf2svg-conv > /dev/null && emf2svg-conv -i '" + emf + "' -o '" + svg + "'").c_str()) == 0) {
        std::ifstream in(svg);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(text.find("#ffffff\" stroke"), std::string::npos) << text;
        EXPECT_EQ(text.find("stroke=\"#ffffff"), std::string::npos) << "white is drawn black";
        EXPECT_NE(text.find("#000000"), std::string::npos) << text;
    }
    shell.app->CloseProject();
    win::resetClipboard();
}

} // namespace clipboardcommands_test

namespace clipboardcommands_test {

// The coordinate system block of UTM zone 33 on WGS 84 as a project stores it (a 4-byte count,
// then the bytes), in hexadecimal.
std::string Zone33Hex()
{
    tTolvarGeoParameters p;
    p.ZoneName("Zone 33");
    p.EllipsoidSemiMajorAxis(6378137.0);
    p.EllipsoidSemiMinorAxis(6356752.314245179);
    p.DatumMethodID(tTolvarGeoParameters::dmWGS84);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    p.ProjectionCentralLongitude(15.0 * 3.14159265358979323846 / 180);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(500000.0);
    p.ProjectionScaleFactor(0.9996);
    tTolvarWorldTransformer transformer;
    if (transformer.Create(p) != 1)
        return {};
    const COleVariant csib = transformer.GetCompatibleCSIB();
    if (csib.vt != (VT_ARRAY | VT_UI1) || !csib.parray)
        return {};
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(csib.parray, 1, &lo);
    SafeArrayGetUBound(csib.parray, 1, &hi);
    void* data = nullptr;
    SafeArrayAccessData(csib.parray, &data);
    const auto n = static_cast<std::uint32_t>(hi - lo + 1);
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((n >> (8 * i)) & 0xFF);
    bytes.append(static_cast<const char*>(data), n);
    SafeArrayUnaccessData(csib.parray);
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// Points copied from a project in UTM zone 33 land in a project in zone 32 at the positions PROJ's
// cs2cs gives.
TEST(ClipboardCommands, PastingIntoAnotherCoordinateSystemConvertsPositions)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    win::resetClipboard();
    const std::string zone33 = Zone33Hex();
    ASSERT_FALSE(zone33.empty());
    Project from(shell, "Zone33");
    Sql(from.db, "UPDATE CSIB SET CSIB = X'" + zone33 + "';"
                 "INSERT INTO Point (Name, Northing, Easting, Elevation, HorizontalQuality) VALUES "
                 "('K1', 5500000, 500000, 0, 0), ('K2', 5512345.678, 321000.5, 0, 0)");
    ASSERT_NE(shell.app->OpenDocumentFile(from.folder.c_str()), nullptr);
    tSelectionSet set;
    set.Append(ttPoint, 1);
    set.Append(ttPoint, 2);
    tTolvarApp::Client()->TheSelectionSet(set, 0);
    ASSERT_TRUE(clipboard_commands::Copy());
    shell.app->CloseProject();

    Project into(shell, "Zone32");
    ASSERT_NE(shell.app->OpenDocumentFile(into.folder.c_str()), nullptr);
    clipboard_commands::Paste();
    const std::string pasted = Sql(into.db, "SELECT printf('%.3f %.3f', Easting, Northing) FROM Point ORDER BY Name");
    std::string expected;
    if (FILE* pipe = popen("printf '500000 5500000\\n321000.5 5512345.678\\n' | cs2cs -f %.3f EPSG:32633 EPSG:32632 | awk '{print $1\" \"$2}'", "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            expected += buffer;
        pclose(pipe);
    }
    while (!expected.empty() && expected.back() == '\n')
        expected.pop_back();
    ASSERT_FALSE(expected.empty()) << "cs2cs";
    // Millimetres agree (the engine and PROJ may round the last digit apart).
    const auto values = [](const std::string& text) {
        std::vector<double> v;
        std::istringstream in(text);
        for (double d; in >> d;)
            v.push_back(d);
        return v;
    };
    const std::vector<double> got = values(pasted), want = values(expected);
    ASSERT_EQ(got.size(), 4u) << pasted;
    ASSERT_EQ(want.size(), 4u) << expected;
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i], want[i], 0.002) << pasted << " / " << expected;
    shell.app->CloseProject();
    win::resetClipboard();
}

} // namespace clipboardcommands_test

namespace clipboardcommands_test {

// The data dictionaries of the two projects: different ones ask (Cancel pastes nothing and leaves
// no undo step), a copy with one into a project without one asks too, equal ones do not ask.
TEST(ClipboardCommands, DifferentDataDictionariesAsk)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Project from(shell, "Dictionary");
    FillSource(from);
    WritePrivateProfileString("Data Dictionary", "DDFCheckSum", "111", (from.folder + "/qvx_v160.ini").c_str());
    ASSERT_NE(shell.app->OpenDocumentFile(from.folder.c_str()), nullptr);
    Select(from, "12");
    const std::string block = clipboard_commands::SelectionBlock(*tTolvarApp::Client()->TheSelectionSet());
    shell.app->CloseProject();

    struct Case {
        const char* name;
        const char* target;  // the target's checksum; null: none
        int answer;          // 0: no question expected
        const char* points;  // after the paste
    };
    const Case cases[] = {
        {"different, Cancel", "222", IDCANCEL, "0"},
        {"different, No", "222", IDNO, "2"},
        {"none in the target, Cancel", nullptr, IDCANCEL, "0"},
        {"none in the target, OK", nullptr, IDOK, "2"},
        {"equal", "111", 0, "2"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project into(shell, "Target" + std::to_string(n++));
        if (c.target)
            WritePrivateProfileString("Data Dictionary", "DDFCheckSum", c.target, (into.folder + "/qvx_v160.ini").c_str());
        ASSERT_NE(shell.app->OpenDocumentFile(into.folder.c_str()), nullptr);
        const std::size_t asked = shell.prompter.Prompts().size();
        if (c.answer)
            shell.prompter.Answer(c.answer);
        tSelectionSet pasted;
        EXPECT_TRUE(clipboard_commands::PasteBlock(block.data(), block.size(), pasted));
        EXPECT_EQ(shell.prompter.Prompts().size(), asked + (c.answer ? 1 : 0));
        EXPECT_EQ(Sql(into.db, "SELECT COUNT(*) FROM Point"), c.points);
        EXPECT_EQ(project_commands::CanUndo(), std::string(c.points) != "0");
        shell.app->CloseProject();
    }
}

} // namespace clipboardcommands_test

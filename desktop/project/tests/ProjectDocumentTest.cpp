// The project document with its state between sessions, compaction, and the document's commands.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tPlanView.h"
#include "desktop/shell/tMainFrame.h"
#include "desktop/shell/tStatusBar.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "desktop/project/tCompaction.h"
#include "desktop/project/tDocumentCommands.h"
#include "desktop/project/tProjectState.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tMRUList.h"
#include "engine/schema/tTableRows.h"
#include "engine/access/tSelectionSet.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/db/KodrinClient.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Menu.h"
#include "platform/win/Registry.h"
#include "platform/win/WaitCursor.h"

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace project_document_test {

using shell_test::MakeProject;
using shell_test::Shell;
namespace fs = std::filesystem;

// Runs the command through the shell and returns what it wrote to standard output, with the line
// ends at its tail removed. Neither the exit status nor standard error is looked at: a pipe that
// can't be opened and a command that prints nothing both give an empty string, so callers compare
// against text that a working command must print.
std::string run(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        // fgets hands over at most 511 characters at a time, so a longer line arrives in pieces
        // and the appending joins them again. View memories make such long lines.
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    // The loop takes off a "\r\n" pair as well as a single newline; line ends inside the output
    // stay.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// A value of the project's settings file, read by Python's configparser (no interpolation; keys
// keep their case).
std::string iniValue(const std::string& file, const std::string& section, const std::string& key)
{
    // The fallback text lets a test tell an absent key, section or file from a key stored with an
    // empty value, which comes back as "". With strict=False a key that appears twice is accepted
    // instead of raising an error. The three arguments stand in single quotes for the shell, so
    // they must not contain one themselves.
    return run("/usr/bin/python3 -c \"import configparser,sys; c=configparser.RawConfigParser(strict=False); "
               "c.optionxform=str; c.read(sys.argv[1]); print(c.get(sys.argv[2], sys.argv[3], fallback='<missing>'))\" '" +
               file + "' '" + section + "' '" + key + "'");
}

// Runs the SQL in a separate sqlite3 process, so it sees what has reached the database on disk and
// not what the program holds in memory. The statement stands in double quotes for the shell: SQL
// text literals in single quotes pass through unchanged, but the statement must not hold a double
// quote, a dollar sign or a backtick.
std::string sqlite(const std::string& database, const std::string& sql)
{
    return run("sqlite3 '" + database + "' \"" + sql + "\"");
}

// Builds a memory whose numbers all differ where it matters, so that a swapped row or column
// shows. The shift moves only the x translation: a shift of 10 gives 123466.789. Translating after
// scaling leaves the translation unscaled, as the text expected in the first test shows.
tZoomMemory memory(const char* name, double shift)
{
    tZoomMemory m;
    m.name = name;
    m.transform.Scale(0.5, 0.25, 1.0);
    m.transform.Translate(123456.789 + shift, -98765.4321, 12.5);
    return m;
}


TEST(ProjectState, ViewMemoryValues)
{
    // The name holds a semicolon of its own, so the reading back must split at the separator after
    // the numbers and keep the rest of the text as the name.
    const tZoomMemory m = memory("North; detail", 0);
    const tString text = project_state::FormatViewMemory(m);
    // Column by column, ten decimals, then the name.
    EXPECT_EQ(std::string(text.GetString()),
              "0.5000000000,0.0000000000,0.0000000000,0.0000000000,0.2500000000,0.0000000000,0.0000000000,0.0000000000,"
              "1.0000000000,123456.7890000000,-98765.4321000000,12.5000000000;North; detail");
    tZoomMemory back;
    ASSERT_EQ(project_state::ParseViewMemory(text, back), project_state::tViewMemoryRead::Good);
    EXPECT_EQ(std::string(back.name.GetString()), "North; detail");
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_DOUBLE_EQ(back.transform.At(r, c), m.transform.At(r, c));

    // The results differ in what a reader of the list does next. End means that the numbers, the
    // separator or the name are absent altogether, and the list stops there; Bad means that the
    // parts are present but the numbers don't make up twelve, and only that entry is passed over.
    struct Case {
        const char* value;
        project_state::tViewMemoryRead read;
    };
    const Case cases[] = {
        {"", project_state::tViewMemoryRead::End},
        {"1,0,0,0,1,0,0,0,1,0,0,0", project_state::tViewMemoryRead::End},       // no ";"
        {";name", project_state::tViewMemoryRead::End},                          // no numbers
        {"1,0,0,0,1,0,0,0,1,0,0,0;", project_state::tViewMemoryRead::End},      // no name
        {"1,0,0,0,1,0,0;0,1,0,0,0;name", project_state::tViewMemoryRead::Bad},  // eighth number ends in ";"
        {"1,0,0,x,1,0,0,0,1,0,0,0;name", project_state::tViewMemoryRead::Bad},
        {"1,0,0,0,1,0,0,0,1,0,0;name", project_state::tViewMemoryRead::Bad},   // eleven numbers
        {"1,0,0,0,1,0,0,0,1,0,0,0;name", project_state::tViewMemoryRead::Good},
    };
    for (const Case& c : cases) {
        tZoomMemory out;
        EXPECT_EQ(project_state::ParseViewMemory(c.value, out), c.read) << c.value;
    }
}

// Follows one project through two sessions: create it from a template, change its state, close it,
// look at the settings file with an independent reader, then open it again and compare. Each half
// matters, since a matching mistake in writing and reading would pass a round trip alone.
TEST(ProjectState, StateSurvivesCloseAndReopen)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    // The project is made from a template, whose settings file it inherits.
    win::RegKey key;
    // The template folder has to be registered before the new project is asked for, because the
    // dialog's answer gives only the name "Metric" and not a path.
    ASSERT_EQ(key.create(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Corvane Fenwold\\1.6\\Global Paths"), ERROR_SUCCESS);
    ASSERT_EQ(key.writeString("Project Template Path", shell.dir.file("Template").c_str()), ERROR_SUCCESS);
    MakeProject(shell.dir.file("Template/Metric"));
    const std::string templateIni = shell.dir.file("Template/Metric/qvx_v160.ini");
    // Planted in the template so that its arrival in the new project can be seen: the stored count
    // of 3 becomes 4 on the first opening, and "Set 5" lies beyond the three names stored later.
    WritePrivateProfileString("Selection Sets", "Set 5", "Old", templateIni.c_str());
    WritePrivateProfileString("General", "Compaction Count", "3", templateIni.c_str());
    // With a frequency of 10 the count of 4 stays below the point where compaction is offered, so
    // no question may appear during this test.
    tAppConfig::Put("General", "Compaction Frequency", 10L);
    const std::string project = shell.dir.file("Projects/Harbour");
    const std::string ini = project + "/qvx_v160.ini";
    // Stands in for the dialog: it fills in the choice and reports OK without showing a window. It
    // refers to the local project path, which therefore has to outlive the call that uses it.
    tProjectDialogs::Current().newProject = [&](CWnd*, tNewProjectChoice& c) {
        c.folder = project.c_str();
        c.templateName = "Metric";
        return IDOK;
    };
    shell.app->OnNewProject();
    tTolvarDoc* doc = tTolvarDoc::TheDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(iniValue(ini, "General", "Compaction Count"), "4") << "the opening is counted";
    EXPECT_TRUE(shell.prompter.Prompts().empty());

    // Stored selection sets, the recent list, unselectable layers and view memories.
    for (const char* name : {"Old", "Kerbs", "Trees & shrubs", "Walls"})
        tSelectionSet::ID(name);
    // The list puts the newest name first. Adding Walls, Trees & shrubs and Kerbs in this order
    // leaves Kerbs at index 0 and Walls at index 2, which are the numbers of the "Set" keys
    // checked after the close.
    tMRUList* recent = tSelectionSet::MRUList();
    recent->Clear();
    for (const char* name : {"Walls", "Trees & shrubs", "Kerbs"})
        recent->Add(name);
    tLayerNameLib* layers = tDesktop::TheLayerNames();
    ASSERT_NE(layers, nullptr);
    // Hedge stays selectable between two layers that do not, so the stored list must name the
    // fence and road ids and leave out the one in the middle.
    const std::int32_t fence = layers->Add("Fence");
    const std::int32_t hedge = layers->Add("Hedge");
    const std::int32_t road = layers->Add("Road");
    layers->QuastelLayer(fence)->Selectable(false);
    layers->QuastelLayer(road)->Selectable(false);
    doc->ViewMemories() = {memory("First", 0), memory("Second; with semicolon", 10)};
    // The flag travels through the file as well: closing stores "1" in the project and sets the
    // client back to 0, and opening the project again brings back the 1.
    KodrinClient::InternalClient()->RecomputeNeeded(1);

    shell.app->CloseProject();
    ASSERT_EQ(tTolvarDoc::TheDocument(), nullptr);
    EXPECT_EQ(tTolvarApp::Client()->RecomputeNeeded(), 0);
    // Closing moves the process's current directory to the home directory. The next line sets it
    // again, since the directory belongs to the whole process and not to one project.
    EXPECT_EQ(fs::current_path(), fs::path(tOSDirectory::Home().GetString()));
    fs::current_path(SUITE_SOURCE_DIR "/desktop/project");

    EXPECT_EQ(iniValue(ini, "Selection Sets", "Set 0"), "Kerbs");
    EXPECT_EQ(iniValue(ini, "Selection Sets", "Set 2"), "Walls");
    EXPECT_EQ(iniValue(ini, "Selection Sets", "Set 5"), "Old") << "keys of a longer list stay";
    EXPECT_EQ(iniValue(ini, "Select Filters", "Filtered Layer IDs"), std::to_string(fence) + "," + std::to_string(road));
    // The 13 characters are the first matrix number with its ten decimals and the comma after it.
    // View keys count from 1, while the "Set" keys above count from 0, so two memories end at
    // "View 2" and "View 3" must be absent.
    EXPECT_EQ(iniValue(ini, "View Memories", "View 2").substr(0, 13), "0.5000000000,");
    EXPECT_NE(iniValue(ini, "View Memories", "View 2").find(";Second; with semicolon"), std::string::npos);
    EXPECT_EQ(iniValue(ini, "View Memories", "View 3"), "<missing>");
    EXPECT_EQ(iniValue(ini, "General", "Recompute Needed"), "1");
    EXPECT_NE(iniValue(ini, "Units", "Null String"), "<missing>") << "the display settings belong to the project";

    // The recent list outlives the project. Emptying it here makes sure that the names found after
    // the reopening came from the settings file and were not simply left in memory.
    recent->Clear();
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    doc = tTolvarDoc::TheDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(tTolvarApp::Client()->RecomputeNeeded(), 1);
    // The older "Set 5" is read first and so ends up last.
    ASSERT_EQ(recent->Count(), 4u);
    // Reading runs from the highest key down and puts each name in front: Old, then Walls, Trees &
    // shrubs and Kerbs. That restores the stored order, with Kerbs at 0, Walls at 2 and Old at 3.
    EXPECT_EQ(std::string(recent->ItemAt(0).GetString()), "Kerbs");
    EXPECT_EQ(std::string(recent->ItemAt(2).GetString()), "Walls");
    EXPECT_EQ(std::string(recent->ItemAt(3).GetString()), "Old");
    // The layer library is fetched anew because the earlier pointer belongs to the session that
    // was closed. The layer ids are kept in the project, so the numbers noted before the close
    // still name the same layers.
    layers = tDesktop::TheLayerNames();
    EXPECT_FALSE(layers->QuastelLayer(fence)->Selectable());
    EXPECT_TRUE(layers->QuastelLayer(hedge)->Selectable());
    EXPECT_FALSE(layers->QuastelLayer(road)->Selectable());
    ASSERT_EQ(doc->ViewMemories().size(), 2u);
    EXPECT_EQ(std::string(doc->ViewMemories()[1].name.GetString()), "Second; with semicolon");
    // The second memory was made with a shift of 10, hence 123456.789 + 10.
    EXPECT_DOUBLE_EQ(doc->ViewMemories()[1].transform.At(0, 3), 123466.789);

    // Fewer memories: the keys past the last go.
    doc->ViewMemories().clear();
    shell.app->CloseProject();
    fs::current_path(SUITE_SOURCE_DIR "/desktop/project");
    EXPECT_EQ(iniValue(ini, "View Memories", "View 1"), "<missing>");
}

// The display settings belong to the project: what a project stored shows when it is opened
// again, whichever project was open before it, and a setting a project does not hold shows as in a
// new project (coordinates and distances in metres, degrees and minutes, no units), never as the
// project before it left it. Values are read as the program formats them.
TEST(ProjectState, EachProjectShowsTheDisplaySettingsItKeeps)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string changed = shell.dir.file("Projects/Changed");
    const std::string old = shell.dir.file("Projects/Old");           // no "Units" section at all
    const std::string partial = shell.dir.file("Projects/Partial");   // coordinates in feet only
    for (const std::string& folder : {changed, old, partial})
        MakeProject(folder);
    // This section exists but holds only two keys. It checks that each absent key falls back to
    // its own default, which a project without the section cannot show.
    WritePrivateProfileString("Units", "Coordinate", "1", (partial + "/qvx_v160.ini").c_str());
    WritePrivateProfileString("Units", "Null String", "", (partial + "/qvx_v160.ini").c_str());

    struct Shown {
        std::string northing, distance, angle, nullText;
    };
    // Closes whatever is open, opens the given project and takes four samples through the
    // program's own formatting. The close comes first so that the settings of the project before
    // it are stored in that project's file; with nothing open, as on the first call, it does no
    // harm.
    const auto open = [&](const std::string& folder) {
        shell.app->CloseProject();
        EXPECT_NE(shell.app->OpenDocumentFile(folder.c_str()), nullptr) << folder;
        fs::current_path(SUITE_SOURCE_DIR "/desktop/project");
        return Shown{tConvert::Northing(1234.5678).str(), tConvert::Length(1000.0).str(),
                     tConvert::Angle(0.5).str(), tDisplaySettings::GlobalNullString().str()};
    };
    // The angle is compared only as far as the wanted text goes, because the expected text for a
    // new project stops after the minutes. The other three must match in full.
    const auto expect = [](const Shown& shown, const Shown& want, const std::string& what) {
        EXPECT_EQ(shown.northing, want.northing) << what;
        EXPECT_EQ(shown.distance, want.distance) << what;
        EXPECT_EQ(shown.angle.substr(0, want.angle.size()), want.angle) << what << ": " << shown.angle;
        EXPECT_EQ(shown.nullText, want.nullText) << what;
    };
    // 0.5 rad is 28 deg 38' 52.4": to the minute as new settings show angles.
    const Shown asNew{"1234.568", "1000.000", "28\xC2\xB0" "39'", "<null>"};
    expect(open(changed), asNew, "a project that never stored a setting");

    // The user's choices, stored as the project closes: coordinates in international feet to two
    // places, distances in US survey feet, degrees to the second, units shown, unknown values "?".
    tDisplaySettings* display = tDisplaySettings::Global();
    ASSERT_NE(display, nullptr);
    // These calls change the one global settings object that later openings also fill. It
    // therefore still holds feet and "?" when the older project is opened, and that opening has to
    // put the defaults back.
    display->CoordinateUnits(luInternationalFeet);
    display->CoordinateOptions().decimalPlaces = 2;
    display->DistanceUnits(luUSSurveyFeet);
    display->DegreesFormat(dfDMS);
    display->ShowUnits(1);
    display->NullString("?");
    // The choices have to reach the conversion library before the samples below are taken, since
    // the values are formatted through it.
    tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
    // The wanted texts are taken from the program itself so that they include the unit text, and
    // are then checked against worked numbers. Only the start is checked, because the unit follows
    // the digits while units are shown.
    const Shown chosen = {tConvert::Northing(1234.5678).str(), tConvert::Length(1000.0).str(), tConvert::Angle(0.5).str(), "?"};
    EXPECT_EQ(chosen.northing.rfind("4050.42", 0), 0u) << chosen.northing;   // 1234.5678 / 0.3048
    EXPECT_EQ(chosen.distance.rfind("3280.833", 0), 0u) << chosen.distance;  // 1000 x 3937 / 1200
    // The literal is broken after the degree sign because a hexadecimal escape takes in every hex
    // digit that follows; unbroken, the 38 would become part of it.
    EXPECT_EQ(chosen.angle.rfind("28\xC2\xB0" "38'52", 0), 0u) << chosen.angle;
    shell.app->CloseProject();
    EXPECT_EQ(iniValue(changed + "/qvx_v160.ini", "Units", "Coordinate"), "1");
    EXPECT_EQ(iniValue(changed + "/qvx_v160.ini", "Units", "Degrees Format"), "3");

    // An older project without the keys, then one holding only its coordinate unit (and an empty
    // text for unknown values, shown as a blank), then the changed project again.
    expect(open(old), asNew, "a project without display settings after the changed one");
    EXPECT_EQ(iniValue(old + "/qvx_v160.ini", "Units", "Distance"), "<missing>") << "opening writes nothing";
    // 1234.5678 m is 4050.4193 ft, so three places give 4050.419. The full comparison also shows
    // that no unit text follows, as units are off by default.
    const Shown feetOnly = open(partial);
    EXPECT_EQ(feetOnly.northing, "4050.419") << "coordinates in feet to the default three places";
    EXPECT_EQ(feetOnly.distance, "1000.000") << "distances stay in metres (not kilometres)";
    EXPECT_EQ(feetOnly.nullText, " ");
    expect(open(changed), chosen, "the changed project opened again");
    // The pointer taken before several closings and openings still reads the current settings, so
    // the global object is refilled in place.
    EXPECT_EQ(display->DistanceUnits(), luUSSurveyFeet);
    EXPECT_EQ(display->ShowUnits(), 1);

    // Closing writes back what it read: the project keeps its choices, the older project gets the
    // values it showed.
    expect(open(old), asNew, "the older project opened again");
    shell.app->CloseProject();
    // The first close turns absent keys into stored defaults, here 0 for metres. The next opening
    // therefore takes another path, reading the keys, and must show the same texts as when they
    // were missing.
    EXPECT_EQ(iniValue(old + "/qvx_v160.ini", "Units", "Distance"), "0");
    EXPECT_EQ(iniValue(old + "/qvx_v160.ini", "Units", "Show Units"), "0");
    expect(open(old), asNew, "the older project after its first close");
    expect(open(changed), chosen, "the changed project once more");
}

// Reading the layer filters refreshes the status bar's layer indicators from the active plan
// view: in the CAD workspace hidden and unselectable layers, in the others the view's filters.
TEST(ProjectState, ReadingLayerFiltersRefreshesTheLayerIndicators)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Projects/Indicators");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    tTolvarDoc* doc = tTolvarDoc::TheDocument();
    tLayerNameLib* layers = tDesktop::TheLayerNames();
    ASSERT_NE(layers, nullptr);
    const std::int32_t a = layers->Add("A");
    layers->Add("B");
    for (const char* name : {"CAD", "Survey"})
        if (!tDesktop::Workspace(name)) {
            // A workspace is added only when its name is not there yet, so the test does not
            // depend on which ones the shell sets up at its start.
            tWorkspaceDescriptor workspace;
            workspace.Name = name;
            tDesktop::AddWorkspace(workspace);
        }
    // The view lives on the stack and is registered as active in two places. Both registrations
    // have to be taken back before the function ends, or they would point to a destroyed view.
    tSurveyPlanView view(nullptr, layers);
    tDataView::SetActiveView(&view);
    tDesktop::SetActiveView(&view);
    tStatusBar* bar = shell.Frame()->StatusBar();
    // Turns the layer indicators into one text, such as "2091/layers 2092/layers ". The map sorts
    // them by id, so the result does not depend on their order on the bar, and an empty text means
    // that none is shown.
    auto shown = [bar] {
        std::map<long, std::string> found;
        for (const auto& indicator : bar->Indicators())
            if (indicator.id >= 2091 && indicator.id <= 2093)
                found[indicator.id] = indicator.command == 32847 ? "/layers " : "/filters ";
        std::string ids;
        for (const auto& [id, command] : found)
            ids += std::to_string(id) + command;
        return ids;
    };
    // Each row sets everything and expects only what its workspace looks at. In CAD, filters
    // switched on alone show nothing; with layer A hidden and unselectable, CAD shows two
    // indicators, while Survey shows only the one for filters from the same state.
    struct Case {
        const char* workspace;
        const char* filtered;  // the stored unselectable layers
        bool hidden, filtersOn;
        const char* indicators;
    } cases[] = {
        {"CAD", "", false, true, ""},
        {"CAD", "a", false, false, "2092/layers "},
        {"CAD", "a", true, true, "2091/layers 2092/layers "},
        {"Survey", "a", true, true, "2093/filters "},
        {"Survey", "", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.workspace << " " << c.filtered << " " << c.hidden << c.filtersOn);
        ASSERT_NE(tDesktop::CurrentWorkspace(c.workspace), 0);
        // The view and its layers are shared by the cases, so what the case before hid or made
        // unselectable is undone first.
        view.AllLayersSelectable(true);
        view.AllLayersVisible(true);
        if (c.hidden)
            layers->QuastelLayer(a)->SetPortVisibility(false, 1);
        view.SetFiltersOn(c.filtersOn);
        // The "a" in the table only marks that layer A is meant; its real id is known at run time
        // and is put in here. An empty text stores an empty list.
        tProjCfg::Put("Select Filters", "Filtered Layer IDs", tString(*c.filtered ? std::to_string(a).c_str() : ""));
        // This call reads the stored ids and then refreshes the bar, so the visibility and the
        // filter switch have to be set before it.
        doc->LoadLayerFilters();
        EXPECT_EQ(shown(), c.indicators);
    }
    // Without a plan view every layer indicator goes.
    tDataView::SetActiveView(nullptr);
    // Clears the second registration too, which also ends the use of the local view before it is
    // destroyed.
    tDesktop::SetActiveView(nullptr);
    doc->LoadLayerFilters();
    EXPECT_EQ(shown(), "");
    shell.app->CloseProject();
}

// Malformed input is treated in two ways: a bad layer id ends the reading of its list, whereas a
// bad view memory costs only that entry, and a missing one ends the list.
TEST(ProjectState, LayerFiltersAndViewMemoriesReadUpToWhatIsMalformed)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Projects/Field");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    tLayerNameLib* layers = tDesktop::TheLayerNames();
    const std::int32_t a = layers->Add("A");
    const std::int32_t b = layers->Add("B");
    // The good id in front of the "x" must take effect and the good one behind it must not, which
    // shows that the reading stops there without dropping what it has already applied.
    tProjCfg::Put("Select Filters", "Filtered Layer IDs", tString((std::to_string(a) + ",x," + std::to_string(b)).c_str()));
    project_state::LoadLayerFilters(layers);
    EXPECT_FALSE(layers->QuastelLayer(a)->Selectable());
    EXPECT_TRUE(layers->QuastelLayer(b)->Selectable()) << "ids after a malformed one are ignored";

    const tString good = project_state::FormatViewMemory(memory("Good", 0));
    tProjCfg::Put("View Memories", "View 1", good);
    tProjCfg::Put("View Memories", "View 2", "1,0,0,0,1,0,0;0,1,0,0,0;Bad");
    tProjCfg::Put("View Memories", "View 3", good);
    // The valid entry behind the gap at 4 must never be reached; if the reading went past the gap,
    // the count would be 3 and not 2.
    tProjCfg::Put("View Memories", "View 5", good);
    std::vector<tZoomMemory> memories;
    project_state::LoadViewMemories(memories);
    EXPECT_EQ(memories.size(), 2u) << "a bad entry is skipped; the missing fourth ends the list";
    shell.app->CloseProject();
}

// Each opening adds one to the stored count, and the question comes once the new count reaches the
// frequency. Yes compacts and sets the count to 0; No sets it to half the frequency, so the next
// offer comes sooner than the full interval.
TEST(ProjectCompaction, OfferedEverySoManyOpenings)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    suite_testing::TempDir& dir = shell.dir;
    CScriptedPrompter& prompter = shell.prompter;
    const std::string folder = dir.file("P");
    MakeProject(folder);
    const tString where(folder.c_str());
    const std::string ini = folder + "/qvx_v160.ini";
    struct Case {
        long frequency;
        const char* count;  // null: no key
        int answer;         // 0: no question expected
        const char* stored;
    };
    // Worked through: 8 becomes 9, below 10, so nothing is asked; 9 becomes 10 and No stores 10 /
    // 2 = 5. Integer division cuts towards zero, so a frequency of 1 gives 0 and -3 gives -1. A
    // frequency of 0 or less asks every time, and without a stored count nothing is asked or
    // written.
    const Case cases[] = {
        {10, "8", 0, "9"}, {10, "9", IDNO, "5"}, {1, "0", IDNO, "0"}, {0, "5", IDNO, "0"},
        {-3, "5", IDNO, "-1"}, {10, nullptr, 0, "<missing>"}, {4, "3", IDYES, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frequency) + " " + (c.count ? c.count : "none"));
        tAppConfig::Put("General", "Compaction Frequency", c.frequency);
        // A null value makes this call delete the key. That gives the case without a count a clean
        // start, although the cases before it have stored one.
        WritePrivateProfileString("General", "Compaction Count", c.count, ini.c_str());
        // The prompts pile up over all cases, so each case compares against the number before its
        // own call. Its answer has to be queued before that call, as the question is asked inside
        // it.
        const size_t asked = prompter.Prompts().size();
        if (c.answer)
            prompter.Answer(c.answer);
        // The result is 1 when nothing is asked, when the offer is refused and when the compaction
        // succeeds.
        EXPECT_EQ(CheckCompaction(where, 0), 1);
        EXPECT_EQ(prompter.Prompts().size(), asked + (c.answer ? 1 : 0));
        EXPECT_EQ(iniValue(ini, "General", "Compaction Count"), c.stored);
    }
    // A template is never asked; its own count is set to 0.
    WritePrivateProfileString("General", "Compaction Count", "99", ini.c_str());
    // The frequency is still 4 from the last case, so a count of 99 would bring up the question in
    // an ordinary project; only the second argument keeps it away.
    const size_t asked = prompter.Prompts().size();
    EXPECT_EQ(CheckCompaction(where, 1), 1);
    EXPECT_EQ(prompter.Prompts().size(), asked);
    EXPECT_EQ(iniValue(ini, "General", "Compaction Count"), "0");
}

// Goes through three attempts on one database: the rename fails, then the leftover copy blocks the
// next try, then the compaction succeeds. The first two must leave the data and the count of 7 as
// they were; only the last may change the file and set the count to 0.
TEST(ProjectCompaction, CompactedCopyReplacesTheDatabaseOrNothingChanges)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    suite_testing::TempDir& dir = shell.dir;
    CScriptedPrompter& prompter = shell.prompter;
    const std::string folder = dir.file("P");
    MakeProject(folder);
    const std::string db = folder + "/qvx_v160.MDB";
    const std::string ini = folder + "/qvx_v160.ini";
    // Rows written and most of them deleted leave free pages behind.
    sqlite(db, "CREATE TABLE Scratch (v TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<4000) "
               "INSERT INTO Scratch SELECT hex(randomblob(100)) FROM n; DELETE FROM Scratch WHERE rowid > 10;");
    // The table names and row counts are noted before the first attempt and compared after the
    // last. Scratch gets 4000 rows and keeps those with rowid 1 to 10, so its part of the count is
    // 10.
    const std::string tables = sqlite(db, "SELECT group_concat(name) FROM sqlite_master WHERE type='table'");
    const std::string counts = sqlite(db, "SELECT (SELECT count(*) FROM Scratch) || '/' || (SELECT count(*) FROM CSIB)");
    const auto before = fs::file_size(db);
    WritePrivateProfileString("General", "Compaction Count", "7", ini.c_str());

    // The wait cursor shows while the copy is made, and is gone before the rename and any message.
    std::vector<bool> cursor;
    // The observer writes into a local vector, so the one it replaces is kept and put back before
    // the vector goes away. A single pair of true and false stands for one cursor shown and taken
    // away.
    const auto oldObserver = win::setWaitCursorObserver([&](bool shown) { cursor.push_back(shown); });
    // Starts at -1, a value the cursor count does not take, so finding 0 later proves both that
    // the rename was reached and that no wait cursor was showing then.
    int cursorAtRename = -1;

    // A rename that fails keeps the original, which still opens; the copy stays for the next try
    // to name.
    CompactionRename() = [&](const char*, const char*) {
        cursorAtRename = win::waitCursorCount();
        return -1;
    };
    EXPECT_EQ(CompactProject(folder.c_str()), 0);
    // The real rename has to be back before the later attempts, and the replaced function refers
    // to a local variable that must not outlive this test.
    CompactionRename() = [](const char* from, const char* to) { return std::rename(from, to); };
    EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
    EXPECT_EQ(cursorAtRename, 0);
    cursor.clear();
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_NE(std::string(prompter.Prompts().back().text.GetString()).find("cannot be renamed"), std::string::npos);
    // The same size and a passed integrity check show that the failed attempt left the original in
    // place.
    EXPECT_EQ(fs::file_size(db), before);
    EXPECT_EQ(sqlite(db, "PRAGMA integrity_check"), "ok");
    EXPECT_TRUE(fs::exists(folder + "/TempData.mdb"));
    EXPECT_EQ(iniValue(ini, "General", "Compaction Count"), "7");

    // The leftover copy stops every compaction (1118) and is not deleted.
    EXPECT_EQ(CompactProject(folder.c_str()), 0);
    EXPECT_TRUE(cursor.empty()) << "stopped before the copy";
    ASSERT_EQ(prompter.Prompts().size(), 2u);
    EXPECT_NE(std::string(prompter.Prompts().back().text.GetString()).find("TempData.mdb"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder + "/TempData.mdb"));

    // Removing the copy by hand is what frees the way for the third attempt, since the program
    // leaves it alone.
    fs::remove(folder + "/TempData.mdb");
    // SQLite keeps a "-shm" file beside a database in write-ahead mode. One that belongs to the
    // old file must not remain next to the compacted one, so success includes removing it.
    std::ofstream(db + "-shm") << "stale";
    EXPECT_EQ(CompactProject(folder.c_str()), 1);
    EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
    EXPECT_EQ(win::waitCursorCount(), 0);
    win::setWaitCursorObserver(oldObserver);
    // The count is still 2 from the two failures: a compaction that succeeds shows no message.
    EXPECT_EQ(prompter.Prompts().size(), 2u);
    EXPECT_LT(fs::file_size(db), before);
    EXPECT_FALSE(fs::exists(folder + "/TempData.mdb"));
    EXPECT_FALSE(fs::exists(db + "-shm"));
    EXPECT_EQ(sqlite(db, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(sqlite(db, "SELECT group_concat(name) FROM sqlite_master WHERE type='table'"), tables);
    EXPECT_EQ(sqlite(db, "SELECT (SELECT count(*) FROM Scratch) || '/' || (SELECT count(*) FROM CSIB)"), counts);
    EXPECT_EQ(iniValue(ini, "General", "Compaction Count"), "0");
}

// Links the offer to the opening: when the user chooses to compact and that fails, the project is
// not opened at all.
TEST(ProjectCompaction, ChosenAtOpenAndFailedAbandonsTheOpen)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Projects/Old");
    MakeProject(project);
    std::ofstream(project + "/TempData.mdb") << "left over";
    // A count of 9 with a frequency of 10 brings the question on this very opening.
    WritePrivateProfileString("General", "Compaction Count", "9", (project + "/qvx_v160.ini").c_str());
    tAppConfig::Put("General", "Compaction Frequency", 10L);
    // The answers are used in the order they are queued, so the one for the offer has to come
    // before the one that dismisses the failure message.
    shell.prompter.Answer(IDYES);  // compact now
    shell.prompter.Answer(IDOK);   // the leftover copy
    EXPECT_EQ(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    EXPECT_EQ(tTolvarDoc::TheDocument(), nullptr);
    // The opening was counted from 9 to 10, and the failed compaction did not set it to 0. The
    // next opening is therefore again past the frequency and asks once more.
    EXPECT_EQ(iniValue(project + "/qvx_v160.ini", "General", "Compaction Count"), "10");
}

// A project folder that lacks one needed file must be refused with a message that tells the user
// which file it is, and no document may be left behind.
TEST(ProjectOpen, UnusableFolderNamesTheFile)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Projects/NoOptions");
    MakeProject(project);
    fs::remove(project + "/options.ini");
    EXPECT_EQ(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    ASSERT_FALSE(shell.prompter.Prompts().empty());
    const std::string text = shell.prompter.Prompts().back().text.GetString();
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // message begins, while the next check finds the file name anywhere in it.
    EXPECT_EQ(text.rfind("The project cannot be opened.", 0), 0u) << text;
    EXPECT_NE(text.find("options.ini"), std::string::npos) << text;
    EXPECT_EQ(tTolvarDoc::TheDocument(), nullptr);
}

// Opening and closing a project show the wait cursor while the road link is told, and leave none
// behind.
TEST(ProjectOpen, OpenAndCloseShowTheWaitCursorAndLeaveNone)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Projects/Cursor");
    MakeProject(project);
    std::vector<bool> cursor;
    const win::WaitCursorObserver before = win::setWaitCursorObserver([&](bool shown) { cursor.push_back(shown); });
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    EXPECT_EQ(cursor, (std::vector<bool>{true, false})) << "opening";
    cursor.clear();
    shell.app->CloseProject();
    // Put back before the checks below, because the observer writes into a vector that ends with
    // this function.
    win::setWaitCursorObserver(before);
    EXPECT_EQ(tTolvarDoc::TheDocument(), nullptr);
    EXPECT_EQ(cursor, (std::vector<bool>{true, false})) << "closing";
    EXPECT_EQ(win::waitCursorCount(), 0);
}

TEST(DocumentCommands, UndoTextsAndSelectionSetMenu)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Projects/Menu");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    tTolvarDoc* doc = tTolvarDoc::TheDocument();
    // With an empty history the command must be greyed and its text must name no action, only the
    // command and its shortcut.
    tTolvarApp::Client()->TheUndoManager()->Clear();

    CCmdUI ui;
    ui.m_nID = 57643;
    doc->OnUpdateEditUndo(&ui);
    EXPECT_FALSE(ui.m_bEnabled);
    EXPECT_EQ(std::string(ui.m_strText.GetString()), "Undo\tCtrl+Z");

    struct Case {
        int j;
        const char* name;
        const char* label;
    };
    // The index counts from 0 and the label from 1. The access key mark stands before the last
    // digit, so index 9 gives "1&0" and index 11 gives "1&2". An ampersand inside a name is
    // doubled, as a single one would be taken as another access key mark.
    const Case cases[] = {{0, "Walls", "&1 Walls"}, {8, "A&B", "&9 A&&B"}, {9, "Tenth", "1&0 Tenth"}, {11, "x", "1&2 x"}};
    for (const Case& c : cases)
        EXPECT_EQ(std::string(project_commands::SelectionSetMenuLabel(c.j, c.name).GetString()), c.label);
    const std::string longName(120, 'n');
    const std::string cut = project_commands::SelectionSetMenuLabel(0, longName.c_str()).GetString();
    // The prefix "&1 " takes 3 characters and 97 of the 120 letters fit up to 100; the closing dot
    // makes 101.
    EXPECT_EQ(cut.size(), 101u);
    EXPECT_EQ(cut.substr(98), "nn.");
    // A cut that would fall inside a character of a UTF-8 name keeps the character whole.
    std::string accented;
    for (int i = 0; i < 60; ++i)
        accented += "\xC3\xA9";
    const std::string cutAccented = project_commands::SelectionSetMenuLabel(0, accented.c_str()).GetString();
    // After the 3 bytes of the prefix, 97 are left, which is 48 two-byte characters and one byte
    // over. The odd byte is dropped, so 3 + 96 + 1 for the dot gives 100 bytes, one fewer than for
    // the plain name.
    EXPECT_EQ(cutAccented.size(), 100u);
    EXPECT_EQ(cutAccented.substr(97), "\xC3\xA9.");

    tMRUList* recent = tSelectionSet::MRUList();
    recent->Clear();
    recent->Add("Kerbs");
    recent->Add("Walls");
    CMenu menu;
    menu.CreatePopupMenu();
    // An entry left from an earlier opening of the menu. It has to be replaced and not added to,
    // or the old names would pile up.
    menu.AppendMenu(MF_STRING, 33005, "&1 stale");
    menu.AppendMenu(MF_STRING, 32848, "Save selection");
    menu.AppendMenu(MF_STRING, 32849, "Retrieve");
    // The main frame prepares every pop-up about to open through the open project's document.
    ASSERT_NE(shell.Frame()->MDIGetActive(), nullptr);
    // The message carries the address of the menu object itself. The handler changes that menu in
    // place, so the results can be read from the local variable.
    shell.Frame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(&menu), MAKELPARAM(0, FALSE));
    // Five entries: Walls and Kerbs with the newest first, a separator, and the two commands that
    // were there before. The stale entry is gone.
    ASSERT_EQ(menu.GetMenuItemCount(), 5u);
    CString text;
    menu.GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(std::string(text.GetString()), "&1 Walls");
    EXPECT_EQ(menu.GetMenuItemID(1), 33006u);
    EXPECT_NE(menu.GetMenuState(2, MF_BYPOSITION) & MF_SEPARATOR, 0u);
    EXPECT_EQ(menu.GetMenuItemID(3), 32848u);
    shell.app->CloseProject();
}

// Undo and redo change the records beneath a selection. The selection must lose a record that no
// longer exists, keep the others, and not gain one merely because a redo brings the record back.
TEST(DocumentCommands, UndoAndRedoKeepTheSelection)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Projects/Undo");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    tTolvarDoc* doc = tTolvarDoc::TheDocument();
    KodrinMasterClient* client = tTolvarApp::Client();
    tUndoManager* undo = client->TheUndoManager();
    undo->Clear();
    tAccessTable points(ttPoint);
    // Appends a point that is empty except for its name and returns its record id; the checks
    // below take an id above 0 as success.
    auto add = [&](const char* name) {
        tZorPointTbl row{};
        std::strcpy(row.Name, name);
        return points.Append(&row);
    };
    const long kept = add("KEPT");
    // Only what is appended between the begin and the end belongs to the action, so undoing "Add
    // point" removes ADDED and leaves KEPT, which was written before it.
    undo->BeginAction(ActionUndoable, "Add point");
    const long added = add("ADDED");
    undo->EndAction();
    ASSERT_GT(kept, 0);
    ASSERT_GT(added, 0);

    tSelectionSet selection;
    // The point that will be undone goes in first, so the one that remains has to move up to index
    // 0, where it is looked for after the undo.
    selection.Append(ttPoint, added);
    selection.Append(ttPoint, kept);
    client->TheSelectionSet(selection, 0);
    ASSERT_EQ(client->TheSelectionSet()->GetSize(), 2);

    CCmdUI ui;
    // The menu text is made from the command, the name given at the start of the action and the
    // shortcut.
    doc->OnUpdateEditUndo(&ui);
    EXPECT_TRUE(ui.m_bEnabled);
    EXPECT_EQ(std::string(ui.m_strText.GetString()), "Undo Add point\tCtrl+Z");
    // The wait cursor shows for the whole of each command.
    std::vector<bool> cursor;
    const win::WaitCursorObserver before = win::setWaitCursorObserver([&](bool shown) { cursor.push_back(shown); });
    doc->OnEditUndo();
    EXPECT_EQ(cursor, (std::vector<bool>{true, false})) << "undo";
    // The undone point leaves the selection; the other stays.
    ASSERT_EQ(client->TheSelectionSet()->GetSize(), 1);
    EXPECT_EQ(client->TheSelectionSet()->GetAt(0).recordID, kept);
    doc->OnUpdateEditRedo(&ui);
    EXPECT_EQ(std::string(ui.m_strText.GetString()), "Redo Add point\tCtrl+Y");
    cursor.clear();
    doc->OnEditRedo();
    EXPECT_EQ(cursor, (std::vector<bool>{true, false})) << "redo";
    win::setWaitCursorObserver(before);
    // The record exists again, but the selection is still the single point left after the undo.
    EXPECT_EQ(client->TheSelectionSet()->GetSize(), 1) << "the redone point comes back unselected";
    EXPECT_EQ(client->TheSelectionSet()->GetAt(0).recordID, kept);
    shell.app->CloseProject();
}

}  // namespace project_document_test

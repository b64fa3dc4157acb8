// The bulk edit sheet on a small project: shown common values, the writes of both pages as one undo
// step restored exactly by undo, a refused write taken back whole, laser set-ups whose heights
// differed left alone, antenna types and methods offered by the sources of the observations (over a
// catalogue of test antennas), and feature codes cut on a whole character.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "base/taldrun/Taldrun.h"
#include "desktop/edit/tBulkEdit.h"
#include "desktop/edit/tEditCommands.h"
#include "desktop/shell/ShellMessages.h"
#include "desktop/shell/tDesktopSeams.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/TolvarADO.h"
#include "engine/db/tTableQuery.h"
#include "engine/units/UnitTypes.h"
#include "engine/points/tRecompute.h"
#include "engine/records/tRecordHandle.h"
#include "engine/settings/tUndoManager.h"
#include "engine/settings/tUndoRecord.h"
#include "base/graphics/tDorxQuastelDrawing.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace bulk_edit_test {

using shell_test::MakeProject;
using shell_test::Shell;

// Runs one or more statements through the sqlite3 command-line shell, outside the program's own
// connection, so the tests see what is really stored. The statement stands between double quotes
// on the shell's command line, so it must not contain a double quote, a dollar sign or a backtick.
// Rows come back one per line with columns parted by |, and a null prints as nothing, just like an
// empty text; a test that must tell the two apart has to select quote(column).
std::string sql(const std::string& db, const std::string& statement)
{
    std::string out;
    if (FILE* pipe = popen(("sqlite3 '" + db + "' \"" + statement + "\"").c_str(), "r")) {
        char buffer[512];
        // A row longer than the buffer arrives in several pieces; appending them unchanged joins
        // it again, so row length has no limit here.
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    // The newline after the last row goes, so that one value compares as plain "254" and several
    // rows as "2\n2\n2".
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// Two layers and two styles of each kind; points 1 to 3 (codes A, B, C) on L1 with PS1; a line and
// an arc on L1 (LS1, LS2) and a curve on L2; a text; an annotation on point 1, line 1 and arc 1;
// station set-ups at points 1 and 2 (heights 1.5 and 1.6, prism 0.01) and laser set-ups there
// (1.2 and 1.3); antenna heights 1.500 and 1.5004 at points 1 and 2 and 2.000 at point 3.
struct Opened {
    // More rows may be added before the project opens.
    explicit Opened(Shell& shell, const std::string& more = "") : folder(shell.dir.file("Projects/Bulk")), db(folder + "/qvx_v160.MDB")
    {
        // The project's database has to exist with its tables before the rows can be inserted, and
        // all rows go in before the document is opened, so that opening already finds them.
        MakeProject(folder);
        sql(db, "INSERT INTO Layer (LayerID, Name) VALUES (1, 'L1'), (2, 'L2');"
                "INSERT INTO [Point Style] (PointStyleID, Name) VALUES (1, 'PS1'), (2, 'PS2');"
                "INSERT INTO [Line Style] (LineStyleID, Name) VALUES (1, 'LS1'), (2, 'LS2');"
                "INSERT INTO [Text Style] (TextStyleID, Name) VALUES (1, 'TS1'), (2, 'TS2');"
                "INSERT INTO Point (PointID, Name, FeatureCode, Northing, Easting, LayerID, PointStyleID, HorizontalQuality) VALUES "
                "(1, 'P1', 'A', 0, 0, 1, 1, 0), (2, 'P2', 'B', 0, 10, 1, 1, 0), (3, 'P3', 'C', 10, 0, 1, 1, 0);"
                "INSERT INTO Line ([Line ID], StartPointID, EndPointID, LayerID, LineStyleID) VALUES (1, 1, 2, 1, 1);"
                "INSERT INTO Arc ([Arc ID], StartPointID, EndPointID, CentrePointID, LayerID, LineStyleID) VALUES (1, 1, 2, 3, 1, 2);"
                "INSERT INTO Curve ([Curve ID], StartPointID, EndPointID, LayerID, LineStyleID) VALUES (1, 2, 3, 2, 1);"
                "INSERT INTO [Text] ([Text ID], TextExpression, Easting, Northing, LayerID, TextStyleID) VALUES (1, 'T', 0, 0, 1, 1);"
                "INSERT INTO [Point Annotation] ([Point Annotation ID], [Point ID], TextExpression, LayerID, TextStyleID) VALUES (1, 1, 'a', 1, 1);"
                "INSERT INTO [Line Annotation] ([Line Annotation ID], [Line ID], TextExpression, LayerID, TextStyleID) VALUES (1, 1, 'b', 1, 1);"
                "INSERT INTO [Arc Annotation] ([Arc Annotation ID], [Arc ID], TextExpression, LayerID, TextStyleID) VALUES (1, 1, 'c', 1, 1);"
                "INSERT INTO [Terrestrial Setup] (TerrestrialSetupID, PointID, InstrumentHeight, fSetupFlag, SetupValue, SetupType) VALUES "
                "(1, 1, 1.5, 0, 0.01, 1), (2, 2, 1.6, 0, 0.01, 1), (3, 1, 1.2, 0, NULL, 3), (4, 2, 1.3, 0, NULL, 3);"
                "INSERT INTO [Antenna Setup] (AntennaSetupID, [Antenna Type], [Antenna Height]) VALUES (1, 1, 1.5), (2, 1, 1.5004), (3, 1, 2.0);"
                "INSERT INTO [Point Obs] (PointObservationID, PointID, [AntennaSetup ID]) VALUES (1, 1, 1), (2, 2, 2), (3, 3, 3);");
        // Runs after the basic rows, so it can update them as well as add to them; the antenna
        // tests use this to give the existing set-ups and observations a method and a source.
        if (!more.empty())
            sql(db, more);
        // Only records whether the project opened, since a constructor cannot use ASSERT; each
        // test checks `opened` itself before it relies on the client.
        opened = shell.app->OpenDocumentFile(folder.c_str()) != nullptr;
        client = tTolvarApp::Client();
        InstallEditDialogs();
    }
    // The dialog hooks are global to the process. Resetting them here keeps one test's dialogs
    // from reaching the next, also when an ASSERT leaves the test early.
    ~Opened() { tDesktopDialogs::Reset(); }
    // Adds to what earlier calls chose and hands the whole set to the client again. Selecting
    // points and then a line therefore leaves both selected; a test that wants a fresh selection
    // must first assign an empty set to `selection`.
    void Select(tTableType type, const std::vector<long>& ids)
    {
        for (long id : ids)
            selection.Add(0, tRecordHandle(tTableQuery::TableIDFromTableType(type), id));
        client->TheSelectionSet(selection, 0);
    }
    // Everything the sheet may touch, as text.
    std::string Rows() const
    {
        // Tables seeded with several rows are ordered by id so that two readings can be compared
        // as text. Line, Arc, Curve and Text hold a single row each, and for the annotations the
        // count is enough to show a deletion or its undo.
        return sql(db, "SELECT PointID, FeatureCode, LayerID, PointStyleID FROM Point ORDER BY 1;"
                       "SELECT LayerID, LineStyleID FROM Line; SELECT LayerID, LineStyleID FROM Arc; SELECT LayerID, LineStyleID FROM Curve;"
                       "SELECT LayerID, TextStyleID FROM [Text]; SELECT count(*) FROM [Point Annotation];"
                       "SELECT count(*) FROM [Line Annotation]; SELECT count(*) FROM [Arc Annotation];"
                       "SELECT TerrestrialSetupID, InstrumentHeight, SetupValue FROM [Terrestrial Setup] ORDER BY 1;"
                       "SELECT AntennaSetupID, [Antenna Height] FROM [Antenna Setup] ORDER BY 1");
    }
    std::string folder, db;
    bool opened = false;
    KodrinMasterClient* client = nullptr;
    tSelectionSet selection;
};

// Setting a check mark with CheckDlgButton sends no click notification, so the page's handler is
// called by hand, as a user's click would do. The handler may scan the selection and disable or
// untick the box again, so tests look at the box after this call. A page of neither kind ends in a
// bad_cast from the reference cast.
void tick(tBulkEditPage& page, int box)
{
    page.CheckDlgButton(box, BST_CHECKED);
    if (auto* cad = dynamic_cast<tBulkEdit_CADPropertyPage*>(&page))
        cad->OnCheckBox(static_cast<UINT>(box));
    else
        dynamic_cast<tBulkEdit_SurveyPropertyPage&>(page).OnCheckBox(static_cast<UINT>(box));
}

// Picks an item by its text. SelectString searches from the top for an item that begins with the
// text and returns a negative value when there is none. It sends no selection-change notification,
// so a test that needs the page to react must call the handler itself. ASSERT_GE leaves only this
// helper on failure; the calling test runs on.
void choose(CWnd& page, int combo, const char* text)
{
    auto* box = static_cast<CComboBox*>(page.GetDlgItem(combo));
    ASSERT_GE(box->SelectString(-1, text), 0) << text;
}

// The label of the step that Undo would take back next, or an empty string when there is nothing
// to undo.
std::string undoName(tUndoManager& undo)
{
    tUndoRecord top;
    return undo.CanUndo(&top) ? top.name.GetString() : std::string();
}

// Drives the CAD page through the real sheet: two points that agree in layer but not in code, and
// a line, an arc and a curve that do not agree. A first OK is refused for want of a layer, a
// second writes layer, code and annotation deletions, and one Undo must bring back the rows as
// they were.
TEST(BulkEdit, CadPageShowsCommonValuesAndWritesOneUndoStep)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    p.Select(ttPoint, {1, 2});
    p.Select(static_cast<tTableType>(25), {1});
    p.Select(static_cast<tTableType>(15), {1});
    p.Select(static_cast<tTableType>(20), {1});
    tUndoManager& undo = *p.client->TheUndoManager();
    // With the history emptied here, a single Undo that leaves nothing more to undo proves that
    // the edit was exactly one step. The same pattern is used in the other tests.
    undo.Clear();
    const std::string before = p.Rows();
    // 300 bytes of two-byte characters: a cut at 255 bytes would split one.
    std::string code;
    while (code.size() < 300)
        code += "\xC3\xA9";
    // The callback is only queued here; it runs when bulkEdit() further down opens the sheet, and
    // has to end the sheet before that call can return. It captures by reference, so everything it
    // uses must be declared before it and live until then.
    shell.frontEnd.Add([&](CWnd& w) {
        auto& sheet = dynamic_cast<tBulkEdit_PropertySheet&>(w);
        EXPECT_EQ(sheet.GetActiveIndex(), 0) << "the survey page comes first";
        sheet.SetActivePage(sheet.CADPage);
        tBulkEdit_CADPropertyPage& cad = *sheet.CADPage;
        EXPECT_EQ(std::string(cad.PointFeatureCode.GetString()), "") << "A and B differ";
        EXPECT_EQ(cad.PointLayer, 1);
        // Differing values are marked in two ways: layers 1, 1 and 2 of line, arc and curve give
        // layer 0, while styles 1, 2 and 1 give style -1.
        EXPECT_EQ(cad.LineLayer, 0) << "the curve is on another layer";
        EXPECT_EQ(cad.LineStyle, -1);
        EXPECT_EQ(cad.PointCount, 2);
        for (int box : {1511, 1512, 1513, 1514})
            EXPECT_FALSE(cad.GetDlgItem(box)->IsWindowEnabled()) << "nothing of the kind selected: " << box;
        // A ticked layer without a choice: no message on the click, one on OK.
        tick(cad, 1826);
        EXPECT_EQ(shell.prompter.Prompts().size(), 0u);
        // The answer is queued before OK is pressed, because the message is raised and answered
        // inside PressButton.
        shell.prompter.Answer(IDOK);
        sheet.PressButton(PSBTN_OK);
        EXPECT_FALSE(sheet.IsEnded());
        ASSERT_EQ(shell.prompter.Prompts().size(), 1u);
        EXPECT_EQ(std::string(shell.prompter.Prompts()[0].text.GetString()), "Choose a layer.");
        // Box 1826 with list 1518 sets the layer of lines, arcs and curves; box 1823 with list
        // 1821 sets that of the points. Both get L2, so that one edit covers several groups.
        choose(cad, 1518, "L2");
        tick(cad, 1823);
        choose(cad, 1821, "L2");
        tick(cad, 1822);
        cad.GetDlgItem(1448)->SetWindowText(code.c_str());
        tick(cad, 1825);
        tick(cad, 1510);
        sheet.PressButton(PSBTN_OK);
        EXPECT_TRUE(sheet.IsEnded());
        // Should OK be refused against expectation, the sheet would stay open and the test would
        // hang in bulkEdit(); cancelling ends it, and the failed check above still counts.
        if (!sheet.IsEnded())
            sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(tDesktopDialogs::Current().bulkEdit(), IDOK);
    // length() of a text counts characters, so the cast to BLOB is needed to get bytes. The code
    // consists of two-byte characters and 255 is odd: 127 characters make 254 bytes, and a 128th
    // would need 256.
    const std::string cut = sql(p.db, "SELECT length(CAST(FeatureCode AS BLOB)) FROM Point WHERE PointID = 1");
    EXPECT_EQ(cut, "254") << "cut to the last whole character within 255 bytes";
    // Point 3 was not selected and must keep layer 1, which shows that the write follows the
    // selection and not the whole table.
    EXPECT_EQ(sql(p.db, "SELECT PointID, LayerID FROM Point ORDER BY 1"), "1|2\n2|2\n3|1");
    EXPECT_EQ(sql(p.db, "SELECT LayerID FROM Line; SELECT LayerID FROM Arc; SELECT LayerID FROM Curve"), "2\n2\n2");
    EXPECT_EQ(sql(p.db, "SELECT count(*) FROM [Point Annotation]; SELECT count(*) FROM [Line Annotation]; "
                        "SELECT count(*) FROM [Arc Annotation]"),
              "0\n0\n0")
        << "annotations of the selected points, lines and arcs go, selected or not";
    EXPECT_EQ(undoName(undo), "Bulk Edit") << "several groups: the general label";
    undo.Undo();
    EXPECT_FALSE(undo.CanUndo()) << "one step";
    EXPECT_EQ(p.Rows(), before);
}

// What the plan draws of the points: "id:layer/style" of each, in id order.
std::string PlanPoints()
{
    // Without a drawing model the result is empty, the same as for a plan without points, so a
    // test should first check that a model exists. The entities come in the model's own order;
    // sorting by numeric id makes the text comparable and puts 10 after 9.
    std::vector<std::pair<long, std::string>> points;
    if (const tDorxQuastelDrawing* model = tDorxQuastelDrawing::TheModel())
        for (const tQuastelEntity& e : model->Entities())
            if (e.kind == tQuastelEntity::Point)
                points.emplace_back(e.recordID, std::to_string(e.layer) + "/" + std::to_string(e.style));
    std::sort(points.begin(), points.end());
    std::string text;
    for (const auto& [id, shown] : points)
        text += std::to_string(id) + ":" + shown + "\n";
    return text;
}

// The bulk edit sheet's CAD page applied as one undoable action, its choices set by `choose`.
void ApplyOnCADPage(tUndoManager& undo, const std::function<void(tBulkEdit_CADPropertyPage&)>& choose)
{
    // The sheet is built but never shown, so there is no ticking or choosing in controls. `choose`
    // sets the page's fields directly, and has to include the count of selected points along with
    // the change flags and new values.
    tBulkEdit_PropertySheet sheet;
    tBulkEdit_CADPropertyPage& cad = *sheet.CADPage;
    choose(cad);
    // Opened before Apply and ended when the function returns, so all writes of Apply fall into
    // this one step. Callers may use Undo as soon as the function is back.
    tUndoAction action(undo, tString("Bulk Edit"));
    cad.Apply();
}

// Undo, Redo and Undo again, each giving back the rows as `rows` read them before and after the
// edit: every null, empty text and value as stored.
void ExpectUndoRedoUndo(tUndoManager& undo, const std::function<std::string()>& rows, const std::string& before,
                        const std::string& edited)
{
    // `before` and `edited` must have been read with the same `rows` function, and the edit must
    // be the newest undo step. The second Undo matters as much as the first: it shows that Redo
    // kept images good enough to go back again. The rows are left as they were before the edit. A
    // failed ASSERT ends only this helper.
    undo.Undo();
    EXPECT_EQ(rows(), before) << "after Undo";
    ASSERT_TRUE(undo.CanRedo());
    undo.Redo();
    EXPECT_EQ(rows(), edited) << "after Redo";
    undo.Undo();
    EXPECT_EQ(rows(), before) << "after Undo again";
}

// A large edit has to reach both the database and the plan. The added points alternate in layer
// (id 4 gets 1 + 0 = 1, id 5 gets 1 + 1 = 2), so about half already have the new layer, but all
// 1503 start with style 1 and so each one changes.
TEST(BulkEdit, ManyPointsEditedAreDrawnWithTheirNewValuesAndUndoRestoresEveryRow)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    // 1,500 points beside the three: the plan follows so many in one read of the point table.
    Opened p(shell, "WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 1503) "
                    "INSERT INTO Point (PointID, Name, Northing, Easting, LayerID, PointStyleID, HorizontalQuality) "
                    "SELECT i, 'N' || i, i, 2 * i, 1 + i % 2, 1, 0 FROM n;");
    ASSERT_TRUE(p.opened);
    ASSERT_NE(tDorxQuastelDrawing::TheModel(), nullptr);
    std::vector<long> all;
    for (long id = 1; id <= 1503; ++id)
        all.push_back(id);
    p.Select(ttPoint, all);
    tUndoManager& undo = *p.client->TheUndoManager();
    undo.Clear();
    const std::string rows = p.Rows(), drawn = PlanPoints();
    const auto rowsOf = [&](const char* where) {
        return sql(p.db, std::string("SELECT count(*) FROM Point WHERE ") + where);
    };
    // Makes sure the recursive insert took effect; otherwise the counts and comparisons below
    // would be about three points only.
    ASSERT_EQ(rowsOf("LayerID = 1 OR LayerID = 2"), "1503");
    ApplyOnCADPage(undo, [](tBulkEdit_CADPropertyPage& cad) {
        // The 1,500 added points and the three seeded ones: the count has to match the selection
        // made above.
        cad.PointCount = 1503;
        cad.ChangePointLayer = cad.ChangePointStyle = 1;
        cad.PointLayer = 2;
        cad.PointStyle = 2;
    });
    EXPECT_EQ(rowsOf("LayerID = 2 AND PointStyleID = 2"), "1503");
    std::string edited;
    for (long id = 1; id <= 1503; ++id)
        edited += std::to_string(id) + ":2/2\n";
    // Read straight after the edit, before any message is dispatched, so it shows that the plan
    // was updated by the edit itself. Compare the check after Undo, which first runs the pending
    // drawing work.
    EXPECT_EQ(PlanPoints(), edited) << "the plan shows every edited point as written, without a message";
    undo.Undo();
    EXPECT_FALSE(undo.CanUndo()) << "one step";
    EXPECT_EQ(p.Rows(), rows) << "every row as it was";
    long result = 0;
    // After Undo the plan is compared only once this message has been dispatched; the rows in the
    // database are already back before it.
    EXPECT_TRUE(tSubSystem::DispatchRegisteredMessage(result, shell_messages::QuastelTodoProcessor(), 1, 0));
    EXPECT_EQ(PlanPoints(), drawn) << "and drawn as it was";
}

// The selection order differs from the id order and one id occurs twice, so old values matched to
// rows by position instead of by id would show up as a changed row after Undo. The stored values
// vary by id: point 4 has a null code, point 5 an empty code and a null style, point 6 the code K6
// and a null layer.
TEST(BulkEdit, ASelectionOutOfIdOrderKeepsEveryStoredNullThroughUndoAndRedo)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    // 600 points beside the three, their layers, styles and codes stored as nulls, empty texts or
    // values in turn; selected partly from the highest id down, partly upwards, one point twice.
    Opened p(shell, "WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 603) "
                    "INSERT INTO Point (PointID, Name, FeatureCode, Northing, Easting, LayerID, PointStyleID) "
                    "SELECT i, 'N' || i, CASE i % 4 WHEN 0 THEN NULL WHEN 1 THEN '' ELSE 'K' || i END, i, 2 * i, "
                    "CASE WHEN i % 3 = 0 THEN NULL ELSE 1 END, CASE WHEN i % 2 = 1 THEN NULL ELSE 1 END FROM n;");
    ASSERT_TRUE(p.opened);
    std::vector<long> chosen;
    // 300 ids downwards, then 300 upwards, then point 10 a second time: 601 entries for 600
    // points. The duplicate must neither be written as a further point nor disturb the undo image
    // of the first.
    for (long id = 303; id >= 4; --id)
        chosen.push_back(id);
    for (long id = 304; id <= 603; ++id)
        chosen.push_back(id);
    chosen.push_back(10);
    p.Select(ttPoint, chosen);
    tUndoManager& undo = *p.client->TheUndoManager();
    undo.Clear();
    const auto rows = [&] {
        // quote() prints a null as NULL and an empty text as two single quotes. Selected plainly,
        // both would be blank, and a null turned into an empty text by Undo would pass unnoticed.
        return sql(p.db, "SELECT PointID, quote(FeatureCode), quote(LayerID), quote(PointStyleID), quote(Name), "
                         "quote(Northing), quote(Description) FROM Point ORDER BY 1");
    };
    const std::string before = rows();
    ApplyOnCADPage(undo, [](tBulkEdit_CADPropertyPage& cad) {
        cad.PointCount = 600;
        cad.ChangeFeatureCode = cad.ChangePointLayer = cad.ChangePointStyle = 1;
        // An empty code with its change flag set is a real edit, one that clears the stored codes;
        // it differs from leaving the flag unset.
        cad.PointFeatureCode = tString("");
        cad.PointLayer = 2;
        cad.PointStyle = 2;
    });
    const std::string edited = rows();
    EXPECT_EQ(sql(p.db, "SELECT count(*) FROM Point WHERE PointID >= 4 AND LayerID = 2 AND PointStyleID = 2"), "600");
    // Ids 4 to 603 divisible by 4 number 600 / 4 = 150, the points inserted with a null code. The
    // other 450 are the 150 that were empty from the start and the 300 whose K codes have been
    // cleared.
    EXPECT_EQ(sql(p.db, "SELECT count(*) FROM Point WHERE PointID >= 4 AND FeatureCode IS NULL"), "150")
        << "an empty code leaves a stored null as it is";
    EXPECT_EQ(sql(p.db, "SELECT count(*) FROM Point WHERE PointID >= 4 AND FeatureCode = ''"), "450");
    EXPECT_EQ(sql(p.db, "SELECT PointID, LayerID, PointStyleID FROM Point WHERE PointID <= 3"), "1|1|1\n2|1|1\n3|1|1")
        << "points not selected are not written";
    ExpectUndoRedoUndo(undo, rows, before, edited);
}

// A project keeping its coordinates and heights in US survey feet: the rows read for the edit
// are taken into metres for their undo images, so that Undo, Redo and Undo give back every stored
// coordinate to the bit (an image left in feet would be converted again on its way back). 700
// points, past the undo records kept in memory.
TEST(BulkEdit, PointsStoredInFeetComeBackToTheBitThroughUndoAndRedo)
{
    // The coordinates are fractions that seldom have a short decimal form, so a needless
    // conversion to metres and back is likely to change their last bits and fail the text
    // comparison.
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell, "WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 703) "
                    "INSERT INTO Point (PointID, Name, Northing, Easting, Elevation, LayerID, PointStyleID) "
                    "SELECT i, 'F' || i, 16404.2 + i * 0.3048006, 32808.4 - i / 3.0, 328.1 + i * 0.01, 1, 1 FROM n;");
    ASSERT_TRUE(p.opened);
    tDBSettings* settings = tDBSettings::Instance();
    // The settings object is shared by the whole process. The destructor puts both units back
    // however the test ends, including an early return by ASSERT, so that later tests do not read
    // their coordinates as feet.
    struct Units {
        tDBSettings* s;
        int coordinates, heights;
        ~Units()
        {
            s->coordinateUnits = coordinates;
            s->heightUnits = heights;
        }
    } kept{settings, settings->coordinateUnits, settings->heightUnits};
    // Changed only after the project is open, since the units belong to the settings in force
    // while the edit reads and writes the points. The stored numbers themselves stay as inserted;
    // only their meaning changes.
    settings->coordinateUnits = luUSSurveyFeet;
    settings->heightUnits = luUSSurveyFeet;
    std::vector<long> all;
    for (long id = 1; id <= 703; ++id)
        all.push_back(id);
    p.Select(ttPoint, all);
    tUndoManager& undo = *p.client->TheUndoManager();
    undo.Clear();
    const auto rows = [&] {
        // quote() writes a real number with enough digits to give back the same value, where a
        // plain SELECT may round it. Equal text therefore means equal bits. The three seeded
        // points have no elevation and show NULL there.
        return sql(p.db, "SELECT PointID, quote(Northing), quote(Easting), quote(Elevation), LayerID, PointStyleID "
                         "FROM Point ORDER BY 1");
    };
    const std::string before = rows();
    ApplyOnCADPage(undo, [](tBulkEdit_CADPropertyPage& cad) {
        cad.PointCount = 703;
        cad.ChangePointLayer = cad.ChangePointStyle = 1;
        cad.PointLayer = 2;
        cad.PointStyle = 2;
    });
    EXPECT_EQ(sql(p.db, "SELECT count(*) FROM Point WHERE LayerID = 2 AND PointStyleID = 2"), "703");
    const std::string edited = rows();
    // SQLite evaluates the same expressions as the insert did, for i = 500, so both sides go
    // through the same arithmetic and rounding. For the northing that is 16404.2 + 152.4003.
    EXPECT_EQ(sql(p.db, "SELECT quote(Northing), quote(Easting), quote(Elevation) FROM Point WHERE PointID = 500"),
              sql(p.db, "SELECT quote(16404.2 + 500 * 0.3048006), quote(32808.4 - 500 / 3.0), quote(328.1 + 500 * 0.01)"))
        << "the edit writes no coordinate";
    ExpectUndoRedoUndo(undo, rows, before, edited);
}

// A failure halfway must leave nothing behind. The three points are moved to L2 first, then the
// line's update is refused by the trigger; after that the points must be back on L1, the sheet
// still open and the undo history empty.
TEST(BulkEdit, ARefusedWriteTakesBackTheWholeEdit)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    // The database refuses any change of a line's layer; points are written before lines.
    sql(p.db, "CREATE TRIGGER refuse BEFORE UPDATE OF LayerID ON Line BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ASSERT_TRUE(p.opened);
    p.Select(ttPoint, {1, 2, 3});
    p.Select(static_cast<tTableType>(25), {1});
    tUndoManager& undo = *p.client->TheUndoManager();
    undo.Clear();
    const std::string before = p.Rows();
    bool open = false;
    shell.frontEnd.Add([&](CWnd& w) {
        auto& sheet = dynamic_cast<tBulkEdit_PropertySheet&>(w);
        sheet.SetActivePage(sheet.CADPage);
        tBulkEdit_CADPropertyPage& cad = *sheet.CADPage;
        tick(cad, 1823);
        choose(cad, 1821, "L2");
        tick(cad, 1826);
        choose(cad, 1518, "L2");
        shell.prompter.Answer(IDOK);
        sheet.PressButton(PSBTN_OK);
        // Has to be read before Cancel, which ends the sheet in any case. The flag lives outside
        // the callback so that it can be checked after bulkEdit() has returned.
        open = !sheet.IsEnded();
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(tDesktopDialogs::Current().bulkEdit(), IDCANCEL);
    EXPECT_TRUE(open) << "the sheet stays open";
    ASSERT_EQ(shell.prompter.Prompts().size(), 1u);
    EXPECT_NE(std::string(shell.prompter.Prompts()[0].text.GetString()).find("could not be written"), std::string::npos);
    EXPECT_EQ(p.Rows(), before) << "the points written before the refusal are taken back";
    EXPECT_FALSE(undo.CanUndo()) << "no undo step of a failed edit";
}

// All three height groups of the survey page in one edit. They differ in what an untouched or
// differing height means: antenna heights are replaced by picking one old height, station set-ups
// may change the prism constant alone, and laser set-ups take the new height typed for them.
TEST(BulkEdit, SurveyPageHeightsAndSetups)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    p.Select(ttPoint, {1, 2, 3});
    tUndoManager& undo = *p.client->TheUndoManager();
    undo.Clear();
    const std::string before = p.Rows();
    shell.frontEnd.Add([&](CWnd& w) {
        auto& sheet = dynamic_cast<tBulkEdit_PropertySheet&>(w);
        tBulkEdit_SurveyPropertyPage& survey = *sheet.SurveyPage;
        // Antenna heights: 1.500 and 1.5004 are one height at three decimals.
        tick(survey, 1415);
        auto* heights = static_cast<CComboBox*>(survey.GetDlgItem(1656));
        ASSERT_EQ(heights->GetCount(), 2);
        EXPECT_EQ(survey.PointObsCount, 3);
        EXPECT_TRUE(IsNullDouble(survey.OldAntennaHeight)) << "2.000 differs";
        choose(survey, 1656, "1.500");
        survey.GetDlgItem(1873)->SetWindowText("1.8");
        // Station set-ups: the heights differ (shown empty), the prism constant is shared.
        tick(survey, 1818);
        EXPECT_EQ(survey.StationSetupCount, 2);
        EXPECT_TRUE(IsNullDouble(survey.StationHeight));
        EXPECT_NEAR(survey.PrismConstant, 0.01, 1e-12);
        survey.GetDlgItem(1876)->SetWindowText("0.02");
        // Laser set-ups: the heights differ; a laser height is required once ticked.
        tick(survey, 7000);
        EXPECT_EQ(survey.LaserSetupCount, 2);
        EXPECT_TRUE(IsNullDouble(survey.LaserSetupHeight));
        survey.GetDlgItem(7003)->SetWindowText("1.25");
        // Nothing of the observation kinds is selected.
        tick(survey, 1865);
        EXPECT_FALSE(survey.GetDlgItem(1865)->IsWindowEnabled());
        EXPECT_TRUE(survey.GetDlgItem(1817)->IsWindowEnabled()) << "no observation comes from a RINEX file";
        sheet.PressButton(PSBTN_OK);
        EXPECT_TRUE(sheet.IsEnded());
        // With all needed values given, a message box of any sort is a failure, and its text is
        // reported to show which check raised it.
        for (const auto& prompt : shell.prompter.Prompts())
            ADD_FAILURE() << prompt.text.GetString();
        if (!sheet.IsEnded())
            sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(tDesktopDialogs::Current().bulkEdit(), IDOK);
    EXPECT_EQ(sql(p.db, "SELECT AntennaSetupID, [Antenna Height] FROM [Antenna Setup] ORDER BY 1"), "1|1.8\n2|1.8\n3|2.0");
    // The laser set-ups 3 and 4 were stored with a null prism constant, which prints as nothing
    // after the last bar; it must still be null after the edit.
    EXPECT_EQ(sql(p.db, "SELECT TerrestrialSetupID, InstrumentHeight, SetupValue FROM [Terrestrial Setup] ORDER BY 1"),
              "1|1.5|0.02\n2|1.6|0.02\n3|1.25|\n4|1.25|")
        << "station set-ups whose heights differed keep their own";
    undo.Undo();
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_EQ(p.Rows(), before);
}

// Laser set-ups whose heights differed show no height; writing then leaves each its own height
// (as station set-ups do) instead of erasing them all.
TEST(BulkEdit, LaserSetupsKeepTheirHeightsWithoutACommonOne)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    p.Select(ttPoint, {1, 2});
    const std::string before = sql(p.db, "SELECT TerrestrialSetupID, InstrumentHeight FROM [Terrestrial Setup] ORDER BY 1");
    shell.frontEnd.Add([&](CWnd& w) {
        auto& sheet = dynamic_cast<tBulkEdit_PropertySheet&>(w);
        tBulkEdit_SurveyPropertyPage& survey = *sheet.SurveyPage;
        // Heights 1.2 and 1.3 differ, so the page's height stays null. OK would ask for a laser
        // height at this point; calling Apply directly goes past that check and shows what the
        // writing itself does with a null height.
        tick(survey, 7000);
        ASSERT_TRUE(IsNullDouble(survey.LaserSetupHeight));
        {
            // The block ends the undo action right after Apply, before the sheet is cancelled. The
            // label is of no importance here.
            tUndoAction action(*p.client->TheUndoManager(), "laser");
            survey.Apply();
        }
        sheet.PressButton(PSBTN_CANCEL);
    });
    tDesktopDialogs::Current().bulkEdit();
    EXPECT_EQ(sql(p.db, "SELECT TerrestrialSetupID, InstrumentHeight FROM [Terrestrial Setup] ORDER BY 1"), before);
}

// Antennas 0 to 2 are in the project's group; 1 and 3 have RINEX names.
const char* const kCatalogue = R"(antenna 0
    name     "None"
    groups   Survey
    method   0 "Antenna reference point" reference
end
antenna 1
    name     "Test rover antenna"
    groups   Survey
    rinex    "TST_ROVER       NONE"
    method   4 "Bottom of mount" vertical 0.0
    method   2 "Bottom of notch" slant 0.1 -0.03
end
antenna 2
    name     "Test base antenna"
    groups   Survey
    method   7 "Phase centre mark" vertical 0.05
    method   1 "Bottom of mount" vertical 0.0
end
antenna 3
    name     "Field antenna"
    groups   Other
    rinex    "TST_FIELD       NONE"
    method   0 "Bottom of mount" vertical 0.0
end
)";

// The test antennas in place of the configuration's catalogue, while the object lives.
struct TestCatalogue {
    // Writes the catalogue text into the test's own directory and loads it from there. The
    // catalogue is global, so only one such object should live at a time, and it must exist before
    // the sheet looks up antennas.
    explicit TestCatalogue(Shell& shell)
    {
        const std::string folder = shell.dir.file("Catalogue");
        std::filesystem::create_directories(folder);
        // The stream is a temporary that closes at the end of this statement, so the text is
        // complete on disk when the next line loads it.
        std::ofstream(folder + "/antennas.cat") << kCatalogue;
        loaded = TaldrunLoadCatalogue(folder.c_str()) == 0;
    }
    ~TestCatalogue() { TaldrunUnloadCatalogue(); }
    bool loaded = false;
};

// The texts in the order in which the list shows them, so comparing the result also checks the
// order of the antennas or methods offered.
std::vector<std::string> items(CWnd& page, int combo)
{
    auto* box = static_cast<CComboBox*>(page.GetDlgItem(combo));
    std::vector<std::string> out;
    for (int i = 0; i < box->GetCount(); ++i)
        out.emplace_back(box->GetLBText(i).GetString());
    return out;
}

// The selected item's text ("" for none).
std::string shown(CWnd& page, int combo)
{
    auto* box = static_cast<CComboBox*>(page.GetDlgItem(combo));
    // GetCurSel gives a negative index when nothing is selected, which must not be passed on to
    // GetLBText.
    const int at = box->GetCurSel();
    return at >= 0 ? std::string(box->GetLBText(at).GetString()) : std::string();
}

// A RINEX source (1), a data collector file (2); point 4's observation has no antenna set-up row,
// point 5 has no observation.
const char* const kSources =
    "INSERT INTO SourceReference (ExternalFileReferenceID, Url, Description, Type, fFileIsAvailable) VALUES "
    "(1, 'base.obs', 'base', 103, 0), (2, 'job.dc', 'job', 1, 0);"
    "UPDATE [Antenna Setup] SET AntennaINIMethodID = 4;"
    "INSERT INTO Point (PointID, Name, Northing, Easting, HorizontalQuality) VALUES (4, 'P4', 20, 0, 0), (5, 'P5', 30, 0, 0);"
    "INSERT INTO [Point Obs] (PointObservationID, PointID, [AntennaSetup ID], SourceReferenceID) VALUES (4, 4, 99, 1);";

// Antenna types can be changed only where the observations all come from RINEX files or none does;
// the antennas offered are those of that kind of source.
TEST(BulkEdit, AntennaTypesFollowTheSourcesOfTheObservations)
{
    // One row per mix of sources. Antennas not tied to RINEX are offered by the project's group
    // (0, 1 and 2); for RINEX sources those with a RINEX name are offered, including antenna 3 of
    // another group. Source 0 stands for no reference, since the stored references are 1 and 2. An
    // observation without a set-up row is passed over, which is why point 4's RINEX source does
    // not make the fourth case mixed.
    struct Case {
        const char* what;
        std::vector<long> points;
        const char* sources;  // of observations 1, 2 and 3
        bool heights, types;  // boxes 1415 and 1817 usable after the scan
        std::vector<std::string> offered, methods;
        int allRinex;
    } cases[] = {
        {"none from RINEX", {1, 2}, "0, 2, 2", true, true, {"None", "Test rover antenna", "Test base antenna"},
         {"Bottom of mount", "Bottom of notch"}, 0},
        {"all from RINEX", {1, 2, 3}, "1, 1, 1", true, true, {"Test rover antenna", "Field antenna"},
         {"Bottom of mount", "Bottom of notch"}, 1},
        {"mixed sources", {1, 2}, "1, 2, 2", true, false, {}, {}, 0},
        {"mixed, the RINEX one without a set-up row", {1, 4}, "2, 2, 2", true, true,
         {"None", "Test rover antenna", "Test base antenna"}, {"Bottom of mount", "Bottom of notch"}, 0},
        // No source was asked: "all from RINEX" holds, as does "none from RINEX".
        {"no set-up row", {4}, "0, 0, 0", true, false, {}, {}, 1},
        {"no observation", {5}, "0, 0, 0", false, false, {}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a shell and a project of its own, because the sources are written before
        // the project opens and must not carry over.
        Shell shell;
        ASSERT_TRUE(shell.Start());
        std::string sources = c.sources;
        std::string update;
        // Takes the first number off the list on each round: "0, 2, 2" gives 0 for observation 1
        // and leaves " 2, 2". The blank left in front does no harm inside the SQL text.
        for (int obs = 1; obs <= 3; ++obs) {
            const size_t comma = sources.find(',');
            update += "UPDATE [Point Obs] SET SourceReferenceID = " + sources.substr(0, comma) +
                      " WHERE PointObservationID = " + std::to_string(obs) + ";";
            sources = comma == std::string::npos ? "" : sources.substr(comma + 1);
        }
        // The references and point 4's observation are added first; the updates that follow set
        // the sources of the three seeded observations only.
        Opened p(shell, std::string(kSources) + update);
        ASSERT_TRUE(p.opened);
        TestCatalogue catalogue(shell);
        ASSERT_TRUE(catalogue.loaded);
        p.Select(ttPoint, c.points);
        shell.frontEnd.Add([&](CWnd& w) {
            auto& sheet = dynamic_cast<tBulkEdit_PropertySheet&>(w);
            tBulkEdit_SurveyPropertyPage& survey = *sheet.SurveyPage;
            tick(survey, 1817);
            // The tick asks for the scan, and the scan decides: where types cannot be changed, the
            // box must come back unticked and disabled, with the change flag cleared.
            EXPECT_EQ(survey.IsDlgButtonChecked(1817) != 0, c.types);
            EXPECT_EQ(survey.GetDlgItem(1817)->IsWindowEnabled() != FALSE, c.types);
            EXPECT_EQ(survey.ChangeAntennaType, c.types ? 1 : 0);
            EXPECT_EQ(survey.AntennaTypeEditable, c.types ? 1 : 0);
            EXPECT_EQ(survey.AllSourcesOfType103, c.allRinex);
            EXPECT_EQ(survey.GetDlgItem(1874)->IsWindowEnabled() != FALSE, c.types);
            EXPECT_EQ(survey.GetDlgItem(1875)->IsWindowEnabled() != FALSE, c.types) << "the set-ups share antenna 1";
            EXPECT_EQ(items(survey, 1874), c.offered);
            EXPECT_EQ(items(survey, 1875), c.methods);
            if (c.types) {
                // The selected set-ups all have antenna type 1 and method 4, so the lists must
                // open with those two chosen, whatever else they offer.
                EXPECT_EQ(shown(survey, 1874), "Test rover antenna");
                EXPECT_EQ(shown(survey, 1875), "Bottom of mount");
            }
            // The heights group shares the scan: it is usable exactly when an observation was walked.
            tick(survey, 1415);
            EXPECT_EQ(survey.GetDlgItem(1415)->IsWindowEnabled() != FALSE, c.heights);
            EXPECT_EQ(survey.GetDlgItem(1656)->IsWindowEnabled() != FALSE, c.heights);
            sheet.PressButton(PSBTN_CANCEL);
        });
        tDesktopDialogs::Current().bulkEdit();
    }
}

// Set-ups of two antenna types: a type must be chosen before its methods are offered, and a method
// before OK is taken; type, method and a replaced height are written in one undo step.
TEST(BulkEdit, AntennaTypeAndMethodAreWrittenWithTheHeight)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell, std::string(kSources) + "UPDATE [Antenna Setup] SET [Antenna Type] = 2, AntennaINIMethodID = 7 WHERE AntennaSetupID = 2;"
                                            "UPDATE [Point Obs] SET SourceReferenceID = 2;");
    ASSERT_TRUE(p.opened);
    TestCatalogue catalogue(shell);
    ASSERT_TRUE(catalogue.loaded);
    p.Select(ttPoint, {1, 2});
    tUndoManager& undo = *p.client->TheUndoManager();
    undo.Clear();
    const std::string setups = "SELECT AntennaSetupID, [Antenna Type], AntennaINIMethodID, [Antenna Height] FROM [Antenna Setup] ORDER BY 1";
    const std::string before = sql(p.db, setups);
    // Fixes the starting point: set-up 2 differs from set-up 1 in type and method, and their
    // heights differ by less than the three decimals shown.
    ASSERT_EQ(before, "1|1|4|1.5\n2|2|7|1.5004\n3|1|4|2.0");
    bool refused = false;
    shell.frontEnd.Add([&](CWnd& w) {
        auto& sheet = dynamic_cast<tBulkEdit_PropertySheet&>(w);
        tBulkEdit_SurveyPropertyPage& survey = *sheet.SurveyPage;
        tick(survey, 1817);
        EXPECT_EQ(survey.AntennaType, kMixedLong);
        EXPECT_EQ(survey.MeasurementMethod, kMixedLong);
        EXPECT_TRUE(survey.GetDlgItem(1874)->IsWindowEnabled());
        EXPECT_FALSE(survey.GetDlgItem(1875)->IsWindowEnabled()) << "no method list without one type";
        EXPECT_TRUE(items(survey, 1875).empty());
        choose(survey, 1874, "Test base antenna");
        // Selecting in the list sends no notification, so the handler is called here as the
        // framework would do. It takes over the chosen type and fills the method list for it.
        survey.OnAntennaTypeChange();
        EXPECT_EQ(survey.AntennaType, 2);
        EXPECT_TRUE(survey.GetDlgItem(1875)->IsWindowEnabled());
        // The methods come in catalogue order, 7 before 1, not sorted by number or text. No method
        // is chosen yet, which the first OK below depends on.
        EXPECT_EQ(items(survey, 1875), (std::vector<std::string>{"Phase centre mark", "Bottom of mount"}));
        tick(survey, 1415);
        // 1.5 and 1.5004 are one height at three decimals: it is shown selected.
        auto* heights = static_cast<CComboBox*>(survey.GetDlgItem(1656));
        const int shown = heights->GetCurSel();
        EXPECT_EQ(std::string(shown >= 0 ? heights->GetLBText(shown).GetString() : ""), "1.500");
        survey.GetDlgItem(1873)->SetWindowText("1.7");
        // OK without a method is refused with its message.
        shell.prompter.Answer(IDOK);
        sheet.PressButton(PSBTN_OK);
        refused = !sheet.IsEnded();
        // The same text names method 4 of antenna 1 but method 1 of antenna 2, so the value
        // written must be looked up under the newly chosen type; the rows expected below have 1.
        choose(survey, 1875, "Bottom of mount");
        sheet.PressButton(PSBTN_OK);
        EXPECT_TRUE(sheet.IsEnded());
        if (!sheet.IsEnded())
            sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(tDesktopDialogs::Current().bulkEdit(), IDOK);
    EXPECT_TRUE(refused);
    // A single message for two presses of OK: the second one, with the method chosen, must pass
    // without any.
    ASSERT_EQ(shell.prompter.Prompts().size(), 1u);
    EXPECT_EQ(std::string(shell.prompter.Prompts()[0].text.GetString()), "Choose a measurement method.");
    EXPECT_EQ(sql(p.db, setups), "1|2|1|1.7\n2|2|1|1.7\n3|1|4|2.0") << "set-up 3 is not at a selected point";
    EXPECT_EQ(undoName(undo), "Bulk Edit");
    undo.Undo();
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_EQ(sql(p.db, setups), before);
}

// The label follows the ticked groups: exactly one gives its own name, none or several give the
// general one. Point 1 alone has one laser set-up, so its height 1.2 counts as common and OK
// accepts the group without typing.
TEST(BulkEdit, UndoLabelNamesTheOneGroupTicked)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    p.Select(ttPoint, {1});
    tUndoManager& undo = *p.client->TheUndoManager();
    struct Case {
        std::vector<int> cad, survey;
        const char* label;
    } cases[] = {
        {{1825}, {}, "Delete Point Annotations"},
        {{}, {7000}, "Change Laser Setups"},
        {{1825}, {7000}, "Bulk Edit"},
        {{}, {}, "Bulk Edit"},
    };
    for (const Case& c : cases) {
        // The cases share one project without undoing between them. Point 1's annotation is thus
        // already gone when the third case ticks the same box, and the label must still count that
        // group.
        undo.Clear();
        shell.frontEnd.Add([&](CWnd& w) {
            auto& sheet = dynamic_cast<tBulkEdit_PropertySheet&>(w);
            for (int box : c.survey)
                tick(*sheet.SurveyPage, box);
            sheet.SetActivePage(sheet.CADPage);
            for (int box : c.cad)
                tick(*sheet.CADPage, box);
            tString label;
            // Asked before OK, while the sheet and the ticks are still there.
            sheet.Describe(label);
            EXPECT_EQ(std::string(label.GetString()), c.label);
            sheet.PressButton(PSBTN_OK);
            EXPECT_TRUE(sheet.IsEnded());
            if (!sheet.IsEnded())
                sheet.PressButton(PSBTN_CANCEL);
        });
        EXPECT_EQ(tDesktopDialogs::Current().bulkEdit(), IDOK);
    }
}

// One observation of each kind (three pairs: one whose vector has quality figures, one whose
// figures lack the RMS, one without any), modes and switches mixed.
const char* const kObservations =
    "INSERT INTO Vector (VectorID, PointObsPairID) VALUES (1, 1), (2, 2), (3, 3);"
    "INSERT INTO [Vector Quality] (VectorQualityID, VectorID, RMS) VALUES (1, 1, 0.004), (2, 2, NULL);"
    "INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2, VectorID, ObservationStatus, ObservationUsage, "
    "fAdjustmentEnabled) VALUES (1, 1, 2, 1, 0, 0, 0), (2, 2, 3, 2, 0, 0, 0), (3, 1, 3, 3, 0, 0, 0);"
    "INSERT INTO [Terrestrial Observation] (TerrestrialObservationID, TerrestrialSetupID, TargetSetupID, ObservationStatus, "
    "ObservationUsage, fAdjustmentEnabled) VALUES (1, 1, 2, 0, 1, -1);"
    "INSERT INTO [Reduced Observation] (ReducedObservationID, FromPointID, ToPointID, ObservationStatus, ObservationUsage) "
    "VALUES (1, 1, 2, 0, 0);"
    "INSERT INTO [Laser Observation] (LaserObservationID, InstrumentSetupID, TargetSetupID, ObservationStatus, ObservationUsage) "
    "VALUES (1, 3, 4, 1, 0);"
    "INSERT INTO [Level Run] (LevelRunID, FromPointID, ToPointID, ObservationStatus, ObservationUsage, fAdjustmentEnabled) "
    "VALUES (1, 1, 2, 0, 0, 0);"
    "INSERT INTO Azimuth (AzimuthID, FromPointID, ToPointID, ObservationStatus, ObservationUsage, fAdjustmentEnabled) "
    "VALUES (1, 1, 2, 0, 0, -1);";

// Every observation's mode pair and switch (0 or 1; - for a kind without one), by kind and id.
std::string observationRows(const std::string& db)
{
    // The switch is stored as 0 or -1; comparing with 0 turns that into 0 or 1, so the text does
    // not depend on which nonzero value was written. Kinds without a switch get a dash to keep the
    // columns alike.
    return sql(db, "SELECT 'pair' || PointObsPairID, ObservationStatus, ObservationUsage, fAdjustmentEnabled <> 0 FROM [Point Obs Pair];"
                   "SELECT 'terr', ObservationStatus, ObservationUsage, fAdjustmentEnabled <> 0 FROM [Terrestrial Observation];"
                   "SELECT 'red', ObservationStatus, ObservationUsage, '-' FROM [Reduced Observation];"
                   "SELECT 'laser', ObservationStatus, ObservationUsage, '-' FROM [Laser Observation];"
                   "SELECT 'level', ObservationStatus, ObservationUsage, fAdjustmentEnabled <> 0 FROM [Level Run];"
                   "SELECT 'az', ObservationStatus, ObservationUsage, fAdjustmentEnabled <> 0 FROM Azimuth");
}

// The records edited, each with whether recomputation was blocked while it was written.
struct EditLog {
    // A static function, because the publisher calls it with the plain pointer given on
    // subscribing; `self` must be the EditLog, and it has to be unsubscribed before it goes away.
    // Events other than a finished edit are ignored.
    static void Watch(void* self, tCRUDEvent* event)
    {
        if (event->Kind() != eAfterEdit)
            return;
        auto& log = *static_cast<EditLog*>(self);
        static const std::pair<int, const char*> names[] = {{52, "pair"}, {63, "terr"}, {54, "red"}, {45, "laser"}, {24, "level"}, {17, "az"}};
        const int type = static_cast<int>(tTableQuery::TableTypeFromViewID(event->Handle().TableID()));
        // Starts with the bare type number, so an edit of a kind not in the table still appears in
        // the log and fails the comparison instead of vanishing.
        std::string name = std::to_string(type);
        for (const auto& [t, text] : names)
            if (t == type)
                name = text;
        if (type == 52)
            name += std::to_string(event->Handle().recordID);
        // The blocker is asked at the moment of the event, so each entry tells whether that very
        // write was made with recomputation blocked.
        log.edits += (log.edits.empty() ? "" : " ") + name + (tRecomputeBlocker::Blocked() ? "(blocked)" : "");
    }
    std::string edits;
};

// The observation groups: what the scan finds in mixed selections (the switch is usable only when
// every selected pair's vector has quality figures with an RMS and some observation has a switch),
// and what Apply writes, read back from the database: only records whose values differ are written,
// the switches with recomputation blocked, the modes without; undo restores every row.
TEST(BulkEdit, ObservationModesAndSwitches)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell, kObservations);
    ASSERT_TRUE(p.opened);
    const std::string before = observationRows(p.db);
    // Guards the starting rows on which the expected edits rest. A case's expected log holds only
    // records that differ from the choice: "Check" stands for 1 and 0 here, which the laser
    // observation already has, so it is missing from the first case's log.
    ASSERT_EQ(before, "pair1|0|0|0\npair2|0|0|0\npair3|0|0|0\nterr|0|1|1\nred|0|0|-\nlaser|1|0|-\nlevel|0|0|0\naz|0|0|1");
    tUndoManager& undo = *p.client->TheUndoManager();
    // The two mode numbers count as one pair. In the last case the first number is 0 in all three
    // observations and only the second differs, yet both are expected as mixed. In the first case
    // pair 1 and the level run appear twice, once for the mode and once for the switch, while the
    // other two switches are on already and are not written again.
    const struct {
        const char* name;
        std::vector<std::pair<int, long>> selected;  // table type and id
        long count;
        bool switchUsable;
        long modeA, modeB, shownSwitch;  // as scanned (-1: mixed)
        const char* mode;                // chosen, or null for an unticked box
        const char* switchTo;
        const char* after;
        const char* edits;
    } cases[] = {
        {"every kind, the pair with quality figures",
         {{52, 1}, {63, 1}, {54, 1}, {45, 1}, {24, 1}, {17, 1}},
         6, true, -1, -1, -1, "Check", "Yes",
         "pair1|1|0|1\npair2|0|0|0\npair3|0|0|0\nterr|1|0|1\nred|1|0|-\nlaser|1|0|-\nlevel|1|0|1\naz|1|0|1",
         "pair1 pair1(blocked) terr red level level(blocked) az"},
        {"a pair whose quality figures have no RMS", {{52, 2}, {24, 1}}, 2, false, 0, 0, 0, "Backsight", nullptr,
         "pair1|0|0|0\npair2|0|1|0\npair3|0|0|0\nterr|0|1|1\nred|0|0|-\nlaser|1|0|-\nlevel|0|1|0\naz|0|0|1", "pair2 level"},
        {"a pair without quality figures", {{52, 3}, {17, 1}}, 2, false, 0, 0, -1, "Check", nullptr,
         "pair1|0|0|0\npair2|0|0|0\npair3|1|0|0\nterr|0|1|1\nred|0|0|-\nlaser|1|0|-\nlevel|0|0|0\naz|1|0|1", "pair3 az"},
        {"only reduced and laser observations", {{54, 1}, {45, 1}}, 2, false, -1, -1, -1, "Enabled", nullptr,
         "pair1|0|0|0\npair2|0|0|0\npair3|0|0|0\nterr|0|1|1\nred|0|0|-\nlaser|0|0|-\nlevel|0|0|0\naz|0|0|1", "laser"},
        {"the switch alone", {{63, 1}, {24, 1}, {17, 1}}, 3, true, -1, -1, -1, nullptr, "No",
         "pair1|0|0|0\npair2|0|0|0\npair3|0|0|0\nterr|0|1|0\nred|0|0|-\nlaser|1|0|-\nlevel|0|0|0\naz|0|0|0",
         "terr(blocked) az(blocked)"},
    };
    // Lets the table above write -1 for the page's own marker of mixed values; 0 and 1 pass
    // through unchanged.
    const auto value = [](long v) { return v == -1 ? kMixedLong : v; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Select adds to the existing set, so without this the observations of the previous case
        // would still be selected.
        p.selection = tSelectionSet();
        for (const auto& [type, id] : c.selected)
            p.Select(static_cast<tTableType>(type), {id});
        undo.Clear();
        EditLog log;
        shell.frontEnd.Add([&](CWnd& w) {
            auto& sheet = dynamic_cast<tBulkEdit_PropertySheet&>(w);
            tBulkEdit_SurveyPropertyPage& survey = *sheet.SurveyPage;
            tick(survey, 1865);
            EXPECT_EQ(survey.ObservationCount, c.count);
            EXPECT_EQ(survey.ObservationModeA, value(c.modeA));
            EXPECT_EQ(survey.ObservationModeB, value(c.modeB));
            EXPECT_EQ(survey.ObservationSwitch, value(c.shownSwitch));
            EXPECT_EQ(survey.SwitchNotEditable, c.switchUsable ? 0 : 1);
            EXPECT_TRUE(survey.GetDlgItem(1865)->IsWindowEnabled()) << "the mode group stays usable";
            EXPECT_EQ(survey.GetDlgItem(1867)->IsWindowEnabled(), c.switchUsable);
            // The scan is started by ticking the mode group. A case that changes just the switch
            // therefore has to untick it again, and run the handler, so that no mode is written or
            // asked for.
            if (!c.mode) {
                survey.CheckDlgButton(1865, BST_UNCHECKED);
                survey.OnCheckBox(1865);
            } else {
                choose(survey, 1877, c.mode);
            }
            if (c.switchTo) {
                tick(survey, 1867);
                EXPECT_TRUE(survey.GetDlgItem(1655)->IsWindowEnabled());
                choose(survey, 1655, c.switchTo);
            }
            // Subscribed only around OK: the log holds the writes of the edit and neither the scan
            // before it nor the Undo after it. The log lives for one case, so it must not stay
            // subscribed.
            p.client->CRUDPublisher().Subscribe(&log, &EditLog::Watch);
            sheet.PressButton(PSBTN_OK);
            p.client->CRUDPublisher().Unsubscribe(&log, &EditLog::Watch);
            EXPECT_TRUE(sheet.IsEnded());
            for (const auto& prompt : shell.prompter.Prompts())
                ADD_FAILURE() << prompt.text.GetString();
            if (!sheet.IsEnded())
                sheet.PressButton(PSBTN_CANCEL);
        });
        EXPECT_EQ(tDesktopDialogs::Current().bulkEdit(), IDOK);
        EXPECT_EQ(observationRows(p.db), c.after);
        EXPECT_EQ(log.edits, c.edits);
        // The block taken for the switches must be released once the edit is over, or later
        // changes would no longer be recomputed.
        EXPECT_FALSE(tRecomputeBlocker::Blocked());
        // Restores the rows for the check below and also for the next case, since all cases run on
        // the same project and compare with the same `before`.
        undo.Undo();
        EXPECT_EQ(observationRows(p.db), before);
    }
}

// Two helpers tested without a project or a window: the flags list, which drops an exact repeat
// but keeps "tilt" beside "Tilt", and the cut of a text to a byte limit.
TEST(BulkEdit, FlagsComboAndCuts)
{
    tFlagsComboBox flags;
    flags.AddItem(tString("Tilt"));
    flags.AddItem(tString("Tilt"));
    flags.AddItem(tString("tilt"));
    EXPECT_EQ(flags.ItemCount(), 2) << "exact, case-sensitive texts";
    EXPECT_EQ(flags.IsItemChecked(tString("Tilt")), 0);
    flags.CheckItem(tString("Tilt"), 1);
    EXPECT_EQ(flags.IsItemChecked(tString("Tilt")), 1);
    // A text that is not in the list counts as unchecked rather than as an error.
    EXPECT_EQ(flags.IsItemChecked(tString("None")), 0);
    // The limit is in bytes, and a character that does not fit whole is dropped. With "ab" and a
    // three-byte character, five bytes in all, a limit of 4 leaves "ab" and a limit of 5 leaves
    // everything. A first character of four bytes under a limit of 2 leaves an empty text.
    struct Cut {
        std::string text;
        size_t max;
        std::string want;
    } cuts[] = {
        {"abc", 255, "abc"},
        {std::string(300, 'x'), 255, std::string(255, 'x')},
        {"ab\xE2\x82\xAC", 4, "ab"},        // a three-byte character would be split
        {"ab\xE2\x82\xAC", 5, "ab\xE2\x82\xAC"},
        {"\xF0\x9F\x98\x80z", 2, ""},
    };
    for (const Cut& c : cuts)
        EXPECT_EQ(CutToWholeCharacters(c.text, c.max), c.want) << c.text;
}

}  // namespace bulk_edit_test

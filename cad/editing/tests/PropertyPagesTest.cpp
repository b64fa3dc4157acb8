// The property pages of CAD records shown in the application's property window: each save changes
// the row (read back with sqlite3) in the edited field only, as one undo step; a choice in the
// layer list saves at once and reaches the plan; a point keeps what another writer changed; a
// record deleted behind the page's back shows an empty, disabled page and nothing is written.
#include "../../shell/tests/CADTestSupport.h"

#include "cad/editing/tCADPropertyPages.h"
#include "framework/app/tPanel.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tRSBase.h"
#include "engine/db/tTableQuery.h"
#include "engine/schema/tTableRows.h"
#include "engine/settings/tUndoManager.h"
#include "engine/units/tConvert.h"
#include "engine/settings/tUndoRecord.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "platform/mfc/TempHeap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace property_pages_test {

using cad_test::CADShell;
using cad_test::Sql;

// Line 2 ends at a point that is not there; point 4 has no position.
const char* kRecords =
    "INSERT INTO Layer (LayerID, Name) VALUES (1, 'Survey'), (2, 'Roads');"
    "INSERT INTO [Line Style] (LineStyleID, Name) VALUES (1, 'Solid'), (2, 'Dashed');"
    "INSERT INTO [Text Style] (TextStyleID, Name) VALUES (1, 'Labels'), (2, 'Titles');"
    "INSERT INTO [Point Style] (PointStyleID, Name) VALUES (1, 'Cross'), (2, 'Circle');"
    "INSERT INTO Point (PointID, Name, Description, FeatureCode, Easting, Northing, Elevation, LayerID, PointStyleID)"
    " VALUES (1, 'A', 'corner', 'FC', 1000, 2000, 10, 1, 1), (2, 'B', '', '', 1030, 2040, 11, 1, 1),"
    " (3, 'C', '', '', 1100, 2000, 12, 1, 1), (4, 'D', '', '', NULL, NULL, NULL, 1, 1);"
    // The whole-number columns as the point record set writes them back.
    "UPDATE Point SET HorizontalQuality = 0, ElevationQuality = 0, EllipsoidHeightQuality = 0, SourceReferenceID = 0,"
    " GeoidDerived = 0, NetworkFlowOut = 0, FlowOut2 = 0, FlowOut3 = 0, fHorizontalFixed = 0, VerticalFixed = 0,"
    " PointClass = 0;"
    "INSERT INTO Line ([Line ID], StartPointID, EndPointID, LayerID, LineStyleID) VALUES (1, 1, 2, 1, 1), (2, 1, 9, 1, 1);"
    "INSERT INTO Arc ([Arc ID], StartPointID, EndPointID, CentrePointID, Easting, Northing, fArcFlag, LayerID,"
    " LineStyleID) VALUES (1, 1, 3, 0, 1050, 2000, -1, 1, 1);"
    "INSERT INTO Curve ([Curve ID], StartPointID, EndPointID, LayerID, LineStyleID) VALUES (1, 1, 2, 1, 1);"
    "INSERT INTO Text ([Text ID], TextExpression, Easting, Northing, Orientation, AnchorType, LayerID, TextStyleID)"
    " VALUES (1, 'NORTH', 1010, 2010, 0, 0, 1, 1);"
    "INSERT INTO Note (NoteID, Text) VALUES (1, 'first note');"
    "INSERT INTO [Point Annotation] ([Point ID], TextExpression, LocationType, Easting, Northing, Orientation,"
    " fAnnotationFlag, LayerID, TextStyleID) VALUES (1, 'Pt A', 0, 1002, 1998, 0, 0, 1, 1);"
    "INSERT INTO [Line Annotation] ([Line ID], TextExpression, LocationType, Easting, Northing, Orientation,"
    " fAnnotationFlag, LayerID, TextStyleID) VALUES (1, '50.00', 0, 1015, 2020, 0, 0, 1, 1);"
    "INSERT INTO [Arc Annotation] ([Arc ID], TextExpression, LocationType, Easting, Northing, Orientation,"
    " fAnnotationFlag, LayerID, TextStyleID) VALUES (1, 'R 50', 0, 1050, 2050, 0, 0, 1, 1)";

// Each App starts its own shell and opens a database filled from kRecords. The constructor can't
// report a failure, so it leaves the result in ok, and a test asserts ok before it touches
// anything else.
struct App {
    explicit App(const std::string& name) { ok = s.Start() && s.Open(name, kRecords); }
    // The property window is reached through static functions and is not a member, so it would
    // outlive the App. The destructor body runs before s is destroyed, so the window goes while
    // the shell is still there.
    ~App() { tPropertyDialogFrame::Destroy(); }
    // Gives one string per row with the columns joined by '|', such as "1|2". The tests also send
    // UPDATE, INSERT and DELETE through it; those writes go past the pages and the record sets.
    std::vector<std::string> Rows(const std::string& sql) { return Sql(s.Database(), sql); }
    tUndoManager& Undo() { return *tCADSubSystem::TheClient()->TheUndoManager(); }
    // Returns the name of the step that would be undone next, or an empty string when there is
    // nothing to undo. The tests therefore compare with "" to show that no step was recorded.
    std::string UndoName()
    {
        tUndoRecord top;
        return Undo().CanUndo(&top) ? top.name.GetString() : std::string();
    }
    // The record's page in the property window, its window made.
    tCADPanel* Show(tTableType type, long id)
    {
        // The records are set first, then the window is shown, and the pump lets the pending
        // messages run so that the page gets its window. Null comes back when no sheet is a
        // tCADPanel or when the first one found has no window yet, so callers assert the result
        // before they use its controls.
        tPropertyDialogFrame::ShowRecords({tRecordHandle(type, id)});
        tPropertyDialogFrame::Show(true);
        s.shell.Pump();
        tPropertyPanelSheet* panels = tPropertyDialogFrame::Panels();
        for (int i = 0; panels && i < panels->Count(); ++i)
            if (auto* page = dynamic_cast<tCADPanel*>(panels->Sheet(i)))
                return page->GetSafeHwnd() ? page : nullptr;
        return nullptr;
    }
    CADShell s;
    bool ok = false;
};

// The user types the text into the page's edit control.
bool Type(tCADPanel* page, int id, const char* text)
{
    // False means either that the id is not an edit control or that the control refused the
    // typing, as a read-only one does.
    auto* edit = dynamic_cast<CEdit*>(page->GetDlgItem(id));
    return edit && edit->UserType(text);
}

std::string Text(CWnd* control)
{
    CString text;
    control->GetWindowText(text);
    return text.GetString();
}

// Splits a row from Rows() at each '|'. It starts with one empty column, so empty values keep
// their place: "1||x" gives "1", "" and "x". A value that itself holds a '|' would count as two
// columns.
std::vector<std::string> Columns(const std::string& row)
{
    std::vector<std::string> out(1);
    for (char c : row)
        if (c == '|')
            out.emplace_back();
        else
            out.back() += c;
    return out;
}

// How many columns of the two rows differ.
int Differing(const std::string& a, const std::string& b)
{
    const std::vector<std::string> x = Columns(a), y = Columns(b);
    // Rows of unequal column count start at 100, so they can never pass for the single difference
    // the tests expect.
    int n = x.size() == y.size() ? 0 : 100;
    for (size_t i = 0; i < std::min(x.size(), y.size()); ++i)
        n += x[i] != y[i] ? 1 : 0;
    return n;
}

// All cases share one App. Each case ends by undoing its save, which leaves the undo list empty as
// the next case expects at its start.
TEST(PropertyPages, EachPageWritesItsEditedFieldAsOneUndoStep)
{
    struct Case {
        tTableType type;
        const char* table;
        // The column that identifies the record itself. For an annotation this is its own number
        // and not that of the annotated point, line or arc; kRecords gives no value for it and the
        // test relies on the first row getting 1.
        const char* key;
        int control;
        const char* typed;  // null: toggle the check box
        const char* column;
        const char* expected;
    } cases[] = {
        {ttPointAnnotation, "Point Annotation", "Point Annotation ID", 1444, "Pt A2", "TextExpression", "Pt A2"},
        {ttLineAnnotation, "Line Annotation", "Line Annotation ID", 1458, "1234.5", "Easting", "1234.5"},
        {ttArcAnnotation, "Arc Annotation", "Arc Annotation ID", 1459, "2222.25", "Northing", "2222.25"},
        {ttText, "Text", "Text ID", 1444, "SOUTH", "TextExpression", "SOUTH"},
        {ttLine, "Line", "Line ID", 1647, "C", "EndPointID", "3"},
        {ttArc, "Arc", "Arc ID", 1813, nullptr, "fArcFlag", "0"},
        // A null real given a number is a change.
        {ttCurve, "Curve", "Curve ID", 1813, "0.5", "Billow", "0.5"},
        {ttPoint, "Point", "PointID", 1069, "fence corner", "Description", "fence corner"},
        {ttNote, "Note", "NoteID", 1889, "second note", "Text", "second note"},
    };
    App a("Pages");
    ASSERT_TRUE(a.ok);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // Selects all columns, so a change to a field that was not edited shows up too.
        const std::string row = "SELECT * FROM [" + std::string(c.table) + "] WHERE [" + c.key + "] = 1";
        const std::vector<std::string> before = a.Rows(row);
        ASSERT_EQ(before.size(), 1u);
        tCADPanel* page = a.Show(c.type, 1);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->RecordFound());
        // Showing the record must not record a step by itself.
        EXPECT_EQ(a.UndoName(), "");

        // Without an edit nothing is written.
        ASSERT_TRUE(page->Save(false)) << a.s.shell.prompter.LastText();
        EXPECT_EQ(a.UndoName(), "");

        CWnd* control = page->GetDlgItem(c.control);
        ASSERT_NE(control, nullptr);
        if (c.typed) {
            ASSERT_TRUE(Type(page, c.control, c.typed));
        } else {
            auto* box = dynamic_cast<CButton*>(control);
            ASSERT_NE(box, nullptr);
            // Turns the box to whichever state it does not have. The arc is stored with fArcFlag
            // -1, and the toggle has to bring the column to 0.
            box->SetCheck(box->GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        }
        ASSERT_TRUE(page->Save(false)) << a.s.shell.prompter.LastText();
        const std::vector<std::string> after = a.Rows(row);
        ASSERT_EQ(after.size(), 1u);
        // Exactly one column may differ: 0 would mean the edit was lost, 2 or more that the save
        // also rewrote a neighbour, for instance a NULL turned into 0.
        EXPECT_EQ(Differing(before[0], after[0]), 1) << before[0] << " / " << after[0];
        EXPECT_EQ(a.Rows("SELECT [" + std::string(c.column) + "] FROM [" + c.table + "] WHERE [" + c.key + "] = 1"),
                  std::vector<std::string>{c.expected});
        EXPECT_EQ(a.UndoName(), LoadStr(tCADPanel::kUndoName));
        // A second save without an edit writes nothing more.
        ASSERT_TRUE(page->Save(false));
        // Equal rows alone don't show that the second save recorded no step, since it would carry
        // the same name. The single undo below settles that: it must leave the list empty.
        EXPECT_EQ(a.Rows(row), after);

        a.Undo().Undo();
        EXPECT_EQ(a.Rows(row), before);
        EXPECT_EQ(a.UndoName(), "") << "one step per save";
    }
}

// No Save() is called here. The selection sends its notification, the pump delivers what is
// pending, and the row must be written by then.
TEST(PropertyPages, ChoosingALayerSavesAtOnceAndThePlanFollows)
{
    App a("Layer");
    ASSERT_TRUE(a.ok);
    tCADPanel* page = a.Show(ttLine, 1);
    ASSERT_NE(page, nullptr);
    auto* layers = dynamic_cast<CComboBox*>(page->GetDlgItem(tCADPanel::kLayerList));
    ASSERT_NE(layers, nullptr);
    ASSERT_EQ(layers->GetCount(), 2);
    // The item data of an entry is the LayerID, so the check does not depend on the order of the
    // list.
    EXPECT_EQ(layers->GetItemData(layers->GetCurSel()), 1u);
    // The start index -1 searches the whole list, and the match is on the full name.
    layers->UserSelect(layers->FindStringExact(-1, "Roads"));
    a.s.shell.Pump();
    // The style and both ends are read along with the layer to show that the immediate save leaves
    // them as they were.
    EXPECT_EQ(a.Rows("SELECT LayerID, LineStyleID, StartPointID, EndPointID FROM Line WHERE [Line ID] = 1"),
              std::vector<std::string>{"2|1|1|2"});
    EXPECT_EQ(a.UndoName(), LoadStr(tCADPanel::kUndoName));
    tDorxQuastelDrawing* model = tDorxQuastelDrawing::TheModel();
    ASSERT_NE(model, nullptr);
    // The plan's entity is found by table and record number together, because record number 1
    // exists in several tables.
    const tQuastelEntity* line = model->FindEntity(tCADSubSystem::TheClient()->TableQuery()->LineTableID(), 1);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(model->LayerID(line->id), 2);

    // The style list saves at once too.
    auto* styles = dynamic_cast<CComboBox*>(page->GetDlgItem(1076));
    ASSERT_NE(styles, nullptr);
    styles->UserSelect(styles->FindStringExact(-1, "Dashed"));
    a.s.shell.Pump();
    // The layer must still be 2: the second save has to build on the first and not put back the
    // layer the page was opened with.
    EXPECT_EQ(a.Rows("SELECT LayerID, LineStyleID FROM Line WHERE [Line ID] = 1"), std::vector<std::string>{"2|2"});
}

TEST(PropertyPages, TheLinePageShowsGridLengthAndBearingOrNullWithAnEndMissing)
{
    App a("Measures");
    ASSERT_TRUE(a.ok);
    // Length() and Azimuth() are called on the line page's own type, so the cast also proves that
    // a line gets this page.
    auto* page = dynamic_cast<tCADLinePropertyPage*>(a.Show(ttLine, 1));
    ASSERT_NE(page, nullptr);
    // A (1000, 2000) to B (1030, 2040).
    EXPECT_NEAR(page->Length(), 50.0, 1e-9);
    // Kept counter-clockwise from east, shown as the bearing atan2(dE, dN).
    EXPECT_NEAR(page->Azimuth(), M_PI / 2 - std::atan2(30.0, 40.0), 1e-12);
    // The displayed text is parsed back instead of being compared as a string, so the test does
    // not depend on the angle format. The parsed value has the same sense as Azimuth(): the
    // bearing is about 36.87 degrees, the kept angle 90 - 36.87 = 53.13 degrees, both in radians
    // here. The tolerance is wider than above because the text holds fewer digits.
    double shown = 0;
    ASSERT_TRUE(tConvert::Azimuth(tString(Text(page->GetDlgItem(8500)).c_str()), shown));
    EXPECT_NEAR(M_PI / 2 - shown, std::atan2(30.0, 40.0), 1e-4);
    // Shown only, never read back.
    auto* azimuth = dynamic_cast<CEdit*>(page->GetDlgItem(8500));
    auto* length = dynamic_cast<CEdit*>(page->GetDlgItem(8501));
    ASSERT_NE(azimuth, nullptr);
    ASSERT_NE(length, nullptr);
    EXPECT_TRUE(azimuth->GetStyle() & ES_READONLY);
    EXPECT_TRUE(length->GetStyle() & ES_READONLY);
    EXPECT_FALSE(Text(length).empty());

    page = dynamic_cast<tCADLinePropertyPage*>(a.Show(ttLine, 2));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Length(), 1e308);
    EXPECT_EQ(page->Azimuth(), 1e308);
}

TEST(PropertyPages, TheCurvePageShowsAndReadsItsBearingsClockwiseFromNorth)
{
    App a("Bearings");
    ASSERT_TRUE(a.ok);
    // The table keeps bearings in degrees clockwise from north: the curve leaves westward.
    a.Rows("UPDATE Curve SET StartBearing = 270 WHERE [Curve ID] = 1");
    // The UPDATE went straight to the database, so the cached rows are dropped before the page
    // loads the curve.
    tCADSubSystem::TheClient()->TableQuery()->ResetCaches();
    tCADPanel* page = a.Show(ttCurve, 1);
    ASSERT_NE(page, nullptr);
    // Only the start of the text is compared, since the rest depends on how the angle is
    // formatted.
    EXPECT_EQ(Text(page->GetDlgItem(1811)).rfind("270", 0), 0u) << Text(page->GetDlgItem(1811));
    // An untouched bearing is kept as it is; a typed one is a bearing: 90 is east.
    ASSERT_TRUE(Type(page, 1812, "90"));
    ASSERT_TRUE(page->Save(false)) << a.s.shell.prompter.LastText();
    // Rounding takes out the tiny error a conversion between angle conventions can leave. Were the
    // typed 90 taken as counter-clockwise from east, it would mean north and be stored as 0.
    EXPECT_EQ(a.Rows("SELECT round(StartBearing, 9), round(EndBearing, 9) FROM Curve WHERE [Curve ID] = 1"),
              std::vector<std::string>{"270.0|90.0"});
}

TEST(PropertyPages, TheAnnotatedRecordIsShownOnlyAndAloneMakesNoSave)
{
    App a("Annotated");
    ASSERT_TRUE(a.ok);
    tCADPanel* page = a.Show(ttPointAnnotation, 1);
    ASSERT_NE(page, nullptr);
    auto* annotated = dynamic_cast<CEdit*>(page->GetDlgItem(1460));
    ASSERT_NE(annotated, nullptr);
    EXPECT_TRUE(annotated->GetStyle() & ES_READONLY);
    EXPECT_EQ(Text(annotated), "A");
    // The typing itself must be refused, not merely ignored by a later save.
    EXPECT_FALSE(Type(page, 1460, "B"));
    // The annotated point alone makes no save; it goes with the row when the text changed too.
    auto* annotation = dynamic_cast<tPointAnnotationPropertyPage*>(page);
    ASSERT_NE(annotation, nullptr);
    // The control can't be typed into, so the test changes the page's edited copy of the row
    // directly.
    annotation->Edited().ParentID = 2;
    ASSERT_TRUE(page->Save(false));
    EXPECT_EQ(a.UndoName(), "");
    EXPECT_EQ(a.Rows("SELECT [Point ID], TextExpression FROM [Point Annotation]"), std::vector<std::string>{"1|Pt A"});
    ASSERT_TRUE(Type(page, 1444, "Pt B"));
    ASSERT_TRUE(page->Save(false));
    // The changed text makes the save go ahead, and the ParentID set earlier is still in the
    // edited copy, so both columns change together.
    EXPECT_EQ(a.Rows("SELECT [Point ID], TextExpression FROM [Point Annotation]"), std::vector<std::string>{"2|Pt B"});

    page = a.Show(ttLineAnnotation, 1);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(dynamic_cast<CEdit*>(page->GetDlgItem(1460))->GetStyle() & ES_READONLY);
    EXPECT_FALSE(Text(page->GetDlgItem(1460)).empty());
}

TEST(PropertyPages, ThePointPageKeepsCoordinatesAnotherWriterChanged)
{
    App a("Point");
    ASSERT_TRUE(a.ok);
    tCADPanel* page = a.Show(ttPoint, 1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Text(page->GetDlgItem(1448)), "FC");
    // Code and description take what their columns hold.
    for (int id : {1448, 1069}) {
        auto* edit = dynamic_cast<CEdit*>(page->GetDlgItem(id));
        ASSERT_NE(edit, nullptr);
        // The limit stops the user at the column's length while typing, before a save could meet a
        // longer text.
        EXPECT_EQ(edit->GetLimitText(), 255u) << id;
    }
    // Another writer moves the point while the page is open.
    {
        // A record set of its own plays the other writer. The block closes and frees it before the
        // page saves.
        std::unique_ptr<tTableRS> rs(CreateTableRS(ttPoint));
        rs->OpenTable(3);
        ASSERT_TRUE(rs->SeekByHandle(1));
        rs->Edit();
        // The cast is valid because the record set was created for ttPoint. The fields are set
        // between Edit() and Update(), which writes them and gives a negative result on failure.
        auto* row = static_cast<tZorPointTbl*>(rs->Row());
        row->Easting = 1001.5;
        row->Northing = 2002.5;
        ASSERT_GE(rs->Update(), 0);
        rs->Close();
    }
    ASSERT_TRUE(Type(page, 1069, "fence corner"));
    ASSERT_TRUE(page->Save(false));
    // The page loaded 1000 and 2000 before the move. Had it written its whole loaded row, the
    // point would be back there; 1001.5 and 2002.5 show that only the description was written.
    EXPECT_EQ(a.Rows("SELECT Easting, Northing, Description, FeatureCode FROM Point WHERE PointID = 1"),
              std::vector<std::string>{"1001.5|2002.5|fence corner|FC"});
}

// Each type gets a fresh App, because the deletion uses up the record and leaves its own traces.
TEST(PropertyPages, ARecordDeletedMeanwhileShowsAnEmptyDisabledPageAndNothingIsWritten)
{
    for (tTableType type : {ttLine, ttPoint, ttNote, ttText}) {
        SCOPED_TRACE(static_cast<int>(type));
        App a("Deleted");
        ASSERT_TRUE(a.ok);
        tCADPanel* page = a.Show(type, 1);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->RecordFound());
        // One edit control of each page stands for the whole page: the end point of a line, the
        // description of a point, and the text of a note or a text record.
        const int control = type == ttLine ? 1647 : type == ttPoint ? 1069 : type == ttNote ? 1889 : 1444;
        {
            std::unique_ptr<tTableRS> rs(CreateTableRS(type));
            rs->OpenTable(3);
            ASSERT_TRUE(rs->SeekByHandle(1));
            rs->SuppressDeleteWarning(1);
            ASSERT_GE(rs->Delete(), 0);
            rs->Close();
        }
        const std::string count = "SELECT COUNT(*) FROM [" + std::string(type == ttLine ? "Line" : type == ttPoint ? "Point" : type == ttNote ? "Note" : "Text") + "]";
        const std::vector<std::string> rows = a.Rows(count);
        // Read after the deletion and compared with itself later, not with "", so the test holds
        // whether or not the deletion recorded a step.
        const std::string undoBefore = a.UndoName();
        // A save of an edit made before the page heard of it: nothing is written, the user is told.
        ASSERT_TRUE(Type(page, control, type == ttLine ? "C" : "changed"));
        const size_t prompts = a.s.shell.prompter.Prompts().size();
        EXPECT_FALSE(page->Save(false));
        // Exactly one new message, counted from just before the save.
        EXPECT_EQ(a.s.shell.prompter.Prompts().size(), prompts + 1);
        EXPECT_EQ(a.s.shell.prompter.LastText(), LoadStr(tCADPanel::kRecordGone));
        EXPECT_EQ(a.Rows(count), rows);
        EXPECT_EQ(a.UndoName(), undoBefore);
        // The refused save itself switches the page to its empty state; no reload is needed.
        EXPECT_FALSE(page->RecordFound());
        EXPECT_FALSE(page->GetDlgItem(control)->IsWindowEnabled());
        EXPECT_EQ(Text(page->GetDlgItem(control)), "");

        // Reloaded after the deletion: empty and disabled, and a save writes nothing.
        page->ReloadUI();
        EXPECT_FALSE(page->RecordFound());
        EXPECT_FALSE(page->GetDlgItem(control)->IsWindowEnabled());
        // Now the save succeeds, unlike the one above: the page already knows the record is gone
        // and holds no edit to lose.
        EXPECT_TRUE(page->Save(false));
        EXPECT_EQ(a.Rows(count), rows);
        EXPECT_EQ(a.UndoName(), undoBefore);
    }
}

// The ends of a line and of a curve are required: emptied, the save is refused with the point
// table's message and nothing is written; an arc's from point may be left empty (no point).
TEST(PropertyPages, AnEmptiedEndOfALineOrCurveIsRefusedAndNothingIsWritten)
{
    struct Case {
        tTableType type;
        const char* row;
        // Whether Save() is expected to accept the emptied end. The expected columns are then
        // either the unchanged row or, for the arc, a start of 0, which stands for no point.
        bool saved;
        const char* expected;
    } cases[] = {
        {ttLine, "SELECT StartPointID, EndPointID FROM Line WHERE [Line ID] = 1", false, "1|2"},
        {ttCurve, "SELECT StartPointID, EndPointID FROM Curve WHERE [Curve ID] = 1", false, "1|2"},
        {ttArc, "SELECT StartPointID, EndPointID FROM Arc WHERE [Arc ID] = 1", true, "0|3"},
    };
    App a("Ends");
    ASSERT_TRUE(a.ok);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        tCADPanel* page = a.Show(c.type, 1);
        ASSERT_NE(page, nullptr);
        // On all three pages this control is the start point, so StartPointID is the column that
        // could change.
        ASSERT_TRUE(Type(page, 1339, ""));
        const size_t prompts = a.s.shell.prompter.Prompts().size();
        EXPECT_EQ(page->Save(false) != 0, c.saved);
        EXPECT_EQ(a.Rows(c.row), std::vector<std::string>{c.expected});
        if (c.saved) {
            EXPECT_EQ(a.UndoName(), LoadStr(tCADPanel::kUndoName));
            // Takes the arc's step back so that the undo list is empty again, as the refused cases
            // require.
            a.Undo().Undo();
        } else {
            ASSERT_EQ(a.s.shell.prompter.Prompts().size(), prompts + 1);
            EXPECT_NE(a.s.shell.prompter.LastText().find("Point"), std::string::npos) << a.s.shell.prompter.LastText();
            EXPECT_EQ(a.UndoName(), "");
        }
    }
}

TEST(PropertyPages, ARecordBackAgainShowsAnEnabledPage)
{
    App a("Back");
    ASSERT_TRUE(a.ok);
    tCADPanel* page = a.Show(ttLine, 1);
    ASSERT_NE(page, nullptr);
    // Deletes past the page and the record sets, so the page learns of it only through the cache
    // reset and the reload, in that order.
    a.Rows("DELETE FROM Line WHERE [Line ID] = 1");
    tCADSubSystem::TheClient()->TableQuery()->ResetCaches();
    page->ReloadUI();
    // The page must really have been disabled first, or the enabled controls at the end would
    // prove nothing.
    ASSERT_FALSE(page->GetDlgItem(1647)->IsWindowEnabled());
    // The new row has the same number but a different end point and layer (3 and 2 instead of 2
    // and 1). The page can show "C" and layer 2 only by loading this row, not by enabling what it
    // showed before.
    a.Rows("INSERT INTO Line ([Line ID], StartPointID, EndPointID, LayerID, LineStyleID) VALUES (1, 1, 3, 2, 1)");
    tCADSubSystem::TheClient()->TableQuery()->ResetCaches();
    page->ReloadUI();
    EXPECT_TRUE(page->RecordFound());
    for (int id : {1339, 1647, tCADPanel::kLayerList, 1076})
        EXPECT_TRUE(page->GetDlgItem(id)->IsWindowEnabled()) << id;
    EXPECT_EQ(Text(page->GetDlgItem(1647)), "C");
    auto* layers = dynamic_cast<CComboBox*>(page->GetDlgItem(tCADPanel::kLayerList));
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(layers->GetItemData(layers->GetCurSel()), 2u);
}

} // namespace property_pages_test

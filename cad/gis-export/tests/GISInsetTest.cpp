// The attribute inset on a project with one feature table (a text, a real, a menu A/B/C and a
// date): its rows, panel id, the menu's drop-down, writing an edit as one undoable step, and a
// record deleted behind the inset's back.
#include "testing/CommandOutput.h"
#include "../../shell/tests/CADTestSupport.h"

#include "cad/gis-export/tGISInset.h"
#include "cad/shell/tCADSubSystem.h"
#include "base/converter/Converters.h"
#include "engine/access/tFeatureTables.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/dictionary/CDataDictionary.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/settings/tUndoManager.h"
#include "engine/settings/tUndoRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace gis_inset_test {

namespace fs = std::filesystem;

// Drives the attribute inset end to end, from a stored record through its list rows to a save, and
// checks the result in the database with a separate sqlite3 process. The fixture builds the
// feature table through a dictionary callback, adds one row by SQL, then reopens the project. A
// test reads that row as a packet, gives it to an inset and shows it on a host window before
// touching the list. Typed edits reach the table only through Save, so tests compare SQL output
// and the undo state around that call.
std::string Shell(const std::string& command) { return suite_testing::CommandOutput(command); }

class GISInsetTest : public ::testing::Test {
protected:
    // The order matters: the project must be open before the import can create the feature table,
    // and the table must exist before its name can be used in the INSERT.
    void SetUp() override
    {
        setenv("LC_ALL", "C", 1);
        CorvaneConverterRegisterClasses();
        ASSERT_TRUE(s_.Start());
        ASSERT_TRUE(s_.Open("inset", "INSERT INTO Point (PointID, Name, Northing, Easting, Elevation) VALUES"
                                     " (1, 'A', 1000, 500, 12.5);"));
        // The callback stands in for reading a dictionary file. It ignores the path it is given,
        // so "any.ddf" need not exist.
        tFeatureTables::SetDictionaryIO(
            [](const tString&, CDataDictionary& d, long& checksum) {
                d.name = "Test";
                CDataFeature* fence = d.AddFeature();
                fence->name = "Fence Line";
                CFeatureAttribute* kind = fence->AddAttribute();
                kind->kind = CFeatureAttribute::Text;
                kind->name = "Kind";
                kind->textLength = 20;
                CFeatureAttribute* height = fence->AddAttribute();
                height->kind = CFeatureAttribute::Numeric;
                height->name = "Height";
                height->decimals = 2;
                height->minimum = 0;
                height->maximum = 100;
                CFeatureAttribute* post = fence->AddAttribute();
                post->kind = CFeatureAttribute::Menu;
                post->name = "Post";
                // Name and both short texts are the same letter, so the 'B' stored in the row is
                // also the text expected in the drop-down.
                for (const char* item : {"A", "B", "C"}) {
                    CMenuOption* option = post->AddMenuOption();
                    option->name = item;
                    option->firstShortText = item;
                    option->secondShortText = item;
                }
                CFeatureAttribute* built = fence->AddAttribute();
                built->kind = CFeatureAttribute::Date;
                built->name = "Built";
                checksum = 1;
                return 1;
            },
            nullptr);
        ASSERT_EQ(tFeatureTables::ImportDataDictionary("any.ddf"), 1);
        // The callback is static state, so it is cleared here to keep it from serving later
        // imports in the same program.
        tFeatureTables::SetDictionaryIO(nullptr, nullptr);
        fence_ = tFeatureTables::FeatureTableName("Fence Line").GetString();
        // The stored values are what the tests expect: 'Wire' in the Kind row, 'B' selected in the
        // menu, and 1.25 unchanged after Kind is edited.
        Sql("INSERT INTO [" + fence_ + "] (PointID, Kind, Height, Post, Built) VALUES (1, 'Wire', 1.25, 'B', 36955);");
        // The row was added by another process while the project was open, so the project is
        // closed and opened again before any test reads it.
        s_.shell.app->CloseProject();
        fs::remove(s_.project + "/qvx_v160.DBS");
        ASSERT_NE(s_.shell.app->OpenDocumentFile(s_.project.c_str()), nullptr) << s_.shell.prompter.LastText();
        s_.shell.Pump();
        table_ = tTableQuery::TableID(tString(fence_.c_str()));
        ASSERT_GT(table_, 0);
    }
    // Runs while the shell in s_ still exists. Only tests that called Show have a window to
    // destroy.
    void TearDown() override
    {
        if (host_.GetSafeHwnd())
            host_.DestroyWindow();
    }

    // The statement goes through a script file so that its single quotes never meet the shell's.
    // The temporary stream closes at the end of its statement, before sqlite3 reads the file.
    // Errors are merged into the returned text; a query gives columns split by '|' and a newline
    // after each row.
    std::string Sql(const std::string& sql)
    {
        const std::string script = s_.shell.dir.file("run.sql");
        std::ofstream(script) << sql << "\n";
        return Shell("sqlite3 '" + s_.Database() + "' < '" + script + "' 2>&1");
    }
    // The table's first record as a packet.
    tSurveyPacket Record()
    {
        tPacketRS rows(static_cast<int>(table_));
        rows.OpenTable(3);
        EXPECT_TRUE(rows.IsOpen());
        rows.MoveFirst();
        // Taken into a local before Close, since the row set's own packet is only reached through
        // the open row set.
        tSurveyPacket packet = *rows.RowPacket();
        rows.Close();
        return packet;
    }
    // The inset's window on a host window.
    void Show(tGISInset& inset)
    {
        // The host is created once per test. A failed ASSERT here leaves only this helper, not the
        // calling test.
        if (!host_.GetSafeHwnd())
            ASSERT_TRUE(host_.Create(nullptr, "Properties", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 500, 400), nullptr, 0));
        ASSERT_TRUE(inset.CreatePanel(&host_));
        inset.ReloadUI();
    }
    // Finds a row by its caption, so tests don't depend on field order; -1 when no row has it.
    int RowOf(tGISInset& inset, const char* caption)
    {
        for (int row = 0; row < inset.List().GetNodeCount(); ++row)
            if (inset.List().GetNode(row)->label == caption)
                return row;
        return -1;
    }
    // Types a new value into the row and ends the edit.
    void Type(tGISInset& inset, int row, const char* text)
    {
        inset.List().UserClickRow(row);
        // The click may already have opened the editor, so Edit is called only when it has not.
        if (!inset.List().Editing())
            inset.List().Edit();
        ASSERT_TRUE(inset.List().Editing());
        ASSERT_TRUE(inset.List().UserType(text));
        // Enter ends the edit in the list; the tests still call Save to write it.
        inset.List().UserPressEnter();
    }
    tUndoManager& Undo() { return *tCADSubSystem::TheClient()->TheUndoManager(); }

    cad_test::CADShell s_;
    std::string fence_;
    long table_ = 0;
    CWnd host_;
};

TEST_F(GISInsetTest, RowsSkipTheIdHiddenFieldsAndReadOnlyFieldsAreNotEditable)
{
    // The table's record, with two more fields: a hidden one and a read-only one.
    const tSurveyPacket stored = Record();
    tSurveyPacketDefn defn(*stored.Definition());
    // Both extra fields borrow the type of column 2 and differ from it only in flag and caption.
    tColumnTypeInfo hidden = defn.ColumnTypeInfo(2);
    hidden.flags |= 0x1;
    hidden.caption = "Hidden";
    defn.AddField("Hidden", hidden);
    tColumnTypeInfo fixed = defn.ColumnTypeInfo(2);
    fixed.flags |= 0x2;
    fixed.caption = "Fixed";
    defn.AddField("Fixed", fixed);
    std::unique_ptr<tSurveyPacket> packet(defn.Generate());
    const int fields = stored.FieldCount();
    // The new fields are appended, so indexes below the old count mean the same field in both
    // packets and the values can be copied one by one.
    for (int f = 0; f < fields; ++f)
        std::memcpy(packet->FieldAddress(f), stored.FieldAddress(f), stored.FieldSize(f));
    tGISInset inset(table_, *packet);
    Show(inset);
    const int rows = inset.RowCount();
    EXPECT_EQ(inset.List().GetNodeCount(), rows);
    // Kind, Height, Post, Built and the read-only field make at least five rows.
    ASSERT_GE(rows, 5);
    EXPECT_EQ(inset.FieldOfRow(-1), -1);
    EXPECT_EQ(inset.FieldOfRow(rows), -1);
    EXPECT_EQ(inset.RowOfField(0), -1);
    EXPECT_EQ(inset.RowOfField(fields), -1) << "the hidden field has no row";
    // The hidden field sits at index fields and takes no row, so the last row belongs to fields +
    // 1.
    EXPECT_EQ(inset.FieldOfRow(rows - 1), fields + 1);
    EXPECT_EQ(inset.RowOfField(fields + 1), rows - 1);
    for (int row = 0; row < rows; ++row)
        EXPECT_EQ(inset.RowOfField(inset.FieldOfRow(row)), row);
    const tTreeNode* kind = inset.List().GetNode(RowOf(inset, "Kind"));
    ASSERT_NE(kind, nullptr);
    // Masked, so other flags on the row don't affect the check.
    EXPECT_EQ(kind->flags & (TLF_EDITABLE | TLF_TEXT), TLF_EDITABLE | TLF_TEXT);
    // The text limit is the attribute's textLength; the real below has -1 instead.
    EXPECT_EQ(kind->limit, 20);
    EXPECT_STREQ(kind->value, "Wire");
    const tTreeNode* post = inset.List().GetNode(RowOf(inset, "Post"));
    ASSERT_NE(post, nullptr);
    EXPECT_TRUE(post->flags & TLF_CHOICE);
    const tTreeNode* height = inset.List().GetNode(RowOf(inset, "Height"));
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(height->limit, -1);
    EXPECT_FALSE(height->flags & TLF_MACROS);
    const tTreeNode* shown = inset.List().GetNode(rows - 1);
    EXPECT_EQ(shown->flags & (TLF_EDITABLE | TLF_TEXT | TLF_CHOICE), 0) << "the read-only field";
}

TEST_F(GISInsetTest, PanelIdHandleAndCaptionComeFromTheRecord)
{
    // Only the low 16 bits of the record id are kept: 70000 - 65536 = 4464. Records 70000 and 4464
    // of one table therefore share a panel id.
    EXPECT_EQ(tGISInset::PanelID(5, 70000), 5L * 65536 + 4464);
    EXPECT_EQ(tGISInset::PanelID(5, 3), 5L * 65536 + 3);
    const tSurveyPacket record = Record();
    tGISInset inset(table_, record);
    std::int32_t id = 0;
    // Field 0 holds the record's id, the same field that gets no row in the inset.
    record.GetField(0, id);
    EXPECT_TRUE(inset.RecordHandle() == tRecordHandle(table_, id));
    EXPECT_EQ(inset.ID(), tGISInset::PanelID(table_, id));
    EXPECT_STREQ(inset.Caption(), "Fence Line");
}

TEST_F(GISInsetTest, TheMenuDropDownHoldsTheItemsWithTheValueSelected)
{
    tGISInset inset(table_, Record());
    Show(inset);
    const int row = RowOf(inset, "Post");
    ASSERT_GE(row, 0);
    inset.List().UserClickRow(row);
    if (!inset.List().Editing())
        inset.List().Edit();
    CComboBox* combo = inset.List().GetComboEditor();
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetCount(), 3);
    CString text;
    combo->GetLBText(combo->GetCurSel(), text);
    EXPECT_STREQ(text, "B");
}

TEST_F(GISInsetTest, AnEditIsWrittenAsOneUndoableStepAndAnUnchangedRecordNever)
{
    tGISInset inset(table_, Record());
    Show(inset);
    // Reopening may or may not leave a step to undo, so the state is compared with its earlier
    // value, not with an empty stack.
    const int before = Undo().CanUndo() ? 1 : 0;
    ASSERT_TRUE(inset.Save(false)) << s_.shell.prompter.LastText();
    EXPECT_EQ(Undo().CanUndo() ? 1 : 0, before) << "nothing changed, no step";

    Type(inset, RowOf(inset, "Kind"), "Rail");
    ASSERT_TRUE(inset.Save(false)) << s_.shell.prompter.LastText();
    EXPECT_EQ(Sql("SELECT Kind, Height, Post FROM [" + fence_ + "];"), "Rail|1.25|B\n");
    tUndoRecord top;
    ASSERT_TRUE(Undo().CanUndo(&top));
    EXPECT_STREQ(top.name, "Edit attributes");
    // Undo and redo are checked in the database file itself, not in the inset.
    Undo().Undo();
    EXPECT_EQ(Sql("SELECT Kind FROM [" + fence_ + "];"), "Wire\n");
    Undo().Redo();
    EXPECT_EQ(Sql("SELECT Kind FROM [" + fence_ + "];"), "Rail\n");
}

TEST_F(GISInsetTest, ARecordDeletedMeanwhileGetsNoWriteAndNoStep)
{
    // A second row stays after the delete, so a write landing on the wrong record would show up as
    // a changed 'Hedge'.
    Sql("INSERT INTO [" + fence_ + "] (PointID, Kind, Height, Post, Built) VALUES (1, 'Hedge', 2, 'A', 1e308);");
    tGISInset inset(table_, Record());
    Show(inset);
    Sql("DELETE FROM [" + fence_ + "] WHERE rowid = (SELECT MIN(rowid) FROM [" + fence_ + "]);");
    Type(inset, RowOf(inset, "Kind"), "Rail");
    tUndoRecord before;
    // The name is compared later only if a step existed, as otherwise there is no record to
    // compare.
    const int hadStep = Undo().CanUndo(&before);
    EXPECT_FALSE(inset.Save(false));
    EXPECT_EQ(Sql("SELECT Kind FROM [" + fence_ + "];"), "Hedge\n") << "the other row is left alone";
    tUndoRecord after;
    EXPECT_EQ(Undo().CanUndo(&after), hadStep);
    if (hadStep)
        EXPECT_STREQ(after.name, before.name);
    // The edit is dropped: the next save has nothing to write.
    EXPECT_TRUE(inset.Save(false));
}

}  // namespace gis_inset_test

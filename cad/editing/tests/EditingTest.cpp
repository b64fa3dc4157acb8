// The line entry dialog (command 127) and the add text dialog (command 33397) driven in the
// application: what they write is read back with sqlite3, each store checked as one undo step.
#include "../../shell/tests/CADTestSupport.h"

#include "cad/editing/tCADEditPacket.h"
#include "components/desktopfw/app/tDialog.h"
#include "engine/db/KodrinClient.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/settings/tUndoManager.h"
#include "engine/settings/tUndoRecord.h"
#include "platform/mfc/TempHeap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace editing_test {

using cad_test::CADShell;
using cad_test::Sql;

// D has no plan position.
const char* kPlan =
    "INSERT INTO Layer (LayerID, Name) VALUES (1, 'Survey');"
    "INSERT INTO Point (PointID, Name, Easting, Northing, Elevation, LayerID) VALUES"
    " (1, 'A', 1000, 2000, 10, 1), (2, 'B', 1100, 2000, 11, 1), (3, 'C', 1130, 2040, 12, 1);"
    "INSERT INTO Point (PointID, Name, Elevation, LayerID) VALUES (4, 'D', 13, 1)";

struct App {
    explicit App(const std::string& name) { ok = s.Start() && s.Open(name, kPlan); }
    bool Run(UINT command) { return s.cad->CommandTarget()->OnCmdMsg(command, CN_COMMAND, nullptr, nullptr) != FALSE; }
    std::vector<std::string> Rows(const std::string& sql) { return Sql(s.Database(), sql); }
    std::vector<std::string> Lines() { return Rows("SELECT [Line ID], StartPointID, EndPointID FROM Line ORDER BY 1"); }
    tUndoManager& Undo() { return *tCADSubSystem::TheClient()->TheUndoManager(); }
    std::string UndoName()
    {
        tUndoRecord top;
        return Undo().CanUndo(&top) ? top.name.GetString() : std::string();
    }
    tCADEditPacket* OpenEntry()
    {
        Run(127);
        s.shell.Pump();
        return dynamic_cast<tCADEditPacket*>(tSemiModality::TheDialog());
    }
    CADShell s;
    bool ok = false;
};

// Types the text into the field's line as the user would.
void Type(tEditPacket& d, int field, const char* text)
{
    d.SelectField(field);
    ASSERT_TRUE(d.List().UserType(text)) << field;
}

TEST(LineEntry, EachStoreIsOneUndoStepAndTheNextLineStartsWhereItEnded)
{
    App a("Lines");
    ASSERT_TRUE(a.ok);
    tCADEditPacket* d = a.OpenEntry();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Tabs().GetItemCount(), 1);
    EXPECT_EQ(d->CurrentEditor(), &d->LineEditor());
    EXPECT_EQ(d->List().GetCurSel(), d->LineNumber(tLineItemEditor::kFromField)) << "an empty history starts at the from point";

    Type(*d, tLineItemEditor::kFromField, "A");
    Type(*d, tLineItemEditor::kToField, "B");
    d->OnStore();
    EXPECT_EQ(a.Lines(), (std::vector<std::string>{"1|1|2"}));
    EXPECT_EQ(a.UndoName(), LoadStr(tLineItemEditor::kUndoName));
    // The next line begins at B, the to point waits for the user.
    std::int32_t from = 0, to = -1;
    d->LineEditor().Packet()->GetField(tLineItemEditor::kFromField, from);
    d->LineEditor().Packet()->GetField(tLineItemEditor::kToField, to);
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 0);
    EXPECT_EQ(d->List().GetCurSel(), d->LineNumber(tLineItemEditor::kToField));

    Type(*d, tLineItemEditor::kToField, "C");
    d->OnStore();
    EXPECT_EQ(a.Lines(), (std::vector<std::string>{"1|1|2", "2|2|3"}));
    // A line that starts elsewhere still joins the history.
    Type(*d, tLineItemEditor::kFromField, "A");
    Type(*d, tLineItemEditor::kToField, "C");
    d->OnStore();
    ASSERT_EQ(d->History().size(), 3u);
    struct Expected {
        long to;
        double dE, dN;
    } expected[] = {{2, 100, 0}, {3, 30, 40}, {3, 130, 40}};
    for (size_t i = 0; i < 3; ++i) {
        const tEnteredItem& item = d->History()[i];
        EXPECT_EQ(item.Kind, 0);
        EXPECT_EQ(item.Item.recordID, static_cast<long>(i + 1));
        EXPECT_EQ(item.ToPointID, expected[i].to);
        double bearing = std::atan2(expected[i].dN, expected[i].dE);
        EXPECT_NEAR(item.StartDirection, bearing, 1e-12) << i;
        EXPECT_EQ(item.EndDirection, item.StartDirection) << i;
    }

    // Undo takes back exactly the last line.
    a.Undo().Undo();
    EXPECT_EQ(a.Lines(), (std::vector<std::string>{"1|1|2", "2|2|3"}));
    EXPECT_EQ(a.UndoName(), LoadStr(tLineItemEditor::kUndoName));
    d->OnCancel();
    a.s.shell.Pump();
    EXPECT_EQ(tSemiModality::TheDialog(), nullptr);
}

TEST(LineEntry, RefusedLinesWriteNothingAndPointAtTheirLine)
{
    struct Case {
        const char* from;
        const char* to;
        unsigned message;
        int line;  // field whose line is selected afterwards
    } cases[] = {
        {"A", "A", tLineItemEditor::kSamePoints, tLineItemEditor::kToField},
        {"D", "B", tLineItemEditor::kNoFromCoords, tLineItemEditor::kFromField},
        {"A", "D", tLineItemEditor::kNoToCoords, tLineItemEditor::kToField},
    };
    App a("Refused");
    ASSERT_TRUE(a.ok);
    tCADEditPacket* d = a.OpenEntry();
    ASSERT_NE(d, nullptr);
    for (const Case& c : cases) {
        Type(*d, tLineItemEditor::kFromField, c.from);
        Type(*d, tLineItemEditor::kToField, c.to);
        const size_t prompts = a.s.shell.prompter.Prompts().size();
        d->OnStore();
        EXPECT_EQ(a.s.shell.prompter.Prompts().size(), prompts + 1) << c.from << c.to;
        EXPECT_EQ(a.s.shell.prompter.LastText(), LoadStr(c.message)) << c.from << c.to;
        EXPECT_EQ(d->List().GetCurSel(), d->LineNumber(c.line)) << c.from << c.to;
        EXPECT_TRUE(a.Lines().empty()) << c.from << c.to;
        EXPECT_EQ(a.UndoName(), "") << c.from << c.to;
        EXPECT_TRUE(d->History().empty());
    }
    d->OnCancel();
    a.s.shell.Pump();
}

TEST(AddText, AddsTheEnteredTextAsOneUndoStep)
{
    App a("Text");
    ASSERT_TRUE(a.ok);
    a.Run(33397);
    a.s.shell.Pump();
    auto* d = dynamic_cast<tAddPacket*>(tSemiModality::TheDialog());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetIDForHelp(), 272u);
    const tSurveyPacket* packet = d->Packet();
    ASSERT_NE(packet, nullptr);
    Type(*d, packet->FieldIndex("TextExpression"), "Lot 12");
    Type(*d, packet->FieldIndex("Easting"), "1050");
    Type(*d, packet->FieldIndex("Northing"), "2010");
    d->OnOK();
    a.s.shell.Pump();
    EXPECT_EQ(tSemiModality::TheDialog(), nullptr);
    // The typed coordinates go through the display conversion: kept to the nanometre.
    EXPECT_EQ(a.Rows("SELECT [Text ID], TextExpression, round(Easting, 6), round(Northing, 6) FROM Text"),
              (std::vector<std::string>{"1|Lot 12|1050.0|2010.0"}));
    EXPECT_EQ(a.UndoName(), LoadStr(tAddPacket::kUndoName));
    a.Undo().Undo();
    EXPECT_TRUE(a.Rows("SELECT * FROM Text").empty());
    EXPECT_EQ(a.UndoName(), "");
}

} // namespace editing_test

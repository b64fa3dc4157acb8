// Running a library over a selection of a project's records, with scripted procedure bodies that
// write the procedure's name into the record's description.
#include "cad/fcprocess/tFCSelectionProcessor.h"
#include "cad/fcprocess/tFCProcedureRecords.h"
#include "cad/featurecode/tFCLibrary.h"
#include "cad/featurecode/tFCProcedureCompiler.h"
#include "cad/featurecode/tests/LineWorkSupport.h"
#include "components/desktopfw/app/tProgressBar.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/tTableQuery.h"

#include <stdexcept>

namespace {

class SelectionProcessing : public linework_test::LineWorkProject {
protected:
    void SetUp() override
    {
        LineWorkProject::SetUp();
        // The project's own tables, not the reader tests' small schema.
        tFCSchema::Override() = tFCSchema();
        tFCSeams::RunBody() = [this](tFCProcedure& p, tFCRecord& record, tFCProcedureRecords& records,
                                     tFCArgumentValues&, tMacroCustomization&) {
            ran.push_back(p.Name().GetString());
            if (!fail.empty() && ran.back() == fail)
                throw std::runtime_error("the database refused the write");
            auto* packet = static_cast<tSurveyPacket*>(records.PacketOf(static_cast<std::int32_t>(record.Table())));
            ASSERT_NE(packet, nullptr);
            const int field = packet->Definition()->FieldIndex("Description");
            tString before;
            packet->GetField(field, before);
            records.SetField(static_cast<std::int32_t>(record.Table()), field,
                             tString((std::string(before.GetString()) + p.Name().GetString() + ";").c_str()));
        };
    }
    void TearDown() override
    {
        tFCSelectionProcessor::ProgressWatch() = nullptr;
        LineWorkProject::TearDown();
    }
    long PointTable() { return KodrinClient::InternalClient()->TableQuery()->PointTableID(); }
    std::int32_t AddCoded(const char* name, const char* code, double east = 1, double north = 2)
    {
        const std::int32_t id = AddPoint(name, east, north);
        Sqlite("SELECT 1");  // the row is on disk before sqlite3 reads it
        tZorPointRS rs;
        rs.Open(nullptr, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdTableDirect);
        EXPECT_TRUE(rs.SeekByHandle(id));
        rs.Edit();
        std::strncpy(rs.RowData().FeatureCode, code, sizeof rs.RowData().FeatureCode - 1);
        rs.Update();
        rs.Close();
        return id;
    }
    void Load(const std::string& text)
    {
        std::string error;
        // The library's compiler takes the schema of the project open when it is made.
        holder = std::make_unique<tFCLibrary>();
        ASSERT_TRUE(ReadText(library(), "table Point\nmatch FeatureCode\n" + text, &error)) << error;
    }
    int Run(const std::vector<std::int32_t>& ids)
    {
        tSelectionSet selection;
        for (const std::int32_t id : ids)
            selection.Append(PointTable(), id);
        tFCSelectionProcessor processor(library(), selection, output);
        return processor.Run();
    }
    std::string Descriptions()
    {
        return Sqlite("SELECT Name || '=' || IFNULL(Description, '') FROM Point ORDER BY PointID");
    }
    std::string Logged() const
    {
        std::string out;
        for (const std::string& l : log)
            out += l + "\n";
        return out;
    }

    tFCLibrary& library() { return *holder; }
    std::unique_ptr<tFCLibrary> holder;
    tSelectionSet output;
    std::vector<std::string> ran;
    std::string fail;
};

TEST_F(SelectionProcessing, ProceduresApplyInRankOrderAndTheRecordIsWrittenOnce)
{
    Load("procedure FENCE\nbegin\nend\nprocedure CURB\nbegin\nend\n");
    ASSERT_EQ(library().Procedure(1)->TableID(), PointTable());
    const std::int32_t a = AddCoded("A", "FENCE CURB");
    const std::int32_t b = AddCoded("B", "CURB");
    const std::int32_t c = AddCoded("C", "TREE");
    EXPECT_EQ(Run({a, b, c}), 1);
    // CURB waits for the pass after FENCE consumed the code before it; both edits reach the row.
    EXPECT_EQ(Descriptions(), "A=FENCE;CURB;\nB=CURB;\nC=\n");
    EXPECT_EQ(ran, (std::vector<std::string>{"FENCE", "CURB", "CURB"}));
    // The record that no procedure handled is named while the warning class is on.
    EXPECT_NE(Logged().find("No feature code procedure applied to a record of"), std::string::npos) << Logged();
}
} // namespace

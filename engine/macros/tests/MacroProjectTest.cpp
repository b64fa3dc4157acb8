// Values of the open project: the summary of the record being expanded and the next automatic
// point name.
#include "../../access/tests/ServerAccessProject.h"
#include "engine/access/tPacketUtility.h"
#include "engine/db/tTableQuery.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/macros/tMacros.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

tString Keyword(int code) { return tMacros::GetFieldCodeText(code); }

TEST(MacroProject, RecordSummaryAndNextPointName)
{
    ServerAccessProject project;
    project.Connection()->Execute("INSERT INTO Point (PointID, Name) VALUES (1, 'A')");
    project.Connection()->Execute("INSERT INTO Point (PointID, Name) VALUES (2, 'B')");
    project.Connection()->Execute("INSERT INTO [Level Run] (LevelRunID, FromPointID, ToPointID) VALUES (4, 1, 2)");

    KodrinClient* client = KodrinClient::InternalClient();
    ASSERT_NE(client, nullptr);
    tTableQuery* tables = client->TableQuery();
    const tSurveyPacketDefn* levelRun = tables->Definition(tTableQuery::ViewIDFromTableType(ttLevelRun));
    ASSERT_NE(levelRun, nullptr);
    std::unique_ptr<tSurveyPacket> packet(levelRun->Generate());
    int idField = -1;
    ASSERT_TRUE(tPacketUtility::FindFieldOfType(levelRun, sftRecordID, idField));
    packet->SetField(idField, std::int32_t(4));

    tMacros macros;
    const tString summary = "[" + Keyword(18) + "]";
    EXPECT_EQ(macros.Substitute(summary, packet.get()), tString("A ~ B"));
    // Without a record, or inside a second expansion, the macro is not answered.
    EXPECT_EQ(macros.Substitute(summary, nullptr), summary);
    tMacroCustomization values;
    values.Value("Inner", sftString, summary);
    EXPECT_EQ(macros.Substitute("[Inner:" + Keyword(178) + "]", packet.get(), 0, nullptr, &values), summary);

    tables->AutoPointName("PT99");
    const tString next = "[" + Keyword(43) + "]";
    EXPECT_EQ(macros.Substitute(next, nullptr), tString("PT99"));
    const tString pointCaption = tables->TableCaption(tables->PointTableID());
    EXPECT_EQ(macros.Substitute("[" + Keyword(43) + ":" + pointCaption + ":]", nullptr), tString("PT99"));
    // Only the point table has automatic names.
    const tString otherCaption = tables->TableCaption(tTableQuery::ViewIDFromTableType(ttLevelRun));
    const tString other = "[" + Keyword(43) + ":" + otherCaption + ":]";
    EXPECT_EQ(macros.Substitute(other, nullptr), other);
}

}  // namespace

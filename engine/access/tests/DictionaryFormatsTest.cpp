// A data dictionary takes its time and date formats from the open project and writes them back.
#include "engine/access/tSelectionSet.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tddbase.h"
#include "engine/dictionary/CDataDictionary.h"
#include "engine/schema/tTemplateDatabase.h"
#include "platform/ado/Ado.h"
#include "platform/win/Profile.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class DictionaryFormats : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateTemplateDatabase(dir_.file("qvx_v160.MDB"));
        {
            auto c = ado::Connection::Create();
            c->Open(dir_.file("qvx_v160.MDB"));
            c->Execute("INSERT INTO CSIB (CSIB) VALUES (X'2E01000056525A2043534942666666666666F63F00303035303100000000000000000000000000000000000000000000000000000000000100000000303032303100000000000040A654584151DA1B14C43F58410E00000000000000000000E0F09C762F1BC43F00000000000000000000000080841E41789CA223B9FCEF3F000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000101010101010354006500730074000000540065007300740020005A006F006E006500000000000000000057006F0072006C0064002000470065006F00640065007400690063002000530079007300740065006D0020003100390038003400000000000000000000000000000001000C000E08000005020000000000001000000056525A58')");
            c->Close();
        }
        WritePrivateProfileString("Projection", "Base Projection ID", "1", Ini().c_str());
        DatabaseErrorLog::Instance().SetEcho(false);
        master_ = std::make_unique<KodrinMasterClient>();
        ASSERT_EQ(master_->Open(dir_.path().c_str()), 1);
    }
    void TearDown() override
    {
        if (master_) master_->Close();
        master_.reset();
        Kodrin::Reset();
        DatabaseErrorLog::Instance().Clear();
        DatabaseErrorLog::Instance().SetEcho(true);
        tSelectionSet::DeleteMRUList();
    }
    std::string Ini() const { return dir_.file("qvx_v160.ini"); }
    std::string Units(const char* key) const
    {
        char value[32] = {};
        GetPrivateProfileString("Units", key, "absent", value, sizeof value, Ini().c_str());
        return value;
    }

    suite_testing::TempDir dir_;
    std::unique_ptr<KodrinMasterClient> master_;
};

TEST_F(DictionaryFormats, ReadFromTheProjectAndWrittenBack)
{
    {
        CDataDictionary d;
        EXPECT_EQ(d.timeFormat, 0);
        EXPECT_EQ(d.dateFormat, 2);
    }
    WritePrivateProfileString("Units", "DD Date Format", "0", Ini().c_str());
    WritePrivateProfileString("Units", "DD Time Format", "1", Ini().c_str());
    {
        CDataDictionary d;
        EXPECT_EQ(d.timeFormat, 1);
        EXPECT_EQ(d.dateFormat, 0);
        d.dateFormat = 1;
    }
    EXPECT_EQ(Units("DD Date Format"), "1");
    EXPECT_EQ(Units("DD Time Format"), "1");
}

}  // namespace

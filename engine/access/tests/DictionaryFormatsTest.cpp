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
#include "testing/TestCSIB.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class DictionaryFormats : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the database file must exist before the connection can add the CSIB
        // row, and both that row and the projection setting are in place before the master client
        // opens the folder.
        CreateTemplateDatabase(dir_.file("qvx_v160.MDB"));
        {
            auto c = ado::Connection::Create();
            c->Open(dir_.file("qvx_v160.MDB"));
            c->Execute(std::string("INSERT INTO CSIB (CSIB) VALUES (X'") + suite_testing::kTestCSIBHex + "')");
            c->Close();
        }
        WritePrivateProfileString("Projection", "Base Projection ID", "1", Ini().c_str());
        DatabaseErrorLog::Instance().SetEcho(false);
        master_ = std::make_unique<KodrinMasterClient>();
        ASSERT_EQ(master_->Open(dir_.path().c_str()), 1);
    }
    void TearDown() override
    {
        // The client is closed and released before the global state behind it is reset, and the
        // echo switched off in SetUp is turned on again for later tests.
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
        // The fallback "absent" lets a check tell a key that was never written from one with an
        // empty value.
        GetPrivateProfileString("Units", key, "absent", value, sizeof value, Ini().c_str());
        return value;
    }

    // Declared before master_, so the folder outlives the client during destruction.
    suite_testing::TempDir dir_;
    std::unique_ptr<KodrinMasterClient> master_;
};

TEST_F(DictionaryFormats, ReadFromTheProjectAndWrittenBack)
{
    {
        // Neither format key has been set yet, so these are the defaults.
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
        // No save is called: the new value is expected in the ini file once d has left its scope,
        // so Units() is read after the closing brace. The untouched time format stays 1.
        d.dateFormat = 1;
    }
    EXPECT_EQ(Units("DD Date Format"), "1");
    EXPECT_EQ(Units("DD Time Format"), "1");
}

}  // namespace

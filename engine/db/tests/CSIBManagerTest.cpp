// The coordinate system record manager of an open project.
#include "ServerFixture.h"

#include "engine/db/tCSIBManager.h"
#include "engine/db/tLumaricCSIB.h"
#include "engine/db/tdserver.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "platform/win/Profile.h"

#include <cstdio>
#include <string>

namespace server_test {
namespace {

// The rows and the ini entry that a test needs beyond the fixture's are written before
// OpenProject, so that opening the project loads them. Results are then checked twice, through the
// manager's own answers and through the table as sqlite3 reads it.
class CSIBManagerTest : public ServerTest {
protected:
    // A second row, named as the calibrated coordinate system of the project.
    long AddCalibratedRow(long id = 0)
    {
        // The X'..' literal stores the bytes themselves; without it the column would hold the hex
        // digits as text.
        Query(std::string("INSERT INTO CSIB (CSIB) VALUES (X'") + kOtherCSIBHex + "');");
        long row = std::atol(Query("SELECT MAX(CSIBID) FROM CSIB;").c_str());
        // An id of 0 names the new row in the ini file. Any other value is written as it is, so
        // passing csibID_ makes the entry name the base row while the second row still exists and
        // is still the one returned.
        WritePrivateProfileString("Projection", "Calibrated Projection ID", std::to_string(id ? id : row).c_str(),
                                  dir_.file("qvx_v160.ini").c_str());
        return row;
    }
    tCSIBManager* Manager() { return KodrinServer::Server()->TheCSIBManager(); }

    // The stored form of a block as sqlite3 prints it.
    static std::string StoredHex(const COleVariant& csib)
    {
        tByteBuffer buffer;
        tLumaricCSIB::ToBuffer(buffer, csib);
        std::string hex;
        // Two digits and the terminating null. The cast to unsigned char matters from 0x80 up: a
        // signed 0xAB would widen to FFFFFFAB and be cut to FF.
        char digits[3];
        for (std::size_t i = 0; i < buffer.Length(); ++i) {
            std::snprintf(digits, sizeof digits, "%02X", static_cast<const unsigned char*>(buffer.Data())[i]);
            hex += digits;
        }
        return hex;
    }
};

TEST_F(CSIBManagerTest, CurrentIsTheCalibratedSystemAndPrimaryTheBase)
{
    const long calibrated = AddCalibratedRow();
    ASSERT_EQ(OpenProject(), 1);
    EXPECT_TRUE(Prompts().empty());
    EXPECT_EQ(Manager()->EntryCount(), 2);
    // These compare pointers, so equality means the very same transformer object, not just an
    // equal system.
    EXPECT_EQ(Manager()->Projection(-1), Manager()->Projection(calibrated));
    EXPECT_EQ(Manager()->Projection(-2), Manager()->Projection(csibID_));
    EXPECT_NE(Manager()->Projection(-1), Manager()->Projection(-2));
    EXPECT_EQ(Manager()->Projection(-3), Manager()->Projection(-1));
    EXPECT_EQ(Manager()->Projection(-4), nullptr);
    EXPECT_EQ(Manager()->Projection(777), nullptr);
}

TEST_F(CSIBManagerTest, CalibratedIdentifierNamingTheBaseRowLeavesNoCurrentSystem)
{
    // The base row becomes the primary system only; no row is left to be the current one.
    AddCalibratedRow(csibID_);
    EXPECT_EQ(OpenProject(), 0);
    // Fatal on failure, because the next lines index the first prompt.
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0], "Corrupt database: No primary coordinate system!");
    EXPECT_EQ(prompter_.Prompts()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
}

TEST_F(CSIBManagerTest, StoringAnUncalibratedSystemClearsTheCalibratedIdentifierButKeepsItsRow)
{
    const long calibrated = AddCalibratedRow();
    ASSERT_EQ(OpenProject(), 1);
    tTolvarGeoParameters p = OtherSystemParameters();
    p.ZoneName("Plain");
    tTolvarWorldTransformer plain;
    ASSERT_EQ(plain.Create(p), 1);
    Manager()->Store(plain, 1);
    // Starting from -1 shows that the 0 checked below was written by Identifiers.
    long base = 0, cal = -1;
    Manager()->Identifiers(base, cal);
    EXPECT_EQ(base, csibID_);
    EXPECT_EQ(cal, 0);
    // Without a calibrated identifier the current system falls back to the primary object.
    EXPECT_EQ(Manager()->Projection(-1), Manager()->Projection(-2));
    EXPECT_TRUE(tLumaricCSIB::Equal(Manager()->Projection(-1)->GetCSIB(), plain.GetCompatibleCSIB()));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM CSIB WHERE CSIBID = " + std::to_string(calibrated) + ";"), "1");
    EXPECT_EQ(Query("SELECT hex(CSIB) FROM CSIB WHERE CSIBID = " + std::to_string(csibID_) + ";"),
              StoredHex(plain.GetCompatibleCSIB()));
}

TEST_F(CSIBManagerTest, StoringOverARowThatIsGoneWritesANewRow)
{
    ASSERT_EQ(OpenProject(), 1);
    // The rows go behind the manager's back, so it still holds csibID_ when Store runs.
    Query("DELETE FROM CSIB;");
    tTolvarWorldTransformer plain;
    ASSERT_EQ(plain.Create(OtherSystemParameters()), 1);
    Manager()->Store(plain, 1);
    long base = 0, cal = 0;
    Manager()->Identifiers(base, cal);
    EXPECT_NE(base, csibID_);
    EXPECT_EQ(Query("SELECT hex(CSIB) FROM CSIB WHERE CSIBID = " + std::to_string(base) + ";"),
              StoredHex(plain.GetCompatibleCSIB()));
    EXPECT_TRUE(tLumaricCSIB::Equal(Manager()->Projection(-1)->GetCSIB(), plain.GetCompatibleCSIB()));
}

TEST_F(CSIBManagerTest, GetDBIdFindsALoadedBlockOrAddsARow)
{
    ASSERT_EQ(OpenProject(), 1);
    long id = 0;
    // A block equal to a loaded one returns 1 with the existing identifier, and the table keeps
    // its single row.
    const COleVariant loaded = Manager()->Projection(-2)->GetCSIB();
    EXPECT_EQ(Manager()->GetDBId(loaded, id), 1);
    EXPECT_EQ(id, csibID_);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM CSIB;"), "1");

    tTolvarWorldTransformer other;
    ASSERT_EQ(other.Create(OtherSystemParameters()), 1);
    const COleVariant fresh = other.GetCSIB();
    EXPECT_EQ(Manager()->GetDBId(fresh, id), 0);
    EXPECT_GT(id, csibID_);
    EXPECT_EQ(Query("SELECT hex(CSIB) FROM CSIB WHERE CSIBID = " + std::to_string(id) + ";"), StoredHex(fresh));
    // The row added for the first lookup must be found by the second, otherwise repeated lookups
    // would pile up duplicates.
    long again = 0;
    EXPECT_EQ(Manager()->GetDBId(fresh, again), 1);
    EXPECT_EQ(again, id);
}

}  // namespace
}  // namespace server_test

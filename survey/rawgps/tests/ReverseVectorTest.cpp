// Reversing GPS vectors in a project made with sqlite3: a pair with two vector rows, one of them
// with a null delta component and no start position, and a second pair reached through its Vector
// record. A row's start position (X, Y, Z of its from end in DeltaNorth, DeltaEast, DeltaUp) moves
// to the former end, where the baseline report and the data collector writer read the from end.
#include "RawGPSTestSupport.h"

#include "survey/rawgps/tReverseVector.h"

namespace rawgps_reverse_test {

using namespace rawgps_testing;

class ReverseVectorTest : public RawImportTest {
protected:
    void SetUp() override
    {
        RawImportTest::SetUp();
        Sql("INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2, fUserReversed) VALUES (901, 11, 12, 0), (902, 21, 22, 0);"
            "INSERT INTO Vector (VectorID, PointObsPairID, DeltaX, DeltaY, DeltaZ, DeltaNorth, DeltaEast, DeltaUp) VALUES "
            "(801, 901, 100.5, -20.25, 3.0, -2700000.0, 4300000.0, 3850000.0),"
            "(802, 901, 1e308, 7.5, -1.0, 1e308, 1e308, 1e308),"
            "(803, 902, 1.0, 2.0, 3.0, 10.0, 20.0, 30.0);");
    }
    std::string Pair(int id) const
    {
        return Sql("SELECT PtObsID1, PtObsID2, fUserReversed FROM [Point Obs Pair] WHERE PointObsPairID = " + std::to_string(id) + ";");
    }
    std::string Deltas(int pair) const
    {
        return Sql("SELECT VectorID, DeltaX, DeltaY, DeltaZ FROM Vector WHERE PointObsPairID = " + std::to_string(pair) +
                   " ORDER BY VectorID;");
    }
    std::string Starts(int pair) const
    {
        return Sql("SELECT VectorID, DeltaNorth, DeltaEast, DeltaUp FROM Vector WHERE PointObsPairID = " + std::to_string(pair) +
                   " ORDER BY VectorID;");
    }
};

TEST_F(ReverseVectorTest, APairSwapsItsEndsAndNegatesItsVectorsNullsStayNull)
{
    // (The database keeps true as -1 and the null component as no value.)
    ReverseVector(tRecordHandle(ttPointObsPair, 901));
    EXPECT_EQ(Pair(901), "12|11|-1\n");
    EXPECT_EQ(Deltas(901), "801|-100.5|20.25|-3.0\n802||-7.5|1.0\n");
    EXPECT_EQ(Starts(901), "801|-2699899.5|4299979.75|3850003.0\n802|||\n") << "the start is the former end";
    // Twice: the first direction, still marked as reversed by the user.
    ReverseVector(tRecordHandle(ttPointObsPair, 901));
    EXPECT_EQ(Pair(901), "11|12|-1\n");
    EXPECT_EQ(Deltas(901), "801|100.5|-20.25|3.0\n802||7.5|-1.0\n");
    EXPECT_EQ(Starts(901), "801|-2700000.0|4300000.0|3850000.0\n802|||\n");
    EXPECT_EQ(Pair(902), "21|22|0\n") << "the other pair is untouched";
}

TEST_F(ReverseVectorTest, AVectorRecordReversesItsPairAndOtherRecordsNothing)
{
    ReverseVector(tRecordHandle(ttVector, 803));
    EXPECT_EQ(Pair(902), "22|21|-1\n");
    EXPECT_EQ(Deltas(902), "803|-1.0|-2.0|-3.0\n");
    EXPECT_EQ(Starts(902), "803|11.0|22.0|33.0\n");
    ReverseVector(tRecordHandle(ttPoint, 901));
    EXPECT_EQ(Pair(901), "11|12|0\n");
}

} // namespace rawgps_reverse_test

#include "DCWriterTestSupport.h"

#include "engine/settings/tProjCfg.h"
#include "engine/base/TempHeap.h"
#include "survey/calibration/tCalibrationPointList.h"
#include "survey/dcimport/tCalibrationPairItem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace calibrationpair_test {

tCalibrationPairItem Pair(const char* first, int firstId, const char* second, int secondId, int use)
{
    tCalibrationPairItem item;
    item.firstPoint.name = first;
    item.firstPoint.number = firstId;
    item.secondPoint.name = second;
    item.secondPoint.number = secondId;
    item.useCode = use;
    return item;
}

// The "Calibration" section's key as python3's configparser reads the project ini file.
std::string IniValue(const std::string& ini, const std::string& key)
{
    const std::string command = "python3 -c \"import configparser,sys; c=configparser.RawConfigParser(); "
                                "c.optionxform=str; c.read(sys.argv[1]); "
                                "print(c.get('Calibration', sys.argv[2], fallback='<missing>'))\" '" +
                                ini + "' '" + key + "' 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

class CalibrationPairTest : public dcwriter_support::WriterTest {
protected:
    std::string Ini() const { return project.Folder() + "/qvx_v160.ini"; }
};

} // namespace calibrationpair_test

using calibrationpair_test::CalibrationPairTest;

TEST(CalibrationPairList, LookupsTakeTheFirstExactMatch)
{
    tCalibrationPairList list;
    list.push_back(calibrationpair_test::Pair("G1", -1, "C1", -1, 2));
    list.push_back(calibrationpair_test::Pair("G2", -1, "C1", -1, 2));
    list.push_back(calibrationpair_test::Pair("g1", -1, "C2", -1, 2));
    EXPECT_EQ(list.FindPairByFirstPoint("g1"), 2);
    EXPECT_EQ(list.FindPairByFirstPoint("G3"), -1);
    EXPECT_EQ(list.FindPairBySecondPoint("C1"), 0);
    EXPECT_EQ(list.HasPairWithSecondPoint("C2"), 1);
    EXPECT_EQ(list.HasPairWithSecondPoint("c2"), 0);
    list.SetSecondPointRecordId("C1", 41);
    list.SetFirstPointRecordId("G2", 17);
    list.SetFirstPointRecordId("none", 99);
    EXPECT_EQ(list[0].secondPoint.number, 41);
    EXPECT_EQ(list[1].secondPoint.number, -1);
    EXPECT_EQ(list[1].firstPoint.number, 17);
    EXPECT_EQ(list[0].firstPoint.number, -1);
}

TEST_F(CalibrationPairTest, TransferWritesCompletePairsAndReportsIncompleteOnes)
{
    for (const int id : {12, 15, 20, 21}) project.Execute("INSERT INTO Point (PointID, Name) VALUES (" + std::to_string(id) + ", 'P')");
    tCalibrationPairList list;
    list.push_back(calibrationpair_test::Pair("G1", 12, "C1", 15, 2));
    list.push_back(calibrationpair_test::Pair("G2", 13, "C2", -1, 1));
    list.push_back(calibrationpair_test::Pair("G3", 20, "C3", 21, 0));
    tImportReporter reporter;
    list.TransferCalibrationPairs(&reporter, "set");
    EXPECT_EQ(calibrationpair_test::IniValue(Ini(), "Point List"), "12,15,2;20,21,0;");
    ASSERT_EQ(reporter.Lines().size(), 1u);
    EXPECT_EQ(reporter.Lines()[0].kind, tImportReporter::WarningLine);
    EXPECT_NE(reporter.Lines()[0].text.find("C2"), std::string::npos);
    EXPECT_NE(reporter.Lines()[0].text.find("G2"), std::string::npos);
    EXPECT_LT(reporter.Lines()[0].text.find("C2"), reporter.Lines()[0].text.find("G2"));

    tCalibrationPointEntries loaded;
    ASSERT_TRUE(LoadCalibrationPointList(loaded));
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[1].gpsPointId, 20);
    EXPECT_EQ(loaded[1].controlPointId, 21);
    EXPECT_EQ(loaded[1].use, 0);
}

TEST_F(CalibrationPairTest, ExistingProjectListIsKeptAndEmptyListTouchesNothing)
{
    // A stored list counts only with the points it names.
    for (const int id : {5, 7}) project.Execute("INSERT INTO Point (PointID, Name) VALUES (" + std::to_string(id) + ", 'P')");
    ASSERT_TRUE(tProjCfg::Put("Calibration", "Point List", "5,7,3;"));
    tCalibrationPairList list;
    list.push_back(calibrationpair_test::Pair("G1", 12, "C1", 15, 2));
    tImportReporter reporter;
    list.TransferCalibrationPairs(&reporter, "");
    EXPECT_EQ(calibrationpair_test::IniValue(Ini(), "Point List"), "5,7,3;");
    ASSERT_EQ(reporter.Lines().size(), 1u);
    EXPECT_EQ(reporter.Lines()[0].text, LoadStr(1481));

    ASSERT_TRUE(tProjCfg::Put("Calibration", "Point List", "garbage"));
    tCalibrationPairList empty;
    tImportReporter quiet;
    empty.TransferCalibrationPairs(&quiet, "");
    EXPECT_EQ(calibrationpair_test::IniValue(Ini(), "Point List"), "garbage");
    EXPECT_TRUE(quiet.Lines().empty());
}

TEST_F(CalibrationPairTest, PointListGroupsEndAtTheFirstIncompleteOne)
{
    for (const int id : {3, 5, 7}) project.Execute("INSERT INTO Point (PointID, Name) VALUES (" + std::to_string(id) + ", 'P')");
    ASSERT_TRUE(tProjCfg::Put("Calibration", "Point List", "5,7;3,4,2;"));
    tCalibrationPointEntries loaded;
    ASSERT_TRUE(LoadCalibrationPointList(loaded));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].gpsPointId, 5);
    EXPECT_EQ(loaded[0].controlPointId, 7);
    EXPECT_EQ(loaded[0].use, 3);
}

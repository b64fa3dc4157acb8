// The comma-separated point upload: the file the scripted device receives (kind 8), read back
// with Python's csv module; quotes in names, east before north, null values, an
// empty selection, the device file name, and a taken local name made unique.
#include "survey/dcimport/tests/DCWriterTestSupport.h"

#include "base/converter/Converters.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tOSDirectory.h"
#include "engine/db/KodrinClient.h"
#include "engine/units/tDisplaySettings.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/units/tBasicConverters.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/WaitCursor.h"
#include "survey/export/tCSVFileExportFilter.h"
#include "survey/shell/tSurveySubSystem.h"
#include "testing/FakeDravel.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace csv_export_test {

// The rows of a CSV text as Python's csv module reads them, one per line, fields joined by "|".
std::string PythonRows(const std::string& dir, const std::string& contents)
{
    const std::string file = dir + "/received.csv", script = dir + "/read.py";
    std::ofstream(file, std::ios::binary) << contents;
    std::ofstream(script) << "import csv, sys\n"
                             "with open(sys.argv[1], newline='') as f:\n"
                             "    for row in csv.reader(f):\n"
                             "        print('|'.join(row))\n";
    std::string out;
    if (FILE* pipe = popen(("/usr/bin/python3 '" + script + "' '" + file + "'").c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

class CSVExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
        CorvaneConverterRegisterClasses();
        settings_ = std::make_unique<tDisplaySettings>();
        previous_ = tDisplaySettings::Global(settings_.get());
        survey_ = std::make_unique<tSurveySubSystem>();
        tOSDirectory::SetCurrentProject(project_.Folder());
    }
    void TearDown() override
    {
        tOSDirectory::SetCurrentProject(tString());
        survey_.reset();
        tDisplaySettings::Global(previous_);
    }
    long Point(const std::string& values, bool select = true)
    {
        const long id = project_.Execute("INSERT INTO Point (Name, FeatureCode, Northing, Easting, Elevation) VALUES (" +
                                         values + ")");
        if (select) tSurveySubSystem::Client()->TheSelectionSet()->Append(ttPoint, id);
        return id;
    }
    int Export(tCSVFileExportFilter& filter, int selected)
    {
        const std::string placeholder = dir_.write("dummy.csv", "");
        tExportOptions options;
        options.m_nSelectedOnly = selected;
        const int result = filter.ExportFile(0, tString(placeholder.c_str()), &options);
        EXPECT_FALSE(std::filesystem::exists(placeholder)) << "the placeholder is deleted";
        return result;
    }
    PointsTestProject project_;
    CScriptedPrompter prompter_;
    CPrompterScope scope_{prompter_};
    std::unique_ptr<tDisplaySettings> settings_;
    tDisplaySettings* previous_ = nullptr;
    std::unique_ptr<tSurveySubSystem> survey_;
    suite_testing::TempDir dir_;
};

TEST_F(CSVExport, TheDeviceReceivesOneQuotedLinePerPoint)
{
    suite_testing::FakeDravel device;
    settings_->PutEastBeforeNorth(0);
    Point("'P1', 'TREE', 5000.25, 3000.5, 100.125");
    Point("'Say \"hi\", now', 'CODE,\"X\"', 1, 2, NULL");
    Point("'unselected', 'X', 1, 2, 3", false);
    std::vector<bool> cursor;
    const auto previous = win::setWaitCursorObserver([&cursor](bool shown) { cursor.push_back(shown); });
    tCSVFileExportFilter filter;
    EXPECT_EQ(filter.NoSaveDialog(), 1);
    tArrayOfStrings files;
    ASSERT_EQ(filter.GetFiles(0, files), 1);
    ASSERT_EQ(files.GetSize(), 1);
    EXPECT_EQ(files[0].str(), "dummy.csv");
    ASSERT_EQ(Export(filter, 1), 1) << prompter_.LastText();
    ASSERT_EQ(device.script().received.size(), 1u);
    const auto& got = device.script().received[0];
    EXPECT_EQ(got.kind, "8");
    EXPECT_EQ(got.device, filter.DeviceFileName().str());
    const std::string rows = PythonRows(dir_.path(), got.contents);
    EXPECT_EQ(rows, "P1|5000.250|3000.500|100.125|TREE\nSay \"hi\", now|1.000|2.000||CODE,\"X\"\n") << got.contents;
    // Every line ends in CR LF.
    std::size_t lf = 0, crlf = 0;
    for (std::size_t i = 0; i < got.contents.size(); ++i)
        if (got.contents[i] == '\n') {
            ++lf;
            crlf += i > 0 && got.contents[i - 1] == '\r';
        }
    EXPECT_EQ(lf, 2u);
    EXPECT_EQ(crlf, 2u);
    // The wait cursor is shown while the file is produced, and put away after.
    win::setWaitCursorObserver(previous);
    EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
    EXPECT_EQ(win::waitCursorCount(), 0);
}

TEST_F(CSVExport, EastBeforeNorthPutsTheEastingFirst)
{
    suite_testing::FakeDravel device;
    settings_->PutEastBeforeNorth(1);
    Point("'P1', 'C', 5000.25, 3000.5, 100.125");
    tCSVFileExportFilter filter;
    ASSERT_EQ(Export(filter, 0), 1) << prompter_.LastText();
    ASSERT_EQ(device.script().received.size(), 1u);
    EXPECT_EQ(PythonRows(dir_.path(), device.script().received[0].contents), "P1|3000.500|5000.250|100.125|C\n");
}

TEST_F(CSVExport, AnEmptySelectionIsSentAsAnEmptyFileUnderAUniqueName)
{
    suite_testing::FakeDravel device;
    tCSVFileExportFilter filter;
    const std::string name = filter.DeviceFileName().str();
    ASSERT_GE(name.size(), 4u);
    EXPECT_EQ(name.substr(name.size() - 4), ".csv");
    // A file of that name in the Export folder stays; the new one gets another name.
    const std::string taken = tCSVFileExportFilter::LocalFileName(tString(name.c_str())).str();
    std::ofstream(taken) << "keep";
    ASSERT_EQ(Export(filter, 1), 1) << prompter_.LastText();
    ASSERT_EQ(device.script().received.size(), 1u);
    EXPECT_EQ(device.script().received[0].contents, "");
    EXPECT_NE(device.script().received[0].path, taken);
    std::ifstream in(taken);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "keep");
}

TEST_F(CSVExport, WithoutADeviceNothingIsSentAndTheUserIsTold)
{
    suite_testing::FakeDravel device;
    device.script().connected = false;
    Point("'P1', 'C', 1, 2, 3");
    tCSVFileExportFilter filter;
    EXPECT_EQ(Export(filter, 1), 0);
    EXPECT_TRUE(device.script().received.empty());
    EXPECT_FALSE(prompter_.Prompts().empty());
}

} // namespace csv_export_test

namespace csv_export_test {

// With a decimal comma (and a full stop grouping thousands) in the user's number style, the file
// still carries standard numbers: the device and Python read them as the same values.
TEST_F(CSVExport, ADecimalCommaStyleIsWrittenWithStandardPunctuation)
{
    suite_testing::FakeDravel device;
    settings_->PutEastBeforeNorth(0);
    tTypeConversionLibrary& library = *tTypeConversionLibrary::GetLibrary();
    std::vector<tCOMRealConverterAbs*> styled;
    if (auto* real = dynamic_cast<tCOMRealConverterAbs*>(library.RealValueCvtr(sftDouble)->Component())) styled.push_back(real);
    for (const tSurveyFieldTypes type : {sftEasting, sftNorthing, sftElevation})
        if (const auto* length = library.LengthCvtr(type))
            if (auto* real = dynamic_cast<tCOMRealConverterAbs*>(length->Component())) styled.push_back(real);
    ASSERT_EQ(styled.size(), 4u);
    std::vector<std::pair<tString, tString>> before;
    for (tCOMRealConverterAbs* real : styled) {
        before.emplace_back(real->GetDecimalSeparator(), real->GetGroupingSeparator());
        real->PutGroupingSeparator(".");
        real->PutDecimalSeparator(",");
    }
    Point("'P1', 'TREE', 5000.25, 3000.5, -12.125");
    tCSVFileExportFilter filter;
    const int result = Export(filter, 1);
    for (size_t i = 0; i < styled.size(); ++i) {
        styled[i]->PutDecimalSeparator(before[i].first);
        styled[i]->PutGroupingSeparator(before[i].second);
    }
    ASSERT_EQ(result, 1) << prompter_.LastText();
    ASSERT_EQ(device.script().received.size(), 1u);
    EXPECT_EQ(PythonRows(dir_.path(), device.script().received[0].contents), "P1|5000.250|3000.500|-12.125|TREE\n")
        << device.script().received[0].contents;
}

} // namespace csv_export_test

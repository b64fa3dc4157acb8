// The attribute note export: the pieces each note adds to its point's line, and the file of a
// small selection (line ends, null values, notes before the first point, no point at all).
#include "survey/dcimport/tests/DCWriterTestSupport.h"

#include "base/converter/Converters.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tOSDirectory.h"
#include "engine/db/KodrinClient.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/export/tSDRAttributeNoteExportFilter.h"
#include "survey/shell/tSurveySubSystem.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace attribute_note_test {

TEST(AttributeNotes, EachNoteAddsItsPairs)
{
    struct Case {
        const char* note;
        const char* pieces;
    };
    const Case cases[] = {
        {"Height: 1.5", ",Height,1.5"},
        {"A:1:B:2", ",A,1,B,2"},
        {"A::1", ",A,1"},
        {": 1", ""},
        {"  Name :  value  ", ",Name,value"},
        {"A:", ""},
        // Fixed columns: the name in the first 20 characters.
        {"Species             Oak", ",Species,Oak"},
        {"Species             Oak   ", ",Species,Oak"},
        {" Species            Oak", ""},
        {"SeventeenLetters!   Oak", ""},
        {"Species             SeventeenLetters!", ""},
        {"Species             ", ""},
        {"Short", ""},
        {"Species              Oak", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tSDRAttributeNoteExportFilter::NotePieces(c.note).str(), c.pieces) << '"' << c.note << '"';
    EXPECT_EQ(tSDRAttributeNoteExportFilter::FormatValue(1.23456).str(), "1.235");
    EXPECT_EQ(tSDRAttributeNoteExportFilter::FormatValue(1e308).str(), "");
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class AttributeNoteFile : public ::testing::Test {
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
    long Point(const std::string& values)
    {
        const long id = project_.Execute("INSERT INTO Point (Name, FeatureCode, Northing, Easting, Elevation) VALUES (" +
                                         values + ")");
        tSurveySubSystem::Client()->TheSelectionSet()->Append(ttPoint, id);
        return id;
    }
    void Note(const std::string& text)
    {
        const long id = project_.Execute("INSERT INTO Note (Text) VALUES ('" + text + "')");
        tSurveySubSystem::Client()->TheSelectionSet()->Append(ttNote, id);
    }
    int Export(tSDRAttributeNoteExportFilter& filter, const std::string& file)
    {
        tExportOptions options;
        options.m_nSelectedOnly = 1;
        return filter.ExportFile(0, tString(file.c_str()), &options);
    }
    PointsTestProject project_;
    CScriptedPrompter prompter_;
    CPrompterScope scope_{prompter_};
    std::unique_ptr<tDisplaySettings> settings_;
    tDisplaySettings* previous_ = nullptr;
    std::unique_ptr<tSurveySubSystem> survey_;
    suite_testing::TempDir dir_;
};

TEST_F(AttributeNoteFile, OneLinePerPointWithTheNotesAfterIt)
{
    Note("Before: first");
    Point("'P1', 'TREE', 5000.1234, 3000.5, 100.25");
    Note("Height: 1.5");
    Note("Species             Oak");
    Point("'P2', 'POST', 5010, 3010, NULL");
    const long unnamed = Point("'', 'X', 1, 2, 3");
    tSDRAttributeNoteExportFilter filter;
    const std::string file = dir_.file("notes.txt");
    const std::string want = "P1,5000.123,3000.500,100.250,TREE,Height,1.5,Species,Oak\r\n"
                             "P2,5010.000,3010.000,,POST\r\n"
                             "=" + std::to_string(unnamed) + ",1.000,2.000,3.000,X\r\n";
    ASSERT_EQ(Export(filter, file), 1) << prompter_.LastText();
    EXPECT_EQ(ReadAll(file), want);
    // The same filter again: the first line has no line end before it.
    ASSERT_EQ(Export(filter, file), 1);
    EXPECT_EQ(ReadAll(file), want);
}

TEST_F(AttributeNoteFile, NoPointGivesAnEmptyFile)
{
    Note("Height: 1.5");
    tSDRAttributeNoteExportFilter filter;
    const std::string file = dir_.file("empty.txt");
    ASSERT_EQ(Export(filter, file), 1);
    EXPECT_EQ(ReadAll(file), "");
}

} // namespace attribute_note_test

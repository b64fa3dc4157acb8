// The fixtures read through a reader whose handlers write what they receive: the transcript of
// each is compared with its golden file, for the file as stored (CRLF) and for an LF copy.
#include "survey/dcimport/tests/DCTestSupport.h"
#include "survey/dcimport/tests/RecordingReader.h"

#include <cstdlib>
#include <fstream>

namespace dcimport_transcript_test {

using dcimport_testing::Fixture;

class Transcript : public dcimport_testing::DCReaderTest, public ::testing::WithParamInterface<const char*> {
protected:
    std::string Read(const std::string& path, bool* ok = nullptr)
    {
        dcimport_testing::tRecordingReader reader;
        EXPECT_TRUE(reader.Open(path)) << path;
        const bool result = reader.ReadAll();
        if (ok) *ok = result;
        return reader.transcript;
    }
};

TEST_P(Transcript, MatchesTheGoldenFileForCRLFAndLF)
{
    const std::string name = GetParam();
    bool ok = false;
    const std::string transcript = Read(Fixture(name + ".sdr"), &ok);
    EXPECT_TRUE(ok);
    const std::string golden = Fixture(name + ".transcript");
    if (std::getenv("DCIMPORT_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << transcript;
    EXPECT_EQ(suite_testing::readFile(golden), transcript);

    std::string bytes = suite_testing::readFile(Fixture(name + ".sdr"));
    std::string lf;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) lf += bytes[i];
    ASSERT_LT(lf.size(), bytes.size());
    EXPECT_EQ(Read(Write(name + "-lf.sdr", lf)), transcript);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Transcript, ::testing::Values("narrow", "wide", "ov1070"));

// An independent reading of the 02, 08, 09 and 66 lines of the narrow and wide fixtures: a script
// cuts them at their columns and converts the units, and must find its lines in the transcript.
class IndependentCut : public dcimport_testing::DCReaderTest {};

TEST_F(IndependentCut, AgreesWithTheTranscriptOfTheNarrowAndWideFixtures)
{
    if (std::system("test -x /usr/bin/python3") != 0) GTEST_SKIP() << "no /usr/bin/python3";
    for (const char* name : {"narrow", "wide"}) {
        dcimport_testing::tRecordingReader reader;
        ASSERT_TRUE(reader.Open(Fixture(std::string(name) + ".sdr")));
        ASSERT_TRUE(reader.ReadAll());
        const std::string transcript = Write(std::string(name) + ".txt", reader.transcript);
        const std::string command = "/usr/bin/python3 " + std::string(SUITE_TEST_DATA) + "/../cut_columns.py " +
                                    Fixture(std::string(name) + ".sdr") + " " + transcript;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
}

}  // namespace dcimport_transcript_test

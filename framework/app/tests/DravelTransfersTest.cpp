// Transfers to and from a field device through the device connection component, against the
// scripted component of testing/.
#include "framework/app/tDravel.h"

#include "platform/com/ClassFactory.h"
#include "platform/mfc/Prompter.h"
#include "testing/FakeDravel.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace dravel_transfers_test {

// Writes "job" for the device it is asked for, or nothing when told to; notes what it was told.
class JobProducer : public tFileUploadFilter {
public:
    explicit JobProducer(std::string folder) : folder_(std::move(folder)) {}
    void ProduceUploadFile(tString deviceName, long deviceVersion, tString& outPath, tString& extension,
                           int deviceType) override
    {
        // The call is noted before writeNothing is looked at, so a producer that delivers no file
        // still leaves an entry. Device, version, extension and type are joined with spaces, as in
        // "Field 7 1070 dc 2".
        told.push_back(deviceName.str() + " " + std::to_string(deviceVersion) + " " + extension.str() + " " +
                       std::to_string(deviceType));
        if (writeNothing) return;
        outPath = tString(folder_ + "/job." + extension.str());
        // The stream is a temporary that closes at the end of this statement, so the whole file is
        // on disk before the path goes back to the caller.
        std::ofstream(outPath.str()) << "job for " << deviceName.str() << "\n";
    }
    std::vector<std::string> told;
    bool writeNothing = false;

private:
    std::string folder_;
};

} // namespace dravel_transfers_test

TEST(DravelTransfersTest, DownloadsAndUploadsReachTheDevice)
{
    using dravel_transfers_test::JobProducer;
    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    // Declared before the tDravel, so the scripted component is in place when the tDravel is made
    // and is destroyed after it.
    suite_testing::FakeDravel fake;
    fake.script().downloads = {{1, "/dl/A100.DAT"}, {1, "/dl/A101.DAT"}};
    tDravel dravel;

    tArrayOfStrings raw;
    ASSERT_EQ(dravel.Download(1, raw), 1);
    ASSERT_EQ(raw.GetSize(), 2);
    EXPECT_EQ(raw[0].str(), "/dl/A100.DAT");
    EXPECT_EQ(raw[1].str(), "/dl/A101.DAT");

    const std::string dictionary = dir.file("codes.ddf");
    std::ofstream(dictionary) << "dictionary\n";
    EXPECT_EQ(dravel.Upload(kUploadDataDictionary, "Field 7", tString(dictionary)), 1);

    JobProducer producer(dir.path());
    // With a producer there is no ready file: Upload passes the device's version, extension and
    // type on and sends whatever path comes back. Nothing has been scripted yet, so 1070, "dc" and
    // 2 are the fake's own starting values.
    EXPECT_EQ(dravel.Upload(tString("DC"), "Field 7", &producer), 1);
    fake.script().extension = "csv";
    fake.script().version = 1205;
    fake.script().deviceType = 4;
    EXPECT_EQ(dravel.Upload(kUploadCommaSeparatedPoints, "Field 8", &producer), 1);
    EXPECT_EQ(producer.told, (std::vector<std::string>{"Field 7 1070 dc 2", "Field 8 1205 csv 4"}));
    // Three uploads leave only two entries: sending a finished file does not ask the device for
    // its details, while each producer upload does.
    EXPECT_EQ(fake.script().asked, (std::vector<std::string>{"Field 7", "Field 8"}));

    // A reference, not a copy, so the size check after the last upload sees the list as it is by
    // then.
    const auto& got = fake.script().received;
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].kind + "|" + got[0].device + "|" + got[0].contents, "3|Field 7|dictionary\n");
    EXPECT_EQ(got[1].kind + "|" + got[1].path + "|" + got[1].contents, "DC|" + dir.file("job.dc") + "|job for Field 7\n");
    EXPECT_EQ(got[2].kind + "|" + got[2].path, "8|" + dir.file("job.csv"));

    // A producer that writes nothing sends nothing, and it is not a success.
    producer.writeNothing = true;
    EXPECT_EQ(dravel.Upload(tString("DC"), "Field 7", &producer), 0);
    EXPECT_EQ(got.size(), 3u);
    EXPECT_TRUE(prompter.Prompts().empty()) << "the producer tells the user itself";
}

TEST(DravelTransfersTest, EveryTransferFailsWithItsReason)
{
    using dravel_transfers_test::JobProducer;
    suite_testing::TempDir dir;
    const std::string file = dir.file("notes.txt");
    std::ofstream(file) << "notes\n";
    struct Case {
        const char* what;
        bool missing, connected, refuse;
        const char* reason;
    };
    // The first case keeps the device connected, so the missing component is the only thing that
    // can make its transfers fail.
    const std::vector<Case> cases = {
        {"no component", true, true, false, "The device connection component is not installed."},
        {"no device", false, false, false, "No field device is connected."},
        {"a refusing device", false, true, true, "The device refused the file."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        suite_testing::FakeDravel fake;
        fake.script().connected = k.connected;
        fake.script().refuse = k.refuse;
        fake.script().downloads = {{1, "/dl/A100.DAT"}};
        // Held in a pointer because only one case needs it. It lives to the end of the iteration,
        // so the class is there again for the next case.
        std::unique_ptr<ScopedMissingClass> gone;
        if (k.missing) gone = std::make_unique<ScopedMissingClass>("Corvane.Dravel");
        tDravel dravel;
        JobProducer producer(dir.path());

        tArrayOfStrings raw;
        // An entry put in beforehand shows that a failed download neither clears the list nor adds
        // to it.
        raw.Add("kept");
        EXPECT_EQ(dravel.Download(1, raw), k.refuse ? 1 : 0) << "a refusing device still hands out its files";
        if (!k.refuse) {
            EXPECT_EQ(dravel.LastError().str(), k.reason);
            ASSERT_EQ(raw.GetSize(), 1);
            EXPECT_EQ(raw[0].str(), "kept") << "the list is left as it was";
        }
        EXPECT_EQ(dravel.Upload(kUploadTextFile, "Field 7", tString(file)), 0);
        EXPECT_EQ(dravel.LastError().str(), k.reason);
        EXPECT_EQ(dravel.Upload(kUploadFeatureCodeFile, "Field 7", &producer), 0);
        EXPECT_EQ(dravel.LastError().str(), k.reason);
        // The text file upload never involves the producer. A refusing device is reached and
        // asked, so the second upload produces one file before the refusal; in the other cases the
        // upload stops earlier.
        EXPECT_EQ(producer.told.size(), k.refuse ? 1u : 0u) << "without a device nothing is produced";
        EXPECT_TRUE(fake.script().received.empty());
        // Without a device the download and both uploads fail, which makes three messages. A
        // refusing device lets the download through, which leaves two.
        EXPECT_EQ(prompter.Prompts().size(), k.refuse ? 2u : 3u) << "each failure is told once";
    }
}

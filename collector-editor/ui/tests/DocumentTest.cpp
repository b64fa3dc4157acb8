// The document of a DC file: opening with its RAW and BAK copies, saving, reverting, and the
// record operations with their undo.
#include "collector-editor/dcfile/DCTexts.h"
#include "collector-editor/dcfile/HobrinPaths.h"
#include "collector-editor/ui/tFennickDoc.h"
#include "collector-editor/ui/tFieldFormatter.h"

#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Profile.h"
#include "collector-editor/ui/tests/HobrinTestSupport.h"
#include "testing/TempDir.h"
#include "engine/base/tTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

namespace fennickdoc_test {

using hobrin::tCharString;
using hobrin::tDCRecord;
using hobrin::tFennickDoc;

// The header's date: the local date and time under the date and time converter's masks, of the
// clock given (here in a zone an hour east of UTC).
TEST(DocumentDate, TheHeadersDateIsTodayInLocalTimeThroughTheTimeConverter)
{
    struct Fixed : tClock {
        tTime Now() override { return tTime(tDate(2011, 7, 20), tDuration(10 * 3600.0 + 5 * 60.0)); }
    } clock;
    const char* was = std::getenv("TZ");
    const std::string saved = was ? was : "";
    setenv("TZ", "XXX-1", 1);
    tzset();
    const tCharString text = tFennickDoc::CurrentDateText(&clock);
    if (was) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    EXPECT_EQ(text, "20-Jul-11 11:05");
}

const std::string kFixtures = "../dcfile/tests/data";

class Document : public HobrinProgramTest {
protected:
    std::string Fixture(const char* name, const std::string& as)
    {
        return dir.write(as, suite_testing::readFile(kFixtures + "/" + name));
    }
    static std::string Lines(const tFennickDoc& doc)
    {
        std::string text;
        for (int i = 0; i < doc.RecordCount(); ++i)
            text += doc.RecordAt(i)->Definition().FormatLine(*doc.RecordAt(i)) + "\r\n";
        return text;
    }
};

// Save clears the modified flag: closing after it asks nothing, and the file holds the change.
TEST_F(Document, CloseAfterSaveAsksNothing)
{
    const std::string path = Fixture("kind00.dc", "saved.dc");
    tFennickDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    doc.SetModifiedFlag(TRUE);
    ASSERT_TRUE(doc.DoSave(path.c_str()));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(prompter.Prompts().empty());
    EXPECT_EQ(suite_testing::readFile(path).substr(2, 2), "ED");
}

TEST_F(Document, OpenMakesRawAndBakAndSavesBackAsEdited)
{
    const std::string original = suite_testing::readFile(kFixtures + "/kind00.dc");
    const std::string path = Fixture("kind00.dc", "job.dc");
    tFennickDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    EXPECT_TRUE(prompter.Prompts().empty());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.RecordAt(0)->GetText(1), "ED");
    EXPECT_EQ(suite_testing::readFile(dir.file("job.RAW")), original);
    EXPECT_EQ(suite_testing::readFile(dir.file("job.BAK")), original);
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    std::string expected = original;
    expected.replace(2, 2, "ED");
    EXPECT_EQ(suite_testing::readFile(path), expected);
    // Opened again: the header says ED, so the RAW copy is left alone.
    tFennickDoc again;
    ASSERT_TRUE(again.OnOpenDocument(path.c_str()));
    EXPECT_EQ(suite_testing::readFile(dir.file("job.RAW")), original);
    EXPECT_TRUE(prompter.Prompts().empty());
}

// The first copy is made once: the file opened again without being saved asks nothing and
// leaves the copy alone; a different file under the same name is asked about, Enter (the
// default) keeps the old copy and only an explicit Yes replaces it.
TEST_F(Document, TheFirstCopyIsNeverReplacedWithoutAChoice)
{
    const std::string original = suite_testing::readFile(kFixtures + "/kind00.dc");
    const std::string path = Fixture("kind00.dc", "job.dc");
    {
        tFennickDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    }
    tFennickDoc again;
    ASSERT_TRUE(again.OnOpenDocument(path.c_str()));
    EXPECT_TRUE(prompter.Prompts().empty()) << "the copy already holds the file";
    EXPECT_EQ(suite_testing::readFile(dir.file("job.RAW")), original);

    // Another download of the instrument under the same name.
    std::string other = original;
    other.replace(other.size() - 3, 1, other[other.size() - 3] == '1' ? "2" : "1");
    dir.write("job.dc", other);
    struct Case {
        int answer;   // 0: the box's default, as Enter takes it
        const std::string& rawAfter;
    } cases[] = {{0, original}, {IDNO, original}, {IDYES, other}};
    for (const Case& c : cases) {
        const std::size_t before = prompter.Prompts().size();
        if (c.answer) prompter.Answer(c.answer);
        tFennickDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        ASSERT_EQ(prompter.Prompts().size(), before + 1) << c.answer;
        EXPECT_EQ(MessageBoxDefaultButton(prompter.Prompts()[before].type), IDNO);
        EXPECT_EQ(suite_testing::readFile(dir.file("job.RAW")), c.rawAfter) << c.answer;
    }
}

TEST_F(Document, BakSettingAndAnExistingRaw)
{
    WritePrivateProfileString("Settings", "Create BAK", "0", hobrin::SettingsFile().c_str());
    const std::string path = Fixture("kind12.dc", "J12.DC");
    dir.write("J12.RAW", "older first copy");
    prompter.Answer(IDNO);
    tFennickDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].caption.GetString()), hobrin::LoadText(877));
    EXPECT_EQ(suite_testing::readFile(dir.file("J12.RAW")), "older first copy");
    // The question's default is No: Enter keeps the first copy.
    EXPECT_EQ(MessageBoxDefaultButton(prompter.Prompts()[0].type), IDNO);
    struct stat st {};
    EXPECT_NE(::stat(dir.file("J12.BAK").c_str(), &st), 0);
    // A file whose own extension is BAK gets no copy onto itself.
    WritePrivateProfileString("Settings", "Create BAK", "1", hobrin::SettingsFile().c_str());
    const std::string bak = Fixture("kind13.dc", "old.BAK");
    tFennickDoc other;
    ASSERT_TRUE(other.OnOpenDocument(bak.c_str()));
    EXPECT_EQ(suite_testing::readFile(bak), suite_testing::readFile(kFixtures + "/kind13.dc"));
}

TEST_F(Document, BadLinesAreReportedAndRevertReportsThemToo)
{
    const std::string good = suite_testing::readFile(kFixtures + "/kind12.dc");
    const std::size_t third = good.find("\r\n", good.find("\r\n") + 2) + 2;
    const std::string bad = good.substr(0, third) + "02NMSTN1            bad\r\n" + good.substr(third);
    const std::string path = dir.write("bad.dc", bad);
    tFennickDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    const std::string text = prompter.Prompts()[0].text.GetString();
    EXPECT_NE(text.find(hobrin::LoadText(40127) + " 3"), std::string::npos) << text;
    EXPECT_EQ(doc.RecordCount(), 9);
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    EXPECT_EQ(suite_testing::readFile(path).find("bad"), std::string::npos);
    // Revert brings back the file as collected and names the line it drops.
    doc.SetModifiedFlag(TRUE);
    EXPECT_FALSE(doc.Revert());
    ASSERT_EQ(prompter.Prompts().size(), 2u);
    EXPECT_NE(std::string(prompter.Prompts()[1].text.GetString()).find(hobrin::LoadText(40127) + " 3"),
              std::string::npos);
    EXPECT_EQ(suite_testing::readFile(path), bad);
    EXPECT_EQ(doc.RecordAt(0)->GetText(1), "ED");
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(Document, UnreadableFilesAreRefused)
{
    tFennickDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(dir.file("missing.dc").c_str()));
    EXPECT_FALSE(doc.OnOpenDocument(dir.write("garbage.dc", "\x01\x02 not a header\r\n").c_str()));
    ASSERT_EQ(prompter.Prompts().size(), 2u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()), hobrin::LoadText(264));
    EXPECT_EQ(std::string(prompter.Prompts()[1].text.GetString()), hobrin::LoadText(259));
    EXPECT_FALSE(doc.Valid());
}

// A RAW or BAK copy that cannot be written is reported by name; the file still opens. Revert
// without its RAW copy says so and leaves the records as they are.
TEST_F(Document, FailedCopiesAreReported)
{
    const std::string path = Fixture("kind00.dc", "copy.dc");
    // Folders where the copies would go: neither copy can be made.
    ASSERT_EQ(::mkdir(dir.file("copy.RAW").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(dir.file("copy.BAK").c_str(), 0700), 0);
    tFennickDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    ASSERT_EQ(prompter.Prompts().size(), 2u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()), hobrin::FormatText(40190, dir.file("copy.RAW")));
    EXPECT_EQ(std::string(prompter.Prompts()[1].text.GetString()), hobrin::FormatText(40190, dir.file("copy.BAK")));
    const int records = doc.RecordCount();
    EXPECT_GT(records, 1);
    EXPECT_FALSE(doc.Revert());
    ASSERT_EQ(prompter.Prompts().size(), 3u);
    EXPECT_EQ(std::string(prompter.Prompts()[2].text.GetString()), hobrin::FormatText(295, dir.file("copy.RAW")));
    EXPECT_EQ(doc.RecordCount(), records);
}

// Edit a field, insert a record, paste three, delete marked ones, undo each step.
TEST_F(Document, RecordOperationsAndUndo)
{
    const std::string path = Fixture("kind12.dc", "edit.dc");
    tFennickDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    const std::string opened = Lines(doc);
    const int count = doc.RecordCount();

    // Edit: the station's northing of record 3 (02).
    hobrin::tFieldFormatter formatter;
    auto edited = std::make_unique<tDCRecord>(*doc.RecordAt(3));
    tCharString reason;
    EXPECT_FALSE(formatter.Enter(*edited, 3, "12x", reason));
    ASSERT_TRUE(formatter.Enter(*edited, 3, "1234.5", reason)) << reason;
    doc.ReplaceRecord(3, std::move(edited));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(formatter.DisplayText(*doc.RecordAt(3), 3), "1234.500");
    doc.Undo();
    EXPECT_EQ(Lines(doc), opened);

    // Insert a note after record 4; a record inside the header block is refused with 40144.
    const int note = doc.Definitions()->IndexOfRecordNumber(13);
    EXPECT_EQ(doc.InsertRecord(4, note, true), 1);
    EXPECT_EQ(doc.RecordCount(), count + 1);
    EXPECT_EQ(doc.RecordAt(5)->Definition().RecordNumber(), 13);
    EXPECT_EQ(doc.InsertRecord(0, note, true), 0);
    EXPECT_EQ(std::string(prompter.Prompts().back().text.GetString()), hobrin::LoadText(40144));
    doc.Undo();
    EXPECT_EQ(Lines(doc), opened);

    // Copy records 4, 5, 6 and paste them after record 5: they stand at 6, 7, 8, marked.
    for (int i : {4, 5, 6})
        doc.SetMarked(i, true);
    EXPECT_EQ(doc.CopyMarked(), 1);
    doc.ClearMarks();
    EXPECT_EQ(doc.PasteState(), 1);
    EXPECT_EQ(doc.Paste(5), 1);
    EXPECT_EQ(doc.RecordCount(), count + 3);
    const std::vector<int> marked = {6, 7, 8};
    EXPECT_EQ(doc.Marks(), marked);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(doc.RecordAt(6 + k)->Buffer(), doc.RecordAt(k == 2 ? 9 : 4 + k)->Buffer()) << k;
    doc.Undo();
    EXPECT_EQ(Lines(doc), opened);

    // Delete marked records 4, 6 and 8 in one step; one Undo brings them all back.
    doc.ClearMarks();
    for (int i : {4, 6, 8})
        doc.SetMarked(i, true);
    EXPECT_EQ(doc.DeleteMarked(), 1);
    EXPECT_EQ(doc.RecordCount(), count - 3);
    EXPECT_TRUE(doc.NoneMarked());
    doc.Undo();
    EXPECT_EQ(Lines(doc), opened);

    // Another document does not paste this one's records; text on the system clipboard is state 2.
    tFennickDoc other;
    other.SetPathName(dir.file("other.dc").c_str(), FALSE);
    EXPECT_EQ(other.PasteState(), 0);
    ASSERT_TRUE(win::setClipboardText("some text"));
    EXPECT_EQ(other.PasteState(), 2);
    EXPECT_EQ(doc.PasteState(), 2);
    // Copying takes the system clipboard over again.
    doc.SetMarked(4, true);
    EXPECT_EQ(doc.CopyMarked(), 1);
    EXPECT_EQ(doc.PasteState(), 1);
    win::resetClipboard();
}

// A record 14 without its 15, the 12 it needs deleted: a save asks first; No writes nothing.
TEST_F(Document, RuleBreakAndRefusedSavesLeaveTheFile)
{
    const std::string path = Fixture("kind14.dc", "rules.dc");
    const std::string before = suite_testing::readFile(path);
    tFennickDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    // Swap records 2 (12) and 3 (15) so that 15 no longer follows a 14.
    auto r15 = std::make_unique<tDCRecord>(*doc.RecordAt(3));
    auto r12 = std::make_unique<tDCRecord>(*doc.RecordAt(2));
    doc.ReplaceRecord(2, std::move(r15));
    doc.ReplaceRecord(3, std::move(r12));
    EXPECT_EQ(doc.CheckRecords(), 2);
    const std::size_t asked = prompter.Prompts().size();
    EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
    EXPECT_EQ(prompter.Prompts().size(), asked + 1);
    EXPECT_EQ(suite_testing::readFile(path), before);

    // The save cannot be renamed into place: reported, the old file as it was.
    tFennickDoc clean;
    ASSERT_TRUE(clean.OnOpenDocument(Fixture("kind13.dc", "k13.dc").c_str()));
    const std::string folder = dir.file("taken.dc");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    dir.write("taken.dc/x", "x");
    EXPECT_FALSE(clean.OnSaveDocument(folder.c_str()));
    EXPECT_EQ(std::string(prompter.Prompts().back().caption.GetString()), hobrin::LoadText(40132));
    EXPECT_EQ(suite_testing::readFile(folder + "/x"), "x");
}

// Saved lines read back by the column layout.
TEST_F(Document, SavedLinesFollowTheColumns)
{
    const std::string path = Fixture("kind13.dc", "cols.dc");
    tFennickDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    hobrin::tFieldFormatter formatter;
    auto r = std::make_unique<tDCRecord>(*doc.RecordAt(3));
    tCharString reason;
    ASSERT_TRUE(formatter.Enter(*r, 2, "77", reason));
    ASSERT_TRUE(formatter.Enter(*r, 4, "-5.25", reason));
    ASSERT_TRUE(formatter.Enter(*r, 7, "NEW", reason));
    doc.ReplaceRecord(3, std::move(r));
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    const std::string saved = suite_testing::readFile(path);
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i)
        start = saved.find("\r\n", start) + 2;
    const std::string line = saved.substr(start, saved.find("\r\n", start) - start);
    const hobrin::tDCRecordDefinition& d = doc.RecordAt(3)->Definition();
    auto field = [&](int i) { return line.substr(static_cast<std::size_t>(d.FieldColumn(i)), static_cast<std::size_t>(d.FieldWidth(i))); };
    EXPECT_EQ(field(2), "  77");
    EXPECT_EQ(field(4), "-5.2500000");
    EXPECT_EQ(field(7), "NEW             ");
    EXPECT_EQ(line.size(), static_cast<std::size_t>(d.LineWidth()));
}

}  // namespace fennickdoc_test

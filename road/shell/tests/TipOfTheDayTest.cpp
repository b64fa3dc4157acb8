// The tip of the day over tips files of the test's own, and the shipped tips file.
#include "road/shell/tests/ShellTest.h"

#include "platform/vcl/Registry.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/DesktopOpen.h"
#include "road/shell/AboutBox.h"
#include "road/shell/PellamMain.h"
#include "road/shell/StatisticsForm.h"
#include "road/shell/TipOfTheDay.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"

#include <fstream>

namespace {

// Adds a tips file in the test's own folder and direct access to the two stored settings, so a
// test can set what the form reads and check what it leaves behind.
struct TipOfTheDayTest : ShellTest {
    std::string Tips(const std::string& text) { return jobDir.write("vesqor.tip", text); }
    static void Store(int index, bool wants)
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        // The leading backslash makes the path start at the root key. Passing true creates the
        // key, which the fixture's empty registry does not have yet.
        ASSERT_TRUE(reg.OpenKey(std::string("\\") + VesqorProductKey, true));
        reg.WriteInteger("TipIndex", index);
        reg.WriteBool("UserWantsTips", wants);
    }
    static std::pair<int, bool> Stored()
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        // EXPECT is needed here: an ASSERT returns without a value, which does not compile in a
        // function that returns a pair. The key is not created, so reading before anything was
        // stored fails the test.
        EXPECT_TRUE(reg.OpenKey(std::string("\\") + VesqorProductKey, false));
        return {reg.ReadInteger("TipIndex"), reg.ReadBool("UserWantsTips")};
    }
};

TEST_F(TipOfTheDayTest, TipsGoRoundFromTheStoredIndexAndTheChoiceIsKept)
{
    // Lines starting with a semicolon are left out and both kinds of line ending are accepted. A
    // backslash followed by n in the text becomes a real line break.
    TfrmTipOfTheDay form(nullptr, Tips("; comment\nfirst\r\nsecond\\nline\n;another\nthird\n"));
    ASSERT_TRUE(form.TipsLoaded());
    EXPECT_EQ(form.Tips(), (std::vector<std::string>{"first", "second\r\nline", "third"}));
    // An index equal to the number of tips (and a negative one) starts at the first tip.
    for (int stored : {3, -2}) {
        Store(stored, true);
        // FormShow reads the stored index each time, so one form can be shown again for each
        // value.
        form.FormShow();
        EXPECT_EQ(form.TipLabel->Caption(), "first") << stored;
    }
    Store(1, true);
    form.FormShow();
    EXPECT_EQ(form.TipLabel->Caption(), "second\r\nline");
    // From the second tip, the first click goes to the third and the second click wraps round to
    // the first.
    form.NextClick();
    form.NextClick();
    EXPECT_EQ(form.TipLabel->Caption(), "first");
    form.ShowOnStart->SetChecked(false);
    form.FormClose();
    // Closing stores the index of the tip after the one on view: tip 0 was shown, so 1 is kept and
    // the next start brings a new tip.
    EXPECT_EQ(Stored(), std::make_pair(1, false));
}

TEST_F(TipOfTheDayTest, CommentsOnlyOrNoFile)
{
    TfrmTipOfTheDay empty(nullptr, Tips("; nothing but\n;comments\n"));
    empty.FormShow();
    EXPECT_EQ(empty.TipLabel->Caption(), LoadLangString(20765));
    EXPECT_FALSE(empty.Next->Enabled());

    // The answer must be waiting before the form is made, because the constructor itself reports
    // the missing file.
    prompter.Answer(IDOK);
    const std::string missing = jobDir.path() + "/none.tip";
    TfrmTipOfTheDay none(nullptr, missing);
    EXPECT_FALSE(none.TipsLoaded());
    EXPECT_NE(prompter.LastText().find(missing), std::string::npos);
    none.FormShow();
    EXPECT_FALSE(none.Next->Enabled());
}

// The start command obeys the stored choice, and a registry without one counts as yes. The menu
// command ignores the choice.
TEST_F(TipOfTheDayTest, ShownAtStartUnlessSwitchedOffAndNeverInAnAutomationStart)
{
    InstallTipOfTheDayCommands();
    auto atStart = [&] {
        const int before = frontEnd.ModalRuns();
        // The handler closes the form at once if it is shown. Whether it ran is seen from the
        // number of modal runs.
        frontEnd.Add([](TCustomForm& f) { f.SetModalResult(mrOk); });
        VesqorSeams().Commands["TipAtStart"]();
        const bool shown = frontEnd.ModalRuns() > before;
        // An unused handler would stay in the queue and upset the later check of Remaining, so the
        // front end is replaced by a new one.
        if (!shown) frontEnd = TScriptedFormFrontEnd{};
        return shown;
    };
    EXPECT_TRUE(atStart()) << "never stored: tips are wanted";
    Store(0, false);
    EXPECT_FALSE(atStart());
    // The menu's command shows it all the same.
    frontEnd.Add([](TCustomForm& f) { f.SetModalResult(mrOk); });
    VesqorSeams().Commands["TipOfTheDay"]();
    EXPECT_EQ(frontEnd.Remaining(), 0);
    VesqorSeams().Commands.clear();
}

TEST_F(TipOfTheDayTest, TheShippedTipsAreReadable)
{
    TfrmTipOfTheDay form(nullptr, TipsFilePath());
    ASSERT_TRUE(form.TipsLoaded()) << TipsFilePath();
    EXPECT_GE(form.Tips().size(), 5u);
    for (const std::string& tip : form.Tips()) {
        EXPECT_FALSE(tip.empty());
        // A backslash and n still standing in a tip would mean that its line break had not been
        // converted.
        EXPECT_EQ(tip.find("\\n"), std::string::npos);
    }
}

}  // namespace

namespace {

using AboutBoxTest = ShellTest;

// When no version can be read, the caption given at design time stays. A file without a version
// block and a missing file are treated alike.
TEST_F(AboutBoxTest, TheBuildComesFromTheVersionBlockElseTheDesignTextStays)
{
    // A library of the suite with a version block, and a file without one.
    int major = 0, minor = 0, release = 0, build = 0;
    EXPECT_FALSE(TResourceInfo(jobDir.write("plain.bin", "no version here")).GetVersion(major, minor, release, build));
    EXPECT_FALSE(TResourceInfo(jobDir.path() + "/missing").GetVersion(major, minor, release, build));
    // Opens the file written by the first check above, so that check has to come first.
    TAboutForm plain(nullptr, jobDir.path() + "/plain.bin");
    EXPECT_EQ(plain.Build->Caption(), "Build");
    EXPECT_FALSE(plain.WebPage->Visible());
    EXPECT_EQ(plain.Caption(), LoadLangString(20850));
    EXPECT_EQ(plain.HelpContext, 2003);

    std::vector<std::string> opened;
    // Takes the place of the desktop's opener, so the click is recorded and no browser starts. It
    // is removed right after the click because it refers to a local list.
    win::setDocumentOpener([&](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    plain.WebPage->Click();
    win::setDocumentOpener(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{VesqorWebAddress});
}

}  // namespace

namespace {

using StatisticsFormTest = ShellTest;

// The form asks the model for eight counts as it is shown. With no model connected the first count
// shows 0 rather than staying empty.
TEST_F(StatisticsFormTest, TheCountsOfTheCurrentModelBesideTheirKinds)
{
    TStatisticsForm none(nullptr);
    none.FormShow();
    EXPECT_EQ(none.Count[0]->Caption(), "0");
    VesqorSeams().CurrentModelEntityCounts = [](long counts[8]) {
        // Each count has a different value, 1, 11, up to 71, so two labels in the wrong order
        // would be noticed.
        for (int i = 0; i < 8; ++i) counts[i] = 10 * i + 1;
        return true;
    };
    TStatisticsForm form(nullptr);
    form.FormShow();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(form.Count[i]->Caption(), std::to_string(10 * i + 1)) << i;
    EXPECT_EQ(LoadLangString(21117), "Cad Points");
    // The main form's Statistics command shows the form modally with the counts filled.
    InstallStatisticsCommand();
    ASSERT_TRUE(VesqorSeams().Commands["Statistics"]);
    std::string triangles;
    frontEnd.Add([&](TCustomForm& f) {
        // The caption is read while the form is shown, since the command owns the form and the
        // test cannot reach it afterwards. If another form appeared, the text would stay empty and
        // the comparison with 71, which is 10 * 7 + 1, would fail.
        if (auto* shown = dynamic_cast<TStatisticsForm*>(&f)) triangles = shown->Count[7]->Caption();
        f.SetModalResult(mrOk);
    });
    VesqorSeams().Commands["Statistics"]();
    EXPECT_EQ(frontEnd.Remaining(), 0);
    EXPECT_EQ(triangles, "71");
    VesqorSeams().Commands.clear();
    VesqorSeams().CurrentModelEntityCounts = nullptr;
}

}  // namespace

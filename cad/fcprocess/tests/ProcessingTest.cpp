// The processing command on an open project: the dialog's defaults and browsing, the library
// check and conversion, the command's roads with their report, the run over coded points in one
// undo step, and the run on import.
#include "../../shell/tests/CADTestSupport.h"
#include "cad/fcprocess/tFCArgumentList.h"
#include "cad/fcprocess/tFCProcessing.h"
#include "cad/featurecode/tFCLibrary.h"
#include "cad/featurecode/tFCSeams.h"
#include "cad/featurecode/tOldFCLibraryReader.h"
#include "cad/featurecode/tFCProcedureCompiler.h"
#include "framework/app/tGeneralStrDlg.h"
#include "framework/app/tReporterHTML.h"
#include "desktop/shell/tMainFrame.h"
#include "desktop/shell/tStatusBar.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tOSDirectory.h"
#include "engine/db/tTableQuery.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/Wnd.h"

#include "platform/win/WaitCursor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

class FeatureCodeCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        tFCSeams::Reset();
        tFCSchema::Override() = tFCSchema();
        ASSERT_TRUE(app.Start());
        home = app.shell.dir.file("home");
        std::filesystem::create_directories(home + "/System");
        tOSDirectory::Initialise(tString((home + "/brannock").c_str()));
        tReporterBase::SetReportsDirectory(app.shell.dir.file("Reports").c_str());
        tReporterBase::SetViewer([](const tString&) { return true; });
    }
    void TearDown() override
    {
        tReporterBase::SetViewer(nullptr);
        tFCSeams::Reset();
    }
    // A project whose points carry the codes, each at its easting and northing.
    struct Point {
        const char* name;
        const char* code;
        double east, north;
    };
    void Open(const std::vector<Point>& points, const std::string& more = "")
    {
        std::string sql;
        for (const Point& p : points)
            sql += std::string("INSERT INTO Point (Name, FeatureCode, Easting, Northing, Elevation) VALUES ('") + p.name +
                   "', '" + p.code + "', " + std::to_string(p.east) + ", " + std::to_string(p.north) + ", 0);";
        ASSERT_TRUE(app.Open("fc", sql + more));
    }
    std::string System(const std::string& name) const { return home + "/System/" + name; }
    void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::string Sql(const std::string& sql)
    {
        std::string out;
        for (const std::string& row : cad_test::Sql(app.Database(), sql))
            out += (out.empty() ? "" : "\n") + row;
        return out;
    }
    long PointTable()
    {
        tTableQuery query;
        return query.PointTableID();
    }
    KodrinClient* Client() { return tCADSubSystem::TheClient(); }
    // Makes the points of the names the current selection.
    void Select(const std::vector<std::string>& names)
    {
        tSelectionSet set;
        for (const std::string& n : names)
            set.Append(PointTable(), std::stol(Sql("SELECT PointID FROM Point WHERE Name='" + n + "'")));
        Client()->TheSelectionSet(set, 0);
    }
    void StoreSet(const std::string& name, const std::vector<std::string>& points)
    {
        tSelectionSet set;
        for (const std::string& n : points)
            set.Append(PointTable(), std::stol(Sql("SELECT PointID FROM Point WHERE Name='" + n + "'")));
        set.SaveToDatabase(tSelectionSet::ID(tString(name.c_str())), 1);
    }
    std::string Text(unsigned id, const std::string& a = "", const std::string& b = "")
    {
        std::string p = FCText(id).GetString();
        for (const auto& [mark, value] : {std::pair<std::string, std::string>{"%1", a}, {"%2", b}})
            if (const size_t at = p.find(mark); at != std::string::npos)
                p.replace(at, 2, value);
        return p;
    }
    std::string Report() const
    {
        std::ifstream in(tReporterBase::GetFullReportFileName(FCText(2199), 17, 0).GetString());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The report's sections in the order they were written.
    std::vector<std::string> Sections() const
    {
        std::vector<std::string> out;
        const std::string r = Report();
        for (size_t at = r.find("data-section=\""); at != std::string::npos; at = r.find("data-section=\"", at + 1)) {
            const size_t start = at + 14;
            out.push_back(r.substr(start, r.find('"', start) - start));
        }
        return out;
    }
    // Runs the command with the dialog scripted: the script sees the dialog initialised.
    void Run(const std::function<void(tProcessFCDialog&)>& script)
    {
        CScriptedFrontEnd front;
        CFrontEndScope scope(front);
        front.Add([&](CWnd& wnd) { script(dynamic_cast<tProcessFCDialog&>(wnd)); });
        RunFeatureCodeProcessing(nullptr);
    }
    static void Choose(tProcessFCDialog& d, const char* library)
    {
        d.LibraryBox().SetWindowText(library);
        d.OnOK();
    }

    cad_test::CADShell app;
    std::string home;
    CScriptedPrompter prompter;
};

const char* const kLibrary = "table Point\nmatch FeatureCode\n"
                             "procedure FENCE\nbegin\nJoin\nLines\nend\n"
                             "procedure TREE\nbegin\nthis.\"Description\" := Tree\nSelect(this, Trees)\nend\n";

// The defaults of the dialog: the radios by the current selection, the default stored set by the
// saved name, the last set and the recompute's vector set.
TEST_F(FeatureCodeCommand, DialogDefaults)
{
    Open({{"1", "FENCE", 10, 10}});
    struct Case {
        std::vector<std::string> sets;
        const char* saved;  // null: no key
        const char* vectors;
        const char* chosen;  // "" none
    };
    const Case cases[] = {
        {{"A", "B"}, nullptr, nullptr, "B"},
        {{"A", "B"}, "A", nullptr, "A"},
        {{"A", "Recomputation Vectors"}, nullptr, nullptr, "A"},
        {{"Recomputation Vectors"}, nullptr, nullptr, "Recomputation Vectors"},
        {{"A", "Mine"}, nullptr, "Mine", "A"},
        {{"A", "B"}, "Gone", nullptr, ""},
    };
    for (const Case& c : cases) {
        Sql("DELETE FROM [Selection Set Name]");
        for (const std::string& s : c.sets)
            StoreSet(s, {"1"});
        WritePrivateProfileString("Feature Coding", "Last FC Selection Set", c.saved, (app.project + "/qvx_v160.ini").c_str());
        WritePrivateProfileString("Recomputation", "Computed Vector Set Name", c.vectors,
                                  (app.project + "/qvx_v160.ini").c_str());
        tSelectionSet none;
        Client()->TheSelectionSet(none, 0);
        std::string chosen = "?";
        bool currentEnabled = true, currentChecked = true;
        Run([&](tProcessFCDialog& d) {
            chosen = d.SetList().GetCurSel() < 0 ? "" : d.SetList().GetLBText(d.SetList().GetCurSel()).GetString();
            currentEnabled = d.CurrentSelectionButton().IsWindowEnabled() != 0;
            currentChecked = d.CurrentSelectionButton().GetCheck() == 1;
            d.OnCancel();
        });
        EXPECT_EQ(chosen, c.chosen) << c.sets.size() << (c.saved ? c.saved : "-");
        EXPECT_FALSE(currentEnabled);
        EXPECT_FALSE(currentChecked);
    }

    // A current selection checks its radio; a chosen set switches to the set's radio; without
    // stored sets the set's radio and the list are disabled; the library box starts with the
    // default library.
    Select({"1"});
    Run([&](tProcessFCDialog& d) {
        EXPECT_EQ(d.CurrentSelectionButton().GetCheck(), 1);
        d.SetList().SetCurSel(0);
        d.OnSelectionSetChange();
        EXPECT_EQ(d.CurrentSelectionButton().GetCheck(), 0);
        EXPECT_EQ(d.SelectionSetButton().GetCheck(), 1);
        CString library;
        d.LibraryBox().GetWindowText(library);
        EXPECT_EQ(std::string(library), "default.fcl");
        d.OnCancel();
    });
    Sql("DELETE FROM [Selection Set Name]");
    Run([&](tProcessFCDialog& d) {
        EXPECT_FALSE(d.SelectionSetButton().IsWindowEnabled());
        EXPECT_FALSE(d.SetList().IsWindowEnabled());
        d.OnCancel();
    });
}

// Browsing: a file of the system folder goes into the box by its name, one elsewhere by its path;
// OK with a bare name, found in the system folder without regard to case, saves its full path.
TEST_F(FeatureCodeCommand, BrowseAndTheSavedLibrary)
{
    Open({{"1", "FENCE", 10, 10}});
    Select({"1"});
    Write(System("Default.fcl"), kLibrary);
    const std::string elsewhere = app.shell.dir.file("roads.fcl");
    Write(elsewhere, kLibrary);
    CScriptedChooser chooser;
    CChooserScope chooserScope(chooser);
    chooser.AnswerFile({CString(System("Default.fcl").c_str())});
    chooser.AnswerFile({CString(elsewhere.c_str())});
    std::vector<std::string> boxes;
    CPrompterScope prompts(prompter);
    Run([&](tProcessFCDialog& d) {
        for (int i = 0; i < 2; ++i) {
            d.OnBrowse();
            CString text;
            d.LibraryBox().GetWindowText(text);
            boxes.push_back(text.GetString());
        }
        Choose(d, "default.fcl");
    });
    EXPECT_EQ(boxes, (std::vector<std::string>{"Default.fcl", elsewhere}));
    // The dialog saved the full path of the library, and the next dialog starts with it.
    std::string restored;
    Run([&](tProcessFCDialog& d) {
        CString text;
        d.LibraryBox().GetWindowText(text);
        restored = text.GetString();
        d.OnCancel();
    });
    EXPECT_EQ(restored, System("Default.fcl"));
}

// A missing library keeps the dialog open with 314; Cancel changes neither the project nor its
// ini file.
TEST_F(FeatureCodeCommand, MissingLibraryAndCancel)
{
    Open({{"1", "FENCE", 10, 10}, {"2", "FENCE", 20, 10}});
    StoreSet("Fences", {"1", "2"});
    CPrompterScope prompts(prompter);
    prompter.Answer(IDOK);
    bool stillOpen = false;
    Run([&](tProcessFCDialog& d) {
        d.SetList().SetCurSel(0);
        Choose(d, "nothing.fcl");
        stillOpen = d.m_hWnd != nullptr;
        d.OnCancel();
    });
    EXPECT_EQ(prompter.LastText(), Text(314, "nothing.fcl"));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Line"), "0");
    std::ifstream ini(app.project + "/qvx_v160.ini");
    std::stringstream text;
    text << ini.rdbuf();
    EXPECT_EQ(text.str().find("Feature Coding"), std::string::npos);
}

// The coded points turned into line work in one undo step: the fences' lines, the tree's field and
// set, the new records one stored set; the report's sections in order; undo removes the lines.
TEST_F(FeatureCodeCommand, ProcessingRunsInOneUndoStep)
{
    Open({{"1", "FENCE", 10, 10}, {"2", "FENCE", 20, 10}, {"3", "FENCE", 20, 20}, {"4", "TREE", 5, 5}});
    Write(System("fc.fcl"), kLibrary);
    StoreSet("Survey", {"1", "2", "3", "4"});
    CPrompterScope prompts(prompter);
    std::vector<bool> hourglass;
    const win::WaitCursorObserver previous = win::setWaitCursorObserver([&](bool shown) { hourglass.push_back(shown); });
    Run([&](tProcessFCDialog& d) {
        d.SetList().SetCurSel(0);
        d.OnSelectionSetChange();
        Choose(d, "fc.fcl");
    });
    win::setWaitCursorObserver(previous);
    ASSERT_FALSE(hourglass.empty()) << "the run shows the hourglass";
    EXPECT_TRUE(hourglass.front());
    EXPECT_FALSE(hourglass.back());
    EXPECT_EQ(win::waitCursorCount(), 0);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Line"), "2");
    EXPECT_EQ(Sql("SELECT Description FROM Point WHERE Name='4'"), "Tree");
    EXPECT_EQ(Sql("SELECT [Selection set name] FROM [Selection Set Name] ORDER BY 1"), "Feature Code Processing\nSurvey\nTrees");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM [Selection Set Data] d JOIN [Selection Set Name] n ON "
                  "d.[Selection set name ID] = n.[Selection set name ID] "
                  "WHERE n.[Selection set name] = 'Feature Code Processing'"),
              "2");
    char value[64] = {};
    GetPrivateProfileString("Feature Coding", "Last FC Selection Set", "", value, sizeof value,
                            (app.project + "/qvx_v160.ini").c_str());
    EXPECT_EQ(std::string(value), "Survey");
    const std::vector<std::string> sections = Sections();
    const std::vector<std::string> expected{"report header", "FCProSelection", "FCProLibrary", "ReadingLibraryTitle",
                                            "PreparingLibraryTitle", "ProcessingSelection", "FCProCompleted"};
    EXPECT_EQ(sections, expected) << Report();
    EXPECT_NE(Report().find(System("fc.fcl")), std::string::npos);
    const std::string report = tReporterBase::GetFullReportFileName(FCText(2199), 17, 0).GetString();
    EXPECT_EQ(std::system(("xmllint --html --noout '" + report + "' 2>/dev/null").c_str()), 0);

    Client()->TheUndoManager()->Undo();
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Line"), "0");
    EXPECT_EQ(Sql("SELECT Description FROM Point WHERE Name='4'"), "");
}

// A library whose text cannot be read is named with the reader's error, and nothing is processed;
// the current selection comes back.
TEST_F(FeatureCodeCommand, LibraryTextErrorsStopTheRun)
{
    Open({{"1", "FENCE", 10, 10}, {"2", "FENCE", 20, 10}});
    Write(System("bad.fcl"), "table Point\nmatch FeatureCode\nprocedure FENCE\nbegin\nJoin\n");
    Select({"1", "2"});
    CPrompterScope prompts(prompter);
    prompter.Answer(IDOK);
    Run([&](tProcessFCDialog& d) { Choose(d, "bad.fcl"); });
    EXPECT_EQ(prompter.LastText().rfind(Text(691, System("bad.fcl"), "").substr(0, 20), 0), 0u) << prompter.LastText();
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Line"), "0");
    EXPECT_EQ(Client()->TheSelectionSet()->Count(), 2u);
    const std::vector<std::string> sections = Sections();
    ASSERT_FALSE(sections.empty());
    EXPECT_EQ(sections.back(), "ReadingLibraryTitle");
}

// Errors of the library's text: in display mode 4 the user is asked with the log button, the
// marks cleared first; in another mode the user is told and the run goes on; warnings show nothing.
TEST_F(FeatureCodeCommand, LibraryMessagesAreConfirmed)
{
    Open({{"1", "FENCE", 10, 10}});
    const tString category = FCText(58726);
    struct Case {
        int mode;
        bool error;
        int answer;
        int result;
        int dialogs;
        int boxes;
    };
    const Case cases[] = {
        {4, true, IDOK, 1, 1, 0},
        {4, true, IDCANCEL, 0, 1, 0},
        {2, true, 0, 1, 0, 1},
        {4, false, 0, 1, 0, 0},
        {2, false, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        desktopfw::tSysLog log;
        log.SetLogDisplayMode(c.mode);
        // The report opens with no marks of an earlier run (the case before left its error).
        OpenProcessingReport(log, "lib.fcl", "");
        if (c.error)
            log.ErrorLine(category, "a bad line");
        log.MessageLine(category, "a warning");
        CScriptedFrontEnd front;
        CFrontEndScope scope(front);
        std::string extra;
        bool marksCleared = false;
        int dialogs = 0;
        front.Add([&](CWnd& wnd) {
            ++dialogs;
            marksCleared = !desktopfw::tSysLog::MessageIssued(category, desktopfw::tSysLog::mtError) &&
                           !desktopfw::tSysLog::MessageIssued(category, desktopfw::tSysLog::mtWarning);
            CString caption;
            if (CWnd* button = wnd.GetDlgItem(3))
                button->GetWindowText(caption);
            extra = caption.GetString();
            c.answer == IDOK ? static_cast<tDialog&>(wnd).OnOK() : static_cast<tDialog&>(wnd).OnCancel();
        });
        CScriptedPrompter boxes{IDOK};
        CPrompterScope prompts(boxes);
        EXPECT_EQ(ConfirmLibraryMessages(log), c.result) << c.mode << c.error << c.answer;
        EXPECT_EQ(dialogs, c.dialogs);
        EXPECT_EQ(static_cast<int>(boxes.Prompts().size()), c.boxes);
        if (c.dialogs) {
            EXPECT_TRUE(marksCleared);
        }
        if (c.boxes)
            EXPECT_EQ(boxes.LastText(), Text(688));
        CloseProcessingReport(log);
        EXPECT_EQ(desktopfw::tSysLog::Global(), nullptr);
    }
    const std::vector<std::string> sections = Sections();
    EXPECT_EQ(sections, (std::vector<std::string>{"report header", "FCProLibrary"})) << "no selection, no section";
}

// An old library is converted into a file the user chooses; a refused write says so and the
// library is not used.
TEST_F(FeatureCodeCommand, OldLibrariesAreConverted)
{
    Open({{"1", "FENCE", 10, 10}});
    const std::string old = System("roads.dat");
    Write(old, "Road codes\r\nVersion 6 of file format\r\nC KERB             CCP\r\n");
    Write(System("current.fcl"), kLibrary);
    CPrompterScope prompts(prompter);
    CScriptedChooser chooser;
    CChooserScope chooserScope(chooser);

    tString library("current.fcl");
    EXPECT_EQ(CheckLibraryFormat(library), 1);
    EXPECT_EQ(library, System("current.fcl").c_str());
    EXPECT_TRUE(prompter.Prompts().empty());

    prompter.Answer(IDYES);
    prompter.Answer(IDOK);
    chooser.AnswerFile({CString(System("roads.fcl").c_str())});
    library = "roads.dat";
    EXPECT_EQ(CheckLibraryFormat(library), 1);
    EXPECT_EQ(library, "roads.fcl");
    ASSERT_EQ(prompter.Prompts().size(), 2u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()), Text(692, old));
    EXPECT_EQ(prompter.LastText(), Text(693));
    EXPECT_TRUE(std::filesystem::exists(System("roads.fcl")));

    prompter.Answer(IDNO);
    library = "roads.dat";
    EXPECT_EQ(CheckLibraryFormat(library), 0);

    tOldFCLibraryReader::WriteWatch() = [](const std::string&) { return false; };
    prompter.Answer(IDYES);
    prompter.Answer(IDOK);
    chooser.AnswerFile({CString(System("full.fcl").c_str())});
    library = "roads.dat";
    EXPECT_EQ(CheckLibraryFormat(library), 0);
    tOldFCLibraryReader::WriteWatch() = nullptr;
    EXPECT_EQ(prompter.LastText(), Text(57122, System("full.fcl")));
    EXPECT_FALSE(std::filesystem::exists(System("full.fcl")));
}

// An old library converted when it is chosen keeps its procedures: its fence code joins the
// fence's points with lines in the run that converted it, with no message about the library.
TEST_F(FeatureCodeCommand, AConvertedOldLibraryDrawsTheLineWorkOfItsProcedures)
{
    Open({{"F1", "FENCE", 0, 0}, {"F2", "FENCE", 10, 0}, {"F3", "FENCE", 10, 10}, {"T1", "TREE", 50, 50}});
    // A point code FENCE (its code in columns 2-17, the kind from 19) with a description, a join
    // (statement 23, 1: Join) and straight lines (statement 25, 0: Lines).
    Write(System("fences.dat"), "Fence codes\r\nVersion 6 of file format\r\n"
                                "C FENCE            PC\r\nD Fence line\r\n"
                                "F 23            1\r\nF 25            0\r\n");
    Select({"F1", "F2", "F3", "T1"});
    CPrompterScope prompts(prompter);
    CScriptedChooser chooser;
    CChooserScope chooserScope(chooser);
    prompter.Answer(IDYES);
    prompter.Answer(IDOK);
    chooser.AnswerFile({CString(System("fences.fcl").c_str())});
    Run([&](tProcessFCDialog& d) { Choose(d, "fences.dat"); });
    std::vector<std::string> texts;
    for (const CPrompt& p : prompter.Prompts())
        texts.emplace_back(p.text.GetString());
    EXPECT_EQ(texts, (std::vector<std::string>{Text(692, System("fences.dat")), Text(693)}));
    ASSERT_TRUE(std::filesystem::exists(System("fences.fcl")));
    EXPECT_EQ(Sql("SELECT s.Name || '-' || e.Name FROM Line l JOIN Point s ON s.PointID = l.StartPointID "
                  "JOIN Point e ON e.PointID = l.EndPointID ORDER BY l.[Line ID]"),
              "F1-F2\nF2-F3");
}

// On import: nothing without the project option; with it the imported points get their line
// work, and a library that cannot be read is named in the status bar.
TEST_F(FeatureCodeCommand, ProcessingOnImport)
{
    Open({{"1", "FENCE", 10, 10}, {"2", "FENCE", 20, 10}, {"3", "FENCE", 20, 20}});
    Write(System("Default.fcl"), kLibrary);
    tSelectionSet imported;
    for (const char* n : {"1", "2", "3"})
        imported.Append(PointTable(), std::stol(Sql(std::string("SELECT PointID FROM Point WHERE Name='") + n + "'")));
    const std::string ini = app.project + "/qvx_v160.ini";
    ProcessFeatureCodesOnImport(imported);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Line"), "0");
    WritePrivateProfileString("General", "Feature Code On Import", "1", ini.c_str());
    // The run shows the wait cursor while it works, and only then.
    int shown = 0;
    const win::WaitCursorObserver before = win::setWaitCursorObserver([&](bool on) { shown += on ? 1 : 0; });
    ProcessFeatureCodesOnImport(imported);
    win::setWaitCursorObserver(before);
    EXPECT_GE(shown, 1);
    EXPECT_EQ(win::waitCursorCount(), 0);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Line"), "2");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM [Selection Set Name]"), "0") << "no output set is stored";
    WritePrivateProfileString("General", "Feature Code Library", "missing.fcl", ini.c_str());
    ProcessFeatureCodesOnImport(imported);
    EXPECT_EQ(std::string(app.shell.Frame()->StatusBar()->GetPaneText(0)), Text(57123, "missing.fcl"));
}

// The library chooser: its saved values come back, a disabled option keeps its saved state, the
// message's answer is the full path of the system folder's library, Cancel chooses nothing.
TEST_F(FeatureCodeCommand, LibraryChooser)
{
    Open({{"1", "FENCE", 10, 10}});
    Write(System("Default.fcl"), kLibrary);
    Write(System("roads.fcl"), kLibrary);
    CPrompterScope prompts(prompter);
    {
        CScriptedFrontEnd front;
        CFrontEndScope scope(front);
        front.Add([&](CWnd& wnd) {
            auto& d = dynamic_cast<tSelectFCLibraryDialog&>(wnd);
            CString text;
            d.LibraryBox().GetWindowText(text);
            EXPECT_EQ(std::string(text), "default.fcl");
            EXPECT_TRUE(d.OptionBox().IsWindowEnabled());
            d.OptionBox().SetCheck(1);
            d.LibraryBox().SetWindowText("roads.fcl");
            d.OnOK();
        });
        tSelectFCLibraryDialog dialog;
        EXPECT_EQ(dialog.optionEnabled, 1);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        tString library;
        dialog.GetLibrary(library);
        EXPECT_EQ(library, System("roads.fcl").c_str());
        EXPECT_EQ(dialog.MakeDataDictionary(), 1);
    }
    {
        CScriptedFrontEnd front;
        CFrontEndScope scope(front);
        bool enabled = true;
        int checked = -1;
        std::string box;
        front.Add([&](CWnd& wnd) {
            auto& d = dynamic_cast<tSelectFCLibraryDialog&>(wnd);
            enabled = d.OptionBox().IsWindowEnabled() != 0;
            checked = d.OptionBox().GetCheck();
            CString text;
            d.LibraryBox().GetWindowText(text);
            box = text.GetString();
            d.OnOK();
        });
        tSelectFCLibraryDialog dialog;
        dialog.optionEnabled = 0;
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_FALSE(enabled);
        EXPECT_EQ(checked, 1);
        EXPECT_EQ(box, System("roads.fcl"));
        EXPECT_EQ(dialog.MakeDataDictionary(), 1);
    }
    // The answer of the library message: the chooser with its option off.
    const auto& choose = tCADSeams::Current().chooseFeatureCodeLibrary;
    ASSERT_TRUE(static_cast<bool>(choose));
    for (const bool ok : {true, false}) {
        CScriptedFrontEnd front;
        CFrontEndScope scope(front);
        front.Add([&](CWnd& wnd) {
            auto& d = dynamic_cast<tSelectFCLibraryDialog&>(wnd);
            EXPECT_FALSE(d.OptionBox().IsWindowEnabled());
            d.LibraryBox().SetWindowText("default.fcl");
            ok ? d.OnOK() : d.OnCancel();
        });
        tString path;
        EXPECT_EQ(choose(path), ok);
        EXPECT_EQ(path, ok ? System("Default.fcl").c_str() : "");
    }
}

// A surveyed plot through the command: a fence closed by its last code, a kerb drawn as a curve, a
// building squared off by a rectangle from taped distances, and trees with their captured height,
// their point style made by name, their label and their set.
TEST_F(FeatureCodeCommand, SurveyedPlotBecomesLineWork)
{
    Open({{"F1", "FENCE", 0, 0},
          {"F2", "FENCE", 10, 0},
          {"F3", "FENCE", 10, 10},
          {"F4", "FENCE CL", 0, 10},
          {"K1", "KERB", 0, 20},
          {"K2", "KERB", 10, 22},
          {"K3", "KERB", 20, 20},
          {"B1", "BLDG", 30, 0},
          {"B2", "BLDG RECT", 40, 0},
          {"T1", "TREE 2.5", 50, 50},
          {"T2", "TREE 4", 55, 50}});
    tTableQuery query;
    const std::string templates = query.TableCaption(tTableQuery::TableID(-5)).GetString();
    Write(System("plot.fcl"), "table Point\nmatch FeatureCode\n"
                              "procedure FENCE\nbegin\nJoin\nLines\njoin.\"LayerID\" := Fences\nend\n"
                              "subproc CL\nbegin\nClose\nmodifies\nFENCE\nend\n"
                              "procedure KERB\nbegin\nJoin\nCurves\nend\n"
                              "procedure BLDG\nbegin\nJoin\nend\n"
                              "subproc RECT\nbegin\nMakeRectangle(D60 L4)\nmodifies\nBLDG\nend\n"
                              "procedure TREE\nmatch TREE %1\nbegin\nthis.\"Description\" := Tree\n"
                              "this.\"Elevation\" := %1\nthis.\"PointStyleID\" := Tree\n"
                              "Annotate(this, Tree label)\nSelect(this, Trees)\nend\n"
                              "initialize Tree label\ntable " + templates + "\nbegin\nend\n");
    Select({"F1", "F2", "F3", "F4", "K1", "K2", "K3", "B1", "B2", "T1", "T2"});
    CPrompterScope prompts(prompter);
    Run([&](tProcessFCDialog& d) { Choose(d, "plot.fcl"); });
    EXPECT_TRUE(prompter.Prompts().empty()) << prompter.LastText();
    const std::string lines = "SELECT s.Name || '-' || e.Name FROM Line l JOIN Point s ON s.PointID = l.StartPointID "
                              "JOIN Point e ON e.PointID = l.EndPointID ORDER BY l.[Line ID]";
    EXPECT_EQ(Sql(lines), "F1-F2\nF2-F3\nF3-F4\nF4-F1\nB1-B2\nB2-60\n60-61\n61-B1");
    // The fence's lines are on the layer its procedure names, made for it; the building's are not.
    EXPECT_EQ(Sql("SELECT s.Name || ':' || y.Name FROM Line l JOIN Point s ON s.PointID = l.StartPointID "
                  "JOIN Layer y ON y.LayerID = l.LayerID WHERE y.Name = 'Fences' ORDER BY l.[Line ID]"),
              "F1:Fences\nF2:Fences\nF3:Fences\nF4:Fences");
    // The kerb is one curve row between each two of its points.
    EXPECT_EQ(Sql("SELECT s.Name || '-' || e.Name FROM Curve c JOIN Point s ON s.PointID = c.StartPointID "
                  "JOIN Point e ON e.PointID = c.EndPointID ORDER BY c.[Curve ID]"),
              "K1-K2\nK2-K3");
    EXPECT_EQ(Sql("SELECT Name || '=' || Elevation || ':' || Description FROM Point WHERE Name LIKE 'T%' ORDER BY Name"),
              "T1=2.5:Tree\nT2=4.0:Tree");
    EXPECT_EQ(Sql("SELECT DISTINCT s.Name FROM Point p JOIN [Point Style] s ON s.PointStyleID = p.PointStyleID "
                  "WHERE p.Name LIKE 'T%'"),
              "Tree");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM [" + templates + "]"), "1");
    EXPECT_EQ(Sql("SELECT [Selection set name] FROM [Selection Set Name] ORDER BY 1"),
              "Feature Code Processing\nTrees");
    // One undo takes back the whole run.
    Client()->TheUndoManager()->Undo();
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Line") + Sql("SELECT COUNT(*) FROM Curve"), "00");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point"), "11");
}

// A fence and a kerb through the command, with the style changes of their procedures: every
// fence line drawn in a local copy of the fence's style in the colour the procedure gave, every
// kerb point in a local copy of its symbol's style; a wall turning through a return; and the
// output set holding every record the run made.
TEST_F(FeatureCodeCommand, FenceAndCurbGiveTheirRowsStylesAndOutputSet)
{
    Open({{"F1", "FENCE", 0, 0},
          {"F2", "FENCE", 10, 0},
          {"F3", "FENCE", 20, 5},
          {"C1", "CURB", 0, 20},
          {"C2", "CURB", 10, 22},
          {"C3", "CURB", 20, 20},
          {"W1", "WALL", 30, 0},
          {"W2", "WALL AS", 40, 0},
          {"W3", "WALL", 50, 10},
          {"W4", "WALL AE", 40, 20}});
    Write(System("plot.fcl"), "table Point\nmatch FeatureCode\n"
                              "procedure FENCE\nbegin\nJoin\nLines\njoin.\"LineStyleID\" := Fence\n"
                              "joinstyle.\"Colour\" := 255\nend\n"
                              "procedure CURB\nbegin\nJoin\nCurves\nthis.\"PointStyleID\" := Kerb\n"
                              "style.\"Colour\" := 65280\nend\n"
                              "procedure WALL\nbegin\nJoin\nend\n"
                              "subproc AS\nbegin\nArcStart\nmodifies\nWALL\nend\n"
                              "subproc AE\nbegin\nArcEnd\nmodifies\nWALL\nend\n");
    Select({"F1", "F2", "F3", "C1", "C2", "C3", "W1", "W2", "W3", "W4"});
    CPrompterScope prompts(prompter);
    Run([&](tProcessFCDialog& d) { Choose(d, "plot.fcl"); });
    EXPECT_TRUE(prompter.Prompts().empty()) << prompter.LastText();

    // The fence: one line between each two of its points, each in a local style made from Fence
    // in red; the wall's line is in the default style.
    EXPECT_EQ(Sql("SELECT s.Name || '-' || e.Name || ':' || IFNULL(y.Colour, '') || ':' || IFNULL(b.Name, '') "
                  "FROM Line l JOIN Point s ON s.PointID = l.StartPointID JOIN Point e ON e.PointID = l.EndPointID "
                  "LEFT JOIN [Line Style] y ON y.LineStyleID = l.LineStyleID "
                  "LEFT JOIN [Line Style] b ON b.LineStyleID = y.LineStyleRef AND b.LineStyleID <> y.LineStyleID "
                  "ORDER BY l.[Line ID]"),
              "F1-F2:255:Fence\nF2-F3:255:Fence\nW1-W2::");
    EXPECT_EQ(Sql("SELECT COUNT(DISTINCT LineStyleID) FROM Line WHERE StartPointID IN "
                  "(SELECT PointID FROM Point WHERE Name LIKE 'F%')"),
              "2");
    EXPECT_EQ(Sql("SELECT Colour FROM [Line Style] WHERE Name = 'Fence'"), "0") << "the library style is unchanged";
    // The kerb: curves, and its points in local green copies of Kerb.
    EXPECT_EQ(Sql("SELECT s.Name || '-' || e.Name FROM Curve c JOIN Point s ON s.PointID = c.StartPointID "
                  "JOIN Point e ON e.PointID = c.EndPointID ORDER BY c.[Curve ID]"),
              "C1-C2\nC2-C3");
    EXPECT_EQ(Sql("SELECT p.Name || ':' || y.Colour || ':' || b.Name FROM Point p "
                  "JOIN [Point Style] y ON y.PointStyleID = p.PointStyleID "
                  "JOIN [Point Style] b ON b.PointStyleID = y.PointStyleRef WHERE p.Name LIKE 'C%' ORDER BY p.Name"),
              "C1:65280:Kerb\nC2:65280:Kerb\nC3:65280:Kerb");
    // The return: one arc from W2 through W3 to W4 about the centre of the circle through them.
    EXPECT_EQ(Sql("SELECT s.Name || '-' || e.Name || ':' || round(a.Easting, 9) || ',' || round(a.Northing, 9) "
                  "FROM Arc a JOIN Point s ON s.PointID = a.StartPointID JOIN Point e ON e.PointID = a.EndPointID"),
              "W2-W4:40.0,10.0");
    // The output set: every line, curve and arc the run made, and nothing else.
    EXPECT_EQ(Sql("SELECT d.[Table name] || ':' || COUNT(*) FROM [Selection Set Data] d JOIN [Selection Set Name] n ON "
                  "d.[Selection set name ID] = n.[Selection set name ID] "
                  "WHERE n.[Selection set name] = 'Feature Code Processing' GROUP BY d.[Table name] ORDER BY 1"),
              "Arc:1\nCurve:2\nLine:3");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM [Selection Set Data] d JOIN [Selection Set Name] n ON "
                  "d.[Selection set name ID] = n.[Selection set name ID] WHERE n.[Selection set name] = "
                  "'Feature Code Processing' AND d.[Record ID] NOT IN (SELECT [Line ID] FROM Line UNION "
                  "SELECT [Curve ID] FROM Curve UNION SELECT [Arc ID] FROM Arc)"),
              "0");
}

} // namespace

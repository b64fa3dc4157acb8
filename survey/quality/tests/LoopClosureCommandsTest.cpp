// The loop closure commands: the settings of the project file, the options dialog, and runs of the
// check on small vector fixtures with the selection question scripted.
#include "survey/quality/tests/LoopTestProject.h"

#include "framework/app/DesktopResources.h"
#include "framework/app/tReporterHTML.h"
#include "engine/access/tSelectionSet.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/settings/tProjCfg.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Controls.h"
#include "platform/win/WaitCursor.h"
#include "survey/quality/tLoopClosureCommands.h"
#include "survey/shell/tSurveySubSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace loop_commands_test {

using namespace LoopClosure;
using D = tLoopClosureDialog;

// Runs the command through the shell and returns what it prints on standard output, or the empty
// string when the pipe cannot be opened.
std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

// A log that records the sections written, with the summary's "Legs in loop" and loop counts.
class SectionLog : public desktopfw::tSysLog {
public:
    explicit SectionLog(const std::string& folder)
    {
        // A template of one section, given as text, is enough to open the log, because the
        // override below takes the sections before they reach any template.
        InitFromText("<!--SECTION x-->\n", folder.c_str(), "LoopClosure.html", 0, "", nullptr, "");
    }
    // Stores the name of the section, followed by the chosen values, and answers 1 without passing
    // the call on. A summary line reads "Summary table | Legs in loop=3 | Number of Loops=1".
    int OutputSection(const tString& section, tMacroCustomization* c, const tSurveyPacket*, int) override
    {
        std::string line = section.GetString();
        if (c && line == "Summary table") {
            for (const char* name : {"Legs in loop", "Number of Loops"}) {
                tSurveyFieldTypes type = sftNone;
                // Lookup wants the name in lower case, returns an untyped pointer and sets the
                // type that says how to read it.
                const void* v = c->Lookup(tString(name).Lower(), type);
                // A null pointer means that the section carries no such value, and the line then
                // leaves the name out.
                if (!v) continue;
                // The leg limit comes as a number or, when there is no limit, as the text *, so
                // both types must be read.
                line += std::string(" | ") + name + "=" +
                        (IsLong(type) ? std::to_string(*static_cast<const std::int32_t*>(v))
                                      : std::string(static_cast<const tString*>(v)->GetString()));
            }
        }
        if (c && line == "GPS Loop n Header") {
            tSurveyFieldTypes type = sftNone;
            if (const void* v = c->Lookup(tString("stations in loop"), type))
                line += std::string(" | ") + static_cast<const tString*>(v)->GetString();
        }
        lines.push_back(line);
        return 1;
    }
    // Compares whole lines, so a differing count or an additional value makes the line not found.
    bool Has(const std::string& line) const
    {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }
    std::vector<std::string> lines;
};

// Each test has its own project, reports folder and scripted front end. Units and the reports
// directory are process-wide and are put back in TearDown.
class LoopCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        MosselLoadResources();
        tReporterBase::SetReportsDirectory(reports.path().c_str());
        // Passes the display settings on to the type conversion library. It has to be repeated
        // after a change of units, as TearDown and the feet test do.
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
    }
    void TearDown() override
    {
        // One test switches to feet, so metres are restored for those that follow.
        tDisplaySettings::Global()->DistanceUnits(luMeters);
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
        tReporterBase::SetReportsDirectory("");
    }
    // The cast is unchecked, so the id must be that of a button.
    static CButton& Button(CWnd& w, int id) { return *static_cast<CButton*>(w.GetDlgItem(id)); }
    static std::string Text(CWnd& w, int id)
    {
        CString text;
        w.GetDlgItemText(id, text);
        return text.GetString();
    }
    // A ring of n points, or with a chord, vectors of no error; the baselines' ids.
    std::vector<long> Ring(int n)
    {
        // The latitude alternates between 47.5 and 47.503 while the longitude grows by 0.004,
        // which keeps the points off a common line. The names run from A upwards, one letter each.
        std::vector<long> points, baselines;
        for (int i = 0; i < n; ++i)
            points.push_back(project.Station(std::string(1, static_cast<char>('A' + i)).c_str(), 47.5 + 0.003 * (i % 2),
                                             8.3 + 0.004 * i, 400));
        // The remainder closes the ring: with five points the last baseline goes from index 4 back
        // to index 0, from E to A.
        for (int i = 0; i < n; ++i)
            baselines.push_back(project.Measured(points[static_cast<std::size_t>(i)],
                                                 points[static_cast<std::size_t>((i + 1) % n)]));
        // The caller gets the baselines; the points stay in the fixture for tests that attach more
        // vectors.
        ring = points;
        return baselines;
    }

    LoopTestProject project;
    suite_testing::TempDir reports;
    CScriptedFrontEnd front;
    CFrontEndScope scope{front};
    std::vector<long> ring;
};

TEST_F(LoopCommands, DefaultsAndWhatOkAndCancelWrite)
{
    // No "Loop Closure" section: the dialog shows the defaults.
    front.Add([&](CWnd& w) {
        EXPECT_EQ(Text(w, D::kLegs), "3");
        EXPECT_EQ(Button(w, D::kAbsolute).GetCheck(), BST_CHECKED);
        EXPECT_EQ(Button(w, D::kRelative).GetCheck(), BST_UNCHECKED);
        EXPECT_EQ(Text(w, D::kHorizontal), "0.030");
        EXPECT_EQ(Text(w, D::kVertical), "0.050");
        // Pairs of a check box and its default state, 1 for ticked.
        const int expected[][2] = {{D::kOverallSummary, 1}, {D::kFailedLoops, 1}, {D::kFailedLoopDetails, 0},
                                   {D::kObservationsInFailedLoops, 1}, {D::kOccupationsInFailedLoops, 1},
                                   {D::kPassedLoops, 0}, {D::kPassedLoopDetails, 0}, {D::kOnlyActive, 0}};
        for (const auto& e : expected)
            EXPECT_EQ(Button(w, e[0]).GetCheck(), e[1] ? BST_CHECKED : BST_UNCHECKED) << e[0];
        // Cancel writes nothing.
        Button(w, D::kPassedLoops).Click();
        static_cast<CDialog&>(w).PressEscape();
    });
    // Cancelling still answers true, so the return value does not tell whether anything was
    // stored.
    EXPECT_TRUE(EditLoopClosureSettings());
    tString any;
    // This is the key of the box clicked before the cancel; its absence shows that the click was
    // dropped.
    EXPECT_FALSE(tProjCfg::Get("Loop Closure", "Passed Loops", any));

    // The dialog opens with the defaults again, so one click on Passed Loops turns it from 0 to 1.
    front.Add([&](CWnd& w) {
        static_cast<CEdit&>(*w.GetDlgItem(D::kLegs)).UserType("5");
        // The relative mode is chosen first because the PPM field is disabled in the absolute
        // mode.
        Button(w, D::kRelative).Click();
        static_cast<CEdit&>(*w.GetDlgItem(D::kPPM)).UserType("2.5");
        Button(w, D::kPassedLoops).Click();
        Button(w, D::kOnlyActive).Click();
        static_cast<CDialog&>(w).PressEnter();
    });
    EXPECT_TRUE(EditLoopClosureSettings());
    // The thirteen keys as another program reads them.
    const std::string script =
        "import configparser,sys\n"
        "c=configparser.ConfigParser()\nc.optionxform=str\nc.read(sys.argv[1])\ns=c['Loop Closure']\n"
        "print(';'.join(k+'='+s[k] for k in s))\n";
    // The script stands between double quotes in the shell command and therefore uses single
    // quotes inside. Its optionxform setting keeps the capitals of the keys, which configparser
    // would otherwise turn into lower case.
    const std::string keys = Shell("/usr/bin/python3 -c \"" + script + "\" '" + project.Ini() + "'");
    // The keys are compared in the order of the file. The two lengths are stored although the
    // relative mode is chosen, and fractions have twelve decimals.
    EXPECT_EQ(keys,
              "Legs In Loop=5;Absolute=0;Horizontal=0.030000000000;Vertical=0.050000000000;PPM=2.500000000000;"
              "Overall Summary=1;Failed Loops=1;Failed Loop Details=0;Observations In Failed Loops=1;"
              "Occupations In Failed Loops=1;Passed Loops=1;Passed Loop Details=0;Only Use Active Solutions=1\n");
}

TEST_F(LoopCommands, TheToleranceModeAndTheLengthsOfTheDialog)
{
    tDisplaySettings::Global()->DistanceUnits(luInternationalFeet);
    // The dialog converts its lengths through this library, so the new unit must be applied before
    // it opens.
    tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
    front.Add([&](CWnd& w) {
        // Checks both radio buttons and the fields of both modes, labels included, since a mode
        // enables its own fields and disables the others.
        auto expectMode = [&](bool absolute) {
            EXPECT_EQ(Button(w, D::kAbsolute).GetCheck(), absolute ? BST_CHECKED : BST_UNCHECKED);
            EXPECT_EQ(Button(w, D::kRelative).GetCheck(), absolute ? BST_UNCHECKED : BST_CHECKED);
            for (int id : {D::kHorizontalLabel, D::kHorizontal, D::kVerticalLabel, D::kVertical})
                EXPECT_EQ(w.GetDlgItem(id)->IsWindowEnabled(), absolute) << id;
            for (int id : {D::kPPMLabel, D::kPPM})
                EXPECT_EQ(w.GetDlgItem(id)->IsWindowEnabled(), !absolute) << id;
        };
        expectMode(true);
        Button(w, D::kRelative).Click();
        expectMode(false);
        Button(w, D::kAbsolute).Click();
        expectMode(true);
        // A text that is no length keeps the dialog open; one foot is stored in metres.
        static_cast<CEdit&>(*w.GetDlgItem(D::kHorizontal)).UserType("one foot");
        static_cast<CDialog&>(w).PressEnter();
        // The first Enter was refused, so the same dialog can take the corrected text and a second
        // Enter.
        EXPECT_FALSE(static_cast<CDialog&>(w).IsEnded());
        static_cast<CEdit&>(*w.GetDlgItem(D::kHorizontal)).UserType("1");
        static_cast<CDialog&>(w).PressEnter();
    });
    EXPECT_TRUE(EditLoopClosureSettings());
    double horizontal = 0;
    ASSERT_TRUE(tProjCfg::Get("Loop Closure", "Horizontal", horizontal));
    // One international foot is 0.3048 m.
    EXPECT_NEAR(horizontal, 0.3048, 1e-9);
}

TEST_F(LoopCommands, RunsWithAndWithoutTheSelection)
{
    // Just the ring's baselines are kept; the triangle's are left out of the selection made later.
    const std::vector<long> baselines = Ring(5);
    // A triangle beside the ring, sharing the ring's first point.
    const long f = project.Station("F", 47.49, 8.29, 400), g = project.Station("G", 47.488, 8.305, 400);
    project.Measured(ring[0], f);
    project.Measured(f, g);
    project.Measured(g, ring[0]);

    // An empty selection asks nothing and uses every vector: the triangle with "Legs In Loop" 3.
    {
        SectionLog log(reports.path());
        EXPECT_TRUE(RunLoopClosure(&log));
        // No script has been added so far, so a question here would also find no answer.
        EXPECT_EQ(front.ModalRuns(), 0);
        // The ring needs five legs and is over the limit of three, which leaves the triangle A, F,
        // G as the one loop.
        EXPECT_TRUE(log.Has("Summary table | Legs in loop=3 | Number of Loops=1")) << log.lines.size();
        // The count is back at zero, so each wait cursor set during the run was released.
        EXPECT_EQ(win::waitCursorCount(), 0);
    }
    // The selection stays filled for the rest of the test, so the three runs below each ask the
    // question.
    tSelectionSet* selection = KodrinClient::InternalClient()->TheSelectionSet();
    for (long id : baselines)
        selection->Add(0, tRecordHandle(ttPointObsPair, id));
    // Cancelling the question: false, no network (no progress window was made).
    {
        front.Add([](CWnd& w) { static_cast<CDialog&>(w).PressEscape(); });
        const std::size_t shown = front.Shown().size();
        SectionLog log(reports.path());
        EXPECT_FALSE(RunLoopClosure(&log));
        EXPECT_EQ(front.Shown().size(), shown);
        EXPECT_TRUE(log.lines.empty());
    }
    // The selection: only the ring's baselines, one ring of five found whole (written among the
    // passed loops, which the stored settings now ask for).
    tProjCfg::Put("Loop Closure", "Passed Loops", 1L);
    {
        front.Add([](CWnd& w) { static_cast<CDialog&>(w).PressEnter(); });
        SectionLog log(reports.path());
        EXPECT_TRUE(RunLoopClosure(&log));
        // The run over the selection has no leg limit, although the setting is still the default
        // 3; with that limit the ring of five would not be found.
        EXPECT_TRUE(log.Has("Summary table | Legs in loop=* | Number of Loops=1"));
        EXPECT_TRUE(log.Has("GPS Loop n Header | A: B: C: D: E: A")) << log.lines.size();
        EXPECT_EQ(win::waitCursorCount(), 0);
    }
    // A log that holds no report: nothing is written and the run answers false.
    {
        front.Add([](CWnd& w) { static_cast<CDialog&>(w).PressEnter(); });
        // This log was never initialised, so it has no report to write into.
        desktopfw::tSysLog closed;
        EXPECT_FALSE(RunLoopClosure(&closed));
    }
}

}  // namespace loop_commands_test

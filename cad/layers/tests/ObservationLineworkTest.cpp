// The observation line work on a fixture project: the Line records equal the (lower id, higher
// id, layer) triples a Python script computes with its own joins, a second run leaves only its
// own lines, and the settings read back with Python's configparser.
#include "../../shell/tests/CADTestSupport.h"

#include "cad/layers/tObservationLinework.h"
#include "cad/layers/tSurveyDataLayersDialog.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tLayerNameLib.h"
#include "engine/db/KodrinClient.h"
#include "engine/settings/tUndoManager.h"
#include "engine/access/tSelectionSet.h"
#include "engine/settings/tProjCfg.h"
#include "platform/gdi/DialogUnits.h"
#include "platform/win/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace cad_linework_test {

using cad_test::CADShell;

std::string RunTool(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

// Points 1 to 8; set-ups on 1, 2 and 3; terrestrial observations 1->2, 2->1 (one line), 1->3
// excluded, 3->4 through a missing set-up; reduced 4->5 and 5->4, 6->7 excluded; laser 2->3;
// vectors: RTK 5-6, post-processed 5-6 (same pair of points), RTK 7-8 status 5, post-processed
// 1-8 over an excluded pair, RTK 2-8.
const char* kFixture =
    "INSERT INTO Point (PointID, Name) VALUES (1,'1'),(2,'2'),(3,'3'),(4,'4'),(5,'5'),(6,'6'),(7,'7'),(8,'8');"
    "INSERT INTO [Terrestrial Setup] (TerrestrialSetupID, PointID) VALUES (1, 1), (2, 2), (3, 3);"
    "INSERT INTO [Terrestrial Observation] (TerrestrialSetupID, TargetSetupID, ObservationStatus) VALUES"
    " (1, 2, 0), (2, 1, 0), (1, 3, 1), (3, 9, 0);"
    "INSERT INTO [Reduced Observation] (FromPointID, ToPointID, ObservationStatus) VALUES (4, 5, 0), (5, 4, 0), (6, 7, 1);"
    "INSERT INTO [Laser Observation] (InstrumentSetupID, TargetSetupID, ObservationStatus) VALUES (2, 3, 0);"
    "INSERT INTO [Point Obs] (PointObservationID, PointID) VALUES (1, 5), (2, 6), (3, 7), (4, 8), (5, 1), (6, 2);"
    "INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2, ObservationStatus) VALUES"
    " (1, 1, 2, 0), (2, 2, 1, 0), (3, 3, 4, 0), (4, 5, 4, 1), (5, 6, 4, 0);"
    "INSERT INTO Vector (PointObsPairID, ProcessorType, SolutionQuality) VALUES (1, 2, 0), (2, 1, 0), (3, 2, 5), (4, 1, 0), (5, 2, 0)";

// The triples the line work should hold for the layers, by joins of Python's own.
std::string Expected(const std::string& database, int rtk, int pp, int terrestrial)
{
    const std::string script = R"PY(
import sqlite3, sys
db, rtk, pp, ter = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
c = sqlite3.connect(db)
lines = set()
def add(p, q, layer):
    if p and q and layer:
        lines.add((min(p, q), max(p, q), layer))
if ter:
    for p, q in c.execute("SELECT s.PointID, t.PointID FROM [Terrestrial Observation] o JOIN [Terrestrial Setup] s ON s.TerrestrialSetupID = o.TerrestrialSetupID JOIN [Terrestrial Setup] t ON t.TerrestrialSetupID = o.TargetSetupID WHERE o.ObservationStatus = 0"):
        add(p, q, ter)
    for p, q in c.execute("SELECT FromPointID, ToPointID FROM [Reduced Observation] WHERE ObservationStatus = 0"):
        add(p, q, ter)
    for p, q in c.execute("SELECT s.PointID, t.PointID FROM [Laser Observation] o JOIN [Terrestrial Setup] s ON s.TerrestrialSetupID = o.InstrumentSetupID JOIN [Terrestrial Setup] t ON t.TerrestrialSetupID = o.TargetSetupID WHERE o.ObservationStatus = 0"):
        add(p, q, ter)
for kind, p, q in c.execute("SELECT v.ProcessorType, a.PointID, b.PointID FROM Vector v JOIN [Point Obs Pair] r ON r.PointObsPairID = v.PointObsPairID JOIN [Point Obs] a ON a.PointObservationID = r.PtObsID1 JOIN [Point Obs] b ON b.PointObservationID = r.PtObsID2 WHERE v.SolutionQuality <> 5 AND r.ObservationStatus = 0"):
    add(p, q, rtk if kind == 2 else pp)
for t in sorted(lines):
    print("%d %d %d" % t)
)PY";
    const std::string file = database + ".expected.py";
    std::ofstream(file) << script;
    return RunTool("/usr/bin/python3 '" + file + "' '" + database + "' " + std::to_string(rtk) + " " + std::to_string(pp) + " " +
               std::to_string(terrestrial));
}

std::string Lines(const std::string& database)
{
    return RunTool("sqlite3 '" + database + "' \"SELECT StartPointID || ' ' || EndPointID || ' ' || LayerID FROM Line ORDER BY 1\"");
}

void SetLayers(int rtk, int pp, int terrestrial)
{
    const tString section(tObservationLineworkBuilder::kSection);
    tProjCfg::Put(section, tString("RTKVectors Layer ID"), static_cast<long>(rtk));
    tProjCfg::Put(section, tString("PPVectors Layer ID"), static_cast<long>(pp));
    tProjCfg::Put(section, tString("TerrObs Layer ID"), static_cast<long>(terrestrial));
}

TEST(ObservationLinework, LinesEqualTheTriplesOfAnIndependentJoin)
{
    CADShell s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Open("Linework", kFixture));
    struct Case {
        int rtk, pp, terrestrial;
        const char* what;
    };
    const Case cases[] = {
        {1, 1, 2, "both vector kinds on one layer: one line for the RTK and the post-processed vector"},
        {1, 3, 2, "vector kinds on two layers: two lines"},
        {0, 3, 0, "post-processed vectors alone"},
        {0, 0, 0, "no layers: no lines"},
    };
    for (const Case& c : cases) {
        SetLayers(c.rtk, c.pp, c.terrestrial);
        long check = -1;
        ASSERT_TRUE(tProjCfg::Get(tString(tObservationLineworkBuilder::kSection), tString("PPVectors Layer ID"), check));
        ASSERT_EQ(check, c.pp);
        tObservationLineworkBuilder builder;
        const long written = builder.Regenerate(1);
        const std::string expected = Expected(s.Database(), c.rtk, c.pp, c.terrestrial);
        // Each run replaces the lines of the one before.
        EXPECT_EQ(Lines(s.Database()), expected) << c.what;
        EXPECT_EQ(written, static_cast<long>(std::count(expected.begin(), expected.end(), '\n'))) << c.what;
    }
    // The terrestrial pass: A to B and B to A give one line, the lower id first.
    SetLayers(0, 0, 2);
    tObservationLineworkBuilder().Regenerate(1);
    EXPECT_EQ(Lines(s.Database()), "1 2 2\n2 3 2\n4 5 2\n");

    // The settings as the project file holds them, read by Python's configparser.
    tString file = tProjCfg::FilePath(nullptr);
    ASSERT_FALSE(file.IsEmpty());
    const std::string read = RunTool("/usr/bin/python3 -c \"import configparser,sys; c=configparser.ConfigParser(); c.optionxform=str;"
                                 " c.read(sys.argv[1]); s=c['Survey Data Layers'];"
                                 " print(s['RTKVectors Layer ID'], s['PPVectors Layer ID'], s['TerrObs Layer ID'], s['Selection Set'])\" '" +
                                 std::string(file.GetString()) + "'");
    EXPECT_EQ(read, "0 0 2 Observation Linework\n");
    // The stored set holds exactly the lines.
    tSelectionSet stored;
    stored.LoadFromDatabase(tSelectionSet::ID(tString("Observation Linework")));
    EXPECT_EQ(stored.GetSize(), 3);
}

TEST(ObservationLinework, AMissingSettingStopsAfterTheOldLinesAreDeleted)
{
    CADShell s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Open("Stopped", kFixture));
    SetLayers(1, 1, 1);
    tObservationLineworkBuilder().Regenerate(1);
    ASSERT_NE(Lines(s.Database()), "");
    // Without the terrestrial layer's setting the run stops once the old lines are gone.
    WritePrivateProfileString("Survey Data Layers", "TerrObs Layer ID", nullptr, tProjCfg::FilePath(nullptr).GetString());
    EXPECT_EQ(tObservationLineworkBuilder().Regenerate(1), 0);
    EXPECT_EQ(Lines(s.Database()), "");
    tString name;
    ASSERT_TRUE(tProjCfg::Get(tString(tObservationLineworkBuilder::kSection), tString("Selection Set"), name));
    EXPECT_EQ(std::string(name.GetString()), "Observation Linework") << "the old value stays";
}

// Another subsystem that stored vectors (the baseline processing's save) asks for the line work
// by the registered message: it is drawn on the layers the dialog shows, a kind without a setting
// on layer 1.
TEST(ObservationLinework, TheUpdaterMessageDrawsOnTheLayersTheDialogShows)
{
    CADShell s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Open("Updater", kFixture));
    tProjCfg::Put(tString(tObservationLineworkBuilder::kSection), tString("PPVectors Layer ID"), 3L);
    long result = 0;
    const UINT message = RegisterWindowMessage("Lumaric_ObservationLineworkUpdater");
    ASSERT_EQ(s.cad->OnRegisteredMessage(result, message, 0, 0), 1);
    EXPECT_EQ(Lines(s.Database()), Expected(s.Database(), 1, 3, 1));
    // Sent again, it replaces its own lines.
    SetLayers(0, 3, 0);
    ASSERT_EQ(s.cad->OnRegisteredMessage(result, message, 0, 0), 1);
    EXPECT_EQ(Lines(s.Database()), Expected(s.Database(), 0, 3, 0));
}

bool RunCommand(CADShell& s, UINT command) { return s.cad->CommandTarget()->OnCmdMsg(command, CN_COMMAND, nullptr, nullptr) != FALSE; }

// The dialog: rows of the kinds with their layers (1 without settings), OK stores the choices and
// draws the line work as one undo step, Cancel stores and draws nothing.
TEST(SurveyDataLayersDialog, OKStoresTheLayersAndDrawsTheLineWorkAsOneUndoStep)
{
    CADShell s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Open("Dialog", std::string(kFixture) + ";INSERT INTO Layer (LayerID, Name) VALUES (1, 'Survey'), (2, 'Vectors')"));
    tUndoManager* undo = tCADSubSystem::TheClient()->TheUndoManager();
    ASSERT_NE(undo, nullptr);
    undo->Clear();

    // Cancel: nothing stored, nothing drawn.
    s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tSurveyDataLayersDialog&>(w);
        tSurveyDataLayerGrid& g = d.Grid();
        ASSERT_EQ(g.GetRowCount(), 3u);
        for (ROWCOL r = 1; r <= 3; ++r)
            EXPECT_EQ(std::string(g.GetValueRowCol(r, 1).GetString()), "Survey") << r;
        EXPECT_EQ(std::string(g.GetValueRowCol(1, 0).GetString()), "RTK vectors");
        EXPECT_EQ(std::string(g.ChoiceList().GetString()), "Survey\nVectors\nNone");
        d.OnCancel();
    });
    ASSERT_TRUE(RunCommand(s, 33316));
    long layer = 0;
    EXPECT_FALSE(tProjCfg::Get(tString("Survey Data Layers"), tString("RTKVectors Layer ID"), layer));
    EXPECT_EQ(Lines(s.Database()), "");

    // OK: RTK vectors on Vectors, post-processed ones on none, the terrestrial on Survey.
    s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tSurveyDataLayersDialog&>(w);
        d.Grid().SetValueRange(CGXRange(1, 1), "Vectors");
        d.Grid().SetValueRange(CGXRange(2, 1), "None");
        d.OnOK();
    });
    ASSERT_TRUE(RunCommand(s, 33316));
    const std::string drawn = Lines(s.Database());
    EXPECT_EQ(drawn, Expected(s.Database(), 2, 0, 1));
    long rtk = -1, pp = -1, ter = -1;
    ASSERT_TRUE(tProjCfg::Get(tString("Survey Data Layers"), tString("RTKVectors Layer ID"), rtk));
    ASSERT_TRUE(tProjCfg::Get(tString("Survey Data Layers"), tString("PPVectors Layer ID"), pp));
    ASSERT_TRUE(tProjCfg::Get(tString("Survey Data Layers"), tString("TerrObs Layer ID"), ter));
    EXPECT_EQ(rtk, 2);
    EXPECT_EQ(pp, 0);
    EXPECT_EQ(ter, 1);

    // A second run on other layers, then one undo brings the first run's lines back.
    s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tSurveyDataLayersDialog&>(w);
        d.Grid().SetValueRange(CGXRange(3, 1), "Vectors");
        d.OnOK();
    });
    ASSERT_TRUE(RunCommand(s, 33316));
    EXPECT_EQ(Lines(s.Database()), Expected(s.Database(), 2, 0, 2));
    ASSERT_TRUE(undo->CanUndo());
    undo->Undo();
    EXPECT_EQ(Lines(s.Database()), drawn) << "one undo step";
}

// The columns fill the grid as it is shown: its template size converted from dialog units to
// pixels, the column widths' unit; the kinds' column grows beyond its first width.
TEST(SurveyDataLayersDialog, TheColumnsFillTheGridsWidthInPixels)
{
    CADShell s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Open("Widths", kFixture));
    s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tSurveyDataLayersDialog&>(w);
        CRect shown;
        d.GetDlgItem(1572)->GetClientRect(&shown);
        MapDialogRect(d.GetSafeHwnd(), &shown);
        ASSERT_GT(shown.Width(), 300) << "the template's grid is wider than the two first widths";
        tSurveyDataLayerGrid& g = d.Grid();
        EXPECT_EQ(g.GetGridRect().Width(), shown.Width());
        EXPECT_EQ(g.GetColWidth(0) + g.GetColWidth(1), shown.Width());
        EXPECT_EQ(g.GetColWidth(0), 150 + (shown.Width() - 300) / 3);
        // Headers in a normal weight, the cells in the dialog's own font.
        EXPECT_EQ(g.RowHeaderStyle().GetFont().GetWeight(), 400);
        EXPECT_EQ(g.ColHeaderStyle().GetFont().GetWeight(), 400);
        if (auto* font = reinterpret_cast<CFont*>(d.SendMessage(WM_GETFONT))) {
            LOGFONT lf{};
            ASSERT_TRUE(font->GetLogFont(&lf));
            EXPECT_EQ(std::string(g.StandardStyle().GetFont().GetFaceName().GetString()),
                      lf.lfCharSet == 0 ? std::string(lf.lfFaceName) : std::string("System"));
        }
        d.OnCancel();
    });
    ASSERT_TRUE(RunCommand(s, 33316));
}

TEST(SurveyDataLayersDialog, TheCellCheckAcceptsLayersAndOffersNewOnes)
{
    CADShell s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Open("Cells", std::string(kFixture) + ";INSERT INTO Layer (LayerID, Name) VALUES (1, 'Survey'), (2, 'Vectors')"));
    tLayerNameLib* layers = tDesktop::TheLayerNames();
    ASSERT_NE(layers, nullptr);
    s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tSurveyDataLayersDialog&>(w);
        tSurveyDataLayerGrid& g = d.Grid();
        // The cells are drop-down lists of the layers; a value set otherwise is checked alike.
        auto type = [&](ROWCOL row, const char* text) {
            g.SetValueRange(CGXRange(row, 1), text);
            return g.CheckCell(row, 1);
        };
        // A layer's name with blanks around it and the no-layer text pass.
        EXPECT_TRUE(type(1, "  Vectors "));
        EXPECT_TRUE(type(2, "None"));
        // A new name refused at the offer stays refused; accepted, the layer is made and offered
        // in every row.
        s.shell.prompter.Answer(IDNO);
        EXPECT_FALSE(type(3, "Traverse"));
        EXPECT_EQ(layers->Handle("Traverse"), 0);
        s.shell.prompter.Answer(IDYES);
        EXPECT_TRUE(type(3, "Traverse"));
        EXPECT_NE(layers->Handle("Traverse"), 0);
        EXPECT_EQ(std::string(g.ChoiceList().GetString()), "Survey\nTraverse\nVectors\nNone");
        d.OnOK();
    });
    ASSERT_TRUE(RunCommand(s, 33316));
    long rtk = -1, ter = -1;
    ASSERT_TRUE(tProjCfg::Get(tString("Survey Data Layers"), tString("RTKVectors Layer ID"), rtk));
    ASSERT_TRUE(tProjCfg::Get(tString("Survey Data Layers"), tString("TerrObs Layer ID"), ter));
    EXPECT_EQ(rtk, 2) << "the name with blanks names the existing layer";
    EXPECT_EQ(ter, layers->Handle("Traverse"));
    EXPECT_EQ(layers->Rows().size(), 3u);
}

} // namespace cad_linework_test

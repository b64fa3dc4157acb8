// The property window of a staked point with its stake-out sheet:
//   uiqt_stakeoutshot [--hold ms] deltas <file.png>      the staked deltas in the grid form
//   uiqt_stakeoutshot [--hold ms] storyboard <file.png>  a road stake-out's story board, taller
//                                                        than the window, with its page buttons
// Run it under a virtual screen (xvfb-run); the screen is grabbed.
#include "framework/app/tPanel.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "survey/dcimport/tSDRRecords.h"
#include "survey/panels/tStakeOutWriter.h"
#include "survey/panels/tStakeoutInsets.h"
#include "survey/shell/tSurveySubSystem.h"
#include "testing/RecomputeTestProject.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace stakeoutshot {

// Selects a point that has been staked out, brings its stake-out sheet up in the property window
// and saves the top left 560 by 480 of the screen as a picture. main picks the mode and the file,
// and Shot does the rest: it loads the resources, builds a small project, lets Stake write the
// records of two points, selects one of them and looks for the stake-out sheet among the panels. A
// timer then calls Grab from inside the event loop. The order matters: settings and the survey
// subsystem are in place before the selection is made, because the panels are read straight after
// it.
bool Grab(const char* file)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->grabWindow(0, 0, 0, 560, 480).save(QString::fromUtf8(file));
}

// The stake-outs of the two points, written as an import writes them.
void Stake(long staked, long road)
{
    // One writer serves both lists, so it is declared outside the inner block and outlives them.
    tStakeOutWriter writer;
    {
        tStakeOutList list;
        // The records are created with new and handed to the list by Add; nothing in this function
        // deletes them.
        auto* a0 = new tSDRRecordCodeA0;
        a0->text1 = "D17";
        a0->digit1 = 1;
        auto* a5 = new tSDRRecordCodeA5;
        a5->distance1 = 0.123;
        a5->distance2 = -0.045;
        a5->distance3 = 0.012;
        list.Add(a0);
        list.Add(a5);
        // The first list goes to the point of the deltas picture; the block then ends it, so none
        // of its records mix with those of the road list.
        list.Write(staked, &writer, nullptr, nullptr);
    }
    tStakeOutList list;
    auto* a1 = new tSDRRecordCodeA1;
    a1->text1 = "Main St CL";
    a1->digit1 = 17;
    a1->distance1 = 1250.0;
    a1->distance2 = 0.0;
    a1->distance3 = 0.03;
    auto* a4 = new tSDRRecordCodeA4;
    a4->text1 = "Main St";
    a4->grade1 = 2.0;
    a4->distance1 = 0.0;
    a4->distance2 = 0.03;
    a4->distance3 = 0.05;
    auto* a5 = new tSDRRecordCodeA5;
    a5->distance1 = 0.02;
    a5->distance2 = 0.01;
    a5->distance3 = 0.03;
    list.Add(a1);
    list.Add(a4);
    list.Add(a5);
    const char* elements[] = {"Crown", "Lane L", "Lane R", "Shoulder L", "Shoulder R", "Kerb L", "Kerb R",
                              "Gutter L", "Gutter R", "Verge L", "Verge R", "Ditch L"};
    int i = 0;
    for (const char* name : elements) {
        auto* d1 = new tSDRRecordCodeD1;
        d1->text1 = name;
        // Each element gets its own pair of values, so the rows can be told apart: "Crown" (i = 0)
        // has 0.005 and 0, "Ditch L" (i = 11) has 0.06 and -0.022.
        d1->distance1 = 0.005 * (i + 1);
        d1->distance2 = -0.002 * i;
        list.Add(d1);
        ++i;
    }
    list.Write(road, &writer, nullptr, nullptr);
}

// Returns 0 when the picture is written and 1 on a failure. Any mode other than "deltas" is taken
// as the story board, so main has to check the word first.
int Shot(const std::string& mode, const char* file, int hold)
{
    std::string error;
    const tStringTable* brannock = tResourceModules::LoadLibrary("brannock/BrannockRes", &error);
    const tStringTable* mossel = tResourceModules::LoadLibrary("mossel/MosselRes", &error);
    // The user interface library is loaded first in this test, and the two string tables loaded
    // above are checked after it. All three loads share one error text, which is printed once.
    if (!CUiResources::LoadLibrary("mossel/Mossel", &error) || !brannock || !mossel) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    tResourceModules::SetResourceHandle(brannock);
    tResourceModules::AddExtension(mossel);

    RecomputeTestProject project;
    // The design point has the same name, "D17", as the A0 record that Stake writes for the staked
    // point, and it is the one point given a grid position here.
    const long design = project.AddPoint("D17");
    project.Add(RecomputeTestProject::Grid(design, 5412345.678, 512345.432, 123.456, 0));
    const long staked = project.AddPoint("S17");
    const long road = project.AddPoint("R4");
    Stake(staked, road);
    // Set before the sheet is made, so that the sheet finds the value when it is built.
    tProjCfg::Put("Stake Out", "Display Polar Deltas", 1);
    // Held by pointer so that it can be ended by hand at the bottom, after the property window has
    // gone.
    auto survey = std::make_unique<tSurveySubSystem>();

    const bool deltas = mode == "deltas";
    tPropertyDialogFrame::Show(true);
    tSelectionSet selection;
    const tRecordHandle shown(ttPoint, deltas ? staked : road);
    selection.Append(shown.viewID, shown.recordID);
    KodrinClient::InternalClient()->TheSelectionSet(selection, 0);
    tPropertyPanelSheet* panels = tPropertyDialogFrame::Panels();
    tStakeoutInsetSheet* sheet = nullptr;
    // The sheet is found by its type, not its place, since the point's record sheet sits in the
    // same window. With no panels the loop does not run and sheet stays null.
    for (int i = 0; panels && i < panels->Count(); ++i)
        if (auto* s = dynamic_cast<tStakeoutInsetSheet*>(panels->Sheet(i))) sheet = s;
    // Past this check panels is known to be non-null too, which the loops below rely on.
    if (!sheet) {
        std::fprintf(stderr, "the stake-out sheet was not made\n");
        return 1;
    }
    // The point's record sheet is not part of the picture.
    for (int i = 0; i < panels->Count(); ++i)
        if (panels->Sheet(i) != sheet && panels->Sheet(i)->GetSafeHwnd()) panels->Sheet(i)->ShowWindow(SW_HIDE);
    // The deltas picture keeps inset 0. For the story board the index moves to the inset of that
    // type, and stays 0 if there is none.
    int index = 0;
    for (int i = 0; i < sheet->PanelCount(); ++i)
        if (!deltas && dynamic_cast<tStoryBoardInset*>(sheet->Panel(i))) index = i;
    sheet->ShowPanel(static_cast<unsigned>(index));
    auto* inset = dynamic_cast<tStakeoutInset*>(sheet->Panel(index));
    if (!inset) {
        std::fprintf(stderr, "no inset is shown\n");
        return 1;
    }
    std::printf("sheets: %d, insets: %d, shown: %s, caption: %s, full height %d, window %d\n", panels->Count(),
                sheet->PanelCount(), inset->GetRuntimeClass()->m_lpszClassName, inset->Caption().GetString(),
                inset->FullHeight(), inset->WindowHeight());
    // The grab takes a fixed rectangle from the screen's origin, so each visible window is moved
    // there first.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible()) top->move(0, 0);
    int code = 0;
    // The wait gives the windows time to paint. The lambda holds references to locals of this
    // function, which stay alive because exec does not return before quit is called.
    QTimer::singleShot(hold, [&] {
        if (!Grab(file)) code = 1;
        QApplication::quit();
    });
    QApplication::exec();
    if (code) std::fprintf(stderr, "cannot write %s\n", file);
    // The window with its sheets goes before the survey subsystem.
    tPropertyDialogFrame::Destroy();
    survey.reset();
    return code;
}

} // namespace stakeoutshot

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    uiqt::installFrontEnd();
    int hold = 400;
    std::string mode;
    const char* file = nullptr;
    // "--hold" counts as an option only when a value follows it; as the last argument it is taken
    // as the mode or the file. Of several file names the last one wins.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else if (mode.empty())
            mode = argv[i];
        else
            file = argv[i];
    }
    // 2 stands for wrong usage, which a caller can tell from the 1 of a failed shot.
    int code = 2;
    if (file && (mode == "deltas" || mode == "storyboard"))
        code = stakeoutshot::Shot(mode, file, hold);
    else
        std::fprintf(stderr, "usage: uiqt_stakeoutshot [--hold ms] deltas|storyboard <file.png>\n");
    uiqt::uninstallFrontEnd();
    return code;
}

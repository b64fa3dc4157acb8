// Pictures of forms of the visual classes as the Qt front end shows them:
//   vesqor_form_shots <folder>
// writes controls.png (a form with every control kind, a docked and a floating tool bar),
// inputbox.png (the road link program's input box), editerror.png (a typed edit's error box over
// its form), grid.png (a grid with a dropped combo box cell), mdi.png (an MDI parent with two
// children), templates.png (the Templates window with a dropped template list) and copytemplate.png
// (the Copy Template dialog between two libraries), roadoptions-parameters.png and
// roadoptions-surfaces.png (the road options' two pages) and layers.png (the layers dialog). Run it under a virtual screen (xvfb-run).
#include "ui/qt/FrontEnd.h"
#include "ui/qt/VclForms.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "road/editor/LineTrace.h"
#include "road/editor/EditRoadForm.h"
#include "road/editor/EditRoadVerticalForm.h"
#include "road/editor/ApplySuperForm.h"
#include "road/editor/DCRoadImport.h"
#include "road/editor/AlignmentBuild.h"
#include "road/editor/VIPFields.h"
#include "road/editor/VertCurve.h"
#include "road/editor/HorizontalElements.h"
#include "road/editor/NRSelectRouteForm.h"
#include "road/editor/SelectLineForm.h"
#include "road/editor/ShiftMasterAlignForm.h"
#include "road/editor/TemplateAssignments.h"
#include "road/editor/TemplatesForm.h"
#include "road/editor/CopyLibForm.h"
#include "road/editor/NatSectionRun.h"
#include "road/editor/RoadOptionsForm.h"
#include "road/editor/LayersForm.h"
#include "road/display/DQM.h"
#include "road/display/LayerManager.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/PellamState.h"
#include "road/reports/VolumeReportForm.h"
#include "road/exchange/ChooseImportLayers.h"
#include "road/exchange/ImportDXF.h"
#include "road/exchange/SetoutReportForm.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "platform/vcl/StdCtrls.h"
#include "road/shell/AboutBox.h"
#include "road/shell/TipOfTheDay.h"
#include "road/shell/units/InputBox.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NumComps.h"
#include "road/shell/units/PellamGrid.h"
#include "road/shell/units/SysDat.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <vector>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

// Set once by main before the first shot. Save adds the slash between folder and name, so the
// folder can be given without one.
std::string g_folder;
// Counts failed set-ups and failed picture writes. A failure ends only the shot it happens in, and
// main turns a count above 0 into exit status 1.
int g_failures = 0;

// Runs a nested event loop for ms milliseconds, so that pending layout, show and paint events are
// handled before the screen is grabbed. A plain sleep would leave them in the queue and the
// picture would show a stale or empty window. Other timers can fire in here too.
void Settle(int ms = 300)
{
    QTimer t;
    t.setSingleShot(true);
    QEventLoop loop;
    QObject::connect(&t, &QTimer::timeout, &loop, &QEventLoop::quit);
    t.start(ms);
    loop.exec();
}

// The screen's region, saved as name.png in the folder.
void Save(const char* name, QRect region)
{
    // Window 0 means the whole screen, so the grab holds what is really visible in the region:
    // popups, message boxes and floating bars that are windows of their own, and also any other
    // window lying over them.
    QScreen* screen = QGuiApplication::primaryScreen();
    QPixmap shot = screen->grabWindow(0, region.x(), region.y(), region.width(), region.height());
    const std::string path = g_folder + "/" + name + ".png";
    // Qt picks the PNG format from the file suffix. The folder is not created here, so a missing
    // one makes the save fail and is counted.
    if (!shot.save(QString::fromStdString(path))) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        ++g_failures;
        return;
    }
    std::printf("%s\n", path.c_str());
}

// Unites the frames, title bars included, and adds a margin of 8 on each side: a frame at 200, 150
// of 460 x 230 gives a region at 192, 142 of 476 x 246. Null widgets are skipped, so a caller can
// pass a popup that may not exist. Pass top-level windows only, since a child's frameGeometry is
// relative to its parent and not to the screen.
QRect Around(std::initializer_list<QWidget*> widgets)
{
    QRect r;
    for (QWidget* w : widgets)
        if (w)
            r = r.united(w->frameGeometry());
    return r.adjusted(-8, -8, 8, 8);
}

// Reads the file byte for byte, with no line end translation. A file that can't be opened gives an
// empty string and counts no failure.
std::string ReadText(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The form comes from the text file that the build names in VESQOR_SHOTS_CONTROLS. That file must
// hold Plan, Tree, Grid and FloatBar under the types asked for here, because the results of Find
// are used without a check.
void ControlsShot()
{
    TForm form(nullptr);
    ReadFormText(form, ReadText(VESQOR_SHOTS_CONTROLS));
    auto* plan = form.Find<TPaintBox>("Plan");
    // Set before Show, so that the first paint already draws the plan. It runs from the event loop
    // inside Settle and holds a plain pointer to the box, which lives as long as the form.
    plan->OnPaint = [plan](TObject*) {
        TCanvas& c = plan->Canvas;
        c.Brush.Color = clBlack;
        c.FillRect(Rect(0, 0, plan->Width(), plan->Height()));
        c.Pen.Color = clLime;
        c.MoveTo(10, 70);
        c.LineTo(80, 30);
        c.LineTo(190, 45);
        c.Pen.Color = clYellow;
        c.Pen.Style = psDash;
        c.MoveTo(10, 80);
        c.LineTo(190, 20);
        c.Font.SetColor(clWhite);
        // With a clear brush the text leaves its background alone. The black brush set above would
        // otherwise paint a box behind the words and over the lines.
        c.Brush.Style = bsClear;
        c.TextOut(100, 60, "Plan view");
    };
    auto* tree = form.Find<TTreeView>("Tree");
    TTreeNode* road = tree->AddChild(nullptr, "Road 1");
    tree->AddChild(road, "Horizontal alignment");
    tree->AddChild(road, "Vertical alignment");
    // Expanded after the children are added, so that there is something to open.
    road->Expanded = true;
    auto* grid = form.Find<TStringGrid>("Grid");
    grid->SetCells(1, 0, "Station");
    grid->SetCells(2, 0, "Level");
    grid->SetCells(1, 1, "0+000.000");
    grid->SetCells(2, 1, "12.500");
    form.Show();
    Settle();
    // The floating tool bar is a window outside the form, so its frame has to be joined in or the
    // picture would cut it off.
    Save("controls", Around({uiqt::vclFormWidget(form), uiqt::vclFloatingWindow(*form.Find<TToolbar97>("FloatBar"))}));
    form.Hide();
}

// ShowInputBoxLtd returns only when the box is closed, so the shot is put on a timer first and
// fires in the box's own event loop. The timer finds the box by its title, which must stay equal
// to the one passed below: closing it there is what lets the run go on.
void InputBoxShot()
{
    std::string text = "Main road";
    QTimer::singleShot(500, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QStringLiteral("New road")) {
                Save("inputbox", Around({w}));
                w->close();
            }
    });
    ShowInputBoxLtd("New road", "Name of the new road:", text, 6, true, 20);
}

void EditErrorShot()
{
    TForm form(nullptr);
    // The form text names THeightEdit, so the program's own classes are registered before the text
    // is read.
    RegisterVesqorClasses();
    ReadFormText(form, "object Heights: TForm\n Left = 200\n Top = 150\n Width = 460\n Height = 200\n"
                       " Caption = 'Design level'\n Font.Name = 'DejaVu Sans'\n Font.Height = -12\n"
                       " object LevelLabel: TLabel\n Left = 12\n Top = 16\n Caption = 'Level:'\n end\n"
                       " object Level: THeightEdit\n Left = 80\n Top = 12\n Width = 120\n MinValue = -100\n MaxValue = 3000\n end\n"
                       " object OK: TButton\n Left = 220\n Top = 12\n Caption = 'OK'\n end\nend\n");
    form.Show();
    auto* level = form.Find<THeightEdit>("Level");
    level->SetText("12.5 m");
    Settle();
    // Armed before Validate, which opens the error box and returns only after the box is gone. The
    // form is captured by reference, which holds because this function is still waiting in
    // Validate when the timer fires.
    QTimer::singleShot(500, [&form] {
        QWidget* box = QApplication::activeModalWidget();
        Save("editerror", Around({uiqt::vclFormWidget(form), box}));
        // A message box is accepted and another modal window is closed, and either way Validate
        // gets control back. With no modal window box is null, the picture shows the form alone
        // and nothing is closed.
        if (auto* m = qobject_cast<QMessageBox*>(box))
            m->accept();
        else if (box)
            box->close();
    });
    level->Validate();
    form.Hide();
}

void GridShot()
{
    TForm form(nullptr);
    RegisterVesqorClasses();
    ReadFormText(form, "object Elements: TForm\n Left = 200\n Top = 150\n Width = 420\n Height = 260\n"
                       " Caption = 'Alignment elements'\n Font.Name = 'DejaVu Sans'\n Font.Height = -12\n"
                       " object Grid1: TPellamGrid\n Left = 8\n Top = 8\n Width = 400\n Height = 200\n ColCount = 4\n RowCount = 6\n"
                       "  DefaultColWidth = 96\n Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing]\n end\n"
                       " object Kind: TPellamComboBox\n Style = csDropDownList\n"
                       "  Items.Strings = ('Straight' 'Arc' 'Spiral' 'Spiral arc')\n end\nend\n");
    auto* grid = form.Find<TPellamGrid>("Grid1");
    auto* kind = form.Find<TPellamComboBox>("Kind");
    const char* rows[][3] = {{"Element", "Start", "Length"}, {"Straight", "0+000.000", "120.000"},
                             {"Arc", "0+120.000", "85.400"}, {"Spiral", "0+205.400", "40.000"},
                             {"Straight", "0+245.400", "310.000"}};
    // Data column c goes to grid column c + 1, which leaves column 0 free: rows[1][2], the length
    // 120.000, lands in column 3 of row 1. Row 0 takes the headings, and the last of the six grid
    // rows stays empty.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c)
            grid->SetCells(c + 1, r, rows[r][c]);
    grid->AddComboCell(kind, 1, 0);
    form.Show();
    // Column 1, row 2 is the cell that reads Arc. It gets the focus once the form is shown and
    // before the list is dropped, so the list opens for that cell.
    grid->FocusCell(1, 2);
    kind->SetDroppedDown(true);
    Settle(600);
    QWidget* popup = nullptr;
    // The list's view sits in a popup window of its own, so view()->window() gives the frame to
    // join in. If the control is not backed by a QComboBox, popup stays null and only the form is
    // framed.
    if (auto* combo = qobject_cast<QComboBox*>(uiqt::vclWidgetFor(*kind)))
        popup = combo->view()->window();
    Save("grid", Around({uiqt::vclFormWidget(form), popup}));
    form.Hide();
}

void MdiShot()
{
    TForm parent(nullptr);
    ReadFormText(parent, "object Main: TForm\n Left = 100\n Top = 80\n Width = 640\n Height = 420\n FormStyle = fsMDIForm\n"
                         " Caption = 'Road link'\n Menu = MainMenu\n"
                         " object Bar: TStatusBar\n SimplePanel = True\n SimpleText = 'Two plans open'\n end\n"
                         " object MainMenu: TMainMenu\n  object WindowMenu: TMenuItem\n Caption = '&Window'\n"
                         "   object TileItem: TMenuItem\n Caption = '&Tile'\n end\n  end\n end\nend\n");
    // The parent becomes the main form before the children are read, because an fsMDIChild form
    // belongs to the application's main form.
    Application()->SetMainForm(&parent);
    parent.Show();
    TForm a(nullptr), b(nullptr);
    ReadFormText(a, "object PlanA: TForm\n FormStyle = fsMDIChild\n Caption = 'Plan of road 1'\n Width = 300\n Height = 200\n"
                    " object Note: TLabel\n Left = 10\n Top = 10\n Caption = 'Road 1'\n end\nend\n");
    ReadFormText(b, "object PlanB: TForm\n FormStyle = fsMDIChild\n Caption = 'Long section of road 1'\n Width = 300\n Height = 200\n"
                    " object Note: TLabel\n Left = 10\n Top = 10\n Caption = 'Long section'\n end\nend\n");
    a.Show();
    b.Show();
    // Tiling comes after both children are shown, so that both get a share of the parent's area.
    parent.Tile();
    Settle();
    Save("mdi", Around({uiqt::vclFormWidget(parent)}));
    b.Hide();
    a.Hide();
    parent.Hide();
    // The parent is a local object. Clearing the main form here keeps the application from holding
    // a pointer to it after this function ends.
    Application()->SetMainForm(nullptr);
}

// volumereport.png: the station range form of the volume report, its range filled in.
void VolumeReportShot()
{
    RegisterVolumeReportForm();
    TVolumeReportForm form(nullptr);
    form.StartChain->SetValue(100);
    form.EndChain->SetValue(1240);
    // The timer has to be armed before ShowModal, which blocks until the window found by its title
    // is closed.
    QTimer::singleShot(500, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QStringLiteral("Volume Report")) {
                Save("volumereport", Around({w}));
                w->close();
            }
    });
    // Without its show handler the form opens with the range 100 to 1240 set above, and nothing
    // that handler does can replace it.
    form.OnShow = nullptr;
    form.ShowModal();
}


// editpis.png: the Edit PIs dialog over a road of five PIs, the middle three chosen as the run to
// move and a shift typed.
void EditPIsShot()
{
    // The paged arrays and the road model are shared by the shots, so each shot that builds a road
    // starts from a reset and frees the tables at its end.
    PagedArrayResetAll();
    if (!CreateRoadModelTables()) {
        ++g_failures;
        return;
    }
    const double pts[][2] = {{0, 0}, {1000, 0}, {1600, 700}, {2600, 800}, {3500, 1600}};
    int prev = 0, middle = 0;
    // Each point goes in after the record of the one before it, with prev 0 for the first, so the
    // chain keeps the order of pts. middle keeps the record number of the third point, 1600, 700.
    for (int i = 0; i < 5; ++i) {
        HorizIPRecord r{};
        r.north = pts[i][0];
        r.east = pts[i][1];
        r.curveType = 3;
        r.radius = 1;
        const int n = AllocAlignmentRecord();
        InsertIPAfter(0, n, prev, r);
        if (i == 2) middle = n;
        prev = n;
    }
    GoToIP(0, middle);
    {
        TShiftMasterAlignForm form(nullptr);
        form.ShowSemiModal();
        // Row 1 is the first PI, so rows 2 to 4 are the middle three, from 1000, 0 to 2600, 800.
        form.SelectRows(2, 4);
        form.EastDelta->UserSetText("20");
        form.NorthDelta->UserSetText("-10");
        // No mouse is involved, so the grid's click handler is called by hand to let the form take
        // in the rows chosen above.
        form.ShiftGridClick(form.ShiftGrid);
        Settle();
        Save("editpis", Around({uiqt::vclFormWidget(form)}));
        form.Close();
    }
    FreeRoadModelTables();
}

// selectline.png: the Select Line form at a junction of a traced chain, a line picked.
void SelectLineShot()
{
    TSelectLineForm form(nullptr);
    // The start of the line is given before the form is shown, and the end of the picked line is
    // filled in afterwards.
    form.StartPoint = 12;
    form.StartAt = {1600, 700};
    form.ShowSemiModal();
    form.EndNorthing->SetValue(2600);
    form.EndEasting->SetValue(800);
    Settle();
    Save("selectline", Around({uiqt::vclFormWidget(form)}));
    form.Close();
}

// selectroute.png: the Select Route dialog after a chain of two lines was traced between the
// picked start and end points.
void SelectRouteShot()
{
    static const TPlanePoint pts[] = {{0, 0}, {1000, 0}, {1600, 700}};
    // The plan's tag list, which tells the trace what it followed.
    static std::vector<TTraceEntity> tagged;
    LineTraceHooks().TagEntity = [](const TTraceEntity& e) { tagged.push_back(e); };
    LineTraceHooks().ClearTags = [] { tagged.clear(); };
    LineTraceHooks().TaggedEntities = [] { return tagged; };
    // Point ids count from 1, so id 3 is pts[2]. Any other id returns false and leaves at
    // unchanged.
    LineTraceHooks().PointPosition = [](std::int32_t id, TPlanePoint& at) {
        if (id < 1 || id > 3) return false;
        at = pts[id - 1];
        return true;
    };
    // Line i joins points i and i + 1 and has the id 100 + i. Point 2 therefore gets both lines,
    // 101 and 102, while point 1 gets only 101 and point 3 only 102, which makes a single path
    // from 1 to 3.
    LineTraceHooks().AttachedEntities = [](std::int32_t id) {
        std::vector<TTraceEntity> out;
        for (int i = 1; i <= 2; ++i)
            if (id == i || id == i + 1) {
                TTraceEntity e;
                e.id = 100 + i;
                e.point1 = i;
                e.point2 = i + 1;
                e.p1 = pts[i - 1];
                e.p2 = pts[i];
                out.push_back(e);
            }
        return out;
    };
    {
        TNRSelectRouteForm form(nullptr);
        form.ShowSemiModal();
        form.StartLinePoint->SetText("1");
        form.StartNorthing->SetValue(pts[0].north);
        form.StartEasting->SetValue(pts[0].east);
        form.EndLinePoint->SetText("3");
        form.EndNorthing->SetValue(pts[2].north);
        form.EndEasting->SetValue(pts[2].east);
        Settle();
        Save("selectroute", Around({uiqt::vclFormWidget(form)}));
        form.CancelButClick(form.CancelBut);
    }
    // Puts the default hooks back, so that later shots don't trace over these three points.
    LineTraceHooks() = TLineTraceHooks{};
}


// editroad-pi.png and editroad-elements.png: the Horizontal dialog over a road of four PIs with
// arcs of radius 300 at the inner two, on its PI page at the second PI, then on its element page.
void EditRoadShot()
{
    PagedArrayResetAll();
    if (!CreateRoadModelTables()) {
        ++g_failures;
        return;
    }
    const double pts[][2] = {{0, 0}, {1000, 0}, {1600, 700}, {2600, 800}};
    std::vector<int> ids;
    int prev = 0;
    for (int i = 0; i < 4; ++i) {
        HorizIPRecord r{};
        r.north = pts[i][0];
        r.east = pts[i][1];
        // The record starts zeroed, and 0 would be read as a number, so the outer radii are set to
        // the null value explicitly.
        r.entryOuterRadius = r.exitOuterRadius = RoadNull;
        // The two end points take type 3 with radius 1, and the inner two take type 0, a circular
        // arc, with radius 300.
        r.curveType = i == 0 || i == 3 ? 3 : 0;
        r.radius = i == 0 || i == 3 ? 1 : 300;
        r.sequence = static_cast<std::int16_t>(i);
        const int n = AllocAlignmentRecord();
        InsertIPAfter(0, n, prev, r);
        ids.push_back(n);
        prev = n;
    }
    // The whole road is read into memory first, because the geometry of a PI depends on its
    // neighbours. The results stay in recs as well as going to the table, so PI 2 sees what was
    // computed for PI 1 without reading it again.
    std::vector<HorizIPRecord> recs(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) ReadIPRecord(RoadModel().alignmentTable, ids[i], recs[i]);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // The first PI has no neighbour before it and the last has none after it, and a null
        // pointer says so.
        ComputeIPTangents(i > 0 ? &recs[i - 1] : nullptr, recs[i], i + 1 < ids.size() ? &recs[i + 1] : nullptr, false);
        // A curve needs a PI on both sides, so with four PIs only i = 1 and i = 2 get one. The
        // tangents of the PI are computed first.
        if (i > 0 && i + 1 < ids.size()) {
            double v;
            int e;
            ComputeIPCurve(recs[i - 1], recs[i], recs[i + 1], static_cast<int>(ids.size()), v, e, false);
        }
        WriteIPRecord(RoadModel().alignmentTable, ids[i], recs[i]);
    }
    GoToIP(0, ids[1]);
    SetCurrentRoadIndex(1);
    StringEntry(0).used = 1;
    const char name[] = "Main Road";
    // The name is stored with its length in byte 0 and the characters from byte 1, without a
    // terminator. sizeof name is 10 with the closing zero, so the length is 9.
    StringEntry(0).name[0] = sizeof name - 1;
    std::memcpy(StringEntry(0).name + 1, name, sizeof name - 1);
    InstallHorizontalEditor();
    {
        TEditRoadForm form(nullptr);
        form.ShowSemiModal();
        Settle();
        Save("editroad-pi", Around({uiqt::vclFormWidget(form)}));
        // Pages count from 0, so this is the second page, the one with the elements.
        form.EditAlignPages->UserSelectPage(1);
        Settle();
        Save("editroad-elements", Around({uiqt::vclFormWidget(form)}));
        form.Hide();
    }
    // The element chain, the hooks and the current road outlive the form, so they are put back
    // before the tables are freed.
    ResetElementChain();
    ElementHooks() = TElementHooks{};
    SetCurrentRoadIndex(0);
    FreeRoadModelTables();
}

// templates.png: the Templates window over a road of three regions from a library of three
// templates, the left template list of the second row dropped.
void TemplatesShot()
{
    // mkdtemp writes the folder's real name over the X characters, so this must be a writable
    // array and not a pointer to a literal.
    char folder[] = "/tmp/vesqor-templates-XXXXXX";
    if (!mkdtemp(folder)) {
        ++g_failures;
        return;
    }
    const std::string dir = std::string(folder) + "/";
    // The lambda keeps its own copy of dir. The seam is cleared again at the end, before the
    // folder is deleted.
    RoadDataSeams().ProjectFolder = [dir] { return dir; };
    PagedArrayResetAll();
    ResetTemplateLibrary();
    bool existed = false;
    // The steps run from left to right and stop at the first that fails. The order matters: the
    // tables and the library must exist before templates are created, and the library is saved
    // once all three are in it.
    if (!CreateRoadModelTables() || !CreateTemplateLibrary("Standard", existed) || !TemplateCreate("URBAN") ||
        !TemplateCreate("RURAL") || !TemplateCreate("BRIDGE") || !SaveTemplateLibrary()) {
        ++g_failures;
        return;
    }
    RoadModel().masterStart = 0;
    RoadModel().masterEnd = 900;
    StringEntry(0).used = 1;
    PellamState().RoadOpen = true;
    const char* names[][2] = {{"URBAN", "URBAN"}, {"*", "*"}, {"RURAL", "RURAL"}};
    const double stations[] = {0, 300, 620};
    for (int i = 0; i < 3; ++i) {
        // Moving the cursor to the end of the chain makes each new region follow the one before,
        // so the stations stay in rising order: 0, 300, 620.
        RoadModel().templateChains[0].current = RoadModel().templateChains[0].last;
        TemplateChangeRecord r{};
        r.station = stations[i];
        SetAssignmentTemplate(r, -1, names[i][0]);
        SetAssignmentTemplate(r, 1, names[i][1]);
        InsertAssignment(0, r);
    }
    {
        TTemplatesForm form(nullptr);
        form.ShowSemiModal();
        // Row 2 is the region from station 300, whose template is * on both sides.
        form.SectionGrid->FocusCell(1, 2);
        form.LCombo->SetDroppedDown(true);
        Settle(600);
        QWidget* popup = nullptr;
        if (auto* combo = qobject_cast<QComboBox*>(uiqt::vclWidgetFor(*form.LCombo)))
            popup = combo->view()->window();
        Save("templates", Around({uiqt::vclFormWidget(form), popup}));
        // The list is rolled up before the form is cancelled, so no popup is left open over a
        // closing form.
        form.LCombo->SetDroppedDown(false);
        form.CancelButClick(form.CancelBut);
    }
    PellamState().RoadOpen = false;
    ResetTemplateLibrary();
    FreeRoadModelTables();
    RoadDataSeams().ProjectFolder = nullptr;
    std::filesystem::remove_all(folder);
}

// copytemplate.png: the Copy Template dialog over two libraries, the second template of the
// current one chosen and a new name typed.
void CopyTemplateShot()
{
    char folder[] = "/tmp/vesqor-copytemplate-XXXXXX";
    if (!mkdtemp(folder)) {
        ++g_failures;
        return;
    }
    const std::string dir = std::string(folder) + "/";
    RoadDataSeams().ProjectFolder = [dir] { return dir; };
    ResetTemplateLibrary();
    bool existed = false;
    // TemplateCreate fills the library made last, so DUAL goes into Highways. The last step
    // selects Standard again, which has to agree with the editor state built below.
    if (!CreateTemplateLibrary("Standard", existed) || !TemplateCreate("URBAN") || !TemplateCreate("RURAL") ||
        !TemplateCreate("BRIDGE") || !SaveTemplateLibrary() || !CreateTemplateLibrary("Highways", existed) ||
        !TemplateCreate("DUAL") || !SaveTemplateLibrary() || !SelectTemplateLibrary("Standard", false)) {
        ++g_failures;
        return;
    }
    // The fields must agree with each other: index 1 in libraries is Standard, and position 1,
    // counted from 0, is RURAL, the second template created.
    TTemplateEditorState editor;
    editor.libraries = {"Highways", "Standard"};
    editor.libraryIndex = 1;
    editor.currentLibrary = "Standard";
    editor.currentTemplate = "RURAL";
    editor.selectedPosition = 1;
    {
        TCopyLib form(nullptr, editor);
        // The timer fires inside ShowModal. The nested Settle lets the typed name be painted
        // before the grab, and the click on Cancel ends ShowModal.
        QTimer::singleShot(500, [&form] {
            form.NewName->UserSetText("RURAL WIDE");
            Settle(300);
            Save("copytemplate", Around({uiqt::vclFormWidget(form)}));
            form.CancelButton->Click();
        });
        form.ShowModal();
    }
    ResetTemplateLibrary();
    RoadDataSeams().ProjectFolder = nullptr;
    std::filesystem::remove_all(folder);
}

// editroad-vertical.png: the Vertical Profile dialog over a profile with a crest and a sag, at the
// crest (a symmetric parabola of 80).
void EditRoadVerticalShot()
{
    PagedArrayResetAll();
    if (!CreateRoadModelTables()) {
        ++g_failures;
        return;
    }
    // Station and level. The grades are +3 % (6 over 200), -3.2 % (-8 over 250) and +2.4 % (6 over
    // 250), so station 200 is the crest and station 450 the sag.
    const double pts[][2] = {{0, 100}, {200, 106}, {450, 98}, {700, 104}};
    TAlignmentEntry& chain = RoadModel().verticalChains[0];
    std::vector<int> ids;
    for (const auto& p : pts) {
        // The cursor is set to the last record with nothing after it, so that the new point is
        // appended. After the call chain.current is the record just inserted, and its number is
        // collected below.
        chain.current = chain.last;
        chain.next = 0;
        if (!InsertVIPAtStation(p[0], p[1])) {
            ++g_failures;
            return;
        }
        ids.push_back(chain.current);
    }
    // Here each step reads its neighbours from the table again, so the record put back at the end
    // of a step is what the next step sees as pv.
    for (std::size_t k = 0; k < ids.size(); ++k) {
        VertIPRecord v{}, pv{}, nv{};
        PagedArrayGet(RoadModel().alignmentTable, ids[k], &v);
        const bool p = k > 0, n = k + 1 < ids.size();
        if (p) PagedArrayGet(RoadModel().alignmentTable, ids[k - 1], &pv);
        if (n) PagedArrayGet(RoadModel().alignmentTable, ids[k + 1], &nv);
        // At the ends of the profile pv or nv stays zeroed, and the flags tell the call which
        // neighbour is real. Note their order: next first, then previous.
        ComputeVIPGrades(pv, v, nv, true, n, p);
        if (p && n) {
            v.curveType = 0;
            // Two halves of 40 make the curve of 80. The curves run from 160 to 240 and from 410
            // to 490, so they don't overlap.
            v.length1 = v.length2 = 40;
            double value = 0;
            int code = 0;
            ComputeVerticalCurve(pv, v, nv, value, code, false);
            VIPSet<std::uint8_t>(v, vipfield::CurveComputed, 1);
        }
        PagedArrayPut(RoadModel().alignmentTable, ids[k], &v);
    }
    // The dialog opens at the chain's current point, so the cursor is moved back from the last
    // point to the crest.
    chain.current = static_cast<std::int16_t>(ids[1]);
    SetCurrentRoadIndex(1);
    RoadModel().roadName = "Main Road";
    StringEntry(0).used = 1;
    const char name[] = "Main Road";
    StringEntry(0).name[0] = sizeof name - 1;
    std::memcpy(StringEntry(0).name + 1, name, sizeof name - 1);
    {
        TEditRoadVerticalForm form(nullptr);
        form.ShowSemiModal();
        Settle();
        Save("editroad-vertical", Around({uiqt::vclFormWidget(form)}));
        form.Hide();
    }
    // The chain head holds record numbers of the table, so it is cleared along with the table.
    RoadModel().verticalChains[0] = TAlignmentEntry{};
    RoadModel().roadName.clear();
    SetCurrentRoadIndex(0);
    FreeRoadModelTables();
}


// superelevation.png: the Superelevation window over the transition of a right-hand circular
// curve from 10+00 to 12+00 (e 8 %, c -2 %, runoffs of 60 m, 60 % in the curve).
void SuperelevationShot()
{
    PagedArrayResetAll();
    if (!CreateRoadModelTables()) {
        ++g_failures;
        return;
    }
    SetCurrentRoadIndex(1);
    RoadModel().roadName = "Main Road";
    RoadModel().startStation = 0;
    RoadModel().endStation = 2000;
    TSuperDesign d;
    d.maxSuper = 8;
    d.normalCrossfall = -2;
    // Of each runoff of 60 m, 60 % is 36 m inside the curve, which leaves 24 m outside it.
    d.runoffPercentIn = d.runoffPercentOut = 60;
    d.runoffLengthIn = d.runoffLengthOut = 60;
    TSuperCurve curve;
    curve.curveType = 0;
    // With ts equal to tc and ct equal to st the curve has no spirals: the arc runs straight from
    // 1000 to 1200.
    curve.ts = curve.tc = 1000;
    curve.ct = curve.st = 1200;
    // A failed store is counted, but the picture is still taken.
    if (!StoreSuperTable(TransitionRows(d, curve, 0))) ++g_failures;
    {
        TApplySuperForm form(nullptr);
        form.BeginSuperelevationEdit();
        form.ShowSemiModal();
        form.MaxSuper->SetText("8.000");
        Settle();
        Save("superelevation", Around({uiqt::vclFormWidget(form)}));
        form.Hide();
    }
    // Storing an empty set of rows clears the table for the shots that follow.
    StoreSuperTable({});
    RoadModel().roadName.clear();
    SetCurrentRoadIndex(0);
    FreeRoadModelTables();
}

// importroad.png: the road choice of a data collector file holding two roads.
void ImportRoadShot()
{
    TImportRoadForm form(nullptr);
    // The names go straight into the list, so no data collector file is read.
    for (const char* n : {"Access Road", "Main Road"}) form.RoadNameBox->Items.Add(n);
    QTimer::singleShot(500, [&form] {
        Settle(300);
        Save("importroad", Around({uiqt::vclFormWidget(form)}));
        form.CancelBut->Click();
    });
    form.ShowModal();
}

// roadoptions-parameters.png, roadoptions-surfaces.png and roadoptions-secondary-terrain.png: the
// road options of a road with a primary surface from a terrain model, a secondary surface 1.5 m
// below it and one from the second terrain model, over a project folder of two terrain models.
void RoadOptionsShot()
{
    PagedArrayResetAll();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vesqor-roadoptions-shot";
    // The folder has a fixed name, so files left by a run that was cut short are removed first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string folder = dir.string() + "/";
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the surfaces are loaded. The surface names here are the ones the records below use.
    std::ofstream(folder + "SPARM001") << "[Header]\nSurfaceName=Survey 2024\n";
    std::ofstream(folder + "SPARM002") << "[Header]\nSurfaceName=Rock head\n";
    RoadDataSeams().ProjectFolder = [folder] { return folder; };
    if (!CreateRoadModelTables()) {
        ++g_failures;
        return;
    }
    SetRoadDataDir(folder);
    SetCurrentRoadIndex(1);
    RoadModel().startStation = 1000;
    RoadModel().endStation = 1850;
    // This comes after the project folder, the data folder and the road index are set, so that the
    // surfaces are loaded for this road and folder.
    ResetNatSurfaces();
    LoadNatSurfaces();
    TNatSurfaceRecord ground{};
    SetNatSurfaceRecordName(ground, "Survey 2024");
    ground.place = 1;
    TNatSurfaceDefinition d{};
    d.chainage = 1000;
    d.kind = 3;
    d.value1 = d.value2 = 0.001;
    AddNatSurface(ground, {d});
    TNatSurfaceRecord sub{};
    SetNatSurfaceRecordName(sub, "Subgrade");
    sub.place = 2;
    TNatSurfaceDefinition p{};
    p.chainage = 1000;
    p.kind = 1;
    // These fields are written by byte position: the length of the source name at 9, its
    // characters from 10, and the offset as a double at 44. Survey 2024 has 11 characters and
    // fills bytes 10 to 20. A longer name must end before byte 44 or the offset would overwrite
    // it. memcpy is used because 44 is not a multiple of 8.
    auto* b = reinterpret_cast<std::uint8_t*>(&p);
    const std::string source = "Survey 2024";
    b[9] = static_cast<std::uint8_t>(source.size());
    std::memcpy(b + 10, source.data(), source.size());
    const double offset = -1.5;
    std::memcpy(b + 44, &offset, sizeof offset);
    AddNatSurface(sub, {p});
    TNatSurfaceRecord rock{};
    SetNatSurfaceRecordName(rock, "Rock head");
    rock.place = 3;
    // The rock surface reuses d, the terrain model definition of the ground surface, and differs
    // only in its name and place.
    AddNatSurface(rock, {d});
    // Switched off for this shot only and set to true again below.
    PellamState().SkinMode = false;
    RegisterRoadOptionsForm();
    {
        TPellamOptionsForm form(nullptr);
        QTimer::singleShot(500, [&form] {
            Settle(300);
            Save("roadoptions-parameters", Around({uiqt::vclFormWidget(form)}));
            form.Pages->UserSelectPage(1);
            // Called by hand after the page is chosen, so that the form's page handler has run
            // before a surface is picked.
            form.PagesChange(nullptr);
            // Item 0 is Subgrade, the surface 1.5 m below the primary one. Item 1, picked for the
            // third picture, is Rock head from the second terrain model.
            form.SecondarySurfaceList->UserSelect(0);
            Settle(300);
            Save("roadoptions-surfaces", Around({uiqt::vclFormWidget(form)}));
            form.SecondarySurfaceList->UserSelect(1);
            Settle(300);
            Save("roadoptions-secondary-terrain", Around({uiqt::vclFormWidget(form)}));
            form.CancelButton->Click();
        });
        form.ShowModal();
    }
    PellamState().SkinMode = true;
    ResetNatSurfaces();
    SetCurrentRoadIndex(0);
    FreeRoadModelTables();
    RoadDataSeams().ProjectFolder = nullptr;
    std::filesystem::remove_all(dir);
}

// layers.png: the layers dialog over a plan model of six layers, one of them hidden.
void LayersShot()
{
    // The model is declared before the form that points to it, so it is destroyed after the form.
    TDQM model(nullptr, nullptr);
    TLayerManager& layers = *model.FLayerManager;
    for (const char* name : {"Alignment", "Survey points", "Kerb left", "contours", "Design points"})
        layers.AddLayer(name);
    // Hidden before the form is built, so that the dialog opens with this state.
    layers.HideLayer("contours", false);
    TLayersForm form(nullptr, &model);
    QTimer::singleShot(500, [&form] {
        Settle(300);
        Save("layers", Around({uiqt::vclFormWidget(form)}));
        form.CancelButton->Click();
    });
    form.ShowModal();
}

// importlayers.png: the layer choice of a design project's linework import, the layers that are
// on checked.
void ImportLayersShot()
{
    TChooseImportLayersForm form(nullptr);
    const char* names[] = {"0", "ALIGNMENT", "KERBS", "SURVEY", "CONTOURS", "DTM"};
    for (int k = 0; k < 6; ++k) {
        form.CheckListBox1->Items.Add(names[k]);
        // An item can be checked only once it is in the list, so Add comes first. Item 4,
        // CONTOURS, is the one left unchecked.
        form.CheckListBox1->SetChecked(k, k != 4);
    }
    form.CheckListBox1->SetItemIndex(0);
    QTimer::singleShot(500, [&form] {
        Settle(300);
        Save("importlayers", Around({uiqt::vclFormWidget(form)}));
        form.btnCancel->Click();
    });
    form.ShowModal();
}

// dxfconfig.png: the configuration of the DXF and DWG linework imports, polylines compressed.
void DXFConfigurationShot()
{
    TDXFConfigurationForm form(nullptr);
    form.chkCompressPolylines->SetChecked(true);
    // The click handler is called directly, so that the form reacts to the checked box before the
    // tolerance is typed.
    form.chkCompressPolylinesClick();
    form.edtCompressionTolerance->SetText("0.250");
    QTimer::singleShot(500, [&form] {
        Settle(300);
        Save("dxfconfig", Around({uiqt::vclFormWidget(form)}));
        form.Button2->Click();
    });
    form.ShowModal();
}

// stakeout.png: the stakeout form of the road export, before a road fills its range.
void StakeoutShot()
{
    TSetoutReportForm form(nullptr);
    // Without the show handler the form keeps the state it was built with, since no road is open
    // here to give it a range.
    form.OnShow = nullptr;
    QTimer::singleShot(500, [&form] {
        Settle(300);
        Save("stakeout", Around({uiqt::vclFormWidget(form)}));
        // Setting the modal result ends ShowModal without going through a button.
        form.SetModalResult(mrCancel);
    });
    form.ShowModal();
}

} // namespace

// The tip of the day over the program's own tips file, on its third tip.
void TipOfTheDayShot()
{
    // The title is looked up in the language library, so main must load that before this shot. The
    // same text has to be the form's caption, or the timer finds no window to picture and close.
    QTimer::singleShot(500, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QString::fromStdString(LoadLangString(21372))) {
                Save("tip-of-the-day", Around({w}));
                w->close();
            }
    });
    TfrmTipOfTheDay form(nullptr, TipsFilePath());
    // FormShow is called by hand to bring up the first tip, and the two NextClick calls lead to
    // the third.
    form.FormShow();
    form.NextClick();
    form.NextClick();
    form.ShowOnStart->SetChecked(true);
    // ShowModal would otherwise run the show handler a second time and could change the tip. With
    // OnClose cleared, closing the window runs no handler either.
    form.OnShow = nullptr;
    form.OnClose = nullptr;
    form.ShowModal();
}

// The about box with its web page label shown.
void AboutShot()
{
    QTimer::singleShot(500, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QString::fromStdString(LoadLangString(20850))) {
                Save("about", Around({w}));
                w->close();
            }
    });
    TAboutForm form(nullptr, "");
    // Made visible before ShowModal, because that call returns only after the picture is taken.
    form.WebPage->SetVisible(true);
    form.ShowModal();
}

// Returns 0 when each picture was written, 1 when a set-up or a write failed, and 2 when the
// arguments are wrong.
int main(int argc, char** argv)
{
    // QApplication removes the options it knows from argc and argv. The check below therefore
    // counts only what is left, and a call such as -platform xcb out still passes with argc 2.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Road link"));
    if (argc != 2) {
        std::fprintf(stderr, "usage: vesqor_form_shots <folder>\n");
        return 2;
    }
    g_folder = argv[1];
    // The front end goes in before any form is made, and the language library before any caption
    // or title is looked up.
    uiqt::installVclFrontEnd();
    LoadLanguageLibrary("vesqor");
    LoadUnitSettings();
    // The shots run one after another in one process and share the road model, the seams and the
    // hooks. A new shot must put back whatever it changes in them, or the pictures after it will
    // change.
    ControlsShot();
    InputBoxShot();
    EditErrorShot();
    GridShot();
    MdiShot();
    VolumeReportShot();
    EditPIsShot();
    SelectLineShot();
    SelectRouteShot();
    EditRoadShot();
    TemplatesShot();
    CopyTemplateShot();
    EditRoadVerticalShot();
    SuperelevationShot();
    ImportRoadShot();
    RoadOptionsShot();
    LayersShot();
    ImportLayersShot();
    DXFConfigurationShot();
    StakeoutShot();
    TipOfTheDayShot();
    AboutShot();
    // The front ends are taken out while app still exists, because widgets need a live
    // QApplication.
    uiqt::uninstallVclFrontEnd();
    uiqt::uninstallFrontEnd();
    return g_failures ? 1 : 0;
}

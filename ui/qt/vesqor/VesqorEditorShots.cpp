// Pictures of the road alignment editor's smaller dialogs as the Qt front end shows them:
//   vesqor_editor_shots <folder>
// writes insertvpis.png (Insert VPIs beside the Vertical Profile dialog, over a profile with a
// crest and a sag), editvpis.png (Edit VPIs in its position mode), calculate.png (Calculate with
// the coordinates and elevation of a centre-line station) and calculate-plan.png (a plan window
// with the centre line and the result of a station 10 m right of it drawn and marked, Calculate
// beside it), editroad-plan-pi.png and editroad-plan-elements.png (the Horizontal dialog on its two
// pages beside the plan) and editroad-vertical-ls.png (the Vertical Profile dialog beside its long
// section). Run it under a virtual screen (xvfb-run).
#include "ui/qt/FrontEnd.h"
#include "ui/qt/VclForms.h"

#include "platform/vcl/Forms.h"
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/DisplayForms.h"
#include "road/display/EntityManager.h"
#include "road/display/LayerManager.h"
#include "road/display/MessageBoxes.h"
#include "road/display/StartUp.h"
#include "road/display/ViewManager.h"
#include "road/display/mapctrls.h"
#include "road/editor/AlignmentBuild.h"
#include "road/editor/EditRoadForm.h"
#include "road/editor/HorizontalElements.h"
#include "road/editor/IPChainWalk.h"
#include "road/editor/LSDisplayForm.h"
#include "road/editor/PlanMarks.h"
#include "road/editor/RoadEditor.h"
#include "road/roaddata/LongSectionDrawing.h"
#include "road/editor/EditRoadVerticalForm.h"
#include "road/editor/InsertVIPsForm.h"
#include "road/editor/ShiftVertAlignForm.h"
#include "road/editor/StationDetailsForm.h"
#include "road/editor/VIPFields.h"
#include "road/editor/VertCurve.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/PellamGrid.h"
#include "road/shell/units/SysDat.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string g_folder;
int g_failures = 0;

void Settle(int ms = 300)
{
    QTimer t;
    t.setSingleShot(true);
    QEventLoop loop;
    QObject::connect(&t, &QTimer::timeout, &loop, &QEventLoop::quit);
    t.start(ms);
    loop.exec();
}

void Save(const char* name, QRect region)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    QPixmap shot = screen->grabWindow(0, region.x(), region.y(), region.width(), region.height());
    const std::string path = g_folder + "/" + name + ".png";
    if (!shot.save(QString::fromStdString(path))) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        ++g_failures;
        return;
    }
    std::printf("%s\n", path.c_str());
}

QRect Around(std::initializer_list<QWidget*> widgets)
{
    QRect r;
    for (QWidget* w : widgets)
        if (w) r = r.united(w->frameGeometry());
    return r.adjusted(-8, -8, 8, 8);
}

void NameRoad()
{
    SetCurrentRoadIndex(1);
    RoadModel().roadName = "Main Road";
    StringEntry(0).used = 1;
    const char name[] = "Main Road";
    StringEntry(0).name[0] = sizeof name - 1;
    std::memcpy(StringEntry(0).name + 1, name, sizeof name - 1);
}

// A profile with a crest at 200 and a sag at 450 (symmetric parabolas of 80); the current VIP the
// crest.
bool Profile()
{
    const double pts[][2] = {{0, 100}, {200, 106}, {450, 98}, {700, 104}};
    TAlignmentEntry& chain = RoadModel().verticalChains[0];
    std::vector<int> ids;
    for (const auto& p : pts) {
        chain.current = chain.last;
        chain.next = 0;
        if (!InsertVIPAtStation(p[0], p[1])) return false;
        ids.push_back(chain.current);
    }
    for (std::size_t k = 0; k < ids.size(); ++k) {
        VertIPRecord v{}, pv{}, nv{};
        PagedArrayGet(RoadModel().alignmentTable, ids[k], &v);
        const bool p = k > 0, n = k + 1 < ids.size();
        if (p) PagedArrayGet(RoadModel().alignmentTable, ids[k - 1], &pv);
        if (n) PagedArrayGet(RoadModel().alignmentTable, ids[k + 1], &nv);
        ComputeVIPGrades(pv, v, nv, true, n, p);
        if (p && n) {
            v.curveType = 0;
            v.length1 = v.length2 = 40;
            double value = 0;
            int code = 0;
            ComputeVerticalCurve(pv, v, nv, value, code, false);
            VIPSet<std::uint8_t>(v, vipfield::CurveComputed, 1);
        }
        PagedArrayPut(RoadModel().alignmentTable, ids[k], &v);
    }
    chain.current = static_cast<std::int16_t>(ids[1]);
    chain.previous = static_cast<std::int16_t>(ids[0]);
    chain.next = static_cast<std::int16_t>(ids[2]);
    return true;
}

// The master: north 1000 m, a right turn of 90 degrees on an arc of 200, east 1000 m.
bool Route()
{
    std::vector<HorizIPRecord> ips(3);
    const double at[3][2] = {{0, 0}, {1000, 0}, {1000, 1000}};
    std::vector<int> numbers;
    int previous = 0;
    for (int i = 0; i < 3; ++i) {
        HorizIPRecord& r = ips[static_cast<std::size_t>(i)];
        r.north = at[i][0];
        r.east = at[i][1];
        r.entryOuterRadius = r.exitOuterRadius = RoadNull;
        r.curveType = i == 1 ? 0 : 3;
        r.radius = i == 1 ? 200 : 1;
        const int n = AllocAlignmentRecord();
        InsertIPAfter(0, n, previous, r);
        numbers.push_back(n);
        previous = n;
    }
    for (int i = 0; i < 3; ++i) ReadIPRecord(RoadModel().alignmentTable, numbers[static_cast<std::size_t>(i)], ips[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 3; ++i) {
        HorizIPRecord& r = ips[static_cast<std::size_t>(i)];
        ComputeIPTangents(i > 0 ? &ips[static_cast<std::size_t>(i) - 1] : nullptr, r,
                          i < 2 ? &ips[static_cast<std::size_t>(i) + 1] : nullptr, false);
        if (i == 1) {
            double value = 0;
            int error = 0;
            if (!ComputeIPCurve(ips[0], r, ips[2], 3, value, error, true)) return false;
        } else {
            r.ts = r.st = r.sc = r.cs = {r.north, r.east};
        }
        WriteIPRecord(RoadModel().alignmentTable, numbers[static_cast<std::size_t>(i)], r);
    }
    if (ComputeIPStations(0) != TChainResult::Found) return false;
    HorizIPRecord last{};
    ReadIPRecord(RoadModel().alignmentTable, numbers[2], last);
    RoadModel().startStation = 0;
    RoadModel().endStation = last.middleStation;
    return true;
}

// The road's tables, beside the display model's style tables made at start-up.
void Begin()
{
    if (!CreateRoadModelTables()) ++g_failures;
    NameRoad();
}

void End()
{
    for (TAlignmentEntry& c : RoadModel().verticalChains) c = TAlignmentEntry{};
    for (TAlignmentEntry& c : RoadModel().ipChains) c = TAlignmentEntry{};
    RoadModel().roadName.clear();
    SetCurrentRoadIndex(0);
    FreeRoadModelTables();
}

// insertvpis.png and editvpis.png: over the Vertical Profile dialog.
void VerticalShots()
{
    Begin();
    if (!Profile()) {
        ++g_failures;
        End();
        return;
    }
    {
        TEditRoadVerticalForm editor(nullptr);
        editor.ShowSemiModal();
        Settle();
        {
            TInsertVIPsForm form(nullptr);
            form.ShowSemiModal();
            form.Chainage->UserSetText("320");
            form.Height->UserSetText("103.5");
            QWidget* w = uiqt::vclFormWidget(form);
            if (w) w->move(uiqt::vclFormWidget(editor)->frameGeometry().topRight() + QPoint(12, 0));
            Settle();
            Save("insertvpis", Around({uiqt::vclFormWidget(editor), w}));
            form.CloseBut->Click();
        }
        {
            TShiftVertAlignForm form(nullptr);
            form.ShowSemiModal();
            form.PositionButton->SetChecked(true);
            form.PositionButtonClick(form.PositionButton);
            form.SelectRows(2, 3);
            Settle();
            Save("editvpis", Around({uiqt::vclFormWidget(form)}));
            form.CancelBut->Click();
        }
        editor.Hide();
    }
    End();
}

// calculate.png: a station and offset computed to coordinates and elevation.
void CalculateShot()
{
    Begin();
    if (!Route() || !Profile()) {
        ++g_failures;
        End();
        return;
    }
    {
        TStationdetailsform form(nullptr);
        form.ShowSemiModal();
        form.FindStation->UserSetText("500");
        form.FindOffset->UserSetText("0");
        form.OKButClick(form.OKBut);
        Settle();
        Save("calculate", Around({uiqt::vclFormWidget(form)}));
        form.CloseButClick(form.CloseBut);
    }
    End();
}

// The window as it is drawn, with a second window to the right of it.
void GrabBeside(QWidget* w, QWidget* beside, const char* name)
{
    QPixmap shot = w->window()->grab();
    const QPixmap other = beside->window()->grab();
    QPixmap both(shot.width() + other.width() + 12, std::max(shot.height(), other.height()));
    both.fill(Qt::darkGray);
    QPainter p(&both);
    p.drawPixmap(0, 0, shot);
    p.drawPixmap(shot.width() + 12, 0, other);
    p.end();
    const std::string path = g_folder + "/" + name + ".png";
    if (!both.save(QString::fromStdString(path))) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        ++g_failures;
        return;
    }
    std::printf("%s\n", path.c_str());
}

std::int32_t PlanPoint(TDQM& plan, const TPlanePoint& at)
{
    TPointRecord p;
    TEntityManager::InitEntityRecord(p);
    p.Coords[0] = at.east;
    p.Coords[1] = at.north;
    std::int32_t id = 0;
    return plan.FEntityManager->AddEntity(ekPoint, &p, id) == arStored ? id : 0;
}

// The route drawn in a plan window (its centre line every 20 m), for the body to show a dialog
// beside.
void WithRouteInPlan(const std::function<void(TDQM& plan, TDQMDisplayBaseForm& window)>& body)
{
    Begin();
    TDQMModel* model = ModelManager().CreateModel("PLAN");
    if (!model || !Route() || !Profile()) {
        ++g_failures;
        End();
        return;
    }
    TDQM& plan = *model->Model();
    ProgramModels().Plan = &plan;
    plan.FLayerManager->SetCurrentLayer(DefaultLayerName(), true);
    std::int32_t last = 0;
    for (double s = 0; s <= RoadModel().endStation + 1e-9; s += 20) {
        AlignmentPosition at{};
        TPlanePoint c;
        Real bearing = 0;
        if (FindHorizIPAtStation(at, s) != TChainResult::Found || !HorizPointAtStation(at, c, bearing, 0)) continue;
        const std::int32_t id = PlanPoint(plan, c);
        if (last != 0 && id != 0) {
            TLineRecord l{};
            l.Point1 = last;
            l.Point2 = id;
            std::int32_t lid = 0;
            plan.FEntityManager->AddEntity(ekLine, &l, lid);
        }
        last = id;
    }
    plan.Rebuild();
    auto* manager = new TDisplayManager();
    SetDisplayManager(manager);
    TDQMDisplayBaseForm* window = manager->CreateDisplay(
        [](TComponent* o) -> TDQMDisplayBaseForm* { return new TDQMDisplayBaseForm(o); }, "PLAN", "Plan");
    if (!window) {
        ++g_failures;
    } else {
        window->Position = poDesigned;
        window->Show();
        window->SetBounds(20, 20, 620, 480);
        Settle();
        plan.SetCurrentView(window->View());
        window->MapSurface->PushView();
        plan.FViewManager->ZoomExtents(true, true);
        body(plan, *window);
    }
    delete manager;
    SetDisplayManager(nullptr);
    ProgramModels().Plan = nullptr;
    TDQM* m = &plan;
    ModelManager().FreeModel(m);
    End();
}

// calculate-plan.png: a station 10 m right of the route calculated.
void CalculatePlanShot()
{
    WithRouteInPlan([](TDQM& plan, TDQMDisplayBaseForm& window) {
        TStationdetailsform form(nullptr);
        plan.FLayerManager->AddLayer(form.LayerName());
        form.ShowSemiModal();
        form.FindStation->UserSetText("1300");
        form.FindOffset->UserSetText("10");
        form.OKButClick(form.OKBut);
        plan.FViewManager->ZoomExtents(true, true);
        Settle();
        GrabBeside(uiqt::vclFormWidget(window), uiqt::vclFormWidget(form), "calculate-plan");
        form.CloseButClick(form.CloseBut);
        Settle(100);
    });
}

// editroad-plan-pi.png and editroad-plan-elements.png: the Horizontal dialog beside the plan, at
// the route's curve on its PI page, then on its element page with the elements drawn.
void EditRoadPlanShot()
{
    WithRouteInPlan([](TDQM& plan, TDQMDisplayBaseForm& window) {
        const TAlignmentEntry& chain = RoadModel().ipChains[0];
        HorizIPRecord first{};
        ReadIPRecord(RoadModel().alignmentTable, chain.first, first);
        GoToIP(0, first.next);
        InstallHorizontalEditor();
        InstallHorizontalAdapters();
        InstallPlanMarkHooks();
        InstallStationCalculator();
        {
            TEditRoadForm form(nullptr);
            form.ShowSemiModal();
            plan.FViewManager->ZoomExtents(true, true);
            Settle();
            GrabBeside(uiqt::vclFormWidget(window), uiqt::vclFormWidget(form), "editroad-plan-pi");
            form.EditAlignPages->UserSelectPage(1);
            plan.FViewManager->ZoomExtents(true, true);
            Settle();
            GrabBeside(uiqt::vclFormWidget(window), uiqt::vclFormWidget(form), "editroad-plan-elements");
            form.Hide();
        }
        ResetElementChain();
        ElementHooks() = TElementHooks{};
        Settle(100);
    });
}

// editroad-vertical-ls.png: the Vertical Profile dialog beside its long section over the profile
// with a crest and a sag, with the current VIP marked.
void VerticalLongSectionShot()
{
    Begin();
    TDQMModel* model = ModelManager().CreateModel("LS");
    if (!model || !Profile()) {
        ++g_failures;
        End();
        return;
    }
    TDQM& ls = *model->Model();
    ProgramModels().LongSection = &ls;
    InstallRoadDrawingSeams();
    InstallVerticalEditorDisplay();
    InstallPlanMarkHooks();
    RoadEditState().currentEntry = 0;
    DrawStringLongSection(0);
    ls.Rebuild();
    auto* manager = new TDisplayManager();
    SetDisplayManager(manager);
    {
        TEditRoadVerticalForm editor(nullptr);
        editor.ShowSemiModal();
        TLSDQMDisplayForm* window = LongSectionWindow();
        if (!window) {
            ++g_failures;
        } else {
            // The program shows it in its main window; here it stands on its own.
            window->Hide();
            window->SetFormStyle(fsNormal);
            window->Position = poDesigned;
            window->Show();
            window->SetBounds(20, 20, 620, 420);
            Settle();
            // The window as it opened: fitted to the drawn profile.
            GrabBeside(uiqt::vclFormWidget(*window), uiqt::vclFormWidget(editor), "editroad-vertical-ls-opened");
            ls.SetCurrentView(window->View());
            window->MapSurface->PushView();
            ls.FViewManager->SetViewWindow(true, true, -20, 94, 720, 110);
            Settle();
            GrabBeside(uiqt::vclFormWidget(*window), uiqt::vclFormWidget(editor), "editroad-vertical-ls");
        }
        editor.Hide();
        CloseLongSectionWindow();
    }
    delete manager;
    SetDisplayManager(nullptr);
    ProgramModels().LongSection = nullptr;
    TDQM* m = &ls;
    ModelManager().FreeModel(m);
    End();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Road link"));
    if (argc != 2) {
        std::fprintf(stderr, "usage: vesqor_editor_shots <folder>\n");
        return 2;
    }
    g_folder = argv[1];
    uiqt::installVclFrontEnd();
    InstallDisplayModelSeams();
    LoadLanguageLibrary("vesqor");
    LoadUnitSettings();
    RegisterMapControls();
    LoadPlanColours();
    DisplayModelStartUp();
    VerticalShots();
    CalculateShot();
    CalculatePlanShot();
    EditRoadPlanShot();
    VerticalLongSectionShot();
    uiqt::uninstallVclFrontEnd();
    uiqt::uninstallFrontEnd();
    return g_failures ? 1 : 0;
}

// Pictures of the road link program's road windows as the Qt front end shows them:
//   vesqor_road_window_shots <folder>
// writes vesqor-floating-window.png (a plan window with the floating window beside it, the plan
// zoomed to a box dragged in the floating window), vesqor-super-diagram.png (the superelevation
// diagram zoomed to the run-off of the current curve) and vesqor-section-drawing.png (a
// cross-section window with the natural surfaces and the design section of a station).
// Run it under a virtual screen (xvfb-run).
#include "ui/qt/FrontEnd.h"
#include "ui/qt/VclForms.h"

#include "platform/vcl/Forms.h"
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/DQMgraph.h"
#include "road/display/DisplayForms.h"
#include "road/display/EntityManager.h"
#include "road/display/FloatingWindow.h"
#include "road/display/LayerManager.h"
#include "road/display/MessageBoxes.h"
#include "road/display/SectionDrawing.h"
#include "road/display/StartUp.h"
#include "road/display/SuperDisplayForm.h"
#include "road/display/ViewManager.h"
#include "road/display/mapctrls.h"
#include "road/roaddata/DesignSection.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/NatXSDatabase.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/SuperWorkspace.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/SysDat.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Keeps events running for ms milliseconds, so that a form just shown, resized or zoomed is laid
// out and painted before the next step uses it.
void Settle(int ms = 500)
{
    QTimer t;
    t.setSingleShot(true);
    QEventLoop loop;
    QObject::connect(&t, &QTimer::timeout, &loop, &QEventLoop::quit);
    t.start(ms);
    loop.exec();
}

std::int32_t AddPoint(TDQM& m, double x, double y)
{
    TPointRecord p;
    TEntityManager::InitEntityRecord(p);
    p.H.Style = static_cast<std::int16_t>(GetDefaultPointStyle());
    // The model's axes say which coordinates are across and up.
    double coords[5] = {NullValue, NullValue, NullValue, NullValue, NullValue};
    // XKind and YKind are used as indexes and must lie from 0 to 4. The three coordinates that are
    // neither across nor up stay NullValue.
    coords[m.Configuration()->XKind] = x;
    coords[m.Configuration()->YKind] = y;
    std::memcpy(p.Coords, coords, sizeof coords);
    std::int32_t out = 0;
    m.FEntityManager->AddEntity(ekPoint, &p, out);
    // The id is read from the record after AddEntity has worked on it; Polyline uses it to join
    // points.
    return p.Id;
}

// Joins two points by their ids, not by coordinates, so both must have been added to the same
// model before.
void AddLine(TDQM& m, std::int32_t a, std::int32_t b)
{
    TLineRecord l{};
    l.Point1 = a, l.Point2 = b;
    l.H.Style = static_cast<std::int16_t>(GetCurrentLineStyle());
    std::int32_t out = 0;
    m.FEntityManager->AddEntity(ekLine, &l, out);
}

void Polyline(TDQM& m, const std::vector<std::pair<double, double>>& points)
{
    // Zero means that there is no point before this one, so the first point gets no line. A list
    // of 61 points gives 60 lines, and an empty list adds nothing.
    std::int32_t last = 0;
    for (const auto& [x, y] : points) {
        const std::int32_t id = AddPoint(m, x, y);
        if (last) AddLine(m, last, id);
        last = id;
    }
}

// Draws the widget's whole window into a picture without reading the screen, so a window lying
// over it does not show. Returns 1 when the file cannot be written and 0 otherwise, for the caller
// to add up.
int Grab(QWidget* w, const std::string& path, QWidget* beside = nullptr)
{
    QPixmap shot = w->window()->grab();
    if (beside) {
        const QPixmap other = beside->window()->grab();
        // The two pictures stand side by side with a gap of 12: widths of 560 and 260 give 832.
        // The height is that of the taller one, with grey below the other.
        QPixmap both(shot.width() + other.width() + 12, std::max(shot.height(), other.height()));
        both.fill(Qt::darkGray);
        QPainter p(&both);
        p.drawPixmap(0, 0, shot);
        p.drawPixmap(shot.width() + 12, 0, other);
        // Painting must end before the pixmap is copied into shot.
        p.end();
        shot = both;
    }
    if (!shot.save(QString::fromStdString(path))) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("%s\n", path.c_str());
    return 0;
}

// Makes one row of the superelevation table; what is not passed in keeps the value from
// InitSuperRecord.
SuperelevationRecord Row(int kind, double station, double left, double right)
{
    SuperelevationRecord r = InitSuperRecord();
    r.type = static_cast<std::uint8_t>(kind);
    r.station = station;
    r.superLeft = left;
    r.superRight = right;
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Road link"));
    if (argc != 2) {
        std::fprintf(stderr, "usage: vesqor_road_window_shots <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    uiqt::installVclFrontEnd();
    InstallDisplayModelSeams();
    LoadLanguageLibrary("vesqor");
    LoadUnitSettings();
    RegisterMapControls();
    LoadPlanColours();
    DisplayModelStartUp();
    // This folder serves as the project folder, for the display manager as well as for the road
    // data.
    const std::string work = (std::filesystem::temp_directory_path() / "vesqor-road-window-shots").string();
    std::filesystem::create_directories(work);
    int failures = 0;

    TDQM& plan = *ModelManager().CreateModel("PLAN")->Model();
    TDQM& super = *ModelManager().CreateModel("SUPER")->Model();
    TDQM& xs = *ModelManager().CreateModel("XS")->Model();

    // A road in the plan: a centre line with two curves and its edges.
    plan.FLayerManager->SetCurrentLayer(DefaultLayerName(), true);
    for (double off : {-7.0, 0.0, 7.0}) {
        std::vector<std::pair<double, double>> line;
        for (int i = 0; i <= 60; ++i) {
            const double t = i / 60.0;
            const double e = 50 + 900 * t, n = 300 + 160 * std::sin(t * 5.5);
            // de and dn are the derivatives of e and n, so (dn, -de) / l is a unit vector to the
            // right of the line. At t = 0 the centre is (50, 300), and an offset of 7 moves it to
            // about (54.9, 295.0).
            const double de = 900, dn = 160 * 5.5 * std::cos(t * 5.5), l = std::hypot(de, dn);
            line.emplace_back(e + off * dn / l, n - off * de / l);
        }
        Polyline(plan, line);
    }
    plan.Rebuild();

    auto* manager = new TDisplayManager();
    SetDisplayManager(manager);
    manager->ProjectFolder = [work] { return work; };
    manager->SetCaption("Road 1");
    TDQMDisplayBaseForm* planForm = manager->CreateDisplay(
        [](TComponent* o) -> TDQMDisplayBaseForm* { return new TDQMDisplayBaseForm(o); }, "PLAN", "Plan");
    if (!planForm) return 1;
    // The form keeps the place it is given instead of being centred or placed by the system.
    planForm->Position = poDesigned;
    planForm->Show();
    planForm->SetBounds(20, 20, 560, 420);
    Settle();
    // The zoom goes through the model's view manager, so the model is first told which window's
    // view is the current one.
    plan.SetCurrentView(planForm->View());
    plan.FViewManager->ZoomExtents(true, true);
    manager->SetCurrent(planForm);

    InstallFloatingWindow();
    VesqorSeams().ShowFloatingWindow(true);
    TFloatingWindowForm* floating = FloatingWindow();
    if (!floating) return 1;
    floating->SetBounds(600, 20, 260, 200);
    Settle();
    floating->ZoomExtentsItemClick();
    // A box dragged in the floating window over the first curve zooms the plan to it.
    floating->FloatMouseDown(120, 180);
    // These are plan units, not pixels: the floating window is just 260 by 200. The box from (120,
    // 180) to (420, 480) takes in the first crest of the centre line, near (307, 460).
    floating->FloatMouseMove(300, 420);
    floating->FloatMouseUp(420, 480);
    floating->Refresh();
    Settle();
    failures += Grab(uiqt::vclFormWidget(*planForm), folder + "/vesqor-floating-window.png",
                     uiqt::vclFormWidget(*floating));
    floating->Hide();

    // The superelevation diagram of a curve to the left from 100 to 200.
    if (!CreateRoadModelTables()) return 1;
    TRoadModel& m = RoadModel();
    for (int n = 1; n <= 3; ++n) {
        HorizIPRecord r{};
        // The three records form a doubly linked list numbered from 1, with 0 for no neighbour:
        // next is 2, 3, 0 and prev is 0, 1, 2.
        r.next = static_cast<std::int16_t>(n < 3 ? n + 1 : 0);
        r.prev = static_cast<std::int16_t>(n - 1);
        // Record 2 alone has a curve: a middle at 150 and a length of 100 give the stations 100 to
        // 200.
        r.middleStation = n == 2 ? 150 : (n == 1 ? 0 : 400);
        r.arcLength = n == 2 ? 100 : 0;
        PagedArrayPut(m.alignmentTable, n, &r);
    }
    // Record 2 is made current because the diagram is later zoomed to the current curve.
    m.ipChains[0].first = 1, m.ipChains[0].last = 3, m.ipChains[0].count = 3, m.ipChains[0].current = 2;
    // The right side climbs from -2 through 0 at 40 and 2 at 70 to 6 at 100, and is back at -2 by
    // 300. The left side stays at -2 and drops to -6 only around the curve.
    const SuperelevationRecord rows[] = {Row(0, 0, -2, -2),   Row(4, 40, -2, 0),  Row(5, 70, -2, 2),
                                         Row(6, 100, -6, 6),  Row(7, 200, -6, 6), Row(8, 230, -2, 2),
                                         Row(4, 260, -2, 0),  Row(0, 300, -2, -2), Row(0, 400, -2, -2)};
    // The count goes up before it is used as the index, so a row is stored one past the rows
    // already there.
    for (const SuperelevationRecord& r : rows) PagedArrayPut(m.superelevations, ++m.superCount, &r);
    EnsureSuperLayer(&super);
    {
        // The two lines are built from the same rows as the table, with the station across and the
        // slope up, so the drawing and the road data agree.
        std::vector<std::pair<double, double>> left, right;
        for (const SuperelevationRecord& r : rows) {
            const double station = r.station, l = r.superLeft, rr = r.superRight;
            left.emplace_back(station, l);
            right.emplace_back(station, rr);
        }
        Polyline(super, left);
        Polyline(super, right);
        super.Rebuild();
    }
    // The cast holds because the function passed in makes a TSuperDisplayForm; a null result stays
    // null and is caught below.
    auto* superForm = static_cast<TSuperDisplayForm*>(manager->CreateDisplay(
        [](TComponent* o) -> TDQMDisplayBaseForm* { return new TSuperDisplayForm(o); }, "SUPER", "Superelevation"));
    if (!superForm) return 1;
    superForm->Position = poDesigned;
    // Shown on its own here rather than inside the main window.
    superForm->SetFormStyle(fsNormal);
    superForm->Show();
    superForm->SetBounds(20, 20, 620, 300);
    Settle();
    auto& superGrid = static_cast<TGridDisplayer&>(*super.FGridDisplayer);
    superGrid.SetGridShown(true);
    superGrid.SetGridLabels(true);
    super.SetCurrentView(superForm->View());
    ZoomSuperDisplayToCurrentIP(superForm);
    Settle();
    failures += Grab(uiqt::vclFormWidget(*superForm), folder + "/vesqor-super-diagram.png");
    superForm->Hide();

    // A cross-section: two natural surfaces and the design section of station 120.
    RoadDataSeams().NatSurfaceRank = [](int surface) { return surface; };
    RoadDataSeams().ProjectFolder = [work] { return work; };
    SetRoadDataDir(work);
    SetCurrentRoadIndex(1);
    // The folder and the road number are set before the two stores are opened.
    if (!EnsureNatXSLoaded() || !InitDesXSStore()) return 1;
    TNatXSSection s{};
    s.kind = 1;
    s.station = 120;
    s.leftLimit = -20, s.rightLimit = 20;
    // insert_section takes a raw record of 84 bytes. The section is copied to its front, so it
    // must not be larger than that, and the bytes behind it stay zero.
    std::uint8_t record[84] = {};
    std::memcpy(record, &s, sizeof s);
    insert_section(record);
    // The surface lines name no station, so the section has to be inserted first. Their offsets
    // run from -20 to 20, the limits set in it.
    add_surface_line(1, SurfaceLineTraced, {{-20, 101.5}, {-8, 100.8}, {0, 100.2}, {9, 99.6}, {20, 100.4}});
    add_surface_line(2, SurfaceLineTraced, {{-20, 99.2}, {20, 98.6}});
    auto at = [](double offset, double level) {
        TDesXSElement e;
        // The numbers are byte positions: two doubles of 8 bytes at 1 and 9, with the integer read
        // below following at 17. For BeginDesignSection the first value is the station, not an
        // offset.
        e.SetDoubleAt(1, offset);
        e.SetDoubleAt(9, level);
        return e;
    };
    BeginDesignSection(at(120, 0));
    AddDesignSurface(at(0, 100.5));
    std::int32_t previous = 0;
    for (const auto& [o, l] : std::vector<std::pair<double, double>>{
             {-14.6, 101.1}, {-7, 100.35}, {-3.5, 100.43}, {0, 100.5}, {3.5, 100.43}, {7, 100.35}, {11.3, 99.9}}) {
        TDesXSElement v = at(o, l);
        AddDesignLinePoint("TOP", v, previous);
        // The call leaves the new point's number in v, and the next point is given it as its
        // predecessor. The first point gets 0.
        previous = v.Int32At(17);
    }
    AddDesignPoint(at(-3.5, 100.43));
    AddDesignPoint(at(3.5, 100.43));
    // The station must be the 120 used for both sections above, and the data must be complete
    // before it is drawn.
    DrawNaturalSectionAt(&xs, 120);
    DrawDesignSectionAt(&xs, 120);
    xs.Rebuild();
    TDQMDisplayBaseForm* xsForm = manager->CreateDisplay(
        [](TComponent* o) -> TDQMDisplayBaseForm* { return new TDQMDisplayBaseForm(o); }, "XS", "Cross-section");
    if (!xsForm) return 1;
    xsForm->Position = poDesigned;
    xsForm->MapSurface->SquareAspect = false;
    xsForm->Show();
    xsForm->SetBounds(20, 20, 620, 320);
    Settle();
    xs.SetCurrentView(xsForm->View());
    // The window is 44 units wide and 5 high. With equal scales that would be a thin strip, which
    // is why square aspect was turned off above.
    xs.FViewManager->SetViewWindow(true, true, -22, 97.5, 22, 102.5);
    Settle();
    failures += Grab(uiqt::vclFormWidget(*xsForm), folder + "/vesqor-section-drawing.png");
    // The exit code is the number of pictures that could not be written, from 0 to 3.
    return failures;
}

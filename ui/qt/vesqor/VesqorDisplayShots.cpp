// Pictures of the road link program's display windows as the Qt front end shows them:
//   vesqor_display_shots <folder>
// writes vesqor-plan.png (a plan window drawn by its display model: background image, grid with
// labels, lines in their styles and a dashed user line type, arcs, texts, labelled points and
// temporary marks; vesqor-plan-resized.png the same window made larger;
// vesqor-plan-pan-drag.png while a pan drag is held), vesqor-long-section.png (a
// long-section window), vesqor-pan-to.png (the plan
// window with its pan-to form), vesqor-properties.png (the property window listing a line, the
// rows of its ends in bold), vesqor-magnifier.png (the
// plan beside the magnifier showing the box drawn with the magnifier tool),
// vesqor-draw-template.png (the template editor's Draw Template window over a template with a
// decision and a batter) and vesqor-edit-template.png (Edit Template beside it).
// Run it under a virtual screen (xvfb-run).
#include "ui/qt/FrontEnd.h"
#include "ui/qt/VclForms.h"

#include "platform/gdi/Dib.h"
#include "platform/vcl/Forms.h"
#include "road/display/CurveDisplayer.h"
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/DQMgraph.h"
#include "road/display/DisplayForms.h"
#include "road/display/EntityDisplayer.h"
#include "road/display/EntityManager.h"
#include "road/display/LayerManager.h"
#include "road/display/MarkManager.h"
#include "road/display/MessageBoxes.h"
#include "road/display/Mapdisp.h"
#include "road/display/MapTools.h"
#include "road/display/PanToForms.h"
#include "road/display/PropertyDisplay.h"
#include "road/display/PropertyEditor.h"
#include "road/display/SlaveViewForm.h"
#include "road/display/StartUp.h"
#include "road/display/StyleTables.h"
#include "road/display/TextDisplayer.h"
#include "road/display/ViewManager.h"
#include "road/display/mapctrls.h"
#include "road/editor/DrawTemplateForm.h"
#include "road/editor/EditTemplateForm.h"
#include "road/editor/TemplateDrawing.h"
#include "road/editor/TemplateElements.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SemiModalFrms.h"
#include "road/shell/units/SysDat.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Runs a local event loop until the timer quits it, so events, timers and paints queued by the
// calls before are handled while it waits. The display steps below call it after a change and
// before the picture is taken; without it a window could be grabbed half laid out.
void Settle(int ms = 500)
{
    QTimer t;
    t.setSingleShot(true);
    QEventLoop loop;
    QObject::connect(&t, &QTimer::timeout, &loop, &QEventLoop::quit);
    t.start(ms);
    loop.exec();
}

// Copies the default line style first, so the fields not set here keep usable values. The record
// is put at Count + 1 and only then is Count raised: with 4 styles in the table it goes to place 5
// and 5 is returned, the number entities carry in H.Style.
int AddLineStyle(std::int16_t lineType, std::uint8_t colour, double patternMm)
{
    TLineStyleRec r{};
    GetLineStyle(GetDefaultLineStyle(), r);
    r.LineType = lineType;
    r.Colour = colour;
    r.PatternLength = {1, patternMm};
    r.PatternSize = {1, 1.5};
    TStyleTable& t = LineStyleTable();
    PutLineStyle(t.Count + 1, r);
    return ++t.Count;
}

// InitEntityRecord has to come first, because the fields set after it would otherwise be
// overwritten. The id returned is read from the record after AddEntity has had its address; lines
// and arcs name their points by it. Plan points use e and n, long-section points leave those 0 and
// use station.
std::int32_t AddPoint(TDQM& m, double e, double n, double h, const std::string& name, double station = 0,
                      double offset = 0)
{
    TPointRecord p;
    TEntityManager::InitEntityRecord(p);
    p.H.Style = static_cast<std::int16_t>(GetDefaultPointStyle());
    p.Coords[0] = e, p.Coords[1] = n, p.Coords[2] = h, p.Coords[3] = station, p.Coords[4] = offset;
    SetPointName(p, name);
    std::int32_t out = 0;
    m.FEntityManager->AddEntity(ekPoint, &p, out);
    return p.Id;
}

// Both points must already be in the same model, since the line holds only their ids and no
// coordinates of its own.
std::int32_t AddLine(TDQM& m, std::int32_t a, std::int32_t b, int style)
{
    TLineRecord l{};
    l.Point1 = a, l.Point2 = b;
    l.H.Style = static_cast<std::int16_t>(style);
    // The style is set as the current one as well as in the record. That is shared state and is
    // not put back, so the style of the last line or arc stays current.
    SetCurrentLineStyle(style);
    std::int32_t out = 0;
    m.FEntityManager->AddEntity(ekLine, &l, out);
    return l.OwnId;
}

// Ends and centre are ids from AddPoint, so the radius is nowhere stated: it follows from where
// the points lie, and the caller must place both ends equally far from the centre.
void AddArc(TDQM& m, std::int32_t a, std::int32_t b, std::int32_t c, int style, std::uint8_t sense)
{
    TArcRecord r{};
    r.Point1 = a, r.Point2 = b, r.Centre = c, r.Sense = sense;
    r.H.Style = static_cast<std::int16_t>(style);
    SetCurrentLineStyle(style);
    std::int32_t out = 0;
    m.FEntityManager->AddEntity(ekArc, &r, out);
}

void AddText(TDQM& m, double e, double n, const std::string& text, double angle, std::uint8_t colour)
{
    TTextRecord t{};
    // The defaults go in before the fields below are set; the text itself goes in last, through
    // SetRecordText.
    TTextDisplayer::InitTextRecord(t);
    t.Position[0] = e, t.Position[1] = n;
    t.Angle = angle;
    t.Colour = colour;
    t.HeightValue = 3.5;
    SetRecordText(t, text);
    std::int32_t out = 0;
    m.FEntityManager->AddEntity(ekText, &t, out);
}

bool WriteBackground(const std::string& folder)
{
    Bitmap b;
    b.width = 64, b.height = 48;
    b.pixels.resize(static_cast<std::size_t>(b.width * b.height));
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            // A pale field with a darker strip: an aerial photograph's look.
            const int g = 225 - (std::abs(x - y - 8) < 5 ? 40 : 0) - ((x / 8 + y / 8) % 2) * 10;
            // Red, green and blue go in bits 16, 8 and 0. g lies between 175 and 225, so the
            // channels stay between 145 and 225 and need no clamping. Pixel (0, 0) is off the
            // strip and gives g = 225, channels 215, 225, 195; pixel (8, 0) is on the strip and in
            // an odd square, so g = 225 - 40 - 10 = 175.
            b.pixels[static_cast<std::size_t>(y * b.width + x)] =
                static_cast<std::uint32_t>((g - 10) << 16 | g << 8 | (g - 30));
        }
    const auto dib = BitmapToDIB(&b, nullptr);
    if (!dib || !WriteBmpFile(folder + "/photo.bmp", *dib))
        return false;
    std::ofstream ini(folder + "/Image.Ini");
    ini << "[Image]\r\nName=photo.bmp\r\nOriginX=20\r\nOriginY=20\r\nWidth=220\r\nHeight=165\r\nState=ON\r\n";
    return static_cast<bool>(ini);
}

// Entry 0 stays as constructed and entry 1 is the one filled in. FirstElement and ElementCount
// pick a range out of that entry's own Elements, so they must be changed together with it. The
// element runs from X 0 to 120, the same length as the dash.
std::vector<TLineTypeDefinition> LineTypes()
{
    std::vector<TLineTypeDefinition> t(2);
    TLineTypeElement e;
    e.X1 = 0, e.Y1 = 100, e.X2 = 120, e.Y2 = 100;
    t[1].Dashes = {{0, 0, 120}};
    t[1].Elements = {e};
    t[1].FirstElement = 0, t[1].ElementCount = 1;
    return t;
}

// The window as it is drawn (windows that overlap on the virtual screen do not hide each other);
// a second window is put to the right of the first.
int Grab(QWidget* w, const std::string& path, QWidget* beside = nullptr)
{
    // grab() renders the whole top-level window that holds w, not just w, into a pixmap.
    QPixmap shot = w->window()->grab();
    if (beside) {
        const QPixmap other = beside->window()->grab();
        // Wide enough for both windows and a 12 pixel gap, and as high as the taller one. The dark
        // fill shows in the gap and below the shorter window.
        QPixmap both(shot.width() + other.width() + 12, std::max(shot.height(), other.height()));
        both.fill(Qt::darkGray);
        QPainter p(&both);
        p.drawPixmap(0, 0, shot);
        p.drawPixmap(shot.width() + 12, 0, other);
        p.end();
        shot = both;
    }
    // The result is 1 for a failed save and 0 for a written one, so callers can add it to their
    // failure count and carry on with the next picture.
    if (!shot.save(QString::fromStdString(path))) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("%s\n", path.c_str());
    return 0;
}

} // namespace

// The order matters: front end and display model are set up first, then the models are filled,
// then windows are opened on them, and the end takes it all down again. The exit code is 2 for
// wrong arguments, 1 when a step or picture failed and 0 otherwise. The output folder is used as
// given and is not created.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Road link"));
    if (argc != 2) {
        std::fprintf(stderr, "usage: vesqor_display_shots <folder>\n");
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
    // The input files made for this run live in a folder of their own under the temporary
    // directory, apart from the pictures. It doubles as the project folder below.
    const std::string work = (std::filesystem::temp_directory_path() / "vesqor-display-shots").string();
    std::filesystem::create_directories(work);
    int failures = WriteBackground(work) ? 0 : 1;

    TDQM& plan = *ModelManager().CreateModel("PLAN")->Model();
    TDQM& ls = *ModelManager().CreateModel("LS")->Model();
    const std::vector<TLineTypeDefinition> types = LineTypes();
    // The displayer is given the address of the vector, not a copy, so types must live as long as
    // the plan can be drawn. As a local of main it does.
    plan.FUDLTDisplayer->FDefinitions = &types;
    // These switches are shared by all the models, not kept per window, which is why they are
    // changed and put back between pictures further down.
    PointLabelSwitches().OwnName = true;
    PointLabelSwitches().Elevation = true;
    PointLabelSwitches().LabelColour = 1;

    // The Add helpers name no layer, so the current layer is chosen before the first entity goes
    // in.
    plan.FLayerManager->SetCurrentLayer(DefaultLayerName(), true);
    const int road = AddLineStyle(1, 3, 4), edge = AddLineStyle(1, 2, 4), dashed = AddLineStyle(2, 5, 6);
    // A road: a tangent, a curve and a tangent, with kerbs on both sides and a dashed centre line.
    std::vector<std::int32_t> centre;
    // Each pass draws one line of the road, shifted by off. The arc's centre is (200, 160), so
    // both its ends lie 100 - off from it: with off = -8 they are (200, 52) and (308, 160), radius
    // 108; with off = 8 they are (200, 68) and (292, 160), radius 92. The three curves are
    // concentric and meet their tangents smoothly.
    for (double off : {-8.0, 0.0, 8.0}) {
        const std::int32_t a = AddPoint(plan, 40, 60 + off, 12.0, off == 0 ? "CL1" : ""),
                           b = AddPoint(plan, 200, 60 + off, 12.4, off == 0 ? "CL2" : ""),
                           c = AddPoint(plan, 300 - off, 160, 13.1, off == 0 ? "CL3" : ""),
                           d = AddPoint(plan, 300 - off, 330, 14.0, off == 0 ? "CL4" : "");
        const std::int32_t centreOfCurve = AddPoint(plan, 200, 160, NullValue, "");
        // Comparing a double with 0 is exact here, because off comes straight from the literals in
        // the list.
        const int style = off == 0 ? dashed : edge;
        AddLine(plan, a, b, style);
        AddArc(plan, b, c, centreOfCurve, style, 0);
        AddLine(plan, c, d, style);
        if (off == 0)
            centre = {a, b, c, d};
    }
    // A roundabout and a building outline.
    const std::int32_t ring = AddPoint(plan, 430, 250, NullValue, ""), rc = AddPoint(plan, 400, 250, NullValue, "");
    // One point serves as both ends, which makes the arc a full circle; its radius is 430 - 400 =
    // 30.
    AddArc(plan, ring, ring, rc, road, 0);
    const std::int32_t h1 = AddPoint(plan, 380, 60, 15.2, "B1"), h2 = AddPoint(plan, 460, 60, 15.3, "B2"),
                       h3 = AddPoint(plan, 460, 120, 15.1, "B3"), h4 = AddPoint(plan, 380, 120, 15.0, "B4");
    AddLine(plan, h1, h2, road);
    AddLine(plan, h2, h3, road);
    AddLine(plan, h3, h4, road);
    AddLine(plan, h4, h1, road);
    for (int i = 0; i < 5; ++i)
        AddPoint(plan, 60 + i * 28.0, 110, 11.5 + 0.1 * i, "P" + std::to_string(100 + i));
    // The angle is a quarter turn in radians. This text stands by the tangent that runs along the
    // first axis, and the next one, at angle 0, by the tangent along the second.
    AddText(plan, 90, 35, "Main Road", 1.5707963267948966, 6);
    AddText(plan, 320, 230, "Side Street", 0, 6);
    // Done once, after the last entity is in. Entities added later would need another call.
    plan.Rebuild();

    // The long section: ground and design lines in station and height.
    ls.FLayerManager->SetCurrentLayer(DefaultLayerName(), true);
    // The ids of the previous station's ground and design points, so each new point can be joined
    // to the one before it.
    std::int32_t lastG = 0, lastD = 0;
    for (int i = 0; i <= 50; ++i) {
        const double x = i * 10.0;
        const double g = 12 + 3 * std::sin(i / 5.0) + 0.8 * std::sin(i * 1.7);
        // A straight grade with a dip between 200 and 320. The dip is zero at both ends, so the
        // line has no step there; at x = 260 it is -0.00025 * 60 * 60 = -0.9, giving 11 + 2.6 -
        // 0.9 = 12.7.
        const double d = 11 + 0.01 * x + (x > 200 && x < 320 ? -0.00025 * (x - 200) * (320 - x) : 0);
        // Easting and northing stay 0 and x goes in as the station. Every tenth design point is
        // named, at 0, 100 and so on up to 500; the ground points have no name.
        const std::int32_t pg = AddPoint(ls, 0, 0, g, "", x), pd = AddPoint(ls, 0, 0, d, i % 10 == 0 ? "VIP" : "", x);
        if (i > 0) {
            AddLine(ls, lastG, pg, edge);
            AddLine(ls, lastD, pd, road);
        }
        lastG = pg, lastD = pd;
    }
    ls.Rebuild();

    auto* manager = new TDisplayManager();
    SetDisplayManager(manager);
    // This folder is handed over without a closing slash, while RunFolder and the road data's
    // ProjectFolder below carry one. The lambdas hold their own copies of work.
    manager->ProjectFolder = [work] { return work; };
    manager->RunFolder = [work] { return work + "/"; };
    manager->SetCaption("Road 1");
    // The manager calls the factory to make the window and finds its model by name, so "PLAN" and
    // "LS" must match the names given to CreateModel above. A null result ends the run.
    TDQMDisplayBaseForm* planForm = manager->CreateDisplay(
        [](TComponent* o) -> TDQMDisplayBaseForm* { return new TDQMDisplayBaseForm(o); }, "PLAN", "Plan");
    TDQMDisplayBaseForm* lsForm = manager->CreateDisplay(
        [](TComponent* o) -> TDQMDisplayBaseForm* { return new TDQMDisplayBaseForm(o); }, "LS", "Long section");
    if (!planForm || !lsForm)
        return 1;
    // With poDesigned a form keeps the bounds it is given instead of being placed by the screen.
    for (TDQMDisplayBaseForm* f : {planForm, lsForm})
        f->Position = poDesigned;
    planForm->SetBounds(20, 20, 620, 480);
    lsForm->SetBounds(20, 540, 620, 300);
    std::string status;
    // The handler holds a reference to status, so the string must not go away while the plan
    // window can still report a cursor position.
    planForm->OnCursorText = [&](const std::string& t) { status = t; };

    // The model holds its displayers and managers by a general type. These static casts are not
    // checked at run time, so they are right only while the model really holds the class named.
    auto& layers = static_cast<TLayerDisplayer&>(*plan.FLayerDisplayer);
    layers.LoadBackgroundImage(work);
    for (TDQM* m : {&plan, &ls}) {
        auto& grid = static_cast<TGridDisplayer&>(*m->FGridDisplayer);
        grid.SetGridShown(true);
        grid.SetGridColours(PlanColours[7], PlanColours[7], 2);
        grid.SetGridLabels(true);
        grid.SetGridSpacing(true, 5, m == &ls ? 1.0 : 1.0, 100, 0, 100, 0);
    }
    // The section is 500 long but only about 15 high. At one scale for both axes those 15 units
    // would be under 20 pixels high in a window 620 wide.
    lsForm->MapSurface->SquareAspect = false;
    for (TDQMDisplayBaseForm* f : {planForm, lsForm})
        f->Show();
    // Showing places a form as the registry or the screen's centre says: put them side by side.
    planForm->SetBounds(20, 20, 620, 480);
    lsForm->SetBounds(20, 540, 620, 300);
    Settle();
    // The zoom calls name no view and work on the model's current one, so each model is given its
    // window's view before its view is set.
    plan.SetCurrentView(planForm->View());
    planForm->MapSurface->PushView();
    plan.FViewManager->ZoomExtents(true, true);
    ls.SetCurrentView(lsForm->View());
    // The corners are left, bottom, right, top. Stations run from 0 to 500, and both lines keep
    // between 8.2 and 16, so 5 to 20 leaves room above and below.
    ls.FViewManager->SetViewWindow(true, true, 0, 5, 500, 20);
    auto& marks = static_cast<TMarkManager&>(*plan.FMarkManager);
    // The marks sit on points drawn above: the centre line's CL2, CL3 and CL4, and the point where
    // the roundabout starts and ends.
    marks.AddMark(1, 0, 200, 60);
    marks.AddMark(1, 2, 300, 160);
    marks.AddMark(1, 3, 300, 330);
    marks.AddMark(1, 4, 430, 250);
    Settle();
    planForm->ShowCursorPosition(250, 200);
    failures += Grab(uiqt::vclFormWidget(*planForm), folder + "/vesqor-plan.png");
    // The long section with the names of its VIPs only: elevations at every station crowd it.
    PointLabelSwitches().Elevation = false;
    // Changing a switch draws nothing by itself; the window has to be refreshed to drop the
    // elevations.
    lsForm->Refresh();
    Settle();
    failures += Grab(uiqt::vclFormWidget(*lsForm), folder + "/vesqor-long-section.png");
    // Put back on for the plan pictures that follow.
    PointLabelSwitches().Elevation = true;
    // Pan to... from the plan's popup menu.
    planForm->Activate();
    planForm->OpenPanTo();
    Settle();
    // OpenPanTo hands back no form, so the one just opened is taken from the top of the semi-modal
    // forms. None there counts as a failure and the run goes on.
    TSemiModalForm* panTo = TSemiModality::Instance().Top();
    if (panTo) {
        panTo->SetBounds(660, 40, panTo->Width(), panTo->Height());
        Settle();
        failures += Grab(uiqt::vclFormWidget(*planForm), folder + "/vesqor-pan-to.png", uiqt::vclFormWidget(*panTo));
        panTo->Close();
        Settle(200);
    } else {
        std::fprintf(stderr, "no pan-to form\n");
        ++failures;
    }

    // The property window listing a kerb line, as a press in selection mode lists it.
    TPropertyEditorForm* properties = CreatePropertyEditorForm();
    properties->SetBounds(660, 40, 300, 320);
    properties->Show();
    ShowEntityProperties(plan, ekLine, 1);
    Settle();
    properties->RefreshPropertyCaption();
    Settle();
    failures += Grab(uiqt::vclFormWidget(*properties), folder + "/vesqor-properties.png");
    properties->Hide();

    // The magnifier beside the plan, showing the box drawn over the curve with the magnifier tool.
    if (TSlaveViewForm* slave = OpenSlaveView()) {
        slave->Position = poDesigned;
        slave->SetBounds(660, 20, 360, 360);
        Settle();
        // The mouse handlers are called directly and take map coordinates, not pixels. The box
        // from (180, 40) to (320, 180) encloses the centre line's curve, which runs from (200, 60)
        // to (300, 160). No tool is chosen here, so the drag relies on the one OpenSlaveView
        // leaves current.
        planForm->SurfaceMouseDown(mbLeft, 0, 180, 40);
        planForm->SurfaceMouseMove(ssLeft, 250, 100);
        planForm->SurfaceMouseMove(ssLeft, 320, 180);
        planForm->SurfaceMouseUp(mbLeft, 0, 320, 180);
        Settle();
        failures += Grab(uiqt::vclFormWidget(*planForm), folder + "/vesqor-magnifier.png", uiqt::vclFormWidget(*slave));
        slave->Close();
        Settle(200);
    } else {
        std::fprintf(stderr, "no magnifier\n");
        ++failures;
    }
    // Stands after both branches, so the next steps start from the selection tool whether or not
    // the magnifier opened.
    SetMapTool(mtSelect);

    // A pan drag held half way: the last drawing moved with the mouse, the strip it left empty.
    {
        TMapSurface* s = planForm->MapSurface;
        double cx, cy;
        s->GetCentre(cx, cy);
        SetMapTool(mtPan);
        planForm->SurfaceMouseDown(mbLeft, 0, cx, cy);
        // Drags from the centre by a fifth of the view's width and an eighth of its height, so the
        // shift is in proportion at any zoom.
        planForm->SurfaceMouseMove(ssLeft, cx + s->GetWidthX() / 5, cy - s->GetWidthY() / 8);
        Settle();
        failures += Grab(uiqt::vclFormWidget(*planForm), folder + "/vesqor-plan-pan-drag.png");
        // A variable rather than the bare constant, since key handlers of this kind take the key
        // by reference. Escape comes after the picture and before the button is let go, so the
        // drag is broken off first.
        unsigned short escape = VK_ESCAPE;
        planForm->FormKeyDown(escape, 0);
        planForm->SurfaceMouseUp(mbLeft, 0, cx, cy);
        SetMapTool(mtSelect);
        Settle();
    }

    // The plan made larger: its drawing is laid out and drawn again over the whole new size.
    planForm->SetBounds(20, 20, 900, 560);
    Settle();
    failures += Grab(uiqt::vclFormWidget(*planForm), folder + "/vesqor-plan-resized.png");

    // Draw Template: a carriageway, a decision whose branches are a kerb or a verge, and a
    // batter to the ground.
    {
        // Set before the library is reset and created, because its files belong in this folder.
        RoadDataSeams().ProjectFolder = [work] { return work + "/"; };
        ResetTemplateLibrary();
        bool existed = false;
        TDQM& xs = *ModelManager().CreateModel("XS")->Model();
        xs.Configuration()->XKind = 4;
        xs.Configuration()->YKind = 2;
        TTemplateLastValues last;
        const TTemplateTextStyle style;
        // Adds a line element behind the element numbered after; intoTrue picks the branch when
        // that element is a decision. The number is read after the insert and is what the next
        // call passes as its own after.
        const auto line = [&](std::int32_t after, const char* name, double crossFall, double offset, bool intoTrue) {
            TemplateElementRecord r = NewTemplateElement(name);
            SetTemplateDouble(r, 33, crossFall);
            SetTemplateDouble(r, 41, offset);
            TemplateInsertElement(after, intoTrue, true, false, r);
            return +r.number;
        };
        // Builds S01, LANE, then the decision KERBED. Its true branch is KERB and KERBUP, its
        // false branch VERGE and BATTER. The template is created only once the library exists.
        if (CreateTemplateLibrary("Shots", existed) && TemplateCreate("URBAN")) {
            TemplateElementRecord s = MakeTemplateElement(TemplateKind::Start, "S01");
            SetTemplateText(s, TemplateField::SurfaceName, "Finished");
            TemplateInsertElement(0, true, true, false, s);
            const std::int32_t lane = line(s.number, "LANE", -0.025, 3.5, true);
            TemplateElementRecord d = MakeTemplateElement(TemplateKind::Decision, "KERBED");
            SetTemplateText(d, TemplateField::Condition, "CUT > 0", 90);
            TemplateInsertElement(lane, true, true, false, d);
            const std::int32_t kerb = line(d.number, "KERB", 0, 0.15, true);
            TemplateElementRecord up = NewTemplateElement("KERBUP");
            // The method is changed before the two values are set, so whatever the change writes
            // into the record, 0.05 and 0.15 stand. The batter's kind is changed before its grades
            // for the same reason.
            ChangeTemplateLineMethod(up, 1, last.line);
            SetTemplateDouble(up, 33, 0.05);
            SetTemplateDouble(up, 41, 0.15);
            TemplateInsertElement(kerb, true, true, false, up);
            const std::int32_t verge = line(d.number, "VERGE", -0.04, 2.0, false);
            TemplateElementRecord b = NewTemplateElement("BATTER");
            ChangeTemplateElementKind(b, TemplateKind::Batter, last, style);
            SetTemplateFieldValue(b, "CutGrade", 0.5);
            SetTemplateFieldValue(b, "FillGrade", 0.33);
            SetTemplateFieldValue(b, "BatterDitchWidth", 0.6);
            TemplateInsertElement(verge, true, true, false, b);
        }
        PointLabelSwitches().Elevation = false;
        // Layers first, then the drawing, then Rebuild. DrawTemplateInModel also fills drawing,
        // whose minimum and maximum set the view further down.
        PrepareTemplateLayers(xs);
        TTemplateDrawing drawing;
        DrawTemplateInModel(xs, drawing, "URBAN");
        xs.Rebuild();
        // The cast holds because the factory makes a TDrawTemplate; a null result stays null
        // through it and is caught by the test below.
        auto* window = static_cast<TDrawTemplate*>(manager->CreateDisplay(
            [](TComponent* o) -> TDQMDisplayBaseForm* { return new TDrawTemplate(o); }, "XS", "Draw Template"));
        if (window) {
            window->Attach(xs);
            window->Position = poDesigned;
            window->MapSurface->SquareAspect = false;
            window->Show();
            window->SetBounds(20, 20, 620, 360);
            Settle();
            xs.SetCurrentView(window->View());
            const double dx = drawing.maximum.offset - drawing.minimum.offset, dy = drawing.maximum.level - drawing.minimum.level;
            // Adds a tenth of the width at each side and three tenths of the height above and
            // below: a template 10 wide and 1 high gets a view 12 by 1.6.
            xs.FViewManager->SetViewWindow(true, true, drawing.minimum.offset - 0.1 * dx, drawing.minimum.level - 0.3 * dy,
                                           drawing.maximum.offset + 0.1 * dx, drawing.maximum.level + 0.3 * dy);
            Settle();
            failures += Grab(uiqt::vclFormWidget(*window), folder + "/vesqor-draw-template.png");

            // The editor beside it, on the decision's false branch: the verge.
            auto* editor = new TEditTemplate(nullptr);
            editor->Skin = false;
            editor->AttachDrawing(&xs, window);
            editor->Open();
            editor->Position = poDesigned;
            editor->Show();
            TemplateElementRecord verge;
            // The template is found first and then the element by name, both into the same record,
            // so the number used is the element's.
            if (TemplateFind("URBAN", verge) && TemplateFindElement("VERGE", verge)) editor->SelectRecord(verge.number);
            Settle();
            failures += Grab(uiqt::vclFormWidget(*editor), folder + "/vesqor-edit-template.png",
                             uiqt::vclFormWidget(*window));
            editor->Hide();
            // The editor was made without an owner, so it is deleted here, and before the window
            // it is attached to is detached.
            delete editor;
            window->Detach();
            window->Hide();
        } else {
            ++failures;
        }
        ResetTemplateLibrary();
        RoadDataSeams().ProjectFolder = nullptr;
    }
    // From here the manager gets an empty folder name if it asks for the project while it is being
    // deleted.
    manager->ProjectFolder = [] { return std::string(); };
    delete manager;
    FreePropertyEditorForm();
    // Lets events left over from the deleted forms run while the front end is still there to
    // handle them.
    Settle(100);
    uiqt::uninstallVclFrontEnd();
    uiqt::uninstallFrontEnd();
    return failures ? 1 : 0;
}

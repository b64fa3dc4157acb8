// A picture of the plan's point symbols, hatched areas and slope lots as the Qt front end shows
// them:
//   vesqor_displayers_shots <folder>
// writes vesqor-displayers.png: a plan window over the library's shipped symbols (each point
// annotated with its symbol's name; the symbols drawn through two or three points drawn by the
// points whose style names them, crosses at those points), an area hatched once and an area cross-hatched, both bounded by lines and an arc, and a
// slope lot between two lines. Run it under a virtual screen (xvfb-run).
#include "ui/qt/FrontEnd.h"
#include "ui/qt/VclForms.h"

#include "platform/vcl/Forms.h"
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/DQMgraph.h"
#include "road/display/DisplayForms.h"
#include "road/display/EntityDisplayer.h"
#include "road/display/EntityManager.h"
#include "road/display/HatchingDisplayer.h"
#include "road/display/LayerManager.h"
#include "road/display/Mapdisp.h"
#include "road/display/MessageBoxes.h"
#include "road/display/SlopeLotManager.h"
#include "road/display/StartUp.h"
#include "road/display/StyleTables.h"
#include "road/display/SymPatt.h"
#include "road/display/SymbolDisplayer.h"
#include "road/display/TextDisplayer.h"
#include "road/display/ViewManager.h"
#include "road/display/mapctrls.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"

#include <QtCore/QTimer>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs a nested event loop for ms milliseconds so that queued shows, resizes and paints are
// handled before the caller goes on. The timer's timeout is delivered by that same loop, so
// starting it before exec() can't lose the quit.
void Settle(int ms = 500)
{
    QTimer t;
    t.setSingleShot(true);
    QEventLoop loop;
    QObject::connect(&t, &QTimer::timeout, &loop, &QEventLoop::quit);
    t.start(ms);
    loop.exec();
}

// Appends a style copied from the default one, so fields not set here keep the default's values.
// The new record goes to slot Count + 1 and Count is raised afterwards: with 4 styles it fills
// slot 5 and returns 5, the 1-based number the callers use.
int AddPointStyle(int symbol, std::uint8_t colour, double size)
{
    TPointStyleRec r{};
    GetPointStyle(GetDefaultPointStyle(), r);
    r.Symbol = static_cast<std::uint8_t>(symbol);
    r.SymbolSize = {0, size};
    r.Colour = colour;
    TStyleTable& t = PointStyleTable();
    PutPointStyle(t.Count + 1, r);
    return ++t.Count;
}

// Appends in the same way as AddPointStyle, to the line styles that lines, arcs and lists share.
int AddLineStyle(std::uint8_t colour)
{
    TLineStyleRec r{};
    GetLineStyle(GetDefaultLineStyle(), r);
    r.Colour = colour;
    TStyleTable& t = LineStyleTable();
    PutLineStyle(t.Count + 1, r);
    return ++t.Count;
}

// The style reaches the entity through the current point style, so it has to be set before
// AddEntity. The id returned is read from the record after AddEntity, and lines, arcs and list
// members refer to the point by it.
std::int32_t AddPoint(TDQM& m, double e, double n, const std::string& name, int style)
{
    TPointRecord p;
    TEntityManager::InitEntityRecord(p);
    p.Coords[0] = e, p.Coords[1] = n;
    SetPointName(p, name);
    SetCurrentPointStyle(style);
    std::int32_t out = 0;
    m.FEntityManager->AddEntity(ekPoint, &p, out);
    return p.Id;
}

std::int32_t AddLine(TDQM& m, std::int32_t a, std::int32_t b, int style)
{
    TLineRecord l{};
    l.Point1 = a, l.Point2 = b;
    SetCurrentLineStyle(style);
    std::int32_t out = 0;
    m.FEntityManager->AddEntity(ekLine, &l, out);
    return l.OwnId;
}

// a and b are the ends and c the centre, all ids of points already added, so the caller must place
// both ends at the same distance from the centre.
std::int32_t AddArc(TDQM& m, std::int32_t a, std::int32_t b, std::int32_t c, int style, std::uint8_t sense)
{
    TArcRecord r{};
    r.Point1 = a, r.Point2 = b, r.Centre = c, r.Sense = sense;
    SetCurrentLineStyle(style);
    std::int32_t out = 0;
    m.FEntityManager->AddEntity(ekArc, &r, out);
    return r.OwnId;
}

void AddText(TDQM& m, double e, double n, const std::string& text)
{
    TTextRecord t{};
    TTextDisplayer::InitTextRecord(t);
    t.Position[0] = e, t.Position[1] = n;
    t.Colour = 1;
    t.HeightValue = 2.5;
    SetRecordText(t, text);
    std::int32_t out = 0;
    m.FEntityManager->AddEntity(ekText, &t, out);
}

// A list over the members, placed after the lists before it in the member table.
void AddList(TDQM& m, const std::vector<TListMember>& members, std::uint8_t shape, int style, int& nextMember,
             void (*fill)(TListRecord&))
{
    TListRecord l{};
    // nextMember belongs to the caller and runs on through the lists: the three lists of main
    // start at 0, 4 and 8 and leave it at 13. A list that didn't advance it would have its members
    // overwritten by the next.
    l.FirstMember = nextMember;
    l.MemberCount = static_cast<std::int16_t>(members.size());
    l.ShapeCode = shape;
    for (std::size_t n = 0; n < members.size(); ++n, ++nextMember)
        PutVertex(m.FEntityManager->MemberTable(), l, static_cast<int>(n + 1), members[n]);
    // Sets the fields peculiar to the kind of list, and must run before AddEntity takes the
    // record. It is a plain function pointer, so the lambdas passed can't capture anything.
    fill(l);
    SetCurrentLineStyle(style);
    std::int32_t out = 0;
    if (m.FEntityManager->AddEntity(ekList, &l, out) != arStored)
        std::fprintf(stderr, "a list was refused\n");
}

// A point style of a symbol drawn through the points named.
int AddMultiPointStyle(int symbol, std::uint8_t colour, double size, const std::vector<std::int32_t>& ids)
{
    const int style = AddPointStyle(symbol, colour, size);
    TPointStyleRec r{};
    GetPointStyle(style, r);
    // At most six ids are taken; further ones are ignored, and slots past the last id keep what
    // the default style held.
    for (std::size_t n = 0; n < ids.size() && n < 6; ++n)
        r.PointIds[n] = ids[n];
    // r is a copy, so the ids count only once it is written back to the same slot.
    PutPointStyle(style, r);
    return style;
}

// Crosses at the points the symbols drawn through several points are fitted to.
class PlacementCrosses : public TMapDisplayBase {
public:
    explicit PlacementCrosses(std::vector<std::pair<double, double>> points)
        : TMapDisplayBase(nullptr), points_(std::move(points))
    {
    }
    // Draws nothing while there is no map view. The points are in plan coordinates, the same pairs
    // the symbols' points were added with.
    void DrawContent() override
    {
        if (TMapSurface* s = GetMapView())
            for (const auto& [x, y] : points_)
                s->DrawCross(PlanColours[1], x, y);
    }

private:
    std::vector<std::pair<double, double>> points_;
};

} // namespace

int main(int argc, char** argv)
{
    // Made before argc is checked because QApplication removes the options it knows itself, such
    // as -platform, from argc and argv; what is left must be the folder alone.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Road link"));
    if (argc != 2) {
        std::fprintf(stderr, "usage: vesqor_displayers_shots <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    uiqt::installVclFrontEnd();
    InstallDisplayModelSeams();
    LoadLanguageLibrary("vesqor");
    LoadUnitSettings();
    RegisterMapControls();
    LoadPlanColours();
    // The style tables are made at start-up, so the styles below can be added only after this.
    DisplayModelStartUp();
    // A scratch folder that serves as the display manager's project folder and is deleted at the
    // end.
    const std::string work = (std::filesystem::temp_directory_path() / "vesqor-displayers-shots").string();
    std::filesystem::create_directories(work);

    TDQM& plan = *ModelManager().CreateModel("PLAN")->Model();
    plan.FLayerManager->SetCurrentLayer(DefaultLayerName(), true);
    plan.Configuration()->PickFilter |= 1u << 10;  // hatched areas are shown
    PointLabelSwitches().OwnName = true;
    PointLabelSwitches().LabelColour = 1;

    // Every shipped symbol: those of one point as annotated points in rows, the others fitted to
    // two or three points of their own with their names beside them.
    std::vector<int> several;
    int column = 0, row = 0;
    for (int n = 1; n <= SymbolCount(); ++n) {
        if (GetSymbolPointCount(n) > 1) {
            several.push_back(n);
            continue;
        }
        // Six symbols to a row, 30 apart, with rows going down by 22. The eighth one-point symbol
        // has column 1 and row 1, so it stands at x = 40, y = 128.
        const double x = 10 + column * 30.0, y = 150 - row * 22.0;
        // The colour cycles through 2 to 7 with the symbol's number; symbol 8 gets 4.
        AddPoint(plan, x, y, GetSymbolName(n), AddPointStyle(n, static_cast<std::uint8_t>(2 + n % 6), 12));
        if (++column == 6)
            column = 0, ++row;
    }
    // The symbols of several points are the points' own: the entity displayer fits each to the
    // points its style names.
    std::vector<std::pair<double, double>> placements;
    for (const int n : several) {
        // row carries on from the grid above, raised first so that these start below it. With 14
        // one-point symbols row is 2, the last grid row is at 106 and the first of these at 150 -
        // 3 * 26 = 72.
        const double y = 150 - (++row) * 26.0;
        // The highest point of a group is at y + 18, which stays below the next group up, 26
        // higher.
        std::vector<std::pair<double, double>> at{{10, y}, {60, y + 6}};
        if (GetSymbolPointCount(n) == 3)
            at.push_back({45, y + 18});
        std::vector<std::int32_t> ids;
        for (const auto& [x, py] : at)
            ids.push_back(AddPoint(plan, x, py, "", 1));
        // Style and points need each other: the style names the points' ids, so they are first
        // added with style 1 and given the new style afterwards.
        const int style = AddMultiPointStyle(n, 4, 6, ids);
        for (const std::int32_t id : ids) {
            TPointRecord p;
            // The whole record is read, changed in its style and put back, so position and name
            // are kept.
            plan.FEntityManager->GetPointRecord(id, p);
            p.H.Style = static_cast<decltype(p.H.Style)>(style);
            plan.FEntityManager->PutPointRecord(id, p);
        }
        placements.insert(placements.end(), at.begin(), at.end());
        AddText(plan, 75, y + 4, GetSymbolName(n));
    }

    // An area hatched once bounded by three lines and an arc, one cross-hatched inside a
    // rectangle, and a slope lot between two lines.
    const int outline = AddLineStyle(3), bank = AddLineStyle(2);
    const int plain = AddPointStyle(1, 1, 1);
    int nextMember = 0;
    {
        const std::int32_t a = AddPoint(plan, 200, 40, "", plain), b = AddPoint(plan, 260, 40, "", plain),
                           c = AddPoint(plan, 260, 100, "", plain), d = AddPoint(plan, 200, 100, "", plain),
                           centre = AddPoint(plan, 200, 70, "", plain);
        const std::int32_t ab = AddLine(plan, a, b, outline), bc = AddLine(plan, b, c, outline),
                           cd = AddLine(plan, c, d, outline);
        // Closes the open left side from a to d with a radius of 30 about (200, 70). The outline
        // is listed a, b, c, d, so this side is walked from d to a, against the way the arc is
        // stored.
        const std::int32_t arc = AddArc(plan, a, d, centre, outline, 1);
        AddList(plan, {{ekLine, ab, 0, 0}, {ekLine, bc, 0, 0}, {ekLine, cd, 0, 0}, {ekArc, arc, 1, 0}}, 0, outline,
                nextMember, [](TListRecord& l) { SetHatchFields(l, {0, 3.0, M_PI / 4, false}); });
    }
    {
        const std::int32_t a = AddPoint(plan, 290, 40, "", plain), b = AddPoint(plan, 350, 40, "", plain),
                           c = AddPoint(plan, 350, 100, "", plain), d = AddPoint(plan, 290, 100, "", plain);
        const std::int32_t ab = AddLine(plan, a, b, outline), bc = AddLine(plan, b, c, outline),
                           cd = AddLine(plan, c, d, outline), da = AddLine(plan, d, a, outline);
        // Closed by a fourth line instead of an arc; the last hatch value, true here, asks for the
        // second set of lines, and the angle is in radians, 30 degrees.
        AddList(plan, {{ekLine, ab, 0, 0}, {ekLine, bc, 0, 0}, {ekLine, cd, 0, 0}, {ekLine, da, 0, 0}}, 0, outline,
                nextMember, [](TListRecord& l) { SetHatchFields(l, {0, 4.0, M_PI / 6, true}); });
    }
    {
        const std::int32_t top1 = AddPoint(plan, 200, 150, "", plain), top2 = AddPoint(plan, 350, 150, "", plain),
                           toe1 = AddPoint(plan, 200, 125, "", plain), toe2 = AddPoint(plan, 350, 125, "", plain);
        const std::int32_t top = AddLine(plan, top1, top2, bank), toe = AddLine(plan, toe1, toe2, bank);
        // Each of the two lines is preceded by its starting point, top before toe. The ekNone
        // entry counts as a member too, making five.
        AddList(plan,
                {{ekPoint, top1, 0, 0}, {ekLine, top, 0, 0}, {ekPoint, toe1, 0, 0}, {ekLine, toe, 0, 0},
                 {ekNone, 0, 0, 0}},
                3, bank, nextMember, [](TListRecord& l) {
                    TSlopeLotFields f;
                    f.ShortSpacing = 5, f.LongSpacing = 10, f.ShortPercent = 50;
                    SetSlopeLotFields(l, f);
                });
    }
    // Done once after the last entity, and before a display is opened on the model.
    plan.Rebuild();

    auto* manager = new TDisplayManager();
    SetDisplayManager(manager);
    // Captures its own copy of the path, since the manager may ask for it long after this
    // statement.
    manager->ProjectFolder = [work] { return work; };
    manager->SetCaption("Road 1");
    // "PLAN" must match the name the model was created under, as that is how the display finds it.
    TDQMDisplayBaseForm* form = manager->CreateDisplay(
        [](TComponent* o) -> TDQMDisplayBaseForm* { return new TDQMDisplayBaseForm(o); }, "PLAN", "Plan");
    if (!form)
        return 1;
    // Handed to the display by address, so it has to live for as long as the form draws.
    PlacementCrosses extra(placements);
    form->MapDisplay->AddDisplayer(&extra);
    form->Position = poDesigned;
    form->Show();
    form->SetBounds(20, 20, 900, 600);
    // Lets the window reach its new size before the view is fitted to it.
    Settle();
    plan.SetCurrentView(form->View());
    // Left, bottom, right, top: the bottom lies 26 below the last group, at 20 when row is 4, and
    // the right edge clears the areas, which end at 350.
    plan.FViewManager->SetViewWindow(true, true, -10, 150 - (row + 1) * 26.0, 370, 165);
    form->MapDisplay->Redraw();
    // The redraw has to be through before the grab, or the picture could show the former view.
    Settle();
    int failures = 0;
    // Renders the widget itself rather than copying the screen, so other windows over it don't
    // matter.
    QPixmap shot = uiqt::vclFormWidget(*form)->window()->grab();
    const std::string path = folder + "/vesqor-displayers.png";
    if (!shot.save(QString::fromStdString(path))) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        ++failures;
    } else {
        std::printf("%s\n", path.c_str());
    }
    form->Hide();
    std::filesystem::remove_all(work);
    uiqt::uninstallVclFrontEnd();
    uiqt::uninstallFrontEnd();
    // 1 when the picture couldn't be saved, told apart from 2 for wrong arguments.
    return failures ? 1 : 0;
}

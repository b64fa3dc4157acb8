// Pictures of the road link program's map surface as the Qt front end shows it:
//   vesqor_map_shots <folder>
// writes vesqor-mapsurface.png: a plan window with its grid and labels, lines, arcs, dots, rotated
// text and the scale bar; the same plan rotated by 30 degrees (the grid without labels); and a
// long section without square aspect, with the aspect triangle. Run it under a virtual screen
// (xvfb-run).
#include "ui/qt/FrontEnd.h"
#include "ui/qt/VclForms.h"

#include "platform/vcl/Forms.h"
#include "road/display/Mapdisp.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Waits by running a nested event loop for ms milliseconds, so that showing, resizing and painting
// get handled meanwhile. It is a plain wait and does not check that painting has finished.
void Settle(int ms = 400)
{
    QTimer t;
    t.setSingleShot(true);
    QEventLoop loop;
    QObject::connect(&t, &QTimer::timeout, &loop, &QEventLoop::quit);
    t.start(ms);
    loop.exec();
}

// A plan: the grid, a road's edges as lines and arcs, points with their names, rotated labels.
class PlanPicture : public TMapDisplayBase {
public:
    PlanPicture(bool labels, bool plan) : TMapDisplayBase(nullptr), labels_(labels), plan_(plan) {}
    void DrawContent() override
    {
        TMapSurface& s = *GetMapView();
        TGridParams grid;
        // The section covers 500 units across but only 15 up, so it gets 20 by 2 where the plan
        // gets 50 by 50. Major lines are five times as far apart: 250 by 250 in the plan, 100 by
        // 10 in the section.
        grid.XSpacing = plan_ ? 50 : 20;
        grid.YSpacing = plan_ ? 50 : 2;
        grid.XMajorSpacing = grid.XSpacing * 5;
        grid.YMajorSpacing = grid.YSpacing * 5;
        grid.PenStyle = 2;
        grid.Labels = labels_;
        // IsRotated tells only that the surface is turned, not how far, so the 30 repeats the
        // angle main gives to SetRotation. Change both together.
        grid.RotationDegrees = s.IsRotated ? 30 : 0;
        s.DrawGrid(PlanColours[7], PlanColours[14], grid);
        s.SetPenWidth(2);
        if (plan_) {
            // A road: two tangents joined by a curve, offset on both sides.
            for (double off : {-8.0, 0.0, 8.0}) {
                const TColor c = off == 0 ? PlanColours[2] : PlanColours[1];
                s.DrawLine(c, 40, 60 + off, 200, 60 + off);
                // The arc shares its centre (200, 160) with the other offsets and has the radius
                // 100 - off. With off = 8 it runs from (200, 68) to (292, 160), both 92 from the
                // centre, and so meets the two straight lines.
                s.DrawArc(c, 200, 60 + off, 300 - off, 160, 200, 160, 1);
                s.DrawLine(c, 300 - off, 160, 300 - off, 330);
            }
            // This call and the next differ in the last argument alone: the two halves of a circle
            // of radius 20 around (400, 250).
            s.DrawArc(PlanColours[4], 420, 250, 380, 250, 400, 250, 1);
            s.DrawArc(PlanColours[4], 420, 250, 380, 250, 400, 250, -1);
            TFont font;
            font.SetName("Arial");
            for (int i = 0; i <= 6; ++i) {
                // The seven dots end at x = 196, just before the curve starts at 200.
                const double x = 40 + i * 26.0;
                s.DrawDot(PlanColours[3], x, 75);
                s.DrawSmallText("P" + std::to_string(100 + i), PlanColours[0], x + 2, 84);
            }
            // The angles are in radians: a quarter turn here, none for the next text and an eighth
            // of a turn for the last.
            s.DrawRotatedText("Main Road", font, 80, 40, 9, M_PI / 2, PlanColours[16]);
            s.DrawRotatedText("Side Street", font, 318, 190, 9, 0, PlanColours[16]);
            s.DrawRotatedText("Kerb 45", font, 360, 60, 7, M_PI / 4, PlanColours[5]);
            s.DrawCross(PlanColours[6], 400, 250);
            s.DrawTriangle(true, PlanColours[9], 430, 100, 470, 100, 450, 135);
        } else {
            // A long section: ground and design lines with a vertical curve.
            double lastX = 0, lastG = 12, lastD = 12;
            for (int i = 1; i <= 50; ++i) {
                const double x = i * 10.0;
                const double g = 12 + 3 * std::sin(i / 5.0) + 0.8 * std::sin(i * 1.7);
                // The design rises 1 in 100 from 11, less a parabola that is zero at 200 and 320,
                // so the curve joins without a step. At x = 260 it takes off 0.9, giving 12.7.
                const double d = 11 + 0.01 * x + (x > 200 && x < 320 ? -0.00025 * (x - 200) * (320 - x) : 0);
                s.DrawLine(PlanColours[1], lastX, lastG, x, g);
                s.DrawLine(PlanColours[2], lastX, lastD, x, d);
                lastX = x;
                lastG = g;
                lastD = d;
            }
            // These points lie on the straight grade, so the one at x = 300 is at 14, above the
            // curved line's 13.5.
            for (int i = 0; i <= 5; ++i)
                s.DrawDot(PlanColours[3], i * 100.0, 11 + i);
        }
        // The width is a setting of the surface, so it goes back to 1 for what is drawn there
        // next.
        s.SetPenWidth(1);
    }

private:
    bool labels_, plan_;
};

// One window with its display and picture. The display keeps the picture's address, so a View must
// stay where it was built. The surface belongs to the form, which is why nothing deletes it here.
struct View {
    TForm form{nullptr};
    TMapDisplay display{nullptr};
    TMapSurface* surface = nullptr;
    PlanPicture picture;
    View(const char* caption, int left, int top, bool labels, bool plan) : picture(labels, plan)
    {
        form.SetCaption(caption);
        form.SetBounds(left, top, 520, 400);
        surface = new TMapSurface(&form);
        surface->SetAlign(alClient);
        surface->SetColor(PlanColours[15]);
        display.SetMapView(surface);
        display.AddDisplayer(&picture);
        display.DrawScale = true;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Road link"));
    // QApplication has already taken Qt's own options out of argc, so they do not count here.
    if (argc != 2) {
        std::fprintf(stderr, "usage: vesqor_map_shots <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    uiqt::installVclFrontEnd();
    LoadLanguageLibrary("vesqor");
    LoadUnitSettings();
    RegisterMapControls();
    // The colours must be loaded before a View is made, because its constructor reads
    // PlanColours[15].
    LoadPlanColours();
    int failures = 0;
    {
        // The views live in this inner block so that their forms are gone before the front end is
        // uninstalled. The placing leaves gaps between them and needs a screen larger than 1080 by
        // 850.
        View plan("Plan", 20, 20, true, true), rotated("Plan, rotated", 560, 20, false, true),
            section("Long section", 20, 450, true, false);
        rotated.surface->SetRotation(30);
        section.surface->SquareAspect = false;
        for (View* v : {&plan, &rotated, &section})
            v->form.Show();
        Settle();
        for (View* v : {&plan, &rotated}) {
            double x1 = 0, y1 = 0, x2 = 500, y2 = 350;
            // The forms have been shown and settled by now, so the box is fitted to a surface of
            // its real size.
            v->surface->FitWindow(x1, y1, x2, y2);
            v->surface->SetWindow(x1, y1, x2, y2, 0.02);
        }
        section.surface->SetWindow(0, 5, 500, 20, 0.02);
        for (View* v : {&plan, &rotated, &section})
            v->display.Redraw();
        // The redraw has to reach the screen before the grab below, which copies screen pixels.
        Settle();
        QRect region;
        for (View* v : {&plan, &rotated, &section})
            region = region.united(uiqt::vclFormWidget(v->form)->frameGeometry());
        region = region.adjusted(-8, -8, 8, 8);
        QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, region.x(), region.y(), region.width(),
                                                                      region.height());
        const std::string path = folder + "/vesqor-mapsurface.png";
        if (!shot.save(QString::fromStdString(path))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            ++failures;
        } else {
            std::printf("%s\n", path.c_str());
        }
        for (View* v : {&plan, &rotated, &section})
            v->form.Hide();
    }
    uiqt::uninstallVclFrontEnd();
    uiqt::uninstallFrontEnd();
    return failures ? 1 : 0;
}

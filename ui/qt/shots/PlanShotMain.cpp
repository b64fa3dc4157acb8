// Shows a survey plan in the plan view widget and saves a picture of it, for looking at the plan
// view:
//   uiqt_planshot [--hold ms] <file.png>
// The plan is a small made-up site: parcel boundaries, a road, a traverse with its stations and
// their names, detail points. It is fitted to the window, which is grabbed into the PNG file after
// `hold` milliseconds (300 unless "--hold <ms>" says otherwise: time for a screen grab from
// outside). In the window the left button zooms in (click or drag) and the wheel zooms.
#include "framework/plan/tMouseTool.h"
#include "framework/plan/tPlanView.h"
#include "ui/qt/FrontEnd.h"
#include "ui/qt/PlanView.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The survey plan view as the widget's client; the wheel zooms about the mouse.
class PlanClient : public uiqt::PlanViewClient {
public:
    explicit PlanClient(tSurveyPlanView& view) : view_(view) {}
    void Draw(CDC& dc, const CRect& client) override { view_.Draw(dc, client); }
    void MouseDown(POINT at, unsigned flags) override { view_.MouseDown(at, flags); }
    void MouseMove(POINT at, unsigned flags) override { view_.MouseMove(at, flags); }
    void MouseUp(POINT at, unsigned flags) override { view_.MouseUp(at, flags); }
    void Wheel(POINT at, int steps) override { view_.ZoomAt(at, std::pow(1.25, steps)); }

private:
    tSurveyPlanView& view_;
};

tQuastelEntity Shape(tQuastelEntity::Kind kind, std::vector<CoreQuastel::C2DCoord> coords, COLORREF colour,
                     std::string text = std::string())
{
    tQuastelEntity e;
    e.kind = kind;
    e.coords = std::move(coords);
    e.colour = colour;
    e.text = std::move(text);
    return e;
}

void MakeSite(tDorxQuastelDrawing& model)
{
    const double e0 = 512300, n0 = 6171200;
    // Parcels: a row of five lots on each side of the road.
    for (int side = 0; side < 2; ++side)
        for (int lot = 0; lot < 5; ++lot) {
            const double x = e0 + lot * 40, y = side ? n0 + 24 : n0 - 60;
            model.AddEntity(Shape(tQuastelEntity::Polyline, {{x, y}, {x + 40, y}, {x + 40, y + 36}, {x, y + 36}, {x, y}},
                                  RGB(200, 0, 0)));
            model.AddEntity(Shape(tQuastelEntity::Text, {{x + 14, y + 22}}, RGB(120, 0, 0), "Lot " + std::to_string(side * 5 + lot + 1)));
        }
    // The road's edges and centre line.
    model.AddEntity(Shape(tQuastelEntity::Line, {{e0 - 20, n0 - 24}, {e0 + 220, n0 - 24}}, RGB(90, 90, 90)));
    model.AddEntity(Shape(tQuastelEntity::Line, {{e0 - 20, n0 + 24}, {e0 + 220, n0 + 24}}, RGB(90, 90, 90)));
    model.AddEntity(Shape(tQuastelEntity::Line, {{e0 - 20, n0}, {e0 + 220, n0}}, RGB(160, 160, 160)));
    // A traverse along the road with its stations.
    const CoreQuastel::C2DCoord stations[] = {{e0 - 10, n0 - 12}, {e0 + 55, n0 + 8}, {e0 + 120, n0 - 9}, {e0 + 190, n0 + 11}};
    for (int i = 0; i < 3; ++i)
        model.AddEntity(Shape(tQuastelEntity::Line, {stations[i], stations[i + 1]}, RGB(0, 0, 220)));
    for (int i = 0; i < 4; ++i) {
        model.AddEntity(Shape(tQuastelEntity::Point, {stations[i]}, RGB(0, 140, 0)));
        model.AddEntity(Shape(tQuastelEntity::Text, {{stations[i].x + 2, stations[i].y + 5}}, RGB(0, 100, 0),
                              "STN" + std::to_string(100 + i)));
    }
    // Detail points: kerb shots every 10 m.
    for (int i = 0; i <= 22; ++i)
        for (const double y : {n0 - 23.5, n0 + 23.5})
            model.AddEntity(Shape(tQuastelEntity::Point, {{e0 - 15 + 10 * i, y}}, RGB(0, 0, 0)));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Survey Office"));
    uiqt::installFrontEnd();
    int hold = 300;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else
            file = argv[i];
    }
    if (file.empty()) {
        std::fprintf(stderr, "usage: uiqt_planshot [--hold ms] <file.png>\n");
        uiqt::uninstallFrontEnd();
        return 2;
    }
    tDorxQuastelDrawing model;
    MakeSite(model);
    tSurveyPlanView view(&model);
    tViewOptions options;
    options.pointSize = 4;
    view.SetOptions(options);
    tZoomWindowTool tool;
    view.SetMouseTool(&tool);
    PlanClient client(view);
    uiqt::PlanView widget(&client);
    widget.setWindowTitle(QStringLiteral("Plan view"));
    widget.setFrameShape(QFrame::NoFrame);
    widget.resize(800, 560);
    view.SetDeviceSize(800, 560);
    view.FullExtent();
    widget.show();
    int code = 0;
    QTimer::singleShot(hold, [&] {
        if (!widget.grab().save(QString::fromStdString(file))) {
            std::fprintf(stderr, "cannot grab the plan view into %s\n", file.c_str());
            code = 1;
        }
        widget.close();
        QCoreApplication::quit();
    });
    QApplication::exec();
    uiqt::uninstallFrontEnd();
    return code;
}

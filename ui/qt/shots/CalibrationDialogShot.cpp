// Runs the GPS site calibration of the survey menu on a made-up project of five typed point pairs
// (one control position a few centimetres off), presses Compute and saves a picture of the
// calibration dialog with its results; with a second file name, also one of the point list opened
// from it.
//   uiqt_calibration_shot [--hold ms] <dialog.png> [<pointlist.png>]
// Run it under a virtual screen (xvfb-run).
#include "ui/qt/DesktopRules.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrontEnd.h"
#include "ui/qt/PlanView.h"

#include "base/converter/Converters.h"
#include "framework/app/DesktopResources.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tMouseTool.h"
#include "framework/plan/tPlanOverlays.h"
#include "framework/plan/tPlanView.h"
#include "engine/db/KodrinClient.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/calibration/tCalibPointListDlg.h"
#include "survey/calibration/tCalibrationDlg.h"
#include "survey/shell/tSurveySubSystem.h"
#include "testing/RecomputeTestProject.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace calibration_shot {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

tTolvarGeoParameters Project()
{
    tTolvarGeoParameters p;
    p.CoordinateSystemName("Site");
    p.ZoneName("Bern TM");
    p.DatumName("Bessel 1841");
    p.EllipsoidName("Bessel 1841");
    p.EllipsoidSemiMajorAxis(6377397.155);
    p.EllipsoidSemiMinorAxis(6377397.155 * (1 - 1 / 299.1528128));
    p.DatumMethodID(tTolvarGeoParameters::dmSevenParameter);
    p.DatumTranslationX(0.0);
    p.DatumTranslationY(0.0);
    p.DatumTranslationZ(0.0);
    p.DatumRotationX(0.0);
    p.DatumRotationY(0.0);
    p.DatumRotationZ(0.0);
    p.DatumScaleFactor(1.0);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(46.95 * kDeg);
    p.ProjectionCentralLongitude(7.44 * kDeg);
    p.ProjectionFalseNorthing(200000.0);
    p.ProjectionFalseEasting(600000.0);
    p.ProjectionScaleFactor(1.0);
    return p;
}

// WGS-84 positions and the control coordinates of a site a few kilometres across.
tCalibrationPointEntries Pairs()
{
    const double pairs[][6] = {
        {46.960, 7.430, 560.0, 201157.135738, 599323.022751, 606.898597},
        {46.975, 7.445, 575.5, 202824.597956, 600464.730528, 622.431441},
        {46.950, 7.462, 548.25, 200045.449870, 601758.899500, 595.064316},
        {46.982, 7.470, 602.0, 203603.100494, 602366.793566 + 0.035, 648.920273},
        {46.945, 7.438, 553.0, 199489.480350, 599931.780538, 599.831682 - 0.02},
    };
    tCalibrationPointEntries list;
    for (const auto& p : pairs) {
        tCalibAdjustmentPointListItem item(0, 0, 3);
        item.latitude = p[0] * kDeg;
        item.longitude = p[1] * kDeg;
        item.height = p[2];
        item.northing = p[3];
        item.easting = p[4];
        item.elevation = p[5];
        list.push_back(item);
    }
    return list;
}

// The plan view of the control points, with the marks of the pairs on top.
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

void MakePlan(tDorxQuastelDrawing& model, const tCalibrationPointEntries& pairs)
{
    int n = 0;
    for (const tCalibAdjustmentPointListItem& p : pairs) {
        tQuastelEntity point;
        point.kind = tQuastelEntity::Point;
        point.coords = {{p.easting, p.northing}};
        point.colour = RGB(0, 0, 0);
        model.AddEntity(point);
        tQuastelEntity name;
        name.kind = tQuastelEntity::Text;
        name.coords = {{p.easting + 40, p.northing + 40}};
        name.colour = RGB(0, 0, 160);
        name.text = "C" + std::to_string(++n);
        model.AddEntity(name);
    }
}

bool SaveScreen(const char* file, const QRect& r)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(QString::fromUtf8(file))) return true;
    std::fprintf(stderr, "cannot write %s\n", file);
    return false;
}

bool Save(const char* file, QDialog* w)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (w && screen) {
        const QRect r = w->frameGeometry();
        if (screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(QString::fromUtf8(file))) return true;
    }
    std::fprintf(stderr, "cannot write %s\n", file);
    return false;
}

int Shot(const char* dialogFile, const char* listFile, int hold)
{
    RecomputeTestProject project;
    // The lengths are shown in the display units, through the converter component.
    CorvaneConverterRegisterClasses();
    auto settings = std::make_unique<tTypeSettings>();
    tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
    KodrinClient* client = KodrinClient::InternalClient();
    tDesktop::Client(client);
    tTolvarWorldTransformer transformer;
    transformer.Create(Project());
    client->SetProjection(&transformer, -1, false);
    SaveCalibrationPointList(Pairs());
    tProjCfg::Put("Calibration", "Settings", "1,0,1,0,1,0;;;;;No geoid model");

    // The plan view beside the dialogs, drawing the pairs' marks of the plan views' model.
    tDorxQuastelDrawing model;
    MakePlan(model, Pairs());
    tSurveyPlanView view(&model);
    tViewOptions options;
    options.pointSize = 4;
    view.SetOptions(options);
    view.SetTopMostModel(&tTopMostModel::TheModel());
    tZoomWindowTool tool;
    view.SetMouseTool(&tool);
    PlanClient planClient(view);
    uiqt::PlanView plan(&planClient);
    plan.setWindowTitle(QStringLiteral("Plan view"));
    plan.resize(520, 430);
    plan.move(600, 20);
    view.SetDeviceSize(520, 430);
    view.FullExtent();
    view.ZoomAt(POINT{260, 215}, 0.8);
    plan.show();

    auto* qtFrontEnd = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
    RunSiteCalibration(nullptr);
    auto* dialog = dynamic_cast<tCalibrationDlg*>(tSemiModality::TheDialog());
    if (!dialog || !qtFrontEnd) {
        std::fprintf(stderr, "the calibration dialog did not open\n");
        return 1;
    }
    if (QDialog* w = qtFrontEnd->ModelessWidget(*dialog)) w->move(20, 20);
    int code = 0;
    QTimer::singleShot(hold, [&] {
        static_cast<CButton*>(dialog->GetDlgItem(tCalibrationDlg::kCompute))->Click();
        QTimer::singleShot(hold, [&] {
            if (!Save(dialogFile, qtFrontEnd->ModelessWidget(*dialog))) code = 1;
            if (!listFile) {
                tSemiModality::CloseAll();
                QApplication::quit();
                return;
            }
            static_cast<CButton*>(dialog->GetDlgItem(tCalibrationDlg::kPointList))->Click();
            auto* list = dynamic_cast<tCalibPointListDlg*>(tSemiModality::TheDialog());
            if (list) {
                if (QDialog* w = qtFrontEnd->ModelessWidget(*list)) w->move(20, 20);
                list->List().UserClickRow(list->List().GetNodeCount() > 10 ? 10 : 0);
            }
            QTimer::singleShot(hold, [&, list] {
                plan.update();
                if (!list || !SaveScreen(listFile, QRect(0, 0, 1140, 480))) code = 1;
                tSemiModality::CloseAll();
                QApplication::quit();
            });
        });
    });
    QApplication::exec();
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    tDesktop::Client(nullptr);
    settings.reset();
    return code;
}

} // namespace calibration_shot

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Survey Office"));
    uiqt::installFrontEnd();
    uiqt::installDesktopRules();
    int hold = 400;
    const char* files[2] = {nullptr, nullptr};
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else if (count < 2)
            files[count++] = argv[i];
    }
    if (!files[0] || !MosselLoadResources() || !DesktopLoadResources()) {
        std::fprintf(stderr, "usage: uiqt_calibration_shot [--hold ms] <dialog.png> [<pointlist.png>]\n");
        return 2;
    }
    if (const tStringTable* kodrin = tResourceModules::LoadLibrary("kodrin/KodrinRes")) tResourceModules::AddExtension(kodrin);
    const int code = calibration_shot::Shot(files[0], files[1], hold);
    uiqt::uninstallDesktopRules();
    uiqt::uninstallFrontEnd();
    return code;
}

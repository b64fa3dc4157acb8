// Shows the plot set-up dialog over a plan view that outlines where the planform's plan window
// falls, and saves a picture of the screen:
//   uiqt_plotsetup_shot [--hold ms] <file.png>
// Run it under a virtual screen (xvfb-run). The settings come from a made-up project folder with a
// planform in the system folder of a temporary home and a PDF printer in a temporary registry.
#include "ui/qt/DesktopRules.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrontEnd.h"
#include "ui/qt/PlanView.h"

#include "framework/plan/tPlanOverlays.h"
#include "framework/plan/tPlanView.h"
#include "desktop/plot/tPlotSetup.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/base/tOSDirectory.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Printers.h"
#include "platform/win/Profile.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

class PlanClient : public uiqt::PlanViewClient {
public:
    explicit PlanClient(tSurveyPlanView& view) : view_(view) {}
    void Draw(CDC& dc, const CRect& client) override { view_.Draw(dc, client); }
    void MouseDown(POINT, unsigned) override {}
    void MouseMove(POINT, unsigned) override {}
    void MouseUp(POINT, unsigned) override {}

private:
    tSurveyPlanView& view_;
};

void Write(const std::string& path, const char* text)
{
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fputs(text, f);
        std::fclose(f);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Survey Office"));
    int hold = 500;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else
            file = argv[i];
    }
    if (!file) {
        std::fprintf(stderr, "usage: uiqt_plotsetup_shot [--hold ms] <file.png>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path home = fs::temp_directory_path() / ("plotsetup-shot-" + std::to_string(getpid()));
    fs::create_directories(home / "System");
    setenv("CORVANE_HOME", (home / "registry").c_str(), 1);
    tOSDirectory::Initialise(tString((home / "brannock").c_str()));
    Write((home / "System" / "site.frm").string(),
          "[Planform]\nName=Site plan\n[Plan Window]\nOrigin=(10,-10)\nBest Fit=(10,10,200,287)\n"
          "Clip=(10,10)(200,10)(200,240)(150,287)(10,287):(120,40)(180,40)(180,90)(120,90)\n");
    win::AddPrinter({"Office PDF", "PDF", (home / "plot.pdf").string(), "A4", 300});
    // The data engine's client: its type conversion library reads and shows the typed values.
    RegisterInstalledComponents();
    tAppConfig::Initialise();
    CreateMasterClient();

    uiqt::installFrontEnd();
    uiqt::installDesktopRules();
    if (const tStringTable* res = tResourceModules::LoadLibrary("brannock/BrannockRes"))
        tResourceModules::SetResourceHandle(res);
    std::string error;
    if (!CUiResources::LoadLibrary("brannock/Brannock", &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    auto* qtFrontEnd = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
    int code = 0;
    {
        // A plan of a few parcels; the plan view draws the top-most items over it.
        tDorxQuastelDrawing model;
        for (int lot = 0; lot < 6; ++lot) {
            tQuastelEntity e;
            e.kind = tQuastelEntity::Polyline;
            e.colour = RGB(200, 0, 0);
            const double x = 512000 + lot * 40, y = 6171000;
            e.coords = {{x, y}, {x + 40, y}, {x + 40, y + 60}, {x, y + 60}, {x, y}};
            model.AddEntity(e);
        }
        tSurveyPlanView view(&model);
        view.SetTopMostModel(&tTopMostModel::TheModel());
        tDataView::SetActiveView(&view);
        PlanClient client(view);
        uiqt::PlanView widget(&client);
        widget.setWindowTitle(QStringLiteral("Plan view"));
        widget.resize(900, 620);
        widget.move(0, 0);
        view.SetDeviceSize(900, 620);
        view.SetCentre({512120, 6171100});
        view.SetScale(2500);
        widget.show();
        tTMPlotRegion::KickViewRedraw() = [&] { widget.update(); };

        auto* setup = new tPlotSetup;
        setup->DoSemiModal();
        if (auto* w = qtFrontEnd ? dynamic_cast<uiqt::DialogWidget*>(qtFrontEnd->ModelessWidget(*setup)) : nullptr)
            w->move(470, 300);
        // The values a user types: the planform, the scale, an azimuth and the origin.
        const struct {
            int id;
            const char* text;
        } entries[] = {{tPlotSetup::kPlanform, "site.frm"}, {tPlotSetup::kScale, "1:1000"},
                       {tPlotSetup::kRotation, "80"}, {tPlotSetup::kSecondCoord, "512010"},
                       {tPlotSetup::kFirstCoord, "6170950"}};
        for (const auto& e : entries)
            if (auto* edit = dynamic_cast<CEdit*>(setup->GetDlgItem(e.id))) edit->UserType(e.text);
        // Without a project the typed values cannot be read back here, so the outline is shown
        // from the same values set on the dialog's settings.
        tPlotSettings& settings = setup->Settings();
        settings.planform.Open("site.frm");
        settings.scale = 0.001;
        settings.rotation = 10 * 3.14159265358979 / 180;
        settings.originX = 512010;
        settings.originY = 6170950;
        tPolylineSet clip, world;
        settings.planform.GetPolylines("Plan Window", "Clip", clip);
        world.counts = clip.counts;
        if (const auto toWorld = settings.SheetToWorld())
            for (const t2DCoord& p : clip.points) {
                const t2DCoord w = settings.Wrap(p);
                const CoreQuastel::C2DCoord at = toWorld->Apply2D(w.X(), w.Y());
                world.points.emplace_back(at.x, at.y);
            }
        if (setup->Region()) setup->Region()->SetPolylines(world);

        QTimer::singleShot(hold, [&] {
            QScreen* screen = QGuiApplication::primaryScreen();
            if (!screen || !screen->grabWindow(0, 0, 0, 1024, 700).save(QString::fromUtf8(file))) {
                std::fprintf(stderr, "cannot write %s\n", file);
                code = 1;
            }
            tSemiModality::CloseAll();
            QApplication::quit();
        });
        QApplication::exec();
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        tTMPlotRegion::KickViewRedraw() = nullptr;
        tDataView::SetActiveView(nullptr);
    }
    uiqt::uninstallDesktopRules();
    uiqt::uninstallFrontEnd();
    ReleaseMasterClient();
    tAppConfig::Shutdown();
    fs::remove_all(home);
    return code;
}

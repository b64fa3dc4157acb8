// Shows the desktop application's list bar and saves a picture of it:
//   uiqt_listbarshot [--hold ms] [--open] [--small] [--slide] <file.png>
// Four made-up projects are the recent projects; each has a thumbnail "thmbnail.bmp" drawn by the
// zoom navigator's thumbnail builder from a small made-up plan. The utility folder holds two
// shortcuts. Without --open the bar shows the items for no project; with --open the second project
// is opened (its items come from "ProjBar.csv", written from the built-in items) and the navigator
// shows its plan with the view frame. With --slide the picture is taken halfway through the slide
// of a change to the last folder. Everything lives in a temporary folder removed at the end.
#include "framework/plan/tPlanView.h"
#include "desktop/shell/tListbarView.h"
#include "desktop/shell/tNavigatorWindow.h"
#include "engine/base/tOSDirectory.h"
#include "engine/settings/tAppConfig.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "platform/mfc/WinApp.h"
#include "ui/qt/FrontEnd.h"
#include "ui/qt/ListBarWidget.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

tQuastelEntity ShotShape(tQuastelEntity::Kind kind, std::vector<CoreQuastel::C2DCoord> coords, std::uint32_t colour)
{
    tQuastelEntity e;
    e.kind = kind;
    e.coords = std::move(coords);
    e.colour = colour;
    return e;
}

// A made-up site: a road, lots along it and a traverse; `variant` changes the shape.
void ShotSite(tDorxQuastelDrawing& model, int variant)
{
    const double bend = 20.0 * variant;
    model.AddEntity(ShotShape(tQuastelEntity::Polyline, {{0, 50}, {60, 50 + bend}, {120, 50 - bend / 2}, {200, 60}},
                              0x808080));
    for (int lot = 0; lot < 4 + variant; ++lot) {
        const double x = 10 + lot * 180.0 / (4 + variant), w = 150.0 / (4 + variant);
        model.AddEntity(ShotShape(tQuastelEntity::Polyline, {{x, 70 + bend}, {x + w, 70 + bend}, {x + w, 120}, {x, 120}, {x, 70 + bend}},
                                  0x0000C8));
        model.AddEntity(ShotShape(tQuastelEntity::Polyline, {{x, 0}, {x + w, 0}, {x + w, 35}, {x, 35}, {x, 0}}, 0x0000C8));
    }
    std::vector<CoreQuastel::C2DCoord> traverse;
    for (int i = 0; i < 6; ++i) traverse.push_back({15.0 + i * 34, 45.0 + ((i + variant) % 2 ? 12 : -8)});
    model.AddEntity(ShotShape(tQuastelEntity::Polyline, traverse, 0xC80000));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Survey Office"));
    uiqt::installFrontEnd();
    int hold = 300;
    bool open = false, small = false, slide = false;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--open"))
            open = true;
        else if (!std::strcmp(argv[i], "--small"))
            small = true;
        else if (!std::strcmp(argv[i], "--slide"))
            slide = true;
        else
            file = argv[i];
    }
    if (file.empty()) {
        std::fprintf(stderr, "usage: uiqt_listbarshot [--hold ms] [--open] [--small] [--slide] <file.png>\n");
        uiqt::uninstallFrontEnd();
        return 2;
    }

    // A private home: settings, program folder, projects.
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("listbarshot-" + std::to_string(static_cast<long>(::getpid())));
    std::filesystem::create_directories(root / "corvane");
    setenv("CORVANE_HOME", (root / "corvane").c_str(), 1);
    tAppConfig::Initialise();
    tOSDirectory::Initialise(tString((root / "program" / "brannock").c_str()));
    std::filesystem::create_directories(root / "program" / "Utility");
    std::ofstream(root / "program" / "Utility" / "Calculator.lnk") << "x";
    std::ofstream(root / "program" / "Utility" / "Field Notes.txt") << "x";
    if (small) tAppConfig::Put("General", "Listbar use large icons", 0);

    CWinApp winApp("List bar shot");
    winApp.SetRegistryKey("Corvane");
    const char* names[] = {"Harbour Road", "Ridge Estate", "Mill Creek", "North Quarry"};
    std::unique_ptr<tDorxQuastelDrawing> openModel;
    std::unique_ptr<tSurveyPlanView> openView;
    for (int i = 0; i < 4; ++i) {
        const std::filesystem::path folder = root / "Projects" / names[i];
        std::filesystem::create_directories(folder);
        winApp.WriteProfileString("Recent File List", ("File" + std::to_string(i + 1)).c_str(), folder.c_str());
        if (i == 3) continue;  // the last project has no thumbnail yet
        auto model = std::make_unique<tDorxQuastelDrawing>();
        ShotSite(*model, i);
        auto view = std::make_unique<tSurveyPlanView>(model.get());
        view->SetDeviceSize(500, 400);
        view->ZoomToExtent(model->BoundingBox(), 0.05);
        tDataView::SetActiveView(view.get());
        tOSDirectory::SetCurrentProject(folder.c_str());
        std::shared_ptr<Bitmap> thumbnail;
        BuildPlanThumbnail(thumbnail);
        tDataView::SetActiveView(nullptr);
        tOSDirectory::SetCurrentProject("");
        if (i == 1) {
            openModel = std::move(model);
            openView = std::move(view);
        }
    }

    tListbarView listbar;
    listbar.Create(190, 640);
    if (open) {
        tOSDirectory::SetCurrentProject((root / "Projects" / names[1]).c_str());
        openView->Zoom(3.0);
        openView->Pan(-60, 20);
        tDataView::SetActiveView(openView.get());
        listbar.ProjectOpened();
    }
    uiqt::ListBarWidget widget(listbar);
    widget.setWindowTitle(QStringLiteral("List bar"));
    widget.resize(190, 640);
    widget.show();
    int code = 0;
    QTimer::singleShot(hold, [&] {
        CGfxOutBarCtrl& bar = listbar.Bar();
        if (slide && bar.FolderCount() > 1) {
            // The steps are taken here, inside one callback, so the picture shows the same moment
            // on every run.
            bar.SelectFolder(bar.FolderCount() - 1);
            for (int step = 0; step < 6 && bar.Sliding(); ++step) bar.SlideTick();
        }
        if (!widget.grab().save(QString::fromStdString(file))) {
            std::fprintf(stderr, "cannot grab the list bar into %s\n", file.c_str());
            code = 1;
        }
        widget.close();
        QCoreApplication::quit();
    });
    QApplication::exec();
    tDataView::SetActiveView(nullptr);
    tOSDirectory::SetCurrentProject("");
    uiqt::uninstallFrontEnd();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return code;
}

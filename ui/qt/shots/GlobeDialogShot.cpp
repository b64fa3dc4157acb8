// Shows the globe dialog of the datum grid export over a made-up coordinate system whose latitude,
// longitude and height shift grids are written by the grid file model into a temporary geodetic
// data folder, drags an area on the globe with the mouse (north-east to south-west) and saves a
// picture of the dialog. No export filter runs the dialog yet; this program does.
//   uiqt_globe_shot [--hold ms] <file.png>
// Run it under a virtual screen (xvfb-run).
#include "ui/qt/DesktopRules.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/DrawView.h"
#include "ui/qt/FrontEnd.h"

#include "base/converter/Converters.h"
#include "geodesy/csdb/CsdInterfaces.h"
#include "framework/app/DesktopResources.h"
#include "base/globeview/CGlobeViewCtrl.h"
#include "geodesy/gridfile/GridFile.h"
#include "engine/base/tOSDirectory.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "engine/settings/tAppConfig.h"
#include "survey/shell/tGlobeDlg.h"
#include "survey/shell/tSurveySubSystem.h"
#include "testing/TempDir.h"

#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace globe_shot {

// Factor from degrees to radians: the projection is given its positions in radians, while the grid
// limits below stay in degrees. 42 degrees becomes about 0.733.
constexpr double kDeg = 0.017453292519943295;

// Writes one grid file with the same value, 0.25, at every node. On failure the text from the
// writer goes to stderr and the result is false, so an empty text means success.
bool WriteGrid(const std::string& path, const char* description)
{
    gridfile::GridFileHeader h;
    h.description = description;
    h.minLat = 30;
    h.maxLat = 45;
    h.minLon = -112;
    h.maxLon = -88;
    h.latInterval = h.lonInterval = 0.25;
    h.rowCount = gridfile::nodeCount(h.minLat, h.maxLat, h.latInterval);
    h.columnCount = gridfile::nodeCount(h.minLon, h.maxLon, h.lonInterval);
    h.valueType = gridfile::kTypeFloat;
    // The cast comes before the multiplication so that the product is formed as size_t. The vector
    // holds exactly one value for each row and column pair the header announces.
    std::vector<double> values(static_cast<size_t>(h.rowCount) * h.columnCount, 0.25);
    const std::string error = gridfile::writeGridFile(path, h, values);
    if (!error.empty())
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return error.empty();
}

// Delivers one mouse event synchronously, so the event can live on the stack. `button` is the one
// that changed and `buttons` those held afterwards: a press passes left and left, a drag move none
// and left, a release left and none.
void Send(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

// Prepares the data, then runs the dialog modally while two timers do the work: the first drags
// the area, the second takes the picture and ends the dialog. The dialog is therefore up for about
// twice `hold`. Returns 0, or 1 if a step failed.
int Shot(const char* file, int hold)
{
    suite_testing::TempDir folder;
    const std::string path = folder.path();
    // The lambda keeps its own copy of the path. The parameters below name the grids without a
    // folder, so those names must match the files written here.
    tOSDirectory::SetMiroskSource([path] { return tString(path.c_str()); });
    if (!WriteGrid(folder.file("nadlat.las"), "Latitude shift") || !WriteGrid(folder.file("nadlon.los"), "Longitude shift") ||
        !WriteGrid(folder.file("nadhgt.pgf"), "Height shift"))
        return 1;
    tTolvarGeoParameters p;
    p.DatumMethodID(tTolvarGeoParameters::dmGrid);
    p.DatumName("NADCON Conus");
    p.DatumLatGridFileName("nadlat.las");
    p.DatumLongGridFileName("nadlon.los");
    p.DatumHeightGridFileName("nadhgt.pgf");
    p.SetHeightShiftDefined(1);

    tGlobeDlg dialog(0);
    if (!dialog.PrepareGrid(p))
        return 1;
    int code = 0;
    // Queued before DoModal, which blocks until the dialog ends; its event loop fires the timer.
    // The captured locals are still alive then, because this function is waiting in DoModal.
    QTimer::singleShot(hold, [&] {
        uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog();
        uiqt::DrawView* view = w ? w->findChild<uiqt::DrawView*>() : nullptr;
        auto* ctrl = dynamic_cast<globeview::CGlobeViewCtrl*>(dialog.m_globeWnd.GetControl());
        if (view && ctrl) {
            // A drag from north-east to south-west over the grid, with the mouse.
            const QSize size = view->viewport()->size();
            // Projecting with the viewport's own size makes the results usable as mouse positions
            // in that viewport.
            const globe::GlobeProjection g = ctrl->ProjectionFor(RECT{0, 0, size.width(), size.height()});
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            g.Project(42 * kDeg, -95 * kDeg, x1, y1);
            g.Project(34.5 * kDeg, -105 * kDeg, x2, y2);
            QWidget* port = view->viewport();
            Send(port, QEvent::MouseButtonPress, QPointF(x1, y1), Qt::LeftButton, Qt::LeftButton);
            // Eight equal steps: i = 4 is halfway and i = 8 lands exactly on the end point, where
            // the button is then released.
            for (int i = 1; i <= 8; ++i)
                Send(port, QEvent::MouseMove, QPointF(x1 + (x2 - x1) * i / 8, y1 + (y2 - y1) * i / 8), Qt::NoButton,
                     Qt::LeftButton);
            Send(port, QEvent::MouseButtonRelease, QPointF(x2, y2), Qt::LeftButton, Qt::NoButton);
            // The cursor rests a little north of the area.
            Send(port, QEvent::MouseMove, QPointF(x1 - 30, y1 - 30), Qt::NoButton, Qt::NoButton);
        } else {
            std::fprintf(stderr, "no globe view to drag on\n");
            code = 1;
        }
        // Started even when no view was found, since its callback is what ends the dialog and lets
        // DoModal return. The wait gives the dialog time to repaint after the drag.
        QTimer::singleShot(hold, [&] {
            uiqt::DialogWidget* shown = uiqt::QtFrontEnd::ActiveDialog();
            if (!shown || !shown->grab().save(QString::fromUtf8(file))) {
                std::fprintf(stderr, "cannot write %s\n", file);
                code = 1;
            }
            dialog.EndDialog(IDCANCEL);
        });
    });
    dialog.DoModal();
    tOSDirectory::SetMiroskSource(nullptr);
    return code;
}

} // namespace globe_shot

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Survey Office"));
    uiqt::installFrontEnd();
    uiqt::installDesktopRules();
    int hold = 400;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        // A `--hold` in last place has no value to take and falls through to be the file name.
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else
            file = argv[i];
    }
    if (!file || !MosselLoadResources() || !DesktopLoadResources()) {
        std::fprintf(stderr, "usage: uiqt_globe_shot [--hold ms] <file.png>\n");
        return 2;
    }
    tAppConfig::Initialise();
    CorvaneConverterRegisterClasses();
    csdb::RegisterComponentClasses();
    auto settings = std::make_unique<tTypeSettings>();
    tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
    const int code = globe_shot::Shot(file, hold);
    // Destroyed by hand because the pointer would otherwise live until main returns, after
    // Shutdown.
    settings.reset();
    tAppConfig::Shutdown();
    uiqt::uninstallDesktopRules();
    uiqt::uninstallFrontEnd();
    return code;
}

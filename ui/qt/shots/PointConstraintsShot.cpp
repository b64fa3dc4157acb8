// Opens the point constraint dialog of the network adjustment on a five-station GNSS network (the
// network of the adjustment tests, built by the real adjustment engine), holds the horizontal
// position of a second station, selects two stations of different holds and saves a picture of
// the dialog with its grid and undecided boxes.
//   uiqt_constraints_shot [--hold ms] <file.png>
// Run it under a virtual screen (xvfb-run).
// The adjustment's headers go before Qt's, whose "slots" keyword names a member there.
#include "../../../adjust/network/tests/GnssNetworkProject.h"
#include "adjust/network/tPointConstraintDlg.h"
#include "base/converter/Converters.h"
#include "framework/app/DesktopResources.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/UiResources.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace constraints_shot {

// The network of the adjustment tests, made outside a test run.
class Network : public gnss_network_project::GnssNetworkProject {
public:
    void TestBody() override {}
    bool Make()
    {
        SetUp();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("brannock/BrannockRes"));
        if (!CUiResources::LoadLibrary("tarkel/Tarkel") || !DesktopLoadResources()) return false;
        point_constraints::Install();
        MakeStationsAndVectors(0, 1, 1);
        // The stations' grid coordinates, as a recompute of their positions gives them.
        for (long id : ids) {
            const auto row = Sql("SELECT Latitude, Longitude, EllipsoidHeight FROM Point WHERE PointID = " +
                                 std::to_string(id));
            double lat = 0, lon = 0, h = 0;
            if (row.empty() || std::sscanf(row[0].c_str(), "%lf|%lf|%lf", &lat, &lon, &h) != 3) return false;
            tTolvarWorldCoord coordinate(-1L);
            coordinate.AsLocalLLH(tLLH(lat * gnss_network_project::kDeg, lon * gnss_network_project::kDeg, h), kNullDouble);
            const tNEE nee = coordinate.AsNEE();
            char sql[200];
            std::snprintf(sql, sizeof sql, "UPDATE Point SET Northing = %.4f, Easting = %.4f WHERE PointID = %ld",
                          nee.North(), nee.East(), id);
            project.Execute(sql);
        }
        return network.EnsureBuilt() != 0;
    }
    void Done() { TearDown(); }
    tAdjustNetwork& Model() { return network; }
};

int Shot(const char* file, int hold)
{
    Network project;
    if (!project.Make()) {
        std::fprintf(stderr, "the network did not build\n");
        return 1;
    }
    CorvaneConverterRegisterClasses();
    auto settings = std::make_unique<tTypeSettings>();
    tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
    int code = 0;
    {
        tPointConstraintDlg dialog(&project.Model());
        QTimer::singleShot(hold, [&] {
            uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog();
            if (!w) {
                std::fprintf(stderr, "the dialog did not show\n");
                code = 1;
                dialog.EndDialog(IDCANCEL);
                return;
            }
            w->move(20, 20);
            tConstraintGrid& grid = dialog.Grid();
            const auto select = [&](std::initializer_list<const char*> names) {
                grid.ClearSelection();
                for (const char* name : names)
                    for (ROWCOL r = 1; r <= grid.GetRowCount(); ++r)
                        if (grid.GetValueRowCol(r, 0) == name) grid.SelectRange(CGXRange().SetRows(r, r));
                dialog.OnSelection();
            };
            select({"NORD"});
            dialog.CheckDlgButton(tPointConstraintDlg::kHorizontalBox, BST_CHECKED);
            dialog.SendMessage(WM_COMMAND, MAKEWPARAM(tPointConstraintDlg::kHorizontalBox, BN_CLICKED), 0);
            select({"BASE", "OST"});
            QTimer::singleShot(hold, [&, w] {
                QApplication::processEvents();
                const QRect r = w->frameGeometry();
                QScreen* screen = QGuiApplication::primaryScreen();
                if (!screen || !screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(QString::fromUtf8(file))) {
                    std::fprintf(stderr, "cannot write %s\n", file);
                    code = 1;
                }
                dialog.EndDialog(IDCANCEL);
            });
        });
        dialog.DoModal();
    }
    settings.reset();
    project.Done();
    return code;
}

} // namespace constraints_shot

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Survey Office"));
    int hold = 400;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else
            file = argv[i];
    }
    if (!file) {
        std::fprintf(stderr, "usage: uiqt_constraints_shot [--hold ms] <file.png>\n");
        return 2;
    }
    uiqt::installFrontEnd();
    const int code = constraints_shot::Shot(file, hold);
    uiqt::uninstallFrontEnd();
    return code;
}

// Shows the choice between the project's coordinate system and the one an imported job brings, and
// saves a picture of it; with a second file name, also one of the job's system's details opened
// from it.
//   uiqt_choosecoordsys_shot [--hold ms] <choice.png> [<details.png>]
// Run it under a virtual screen (xvfb-run).
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/Controls.h"
#include "survey/calibration/tChooseCoordSys.h"
#include "ui/qt/DesktopRules.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace choose_shot {

// Radians per degree: the angular setters below are given radians, so 15 * kDeg passes about
// 0.2618 for a central meridian of 15 degrees east.
constexpr double kDeg = 3.14159265358979323846 / 180.0;

tTolvarGeoParameters Project()
{
    tTolvarGeoParameters p;
    p.CoordinateSystemName("UTM");
    p.ZoneName("UTM 33");
    p.DatumName("WGS 84");
    p.EllipsoidName("WGS 84");
    p.EllipsoidSemiMajorAxis(6378137.0);
    p.EllipsoidSemiMinorAxis(6356752.314245179);
    p.DatumMethodID(tTolvarGeoParameters::dmWGS84);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    p.ProjectionCentralLongitude(15 * kDeg);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(500000.0);
    p.ProjectionScaleFactor(0.9996);
    return p;
}

tTolvarGeoParameters Job()
{
    tTolvarGeoParameters p;
    p.CoordinateSystemName("Job Grid");
    p.ZoneName("Bessel TM 15");
    p.DatumName("Seven parameter");
    p.EllipsoidName("Bessel 1841");
    p.EllipsoidSemiMajorAxis(6377397.155);
    p.EllipsoidSemiMinorAxis(6356078.962818189);
    p.DatumMethodID(tTolvarGeoParameters::dmSevenParameter);
    p.DatumTranslationX(598.1);
    p.DatumTranslationY(73.7);
    p.DatumTranslationZ(418.2);
    // The rotations are written in seconds of arc and divided by 206264.806, the number of seconds
    // in a radian: 2.455 becomes about 1.19e-5 rad.
    p.DatumRotationX(-0.202 / 206264.806);
    p.DatumRotationY(-0.045 / 206264.806);
    p.DatumRotationZ(2.455 / 206264.806);
    // The scale is a ratio near one, not a bare parts-per-million figure: 6.7 ppm is passed as
    // 1.0000067.
    p.DatumScaleFactor(1 + 6.7e-6);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    p.ProjectionCentralLongitude(15 * kDeg);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(3500000.0);
    p.ProjectionScaleFactor(1.0);
    return p;
}

// Renders the widget itself rather than the screen, so windows lying over it do not show. A null
// widget, which is what a missing dialog gives, takes the same path as a failed write: message and
// false.
bool Save(QWidget* w, const char* file)
{
    if (w && w->grab().save(QString::fromUtf8(file))) return true;
    std::fprintf(stderr, "cannot write %s\n", file);
    return false;
}

// DoModal blocks, so the work is done by timers that fire inside its event loop. They capture this
// function's locals by reference, which holds because DoModal returns only after EndDialog.
int Shot(const char* choiceFile, const char* detailsFile, int hold)
{
    tTolvarGeoParameters project = Project();
    tTolvarGeoParameters job = Job();
    tChooseCoordSys dialog(&project, &job, "Use the coordinate system of job \"Bridge 12\"", nullptr);
    int code = 0;
    QTimer::singleShot(hold, [&] {
        uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog();
        if (!Save(w, choiceFile)) code = 1;
        if (detailsFile && w) {
            // Set before the button is clicked, because a modal details window keeps click() from
            // returning while it is open. With a hold of 400 the choice is saved at about 400 ms
            // and the details at about 800 ms.
            QTimer::singleShot(hold, [&] {
                // Asked for again, since by now the details window should be the active dialog
                // instead of the choice.
                uiqt::DialogWidget* details = uiqt::QtFrontEnd::ActiveDialog();
                if (!Save(details, detailsFile)) code = 1;
                if (details)
                    for (QPushButton* b : details->findChildren<QPushButton*>())
                        if (b->text().remove('&') == QStringLiteral("Close")) b->click();
            });
            // Qt keeps the mnemonic ampersand in a button's text, so it is stripped before the
            // label is compared.
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->text().remove('&') == QStringLiteral("File Details...")) b->click();
        }
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    return code;
}

} // namespace choose_shot

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Survey Office"));
    uiqt::installFrontEnd();
    uiqt::installDesktopRules();
    tAppConfig::Initialise();
    int hold = 400;
    const char* files[2] = {nullptr, nullptr};
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else if (count < 2)
            files[count++] = argv[i];
    }
    // Exit code 2 means no file name was given, 1 that a picture could not be written, 0 success.
    int code = 2;
    if (files[0])
        code = choose_shot::Shot(files[0], files[1], hold);
    else
        std::fprintf(stderr, "usage: uiqt_choosecoordsys_shot [--hold ms] <choice.png> [<details.png>]\n");
    tAppConfig::Shutdown();
    uiqt::uninstallDesktopRules();
    uiqt::uninstallFrontEnd();
    return code;
}

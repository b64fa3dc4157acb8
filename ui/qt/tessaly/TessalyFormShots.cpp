// Pictures of the field file importer's forms as the Qt front end shows them:
//   tessaly_form_shots <folder>
// writes rec500.png and m5.png (the Zeiss settings forms), brvunits.png (the Brisvane units form),
// initcoords.png and orientation.png (the Brisvane set-up forms, east before north as the last
// project's settings may ask). Run it under a virtual screen (xvfb-run).
#include "ui/qt/FrontEnd.h"
#include "ui/qt/VclFormShots.h"
#include "ui/qt/VclForms.h"

#include "importer/readers/BRVForms.h"
#include "importer/readers/KestrumRead.h"
#include "importer/readers/ZeissForms.h"
#include "importer/readers/ZeissRead.h"
#include "platform/vcl/Forms.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <string>

namespace {

std::string g_folder;
int g_failures = 0;

void Shoot(TCustomForm& form, const char* name)
{
    if (!uiqt::shootVclForm(form, g_folder, name)) ++g_failures;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Field file importer"));
    if (argc != 2) {
        std::fprintf(stderr, "usage: tessaly_form_shots <folder>\n");
        return 2;
    }
    g_folder = argv[1];
    uiqt::installVclFrontEnd();
    {
        tessaly::TREC500FileSettings rec500(nullptr);
        rec500.distUnit = 0;
        rec500.angleUnit = 1;
        Shoot(rec500, "rec500");

        tessaly::TM5FileSettings m5(nullptr);
        m5.PtNameFirst->SetChecked(true);
        m5.TrackBar1->SetPosition(8);
        m5.NEZRadioButton->SetChecked(true);
        Shoot(m5, "m5");

        tessaly::TKestrumFileSettings units(nullptr);
        Shoot(units, "brvunits");

        tessaly::TInitCoordsForm coords(nullptr, false);
        coords.PointFld->SetText("ST1");
        coords.CodeFld->SetText("CP");
        coords.FOrd1 = 2000.125;
        Shoot(coords, "initcoords");

        tessaly::TInitOrientationForm orient(nullptr, false);
        orient.PointFld->SetText("ST1");
        orient.BSPointFld->SetText("BS7");
        orient.FAzimuth = 123.758333333;
        Shoot(orient, "orientation");
    }
    uiqt::uninstallVclFrontEnd();
    uiqt::uninstallFrontEnd();
    return g_failures ? 1 : 0;
}

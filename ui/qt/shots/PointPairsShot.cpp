// Shows the coordinate transformation tool, the height adjustment tool and the point pair dialog
// over three typed pairs, as the tool's compute button opens it, and saves a picture of each.
//   uiqt_point_pairs_shot [--hold ms] <pairs.png> [<transformation.png> <heights.png>]
// Run it under a virtual screen (xvfb-run).
#include "ui/qt/DesktopRules.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrontEnd.h"

#include "base/converter/Converters.h"
#include "framework/app/tDesktop.h"
#include "engine/db/KodrinClient.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "survey/adjustment/tCoordTransformDlg.h"
#include "survey/adjustment/tHeightAdjustDlg.h"
#include "survey/adjustment/tPointAdjustDlg.h"
#include "survey/shell/tSurveySubSystem.h"
#include "testing/RecomputeTestProject.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

// Runs up to three modal dialogs one after another and saves a picture of each. DoModal does not
// return until its dialog ends, so a timer is set before each call; it fires inside the dialog's
// own loop, grabs the active dialog and ends it. The point pair dialog works on lists and
// parameters that live in main and are passed by address. The pictures of the two tools are made
// only if their file names are given. A failed picture sets the exit code to 1 but does not stop
// the later ones.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Survey Office"));
    uiqt::installFrontEnd();
    uiqt::installDesktopRules();
    int hold = 400;
    const char* files[3] = {nullptr, nullptr, nullptr};
    int named = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else if (named < 3)
            files[named++] = argv[i];
    }
    const char* file = files[0];
    if (!file) {
        std::fprintf(stderr, "usage: uiqt_point_pairs_shot [--hold ms] <pairs.png>\n");
        return 2;
    }
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
    CUiResources::LoadLibrary("mossel/Mossel");
    int code = 0;
    {
        RecomputeTestProject project;
        CorvaneConverterRegisterClasses();
        // Has to exist before the display settings are applied, and stays alive until the dialogs
        // of this block are gone.
        auto settings = std::make_unique<tTypeSettings>();
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
        tDesktop::Client(KodrinClient::InternalClient());
        tSurveySubSystem survey;
        // Three pairs a similarity of 1.0005 and 0.001 rad carries, the third 2 cm off.
        tAdjustmentPointList pairs;
        const double sources[3][2] = {{1800, 900}, {2300, 950}, {2100, 1400}};
        for (int i = 0; i < 3; ++i) {
            // Offsets are taken from the centre (2000, 1000), about which the pairs are turned and
            // scaled before the shift of +5 east and -3 north.
            const double k = 1.0005, r = 0.001, dE = sources[i][0] - 2000, dN = sources[i][1] - 1000;
            tAdjustmentPointListItem p;
            p.sourceEasting = sources[i][0];
            p.sourceNorthing = sources[i][1];
            // The first pair has dE = -200 and dN = -100, which gives a target of about 1804.800
            // east and 897.150 north. A positive r turns clockwise, from north towards east.
            p.targetNorthing = 1000 - 3 + k * (dN * std::cos(r) - dE * std::sin(r));
            // Only the easting of the third pair is disturbed, so no similarity fits all three
            // pairs exactly.
            p.targetEasting = 2000 + 5 + k * (dE * std::cos(r) + dN * std::sin(r)) + (i == 2 ? 0.02 : 0.0);
            pairs.push_back(p);
        }
        int computed = 0;
        long origin = 0;
        tTolvarSiteAdjustmentParameters parameters;
        // The dialog gets the addresses of these locals, which are declared before it and so
        // outlive it.
        tPointAdjustDlg dialog(tPointAdjustDlg::kCoordinateMode, &computed, &pairs, &origin, &parameters, nullptr);
        QTimer::singleShot(hold, [&] {
            QWidget* w = uiqt::QtFrontEnd::ActiveDialog();
            if (!w || !w->grab().save(QString::fromUtf8(file))) {
                std::fprintf(stderr, "cannot write %s\n", file);
                code = 1;
            }
            // Runs after a failed grab too; otherwise DoModal would not return.
            dialog.EndDialog(IDCANCEL);
        });
        dialog.DoModal();
        // The two tools as their commands open them.
        const auto shot = [&](CDialog& tool, const char* picture) {
            // A tool without a file name is not opened at all.
            if (!picture) return;
            // The references to tool and picture stay valid, since shot does not return before
            // DoModal does.
            QTimer::singleShot(hold, [&] {
                QWidget* w = uiqt::QtFrontEnd::ActiveDialog();
                if (!w || !w->grab().save(QString::fromUtf8(picture))) {
                    std::fprintf(stderr, "cannot write %s\n", picture);
                    code = 1;
                }
                tool.EndDialog(IDCANCEL);
            });
            tool.DoModal();
        };
        tCoordTransformDlg transformation;
        shot(transformation, files[1]);
        tHeightAdjustDlg heights;
        shot(heights, files[2]);
        // Detaches the desktop from the client before the project is destroyed at the end of the
        // block.
        tDesktop::Client(nullptr);
    }
    uiqt::uninstallDesktopRules();
    uiqt::uninstallFrontEnd();
    return code;
}

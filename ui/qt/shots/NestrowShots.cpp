// Shows the Blue Book export's property sheet over a made-up project holding the real 0759-3040
// baseline, fills its pages and saves a picture of each of the six pages.
//   uiqt_nestrow_shots [--hold ms] <folder>
// Run it under a virtual screen (xvfb-run); the pictures are <folder>/nestrow-<n>.png.
#include "ngs-export/control/tests/NestrowTestProject.h"
#include "ngs-export/pages/NestrowPages.h"
#include "platform/mfc/Controls.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace nestrowshots {

using namespace nestrow;

// Enters sample values through the controls of the sheet's pages. The controls must exist already,
// as the looked-up combo boxes are used at once, so this runs only while the sheet is showing.
void Fill(CMyPropertySheet& s)
{
    s.project.SetDlgItemText(205, "Harbour Survey Office");
    s.project.SetDlgItemText(207, "HSO");
    s.project.SetDlgItemText(210, "7");
    s.project.SetDlgItemText(211, "Smith");
    s.project.SetDlgItemText(213, "JS");
    // Combo box entries count from 0, so 5 selects the sixth entry.
    dynamic_cast<CComboBox*>(s.project.GetDlgItem(215))->SetCurSel(5);
    dynamic_cast<CComboBox*>(s.project.GetDlgItem(216))->SetCurSel(0);
    s.station.AutoGenerateId();
    s.station.AutoGenerateSn();
    s.station.values.SetCell(1, 4, "A - Order A");
    // Grid rows count from 1, so the last row equals the row count and the comparison includes it.
    for (ROWCOL r = 1; r <= s.session.info.GetRowCount(); ++r) {
        s.session.info.SetCell(r, 1, "JS");
        s.session.info.SetCell(r, 3, "GA Generic geodetic antenna [A1]");
    }
    s.session.info.SetCell(1, 5, "Mast guyed");
    const char* row[] = {"20.0C", "15.0C", "45.0%", "1013.25MB", "0000 ", ""};
    // Columns count from 1 and the array from 0: column 1 gets "20.0C" and column 6 the empty
    // text.
    for (ROWCOL c = 1; c <= 6; ++c) s.preWeather.weather.SetCell(1, c, row[c - 1]);
    s.misc.SetDlgItemText(251, "NGS");
    auto* orbit = dynamic_cast<CComboBox*>(s.misc.GetDlgItem(293));
    // Selected by its text, so the position in the list does not matter; -1 starts the search at
    // the first entry.
    orbit->SetCurSel(orbit->FindStringExact(-1, "PCISE"));
    dynamic_cast<CComboBox*>(s.misc.GetDlgItem(286))->SetCurSel(2);
    // Comes last so that the pages are checked with all the values above in place.
    s.CheckPages();
}

}  // namespace nestrowshots

// Sets up a temporary project, then lets the export control run; the showSheet hook puts up the
// sheet and photographs it. Returns 2 for a missing folder argument, 1 if a step failed, otherwise
// 0.
int main(int argc, char** argv)
{
    int hold = 300;
    const char* folder = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else
            folder = argv[i];
    }
    if (!folder) {
        std::fprintf(stderr, "usage: uiqt_nestrow_shots [--hold ms] <folder>\n");
        return 2;
    }
    // Settings of this run only.
    suite_testing::TempDir home, project, config;
    // Set ahead of the application object and the export's own setup, so that code reading the
    // variable later finds the temporary folder.
    setenv("CORVANE_HOME", home.path().c_str(), 1);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Survey Office"));

    using namespace nestrow;
    NestrowApp().moduleFolder = std::string(UIQT_SOURCE_ROOT) + "/resources/nestrow/";
    nestrow_testproject::LoadCatalogues(config, UIQT_SOURCE_ROOT);
    const std::string db = project.file("qvx_v160.MDB");
    nestrow_testproject::MakeProject(
        db, nestrow_testproject::ReadPos(std::string(UIQT_SOURCE_ROOT) + "/ngs-export/control/tests/data/0759-3040.pos"));
    const std::string coords = nestrow_testproject::WriteCoordinates(project);

    uiqt::installFrontEnd();
    int code = 0;
    // Installed before Convert is called. It captures main's locals by reference, so it must not
    // be called after main has returned.
    NestrowSeams().showSheet = [&](CNestrowCtrl& ctrl) {
        const CUiResourceFile* resources = LoadNestrowResources();
        if (!resources) {
            std::fprintf(stderr, "cannot read Nestrow.ui\n");
            code = 1;
            return;
        }
        // Declared before the sheet and so destroyed after it, which keeps the resources in scope
        // for the sheet's whole life.
        CUiResourceScope scope(resources);
        CMyPropertySheet sheet(ctrl);
        int page = 0;
        // A std::function because the body has to call itself by name. `next` and `page` are
        // captured by reference and stay alive while DoModal blocks below.
        std::function<void()> next = [&] {
            QApplication::processEvents();
            uiqt::SheetWidget* w = uiqt::QtFrontEnd::ActiveSheet();
            if (!w) {
                std::fprintf(stderr, "the sheet did not show\n");
                code = 1;
                sheet.EndDialog(IDCANCEL);
                return;
            }
            w->move(10, 10);
            // Filled once, before the first picture, so the later pages show the same data.
            if (page == 0) nestrowshots::Fill(sheet);
            sheet.SetActivePage(page);
            QTimer::singleShot(hold, [&] {
                QApplication::processEvents();
                const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 900, 560).toImage();
                const std::string file = std::string(folder) + "/nestrow-" + std::to_string(page + 1) + ".png";
                if (!shot.save(QString::fromStdString(file))) {
                    std::fprintf(stderr, "cannot write %s\n", file.c_str());
                    code = 1;
                }
                // The page number moves on even if a picture could not be saved, so the others are
                // still tried. After page 5 the count reaches 6 and the sheet is ended instead.
                if (++page < 6)
                    next();
                else
                    sheet.EndDialog(IDCANCEL);
            });
        };
        // Queued first because DoModal does not return until the sheet is ended; its event loop
        // starts the chain.
        QTimer::singleShot(hold, next);
        sheet.DoModal();
    };
    {
        CNestrowCtrl* ctrl = new CNestrowCtrl();
        // The control is held by reference count: this reference covers the calls below and is
        // given back with Release, not delete.
        ctrl->AddRef();
        ctrl->SetDatabaseName(db);
        // Only ever sets the failure code, so an error noted by the hook is kept when the
        // conversion itself succeeds.
        if (!ctrl->Convert(coords)) code = 1;
        ctrl->Release();
    }
    uiqt::uninstallFrontEnd();
    return code;
}

// Shows the grid component's test dialog (two grid windows with every cell control kind, header
// buttons, a covered note, a locked row and a border), selects a column range, opens the type
// list of a row and saves one picture of the screen: the dialog with the dropped-down list.
//   uiqt_grid_shot [--hold ms] <file.png>
// Run it under a virtual screen (xvfb-run).
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrontEnd.h"
#include "ui/qt/GridWidget.h"

#include "base/gridctl/tests/GridTestSupport.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTableView>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Survey Office"));
    int hold = 300;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else
            file = argv[i];
    }
    if (!file) {
        std::fprintf(stderr, "usage: uiqt_grid_shot [--hold ms] <file.png>\n");
        return 2;
    }
    if (!gridctl_test::LoadGridDialogs(UIQT_GRID_TEST_UI)) {
        std::fprintf(stderr, "cannot read %s\n", UIQT_GRID_TEST_UI);
        return 1;
    }
    uiqt::installFrontEnd();
    int code = 0;
    {
        gridctl_test::GridTestDialog dlg;
        dlg.rows = 9;
        QTimer::singleShot(hold, [&] {
            uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog();
            auto* grid = w ? dynamic_cast<uiqt::GridWidget*>(w->widgetFor(gridctl_test::IDC_VALUES)) : nullptr;
            if (!grid) {
                std::fprintf(stderr, "the dialog did not show\n");
                code = 1;
                dlg.EndDialog(IDCANCEL);
                return;
            }
            w->move(20, 20);
            gridctl_test::TestGrid& g = dlg.values;
            g.SetValueRange(CGXRange(3, gridctl_test::COL_NOTE), "Tall mast, see sketch");
            g.SetValueRange(CGXRange(2, gridctl_test::COL_USE), "1");
            g.SetValueRange(CGXRange(4, gridctl_test::COL_USE), "1");
            g.SetValueRange(CGXRange(2, gridctl_test::COL_ORDER), "Second");
            g.GetParam()->SetMarkedColumn(gridctl_test::COL_TYPE);
            // Rows 2 to 4 of the height column selected, then the type list of row 5 dropped down.
            g.SetCurrentCell(2, gridctl_test::COL_HEIGHT);
            g.SelectRange(CGXRange(2, gridctl_test::COL_HEIGHT, 4, gridctl_test::COL_HEIGHT));
            g.SetCurrentCell(5, gridctl_test::COL_TYPE);
            g.StartEditing();
            QApplication::processEvents();
            auto* box = qobject_cast<QComboBox*>(grid->editor());
            if (box) box->showPopup();
            QTimer::singleShot(hold, [&, box] {
                QApplication::processEvents();
                const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1000, 560).toImage();
                if (!shot.save(QString::fromUtf8(file))) {
                    std::fprintf(stderr, "cannot write %s\n", file);
                    code = 1;
                }
                if (box) box->hidePopup();
                if (!box) {
                    std::fprintf(stderr, "no drop-down list editor\n");
                    code = 1;
                }
                dlg.EndDialog(IDOK);
            });
        });
        dlg.DoModal();
    }
    uiqt::uninstallFrontEnd();
    return code;
}

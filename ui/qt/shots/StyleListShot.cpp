// Shows a style dialog's colour, line type and symbol lists side by side, drops each down in turn
// and saves one picture: the dialog on top, the three dropped lists below it.
//   uiqt_stylelist_shot [--hold ms] <file.png>
// Run it under a virtual screen (xvfb-run).
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrontEnd.h"

#include "framework/plan/tColourLib.h"
#include "framework/plan/tStyleDDX.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/UiResources.h"

#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A modal dialog with three drop-down lists is shown, and a timer started before DoModal
// photographs it from within the modal loop. The class ties the lists to their starting values,
// the template text below gives their layout, and main joins the pictures into one image. The
// control numbers 1032, 1030 and 1121 appear in the class, the template and the timer's loop and
// have to agree. The template must be registered and the front end installed before the dialog is
// run.
class StyleListsShotDlg : public CDialog {
public:
    StyleListsShotDlg() : CDialog(600) {}
    void DoDataExchange(CDataExchange* pDX) override
    {
        // The three control calls come first, so the value calls below find lists that are already
        // set up.
        DDX_ColourControl(pDX, 1032);
        DDX_LinetypeControl(pDX, 1030);
        DDX_SymbolControl(pDX, 1121);
        DDX_ColourID(pDX, 1032, colour);
        DDX_Linetype(pDX, 1030, linetype);
        DDX_Symbol(pDX, 1121, symbol);
    }
    // The colour is held as an ID looked up from its name, while line type and symbol are held by
    // name.
    long colour = static_cast<long>(tColourLib::ColourID("Dark Green"));
    tString linetype = "Dash Dot";
    tString symbol = "Control Point";
};

// The dialog is 60 high, yet each combo runs from 15 to 105: the height of a drop-down combo
// includes its dropped list. The number 600 must match the one given to the CDialog constructor,
// and button 1 is IDOK.
constexpr const char* kShotDialog = "dialog 600 0 0 330 60 \"Point and line style\" popup\n"
                                    "  static 2001 5 5 100 8 \"Colour\"\n"
                                    "  combo 1032 5 15 100 90 \"\" droplist vscroll\n"
                                    "  static 2002 115 5 100 8 \"Line type\"\n"
                                    "  combo 1030 115 15 100 90 \"\" droplist vscroll\n"
                                    "  static 2003 225 5 100 8 \"Symbol\"\n"
                                    "  combo 1121 225 15 100 90 \"\" droplist vscroll\n"
                                    "  button 1 225 40 50 14 \"OK\" default tabstop\n"
                                    "end\n";

} // namespace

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
        std::fprintf(stderr, "usage: uiqt_stylelist_shot [--hold ms] <file.png>\n");
        return 2;
    }
    std::string error;
    if (!CUiResources::AddText(kShotDialog, "StyleListShot.ui", &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    uiqt::installFrontEnd();
    int code = 0;
    {
        // The block ends the dialog object before the front end is uninstalled.
        StyleListsShotDlg dlg;
        // Started before DoModal because that call blocks until the dialog ends.
        QTimer::singleShot(hold, [&] {
            uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog();
            if (!w) {
                std::fprintf(stderr, "the dialog did not show\n");
                code = 1;
                // Without this the modal loop would go on and the program would not end.
                dlg.EndDialog(IDCANCEL);
                return;
            }
            // Taken before a list is dropped, so the dialog appears with its lists closed.
            const QImage top = w->grab().toImage();
            std::vector<QImage> lists;
            for (int id : {1032, 1030, 1121}) {
                auto* combo = qobject_cast<QComboBox*>(w->widgetFor(static_cast<UINT>(id)));
                // A control that is missing or is not a combo box is left out, and the picture has
                // one list fewer.
                if (!combo) continue;
                combo->showPopup();
                // Lets the popup lay itself out and paint before it is grabbed. The popup is a
                // window of its own, which is why the list's window is grabbed and not the dialog.
                QApplication::processEvents();
                lists.push_back(combo->view()->window()->grab().toImage());
                combo->hidePopup();
                QApplication::processEvents();
            }
            int width = top.width(), height = 0;
            int listsWidth = 10;
            for (const QImage& l : lists) {
                // Lists of 150 each give 10 + 3 * 160 = 490. With a dialog 500 wide the picture
                // becomes 500 + 20 = 520 wide.
                listsWidth += l.width() + 10;
                height = std::max(height, l.height());
            }
            width = std::max(width, listsWidth) + 20;
            // The extra 30 is three gaps of 10. A dialog 120 high covers 10 to 130, the lists
            // start at 140, and with the tallest at 200 they end at 340 in a picture 350 high.
            QImage shot(width, top.height() + height + 30, QImage::Format_RGB32);
            // A new QImage has undefined pixels, so the gaps need a fill.
            shot.fill(QColor(0x5a, 0x6e, 0x7d));
            QPainter p(&shot);
            p.drawImage(10, 10, top);
            int x = 10;
            for (const QImage& l : lists) {
                p.drawImage(x, top.height() + 20, l);
                x += l.width() + 10;
            }
            // The painter is finished before the image is saved.
            p.end();
            if (!shot.save(QString::fromUtf8(file))) {
                std::fprintf(stderr, "cannot write %s\n", file);
                code = 1;
            }
            // Reached after a failed save as well; the result travels in code, not in the dialog's
            // return value.
            dlg.EndDialog(IDOK);
        });
        dlg.DoModal();
    }
    uiqt::uninstallFrontEnd();
    return code;
}

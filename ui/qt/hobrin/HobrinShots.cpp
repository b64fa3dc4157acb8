// Pictures of the data collector file editor under a virtual screen:
//   hobrin_shots <folder> <file.dc>
// opens the DC file (a copy in the folder) in the editor and writes into the folder:
//   hobrin-record-view.png    the records as rows of label and value cells, a record marked
//   hobrin-wrapped.png        the same in wrapped mode, three fields a line
//   hobrin-dropdown.png       an enumerated field's list dropped down below its cell (wrapped)
//   hobrin-scrolled.png       the current cell far to the right: the cells scrolled, the names kept
//   hobrin-print.pdf          the records printed
// Settings go to the folder (the program folder is pointed there).
#include "collector-editor/dcfile/HobrinPaths.h"
#include "collector-editor/ui/tFennickDoc.h"
#include "collector-editor/ui/tFennickView.h"
#include "collector-editor/ui/tHobrinApp.h"
#include "platform/mfc/Frame.h"
#include "ui/qt/FrameWindow.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <cstdio>
#include <filesystem>
#include <string>

namespace hobrinshots {

void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool Grab(QWidget& widget, const std::string& file)
{
    if (widget.grab().save(QString::fromStdString(file)))
        return true;
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    return false;
}

}  // namespace hobrinshots

int main(int argc, char** argv)
{
    using hobrinshots::Grab;
    using hobrinshots::Wait;
    QApplication qt(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hobrin"));
    if (argc != 3) {
        std::fprintf(stderr, "usage: hobrin_shots <folder> <file.dc>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string file = folder + "/" + std::filesystem::path(argv[2]).filename().string();
    std::error_code ec;
    std::filesystem::copy_file(argv[2], file, std::filesystem::copy_options::overwrite_existing, ec);
    hobrin::SetProgramFolder(folder);
    uiqt::installFrontEnd();
    bool ok = false;
    {
        hobrin::tHobrinApp app;
        app.commandLine = file;
        if (!app.InitInstance()) {
            std::fprintf(stderr, "the editor did not start\n");
            return 1;
        }
        uiqt::FrameWindow window(app.MainFrame());
        window.resize(1100, 620);
        window.show();
        Wait(300);
        if (QMdiArea* area = window.mdiArea())
            if (QMdiSubWindow* sub = area->activeSubWindow())
                sub->setGeometry(0, 0, area->width(), area->height());
        auto* view = dynamic_cast<hobrin::tFennickView*>(app.MainFrame()->GetActiveView());
        if (view) {
            view->GetDocument()->SetMarked(3, true);
            // The built-in layout is wrapped; the first picture shows one record a row.
            view->SetWrapped(false, 3);
            view->SetCurrent(4, 3);
            Wait(300);
            ok = Grab(window, folder + "/hobrin-record-view.png");
            view->SetWrapped(true, 3);
            view->SetCurrent(3, 4);
            Wait(300);
            ok = Grab(window, folder + "/hobrin-wrapped.png") && ok;
            view->SetCurrent(5, 7);   // the grid point's method: ten values
            view->DropDown(true);
            Wait(300);
            ok = Grab(window, folder + "/hobrin-dropdown.png") && ok;
            view->DropDown(false);
            view->SetWrapped(false, 3);
            view->SetCurrent(9, 14);   // far to the right: the cells scroll, the names stay
            Wait(300);
            ok = Grab(window, folder + "/hobrin-scrolled.png") && ok;
            ok = view->PrintToPdf(folder + "/hobrin-print.pdf") && ok;
        } else {
            std::fprintf(stderr, "no record view\n");
        }
        window.frame()->SendMessage(WM_CLOSE);
        app.ExitInstance();
    }
    uiqt::uninstallFrontEnd();
    return ok ? 0 : 1;
}

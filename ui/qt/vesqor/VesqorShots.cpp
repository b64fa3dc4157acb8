// Pictures of the road link program's main window and dialogs as the Qt front end shows them:
//   vesqor_shots <folder>
// writes main-noproject.png and main-project.png (the main window without and with a project),
// menu-<name>.png (each menu of both menu bars opened), openproject.png, config-<page>.png (each
// page of the options), saveview.png, editviews.png, toolbars.png, deleteroad.png and
// gridlines.png. It keeps its settings and project in a folder of its own. Run it under a
// virtual screen (xvfb-run).
#include "ui/qt/FrontEnd.h"
#include "ui/qt/VclForms.h"
#include "ui/qt/vesqor/VesqorQt.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "road/shell/ConfigForm.h"
#include "road/shell/DeleteRoad.h"
#include "road/shell/GridlinesForm.h"
#include "road/shell/OpenProjectForm.h"
#include "road/shell/PellamMain.h"
#include "road/shell/PellamState.h"
#include "road/shell/Project.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/VesqorStartup.h"
#include "road/shell/ViewForms.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/ResComps.h"
#include "road/shell/units/SysDat.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

std::string g_folder;
int g_failures = 0;

void Settle(int ms = 300)
{
    QTimer t;
    t.setSingleShot(true);
    QEventLoop loop;
    QObject::connect(&t, &QTimer::timeout, &loop, &QEventLoop::quit);
    t.start(ms);
    loop.exec();
}

void Save(const std::string& name, QRect region)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    region = region.intersected(screen->geometry());
    QPixmap shot = screen->grabWindow(0, region.x(), region.y(), region.width(), region.height());
    const std::string path = g_folder + "/" + name + ".png";
    if (!shot.save(QString::fromStdString(path))) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        ++g_failures;
        return;
    }
    std::printf("%s\n", path.c_str());
}

QRect Around(QWidget* w) { return w ? w->frameGeometry().adjusted(-4, -4, 4, 4) : QRect(); }

// Opens each menu of the form's menu bar in turn and takes a picture of the window with it.
void MenuShots(TCustomForm& form, const std::string& prefix)
{
    QWidget* w = uiqt::vclFormWidget(form);
    if (!w || !w->layout())
        return;
    auto* bar = qobject_cast<QMenuBar*>(w->layout()->menuBar());
    if (!bar)
        return;
    for (QAction* a : bar->actions()) {
        QMenu* menu = a->menu();
        if (!menu)
            continue;
        const std::string title = a->text().remove('&').toLower().toStdString();
        bar->setActiveAction(a);
        Settle(400);
        Save(prefix + title, Around(w).united(menu->geometry().adjusted(-4, -4, 4, 4)));
        menu->hide();
        Settle(100);
    }
    bar->setActiveAction(nullptr);
}

// Shows a modal form, takes its picture once it is up (shot may change it first) and cancels it.
template <class F>
void ModalShot(F& form, const std::string& name, const std::function<void()>& shot = {})
{
    QTimer::singleShot(600, [&form, name, shot] {
        if (shot)
            shot();
        else
            Save(name, Around(uiqt::vclFormWidget(form)));
        form.SetModalResult(mrCancel);
    });
    form.ShowModal();
    Settle(100);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vesqor_shots <folder>\n");
        return 2;
    }
    g_folder = std::filesystem::absolute(argv[1]).string();
    // Settings and projects of the pictures' own.
    const std::string home = g_folder + "/vesqor-shots-home";
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home + "/jobs");
    setenv("CORVANE_HOME", home.c_str(), 1);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vesqor"));
    QApplication::setQuitOnLastWindowClosed(false);
    uiqt::installVclFrontEnd();
    LoadLanguageLibrary("vesqor");
    LoadResourceControlLibrary("vesqor");
    LoadUnitSettings();
    SetCurrentJobDir(home + "/jobs/");
    // A few of the display model's and road editor's entries, so that the dialogs have content.
    VesqorSeams().CurrentDisplayView = [](std::string& t, double& ox, double& oy, double& lx, double& ly) {
        t = "PLAN";
        ox = 1000, oy = 2000, lx = 1500, ly = 2400;
        return true;
    };
    VesqorSeams().RoadNames = [] { return std::vector<std::string>{"Bypass", "Main Street", "Ramp A"}; };

    if (StartVesqor(ParseVesqorCommandLine({}), "vesqor") != TVesqorStart::Run)
        return 1;
    auto* main = dynamic_cast<TPellamMainForm*>(Application()->MainForm());
    main->SetWindowState(wsNormal);
    main->SetBounds(10, 10, 900, 600);
    main->OnMenusChanged = [main](TObject*) { uiqt::refreshVclMenuBar(*main); };
    main->Show();
    uiqt::refreshVclMenuBar(*main);
    Settle(600);
    Save("main-noproject", Around(uiqt::vclFormWidget(*main)));
    MenuShots(*main, "menu-noproject-");

    NewProject(home + "/jobs/Northern Bypass");
    NewProject(home + "/jobs/Harbour Link");
    main->SetBounds(10, 10, 900, 600);
    Settle(600);
    Save("main-project", Around(uiqt::vclFormWidget(*main)));
    MenuShots(*main, "menu-project-");

    {
        TOpenProjectForm form(nullptr);
        ModalShot(form, "openproject");
    }
    {
        PellamState().SkinMode = false;
        TconfigForm form(nullptr);
        ModalShot(form, "config", [&form] {
            for (int i = 0; i < form.Pages->PageCount(); ++i) {
                form.Pages->SetActivePageIndex(i);
                Settle(300);
                std::string page = form.Pages->Pages(i)->Name();
                Save("config-" + page, Around(uiqt::vclFormWidget(form)));
            }
        });
        PellamState().SkinMode = true;
    }
    {
        CurrentProject()->Views = {TView{0, 0, 100, 100, "Interchange", "PLAN"}, TView{0, 0, 50, 50, "Bridge", "PLAN"}};
        TSaveViewForm save(nullptr);
        ModalShot(save, "saveview");
        TEditViewsForm edit(nullptr);
        ModalShot(edit, "editviews");
    }
    {
        TToolbarsForm form(nullptr);
        ModalShot(form, "toolbars");
    }
    {
        TDeleteRoad form(nullptr);
        ModalShot(form, "deleteroad");
    }
    {
        TGridlinesForm form(nullptr);
        ModalShot(form, "gridlines");
    }
    CurrentProject()->CloseByCommand = true;
    CloseCurrentProject();
    main->Hide();
    ShutdownVesqor();
    delete main;
    uiqt::uninstallVclFrontEnd();
    uiqt::uninstallFrontEnd();
    std::filesystem::remove_all(home);
    return g_failures ? 1 : 0;
}

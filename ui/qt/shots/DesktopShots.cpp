// Shows the desktop framework's windows the way a user meets them and saves a picture of the
// screen: the main frame, a semi-modal dialog open beside it (the frame, when activated, hands the
// activation to the dialog) and a progress window with Cancel half way through a run.
//   uiqt_desktop_shots [--hold ms] <file.png>
// With --controls, a dialog of the framework's controls instead (a tree list of headings and
// units, a check list, a quality selector, a separator): one picture as it opens with a row
// edited, a second one (<file>-menu.png) with the quality selector's choices popped up, and a
// third (<file>-viewoptions.png) of the view options sheet over a plan view, and a fourth
// (<file>-checkcombo.png) with the check combo box's list dropped down.
//   uiqt_desktop_shots --controls [--hold ms] <file.png>
// Run it under a virtual screen (xvfb-run); the screen is grabbed, so the picture shows which
// window is active. It prints what the rules did: the active window after the frame was activated,
// and whether Cancel on the progress window reached the run.
#include "framework/app/CSeparator.h"
#include "framework/app/tCheckComboBox.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tImageListBox.h"
#include "framework/app/tImageSelector.h"
#include "framework/app/tLumaricEdit.h"
#include "framework/app/tTreeListBox.h"
#include "framework/plan/tViewOptionsDlg.h"
#include "platform/mfc/ImageList.h"
#include "framework/app/tDialog.h"
#include "framework/app/tProgressBar.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"
#include "ui/qt/DesktopRules.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrameWindow.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QPushButton>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int DesktopShot(const char* file, int hold)
{
    std::ifstream in(UIQT_DESKTOP_TEST_UI);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    if (!CUiResources::AddText(text.str(), UIQT_DESKTOP_TEST_UI, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    auto* frame = new CMDIFrameWnd;
    if (!frame->Create(nullptr, "Survey Office - Boundary 12", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 620), nullptr, 0)) {
        std::fprintf(stderr, "the frame was not made\n");
        return 1;
    }
    tDesktop::PrepareDesktop(frame, nullptr, nullptr);
    auto* qtFrontEnd = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
    int code = 0;
    {
        uiqt::FrameWindow window(frame);
        window.setGeometry(20, 40, 900, 620);
        window.show();

        auto* pick = new tDialog(500);
        pick->DoSemiModal();
        if (QDialog* w = qtFrontEnd ? qtFrontEnd->ModelessWidget(*pick) : nullptr) w->move(80, 160);

        tProgressBar bar("Importing boundary.txt", 1000, tDuration(-1.0), 1, "Reading records");
        bar.ShowProgress();
        bar.CountComplete(420);
        QDialog* progress = qtFrontEnd && bar.Window() ? qtFrontEnd->ModelessWidget(*bar.Window()) : nullptr;
        if (progress) progress->move(480, 380);

        QTimer::singleShot(hold, [&] {
            // The user clicks the main window: the semi-modal dialog takes the activation.
            window.activateWindow();
        });
        QTimer::singleShot(hold * 2, [&] {
            QWidget* active = QApplication::activeWindow();
            std::printf("active after activating the frame: %s\n",
                        active ? active->windowTitle().toUtf8().constData() : "(none)");
            QScreen* screen = QGuiApplication::primaryScreen();
            if (!screen || !screen->grabWindow(0).save(QString::fromUtf8(file))) {
                std::fprintf(stderr, "cannot write %s\n", file);
                code = 1;
            }
            // Cancel on the progress window reaches the run at its next report.
            if (progress)
                for (QPushButton* b : progress->findChildren<QPushButton*>())
                    if (b->text() == QStringLiteral("Cancel")) b->click();
            std::printf("run goes on after Cancel: %d\n", bar.CountComplete(421));
            bar.KillProgress();
            tSemiModality::CloseAll();
            QApplication::quit();
        });
        QApplication::exec();
        if (CFrameWnd* still = window.frame()) still->SendMessage(WM_CLOSE);
    }
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    tDesktop::Reset();
    return code;
}


// A check combo box of flag messages, two of them ticked.
class ShotFlagsCombo : public tCheckComboBox {
public:
    void ResetItems() override
    {
        ItemStates.RemoveAll();
        ItemTexts.RemoveAll();
        ItemData.RemoveAll();
        const char* const texts[] = {"Misclosure", "Poor geometry", "Height missing", "Duplicate name"};
        for (int i = 0; i < 4; ++i) {
            ItemStates.Add(i == 0 || i == 2 ? 1 : 0);
            ItemTexts.Add(tString(texts[i]));
            ItemData.Add(0);
        }
        UpdateString();
    }
};

// The controls dialog of the framework's tests, filled as an option page and a check list are.
class ShotControlsDlg : public tDialog {
public:
    ShotControlsDlg() : tDialog(520) {}
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, 1015, tree);
        DDX_Control(pDX, 1026, checks);
        DDX_Control(pDX, 7607, quality);
        DDX_Control(pDX, 7037, separator);
        DDX_Control(pDX, 1618, time);
    }
    BOOL OnInitDialog() override
    {
        tDialog::OnInitDialog();
        tree.Initialize();
        const struct {
            const char* label;
            const char* value;
            long flags;
        } rows[] = {{"Project", "Harbour survey %DATE%", 0x105}, {"Client", "Port authority", 0x005},
                    {"Surveyor", "J. Smith", 0x005},       {"Distance units", "Metres", 0x009},
                    {"Angle units", "Degrees", 0x029},     {"Null text", "?", 0x005}};
        for (const auto& r : rows) {
            tTreeNode node;
            node.flags = r.flags;
            node.label = r.label;
            node.value = r.value;
            tree.StoreNode(tree.GetCount(), node);
        }
        tree.GetHeader()->SetTitles("Heading", "Value");
        tree.DividerRatio(0.4);
        tree.SetCurSel(2);
        images.Create(15, 15, ILC_MASK, 2, 2);
        CBitmap strip;
        strip.CreateBitmap(30, 15, 1, 32, nullptr);
        images.Add(&strip, RGB(0, 0, 255));
        checks.SetImageList(&images, 0);
        for (const char* name : {"Points", "Lines", "Arcs", "Texts"}) checks.SetItemData(checks.AddString(name), 1);
        checks.SetItemData(2, 0);
        quality.SetQuality(2);
        SetDlgItemText(1618, "2026-12-17 08:00");
        flags.Create(this, 1515);
        flags.ResetItems();
        return TRUE;
    }
    tTreeListBox tree;
    tImageListBox checks;
    tQualitySelector quality;
    CSeparator separator;
    tLumaricEdit time;
    ShotFlagsCombo flags;
    CImageList images;
};

int ControlsShot(const char* file, int hold)
{
    std::string ui = UIQT_DESKTOP_TEST_UI;
    ui = ui.substr(0, ui.rfind('/') + 1) + "Controls.ui";
    std::ifstream in(ui);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    if (!CUiResources::AddText(text.str(), ui.c_str(), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    auto* qtFrontEnd = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
    auto* dlg = new ShotControlsDlg;
    dlg->DoSemiModal();
    QDialog* w = qtFrontEnd ? qtFrontEnd->ModelessWidget(*dlg) : nullptr;
    if (!w) {
        std::fprintf(stderr, "the controls dialog was not shown\n");
        return 1;
    }
    w->move(40, 40);
    auto* widget = dynamic_cast<uiqt::DialogWidget*>(w);
    // The surveyor's value open in its in-place editor.
    if (auto* tree = widget ? qobject_cast<QTreeWidget*>(widget->widgetFor(1015)) : nullptr)
        tree->editItem(tree->topLevelItem(2), 1);
    int code = 0;
    const auto grab = [&](const QString& name) {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen || !screen->grabWindow(0, 0, 0, 900, 640).save(name)) {
            std::fprintf(stderr, "cannot write %s\n", name.toUtf8().constData());
            code = 1;
        }
    };
    QTimer::singleShot(hold, [&] {
        grab(QString::fromUtf8(file));
        QString second = QString::fromUtf8(file);
        second.replace(QStringLiteral(".png"), QStringLiteral("-menu.png"));
        QTimer::singleShot(hold, [&, second] {
            grab(second);
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<QMenu*>(top); m && m->isVisible()) m->close();
        });
        QTimer::singleShot(hold * 2, [&] {
            // The view options sheet over a plan view, beside the controls dialog.
            static tSurveyPlanView view;
            view.SetOptions(tViewOptions{0xF0FFF0, 0x202020, 5, true});
            tDataView::SetActiveView(&view);
            auto* sheet = new tViewOptionsDlg;
            sheet->AddPages();
            sheet->DoSemiModal();
            if (QDialog* sw = qtFrontEnd->ModelessWidget(*sheet)) sw->move(300, 200);
            QTimer::singleShot(hold, [&] {
                QString third = QString::fromUtf8(file);
                third.replace(QStringLiteral(".png"), QStringLiteral("-viewoptions.png"));
                grab(third);
                // The check combo box's list dropped down.
                QString fourth = QString::fromUtf8(file);
                fourth.replace(QStringLiteral(".png"), QStringLiteral("-checkcombo.png"));
                QTimer::singleShot(hold, [&, fourth] {
                    grab(fourth);
                    for (QWidget* top : QApplication::topLevelWidgets())
                        if (auto* m = qobject_cast<QMenu*>(top); m && m->isVisible()) m->close();
                });
                if (auto* b = widget ? qobject_cast<QPushButton*>(widget->widgetFor(1515)) : nullptr) b->click();
                tSemiModality::CloseAll();
                tDataView::SetActiveView(nullptr);
                QApplication::quit();
            });
        });
        // The user clicks the quality selector: its choices pop up under it.
        if (auto* b = widget ? qobject_cast<QPushButton*>(widget->widgetFor(7607)) : nullptr) b->click();
        std::printf("quality after the pop-up closed without a pick: %d\n", dlg->quality.GetQuality());
    });
    QApplication::exec();
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Survey Office"));
    uiqt::installFrontEnd();
    uiqt::installDesktopRules();
    int hold = 400;
    const char* file = nullptr;
    bool controls = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--controls"))
            controls = true;
        else if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else
            file = argv[i];
    }
    int code = 2;
    if (file)
        code = controls ? ControlsShot(file, hold) : DesktopShot(file, hold);
    else
        std::fprintf(stderr, "usage: uiqt_desktop_shots [--controls] [--hold ms] <file.png>\n");
    uiqt::uninstallDesktopRules();
    uiqt::uninstallFrontEnd();
    return code;
}

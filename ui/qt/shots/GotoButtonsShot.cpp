// The goto button column of an inset sheet as the front end paints it: six picture buttons of a
// point sheet (summary, flags, observations, event markers; the fifth and sixth hidden), the
// summary button pressed while its inset is shown, then the observations button's menu of the
// point's two observations, open under the button.
//   uiqt_gotoshot [--hold ms] <file.png>
// Run it under a virtual screen (xvfb-run); the screen is grabbed.
#include "framework/app/tPanel.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/UiResources.h"
#include "survey/panels/tGotoButtonPanel.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace gotoshot {

constexpr UINT kSheet = 9101;
constexpr UINT kInset = 9102;
constexpr int kPoint = 27;

#define GOTO_SHOT_INSET(name)                                                         \
    class name : public tInset {                                                      \
        DECLARE_DYNAMIC(name)                                                         \
    public:                                                                           \
        explicit name(const char* caption) : tInset(kInset) { Caption(caption); }     \
    };                                                                                \
    IMPLEMENT_DYNAMIC(name, tInset)

GOTO_SHOT_INSET(tPointSummaryInset)
GOTO_SHOT_INSET(tWarningFlagInset)
GOTO_SHOT_INSET(tPointObsInset)
GOTO_SHOT_INSET(tEventMarkerSolutionInset)

class ShotSheet : public tInsetSheet {
public:
    ShotSheet() : tInsetSheet(kSheet), goto_(6) { SetID(kPoint); }
    void AddAllPanels() override
    {
        AddInset(new tPointSummaryInset("Point summary"));
        AddInset(new tWarningFlagInset("Flags"));
        AddInset(new tPointObsInset("Observation 12:04:31"));
        AddInset(new tPointObsInset("Observation 14:27:09"));
        AddInset(new tEventMarkerSolutionInset("Event markers"));
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_GOTO_PANEL, goto_); }
    void InitialiseUI() override
    {
        tInsetSheet::InitialiseUI();
        goto_.AddButton(kPoint, 32322, 2110, tString("tPointSummaryInset"), false);
        goto_.AddButton(kPoint, 32323, 2111, tString("tWarningFlagInset"), false);
        goto_.AddButton(kPoint, 32324, 2112, tString("tPointObsInset"), false);
        goto_.AddButton(kPoint, 32325, 31131, tString("tNetPtProp"), true);
        goto_.AddButton(kPoint, 2167, 31140, tString("tEventMarkerSolutionInset"), true);
        goto_.InitialiseButtons();
    }
    void ShowPanel(unsigned index) override
    {
        tInsetSheet::ShowPanel(index);
        goto_.UpdateButtons();
    }
    tGotoButtonPanel goto_;
};

int Shot(const char* file, int hold)
{
    // The faces of the buttons are the survey library's own bitmaps.
    std::string error;
    if (!CUiResources::LoadLibrary("mossel/Mossel", &error) ||
        !CUiResources::AddText("dialog 9101 0 0 220 190 \"Point\" child\n  static 1831 176 0 36 186 \"\"\nend\n"
                               "dialog 9102 0 0 170 140 \"Inset\" child\nend\n",
                               "goto-shot.ui", &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    CWnd host;
    host.Create(nullptr, "Properties", WS_OVERLAPPED, CRect(0, 0, 420, 300), nullptr, 0);
    ShotSheet sheet;
    if (!sheet.CreatePanel(&host)) {
        std::fprintf(stderr, "the sheet was not made\n");
        return 1;
    }
    sheet.ShowWindow(SW_SHOWNORMAL);
    sheet.ShowPanel(0);

    // The sheet on screen as the front end shows a dialog: its template's controls and the
    // buttons the goto panel made inside control 1831, each painted by its model.
    uiqt::DialogWidget window(sheet);
    window.setWindowTitle(QStringLiteral("Point 1001"));
    auto* inset = new QLabel(QStringLiteral("  Point summary inset shown"), &window);
    inset->setGeometry(8, 8, 200, 24);
    window.move(0, 0);
    window.show();
    int shown = 0;
    for (int i = 0; i < sheet.goto_.ButtonCount(); ++i)
        if (QWidget* w = window.widgetForWindow(&sheet.goto_.Button(i)); w && w->isVisibleTo(&window)) ++shown;
    std::printf("buttons shown: %d, pressed: summary %d, observations %d\n", shown, sheet.goto_.Button(0).PressedLook(),
                sheet.goto_.Button(2).PressedLook());

    int code = 0;
    QTimer::singleShot(hold, [&] {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QString before = QString::fromUtf8(file);
            before.replace(QStringLiteral(".png"), QStringLiteral("-closed.png"));
            screen->grabWindow(0, 0, 0, 420, 320).save(before);
        }
        // The menu of the two observations opens under the observations button; the picture is
        // taken while it is open, then it closes without a choice (the observation last
        // highlighted stays shown).
        QTimer::singleShot(hold, [&] {
            QScreen* screen = QGuiApplication::primaryScreen();
            if (!screen || !screen->grabWindow(0, 0, 0, 420, 320).save(QString::fromUtf8(file))) {
                std::fprintf(stderr, "cannot write %s\n", file);
                code = 1;
            }
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<QMenu*>(top); m && m->isVisible()) m->close();
        });
        sheet.goto_.OnGoto(IDC_GOTO_FIRST + 2);
        std::printf("shown after the menu closed: %d\n", sheet.CurrentPanel());
        QApplication::quit();
    });
    QApplication::exec();
    return code;
}

} // namespace gotoshot

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    uiqt::installFrontEnd();
    int hold = 400;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else
            file = argv[i];
    }
    int code = 2;
    if (file)
        code = gotoshot::Shot(file, hold);
    else
        std::fprintf(stderr, "usage: uiqt_gotoshot [--hold ms] <file.png>\n");
    uiqt::uninstallFrontEnd();
    return code;
}

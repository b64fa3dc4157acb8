// Shows three of the framework's dialogs side by side and saves a picture of the screen: the packet
// editor with a line open in its editor, the details of a coordinate system, and a subsystem's style
// library.
//   uiqt_dialog_shots [--hold ms] <file.png>
// Run it under a virtual screen (xvfb-run).
#include "framework/app/tCoordSysDetailsDlg.h"
#include "framework/app/tEditPacket.h"
#include "framework/app/tMainLibraryDlg.h"
#include "framework/app/tSubSystemLibrary.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/settings/tAppConfig.h"
#include "platform/win/Messages.h"
#include "ui/qt/DesktopRules.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrontEnd.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtCore/QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

// A style library with just enough behaviour to fill the dialog. A style is no more than a
// configuration entry under the library's key prefix, so tAppConfig must be initialised before one
// is created.
class ShotStyles : public tSubSystemLibrary {
public:
    ShotStyles() : tSubSystemLibrary(1) {}
    void ActivateStyle(tString) override {}
    bool EditStyle(tString, int) override { return false; }
    int NewStyle(tString name, int) override { return tAppConfig::Put(KeyPrefix() + name.str(), "Kind", 1); }
    // The source name is ignored: as styles carry no settings of their own, a copy is a new entry
    // under the target name.
    int CopyStyle(tString, tString target, int) override { return NewStyle(target, 0); }
    void CreateDefaultStyles() override
    {
        for (const char* name : {"Default", "Control network", "Tight tolerances"}) NewStyle(name, 0);
    }
    // "Default" stands for the whole set, so removing one of the other two does not make the
    // defaults count as missing.
    int DefaultStylesExist() override { return StyleExistsInLibrary("Default"); }
};

tTolvarGeoParameters ShotSystem()
{
    tTolvarGeoParameters p;
    p.CoordinateSystemName("Harbour Grid");
    p.ZoneName("Zone 1");
    p.DatumName("Bessel Datum");
    p.EllipsoidName("Bessel 1841");
    p.EllipsoidSemiMajorAxis(6377397.155);
    p.EllipsoidSemiMinorAxis(6356078.962818);
    p.DatumMethodID(tTolvarGeoParameters::dmSevenParameter);
    p.DatumTranslationX(582.0);
    p.DatumTranslationY(105.0);
    p.DatumTranslationZ(414.0);
    // Seconds of arc turned into radians: 3.08 / 206264.806 is about 1.49e-5.
    p.DatumRotationX(-1.04 / 206264.806);
    p.DatumRotationY(-0.35 / 206264.806);
    p.DatumRotationZ(3.08 / 206264.806);
    p.DatumScaleFactor(8.3);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    p.ProjectionCentralLongitude(9 * kDeg);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(500000.0);
    p.ProjectionScaleFactor(0.9996);
    return p;
}

// Opens three semi-modal dialogs, which do not block, and then runs one event loop for them
// together. Returns 1 if the Qt front end is absent, a dialog does not open or the picture cannot
// be written.
int DialogShot(const char* file, int hold)
{
    auto* qtFrontEnd = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
    if (!qtFrontEnd) return 1;
    tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
    // Positions can be set only once a dialog is shown, since the Qt widget is looked up from the
    // open window; a dialog without one is left where it is. The three places fit the 1100 by 720
    // area grabbed below.
    const auto place = [&](CWnd& dialog, int x, int y) {
        if (QDialog* w = qtFrontEnd->ModelessWidget(dialog)) w->move(x, y);
    };

    // The definition and the packet are handed on by address, so they live in this scope, which
    // lasts until the dialogs have been closed.
    tSurveyPacketDefn defn;
    defn.AddField("Description", sftString, 32);
    defn.AddField("Surveyor", sftString, 32);
    defn.AddField("Note", sftString, 32);
    tSurveyPacket packet;
    packet.SetDefinition(&defn);
    packet.SetField(0, tString("Kerb line"));
    packet.SetField(1, tString("J. Smith"));
    auto* editor = new tEditPacketDlg;
    editor->Setup("Query parameters", 0);
    editor->Data(&packet, nullptr, 0);
    if (!editor->DoSemiModal()) return 1;
    // Field numbers start at 0, so with matching line numbers this is the "Surveyor" line, holding
    // "J. Smith".
    editor->SelectLine(1);
    place(*editor, 20, 20);

    auto* details = new tCoordSysDetailsDlg(ShotSystem());
    if (!details->DoSemiModal()) return 1;
    place(*details, 520, 20);

    // The style library gets a scratch project folder under the system's temporary directory, so
    // no real project is touched; it is deleted at the end.
    const std::filesystem::path project = std::filesystem::temp_directory_path() / "uiqt_dialog_shots";
    std::filesystem::create_directories(project);
    ShotStyles styles;
    styles.SetProjectFolder(project.string().c_str());
    auto* library = new tMainLibraryDlg(&styles);
    if (!library->DoSemiModal()) return 1;
    place(*library, 20, 400);

    int code = 0;
    QTimer::singleShot(hold, [&] {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen || !screen->grabWindow(0, 0, 0, 1100, 720).save(QString::fromUtf8(file))) {
            std::fprintf(stderr, "cannot write %s\n", file);
            code = 1;
        }
        // Closing comes after the grab, or the dialogs would be gone from the picture.
        tSemiModality::CloseAll();
        QApplication::quit();
    });
    QApplication::exec();
    MSG msg;
    // The empty body is intended: each call removes one message, and the loop ends when the queue
    // is empty. It runs before the folder is deleted and the locals go, so messages left from
    // closing are taken while those still exist.
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    std::filesystem::remove_all(project);
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Survey Office"));
    uiqt::installFrontEnd();
    uiqt::installDesktopRules();
    // Comes before the dialogs because ShotStyles writes its styles through tAppConfig; Shutdown
    // follows once DialogShot has returned.
    tAppConfig::Initialise();
    int hold = 400;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else
            file = argv[i];
    }
    // Stays 2 when no file is named. If several are given, the last one is used.
    int code = 2;
    if (file)
        code = DialogShot(file, hold);
    else
        std::fprintf(stderr, "usage: uiqt_dialog_shots [--hold ms] <file.png>\n");
    tAppConfig::Shutdown();
    uiqt::uninstallDesktopRules();
    uiqt::uninstallFrontEnd();
    return code;
}

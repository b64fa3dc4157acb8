// Pictures of the road link program's import and export dialogs and the DXF configuration form
// as the Qt front end shows them:
//   vesqor_exchange_shots <folder>
// writes import.png (the import dialog on its Background page with the DXF filter chosen),
// export.png (the export dialog) and dxfconfig.png (the DXF configuration form, compression
// ticked), importsurface.png (the Import Surface form), dtmunits.png (the DTM units form) and
// viewsurface.png (the View surface dialog) and stakeout.png (the stakeout form offering three
// codes, two checked).
// Run it under a virtual screen (xvfb-run).
#include "ui/qt/FrontEnd.h"
#include "ui/qt/VclForms.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "road/shell/units/NumComps.h"
#include "road/display/ViewSurface.h"
#include "road/exchange/ImportDXF.h"
#include "road/exchange/ImportSurface.h"
#include "road/exchange/RoadTinFilters.h"
#include "road/exchange/SetoutReportForm.h"
#include "road/reports/Stakeout.h"
#include "road/exchange/SysImport.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string g_folder;
int g_failures = 0;

void Save(const char* name, QWidget* w)
{
    if (!w) {
        std::fprintf(stderr, "no window for %s\n", name);
        ++g_failures;
        return;
    }
    const QRect r = w->frameGeometry().adjusted(-8, -8, 8, 8);
    QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    const std::string path = g_folder + "/" + name + ".png";
    if (!shot.save(QString::fromStdString(path))) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        ++g_failures;
        return;
    }
    std::printf("%s\n", path.c_str());
}

// Saves the visible top-level window of that title after a while and cancels its form.
void ShootLater(const char* name, const QString& title, TCustomForm& form, std::function<void()> before = {})
{
    QTimer::singleShot(700, [name, title, &form, before] {
        if (before)
            before();
        QTimer::singleShot(400, [name, title, &form] {
            QWidget* found = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowTitle() == title)
                    found = w;
            Save(name, found);
            form.SetModalResult(mrCancel);
        });
    });
}

void ImportShot()
{
    TSysImportForm form(nullptr);
    form.SetPageOrder({ipRoad, ipSurface, ipBackground});
    AddRegisteredImportFilters(form);
    ShootLater("import", QString::fromStdString(form.Caption()), form, [&form] {
        form.Pages->SetActivePageIndex(2);
        form.ListBoxes[ipBackground]->UserSelect(0);
        form.ListBoxClick();
    });
    form.ShowModal();
}

void ExportShot()
{
    TSysExportForm form(nullptr);
    form.SetPageOrder({epRoad, epSurface});
    AddRegisteredExportFilters(form);
    ShootLater("export", QString::fromStdString(form.Caption()), form);
    form.ShowModal();
}

void ConfigShot()
{
    DXFImportSettings().CompressionTolerance = 0.05;
    TDXFConfigurationForm form(nullptr);
    ShootLater("dxfconfig", QString::fromStdString(form.Caption()), form);
    form.ShowModal();
}

// importsurface.png: the Import Surface form on a road job folder offering two surfaces, one
// chosen.
void ImportSurfaceShot()
{
    const std::string job = g_folder + "/surface-job";
    std::filesystem::create_directories(job);
    const char* names[2][2] = {{"001", "Existing ground"}, {"002", "Stripped topsoil"}};
    for (const auto& n : names) {
        std::ofstream(job + "/SPARM" + n[0]) << "[Header]\nSurfaceName=" << n[1] << "\n";
        std::string coord(33, '\0');
        coord[1] = 2;
        std::ofstream(job + "/COORD" + n[0], std::ios::binary) << coord;
    }
    TImportSurfaceForm form(nullptr);
    ShootLater("importsurface", QString::fromStdString(form.Caption()), form, [&form, job] {
        form.Folder = job + "/";
        form.DirectoryDisplay->SetText(form.Folder);
        form.ListSurfaceNames(form.Folder);
        form.SurfaceName->SetText("Stripped topsoil");
    });
    form.ShowModal();
}

// viewsurface.png: the View surface dialog on the same folder, "Stripped topsoil" chosen with its
// intervals and the triangle sides ticked.
void ViewSurfaceShot()
{
    TViewSurfaceForm form(nullptr);
    ShootLater("viewsurface", QString::fromStdString(form.Caption()), form, [&form] {
        form.FillList(g_folder + "/surface-job/");
        form.SurfaceName->SetItemIndex(form.SurfaceName->Items.IndexOf("Stripped topsoil"));
        form.SurfaceNameChange();
        form.ShowTriangleCheckBox->SetChecked(true);
    });
    form.ShowModal();
}

// dtmunits.png: the units form of the DTM exports with US survey feet chosen.
void DTMUnitsShot()
{
    TImportExportUnitsConfigForm form(nullptr);
    form.SetCaption(LoadLangString(24154));
    form.ChosenUnits = 7;
    ShootLater("dtmunits", QString::fromStdString(form.Caption()), form);
    form.ShowModal();
}

// stakeout.png: the stakeout form with the codes of a road's templates, two of them checked.
void StakeoutShot()
{
    ResetStakeoutState();
    for (const char* code : {"CL", "EP", "DITCH"})
        AddStakeoutCode(code);
    TSetoutReportForm form(nullptr);
    ShootLater("stakeout", QString::fromStdString(form.Caption()), form, [&form] {
        form.StartChain->SetValue(100);
        form.EndChain->SetValue(460);
        form.SetCodeChecked(0, true);
        form.SetCodeChecked(1, true);
    });
    form.ShowModal();
    ResetStakeoutState();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Road link"));
    if (argc != 2) {
        std::fprintf(stderr, "usage: vesqor_exchange_shots <folder>\n");
        return 2;
    }
    g_folder = std::filesystem::absolute(argv[1]).string();
    // No project is open: what the forms keep in the project folder goes to the current folder,
    // here a folder of the pictures' own.
    std::filesystem::create_directories(g_folder + "/work");
    std::filesystem::current_path(g_folder + "/work");
    uiqt::installVclFrontEnd();
    LoadLanguageLibrary("vesqor");
    LoadUnitSettings();
    ImportShot();
    ExportShot();
    ConfigShot();
    ImportSurfaceShot();
    DTMUnitsShot();
    ViewSurfaceShot();
    StakeoutShot();
    uiqt::uninstallVclFrontEnd();
    uiqt::uninstallFrontEnd();
    return g_failures ? 1 : 0;
}

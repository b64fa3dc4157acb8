// Pictures of the coordinate system record sheets on the seed database: the ellipsoid dialog, the
// datum transformation sheet on its seven-parameter and Molodensky pages, the site calibrated geoid
// sheet and the coordinate system group dialog.
//   uiqt_vorna_sheet_shots <seed database> <folder for the pictures>
// Run it under a virtual screen (xvfb-run). The settings go to a temporary folder.
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaDoc.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/sheets/CLoadGeodeticSystemSheet.h"
#include "platform/win/Registry.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace vorna_sheet_shots {

// Opens the record's sheet or dialog, saves a picture of it and cancels it.
bool Shoot(CVornaRecord& record, CVornaDoc* doc, bool readOnly, const std::string& file)
{
    // Stays false when no window appears or the save fails, so both count as a failed picture.
    bool ok = false;
    // Queued before Edit because Edit blocks while its window is open; the window's event loop
    // then runs this timer. The lambda refers to locals of this call, so it must fire before Edit
    // returns.
    QTimer::singleShot(250, [&] {
        QWidget* w = uiqt::QtFrontEnd::ActiveSheet();
        if (!w)
            w = uiqt::QtFrontEnd::ActiveDialog();
        if (w) {
            // Qt picks the image format from the file name's extension, and save returns false if
            // the file can't be written.
            ok = w->grab().save(QString::fromStdString(file));
            if (!ok)
                std::fprintf(stderr, "cannot write %s\n", file.c_str());
            // Rejecting the window is what lets Edit return; without it the program would wait for
            // a user. It also happens after a failed save, so one bad path doesn't stall the later
            // pictures.
            if (auto* sheet = uiqt::QtFrontEnd::ActiveSheet())
                static_cast<QDialog*>(sheet)->reject();
            else if (auto* dialog = uiqt::QtFrontEnd::ActiveDialog())
                static_cast<QDialog*>(dialog)->reject();
        } else {
            std::fprintf(stderr, "no window for %s\n", file.c_str());
        }
    });
    record.Edit(readOnly, doc);
    return ok;
}

}  // namespace vorna_sheet_shots

// Returns 2 for wrong arguments, 1 if loading or at least one picture failed, and 0 otherwise.
int main(int argc, char** argv)
{
    using namespace vorna_sheet_shots;
    if (argc != 3) {
        std::fprintf(stderr, "usage: uiqt_vorna_sheet_shots <seed database> <folder>\n");
        return 2;
    }
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "uiqt_vorna_sheet_shots";
    // Clears what an earlier run left under this fixed name; copy_file below throws if its target
    // already exists.
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    // Set ahead of the registry and manager calls so they run with the temporary folder in place;
    // the 1 replaces a value inherited from the shell.
    setenv("CORVANE_HOME", home.c_str(), 1);
    const std::string folder = argv[2];
    std::filesystem::create_directories(folder);
    const std::string seed = (home / "current.csd").string();
    // The document is loaded from this copy, not from the file named on the command line.
    std::filesystem::copy_file(argv[1], seed);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Selvaran"));
    uiqt::installFrontEnd();
    int code = 0;
    {
        // The inner block ends the lifetime of the key and the stack records while the
        // QApplication still exists.
        win::RegKey share;
        share.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share");
        share.writeString("CurrentGeoDataDirectory", home.string());
        CVornaAppManager::Get().Load();
        std::string error;
        if (!CLoadGeodeticSystemSheet::LoadPageResources(&error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        // Reference counted: this AddRef is paired with the Release at the end of the block.
        auto* doc = new CVornaDoc();
        doc->AddRef();
        if (doc->LoadFile(&seed) != S_OK) {
            std::fprintf(stderr, "cannot load %s\n", seed.c_str());
            return 1;
        }
        // Falls back to the first ellipsoid, so the seed must hold at least one. The loop has no
        // break: if several names contain 1984, the last one is used.
        CVornaEllipsoidRecord* ellipsoid = doc->m_ellipsoids.front();
        for (CVornaEllipsoidRecord* e : doc->m_ellipsoids)
            if (e->GetNameW().find(u"1984") != std::u16string::npos)
                ellipsoid = e;
        if (!Shoot(*ellipsoid, doc, false, folder + "/sheet-ellipsoid.png"))
            code = 1;

        // Shared by both datum records below; the second changes the two names and keeps the
        // ellipsoid.
        tDatumCreationBlock block;
        block.Name = u"Local seven parameter";
        block.ExportName = "LOCAL7";
        block.Ellipsoid = dynamic_cast<tEllipsoidRecord*>(ellipsoid->m_pRecord);
        CVornaDatumMethodRecord seven(new tSevenParameterRecord(block, 0, tVector3(-87.5, -98.25, -121.125),
                                                                tVector3(1.2e-6, -0.8e-6, 2.5e-6), 1.0000025));
        // The record comes from new and is not added to the document, so the wrapper has to take
        // ownership of it.
        seven.m_bOwnsRecord = 1;
        if (!Shoot(seven, doc, false, folder + "/sheet-datum-seven.png"))
            code = 1;
        block.Name = u"Local Molodensky";
        block.ExportName = "LOCALM";
        CVornaDatumMethodRecord molodensky(new tMolodenskyRecord(block, 1, tVector3(84, 97, 117)));
        molodensky.m_bOwnsRecord = 1;
        // Passing true opens this sheet read-only, unlike the other pictures.
        if (!Shoot(molodensky, doc, true, folder + "/sheet-datum-molodensky-readonly.png"))
            code = 1;

        tRecordCreationBlock geoidBlock;
        geoidBlock.Name = u"Site geoid";
        geoidBlock.ExportName = "SITEGEOID";
        CVornaGeoidRecord geoid(new tSiteCalibrationGeoidRecord(geoidBlock, tVector3(4500000, 500000, 4400000), 12.5,
                                                                1e-6, -2e-6, 1.00001));
        geoid.m_bOwnsRecord = 1;
        if (!Shoot(geoid, doc, false, folder + "/sheet-geoid-site.png"))
            code = 1;
        // A seed without zone groups skips this picture without an error, and the check keeps
        // front() off an empty list.
        if (!doc->m_zoneGroups.empty() && !Shoot(*doc->m_zoneGroups.front(), doc, false, folder + "/sheet-group.png"))
            code = 1;
        doc->Release();
    }
    return code;
}

// Pictures of the coordinate system sheet on its projection pages (transverse Mercator, Lambert two
// parallels, oblique stereographic, oblique Mercator, polar stereographic and plane, those the seed has) and of the new site wizard's first pages.
//   uiqt_vorna_zone_site_shots <seed database> <folder for the pictures>
// Run it under a virtual screen (xvfb-run). The settings go to a temporary folder.
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaDoc.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tObliqueMercatorZoneRecord.h"
#include "coordsys/records/tProjectionZoneRecords.h"
#include "coordsys/records/tSiteRecord.h"
#include "coordsys/sheets/CLoadGeodeticSystemSheet.h"
#include "platform/win/Registry.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vorna_zone_site_shots {

// Opens the record's sheet; for each step either shows a tab (>= 0) or presses Next (-1), then saves
// a picture named by the step; cancels the sheet at the end.
bool Shoot(CVornaRecord& record, CVornaDoc* doc, const std::vector<std::pair<int, std::string>>& steps)
{
    bool ok = true;
    std::size_t next = 0;
    std::function<void()> step = [&] {
        QWidget* w = uiqt::QtFrontEnd::ActiveSheet();
        if (!w) {
            std::fprintf(stderr, "no sheet\n");
            ok = false;
            return;
        }
        if (next < steps.size()) {
            // Named copies, not a structured binding: clang 14 cannot capture a binding in a lambda.
            const auto& current = steps[next++];
            const auto& tab = current.first;
            const std::string file = current.second;
            if (tab >= 0) {
                if (auto* bar = w->findChild<QTabBar*>())
                    bar->setCurrentIndex(tab);
            } else {
                // A new record needs its names before Next: typed into the empty edits.
                for (auto* edit : w->findChildren<QLineEdit*>()) {
                    if (!edit->isVisible() || !edit->isEnabled() || !edit->text().isEmpty())
                        continue;
                    edit->setFocus();
                    for (QChar c : QStringLiteral("Quarry")) {
                        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                        QApplication::sendEvent(edit, &press);
                    }
                }
                for (auto* b : w->findChildren<QAbstractButton*>())
                    if (b->text().contains(QStringLiteral("Next")))
                        b->click();
            }
            QTimer::singleShot(200, [&, w, file] {
                QWidget* now = uiqt::QtFrontEnd::ActiveSheet();
                if (!now || !now->grab().save(QString::fromStdString(file))) {
                    std::fprintf(stderr, "cannot write %s\n", file.c_str());
                    ok = false;
                }
                (void)w;
                step();
            });
            return;
        }
        static_cast<QDialog*>(w)->reject();
    };
    QTimer::singleShot(250, step);
    record.Edit(false, doc);
    return ok;
}

template <class Kind>
CVornaZoneRecord* FindZone(CVornaDoc* doc)
{
    for (CVornaZoneGroupRecord* g : doc->m_zoneGroups)
        for (CVornaZoneRecord* z : g->m_members)
            if (dynamic_cast<Kind*>(z->m_pRecord))
                return z;
    return nullptr;
}

}  // namespace vorna_zone_site_shots

int main(int argc, char** argv)
{
    using namespace vorna_zone_site_shots;
    if (argc != 3) {
        std::fprintf(stderr, "usage: uiqt_vorna_zone_site_shots <seed database> <folder>\n");
        return 2;
    }
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "uiqt_vorna_zone_site_shots";
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    setenv("CORVANE_HOME", home.c_str(), 1);
    const std::string folder = argv[2];
    std::filesystem::create_directories(folder);
    const std::string seed = (home / "current.csd").string();
    std::filesystem::copy_file(argv[1], seed);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Selvaran"));
    uiqt::installFrontEnd();
    int code = 0;
    {
        win::RegKey share;
        share.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share");
        share.writeString("CurrentGeoDataDirectory", home.string());
        CVornaAppManager::Get().Load();
        std::string error;
        if (!CLoadGeodeticSystemSheet::LoadPageResources(&error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        auto* doc = new CVornaDoc();
        doc->AddRef();
        if (doc->LoadFile(&seed) != S_OK) {
            std::fprintf(stderr, "cannot load %s\n", seed.c_str());
            return 1;
        }
        if (CVornaZoneRecord* tm = FindZone<tTransverseMercatorZoneRecord>(doc)) {
            if (!Shoot(*tm, doc,
                       {{0, folder + "/zone-tm-parameters.png"},
                        {1, folder + "/zone-tm-geoid.png"},
                        {2, folder + "/zone-tm-projection.png"}}))
                code = 1;
        }
        if (CVornaZoneRecord* lcc = FindZone<tLambertTwoParallelZoneRecord>(doc))
            if (!Shoot(*lcc, doc, {{2, folder + "/zone-lambert2-projection.png"}}))
                code = 1;
        if (CVornaZoneRecord* os = FindZone<tObliqueStereographicZoneRecord>(doc))
            if (!Shoot(*os, doc, {{2, folder + "/zone-oblique-stereographic-projection.png"}}))
                code = 1;
        if (CVornaZoneRecord* rso = FindZone<tObliqueMercatorAngleZoneRecord>(doc))
            if (!Shoot(*rso, doc, {{2, folder + "/zone-oblique-mercator-projection.png"}}))
                code = 1;
        if (CVornaZoneRecord* polar = FindZone<tPolarStereographicZoneRecord>(doc))
            if (!Shoot(*polar, doc, {{2, folder + "/zone-polar-projection.png"}, {3, folder + "/zone-polar-shiftgrid.png"}}))
                code = 1;
        if (CVornaZoneRecord* plane = FindZone<tPlaneZoneRecord>(doc))
            if (!Shoot(*plane, doc, {{2, folder + "/zone-plane-projection.png"}}))
                code = 1;

        auto* site = new tZoneBasedSiteRecord();
        doc->Database()->Add(site);
        auto* object = new CVornaSiteRecord(site);
        object->AddRef();
        object->m_nKind = kVornaZoneBasedSite;
        doc->m_sites.push_back(object);
        if (!Shoot(*object, doc,
                   {{0, folder + "/site-wizard-parameters.png"},
                    {-1, folder + "/site-wizard-datum.png"},
                    {-1, folder + "/site-wizard-geoid.png"}}))
            code = 1;
        doc->Release();
    }
    return code;
}

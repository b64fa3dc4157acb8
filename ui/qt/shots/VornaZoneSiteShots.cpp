// Pictures of the coordinate system sheet on its projection pages (transverse Mercator, Lambert two
// parallels, oblique stereographic, oblique Mercator, polar stereographic and plane, those the seed has) and of the new site wizard's first pages.
// Mode "location": the location page of a site on a UTM system with its ground scale factor computed,
// and the United Kingdom National Grid page over two grid files of the geodata folder.
//   uiqt_vorna_zone_site_shots <seed database> <folder for the pictures> [all|location]
// Run it under a virtual screen (xvfb-run). The settings go to a temporary folder.
#include "components/geodetic/GeodeticLib.h"
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaDoc.h"
#include "coordsys/grids/Quillet.h"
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
#include <fstream>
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

// The projection pages of the seed's systems and the new site wizard's first pages.
bool ShootProjectionsAndWizard(CVornaDoc* doc, const std::string& folder)
{
    bool ok = true;
    if (CVornaZoneRecord* tm = FindZone<tTransverseMercatorZoneRecord>(doc)) {
        if (!Shoot(*tm, doc,
                   {{0, folder + "/zone-tm-parameters.png"},
                    {1, folder + "/zone-tm-geoid.png"},
                    {2, folder + "/zone-tm-projection.png"}}))
            ok = false;
    }
    if (CVornaZoneRecord* lcc = FindZone<tLambertTwoParallelZoneRecord>(doc))
        if (!Shoot(*lcc, doc, {{2, folder + "/zone-lambert2-projection.png"}}))
            ok = false;
    if (CVornaZoneRecord* os = FindZone<tObliqueStereographicZoneRecord>(doc))
        if (!Shoot(*os, doc, {{2, folder + "/zone-oblique-stereographic-projection.png"}}))
            ok = false;
    if (CVornaZoneRecord* rso = FindZone<tObliqueMercatorAngleZoneRecord>(doc))
        if (!Shoot(*rso, doc, {{2, folder + "/zone-oblique-mercator-projection.png"}}))
            ok = false;
    if (CVornaZoneRecord* polar = FindZone<tPolarStereographicZoneRecord>(doc))
        if (!Shoot(*polar, doc, {{2, folder + "/zone-polar-projection.png"}, {3, folder + "/zone-polar-shiftgrid.png"}}))
            ok = false;
    if (CVornaZoneRecord* plane = FindZone<tPlaneZoneRecord>(doc))
        if (!Shoot(*plane, doc, {{2, folder + "/zone-plane-projection.png"}}))
            ok = false;

    auto* site = new tZoneBasedSiteRecord();
    doc->Database()->Add(site);
    auto* object = new CVornaSiteRecord(site);
    object->AddRef();
    object->m_nKind = kVornaZoneBasedSite;
    doc->m_sites.push_back(object);
    if (!Shoot(*object, doc,
               {{0, folder + "/site-wizard-parameters.png"},
                {-1, folder + "/site-wizard-datum.png"},
                {-1, folder + "/site-wizard-geoid.png"},
                {-1, folder + "/site-wizard-location.png"}}))
        ok = false;
    return ok;
}

// A site on "WGS 84 / UTM zone 33N" at 52.1N 17.3E, 85 m, whose ground scale factor is computed on its
// location page; and a United Kingdom National Grid system over two grid files made for it.
bool ShootLocationAndUKGrid(CVornaDoc* doc, const std::string& home, const std::string& folder)
{
    bool ok = true;
    CVornaZoneRecord* utm = nullptr;
    for (CVornaZoneGroupRecord* g : doc->m_zoneGroups)
        for (CVornaZoneRecord* z : g->m_members)
            if (z->GetNameW() == u"WGS 84 / UTM zone 33N")
                utm = z;
    if (utm) {
        constexpr double kDegree = 3.14159265358979323846 / 180.0;
        auto* site = new tZoneBasedSiteRecord();
        // Not "Quarry": the wizard's shots type that name for their new site.
        site->Name(u"Gravel Pit");
        site->ExportName("GRAVEL");
        site->SetZone(utm->Zone());
        site->UseSystemGeoid(1);
        site->HasSiteLocation(1);
        site->SetSiteLocation(52.1 * kDegree, 17.3 * kDegree, 85.0);
        site->FalseNorthingOffset(-5000000.0);
        site->IsComputedScaleFactor(1);
        doc->Database()->Add(site);
        auto* object = new CVornaSiteRecord(site);
        object->AddRef();
        object->m_nKind = kVornaZoneBasedSite;
        doc->m_sites.push_back(object);
        ok = Shoot(*object, doc, {{3, folder + "/site-location.png"}}) && ok;
    } else {
        std::fprintf(stderr, "no UTM zone 33N in the seed\n");
        ok = false;
    }

    for (const char* name : {"OSTN_N.pgf", "OSTN_E.pgf"})
        std::ofstream(home + "/" + name) << "grid";
    CVornaZoneGroupRecord* group = doc->m_zoneGroups.front();
    auto* uk = new tUKNationalGridZoneRecord();
    uk->Name(u"British National Grid");
    uk->ExportName("BNG");
    uk->NorthShiftGridFile(u"OSTN_N.pgf");
    uk->EastShiftGridFile(u"OSTN_E.pgf");
    doc->Database()->Add(uk);
    auto* ukObject = new CVornaZoneRecord(uk, group);
    group->AddChild(ukObject);
    ok = Shoot(*ukObject, doc, {{2, folder + "/zone-uk-national-grid.png"}}) && ok;
    return ok;
}

}  // namespace vorna_zone_site_shots

int main(int argc, char** argv)
{
    using namespace vorna_zone_site_shots;
    const std::string mode = argc == 4 ? argv[3] : "all";
    if ((argc != 3 && argc != 4) || (mode != "all" && mode != "location")) {
        std::fprintf(stderr, "usage: uiqt_vorna_zone_site_shots <seed database> <folder> [all|location]\n");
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
    CorvaneGeodeticRegisterClasses();
    quillet::RegisterQuilletClasses();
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
        if (mode == "location" || mode == "all")
            if (!ShootLocationAndUKGrid(doc, home.string(), folder))
                code = 1;
        if (mode == "all")
            if (!ShootProjectionsAndWizard(doc, folder))
                code = 1;
        doc->Release();
    }
    uiqt::uninstallFrontEnd();
    return code;
}

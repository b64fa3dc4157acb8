// Pictures of the coordinate system sheet on its projection pages (transverse Mercator, Lambert two
// parallels, oblique stereographic, oblique Mercator, polar stereographic and plane, those the seed has) and of the new site wizard's first pages.
// With the mode "site-pages" (or "all"): the adjustment and calibration pages of a coordinate system
// based, a latitude/longitude and a direct calibration site.
// Mode "location" (or "all"): the location page of a site on a UTM system with its ground scale
// factor computed, and the United Kingdom National Grid page over two grid files of the geodata folder.
//   uiqt_vorna_zone_site_shots <seed database> <folder for the pictures> [zones|site-pages|location|all]
// Run it under a virtual screen (xvfb-run). The settings go to a temporary folder.
#include "geodesy/geodetic/GeodeticLib.h"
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

// A site record added to the document and its database (the document holds the object).
CVornaSiteRecord* AddSite(CVornaDoc* doc, tSiteRecord* site, std::int32_t kind)
{
    doc->Database()->Add(site);
    auto* object = new CVornaSiteRecord(site);
    object->AddRef();
    object->m_nKind = kind;
    doc->m_sites.push_back(object);
    return object;
}

// The coordinate system sheet on its projection pages and the new site wizard's first pages.
bool ShootZones(CVornaDoc* doc, const std::string& folder)
{
    bool ok = true;
    if (CVornaZoneRecord* tm = FindZone<tTransverseMercatorZoneRecord>(doc))
        ok = Shoot(*tm, doc,
                   {{0, folder + "/zone-tm-parameters.png"},
                    {1, folder + "/zone-tm-geoid.png"},
                    {2, folder + "/zone-tm-projection.png"}}) &&
             ok;
    if (CVornaZoneRecord* lcc = FindZone<tLambertTwoParallelZoneRecord>(doc))
        ok = Shoot(*lcc, doc, {{2, folder + "/zone-lambert2-projection.png"}}) && ok;
    if (CVornaZoneRecord* os = FindZone<tObliqueStereographicZoneRecord>(doc))
        ok = Shoot(*os, doc, {{2, folder + "/zone-oblique-stereographic-projection.png"}}) && ok;
    if (CVornaZoneRecord* rso = FindZone<tObliqueMercatorAngleZoneRecord>(doc))
        ok = Shoot(*rso, doc, {{2, folder + "/zone-oblique-mercator-projection.png"}}) && ok;
    if (CVornaZoneRecord* polar = FindZone<tPolarStereographicZoneRecord>(doc))
        ok = Shoot(*polar, doc, {{2, folder + "/zone-polar-projection.png"}, {3, folder + "/zone-polar-shiftgrid.png"}}) &&
             ok;
    if (CVornaZoneRecord* plane = FindZone<tPlaneZoneRecord>(doc))
        ok = Shoot(*plane, doc, {{2, folder + "/zone-plane-projection.png"}}) && ok;

    CVornaSiteRecord* object = AddSite(doc, new tZoneBasedSiteRecord(), kVornaZoneBasedSite);
    ok = Shoot(*object, doc,
               {{0, folder + "/site-wizard-parameters.png"},
                {-1, folder + "/site-wizard-datum.png"},
                {-1, folder + "/site-wizard-geoid.png"},
                {-1, folder + "/site-wizard-horizontal.png"},
                {-1, folder + "/site-wizard-vertical.png"},
                {-1, folder + "/site-wizard-location.png"}}) &&
         ok;
    return ok;
}

// The adjustment and calibration pages of a coordinate system based site (LLH, horizontal and
// vertical adjustment), of a latitude/longitude site without an adjustment and of a direct
// calibration site (projection origin and parameters), over sites with values on those pages.
bool ShootSitePages(CVornaDoc* doc, const std::string& folder)
{
    bool ok = true;
    CVornaZoneRecord* zone = FindZone<tTransverseMercatorZoneRecord>(doc);
    if (zone) {
        auto* site = new tZoneBasedSiteRecord();
        site->Name(u"Quarry North");
        site->ExportName("QUARRYN");
        site->SetZone(static_cast<tZoneRecord*>(zone->m_pRecord));
        site->UseSystemGeoid(1);
        tLLHAdjustment llh;
        llh.Translation = tVector3(0.412, -1.087, 0.256);
        llh.Rotation = tVector3(0.0000012, -0.0000008, 0.0000021);
        llh.ScaleFactor = 1.0000034;
        site->LLHAdjustment(llh);
        tSiteAdjustmentParameters a;
        a.PlaneOriginNorthing(6112345.678);
        a.PlaneOriginEasting(512345.678);
        a.PlaneRotationAboutOrigin(0.0000154);
        a.PlaneTranslationNorth(-12.345);
        a.PlaneTranslationEast(3.21);
        a.PlaneScaleFactor(0.9999876);
        a.HeightOriginNorthing(6112345.678);
        a.HeightOriginEasting(512345.678);
        a.HeightHeightAboveOrigin(-0.153);
        a.HeightUnitSlopeNorth(0.000012);
        a.HeightUnitSlopeEast(-0.000034);
        site->SiteAdjustment(a);
        CVornaSiteRecord* object = AddSite(doc, site, kVornaZoneBasedSite);
        ok = Shoot(*object, doc,
                   {{3, folder + "/site-llh-adjustment.png"},
                    {4, folder + "/site-horizontal-adjustment.png"},
                    {5, folder + "/site-vertical-adjustment.png"}}) &&
             ok;
    }
    if (!doc->m_datumGroups.empty() && !doc->m_datumGroups.front()->m_members.empty()) {
        auto* site = new tLatLongSiteRecord();
        site->Name(u"Field Camp");
        site->ExportName("FIELDCMP");
        site->SetDatum(doc->m_datumGroups.front()->m_members.front()->Datum());
        CVornaSiteRecord* object = AddSite(doc, site, kVornaLatLongSite);
        ok = Shoot(*object, doc, {{3, folder + "/site-llh-no-adjustment.png"}}) && ok;
    }
    tSiteTransformationParameters t;
    t.SetOrigin(tVector3(-2712345.678, 4501234.567, -3101234.567));
    t.TranslationX(-120.512);
    t.TranslationY(48.25);
    t.TranslationZ(12.031);
    t.RotationX(0.0000021);
    t.ScaleFactor(0.99995);
    auto* direct = new tDirectSiteCalibrationRecord(tSiteCreationBlock(), t);
    direct->Name(u"Harbour Calibration");
    direct->ExportName("HARBOUR");
    tAziParameters azi = direct->AziParameters();
    azi.IncreasesWest(1);
    direct->AziParameters(azi);
    CVornaSiteRecord* object = AddSite(doc, direct, kVornaDirectCalibrationSite);
    ok = Shoot(*object, doc,
               {{2, folder + "/site-projection-origin.png"}, {3, folder + "/site-projection-parameters.png"}}) &&
         ok;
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
        // site, datum, geoid, LLH, horizontal and vertical adjustment, location
        ok = Shoot(*object, doc, {{6, folder + "/site-location.png"}}) && ok;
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
    const std::string mode = argc == 4 ? argv[3] : "zones";
    if ((argc != 3 && argc != 4) ||
        (mode != "zones" && mode != "site-pages" && mode != "location" && mode != "all")) {
        std::fprintf(stderr,
                     "usage: uiqt_vorna_zone_site_shots <seed database> <folder> [zones|site-pages|location|all]\n");
        return 2;
    }
    const bool zones = mode == "zones" || mode == "all";
    const bool sitePages = mode == "site-pages" || mode == "all";
    const bool location = mode == "location" || mode == "all";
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
        if (zones && !ShootZones(doc, folder))
            code = 1;
        if (sitePages && !ShootSitePages(doc, folder))
            code = 1;
        if (location && !ShootLocationAndUKGrid(doc, home.string(), folder))
            code = 1;
        doc->Release();
    }
    uiqt::uninstallFrontEnd();
    return code;
}

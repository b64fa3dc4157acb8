// Pictures of the coordinate system selection wizard on the seed database: each page of three runs
// (a zone with altitude, geoid and units; a geographic system; a default transverse Mercator
// projection), then the recent systems page they leave behind.
//   uiqt_vorna_wizard_shots <seed database> <folder for the pictures>
// Run it under a virtual screen (xvfb-run). The settings go to a temporary folder.
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaDoc.h"
#include "coordsys/sheets/CLoadGeodeticSystemSheet.h"
#include "platform/mfc/Controls.h"
#include "platform/win/Registry.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vorna_wizard_shots {

using Step = std::function<void(CPropertyPage&)>;

// One wizard page to photograph. The position in the list matters: entry 0 is the page the wizard
// opens on, and each later entry is the page reached by one more Next.
struct Shot {
    std::string name;  // the picture's file name, without ".png"
    // May be empty, written {} in the lists below; the page is then photographed as it opens.
    Step before;       // what is chosen on the page before the picture is taken
};

// Runs the wizard modally; on each page (in order) applies the step, saves a picture of the sheet
// and presses Next, until the last shot; then cancels.
bool RunShots(CLoadGeodeticSystemSheet& sheet, const std::vector<Shot>& shots, const std::string& folder)
{
    bool ok = true;
    // Shared by reference between the nested lambdas and read after DoModal; it counts the pages
    // handled so far, including those whose save failed.
    std::size_t next = 0;
    // A std::function rather than auto, because the lambda must name itself to schedule the next
    // page.
    std::function<void()> take = [&] {
        uiqt::SheetWidget* w = uiqt::QtFrontEnd::ActiveSheet();
        if (!w) {
            ok = false;
            return;
        }
        const Shot& shot = shots[next];
        if (shot.before)
            shot.before(*sheet.GetActivePage());
        // The pause lets the page repaint after the step. The window pointer is copied because it
        // is a local of the outer lambda, which has returned by the time this runs; shots[next] is
        // looked up again for the same reason.
        QTimer::singleShot(150, [&, w] {
            const std::string file = folder + "/" + shots[next].name + ".png";
            if (!w->grab().save(QString::fromStdString(file))) {
                std::fprintf(stderr, "cannot write %s\n", file.c_str());
                ok = false;
            }
            // Advanced before the test, so five shots press Next four times and then Cancel. With
            // the delays used here that run takes at least 200 + 5 x 150 + 4 x 100 = 1350 ms.
            ++next;
            if (next >= shots.size()) {
                // Cancel ends DoModal without finishing the wizard.
                sheet.PressButton(PSBTN_CANCEL);
                return;
            }
            sheet.PressButton(PSBTN_NEXT);
            QTimer::singleShot(100, take);
        });
    };
    // Must be queued before DoModal, which blocks until the sheet closes.
    QTimer::singleShot(200, take);
    sheet.DoModal();
    // The count catches a sheet that closed before all its pages were reached, even if each save
    // up to then worked.
    return ok && next == shots.size();
}

Step radio(int first, int last, int id)
{
    // Captures by value, since the step runs long after radio has returned. CheckRadioButton
    // clears the other buttons from first to last.
    return [=](CPropertyPage& p) { p.CheckRadioButton(first, last, id); };
}
Step listPick(int id, int index)
{
    // The same helper serves list controls and list boxes, told apart by the dynamic_cast. The id
    // must belong to one of the two, as the static_cast does not check. The index counts from
    // zero, so 31 is the 32nd row.
    return [=](CPropertyPage& p) {
        if (auto* records = dynamic_cast<CListCtrl*>(p.GetDlgItem(id)))
            records->SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        else
            static_cast<CListBox*>(p.GetDlgItem(id))->SetCurSel(index);
    };
}

}  // namespace vorna_wizard_shots

int main(int argc, char** argv)
{
    using namespace vorna_wizard_shots;
    if (argc != 3) {
        std::fprintf(stderr, "usage: uiqt_vorna_wizard_shots <seed database> <folder>\n");
        return 2;
    }
    // A different folder name from the sheet pictures' program, so clearing it leaves that one's
    // files alone.
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "uiqt_vorna_wizard_shots";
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
        // Must match the last part of the registry key that the recent systems are written to
        // further down.
        doc->SetProfileSection("Shots");
        // Used by the first and the last run; the altitude, geoid and units shots of the first run
        // rely on these flags.
        const long zoneOptions = kWizGeoidAfterZone | kWizAltitudePage | kWizUnitsPage | kWizUnitsBox | kWizOfferTM;
        {
            // Each run builds its own sheet in its own block, so no page choice carries over and
            // the sheet is gone before the next one opens.
            CLoadGeodeticSystemSheet sheet(doc, nullptr, nullptr, 0, zoneOptions);
            if (!RunShots(sheet,
                          {{"wizard-1-type", radio(5010, 5014, 5010)},
                           {"wizard-2-zone", listPick(5031, 31)},
                           {"wizard-3-altitude", radio(5060, 5061, 5061)},
                           {"wizard-4-geoid", {}},
                           {"wizard-5-units", {}}},
                          folder))
                code = 1;
        }
        {
            CLoadGeodeticSystemSheet sheet(doc, nullptr, nullptr, 0, kWizOfferTM);
            // The button chosen on the type page decides which page follows, so the second shot
            // must suit it: 5014 leads to the datum list, 5013 and 5012 below to the transverse
            // Mercator and plane pages.
            if (!RunShots(sheet, {{"wizard-6-type-geographic", radio(5010, 5014, 5014)}, {"wizard-7-datum", listPick(5040, 1)}},
                          folder))
                code = 1;
        }
        {
            CLoadGeodeticSystemSheet sheet(doc, nullptr, nullptr, 0, kWizOfferTM);
            if (!RunShots(sheet, {{"wizard-8-type-tm", radio(5010, 5014, 5013)}, {"wizard-9-tm", {}}}, folder))
                code = 1;
        }
        {
            CLoadGeodeticSystemSheet sheet(doc, nullptr, nullptr, 0, kWizOfferTM);
            if (!RunShots(sheet, {{"wizard-10-type-plane", radio(5010, 5014, 5012)}, {"wizard-11-plane", {}}}, folder))
                code = 1;
        }
        // Recent systems: three stored values, as Finish leaves them.
        {
            // Stored after the other runs, so that their wizards open on the type page rather than
            // on the recent systems.
            win::RegKey section;
            section.create(HKEY_CURRENT_USER, "Software\\Corvane\\VORNA\\Shots");
            int n = 1;
            for (int g : {0, 2}) {
                // The indexing is unchecked: the seed needs at least three zone groups, with two
                // zones each in the first and third.
                CVornaZoneGroupRecord* group = doc->m_zoneGroups[static_cast<std::size_t>(g)];
                for (int z : {0, 1}) {
                    // The zone's key text is followed by two line feeds and three fields, each a
                    // form feed and one digit: 0, 0 and 3.
                    const std::string value = group->m_members[static_cast<std::size_t>(z)]->GetKeyText() +
                                              "\n\n" + "\f0\f0\f3";
                    // Two groups times two zones write Last Record 1 to Last Record 4; number 3 is
                    // the first zone of the third group.
                    section.writeString("Last Record " + std::to_string(n++), value);
                }
            }
            CLoadGeodeticSystemSheet sheet(doc, nullptr, nullptr, 0, zoneOptions);
            // With a single shot the wizard is cancelled right after the picture, and Next is not
            // pressed.
            if (!RunShots(sheet, {{"wizard-0-recent", {}}}, folder))
                code = 1;
        }
        // Comes after the sheets' blocks, since each sheet was given this document.
        doc->Release();
    }
    // Undoes installFrontEnd while the QApplication still exists.
    uiqt::uninstallFrontEnd();
    std::filesystem::remove_all(home);
    return code;
}

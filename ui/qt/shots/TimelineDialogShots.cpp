// The timeline's editors as the front end shows them, over a receiver file made in memory: the
// occupation sheet on its occupation or antenna page, the observable dialog of a span selection,
// the survey properties dialog, the insert dialog, the summary of the file with a time box open,
// the dialog of a processed baseline between two of its stations, an ephemeris, two events and the
// receiver; and the sky plot and DOP plot windows of the GEONET station 0759 over the first hour of
// its navigation file.
//   uiqt_timeline_dialog_shots [--hold ms]
//       occupation|antenna|observable|survey|insert|summary|baseline|ephemeris|event|receiver <file.png>
//   uiqt_timeline_dialog_shots [--hold ms] skyplot|dop <07590920.05n> <file.png>
// Run it under a virtual screen (xvfb-run); the screen is grabbed.
#include "components/ulvanta/Ulvanta.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"
#include "timeline/dialogs/CInsertObjectDlg.h"
#include "timeline/dialogs/COccSheet.h"
#include "timeline/dialogs/CSummListFrame.h"
#include "timeline/dialogs/CSummListView.h"
#include "timeline/dialogs/CObservableDlg.h"
#include "timeline/dialogs/CSurveyDlg.h"
#include "timeline/dialogs/TimelineDialogs.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/PlanPlotFrame.h"
#include "timeline/objects/Cvantobj.h"
#include "timeline/objects/Cvgpsobj.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/Cvsvrowobj.h"
#include "timeline/objects/OccupationPlan.h"
#include "timeline/objects/tests/TimelineGroups.h"
#include "components/nelvic/tests/NelvicFixture.h"
#include "platform/gdi/CDC.h"
#include "platform/win/WinUser.h"
#include "ui/qt/DrawView.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace timeline_dialog_shots {

using namespace timeline_groups;

// Builds an hour of receiver data in memory, opens one timeline window over it and saves the
// screen; main checks the arguments and names the window by mode. The data group feeds the
// document, the document makes the row and survey objects, and the branch for the mode opens a
// dialog or plot from them. A timer grabs the screen within the event loop, after which the
// windows are closed before the data and settings they use. Objects that have to outlast their
// branch are declared ahead of the branches.
int Shot(const std::string& mode, const char* file, int hold, const char* navigation)
{
    std::string error;
    const tStringTable* strings = tResourceModules::LoadLibrary("solvane/SolvaneRes", &error);
    if (!strings || !CUiResources::LoadLibrary("solvane/Solvane", &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    tResourceModules::AddExtension(strings);
    // The library is dropped before the settings are exchanged, so the one fetched below works
    // with the new settings and not with earlier ones.
    tTypeConversionLibrary::DeleteLibrary();
    // Takes the global settings out and keeps them, to be put back at the end.
    tDisplaySettings* displayBefore = tDisplaySettings::Global(nullptr);
    auto types = std::make_unique<tTypeSettings>();
    tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
    // Starts from default seams, so that only the dialogs installed next are in effect.
    tTimelineSeams::Get() = tTimelineSeams();
    InstallTimelineDialogs(tTimelineSeams::Get());

    // A receiver file of an hour with three occupations and four dual-frequency satellites.
    Cdgroupobj group;
    // Times are seconds from the start of the hour. The last number of an occupation is its
    // station, 30, 31 and 0, and the baseline below refers to the first two. Events are made only
    // for the event mode.
    group.surveys.push_back(Survey(1, "5240A01234", 0, 3600,
                                   {{50, 1150, 1, 10, 20, 30}, {1250, 2350, 1, 11, 21, 31}, {2450, 3550, 4, 12, 22, 0}},
                                   mode == "event" ? 2 : 0,
                                   {3, 7, 11, 24}));
    // The events are given their own IDs, 41 and 42.
    for (std::size_t k = 0; k < group.surveys[0]->events.size(); ++k) group.surveys[0]->events[k]->data_.id = 41 + static_cast<long>(k);
    group.surveys[0]->cdb_.settings[0] = 15;
    group.surveys[0]->cdb_.settings[1] = 10;
    for (auto& sv : group.surveys[0]->satellites)
        for (auto& gps : sv->tracking) {
            gps->data_.code = 1;
            gps->data_.flag1 = gps->data_.flag2 = 1;
        }
    group.surveys[0]->satellites[1]->tracking[0]->data_.flags[kUlvantaL1Phase] = 1;
    // A fixed static baseline from the first occupation's station to the second's.
    auto baseline = std::make_unique<Cdblobj>();
    // These must be the station numbers used in the occupations above; the baseline mode looks for
    // station 31.
    baseline->fromStation_ = 30;
    baseline->toStation_ = 31;
    baseline->de_ = -1180.4127, baseline->dn_ = 2563.0718, baseline->du_ = -14.2251;
    baseline->distance_ = 2821.8905;
    baseline->ratio_ = 12.4, baseline->refvar_ = 1.214, baseline->rms_ = 0.0062;
    baseline->solution_ = 4;
    baseline->processor_ = 0;
    // The same span as the second occupation, 1250 to 2350.
    baseline->start_ = kT0 + 1250, baseline->stop_ = kT0 + 2350;
    // The group owns the baseline from here on, and the local pointer is empty.
    group.baselines.push_back(std::move(baseline));
    // Declared after the group it points to, so it is destroyed before it.
    CTimelineDoc doc;
    // Called before the data group is set, since starting a new document is meant to leave it
    // empty.
    doc.OnNewDocument();
    doc.m_bShowSatellites = 1;
    doc.SetDataGroup(&group);
    doc.m_StartTime = kT0;
    // One second per pixel makes the hour 3600 pixels long.
    doc.m_dSecPerPixel = 1;
    auto* survey = static_cast<Cvsurvobj*>(doc.RowAt(0)->m_surveys.GetHead());
    // Brings the extents up to date; the observable mode reads the rows' top and bottom from them.
    survey->UpdateExtent();
    // The index counts from 0, so this is the second occupation, 1250 to 2350.
    auto* occ = static_cast<Cvoccobj*>(survey->m_occs.GetAt(survey->m_occs.FindIndex(1)));
    // These four outlive the branches because the windows stay open through the event loop. Null,
    // empty or 0 means not opened, and the cleanup goes by that.
    std::unique_ptr<CInsertObjectDlg> insert;
    std::vector<BroadcastEphemeris> almanac;
    PLIHANDLE plan = 0;
    HWND plot = nullptr;

    if (mode == "occupation" || mode == "antenna") {
        occ->OpenDialog(nullptr);
        if (!occ->m_pSheet) {
            std::fprintf(stderr, "the occupation sheet was not made\n");
            return 1;
        }
        // Pages count from 0, so this is the second page.
        if (mode == "antenna") occ->m_pSheet->SetActivePage(1);
    } else if (mode == "observable") {
        Cvspanselobj* selection = nullptr;
        for (POSITION pos = survey->m_svRows.GetHeadPosition(); pos;) {
            auto* row = static_cast<Cvsvrowobj*>(survey->m_svRows.GetNext(pos));
            if (std::string(row->m_pSv->GetSVID()) == "PRN 24") continue;
            // Each call passes in the selection so far and gets it back extended by one row, for
            // the ten minutes from 100 to 700 seconds. PRN 24 is skipped, so three of the four
            // satellites are selected.
            selection = survey->SelectSpans(selection, kT0 + 100, kT0 + 700, row->m_rcExtent.top, row->m_rcExtent.bottom);
        }
        if (!selection) return 1;
        selection->OpenDialog(nullptr);
        if (!selection->m_pDialog) {
            std::fprintf(stderr, "the observable dialog was not made\n");
            return 1;
        }
    } else if (mode == "insert") {
        // The dialog is built on the document, so the current survey is set first.
        doc.SetCurrentSurvey(survey);
        insert = std::make_unique<CInsertObjectDlg>(&doc, nullptr);
        if (!insert->Create(CInsertObjectDlg::IDD, nullptr)) {
            std::fprintf(stderr, "the insert dialog was not made\n");
            return 1;
        }
        insert->ShowWindow(SW_SHOW);
    } else if (mode == "summary") {
        doc.SetCurrentSurvey(survey);
        doc.OnSummaryList();
        if (CSummListFrame::OpenFrames().empty()) {
            std::fprintf(stderr, "the summary was not made\n");
            return 1;
        }
        CSummListFrame* frame = CSummListFrame::OpenFrames().front();
        // The frame is wider than the dialogs, which is why the grab below uses a larger area for
        // this mode.
        uiqt::showFrame(frame, 900, 300);
        // The start of the second row in its time box.
        CSummListView* view = frame->GetView();
        view->SelectRow(1, 1);
        view->BeginCellEdit(1, 1);
    } else if (mode == "ephemeris") {
        auto* tracking = static_cast<Cvsvrowobj*>(survey->m_svRows.GetHead());
        auto* eph = tracking ? static_cast<Cvephobj*>(tracking->m_ephs.GetHead()) : nullptr;
        if (eph) {
            // Sets the clock time two hours (7200 s) before the ephemeris time, so the dialog
            // shows two different times.
            eph->m_pEph->data_.toc = eph->m_pEph->data_.toe - 7200;
            eph->OpenDialog(nullptr);
        }
        if (!eph || !eph->m_pDialog) {
            std::fprintf(stderr, "the ephemeris dialog was not made\n");
            return 1;
        }
    } else if (mode == "event") {
        auto* first = static_cast<Cvevtobj*>(survey->m_events.GetHead());
        if (first) first->OpenDialog(nullptr);
        if (!first || !first->m_pDialog) {
            std::fprintf(stderr, "the event dialog was not made\n");
            return 1;
        }
        // The dialog is opened on the first event and the second is added to it. This mode makes
        // two events, so head and tail are different ones.
        first->m_pDialog->AddEvent(static_cast<Cvevtobj*>(survey->m_events.GetTail()));
    } else if (mode == "receiver") {
        Cvrowobj* row = doc.RowAt(0);
        row->OpenReceiverDialog();
        if (!row->m_pDialog) {
            std::fprintf(stderr, "the receiver dialog was not made\n");
            return 1;
        }
    } else if (mode == "baseline") {
        Cvblobj* shown = nullptr;
        for (POSITION pos = doc.m_Stations.GetHeadPosition(); pos && !shown;) {
            auto* station = static_cast<Cvstatobj*>(doc.m_Stations.GetNext(pos));
            // Station 31 is the far end of the baseline made above. The loop stops at the first
            // station that yields a baseline object.
            if (station->m_pStat->GetStatdbID(1) == 31 && station->m_pBaselines) {
                station->m_pBaselines->OpenDialog(nullptr);
                shown = static_cast<Cvblobj*>(station->m_pBaselines->m_baselines.GetHead());
            }
        }
        if (!shown || !shown->m_pDialog) {
            std::fprintf(stderr, "the baseline dialog was not made\n");
            return 1;
        }
    } else if (mode == "skyplot" || mode == "dop") {
        // 0759's approximate position from its observation file's header; 2005-04-02 00:00 to
        // 01:00 GPS time.
        const CTimePlus start(1316, 518400.0), stop(1316, 518400.0 + 3600);
        // The start is second 518400 of its week, 6 * 86400, which is the beginning of Saturday.
        // Without a file name an empty one is passed, and an empty result is caught below.
        almanac = nelvic_fixture::Almanac(nelvic_fixture::ReadNavigation(navigation ? navigation : ""), start.GetTime());
        const double xyz[3] = {-3976219.5082, 3382372.5671, 3652512.9849};
        const PliPosition position = nelvic_fixture::Geodetic(xyz);
        const PliControls controls = occupation_plan::OpenControls(10.0f, start, stop);
        // Only points into the almanac vector, which therefore must not change or end while the
        // plan is open.
        const PliAlmanac records{almanac.data(), static_cast<int>(almanac.size())};
        // The empty almanac is tested first, so the plan is not opened without records.
        if (almanac.empty() || pli_OpenPlan(&plan, &records, &position, 0, &controls) != PLI_OK) {
            std::fprintf(stderr, "no plan from %s\n", navigation ? navigation : "(no navigation file)");
            return 1;
        }
        const RECT rect{0, 0, 560, 440};
        const std::string caption = std::string(LoadStr(mode == "skyplot" ? 32357 : 32358)) + "0759";
        // The sky plot is drawn for one moment, the start; the DOP plot is given no time of its
        // own.
        plot = mode == "skyplot" ? pli_SkyPlot(plan, nullptr, &rect, caption.c_str(), occupation_plan::PlanTime(start), 0)
                                 : pli_PlotSVDop(plan, 3, 0, nullptr, &rect, caption.c_str());
        if (!plot) {
            std::fprintf(stderr, "the plot window was not made\n");
            return 1;
        }
        // The plot window in its frame, as the program shows it.
        if (!ShowPlanPlot(plot, RECT{0, 0, 560, 470}, caption)) {
            std::fprintf(stderr, "the plot's frame was not made\n");
            return 1;
        }
    } else {
        // Only "survey" is left here, because main lets no unknown mode through.
        survey->OpenSurveyDialog();
        if (!survey->m_pDialog) {
            std::fprintf(stderr, "the survey dialog was not made\n");
            return 1;
        }
    }
    // The grab starts at the screen's origin, so the visible windows are moved there.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible()) top->move(0, 0);
    int code = 0;
    QTimer::singleShot(hold, [&] {
        QScreen* screen = QGuiApplication::primaryScreen();
        // The summary needs 1000 by 520 for its frame of 900 by 300; the other windows fit in 560
        // by 440.
        if (!screen || !screen->grabWindow(0, 0, 0, mode == "summary" ? 1000 : 560, mode == "summary" ? 520 : 440).save(QString::fromUtf8(file))) {
            std::fprintf(stderr, "cannot write %s\n", file);
            code = 1;
        }
        QApplication::quit();
    });
    QApplication::exec();
    // Each window is closed only if its pointer is still set, since a mode opens just some of
    // them.
    if (occ->m_pSheet) occ->m_pSheet->CloseSheet();
    // GetNext moves pos on before the dialog is closed, so the walk does not depend on the entry
    // just handled.
    for (POSITION pos = survey->m_spanSels.GetHeadPosition(); pos;) {
        auto* selection = static_cast<Cvspanselobj*>(survey->m_spanSels.GetNext(pos));
        if (selection->m_pDialog) selection->CloseDialog();
    }
    if (survey->m_pDialog) survey->m_pDialog->OnCancel();
    if (insert) insert->DestroyWindow();
    // Taken down from the outside in: the frame, the plot inside it, then the plan the plot was
    // made from.
    ClosePlanPlotFrame(plot);
    if (plot) pli_DestroyPlot(plot);
    if (plan) pli_ClosePlan(plan);
    // The seam may be empty, so it is tested before the call. It runs after the windows named
    // above have been closed.
    if (const auto& close = tTimelineSeams::Get().closeWindows) close(doc);
    // The rows refer to the data group, so they are dropped while it still exists.
    doc.DropRows();
    tTimelineSeams::Get() = tTimelineSeams();
    types.reset();
    tTypeConversionLibrary::DeleteLibrary();
    // Puts the earlier settings back. The call returns the ones in use until now, as it did at the
    // top, and these are deleted; a null result would do no harm.
    delete tDisplaySettings::Global(displayBefore);
    return code;
}

} // namespace timeline_dialog_shots

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    uiqt::installFrontEnd();
    int hold = 800;
    const char* mode = nullptr;
    const char* navigation = nullptr;
    const char* file = nullptr;
    // For "skyplot nav.05n a.png" the navigation file first lands in file; the third word then
    // moves it to navigation and takes its place. A further word is ignored.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else if (!mode)
            mode = argv[i];
        else if (!file)
            file = argv[i];
        else if (!navigation) {
            // skyplot and dop: the navigation file comes before the picture's.
            navigation = file;
            file = argv[i];
        }
    }
    const bool plot = mode && (!std::strcmp(mode, "skyplot") || !std::strcmp(mode, "dop"));
    int code = 2;
    const bool known = mode && (!std::strcmp(mode, "occupation") || !std::strcmp(mode, "antenna") ||
                                !std::strcmp(mode, "observable") || !std::strcmp(mode, "survey") ||
                                !std::strcmp(mode, "insert") || !std::strcmp(mode, "summary") ||
                                !std::strcmp(mode, "baseline") || !std::strcmp(mode, "ephemeris") ||
                                !std::strcmp(mode, "event") || !std::strcmp(mode, "receiver") || plot);
    // A navigation file has to be given for the two plot modes and must be absent for the others,
    // so "survey x y" ends in the usage text and code 2.
    if (known && file && (navigation != nullptr) == plot)
        code = timeline_dialog_shots::Shot(mode, file, hold, navigation);
    else
        std::fprintf(stderr, "usage: uiqt_timeline_dialog_shots [--hold ms] "
                             "occupation|antenna|observable|survey|insert|summary|baseline|ephemeris|event|receiver "
                             "<file.png>\n       uiqt_timeline_dialog_shots [--hold ms] skyplot|dop <07590920.05n> <file.png>\n");
    uiqt::uninstallFrontEnd();
    return code;
}

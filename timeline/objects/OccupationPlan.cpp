/*
 * Builds the satellite planning library's plan for an occupation and keeps its sky and DOP plots
 * in step with it. The occupation holds the plan handle and the two plot windows. The installed
 * seam opens the plan on the first request for a plot, and UpdatePlan later rewrites the plan's
 * position and controls in place. ClosePlan takes things down in the reverse order, plots before
 * plan. The helpers in the namespace turn the program's times and station data into the library's
 * records.
 */
#include "timeline/objects/OccupationPlan.h"

#include "components/ulvanta/Ulvanta.h"
#include "components/ulvanta/project/CTimePlus.h"
#include "baseline-engine/observations/ephcodec.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Screen.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/PlanPlotFrame.h"

#include <string>
#include <vector>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace occupation_plan {

// This is GetTime plus its lead over GetUTCTime. With GetTime 1000.5 and GetUTCTime 986.5 the sum
// is 1014.5, and trunc gives 1014.
std::int64_t PlanTime(const CTimePlus& t)
{
    return static_cast<std::int64_t>(std::trunc(2 * t.GetTime() - t.GetUTCTime().GetTime()));
}

float StandardZoneHours()
{
    // tzset loads the zone from TZ into the global timezone, so it has to run before the read. The
    // sign turns because timezone counts westward: 18000 gives -5.0.
    tzset();
    // timezone: seconds west of UTC of the zone's standard time.
    return static_cast<float>(-static_cast<double>(timezone) / 3600.0);
}

PliPosition Position(const a_point_t& station) { return PliPosition{station.latitude, station.longitude, station.height}; }

namespace {

// The division is between integers, so the fraction is lost before the cast. 6000 seconds in 2400
// parts give 2, not 2.5, and 900 seconds give 0, which the floor raises to 0.1. The floor also
// keeps the step positive for an empty or reversed interval.
float Step(std::int64_t start, std::int64_t stop, std::int64_t parts)
{
    return std::max(static_cast<float>((stop - start) / parts), 0.1f);
}

} // namespace

PliControls OpenControls(float elevationMask, const CTimePlus& start, const CTimePlus& stop)
{
    PliControls c{};
    c.elevationMask = elevationMask;
    c.start = PlanTime(start);
    c.stop = PlanTime(stop);
    c.timeZone = StandardZoneHours();
    c.step = Step(c.start, c.stop, 2400);
    c.system = 0;
    c.showMask = 1;
    c.showLabels = 1;
    return c;
}

void UpdateControls(PliControls& controls, float elevationMask, const CTimePlus& start, const CTimePlus& stop)
{
    controls.elevationMask = elevationMask;
    controls.start = PlanTime(start);
    controls.stop = PlanTime(stop);
    // The divisor is 1200 here against 2400 for a new plan, so an hour's interval goes from a step
    // of 1 to a step of 3 on its first update.
    controls.step = Step(controls.start, controls.stop, 1200);
}

} // namespace occupation_plan

// ---- The occupation's plan

int Cvoccobj::OpenPlan()
{
    using namespace occupation_plan;
    Cdstatobj* station = m_pOcc ? m_pOcc->GetStatInfo() : nullptr;
    // A null m_pOcc also ends here, because it leaves station null; the lines below may therefore
    // use m_pOcc freely.
    if (!station || !m_pSurvey || !m_pSurvey->m_pSurv) return PLI_BAD_ARGUMENT;
    const CTimePlus start(m_pOcc->GetStartTime(0)), stop(m_pOcc->GetStopTime(0));
    PliPosition position = Position(*station->GetPointData());
    PliControls controls = OpenControls(m_pSurvey->m_pSurv->GetElevMask(1), start, stop);
    std::vector<BroadcastEphemeris> records;
    m_pSurvey->m_pSurv->GetAlmanac(start.GetTime(), records);
    // The almanac only points into records, so the vector must stay alive and unchanged until
    // pli_OpenPlan returns.
    const PliAlmanac almanac{records.data(), static_cast<int>(records.size())};
    PLIHANDLE plan = 0;
    const int answer = pli_OpenPlan(&plan, &almanac, &position, 0, &controls);
    // The handle is stored on success only; after a failure m_hPlan keeps its former value.
    if (answer == PLI_OK) m_hPlan = static_cast<int>(plan);
    return answer;
}

void Cvoccobj::UpdatePlan()
{
    using namespace occupation_plan;
    const auto plan = static_cast<PLIHANDLE>(m_hPlan);
    if (!m_hPlan || !pli_IsInitialized(plan)) return;
    // The position and controls are written through pointers into the open plan. Both must be done
    // before the plots are told to update below, or they would work from the old values.
    if (Cdstatobj* station = m_pOcc->GetStatInfo())
        if (PliPosition* position = pli_GetPlanPosition(plan)) *position = Position(*station->GetPointData());
    // Without a survey the plan's present elevation mask is passed back in, so it stays unchanged.
    if (PliControls* controls = pli_GetPlanControls(plan))
        UpdateControls(*controls, m_pSurvey && m_pSurvey->m_pSurv ? m_pSurvey->m_pSurv->GetElevMask(1) : controls->elevationMask,
                       CTimePlus(m_pOcc->GetStartTime(0)), CTimePlus(m_pOcc->GetStopTime(0)));
    for (HWND window : {m_hSkyPlot, m_hDopPlot})
        if (window && IsWindow(window)) {
            pli_UpdatePlotData(window, 0);
            RedrawPlanPlot(window);
        }
}

void Cvoccobj::ClosePlan()
{
    // The frame closes first and gives up its claim on the plot, which is then destroyed here
    // once. IsWindow is needed because closing a frame by hand destroys the plot but leaves the
    // handle in the occupation. The plan goes last, since the plots were made from it. Cleared
    // handles make a second call harmless.
    for (HWND* window : {&m_hSkyPlot, &m_hDopPlot}) {
        ClosePlanPlotFrame(*window);
        if (*window && IsWindow(*window)) pli_DestroyPlot(*window);
        *window = nullptr;
    }
    if (m_hPlan) pli_ClosePlan(static_cast<PLIHANDLE>(m_hPlan));
    m_hPlan = 0;
}

void InstallOccupationPlots(tTimelineSeams& seams)
{
    seams.openPlanPlot = [](CTimelineDoc& doc, Cvoccobj& occ, int which) {
        // A reference to the occupation's own member, so that the window made below is stored
        // where UpdatePlan and ClosePlan look for it.
        HWND& window = which == 0 ? occ.m_hSkyPlot : occ.m_hDopPlot;
        if (window && IsWindow(window)) {
            // With a frame already open, ShowPlanPlot only brings it forward and ignores the
            // rectangle and caption, hence the empty ones.
            if (PlanPlotFrame(window)) {
                ShowPlanPlot(window, RECT{}, std::string());
            } else if (CWnd* shown = CWnd::FromHandle(window)) {
                shown->ShowWindow(SW_SHOWNORMAL);
                shown->SetFocus();
            }
            return;
        }
        const auto plan = static_cast<PLIHANDLE>(occ.m_hPlan);
        // OpenPlan runs only when there is no live plan. It may replace m_hPlan, so the calls
        // below read the member again and not the local copy.
        if ((!occ.m_hPlan || !pli_IsInitialized(plan)) && occ.OpenPlan() != PLI_OK) return;
        const RECT& e = occ.m_rcExtent;
        RECT rect{e.left, e.bottom, e.left + 800, e.bottom + 600};
        if (const auto& toScreen = tTimelineSeams::Get().mainToScreen) rect = toScreen(doc, rect);
        // Moved left and up as far as needed to lie inside the screen's work area.
        const LONG workRight = GetSystemMetrics(SM_CXSCREEN);
        const LONG workBottom = GetSystemMetrics(SM_CYSCREEN);
        // The width is kept: on a screen 1280 wide, 700 to 1500 becomes 480 to 1280.
        if (rect.right > workRight) {
            rect.left -= rect.right - workRight;
            rect.right = workRight;
        }
        if (rect.bottom > workBottom) {
            rect.top -= rect.bottom - workBottom;
            rect.bottom = workBottom;
        }
        const Cdstatobj* station = occ.m_pOcc->GetStatInfo();
        const std::string caption = std::string(LoadStr(which == 0 ? 32357 : 32358)) +
                                    (station ? station->point_.shortName : "");
        // If the library returns no window, the member stays null and the plan stays open, so the
        // next request goes straight to making the plot again.
        if (which == 0)
            window = pli_SkyPlot(static_cast<PLIHANDLE>(occ.m_hPlan), nullptr, &rect, caption.c_str(),
                                 occupation_plan::PlanTime(CTimePlus(occ.m_pOcc->GetStartTime(0))), 0);
        else
            window = pli_PlotSVDop(static_cast<PLIHANDLE>(occ.m_hPlan), 3, 0, nullptr, &rect, caption.c_str());
        // The plot window is not shown by itself: a frame of its own shows it.
        if (window) ShowPlanPlot(window, rect, caption);
    };
}

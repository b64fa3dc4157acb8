// The vertical editor's long-section window.
#include "road/editor/LSDisplayForm.h"
#include "road/roaddata/RoadDataSeams.h"

#include "road/display/mapctrls.h"
#include "road/editor/EditRoadVerticalForm.h"
#include "road/editor/RoadCursor.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/StationMarks.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/LongSectionDrawing.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/PagedArray.h"
#include "road/reports/AlignmentReport.h"

namespace {

TLSDQMDisplayForm* g_lsWindow = nullptr;
// The section of the forms' settings that keeps the window's placement.
const char* const LongSectionPlacement = "EditVertical";

TDisplayManager& LSManager()
{
    if (!DisplayManager()) SetDisplayManager(new TDisplayManager());
    return *DisplayManager();
}

}  // namespace

TLSDQMDisplayForm::TLSDQMDisplayForm(TComponent* owner) : TDQMDisplayForm(owner)
{
    if (MapSurface) MapSurface->SquareAspect = false;
}

TLSDQMDisplayForm* OpenLongSectionWindow(const std::string& caption)
{
    if (g_lsWindow) {
        g_lsWindow->SetCaption(caption);
        g_lsWindow->Show();
        return g_lsWindow;
    }
    TDQMDisplayBaseForm* made = LSManager().CreateDisplay(
        [](TComponent* owner) -> TDQMDisplayBaseForm* { return new TLSDQMDisplayForm(owner); }, "LS", caption);
    g_lsWindow = dynamic_cast<TLSDQMDisplayForm*>(made);
    if (g_lsWindow) {
        // Where the user last had it.
        LSManager().RestoreWindowPos(g_lsWindow, LongSectionPlacement);
        g_lsWindow->Show();
        // Its Close greyed (the making of a window sets it from the manager's lock).
        g_lsWindow->SystemCloseEnabled = false;
        // A road drawn before the window opened: its layers shown and the view on it.
        ShowLongSectionLayers();
        FitLongSectionWindow();
    }
    return g_lsWindow;
}

TLSDQMDisplayForm* LongSectionWindow() { return g_lsWindow; }

void CloseLongSectionWindow()
{
    TLSDQMDisplayForm* w = g_lsWindow;
    if (!w) return;
    g_lsWindow = nullptr;
    LSManager().SaveWindowPos(w, LongSectionPlacement);
    w->SystemCloseEnabled = true;
    w->Close();
}

void InstallVerticalEditorDisplay()
{
    TEditVerticalHooks& h = EditVerticalHooks();
    if (!h.OpenLongSection) h.OpenLongSection = [](const std::string& caption) { OpenLongSectionWindow(caption); };
    if (!h.CloseLongSection) h.CloseLongSection = CloseLongSectionWindow;
    // A VIP of the edited entry drawn again in the long section, with its grade lines.
    if (!h.DrawVIPLines)
        h.DrawVIPLines = [](int vip) {
            const int entry = RoadEditState().currentEntry;
            const TPagedArrayHandle table = RoadModel().alignmentTable;
            if (vip < 1 || vip > PagedArrayHighestIndex(table) || entry < 0 || entry >= AlignmentCount) return;
            VertIPRecord current{};
            PagedArrayGet(table, vip, &current);
            DrawVIP(entry, vip, VertIPRecord{}, current, VertIPRecord{});
            // The long section's windows show the new design line at once, not at their next
            // opening.
            if (RoadDataSeams().RedrawLongSectionView) RoadDataSeams().RedrawLongSectionView();
        };
    // The horizontal curves of the edited entry marked in the long section at the design height:
    // the ends of each arc (style 2) and, with transition spirals, the start of the entry spiral
    // and the end of the exit spiral (style 1).
    if (!h.DrawCurveMarkers)
        h.DrawCurveMarkers = [] {
            const int entry = RoadEditState().currentEntry;
            if (entry < 0 || entry >= AlignmentCount) return;
            const TPagedArrayHandle table = RoadModel().alignmentTable;
            int n = RoadModel().ipChains[entry].first;
            for (int steps = 0; n > 0 && n <= PagedArrayHighestIndex(table) && steps < AlignmentRecords; ++steps) {
                HorizIPRecord ip{};
                ReadIPRecord(table, n, ip);
                if (ip.curveType != 3) {
                    for (const auto& [k, style] : {std::pair{1, 2}, std::pair{2, 2}, std::pair{0, 1}, std::pair{3, 1}}) {
                        if (style == 1 && ip.curveType == 0) continue;
                        AlignmentPosition at{};
                        at.station = static_cast<double>(IPElementStation(ip, k));
                        MarkStation(at, style);
                    }
                }
                n = ip.next;
            }
        };
    if (!h.WriteAlignmentReportBody)
        h.WriteAlignmentReportBody = [](std::FILE* file, int entry) { WriteAlignmentSection(file, entry, false); };
}

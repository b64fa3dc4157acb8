// The vertical editor's long-section window.
#include "road/editor/LSDisplayForm.h"

#include "road/display/mapctrls.h"
#include "road/editor/EditRoadVerticalForm.h"
#include "road/editor/RoadEditor.h"
#include "road/roaddata/LongSectionDrawing.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/PagedArray.h"
#include "road/reports/AlignmentReport.h"

namespace {

TLSDQMDisplayForm* g_lsWindow = nullptr;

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
        g_lsWindow->Show();
        // Its Close greyed (the making of a window sets it from the manager's lock).
        g_lsWindow->SystemCloseEnabled = false;
    }
    return g_lsWindow;
}

TLSDQMDisplayForm* LongSectionWindow() { return g_lsWindow; }

void CloseLongSectionWindow()
{
    TLSDQMDisplayForm* w = g_lsWindow;
    if (!w) return;
    g_lsWindow = nullptr;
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
        };
    if (!h.WriteAlignmentReportBody)
        h.WriteAlignmentReportBody = [](std::FILE* file, int entry) { WriteAlignmentSection(file, entry, false); };
}

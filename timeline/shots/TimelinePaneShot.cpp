// The timeline pane drawn into a picture through the raster backend: the host view over receiver
// data files with its ruler, label column and main view laid out by their splitters, the rows
// expanded and the first occupation selected; and, with --chart, the satellite chart of a
// satellite of the first file.
//   timeline_pane_shot OUT.png FILE.dat [FILE.dat ...]
//   timeline_pane_shot --chart SV OUT.png FILE.dat
#include "base/chart/Chart.h"
#include "components/ulvanta/Ulvanta.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/views/COmbrelLabelView.h"
#include "timeline/views/COmbrelMainView.h"
#include "timeline/views/CSatelliteSeries.h"
#include "timeline/views/CTickView.h"
#include "timeline/views/CTimelineView.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace pane_shot {

// The pane's origin in the host's client coordinates.
POINT Offset(CWnd& pane, CWnd& host)
{
    // Both client origins are mapped to the screen and subtracted, so the host's own place on the
    // screen cancels out. A pane at screen (140, 90) in a host at (100, 60) gives (40, 30).
    POINT a{0, 0}, b{0, 0};
    pane.ClientToScreen(&a);
    host.ClientToScreen(&b);
    return POINT{a.x - b.x, a.y - b.y};
}

// Returns 0 once the PNG is written and 1 when the data file cannot be read, the drawing device
// cannot be made or the PNG cannot be written. The strings must be loaded before the call, because
// the legend and the vertical title come from LoadStr.
int Chart(int sv, const char* out, const char* file)
{
    CSatelliteSeries series(sv, file, 1);
    if (series.Result()) {
        std::fprintf(stderr, "timeline_pane_shot: %s cannot be read (code %d)\n", file, series.Result());
        return 1;
    }
    const int width = 900, height = 420;
    const XrtHandle h = XrtCreate();
    XrtData* data = XrtMakeData(2, 2, 0, 0);
    // Each set is handed the addresses of the series' own arrays, so series must stay alive and
    // unresized until the chart has been drawn. The count comes from the first array of each pair,
    // so the second must hold at least as many values.
    data->sets[0] = XrtSet{static_cast<int>(series.m_Series[1].size()), series.m_Series[1].data(), series.m_Series[3].data()};
    data->sets[1] = XrtSet{static_cast<int>(series.m_Series[2].size()), series.m_Series[2].data(), series.m_Series[4].data()};
    XrtDataStyle l1, l2;
    l1.lineColor = l1.pointColor = RGB(0, 0, 255);
    l1.pointStyle = 3;
    l2.lineColor = RGB(0, 255, 0);
    l2.pointColor = RGB(255, 0, 255);
    l2.pointStyle = 3;
    XrtSetNthDataStyle(h, 0, &l1);
    XrtSetNthDataStyle(h, 1, &l2);
    XrtSetNthSetLabel(h, 0, LoadStr(32373));
    XrtSetNthSetLabel(h, 1, LoadStr(32374));
    XrtSetValues(h, XRT_LEGEND_SHOW, 1);
    XrtSetValues(h, XRT_X_GRID, 1);
    XrtSetValues(h, XRT_Y_GRID, 1);
    XrtSetText(h, XRT_Y_TITLE, LoadStr(32457));
    XrtSetText(h, XRT_X_TITLE, "Seconds since the first epoch");
    char header[64];
    std::snprintf(header, sizeof header, "Satellite %d", sv);
    XrtSetText(h, XRT_HEADER_STRINGS, header);
    // The handle receives the address of the data block as an integer, so the block must outlive
    // the drawing. Below, the handle is destroyed first and the block after it.
    XrtSetValues(h, XRT_DATA, reinterpret_cast<std::intptr_t>(data));
    auto bits = std::make_shared<Bitmap>();
    bits->width = width;
    bits->height = height;
    bits->pixels.assign(static_cast<std::size_t>(width) * height, 0xFFFFFF);
    CDC dc;
    if (!dc.CreateFromDriver(gdi::MakeRasterDriver(bits))) return 1;
    XrtDrawToDC(h, &dc, 3, 4, 0, 0, width, height);
    // The PNG is made from bits and not from the device, so pending drawing has to reach the
    // pixels first.
    dc.Driver()->Flush();
    XrtDestroy(h);
    XrtDestroyData(data);
    std::string error;
    if (!gdi::WritePng(*bits, out, &error)) {
        std::fprintf(stderr, "timeline_pane_shot: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace pane_shot

// Returns 0 on success, 1 when a resource, file, window or device fails, and 2 for too few
// arguments.
int main(int argc, char** argv)
{
    std::string error;
    const tStringTable* strings = tResourceModules::LoadLibrary("solvane/SolvaneRes", &error);
    // When the string table fails, the second load is not attempted, so error still holds the
    // message of the first failure.
    if (!strings || !CUiResources::LoadLibrary("solvane/Solvane", &error)) {
        std::fprintf(stderr, "timeline_pane_shot: %s\n", error.c_str());
        return 1;
    }
    tResourceModules::AddExtension(strings);
    // The display settings and converters the time boxes show their times with.
    tTypeSettings types;
    tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
    // The chart mode takes exactly five arguments and is tested before the general form, which
    // would otherwise read "--chart" as the output name and the rest as data files.
    if (argc == 5 && std::strcmp(argv[1], "--chart") == 0) return pane_shot::Chart(std::atoi(argv[2]), argv[3], argv[4]);
    if (argc < 3) {
        std::fprintf(stderr, "usage: timeline_pane_shot OUT.png FILE.dat [FILE.dat ...]\n"
                             "       timeline_pane_shot --chart SV OUT.png FILE.dat\n");
        return 2;
    }
    // Declared before the document, which is given its address, so the group is destroyed after
    // the document.
    Cdgroupobj group;
    for (int k = 2; k < argc; ++k) {
        try {
            // An unreadable file makes the constructor throw a 16-bit code, and one such file ends
            // the whole run. The surveys are moved out because this file object dies at the end of
            // each pass.
            Cdgroupobj file(argv[k]);
            for (auto& survey : file.surveys) group.surveys.push_back(std::move(survey));
        } catch (std::int16_t code) {
            std::fprintf(stderr, "timeline_pane_shot: %s cannot be read (code %d)\n", argv[k], code);
            return 1;
        }
    }
    // The first row is taken further down without a test for an empty list, so a group with no
    // surveys must stop here.
    if (group.surveys.empty()) return 1;
    const int width = 1200, height = 520;
    CTimelineDoc doc;
    // The document is a local variable, so it must not delete itself when its last view closes, as
    // an MFC document otherwise does.
    doc.m_bAutoDelete = FALSE;
    auto* frame = new CFrameWnd;
    if (!frame->Create(nullptr, "Survey", WS_OVERLAPPEDWINDOW, CRect(0, 0, width, height), nullptr)) return 1;
    auto* host = new CTimelineView;
    CCreateContext context;
    context.m_pCurrentDoc = &doc;
    if (!host->CreateView(frame, 1, &context)) return 1;
    host->MoveWindow(0, 0, width, height, FALSE);
    doc.OnNewDocument();
    doc.SetDataGroup(&group);
    doc.m_bShowOccupations = doc.m_bShowEvents = doc.m_bShowBaselines = doc.m_bShowKinematic = 1;
    doc.m_bShowAntennas = doc.m_bShowSatellites = doc.m_bShowEphemerides = 1;
    host->OnInitialUpdate();
    doc.SetDataGroup(&group);
    for (POSITION pos = doc.Rows().GetHeadPosition(); pos;) {
        auto* row = static_cast<Cvrowobj*>(doc.Rows().GetNext(pos));
        if (row->GetRowState() != 2) row->ToggleExpand();
    }
    // Stacking waits until the loop has put the rows in their final state.
    doc.StackRows();
    doc.SetScale(width - 123, 1);
    doc.SetZoom(doc.m_dZoom, 0, 0);
    auto* first = static_cast<Cvrowobj*>(doc.Rows().GetHead());
    auto* survey = static_cast<Cvsurvobj*>(first->m_surveys.GetHead());
    // Without a survey or an occupation nothing is selected, and the picture is still drawn.
    if (survey && !survey->m_occs.IsEmpty()) doc.AddToSelection(static_cast<Cviewobj*>(survey->m_occs.GetHead()), 0);
    CTickView* ruler = host->Ruler();
    COmbrelMainView* main = host->MainView();
    COmbrelLabelView* labels = host->LabelView();
    if (!ruler || !main || !labels) return 1;
    ruler->OnInitialUpdate();

    auto bits = std::make_shared<Bitmap>();
    bits->width = width;
    bits->height = height;
    // This grey stays visible between the panes, since each pane paints just its own rectangle
    // white.
    bits->pixels.assign(static_cast<std::size_t>(width) * height, 0xC0C0C0);
    CDC dc;
    if (!dc.CreateFromDriver(gdi::MakeRasterDriver(bits))) return 1;
    // Draws one view as if it had the device to itself. A view 1000 by 400 at (123, 40) is clipped
    // to x 123 to 1123 and y 40 to 440, and its own point (0, 0) lands at (123, 40). Restoring the
    // device afterwards removes the clip and the origin, which would otherwise cut off the next
    // pane.
    const auto pane = [&](CWnd& view, const auto& draw) {
        const POINT at = pane_shot::Offset(view, *host);
        CRect client;
        view.GetClientRect(&client);
        const int saved = dc.SaveDC();
        CRgn clip;
        clip.CreateRectRgn(at.x, at.y, at.x + client.Width(), at.y + client.Height());
        dc.SelectClipRgn(&clip);
        // The fill comes before the origin moves, so it uses picture coordinates; after the move
        // the offset would be added twice.
        dc.FillSolidRect(at.x, at.y, client.Width(), client.Height(), RGB(255, 255, 255));
        dc.SetViewportOrg(at.x, at.y);
        draw();
        dc.RestoreDC(saved);
    };
    pane(*ruler, [&] {
        ruler->OnDraw(&dc);
        // The boxes as the front end shows them: their texts at their rectangles.
        for (CTimeEdit* box : {&ruler->StartBox(), &ruler->EndBox()}) {
            CRect r;
            box->GetWindowRect(&r);
            dc.FillSolidRect(&r, RGB(255, 255, 255));
            dc.Rectangle(&r);
            CString text;
            box->GetWindowText(text);
            dc.TextOut(r.left + 2, r.top, text.GetString(), text.GetLength());
        }
    });
    // The labels scroll with the main view's rows.
    const POINT scroll = main->GetScrollPosition32();
    pane(*labels, [&] {
        // This replaces the origin the pane helper has just set, while its clip stays, so scrolled
        // labels cannot spill over the ruler. With the pane at y 40 and a scroll of 100 the origin
        // is -60, and a row at y 100 appears at y 40.
        dc.SetViewportOrg(pane_shot::Offset(*labels, *host).x, pane_shot::Offset(*labels, *host).y - scroll.y);
        labels->OnDraw(&dc);
    });
    pane(*main, [&] { main->OnDraw(&dc); });
    dc.Driver()->Flush();
    // The host goes before the frame, because destroying a parent window destroys its children too
    // and would leave host dangling. Both go while doc still exists.
    host->DestroyWindow();
    frame->DestroyWindow();
    doc.DropRows();
    // The output name is first used here, so a run that failed earlier has not touched that file.
    if (!gdi::WritePng(*bits, argv[1], &error)) {
        std::fprintf(stderr, "timeline_pane_shot: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// The timeline's rows drawn through the raster backend into a PNG: the receiver data files given
// (each read on its own, one survey a file), their rows expanded with every display filter on, a
// span selection over two satellites of the first file for ten minutes from ten minutes in, the
// label column at the left and the main view beside it, over the first hour.
//
//     timeline_rows_shot OUT.png FILE.dat [FILE.dat ...]
#include "components/ulvanta/Ulvanta.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/objects/Cvgpsobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/Cvsvrowobj.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: timeline_rows_shot OUT.png FILE.dat [FILE.dat ...]\n");
        return 2;
    }
    std::string error;
    const tStringTable* strings = tResourceModules::LoadLibrary("solvane/SolvaneRes", &error);
    if (!strings || !CUiResources::LoadLibrary("solvane/Solvane", &error)) {
        std::fprintf(stderr, "timeline_rows_shot: %s\n", error.c_str());
        return 1;
    }
    tResourceModules::AddExtension(strings);
    Cdgroupobj group;
    for (int k = 2; k < argc; ++k) {
        try {
            Cdgroupobj file(argv[k]);
            for (auto& survey : file.surveys) group.surveys.push_back(std::move(survey));
        } catch (std::int16_t code) {
            std::fprintf(stderr, "timeline_rows_shot: %s cannot be read (code %d)\n", argv[k], code);
            return 1;
        }
    }
    if (group.surveys.empty()) return 1;
    CTimelineDoc doc;
    doc.OnNewDocument();
    doc.SetDataGroup(&group);
    doc.m_bShowOccupations = doc.m_bShowEvents = doc.m_bShowBaselines = doc.m_bShowKinematic = 1;
    doc.m_bShowAntennas = doc.m_bShowSatellites = doc.m_bShowEphemerides = 1;
    const int width = 1200, labels = doc.m_nLabelWidth;
    const double start = group.GetStartTime();
    doc.m_StartTime = start;
    doc.m_dSecPerPixel = 3600.0 / width;
    for (POSITION pos = doc.Rows().GetHeadPosition(); pos;) {
        auto* row = static_cast<Cvrowobj*>(doc.Rows().GetNext(pos));
        if (row->GetRowState() != 2) row->ToggleExpand();
        row->UpdateExtent();
    }
    // A span selection over the first two satellites the first file tracks ten minutes in, for
    // ten minutes.
    auto* first = static_cast<Cvrowobj*>(doc.Rows().GetHead());
    auto* survey = static_cast<Cvsurvobj*>(first->m_surveys.GetHead());
    const double from = start + 600, to = start + 1200;
    std::vector<const RECT*> tracked;
    for (POSITION pos = survey->m_svRows.GetHeadPosition(); pos && tracked.size() < 2;) {
        auto* svRow = static_cast<Cvsvrowobj*>(survey->m_svRows.GetNext(pos));
        for (POSITION s = svRow->m_spans.GetHeadPosition(); s;) {
            auto* span = static_cast<Cvgpsobj*>(svRow->m_spans.GetNext(s));
            if (span->m_pGps->GetStartTime(1) <= from && span->m_pGps->GetStopTime(1) >= to) {
                tracked.push_back(&svRow->m_rcExtent);
                break;
            }
        }
    }
    if (tracked.size() == 2)
        if (Cvspanselobj* selection = survey->SelectSpans(nullptr, from, to, tracked[0]->top, tracked[1]->bottom))
            selection->Select(0, 0);
    int height = 0;
    for (POSITION pos = doc.Rows().GetHeadPosition(); pos;)
        height = std::max(height, static_cast<int>(static_cast<Cviewobj*>(doc.Rows().GetNext(pos))->m_rcExtent.bottom));
    height += 10;
    auto bits = std::make_shared<Bitmap>();
    bits->width = labels + width;
    bits->height = height;
    bits->pixels.assign(static_cast<std::size_t>(bits->width) * static_cast<std::size_t>(height), 0xFFFFFF);
    CDC dc;
    if (!dc.CreateFromDriver(gdi::MakeRasterDriver(bits))) return 1;
    CRgn labelPane, mainPane;
    labelPane.CreateRectRgn(0, 0, labels, height);
    dc.SelectClipRgn(&labelPane);
    for (POSITION pos = doc.Rows().GetHeadPosition(); pos;)
        static_cast<Cvrowobj*>(doc.Rows().GetNext(pos))->DrawRow(&dc, kInvLabel);
    mainPane.CreateRectRgn(labels, 0, labels + width, height);
    dc.SelectClipRgn(&mainPane);
    dc.SetViewportOrg(labels, 0);
    for (POSITION pos = doc.Rows().GetHeadPosition(); pos;)
        static_cast<Cvrowobj*>(doc.Rows().GetNext(pos))->DrawRow(&dc, kInvMain);
    dc.Driver()->Flush();
    doc.DropRows();
    if (!gdi::WritePng(*bits, argv[1], &error)) {
        std::fprintf(stderr, "timeline_rows_shot: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

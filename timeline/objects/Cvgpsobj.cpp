/*
 * Draws satellite data spans on the timeline and applies deletion, exclusion and time-window edits
 * to them. A span object wraps one data record: its state changes go to the record's flags as well
 * as to the view object, and drawing reads the record back to choose lines and colours. A
 * selection keeps a list of spans it does not delete, the satellite ids found among them, and one
 * time window. Deleting or undeleting through a selection first has the tracking row cut the spans
 * at the window, then works on the inner pieces. A selection lives as a child of its survey, which
 * deletes it once it is deselected with no dialog open or has lost its last span.
 */
#include "timeline/objects/Cvgpsobj.h"

#include "components/ulvanta/Ulvanta.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/Cvsvrowobj.h"
#include "timeline/model/tTimelineSeams.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/SysColor.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <string>
#include <vector>

Cvgpsobj::Cvgpsobj(Cvsvrowobj* svRow, Cdgpsobj* gps, CTimelineDoc* doc, int y)
    : Cviewobj(doc, gps), m_pGps(gps), m_pSvRow(svRow)
{
    m_nKind = kVoGpsSpan;
    m_nClassNo = 20;
    m_bCanRemove = 0;
    // The band runs from y down by one satellite row height. Only here are vertical limits passed
    // to TimeToExtent; UpdateExtent later passes the times alone.
    const int bottom = y + doc->SvRowHeight();
    TimeToExtent(CTimePlus(gps->GetStartTime(1)), CTimePlus(gps->GetStopTime(1)), &y, &bottom);
    // A span the surveyor disabled observables of is shown deleted.
    if (gps->OwnDisabledMask() != 0) m_bDeleted = 1;
}

Cvsurvobj* Cvgpsobj::GetSurveyObject() { return m_pSvRow ? m_pSvRow->GetSurveyObject() : nullptr; }

Cvrowobj* Cvgpsobj::GetRowObject() { return m_pSvRow ? m_pSvRow->GetRowObject() : nullptr; }

void Cvgpsobj::UpdateExtent()
{
    TimeToExtent(CTimePlus(m_pGps->GetStartTime(1)), CTimePlus(m_pGps->GetStopTime(1)), nullptr, nullptr);
}

void Cvgpsobj::MarkAsDeleted()
{
    if (m_pGps) m_pGps->SetAllFlags(1, WritesRows());
    Cviewobj::MarkAsDeleted();
}

void Cvgpsobj::UnDelete()
{
    if (m_pGps) m_pGps->SetAllFlags(0, WritesRows());
    Cviewobj::UnDelete();
}

void Cvgpsobj::MarkAsExcluded()
{
    if (m_pGps) m_pGps->SetExcludedByWindow(1, WritesRows());
    Cviewobj::MarkAsExcluded();
}

// Clears the excluded mark itself instead of going through the base class. The window's exclusion
// is lifted from the record first, and the record is undeleted only if the span is not also marked
// deleted, so an earlier deletion outlives a trip out of the window and back.
void Cvgpsobj::UnExclude()
{
    Invalidate(kInvOwnPane);
    m_bExcluded = 0;
    if (!m_pGps) return;
    m_pGps->SetExcludedByWindow(0, WritesRows());
    if (!m_bDeleted) m_pGps->UnDelete();
}

void Cvgpsobj::SetDeletedFromDialog(int enable)
{
    // Only the look: the observable dialog has written the flags it means, and the delete
    // toggle's own write would disable every observable of the span.
    Invalidate(kInvOwnPane);
    // Only the value 1 means enabled; any other value shows the span as deleted. The data object
    // is then marked directly, bypassing this class's MarkAsDeleted and UnDelete because those
    // call SetAllFlags.
    m_bDeleted = enable == 1 ? 0 : 1;
    if (m_pData) {
        if (m_bDeleted) m_pData->MarkAsDeleted();
        else m_pData->UnDelete();
    }
}

void Cvgpsobj::RefreshFromData()
{
    // The record is reloaded before the extent is computed, since the extent comes from the
    // record's start and stop times.
    if (!m_pGps) return;
    m_pGps->RefreshData();
    UpdateExtent();
    Invalidate(kInvOwnPane);
}

// Neighbours without a record never match. Besides the code, the two phase flags and the eight
// observable flags, count5 must also agree, so two spans that differ only in count5 are not
// joined.
BOOL Cvgpsobj::SameState(const Cvgpsobj& other) const
{
    if (m_bExcluded != other.m_bExcluded || m_bDeleted != other.m_bDeleted) return FALSE;
    if (!m_pGps || !other.m_pGps) return FALSE;
    const gpsobinfo_t& a = m_pGps->data_;
    const gpsobinfo_t& b = other.m_pGps->data_;
    if (a.code != b.code || a.flag1 != b.flag1 || a.flag2 != b.flag2 || a.count5 != b.count5) return FALSE;
    for (int k = 0; k < 8; ++k)
        if (a.flags[k] != b.flags[k]) return FALSE;
    return TRUE;
}

// ---- Drawing a span

namespace timeline_spans {

// A solid geometric pen with flat ends.
void MakePen(CPen& pen, int width, COLORREF colour)
{
    // Flat ends need a geometric pen, which takes its colour from a brush. With them a 2 or 3 unit
    // wide line stops at the span's end instead of bulging into the neighbouring span.
    LOGBRUSH brush{BS_SOLID, colour, 0};
    pen.CreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_SOLID, width, &brush);
}

void Line(CDC* dc, CPen& pen, int left, int right, int y)
{
    dc->SelectObject(&pen);
    dc->MoveTo(left, y);
    dc->LineTo(right, y);
}

void Tick(CDC* dc, CPen& pen, int x, int from, int to)
{
    dc->SelectObject(&pen);
    dc->MoveTo(x, from);
    dc->LineTo(x, to);
}

// The extent limited to the clip box (a few units beyond it), so that far-off ends stay drawable.
RECT Limited(CDC* dc, const RECT& extent)
{
    // Only left and right are limited. With a clip box from 100 to 500, an extent from -20000 to
    // 300 becomes 92 to 300; the 8 spare units keep the artificial end out of sight.
    RECT clip{};
    dc->GetClipBox(&clip);
    RECT r = extent;
    r.left = std::max(r.left, clip.left - 8);
    r.right = std::min(r.right, clip.right + 8);
    return r;
}

} // namespace timeline_spans

void Cvgpsobj::Draw(CDC* dc)
{
    if (!dc || !m_pGps || !m_pDoc || !m_pDoc->m_bShowSatellites || m_bRemoved) return;
    using namespace timeline_spans;
    const gpsobinfo_t& g = m_pGps->data_;
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    // The pens are declared before SaveDC and outlive RestoreDC, so none is still selected into
    // the device context when it is destroyed.
    CPen phase, widePhase, pCode, caCode, offPhase, offWidePhase, offCode;
    MakePen(phase, 2, RGB(0, 0, 0));
    MakePen(widePhase, 3, RGB(0, 0, 0));
    MakePen(pCode, 1, RGB(0, 255, 0));
    MakePen(caCode, 1, RGB(255, 0, 0));
    MakePen(offPhase, 2, grey);
    MakePen(offWidePhase, 3, grey);
    MakePen(offCode, 1, grey);
    const int saved = dc->SaveDC();
    const RECT r = Limited(dc, m_rcExtent);
    // Every line has a fixed offset from the top of the band: L1 phase at 5, L1 code at 7, L2
    // phase at 13 and L2 code at 15. Changing the satellite row height does not move them.
    const int top = r.top;
    // What the tracking record tells: L1 phase (flag1), L2 phase (flag2), the code kind (code 1
    // dual-frequency: L1 P code and L2 P code, else C/A code on L1 only), and the loss-of-lock
    // marks as the L1 status.
    const bool l1Phase = g.flag1 != 0, l2Phase = g.flag2 != 0;
    const int l1Type = g.code == 1 ? 1 : 2;
    const bool l2Code = g.code == 1;
    const int l1Status = g.count2 > 0 ? 1 : 0;
    const int l2Status = 0;
    // This pen also draws the loss-of-lock tick, so the tick turns grey together with a disabled
    // L1 phase line.
    CPen& l1PhasePen = m_pGps->IsDisabled(kUlvantaL1Phase) ? offPhase : phase;
    if (l1Phase) Line(dc, l1PhasePen, r.left, r.right, top + 5);
    if (l1Type == 1) Line(dc, m_pGps->IsDisabled(kUlvantaL1PCode) ? offCode : pCode, r.left, r.right, top + 7);
    if (l1Type == 2) Line(dc, m_pGps->IsDisabled(kUlvantaL1CACode) ? offCode : caCode, r.left, r.right, top + 7);
    // The tick stands at the true start of the span, not at the limited left edge. A span that
    // begins outside the view therefore shows no false mark at the border.
    if (l1Status == 1) Tick(dc, l1PhasePen, m_rcExtent.left, top + 5, top + 1);
    if (l1Status == 2) Tick(dc, l1PhasePen, m_rcExtent.left, top + 7, top + 10);
    const bool l2Off = m_pGps->IsDisabled(kUlvantaL2Phase) != 0;
    const int l2PhaseType = 1;
    if (l2Phase)
        Line(dc, l2Off ? (l2PhaseType == 1 ? offWidePhase : offPhase) : (l2PhaseType == 1 ? widePhase : phase), r.left,
             r.right, top + 13);
    if (l2Code) Line(dc, m_pGps->IsDisabled(kUlvantaL2Code) ? offCode : pCode, r.left, r.right, top + 15);
    if (l2Status != 0) Tick(dc, l2Off ? offPhase : phase, m_rcExtent.left, top + 14, top + 19);
    dc->RestoreDC(saved);
}

// ---- Span selections

namespace timeline_spans {

// Needs a span with a record; the pointer is not checked here, so callers test m_pGps first where
// it may be null.
CTimePlus StartOf(const Cvgpsobj* span) { return CTimePlus(span->m_pGps->GetStartTime(1)); }
CTimePlus StopOf(const Cvgpsobj* span) { return CTimePlus(span->m_pGps->GetStopTime(1)); }

std::string SvidOf(const Cvgpsobj* span)
{
    return span->m_pSvRow && span->m_pSvRow->m_pSv ? span->m_pSvRow->m_pSv->GetSVID() : std::string();
}

} // namespace timeline_spans

Cvspanselobj::Cvspanselobj(CTimelineDoc* doc, Cvsurvobj* survey, const CTimePlus& start, const CTimePlus& stop)
    : Cviewobj(doc, nullptr), m_tStart(start), m_tStop(stop), m_pSurvey(survey)
{
    m_nKind = kVoSpanSelection;
    m_nClassNo = 20;
    m_bCanRemove = 0;
    TimeToExtent(start, stop, nullptr, nullptr);
}

Cvspanselobj::Cvspanselobj(Cvsurvobj* survey, CTimelineDoc* doc, Cvgpsobj* span, const CTimePlus& start,
                           const CTimePlus& stop, CObList* spans)
    : Cvspanselobj(doc, survey, start, stop)
{
    // A given span wins over the other arguments: its own start and stop replace the passed times,
    // and the passed list is ignored. The temporary list is enough because SetSpans copies the
    // pointers.
    if (span && span->m_pGps) {
        CObList one;
        one.AddTail(span);
        SetSpans(timeline_spans::StartOf(span), timeline_spans::StopOf(span), &one);
    } else {
        SetSpans(start, stop, spans);
    }
}

Cvspanselobj::~Cvspanselobj()
{
    if (m_pDialog) CloseDialog();
}

Cvrowobj* Cvspanselobj::GetRowObject() { return m_pSurvey ? m_pSurvey->GetRowObject() : nullptr; }

void Cvspanselobj::RecomputeExtent()
{
    // Top and bottom are saved before the times are converted, so a selection without spans keeps
    // its vertical place. Otherwise they enclose all spans: rows at 40 to 60 and 80 to 100 give 40
    // to 100.
    const int keepTop = m_rcExtent.top, keepBottom = m_rcExtent.bottom;
    TimeToExtent(m_tStart, m_tStop, nullptr, nullptr);
    int top = 99999, bottom = 0;
    for (POSITION pos = m_spans.GetHeadPosition(); pos;) {
        const RECT& e = static_cast<Cviewobj*>(m_spans.GetNext(pos))->m_rcExtent;
        top = std::min(top, static_cast<int>(e.top));
        bottom = std::max(bottom, static_cast<int>(e.bottom));
    }
    m_rcExtent.top = m_spans.IsEmpty() ? keepTop : top;
    m_rcExtent.bottom = m_spans.IsEmpty() ? keepBottom : bottom;
}

void Cvspanselobj::SetSpans(const CTimePlus& start, const CTimePlus& stop, CObList* spans)
{
    m_tStart = start;
    m_tStop = stop;
    if (spans) {
        m_spans.RemoveAll();
        m_svids.RemoveAll();
        for (POSITION pos = spans->GetHeadPosition(); pos;) {
            auto* span = static_cast<Cvgpsobj*>(spans->GetNext(pos));
            // Null entries and repeats are skipped, so each span is listed once; several spans of
            // one satellite share a single id.
            if (!span || m_spans.Find(span)) continue;
            m_spans.AddTail(span);
            const CString id(timeline_spans::SvidOf(span).c_str());
            if (!m_svids.Find(id)) m_svids.AddTail(id);
        }
    }
    // An empty selection counts as not deleted, and one undeleted span is enough to make the whole
    // selection undeleted.
    int all = m_spans.IsEmpty() ? 0 : 1;
    for (POSITION pos = m_spans.GetHeadPosition(); pos && all;)
        if (!static_cast<Cviewobj*>(m_spans.GetNext(pos))->m_bDeleted) all = 0;
    m_bDeleted = all;
    RecomputeExtent();
}

short Cvspanselobj::AddSpan(Cvgpsobj* span, const CTimePlus* start, const CTimePlus* stop)
{
    if (!span || !span->m_pGps) return 1;
    if (m_spans.Find(span)) return 2;
    // A span already listed returns before this point and leaves the times alone. Otherwise the
    // new window is stored before the overlap test, so it stays in force even when the span is
    // then refused with 1.
    if (start && !start->IsNull()) {
        m_tStart = *start;
        if (stop && !stop->IsNull()) m_tStop = *stop;
        TimeToExtent(m_tStart, m_tStop, nullptr, nullptr);
    }
    const CTimePlus a = timeline_spans::StartOf(span), b = timeline_spans::StopOf(span);
    // Touching the window is not overlapping it. For a window from 100 to 200, spans 50 to 100 and
    // 200 to 250 are refused, while 150 to 300 is taken by its start and 50 to 300 because it
    // covers the window.
    const bool startsIn = a >= m_tStart && a < m_tStop;
    const bool stopsIn = b > m_tStart && b <= m_tStop;
    const bool covers = a <= m_tStart && b >= m_tStop;
    if (!startsIn && !stopsIn && !covers) return 1;
    m_spans.AddTail(span);
    const RECT& e = span->m_rcExtent;
    // The first span replaces the vertical limits outright, because those of an empty selection do
    // not come from any span; later spans can only widen them.
    if (m_spans.GetCount() == 1) {
        m_rcExtent.top = e.top;
        m_rcExtent.bottom = e.bottom;
    } else {
        m_rcExtent.top = std::min(m_rcExtent.top, e.top);
        m_rcExtent.bottom = std::max(m_rcExtent.bottom, e.bottom);
    }
    const CString id(timeline_spans::SvidOf(span).c_str());
    if (!m_svids.Find(id)) m_svids.AddTail(id);
    return 0;
}

BOOL Cvspanselobj::RemoveSatellite(const char* svid, int notifyDialog)
{
    const std::string id = svid ? svid : "";
    for (POSITION pos = m_spans.GetHeadPosition(); pos;) {
        // The position is kept because GetNext moves on before the node is removed; pos already
        // points to the next node and stays valid.
        const POSITION at = pos;
        auto* span = static_cast<Cvgpsobj*>(m_spans.GetNext(pos));
        if (timeline_spans::SvidOf(span) == id) m_spans.RemoveAt(at);
    }
    int top = 99999, bottom = 0;
    for (POSITION pos = m_spans.GetHeadPosition(); pos;) {
        const RECT& e = static_cast<Cviewobj*>(m_spans.GetNext(pos))->m_rcExtent;
        top = std::min(top, static_cast<int>(e.top));
        bottom = std::max(bottom, static_cast<int>(e.bottom));
    }
    // The dialog must be told before the selection can be removed below, since the call uses
    // members of this object.
    if (m_pDialog && notifyDialog)
        if (const auto& drop = tTimelineSeams::Get().observableDialogRemoveSatellite) drop(*m_pDoc, *m_pDialog, id.c_str());
    if (!m_spans.IsEmpty()) {
        m_rcExtent.top = top;
        m_rcExtent.bottom = bottom;
        if (const POSITION at = m_svids.Find(CString(id.c_str()))) m_svids.RemoveAt(at);
    } else if (m_pSurvey) {
        // After this call no member may be touched; only the constant result is returned.
        m_pSurvey->RemoveChild(this);   // deletes the selection
    }
    return TRUE;
}

// Cuts at the start first, then at the stop, each time keeping the inner piece. A span from 100 to
// 400 with a window from 200 to 300 becomes 200 to 400, then 200 to 300. Each piece takes over the
// list node of the one it replaces, so order and count stay the same. If the row returns no piece,
// the uncut span stays in the list and is what the caller gets.
Cvgpsobj* Cvspanselobj::ClipSpan(Cvgpsobj* span, const CTimePlus& start, const CTimePlus& stop)
{
    const POSITION at = span ? m_spans.Find(span) : nullptr;
    if (!at || !span->m_pSvRow) return nullptr;
    Cvsvrowobj* row = span->m_pSvRow;
    Cvgpsobj* inside = span;
    if (timeline_spans::StartOf(inside) < start) {
        if (Cvgpsobj* later = row->SplitSpan(inside, start.GetTime(), 2)) {
            inside = later;
            m_spans.SetAt(at, inside);
        }
    }
    if (timeline_spans::StopOf(inside) > stop) {
        if (Cvgpsobj* earlier = row->SplitSpan(inside, stop.GetTime(), 1)) {
            inside = earlier;
            m_spans.SetAt(at, inside);
        }
    }
    return inside;
}

void Cvspanselobj::Draw(CDC* dc)
{
    if (!dc || !m_pDoc || !m_pDoc->m_bShowSatellites) return;
    const int saved = dc->SaveDC();
    CPen pen(PS_SOLID, 1, GetSysColor(m_bSelected ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    // The hollow brush leaves the spans inside the frame visible.
    dc->SelectStockObject(NULL_BRUSH);
    dc->SelectObject(&pen);
    const RECT r = timeline_spans::Limited(dc, m_rcExtent);
    dc->Rectangle(&r);
    dc->RestoreDC(saved);
}

void Cvspanselobj::Deselect(int notify)
{
    Cviewobj::Deselect(notify);
    // With a dialog open the selection stays alive, because the dialog still works on it.
    // Otherwise it is deleted here, so this has to remain the last statement.
    if (!m_pDialog && m_pSurvey) m_pSurvey->RemoveChild(this);
}

void Cvspanselobj::MarkAsDeleted()
{
    // The loop works on a copy because ClipSpan swaps entries in m_spans. Spans already deleted
    // are skipped and so are not cut needlessly.
    std::vector<Cvgpsobj*> spans;
    for (POSITION pos = m_spans.GetHeadPosition(); pos;) spans.push_back(static_cast<Cvgpsobj*>(m_spans.GetNext(pos)));
    for (Cvgpsobj* span : spans)
        if (!span->m_bDeleted)
            if (Cvgpsobj* inside = ClipSpan(span, m_tStart, m_tStop)) inside->MarkAsDeleted();
    Cviewobj::MarkAsDeleted();
}

void Cvspanselobj::UnDelete()
{
    std::vector<Cvgpsobj*> spans;
    for (POSITION pos = m_spans.GetHeadPosition(); pos;) spans.push_back(static_cast<Cvgpsobj*>(m_spans.GetNext(pos)));
    for (Cvgpsobj* span : spans)
        if (span->m_bDeleted)
            if (Cvgpsobj* inside = ClipSpan(span, m_tStart, m_tStop)) inside->UnDelete();
    Cviewobj::UnDelete();
}

void Cvspanselobj::UnDeleteIfDeleted()
{
    // Each span gets the call whole, without being cut; UnDelete then clips and restores those
    // still marked deleted.
    for (POSITION pos = m_spans.GetHeadPosition(); pos;) static_cast<Cviewobj*>(m_spans.GetNext(pos))->UnDeleteIfDeleted();
    UnDelete();
}

CWnd* Cvspanselobj::OpenDialog(CWnd* parent)
{
    const auto& open = tTimelineSeams::Get().openObservableDialog;
    if (!open || !m_pDoc) return nullptr;
    // The current dialog pointer is handed in and replaced by the one that comes back. The method
    // itself returns null even on success, so m_pDialog and m_bDialogOpen tell whether a dialog is
    // open.
    m_pDialog = open(*m_pDoc, *this, m_pDialog, parent);
    m_bDialogOpen = m_pDialog ? 1 : 0;
    return nullptr;
}

void Cvspanselobj::CloseDialog()
{
    if (m_pDialog)
        if (const auto& close = tTimelineSeams::Get().closeObservableDialog; close && m_pDoc) close(*m_pDoc, *m_pDialog);
    // The pointer and the mark are cleared even when no close handler is installed, so a second
    // call does nothing more.
    m_pDialog = nullptr;
    m_bDialogOpen = 0;
}

// Follows the times only; unlike RecomputeExtent it does not look at the spans for top and bottom.
void Cvspanselobj::UpdateExtent() { TimeToExtent(m_tStart, m_tStop, nullptr, nullptr); }

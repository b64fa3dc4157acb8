/*
 * Draws one satellite's tracking as a row of data spans and ephemeris markers, and the label that
 * stands for that satellite across the surveys of a receiver. The row owns its view objects, while
 * the data under its spans belongs to the satellite's tracking list, so cuts and joins change both
 * lists together. Spans are kept in time order from construction on, because joining compares
 * neighbours. A label merely refers to rows: it puts them on its own line and passes deletion on
 * to those of the current survey, or to all of them when no survey is current.
 */
#include "timeline/objects/Cvsvrowobj.h"

#include "components/ulvanta/Ulvanta.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/objects/Cvantobj.h"
#include "timeline/objects/Cvgpsobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/model/tTimelineSeams.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/Geometry.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/UiThread.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <vector>

// The satellite must not be null, since its ephemerides and tracking are read at once.
Cvsvrowobj::Cvsvrowobj(CTimelineDoc* doc, Cvsurvobj* survey, Cdsvobj* sv, int y)
    : Cviewobj(doc, sv), m_pSv(sv), m_pSurvey(survey), m_nTop(y)
{
    m_nKind = kVoSvRow;
    m_nClassNo = 19;
    m_bCanRemove = 0;
    m_bCanDelete = 0;
    for (auto& eph : sv->ephemerides) m_ephs.AddTail(new Cvephobj(this, eph.get(), doc, y));
    std::vector<Cdgpsobj*> spans;
    for (auto& gps : sv->tracking) spans.push_back(gps.get());
    // Ties stay in tracking order. JoinSpans compares a span just with the one after it and would
    // miss touching pairs in an unsorted list.
    std::stable_sort(spans.begin(), spans.end(),
                     [](Cdgpsobj* a, Cdgpsobj* b) { return a->GetStartTime(1) < b->GetStartTime(1); });
    for (Cdgpsobj* gps : spans) {
        m_spans.AddTail(new Cvgpsobj(this, gps, doc, y));
        const CTimePlus start(gps->GetStartTime(1)), stop(gps->GetStopTime(1));
        // A null time means none seen yet, so the first span sets both ends; spans 50 to 80 and 60
        // to 120 give 50 to 120. A row without spans keeps null times.
        if (m_tFirst.IsNull() || start < m_tFirst) m_tFirst = start;
        if (m_tLast.IsNull() || stop > m_tLast) m_tLast = stop;
    }
    const int bottom = y + doc->SvRowHeight();
    TimeToExtent(m_tFirst, m_tLast, &y, &bottom);
}

// The lists hold plain pointers, so the views are deleted here; the data objects stay with the
// satellite.
Cvsvrowobj::~Cvsvrowobj()
{
    while (!m_ephs.IsEmpty()) delete static_cast<Cvephobj*>(m_ephs.RemoveHead());
    while (!m_spans.IsEmpty()) delete static_cast<Cvgpsobj*>(m_spans.RemoveHead());
}

// Without a survey there is no receiver row to name, and the answer is null.
Cvrowobj* Cvsvrowobj::GetRowObject() { return m_pSurvey ? m_pSurvey->m_pRow : nullptr; }

void Cvsvrowobj::OffsetY(int dy)
{
    for (POSITION pos = m_ephs.GetHeadPosition(); pos;) static_cast<Cviewobj*>(m_ephs.GetNext(pos))->OffsetExtentY(&dy);
    for (POSITION pos = m_spans.GetHeadPosition(); pos;)
        static_cast<Cviewobj*>(m_spans.GetNext(pos))->OffsetExtentY(&dy);
    OffsetExtentY(&dy);
    m_nTop += dy;
}

// Changes the vertical edges in place and leaves left and right alone. A line from 100 to 120 puts
// the markers at 102 to 118, inside the height of the bars.
void Cvsvrowobj::SetLine(int top, int bottom)
{
    const int markerTop = top + 2, markerBottom = bottom - 2;
    for (POSITION pos = m_ephs.GetHeadPosition(); pos;) {
        RECT& e = static_cast<Cviewobj*>(m_ephs.GetNext(pos))->m_rcExtent;
        e.top = markerTop;
        e.bottom = markerBottom;
    }
    for (POSITION pos = m_spans.GetHeadPosition(); pos;) {
        RECT& e = static_cast<Cviewobj*>(m_spans.GetNext(pos))->m_rcExtent;
        e.top = top;
        e.bottom = bottom;
    }
    m_rcExtent.top = top;
    m_rcExtent.bottom = bottom;
    m_nTop = top;
}

void Cvsvrowobj::UpdateExtent()
{
    // Uses the stored first and last time, which must be up to date before the call; nothing here
    // rereads them from the spans.
    TimeToExtent(m_tFirst, m_tLast, nullptr, nullptr);
    for (POSITION pos = m_spans.GetHeadPosition(); pos;) static_cast<Cviewobj*>(m_spans.GetNext(pos))->UpdateExtent();
    for (POSITION pos = m_ephs.GetHeadPosition(); pos;) static_cast<Cviewobj*>(m_ephs.GetNext(pos))->UpdateExtent();
}

// ---- Cvsvlabelobj

Cvsvlabelobj::Cvsvlabelobj(CTimelineDoc* doc, Cvrowobj* row, Cvsvrowobj* first, int y)
    : Cviewobj(doc, nullptr), m_pRow(row)
{
    m_nKind = kVoSvLabel;
    m_nClassNo = 19;
    m_bCanRemove = 0;
    if (first && first->m_pSv) m_strSvid = first->m_pSv->GetSVID();
    if (first) m_svRows.AddTail(first);
    // The label ends at the right edge of the label column: with a column of 200 and the default
    // width of 40 it covers 160 to 200.
    m_rcExtent = RECT{doc->m_nLabelWidth - m_nWidth, y, doc->m_nLabelWidth, y + doc->SvRowHeight()};
}

void Cvsvlabelobj::AddRowsOf(Cvsurvobj* survey)
{
    if (!survey) return;
    for (POSITION pos = survey->m_svRows.GetHeadPosition(); pos;) {
        auto* svRow = static_cast<Cvsvrowobj*>(survey->m_svRows.GetNext(pos));
        // Find keeps a row from being listed twice when the same survey is passed again. Rows
        // without a satellite have no id to compare and are skipped.
        if (svRow->m_pSv && m_strSvid == svRow->m_pSv->GetSVID() && !m_svRows.Find(svRow)) m_svRows.AddTail(svRow);
    }
}

int Cvsvlabelobj::RemoveRowsOf(Cvsurvobj* survey)
{
    for (POSITION pos = m_svRows.GetHeadPosition(); pos;) {
        // GetNext moves pos on, so the position of the row being looked at is kept for RemoveAt.
        // The row is unlisted but not deleted, as the label does not own it.
        const POSITION at = pos;
        auto* svRow = static_cast<Cvsvrowobj*>(m_svRows.GetNext(pos));
        if (svRow->m_pSurvey == survey) {
            m_svRows.RemoveAt(at);
            return 1;
        }
    }
    return 0;
}

void Cvsvlabelobj::PlaceRows()
{
    for (POSITION pos = m_svRows.GetHeadPosition(); pos;)
        static_cast<Cvsvrowobj*>(m_svRows.GetNext(pos))->SetLine(m_rcExtent.top, m_rcExtent.bottom);
}

namespace timeline_objects {

// Rectangles that merely share an edge do not meet: 0 to 10 and 10 to 20 have no common area.
bool Meets(const RECT& a, const RECT& b)
{
    CRect meet;
    return meet.IntersectRect(a, b) != 0;
}

// The position moves on before f runs, so f may take the object it is given out of the list.
// Markers go through here as well as spans.
template <class F>
void EachSpan(CObList& spans, F f)
{
    for (POSITION pos = spans.GetHeadPosition(); pos;) f(static_cast<Cviewobj*>(spans.GetNext(pos)));
}

} // namespace timeline_objects

void Cvsvrowobj::Draw(CDC* dc)
{
    if (!dc || !m_pDoc->m_bShowSatellites) return;
    CRect clip;
    dc->GetClipBox(&clip);
    // Spans are drawn first so that the markers lie on top of them.
    timeline_objects::EachSpan(m_spans, [&](Cviewobj* span) {
        if (timeline_objects::Meets(clip, span->m_rcExtent)) span->Draw(dc);
    });
    timeline_objects::EachSpan(m_ephs, [&](Cviewobj* eph) {
        if (!eph->m_bRemoved && timeline_objects::Meets(clip, eph->m_rcExtent)) eph->Draw(dc);
    });
}

// Markers are tried before spans, as they are drawn on top. A marker is asked through
// OnButtonDown, a span through GetHitCode, so a span is reported without being passed the click.
// The top and bottom lines both count as inside the row.
Cviewobj* Cvsvrowobj::HitChildren(UINT flags, int x, int y, int clicks, int withEphemerides, int withSpans)
{
    if (y < m_rcExtent.top || y > m_rcExtent.bottom) return nullptr;
    if (withEphemerides)
        for (POSITION pos = m_ephs.GetHeadPosition(); pos;) {
            auto* eph = static_cast<Cviewobj*>(m_ephs.GetNext(pos));
            if (eph->OnButtonDown(flags, x, y, clicks)) return eph;
        }
    if (withSpans)
        for (POSITION pos = m_spans.GetHeadPosition(); pos;) {
            auto* span = static_cast<Cviewobj*>(m_spans.GetNext(pos));
            if (span->GetHitCode(x, y)) return span;
        }
    return nullptr;
}

void Cvsvrowobj::SelectEphemeridesIfInside(const RECT* rect)
{
    timeline_objects::EachSpan(m_ephs, [&](Cviewobj* eph) { eph->SelectIfInside(rect); });
}

// The spans change first, then the base method does the same for the row itself; its qualified
// name is needed, as a plain call would come back here. Ephemeris markers are left alone. The next
// four methods work the same way.
void Cvsvrowobj::ToggleDelete()
{
    timeline_objects::EachSpan(m_spans, [](Cviewobj* span) { span->ToggleDelete(); });
    Cviewobj::ToggleDelete();
}

void Cvsvrowobj::MarkAsDeleted()
{
    timeline_objects::EachSpan(m_spans, [](Cviewobj* span) { span->MarkAsDeleted(); });
    Cviewobj::MarkAsDeleted();
}

void Cvsvrowobj::UnDelete()
{
    timeline_objects::EachSpan(m_spans, [](Cviewobj* span) { span->UnDelete(); });
    Cviewobj::UnDelete();
}

void Cvsvrowobj::MarkAsExcluded()
{
    timeline_objects::EachSpan(m_spans, [](Cviewobj* span) { span->MarkAsExcluded(); });
    Cviewobj::MarkAsExcluded();
}

void Cvsvrowobj::UnExclude()
{
    timeline_objects::EachSpan(m_spans, [](Cviewobj* span) { span->UnExclude(); });
    Cviewobj::UnExclude();
}

void Cvsvrowobj::UnDeleteIfDeleted()
{
    // Unlike the methods above, this one leaves the row's own state as it is.
    timeline_objects::EachSpan(m_spans, [](Cviewobj* span) { span->UnDeleteIfDeleted(); });
}

// ---- Cvsvlabelobj drawing, clicks and edits

void Cvsvlabelobj::Draw(CDC* dc)
{
    if (!dc) return;
    if (!m_pDoc->m_bShowSatellites || m_bRemoved) {
        m_bDrawn = 0;
        return;
    }
    m_bDrawn = 1;
    // The brush and fonts below are locals, so RestoreDC must take them out of the device context
    // before they are destroyed at the end of the method.
    const int saved = dc->SaveDC();
    CBrush fill(m_crSelected);
    if (m_bSelected && m_pRow && m_pRow->m_bActive) dc->SelectObject(&fill);
    dc->Rectangle(&m_rcExtent);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_pDoc->m_crText);
    CTimelineDoc::UseFont(*dc, m_pDoc->m_fontLabel);
    // The whole id inside the label: where the view's font writes it wider than the label leaves
    // room for, a smaller one of the same face does.
    // (Small sizes of a face are relatively wider: measured again until the id fits.)
    CFont smaller[4];
    // The text starts 6 in from the left, which leaves 2 at the right; a label 40 wide has room
    // for 32.
    const int room = (m_rcExtent.right - m_rcExtent.left) - 8;
    LOGFONT font{};
    font.lfWeight = FW_NORMAL;
    if (CFont* current = dc->GetCurrentFont()) current->GetLogFont(&font);
    // The em height of the font now: its own, or of the line the DC measures.
    int em = font.lfHeight != 0 ? std::abs(static_cast<int>(font.lfHeight)) : static_cast<int>(dc->GetTextExtent("X").cy);
    for (CFont& next : smaller) {
        const CSize size = dc->GetTextExtent(m_strSvid);
        if (room <= 0 || size.cx <= room || em <= 6) break;
        // Scales the height by room over width, takes off at least 1 so that each round makes
        // progress, and stops at 6. An id 40 wide at height 16 with room for 32 gets floor(16 * 32
        // / 40) = 12. After four fonts the text is drawn as it is.
        em = std::max(6, std::min(em - 1, static_cast<int>(std::floor(em * static_cast<double>(room) / size.cx))));
        // A negative height asks for character height rather than cell height, and width 0 lets
        // the face pick its matching width.
        font.lfHeight = -em;
        font.lfWidth = 0;
        if (!next.CreateFontIndirect(&font)) break;
        dc->SelectObject(&next);
    }
    dc->TextOut(m_rcExtent.left + 6, m_rcExtent.top + 3, m_strSvid.c_str(), static_cast<int>(m_strSvid.size()));
    dc->RestoreDC(saved);
}

void Cvsvlabelobj::Select(int keepOthers, int redraw)
{
    // An already selected label returns early, so it is not added to the selection twice.
    if (m_bSelected || !m_pDoc) return;
    if (!keepOthers && !m_pDoc->m_Selection.IsEmpty()) m_pDoc->DeselectAll();
    m_pDoc->AddToSelection(this, keepOthers);
    if (redraw) Invalidate(kInvOwnPane);
    m_bSelected = 1;
}

Cviewobj* Cvsvlabelobj::OnClick(UINT flags, int x, int y, int clicks)
{
    Cviewobj* answer = Cviewobj::OnClick(flags, x, y, clicks);
    if (clicks == 2) OpenSeriesWindow();
    return answer;
}

// Looks for the listed row of the current survey. Without a current survey, a receiver row holding
// exactly one leaves no doubt, so that one is made current. If no row is found it beeps and
// returns 0; 1 means a row was found, even when no window hook is set.
int Cvsvlabelobj::OpenSeriesWindow()
{
    Cvsurvobj* survey = m_pDoc->GetCurrentSurvey();
    if (!survey && m_pRow && m_pRow->m_surveys.GetCount() == 1) {
        survey = static_cast<Cvsurvobj*>(m_pRow->m_surveys.GetHead());
        survey->MakeCurrent();
    }
    for (POSITION pos = m_svRows.GetHeadPosition(); survey && pos;) {
        auto* row = static_cast<Cvsvrowobj*>(m_svRows.GetNext(pos));
        if (row->m_pSurvey != survey) continue;
        if (const auto& open = tTimelineSeams::Get().openSeriesWindow) open(*m_pDoc, *row);
        return 1;
    }
    MessageBeep(MB_ICONWARNING);
    return 0;
}

short Cvsvlabelobj::EndDrag()
{
    // The mode is cleared first, so the drag is already over when the receiver row handles the
    // drop.
    m_nDragMode = 0;
    if (m_pRow) m_pRow->DropSvLabel(this);
    return 3;
}

// With a current survey its rows alone are marked, otherwise all listed ones; the label is marked
// either way. UnDelete chooses in the same way, so it reaches the same rows if the current survey
// has not changed in between.
void Cvsvlabelobj::MarkAsDeleted()
{
    Cvsurvobj* current = m_pDoc->GetCurrentSurvey();
    for (POSITION pos = m_svRows.GetHeadPosition(); pos;) {
        auto* row = static_cast<Cvsvrowobj*>(m_svRows.GetNext(pos));
        if (!current || row->m_pSurvey == current) row->MarkAsDeleted();
    }
    Cviewobj::MarkAsDeleted();
}

void Cvsvlabelobj::UnDelete()
{
    Cvsurvobj* current = m_pDoc->GetCurrentSurvey();
    for (POSITION pos = m_svRows.GetHeadPosition(); pos;) {
        auto* row = static_cast<Cvsvrowobj*>(m_svRows.GetNext(pos));
        if (!current || row->m_pSurvey == current) row->UnDelete();
    }
    Cviewobj::UnDelete();
}

// ---- Cutting and joining data spans

namespace timeline_objects {

// Looked up by index because cuts and joins change the list while their callers walk it. An index
// past the end gives null.
Cvgpsobj* SpanAt(CObList& spans, int index)
{
    const POSITION at = spans.FindIndex(index);
    return at ? static_cast<Cvgpsobj*>(spans.GetAt(at)) : nullptr;
}

} // namespace timeline_objects

// The old span keeps the part before t and a copy takes the rest: 0 to 100 cut at 40 gives 0 to 40
// and 40 to 100. The caller sees to it that t lies inside the span. A which of 1 returns the
// earlier part, another value the later one; a span that is not in this row gives null.
Cvgpsobj* Cvsvrowobj::SplitSpan(Cvgpsobj* span, double t, int which)
{
    const POSITION at = span ? m_spans.Find(span) : nullptr;
    if (!at || !m_pSv || !span->m_pGps) return nullptr;
    // The copy's row only while an editor writes (at opening the rows already are as shown).
    const int write = span->WritesRows();
    // Copied before the old span is shortened, so that the copy still carries the old stop time.
    Cdgpsobj* data = m_pSv->AddGPSObjCopy(span->m_pGps, write);
    data->SetStartTime(t, write);
    auto* added = new Cvgpsobj(this, data, m_pDoc, span->m_rcExtent.top);
    added->m_rcExtent.bottom = span->m_rcExtent.bottom;
    m_spans.InsertAfter(at, added);
    // The copy holds the old span's flags already: it takes its states without touching them.
    added->m_bDeleted = span->m_bDeleted;
    added->m_bExcluded = span->m_bExcluded;
    span->m_pGps->SetStopTime(t, write);
    span->UpdateExtent();
    return which == 1 ? span : added;
}

// Merges neighbours of the same state when the first stops exactly where the second starts;
// SplitSpan gives both parts the same t, so its cuts match. After a merge k stays put, so 20 to
// 30, 30 to 60 and 60 to 80 in one state end as 20 to 80.
void Cvsvrowobj::JoinSpans()
{
    for (int k = 0; k + 1 < m_spans.GetCount();) {
        Cvgpsobj* p = timeline_objects::SpanAt(m_spans, k);
        Cvgpsobj* q = timeline_objects::SpanAt(m_spans, k + 1);
        if (!p->SameState(*q) || p->m_pGps->GetStopTime(1) != q->m_pGps->GetStartTime(1)) {
            ++k;
            continue;
        }
        const int write = p->WritesRows();
        p->m_pGps->SetStopTime(q->m_pGps->GetStopTime(1), write);
        p->UpdateExtent();
        q->Invalidate(kInvOwnPane);
        // The selection, the survey and the list must let go of q before it is deleted.
        if (q->m_bSelected && m_pDoc) m_pDoc->RemoveFromSelection(q, 1);
        if (m_pSurvey) m_pSurvey->ForgetSpan(q, p);
        m_spans.RemoveAt(m_spans.Find(q));
        // Kept because q is deleted before the tracking list is searched. Erasing the entry there
        // destroys the data, so its row is deleted earlier.
        Cdgpsobj* gone = q->m_pGps;
        if (write) gone->DeleteDB();
        delete q;
        auto& tracking = m_pSv->tracking;
        tracking.erase(std::remove_if(tracking.begin(), tracking.end(),
                                      [gone](const std::unique_ptr<Cdgpsobj>& g) { return g.get() == gone; }),
                       tracking.end());
    }
}

// Excludes what lies outside ws to we. With 0 to 100 and a window of 30 to 60, the first cut
// excludes 0 to 30, k moves on to 30 to 100, and the second cut excludes 60 to 100. A span that
// merely touches the window, such as one stopping at ws, counts as outside.
void Cvsvrowobj::ApplyWindow(double ws, double we)
{
    for (int k = 0; k < m_spans.GetCount(); ++k) {
        Cvgpsobj* p = timeline_objects::SpanAt(m_spans, k);
        double start = p->m_pGps->GetStartTime(1);
        const double stop = p->m_pGps->GetStopTime(1);
        const bool outside = stop <= ws || start >= we;
        if (outside && !p->m_bExcluded) p->MarkAsExcluded();
        // A span whose row the window excluded is taken in again even when it was drawn in.
        if (!outside && (p->m_bExcluded || p->m_pGps->IsExcludedByWindow())) p->UnExclude();
        // The cuts come after the span was taken in, because SplitSpan hands the exclusion state
        // on to the new piece.
        if (ws > start && ws < stop) {
            SplitSpan(p, ws, 1)->MarkAsExcluded();
            p = timeline_objects::SpanAt(m_spans, ++k);
            start = ws;
        }
        if (we > start && we < stop) SplitSpan(p, we, 2)->MarkAsExcluded();
    }
    // Removes cuts left by earlier windows: moving ws from 30 to 20 leaves 20 to 30 and 30 to 60
    // both included, and they become one span again.
    JoinSpans();
    // Counted anew over all spans, the excluded ones too.
    m_tFirst = CTimePlus();
    m_tLast = CTimePlus();
    for (POSITION pos = m_spans.GetHeadPosition(); pos;) {
        auto* span = static_cast<Cvgpsobj*>(m_spans.GetNext(pos));
        const CTimePlus start(span->m_pGps->GetStartTime(1)), stop(span->m_pGps->GetStopTime(1));
        if (m_tFirst.IsNull() || start < m_tFirst) m_tFirst = start;
        if (m_tLast.IsNull() || stop > m_tLast) m_tLast = stop;
    }
}

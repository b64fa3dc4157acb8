#include "timeline/objects/Cvsvrowobj.h"

#include "components/ulvanta/Ulvanta.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/objects/Cvantobj.h"
#include "timeline/objects/Cvgpsobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"

#include <algorithm>
#include <vector>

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
    std::stable_sort(spans.begin(), spans.end(),
                     [](Cdgpsobj* a, Cdgpsobj* b) { return a->GetStartTime(1) < b->GetStartTime(1); });
    for (Cdgpsobj* gps : spans) {
        m_spans.AddTail(new Cvgpsobj(this, gps, doc, y));
        const CTimePlus start(gps->GetStartTime(1)), stop(gps->GetStopTime(1));
        if (m_tFirst.IsNull() || start < m_tFirst) m_tFirst = start;
        if (m_tLast.IsNull() || stop > m_tLast) m_tLast = stop;
    }
    const int bottom = y + doc->SvRowHeight();
    TimeToExtent(m_tFirst, m_tLast, &y, &bottom);
}

Cvsvrowobj::~Cvsvrowobj()
{
    while (!m_ephs.IsEmpty()) delete static_cast<Cvephobj*>(m_ephs.RemoveHead());
    while (!m_spans.IsEmpty()) delete static_cast<Cvgpsobj*>(m_spans.RemoveHead());
}

Cvrowobj* Cvsvrowobj::GetRowObject() { return m_pSurvey ? m_pSurvey->m_pRow : nullptr; }

void Cvsvrowobj::OffsetY(int dy)
{
    for (POSITION pos = m_ephs.GetHeadPosition(); pos;) static_cast<Cviewobj*>(m_ephs.GetNext(pos))->OffsetExtentY(&dy);
    for (POSITION pos = m_spans.GetHeadPosition(); pos;)
        static_cast<Cviewobj*>(m_spans.GetNext(pos))->OffsetExtentY(&dy);
    OffsetExtentY(&dy);
    m_nTop += dy;
}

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
    m_rcExtent = RECT{doc->m_nLabelWidth - m_nWidth, y, doc->m_nLabelWidth, y + doc->SvRowHeight()};
}

void Cvsvlabelobj::AddRowsOf(Cvsurvobj* survey)
{
    if (!survey) return;
    for (POSITION pos = survey->m_svRows.GetHeadPosition(); pos;) {
        auto* svRow = static_cast<Cvsvrowobj*>(survey->m_svRows.GetNext(pos));
        if (svRow->m_pSv && m_strSvid == svRow->m_pSv->GetSVID() && !m_svRows.Find(svRow)) m_svRows.AddTail(svRow);
    }
}

int Cvsvlabelobj::RemoveRowsOf(Cvsurvobj* survey)
{
    for (POSITION pos = m_svRows.GetHeadPosition(); pos;) {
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

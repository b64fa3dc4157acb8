#include "timeline/objects/Cvsurvobj.h"

#include "components/ulvanta/Ulvanta.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/objects/Cvantobj.h"
#include "timeline/objects/Cvgpsobj.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsvrowobj.h"

#include "platform/gdi/Geometry.h"

#include <filesystem>

namespace timeline_objects {

constexpr int kOccOffsetBelowBase = 39;

template <class T>
void DeleteAllOf(CObList& list)
{
    while (!list.IsEmpty()) delete static_cast<T*>(list.RemoveHead());
}

} // namespace timeline_objects

Cvsurvobj::Cvsurvobj(Cdsurvobj* survey, Cvrowobj* row, CTimelineDoc* doc)
    : Cviewobj(doc, survey), m_pSurv(survey), m_pRow(row)
{
    m_nKind = kVoSurvey;
    m_nClassNo = 11;
    m_bCanDelete = 0;
    m_window = Cviewobj(doc, survey);
    m_strip = Cviewobj(doc, survey);
    for (auto& sv : survey->satellites) {
        const int y = row->GetSvLabelY(sv.get());
        auto* svRow = new Cvsvrowobj(doc, this, sv.get(), y);
        row->AddSvLabel(svRow, y);
        m_svRows.AddTail(svRow);
    }
    m_nRowLeft = row->m_rcExtent.left;
    m_nRowTop = row->m_rcExtent.top;
    m_nRowRight = row->m_rcExtent.right;
    m_rcExtent.top = m_nRowTop;
    m_rcExtent.bottom = row->m_rcExtent.bottom;
    SetOccOffset(-1, 1);
    m_strSession = std::filesystem::path(survey->GetDataFileName(1)).stem().string();
    SetExtents();
    for (auto& occ : survey->occupations) m_occs.AddTail(new Cvoccobj(this, occ.get(), doc, GetOccBaseY()));
    for (POSITION pos = m_occs.GetHeadPosition(); pos;) {
        auto* occ = static_cast<Cvoccobj*>(m_occs.GetNext(pos));
        if (occ->m_pStation) occ->m_pStation->CreateBaselines();
    }
    for (auto& evt : survey->events) m_events.AddTail(new Cvevtobj(this, evt.get(), doc, GetOccBaseY()));
}

Cvsurvobj::~Cvsurvobj()
{
    if (m_pDoc && m_pDoc->GetCurrentSurvey() == this) m_pDoc->SetCurrentSurvey(nullptr);
    timeline_objects::DeleteAllOf<Cvoccobj>(m_occs);
    timeline_objects::DeleteAllOf<Cvevtobj>(m_events);
    timeline_objects::DeleteAllOf<Cvspanselobj>(m_spanSels);
    timeline_objects::DeleteAllOf<Cvsvrowobj>(m_svRows);
}

void Cvsurvobj::SetExtents()
{
    const CTimePlus fileStart(m_pSurv->GetStartTime(0)), fileStop(m_pSurv->GetStopTime(0));
    const int stripTop = m_rcExtent.top;
    const int stripBottom = stripTop + m_pDoc->m_nRowHeight;
    TimeToExtent(fileStart, fileStop, nullptr, nullptr);
    m_strip.TimeToExtent(fileStart, fileStop, &stripTop, &stripBottom);
    m_window.TimeToExtent(CTimePlus(m_pSurv->GetStartTime(1)), CTimePlus(m_pSurv->GetStopTime(1)), &stripTop,
                          &stripBottom);
}

void Cvsurvobj::SetOccOffset(int y, int shift)
{
    if (y == -1) y = m_pRow->m_nFullHeight - m_pRow->m_nBaseHeight + timeline_objects::kOccOffsetBelowBase;
    if (y == m_nOccOffset) return;
    if (shift) ShiftChildren(y - m_nOccOffset);
    else m_nOccOffset = y;
}

void Cvsurvobj::ShiftChildren(int dy)
{
    m_nOccOffset += dy;
    for (POSITION pos = m_events.GetHeadPosition(); pos;)
        static_cast<Cvevtobj*>(m_events.GetNext(pos))->OffsetExtentY(&dy);
    if (m_pRow->GetRowState() == 1) return;
    for (POSITION pos = m_occs.GetHeadPosition(); pos;) static_cast<Cvoccobj*>(m_occs.GetNext(pos))->OffsetY(dy);
}

void Cvsurvobj::OffsetY(int dy)
{
    OffsetExtentY(&dy);
    m_window.OffsetExtentY(&dy);
    m_strip.OffsetExtentY(&dy);
    for (POSITION pos = m_svRows.GetHeadPosition(); pos;)
        static_cast<Cvsvrowobj*>(m_svRows.GetNext(pos))->OffsetY(dy);
    for (POSITION pos = m_spanSels.GetHeadPosition(); pos;)
        static_cast<Cviewobj*>(m_spanSels.GetNext(pos))->OffsetExtentY(&dy);
    for (POSITION pos = m_occs.GetHeadPosition(); pos;) static_cast<Cvoccobj*>(m_occs.GetNext(pos))->OffsetY(dy);
    for (POSITION pos = m_events.GetHeadPosition(); pos;)
        static_cast<Cvevtobj*>(m_events.GetNext(pos))->OffsetExtentY(&dy);
}

void Cvsurvobj::AdaptToHeight(int height)
{
    const int own = m_rcExtent.bottom - m_rcExtent.top;
    const int base = m_pRow->m_nBaseHeight;
    if (own < base && height >= base) {
        for (POSITION pos = m_occs.GetHeadPosition(); pos;)
            static_cast<Cvoccobj*>(m_occs.GetNext(pos))->LayoutExpanded();
    } else if (own >= base && height < base) {
        for (POSITION pos = m_occs.GetHeadPosition(); pos;)
            static_cast<Cvoccobj*>(m_occs.GetNext(pos))->LayoutCompact();
    }
    m_rcExtent.bottom = m_rcExtent.top + height;
}

void Cvsurvobj::OpenSurveyDialog() {}

void Cvsurvobj::OpenSelectionDialog(Cviewobj* object, int)
{
    if (object) object->OpenDialog(nullptr);
}

void Cvsurvobj::MakeCurrent()
{
    m_window.Invalidate(kInvMain);
    if (Cvsurvobj* other = m_pDoc->GetCurrentSurvey(); other && other != this) other->ClearCurrent();
    m_pDoc->SetCurrentSurvey(this);
    m_bCurrent = 1;
    if (!m_pRow->m_bActive) {
        m_pRow->m_bActive = 1;
        m_pDoc->SetCurrentRow(m_pRow);
    }
}

void Cvsurvobj::ClearCurrent()
{
    m_window.Invalidate(kInvMain);
    m_bCurrent = 0;
    if (m_pDoc->GetCurrentSurvey() == this) m_pDoc->SetCurrentSurvey(nullptr);
}

void Cvsurvobj::UpdateExtent()
{
    SetExtents();
    for (POSITION pos = m_occs.GetHeadPosition(); pos;) static_cast<Cviewobj*>(m_occs.GetNext(pos))->UpdateExtent();
    for (POSITION pos = m_events.GetHeadPosition(); pos;)
        static_cast<Cviewobj*>(m_events.GetNext(pos))->UpdateExtent();
    for (POSITION pos = m_svRows.GetHeadPosition(); pos;)
        static_cast<Cviewobj*>(m_svRows.GetNext(pos))->UpdateExtent();
    for (POSITION pos = m_spanSels.GetHeadPosition(); pos;)
        static_cast<Cviewobj*>(m_spanSels.GetNext(pos))->UpdateExtent();
}

void Cvsurvobj::AddToList(CObList* list)
{
    if (!list) return;
    for (POSITION pos = m_occs.GetHeadPosition(); pos;) {
        auto* occ = static_cast<Cvoccobj*>(m_occs.GetNext(pos));
        if (occ->m_pStation ? m_pDoc->m_bShowOccupations : m_pDoc->m_bShowKinematic) list->AddTail(occ);
    }
}

void Cvsurvobj::SelectInRect(const RECT* rect)
{
    if (!rect) return;
    CRect meet;
    if (!meet.IntersectRect(*rect, m_rcExtent)) return;
    if (m_pRow->GetRowState() == 2 && m_pDoc->m_bShowSatellites && m_pDoc->m_bShowEphemerides) {
        for (POSITION pos = m_svRows.GetHeadPosition(); pos;) {
            auto* svRow = static_cast<Cvsvrowobj*>(m_svRows.GetNext(pos));
            for (POSITION e = svRow->m_ephs.GetHeadPosition(); e;)
                static_cast<Cviewobj*>(svRow->m_ephs.GetNext(e))->SelectIfInside(rect);
        }
    }
    for (POSITION pos = m_occs.GetHeadPosition(); pos;) {
        auto* occ = static_cast<Cvoccobj*>(m_occs.GetNext(pos));
        const int type = occ->m_pOcc->GetCkFlag();
        if ((type == 4 || type == 5) && !m_pDoc->m_bShowKinematic) continue;
        occ->SelectIfInside(rect);
        if (m_pDoc->m_bShowAntennas && occ->m_pAntenna) occ->m_pAntenna->SelectIfInside(rect);
    }
}

#include "timeline/objects/Cvgpsobj.h"

#include "components/ulvanta/Ulvanta.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/Cvsvrowobj.h"

Cvgpsobj::Cvgpsobj(Cvsvrowobj* svRow, Cdgpsobj* gps, CTimelineDoc* doc, int y)
    : Cviewobj(doc, gps), m_pGps(gps), m_pSvRow(svRow)
{
    m_nKind = kVoGpsSpan;
    m_nClassNo = 20;
    m_bCanRemove = 0;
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
    if (enable == 1) Cviewobj::UnDelete();
    else Cviewobj::MarkAsDeleted();
}

void Cvgpsobj::RefreshFromData()
{
    if (!m_pGps) return;
    m_pGps->RefreshData();
    UpdateExtent();
    Invalidate(kInvOwnPane);
}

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

Cvspanselobj::Cvspanselobj(CTimelineDoc* doc, Cvsurvobj* survey, const CTimePlus& start, const CTimePlus& stop)
    : Cviewobj(doc, nullptr), m_tStart(start), m_tStop(stop), m_pSurvey(survey)
{
    m_nKind = kVoSpanSelection;
    m_nClassNo = 20;
    m_bCanRemove = 0;
    TimeToExtent(start, stop, nullptr, nullptr);
}

Cvrowobj* Cvspanselobj::GetRowObject() { return m_pSurvey ? m_pSurvey->GetRowObject() : nullptr; }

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
}

Cvsurvobj* Cvgpsobj::GetSurveyObject() { return m_pSvRow ? m_pSvRow->GetSurveyObject() : nullptr; }

Cvrowobj* Cvgpsobj::GetRowObject() { return m_pSvRow ? m_pSvRow->GetRowObject() : nullptr; }

void Cvgpsobj::UpdateExtent()
{
    TimeToExtent(CTimePlus(m_pGps->GetStartTime(1)), CTimePlus(m_pGps->GetStopTime(1)), nullptr, nullptr);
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

#pragma once
// Data spans: one span of continuous satellite data on a tracking row, and a selection of spans
// over a time window.
#include "platform/mfc/Collections.h"
#include "timeline/objects/Cviewobj.h"

class CObservableDlg;
class Cdgpsobj;
class Cvsvrowobj;

class Cvgpsobj : public Cviewobj {
public:
    Cvgpsobj(Cvsvrowobj* svRow, Cdgpsobj* gps, CTimelineDoc* doc, int y);
    Cvsurvobj* GetSurveyObject() override;
    Cvrowobj* GetRowObject() override;
    void UpdateExtent() override;

    Cdgpsobj* m_pGps = nullptr;
    Cvsvrowobj* m_pSvRow = nullptr;
};

class Cvspanselobj : public Cviewobj {
public:
    Cvspanselobj(CTimelineDoc* doc, Cvsurvobj* survey, const CTimePlus& start, const CTimePlus& stop);
    Cvsurvobj* GetSurveyObject() override { return m_pSurvey; }
    Cvrowobj* GetRowObject() override;

    CObList m_spans;
    CTimePlus m_tStart, m_tStop;
    CStringList m_svids;
    Cvsurvobj* m_pSurvey = nullptr;
    CObservableDlg* m_pDialog = nullptr;
};

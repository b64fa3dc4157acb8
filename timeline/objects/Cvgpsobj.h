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
    // Taken out of the window: the survey's state, not the surveyor's. A span the surveyor
    // deleted stays deleted when the window takes it in again.
    void UnExclude() override;
    // Whether the tracking row may join the two neighbours: the same excluded and deleted
    // states and the same tracking description (code, phase flags and observable flags; counts
    // and times aside).
    BOOL SameState(const Cvgpsobj& other) const;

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

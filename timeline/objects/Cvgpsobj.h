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
    // Deleting disables every observable of the span, undeleting enables every one.
    void MarkAsDeleted() override;
    void UnDelete() override;
    // Taken out of the window: the survey's state, not the surveyor's. Every observable is
    // disabled while the surveyor's own flags are kept with the span's row; taken in again,
    // they come back (a span the surveyor deleted stays deleted).
    void MarkAsExcluded() override;
    void UnExclude() override;
    // The observable dialog has set the flags: 1 shows the span undeleted, else deleted.
    void SetDeletedFromDialog(int enable);
    // Reads the span's row again.
    void RefreshFromData();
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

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

    // The observables' lines and status ticks, while satellites are shown.
    void Draw(CDC* dc) override;

    Cdgpsobj* m_pGps = nullptr;
    Cvsvrowobj* m_pSvRow = nullptr;
};

class Cvspanselobj : public Cviewobj {
public:
    Cvspanselobj(CTimelineDoc* doc, Cvsurvobj* survey, const CTimePlus& start, const CTimePlus& stop);
    // With a span the selection holds that span and runs from its start to its stop; otherwise
    // it takes the times and the list (SetSpans).
    Cvspanselobj(Cvsurvobj* survey, CTimelineDoc* doc, Cvgpsobj* span, const CTimePlus& start, const CTimePlus& stop,
                 CObList* spans);
    ~Cvspanselobj() override;
    Cvsurvobj* GetSurveyObject() override { return m_pSurvey; }
    Cvrowobj* GetRowObject() override;

    // The times; with a list the spans and satellite ids are rebuilt from it (a null list keeps
    // the spans). Deleted exactly when every span is. The extent follows.
    void SetSpans(const CTimePlus& start, const CTimePlus& stop, CObList* spans);
    // A non-null start (and stop) first replaces the selection's time. The span is added when it
    // overlaps the window: its start in [start, stop), or its stop in (start, stop], or it covers
    // the window. 0 added, 1 outside the window, 2 listed already.
    short AddSpan(Cvgpsobj* span, const CTimePlus* start, const CTimePlus* stop);
    // Every span of the satellite leaves the selection (the open dialog drops it too when
    // notifyDialog is set); the survey removes a selection left without spans. TRUE.
    BOOL RemoveSatellite(const char* svid, int notifyDialog);
    CTimePlus GetStart() const { return m_tStart; }
    CTimePlus GetStop() const { return m_tStop; }
    // The span that stands in the selection in the place of the given one, cut by its tracking
    // row at start and stop (whole seconds) where it reaches beyond them; the parts outside stay
    // on the row in their old state. Null when the span is not the selection's.
    Cvgpsobj* ClipSpan(Cvgpsobj* span, const CTimePlus& start, const CTimePlus& stop);

    void Draw(CDC* dc) override;
    // The base deselection; without an open dialog the survey removes and deletes the selection.
    void Deselect(int notify) override;
    // The spans cut to the window and deleted (undeleted), then the selection itself.
    void MarkAsDeleted() override;
    void UnDelete() override;
    void UnDeleteIfDeleted() override;
    CWnd* OpenDialog(CWnd* parent) override;
    void CloseDialog() override;
    void UpdateExtent() override;

    CObList m_spans;
    CTimePlus m_tStart, m_tStop;
    CStringList m_svids;
    Cvsurvobj* m_pSurvey = nullptr;
    CObservableDlg* m_pDialog = nullptr;

private:
    // Left and right from the times; top the smallest and bottom the largest of the spans'.
    void RecomputeExtent();
};

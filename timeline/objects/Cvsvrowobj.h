#pragma once
// Satellite tracking: a tracking row holds one survey's data spans and ephemeris markers of one
// satellite; a satellite label (label view) collects the tracking rows of its satellite from the
// surveys of its receiver row.
#include "platform/mfc/Collections.h"
#include "timeline/objects/Cviewobj.h"

#include <string>

class Cdsvobj;
class Cvgpsobj;

class Cvsvrowobj : public Cviewobj {
public:
    Cvsvrowobj(CTimelineDoc* doc, Cvsurvobj* survey, Cdsvobj* sv, int y);
    ~Cvsvrowobj() override;
    void OffsetY(int dy);
    // Markers get top + 2 and bottom - 2, spans and the row top and bottom.
    void SetLine(int top, int bottom);
    const CTimePlus& GetFirstTime() const { return m_tFirst; }
    const CTimePlus& GetLastTime() const { return m_tLast; }
    // While satellites are shown: the data spans, then the ephemeris markers not removed, that
    // meet the clip box. The row has no drawing of its own.
    void Draw(CDC* dc) override;
    // Null when y lies outside the line; else the first ephemeris marker that the press hits
    // (withEphemerides) or the first data span under the point (withSpans).
    Cviewobj* HitChildren(UINT flags, int x, int y, int clicks, int withEphemerides, int withSpans);
    void SelectEphemeridesIfInside(const RECT* rect);
    // Cuts the span at t: a copy of its data from t on is made in the satellite and gets a span
    // object after the old one, with the old one's deleted and excluded states; the old one
    // ends at t. The old span for which 1, else the new one.
    Cvgpsobj* SplitSpan(Cvgpsobj* span, double t, int which);
    // Neighbours in the same state that meet in time become one span.
    void JoinSpans();
    // The survey's used window: spans outside it are excluded, those in it included, spans
    // crossing an edge are cut there; then neighbours join again.
    void ApplyWindow(double ws, double we);
    // The state edits act on every data span first, then on the row.
    void ToggleDelete() override;
    void MarkAsDeleted() override;
    void UnDelete() override;
    void MarkAsExcluded() override;
    void UnExclude() override;
    void UnDeleteIfDeleted() override;
    Cvsurvobj* GetSurveyObject() override { return m_pSurvey; }
    Cvrowobj* GetRowObject() override;
    void UpdateExtent() override;

    Cdsvobj* m_pSv = nullptr;
    Cvsurvobj* m_pSurvey = nullptr;
    CObList m_ephs;
    CObList m_spans;
    int m_nTop = 0;
    CTimePlus m_tFirst, m_tLast;
};

class Cvsvlabelobj : public Cviewobj {
public:
    Cvsvlabelobj(CTimelineDoc* doc, Cvrowobj* row, Cvsvrowobj* first, int y);
    int GetTop() const { return m_rcExtent.top; }
    const std::string& GetSvid() const { return m_strSvid; }
    // Lists the survey's tracking rows of the label's satellite not listed yet.
    void AddRowsOf(Cvsurvobj* survey);
    // Drops the survey's first listed tracking row; 1 when there was one.
    int RemoveRowsOf(Cvsurvobj* survey);
    // Every listed tracking row takes the label's line.
    void PlaceRows();
    // While satellites are shown and the label is not removed: the box (filled while selected
    // in the active row) and the satellite id.
    void Draw(CDC* dc) override;
    // As the base, without scrolling the main view.
    void Select(int keepOthers, int redraw) override;
    // As the base; a double click opens the satellite series window.
    Cviewobj* OnClick(UINT flags, int x, int y, int clicks) override;
    // The series window of the listed tracking row of the current survey (of the row's only
    // survey when none is current, which becomes current); 1, or a warning beep and 0 when no
    // listed tracking row belongs to that survey.
    int OpenSeriesWindow();
    // Drops the label in its row; 3.
    short EndDrag() override;
    // The listed tracking rows of the document's current survey (every listed row when there is
    // none), then the label.
    void MarkAsDeleted() override;
    void UnDelete() override;
    Cvrowobj* GetRowObject() override { return m_pRow; }

    std::string m_strSvid;
    CObList m_svRows;
    Cvrowobj* m_pRow = nullptr;
    int m_nWidth = 40;
    COLORREF m_crSelected = 0x0000FFFF;
};

#pragma once
// Satellite tracking: a tracking row holds one survey's data spans and ephemeris markers of one
// satellite; a satellite label (label view) collects the tracking rows of its satellite from the
// surveys of its receiver row.
#include "platform/mfc/Collections.h"
#include "timeline/objects/Cviewobj.h"

#include <string>

class Cdsvobj;

class Cvsvrowobj : public Cviewobj {
public:
    Cvsvrowobj(CTimelineDoc* doc, Cvsurvobj* survey, Cdsvobj* sv, int y);
    ~Cvsvrowobj() override;
    void OffsetY(int dy);
    // Markers get top + 2 and bottom - 2, spans and the row top and bottom.
    void SetLine(int top, int bottom);
    const CTimePlus& GetFirstTime() const { return m_tFirst; }
    const CTimePlus& GetLastTime() const { return m_tLast; }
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
    Cvrowobj* GetRowObject() override { return m_pRow; }

    std::string m_strSvid;
    CObList m_svRows;
    Cvrowobj* m_pRow = nullptr;
    int m_nWidth = 40;
    COLORREF m_crSelected = 0x0000FFFF;
};

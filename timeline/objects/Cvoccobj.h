#pragma once
// An occupation bar (its outer interval the object's own extent, the inner one the embedded
// object's) with its station marker and antenna set-up marker.
#include "platform/win/Messages.h"
#include "timeline/objects/Cviewobj.h"

class COccSheet;
class Cdoccobj;
class Cdspanobj;
class Cdstatobj;
class Cvantobj;
class Cvstatblobj;
class Cvstatobj;

class Cvoccobj : public Cviewobj {
public:
    // y: the survey's occupation baseline.
    Cvoccobj(Cvsurvobj* survey, Cdoccobj* occ, CTimelineDoc* doc, int y);
    ~Cvoccobj() override;

    // The look by check flag, then both extents at the baseline y (the compact layout in a
    // collapsed row).
    void Layout(int y);
    void LayoutCompact();
    void LayoutExpanded();
    void OffsetY(int dy);
    Cvsurvobj* GetSurveyObject() override { return m_pSurvey; }
    Cvrowobj* GetRowObject() override;
    void UpdateExtent() override;

    int m_bCheckOverlap = 0;
    Cdoccobj* m_pOcc = nullptr;
    Cvsurvobj* m_pSurvey = nullptr;
    Cdspanobj* m_pSpan = nullptr;
    Cvstatobj* m_pStation = nullptr;
    Cvantobj* m_pAntenna = nullptr;
    Cviewobj m_inner;
    COccSheet* m_pSheet = nullptr;
    int m_hPlan = 0;
    HWND m_hSkyPlot = nullptr;
    HWND m_hDopPlot = nullptr;
    COLORREF m_crFill = 0x7B0000;
    COLORREF m_crFillSelected = 0xFF0000;
    int m_nBarHeight = 24;
    CTimePlus m_tDragStart, m_tDragStop;
    RECT m_rcSavedOuter{0, 0, 0, 0};
    RECT m_rcSavedInner{0, 0, 0, 0};

private:
    void ApplyLook();
};

// The station of an occupation: a triangle and the short name above the bar.
class Cvstatobj : public Cviewobj {
public:
    Cvstatobj(Cvoccobj* occupation, Cdoccobj* occ, CTimelineDoc* doc, int y);
    ~Cvstatobj() override;
    // Makes the station baselines object when the group holds baselines of the station (none:
    // no object).
    void CreateBaselines();
    void OffsetY(int dy);
    void UpdateExtent() override;
    Cvsurvobj* GetSurveyObject() override;
    Cvrowobj* GetRowObject() override;

    Cdoccobj* m_pOcc = nullptr;
    Cvoccobj* m_pOccupation = nullptr;
    Cdstatobj* m_pStat = nullptr;
    Cvstatblobj* m_pBaselines = nullptr;
    int m_nMarkerHeight = 10;
    int m_nMarkerWidth = 10;
    int m_nInvalidateWidth = 10;
    int m_nSize4 = 10;
};

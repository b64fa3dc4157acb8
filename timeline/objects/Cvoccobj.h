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
    // The occupation and, with it, its station and antenna markers (the markers show deleted or
    // excluded as their occupation does).
    void MarkAsDeleted() override;
    void UnDelete() override;
    void MarkAsExcluded() override;
    void UnExclude() override;
    // After the occupation's Segment row changed: the data read again, a station marker made when
    // station data appeared, the bar laid out and repainted, the open sheet's occupation page
    // showing the new values, the satellite plan following.
    void UpdateAfterEdit();

    // Editing the occupation's times (a null time keeps that edge): edge 1 the start, 2 the stop,
    // 3 both; which 1 the inner interval, 2 the outer, 3 both; userEdit set for the surveyor's own
    // edits (they forget the times the used window cut). With m_bCheckOverlap the survey's overlap
    // rule runs first (then both intervals change). One undo step; 1, or 0 when refused.
    int SetTimes(const CTimePlus& start, const CTimePlus& stop, int userEdit, int edge, int which);
    // How the other occupation's new interval [a, b] meets this one's outer interval: 0 apart,
    // 1 overlapping one end (a or b moved to that end), 2 inside this one, 3 covering this one.
    int Classify(CTimePlus& a, CTimePlus& b) const;
    // Makes room in this occupation for another's interval [a, b]: removed when covered, cut one
    // epoch short of it at an overlapped end, split round it when it lies inside.
    void CutOut(const CTimePlus& a, const CTimePlus& b);
    // Follows the survey's used window [ws, we], remembering the inner times the window cut.
    void TrimToWindow(const CTimePlus& ws, const CTimePlus& we);
    // The check flag (the occupation sheet's type), within one undo step: a static occupation
    // turned kinematic loses its point (the Point row only when nothing else refers to it), its
    // position solutions and its station marker; a kinematic one turned static gets station
    // data and a marker.
    void ChangeType(int newType);
    // The satellite plan of the occupation's station over its inner interval, from the file's
    // almanac: pli_OpenPlan's answer (nonzero: no plan; also without a station or almanac).
    int OpenPlan();
    // An open plan follows the station and the inner interval; its windows are computed again.
    void UpdatePlan();
    // The plot windows and the plan go.
    void ClosePlan();
    // The outer bar and the filled inner bar (both unfilled when deleted or excluded), the fill
    // by validation and selection; then, unless noChildren, the antenna and station markers.
    void DrawOccupation(CDC* dc, int noChildren);
    void Draw(CDC* dc) override { DrawOccupation(dc, 0); }
    // From the document's remove command in a group bound to the project its rows go
    // (RemoveDBEntry); the markers, plot windows and plan go; then the survey drops and deletes
    // the occupation.
    void Remove(int deselect) override;
    // The occupation sheet: the open one brought back, else one made for this occupation.
    CWnd* OpenDialog(CWnd* parent) override;
    // The open sheet is destroyed; the dialog flag is cleared.
    void CloseDialog() override;
    // Marks the dialog open in a sheet another occupation opened.
    void AttachSheet(COccSheet* sheet);
    // Dragging an end of the inner bar: the hit code of the inner extent (2 its left edge, 3 its
    // right edge); the dragged edge follows the pointer within the outer bar and the survey's
    // used window (within the outer bar alone when excluded), never past the other edge; the
    // drop rounds the time to the nearest epoch of the survey's sync rate counted from the file's
    // start and applies it (SetTimes, one undo step). EndDrag answers 1 when the overlap rule ran.
    int GetDragCode(int x, int y) override;
    void DragTo(int x, POINT point) override;
    short EndDrag() override;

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
    // The marker and its baselines object together.
    void MarkAsDeleted() override;
    void UnDelete() override;
    void MarkAsExcluded() override;
    void UnExclude() override;
    // The triangle glyph clipped to its triangle and the short name beside it (in the background
    // colour where it crosses the filled bar), while occupations are shown; then the baselines.
    void DrawStation(CDC* dc);
    void Draw(CDC* dc) override { DrawStation(dc); }
    // Repaints from the marker's left over the invalidation width, and the baselines object.
    void InvalidateWide(short where);
    // After the station's Point row changed: the station read again and repainted, the open
    // sheet's occupation page (when active) showing the new name, the satellite plan following.
    void UpdateAfterEdit();

    Cdoccobj* m_pOcc = nullptr;
    Cvoccobj* m_pOccupation = nullptr;
    Cdstatobj* m_pStat = nullptr;
    Cvstatblobj* m_pBaselines = nullptr;
    int m_nMarkerHeight = 10;
    int m_nMarkerWidth = 10;
    int m_nInvalidateWidth = 10;
    int m_nSize4 = 10;
};

#pragma once
// The base of the timeline's drawing objects: one object per thing the main view or the label
// view shows, wrapping one raw GPS data object (or none), with its extent in the main view's
// logical coordinates (x = time, y = row position), its hit test, its part in the document's
// selection and its deleted, excluded and removed states.
//
// The tree: the document holds receiver rows (kind 1); a row owns its surveys (2) and satellite
// labels (6); a survey owns its occupations (7), events (9), satellite tracking rows (3) and span
// selections (13); an occupation owns its station marker (10, with its station baselines 11 and
// their baselines 12) and its antenna marker (8); a tracking row owns its ephemeris markers (4)
// and data spans (5). Each object owns its children.
#include "components/ulvanta/project/CTimePlus.h"
#include "platform/mfc/CObject.h"
#include "platform/win/wintypes.h"

using COLORREF = DWORD;

class CDC;
class CObList;
class CTimelineDoc;
class CWnd;
class Cdataobj;
class Cvrowobj;
class Cvsurvobj;

// The kind codes.
enum : short {
    kVoRow = 1,
    kVoSurvey = 2,
    kVoSvRow = 3,
    kVoEphemeris = 4,
    kVoGpsSpan = 5,
    kVoSvLabel = 6,
    kVoOccupation = 7,
    kVoAntenna = 8,
    kVoEvent = 9,
    kVoStation = 10,
    kVoStationBaselines = 11,
    kVoBaseline = 12,
    kVoSpanSelection = 13,
};

// Where Invalidate repaints: 0 the object's own pane, 1 the main view, 2 the label view, 3 both.
enum : short { kInvOwnPane = 0, kInvMain = 1, kInvLabel = 2, kInvBoth = 3 };

class Cviewobj : public CObject {
    DECLARE_DYNCREATE(Cviewobj)
public:
    Cviewobj();
    Cviewobj(CTimelineDoc* doc, Cdataobj* data);
    ~Cviewobj() override;

    // Every field of the other object but its class number.
    virtual void CopyFrom(const Cviewobj& other);
    virtual void Draw(CDC* dc);
    virtual void DrawAux(int arg);
    // Repaints the extent (left and right replaced by the arguments that are not -1).
    virtual void Invalidate(short where, int left = -1, int right = -1);
    virtual void Select(int keepOthers, int redraw);
    virtual void Deselect(int notify);
    virtual void SetDragMode(short mode);
    // Nonzero when the drag changed the data.
    virtual short EndDrag();
    // Selects the object when its extent lies inside the rectangle; 1 when it does.
    virtual int SelectIfInside(const RECT* rect);
    // The hit code of the press (0 no hit).
    virtual short OnButtonDown(UINT flags, int x, int y, int clicks);
    virtual int GetDragCode(int x, int y);
    virtual Cviewobj* OnClick(UINT flags, int x, int y, int clicks);
    // Deletes the object.
    virtual void Release(int ignored);
    virtual void ToggleDelete();
    virtual void MarkAsDeleted();
    virtual void UnDelete();
    virtual void MarkAsExcluded();
    virtual void UnExclude();
    virtual void Remove(int deselect);
    virtual void Restore();
    virtual void UnDeleteIfDeleted();
    virtual Cvsurvobj* GetSurveyObject();
    virtual Cvrowobj* GetRowObject();
    virtual CWnd* OpenDialog(CWnd* parent);
    // Moves the dialog next to the rectangle (the extent when it is empty).
    virtual void PlaceDialog(CWnd* dialog, RECT near);
    virtual void CloseDialog();
    virtual void DragTo(int x, POINT point);
    virtual void UpdateExtent();
    virtual void AddToList(CObList* list);

    // 0 no hit (removed, or outside the extent, edges inclusive), 2 within 5 units of the left
    // edge, 3 of the right edge (only when the extent is wider than 25 units), else 1.
    short GetHitCode(int x, int y) const;
    // The horizontal extent from the two times (a null stop centres the present width on the
    // start); a negative or absent top keeps the vertical extent, an absent or non-positive
    // bottom keeps the height.
    void TimeToExtent(const CTimePlus& start, const CTimePlus& stop, const int* top, const int* bottom);
    // A marker of the width (its present width when 0 or absent) centred on the time.
    void TimeToExtentCentred(const CTimePlus& time, const int* width, const int* top, const int* bottom);
    void SetExtentAt(const int* left, const int* width, const int* top, const int* bottom);
    // Moves the extent down by *dy and answers it.
    int OffsetExtentY(const int* dy);
    // Whether the survey plan view that shows the timeline's survey follows the timeline (then
    // selecting does not scroll the timeline).
    int IsLinkedToPlanView() const;
    // Whether an edit writes the project's rows now: an editor of the document is writing
    // (m_bEditing) into a group bound to the project. Otherwise edits change memory only.
    int WritesRows() const;

    CTimelineDoc* m_pDoc = nullptr;
    RECT m_rcExtent{0, 0, 0, 0};
    Cdataobj* m_pData = nullptr;
    int m_bDrawn = 1;
    int m_bSelected = 0;
    int m_bDeleted = 0;
    int m_bExcluded = 0;
    int m_bRemoved = 0;
    int m_bCanRemove = 1;
    int m_bCanDelete = 1;
    short m_nDragMode = 0;
    int m_nClassNo = 0;
    int m_bDialogOpen = 0;
    short m_nKind = 0;

protected:
    // The logical x of a time on the document's scale.
    int TimeX(const CTimePlus& t) const;
    // The vertical part the three extent setters share.
    void SetVertical(const int* top, const int* bottom);
};

#pragma once
// A receiver survey: one raw data file of one receiver, with its used window, session name,
// occupations, events, satellite tracking rows and span selections.
#include "platform/mfc/Collections.h"
#include "timeline/objects/Cviewobj.h"

#include <string>
#include <utility>
#include <vector>

class CSurveyDlg;
class Cdantobj;
class Cdsurvobj;
class Cvevtobj;
class Cvoccobj;
class Cvspanselobj;
class Cvsvrowobj;

class Cvsurvobj : public Cviewobj {
public:
    // Makes the tracking rows (registering their satellites with the row), the occupations with
    // their markers and the events of the file.
    Cvsurvobj(Cdsurvobj* survey, Cvrowobj* row, CTimelineDoc* doc);
    ~Cvsurvobj() override;

    // The y of the occupations' baseline: the occupation offset below the survey's top.
    int GetOccBaseY() const { return m_nOccOffset + m_rcExtent.top; }
    // y -1: the row's full height less its base height, plus 39. With shift the children move.
    void SetOccOffset(int y, int shift);
    void ShiftChildren(int dy);
    void OffsetY(int dy);
    void AdaptToHeight(int height);
    // Selects the ephemeris markers (while satellites and ephemerides are shown in an expanded
    // row), the occupations (kinematic ones while they are shown) and, while antennas are shown,
    // their antenna markers that lie inside the rectangle.
    void SelectInRect(const RECT* rect);
    // Opens the dialog that serves the whole selection for one selected object (restart for the
    // first one).
    void OpenSelectionDialog(Cviewobj* object, int restart);
    void OpenSurveyDialog();
    void MakeCurrent();
    void ClearCurrent();
    // The tracking row whose satellite id ends in three characters that read as n; null.
    Cvsvrowobj* FindSvRowByPrn(int n);
    // Destroys the open properties dialog.
    void CloseDialog() override;
    // Closes its own dialog, each occupation's sheet and plot windows, and the dialogs of its
    // events, span selections and ephemeris markers.
    void CloseAllDialogs();
    // The periods of the file that hold data, in time order: the satellites' tracked spans joined
    // where they overlap or follow one another within an epoch of the file's rate.
    std::vector<std::pair<double, double>> DataSpans() const;
    // Stepping in the occupation sheet: walking the list towards its start (direction > 0) or
    // its end, wrapping round, the first other occupation drawn and without an open dialog;
    // occ itself when none qualifies; null when occ is not this survey's.
    Cvoccobj* GetNeighbourOccupation(Cvoccobj* occ, int direction);
    // Span selections: the data spans overlapping [t1, t2] on the tracking rows lying within
    // [top, bottom] (those merely overlapping it when none lie within), the window narrowed to
    // the rows' data; added to the selection, or a new selection at the head of the list. The
    // selection, or null when no span was found.
    Cvspanselobj* SelectSpans(Cvspanselobj* selection, double t1, double t2, int top, int bottom);
    Cvspanselobj* SelectSpansInRect(Cvspanselobj* selection, const RECT& rect);
    // The spans of the satellite's tracking row that meet the selection's window join it.
    void AddSpansOfSatellite(Cvspanselobj* selection, const char* svid);
    // While satellites are shown: an ephemeris marker or span selection under the point takes
    // the press; else the first data span under it makes a new selection of that span at the head
    // of the list, which takes the press. The object that took it, or null.
    Cviewobj* BeginSpanSelection(UINT flags, int x, int y, int clicks);
    // Takes the child out and deletes it. An occupation leaves the file's list (within one undo
    // step) and the record index; an event leaves the file's list; a tracking row (the rows
    // after it and the other children move up a satellite row; span selections forget its
    // satellite); a span selection (with the document's editing flag set, its satellites' rows
    // join their adjacent spans again, written within one undo step; the other selections drop
    // spans that went). Other kinds are left in place.
    void RemoveChild(Cviewobj* child);
    // A data span went from its tracking row: no span selection holds it any more. With by (the
    // span it was joined into) a selection that held it holds by instead.
    void ForgetSpan(Cviewobj* span, Cviewobj* by = nullptr);
    // Cuts the span selection at t: it keeps the spans of its satellites from its start to t and
    // a new selection, selected and put at the head of the list, takes those from t to its stop.
    // The new selection, or null when all its data lies on one side of t (nothing is cut).
    Cvspanselobj* SplitSpanSelection(Cvspanselobj* selection, double t);
    // The further span selection merges into the other: its extent and time window grow to hold
    // both, the further one's spans join it (by its overlap rule), an open dialog is made again
    // for it, and the further one is deselected (and so removed).
    void MergeSpanSelection(Cvspanselobj* into, Cvspanselobj* further);
    // The overlap rule for occ's new interval [a, b] (occ null: a new occupation): a partial
    // overlap asks Yes (keep the times), No (give way by one epoch) or Cancel; a covering one asks
    // Yes or No. Then every other occupation makes room. 1 go on, 0 refused.
    int CheckOverlap(Cvoccobj* occ, CTimePlus& a, CTimePlus& b);
    // The occupation with the latest inner stop before t; else the latest of all; null.
    Cvoccobj* FindLatestBefore(const CTimePlus& t);
    // Inserts an occupation (kind 7, after the overlap rule) or an event (kind 9) from the first
    // selected object of that kind or, for an occupation, the latest one before the start.
    void AddObject(int kind, const CTimePlus& start, const CTimePlus& stop);
    // The antenna set-up's height, antenna type and height method go to the antenna marker of each
    // occupation whose set-up starts at or after the given one's (every occupation with all), each
    // in one undo step; the given set-up itself is left as it is.
    void ApplyAntennaSetup(int all, Cdantobj* setup);
    // One epoch of the file in whole seconds (at least 1).
    double EpochSeconds() const;
    void AddOccupationIfAbsent(Cvoccobj* occ);
    void AddEventIfAbsent(Cvevtobj* event);
    // First hit wins: ephemeris markers and span selections (while satellites are shown), the
    // occupations (a press on an edge of the inner bar starts its drag) with their station,
    // baselines and antenna markers, then the used window (a press on an edge starts its drag)
    // or the strip, which select the survey; a double click on the strip opens the survey
    // dialog. Nothing hit: the document deselects all unless Shift or Ctrl is held; null.
    Cviewobj* OnClick(UINT flags, int x, int y, int clicks) override;
    // The used window: its edges are dragged (hit code 2 the start, 3 the stop).
    int GetDragCode(int x, int y) override;
    void DragTo(int x, POINT point) override;
    // The dragged edge snaps to the file's nearest epoch (file start plus a whole number of
    // epoch intervals) and is stored as the used window within one undo step, which then
    // applies to the children; 1, or 0 when no edge was dragged.
    short EndDrag() override;
    // The used window given by the survey dialog (already stored): its extent, then applied.
    void SetUsedWindow(double start, double stop);
    // Occupations and events outside the used window are excluded, those in it included; each
    // tracking row cuts its data spans at the window's edges; a span selection across the window's
    // start (else across its stop) is cut there in two.
    void ApplyWindow();
    // After the file's record changed: the data read again, an open dialog reloaded, the session
    // name and the used window's extent taken from it, redrawn.
    void UpdateAfterEdit();
    // The survey leaves the timeline: the document takes it out of its row (the row too when it
    // was the row's only survey) and deletes it with its raw data, and the baselines of other
    // stations that end at one of its stations go. From the remove command, a file of the
    // project's own group first deletes its project rows (with the baselines that use its
    // observations) in one undo step; when they cannot be deleted, a beep and nothing goes.
    void Remove(int deselect) override;
    // The row takes a survey back that it no longer lists.
    void Restore() override;
    Cvsurvobj* GetSurveyObject() override { return this; }
    Cvrowobj* GetRowObject() override { return m_pRow; }
    void UpdateExtent() override;
    void AddToList(CObList* list) override;
    // The file's extent, the strip and the used window, then (expanded) the tracking rows, span
    // selections, occupations with their markers and events, and the session name in the strip.
    void Draw(CDC* dc) override;

    int m_bCurrent = 0;
    Cdsurvobj* m_pSurv = nullptr;
    Cvrowobj* m_pRow = nullptr;
    CSurveyDlg* m_pDialog = nullptr;
    Cviewobj m_window;
    Cviewobj m_strip;
    int m_nOccOffset = 0;
    int m_nRowLeft = 0, m_nRowTop = 0, m_nRowRight = 0;
    std::string m_strSession;
    COLORREF m_crLabel = 0x808080;
    COLORREF m_crLabelCurrent = 0x0000FFFF;
    CObList m_spanSels;
    CObList m_events;
    CObList m_svRows;
    CObList m_occs;

private:
    void SetExtents();
};

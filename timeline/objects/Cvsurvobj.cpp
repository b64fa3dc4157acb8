/*
 * Shows one raw data file inside a receiver row and edits it there. The constructor builds
 * tracking rows, occupations and events from the file's data, and span selections are added later
 * as the user picks data; this object owns the four lists. The strip stands for the whole file and
 * the window for the part in use, so dragging a window edge ends in EndDrag, which stores the time
 * and lets ApplyWindow exclude, trim or split the children. Vertical places depend on the row's
 * heights through SetOccOffset. Children leave through RemoveChild, which deletes the view object
 * before its data.
 */
#include "timeline/objects/Cvsurvobj.h"

#include "components/ulvanta/Ulvanta.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/CTimelineSS.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvantobj.h"
#include "timeline/objects/Cvgpsobj.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsvrowobj.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/Geometry.h"

#include "platform/mfc/TempHeap.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace timeline_objects {

// The occupations' offset in a row without satellite lines; such lines add their height to it.
constexpr int kOccOffsetBelowBase = 39;

template <class T>
void DeleteAllOf(CObList& list)
{
    while (!list.IsEmpty()) delete static_cast<T*>(list.RemoveHead());
}

} // namespace timeline_objects

// Tracking rows come first, because asking the row for their label tops raises its full height,
// and the occupation offset is worked out from that height. Occupations and events take their base
// line from the offset, so they follow it.
Cvsurvobj::Cvsurvobj(Cdsurvobj* survey, Cvrowobj* row, CTimelineDoc* doc)
    : Cviewobj(doc, survey), m_pSurv(survey), m_pRow(row)
{
    m_nKind = kVoSurvey;
    m_nClassNo = 11;
    m_bCanDelete = 0;
    m_window = Cviewobj(doc, survey);
    m_strip = Cviewobj(doc, survey);
    for (auto& sv : survey->satellites) {
        const int y = row->GetSvLabelY(sv.get());
        // The same y goes to the tracking row and to the label, which keeps the two on one line.
        auto* svRow = new Cvsvrowobj(doc, this, sv.get(), y);
        row->AddSvLabel(svRow, y);
        m_svRows.AddTail(svRow);
    }
    m_nRowLeft = row->m_rcExtent.left;
    m_nRowTop = row->m_rcExtent.top;
    m_nRowRight = row->m_rcExtent.right;
    m_rcExtent.top = m_nRowTop;
    m_rcExtent.bottom = row->m_rcExtent.bottom;
    SetOccOffset(-1, 1);
    // The name is the file name without folder and extension: data/abcd1230.raw gives abcd1230.
    m_strSession = std::filesystem::path(survey->GetDataFileName(1)).stem().string();
    SetExtents();
    for (auto& occ : survey->occupations) m_occs.AddTail(new Cvoccobj(this, occ.get(), doc, GetOccBaseY()));
    // A second pass, so that the file's occupations all exist when the baselines are made.
    // Occupations without a station have none to make.
    for (POSITION pos = m_occs.GetHeadPosition(); pos;) {
        auto* occ = static_cast<Cvoccobj*>(m_occs.GetNext(pos));
        if (occ->m_pStation) occ->m_pStation->CreateBaselines();
    }
    for (auto& evt : survey->events) m_events.AddTail(new Cvevtobj(this, evt.get(), doc, GetOccBaseY()));
}

Cvsurvobj::~Cvsurvobj()
{
    // No dialog outlives the objects it shows.
    CloseAllDialogs();
    // The document would otherwise keep a pointer to a deleted survey.
    if (m_pDoc && m_pDoc->GetCurrentSurvey() == this) m_pDoc->SetCurrentSurvey(nullptr);
    timeline_objects::DeleteAllOf<Cvoccobj>(m_occs);
    timeline_objects::DeleteAllOf<Cvevtobj>(m_events);
    // Selections list spans that belong to the tracking rows, so they are deleted before those
    // rows.
    timeline_objects::DeleteAllOf<Cvspanselobj>(m_spanSels);
    timeline_objects::DeleteAllOf<Cvsvrowobj>(m_svRows);
}

// The strip and the survey itself run over the times with index 0, the window over those with
// index 1. Strip and window share the top and one document row height, even when the row is
// expanded.
void Cvsurvobj::SetExtents()
{
    const CTimePlus fileStart(m_pSurv->GetStartTime(0)), fileStop(m_pSurv->GetStopTime(0));
    const int stripTop = m_rcExtent.top;
    const int stripBottom = stripTop + m_pDoc->m_nRowHeight;
    TimeToExtent(fileStart, fileStop, nullptr, nullptr);
    m_strip.TimeToExtent(fileStart, fileStop, &stripTop, &stripBottom);
    m_window.TimeToExtent(CTimePlus(m_pSurv->GetStartTime(1)), CTimePlus(m_pSurv->GetStopTime(1)), &stripTop,
                          &stripBottom);
}

// An offset of -1 asks for the value that fits the row now: full height 71 and base height 43 give
// 28 + 39 = 67. The row's heights must therefore be up to date first. With shift 0 only the number
// changes and the children stay where they are.
void Cvsurvobj::SetOccOffset(int y, int shift)
{
    if (y == -1) y = m_pRow->m_nFullHeight - m_pRow->m_nBaseHeight + timeline_objects::kOccOffsetBelowBase;
    if (y == m_nOccOffset) return;
    if (shift) ShiftChildren(y - m_nOccOffset);
    else m_nOccOffset = y;
}

void Cvsurvobj::ShiftChildren(int dy)
{
    // ShiftChildren keeps the stored offset in step itself, so SetOccOffset must not set it again
    // after calling it.
    m_nOccOffset += dy;
    for (POSITION pos = m_events.GetHeadPosition(); pos;)
        static_cast<Cvevtobj*>(m_events.GetNext(pos))->OffsetExtentY(&dy);
    // In a collapsed row the occupations are drawn as bars over the strip, so a change of the
    // space below does not move them.
    if (m_pRow->GetRowState() == 1) return;
    for (POSITION pos = m_occs.GetHeadPosition(); pos;) static_cast<Cvoccobj*>(m_occs.GetNext(pos))->OffsetY(dy);
}

// Moves the survey as a whole with its row, whatever the row's state. m_nOccOffset stays, since it
// is measured within the row.
void Cvsurvobj::OffsetY(int dy)
{
    OffsetExtentY(&dy);
    m_window.OffsetExtentY(&dy);
    m_strip.OffsetExtentY(&dy);
    for (POSITION pos = m_svRows.GetHeadPosition(); pos;)
        static_cast<Cvsvrowobj*>(m_svRows.GetNext(pos))->OffsetY(dy);
    for (POSITION pos = m_spanSels.GetHeadPosition(); pos;)
        static_cast<Cviewobj*>(m_spanSels.GetNext(pos))->OffsetExtentY(&dy);
    for (POSITION pos = m_occs.GetHeadPosition(); pos;) static_cast<Cvoccobj*>(m_occs.GetNext(pos))->OffsetY(dy);
    for (POSITION pos = m_events.GetHeadPosition(); pos;)
        static_cast<Cvevtobj*>(m_events.GetNext(pos))->OffsetExtentY(&dy);
}

void Cvsurvobj::AdaptToHeight(int height)
{
    const int own = m_rcExtent.bottom - m_rcExtent.top;
    const int base = m_pRow->m_nBaseHeight;
    // Occupations are laid out again only when the height crosses the row's base height. With a
    // base of 43, going from 20 to 71 expands them, 71 to 85 changes nothing, and 71 to 20 makes
    // them compact.
    if (own < base && height >= base) {
        for (POSITION pos = m_occs.GetHeadPosition(); pos;)
            static_cast<Cvoccobj*>(m_occs.GetNext(pos))->LayoutExpanded();
    } else if (own >= base && height < base) {
        for (POSITION pos = m_occs.GetHeadPosition(); pos;)
            static_cast<Cvoccobj*>(m_occs.GetNext(pos))->LayoutCompact();
    }
    // Set last, because the comparison above needs the old height.
    m_rcExtent.bottom = m_rcExtent.top + height;
}

void Cvsurvobj::OpenSurveyDialog()
{
    if (const auto& open = tTimelineSeams::Get().openSurveyDialog; open && m_pDoc) open(*m_pDoc, *this, nullptr);
}

// Opens dialogs for a selection one object at a time; the document remembers the first event,
// occupation and span selection so that later ones join it. A call with restart set forgets these
// three and begins anew.
void Cvsurvobj::OpenSelectionDialog(Cviewobj* object, int restart)
{
    if (!object) return;
    if (restart && m_pDoc) {
        m_pDoc->m_pSelectionSheetOccupation = nullptr;
        m_pDoc->m_pSelectionDialogEvent = nullptr;
        m_pDoc->m_pSelectionSpans = nullptr;
    }
    // Events share one event dialog.
    if (object->m_nKind == kVoEvent && m_pDoc) {
        auto* event = static_cast<Cvevtobj*>(object);
        Cvevtobj* first = m_pDoc->m_pSelectionDialogEvent;
        const auto& add = tTimelineSeams::Get().addToEventDialog;
        if (first && first != event && first->m_pDialog && add) {
            add(*m_pDoc, *first->m_pDialog, *event);
            return;
        }
        event->OpenDialog(nullptr);
        // Only an event whose dialog really opened is remembered, so later events never try to
        // join one that does not exist.
        if (event->m_pDialog) m_pDoc->m_pSelectionDialogEvent = event;
        return;
    }
    // Span selections merge into the first, whose observable dialog then serves them all.
    if (object->m_nKind == kVoSpanSelection && m_pDoc) {
        auto* selection = static_cast<Cvspanselobj*>(object);
        Cvspanselobj* first = m_pDoc->m_pSelectionSpans;
        // Selections of different surveys are not merged; the new one opens its own dialog and
        // becomes the one that later selections join.
        if (!first || first == selection || first->m_pSurvey != selection->m_pSurvey || !first->m_pSurvey) {
            m_pDoc->m_pSelectionSpans = selection;
            selection->OpenDialog(nullptr);
            return;
        }
        // The merge deselects the further selection, which removes it, so the caller must not use
        // the object passed in after this returns.
        first->m_pSurvey->MergeSpanSelection(first, selection);
        return;
    }
    // Occupations and their antenna and station markers share one occupation sheet.
    Cvoccobj* occ = nullptr;
    if (object->m_nKind == kVoOccupation) occ = static_cast<Cvoccobj*>(object);
    else if (object->m_nKind == kVoAntenna) occ = static_cast<Cvantobj*>(object)->m_pOcc;
    else if (object->m_nKind == kVoStation) occ = static_cast<Cvstatobj*>(object)->m_pOccupation;
    // Kinds that share no dialog open their own.
    if (!occ || !m_pDoc) {
        object->OpenDialog(nullptr);
        return;
    }
    Cvoccobj* first = m_pDoc->m_pSelectionSheetOccupation;
    const auto& add = tTimelineSeams::Get().addToOccupationSheet;
    // Without an open sheet or without the callback, the occupation falls through to a sheet of
    // its own.
    if (first && first != occ && first->m_pSheet && add) {
        add(*m_pDoc, *first->m_pSheet, *occ);
        return;
    }
    occ->OpenDialog(nullptr);
    if (occ->m_pSheet) m_pDoc->m_pSelectionSheetOccupation = occ;
}

void Cvsurvobj::MakeCurrent()
{
    m_window.Invalidate(kInvMain);
    // The row becomes the active one first: the row that was active lets go of its state.
    if (!m_pRow->m_bActive || m_pDoc->GetCurrentRow() != m_pRow) m_pRow->ActivateRow();
    // ActivateRow lets go of a current survey in another row only; a current one in the same row
    // is cleared here.
    if (Cvsurvobj* other = m_pDoc->GetCurrentSurvey(); other && other != this) other->ClearCurrent();
    m_pDoc->SetCurrentSurvey(this);
    m_bCurrent = 1;
}

void Cvsurvobj::ClearCurrent()
{
    m_window.Invalidate(kInvMain);
    m_bCurrent = 0;
    // The document may already name another survey, which must stay current.
    if (m_pDoc->GetCurrentSurvey() == this) m_pDoc->SetCurrentSurvey(nullptr);
}

void Cvsurvobj::UpdateExtent()
{
    SetExtents();
    for (POSITION pos = m_occs.GetHeadPosition(); pos;) static_cast<Cviewobj*>(m_occs.GetNext(pos))->UpdateExtent();
    for (POSITION pos = m_events.GetHeadPosition(); pos;)
        static_cast<Cviewobj*>(m_events.GetNext(pos))->UpdateExtent();
    for (POSITION pos = m_svRows.GetHeadPosition(); pos;)
        static_cast<Cviewobj*>(m_svRows.GetNext(pos))->UpdateExtent();
    for (POSITION pos = m_spanSels.GetHeadPosition(); pos;)
        static_cast<Cviewobj*>(m_spanSels.GetNext(pos))->UpdateExtent();
}

void Cvsurvobj::AddToList(CObList* list)
{
    if (!list) return;
    for (POSITION pos = m_occs.GetHeadPosition(); pos;) {
        auto* occ = static_cast<Cvoccobj*>(m_occs.GetNext(pos));
        // An occupation with a station follows the occupation filter, one without follows the
        // kinematic filter.
        if (occ->m_pStation ? m_pDoc->m_bShowOccupations : m_pDoc->m_bShowKinematic) list->AddTail(occ);
    }
}

// Tracked data and ephemerides are picked only where they are visible, in an expanded row with
// satellites shown, while occupations are tried in a collapsed row too.
void Cvsurvobj::SelectInRect(const RECT* rect)
{
    if (!rect) return;
    CRect meet;
    if (!meet.IntersectRect(*rect, m_rcExtent)) return;
    if (m_pRow->GetRowState() == 2 && m_pDoc->m_bShowSatellites) {
        // The tracked spans under the rectangle become a span selection of their own.
        if (Cvspanselobj* spans = SelectSpansInRect(nullptr, *rect))
            spans->Select(1, 1);
        if (m_pDoc->m_bShowEphemerides)
            for (POSITION pos = m_svRows.GetHeadPosition(); pos;)
                static_cast<Cvsvrowobj*>(m_svRows.GetNext(pos))->SelectEphemeridesIfInside(rect);
    }
    for (POSITION pos = m_occs.GetHeadPosition(); pos;) {
        auto* occ = static_cast<Cvoccobj*>(m_occs.GetNext(pos));
        const int type = occ->m_pOcc->GetCkFlag();
        // Skipping the types 4 and 5 here also skips their antennas.
        if ((type == 4 || type == 5) && !m_pDoc->m_bShowKinematic) continue;
        occ->SelectIfInside(rect);
        if (m_pDoc->m_bShowAntennas && occ->m_pAntenna) occ->m_pAntenna->SelectIfInside(rect);
    }
}

// ---- The used window

namespace timeline_objects {

constexpr unsigned kTimesAction = 50560;

} // namespace timeline_objects

// Hit codes above 1 are window edges; OnClick turns code 2 into drag mode 1, the left edge, and
// code 3 into mode 2, the right edge.
int Cvsurvobj::GetDragCode(int x, int y) { return m_window.GetHitCode(x, y); }

// Moves only the rectangle; the file's times stay as they are until EndDrag.
void Cvsurvobj::DragTo(int x, POINT)
{
    RECT& w = m_window.m_rcExtent;
    const RECT& file = m_strip.m_rcExtent;
    m_window.Invalidate(kInvMain);
    // An edge stops at the file's end and at the other edge. With the file at 100 to 500 and the
    // window at 150 to 400, pulling the left edge to 450 leaves it at 400.
    if (m_nDragMode == 1) w.left = std::clamp(x, static_cast<int>(file.left), static_cast<int>(w.right));
    else if (m_nDragMode == 2) w.right = std::clamp(x, static_cast<int>(w.left), static_cast<int>(file.right));
    m_window.Invalidate(kInvMain);
}

short Cvsurvobj::EndDrag()
{
    const short mode = m_nDragMode;
    // Cleared before anything is redrawn, because Draw leaves out the window's edge lines while a
    // drag is on.
    m_nDragMode = 0;
    // Answers 0 when no edge was being dragged, and then nothing has been stored.
    if ((mode != 1 && mode != 2) || !m_pSurv) return 0;
    Cdgroupobj* group = m_pDoc->GetDataGroup();
    const int opened = group ? group->BeginUndoAction(LoadStr(timeline_objects::kTimesAction)) : 0;
    m_pDoc->m_bEditing = 1;
    const double t = m_pDoc->XToTime(mode == 1 ? m_window.m_rcExtent.left : m_window.m_rcExtent.right);
    const double start = m_pSurv->GetStartTime(0);
    const double rate = m_pSurv->GetCDBData()->settings[0];
    // The time goes to the nearest step of the data rate, counted from the file's start. With
    // start 1000, rate 15 and t 1037, 37 / 15 rounds to 2 and gives 1030. A rate of 0 or less
    // leaves the time as it is.
    double snapped = rate > 0 ? start + rate * std::round((t - start) / rate) : t;
    // Rounding can step past the file's end, so the result is brought back into the file.
    snapped = std::clamp(snapped, start, m_pSurv->GetStopTime(0));
    // Only a group bound to a project asks for the change to be written.
    const int write = group && group->IsBoundToProject() ? 1 : 0;
    // The new start never passes the used stop, and below the new stop never falls before the used
    // start, so the window cannot turn inside out.
    if (mode == 1) m_pSurv->SetStartTime(std::min(snapped, m_pSurv->GetStopTime(1)), write);
    else m_pSurv->SetStopTime(std::max(snapped, m_pSurv->GetStartTime(1)), write);
    // The window is placed again from the stored times, so its edge jumps from the pointer to the
    // rounded time.
    SetExtents();
    if (m_pDialog)
        if (const auto& reload = tTimelineSeams::Get().reloadSurveyDialog) reload(*m_pDoc, *this);
    ApplyWindow();
    Invalidate(kInvMain);
    m_pDoc->m_bEditing = 0;
    // Closes the undo action only when this call opened one.
    if (opened) group->EndAction();
    return 1;
}

// The arguments place the rectangle only. ApplyWindow reads the used times from the file's data,
// so these have to be stored there before this is called.
void Cvsurvobj::SetUsedWindow(double start, double stop)
{
    const int top = m_window.m_rcExtent.top, bottom = m_window.m_rcExtent.bottom;
    m_window.TimeToExtent(CTimePlus(start), CTimePlus(stop), &top, &bottom);
    ApplyWindow();
}

// Brings the children into line with the used times and can be repeated: exclusion changes only
// where the state differs from the new one, so widening the window brings objects back.
void Cvsurvobj::ApplyWindow()
{
    if (!m_pSurv) return;
    const double ws = m_pSurv->GetStartTime(1), we = m_pSurv->GetStopTime(1);
    for (POSITION pos = m_occs.GetHeadPosition(); pos;) {
        auto* occ = static_cast<Cvoccobj*>(m_occs.GetNext(pos));
        // Touching an edge counts as inside. For a window of 100 to 200, an occupation from 50 to
        // 99 is excluded, while one from 50 to 100 is kept and goes on to be trimmed.
        const bool outside = occ->m_pOcc->GetStopTime(0) < ws || occ->m_pOcc->GetStartTime(0) > we;
        if (outside && !occ->m_bExcluded) occ->MarkAsExcluded();
        else if (!outside && occ->m_bExcluded) occ->UnExclude();
        occ->TrimToWindow(CTimePlus(ws), CTimePlus(we));
    }
    for (POSITION pos = m_events.GetHeadPosition(); pos;) {
        auto* event = static_cast<Cvevtobj*>(m_events.GetNext(pos));
        const double t = event->m_pEvt->GetEventTime(1);
        const bool outside = t < ws || t > we;
        if (outside && !event->m_bExcluded) event->MarkAsExcluded();
        else if (!outside && event->m_bExcluded) event->UnExclude();
    }
    // The tracking rows cut their spans at the edges before the selections are split, since
    // SplitSpanSelection sorts the cut spans to either side.
    for (POSITION pos = m_svRows.GetHeadPosition(); pos;) static_cast<Cvsvrowobj*>(m_svRows.GetNext(pos))->ApplyWindow(ws, we);
    // One edge a pass; the selections the cuts make are not visited.
    std::vector<Cvspanselobj*> selections;
    for (POSITION pos = m_spanSels.GetHeadPosition(); pos;) selections.push_back(static_cast<Cvspanselobj*>(m_spanSels.GetNext(pos)));
    for (Cvspanselobj* selection : selections) {
        const double a = selection->m_tStart.GetTime(), b = selection->m_tStop.GetTime();
        // With a window of 100 to 200, a selection from 50 to 250 is cut at 100 here, and the new
        // part from 100 to 250 waits for a later call.
        if (a < ws && b > ws) SplitSpanSelection(selection, ws);
        else if (a < we && b > we) SplitSpanSelection(selection, we);
    }
}

// Refreshes the name, the window and an open dialog after the data changed. The data is read again
// first because the rest is taken from it. Children are not trimmed here; that is the work of
// ApplyWindow.
void Cvsurvobj::UpdateAfterEdit()
{
    if (!m_pSurv) return;
    // A group in memory has no rows to read.
    if (Cdgroupobj* group = m_pDoc ? m_pDoc->GetDataGroup() : nullptr; group && group->IsBoundToProject()) m_pSurv->RefreshData();
    if (m_pDialog)
        if (const auto& reload = tTimelineSeams::Get().reloadSurveyDialog; reload && m_pDoc) reload(*m_pDoc, *this);
    m_strSession = std::filesystem::path(m_pSurv->GetDataFileName(1)).stem().string();
    const int top = m_window.m_rcExtent.top, bottom = m_window.m_rcExtent.bottom;
    m_window.TimeToExtent(CTimePlus(m_pSurv->GetStartTime(1)), CTimePlus(m_pSurv->GetStopTime(1)), &top, &bottom);
    Invalidate(0);
}

// ---- Clicks

Cviewobj* Cvsurvobj::OnClick(UINT flags, int x, int y, int clicks)
{
    // The tests run in a fixed order and the first hit wins: ephemerides, span selections, then
    // for each occupation its own bar, station, baselines and antenna, and last the window and
    // strip. Anything placed earlier hides what lies under it from the mouse.
    if (m_pDoc->m_bShowSatellites) {
        if (m_pDoc->m_bShowEphemerides)
            for (POSITION pos = m_svRows.GetHeadPosition(); pos;) {
                auto* svRow = static_cast<Cvsvrowobj*>(m_svRows.GetNext(pos));
                if (Cviewobj* eph = svRow->HitChildren(flags, x, y, clicks, 1, 0)) return eph;
            }
        for (POSITION pos = m_spanSels.GetHeadPosition(); pos;) {
            auto* selection = static_cast<Cviewobj*>(m_spanSels.GetNext(pos));
            if (selection->OnButtonDown(flags, x, y, clicks)) return selection;
        }
    }
    for (POSITION pos = m_occs.GetHeadPosition(); pos;) {
        auto* occ = static_cast<Cvoccobj*>(m_occs.GetNext(pos));
        const int type = occ->m_pOcc->GetCkFlag();
        if ((type == 4 || type == 5) && !m_pDoc->m_bShowKinematic) continue;
        if (occ->OnButtonDown(flags, x, y, clicks)) {
            const short code = occ->m_inner.GetHitCode(x, y);
            // The inner part's codes 2 and 3 become drag modes 1 and 2, the same mapping the
            // window uses.
            if (code > 1) occ->SetDragMode(static_cast<short>(code - 1));
            return occ;
        }
        if (m_pDoc->m_bShowOccupations && occ->m_pStation) {
            if (occ->m_pStation->OnButtonDown(flags, x, y, clicks)) return occ->m_pStation;
            Cvstatblobj* baselines = occ->m_pStation->m_pBaselines;
            if (m_pDoc->m_bShowBaselines && baselines) {
                // Baselines of a selected occupation cannot be deleted on their own.
                baselines->m_bCanDelete = occ->m_bSelected ? 0 : 1;
                if (baselines->OnButtonDown(flags, x, y, clicks)) return baselines;
            }
        }
        if (m_pDoc->m_bShowAntennas && occ->m_pAntenna && occ->m_pAntenna->OnButtonDown(flags, x, y, clicks))
            return occ->m_pAntenna;
    }
    if (clicks == 1) {
        const short window = m_window.GetHitCode(x, y);
        if (window || m_strip.GetHitCode(x, y)) {
            // A press inside the window or on the strip selects the survey; only a press on a
            // window edge starts a drag.
            if (window > 1) SetDragMode(static_cast<short>(window - 1));
            (window ? m_window : m_strip).Invalidate(kInvMain);
            Select(0, 0);
            return this;
        }
    } else if (clicks == 2 && m_strip.GetHitCode(x, y)) {
        OpenSurveyDialog();
        return this;
    }
    // A miss clears the selection unless Shift or Ctrl asks to keep it.
    if (!(flags & (MK_SHIFT | MK_CONTROL))) m_pDoc->DeselectAll();
    return nullptr;
}

// ---- Finding children

Cvsvrowobj* Cvsurvobj::FindSvRowByPrn(int n)
{
    // Reads the last three characters of the id as a decimal number: an id ending in 012 matches
    // 12. Shorter ids are passed over, and so is a tail with anything but digits after the number,
    // such as 12A. The first match in list order is answered, null when there is none.
    for (POSITION pos = m_svRows.GetHeadPosition(); pos;) {
        auto* svRow = static_cast<Cvsvrowobj*>(m_svRows.GetNext(pos));
        const std::string id = svRow->m_pSv ? svRow->m_pSv->GetSVID() : "";
        if (id.size() < 3) continue;
        const std::string tail = id.substr(id.size() - 3);
        char* end = nullptr;
        const long prn = std::strtol(tail.c_str(), &end, 10);
        if (end != tail.c_str() && *end == '\0' && prn == n) return svRow;
    }
    return nullptr;
}

void Cvsurvobj::CloseDialog()
{
    if (m_pDialog && m_pDoc)
        if (const auto& close = tTimelineSeams::Get().closeSurveyDialog) close(*m_pDoc, *this);
    // Both fields are reset even when no callback is set, so the survey does not go on pointing to
    // a dialog.
    m_pDialog = nullptr;
    m_bDialogOpen = 0;
}

// The destructor relies on this running before the children are deleted. It goes through
// occupations, events, span selections and the ephemerides inside the tracking rows, so a new kind
// of child with a dialog has to be added here.
void Cvsurvobj::CloseAllDialogs()
{
    if (m_pDialog) CloseDialog();
    for (POSITION pos = m_occs.GetHeadPosition(); pos;) {
        auto* occ = static_cast<Cvoccobj*>(m_occs.GetNext(pos));
        if (occ->m_pSheet || occ->m_bDialogOpen) occ->CloseDialog();
        occ->ClosePlan();
    }
    for (POSITION pos = m_events.GetHeadPosition(); pos;) {
        auto* event = static_cast<Cvevtobj*>(m_events.GetNext(pos));
        if (event->m_pDialog) event->CloseDialog();
    }
    for (POSITION pos = m_spanSels.GetHeadPosition(); pos;) {
        auto* selection = static_cast<Cvspanselobj*>(m_spanSels.GetNext(pos));
        if (selection->m_pDialog) selection->CloseDialog();
    }
    for (POSITION pos = m_svRows.GetHeadPosition(); pos;) {
        auto* svRow = static_cast<Cvsvrowobj*>(m_svRows.GetNext(pos));
        for (POSITION e = svRow->m_ephs.GetHeadPosition(); e;) {
            auto* eph = static_cast<Cvephobj*>(svRow->m_ephs.GetNext(e));
            if (eph->m_pDialog) eph->CloseDialog();
        }
    }
}

// Joins the tracking times of the file's satellites into the periods in which at least one was
// tracked; Draw turns these into solid lines with dotted gaps.
std::vector<std::pair<double, double>> Cvsurvobj::DataSpans() const
{
    std::vector<std::pair<double, double>> tracked;
    if (!m_pSurv) return tracked;
    for (const auto& sv : m_pSurv->satellites)
        for (const auto& gps : sv->tracking) tracked.emplace_back(gps->GetStartTime(1), gps->GetStopTime(1));
    // Sorted by start, each period can only extend the last one or begin a new one, so one pass is
    // enough.
    std::sort(tracked.begin(), tracked.end());
    const double rate = m_pSurv->GetSyncRate(1) > 0 ? m_pSurv->GetSyncRate(1) : 0.0;
    std::vector<std::pair<double, double>> spans;
    for (const auto& [start, stop] : tracked) {
        // A gap of up to one sync interval counts as none; the small extra absorbs rounding. With
        // a rate of 15, the periods 0 to 60, 75 to 120 and 150 to 180 become 0 to 120 and 150 to
        // 180. The max keeps a short period inside a long one from cutting it off.
        if (!spans.empty() && start <= spans.back().second + rate + 1e-6) spans.back().second = std::max(spans.back().second, stop);
        else spans.emplace_back(start, stop);
    }
    return spans;
}

// Looks for the next drawn occupation without an open dialog, going round the ends of the list. A
// positive direction walks towards the head. When no other fits, occ itself is answered; null
// means that occ is not in this survey.
Cvoccobj* Cvsurvobj::GetNeighbourOccupation(Cvoccobj* occ, int direction)
{
    const POSITION at = occ ? m_occs.Find(occ) : nullptr;
    if (!at) return nullptr;
    const int count = static_cast<int>(m_occs.GetCount());
    int index = 0;
    for (POSITION pos = m_occs.GetHeadPosition(); pos != at; m_occs.GetNext(pos)) ++index;
    const int step = direction > 0 ? -1 : 1;
    for (int k = 1; k < count; ++k) {
        // The remainder of a negative number is negative in C++, so count is added: from index 0
        // of 4, one step back gives -1, then 3.
        const int next = ((index + step * k) % count + count) % count;
        auto* other = static_cast<Cvoccobj*>(m_occs.GetAt(m_occs.FindIndex(next)));
        if (other->m_bDrawn && !other->m_bDialogOpen) return other;
    }
    return occ;
}

// The destructor deletes what the list holds, so an object entered twice would be deleted twice.
void Cvsurvobj::AddOccupationIfAbsent(Cvoccobj* occ)
{
    if (occ && !m_occs.Find(occ)) m_occs.AddTail(occ);
}

void Cvsurvobj::AddEventIfAbsent(Cvevtobj* event)
{
    if (event && !m_events.Find(event)) m_events.AddTail(event);
}

// ---- Span selections

Cvspanselobj* Cvsurvobj::SelectSpans(Cvspanselobj* selection, double t1, double t2, int top, int bottom)
{
    // Takes the rows that lie wholly between top and bottom. Only when these yield no span does
    // the second pass accept rows that merely overlap, so a thin rectangle drawn inside one row
    // still finds that row's data.
    std::vector<Cvgpsobj*> found;
    double first = kUlvantaNull, last = -kUlvantaNull;
    for (int pass = 0; pass < 2 && found.empty(); ++pass) {
        for (POSITION pos = m_svRows.GetHeadPosition(); pos;) {
            auto* svRow = static_cast<Cvsvrowobj*>(m_svRows.GetNext(pos));
            const RECT& e = svRow->m_rcExtent;
            const bool within = e.top >= top && e.bottom <= bottom;
            const bool overlaps = e.bottom >= top && e.top <= bottom;
            if (pass == 0 ? !within : !overlaps) continue;
            for (POSITION s = svRow->m_spans.GetHeadPosition(); s;) {
                auto* span = static_cast<Cvgpsobj*>(svRow->m_spans.GetNext(s));
                const double start = span->m_pGps->GetStartTime(1), stop = span->m_pGps->GetStopTime(1);
                // Spans that only touch the time range are kept.
                if (stop < t1 || start > t2) continue;
                found.push_back(span);
                first = std::min(first, start);
                last = std::max(last, stop);
            }
        }
    }
    // No selection is made for an area without data.
    if (found.empty()) return nullptr;
    // The times shrink to the data found: asking for 100 to 500 over spans from 150 to 300 selects
    // 150 to 300.
    t1 = std::max(t1, first);
    t2 = std::min(t2, last);
    // A selection passed in keeps its own times and extent and only gains spans.
    if (!selection) {
        selection = new Cvspanselobj(m_pDoc, this, CTimePlus(t1), CTimePlus(t2));
        const int selTop = top, selBottom = bottom;
        selection->TimeToExtent(CTimePlus(t1), CTimePlus(t2), &selTop, &selBottom);
        // At the head, so that clicks meet the newest selection first.
        m_spanSels.AddHead(selection);
    }
    for (Cvgpsobj* span : found) {
        // Spans and ids are entered once, so the same area can be selected again without doubling
        // them.
        if (!selection->m_spans.Find(span)) selection->m_spans.AddTail(span);
        const std::string id = span->m_pSvRow && span->m_pSvRow->m_pSv ? span->m_pSvRow->m_pSv->GetSVID() : "";
        if (!selection->m_svids.Find(id.c_str())) selection->m_svids.AddTail(id.c_str());
    }
    return selection;
}

void Cvsurvobj::AddSpansOfSatellite(Cvspanselobj* selection, const char* svid)
{
    if (!selection || !svid) return;
    for (POSITION pos = m_svRows.GetHeadPosition(); pos;) {
        auto* svRow = static_cast<Cvsvrowobj*>(m_svRows.GetNext(pos));
        if (!svRow->m_pSv || std::string(svRow->m_pSv->GetSVID()) != svid) continue;
        for (POSITION s = svRow->m_spans.GetHeadPosition(); s;)
            selection->AddSpan(static_cast<Cvgpsobj*>(svRow->m_spans.GetNext(s)), nullptr, nullptr);
    }
}

Cvspanselobj* Cvsurvobj::SelectSpansInRect(Cvspanselobj* selection, const RECT& rect)
{
    // Expects left not above right and top not above bottom; turned round, the comparisons in
    // SelectSpans would pass over the data.
    return SelectSpans(selection, m_pDoc->XToTime(rect.left), m_pDoc->XToTime(rect.right), rect.top, rect.bottom);
}

// ---- Starting span selections and removing children

Cviewobj* Cvsurvobj::BeginSpanSelection(UINT flags, int x, int y, int clicks)
{
    // Follows the order of OnClick, ephemerides and then existing selections, so a new selection
    // is made only where none answers the press. The object answered can therefore be an
    // ephemeris.
    if (!m_pDoc->m_bShowSatellites) return nullptr;
    if (m_pDoc->m_bShowEphemerides)
        for (POSITION pos = m_svRows.GetHeadPosition(); pos;)
            if (Cviewobj* eph = static_cast<Cvsvrowobj*>(m_svRows.GetNext(pos))->HitChildren(flags, x, y, clicks, 1, 0))
                return eph;
    for (POSITION pos = m_spanSels.GetHeadPosition(); pos;) {
        auto* selection = static_cast<Cviewobj*>(m_spanSels.GetNext(pos));
        if (selection->OnButtonDown(flags, x, y, clicks)) return selection;
    }
    for (POSITION pos = m_svRows.GetHeadPosition(); pos;) {
        auto* span = static_cast<Cvgpsobj*>(static_cast<Cvsvrowobj*>(m_svRows.GetNext(pos))->HitChildren(flags, x, y, clicks, 0, 1));
        if (!span) continue;
        auto* selection = new Cvspanselobj(this, m_pDoc, span, CTimePlus(), CTimePlus(), nullptr);
        m_spanSels.AddHead(selection);
        // The new selection gets the same press as an existing one would, so both go on alike from
        // here.
        selection->OnButtonDown(flags, x, y, clicks);
        return selection;
    }
    return nullptr;
}

// To be called before a span is deleted, since selections hold plain pointers to it. When by takes
// its place it gets the same position in the list; when by is null or already listed, the entry
// just goes. A selection left empty is kept.
void Cvsurvobj::ForgetSpan(Cviewobj* span, Cviewobj* by)
{
    for (POSITION pos = m_spanSels.GetHeadPosition(); pos;) {
        auto* selection = static_cast<Cvspanselobj*>(m_spanSels.GetNext(pos));
        const POSITION at = selection->m_spans.Find(span);
        if (!at) continue;
        if (by && !selection->m_spans.Find(by)) selection->m_spans.SetAt(at, by);
        else selection->m_spans.RemoveAt(at);
    }
}

void Cvsurvobj::MergeSpanSelection(Cvspanselobj* into, Cvspanselobj* further)
{
    if (!into || !further || into == further) return;
    // Invalidated before and after the change, so the old and the new outline are both repainted.
    into->Invalidate(kInvOwnPane);
    RECT& e = into->m_rcExtent;
    const RECT& f = further->m_rcExtent;
    e = RECT{std::min(e.left, f.left), std::min(e.top, f.top), std::max(e.right, f.right), std::max(e.bottom, f.bottom)};
    // Both times are worked out before either is stored, and as copies, since into is changed next
    // and AddSpan gets their addresses.
    const CTimePlus start = std::min(into->m_tStart, further->m_tStart), stop = std::max(into->m_tStop, further->m_tStop);
    into->m_tStart = start;
    into->m_tStop = stop;
    for (POSITION pos = further->m_spans.GetHeadPosition(); pos;)
        into->AddSpan(static_cast<Cvgpsobj*>(further->m_spans.GetNext(pos)), &start, &stop);
    // The merged selection counts as deleted only when it has spans and every one of them is
    // deleted.
    int all = into->m_spans.IsEmpty() ? 0 : 1;
    for (POSITION pos = into->m_spans.GetHeadPosition(); pos && all;)
        if (!static_cast<Cviewobj*>(into->m_spans.GetNext(pos))->m_bDeleted) all = 0;
    into->m_bDeleted = all;
    // An open dialog lists the satellites it was made with: it is made again for the merged one.
    if (into->m_pDialog) {
        into->CloseDialog();
        into->OpenDialog(nullptr);
    }
    into->Invalidate(kInvOwnPane);
    // Deselected without a dialog, the further selection goes (its survey removes it).
    if (further->m_pDialog) further->CloseDialog();
    further->Deselect(1);
}

// Cuts a selection in two at t: the given object keeps the earlier part and the later part is
// answered as a new, selected one. Null means that nothing was changed, which is the case when t
// is not strictly inside or one side would hold no span.
Cvspanselobj* Cvsurvobj::SplitSpanSelection(Cvspanselobj* selection, double t)
{
    if (!selection || !m_spanSels.Find(selection)) return nullptr;
    const CTimePlus start = selection->m_tStart, stop = selection->m_tStop, edge(t);
    if (!(start < edge && edge < stop)) return nullptr;
    // The spans of the selection's satellites on each side (the tracking rows cut them at the
    // window's edges before), by the selection's own overlap rule.
    CObList before, after;
    for (POSITION pos = m_svRows.GetHeadPosition(); pos;) {
        auto* svRow = static_cast<Cvsvrowobj*>(m_svRows.GetNext(pos));
        if (!svRow->m_pSv || !selection->m_svids.Find(CString(svRow->m_pSv->GetSVID()))) continue;
        for (POSITION s = svRow->m_spans.GetHeadPosition(); s;) {
            auto* span = static_cast<Cvgpsobj*>(svRow->m_spans.GetNext(s));
            // Meeting needs more than a shared end point. Cutting 0 to 200 at 100, a span from 0
            // to 100 goes only to the earlier part and one from 100 to 200 only to the later; a
            // span from 50 to 150 would be listed in both.
            const CTimePlus a(span->m_pGps->GetStartTime(1)), b(span->m_pGps->GetStopTime(1));
            auto meets = [&](const CTimePlus& from, const CTimePlus& to) {
                return (a >= from && a < to) || (b > from && b <= to) || (a <= from && b >= to);
            };
            if (meets(start, edge)) before.AddTail(span);
            if (meets(edge, stop)) after.AddTail(span);
        }
    }
    if (before.IsEmpty() || after.IsEmpty()) return nullptr;
    selection->Invalidate(kInvOwnPane);
    selection->SetSpans(start, edge, &before);
    auto* later = new Cvspanselobj(this, m_pDoc, nullptr, edge, stop, &after);
    m_spanSels.AddHead(later);
    later->Select(1, 1);
    selection->Invalidate(kInvOwnPane);
    return later;
}

// Deletes the child after taking it out of its list. The order matters: letting go of the
// selection can lead back here, and the second call then finds nothing and returns. Objects that
// are not in this survey's lists are ignored.
void Cvsurvobj::RemoveChild(Cviewobj* child)
{
    if (!child) return;
    if (child->m_nKind == kVoSpanSelection) {
        const POSITION at = m_spanSels.Find(child);
        if (!at) return;
        auto* selection = static_cast<Cvspanselobj*>(child);
        m_spanSels.RemoveAt(at);
        Cdgroupobj* group = m_pDoc->GetDataGroup();
        const int opened = group ? group->BeginUndoAction(LoadStr(50561)) : 0;
        // The flag is put back to its earlier value, not to 0, because this can run in the middle
        // of a larger edit.
        const int wasEditing = m_pDoc->m_bEditing;
        m_pDoc->m_bEditing = 1;
        for (POSITION pos = m_svRows.GetHeadPosition(); pos;) {
            auto* svRow = static_cast<Cvsvrowobj*>(m_svRows.GetNext(pos));
            // Without the selection its cuts have no purpose, so the spans of its satellites are
            // joined again.
            if (svRow->m_pSv && selection->m_svids.Find(CString(svRow->m_pSv->GetSVID()))) svRow->JoinSpans();
        }
        m_pDoc->m_bEditing = wasEditing;
        if (opened) group->EndAction();
        selection->m_pSurvey = nullptr;   // its Deselect does not come back here
        selection->Remove(1);
        delete selection;
        return;
    }
    if (child->m_nKind == kVoOccupation) {
        const POSITION at = m_occs.Find(child);
        if (!at) return;
        auto* occ = static_cast<Cvoccobj*>(child);
        m_occs.RemoveAt(at);
        // The other stations let go of the baselines to this occupation's station.
        if (occ->m_pStation) m_pDoc->RemoveBaselinesTo(occ->m_pStation);
        Cdgroupobj* group = m_pDoc->GetDataGroup();
        const int opened = group ? group->BeginUndoAction(LoadStr(31)) : 0;
        // Kept aside, because the data is removed only after the view object that points to it.
        Cdoccobj* data = occ->m_pOcc;
        if (m_pDoc->m_Selection.Find(occ)) m_pDoc->RemoveFromSelection(occ, 1);
        // The record index lets go of the occupation's records before they go.
        if (CTimelineSS* ss = CTimelineSS::GetSubsystem(); ss && data && ss->GetDataGroup() == group)
            ss->m_RecordIndex.RemoveOccupationData(data);
        delete occ;
        if (m_pSurv && data) m_pSurv->RemoveOcc(data);
        if (opened) group->EndAction();
        return;
    }
    if (child->m_nKind == kVoEvent) {
        const POSITION at = m_events.Find(child);
        if (!at) return;
        auto* event = static_cast<Cvevtobj*>(child);
        m_events.RemoveAt(at);
        Cdevtobj* data = event->m_pEvt;
        if (m_pDoc->m_Selection.Find(event)) m_pDoc->RemoveFromSelection(event, 1);
        delete event;
        if (m_pSurv && data) m_pSurv->RemoveEvent(data);
        return;
    }
    if (child->m_nKind == kVoSvRow) {
        const POSITION at = m_svRows.Find(child);
        if (!at) return;
        auto* svRow = static_cast<Cvsvrowobj*>(child);
        const int dy = -m_pDoc->SvRowHeight();
        const int below = svRow->m_rcExtent.top;
        m_svRows.RemoveAt(at);
        for (POSITION pos = m_svRows.GetHeadPosition(); pos;) {
            auto* other = static_cast<Cvsvrowobj*>(m_svRows.GetNext(pos));
            if (other->m_rcExtent.top > below) other->OffsetY(dy);
        }
        // A copy of the id, as the loop below and the deletion of the row both need it to outlast
        // changes to the row.
        const std::string id = svRow->m_pSv ? svRow->m_pSv->GetSVID() : "";
        std::vector<Cvspanselobj*> selections;
        // Works on a copy of the list, since a selection that loses its last satellite may leave
        // m_spanSels.
        for (POSITION pos = m_spanSels.GetHeadPosition(); pos;) selections.push_back(static_cast<Cvspanselobj*>(m_spanSels.GetNext(pos)));
        for (Cvspanselobj* selection : selections) selection->RemoveSatellite(id.c_str(), 1);
        delete svRow;
    }
}

// ---- Drawing

namespace timeline_objects {

// IntersectRect answers 0 for empty rectangles and for those that only touch, which is why Draw
// widens the clip box by one before using this.
bool MeetsClip(const RECT& clip, const RECT& r)
{
    CRect meet;
    return meet.IntersectRect(clip, r) != 0;
}

} // namespace timeline_objects

// Paints from back to front: band, strip and window, data line, tracking rows, selections,
// occupations, events, the window's edge lines and last the session name. A collapsed row has only
// the strip, its occupation bars and the name.
void Cvsurvobj::Draw(CDC* dc)
{
    if (!dc || !m_pSurv) return;
    using timeline_objects::MeetsClip;
    const int saved = dc->SaveDC();
    CBrush background(m_pDoc->m_crBackground);
    dc->SelectObject(&background);
    dc->SetBkColor(m_pDoc->m_crBackground);
    dc->SetBkMode(TRANSPARENT);
    CRect clip;
    dc->GetClipBox(&clip);
    clip.InflateRect(1, 1);
    if (MeetsClip(clip, m_rcExtent)) dc->Rectangle(&m_rcExtent);
    if (MeetsClip(clip, m_window.m_rcExtent)) {
        dc->Rectangle(&m_strip.m_rcExtent);
        CBrush label(m_bCurrent ? m_crLabelCurrent : m_crLabel);
        dc->SelectObject(&label);
        dc->Rectangle(&m_window.m_rcExtent);
        if (m_bSelected && !m_nDragMode) {
            CRect inner(m_window.m_rcExtent);
            inner.DeflateRect(2, 2);
            dc->Rectangle(&inner);
        }
        // The local label brush is about to be destroyed and must not stay selected.
        dc->SelectObject(&background);
    }
    const bool collapsed = m_pRow && m_pRow->GetRowState() == 1;
    if (collapsed) {
        if (MeetsClip(clip, m_strip.m_rcExtent))
            for (POSITION pos = m_occs.GetHeadPosition(); pos;) {
                auto* occ = static_cast<Cvoccobj*>(m_occs.GetNext(pos));
                if (!occ->m_bRemoved) occ->DrawOccupation(dc, 1);
            }
    } else {
        // The area under the strip; when only the strip needs painting, the detail below is
        // skipped.
        RECT below = m_rcExtent;
        below.top = m_strip.m_rcExtent.bottom;
        if (MeetsClip(clip, below)) {
            // The file's data along the occupations' baseline: a line over each period with data,
            // dotted over the gaps between them (each part drawn where it meets the clip box).
            const int y = GetOccBaseY();
            int previous = m_rcExtent.left;
            const auto meets = [&](int a, int b) { return b >= clip.left && a <= clip.right; };
            // With the left edge at 100 and data at 120 to 200 and 260 to 300, the line is dotted
            // to 120, solid to 200, dotted to 260 and solid to 300. After the last period nothing
            // is drawn.
            for (const auto& [start, stop] : DataSpans()) {
                const int x1 = TimeX(CTimePlus(start)), x2 = TimeX(CTimePlus(stop));
                if (previous < x1 && meets(previous, x1)) {
                    dc->SelectObject(&m_pDoc->m_penDotted);
                    dc->MoveTo(previous, y);
                    dc->LineTo(x1, y);
                }
                if (meets(x1, x2)) {
                    dc->SelectStockObject(BLACK_PEN);
                    dc->MoveTo(x1, y);
                    dc->LineTo(x2, y);
                }
                // Moves on for periods outside the clip box as well, so the next gap starts at the
                // right place.
                previous = x2;
            }
            dc->SelectStockObject(BLACK_PEN);
            dc->SelectObject(&background);
            for (POSITION pos = m_svRows.GetHeadPosition(); pos;) {
                auto* svRow = static_cast<Cviewobj*>(m_svRows.GetNext(pos));
                // Only the vertical position is tested for tracking rows.
                if (svRow->m_rcExtent.bottom >= clip.top && svRow->m_rcExtent.top <= clip.bottom) svRow->Draw(dc);
            }
            for (POSITION pos = m_spanSels.GetHeadPosition(); pos;) {
                auto* selection = static_cast<Cviewobj*>(m_spanSels.GetNext(pos));
                if (MeetsClip(clip, selection->m_rcExtent)) selection->Draw(dc);
            }
            std::vector<Cvoccobj*> occs;
            for (POSITION pos = m_occs.GetHeadPosition(); pos;) occs.push_back(static_cast<Cvoccobj*>(m_occs.GetNext(pos)));
            // The occupation whose right edge is dragged draws over its neighbours.
            Cviewobj* first = m_pDoc->m_Selection.IsEmpty() ? nullptr : static_cast<Cviewobj*>(m_pDoc->m_Selection.GetHead());
            if (m_bCurrent && first && first->m_nKind == kVoOccupation && first->m_nDragMode == 2)
                std::reverse(occs.begin(), occs.end());
            for (Cvoccobj* occ : occs) {
                CRect both(occ->m_rcExtent);
                // The antenna marker can reach beyond the occupation's own rectangle, so both
                // together decide whether it is drawn.
                if (occ->m_pAntenna) both.UnionRect(both, occ->m_pAntenna->m_rcExtent);
                if (!occ->m_bRemoved && MeetsClip(clip, both)) occ->DrawOccupation(dc, 0);
            }
            for (POSITION pos = m_events.GetHeadPosition(); pos;) {
                auto* event = static_cast<Cviewobj*>(m_events.GetNext(pos));
                if (!event->m_bRemoved && MeetsClip(clip, event->m_rcExtent)) event->Draw(dc);
            }
            if (!m_nDragMode) {
                dc->SelectStockObject(BLACK_PEN);
                for (int x : {static_cast<int>(m_window.m_rcExtent.left), static_cast<int>(m_window.m_rcExtent.right)}) {
                    dc->MoveTo(x, m_rcExtent.top);
                    dc->LineTo(x, m_rcExtent.bottom);
                }
            }
        }
    }
    // The session name in the strip.
    dc->SetTextColor(m_pDoc->m_crText);
    CTimelineDoc::UseFont(*dc, m_pDoc->m_fontLabel);
    const int x = m_strip.m_rcExtent.left + 10, y = m_strip.m_rcExtent.top + 1;
    dc->TextOut(x, y, m_strSession.c_str(), static_cast<int>(m_strSession.size()));
    // In a collapsed row the occupation bars lie over the strip: where the name crosses one it
    // is written again in the label colour, clipped to the bar, so that it stays readable.
    if (collapsed) {
        dc->SetTextColor(m_crLabel);
        for (POSITION pos = m_occs.GetHeadPosition(); pos;) {
            auto* occ = static_cast<Cvoccobj*>(m_occs.GetNext(pos));
            if (occ->m_bRemoved) continue;
            CRgn bar;
            bar.CreateRectRgnIndirect(&occ->m_rcExtent);
            dc->SelectClipRgn(&bar);
            dc->TextOut(x, y, m_strSession.c_str(), static_cast<int>(m_strSession.size()));
        }
        // This lifts clipping altogether; the clip region from before comes back with RestoreDC.
        dc->SelectClipRgn(nullptr);
    }
    dc->RestoreDC(saved);
}

// With all set, the setup goes to the other antennas of the file; otherwise only to those starting
// at or after it. For a setup starting at 1000, an antenna at 900 is left alone and those at 1000
// and 1500 change. The setup itself is never applied to itself.
void Cvsurvobj::ApplyAntennaSetup(int all, Cdantobj* setup)
{
    if (!setup) return;
    const double from = setup->GetAntStartTime(1);
    for (POSITION pos = m_occs.GetHeadPosition(); pos;) {
        auto* occ = static_cast<Cvoccobj*>(m_occs.GetNext(pos));
        Cvantobj* antenna = occ->m_pAntenna;
        if (!antenna || !antenna->m_pAnt || antenna->m_pAnt == setup) continue;
        if (all || antenna->m_pAnt->GetAntStartTime(1) >= from) antenna->ApplyAntenna(setup);
    }
}

// Two ways out: a survey its row no longer lists is only marked through the base class, while a
// listed one leaves through the document, which deletes it. In that case the caller must not touch
// the object again.
void Cvsurvobj::Remove(int deselect)
{
    CTimelineDoc* doc = m_pDoc;
    Cdgroupobj* group = doc ? doc->GetDataGroup() : nullptr;
    if (!doc || !m_pRow || !m_pRow->m_surveys.Find(this)) {
        Cviewobj::Remove(deselect);
        return;
    }
    std::vector<long> pairs;
    // Database rows go only when the deletion starts in the timeline, the group is bound to a
    // project and the file has an entry there. Otherwise only the objects in memory are removed
    // and pairs stays empty.
    if (doc->m_bDeletingFromTimeline && group && group->IsBoundToProject() && m_pSurv && m_pSurv->GetCDBID() != 0) {
        // The record index lets go of the file's records before its rows go.
        if (CTimelineSS* ss = CTimelineSS::GetSubsystem(); ss && ss->GetDataGroup() == group)
            ss->m_RecordIndex.RemoveSurveyData(m_pSurv);
        const int opened = group->BeginUndoAction(LoadStr(31));
        const int removed = m_pSurv->RemoveDBEntry(&pairs);
        if (opened) group->EndAction();
        // If the entry cannot be removed, a beep tells the user and the survey stays in its row.
        if (!removed) {
            MessageBeep(static_cast<UINT>(-1));
            return;
        }
    }
    doc->RemoveSurvey(this, &pairs); // deletes this
}

void Cvsurvobj::Restore()
{
    Cviewobj::Restore();
    // AddSurvey puts the survey into the list without looking for it there, so the test keeps it
    // from being entered twice.
    if (m_pRow && !m_pRow->m_surveys.Find(this)) m_pRow->AddSurvey(this, 1);
    Invalidate(0);
}

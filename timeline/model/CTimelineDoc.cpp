/*
 * Holds the timeline's document: it lays the surveys of a data group out in receiver rows,
 * converts between time and pixels, and carries out the commands on the selection. SetDataGroup
 * builds the rows and drawing objects, which point into the group's data and so must go before
 * that data does. Zooming changes the seconds per pixel, has the rows recompute their extents and
 * passes the new sizes on. Windows, scrolling and dialogs are reached through tTimelineSeams,
 * whose hooks are tested before they are called. Edits of a project's group also keep the
 * subsystem's record index in step.
 */
#include "timeline/model/CTimelineDoc.h"

#include "components/ulvanta/Ulvanta.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/WinUser.h"
#include "platform/win/UiThread.h"
#include "timeline/model/CTimelineSS.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvantobj.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/Cvsvrowobj.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

// Lets the framework create the document from its runtime class, which requires the default
// constructor.
IMPLEMENT_DYNCREATE(CTimelineDoc, CDocument)

namespace timeline_doc {

// Seconds in a day; the first view of a longer group is zoomed to this span.
constexpr double kDay = 86400.0;
constexpr UINT kWarningBeep = 0x30;   // MB_ICONWARNING
constexpr unsigned kSelectionStatusText = 32403;
constexpr unsigned kNoStationText = 61290;
constexpr unsigned kDeleteToggleAction = 50561;
constexpr UINT kHideTimelineCommand = 33212;
// Marks an occupation made without a model. AddOccupation replaces it with 0 before writing rows
// to a project.
constexpr long kNewOccupationId = 999;
constexpr unsigned kInsertOccupationAction = 61951;
constexpr unsigned kPrintHeadingText = 32402;
constexpr unsigned kAppTitleText = 0xE000;          // the application's title
constexpr unsigned kFailedToStartPrintText = 61702;
constexpr unsigned kPrintNotWrittenText = 55590;
constexpr DWORD kPrintDialogFlags = 0x14000C;        // no selection, no page numbers, copies by device mode, no file box

// Converting a double outside the range of int is undefined in C++, so the limits are tested
// first. The negated comparisons also catch NaN, which comes out as INT_MAX.
int ClampToInt(double x)
{
    if (!(x < static_cast<double>(INT_MAX))) return INT_MAX;
    if (!(x > static_cast<double>(INT_MIN))) return INT_MIN;
    return static_cast<int>(x);
}

} // namespace timeline_doc

using namespace timeline_doc;

CTimelineDoc::CTimelineDoc() = default;

// The windows are closed before the rows they draw are deleted. The data group is not deleted, as
// the document does not own it.
CTimelineDoc::~CTimelineDoc()
{
    CloseAll();
    DeleteRows();
}

// Resets the flags and current pointers and makes the pen and fonts. It neither deletes rows nor
// reads a group, and since it sets the current row and survey to null it belongs before
// SetDataGroup.
BOOL CTimelineDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument()) return FALSE;
    m_bAllCollapsed = 1;
    m_bAllExpanded = 0;
    m_bSelCanRemove = m_bSelCanDelete = 0;
    m_pCurrentRow = nullptr;
    m_pCurrentSurvey = nullptr;
    m_crText = GetSysColor(COLOR_WINDOWTEXT);
    m_crOutline = GetSysColor(COLOR_GRAYTEXT);
    m_crOutlineSelected = 0x7B7B7B;
    m_crBackground = GetSysColor(COLOR_WINDOW);
    m_crLightGrey = 0xC0C0C0;
    // A COLORREF keeps red in its lowest byte, so these two are a dark and a brighter red.
    m_crValidation = 0x00005A;
    m_crValidationSelected = 0x0000C0;
    // One pixel on, one off.
    if (!m_penDotted.GetSafeHandle()) {
        const LOGBRUSH grey{BS_SOLID, 0x7B7B7B, 0};
        const DWORD dots[2] = {1, 1};
        m_penDotted.CreatePen(PS_COSMETIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 1, &grey, 2, dots);
    }
    // The handle tests keep the fonts from a former call. If the stock font cannot be read both
    // stay empty, and UseFont then leaves the device context's own font in place.
    if (!m_fontStation.GetSafeHandle() || !m_fontLabel.GetSafeHandle()) {
        CFont status;
        LOGFONT font{};
        if (status.CreateStockObject(DEFAULT_GUI_FONT) && status.GetLogFont(&font)) {
            if (!m_fontStation.GetSafeHandle()) m_fontStation.CreateFontIndirect(&font);
            if (!m_fontLabel.GetSafeHandle()) m_fontLabel.CreateFontIndirect(&font);
        }
    }
    return TRUE;
}

void CTimelineDoc::UseFont(CDC& dc, CFont& font)
{
    if (font.GetSafeHandle()) dc.SelectObject(&font);
}

// The title passed in is ignored, so the name stays the same whatever the framework hands over.
void CTimelineDoc::SetTitle(LPCTSTR) { CDocument::SetTitle("Timeline"); }

// Gives the address of a display filter by its index, which must be 0 to 6. The order is shared
// with FilterOf and with the filters stored in the view settings; changing it would give saved
// settings another meaning.
int* CTimelineDoc::Filters(int k)
{
    int* filters[7] = {&m_bShowOccupations, &m_bShowEvents,     &m_bShowBaselines,   &m_bShowKinematic,
                       &m_bShowAntennas,    &m_bShowSatellites, &m_bShowEphemerides};
    return filters[k];
}

// Computes the content flags afresh from the group; with no group they all end at 0. They decide
// which filter commands are enabled and, without saved settings, which filters start switched on.
void CTimelineDoc::ScanContent()
{
    m_bHasStatic = m_bHasOccupations = m_bHasBaselines = m_bHasKinematic = m_bHasEvents = m_bHasSatellites = 0;
    if (!m_pDataGroup) return;
    for (auto& survey : m_pDataGroup->surveys) {
        if (!survey) continue;
        if (!survey->occupations.empty()) m_bHasOccupations = 1;
        for (auto& o : survey->occupations) {
            const int type = o->GetSegData()->segmentType;
            // Stop and go (3) counts as both.
            if (type >= 1 && type <= 3) m_bHasStatic = 1;
            // Type 2 sets the static flag alone, 3 sets both and 4 the kinematic flag alone. Type
            // 0 sets neither, though the file still counts as having occupations.
            if (type >= 3) m_bHasKinematic = 1;
        }
        if (!survey->events.empty()) m_bHasEvents = 1;
        if (!survey->satellites.empty()) m_bHasSatellites = 1;
    }
    // The baselines of the group's occupations (the project's pairs, read with its surveys).
    if (!m_pDataGroup->baselines.empty()) m_bHasBaselines = 1;
}

// Replaces what the timeline shows. The order is old rows, content flags, filters, time range,
// scale, new rows, baselines, and last the expanded state and the current survey. A null group
// leaves an empty timeline.
void CTimelineDoc::SetDataGroup(Cdgroupobj* group)
{
    // The old rows point into the former group, so they go before the pointer changes.
    DeleteRows();
    m_pDataGroup = group;
    ScanContent();
    if (!group) return;
    // Saved settings win over the content. Without them a filter is on when the group has
    // something for it, while antennas and ephemerides start switched off.
    if (const UlvantaViewSettings* settings = group->ViewSettings()) {
        for (int k = 0; k < 7; ++k) *Filters(k) = settings->filters[k];
    } else {
        for (int k = 0; k < 7; ++k) *Filters(k) = 0;
        m_bShowOccupations = m_bHasStatic;
        m_bShowEvents = m_bHasEvents;
        m_bShowBaselines = m_bHasBaselines;
        m_bShowKinematic = m_bHasKinematic;
        m_bShowSatellites = m_bHasSatellites;
    }
    m_StartTime = group->GetStartTime();
    m_StopTime = group->GetStopTime();
    // A group without times answers with the null value or more. Zero is used for both ends, and
    // the scale then treats the span as one second.
    if (m_StartTime >= kUlvantaNull) m_StartTime = m_StopTime = 0;
    m_dBaseWidth = 800;
    m_nLabelWidth = 105;
    m_nRowHeight = 15;
    m_nRowHeight2 = 20;
    m_nXOrigin = 0;
    // The scale is set before the rows are made, because the drawing objects place themselves by
    // it.
    SetScale(static_cast<int>(m_dBaseWidth) - m_nXOrigin, 1);
    // One row per receiver serial number, in the order the surveys come.
    int total = 0;
    for (auto& survey : group->surveys) {
        if (!survey) continue;
        // The first row that takes the file: rows of one serial number but of receivers that
        // recorded at the same time are rows of their own (RowTakes), and a file is drawn once.
        bool joined = false;
        for (POSITION pos = m_Rows.GetHeadPosition(); pos && !joined;) {
            auto* row = static_cast<Cvrowobj*>(m_Rows.GetNext(pos));
            if (RowTakes(*row, *survey)) {
                row->AddSurvey(new Cvsurvobj(survey.get(), row, this), 0);
                joined = true;
            }
        }
        if (joined) continue;
        // The row's constructor makes the drawing object of its first survey, so no AddSurvey
        // follows.
        m_Rows.AddTail(new Cvrowobj(survey.get(), this, total));
        // Tops are counted from the height of a collapsed row plus a gap of 2, so new rows start
        // at 0, 17, 34 and so on. A row opened later moves those below it.
        total += m_nRowHeight + 2;
    }
    // A file's stations took their baselines when the file was laid out, before the stations of
    // the files after it existed: those baselines' far ends were not found. Every station takes
    // its baselines again now that all stations are there.
    for (POSITION pos = m_Stations.GetHeadPosition(); pos;) {
        auto* station = static_cast<Cvstatobj*>(m_Stations.GetNext(pos));
        delete station->m_pBaselines;
        // Cleared at once, so that CreateBaselines does not meet a pointer to the deleted holder.
        station->m_pBaselines = nullptr;
        station->CreateBaselines();
    }
    if (const UlvantaViewSettings* settings = group->ViewSettings()) {
        UpdateScrollSizes();
        for (POSITION pos = m_Rows.GetHeadPosition(); pos;) {
            auto* row = static_cast<Cvrowobj*>(m_Rows.GetNext(pos));
            // Rows are recognised by their label, the same text SaveViewSettings stores.
            if (std::find(settings->expandedRows.begin(), settings->expandedRows.end(), row->GetLabel()) ==
                settings->expandedRows.end())
                continue;
            row->ToggleExpand();
            m_bAllCollapsed = 0;
            m_bAllExpanded = 1;
        }
    } else if (!m_Rows.IsEmpty()) {
        UpdateScrollSizes();
        auto* row = static_cast<Cvrowobj*>(m_Rows.GetHead());
        m_pCurrentRow = row;
        // A lone row is opened straight away; with several rows they all stay closed.
        if (m_Rows.GetCount() == 1) {
            row->ToggleExpand();
            m_bAllCollapsed = 0;
            m_bAllExpanded = 1;
        }
        row->m_bActive = 1;
        // The first survey becomes current, as inserting, the summary list and stepping work from
        // the current survey.
        if (!row->m_surveys.IsEmpty()) static_cast<Cvsurvobj*>(row->m_surveys.GetHead())->MakeCurrent();
    }
    if (!group->ViewSettings()) UpdateExpandFlags();
    // The subsystem's own group is indexed by record.
    CTimelineSS* ss = CTimelineSS::GetSubsystem();
    // Only the group the subsystem itself holds, and only when it is bound to a project, has
    // records to index. Another document's group must not overwrite those entries.
    if (ss && ss->GetDataGroup() == group && group->IsBoundToProject()) ss->m_RecordIndex.AddDocument(*this);
}

// Answers null for an index past the last row, which callers have to expect when the group gave no
// rows.
Cvrowobj* CTimelineDoc::RowAt(int index) const
{
    const POSITION pos = m_Rows.FindIndex(index);
    return pos ? static_cast<Cvrowobj*>(m_Rows.GetAt(pos)) : nullptr;
}

// Moves the other rows whose top lies at or below the given row's top, whatever their place in the
// list. A negative dy moves them up. The row itself is left where it is, so this can be called
// while it is still listed.
void CTimelineDoc::ShiftRowsBelow(Cvrowobj* row, int dy)
{
    if (!row || !dy) return;
    for (POSITION pos = m_Rows.GetHeadPosition(); pos;) {
        auto* other = static_cast<Cvrowobj*>(m_Rows.GetNext(pos));
        if (other != row && other->m_rcExtent.top >= row->m_rcExtent.top) other->OffsetY(dy);
    }
}

// Takes the content size from the last row, which relies on the rows being stacked in list order.
// With no rows the sizes are left as they are.
void CTimelineDoc::UpdateScrollSizes()
{
    if (m_Rows.IsEmpty()) return;
    const auto* last = static_cast<Cvrowobj*>(m_Rows.GetTail());
    m_TotalSize = SIZE{last->m_rcExtent.right - m_nXOrigin, last->m_rcExtent.bottom};
    const tTimelineSeams& seams = tTimelineSeams::Get();
    if (!seams.setScrollSizes) return;
    const SIZE client = seams.mainClientSize ? seams.mainClientSize(*this) : SIZE{m_nClientWidth, 0};
    // The line step is a tenth of the client area: a width of 800 scrolls by 80.
    seams.setScrollSizes(*this, m_TotalSize, client, SIZE{client.cx / 10, client.cy / 10});
}

// Walks the selection: call it with restart set, then with 0 until it answers null. The position
// is kept in the document, and RemoveFromSelection moves it on when it stands on the object being
// removed.
Cviewobj* CTimelineDoc::GetNextSelected(int restart)
{
    if (restart) m_posSelIter = m_Selection.GetHeadPosition();
    if (!m_posSelIter) return nullptr;
    return static_cast<Cviewobj*>(m_Selection.GetNext(m_posSelIter));
}

// Without keep the selection is replaced by the one object. The list is not searched first, so an
// object already in it would be entered twice.
void CTimelineDoc::AddToSelection(Cviewobj* object, int keep)
{
    if (!object) return;
    if (!keep) {
        m_Selection.RemoveAll();
        m_bSelCanRemove = m_bSelCanDelete = 0;
    }
    if (object->m_bCanRemove) m_bSelCanRemove = 1;
    if (object->m_bCanDelete) m_bSelCanDelete = 1;
    // The newest object goes to the head, so commands that read the head act on what was selected
    // last. The walk's position moves there too.
    m_posSelIter = m_Selection.AddHead(object);
}

// With single set, takes out the one object; otherwise empties the whole list. Either way the
// answer tells whether the object was in it.
int CTimelineDoc::RemoveFromSelection(Cviewobj* object, int single)
{
    const POSITION at = m_Selection.Find(object);
    if (!single) {
        m_Selection.RemoveAll();
        m_posSelIter = nullptr;
        m_bSelCanRemove = m_bSelCanDelete = 0;
        return at ? 1 : 0;
    }
    if (!at) return 0;
    // The position would be invalid once its element is removed, so the walk steps past it first.
    if (m_posSelIter == at) m_Selection.GetNext(m_posSelIter);
    m_Selection.RemoveAt(at);
    UpdateSelectionFlags();
    return 1;
}

// Recomputed from the remaining objects, since another one may still allow what the removed one
// allowed.
void CTimelineDoc::UpdateSelectionFlags()
{
    m_bSelCanRemove = m_bSelCanDelete = 0;
    for (POSITION pos = m_Selection.GetHeadPosition(); pos;) {
        const auto* object = static_cast<const Cviewobj*>(m_Selection.GetNext(pos));
        if (object->m_bCanRemove) m_bSelCanRemove = 1;
        if (object->m_bCanDelete) m_bSelCanDelete = 1;
    }
}

// Used before objects are deleted as well as for clearing the selection on screen; afterwards the
// list is empty and the walk has no position.
void CTimelineDoc::DeselectAll()
{
    // Each object leaves the list as it deselects itself: walk a copy. The project's selection
    // set is written once for the lot.
    std::vector<Cviewobj*> selected;
    for (POSITION pos = m_Selection.GetHeadPosition(); pos;)
        selected.push_back(static_cast<Cviewobj*>(m_Selection.GetNext(pos)));
    // A single object causes one write in any case, so suspending is worthwhile from two on, and
    // it needs a group to suspend.
    const bool suspend = selected.size() > 1 && m_pDataGroup;
    if (suspend) m_pDataGroup->SuspendSelSet();
    for (Cviewobj* object : selected) object->Deselect(1);
    if (suspend) m_pDataGroup->ResumeSelSet(1);
    m_Selection.RemoveAll();
    m_posSelIter = nullptr;
    m_bSelCanRemove = m_bSelCanDelete = 0;
}

// Each row picks its own objects inside the rectangle. The project's selection set is held back
// meanwhile and written once at the end.
void CTimelineDoc::SelectInRect(const RECT& logical)
{
    if (m_pDataGroup) m_pDataGroup->SuspendSelSet();
    for (POSITION pos = m_Rows.GetHeadPosition(); pos;)
        static_cast<Cvrowobj*>(m_Rows.GetNext(pos))->SelectInRect(&logical);
    if (m_pDataGroup) m_pDataGroup->ResumeSelSet(1);
}

// Works on a copy, because opening dialogs can change the selection. A selected survey opens its
// own dialog, other objects open through their survey, and span selections wait for the second
// pass.
void CTimelineDoc::OpenSelectedDialogs()
{
    std::vector<Cviewobj*> selected;
    for (POSITION pos = m_Selection.GetHeadPosition(); pos;)
        selected.push_back(static_cast<Cviewobj*>(m_Selection.GetNext(pos)));
    bool first = true;
    for (Cviewobj* object : selected) {
        if (object->m_nKind == kVoSpanSelection) continue;
        Cvsurvobj* survey = object->GetSurveyObject();
        if (!survey) continue;
        if (survey == object) {
            survey->OpenSurveyDialog();
        } else {
            // The flag marks the first object opened this way; a survey's own dialog does not use
            // it up.
            survey->OpenSelectionDialog(object, first ? 1 : 0);
            first = false;
        }
    }
    // Span selections merge into the first of their file, which opens its dialog; a merged one
    // leaves the selection (and is gone).
    bool firstSpans = true;
    for (Cviewobj* object : selected) {
        if (object->m_nKind != kVoSpanSelection || !m_Selection.Find(object)) continue;
        if (Cvsurvobj* survey = object->GetSurveyObject()) {
            survey->OpenSelectionDialog(object, firstSpans ? 1 : 0);
            firstSpans = false;
        } else {
            object->OpenDialog(nullptr);
        }
    }
}

// Takes the station off the list without deleting it; a station that is not listed is no error.
void CTimelineDoc::RemoveStation(Cvstatobj* station)
{
    if (const POSITION at = m_Stations.Find(station)) m_Stations.RemoveAt(at);
}

Cvstatobj* CTimelineDoc::FindStation(long stationId) const
{
    for (POSITION pos = m_Stations.GetHeadPosition(); pos;) {
        auto* station = static_cast<Cvstatobj*>(m_Stations.GetNext(pos));
        // Stations marked as deleted are passed over, so a station whose point is gone is not
        // found by its old id.
        if (station->m_pStat && station->m_pStat->GetStatdbID(1) == stationId && !station->m_pStat->IsDeleted())
            return station;
    }
    return nullptr;
}

// Decides whether a file can share an existing row. The serial number of the row's first survey
// stands for the row, because later ones were let in by this same test. A row without surveys
// takes nothing.
bool CTimelineDoc::RowTakes(const Cvrowobj& row, Cdsurvobj& survey)
{
    if (row.m_surveys.IsEmpty()) return false;
    auto* first = static_cast<Cvsurvobj*>(row.m_surveys.GetHead());
    if (!first->m_pSurv || first->m_pSurv->GetSerialNo(0) != survey.GetSerialNo(0)) return false;
    // One receiver records one file at a time: a file whose time overlaps a file of the row was
    // recorded by another receiver that gives the same serial number (many give none of their
    // own), and its occupations and tracks would be drawn over the row's.
    const double start = survey.GetStartTime(0), stop = survey.GetStopTime(0);
    for (POSITION pos = row.m_surveys.GetHeadPosition(); pos;) {
        auto* other = static_cast<Cvsurvobj*>(row.m_surveys.GetNext(pos));
        // Files that merely touch do not overlap: 0 to 100 and 100 to 200 share a row, while 0 to
        // 100 and 90 to 200 do not.
        if (other->m_pSurv && other->m_pSurv->GetStartTime(0) < stop && start < other->m_pSurv->GetStopTime(0))
            return false;
    }
    return true;
}

// The inverse of TimeToX up to the part of a pixel that one drops. At 2 s per pixel and an origin
// of 0, x = 10 is 20 s after the start.
double CTimelineDoc::XToTime(int x) const { return m_StartTime + (x - m_nXOrigin) * m_dSecPerPixel; }

int CTimelineDoc::TimeToX(double time) const
{
    // At 2 s per pixel, 21 s after the start gives 10. The clamp matters at deep zooms, where a
    // distant time would not fit an int.
    return ClampToInt(std::trunc((time - m_StartTime) / m_dSecPerPixel)) + m_nXOrigin;
}

// Sets the scale at which the whole span fits the width, and the zoom on top of it. A zoom of 1
// shows everything and smaller values magnify. Two days in 800 pixels give 216 s per pixel; with
// initialZoom the zoom is 0.5, hence 108 s per pixel and a right edge at 1600. The drawing objects
// are not updated here.
void CTimelineDoc::SetScale(int width, int initialZoom)
{
    // A span under a second counts as one second, a width under one pixel as one pixel: a group
    // of one epoch or a narrow pane keeps a finite scale.
    const double span = std::max(1.0, m_StopTime - m_StartTime);
    const int w = std::max(1, width);
    m_dBaseWidth = w + m_nXOrigin;
    m_dFullSecPerPixel = span / w;
    m_dZoom = initialZoom ? std::min(1.0, kDay / span) : 1.0;
    m_dSecPerPixel = m_dFullSecPerPixel * m_dZoom;
    m_bScaleSet = 1;
    m_nTotalRight = ClampToInt(m_dBaseWidth / m_dZoom) + m_nXOrigin;
}

// Applies a zoom given as a fraction of the full scale. Answers 1 when it was taken as asked, and
// 0 when it was refused or had to be limited.
int CTimelineDoc::SetZoom(double factor, int remember, int refuse)
{
    double secPerPixel = factor * m_dFullSecPerPixel;
    // Zero, negative, infinite and NaN scales end here with nothing changed, since later divisions
    // use this value.
    if (secPerPixel <= 0 || !std::isfinite(secPerPixel)) return 0;
    const double span = std::max(1.0, m_StopTime - m_StartTime);
    int answer = 1;
    const double right = span / secPerPixel;
    // The right edge has to fit an int. Beyond that, refuse leaves the old zoom in force;
    // otherwise the deepest possible zoom is used, and the factor is computed again so that it
    // agrees with the scale.
    if (right >= 2147483647.0 - m_nXOrigin) {
        MessageBeep(kWarningBeep);
        if (refuse) return 0;
        secPerPixel = span / 2147483648.0;
        factor = secPerPixel / m_dFullSecPerPixel;
        m_nTotalRight = m_nXOrigin + 0x7FFFFFFE;
        answer = 0;
    } else {
        m_nTotalRight = m_nXOrigin + static_cast<int>(right);
    }
    m_dSecPerPixel = secPerPixel;
    // Remembered for Zoom Previous, which must happen before the zoom is overwritten and the
    // scroll sizes change.
    if (remember) {
        m_dPrevZoom = m_dZoom;
        m_ptPrevScroll = ScrollPosition();
    }
    m_dZoom = factor;
    // The objects take the new scale.
    for (POSITION pos = m_Rows.GetHeadPosition(); pos;) static_cast<Cvrowobj*>(m_Rows.GetNext(pos))->UpdateExtent();
    UpdateScrollSizes();
    return answer;
}

// Zooms so that the range from a to b fills the window. Answers the zoom in percent, 0 when the
// zoom was refused and -1 when the range is empty. Zero for either end means that end of the
// document, which is how RemoveSurvey asks for the full range.
int CTimelineDoc::ZoomToRange(double a, double b)
{
    if (a == 0) a = m_StartTime;
    if (b == 0) b = m_StopTime;
    if (a < m_StartTime) {
        a = m_StartTime;
        MessageBeep(kWarningBeep);
    }
    if (b > m_StopTime) {
        b = m_StopTime;
        MessageBeep(kWarningBeep);
    }
    // Compared in whole seconds, so 10.2 to 10.9 counts as empty. The negated form also refuses
    // NaN.
    if (!(std::floor(a) < std::floor(b))) {
        MessageBeep(kWarningBeep);
        UpdateRuler();
        return -1;
    }
    const int width = std::max(1, m_nClientWidth);
    // The range's width in pixels at the present scale, against the window's at full scale. With
    // 108 s per pixel now and 216 at full scale, 400 pixels in a window of 800 give 0.25, answered
    // as 400 percent.
    const double factor = (TimeToX(b) - TimeToX(a)) * m_dSecPerPixel / (width * m_dFullSecPerPixel);
    const POINT before = ScrollPosition();
    if (!SetZoom(factor, 1, 1)) {
        MessageBeep(kWarningBeep);
        return 0;
    }
    // The range asked for starts at the window's left edge.
    ScrollTo(POINT{TimeToX(a), before.y});
    UpdateRuler();
    return static_cast<int>(100 / factor);
}

void CTimelineDoc::SaveViewSettings()
{
    if (!m_pDataGroup) return;
    UlvantaViewSettings& settings = m_pDataGroup->MakeViewSettings();
    // Started from defaults, so that expanded rows saved earlier do not pile up.
    settings = UlvantaViewSettings();
    for (int k = 0; k < 7; ++k) settings.filters[k] = *Filters(k);
    settings.zoom = m_dZoom;
    const POINT scroll = ScrollPosition();
    settings.scrollX = scroll.x;
    settings.scrollY = scroll.y;
    for (POSITION pos = m_Rows.GetHeadPosition(); pos;) {
        const auto* row = static_cast<const Cvrowobj*>(m_Rows.GetNext(pos));
        // State 2 is an expanded row. Its label is what SetDataGroup looks for when the settings
        // are read back.
        if (row->GetRowState() == 2) settings.expandedRows.push_back(row->GetLabel());
    }
}

void CTimelineDoc::CloseAll()
{
    // With no hook installed there are no windows to close and nothing happens.
    if (const auto& close = tTimelineSeams::Get().closeWindows) close(*this);
}

// The selection and the current pointers refer to objects that the rows own, so they are cleared
// before the rows are deleted. The group and the record index are left alone.
void CTimelineDoc::DeleteRows()
{
    m_Selection.RemoveAll();
    m_posSelIter = nullptr;
    m_bSelCanRemove = m_bSelCanDelete = 0;
    m_pCurrentRow = nullptr;
    m_pCurrentSurvey = nullptr;
    while (!m_Rows.IsEmpty()) delete static_cast<Cvrowobj*>(m_Rows.RemoveHead());
    m_TotalSize = SIZE{0, 0};
}

// Lets go of the group without closing the document. Afterwards there is no group and the content
// flags are 0, so commands that need a group are disabled.
void CTimelineDoc::DropRows()
{
    // The project's records keep their data objects only: the drawing objects go.
    CTimelineSS* ss = CTimelineSS::GetSubsystem();
    if (ss && m_pDataGroup && ss->GetDataGroup() == m_pDataGroup && m_pDataGroup->IsBoundToProject()) {
        // Done before the rows are deleted, so that the index holds no pointer to a deleted
        // drawing object. The entries are made again from the data objects.
        ss->m_RecordIndex.RemoveAll();
        for (auto& survey : m_pDataGroup->surveys) ss->m_RecordIndex.AddSurveyData(survey.get());
    }
    DeleteRows();
    m_pDataGroup = nullptr;
    ScanContent();
}

// ---- zooms

POINT CTimelineDoc::ScrollPosition()
{
    const auto& position = tTimelineSeams::Get().mainScrollPosition;
    // Without a main view the timeline counts as scrolled to its origin.
    return position ? position(*this) : POINT{0, 0};
}

void CTimelineDoc::ScrollTo(POINT position)
{
    if (const auto& scroll = tTimelineSeams::Get().scrollMainTo) scroll(*this, position);
}

void CTimelineDoc::UpdateRuler()
{
    if (const auto& update = tTimelineSeams::Get().updateRuler) update(*this);
}

void CTimelineDoc::RedrawMain()
{
    if (const auto& redraw = tTimelineSeams::Get().redrawMain) redraw(*this);
}

int CTimelineDoc::ZoomBy(double f, int x)
{
    // A positive f zooms in by that factor, a negative one zooms out, and 0 is refused with -1.
    // From a zoom of 0.25, f = 2 leads to 0.125 and f = -2 to 0.5; zooming out stops at 1.
    if (f == 0) return -1;
    // Already at the full scale, so there is nothing to zoom out to. If the content is wider than
    // the window, it is fitted to the window instead.
    if (f < 0 && std::fabs(m_dZoom - 1) < 1e-6) {
        if (m_nClientWidth < m_TotalSize.cx) {
            SetScale(m_nClientWidth, 0);
            SetZoom(1, 0, 0);
        }
        return 100;
    }
    // The time under x is read at the old scale, before SetZoom changes what x means.
    const double t = XToTime(x);
    const double factor = f > 0 ? m_dZoom / f : std::min(1.0, -f * m_dZoom);
    const POINT before = ScrollPosition();
    SetZoom(factor, 1, 0);
    if (factor < 1) {
        // The time under x stays at the same place in the window.
        const int windowX = x - before.x;
        ScrollTo(POINT{TimeToX(t) - windowX, before.y});
    }
    UpdateRuler();
    // Read back from the document, because SetZoom may have limited the factor.
    return static_cast<int>(100 / m_dZoom);
}

int CTimelineDoc::ZoomToSelection()
{
    // The object selected last is used, then the current survey, then the first row. With none of
    // these the answer is 0.
    Cviewobj* object = m_Selection.IsEmpty() ? nullptr : static_cast<Cviewobj*>(m_Selection.GetHead());
    if (!object) object = m_pCurrentSurvey;
    if (!object && !m_Rows.IsEmpty()) object = static_cast<Cviewobj*>(m_Rows.GetHead());
    if (!object) return 0;
    const int w = std::max(1, static_cast<int>(object->m_rcExtent.right - object->m_rcExtent.left));
    const int width = std::max(1, m_nClientWidth);
    // An object 200 pixels wide at the full scale, in a window of 800, gives 0.25. Its width is
    // taken as at least 1, so a very short object does not ask for a zoom of 0.
    const double factor = w * m_dSecPerPixel / (width * m_dFullSecPerPixel);
    const POINT before = ScrollPosition();
    // SetZoom has updated the extents by the time the left edge is read, so it is the edge in the
    // new scale.
    if (SetZoom(factor, 1, 0)) ScrollTo(POINT{object->m_rcExtent.left, before.y});
    else MessageBeep(kWarningBeep);
    UpdateRuler();
    return static_cast<int>(100 / m_dZoom);
}

// ---- status bar

void CTimelineDoc::ShowSelectionInStatusBar(Cviewobj* object)
{
    CWnd* main = AfxGetMainWnd();
    // A main window without a status bar, or none at all, leaves nothing to write to.
    auto* bar = main ? dynamic_cast<CStatusBar*>(main->GetDlgItem(static_cast<int>(AFX_IDW_STATUS_BAR))) : nullptr;
    if (!bar) return;
    // With no object panes 1 to 3 are blanked, while pane 0 keeps its text.
    if (!object) {
        for (int pane = 1; pane <= 3; ++pane) bar->SetPaneText(pane, " ");
        return;
    }
    // An antenna and a station are described through the occupation they belong to. Other kinds
    // have none, and pane 0 is blanked for them.
    Cvoccobj* occupation = nullptr;
    if (object->m_nKind == kVoOccupation) occupation = static_cast<Cvoccobj*>(object);
    else if (object->m_nKind == kVoAntenna) occupation = static_cast<Cvantobj*>(object)->m_pOcc;
    else if (object->m_nKind == kVoStation) occupation = static_cast<Cvstatobj*>(object)->m_pOccupation;
    if (!occupation || !occupation->m_pOcc) {
        bar->SetPaneText(0, " ");
        return;
    }
    Cdoccobj* occ = occupation->m_pOcc;
    const std::string station = occ->GetStatInfo() ? std::string(occ->GetStatInfo()->GetPointData()->shortName)
                                                   : std::string(LoadStr(kNoStationText));
    char height[32];
    std::snprintf(height, sizeof height, "%6.3fm", occ->GetAntInfo()->GetAntHeight(1));
    const std::string method = occ->GetAntInfo()->GetAntMethodString(-99, -99, 1);
    char text[512];
    // The resource text serves as the format, so it must take three strings in this order:
    // station, height, method.
    std::snprintf(text, sizeof text, LoadStr(kSelectionStatusText), station.c_str(), height, method.c_str());
    bar->SetPaneText(0, text);
}

// ---- rows and surveys

void CTimelineDoc::StackRows()
{
    // Closes gaps and overlaps after rows have changed their height. The first row stays where it
    // is and the others follow with a gap of 2: a row ending at 15 puts the next at 17.
    int top = 0;
    bool first = true;
    for (POSITION pos = m_Rows.GetHeadPosition(); pos;) {
        auto* row = static_cast<Cvrowobj*>(m_Rows.GetNext(pos));
        if (!first && row->m_rcExtent.top != top) row->OffsetY(top - row->m_rcExtent.top);
        first = false;
        top = row->m_rcExtent.bottom + 2;
    }
    UpdateScrollSizes();
}

void CTimelineDoc::UpdateExpandFlags()
{
    // One collapsed row clears the expanded flag and one expanded row clears the collapsed flag,
    // so a mixture leaves both at 0. With no rows both stay 1, which disables both commands.
    m_bAllCollapsed = m_bAllExpanded = 1;
    for (POSITION pos = m_Rows.GetHeadPosition(); pos;) {
        const auto* row = static_cast<const Cvrowobj*>(m_Rows.GetNext(pos));
        if (row->GetRowState() == 1) m_bAllExpanded = 0;
        else m_bAllCollapsed = 0;
    }
}

// Adds one file to a timeline already laid out, choosing its row by the same test as SetDataGroup.
// The survey should be in the group beforehand, because the content flags and the time range are
// read from the group.
void CTimelineDoc::AddSurvey(Cdsurvobj* survey)
{
    if (!survey || !m_pDataGroup) return;
    Cvrowobj* target = nullptr;
    for (POSITION pos = m_Rows.GetHeadPosition(); pos && !target;) {
        auto* row = static_cast<Cvrowobj*>(m_Rows.GetNext(pos));
        if (RowTakes(*row, *survey)) target = row;
    }
    Cvsurvobj* made = nullptr;
    if (target) {
        made = new Cvsurvobj(survey, target, this);
        target->AddSurvey(made, 1);
    } else {
        // A new row goes below the last one with the usual gap.
        const int y = m_Rows.IsEmpty() ? 0 : static_cast<Cvrowobj*>(m_Rows.GetTail())->m_rcExtent.bottom + 2;
        target = new Cvrowobj(survey, this, y);
        m_Rows.AddTail(target);
        // The new row has made the drawing object itself; it is fetched here for the index.
        made = static_cast<Cvsurvobj*>(target->m_surveys.GetTail());
    }
    CTimelineSS* ss = CTimelineSS::GetSubsystem();
    if (ss && ss->GetDataGroup() == m_pDataGroup && m_pDataGroup->IsBoundToProject()) ss->m_RecordIndex.AddSurveyObject(made);
    target->Invalidate(kInvBoth);
    ScanContent();
    m_StartTime = m_pDataGroup->GetStartTime();
    m_StopTime = m_pDataGroup->GetStopTime();
    if (m_StartTime >= kUlvantaNull) m_StartTime = m_StopTime = 0;
    SetScale(static_cast<int>(m_dBaseWidth) - m_nXOrigin, 1);
    // SetScale leaves the rows as they were. SetZoom has them take the new scale, at which the
    // whole group is visible.
    SetZoom(1, 0, 0);
}

// Takes the survey's baselines away from the stations of other surveys, which would otherwise keep
// pointers to stations about to be deleted. Baselines named in pairs go as well, whatever their
// ends. The survey's own stations are skipped, as they go with it.
void CTimelineDoc::RemoveBaselinesOf(Cvsurvobj* survey, const std::vector<long>* pairs)
{
    RemoveBaselinesWhere(
        [&](Cvblobj* baseline) {
            for (Cvstatobj* end : {baseline->m_pFromStat, baseline->m_pToStat, baseline->m_pOtherStat})
                if (end && end->GetSurveyObject() == survey) return true;
            return pairs && baseline->m_pBl &&
                   std::find(pairs->begin(), pairs->end(), baseline->m_pBl->GetBaselineID()) != pairs->end();
        },
        [&](Cvstatobj* station) { return station->GetSurveyObject() == survey; });
}

// The same for a single station. Its pointer is compared and not followed.
void CTimelineDoc::RemoveBaselinesTo(const Cvstatobj* gone)
{
    if (!gone) return;
    RemoveBaselinesWhere(
        [&](Cvblobj* baseline) {
            return baseline->m_pFromStat == gone || baseline->m_pToStat == gone || baseline->m_pOtherStat == gone;
        },
        [&](Cvstatobj* station) { return station == gone; });
}

// The shared walk: gone chooses the baselines to take away, and skip the stations to leave
// untouched.
void CTimelineDoc::RemoveBaselinesWhere(const std::function<bool(Cvblobj*)>& gone,
                                        const std::function<bool(Cvstatobj*)>& skip)
{
    for (POSITION pos = m_Stations.GetHeadPosition(); pos;) {
        auto* station = static_cast<Cvstatobj*>(m_Stations.GetNext(pos));
        Cvstatblobj* owner = station->m_pBaselines;
        if (!owner || skip(station)) continue;
        // Gathered first, because removing a baseline changes the list being walked.
        std::vector<Cvblobj*> leaving;
        for (POSITION b = owner->m_baselines.GetHeadPosition(); b;) {
            auto* baseline = static_cast<Cvblobj*>(owner->m_baselines.GetNext(b));
            if (gone(baseline)) leaving.push_back(baseline);
        }
        if (leaving.empty()) continue;
        for (Cvblobj* baseline : leaving) {
            // Taken out of the selection before it is removed, so that no later command meets it
            // there.
            if (m_Selection.Find(baseline)) RemoveFromSelection(baseline, 1);
            owner->RemoveBaseline(baseline, 0);
        }
        owner->Invalidate(kInvMain);
        if (owner->m_baselines.IsEmpty()) {
            if (m_Selection.Find(owner)) RemoveFromSelection(owner, 1);
            // A holder without baselines is not kept; the station's pointer is cleared so that a
            // null pointer means no baselines.
            station->m_pBaselines = nullptr;
            delete owner;
        }
    }
}

// Takes a file out of the timeline. Selection, windows, index entries and baselines are dealt with
// while the survey still exists; then the survey goes, with its row if it was alone there, and at
// the end the range is fitted to what remains.
int CTimelineDoc::RemoveSurvey(Cvsurvobj* survey, const std::vector<long>* pairs)
{
    if (!survey) return 1;
    Cvrowobj* row = survey->m_pRow;
    // When the last file goes the timeline is hidden. The command is posted, so it is handled
    // after this method has finished.
    const bool onlyOne = m_Rows.GetCount() == 1 && row && row->m_surveys.GetCount() == 1;
    if (onlyOne)
        if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, kHideTimelineCommand, 0);
    DeselectAll();
    // The survey's own windows and dialogs; those of the other surveys stay open.
    if (const auto& close = tTimelineSeams::Get().closeSurveyWindows) close(*this, *survey);
    survey->CloseAllDialogs();
    // Noted now, since the survey cannot be asked once it is deleted. A file that bounded neither
    // end leaves the range and the zoom alone.
    const bool atStart = survey->m_pSurv && survey->m_pSurv->GetStartTime(0) == m_StartTime;
    const bool atStop = survey->m_pSurv && survey->m_pSurv->GetStopTime(0) == m_StopTime;
    CTimelineSS* ss = CTimelineSS::GetSubsystem();
    if (ss && ss->GetDataGroup() == m_pDataGroup) ss->m_RecordIndex.RemoveSurveyData(survey->m_pSurv);
    RemoveBaselinesOf(survey, pairs);
    if (row && row->m_surveys.GetCount() == 1) {
        // The row's height plus the gap, upwards: a height of 20 gives -22. It is computed before
        // the survey leaves the row.
        const int dy = -(row->m_rcExtent.bottom - row->m_rcExtent.top + 2);
        row->RemoveSurvey(survey);
        ShiftRowsBelow(row, dy);
        if (m_pCurrentRow == row) m_pCurrentRow = nullptr;
        if (const POSITION at = m_Rows.Find(row)) m_Rows.RemoveAt(at);
        delete row;
    } else if (row) {
        row->RemoveSurvey(survey);
    }
    // The group lets go of the baselines whose pairs went with the file's rows.
    if (pairs && !pairs->empty() && m_pDataGroup) {
        // The drawn baselines point at these data objects and were removed above, so the data
        // objects can be erased now.
        auto& baselines = m_pDataGroup->baselines;
        baselines.erase(std::remove_if(baselines.begin(), baselines.end(),
                                       [&](const std::unique_ptr<Cdblobj>& b) {
                                           return std::find(pairs->begin(), pairs->end(), b->GetBaselineID()) != pairs->end();
                                       }),
                        baselines.end());
        ScanContent();
    }
    if ((atStart || atStop) && m_pDataGroup) {
        m_StartTime = m_pDataGroup->GetStartTime();
        m_StopTime = m_pDataGroup->GetStopTime();
        if (m_StartTime >= kUlvantaNull) m_StartTime = m_StopTime = 0;
        // The content keeps its width in pixels; the shorter span is spread over it before the
        // view zooms to the whole range.
        const int width = std::max(1, m_nTotalRight - m_nXOrigin);
        m_dFullSecPerPixel = m_dSecPerPixel = std::max(1.0, m_StopTime - m_StartTime) / width;
        ZoomToRange(0, 0);
    }
    UpdateScrollSizes();
    return 1;
}

// Puts a new occupation into the current survey and answers its drawing object, or null when there
// is no current survey. The survey's data takes ownership of the data object. With a model, type,
// observation, station and antenna are copied, and split tells that the new one is the part left
// over by a cut.
Cvoccobj* CTimelineDoc::AddOccupation(const CTimePlus& start, const CTimePlus& stop, Cvoccobj* model, int split)
{
    Cvsurvobj* survey = m_pCurrentSurvey;
    if (!survey || !survey->m_pSurv) return nullptr;
    auto occ = std::make_unique<Cdoccobj>();
    if (model && model->m_pOcc) {
        Cdoccobj* from = model->m_pOcc;
        occ->segment_.segmentType = from->segment_.segmentType;
        occ->obs_ = from->obs_;
        // The copies drop the model's ids, so that they become rows of their own and do not stand
        // for the model's.
        occ->obs_.id = 0;
        if (from->GetStatInfo()) {
            // A station object of its own, so a change to it does not reach into the model's.
            occ->station_ = std::make_unique<Cdstatobj>(*from->GetStatInfo());
            // Only the part a cut leaves takes the model's solutions; an inserted occupation has
            // none of its own, so its station stands at the point's keyed-in position.
            if (!split && occ->station_->positionSource_ != kUlvantaKeyedIn) {
                occ->station_->positionSource_ = kUlvantaKeyedIn;
                occ->station_->point_.quality = 200;
                if (m_pDataGroup && m_pDataGroup->IsBoundToProject()) occ->station_->RefreshData();
            }
        }
        occ->antenna_.setup_ = from->antenna_.setup_;
        occ->antenna_.setup_.id = 0;
        occ->antenna_.method_ = from->antenna_.method_;
        occ->antenna_.method_.id = 0;
    } else {
        // Without a model the occupation starts as type 2 and has no station yet.
        occ->segment_.segmentType = 2;
        occ->segment_.id = kNewOccupationId;
    }
    // The recorded and the edited times start out equal, and the observation and the antenna
    // set-up take the same times.
    occ->segment_.start = occ->segment_.editStart = start.GetTime();
    occ->segment_.stop = occ->segment_.editStop = stop.GetTime();
    occ->obs_.time = start.GetTime();
    occ->antenna_.setup_.start = start.GetTime();
    occ->antenna_.setup_.stop = stop.GetTime();
    // An occupation of a file of the project gets its rows at once (in the edit's undo step), so
    // that it is there when the project is opened again.
    if (m_pDataGroup && m_pDataGroup->IsBoundToProject() && survey->m_pSurv->GetCDBID() != 0) {
        if (occ->segment_.id == kNewOccupationId) occ->segment_.id = 0;
        const int opened = m_pDataGroup->BeginUndoAction(LoadStr(kInsertOccupationAction));
        occ->WriteNewRows(survey->m_pSurv->GetCDBID(), model ? model->m_pOcc : nullptr, split);
        // Closed only if it was opened here. When the caller has an action running, the rows join
        // that one and a single Undo takes back both.
        if (opened) m_pDataGroup->EndAction();
    }
    // The unique_ptr is moved into the survey next, so the plain pointer is kept for the drawing
    // object.
    Cdoccobj* raw = occ.get();
    survey->m_pSurv->occupations.push_back(std::move(occ));
    auto* object = new Cvoccobj(survey, raw, this, survey->GetOccBaseY());
    survey->m_occs.AddTail(object);
    if (object->m_pStation) object->m_pStation->CreateBaselines();
    CTimelineSS* ss = CTimelineSS::GetSubsystem();
    if (ss && ss->GetDataGroup() == m_pDataGroup && m_pDataGroup && m_pDataGroup->IsBoundToProject())
        ss->m_RecordIndex.AddOccupationObject(object);
    return object;
}

// Inserts an event into the current survey, owned like an inserted occupation. A model lends its
// data but not its id, and the time given replaces the model's.
Cvevtobj* CTimelineDoc::AddEvent(const CTimePlus& time, Cvevtobj* model)
{
    Cvsurvobj* survey = m_pCurrentSurvey;
    if (!survey || !survey->m_pSurv) return nullptr;
    auto evt = std::make_unique<Cdevtobj>();
    if (model && model->m_pEvt) evt->data_ = model->m_pEvt->data_;
    evt->data_.id = 0;
    evt->data_.time = time.GetTime();
    Cdevtobj* raw = evt.get();
    survey->m_pSurv->events.push_back(std::move(evt));
    auto* object = new Cvevtobj(survey, raw, this, survey->GetOccBaseY());
    survey->m_events.AddTail(object);
    // The first event turns its filter on, so that it can be seen. Later ones leave the filter as
    // the user set it.
    if (!m_bHasEvents) m_bHasEvents = m_bShowEvents = 1;
    return object;
}

// ---- commands

BEGIN_MESSAGE_MAP(CTimelineDoc, CDocument)
    ON_COMMAND_RANGE(32454, 32456, OnShowFilter)
    ON_COMMAND_RANGE(32458, 32459, OnShowFilter)
    ON_COMMAND_RANGE(32283, 32283, OnShowFilter)
    ON_COMMAND_RANGE(32298, 32298, OnShowFilter)
    ON_UPDATE_COMMAND_UI_RANGE(32454, 32456, OnUpdateShowFilter)
    ON_UPDATE_COMMAND_UI_RANGE(32458, 32459, OnUpdateShowFilter)
    ON_UPDATE_COMMAND_UI(32283, OnUpdateShowFilter)
    ON_UPDATE_COMMAND_UI(32298, OnUpdateShowFilter)
    ON_COMMAND(32462, OnCollapseAll)
    ON_UPDATE_COMMAND_UI(32462, OnUpdateCollapseAll)
    ON_COMMAND(32461, OnExpandAll)
    ON_UPDATE_COMMAND_UI(32461, OnUpdateExpandAll)
    ON_COMMAND(32271, OnOpenSelected)
    ON_UPDATE_COMMAND_UI(32271, OnUpdateHasSelection)
    ON_COMMAND(32299, OnInsertObject)
    ON_UPDATE_COMMAND_UI(32299, OnUpdateInsertObject)
    ON_COMMAND(32318, OnOpenSeries)
    ON_UPDATE_COMMAND_UI(32318, OnUpdateOpenSeries)
    ON_COMMAND(32319, OnSkyPlot)
    ON_COMMAND(32320, OnDopPlot)
    ON_UPDATE_COMMAND_UI_RANGE(32319, 32320, OnUpdatePlanPlot)
    ON_COMMAND(32336, OnZoomInMode)
    ON_UPDATE_COMMAND_UI(32336, OnUpdateZoomInMode)
    ON_COMMAND(32337, OnZoomOutMode)
    ON_UPDATE_COMMAND_UI(32337, OnUpdateZoomOutMode)
    ON_COMMAND(120, OnZoomAll)
    ON_UPDATE_COMMAND_UI(120, OnUpdateZoomAll)
    ON_COMMAND(121, OnZoomPrevious)
    ON_UPDATE_COMMAND_UI(121, OnUpdateZoomPrevious)
    ON_COMMAND(32600, OnZoomSelection)
    ON_UPDATE_COMMAND_UI(32600, OnUpdateAlways)
    ON_COMMAND(32342, OnNextSurvey)
    ON_UPDATE_COMMAND_UI(32342, OnUpdateNextSurvey)
    ON_COMMAND(32343, OnPreviousSurvey)
    ON_UPDATE_COMMAND_UI(32343, OnUpdatePreviousSurvey)
    ON_COMMAND(32281, OnToggleDelete)
    ON_UPDATE_COMMAND_UI(32281, OnUpdateToggleDelete)
    ON_COMMAND(32776, OnRemove)
    ON_UPDATE_COMMAND_UI(32776, OnUpdateRemove)
    ON_COMMAND(32282, OnSummaryList)
    ON_UPDATE_COMMAND_UI(32282, OnUpdateSummaryList)
    ON_UPDATE_COMMAND_UI(32134, OnUpdateSummaryList)
    ON_COMMAND_RANGE(32285, 32286, OnNothing)
    ON_COMMAND(33417, OnPrint)
    ON_UPDATE_COMMAND_UI(33417, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(32285, OnUpdateHasSelection)
    ON_UPDATE_COMMAND_UI(32286, OnUpdateAlways)
END_MESSAGE_MAP()

namespace timeline_doc {

// The display filter a command toggles (its index in Filters), -1 for none.
int FilterOf(UINT id)
{
    // The ids do not run in filter order: 32283 is filter 4 and 32459 is filter 5. A new filter
    // needs its place here, in Filters, in the message map and in OnUpdateShowFilter.
    switch (id) {
    case 32454: return 0;
    case 32455: return 1;
    case 32456: return 2;
    case 32458: return 3;
    case 32283: return 4;
    case 32459: return 5;
    case 32298: return 6;
    default: return -1;
    }
}

} // namespace timeline_doc

void CTimelineDoc::OnShowFilter(UINT id)
{
    const int k = FilterOf(id);
    if (k < 0) return;
    int& filter = *Filters(k);
    filter = filter ? 0 : 1;
    // Events and satellites take up space in the rows, so the rows change height, are stacked
    // again and have their labels redrawn. The other filters need no new layout.
    if (id == 32455 || id == 32459) {
        for (POSITION pos = m_Rows.GetHeadPosition(); pos;) {
            auto* row = static_cast<Cvrowobj*>(m_Rows.GetNext(pos));
            if (id == 32455) row->SetEventSpace(filter);
            else row->ShowSatellites();
        }
        StackRows();
        if (const auto& redraw = tTimelineSeams::Get().redrawLabels) redraw(*this);
    }
    // The summaries list the occupations these two filters show.
    if (id == 32454 || id == 32458)
        if (const auto& refresh = tTimelineSeams::Get().refreshSummaries) refresh(*this);
    RedrawMain();
}

// A filter can be switched when the group has something for it. Two depend on another filter as
// well: baselines need occupations shown, and ephemerides need satellites shown. The check mark
// follows the filter even while the command is disabled.
void CTimelineDoc::OnUpdateShowFilter(CCmdUI* ui)
{
    const bool group = m_pDataGroup != nullptr;
    bool enable = false;
    switch (ui->m_nID) {
    case 32454: enable = group && m_bHasStatic; break;
    case 32455: enable = group && m_bHasEvents; break;
    case 32456: enable = m_bShowOccupations && m_bHasBaselines; break;
    case 32458: enable = group && m_bHasKinematic; break;
    case 32283: enable = m_bHasOccupations; break;
    case 32459: enable = group && m_bHasSatellites; break;
    case 32298: enable = group && m_bHasSatellites && m_bShowSatellites; break;
    default: break;
    }
    ui->Enable(enable);
    const int k = FilterOf(ui->m_nID);
    ui->SetCheck(k >= 0 && *Filters(k) ? 1 : 0);
}

void CTimelineDoc::OnCollapseAll()
{
    for (POSITION pos = m_Rows.GetHeadPosition(); pos;) {
        auto* row = static_cast<Cvrowobj*>(m_Rows.GetNext(pos));
        // ToggleExpand works both ways, so only rows in state 2 are toggled; a collapsed row would
        // open.
        if (row->GetRowState() == 2) row->ToggleExpand();
    }
    StackRows();
    m_bAllCollapsed = 1;
    m_bAllExpanded = 0;
}

void CTimelineDoc::OnExpandAll()
{
    for (POSITION pos = m_Rows.GetHeadPosition(); pos;) {
        auto* row = static_cast<Cvrowobj*>(m_Rows.GetNext(pos));
        // State 1 is a collapsed row. Rows already open are left alone, as toggling would close
        // them.
        if (row->GetRowState() == 1) row->ToggleExpand();
    }
    StackRows();
    m_bAllCollapsed = 0;
    m_bAllExpanded = 1;
}

void CTimelineDoc::OnUpdateCollapseAll(CCmdUI* ui) { ui->Enable(m_pDataGroup && !m_bAllCollapsed); }

void CTimelineDoc::OnUpdateExpandAll(CCmdUI* ui) { ui->Enable(m_pDataGroup && !m_bAllExpanded); }

void CTimelineDoc::OnOpenSelected() { OpenSelectedDialogs(); }

void CTimelineDoc::OnUpdateHasSelection(CCmdUI* ui) { ui->Enable(!m_Selection.IsEmpty()); }

void CTimelineDoc::OnInsertObject()
{
    // A current survey is required because AddOccupation and AddEvent insert into it.
    if (const auto& dialog = tTimelineSeams::Get().insertObjectDialog; dialog && m_pCurrentSurvey) dialog(*this);
}

void CTimelineDoc::OnUpdateInsertObject(CCmdUI* ui)
{
    ui->Enable(m_pCurrentSurvey && tTimelineSeams::Get().insertObjectDialog);
}

namespace timeline_doc {

// The first selected object when it is a satellite label whose row is the current survey's or is
// expanded.
Cvsvlabelobj* SeriesLabel(CTimelineDoc& doc)
{
    // The head of the list is the object selected last, so that one decides.
    Cviewobj* first = doc.m_Selection.IsEmpty() ? nullptr : static_cast<Cviewobj*>(doc.m_Selection.GetHead());
    if (!first || first->m_nKind != kVoSvLabel) return nullptr;
    auto* label = static_cast<Cvsvlabelobj*>(first);
    Cvsurvobj* current = doc.GetCurrentSurvey();
    if ((current && current->m_pRow == label->m_pRow) || (label->m_pRow && label->m_pRow->GetRowState() == 2)) return label;
    return nullptr;
}

} // namespace timeline_doc

// A satellite label serves the whole receiver row and has a satellite row for a survey. The one of
// the current survey is opened. Without a current survey, the row's survey is used if it is the
// only one; when nothing matches, it beeps.
void CTimelineDoc::OnOpenSeries()
{
    Cvsvlabelobj* label = SeriesLabel(*this);
    const auto& open = tTimelineSeams::Get().openSeriesWindow;
    if (!label || !open) return;
    Cvsurvobj* survey = m_pCurrentSurvey;
    if (!survey && label->m_pRow && label->m_pRow->m_surveys.GetCount() == 1)
        survey = static_cast<Cvsurvobj*>(label->m_pRow->m_surveys.GetHead());
    for (POSITION pos = label->m_svRows.GetHeadPosition(); survey && pos;) {
        auto* row = static_cast<Cvsvrowobj*>(label->m_svRows.GetNext(pos));
        if (row->m_pSurvey == survey) {
            open(*this, *row);
            return;
        }
    }
    MessageBeep(kWarningBeep);
}

void CTimelineDoc::OnUpdateOpenSeries(CCmdUI* ui) { ui->Enable(SeriesLabel(*this) && tTimelineSeams::Get().openSeriesWindow); }

// The value of which is handed on to the window: 0 for the sky plot, 1 for the DOP plot. An
// occupation without a station opens nothing.
void CTimelineDoc::OpenPlanPlot(int which)
{
    Cviewobj* first = m_Selection.IsEmpty() ? nullptr : static_cast<Cviewobj*>(m_Selection.GetHead());
    const auto& open = tTimelineSeams::Get().openPlanPlot;
    if (!open || !first || first->m_nKind != kVoOccupation) return;
    auto* occupation = static_cast<Cvoccobj*>(first);
    if (occupation->m_pStation) open(*this, *occupation, which);
}

void CTimelineDoc::OnSkyPlot() { OpenPlanPlot(0); }

void CTimelineDoc::OnDopPlot() { OpenPlanPlot(1); }

void CTimelineDoc::OnUpdatePlanPlot(CCmdUI* ui)
{
    Cviewobj* first = m_Selection.IsEmpty() ? nullptr : static_cast<Cviewobj*>(m_Selection.GetHead());
    ui->Enable(tTimelineSeams::Get().openPlanPlot && first && first->m_nKind == kVoOccupation &&
               static_cast<Cvoccobj*>(first)->m_pStation);
}

namespace timeline_doc {

// These values pass through the seams, so the view must use the same numbers.
constexpr int kSelectMode = 0, kZoomInMode = 1, kZoomOutMode = 2;

int MouseMode(CTimelineDoc& doc)
{
    const auto& mode = tTimelineSeams::Get().mouseMode;
    return mode ? mode(doc) : kSelectMode;
}

void ToggleMouseMode(CTimelineDoc& doc, int mode)
{
    // Choosing the mode that is already on goes back to selecting, so the same command switches a
    // mode on and off.
    if (const auto& set = tTimelineSeams::Get().setMouseMode) set(doc, MouseMode(doc) == mode ? kSelectMode : mode);
}

} // namespace timeline_doc

void CTimelineDoc::OnZoomInMode() { ToggleMouseMode(*this, kZoomInMode); }

void CTimelineDoc::OnZoomOutMode() { ToggleMouseMode(*this, kZoomOutMode); }

void CTimelineDoc::OnUpdateZoomInMode(CCmdUI* ui)
{
    // 0x7FFFFFFE is the right edge SetZoom sets at its limit with an origin of 0; from there no
    // deeper zoom is offered.
    ui->Enable(tTimelineSeams::Get().setMouseMode && m_nTotalRight < 0x7FFFFFFE);
    ui->SetCheck(MouseMode(*this) == kZoomInMode ? 1 : 0);
}

void CTimelineDoc::OnUpdateZoomOutMode(CCmdUI* ui)
{
    ui->Enable(tTimelineSeams::Get().setMouseMode && m_dZoom < 1);
    ui->SetCheck(MouseMode(*this) == kZoomOutMode ? 1 : 0);
}

// Goes through ZoomToRange, so the zoom left behind is remembered and Zoom Previous returns to it.
void CTimelineDoc::OnZoomAll() { ZoomToRange(m_StartTime, m_StopTime); }

void CTimelineDoc::OnUpdateZoomAll(CCmdUI* ui) { ui->Enable(m_dZoom < 1); }

void CTimelineDoc::OnZoomPrevious()
{
    if (m_dPrevZoom == 0) return;
    // Copied first, because SetZoom overwrites the remembered position with the present one. That
    // also makes the command go back and forth between two views when it is repeated.
    const POINT back = m_ptPrevScroll;
    SetZoom(m_dPrevZoom, 1, 0);
    ScrollTo(back);
    UpdateRuler();
}

void CTimelineDoc::OnUpdateZoomPrevious(CCmdUI* ui) { ui->Enable(m_dPrevZoom != 0); }

void CTimelineDoc::OnZoomSelection()
{
    if (!m_Selection.IsEmpty()) ZoomToSelection();
    else OnZoomAll();
}

// Makes the next or previous survey of the current row current. At either end of the row nothing
// happens.
void CTimelineDoc::StepSurvey(int forward)
{
    Cvrowobj* row = m_pCurrentRow;
    if (!row || row->m_surveys.IsEmpty()) return;
    Cvsurvobj* next = nullptr;
    if (m_pCurrentSurvey && m_pCurrentSurvey->m_pRow == row) {
        POSITION pos = row->m_surveys.Find(m_pCurrentSurvey);
        // GetNext and GetPrev move the position off the current survey and leave it null at the
        // end of the list.
        if (forward) row->m_surveys.GetNext(pos);
        else row->m_surveys.GetPrev(pos);
        if (pos) next = static_cast<Cvsurvobj*>(row->m_surveys.GetAt(pos));
    } else {
        // The current survey is not in this row, so the view decides: forward takes the first file
        // that starts right of the scroll position, backward the last that ends left of it.
        const int x = ScrollPosition().x;
        if (forward) {
            for (POSITION pos = row->m_surveys.GetHeadPosition(); pos && !next;) {
                auto* s = static_cast<Cvsurvobj*>(row->m_surveys.GetNext(pos));
                if (s->m_rcExtent.left > x) next = s;
            }
        } else {
            for (POSITION pos = row->m_surveys.GetTailPosition(); pos && !next;) {
                auto* s = static_cast<Cvsurvobj*>(row->m_surveys.GetPrev(pos));
                if (s->m_rcExtent.right < x) next = s;
            }
        }
    }
    if (!next) return;
    next->MakeCurrent();
    // Scrolled to when it does not overlap the main view's client area.
    const POINT scroll = ScrollPosition();
    const auto& size = tTimelineSeams::Get().mainClientSize;
    const int width = size ? size(*this).cx : m_nClientWidth;
    if (next->m_rcExtent.right < scroll.x || next->m_rcExtent.left > scroll.x + width) {
        ScrollTo(POINT{next->m_rcExtent.left, scroll.y});
        UpdateRuler();
    }
}

void CTimelineDoc::OnNextSurvey() { StepSurvey(1); }

void CTimelineDoc::OnPreviousSurvey() { StepSurvey(0); }

void CTimelineDoc::OnUpdateNextSurvey(CCmdUI* ui)
{
    // Disabled when the row's last survey is already the current one.
    ui->Enable(m_pCurrentRow && !m_pCurrentRow->m_surveys.IsEmpty() &&
               m_pCurrentRow->m_surveys.GetTail() != static_cast<CObject*>(m_pCurrentSurvey));
}

void CTimelineDoc::OnUpdatePreviousSurvey(CCmdUI* ui)
{
    ui->Enable(m_pCurrentRow && !m_pCurrentRow->m_surveys.IsEmpty() &&
               m_pCurrentRow->m_surveys.GetHead() != static_cast<CObject*>(m_pCurrentSurvey));
}

// Runs over a copy of the selection, and the group's undo action is open for the whole loop, so
// one Undo takes back the toggles of several objects.
void CTimelineDoc::OnToggleDelete()
{
    std::vector<Cviewobj*> selected;
    for (POSITION pos = m_Selection.GetHeadPosition(); pos;) selected.push_back(static_cast<Cviewobj*>(m_Selection.GetNext(pos)));
    const int opened = m_pDataGroup ? m_pDataGroup->BeginUndoAction(LoadStr(kDeleteToggleAction)) : 0;
    // Raised during the loop so that other code can tell that the changes come from the timeline.
    m_bEditing = 1;
    for (Cviewobj* object : selected)
        if (object->m_bCanDelete) object->ToggleDelete();
    m_bEditing = 0;
    // An action that was already open belongs to whoever opened it and is left running.
    if (opened) m_pDataGroup->EndAction();
}

void CTimelineDoc::OnUpdateToggleDelete(CCmdUI* ui) { ui->Enable(m_bSelCanDelete && !m_Selection.IsEmpty()); }

void CTimelineDoc::OnRemove()
{
    // A copy, because objects leave the selection as they are removed.
    std::vector<Cviewobj*> selected;
    for (POSITION pos = m_Selection.GetHeadPosition(); pos;) selected.push_back(static_cast<Cviewobj*>(m_Selection.GetNext(pos)));
    // Surveys last: a survey going deletes its children, which may be selected too.
    std::stable_partition(selected.begin(), selected.end(), [](const Cviewobj* o) { return o->m_nKind != kVoSurvey; });
    m_bDeletingFromTimeline = 1;
    for (Cviewobj* object : selected)
        if (object->m_bCanRemove) object->Remove(1);
    m_bDeletingFromTimeline = 0;
    // The selection may still hold objects that cannot be removed, so its flags are worked out
    // again.
    UpdateSelectionFlags();
}

void CTimelineDoc::OnUpdateRemove(CCmdUI* ui) { ui->Enable(m_bSelCanRemove && !m_Selection.IsEmpty()); }

void CTimelineDoc::OnSummaryList()
{
    if (const auto& open = tTimelineSeams::Get().openSummaryList; open && m_pCurrentSurvey) open(*this, *m_pCurrentSurvey);
}

void CTimelineDoc::OnUpdateSummaryList(CCmdUI* ui) { ui->Enable(m_pCurrentSurvey && tTimelineSeams::Get().openSummaryList); }

// Takes commands 32285 and 32286, so that their routing ends at the document without effect.
void CTimelineDoc::OnNothing(UINT) {}

void CTimelineDoc::OnUpdateAlways(CCmdUI* ui) { ui->Enable(TRUE); }

// Prints the timeline as it stands on screen on a single page: a heading, the ruler, and below it
// the label column beside the main view. The views draw themselves through the seams; this method
// sets up mapping, clipping and frames for them.
void CTimelineDoc::OnPrint()
{
    CPrintDialog dialog(FALSE, kPrintDialogFlags);
    if (dialog.DoModal() != IDOK) return;
    CDC dc;
    const bool made = dc.CreatePrinterDC(dialog.GetDeviceName().GetString()) != FALSE;
    std::string title = LoadStr(kAppTitleText);
    // The document's title stands in when the resource is empty. The string must outlive StartDoc,
    // as the job structure holds a pointer into it; the same goes for the output name below.
    if (title.empty()) title = GetTitle().GetString();
    DOCINFO job;
    job.lpszDocName = title.c_str();
    const std::string output = dialog.m_choice.outputFile.GetString();
    if (!output.empty()) job.lpszOutput = output.c_str();
    // StartDoc is not tried without a device context. Both failures lead to the same message.
    if (!made || dc.StartDoc(&job) <= 0) {
        if (CWnd* main = AfxGetMainWnd()) main->EnableWindow(TRUE);
        AfxMessageBox(LoadStr(kFailedToStartPrintText), MB_OK);
        return;
    }
    const tTimelineSeams& seams = tTimelineSeams::Get();
    // Without a main view the sizes come from the document: the last known width, or 800 if there
    // is none, and the height of the rows.
    const SIZE mainClient = seams.mainClientSize ? seams.mainClientSize(*this)
                                                 : SIZE{std::max(1, m_nClientWidth ? m_nClientWidth : 800),
                                                        std::max(1, static_cast<int>(m_TotalSize.cy))};
    const SIZE ruler = seams.rulerClientSize ? seams.rulerClientSize(*this) : SIZE{m_nLabelWidth + mainClient.cx, 27};
    const POINT scroll = ScrollPosition();
    dc.StartPage();
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetBkMode(TRANSPARENT);
    const int width = ruler.cx + 2;
    const int height = ruler.cy + mainClient.cy + 5;
    const int horz = dc.GetDeviceCaps(HORZRES), vert = dc.GetDeviceCaps(VERTRES);
    // In isotropic mode the window extent must be set before the viewport extent, because the
    // viewport is then adjusted to keep both axes at the same scale.
    dc.SetWindowExt(width, height);
    dc.SetViewportExt(horz, vert);
    // The label column's width and the ruler's height on paper, the band's top and the gap.
    SIZE label{m_nLabelWidth, 27};
    // Converted to device units while the page mapping is in force, as the panes below replace
    // that mapping with their own.
    dc.LPtoDP(&label);
    POINT bandTop{0, 75}, gap{7, 7};
    dc.LPtoDP(&bandTop);
    dc.LPtoDP(&gap);
    const std::string heading = LoadStr(kPrintHeadingText);
    dc.TextOut(0, 0, heading.c_str(), static_cast<int>(heading.size()));

    // The ruler band.
    int saved = dc.SaveDC();
    dc.SetWindowOrg(0, 0);
    // 27 logical units fill the ruler's height on paper, so the ruler can draw as it does in its
    // own window.
    dc.SetWindowExt(width, 27);
    dc.SetViewportExt(horz, label.cy);
    dc.SetViewportOrg(0, bandTop.y);
    if (seams.printRuler) seams.printRuler(*this, dc);
    dc.RestoreDC(saved);

    // The label column and the main view below it, each clipped and framed.
    const int paneTop = bandTop.y + label.cy + gap.y;
    // Draws one pane. The edges left and right are in device units, while the origin and width are
    // logical; the origin is the scroll position, so the paper shows the same part as the screen.
    const auto pane = [&](int left, int right, POINT origin, int logicalWidth, const auto& draw) {
        const int s = dc.SaveDC();
        dc.SetWindowOrg(origin.x, origin.y);
        dc.SetWindowExt(logicalWidth, height);
        dc.SetViewportExt(right - left, vert);
        dc.SetViewportOrg(left, paneTop);
        // The height left is that of the main view: with a ruler of 27 and a view of 400, height
        // is 432 and the clip is 400 high.
        const CRect visible(origin.x, origin.y, origin.x + logicalWidth, origin.y + height - ruler.cy - 5);
        dc.IntersectClipRect(&visible);
        if (draw) draw(*this, dc);
        // Rectangle fills with the current brush; the null brush keeps it from painting over what
        // has just been drawn.
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(visible.left, visible.top, visible.right, visible.bottom);
        dc.RestoreDC(s);
    };
    // The label column follows the vertical scroll alone, so its labels stay level with the rows
    // beside them.
    pane(0, label.cx, POINT{0, scroll.y}, m_nLabelWidth, seams.drawLabelView);
    pane(label.cx, horz, scroll, std::max(1, width - m_nLabelWidth), seams.drawMainView);
    dc.EndPage();
    // A job that could not be written is told, never taken for printed.
    if (dc.EndDoc() <= 0) AfxMessageBox(LoadStr(kPrintNotWrittenText), MB_OK);
    UpdateRuler();
}

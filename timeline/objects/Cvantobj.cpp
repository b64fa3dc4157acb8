/*
 * Builds and runs the timeline markers for antennas, ephemerides, events and the baselines of a
 * station. Constructors take a row position and turn data times into extents, and the Draw methods
 * later paint from those extents while the document's show flags allow it. Dialogs and list
 * windows are reached through callbacks in tTimelineSeams, which may be unset, so callers test
 * them before use. An antenna marker borrows the dialog of its occupation, while a Cvstatblobj
 * owns a list of Cvblobj children and passes moves, deletions and exclusions on to them.
 */
#include "timeline/objects/Cvantobj.h"

#include "components/ulvanta/Ulvanta.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/UiThread.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/Cvsvrowobj.h"
#include "timeline/objects/TimelineDib.h"

#include <cmath>
#include <cstdio>
#include <cstring>

Cvantobj::Cvantobj(Cvoccobj* occupation, Cdantobj* ant, CTimelineDoc* doc, int y)
    : Cviewobj(doc, ant), m_pAnt(ant), m_pOcc(occupation)
{
    m_nKind = kVoAntenna;
    m_nClassNo = 15;
    m_bCanRemove = 0;
    m_bCanDelete = 0;
    // Only the start time places the marker; its width is fixed, so the length of the occupation
    // does not show here. With y = 100 the marker runs from 101 to 137.
    const int left = TimeX(CTimePlus(ant->GetAntStartTime(1)));
    const int top = y + 1, bottom = y + 37;
    SetExtentAt(&left, &m_nMarkerWidth, &top, &bottom);
    UpdateHeightText();
}

// Draw prints the stored text and never reads the height itself, so this must run after every
// change to the antenna. A height of 1.5 with measurement type 1 gives "1.500T"; any other type
// ends in U.
void Cvantobj::UpdateHeightText()
{
    const char type = m_pAnt->GetAntHeightMeasType(1) == 1 ? 'T' : 'U';
    std::snprintf(m_szHeight, sizeof m_szHeight, "%5.3f%c", m_pAnt->GetSetupData()->antennaHeight, type);
}

CWnd* Cvantobj::OpenDialog(CWnd* parent)
{
    // An antenna has no dialog of its own, so without an occupation there is nothing to open and
    // the user only hears a beep.
    if (!m_pOcc) {
        MessageBeep(MB_ICONWARNING);
        return nullptr;
    }
    CWnd* sheet = m_pOcc->OpenDialog(parent);
    // The page switch depends on the occupation's sheet pointer, not on the returned window, so it
    // also happens when the sheet exists but the call above returned null.
    if (m_pOcc->m_pSheet && m_pDoc)
        if (const auto& show = tTimelineSeams::Get().showOccupationSheetPage) show(*m_pDoc, *m_pOcc->m_pSheet, 1);
    if (sheet) m_bDialogOpen = 1;
    return sheet;
}

void Cvantobj::CloseDialog()
{
    // This closes the dialog of the occupation as a whole, not just the antenna page.
    if (m_pOcc) m_pOcc->CloseDialog();
    m_bDialogOpen = 0;
}

Cvsurvobj* Cvantobj::GetSurveyObject() { return m_pOcc ? m_pOcc->GetSurveyObject() : nullptr; }

Cvrowobj* Cvantobj::GetRowObject() { return m_pOcc ? m_pOcc->GetRowObject() : nullptr; }

void Cvantobj::UpdateExtent()
{
    // Only the horizontal place follows from the time, so no top or bottom is passed.
    const int left = TimeX(CTimePlus(m_pAnt->GetAntStartTime(1)));
    SetExtentAt(&left, &m_nMarkerWidth, nullptr, nullptr);
}

// ---- Cvephobj

Cvephobj::Cvephobj(Cvsvrowobj* svRow, Cdephobj* eph, CTimelineDoc* doc, int y)
    : Cviewobj(doc, eph), m_pEph(eph), m_pSvRow(svRow)
{
    m_nKind = kVoEphemeris;
    m_nClassNo = 21;
    m_bCanRemove = 0;
    m_bCanDelete = 0;
    // The symbol is centred on the ephemeris time, unlike the antenna marker, which starts at its
    // time. With y = 100 it runs from 102 to 117.
    const int top = y + 2, bottom = y + 17;
    TimeToExtentCentred(CTimePlus(eph->GetEphTime()), &m_nSymbolWidth, &top, &bottom);
}

Cvsurvobj* Cvephobj::GetSurveyObject() { return m_pSvRow ? m_pSvRow->GetSurveyObject() : nullptr; }

Cvrowobj* Cvephobj::GetRowObject() { return m_pSvRow ? m_pSvRow->GetRowObject() : nullptr; }

void Cvephobj::UpdateExtent() { TimeToExtentCentred(CTimePlus(m_pEph->GetEphTime()), nullptr, nullptr, nullptr); }

// ---- Cvevtobj

Cvevtobj::Cvevtobj(Cvsurvobj* survey, Cdevtobj* evt, CTimelineDoc* doc, int y)
    : Cviewobj(doc, evt), m_pEvt(evt), m_pSurvey(survey)
{
    m_nKind = kVoEvent;
    m_nClassNo = 18;
    const int top = y + 1, bottom = y + 26;
    TimeToExtentCentred(CTimePlus(evt->GetEventTime(1)), &m_nSymbolWidth, &top, &bottom);
    // The deleted state is copied from the data once, so that an event already deleted starts out
    // with the deleted look.
    m_bDeleted = evt->IsDeleted() ? 1 : 0;
}

Cvrowobj* Cvevtobj::GetRowObject() { return m_pSurvey ? m_pSurvey->GetRowObject() : nullptr; }

void Cvevtobj::UpdateExtent()
{
    TimeToExtentCentred(CTimePlus(m_pEvt->GetEventTime(1)), nullptr, nullptr, nullptr);
}

// ---- Cvstatblobj

Cvstatblobj::Cvstatblobj(Cvstatobj* station, CTimelineDoc* doc) : Cviewobj(doc, nullptr), m_pStat(station), m_pStatDoc(doc)
{
    m_nKind = kVoStationBaselines;
    Cdgroupobj* group = doc->GetDataGroup();
    // A station without data falls back to id 0, which is then compared with the baseline ends
    // like any other id.
    const long id = station->m_pStat ? station->m_pStat->GetStatdbID(1) : 0;
    const RECT& s = station->m_rcExtent;
    RECT rect{s.left, s.bottom, s.left + m_nMarkerWidth, s.bottom + m_nBitmapHeight};
    if (group) {
        for (auto& bl : group->baselines) {
            // A baseline belongs here when either of its ends is this station, so the same
            // baseline can appear under two stations.
            if (bl->IsDeleted() || (bl->Getfromstat() != id && bl->Gettostat() != id)) continue;
            auto* baseline = new Cvblobj(station, bl.get(), rect, doc, nullptr);
            // The far station is looked up in the Cvblobj constructor, so whether both ends exist
            // can only be asked once the object has been built.
            if (!baseline->HasBothEnds()) {
                delete baseline;
                continue;
            }
            m_baselines.AddTail(baseline);
            ++m_nCount;
            // The rectangle moves on only for a baseline that was kept, so skipped ones leave no
            // gap between the rows.
            rect.top += m_nRowStep;
            rect.bottom += m_nRowStep;
        }
    }
    // The marker itself starts one unit below the station: with a station bottom of 50 its top is
    // 51, while the first child's rectangle starts at 50.
    const int top = s.bottom + 1;
    const int bottom = top + m_nBitmapHeight;
    SetExtentAt(&s.left, &m_nMarkerWidth, &top, &bottom);
}

Cvstatblobj::~Cvstatblobj()
{
    // The list window goes first, while the baselines it was opened for still exist.
    if (m_bListCreated)
        if (const auto& destroy = tTimelineSeams::Get().destroyBaselineList; destroy && m_pStatDoc) destroy(*m_pStatDoc, m_pList);
    while (!m_baselines.IsEmpty()) delete static_cast<Cvblobj*>(m_baselines.RemoveHead());
}

void Cvstatblobj::OffsetY(int dy)
{
    // The children hold their own extents, so they must be shifted by the same amount or they
    // would part from the marker.
    OffsetExtentY(&dy);
    for (POSITION pos = m_baselines.GetHeadPosition(); pos;)
        static_cast<Cviewobj*>(m_baselines.GetNext(pos))->OffsetExtentY(&dy);
}

void Cvstatblobj::RemoveBaseline(Cvblobj* baseline, int flag)
{
    // A null baseline, or one that is not in this list, is ignored. Otherwise the object is freed
    // here, and the caller must not use its pointer afterwards.
    const POSITION at = baseline ? m_baselines.Find(baseline) : nullptr;
    if (!at) return;
    // Remove needs a living object, so it runs before the list entry and the object go. The count
    // is lowered along with the list because OpenDialog sizes the list window from it.
    baseline->Remove(flag);
    --m_nCount;
    m_baselines.RemoveAt(at);
    delete baseline;
}

BOOL Cvstatblobj::PurgeBaselines()
{
    for (POSITION pos = m_baselines.GetHeadPosition(); pos;) {
        // GetNext moves the position on before the current entry may be removed, so the walk
        // survives the removal.
        auto* baseline = static_cast<Cvblobj*>(m_baselines.GetNext(pos));
        if (!baseline->HasBothEnds() || (baseline->m_pBl && baseline->m_pBl->IsDeleted())) RemoveBaseline(baseline, 0);
    }
    // TRUE means that at least one baseline is left.
    return m_baselines.IsEmpty() ? FALSE : TRUE;
}

void Cvstatblobj::Remove(int deselect)
{
    bool removed = false;
    // With the list window open, only the baselines selected in it are removed, through the
    // callback, and the marker stays while others remain. Without it, the marker and all its
    // baselines go.
    if (m_bListCreated && m_pList) {
        const auto& removeSelected = tTimelineSeams::Get().removeBaselineListSelection;
        removed = removeSelected && m_pStatDoc && removeSelected(*m_pStatDoc, *m_pList);
    } else {
        Cviewobj::Remove(deselect);
        while (!m_baselines.IsEmpty()) RemoveBaseline(static_cast<Cvblobj*>(m_baselines.GetHead()), deselect);
        removed = true;
    }
    if (removed)
        if (Cvsurvobj* survey = GetSurveyObject()) survey->Invalidate(kInvMain);
    // Both ways can end with no baselines, and an empty marker has nothing to stand for. The test
    // of m_bRemoved keeps a marker already flagged as removed from going through the base removal
    // again, and Deselect also closes the list window.
    if (m_baselines.IsEmpty()) {
        if (!m_bRemoved) Cviewobj::Remove(1);
        Deselect(0);
        if (m_pStat) m_pStat->InvalidateWide(kInvMain);
    }
}

Cvsurvobj* Cvstatblobj::GetSurveyObject() { return m_pStat ? m_pStat->GetSurveyObject() : nullptr; }

Cvrowobj* Cvstatblobj::GetRowObject() { return m_pStat ? m_pStat->GetRowObject() : nullptr; }

// ---- Cvblobj

Cvblobj::Cvblobj(Cvstatobj* station, Cdblobj* bl, const RECT& rect, CTimelineDoc* doc, CBaselineList* list)
    : Cviewobj(doc, bl), m_pBl(bl), m_pOwnStat(station), m_pBlDoc(doc), m_pList(list)
{
    m_nKind = kVoBaseline;
    m_rcExtent = rect;
    // The station passed in must be one end of the baseline: if it is not the from end, it is
    // taken as the to end without a check. For a baseline from 7 to 9 under station 9, the to
    // station is this one, and station 7 is looked up as both the from and the other station.
    const long id = station && station->m_pStat ? station->m_pStat->GetStatdbID(1) : 0;
    if (bl->Getfromstat() == id) {
        m_pFromStat = station;
        m_pToStat = m_pOtherStat = doc->FindStation(bl->Gettostat());
    } else {
        m_pToStat = station;
        m_pFromStat = m_pOtherStat = doc->FindStation(bl->Getfromstat());
    }
}

void Cvblobj::OpenDialogAt(int left, int top, int right, int bottom)
{
    const auto& open = tTimelineSeams::Get().openBaselineDialog;
    // Without a callback or a document nothing opens, and the open flag keeps its value.
    if (!open || !m_pBlDoc) return;
    open(*m_pBlDoc, *this, RECT{left, top, right, bottom});
    m_bDialogOpen = 1;
}

Cvblobj::~Cvblobj()
{
    // Virtual calls in a destructor do not reach derived classes, and the qualified name makes
    // that plain.
    if (m_pDialog) Cvblobj::CloseDialog();
}

void Cvblobj::CloseDialog()
{
    // The callback receives only the document and this object, so it runs while m_pDialog is still
    // set; the pointer and flag are cleared afterwards in every case.
    if (const auto& close = tTimelineSeams::Get().closeBaselineDialog; close && m_pBlDoc && m_pDialog) close(*m_pBlDoc, *this);
    m_pDialog = nullptr;
    m_bDialogOpen = 0;
}

// The path goes through the from station, which may be the one looked up rather than the owning
// station, and gives null when that station was not found.
Cvsurvobj* Cvblobj::GetSurveyObject() { return m_pFromStat ? m_pFromStat->GetSurveyObject() : nullptr; }

Cvrowobj* Cvblobj::GetRowObject() { return m_pFromStat ? m_pFromStat->GetRowObject() : nullptr; }

// ---- Cvstatblobj: dialogs and edits

namespace timeline_objects {

constexpr int kBaselineListWidth = 65;
constexpr int kBaselineListItemHeight = 21;

} // namespace timeline_objects

CWnd* Cvstatblobj::OpenDialog(CWnd*)
{
    if (m_baselines.IsEmpty()) return nullptr;
    // A single baseline needs no choice, so its own dialog opens at once over the marker. Every
    // path returns null, so the result does not tell whether a window opened.
    if (m_baselines.GetCount() < 2) {
        const RECT& e = m_rcExtent;
        static_cast<Cvblobj*>(m_baselines.GetHead())->OpenDialogAt(e.left, e.top, e.right, e.bottom);
        return nullptr;
    }
    const auto& open = tTimelineSeams::Get().openBaselineList;
    if (!open || !m_pStatDoc) return nullptr;
    // The window grows by one item height per baseline: three baselines give 3 * 21 + 2 = 65 units
    // of height.
    const RECT at{m_rcExtent.left, m_rcExtent.top, m_rcExtent.left + timeline_objects::kBaselineListWidth,
                  m_rcExtent.top + m_nCount * timeline_objects::kBaselineListItemHeight + 2};
    // A list that is already open is handed to the callback. If the callback returns null, the
    // stored pointer and flag stay as they were.
    CBaselineList* list = open(*m_pStatDoc, *this, m_bListCreated ? m_pList : nullptr, at);
    if (list) {
        m_pList = list;
        m_bListCreated = 1;
    }
    return nullptr;
}

void Cvstatblobj::Deselect(int notify)
{
    Cviewobj::Deselect(notify);
    if (!m_bListCreated) return;
    if (const auto& destroy = tTimelineSeams::Get().destroyBaselineList; destroy && m_pStatDoc) destroy(*m_pStatDoc, m_pList);
    // Pointer and flag are cleared together so that the destructor does not destroy the same list
    // a second time.
    m_pList = nullptr;
    m_bListCreated = 0;
}

void Cvstatblobj::ToggleDelete()
{
    // While the list window is open the toggle goes to it alone, and the marker's own state is
    // left untouched.
    if (m_bListCreated && m_pList) {
        if (const auto& toggle = tTimelineSeams::Get().toggleBaselineList; toggle && m_pStatDoc) toggle(*m_pStatDoc, *m_pList);
        return;
    }
    // The base call comes first because the children are then set to the marker's resulting state
    // rather than toggled one by one, so a mixed set ends up uniform.
    Cviewobj::ToggleDelete();
    for (POSITION pos = m_baselines.GetHeadPosition(); pos;) {
        auto* baseline = static_cast<Cvblobj*>(m_baselines.GetNext(pos));
        if (m_bDeleted) baseline->MarkAsDeleted();
        else baseline->UnDelete();
    }
}

void Cvstatblobj::MarkAsExcluded()
{
    // Unlike ToggleDelete, this reaches all the baselines even when the list window is open.
    Cviewobj::MarkAsExcluded();
    for (POSITION pos = m_baselines.GetHeadPosition(); pos;) static_cast<Cvblobj*>(m_baselines.GetNext(pos))->MarkAsExcluded();
}

void Cvstatblobj::UnExclude()
{
    Cviewobj::UnExclude();
    for (POSITION pos = m_baselines.GetHeadPosition(); pos;) static_cast<Cvblobj*>(m_baselines.GetNext(pos))->UnExclude();
}

// ---- Drawing the markers and applying an antenna

namespace timeline_markers {

constexpr unsigned kAntennaAction = 50000;

// The glyph of a look: normal, selected, deleted look, deleted look selected.
UINT Glyph(const Cviewobj& marker, const UINT (&ids)[4])
{
    // Excluded markers share the deleted look, so an excluded and selected one takes index 2 + 1 =
    // 3.
    const bool deleted = marker.m_bDeleted || marker.m_bExcluded;
    return ids[(deleted ? 2 : 0) + (marker.m_bSelected ? 1 : 0)];
}

// An ellipse inside the rectangle as a polygon of 24 corners.
void Ellipse(CRgn& region, const RECT& r)
{
    POINT points[24];
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    const double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
    for (int k = 0; k < 24; ++k) {
        // The corners lie 15 degrees apart. For a rectangle from 0,0 to 14,14 the first is 14,7
        // and the seventh is 7,14.
        const double a = k * 2 * 3.14159265358979 / 24;
        points[k] = POINT{static_cast<LONG>(std::lround(cx + rx * std::cos(a))), static_cast<LONG>(std::lround(cy + ry * std::sin(a)))};
    }
    region.CreatePolygonRgn(points, 24, ALTERNATE);
}

} // namespace timeline_markers

void Cvantobj::ApplyAntenna(Cdantobj* source)
{
    if (!m_pOcc || !source || !m_pAnt) return;
    Cdgroupobj* group = m_pDoc ? m_pDoc->GetDataGroup() : nullptr;
    // All the changes below form one undo step. BeginUndoAction is called only with a data group,
    // so a nonzero result also means that the group may be used for EndAction at the end.
    const int opened = group ? group->BeginUndoAction(LoadStr(timeline_markers::kAntennaAction)) : 0;
    // The earlier editing state is kept and put back later, so a call made during another edit
    // does not end that edit.
    const int wasEditing = m_pDoc ? m_pDoc->m_bEditing : 0;
    if (m_pDoc) m_pDoc->m_bEditing = 1;
    // The setters are told to write only when the group is bound to a project; otherwise they get
    // 0.
    const int write = group && group->IsBoundToProject() ? 1 : 0;
    m_pAnt->SetAntHeight(source->GetAntHeight(1), write);
    m_pAnt->SetAntType(source->GetSetupData()->antennaType, write);
    m_pAnt->SetAntHeightMeasMethod(source->GetMethodData()->method, write);
    UpdateHeightText();
    Invalidate(kInvOwnPane);
    // An open antenna page and the survey's summary list show the set-up taken.
    const tTimelineSeams& seams = tTimelineSeams::Get();
    if (m_pDoc && m_pOcc->m_pSheet && seams.refreshAntennaPage) seams.refreshAntennaPage(*m_pDoc, *m_pOcc, true);
    if (m_pDoc && seams.summaryUpdateImage) seams.summaryUpdateImage(*m_pDoc, *m_pOcc);
    if (m_pDoc) m_pDoc->m_bEditing = wasEditing;
    if (opened) group->EndAction();
}

void Cvantobj::RefreshFromData()
{
    if (!m_pAnt) return;
    // The data must be read again before the text is formed, or the old height would be shown.
    m_pAnt->RefreshData();
    UpdateHeightText();
    Invalidate(kInvOwnPane);
    // An open antenna page reads the set-up anew.
    if (m_pDoc && m_pOcc && m_pOcc->m_pSheet)
        if (const auto& refresh = tTimelineSeams::Get().refreshAntennaPage) refresh(*m_pDoc, *m_pOcc, false);
}

void Cvantobj::Draw(CDC* dc)
{
    if (!dc) return;
    if (!m_pDoc || !m_pDoc->m_bShowAntennas) {
        // m_bDrawn records whether the last Draw call got past the show flag.
        m_bDrawn = 0;
        return;
    }
    m_bDrawn = 1;
    static const UINT ids[4] = {31162, 31163, 31164, 31167};
    // The text colour, background mode and font set below are undone by the matching RestoreDC, so
    // the next marker starts from the caller's settings.
    const int saved = dc->SaveDC();
    if (m_bDeleted || m_bExcluded) dc->SetTextColor(m_bSelected ? RGB(123, 123, 123) : GetSysColor(COLOR_GRAYTEXT));
    const RECT& r = m_rcExtent;
    DrawDib(dc, r.left, r.top, m_nSymbolWidth, m_nSymbolHeight, GlyphDib(timeline_markers::Glyph(*this, ids)), 0, 0,
            m_nSymbolWidth, m_nSymbolHeight, MERGECOPY);
    dc->SetBkMode(OPAQUE);
    CTimelineDoc::UseFont(*dc, m_pDoc->m_fontStation);
    // The height text overlaps the lower part of the extent, starting 10 units above its bottom
    // edge.
    dc->TextOut(r.left, r.bottom - 10, m_szHeight, static_cast<int>(std::strlen(m_szHeight)));
    dc->RestoreDC(saved);
}

void Cvephobj::Draw(CDC* dc)
{
    if (!dc) return;
    if (!m_pDoc || !m_pDoc->m_bShowEphemerides) {
        m_bDrawn = 0;
        return;
    }
    m_bDrawn = 1;
    static const UINT ids[4] = {31214, 31215, 31216, 31217};
    const int saved = dc->SaveDC();
    const RECT& r = m_rcExtent;
    CRgn clip;
    // The clip keeps the corners of the square bitmap from painting over what lies around the
    // round symbol. RestoreDC brings back the former clip.
    timeline_markers::Ellipse(clip, RECT{r.left, r.top + 1, r.right - 1, r.bottom});
    dc->SelectClipRgn(&clip);
    DrawDib(dc, r.left, r.top, m_nSymbolWidth, m_nSymbolHeight, GlyphDib(timeline_markers::Glyph(*this, ids)), 0, 0,
            m_nSymbolWidth, m_nSymbolHeight, MERGECOPY);
    dc->RestoreDC(saved);
}

void Cvevtobj::Draw(CDC* dc)
{
    if (!dc) return;
    if (!m_pDoc || !m_pDoc->m_bShowEvents) {
        m_bDrawn = 0;
        return;
    }
    m_bDrawn = 1;
    // The ids do not run in sequence, so the order in the table decides which look is drawn and
    // must follow the order Glyph expects.
    static const UINT ids[4] = {31152, 31155, 31154, 31169};
    const int saved = dc->SaveDC();
    const RECT& r = m_rcExtent;
    // The diamond reaches one unit beyond the symbol on each side. With a left edge of 10 and a
    // width of 15, its corners lie at 9 and 26 and its middle at 18.
    const int midX = r.left + m_nSymbolWidth / 2 + 1, midY = r.top + m_nSymbolHeight / 2 + 1;
    const POINT diamond[4] = {{r.left - 1, midY}, {midX, r.top - 1}, {r.left + m_nSymbolWidth + 1, midY},
                              {midX, r.top + m_nSymbolHeight + 1}};
    CRgn clip;
    clip.CreatePolygonRgn(diamond, 4, ALTERNATE);
    dc->SelectClipRgn(&clip);
    DrawDib(dc, r.left, r.top, m_nSymbolWidth, m_nSymbolHeight, GlyphDib(timeline_markers::Glyph(*this, ids)), 0, 0,
            m_nSymbolWidth, m_nSymbolHeight, MERGECOPY);
    dc->RestoreDC(saved);
}

void Cvstatblobj::Draw(CDC* dc)
{
    if (!dc) return;
    if (!m_pDoc || !m_pDoc->m_bShowBaselines) {
        m_bDrawn = 0;
        return;
    }
    m_bDrawn = 1;
    static const UINT ids[4] = {31195, 31196, 31197, 31198};
    const int saved = dc->SaveDC();
    if (m_bDeleted || m_bExcluded) dc->SetTextColor(m_bSelected ? RGB(123, 123, 123) : GetSysColor(COLOR_GRAYTEXT));
    // Only the symbol of the group is painted here; the child baselines are not drawn by this
    // method.
    DrawDib(dc, m_rcExtent.left, m_rcExtent.top, m_nBitmapWidth, m_nBitmapHeight,
            GlyphDib(timeline_markers::Glyph(*this, ids)), 0, 0, m_nBitmapWidth, m_nBitmapHeight, MERGECOPY);
    dc->RestoreDC(saved);
}

// ---- The information dialogs

CWnd* Cvephobj::OpenDialog(CWnd* parent)
{
    const auto& open = tTimelineSeams::Get().openEphemerisDialog;
    if (!open || !m_pDoc) return nullptr;
    // The window is kept in m_pDialog and the flag follows it, so a callback that returns null
    // leaves the marker marked as closed. The caller gets null either way.
    m_pDialog = open(*m_pDoc, *this, parent);
    m_bDialogOpen = m_pDialog ? 1 : 0;
    return nullptr;
}

Cvephobj::~Cvephobj()
{
    if (m_pDialog) Cvephobj::CloseDialog();
}

void Cvephobj::CloseDialog()
{
    // The callback is skipped when no dialog is open, so closing twice does no harm; the fields
    // are reset regardless.
    if (m_pDialog && m_pDoc)
        if (const auto& close = tTimelineSeams::Get().closeEphemerisDialog) close(*m_pDoc, *this);
    m_pDialog = nullptr;
    m_bDialogOpen = 0;
}

CWnd* Cvevtobj::OpenDialog(CWnd* parent)
{
    const auto& open = tTimelineSeams::Get().openEventDialog;
    if (!open || !m_pDoc) return nullptr;
    m_pDialog = open(*m_pDoc, *this, parent);
    m_bDialogOpen = m_pDialog ? 1 : 0;
    return nullptr;
}

Cvevtobj::~Cvevtobj()
{
    // The dialog was opened for this object, so it is closed before the object goes away.
    if (m_pDialog) Cvevtobj::CloseDialog();
}

void Cvevtobj::CloseDialog()
{
    if (m_pDialog && m_pDoc)
        if (const auto& close = tTimelineSeams::Get().closeEventDialog) close(*m_pDoc, *this);
    m_pDialog = nullptr;
    m_bDialogOpen = 0;
}

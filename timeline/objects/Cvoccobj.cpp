/*
 * Builds, places and paints an occupation bar, the station marker on it and, through the marker,
 * the station's baselines. The occupation's data object supplies the times for both extents, while
 * the survey and its row decide the vertical place. Moves and state changes start at the bar and
 * pass down to the markers, and from the station marker to its baselines. The bar must be placed
 * before its station marker, which takes its position from the bar's extent. After a change to the
 * stored data, UpdateAfterEdit reads it again, places everything anew and repaints.
 */
#include "timeline/objects/Cvoccobj.h"

#include "components/ulvanta/Ulvanta.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvantobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/TimelineDib.h"
#include "platform/gdi/CDC.h"

#include <string>

namespace timeline_objects {

// Heights are in the main view's logical units. A COLORREF keeps blue in its high byte and red in
// its low one, so 0xFF0000 is blue and 0x00FF00 green.
struct OccupationLook {
    int barHeight;
    int compactHeight;
    COLORREF fill, fillSelected;
    int classNo;
};

// The look by check flag 1 to 5; null for other flags (the previous look stays).
const OccupationLook* LookOf(int checkFlag)
{
    static const OccupationLook looks[5] = {{24, 7, 0x7B0000, 0xFF0000, 13},
                                            {24, 7, 0x7B0000, 0xFF0000, 13},
                                            {19, 6, 0x7B0000, 0xFF0000, 13},
                                            {15, 6, 0x7C7C00, 0x00FF00, 14},
                                            {8, 4, 0x7C7C00, 0x00FF00, 14}};
    return checkFlag >= 1 && checkFlag <= 5 ? &looks[checkFlag - 1] : nullptr;
}

} // namespace timeline_objects

Cvoccobj::Cvoccobj(Cvsurvobj* survey, Cdoccobj* occ, CTimelineDoc* doc, int y)
    : Cviewobj(doc, occ), m_pOcc(occ), m_pSurvey(survey), m_inner(doc, occ)
{
    m_nKind = kVoOccupation;
    // Stands only for check flags outside 1 to 5; for the others Layout replaces it from the look
    // table.
    m_nClassNo = 13;
    m_bCanDelete = 0;
    // Has to come before the station marker is made, since that constructor reads this object's
    // extent. The occupation and survey are used without a test, so neither may be null.
    Layout(y);
    if (occ->GetStatInfo()) m_pStation = new Cvstatobj(this, occ, doc, y);
    m_pAntenna = new Cvantobj(this, occ->GetAntInfo(), doc, survey->m_nRowTop);
    m_tDragStart = m_tDragStop = CTimePlus();
    // Copies the stored state straight into the flag. MarkAsDeleted would repaint and could write
    // the row again.
    m_bDeleted = occ->IsDeleted() ? 1 : 0;
}

// The dialog and plan are closed first, while the markers still exist, because the close callback
// receives this object.
Cvoccobj::~Cvoccobj()
{
    if (m_bDialogOpen) CloseDialog();
    ClosePlan();
    delete m_pStation;
    delete m_pAntenna;
}

CWnd* Cvoccobj::OpenDialog(CWnd* parent)
{
    const auto& open = tTimelineSeams::Get().openOccupationSheet;
    if (!open || !m_pDoc) return nullptr;
    return open(*m_pDoc, *this, parent);
}

void Cvoccobj::CloseDialog()
{
    // The callback runs while m_pSheet is still set, so the pointer may be dropped only
    // afterwards.
    if (m_pSheet && m_pDoc)
        if (const auto& close = tTimelineSeams::Get().closeOccupationSheet) close(*m_pDoc, *this);
    m_pSheet = nullptr;
    m_bDialogOpen = 0;
}

// Keeps m_bDialogOpen and m_pSheet in step; passing null detaches the sheet without closing it.
void Cvoccobj::AttachSheet(COccSheet* sheet)
{
    m_pSheet = sheet;
    m_bDialogOpen = sheet ? 1 : 0;
}

Cvrowobj* Cvoccobj::GetRowObject() { return m_pSurvey ? m_pSurvey->m_pRow : nullptr; }

void Cvoccobj::ApplyLook()
{
    const timeline_objects::OccupationLook* look = timeline_objects::LookOf(m_pOcc->GetCkFlag());
    if (!look) return;
    m_nBarHeight = look->barHeight;
    m_crFill = look->fill;
    m_crFillSelected = look->fillSelected;
    m_nClassNo = look->classNo;
}

void Cvoccobj::Layout(int y)
{
    // Sets m_nBarHeight, which the next line uses. With y 100 and a height of 24 the bar runs from
    // 77 to 101.
    ApplyLook();
    const int top = y + 1 - m_nBarHeight;
    const int bottom = y + 1;
    // Argument 1 asks for the outer times and 0 for the inner ones. Both intervals get the same
    // top and bottom, so the inner bar covers the full height of the outer.
    TimeToExtent(CTimePlus(m_pOcc->GetStartTime(1)), CTimePlus(m_pOcc->GetStopTime(1)), &top, &bottom);
    m_inner.TimeToExtent(CTimePlus(m_pOcc->GetStartTime(0)), CTimePlus(m_pOcc->GetStopTime(0)), &top, &bottom);
    // Row state 1 replaces just the vertical part; the horizontal extents set above remain.
    if (m_pSurvey->m_pRow && m_pSurvey->m_pRow->GetRowState() == 1) LayoutCompact();
}

void Cvoccobj::LayoutCompact()
{
    const timeline_objects::OccupationLook* look = timeline_objects::LookOf(m_pOcc->GetCkFlag());
    // A check flag without a look gives height 0, a bar with no height. With flag 4 and a survey
    // window bottom of 60 the bar runs from 54 to 60.
    const int height = look ? look->compactHeight : 0;
    const int bottom = m_pSurvey->m_window.m_rcExtent.bottom;
    const int top = bottom - height;
    m_rcExtent.top = m_inner.m_rcExtent.top = top;
    m_rcExtent.bottom = m_inner.m_rcExtent.bottom = bottom;
}

void Cvoccobj::LayoutExpanded()
{
    const int bottom = m_pSurvey->GetOccBaseY() + 1;
    const int top = bottom - m_nBarHeight + 1;
    m_rcExtent.top = m_inner.m_rcExtent.top = top;
    m_rcExtent.bottom = m_inner.m_rcExtent.bottom = bottom;
}

// The inner extent and both markers move by the same amount as the bar, so their relative places
// hold without a new layout.
void Cvoccobj::OffsetY(int dy)
{
    m_inner.OffsetExtentY(&dy);
    if (m_pAntenna) m_pAntenna->OffsetY(dy);
    if (m_pStation) m_pStation->OffsetY(dy);
    OffsetExtentY(&dy);
}

void Cvoccobj::UpdateExtent()
{
    // Null top and bottom keep the vertical place, so this fits a change of times or scale. The
    // bar comes before the markers because the station marker copies its left and top.
    TimeToExtent(CTimePlus(m_pOcc->GetStartTime(1)), CTimePlus(m_pOcc->GetStopTime(1)), nullptr, nullptr);
    m_inner.TimeToExtent(CTimePlus(m_pOcc->GetStartTime(0)), CTimePlus(m_pOcc->GetStopTime(0)), nullptr, nullptr);
    if (m_pAntenna) m_pAntenna->UpdateExtent();
    if (m_pStation) m_pStation->UpdateExtent();
}

void Cvoccobj::MarkAsDeleted()
{
    // The base call handles the occupation's own flag, data object and row; the markers then go
    // through the same steps for theirs.
    Cviewobj::MarkAsDeleted();
    if (m_pStation) m_pStation->MarkAsDeleted();
    if (m_pAntenna) m_pAntenna->MarkAsDeleted();
}

void Cvoccobj::UnDelete()
{
    Cviewobj::UnDelete();
    if (m_pStation) m_pStation->UnDelete();
    if (m_pAntenna) m_pAntenna->UnDelete();
}

void Cvoccobj::MarkAsExcluded()
{
    Cviewobj::MarkAsExcluded();
    if (m_pStation) m_pStation->MarkAsExcluded();
    if (m_pAntenna) m_pAntenna->MarkAsExcluded();
}

void Cvoccobj::UnExclude()
{
    Cviewobj::UnExclude();
    if (m_pStation) m_pStation->UnExclude();
    if (m_pAntenna) m_pAntenna->UnExclude();
}

void Cvoccobj::UpdateAfterEdit()
{
    // Repaints the old place before the extent changes; the second call below covers the new one.
    // Without this one a shortened bar would leave its former end unrefreshed.
    Invalidate(kInvOwnPane);
    // Must precede the layout, which takes the times and check flag from the data object.
    if (m_pOcc) m_pOcc->RefreshData();
    if (!m_pStation && m_pOcc && m_pOcc->GetStatInfo()) {
        // The marker's constructor does not make the baselines object, so that needs its own call.
        m_pStation = new Cvstatobj(this, m_pOcc, m_pDoc, m_pSurvey->GetOccBaseY());
        m_pStation->CreateBaselines();
    }
    Layout(m_pSurvey->GetOccBaseY());
    // Layout places only the bar and its inner interval; this brings the markers along.
    UpdateExtent();
    Invalidate(kInvOwnPane);
    if (m_pStation) m_pStation->InvalidateWide(kInvOwnPane);
    const tTimelineSeams& seams = tTimelineSeams::Get();
    if (m_pDoc && m_bDialogOpen && seams.reloadOccupationPage) seams.reloadOccupationPage(*m_pDoc, *this);
    UpdatePlan();
}

// ---- Cvstatobj

void Cvstatobj::MarkAsDeleted()
{
    // The baselines follow the station in each of the four state changes; a station without any
    // has a null pointer here.
    Cviewobj::MarkAsDeleted();
    if (m_pBaselines) m_pBaselines->MarkAsDeleted();
}

void Cvstatobj::UnDelete()
{
    Cviewobj::UnDelete();
    if (m_pBaselines) m_pBaselines->UnDelete();
}

void Cvstatobj::MarkAsExcluded()
{
    Cviewobj::MarkAsExcluded();
    if (m_pBaselines) m_pBaselines->MarkAsExcluded();
}

void Cvstatobj::UnExclude()
{
    Cviewobj::UnExclude();
    if (m_pBaselines) m_pBaselines->UnExclude();
}

// The last argument is unused: the position comes from the occupation's extent. The document must
// not be null, since the marker enters itself in its station list.
Cvstatobj::Cvstatobj(Cvoccobj* occupation, Cdoccobj* occ, CTimelineDoc* doc, int)
    : Cviewobj(doc, occ->GetStatInfo()), m_pOcc(occ), m_pOccupation(occupation), m_pStat(occ->GetStatInfo())
{
    m_nKind = kVoStation;
    m_nClassNo = 16;
    m_bCanRemove = 0;
    m_bCanDelete = 0;
    UpdateExtent();
    doc->m_Stations.AddTail(this);
}

Cvstatobj::~Cvstatobj()
{
    delete m_pBaselines;
    // Undoes the AddTail of the constructor; otherwise the document's list would keep a pointer to
    // a destroyed marker.
    if (m_pDoc) m_pDoc->RemoveStation(this);
}

void Cvstatobj::UpdateExtent()
{
    const RECT& o = m_pOccupation->m_rcExtent;
    // The marker sits in the bar's top left corner. A bar at left 200 and top 77 with a 10 by 10
    // marker gives 200 to 210 by 77 to 87, and the baselines start at 88.
    m_rcExtent = RECT{o.left, o.top, o.left + m_nMarkerWidth, o.top + m_nMarkerHeight};
    if (m_pBaselines) {
        const int left = m_rcExtent.left;
        const int top = m_rcExtent.bottom + 1;
        const int bottom = top + m_pBaselines->m_nBitmapHeight;
        m_pBaselines->SetExtentAt(&left, &m_pBaselines->m_nMarkerWidth, &top, &bottom);
    }
}

void Cvstatobj::CreateBaselines()
{
    Cdgroupobj* group = m_pDoc ? m_pDoc->GetDataGroup() : nullptr;
    // An existing baselines object is kept, so a repeated call changes nothing.
    if (!group || group->baselines.empty() || m_pBaselines) return;
    m_pBaselines = new Cvstatblobj(this, m_pDoc);
    if (m_pBaselines->m_nCount == 0) {
        // The count is known only once the object is built, so an empty one is taken down again.
        // Naming the base class skips any override of Remove.
        m_pBaselines->Cviewobj::Remove(1);
        delete m_pBaselines;
        m_pBaselines = nullptr;
    }
}

void Cvstatobj::OffsetY(int dy)
{
    OffsetExtentY(&dy);
    if (m_pBaselines) m_pBaselines->OffsetY(dy);
}

void Cvstatobj::InvalidateWide(short where)
{
    // The width comes from m_nInvalidateWidth rather than the marker, so the area can take in the
    // name beside the triangle.
    Invalidate(where, m_rcExtent.left, m_rcExtent.left + m_nInvalidateWidth);
    if (m_pBaselines) m_pBaselines->Invalidate(where);
}

void Cvstatobj::UpdateAfterEdit()
{
    if (m_pStat) m_pStat->RefreshData();
    InvalidateWide(kInvMain);
    const tTimelineSeams& seams = tTimelineSeams::Get();
    if (m_pDoc && m_pOccupation && seams.refreshOccupationPage) seams.refreshOccupationPage(*m_pDoc, *m_pOccupation);
    if (m_pOccupation) m_pOccupation->UpdatePlan();
}

Cvsurvobj* Cvstatobj::GetSurveyObject() { return m_pOccupation->GetSurveyObject(); }

Cvrowobj* Cvstatobj::GetRowObject() { return m_pOccupation->GetRowObject(); }

// ---- Drawing

void Cvoccobj::DrawOccupation(CDC* dc, int noChildren)
{
    if (!dc || !m_pOcc) return;
    const int type = m_pOcc->GetCkFlag();
    if (!m_pDoc->m_bShowKinematic && (type == 4 || type == 5)) {
        // Clearing the flag makes OnButtonDown refuse presses on the hidden bar; the antenna
        // marker is handled the same way.
        m_bDrawn = 0;
        if (m_pAntenna) m_pAntenna->m_bDrawn = 0;
        return;
    }
    // RestoreDC below puts the former pen and brush back before the local ones are destroyed, as
    // GDI objects must not be deleted while selected.
    const int saved = dc->SaveDC();
    LOGBRUSH outline{BS_SOLID, m_bSelected ? m_pDoc->m_crOutlineSelected : m_pDoc->m_crOutline, 0};
    CPen pen;
    pen.CreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_SOLID, 1, &outline);
    int validation = m_pOcc->GetValidation();
    // An occupation with no validation of its own takes its station's. Any nonzero value then
    // overrides the fill chosen by check flag.
    if (validation == 0 && m_pStation && m_pOcc->GetStatInfo()) validation = m_pOcc->GetStatInfo()->GetValidation();
    const COLORREF fill = m_bSelected ? (validation ? m_pDoc->m_crValidationSelected : m_crFillSelected)
                                      : (validation ? m_pDoc->m_crValidation : m_crFill);
    CBrush brush(fill);
    // The outer bar uses the brush already in the device context and the filled inner one is
    // painted over it, so the order matters. In the deleted or excluded state neither gets the
    // fill colour.
    if (!m_bDeleted && !m_bExcluded) {
        dc->Rectangle(&m_rcExtent);
        dc->SelectObject(&brush);
        dc->Rectangle(&m_inner.m_rcExtent);
    } else {
        dc->SelectObject(&pen);
        dc->Rectangle(&m_rcExtent);
        dc->Rectangle(&m_inner.m_rcExtent);
    }
    dc->RestoreDC(saved);
    if (!noChildren) {
        if (m_pAntenna) m_pAntenna->Draw(dc);
        if (m_pStation) m_pStation->DrawStation(dc);
    }
    m_bDrawn = 1;
    if (m_pAntenna) m_pAntenna->m_bDrawn = 1;
}

void Cvstatobj::DrawStation(CDC* dc)
{
    if (!dc) return;
    if (!m_pDoc->m_bShowOccupations) {
        m_bDrawn = 0;
        return;
    }
    const int saved = dc->SaveDC();
    const bool deleted = m_bDeleted || m_bExcluded;
    if (deleted) dc->SetTextColor(m_pDoc->m_crOutline);
    const RECT& o = m_pOccupation->m_rcExtent;
    const int L = o.left, T = o.top, w = m_nMarkerWidth, h = m_nMarkerHeight;
    // Reaches one unit past the glyph's box: with L 200, T 77 and size 10 the corners are (199,
    // 87), (206, 76) and (211, 87).
    const POINT triangle[3] = {{L - 1, T + h}, {L + w / 2 + 1, T - 1}, {L + w + 1, T + h}};
    CRgn clip;
    clip.CreatePolygonRgn(triangle, 3, WINDING);
    dc->SelectClipRgn(&clip);
    DrawDib(dc, L, T, w, h, GlyphDib(deleted ? 255 : 254), 0, 0, w, h, MERGECOPY);
    // The triangle clip must go before the name is written, or the text to its right would be cut
    // away.
    dc->SelectClipRgn(nullptr);
    // At most ten characters are shown; without station data the name is empty.
    const std::string name = m_pStat ? std::string(m_pStat->point_.shortName).substr(0, 10) : std::string();
    dc->SetBkMode(TRANSPARENT);
    CTimelineDoc::UseFont(*dc, m_pDoc->m_fontStation);
    dc->ExtTextOut(L + w + 5, T + 2, ETO_CLIPPED, nullptr, name.c_str(), static_cast<UINT>(name.size()), nullptr);
    // Over the filled bar the name shows in the background colour.
    dc->SetTextColor(dc->GetBkColor());
    CRgn bar;
    // The same text is written again at the same place, clipped to the inner bar, so only the part
    // over the fill changes colour.
    bar.CreateRectRgnIndirect(&m_pOccupation->m_inner.m_rcExtent);
    dc->SelectClipRgn(&bar);
    dc->ExtTextOut(L + w + 5, T + 2, ETO_CLIPPED, nullptr, name.c_str(), static_cast<UINT>(name.size()), nullptr);
    // Drops the clip, font and text colour before the baselines draw, which would otherwise be
    // confined to the inner bar.
    dc->RestoreDC(saved);
    if (m_pBaselines && !m_pBaselines->m_bRemoved) m_pBaselines->Draw(dc);
    m_bDrawn = 1;
}

/*
 * Lays out, draws and edits one receiver row, which owns its survey objects and its satellite
 * labels and deletes them when it goes. The heights carry the design: m_nFullHeight is the base
 * height plus one line per satellite label, and m_nExpandedHeight is the full or the base height
 * as the satellite filter says. A change of labels or events updates these numbers first, then the
 * surveys' occupation offset, and last the extent through SetHeight. Clicks come in by view,
 * activate the row and go on to the first object hit. Dragging a label runs through DrawDropMark,
 * which remembers a target, and DropSvLabel, which uses it.
 */
#include "timeline/objects/Cvrowobj.h"

#include "components/ulvanta/Ulvanta.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/Cvsvrowobj.h"
#include "timeline/objects/TimelineDib.h"

#include "platform/gdi/Geometry.h"

#include "timeline/model/tTimelineSeams.h"

#include <algorithm>
#include <vector>

namespace timeline_objects {

constexpr short kBaseHeight = 43;
// The 25 units above the plain base height are the room for event markers.
constexpr short kBaseHeightWithEvents = 68;
constexpr int kFirstLabelGap = 5;

template <class T>
void DeleteAll(CObList& list)
{
    while (!list.IsEmpty()) delete static_cast<T*>(list.RemoveHead());
}

} // namespace timeline_objects

// The order counts. The survey's constructor calls back into GetSvLabelY and AddSvLabel, so the
// extent, the document pointer and both height fields must be set before it runs. With a satellite
// line of 14, no events and two satellites, m_nFullHeight starts at 43 and comes back as 71.
Cvrowobj::Cvrowobj(Cdsurvobj* first, CTimelineDoc* doc, int y) : Cviewobj(doc, nullptr), m_pRowDoc(doc)
{
    m_nKind = kVoRow;
    m_nClassNo = 10;
    m_nLeft = doc->m_nXOrigin;
    m_nTop = y;
    m_nRight = doc->m_nTotalRight;
    m_nCollapsedHeight = doc->m_nRowHeight;
    m_rcExtent = RECT{m_nLeft, y, m_nRight, y + m_nCollapsedHeight};
    m_button = Cviewobj(doc, nullptr);
    m_button.m_rcExtent = RECT{m_nLeft, y, m_nLeft + m_nButtonWidth, y + m_nCollapsedHeight};
    m_label = Cviewobj(doc, nullptr);
    m_label.m_rcExtent = RECT{m_nLeft + m_nButtonWidth, y, doc->m_nLabelWidth, y + m_nCollapsedHeight};
    m_pGroup = doc->GetDataGroup();
    m_strLabel = first->GetReceiverType(0).substr(0, 7) + ": " + first->GetSerialNo(0);
    m_nBaseHeight = first->events.empty() ? timeline_objects::kBaseHeight : timeline_objects::kBaseHeightWithEvents;
    m_nFullHeight = m_nBaseHeight;
    m_nState = 1;
    auto* survey = new Cvsurvobj(first, this, doc);
    m_surveys.AddTail(survey);
    // The labels were made while the survey was being built, so its tracking rows are attached to
    // them only now.
    for (POSITION pos = m_svLabels.GetHeadPosition(); pos;)
        static_cast<Cvsvlabelobj*>(m_svLabels.GetNext(pos))->AddRowsOf(survey);
    survey->SetOccOffset(-1, 1);
    if (doc->m_bShowSatellites) {
        m_nExpandedHeight = m_nFullHeight;
    } else {
        m_nExpandedHeight = m_nBaseHeight;
        // Without satellite lines the occupations lie higher by the space of those lines: with
        // heights 43 and 71 the shift is -28, which takes the offset from 67 to 39.
        survey->ShiftChildren(m_nBaseHeight - m_nFullHeight);
    }
    m_nState = 1;
}

Cvrowobj::~Cvrowobj()
{
    if (m_pDialog) CloseDialog();
    // Surveys own the tracking rows that the labels list, so deleting a label leaves those rows
    // alone.
    timeline_objects::DeleteAll<Cvsurvobj>(m_surveys);
    timeline_objects::DeleteAll<Cvsvlabelobj>(m_svLabels);
}

// Labels are spaced by this step and m_nFullHeight grows and shrinks by it, so both must keep
// using the same value.
int Cvrowobj::SatelliteLine() const { return m_pRowDoc->SvRowHeight() + 2; }

// More than a query: for an id without a label it also adds a line to m_nFullHeight. The caller
// must then add the label with AddSvLabel, because a second call before that would count the line
// twice. A null satellite is looked up under the empty id.
int Cvrowobj::GetSvLabelY(Cdsvobj* sv)
{
    const std::string id = sv ? sv->GetSVID() : "";
    for (POSITION pos = m_svLabels.GetHeadPosition(); pos;) {
        auto* label = static_cast<Cvsvlabelobj*>(m_svLabels.GetNext(pos));
        if (label->GetSvid() == id) return label->GetTop();
    }
    m_nFullHeight = static_cast<short>(m_nFullHeight + SatelliteLine());
    // With the row top at 100 and a collapsed height of 20, the first label lies at 125; with a
    // line of 14 the next one gets 139.
    if (m_svLabels.IsEmpty()) return m_rcExtent.top + m_nCollapsedHeight + timeline_objects::kFirstLabelGap;
    return static_cast<Cvsvlabelobj*>(m_svLabels.GetTail())->GetTop() + SatelliteLine();
}

void Cvrowobj::AddSvLabel(Cvsvrowobj* svRow, int y)
{
    const std::string id = svRow->m_pSv ? svRow->m_pSv->GetSVID() : "";
    // Surveys that track the same satellite share one label, so a known id adds nothing.
    for (POSITION pos = m_svLabels.GetHeadPosition(); pos;)
        if (static_cast<Cvsvlabelobj*>(m_svLabels.GetNext(pos))->GetSvid() == id) return;
    m_svLabels.AddTail(new Cvsvlabelobj(m_pRowDoc, this, svRow, y));
}

// A survey fresh from its constructor finds its labels in place and adds no height in the first
// loop. One that comes back through Cvsurvobj::Restore gets missing labels made again.
void Cvrowobj::AddSurvey(Cvsurvobj* survey, int redraw)
{
    for (POSITION pos = survey->m_svRows.GetHeadPosition(); pos;) {
        auto* svRow = static_cast<Cvsvrowobj*>(survey->m_svRows.GetNext(pos));
        AddSvLabel(svRow, GetSvLabelY(svRow->m_pSv));
    }
    for (POSITION pos = m_svLabels.GetHeadPosition(); pos;)
        static_cast<Cvsvlabelobj*>(m_svLabels.GetNext(pos))->AddRowsOf(survey);
    if (survey->m_pSurv && !survey->m_pSurv->events.empty() && m_nBaseHeight == timeline_objects::kBaseHeight) {
        m_nBaseHeight = timeline_objects::kBaseHeightWithEvents;
        // Base and full height grow by the same 25, so their difference, the satellite space, is
        // unchanged.
        m_nFullHeight = static_cast<short>(m_nFullHeight + (timeline_objects::kBaseHeightWithEvents - timeline_objects::kBaseHeight));
    }
    m_nExpandedHeight = m_pRowDoc->m_bShowSatellites ? m_nFullHeight : m_nBaseHeight;
    // Works from the full and base heights, so it has to follow both changes above.
    survey->SetOccOffset(-1, 1);
    // The survey joins the list before SetHeight runs, otherwise it would keep its old height.
    m_surveys.AddTail(survey);
    if (m_nState == 2) {
        // An expanded row grows to the new file's needs; the rows below move with it.
        const int before = m_rcExtent.bottom - m_rcExtent.top;
        SetHeight(m_nExpandedHeight);
        // A row that grew from 71 to 85 pushes the rows below down by 14.
        m_pRowDoc->ShiftRowsBelow(this, m_nExpandedHeight - before);
    }
    // With redraw 0 the scroll sizes and the repaint are left to the caller.
    if (redraw) {
        m_pRowDoc->UpdateScrollSizes();
        Invalidate(kInvBoth);
    }
}

short Cvrowobj::ToggleExpand()
{
    const int before = m_rcExtent.bottom - m_rcExtent.top;
    if (m_nState == 1) {
        m_nState = 2;
        SetHeight(m_nExpandedHeight);
    } else {
        m_nState = 1;
        SetHeight(m_nCollapsedHeight);
    }
    // Measured from the extent before and after: opening from 20 to 71 gives 51, closing gives
    // -51.
    const int dy = (m_rcExtent.bottom - m_rcExtent.top) - before;
    if (dy) m_pRowDoc->ShiftRowsBelow(this, dy);
    m_pRowDoc->UpdateScrollSizes();
    return m_nState;
}

// Changes this row and its surveys only; a caller that needs the rows below to follow calls
// ShiftRowsBelow itself. The two Invalidate calls cover the old and the new area, so a shrinking
// row leaves no remains.
void Cvrowobj::SetHeight(int height)
{
    Invalidate(kInvBoth);
    m_rcExtent.bottom = m_rcExtent.top + height;
    for (POSITION pos = m_surveys.GetHeadPosition(); pos;)
        static_cast<Cvsurvobj*>(m_surveys.GetNext(pos))->AdaptToHeight(height);
    Invalidate(kInvBoth);
}

// Moves the labels by their extents alone, because the tracking rows beside them are moved by
// their surveys in Cvsurvobj::OffsetY.
void Cvrowobj::OffsetY(int dy)
{
    OffsetExtentY(&dy);
    m_nTop += dy;
    m_button.OffsetExtentY(&dy);
    m_label.OffsetExtentY(&dy);
    for (POSITION pos = m_svLabels.GetHeadPosition(); pos;)
        static_cast<Cvsvlabelobj*>(m_svLabels.GetNext(pos))->OffsetExtentY(&dy);
    for (POSITION pos = m_surveys.GetHeadPosition(); pos;)
        static_cast<Cvsurvobj*>(m_surveys.GetNext(pos))->OffsetY(dy);
}

void Cvrowobj::UpdateExtent()
{
    m_nRight = m_pRowDoc->m_nTotalRight;
    m_rcExtent.right = m_nRight;
    for (POSITION pos = m_surveys.GetHeadPosition(); pos;)
        static_cast<Cvsurvobj*>(m_surveys.GetNext(pos))->UpdateExtent();
}

void Cvrowobj::CloseDialog()
{
    // The callback runs while m_pDialog is still set; without a callback the pointer is simply
    // dropped.
    if (m_pDialog && m_pRowDoc)
        if (const auto& close = tTimelineSeams::Get().closeReceiverDialog) close(*m_pRowDoc, *this);
    m_pDialog = nullptr;
    m_bDialogOpen = 0;
}

void Cvrowobj::RemoveSurvey(Cvsurvobj* survey)
{
    const POSITION at = survey ? m_surveys.Find(survey) : nullptr;
    if (!at) return;
    // Labels left without tracking rows are collected first, since RemoveSvLabel takes nodes out
    // of the list being walked.
    std::vector<Cvsvlabelobj*> empty;
    for (POSITION pos = m_svLabels.GetHeadPosition(); pos;) {
        auto* label = static_cast<Cvsvlabelobj*>(m_svLabels.GetNext(pos));
        // Repeats until the label reports that it has no further row of this survey.
        while (label->RemoveRowsOf(survey)) {
        }
        if (label->m_svRows.IsEmpty()) empty.push_back(label);
    }
    for (Cvsvlabelobj* label : empty) RemoveSvLabel(label);
    Invalidate(kInvLabel);
    if (survey->m_bCurrent) survey->ClearCurrent();
    // The base class version is called by name. Cvsurvobj::Remove would still find the survey in
    // m_surveys and ask the document to remove it again.
    survey->Cviewobj::Remove(1);
    m_surveys.RemoveAt(at);
    // The data pointer is read before the view object is deleted, and the data goes last, because
    // the survey's destructor still closes dialogs that show it.
    Cdsurvobj* data = survey->m_pSurv;
    delete survey;
    if (m_pGroup) m_pGroup->RemoveSurveyData(data);
}

void Cvrowobj::RemoveSvLabel(Cvsvlabelobj* label)
{
    const POSITION at = label ? m_svLabels.Find(label) : nullptr;
    if (!at) return;
    const int line = SatelliteLine();
    POSITION below = at;
    m_svLabels.GetNext(below);
    const int up = -line;
    // Labels after the removed one close the gap: with tops 125, 139 and 153, removing the second
    // brings the third to 139.
    while (below) {
        auto* next = static_cast<Cvsvlabelobj*>(m_svLabels.GetNext(below));
        next->OffsetExtentY(&up);
        next->PlaceRows();
    }
    m_svLabels.RemoveAt(at);
    delete label;
    m_nFullHeight = static_cast<short>(m_nFullHeight - line);
    m_nExpandedHeight = static_cast<short>(m_nExpandedHeight - line);
    // The new offset comes from m_nFullHeight, so this must follow the subtraction above.
    for (POSITION pos = m_surveys.GetHeadPosition(); pos;)
        static_cast<Cvsurvobj*>(m_surveys.GetNext(pos))->SetOccOffset(-1, 1);
    if (m_nState == 2 && m_pRowDoc->m_bShowSatellites) {
        const int before = m_rcExtent.bottom - m_rcExtent.top;
        SetHeight(m_nExpandedHeight);
        m_pRowDoc->ShiftRowsBelow(this, m_nExpandedHeight - before);
    }
}

void Cvrowobj::ShowSatellites()
{
    const short expanded = m_pRowDoc->m_bShowSatellites ? m_nFullHeight : m_nBaseHeight;
    // The difference is taken before m_nExpandedHeight is overwritten. Hiding the lines of a row
    // with heights 71 and 43 gives -28; an unchanged filter gives 0 and the children stay put.
    const int dy = expanded - m_nExpandedHeight;
    m_nExpandedHeight = expanded;
    if (m_nState == 2) SetHeight(m_nExpandedHeight);
    if (dy)
        for (POSITION pos = m_surveys.GetHeadPosition(); pos;)
            static_cast<Cvsurvobj*>(m_surveys.GetNext(pos))->ShiftChildren(dy);
}

void Cvrowobj::SetEventSpace(int flag)
{
    for (POSITION pos = m_surveys.GetHeadPosition(); pos;) {
        const auto* survey = static_cast<Cvsurvobj*>(m_surveys.GetNext(pos));
        // One survey without events is enough to leave the row as it is, whichever way the flag
        // points.
        if (!survey->m_pSurv || survey->m_pSurv->events.empty()) return;
    }
    const short step = timeline_objects::kBaseHeightWithEvents - timeline_objects::kBaseHeight;
    if (flag && m_nBaseHeight != timeline_objects::kBaseHeightWithEvents) {
        m_nBaseHeight = timeline_objects::kBaseHeightWithEvents;
        m_nExpandedHeight = static_cast<short>(m_nExpandedHeight + step);
        m_nFullHeight = static_cast<short>(m_nFullHeight + step);
    } else if (!flag && m_nBaseHeight != timeline_objects::kBaseHeight) {
        m_nBaseHeight = timeline_objects::kBaseHeight;
        m_nExpandedHeight = static_cast<short>(m_nExpandedHeight - step);
        m_nFullHeight = static_cast<short>(m_nFullHeight - step);
    } else {
        return;
    }
    if (m_nState == 2) SetHeight(m_nExpandedHeight);
}

void Cvrowobj::SelectInRect(const RECT* rect)
{
    if (!rect) return;
    CRect meet;
    if (!meet.IntersectRect(*rect, m_rcExtent)) return;
    for (POSITION pos = m_surveys.GetHeadPosition(); pos;)
        static_cast<Cvsurvobj*>(m_surveys.GetNext(pos))->SelectInRect(rect);
}

void Cvrowobj::UpdateLabel()
{
    // The text comes from the first survey; an empty row or a survey without data keeps the old
    // label.
    if (m_surveys.IsEmpty()) return;
    const auto* first = static_cast<Cvsurvobj*>(m_surveys.GetHead());
    if (!first->m_pSurv) return;
    m_strLabel = first->m_pSurv->GetReceiverType(1) + ":" + first->m_pSurv->GetSerialNo(1);
    m_label.Invalidate(kInvLabel);
}

void Cvrowobj::ActivateRow()
{
    m_label.Invalidate(kInvLabel);
    Cvrowobj* active = m_pRowDoc->GetCurrentRow();
    // The other row goes first, because DeactivateRow may set the document's current row to null.
    // Run after SetCurrentRow, it could not let go of its own state in the same way.
    if (active && active != this) active->DeactivateRow();
    // Read only after the deactivation, which may already have cleared the current survey.
    Cvsurvobj* current = m_pRowDoc->GetCurrentSurvey();
    if (current && current->m_pRow != this) current->ClearCurrent();
    m_pRowDoc->SetCurrentRow(this);
    m_bActive = 1;
}

void Cvrowobj::DeactivateRow()
{
    m_bActive = 0;
    m_label.Invalidate(kInvLabel);
    // The document's pointer is cleared only when it names this row, so a later active row is not
    // lost.
    if (m_pRowDoc->GetCurrentRow() == this) m_pRowDoc->SetCurrentRow(nullptr);
    Cvsurvobj* current = m_pRowDoc->GetCurrentSurvey();
    if (current && current->m_pRow == this) current->ClearCurrent();
    // The labels are gathered before Deselect is called, so the walk does not depend on a
    // selection list that is changing. They are matched by place, by meeting this row's rectangle.
    std::vector<Cviewobj*> labels;
    for (POSITION pos = m_pRowDoc->m_Selection.GetHeadPosition(); pos;) {
        auto* object = static_cast<Cviewobj*>(m_pRowDoc->m_Selection.GetNext(pos));
        CRect meet;
        if (object->m_nKind == kVoSvLabel && meet.IntersectRect(object->m_rcExtent, m_rcExtent)) labels.push_back(object);
    }
    for (Cviewobj* label : labels) label->Deselect(1);
}

void Cvrowobj::DrawRow(CDC* dc, short where)
{
    if (!dc) return;
    const int saved = dc->SaveDC();
    CBrush background(m_pRowDoc->m_crBackground);
    dc->SelectObject(&background);
    dc->SetBkMode(TRANSPARENT);
    if (where == kInvLabel) {
        dc->Rectangle(&m_rcExtent);
        dc->Rectangle(&m_button.m_rcExtent);
        // The expand button's picture, one unit inside its top left: a plus while collapsed, a
        // minus while expanded.
        const RECT& b = m_button.m_rcExtent;
        DrawDib(dc, b.left + 1, b.top + 1, 13, 13, GlyphDib(m_nState == 1 ? 31221 : 31222), 0, 0, 13, 13, SRCCOPY);
        CBrush active(m_crActiveLabel);
        if (m_bActive) dc->SelectObject(&active);
        dc->Rectangle(&m_label.m_rcExtent);
        // The background brush goes back in before the local one is destroyed, as a brush must not
        // be deleted while the device context holds it.
        dc->SelectObject(&background);
        dc->SetTextColor(m_pRowDoc->m_crText);
        CTimelineDoc::UseFont(*dc, m_pRowDoc->m_fontLabel);
        dc->TextOut(m_label.m_rcExtent.left + 4, m_label.m_rcExtent.top, m_strLabel.c_str(),
                    static_cast<int>(m_strLabel.size()));
        if (m_pRowDoc->m_bShowSatellites && m_nState == 2)
            for (POSITION pos = m_svLabels.GetHeadPosition(); pos;)
                static_cast<Cvsvlabelobj*>(m_svLabels.GetNext(pos))->Draw(dc);
    } else {
        dc->Rectangle(&m_rcExtent);
        CRect clip;
        dc->GetClipBox(&clip);
        // IntersectRect finds nothing where rectangles only touch, so the clip box is widened by
        // one to catch surveys at its edge.
        clip.InflateRect(1, 1);
        for (POSITION pos = m_surveys.GetHeadPosition(); pos;) {
            auto* survey = static_cast<Cvsurvobj*>(m_surveys.GetNext(pos));
            CRect meet;
            if (!survey->m_bRemoved && meet.IntersectRect(clip, survey->m_rcExtent)) survey->Draw(dc);
        }
    }
    dc->RestoreDC(saved);
}

Cviewobj* Cvrowobj::OnLabelButtonDown(UINT flags, int x, int y, int clicks)
{
    // Activation comes before the hit tests, so a press anywhere in the label part of an inactive
    // row makes its first survey current.
    if (!m_bActive) {
        ActivateRow();
        if (!m_surveys.IsEmpty()) static_cast<Cvsurvobj*>(m_surveys.GetHead())->MakeCurrent();
    }
    if (clicks == 2 && m_label.GetHitCode(x, y)) {
        OpenReceiverDialog();
        return nullptr;
    }
    // Only a single click toggles; the second press of a double click on the button does not turn
    // the row back.
    if (clicks == 1 && m_button.GetHitCode(x, y)) {
        ToggleExpand();
        return nullptr;
    }
    if (m_nState != 2 || !m_pRowDoc->m_bShowSatellites) return nullptr;
    for (POSITION pos = m_svLabels.GetHeadPosition(); pos;) {
        auto* label = static_cast<Cvsvlabelobj*>(m_svLabels.GetNext(pos));
        if (!label->GetHitCode(x, y)) continue;
        label->OnClick(flags, x, y, clicks);
        label->SetDragMode(1);
        return label;
    }
    return nullptr;
}

Cviewobj* Cvrowobj::OnRowButtonDown(UINT flags, int x, int y, int clicks)
{
    if (!m_bActive) ActivateRow();
    for (POSITION pos = m_surveys.GetHeadPosition(); pos;) {
        auto* survey = static_cast<Cvsurvobj*>(m_surveys.GetNext(pos));
        if (!survey->GetHitCode(x, y)) continue;
        if (!survey->m_bCurrent) survey->MakeCurrent();
        return survey->OnClick(flags, x, y, clicks);
    }
    if (!(flags & (MK_SHIFT | MK_CONTROL))) m_pRowDoc->DeselectAll();
    return nullptr;
}

BOOL Cvrowobj::BeginSpanSelection(UINT flags, int x, int y, int clicks)
{
    for (POSITION pos = m_surveys.GetHeadPosition(); pos;) {
        auto* survey = static_cast<Cvsurvobj*>(m_surveys.GetNext(pos));
        if (!survey->GetHitCode(x, y)) continue;
        // MakeCurrent activates the row as well, so this method does not do it.
        if (!survey->m_bCurrent) survey->MakeCurrent();
        return survey->BeginSpanSelection(flags, x, y, clicks) ? TRUE : FALSE;
    }
    return FALSE;
}

namespace timeline_objects {

// The drop mark beside a label whose left edge is x.
void DrawMark(CDC* dc, int x, int y, COLORREF colour)
{
    const int saved = dc->SaveDC();
    CPen pen(PS_SOLID, 2, colour);
    dc->SelectObject(&pen);
    dc->SelectStockObject(HOLLOW_BRUSH);
    // For x 50 and y 120 the box spans 20 to 40 by 119 to 129, and the line joins it to the label
    // from 40 to 50. Drawn again in the background colour, the same shape wipes the mark.
    dc->Rectangle(x - 30, y - 1, x - 10, y + 9);
    dc->MoveTo(x - 10, y - 1);
    dc->LineTo(x, y - 1);
    dc->RestoreDC(saved);
}

} // namespace timeline_objects

// Finds the label under y and remembers it with the drop height; a drop height of 0 stands for no
// target. Above the first label the drop goes before it, on a label it goes after it, and in a gap
// or below the last label there is none.
void Cvrowobj::DrawDropMark(CDC* dc, Cvsvlabelobj* dragged, int y)
{
    if (!dragged || m_svLabels.GetCount() < 2) return;
    Cvsvlabelobj* target = nullptr;
    int dropY = 0;
    for (POSITION pos = m_svLabels.GetHeadPosition(); pos;) {
        const bool first = pos == m_svLabels.GetHeadPosition();
        auto* label = static_cast<Cvsvlabelobj*>(m_svLabels.GetNext(pos));
        const RECT& e = label->m_rcExtent;
        if (first && y < e.top) {
            target = label;
            dropY = e.top;
            break;
        }
        if (y >= e.top && y <= e.bottom) {
            // The dragged label itself or the one just above it: it would stay where it is.
            const RECT& d = dragged->m_rcExtent;
            // With the dragged label at 139 to 151, a label at 125 to 137 is the one just above,
            // since 137 is at least 134. One at 111 to 123 fails that test and becomes a target.
            if (e.bottom >= d.top - 5 && e.top <= d.bottom) break;
            target = label;
            dropY = e.bottom;
            break;
        }
    }
    // An unchanged place draws nothing, so mouse moves within one label do not repaint the mark.
    if (dropY == m_nDropY) return;
    if (dc) {
        if (m_nDropY && m_pDropTarget)
            timeline_objects::DrawMark(dc, m_pDropTarget->m_rcExtent.left, m_nDropY, m_pRowDoc->m_crBackground);
        if (dropY) timeline_objects::DrawMark(dc, target->m_rcExtent.left, dropY, m_pRowDoc->m_crOutline);
    }
    m_nDropY = dropY;
    m_pDropTarget = dropY ? target : nullptr;
}

void Cvrowobj::DropSvLabel(Cvsvlabelobj* label)
{
    if (!m_nDropY || !m_pDropTarget || !label) return;
    Cvsvlabelobj* target = m_pDropTarget;
    // Only a drop before the first label uses the target's top; other drops use its bottom.
    const bool beforeFirst = m_nDropY == target->GetTop() && target == m_svLabels.GetHead();
    const POSITION at = m_svLabels.Find(label);
    if (target != label && at) {
        std::vector<Cvsvlabelobj*> order;
        for (POSITION pos = m_svLabels.GetHeadPosition(); pos;)
            order.push_back(static_cast<Cvsvlabelobj*>(m_svLabels.GetNext(pos)));
        const int firstTop = order.front()->GetTop();
        order.erase(std::find(order.begin(), order.end(), label));
        if (beforeFirst) order.insert(order.begin(), label);
        else order.insert(std::find(order.begin(), order.end(), target) + 1, label);
        // RemoveAll empties the list without deleting the labels, which order still holds.
        m_svLabels.RemoveAll();
        const int line = SatelliteLine();
        for (std::size_t k = 0; k < order.size(); ++k) {
            m_svLabels.AddTail(order[k]);
            // Tops are dealt out again from the first one. With 125, 139 and 153, moving the last
            // label to the front shifts it by -28 and the other two by 14.
            const int dy = firstTop + static_cast<int>(k) * line - order[k]->GetTop();
            if (!dy) continue;
            order[k]->OffsetExtentY(&dy);
            order[k]->PlaceRows();
        }
    }
    m_nDropY = 0;
    m_pDropTarget = nullptr;
    label->Deselect(1);
    Invalidate(kInvBoth);
}

void Cvrowobj::OpenReceiverDialog()
{
    const auto& open = tTimelineSeams::Get().openReceiverDialog;
    if (!open) return;
    open(*m_pRowDoc, *this);
    m_bDialogOpen = 1;
}

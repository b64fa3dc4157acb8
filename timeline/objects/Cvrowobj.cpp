#include "timeline/objects/Cvrowobj.h"

#include "components/ulvanta/Ulvanta.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/Cvsvrowobj.h"

#include "platform/gdi/Geometry.h"

#include <vector>

namespace timeline_objects {

constexpr short kBaseHeight = 43;
constexpr short kBaseHeightWithEvents = 68;
constexpr int kFirstLabelGap = 5;

template <class T>
void DeleteAll(CObList& list)
{
    while (!list.IsEmpty()) delete static_cast<T*>(list.RemoveHead());
}

} // namespace timeline_objects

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
    for (POSITION pos = m_svLabels.GetHeadPosition(); pos;)
        static_cast<Cvsvlabelobj*>(m_svLabels.GetNext(pos))->AddRowsOf(survey);
    survey->SetOccOffset(-1, 1);
    if (doc->m_bShowSatellites) {
        m_nExpandedHeight = m_nFullHeight;
    } else {
        m_nExpandedHeight = m_nBaseHeight;
        survey->ShiftChildren(m_nBaseHeight - m_nFullHeight);
    }
    m_nState = 1;
}

Cvrowobj::~Cvrowobj()
{
    timeline_objects::DeleteAll<Cvsurvobj>(m_surveys);
    timeline_objects::DeleteAll<Cvsvlabelobj>(m_svLabels);
}

int Cvrowobj::SatelliteLine() const { return m_pRowDoc->SvRowHeight() + 2; }

int Cvrowobj::GetSvLabelY(Cdsvobj* sv)
{
    const std::string id = sv ? sv->GetSVID() : "";
    for (POSITION pos = m_svLabels.GetHeadPosition(); pos;) {
        auto* label = static_cast<Cvsvlabelobj*>(m_svLabels.GetNext(pos));
        if (label->GetSvid() == id) return label->GetTop();
    }
    m_nFullHeight = static_cast<short>(m_nFullHeight + SatelliteLine());
    if (m_svLabels.IsEmpty()) return m_rcExtent.top + m_nCollapsedHeight + timeline_objects::kFirstLabelGap;
    return static_cast<Cvsvlabelobj*>(m_svLabels.GetTail())->GetTop() + SatelliteLine();
}

void Cvrowobj::AddSvLabel(Cvsvrowobj* svRow, int y)
{
    const std::string id = svRow->m_pSv ? svRow->m_pSv->GetSVID() : "";
    for (POSITION pos = m_svLabels.GetHeadPosition(); pos;)
        if (static_cast<Cvsvlabelobj*>(m_svLabels.GetNext(pos))->GetSvid() == id) return;
    m_svLabels.AddTail(new Cvsvlabelobj(m_pRowDoc, this, svRow, y));
}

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
        m_nFullHeight = static_cast<short>(m_nFullHeight + (timeline_objects::kBaseHeightWithEvents - timeline_objects::kBaseHeight));
    }
    m_nExpandedHeight = m_pRowDoc->m_bShowSatellites ? m_nFullHeight : m_nBaseHeight;
    survey->SetOccOffset(-1, 1);
    m_surveys.AddTail(survey);
    if (m_nState == 2) SetHeight(m_nExpandedHeight);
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
    const int dy = (m_rcExtent.bottom - m_rcExtent.top) - before;
    if (dy) m_pRowDoc->ShiftRowsBelow(this, dy);
    m_pRowDoc->UpdateScrollSizes();
    return m_nState;
}

void Cvrowobj::SetHeight(int height)
{
    Invalidate(kInvBoth);
    m_rcExtent.bottom = m_rcExtent.top + height;
    for (POSITION pos = m_surveys.GetHeadPosition(); pos;)
        static_cast<Cvsurvobj*>(m_surveys.GetNext(pos))->AdaptToHeight(height);
    Invalidate(kInvBoth);
}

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

void Cvrowobj::CloseDialog() { m_bDialogOpen = 0; }

void Cvrowobj::RemoveSurvey(Cvsurvobj* survey)
{
    const POSITION at = survey ? m_surveys.Find(survey) : nullptr;
    if (!at) return;
    std::vector<Cvsvlabelobj*> empty;
    for (POSITION pos = m_svLabels.GetHeadPosition(); pos;) {
        auto* label = static_cast<Cvsvlabelobj*>(m_svLabels.GetNext(pos));
        while (label->RemoveRowsOf(survey)) {
        }
        if (label->m_svRows.IsEmpty()) empty.push_back(label);
    }
    for (Cvsvlabelobj* label : empty) RemoveSvLabel(label);
    Invalidate(kInvLabel);
    if (survey->m_bCurrent) survey->ClearCurrent();
    survey->Cviewobj::Remove(1);
    m_surveys.RemoveAt(at);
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
    while (below) {
        auto* next = static_cast<Cvsvlabelobj*>(m_svLabels.GetNext(below));
        next->OffsetExtentY(&up);
        next->PlaceRows();
    }
    m_svLabels.RemoveAt(at);
    delete label;
    m_nFullHeight = static_cast<short>(m_nFullHeight - line);
    m_nExpandedHeight = static_cast<short>(m_nExpandedHeight - line);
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

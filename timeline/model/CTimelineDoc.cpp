#include "timeline/model/CTimelineDoc.h"

#include "components/ulvanta/Ulvanta.h"
#include "platform/gdi/SysColor.h"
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
#include <vector>

IMPLEMENT_DYNCREATE(CTimelineDoc, CDocument)

namespace timeline_doc {

constexpr double kDay = 86400.0;
constexpr UINT kWarningBeep = 0x30;   // MB_ICONWARNING

int ClampToInt(double x)
{
    if (!(x < static_cast<double>(INT_MAX))) return INT_MAX;
    if (!(x > static_cast<double>(INT_MIN))) return INT_MIN;
    return static_cast<int>(x);
}

} // namespace timeline_doc

using namespace timeline_doc;

CTimelineDoc::CTimelineDoc() = default;

CTimelineDoc::~CTimelineDoc()
{
    CloseAll();
    DeleteRows();
}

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
    m_crValidation = 0x00005A;
    m_crValidationSelected = 0x0000C0;
    return TRUE;
}

void CTimelineDoc::SetTitle(LPCTSTR) { CDocument::SetTitle("Timeline"); }

int* CTimelineDoc::Filters(int k)
{
    int* filters[7] = {&m_bShowOccupations, &m_bShowEvents,     &m_bShowBaselines,   &m_bShowKinematic,
                       &m_bShowAntennas,    &m_bShowSatellites, &m_bShowEphemerides};
    return filters[k];
}

void CTimelineDoc::ScanContent()
{
    m_bHasStatic = m_bHasOccupations = m_bHasBaselines = m_bHasKinematic = m_bHasEvents = m_bHasSatellites = 0;
    if (!m_pDataGroup) return;
    for (auto& survey : m_pDataGroup->surveys) {
        if (!survey) continue;
        if (!survey->occupations.empty()) m_bHasOccupations = 1;
        for (auto& o : survey->occupations) {
            const int type = o->GetSegData()->segmentType;
            if (type == 1 || type == 2) m_bHasStatic = 1;
            if (type >= 3) m_bHasKinematic = 1;
        }
        if (!survey->events.empty()) m_bHasEvents = 1;
        if (!survey->satellites.empty()) m_bHasSatellites = 1;
    }
}

void CTimelineDoc::SetDataGroup(Cdgroupobj* group)
{
    DeleteRows();
    m_pDataGroup = group;
    ScanContent();
    if (!group) return;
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
    if (m_StartTime >= kUlvantaNull) m_StartTime = m_StopTime = 0;
    m_dBaseWidth = 800;
    m_nLabelWidth = 105;
    m_nRowHeight = 15;
    m_nRowHeight2 = 20;
    m_nXOrigin = 0;
    SetScale(static_cast<int>(m_dBaseWidth) - m_nXOrigin, 1);
    // One row per receiver serial number, in the order the surveys come.
    int total = 0;
    for (auto& survey : group->surveys) {
        if (!survey) continue;
        const std::string serial = survey->GetSerialNo(0);
        bool joined = false;
        for (POSITION pos = m_Rows.GetHeadPosition(); pos;) {
            auto* row = static_cast<Cvrowobj*>(m_Rows.GetNext(pos));
            auto* first = row->m_surveys.IsEmpty() ? nullptr : static_cast<Cvsurvobj*>(row->m_surveys.GetHead());
            if (first && first->m_pSurv->GetSerialNo(0) == serial) {
                row->AddSurvey(new Cvsurvobj(survey.get(), row, this), 0);
                joined = true;
            }
        }
        if (joined) continue;
        m_Rows.AddTail(new Cvrowobj(survey.get(), this, total));
        total += m_nRowHeight + 2;
    }
    if (const UlvantaViewSettings* settings = group->ViewSettings()) {
        UpdateScrollSizes();
        for (POSITION pos = m_Rows.GetHeadPosition(); pos;) {
            auto* row = static_cast<Cvrowobj*>(m_Rows.GetNext(pos));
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
        if (m_Rows.GetCount() == 1) {
            row->ToggleExpand();
            m_bAllCollapsed = 0;
            m_bAllExpanded = 1;
        }
        row->m_bActive = 1;
        if (!row->m_surveys.IsEmpty()) static_cast<Cvsurvobj*>(row->m_surveys.GetHead())->MakeCurrent();
    }
    // The subsystem's own group is indexed by record.
    CTimelineSS* ss = CTimelineSS::GetSubsystem();
    if (ss && ss->GetDataGroup() == group && group->IsBoundToProject()) ss->m_RecordIndex.AddDocument(*this);
}

Cvrowobj* CTimelineDoc::RowAt(int index) const
{
    const POSITION pos = m_Rows.FindIndex(index);
    return pos ? static_cast<Cvrowobj*>(m_Rows.GetAt(pos)) : nullptr;
}

void CTimelineDoc::ShiftRowsBelow(Cvrowobj* row, int dy)
{
    if (!row || !dy) return;
    for (POSITION pos = m_Rows.GetHeadPosition(); pos;) {
        auto* other = static_cast<Cvrowobj*>(m_Rows.GetNext(pos));
        if (other != row && other->m_rcExtent.top >= row->m_rcExtent.top) other->OffsetY(dy);
    }
}

void CTimelineDoc::UpdateScrollSizes()
{
    if (m_Rows.IsEmpty()) return;
    const auto* last = static_cast<Cvrowobj*>(m_Rows.GetTail());
    m_TotalSize = SIZE{last->m_rcExtent.right - m_nXOrigin, last->m_rcExtent.bottom};
}

Cviewobj* CTimelineDoc::GetNextSelected(int restart)
{
    if (restart) m_posSelIter = m_Selection.GetHeadPosition();
    if (!m_posSelIter) return nullptr;
    return static_cast<Cviewobj*>(m_Selection.GetNext(m_posSelIter));
}

void CTimelineDoc::AddToSelection(Cviewobj* object, int keep)
{
    if (!object) return;
    if (!keep) {
        m_Selection.RemoveAll();
        m_bSelCanRemove = m_bSelCanDelete = 0;
    }
    if (object->m_bCanRemove) m_bSelCanRemove = 1;
    if (object->m_bCanDelete) m_bSelCanDelete = 1;
    m_posSelIter = m_Selection.AddHead(object);
}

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
    if (m_posSelIter == at) m_Selection.GetNext(m_posSelIter);
    m_Selection.RemoveAt(at);
    UpdateSelectionFlags();
    return 1;
}

void CTimelineDoc::UpdateSelectionFlags()
{
    m_bSelCanRemove = m_bSelCanDelete = 0;
    for (POSITION pos = m_Selection.GetHeadPosition(); pos;) {
        const auto* object = static_cast<const Cviewobj*>(m_Selection.GetNext(pos));
        if (object->m_bCanRemove) m_bSelCanRemove = 1;
        if (object->m_bCanDelete) m_bSelCanDelete = 1;
    }
}

void CTimelineDoc::DeselectAll()
{
    // Each object leaves the list as it deselects itself: walk a copy.
    std::vector<Cviewobj*> selected;
    for (POSITION pos = m_Selection.GetHeadPosition(); pos;)
        selected.push_back(static_cast<Cviewobj*>(m_Selection.GetNext(pos)));
    for (Cviewobj* object : selected) object->Deselect(1);
    m_Selection.RemoveAll();
    m_posSelIter = nullptr;
    m_bSelCanRemove = m_bSelCanDelete = 0;
}

void CTimelineDoc::SelectInRect(const RECT& logical)
{
    for (POSITION pos = m_Rows.GetHeadPosition(); pos;)
        static_cast<Cvrowobj*>(m_Rows.GetNext(pos))->SelectInRect(&logical);
}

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
            survey->OpenSelectionDialog(object, first ? 1 : 0);
            first = false;
        }
    }
    for (Cviewobj* object : selected)
        if (object->m_nKind == kVoSpanSelection) object->OpenDialog(nullptr);
}

void CTimelineDoc::RemoveStation(Cvstatobj* station)
{
    if (const POSITION at = m_Stations.Find(station)) m_Stations.RemoveAt(at);
}

Cvstatobj* CTimelineDoc::FindStation(long stationId) const
{
    for (POSITION pos = m_Stations.GetHeadPosition(); pos;) {
        auto* station = static_cast<Cvstatobj*>(m_Stations.GetNext(pos));
        if (station->m_pStat && station->m_pStat->GetStatdbID(1) == stationId && !station->m_pStat->IsDeleted())
            return station;
    }
    return nullptr;
}

double CTimelineDoc::XToTime(int x) const { return m_StartTime + (x - m_nXOrigin) * m_dSecPerPixel; }

int CTimelineDoc::TimeToX(double time) const
{
    return ClampToInt(std::trunc((time - m_StartTime) / m_dSecPerPixel)) + m_nXOrigin;
}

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

int CTimelineDoc::SetZoom(double factor, int remember, int refuse)
{
    double secPerPixel = factor * m_dFullSecPerPixel;
    if (secPerPixel <= 0 || !std::isfinite(secPerPixel)) return 0;
    const double span = std::max(1.0, m_StopTime - m_StartTime);
    int answer = 1;
    const double right = span / secPerPixel;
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
    if (remember) m_dPrevZoom = m_dZoom;
    m_dZoom = factor;
    // The objects take the new scale.
    for (POSITION pos = m_Rows.GetHeadPosition(); pos;) static_cast<Cvrowobj*>(m_Rows.GetNext(pos))->UpdateExtent();
    UpdateScrollSizes();
    return answer;
}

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
    if (!(std::floor(a) < std::floor(b))) {
        MessageBeep(kWarningBeep);
        return -1;
    }
    const int width = std::max(1, m_nClientWidth);
    const double factor = (TimeToX(b) - TimeToX(a)) * m_dSecPerPixel / (width * m_dFullSecPerPixel);
    if (!SetZoom(factor, 1, 1)) {
        MessageBeep(kWarningBeep);
        return 0;
    }
    return static_cast<int>(100 / factor);
}

void CTimelineDoc::SaveViewSettings()
{
    if (!m_pDataGroup) return;
    UlvantaViewSettings& settings = m_pDataGroup->MakeViewSettings();
    settings = UlvantaViewSettings();
    for (int k = 0; k < 7; ++k) settings.filters[k] = *Filters(k);
    settings.zoom = m_dZoom;
    for (POSITION pos = m_Rows.GetHeadPosition(); pos;) {
        const auto* row = static_cast<const Cvrowobj*>(m_Rows.GetNext(pos));
        if (row->GetRowState() == 2) settings.expandedRows.push_back(row->GetLabel());
    }
}

void CTimelineDoc::CloseAll()
{
    if (const auto& close = tTimelineSeams::Get().closeWindows) close(*this);
}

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

void CTimelineDoc::DropRows()
{
    DeleteRows();
    m_pDataGroup = nullptr;
    ScanContent();
}

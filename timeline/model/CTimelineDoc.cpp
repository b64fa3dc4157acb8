#include "timeline/model/CTimelineDoc.h"

#include "components/ulvanta/Ulvanta.h"
#include "platform/win/UiThread.h"
#include "timeline/model/tTimelineSeams.h"

#include <algorithm>
#include <climits>
#include <cmath>

IMPLEMENT_DYNCREATE(CTimelineDoc, CDocument)

namespace timeline_doc {

constexpr double kDay = 86400.0;
constexpr UINT kWarningBeep = 0x30;   // MB_ICONWARNING

// A survey's receiver serial number, the key of its row.
std::string SerialNo(Cdsurvobj& survey)
{
    const a_rxc_t* receiver = survey.GetRXCData();
    return receiver ? std::string(receiver->text1) : std::string();
}

int ClampToInt(double x)
{
    if (!(x < static_cast<double>(INT_MAX))) return INT_MAX;
    if (!(x > static_cast<double>(INT_MIN))) return INT_MIN;
    return static_cast<int>(x);
}

} // namespace timeline_doc

using namespace timeline_doc;

CTimelineDoc::CTimelineDoc() = default;

CTimelineDoc::~CTimelineDoc() { CloseAll(); }

BOOL CTimelineDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument()) return FALSE;
    m_bAllCollapsed = 1;
    m_bAllExpanded = 0;
    m_bSelCanRemove = m_bSelCanDelete = 0;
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
    m_Rows.clear();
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
        const std::string serial = SerialNo(*survey);
        bool joined = false;
        for (CTimelineRow& row : m_Rows)
            if (!row.surveys.empty() && SerialNo(*row.surveys.front()) == serial) {
                row.surveys.push_back(survey.get());
                joined = true;
            }
        if (joined) continue;
        CTimelineRow row;
        row.label = serial;
        row.top = total;
        row.height = m_nRowHeight;
        row.surveys.push_back(survey.get());
        m_Rows.push_back(row);
        total += m_nRowHeight + 2;
    }
    if (const UlvantaViewSettings* settings = group->ViewSettings()) {
        for (CTimelineRow& row : m_Rows)
            if (std::find(settings->expandedRows.begin(), settings->expandedRows.end(), row.label) !=
                settings->expandedRows.end()) {
                row.expanded = true;
                m_bAllCollapsed = 0;
                m_bAllExpanded = 1;
            }
    } else if (m_Rows.size() == 1) {
        m_Rows.front().expanded = true;
        m_bAllCollapsed = 0;
        m_bAllExpanded = 1;
    }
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
    for (const CTimelineRow& row : m_Rows)
        if (row.expanded) settings.expandedRows.push_back(row.label);
}

void CTimelineDoc::CloseAll()
{
    if (const auto& close = tTimelineSeams::Get().closeWindows) close(*this);
}

void CTimelineDoc::DropRows()
{
    m_Rows.clear();
    m_pDataGroup = nullptr;
    ScanContent();
}

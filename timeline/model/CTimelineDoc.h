#pragma once
// The timeline document: the receiver rows built from the raw GPS data group, the time scale its
// panes share (seconds per logical pixel, zoom), the display filters and the content flags, and
// the view settings it keeps in the group when its host pane goes.
//
// Times are seconds since 1970 on the GPS scale, as the group holds them.
#include "platform/mfc/DocView.h"

#include <string>
#include <vector>

class Cdgroupobj;
class Cdsurvobj;

// One receiver row: the surveys of one receiver serial number, top to bottom in the document.
struct CTimelineRow {
    std::string label;   // the receiver serial number of its first survey
    int top = 0;
    int height = 0;
    bool expanded = false;
    std::vector<Cdsurvobj*> surveys;
};

class CTimelineDoc : public CDocument {
    DECLARE_DYNCREATE(CTimelineDoc)
public:
    CTimelineDoc();
    ~CTimelineDoc() override;

    BOOL OnNewDocument() override;
    // The title is always "Timeline".
    void SetTitle(LPCTSTR title) override;

    // Stores the group (not owned) and builds the rows; null drops them.
    void SetDataGroup(Cdgroupobj* group);
    Cdgroupobj* GetDataGroup() const { return m_pDataGroup; }
    const std::vector<CTimelineRow>& Rows() const { return m_Rows; }

    // The time scale.
    double XToTime(int x) const;
    int TimeToX(double time) const;
    void SetScale(int width, int initialZoom);
    int SetZoom(double factor, int remember, int refuse);
    int ZoomToRange(double start, double stop);
    // The main view's client width (the host view tells it; 0 while there is none).
    void SetClientWidth(int width) { m_nClientWidth = width; }

    // The host pane goes: the view settings into the group, then every window closed.
    void SaveViewSettings();
    void CloseAll();
    // Drops the rows and forgets the group (the project closes).
    void DropRows();

    // The scale.
    double m_StartTime = 0, m_StopTime = 0;
    int m_nXOrigin = 0;
    int m_nLabelWidth = 105;
    double m_dBaseWidth = 800;
    double m_dFullSecPerPixel = 1;
    int m_nTotalRight = 0;
    double m_dSecPerPixel = 1;
    double m_dZoom = 1;
    double m_dPrevZoom = 0;
    int m_bScaleSet = 0;
    short m_nRowHeight = 15;
    short m_nRowHeight2 = 20;
    int m_nClientWidth = 0;
    int m_bAllCollapsed = 1, m_bAllExpanded = 0;
    int m_bSelCanRemove = 0, m_bSelCanDelete = 0;
    // The display filters.
    int m_bShowOccupations = 0, m_bShowEvents = 0, m_bShowBaselines = 0, m_bShowKinematic = 0, m_bShowAntennas = 0,
        m_bShowSatellites = 0, m_bShowEphemerides = 0;
    // What the data holds.
    int m_bHasStatic = 0, m_bHasOccupations = 0, m_bHasBaselines = 0, m_bHasKinematic = 0, m_bHasEvents = 0,
        m_bHasSatellites = 0;
    int m_bEditing = 0;

private:
    void ScanContent();
    int* Filters(int k);

    Cdgroupobj* m_pDataGroup = nullptr;
    std::vector<CTimelineRow> m_Rows;
};

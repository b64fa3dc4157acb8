#pragma once
// The timeline document: the receiver rows built from the raw GPS data group, the time scale its
// panes share (seconds per logical pixel, zoom), the display filters and the content flags, and
// the view settings it keeps in the group when its host pane goes.
//
// Times are seconds since 1970 on the GPS scale, as the group holds them.
#include "platform/mfc/Collections.h"
#include "platform/mfc/DocView.h"

#include <string>

using COLORREF = DWORD;

class Cdgroupobj;
class Cdsurvobj;
class Cviewobj;
class Cvrowobj;
class Cvstatobj;
class Cvsurvobj;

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
    // The receiver rows (Cvrowobj), top to bottom.
    const CObList& Rows() const { return m_Rows; }
    Cvrowobj* RowAt(int index) const;
    // Every other row whose top is at or below the row's moves by dy.
    void ShiftRowsBelow(Cvrowobj* row, int dy);
    // The main view's scroll size from the last row.
    void UpdateScrollSizes();
    SIZE GetTotalSize() const { return m_TotalSize; }
    // The height of a satellite tracking line (a satellite line is this plus 2).
    short SvRowHeight() const { return m_nRowHeight2; }

    // The current row and survey.
    Cvrowobj* GetCurrentRow() const { return m_pCurrentRow; }
    Cvsurvobj* GetCurrentSurvey() const { return m_pCurrentSurvey; }
    void SetCurrentRow(Cvrowobj* row) { m_pCurrentRow = row; }
    void SetCurrentSurvey(Cvsurvobj* survey) { m_pCurrentSurvey = survey; }

    // The selection, most recent first.
    Cviewobj* GetNextSelected(int restart);
    void AddToSelection(Cviewobj* object, int keep);
    // single: only the object leaves (else the whole list); 0 when it was not selected.
    int RemoveFromSelection(Cviewobj* object, int single);
    void DeselectAll();
    void SelectInRect(const RECT& logical);
    void UpdateSelectionFlags();
    void OpenSelectedDialogs();

    // The station markers: they add themselves when made and leave when deleted.
    void RemoveStation(Cvstatobj* station);
    // The first station marker of the station record whose data is not deleted.
    Cvstatobj* FindStation(long stationId) const;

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
    int m_bOwnSelectionChange = 0, m_bDeletingFromTimeline = 0, m_bEditing = 0;
    // Colours (0x00BBGGRR).
    COLORREF m_crText = 0, m_crOutline = 0x808080, m_crOutlineSelected = 0x7B7B7B, m_crBackground = 0xFFFFFF,
             m_crLightGrey = 0xC0C0C0, m_crValidation = 0x00005A, m_crValidationSelected = 0x0000C0;

    CObList m_Stations;
    CObList m_Selection;
    POSITION m_posSelIter = nullptr;

private:
    void ScanContent();
    int* Filters(int k);
    void DeleteRows();

    Cdgroupobj* m_pDataGroup = nullptr;
    CObList m_Rows;
    Cvrowobj* m_pCurrentRow = nullptr;
    Cvsurvobj* m_pCurrentSurvey = nullptr;
    SIZE m_TotalSize{0, 0};
};

#pragma once
#include <vector>
// The timeline document: the receiver rows built from the raw GPS data group, the time scale its
// panes share (seconds per logical pixel, zoom), the display filters and the content flags, and
// the view settings it keeps in the group when its host pane goes.
//
// Times are seconds since 1970 on the GPS scale, as the group holds them.
#include "components/ulvanta/project/CTimePlus.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/Collections.h"
#include "platform/mfc/DocView.h"

#include <functional>
#include <string>

class Cdgroupobj;
class Cvevtobj;
class Cvoccobj;
class Cdsurvobj;
class Cviewobj;
class Cvrowobj;
class Cvspanselobj;
class Cvstatobj;
class Cvblobj;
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
    // The selected object's station, antenna height and method in the main window's status bar
    // (null: the panes cleared).
    void ShowSelectionInStatusBar(Cviewobj* object);

    // A survey that entered the group gets its drawing object (in its receiver's row, or a new row
    // below the others).
    void AddSurvey(Cdsurvobj* survey);
    // Whether the row takes the file: its receiver's serial number, and no file of the row
    // overlapping it in time.
    static bool RowTakes(const Cvrowobj& row, Cdsurvobj& survey);
    // Takes a survey out of the timeline (and out of the group); 1.
    // pairs: the Point Obs Pair rows deleted with the survey's rows; the group lets go of their
    // baselines.
    int RemoveSurvey(Cvsurvobj* survey, const std::vector<long>* pairs = nullptr);
    // The baselines drawn at other surveys' stations that end at one of the survey's stations or
    // whose pair is one of pairs go; a station left without baselines loses its marker.
    void RemoveBaselinesOf(Cvsurvobj* survey, const std::vector<long>* pairs);
    // The other stations' baselines with an end at the station (whose occupation goes) leave
    // their markers; a marker left without baselines goes too.
    void RemoveBaselinesTo(const Cvstatobj* station);
    // A new occupation or event on the current survey, modelled on the template (or new); null
    // without a current survey.
    // split: the new occupation is the part of the model a cut leaves (it takes the model's
    // position solutions too).
    Cvoccobj* AddOccupation(const CTimePlus& start, const CTimePlus& stop, Cvoccobj* model, int split = 0);
    Cvevtobj* AddEvent(const CTimePlus& time, Cvevtobj* model);
    // Rows stacked again: each top the previous row's bottom + 2.
    void StackRows();
    void UpdateExpandFlags();

    // The command handlers (command ids of the timeline's menus and tool bars).
    void OnShowFilter(UINT id);
    void OnUpdateShowFilter(CCmdUI* ui);
    void OnCollapseAll();
    void OnExpandAll();
    void OnUpdateCollapseAll(CCmdUI* ui);
    void OnUpdateExpandAll(CCmdUI* ui);
    void OnOpenSelected();
    void OnUpdateHasSelection(CCmdUI* ui);
    void OnInsertObject();
    void OnUpdateInsertObject(CCmdUI* ui);
    void OnOpenSeries();
    void OnUpdateOpenSeries(CCmdUI* ui);
    void OnSkyPlot();
    void OnDopPlot();
    void OnUpdatePlanPlot(CCmdUI* ui);
    void OnZoomInMode();
    void OnZoomOutMode();
    void OnUpdateZoomInMode(CCmdUI* ui);
    void OnUpdateZoomOutMode(CCmdUI* ui);
    void OnZoomAll();
    void OnUpdateZoomAll(CCmdUI* ui);
    void OnZoomPrevious();
    void OnUpdateZoomPrevious(CCmdUI* ui);
    void OnZoomSelection();
    void OnNextSurvey();
    void OnPreviousSurvey();
    void OnUpdateNextSurvey(CCmdUI* ui);
    void OnUpdatePreviousSurvey(CCmdUI* ui);
    void OnToggleDelete();
    void OnUpdateToggleDelete(CCmdUI* ui);
    void OnRemove();
    void OnUpdateRemove(CCmdUI* ui);
    void OnSummaryList();
    void OnUpdateSummaryList(CCmdUI* ui);
    void OnNothing(UINT id);
    // One page of the ruler, the labels and the main view on a printer of the print dialog.
    void OnPrint();
    void OnUpdateAlways(CCmdUI* ui);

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
    // Zooms by f about the logical x (f > 0 in, f < 0 out by -f); the new percentage, -1 for 0.
    int ZoomBy(double factor, int x);
    // The first selected object (else the current survey, else the first row) fills the width.
    int ZoomToSelection();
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
    // The occupation whose sheet serves the selection being opened (OpenSelectionDialog).
    Cvoccobj* m_pSelectionSheetOccupation = nullptr;
    // The event whose dialog, and the span selection into which the others merge, serve it.
    Cvevtobj* m_pSelectionDialogEvent = nullptr;
    Cvspanselobj* m_pSelectionSpans = nullptr;
    // Colours (0x00BBGGRR).
    COLORREF m_crText = 0, m_crOutline = 0x808080, m_crOutlineSelected = 0x7B7B7B, m_crBackground = 0xFFFFFF,
             m_crLightGrey = 0xC0C0C0, m_crValidation = 0x00005A, m_crValidationSelected = 0x0000C0;

    POINT m_ptPrevScroll{0, 0};
    CPen m_penDotted;
    // Made from the status bar's font: station short names and the texts at markers; row labels,
    // satellite labels and session names.
    CFont m_fontStation, m_fontLabel;
    // Selects the font into the DC when it was made.
    static void UseFont(CDC& dc, CFont& font);

    CObList m_Stations;
    CObList m_Selection;
    POSITION m_posSelIter = nullptr;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void ScanContent();
    void StepSurvey(int forward);
    POINT ScrollPosition();
    void ScrollTo(POINT position);
    void UpdateRuler();
    void RedrawMain();
    void OpenPlanPlot(int which);
    int* Filters(int k);
    void DeleteRows();
    // The baselines that gone names leave the markers of the stations skip does not name.
    void RemoveBaselinesWhere(const std::function<bool(Cvblobj*)>& gone, const std::function<bool(Cvstatobj*)>& skip);

    Cdgroupobj* m_pDataGroup = nullptr;
    CObList m_Rows;
    Cvrowobj* m_pCurrentRow = nullptr;
    Cvsurvobj* m_pCurrentSurvey = nullptr;
    SIZE m_TotalSize{0, 0};
};

#pragma once
// The summary of one receiver file: a table of its occupations (station, start, duration,
// antenna height, height measurement method and antenna type), sorted by any column and edited
// cell by cell; every accepted edit is written to the raw GPS data at once.
//
// A height must be a number: an empty text is refused like any other non-number and the old
// height stays.
#include "platform/mfc/Collections.h"
#include "timeline/views/CListView3.h"

#include <string>
#include <vector>

class CCmdUI;
class CDC;
class CTimelineDoc;
class Cviewobj;
class Cvoccobj;
class Cvsurvobj;

class CSummListView : public CListView3 {
    DECLARE_DYNAMIC(CSummListView)
public:
    enum : UINT {
        kFirstTitle = 61266, kNoMethodText = 61272, kPrintHeading = 61273,
        kToggleDeleted = 32281, kRemove = 32776, kPrint = 32317, kContextMenu = 31254,
    };
    // The group of the antenna catalogue the type and method columns come from.
    static constexpr const char* kAntennaGroup = "Brannock";
    // The column-0 text of an occupation without a station.
    static constexpr const char* kRovingText = "Roving Segment";

    explicit CSummListView(Cvsurvobj* survey);

    // The six columns, their edit kinds and the rows (not sorted).
    void OnInitialUpdate();
    void RefreshList();
    void LoadRows();
    int FindObjectRow(Cviewobj* object) const;
    // The texts of an occupation's row; 0 when the object has no row.
    int FillRow(Cviewobj* object, bool insert);
    void UpdateObject(Cviewobj* object);
    bool RemoveObject(Cviewobj* object);
    void UpdateObjectState(Cviewobj* object);
    // A shell sort of the rows by the column (ascending; rows with an empty text stay put).
    void SortRows(int column);
    // The comparison of rows a and b by the sort column: < 0, 0, > 0, or -9 for "leave them".
    int CompareRows(int a, int b) const;
    void SwapRows(int a, int b);
    Cvoccobj* OccupationAt(int row) const;

    // The selected rows' occupations become the timeline's selection (the survey made current).
    void SelectInTimeline();
    // In row mode: the first selected occupation's sheet opens, the others join it.
    void OpenProperties();
    // Toggles the deleted state of the selected rows' objects; removes them (with an editor
    // open: a Delete key press for the editor).
    void OnToggleDeleted();
    void OnUpdateToggleDeleted(CCmdUI* ui);
    void OnRemove();
    void OnUpdateRemove(CCmdUI* ui);
    // Prints the summary on one page of the printer the user chooses.
    void OnPrint();
    // The page: the heading, the column titles over a line, and the rows below.
    void PrintPage(CDC& dc);
    bool OnReflectedNotify(UINT code, NMLISTVIEW& nm) override;
    // A right click: an open editor committed, the row under the click selected in row mode and
    // in the timeline, then the summary's context menu.
    void OnRButtonDown(UINT flags, CPoint point);
    bool OnListKey(UINT key, bool shift) override;

    LRESULT OnFillCombo(WPARAM combo, LPARAM cell);
    LRESULT OnCellChanged(WPARAM editor, LPARAM cell);
    LRESULT OnBeginEdit(WPARAM editor, LPARAM cell);

    // The texts a set-up shows in the method and type columns.
    static std::string MethodText(Cvoccobj& occupation);
    static std::string TypeText(Cvoccobj& occupation);

    CObList m_rows{10};
    short m_nSortColumn = 1;
    Cvsurvobj* m_pSurvey = nullptr;
    // The row images: station occupation, deleted one, roving segment, deleted one (bitmaps
    // 31226-31229; -1 for a bitmap the resources do not hold).
    CImageList m_images;
    int m_rowImages[4] = {-1, -1, -1, -1};
    enum : UINT { kFirstRowBitmap = 31226 };
    // The image of an occupation's row.
    int RowImage(const Cvoccobj& occ) const;

private:
    // The texts of the row at the index (its position in the row list).
    int FillRowAt(int row, Cviewobj* object, bool insert);
    // The rows while a sort runs, indexed at once.
    std::vector<Cviewobj*> m_sorting;
    CTimelineDoc* Document() const;
    int Writes() const;
    DECLARE_MESSAGE_MAP()
};

#pragma once
// The raw data review dialog (template 2035): every occupation of the raw data files about to be
// imported, one grid row each, where the user corrects what the receiver recorded before anything
// is written: which occupations are imported, station names and notes, receiver type and serial
// number, antenna type, height and measurement method. Nothing changes in the raw data objects
// until OK; then only the cells the user changed are written back, by occupation number, so that
// sorting the rows never moves an edit. Occupations already in the project show locked.
//
// Columns: 0 row header (item data: occupation number), 1 import check box, 2 station name (item
// data: segment type), 3 file, 4 start, 5 end, 6 receiver type, 7 serial number, 8 antenna
// height, 9 antenna type, 10 measurement method, 11 note.
#include "framework/app/tDialog.h"
#include "base/gridctl/CGXGridWnd.h"
#include "survey/rawgps/tAntennaLists.h"
#include "survey/rawgps/tMultiColSelectionGrid.h"

#include <memory>
#include <string>
#include <vector>

class Cdoccobj;
struct tGroupStruct;

// The review grid: the selection rules of tMultiColSelectionGrid and the editing rules of the
// review (edits recorded per occupation and column, a change reaching every selected row).
class tMyGrid : public CGXGridWnd {
public:
    enum : ROWCOL { kImport = 1, kName = 2, kFile = 3, kStart = 4, kEnd = 5, kReceiver = 6, kSerial = 7,
                    kHeight = 8, kAntenna = 9, kMethod = 10, kNote = 11 };

    ROWCOL AnchorColumn() const { return rules_.anchorColumn; }
    // The station name field's size (names hold one character less).
    unsigned pointNameSize = 17;

    void RecordEdit(int occupation, int column);
    void ApplyToSelection(const CString& text, ROWCOL row, ROWCOL col);
    void ResetMethodCells(ROWCOL firstRow, ROWCOL lastRow, const CString& antennaName);
    void UpdateSegmentNames(ROWCOL firstRow, ROWCOL lastRow, const CString& checkText);
    void SortByCurrentColumn(DWORD_PTR old);
    bool CheckMethods();
    int OccupationOf(ROWCOL row) const { return static_cast<int>(GetItemDataRowCol(row, 0)); }
    // The start and end (seconds since the GPS epoch) of each occupation number, the sort keys of
    // the time columns.
    std::vector<std::pair<double, double>> occupationTimes;

    void CellStyle(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType mt, int type) override;
    void SortKey(ROWCOL row, ROWCOL col, const CGXSortInfo& info, const CGXStyle& style, CString& key) override;
    bool LimitSelection(CGXRange* range, bool dragging, bool byKey) override;
    bool CanStartSelection(ROWCOL row, ROWCOL col, UINT flags, CPoint pt) override;
    bool ProcessKeys(void* sender, UINT message, UINT key, UINT repeat, UINT flags) override;
    bool ValidateCell(ROWCOL row, ROWCOL col) override;
    bool OnStartEditing(ROWCOL row, ROWCOL col) override;
    bool OnEndEditing(ROWCOL row, ROWCOL col) override;
    void OnMovedCurrentCell(ROWCOL row, ROWCOL col) override;
    bool OnHeaderClicked(ROWCOL row, ROWCOL col, UINT flags, CPoint pt) override;
    void OnCheckBoxClicked(ROWCOL row, ROWCOL col) override;
    void InvalidateCell(ROWCOL row, ROWCOL col, const CRect& rect) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnLButtonDown(UINT flags, CPoint pt) { rules_.LButtonDown(*this, flags, pt); }
    void OnLButtonUp(UINT flags, CPoint pt) { rules_.LButtonUp(*this, flags, pt); }
    void OnMButtonDown(UINT, CPoint) { tColumnSelectionRules::MButtonDown(*this); }
    void OnRButtonDown(UINT flags, CPoint pt) { tColumnSelectionRules::RButtonDown(*this, flags, pt); }
    void OnRButtonUp(UINT flags, CPoint pt) { tColumnSelectionRules::RButtonUp(*this, flags, pt); }

protected:
    tColumnSelectionRules rules_;
    ROWCOL sortColumn_ = 0;   // the clicked header's column while its sort runs
    DECLARE_MESSAGE_MAP()
};

// The drop-down list of the review grid: the cell is not left while its list is open.
class tMyComboBox : public CGXComboBoxWnd {
public:
    explicit tMyComboBox(CGXGridCore* grid) : CGXComboBoxWnd(grid) {}
    bool CanDeactivate() override;
};

// The values of one occupation row.
struct tDATEditorRow {
    int occupation = 0;
    std::string importText;
    std::string name;
    double start = 1e308, end = 1e308;   // seconds since the GPS epoch
    int receiverType = 0;
    std::string serial;
    double antennaHeight = 0;
    int method = -1;
    int antennaType = -1;
    std::string note;
    int segmentType = 0;
    bool locked = false;
    std::string displayName;
};

class tDATEditorDlg : public tDialog {
public:
    enum { IDD = 2035 };
    static constexpr int kGrid = 1572;
    static constexpr int kReset = 1270;
    static constexpr int kEscape = 33020;
    // The grid's drop-down list controls: sorted (antennas, receivers) and in list order (methods).
    static constexpr WORD kSortedList = 50557, kUnsortedList = 50558;

    tDATEditorDlg(CWnd* parent, int pointMatchMode);
    ~tDATEditorDlg() override;

    // Runs the dialog over the groups; 1 when the user left it with OK and the edits were applied,
    // 0 otherwise (nothing changed). A second review while one is open is refused with 0.
    int Review(std::vector<tGroupStruct>& groups);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnResetEdits();
    void OnEscape();
    void OnSize(UINT type, int width, int height);
    // The dialog's frame stays active while a drop-down list of the grid is open.
    BOOL OnNcActivate(BOOL active);

    tMyGrid& Grid() { return *grid_; }
    const tReceiverList& Receivers() const { return receivers_; }
    // Writes the recorded edits into the raw data objects and forgets them.
    void ApplyEdits();

    WORD antennaTypeStyle = 0, methodStyle = 0, receiverTypeStyle = 0;

private:
    void FillGrid();
    void AddGroupRows(tGroupStruct& group, const tString& name);
    void AddOccupationRow(const tDATEditorRow& row);

    std::unique_ptr<tMyGrid> grid_;
    std::unique_ptr<tRawReviewState, void (*)(tRawReviewState*)> state_;
    std::vector<tGroupStruct>* groups_ = nullptr;
    std::vector<Cdoccobj*> occupations_;   // entry n: occupation number n; entry 0 empty
    int nextOccupation_ = 1;
    int pointMatchMode_ = 0;
    int lastWidth_ = 0, lastHeight_ = 0;
    tReceiverList receivers_;

    DECLARE_MESSAGE_MAP()
};

// Fills the raw data import's review entry with this dialog.
void InstallRawReviewSeam();

namespace raw_review_text {
inline constexpr unsigned kHeaders = 50306;
inline constexpr unsigned kRovingName = 50500;
inline constexpr unsigned kUnpairedName = 50501;
inline constexpr unsigned kPairNote = 50525;
inline constexpr unsigned kInvalidText = 1235;   // %1 the field
inline constexpr unsigned kNameField = 1477;
inline constexpr unsigned kNoteField = 50503;
inline constexpr unsigned kChooseMethod = 50504;
inline constexpr unsigned kEnterNumber = 61713;
inline constexpr unsigned kListing = 50307;   // %1 the file
} // namespace raw_review_text

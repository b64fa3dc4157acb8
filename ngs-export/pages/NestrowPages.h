#pragma once
// The property sheet of the Blue Book export and its six pages, the output file names dialog and
// the cell editor dialogs. Every page keeps its values in its controls and grids, checks its own
// completeness (marking its tab), saves and loads its state in the project folder, and gives the
// writers what they read through tExportValues.
#include "base/gridctl/CGXGridWnd.h"
#include "ngs-export/control/NestrowCtrl.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/UiResources.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace nestrow {

class CMyPropertySheet;

// The header cells of the pages' grids: drawn as push buttons, a click reported to the grid.
class CHeaderBtnControl : public CGXStatic {
public:
    static constexpr WORD kId = 52792;
    explicit CHeaderBtnControl(CGXGridCore* grid) : CGXStatic(grid) {}
    bool pressed = false;
    bool captured = false;
    bool LButtonDown(const CRect& rect, UINT flags, CPoint pt) override;
    // A double click presses the button as a click does.
    bool LButtonDblClk(const CRect& rect, UINT flags, CPoint pt) override { return LButtonDown(rect, flags, pt); }
    bool MouseMove(const CRect& rect, UINT flags, CPoint pt) override;
    bool LButtonUp(const CRect& rect, UINT flags, CPoint pt) override;
    // The space key presses the button and its release clicks it; every key is taken.
    bool KeyPressed(UINT message, UINT key, UINT repeat = 1, UINT flags = 0) override;
    void Draw(CDC* pDC, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle* standard) override;
    // Whether the cell is drawn pushed in: the pressed button's own cell, or the marked column.
    bool DrawnDown(ROWCOL row, ROWCOL col);

private:
    // The cell the button was pressed in (one control draws every header cell).
    ROWCOL pressedRow_ = GX_INVALID, pressedCol_ = GX_INVALID;
};

// A grid of the pages: header buttons, a hidden row header column, columns by table.
class CNestrowGrid : public CGXGridWnd {
public:
    struct Column {
        const char* header;
        int width;
    };
    void Setup(const std::vector<Column>& columns, ROWCOL rows);
    std::string Cell(ROWCOL row, ROWCOL col) { return GetValueRowCol(row, col).str(); }
    void SetCell(ROWCOL row, ROWCOL col, const std::string& text) { SetValueRange(CGXRange(row, col), text.c_str()); }
    // Called after the grid accepted an edited cell.
    std::function<void(ROWCOL row, ROWCOL col)> cellChanged;
    // Called when a header button was clicked.
    std::function<void(ROWCOL row, ROWCOL col)> buttonClicked;
    // Called when the current cell has moved.
    std::function<void(ROWCOL row, ROWCOL col)> currentMoved;
    void OnMovedCurrentCell(ROWCOL row, ROWCOL col) override;
    // Called after a vertical scroll; the grids of a page keep their rows aligned through it.
    std::function<void()> verticalScrolled;
    void OnScrolled(bool vertical) override;
    // The left and right arrow keys, before the grid's own handling: true when taken.
    std::function<bool(UINT key, ROWCOL row, ROWCOL col)> arrowKey;
    bool ProcessKeys(void* sender, UINT message, UINT key, UINT repeat, UINT flags) override;
    // Makes this grid current at the cell and gives it the focus.
    void Enter(ROWCOL row, ROWCOL col);
    bool guard = false;
    bool OnEndEditing(ROWCOL row, ROWCOL col) override;
    void OnClickedButtonRowCol(ROWCOL row, ROWCOL col) override;
    // A choice picked in a drop-down cell is stored at once (the cell stays current, its list
    // closed, scrolled into view), so that it takes effect before the user leaves the cell; text
    // typed into an edit cell waits for the cell to be left.
    bool commitChoices = false;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Stores the current cell and sets it again at the same place, scrolled into view; false when
    // the store is refused.
    bool CommitCurrentCell();
};

// Stores the cell being edited in each grid (those not made yet are passed over).
bool CommitGrids(std::initializer_list<CNestrowGrid*> grids);

class CNestrowPage : public CPropertyPage {
public:
    CNestrowPage(UINT idTemplate, int tabIndex, std::string title)
        : CPropertyPage(idTemplate), tabIndex_(tabIndex), title_(std::move(title)) {}
    virtual bool IsComplete() = 0;
    virtual void SaveState() = 0;
    // Stores the cell being edited in each of the page's grids, as leaving the cell would; false
    // when a grid refused its text (the cell stays in editing).
    virtual bool CommitEditing() { return true; }

protected:
    // Sets the tab caption: the title and two blanks, or the title and " *".
    void MarkTab(bool complete);
    CNestrowCtrl& Ctrl() const { return *CNestrowCtrl::Current(); }
    static std::string SavedFile(const char* name);

    int tabIndex_;
    std::string title_;
    std::string lastCaption_;
};

class CProjectPage : public CNestrowPage {
public:
    CProjectPage() : CNestrowPage(203, 0, "Project") {}
    std::string title, organisation, abbreviation, jobCode, chief, chiefInitials, chief2, chief2Initials;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Leaving the state code list gives every station its code.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool IsComplete() override;
    void SaveState() override;
    void LoadState();
    // Writes the members and the two lists' texts to section Project of the settings file.
    void StoreSettings();
    void SetFieldDates();
    std::string StateCodeText() const;
    int SurveyOrderIndex() const;
    void Values(tProjectValues& v);
};

class CStationPage : public CNestrowPage {
public:
    CStationPage() : CNestrowPage(204, 1, "Station") {}
    CNestrowGrid names, values;
    bool CommitEditing() override { return CommitGrids({&names, &values}); }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool IsComplete() override;
    void SaveState() override;
    void LoadState();
    void AutoGenerateId();
    void AutoGenerateSn();
    // Reads one serial number file; false after "Unable to open SERFIL: ".
    bool ReadSerfil(const std::string& path);
    void ChooseSerfils();
    std::string GetStationValue(const std::string& name, int column);
    void SetStateCodes(const std::string& text);
    void Values(std::vector<tStationRow>& rows);
};

// The rows of every session's occupations, session after session.
struct tOccupationRef {
    int session;
    int occupation;
};
std::vector<tOccupationRef> OccupationRows(std::vector<CSession>& sessions);

// The occupation grid at the left of the session information page and of both weather pages.
void BuildOccupationGrid(CNestrowGrid& grid, CNestrowCtrl& ctrl);

class CSessionInformationPage : public CNestrowPage {
public:
    CSessionInformationPage() : CNestrowPage(206, 2, "Session Information") {}
    CNestrowGrid occupations, info;
    bool CommitEditing() override { return CommitGrids({&occupations, &info}); }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool IsComplete() override;
    void SaveState() override;
    void LoadState();
    // The Edit button: the cell editor or equipment dialog of the current cell.
    void EditCurrent();
    void RefreshEquipmentColumns();
    void ApplyAntennaChoices();
    // The receiver (column 2) or antenna (column 3) chosen in a row, given to its occupation.
    void ApplyEquipmentChoice(ROWCOL row, ROWCOL col);
    void Values(std::vector<tOccupationRow>& rows);
};

class CSessionWeatherPage : public CNestrowPage {
public:
    explicit CSessionWeatherPage(UINT idTemplate)
        : CNestrowPage(idTemplate, idTemplate == 23708 ? 3 : 4,
                       idTemplate == 23708 ? "Pre Session Weather" : "Post Session Weather") {}
    CNestrowGrid occupations, weather;
    bool CommitEditing() override { return CommitGrids({&occupations, &weather}); }
    CSessionWeatherPage* other = nullptr;
    CProjectPage* project = nullptr;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool IsComplete() override;
    void SaveState() override;
    void LoadState();
    void CopyToOther();
    // The Edit Current Field button: the cell editor of the current cell.
    void EditCurrent();
    void Values(std::vector<tWeatherRow>& rows);
    // The text a weather cell is rewritten to after editing; false (and the message shown) when the
    // text is refused and the cell is emptied.
    static bool CheckCell(ROWCOL col, std::string& text);
};

class CMiscPage : public CNestrowPage {
public:
    CMiscPage() : CNestrowPage(213, 5, "Miscellaneous") {}
    std::string agencyCode;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool IsComplete() override;
    void SaveState() override;
    void LoadState();
    void Values(tMiscValues& v);
};

// The output file names dialog: three names, remembered in section Files of the settings file.
class CFileNamesDlg : public CDialog {
public:
    CFileNamesDlg() : CDialog(207) {}
    std::string bFile, gFile, serialFile;
    std::string exportFolder;   // the project folder and "/Export/"

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    // Enables OK when all three names are usable; with show, also completes the names in the
    // members and the edits (not while the user types: the export folder would go in front of
    // the first letter).
    void CheckNames(bool show = true);
    void Browse(int which);

private:
    bool checking_ = false;
};

class CCommentDlg : public CDialog {
public:
    explicit CCommentDlg(std::string text) : CDialog(208), text(std::move(text)) {}
    std::string text;
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class CHumidityDlg : public CDialog {
public:
    explicit CHumidityDlg(std::string text);
    std::string text;
    double value = 0.0;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
};

class CPressureDlg : public CDialog {
public:
    explicit CPressureDlg(std::string text) : CDialog(23710), text(std::move(text)) {}
    std::string text;
    double value = 0.0;
    int unit = 0;   // 0 millibars, 1 millimetres, 2 inches
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
};

// Dry or wet bulb temperature: a value from -150 to 150 and its scale letter.
class CTemperatureDlg : public CDialog {
public:
    CTemperatureDlg(std::string text, std::string caption);
    std::string text, caption;
    double value = 0.0;
    bool fahrenheit = false;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
};

// The five-character weather code as one radio group per position, and the row's comment.
class CWeatherCodeDlg : public CDialog {
public:
    CWeatherCodeDlg(std::string code, std::string comment)
        : CDialog(205), code(std::move(code)), comment(std::move(comment)) {}
    std::string code, comment;
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class CMyPropertySheet : public CPropertySheet {
public:
    explicit CMyPropertySheet(CNestrowCtrl& ctrl);
    ~CMyPropertySheet() override;

    CProjectPage project;
    CStationPage station;
    CSessionInformationPage session;
    CSessionWeatherPage preWeather{23708};
    CSessionWeatherPage postWeather{23713};
    CMiscPage misc;

    // The sheet's Equipment command opens the equipment dialog.
    static constexpr UINT kEquipmentButton = 269;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PressButton(int button) override;
    // Couples the six grids of the session information and weather pages made so far: vertical
    // scrolls are shared, the arrow keys move between a page's two grids.
    void CoupleSessionGrids();
    // Scrolls a newly built occupation grid to the top row of one made before it: the session
    // information page's, else the pre-session page's, else the post-session page's.
    void AlignNewOccupationGrid(CNestrowGrid& grid);
    // The six completeness checks, all of them; true when every page is complete.
    bool CheckPages();
    // The export command (OK) and the close command (Cancel).
    void ExportCommand();
    void CloseCommand();
    tExportValues Values();

    // The Equipment push button beside the sheet's own buttons.
    CButton equipment;

private:
    CNestrowCtrl& ctrl_;
};

// The pages' window resources from the module folder ("Nestrow.ui"), read once; null when missing
// or unreadable. Their windows are made inside a CUiResourceScope of the file.
const CUiResourceFile* LoadNestrowResources();

}  // namespace nestrow

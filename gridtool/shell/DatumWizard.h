#pragma once
// The datum grid wizard's windows: six pages shown in turn (ellipsoids, control points, output files,
// node selection, interpolation, grid extent), the control point dialog, and the residuals and
// parameters report shown after each computation pass. The wizard's data and its computation are
// drummel::CDatumGridWizard; the pages read and write it.
#include "gridtool/datumgrid/DatumGrid.h"
#include "gridtool/datumgrid/EllipsoidList.h"
#include "geodesy/gridfile/GridFile.h"
#include "platform/mfc/Dialog.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CDrummelView;
class CDC;
class CDatumGridWizardPages;

// What every page shares: Back, Next and Finish take the fields into the page and close with their
// own id; Finish is enabled exactly when the whole wizard is complete, Next when the page is.
class CWizardPage : public CDialog {
public:
    CWizardPage(UINT templateId, CDatumGridWizardPages& wizard);
    // Complete; with the window shown also enables Next accordingly.
    bool IsComplete();
    void OnBack() { Leave(1046); }
    void OnNext() { Leave(202); }
    void OnFinish() { Leave(1049); }

protected:
    virtual bool PageComplete() const = 0;
    // Runs between taking the fields and closing; false keeps the page open.
    virtual bool BeforeLeaving(int) { return true; }
    void Leave(int id);
    void ApplyFinishRule();
    CDatumGridWizardPages& wizard_;
    drummel::CDatumGridWizard& model_;
    DECLARE_MESSAGE_MAP()
};

// Page 0 (dialog 181): the FROM and TO ellipsoids from the list file "Ellipse" of the data folder.
class CEllipsoidPage : public CWizardPage {
public:
    explicit CEllipsoidPage(CDatumGridWizardPages& wizard);

    double FromSemiMajorAxis() const;
    double FromEccentricitySquared() const;
    std::string FromName() const;
    double ToSemiMajorAxis() const;
    double ToEccentricitySquared() const;
    std::string ToName() const;

    void LoadEllipsoids();
    void SaveEllipsoids();
    void FillCombos();
    void ShowSelection();

    void OnSelChangeFrom() { Choose(true); }
    void OnSelChangeTo() { Choose(false); }
    void OnKillFocusFromCombo() { ComboLeft(true); }
    void OnKillFocusToCombo() { ComboLeft(false); }
    void OnKillFocusFromAxis() { AxisLeft(true); }
    void OnKillFocusToAxis() { AxisLeft(false); }
    void OnKillFocusFromFlattening() { FlatteningLeft(true); }
    void OnKillFocusToFlattening() { FlatteningLeft(false); }

    std::vector<drummel::EllipsoidEntry> entries;
    int fromEntry = -1, fromItem = -1, toEntry = -1, toItem = -1;
    bool closing = false;
    CString fromAxisText, fromInvFlatteningText, toAxisText, toInvFlatteningText;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool PageComplete() const override { return fromEntry != -1 && toEntry != -1; }
    bool BeforeLeaving(int id) override;
    void Choose(bool from);
    void ComboLeft(bool from);
    void AxisLeft(bool from);
    void FlatteningLeft(bool from);
    std::string ListPath() const;
    // The computation's ellipsoids follow the choice.
    void SyncSettings();
    DECLARE_MESSAGE_MAP()
};

// Page 1 (dialog 178): the control points, read from files or typed in.
class CControlPointPage : public CWizardPage {
public:
    explicit CControlPointPage(CDatumGridWizardPages& wizard);

    // Reads the file named by fileName and appends its points; false when it cannot be read (a
    // malformed group shows 59437; the points before it stay).
    bool ReadPointFile();
    void RebuildRows();
    void UpdateButtons();

    void OnFile();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnDeleteAll();
    void OnCreateLandmarks();
    void OnListChanged(NMHDR*, LRESULT*) { UpdateButtons(); }
    void OnListDoubleClick(NMHDR*, LRESULT*) { OnEdit(); }
    void OnDestroy();

    std::string fileName;

protected:
    BOOL OnInitDialog() override;
    bool PageComplete() const override;
    void SetRowTexts(int row, const drummel::ControlPoint& point);
    // The points changed: positions, and the default grid extent with at least three points.
    void PointsChanged();
    class CListCtrl* List() const;
    DECLARE_MESSAGE_MAP()
};

// Dialog 184: one control point.
class CControlPointDialog : public CDialog {
public:
    CControlPointDialog(drummel::ControlPoint& point, unsigned captionId, CWnd* parent);

    std::array<CString, 7> texts;  // name, FROM lat, lon, height, TO lat, lon, height
    std::array<int, 3> enabled{};  // the TO components' Enable boxes
    bool changed = false;

    void OnKillFocusField(int index);
    void OnKillFocusFromLat() { OnKillFocusField(1); }
    void OnKillFocusFromLon() { OnKillFocusField(2); }
    void OnKillFocusFromHeight() { OnKillFocusField(3); }
    void OnKillFocusToLat() { OnKillFocusField(4); }
    void OnKillFocusToLon() { OnKillFocusField(5); }
    void OnKillFocusToHeight() { OnKillFocusField(6); }
    void OnEnableClicked();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void EnableToFields();
    DECLARE_MESSAGE_MAP()

private:
    drummel::ControlPoint& point_;
    unsigned captionId_;
    std::array<CString, 7> opening_;
    std::array<int, 3> openingEnabled_{};
};

// Page 2 (dialog 179): the names of the three grid files.
class COutputFilesPage : public CWizardPage {
public:
    explicit COutputFilesPage(CDatumGridWizardPages& wizard);

    void OnKillFocusName(int which);
    void OnBrowse(int which);
    void OnKillFocusLat() { OnKillFocusName(0); }
    void OnKillFocusLon() { OnKillFocusName(1); }
    void OnKillFocusHgt() { OnKillFocusName(2); }
    void OnBrowseLat() { OnBrowse(0); }
    void OnBrowseLon() { OnBrowse(1); }
    void OnBrowseHgt() { OnBrowse(2); }

    bool latNameSet = false, lonNameSet = false, hgtNameSet = false;
    CString latFileName, lonFileName, hgtFileName;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool PageComplete() const override { return latNameSet && lonNameSet && hgtNameSet; }
    bool BeforeLeaving(int id) override;
    CString& Name(int which);
    bool& NameSet(int which);
    void SyncSettings();
    DECLARE_MESSAGE_MAP()
};

// Page 3 (dialog 183): how the control points of a grid node are chosen.
class CNodeSelectionPage : public CWizardPage {
public:
    explicit CNodeSelectionPage(CDatumGridWizardPages& wizard);

    void OnNearest();
    void OnWithin();
    void OnKillFocusCount();
    void OnKillFocusDistance();

    double searchRadius = 0;
    std::int16_t nearestCount = 3;
    bool valid = true;
    CString nearestCountText = "3", searchRadiusText = "0";
    int selectionMethod = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool PageComplete() const override;
    bool BeforeLeaving(int id) override;
    void SyncSettings();
    DECLARE_MESSAGE_MAP()
};

// Page 4 (dialog 182): the interpolation method recorded in the grids.
class CInterpolationPage : public CWizardPage {
public:
    explicit CInterpolationPage(CDatumGridWizardPages& wizard);
    int interpolationMethod = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool PageComplete() const override { return true; }
    bool BeforeLeaving(int id) override;
};

// Page 5 (dialog 180): the limits and intervals of the grids, outlined on the map while shown.
class CGridExtentPage : public CWizardPage {
public:
    explicit CGridExtentPage(CDatumGridWizardPages& wizard);

    // Takes the extent the control points give (after every change of the points).
    void TakeDefaultExtent();
    // The first nice interval not above the given one at which both limits are whole multiples;
    // false (unchanged) when the table has none not above it.
    static bool SnapInterval(double& interval, double lower, double upper);
    // Draws the outline in not-XOR (a second drawing removes it).
    void DrawOutline(CDC* dc);

    void OnKillFocusField(int field);
    void OnKillFocusMinLat() { OnKillFocusField(0); }
    void OnKillFocusMaxLat() { OnKillFocusField(1); }
    void OnKillFocusLatInterval() { OnKillFocusField(2); }
    void OnKillFocusMinLon() { OnKillFocusField(3); }
    void OnKillFocusMaxLon() { OnKillFocusField(4); }
    void OnKillFocusLonInterval() { OnKillFocusField(5); }
    void OnCancel() override;

    std::array<double, 6> values{};  // minLat, maxLat, latInterval, minLon, maxLon, lonInterval
    std::array<bool, 6> set{};
    std::array<CString, 6> texts;
    gridfile::GridFileHeader outline;

protected:
    BOOL OnInitDialog() override;
    bool PageComplete() const override;
    bool BeforeLeaving(int id) override;
    void DrawOutlineOnView();
    void SyncOutline();
    DECLARE_MESSAGE_MAP()
};

// The residuals of a pass (dialog 187): 1046 Back, 1 OK or "Next Pass...", 2 closed.
class CResidualsDialog : public CDialog {
public:
    CResidualsDialog(const std::vector<drummel::ResidualRow>& rows, unsigned buttonTextId, std::string reportFile, CWnd* parent);
    void OnBack() { EndDialog(1046); }
    void OnReport();
    void OnPrint();
    void OnDestroy();

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()

private:
    std::vector<drummel::ResidualRow> rows_;
    unsigned buttonTextId_;
    std::string reportFile_;
};

// The parameters report (dialog 191): the report file, line by line.
class CParametersReportDialog : public CDialog {
public:
    CParametersReportDialog(std::string fileName, CWnd* parent);
    void OnPrint();

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()

private:
    std::string fileName_;
};

// Prints lines of columns to a PDF file chosen by the user, in pages, as the wizard's print
// commands do; false when nothing was printed (cancelled or not written, the message shown).
bool PrintTextLines(const std::string& documentName, const std::vector<std::vector<std::string>>& rows, CWnd* parent);

class CProgressWindow;

// The computation's questions, messages, progress window and residuals dialog in windows.
class CDatumGridWindowsUi : public drummel::DatumGridUi {
public:
    explicit CDatumGridWindowsUi(CDatumGridWizardPages& wizard);
    ~CDatumGridWindowsUi() override;
    int AskYesNo(const std::string& text) override;
    void Message(const std::string& text) override;
    drummel::IProgress& Progress(unsigned captionId) override;
    void EndProgress() override;
    int ShowResiduals(const std::vector<drummel::ResidualRow>& rows, unsigned buttonTextId) override;

private:
    CDatumGridWizardPages& wizard_;
    std::unique_ptr<CProgressWindow> progress_;
};

// One run of the wizard: made by the main frame's Create Datum Grids command.
class CDatumGridWizardPages {
public:
    explicit CDatumGridWizardPages(CDrummelView& view);
    ~CDatumGridWizardPages();

    void CreatePages();
    void DeletePages();
    void Run();
    bool IsComplete();

    drummel::CDatumGridWizard model;
    CDrummelView& view;
    std::unique_ptr<CControlPointPage> controlPointPage;
    std::unique_ptr<CEllipsoidPage> ellipsoidPage;
    std::unique_ptr<COutputFilesPage> outputFilesPage;
    std::unique_ptr<CNodeSelectionPage> nodeSelectionPage;
    std::unique_ptr<CInterpolationPage> interpolationPage;
    std::unique_ptr<CGridExtentPage> gridExtentPage;

    // The page of a number in the order shown (0 ellipsoids .. 5 grid extent).
    CWizardPage* Page(int number) const;
    // Test hook: the deepest back stack of the last run.
    std::vector<int> deepestStack;
};

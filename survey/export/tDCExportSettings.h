#pragma once
// The settings of a DC or SDR file export as the user sets them up: version, output mode,
// features, lines and curves, job name, the length unit of the coordinates, the export's
// coordinate system and appending to an existing file. One block serves the modal dialog of the
// export filters (template 196) and the page of the device upload sheet (template 7556); the host
// forwards its initialisation, notifications and OK.
#include "framework/app/tDialog.h"
#include "engine/base/tString.h"
#include "platform/mfc/PropertySheet.h"

class CWnd;
class tTolvarWorldTransformer;

// How an export's options name a coordinate system: "system, zone"; the system alone; without a
// name the projection key, or for a projection of kind 21 its name.
tString ExportCoordinateSystemText(const tTolvarWorldTransformer& transformer);
// The user chooses a coordinate system in the coordinate system database's selection; on OK it
// becomes the client's pending, enabled secondary transformer, which is answered (null when the
// user cancelled).
const tTolvarWorldTransformer* ChooseExportCoordinateSystem(CWnd* parent);

class tDCExportSettings {
public:
    enum : int {
        kChooseSystem = 9050,
        kSystemName = 9049,
        kSystemLabel = 9048,
        kUnits = 1581,
        kUnitsLabel = 9047,
        kVersions = 1241,
        kVersionsLabel = 7731,
        kJobName = 1006,
        kOutput1 = 1365,
        kOutput2 = 1368,
        kFeatures = 1667,
        kLinesAndCurves = 7639,
        kAppend = 1669,
        kAppendFile = 1670,
        kAppendLabel = 1668,
        kBrowse = 1671,
    };

    explicit tDCExportSettings(CWnd* host) : host_(host) {}

    // Kind, page flag and the selected-records-only flag; the job name goes into jobName.
    void Init(int kind, int pageFlag, int selectedOnly, tString& jobName);
    void LoadSettings(tString& jobName);
    void SaveSettings(const tString& jobName);
    void InitControls();
    void FillUnits();
    void UnitChanged();
    void FillVersions();
    void SelectVersion();
    void VersionChanged();
    void ShowCoordinateSystem(const tTolvarWorldTransformer* transformer);
    void ChooseCoordinateSystem();
    void AppendClicked();
    void BrowseAppendFile();
    // Nonzero when the file to append to is of the chosen version and the project's system.
    int CheckAppendFile();
    // Stores the settings; 0 when nothing was stored, with failedControl the control to fix (0
    // when the units question was declined: the host closes all the same).
    int Apply(const tString& jobName);

    int coordinateChoice = 0;
    int unitChoice = 0;
    int shortUnitList = 0;
    int unit = 0;
    int coordinateUnits = 0;
    int heightUnits = 0;
    int kind = 2;
    tString chosenVersion;
    tString storedVersion;
    int pageFlag = 0;
    int output = 1;
    int features = 1;
    int append = 0;
    int linesAndCurves = 0;
    int initialising = 0;
    int linesOrArcsExist = 0;
    // The file to append to, exchanged with 1670 by the host.
    tString appendFile;
    int failedControl = 0;

private:
    CWnd* Item(int id) const;
    bool Checked(int id) const;
    void Check(int id, bool on);
    void Enable(int id, bool on);
    int SelectedVersionEnum() const;

    CWnd* host_;
};

// The question asked when the display coordinate and height units differ (template 2067).
class tUnitsQueryDialog : public tDialog {
public:
    enum : UINT { IDD = 2067 };
    explicit tUnitsQueryDialog(CWnd* parent = nullptr) : tDialog(IDD, parent) {}
    INT_PTR DoModal() override;
    void OnOK() override;
    int confirmed = 0;
};

// The export filters' settings dialog (template 196). OK keeps the dialog open while the settings
// cannot be stored, with the control at fault focused.
class tDCExportDlg : public tDialog {
public:
    enum : UINT { IDD = 196 };
    tDCExportDlg(int kind, int pageFlag, int selectedOnly, CWnd* parent = nullptr);
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    tDCExportSettings settings;
    tString jobName;
};

// The DC or SDR page of the device upload sheet (template 7556).
class tDCExportTab : public CPropertyPage {
public:
    enum : UINT { IDD = 7556 };
    explicit tDCExportTab(UINT caption = 0);
    void Init(int kind, int pageFlag, int selectedOnly);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnApply() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    tDCExportSettings settings;
    tString jobName;
};

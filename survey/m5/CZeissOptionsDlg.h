#pragma once
// The M5 option dialogs: the export options dialog (template 7534), the import options page
// (7539) and the import options sheet with the duplicate point page. Each holds the five option
// records while it is open (own layout and defaults of K200 and K500, and the current record) and
// saves the record in use when confirmed.
#include "framework/app/CDuplicatePointOptions.h"
#include "framework/app/tDialog.h"
#include "framework/app/tPropertySheet.h"
#include "platform/mfc/PropertySheet.h"
#include "survey/m5/tZeissM5FileOptions.h"

class CWnd;
class tTolvarGeoParameters;

// What the dialog and the page share.
class tZeissOptionsRecords {
public:
    enum : int { kInstrumentList = 7673, kOrderList = 7671, kElevationList = 7672, kElevationLabel = 7680,
                 kOwnLayout = 7675, kDefaults = 7719, kLayoutButton = 1461, kSystemName = 9049,
                 kSystemButton = 9050 };
    void Fill();
    void Initialise(CWnd& window, bool exportSide);
    void Refresh(CWnd& window, bool exportSide);
    tZeissM5FileOptions& InUse(CWnd& window);
    // The field layout dialog for the record in use (the marking digit locked on the import side).
    void Layout(CWnd& window, bool exportSide);
    // The output coordinate system (export only): its name in 9049, and the choice of another one,
    // which takes effect at once as the project's secondary transformer.
    static tString CoordinateSystemText(const tTolvarGeoParameters& parameters);
    void ShowCoordinateSystem(CWnd& window);
    void ChooseCoordinateSystem(CWnd& window);
    // Saves the record in use with the lists' choices; 1 when stored.
    int Confirm(CWnd& window, bool exportSide);

    tZeissM5FileOptions k200Own, k200Defaults, k500Own, k500Defaults, current;
};

class CZeissOptionsDlg : public tDialog {
    DECLARE_DYNAMIC(CZeissOptionsDlg)
public:
    enum { IDD = 7534 };
    CZeissOptionsDlg();
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelectionChange();
    void OnLayout();
    void OnCoordinateSystem();

    tZeissOptionsRecords records;
    DECLARE_MESSAGE_MAP()
};

// The export options as a page of the device upload options sheet (template 7554, title 50576).
class CZeissOptionsTab : public tPropertyPage {
    DECLARE_DYNAMIC(CZeissOptionsTab)
public:
    explicit CZeissOptionsTab(UINT idTemplate = 7554, UINT idCaption = 50576);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelectionChange();
    void OnLayout();
    void OnCoordinateSystem();

    tZeissOptionsRecords records;
    DECLARE_MESSAGE_MAP()
};

class CZeissImportTab1 : public tPropertyPage {
    DECLARE_DYNAMIC(CZeissImportTab1)
public:
    explicit CZeissImportTab1(UINT idTemplate = 7539, UINT idCaption = 2272);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelectionChange();
    void OnLayout();

    tZeissOptionsRecords records;
    DECLARE_MESSAGE_MAP()
};

class CZeissImportOptions : public CPropertySheet {
public:
    explicit CZeissImportOptions(LPCTSTR caption);
    CZeissImportTab1 m5Page;
    CDuplicatePointOptions duplicatePage;
};

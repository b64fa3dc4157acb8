#pragma once
// The option views of the Quenby GPS series of M5 jobs (the M5 option record of instrument 2):
// the export options dialog (template 7550), its page of the device upload sheet (7555), and the
// import page (7549) with the import options sheet. Each view holds the defaults, custom and
// stored records while it is open; the radio buttons choose the custom (7724) or the defaults
// record (7725), and only the chosen record is stored on OK.
#include "framework/app/CDuplicatePointOptions.h"
#include "framework/app/tDialog.h"
#include "framework/app/tPropertySheet.h"
#include "platform/mfc/PropertySheet.h"
#include "survey/m5/tZeissM5FileOptions.h"

class CWnd;

// What the views share.
class tQuenbyRecords {
public:
    enum : int { kInstrumentLabel = 7728, kOrderLabel = 7729, kInstrumentList = 7727, kOrderList = 7720,
                 kElevationList = 7730, kCustom = 7724, kDefaults = 7725, kAdvanced = 7723, kSystemName = 9049,
                 kSystemButton = 9050 };
    void Make();
    void Fill(CWnd& window, bool exportSide);
    tZeissM5FileOptions& Chosen(CWnd& window);
    // The lists from the chosen record.
    void SelectValues(CWnd& window, bool exportSide);
    // The advanced M5 dialog on the chosen record.
    void EditAdvanced(CWnd& window, bool importSide);
    // Stores the chosen record with the lists' choices; 1 when stored.
    int Save(CWnd& window, bool exportSide);

    tZeissM5FileOptions defaults, custom, stored;
};

class CQuenbyExportOptionsDlg : public tDialog {
    DECLARE_DYNAMIC(CQuenbyExportOptionsDlg)
public:
    enum { IDD = 7550 };
    explicit CQuenbyExportOptionsDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    virtual void EditQuenbyAdvancedOptions();
    virtual void SelectQuenbyRecordValues();
    void OnAdvanced() { EditQuenbyAdvancedOptions(); }
    void OnRecord() { SelectQuenbyRecordValues(); }
    void OnCoordinateSystem();

    tQuenbyRecords records;
    DECLARE_MESSAGE_MAP()
};

class CQuenbyExportOptionsTab : public tPropertyPage {
    DECLARE_DYNAMIC(CQuenbyExportOptionsTab)
public:
    explicit CQuenbyExportOptionsTab(UINT idTemplate = 7555, UINT idCaption = 50574);
    BOOL OnInitDialog() override;
    void OnOK() override;
    virtual void EditQuenbyAdvancedOptions();
    virtual void SelectQuenbyRecordValues();
    void OnAdvanced() { EditQuenbyAdvancedOptions(); }
    void OnRecord() { SelectQuenbyRecordValues(); }
    void OnCoordinateSystem();

    tQuenbyRecords records;
    DECLARE_MESSAGE_MAP()
};

class CQuenbyOptionsDlg : public tPropertyPage {
    DECLARE_DYNAMIC(CQuenbyOptionsDlg)
public:
    explicit CQuenbyOptionsDlg(UINT idTemplate = 7549, UINT idCaption = 50574);
    BOOL OnInitDialog() override;
    void OnOK() override;
    virtual void EditQuenbyAdvancedOptions();
    virtual void SelectQuenbyRecordValues();
    void OnAdvanced() { EditQuenbyAdvancedOptions(); }
    void OnRecord() { SelectQuenbyRecordValues(); }

    tQuenbyRecords records;
    DECLARE_MESSAGE_MAP()
};

class CQuenbyImportOptions : public CPropertySheet {
public:
    explicit CQuenbyImportOptions(LPCTSTR caption);
    CDuplicatePointOptions duplicatePage;
    CQuenbyOptionsDlg quenbyPage;
};

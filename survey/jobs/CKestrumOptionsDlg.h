#pragma once
// The Kestrum file options ("Kestrum File Options": region, length unit, angle unit and format)
// and the views that edit them: the export options dialog (template 7551), the page of the
// device upload sheet (7553), and the import page (7529) with the import options sheet, whose
// second page is the duplicate point page.
#include "framework/app/CDuplicatePointOptions.h"
#include "framework/app/tDialog.h"
#include "framework/app/tPropertySheet.h"
#include "engine/base/tString.h"
#include "platform/mfc/PropertySheet.h"

class CComboBox;
class CWnd;
class tTolvarGeoParameters;
class tTolvarWorldTransformer;

namespace kestrum_options {

enum : int { kRegionList = 7662, kRegionLabel = 7661, kLengthList = 7665, kLengthLabel = 7663, kAngleList = 7641,
             kAngleLabel = 7643, kSystemName = 9049, kSystemButton = 9050 };

// The index of the first item carrying the value; 0 when none does.
int FindComboItemByData(CComboBox& list, int value);
// Fills the three lists, shows the output coordinate system (when the window has its line),
// enables the lists by the flags and selects the stored settings.
void SetupKestrumOptionControls(CWnd& window, bool region, bool length, bool angle);
// Writes the settings from the item values (-1: nothing selected).
void SaveKestrumFileOptions(int region, int length, int angle);
// The settings from the window's selections.
void SaveFromControls(CWnd& window);
// The coordinate system's name (with its zone), else its key, else for a plane its projection's
// name; text 307 when all are empty.
tString CoordinateSystemText(const tTolvarGeoParameters& parameters);
void ShowCoordinateSystemText(const tTolvarWorldTransformer& transformer, CWnd* text);
// The user's choice of a coordinate system, installed at once as the project's enabled secondary
// system; nothing changes when the choice is cancelled.
void ChooseSecondaryCoordinateSystem(CWnd& window, CWnd* text, int option);

} // namespace kestrum_options

class CKestrumOptionsDlg : public tDialog {
    DECLARE_DYNAMIC(CKestrumOptionsDlg)
public:
    enum { IDD = 7551 };
    explicit CKestrumOptionsDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCoordinateSystem();

    bool regionEnabled = true, angleEnabled = true, lengthEnabled = true;
    DECLARE_MESSAGE_MAP()
};

class CKestrumOptionsTab : public tPropertyPage {
    DECLARE_DYNAMIC(CKestrumOptionsTab)
public:
    explicit CKestrumOptionsTab(UINT idTemplate = 7553, UINT idCaption = 50575);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCoordinateSystem();

    bool regionEnabled = true, angleEnabled = true, lengthEnabled = true;
    DECLARE_MESSAGE_MAP()
};

class CKestrumImportOptionsDlg : public tPropertyPage {
    DECLARE_DYNAMIC(CKestrumImportOptionsDlg)
public:
    explicit CKestrumImportOptionsDlg(UINT idTemplate = 7529, UINT idCaption = 50575);
    BOOL OnInitDialog() override;
    void OnOK() override;

    bool angleEnabled = true, lengthEnabled = true;
};

class CKestrumImportOptions : public CPropertySheet {
public:
    explicit CKestrumImportOptions(LPCTSTR caption);
    CDuplicatePointOptions duplicatePage;
    CKestrumImportOptionsDlg kestrumPage;
};

// The processing page of the project properties.
#include "baseline/reports/tProcessingOptionsPage.h"

#include "engine/enumconvert/DataExchange.h"

// Edits two yes/no settings held in int members. The constructor loads them from the stored
// options, DoDataExchange moves them to and from the check boxes, and OnOK copies them back and
// stores them. The mapped controls all report to OnChanged, which marks the sheet as modified and
// touches no value.
BEGIN_MESSAGE_MAP(tProcessingOptionsPage, tPropertyPage)
    ON_CONTROL(1, 6058, OnChanged)
    ON_BN_CLICKED(6059, OnChanged)
    ON_BN_CLICKED(6060, OnChanged)
    ON_BN_CLICKED(tProcessingOptionsPage::kShowOnStartup, OnChanged)
    ON_BN_CLICKED(tProcessingOptionsPage::kAlertOnCompletion, OnChanged)
END_MESSAGE_MAP()

tProcessingOptionsPage::tProcessingOptionsPage(tProjectPropertiesSheet*) : tPropertyPage(IDD)
{
    options = ReadDisplayOptions();
    alertOnCompletion = options.alertOnCompletion;
    displayDialogOnStartup = options.displayDialogOnStartup;
}

void tProcessingOptionsPage::DoDataExchange(CDataExchange* pDX)
{
    tPropertyPage::DoDataExchange(pDX);
    DDX_BooleanCheckBox(pDX, kAlertOnCompletion, alertOnCompletion);
    DDX_BooleanCheckBox(pDX, kShowOnStartup, displayDialogOnStartup);
}

BOOL tProcessingOptionsPage::OnInitDialog()
{
    const BOOL result = tPropertyPage::OnInitDialog();
    initialised_ = true;
    return result;
}

void tProcessingOptionsPage::OnChanged() { SetModified(TRUE); }

void tProcessingOptionsPage::OnOK()
{
    // A page whose window was never created leaves initialised_ false, so its values are not
    // written over the stored options.
    if (initialised_) {
        options.alertOnCompletion = alertOnCompletion;
        options.displayDialogOnStartup = displayDialogOnStartup;
        WriteDisplayOptions(options);
    }
    tPropertyPage::OnOK();
}

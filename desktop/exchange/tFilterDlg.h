#pragma once
// The import and export filter dialogs (templates 2023 and 2022): every format the subsystems
// contribute, on tabs by category, with the user's own ASCII formats on category 3 (New, Edit,
// Delete), an Options button and show/hide values per tab kept in the application settings. OK
// hands the chosen (filter, index) to the framework's file import or export run; the dialog
// closes after a completed run and keeps its tab and row for the next time.
#include "framework/app/tDialog.h"
#include "engine/base/tFilterArray.h"
#include "engine/base/tString.h"
#include "engine/units/UnitTypes.h"
#include "platform/mfc/Controls.h"

#include <vector>

class tFileFilter;
class tSurveyPacketDefn;

class tFilterDlg : public tDialog {
public:
    tFilterDlg(UINT idTemplate, int import, CWnd* parent = nullptr);
    ~tFilterDlg() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    virtual void CollectFilters(tFilterArray& filters) = 0;
    virtual void UpdateSelection();
    virtual void InsertTabs() = 0;

    BOOL GetSelectedFilter(tFileFilter*& filter, unsigned& index);
    void OnOptions();
    void OnNew();
    void OnEdit();
    void OnDelete();
    void OnTabChanged(NMHDR*, LRESULT* result);
    void OnDoubleClick() { OnOK(); }
    void OnCustomise();

    // Set before DoModal: the tab whose label matches is shown first; a row beginning with the
    // name is selected.
    CString WantedTab;
    CString WantedFilter;

    CTabCtrl& Tabs() { return tabs_; }
    CListBox& List() { return list_; }
    tFilterArray& Filters() { return filters_; }
    int OptionValue() const { return optionValue_; }
    // The settings section of a tab's show/hide values.
    tString Section(const CString& tabLabel) const;

protected:
    // Collects the filters and tabs and selects the tab and row (also after Customise).
    void Initialise();
    void AddTab(UINT label, int category);
    void FillList();
    int Category() const;
    void SaveChoice();

    CTabCtrl tabs_;
    CListBox list_;
    std::vector<int> categories_;
    tFileFilter* userFilter_ = nullptr;
    int requestedTab_ = -1;
    tFilterArray filters_;
    int import_;
    int optionValue_ = 0;
    tString sortName_;
    int sortFlag_ = 0;
    // The display units when the dialog was made: a filter's options may change them for one run,
    // and closing the dialog gives them back.
    tLengthUnits savedCoordinateUnits_ = static_cast<tLengthUnits>(0);
    tLengthUnits savedHeightUnits_ = static_cast<tLengthUnits>(0);
    int oleInitialised_ = 0;

    DECLARE_MESSAGE_MAP()
};

class tImportFilterDlg : public tFilterDlg {
public:
    enum { IDD = 2023 };
    explicit tImportFilterDlg(CWnd* parent = nullptr);
    ~tImportFilterDlg() override;
    void CollectFilters(tFilterArray& filters) override;
    void InsertTabs() override;
    void OnOK() override;

private:
    long savedQuality_ = 0;
};

class tExportFilterDlg : public tFilterDlg {
public:
    enum { IDD = 2022 };
    explicit tExportFilterDlg(CWnd* parent = nullptr);
    ~tExportFilterDlg() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void CollectFilters(tFilterArray& filters) override;
    void UpdateSelection() override;
    void InsertTabs() override;
    void OnOK() override;
    void OnRecordChoice();
    // Message 2277 of the parameter dialog: the parameters were given; OK goes on to the export.
    LRESULT OnParametersGiven(WPARAM, LPARAM);

    // The framework command that makes every record of the project part of the current selection
    // set (sent to the main frame before an export of all records is sorted).
    enum { kSelectAllRecords = 34161 };
    // The stored sort orders listed at initialisation.
    const std::vector<const tSurveyPacketDefn*>& SortQueries() const { return sortQueries_; }
    int AsksParameters() const { return askParameters_; }
    // The options dialog's choice (tests set it as the dialog would).
    void SetSortOrder(int sort, const tString& name)
    {
        sortFlag_ = sort;
        sortName_ = name;
    }

private:
    // Orders the selection by the chosen sort order; with all records chosen, first selects them.
    void ApplySortOrder();

    CButton selected_;
    CButton all_;
    std::vector<const tSurveyPacketDefn*> sortQueries_;
    int radiosForced_ = 0;
    int askParameters_ = 1;

    DECLARE_MESSAGE_MAP()
};

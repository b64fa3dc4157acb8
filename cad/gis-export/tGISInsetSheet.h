#pragma once
// The attribute records of one point in the property panels: one attribute inset per record,
// listed in a combo box and shown one at a time, with a one-button tool bar whose menu deletes the
// shown record or adds a record of any feature table to the point. Adding and deleting are one
// undoable step each.
#include "framework/app/tPanel.h"
#include "engine/records/tRecordHandle.h"
#include "platform/mfc/ComboBoxEx.h"

#include <memory>
#include <vector>

class tViewItem;

inline constexpr UINT IDD_GIS_INSET_SHEET = 2074;
inline constexpr UINT IDD_GIS_EMPTY_INSET = 2118;
inline constexpr int IDC_GIS_PANEL_LIST = 1798;
inline constexpr int IDC_GIS_SHEET_BAR_PLACE = 1611;
inline constexpr UINT IDR_GIS_RECORD_BAR = 31150;
inline constexpr UINT ID_GIS_RECORD_MENU = 33420;

class tGISInsetSheet : public tInsetSheet {
    DECLARE_DYNAMIC(tGISInsetSheet)
public:
    explicit tGISInsetSheet(tRecordHandle point);
    ~tGISInsetSheet() override;

    tRecordHandle Point() const { return m_point; }
    CComboBoxEx& PanelList() { return m_panelList; }

    // One attribute inset per attribute record of the point; a point without records in a project
    // with attribute tables gets one empty page. A handle that is not a point gets nothing.
    void AddGISInsets();

    void DoDataExchange(CDataExchange* pDX) override;
    void InitialiseUI() override;
    void ReloadUI() override;
    void UpdateUI() override;
    // Rebuilds the insets: the sheet's are dropped and the subsystems fill it again.
    void AddAllPanels() override;
    void ShowPanel(unsigned index) override;
    void OnUpdateToolbarCommand(CCmdUI* ui) override;
    int OnToolbarCommand(UINT command) override;

    // The record menu at the point (screen pixels): delete the shown record, or add a record of a
    // feature table. Nothing while the property window is read-only.
    void ShowRecordMenu(CPoint at);
    void DeleteShownRecord();
    // Adds a record of the view to the point and shows its inset; nothing when a pending edit of
    // the sheet is refused or the record cannot be stored.
    void AddRecord(const std::vector<std::unique_ptr<tViewItem>>& views, int index);
    void FillPanelList();
    // The drop-down is as wide as its widest item (text, ten pixels an indent level, a scroll bar
    // and the image).
    void SetDropWidth();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void SetupRecordButton();

    tRecordHandle m_point;
    CComboBoxEx m_panelList;
};

// The CAD subsystem's entries for the sheet: made for a selected point, filled when it is one.
void InstallGISInsetSheet();

#pragma once
// The first inset of a point's sheet: the point's name, which may be changed, and its best
// coordinate, read-only, in the grid, local or global form the user picks, with the quality of
// each component, the components the point is held fixed on and the vertical values derived
// through the geoid. Its tool bar starts the point derivation report and adds an empty keyed-in
// coordinate record (grid, local or global) to the point, which the property window then shows.
#include "framework/app/tCoordGroup.h"
#include "engine/schema/tTableRows.h"
#include "platform/mfc/ToolTip.h"
#include "survey/panels/tSurveyDataInset.h"

inline constexpr UINT IDD_POINT_SUMMARY_INSET = 2073;
inline constexpr UINT IDR_STORE_COORDINATE_MENU = 3064;
// Tool bar commands and the store menu's entries.
inline constexpr UINT ID_STORE_COORDINATE = 34028;
inline constexpr UINT ID_POINT_DERIVATION_REPORT = 34029;
inline constexpr UINT ID_STORE_GRID = 34051;
inline constexpr UINT ID_STORE_LOCAL = 34052;
inline constexpr UINT ID_STORE_GLOBAL = 34053;
// The command of the main frame that reports the derivation of the selected points.
inline constexpr UINT ID_POINT_DERIVATION_COMMAND = 34163;

class tPointSummaryInset : public tSurveyDataInset {
    DECLARE_DYNAMIC(tPointSummaryInset)
public:
    explicit tPointSummaryInset(const tRecordHandle& handle);
    ~tPointSummaryInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    int SaveData() override;
    void InitialiseUI() override;
    void UpdateUI() override;
    int DoToolbarCommand(tCompactToolBar& toolbar, UINT command) override;
    void SetupToolbar(tCompactToolBar& toolbar) override;
    int EnableToolbarCommand(UINT command) override;

    // What the tests and the front end look at.
    tCoordGroup& CoordGroup() { return m_coordGroup; }
    const tZorPointTbl& PointRow() const { return m_point; }
    bool StoreEnabled() const { return m_storeEnabled; }
    bool GridOrLocalExists() const { return m_gridOrLocalExists; }
    bool GlobalExists() const { return m_globalExists; }

    // Registers the inset's creator with the survey sheet (done when the library loads; tests
    // that reset the creators call it again).
    static void Register();

protected:
    void OnDisplayTypeChanged();
    void OnStoreGrid();
    void OnStoreLocal();
    void OnStoreGlobal();
    // Adds an empty keyed-in coordinate of the kind (tCoordinateDisplayTypes) to the point and hands
    // the new record to the property window; false when the writer added none (nothing changes).
    bool StoreCoordinate(int kind);
    void ShowStoreMenu(tCompactToolBar& toolbar);

private:
    tCoordGroup m_coordGroup;
    tString m_storedName;
    tString m_editedName;
    tZorPointTbl m_point{};
    unsigned m_nameLength = 256;
    bool m_hasGeoidModel = false;
    bool m_storeEnabled = true;
    bool m_globalExists = false;
    bool m_gridOrLocalExists = false;
    CToolTipCtrl m_toolTips;
    bool m_loaded = false;

    DECLARE_MESSAGE_MAP()
};

#pragma once
// The inset of one coordinate record of a point: a grid record (NECoordinate) or a geographic
// record (LLCoordinate, local datum or WGS-84). The coordinate is shown in the grid, local or
// global form the user picks and may be typed over, its qualities and status changed, or the
// record stored in another form (a local record as grid, a grid record as WGS-84, ...). Each change
// is one undoable step: the changed components are attributed to the keyed-in source and the
// point is recomputed. The caption and the title tip tell the record's kind and its sources.
#include "framework/app/tCoordGroup.h"
#include "engine/schema/tTableRows.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/ToolTip.h"
#include "survey/panels/tSurveyDataInset.h"

inline constexpr UINT IDD_COORDINATE_INSET = 2052;
// Tool bar: give the focused component the point's best value; open the source's file.
inline constexpr UINT ID_REVERT_COMPONENT = 34054;
inline constexpr UINT ID_OPEN_SOURCE_FILE = 34167;

class tCoordinateInset : public tSurveyDataInset {
    DECLARE_DYNAMIC(tCoordinateInset)
public:
    // Kinds of coordinate record, numbered as a point's fixed-as codes.
    enum : int { kGridKind = 1, kLocalKind = 2, kGlobalKind = 3 };

    // The fields the two coordinate tables share.
    struct Row {
        long id = 0;
        long pointID = 0;
        double first = 0, second = 0;  // north and east, or latitude and longitude
        double elevation = 0, height = 0;
        int quality[3] = {0, 0, 0};    // horizontal, elevation, height
        long source[3] = {0, 0, 0};    // horizontal, elevation, height
        long csib = -1;
        long status = 0;
        long usage = 0;                // the class
    };

    explicit tCoordinateInset(const tRecordHandle& handle);
    ~tCoordinateInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    int SaveData() override;
    void InitialiseUI() override;
    void ReloadUI() override;
    void UpdateUI() override;
    int DoToolbarCommand(tCompactToolBar& toolbar, UINT command) override;
    void SetupToolbar(tCompactToolBar& toolbar) override;
    int EnableToolbarCommand(UINT command) override;
    bool CanDelete() const override { return true; }
    bool Delete() override;
    tString TitleTip() const override { return m_titleTip; }

    // The record's kind (a geographic record whose CSIB reference is not 0 counts as local).
    int Kind() const;
    bool IsGrid() const { return RecordHandle().TableType() == ttNECoordinate; }
    bool ReadOnlyValues() const { return m_readOnly; }
    const Row& CoordinateRow() const { return m_row; }
    const tZorPointTbl& PointRow() const { return m_point; }
    tCoordGroup& CoordGroup() { return m_coordGroup; }

    // The control handlers (public for the front end's tests).
    void OnDisplayTypeChanged();
    void OnSaveAsChanged();
    void OnQualityClicked();
    void OnStatusChanged();
    void OnRevert();

    static void Register();

private:
    void LoadGroup();
    // Stores the group's position in the form (tCoordinateDisplayTypes), the changed components
    // (horizontal, elevation, height) attributed to the keyed-in source; false when the write
    // failed (nothing changed then).
    bool Store(int form, const bool changed[3]);
    // The component the focused edit holds: 0 horizontal, 1 elevation, 2 height, -1 none.
    int FocusedComponent() const;
    bool SourcesDiffer() const;

    CComboBox m_statusCombo;
    tCoordGroup m_coordGroup;
    tZorPointTbl m_point{};
    Row m_row;
    long m_editedStatus = 0;
    long m_editedClass = 0;
    bool m_converting = false;
    bool m_gridOrLocalExists = false;
    bool m_globalExists = false;
    bool m_readOnly = true;
    tString m_titleTip;
    CToolTipCtrl m_toolTips;
    bool m_loaded = false;

    DECLARE_MESSAGE_MAP()
};

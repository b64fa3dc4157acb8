#pragma once
// The stake-out sheet of a point and its insets: the deltas of a stake-out (polar, grid or along
// and across the line), the line or road design, the road's catch point, the template deltas (the
// story board, one row of boxes per template element) and the terrain model. All only display.
// An inset taller than the property window pages its controls with two tool bar buttons.
#include "engine/schema/tTableRows.h"
#include "platform/mfc/Controls.h"
#include "survey/panels/tSurveyInset.h"

#include <memory>
#include <vector>

inline constexpr UINT IDD_DTM_INSET = 7505;
inline constexpr UINT IDD_STAKED_DELTA_INSET = 7506;
inline constexpr UINT IDD_LINEAR_DESIGN_INSET = 7507;
inline constexpr UINT IDD_CATCH_POINT_DESIGN_INSET = 7508;
inline constexpr UINT IDD_STORY_BOARD_INSET = 7509;
// The paging commands of a tall stake-out inset.
inline constexpr UINT ID_STAKEOUT_PAGE_UP = 34035;
inline constexpr UINT ID_STAKEOUT_PAGE_DOWN = 34036;

// Display helpers: the stake type's text (61321 + code for 0..19, else 61321); the road indicator
// (59427, 59428, else empty); the catch indicator (-1 the null text, 59429, 59430, else empty).
void DDX_StakeType(CDataExchange* pDX, int id, long code);
void DDX_RoadIndicator(CDataExchange* pDX, int id, long indicator);
void DDX_CatchIndicator(CDataExchange* pDX, int id, long indicator);

class tStakeoutInset : public tSurveyInset {
    DECLARE_DYNAMIC(tStakeoutInset)
public:
    tStakeoutInset(UINT idTemplate, const tRecordHandle& handle) : tSurveyInset(idTemplate, handle) {}
    ~tStakeoutInset() override;

    void InitialiseUI() override;
    int DoToolbarCommand(tCompactToolBar& toolbar, UINT command) override;
    void SetupToolbar(tCompactToolBar& toolbar) override;
    int EnableToolbarCommand(UINT command) override;

    int ScrollPosition() const { return m_scrollPosition; }
    int FullHeight() const { return m_fullHeight; }
    int WindowHeight() const;

protected:
    void ScrollDown();
    void ScrollUp();
    // Moves every child window by delta pixels vertically, then repaints the inset.
    void MoveChildren(int delta);

    int m_scrollPosition = 0;
    int m_fullHeight = 0;
};

class tStakedDeltaInset : public tStakeoutInset {
    DECLARE_DYNAMIC(tStakedDeltaInset)
public:
    tStakedDeltaInset(const tRecordHandle& stakeOutPoint, const tRecordHandle& linear);
    ~tStakedDeltaInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    int SaveData() override;
    void InitialiseUI() override;
    void UpdateUI() override;
    void OnDisplayMode();

    int DisplayMode() const { return m_displayMode; }
    bool HasLineDeltas() const { return m_hasLineDeltas; }
    const tStakeOutPointTbl& StakeOutRow() const { return m_point; }
    double DeltaNorth() const { return m_deltaNorth; }
    double DeltaEast() const { return m_deltaEast; }

private:
    tStakeOutPointTbl m_point{};
    long m_linearID = 0;
    double m_lineDelta1 = 1e308;
    double m_lineDelta2 = 1e308;
    int m_displayMode = 0;
    bool m_hasLineDeltas = false;
    double m_deltaNorth = 1e308;
    double m_deltaEast = 1e308;

    DECLARE_MESSAGE_MAP()
};

class tLinearDesignInset : public tStakeoutInset {
    DECLARE_DYNAMIC(tLinearDesignInset)
public:
    tLinearDesignInset(const tRecordHandle& linear, const tRecordHandle& road);
    ~tLinearDesignInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    void InitialiseUI() override;
    bool HasRoad() const { return m_road.recordID != 0; }

private:
    tRecordHandle m_road;
    tStakeOutLinearTbl m_linear{};
    tStakeOutRoadTbl m_roadRow{};

    DECLARE_MESSAGE_MAP()
};

class tCatchPointDesignInset : public tStakeoutInset {
    DECLARE_DYNAMIC(tCatchPointDesignInset)
public:
    explicit tCatchPointDesignInset(const tRecordHandle& catchPoint);
    ~tCatchPointDesignInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;

private:
    tStakeOutCatchPointTbl m_catchPoint{};

    DECLARE_MESSAGE_MAP()
};

class tDTMInset : public tStakeoutInset {
    DECLARE_DYNAMIC(tDTMInset)
public:
    explicit tDTMInset(const tRecordHandle& dtm);
    ~tDTMInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;

private:
    tStakeOutDTMTbl m_dtm{};
    double m_deltaElevation2 = 1e308;

    DECLARE_MESSAGE_MAP()
};

class tStoryBoardInset : public tStakeoutInset {
    DECLARE_DYNAMIC(tStoryBoardInset)
public:
    explicit tStoryBoardInset(const tRecordHandle& stakeOutPoint);
    ~tStoryBoardInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    void InitialiseUI() override;
    void ReloadUI() override;
    void OnDestroy();

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int ControlRows() const { return static_cast<int>(m_edits[0].size()); }
    bool ControlsCreated() const { return m_controlsCreated; }

private:
    void MatchControlsToRows();
    void CaptureTemplate();
    void LayoutRows(int firstRow);

    bool m_controlsCreated = false;
    CRect m_editRects[3];
    CRect m_labelRects[3];
    CRect m_separatorRect;
    CString m_labelTexts[3];
    DWORD m_editStyle = 0;
    DWORD m_editExStyle = 0;
    DWORD m_labelStyle = 0;
    int m_rowPitch = 0;
    std::vector<std::unique_ptr<CEdit>> m_edits[3];
    std::vector<std::unique_ptr<CStatic>> m_labels[3];
    std::vector<std::unique_ptr<CStatic>> m_separators;
    std::vector<tStakeOutTemplateDeltaTbl> m_rows;

    DECLARE_MESSAGE_MAP()
};

class tStakeoutInsetSheet : public tSurveyInsetSheet {
    DECLARE_DYNAMIC(tStakeoutInsetSheet)
public:
    explicit tStakeoutInsetSheet(const tRecordHandle& point);
    ~tStakeoutInsetSheet() override;

    void AddInsets() override;
    void AddGotoButtons() override;

    // Whether a point has stake-out rows as the staked point or as the design point.
    static bool Serves(long pointID);

    DECLARE_MESSAGE_MAP()
};

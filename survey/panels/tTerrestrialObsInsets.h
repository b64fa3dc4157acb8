#pragma once
// The insets of terrestrial observations: a total-station reading from a station set-up to a
// target, a reduced observation (azimuth and distances between two points) and a laser
// rangefinder reading. Each has a summary (its points, the heights of its set-ups, the observation
// state) and its values: the reading as observed or at the ground marks with the backsight
// azimuth of the last recompute, its standard errors and where they come from, the reduced values,
// and the laser values with their editable azimuth correction.
#include "framework/app/tImageSelector.h"
#include "framework/app/tObservationGroups.h"
#include "engine/schema/tTableRows.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/ToolTip.h"
#include "survey/panels/tSurveyDataInset.h"

inline constexpr UINT IDD_TERRESTRIAL_OBS_SUMMARY_INSET = 2138;
inline constexpr UINT IDD_LASER_OBS_SUMMARY_INSET = 2139;
inline constexpr UINT IDD_REDUCED_OBS_SUMMARY_INSET = 2140;
inline constexpr UINT IDD_TERR_OBS_INSET = 2064;
inline constexpr UINT IDD_TERRESTRIAL_STD_ERROR_INSET = 2145;
inline constexpr UINT IDD_REDUCED_OBS_INSET = 2117;
inline constexpr UINT IDD_LASER_OBS_INSET = 2119;

// The caption of a backsight azimuth for its derivation code: "Backsight azimuth:", or with the
// derivation of codes 1 to 3 in brackets before the colon.
tString BacksightAzimuthLabel(int code);

// The standard error source of a terrestrial observation: loading shows its text (0 default,
// 1 entered, 2 from the field file; other values nothing); saving marks the source as entered (1)
// when a value that is not missing shows another standard error than it had.
void DDX_StdErrorSource(CDataExchange* pDX, int id, long& source, const double shown[3], const double requester[3],
                        const double own[3], int usesDefault[3], const int missing[3]);

// The backsight azimuth the last recompute found for a station set-up: code 0, a null azimuth and
// quality 4 when it has none (or the set-up has no backsight point).
void LastBacksightAzimuth(long backsightPoint, long setupID, int& code, double& azimuth, int& quality);

class tTerrestrialObsSummaryInset : public tSurveyDataInset {
    DECLARE_DYNAMIC(tTerrestrialObsSummaryInset)
public:
    explicit tTerrestrialObsSummaryInset(const tRecordHandle& observation);
    ~tTerrestrialObsSummaryInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    int SaveData() override;
    void InitialiseUI() override;
    void UpdateUI() override;

    bool AdjustmentFlagEditable() const { return m_adjustmentEditable != 0; }
    const tTerrestrialObservationTbl& Observation() const { return m_obs; }
    const tTerrestrialSetupTbl& StationSetup() const { return m_station; }

    void OnStateChanged();
    void OnAdjustmentFlag();

private:
    CComboBox m_state;
    CButton m_adjustment;
    tTerrestrialObservationTbl m_obs{};
    tTerrestrialSetupTbl m_station{};
    long m_targetPoint = 0;
    double m_height;
    bool m_adjustmentFlag = false;
    long m_status = 0;
    long m_class = 0;
    int m_adjustmentEditable = 0;

    DECLARE_MESSAGE_MAP()
};

class tReducedObsSummaryInset : public tSurveyDataInset {
    DECLARE_DYNAMIC(tReducedObsSummaryInset)
public:
    explicit tReducedObsSummaryInset(const tRecordHandle& observation);
    ~tReducedObsSummaryInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    int SaveData() override;
    void InitialiseUI() override;

    void OnStateChanged();

private:
    CComboBox m_state;
    tReducedObservationTbl m_obs{};
    long m_fromPoint = 0;
    long m_toPoint = 0;
    long m_status = 0;
    long m_class = 0;

    DECLARE_MESSAGE_MAP()
};

class tLaserObsSummaryInset : public tSurveyDataInset {
    DECLARE_DYNAMIC(tLaserObsSummaryInset)
public:
    explicit tLaserObsSummaryInset(const tRecordHandle& observation);
    ~tLaserObsSummaryInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    int SaveData() override;
    void InitialiseUI() override;

    void OnStateChanged();

private:
    CComboBox m_state;
    tLaserObservationTbl m_obs{};
    tTerrestrialSetupTbl m_station{};
    tTerrestrialSetupTbl m_target{};
    long m_stationPoint = 0;
    double m_stationHeight;
    long m_targetPoint = 0;
    double m_targetHeight;
    long m_status = 0;
    long m_class = 0;

    DECLARE_MESSAGE_MAP()
};

class tTerrObsInset : public tSurveyDataInset {
    DECLARE_DYNAMIC(tTerrObsInset)
public:
    explicit tTerrObsInset(const tRecordHandle& observation);
    ~tTerrObsInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    void HandleEvent(tSystemEvent* event) override;
    void InitialiseUI() override;
    void UpdateUI() override;
    BOOL OnInitDialog() override;

    const tTerrObsGroup& Group() const { return m_group; }
    bool ShowAtGround() const { return m_showAtGround; }
    double BacksightAzimuth() const { return m_backsightAzimuth; }
    int BacksightQuality() const { return m_backsightQuality; }
    int BacksightCode() const { return m_backsightCode; }

    void OnObsDisplay();
    void OnShowAtGround();

private:
    void UpdateObservationValues();

    bool m_showAtGround = false;
    tTerrestrialObservationTbl m_obs{};
    tTerrObsGroup m_group;
    double m_backsightAzimuth;
    CToolTipCtrl m_tips;
    tQualitySelector m_quality;
    int m_backsightQuality = 4;
    int m_backsightCode = 0;

    DECLARE_MESSAGE_MAP()
};

class tTerrestrialStdErrorInset : public tSurveyDataInset {
    DECLARE_DYNAMIC(tTerrestrialStdErrorInset)
public:
    explicit tTerrestrialStdErrorInset(const tRecordHandle& observation);
    ~tTerrestrialStdErrorInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    int SaveData() override;
    void UpdateUI() override;

    double Shown(int i) const { return m_shown[i]; }
    bool UsesDefault(int i) const { return m_usesDefault[i] != 0; }
    bool Missing(int i) const { return m_missing[i] != 0; }
    long Source() const { return m_source; }

private:
    // The row's own standard errors and observed values, in the order of the three edits.
    void OwnValues(double own[3], double observed[3]) const;

    double m_shown[3];
    double m_requester[3];
    long m_source = 0;
    int m_usesDefault[3] = {1, 1, 1};
    int m_missing[3] = {0, 0, 0};
    tTerrestrialObservationTbl m_obs{};
};

class tReducedObsInset : public tSurveyDataInset {
    DECLARE_DYNAMIC(tReducedObsInset)
public:
    explicit tReducedObsInset(const tRecordHandle& observation);
    ~tReducedObsInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;

private:
    tReducedObservationTbl m_obs{};
};

class tLaserObsInset : public tSurveyDataInset {
    DECLARE_DYNAMIC(tLaserObsInset)
public:
    explicit tLaserObsInset(const tRecordHandle& observation);
    ~tLaserObsInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    int SaveData() override;

private:
    tLaserObservationTbl m_obs{};
    double m_lastCorrection;
};

// Registers the observation and set-up insets with the record sheet.
void RegisterTerrestrialInsets();

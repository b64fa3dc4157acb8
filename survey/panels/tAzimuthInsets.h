#pragma once
// The insets of an azimuth observation and of a level run: a summary with the observation's ends
// and value, its state and its use in the network adjustment (and for an azimuth its value, kind
// and quality), and an inset with the observation's standard error. Each change is written at
// once to the observation's row as one undoable step.
#include "framework/app/tImageSelector.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/schema/tTableRows.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/ToolTip.h"
#include "survey/panels/tSurveyDataInset.h"

inline constexpr UINT IDD_AZIMUTH_SUMMARY_INSET = 7503;
inline constexpr UINT IDD_AZIMUTH_STDERR_INSET = 9006;
inline constexpr UINT IDD_LEVEL_RUN_SUMMARY_INSET = 2143;
inline constexpr UINT IDD_LEVEL_RUN_STDERR_INSET = 2144;

class tAzimuthSummaryInset : public tSurveyDataInset {
    DECLARE_DYNAMIC(tAzimuthSummaryInset)
public:
    explicit tAzimuthSummaryInset(const tRecordHandle& azimuth);
    ~tAzimuthSummaryInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    int SaveData() override;
    void InitialiseUI() override;
    void UpdateUI() override;
    BOOL OnInitDialog() override;

    const tAzimuthTbl& Row() const { return m_row; }
    // The azimuth as shown (the stored value at display precision), counter-clockwise from east.
    double DisplayedAzimuth() const { return m_azimuth; }
    // 1 grid, 0 geodetic.
    int DisplayKind() const { return m_displayKind; }
    // The ellipsoid distance between the two points; null without both positions.
    double Distance() const { return m_distance; }
    bool AdjustmentChoice() const { return m_adjustmentChoice != 0; }
    tQualitySelector& QualitySelector() { return m_qualitySelector; }

    void OnStatusChange();
    void OnUseInAdjustment();
    void OnQuality();
    void OnDisplayKind();

private:
    // The azimuth in the other kind at the from point; null without the distance.
    double ConvertedAzimuth() const;

    tAzimuthTbl m_row{};
    double m_azimuth;
    long m_quality = 0;
    long m_status = 0;
    long m_class = 0;
    unsigned char m_useInAdjustment = 0;
    int m_adjustmentChoice = 0;
    int m_displayKind = 0;
    double m_distance;
    tTolvarWorldCoord m_from;
    // The converter of the azimuth field (survey field type 99): display precision.
    const tTypedConverterBase<double>* m_angle;
    CToolTipCtrl m_tips;
    CComboBox m_state;
    CButton m_adjustment;
    tQualitySelector m_qualitySelector;

    DECLARE_MESSAGE_MAP()
};

class tAzimuthStdErrInset : public tSurveyDataInset {
    DECLARE_DYNAMIC(tAzimuthStdErrInset)
public:
    explicit tAzimuthStdErrInset(const tRecordHandle& azimuth);
    ~tAzimuthStdErrInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    int SaveData() override;

    double Reference() const { return m_reference; }
    double Edited() const { return m_edited; }

private:
    void AskReference();

    tAzimuthTbl m_row{};
    double m_edited;
    double m_reference;
};

class tLevelRunSummaryInset : public tSurveyDataInset {
    DECLARE_DYNAMIC(tLevelRunSummaryInset)
public:
    explicit tLevelRunSummaryInset(const tRecordHandle& levelRun);
    ~tLevelRunSummaryInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    int SaveData() override;
    void InitialiseUI() override;
    void UpdateUI() override;

    const tLevelRunTbl& Row() const { return m_row; }
    bool AdjustmentChoice() const { return m_adjustmentChoice != 0; }

    void OnStatusChange();
    void OnUseInAdjustment();

private:
    tLevelRunTbl m_row{};
    long m_status = 0;
    long m_class = 0;
    unsigned char m_useInAdjustment = 0;
    int m_adjustmentChoice = 0;
    CComboBox m_state;
    CButton m_adjustment;

    DECLARE_MESSAGE_MAP()
};

class tLevelRunStdErrorInset : public tSurveyDataInset {
    DECLARE_DYNAMIC(tLevelRunStdErrorInset)
public:
    explicit tLevelRunStdErrorInset(const tRecordHandle& levelRun);
    ~tLevelRunStdErrorInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    int SaveData() override;

    double Reference() const { return m_reference; }
    double Edited() const { return m_edited; }

private:
    void AskReference();

    tLevelRunTbl m_row{};
    double m_edited;
    double m_reference;
    long m_turns = 0;
    double m_length;

    DECLARE_MESSAGE_MAP()
};

// Adds the four insets to the record sheet's creators.
void RegisterAzimuthAndLevelRunInsets();

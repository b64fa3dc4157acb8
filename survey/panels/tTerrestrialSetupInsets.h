#pragma once
// The insets of the rows of the Terrestrial Setup table: a station set-up (an instrument over a
// point, its backsight point and the backsight azimuth the last recompute found), a laser set-up,
// a laser target and a terrestrial target (shown under its observation or under its point). Each
// edits the height of its set-up (unless the height is fixed), the targets their prism constant
// too, and each deletes its set-up.
#include "framework/app/tImageSelector.h"
#include "engine/schema/tTableRows.h"
#include "platform/mfc/ToolTip.h"
#include "survey/panels/tSurveyDataInset.h"

inline constexpr UINT IDD_TERRESTRIAL_SETUP_INSET = 2016;
inline constexpr UINT IDD_LASER_SETUP_INSET = 2133;
inline constexpr UINT IDD_LASER_TARGET_INSET = 2136;
inline constexpr UINT IDD_TERRESTRIAL_TARGET_INSET = 7502;
inline constexpr UINT IDD_TERRESTRIAL_TARGET2_INSET = 2146;

// What the set-up insets share: the row as last read or written and the row the controls edit,
// and the deletion of the set-up.
class tSetupInsetBase : public tSurveyDataInset {
    DECLARE_DYNAMIC(tSetupInsetBase)
public:
    tSetupInsetBase(UINT idTemplate, const tRecordHandle& setup, UINT deleteText);
    ~tSetupInsetBase() override;

    int ReloadData() override;
    bool CanDelete() const override { return true; }
    bool Delete() override;

    const tTerrestrialSetupTbl& Stored() const { return m_stored; }
    const tTerrestrialSetupTbl& Working() const { return m_working; }

protected:
    // The caption of the template followed by the set-up's summary.
    void SetCaptionFromSummary();
    // Writes the height (and, for targets, the prism constant; for a station the backsight point)
    // of the working row to the record; the stored row follows when it was written.
    void WriteSetup(bool prismConstant, bool backsight);
    void DisableWhenFixed(int heightControl);

    tTerrestrialSetupTbl m_stored{};
    tTerrestrialSetupTbl m_working{};

private:
    UINT m_deleteText;
};

class tTerrestrialSetupInset : public tSetupInsetBase {
    DECLARE_DYNAMIC(tTerrestrialSetupInset)
public:
    explicit tTerrestrialSetupInset(const tRecordHandle& setup);
    ~tTerrestrialSetupInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    void HandleEvent(tSystemEvent* event) override;
    int SaveData() override;
    void InitialiseUI() override;
    void UpdateUI() override;
    BOOL OnInitDialog() override;

    int BacksightQuality() const { return m_backsightQuality; }
    double BacksightAzimuth() const { return m_backsightAzimuth; }
    int BacksightCode() const { return m_backsightCode; }
    tQualitySelector& QualitySelector() { return m_quality; }

private:
    int m_backsightQuality = 4;
    CToolTipCtrl m_tips;
    tQualitySelector m_quality;
    double m_backsightAzimuth;
    int m_backsightCode = 0;
};

// A laser set-up and a laser target: they differ in template, height control and deletion text.
class tLaserSetupInset : public tSetupInsetBase {
    DECLARE_DYNAMIC(tLaserSetupInset)
public:
    explicit tLaserSetupInset(const tRecordHandle& setup);
    ~tLaserSetupInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int SaveData() override;
    void InitialiseUI() override;

protected:
    tLaserSetupInset(UINT idTemplate, const tRecordHandle& setup, UINT deleteText, int heightControl);

private:
    int m_heightControl;
};

class tLaserTargetInset : public tLaserSetupInset {
    DECLARE_DYNAMIC(tLaserTargetInset)
public:
    explicit tLaserTargetInset(const tRecordHandle& setup);
    ~tLaserTargetInset() override;
};

// A terrestrial target under its observation: height and prism constant; its point only shows.
class tTerrestrialTargetInset : public tSetupInsetBase {
    DECLARE_DYNAMIC(tTerrestrialTargetInset)
public:
    explicit tTerrestrialTargetInset(const tRecordHandle& setup);
    ~tTerrestrialTargetInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int SaveData() override;
    void InitialiseUI() override;

protected:
    tTerrestrialTargetInset(UINT idTemplate, const tRecordHandle& setup);
};

// The same target under its point.
class tTerrestrialTarget2Inset : public tTerrestrialTargetInset {
    DECLARE_DYNAMIC(tTerrestrialTarget2Inset)
public:
    explicit tTerrestrialTarget2Inset(const tRecordHandle& setup);
    ~tTerrestrialTarget2Inset() override;
};

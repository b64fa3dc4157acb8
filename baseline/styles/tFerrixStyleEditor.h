#pragma once
// The processing style editor: a small dialog (template 5146) with the elevation mask, the
// ephemeris and the final solution type, and an advanced sheet with one page per control group
// (templates 6103 static, 6104 kinematic, 6101 general, 6107 quality, 6108 troposphere, 6109
// ionosphere, 6106 event, 6105 on-the-fly search). The editor writes straight into the style: a
// page writes its fields into its group when the sheet is confirmed, and sets a change bit for
// each field whose stored form differs. Lists show the engine's display name of each code and
// select the first item whose text begins with the current code's name (case ignored).
#include "baseline/styles/tNamedControls.h"
#include "framework/app/tDialog.h"
#include "platform/mfc/PropertySheet.h"

#include <array>

class CComboBox;
#include <vector>

// Indexes of the ten change masks.
enum tFerrixChangeMask : int {
    kMaskGeneral = 0, kMaskStatic, kMaskKinematic, kMaskQuality, kMaskTropo, kMaskIono, kMaskFinal, kMaskEvent,
    kMaskSearch, kMaskFilters, kMaskCount
};
using tFerrixChangeMasks = std::array<unsigned long, kMaskCount>;

namespace ferrix_editor {
// Fills a list with (display name, code) items and selects the current code's item by its name.
void FillCodes(CComboBox* list, const std::vector<int>& codes, const char* (*name)(int), int current);
// The code of the selected item; fallback when nothing is selected.
int SelectedCode(CComboBox* list, int fallback);
// The first item whose text begins with the text, case ignored; -1 when none.
int FindPrefix(CComboBox* list, const tString& text);
// The antenna models of section "PhaseCorrTables" of "antenna.ini" in the configuration folder
// (the shipped list is copied there when none exists): keys in order up to the first empty key or
// the key "Active", each value's text before its first comma.
std::vector<tString> AntennaModels();
}  // namespace ferrix_editor

class tFerrixStaticPage : public CPropertyPage {
public:
    explicit tFerrixStaticPage(tFerrixStaticCtrl& group);
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    unsigned long mask = 0;

private:
    tFerrixStaticCtrl& group_;
    UINT occupation_, precise_, broadcast_;
};

class tFerrixKinematicPage : public CPropertyPage {
public:
    explicit tFerrixKinematicPage(tFerrixKinematicCtrl& group);
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    unsigned long mask = 0;

private:
    tFerrixKinematicCtrl& group_;
    double ratio_;
    UINT otf_, reference_, init_;
};

class tFerrixGeneralPage : public CPropertyPage {
public:
    tFerrixGeneralPage(tFerrixGeneralCtrl& general, tFerrixFinalSolnCtrl& final);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    unsigned long generalMask = 0;
    unsigned long finalMask = 0;

private:
    tFerrixGeneralCtrl& general_;
    tFerrixFinalSolnCtrl& final_;
    UINT iterations_, slip_, minutes_;
    int band_;
    tString antenna_;
};

class tFerrixQualityPage : public CPropertyPage {
public:
    tFerrixQualityPage(tFerrixQualityCtrl& quality, tFerrixSolutionFilters& filters);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    unsigned long qualityMask = 0;
    unsigned long filterMask = 0;

private:
    void EnableLimits();
    tFerrixQualityCtrl& quality_;
    tFerrixSolutionFilters& filters_;
    double multiplier_;
    int enabled_[3];
    double limits_[3][2][2];  // [type][class][flag, reject]
};

class tFerrixTropoPage : public CPropertyPage {
public:
    explicit tFerrixTropoPage(tFerrixTropoCtrl& group);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    unsigned long mask = 0;

private:
    void EnableFields();
    tFerrixTropoCtrl& group_;
    int model_;
    UINT hours_;
    int mets_;
};

class tFerrixIonoPage : public CPropertyPage {
public:
    explicit tFerrixIonoPage(tFerrixIonoCtrl& group);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    unsigned long mask = 0;

private:
    void EnableFields();
    tFerrixIonoCtrl& group_;
    int ambiguity_, final_;
    UINT ambThreshold_, finalThreshold_;
};

class tFerrixEventPage : public CPropertyPage {
public:
    explicit tFerrixEventPage(tFerrixEventCtrl& group);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    unsigned long mask = 0;

private:
    void ChooseOrder(int order);
    tFerrixEventCtrl& group_;
    int order_;
    UINT points_, missing_;
    long adjustment_;
    UINT minimum_ = 2;
    bool pointsEdited_ = false;
    bool showing_ = false;
};

class tFerrixSearchPage : public CPropertyPage {
public:
    explicit tFerrixSearchPage(tFerrixOTFSearchCtrl& group);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    unsigned long mask = 0;

private:
    void EnableRatio();
    tFerrixOTFSearchCtrl& group_;
    int method_;
    double ratio_;
};

// The advanced sheet over a style: the eight pages in tab order, no Apply and no Help.
class tFerrixAdvancedSheet : public CPropertySheet {
public:
    explicit tFerrixAdvancedSheet(tNamedControls& style);
    // On OK the pages' masks are or-ed into masks.
    INT_PTR Run(tFerrixChangeMasks& masks);

    tFerrixStaticPage staticPage;
    tFerrixKinematicPage kinematicPage;
    tFerrixGeneralPage generalPage;
    tFerrixQualityPage qualityPage;
    tFerrixTropoPage tropoPage;
    tFerrixIonoPage ionoPage;
    tFerrixEventPage eventPage;
    tFerrixSearchPage searchPage;
};

class tFerrixStyleDlg : public tDialog {
public:
    static constexpr UINT IDD = 5146;
    explicit tFerrixStyleDlg(tNamedControls& style, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    // Runs the advanced sheet (button 6105).
    void OnAdvanced();

    const tFerrixChangeMasks& Masks() const { return masks_; }
    tNamedControls& Style() { return style_; }

private:
    tNamedControls& style_;
    int elevation_;
    tFerrixChangeMasks masks_{};
};

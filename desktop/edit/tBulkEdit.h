#pragma once
// The bulk edit sheet: chosen fields of every record of the current selection changed in one
// undoable step. The survey page (template 2109) changes antenna heights, set-ups, observation modes
// and switches and clears flags; the CAD page (template 2110) changes layers, styles and feature
// codes and deletes attached annotations. Each group of fields sits behind a check box; a page
// learns the values the selected records share by scanning them, marking values that differ.
#include "framework/app/tCheckComboBox.h"
#include "framework/app/tPropertySheet.h"
#include "engine/base/tString.h"
#include "engine/base/tValueTypes.h"
#include "platform/mfc/Controls.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Whether the pages' exchanges report a missing value (false until the first check-box click of
// any bulk edit sheet, then true for the life of the process).
bool& BulkEditReportValidation();

// The long value that stands for values that differ between the selected records.
constexpr long kMixedLong = -3245;

// The bytes of a text that fit a column of max bytes, ending on a whole UTF-8 character.
std::string CutToWholeCharacters(const std::string& text, size_t max);

class tFlagsComboBox : public tCheckComboBox {
public:
    tFlagsComboBox();
    ~tFlagsComboBox() override;
    void ResetItems() override;
    // Appends the text unless an item holds exactly that text.
    void AddItem(const tString& text);
    // The state of the item of that text; 0 when there is none.
    int IsItemChecked(const tString& text) const;
    int ItemCount() const;
    // Ticks or unticks the item of that text (what a click on its box does).
    void CheckItem(const tString& text, int state);
};

class tBulkEdit_PropertySheet;

// What both pages of the sheet offer it.
class tBulkEditPage : public tPropertyPage {
public:
    using tPropertyPage::tPropertyPage;
    // "" when no group is ticked, the group's own label for one, string 50208 for several.
    void Describe(tString& label) const;
    // Writes the ticked groups (inside the sheet's undo action); throws on a refused write.
    virtual void Apply() = 0;

protected:
    struct Group {
        int box;
        const int* flag;
        unsigned label;
    };
    virtual std::vector<Group> Groups() const = 0;
    void EnableControls(std::initializer_list<int> ids, BOOL state);
    // Unticks and disables a check box.
    void ClearBox(int box);
};

class tBulkEdit_CADPropertyPage : public tBulkEditPage {
public:
    enum { IDD = 2110 };
    explicit tBulkEdit_CADPropertyPage(tBulkEdit_PropertySheet* sheet);
    ~tBulkEdit_CADPropertyPage() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCheckBox(UINT id);
    void Apply() override;

    tString PointFeatureCode;
    long PointLayer = 0, PointStyle = -1, LineLayer = 0, LineStyle = -1;
    long TextLayer = 0, TextStyle = -1, AnnotationLayer = 0, AnnotationTextStyle = -1;
    int ChangeFeatureCode = 0, ChangePointLayer = 0, ChangePointStyle = 0, DeletePointAnnotations = 0;
    int ChangeLineLayer = 0, ChangeLineStyle = 0, DeleteLineAnnotations = 0;
    int ChangeTextLayer = 0, ChangeTextStyle = 0, ChangeAnnotationLayer = 0, ChangeAnnotationTextStyle = 0;
    int PointCount = 0, LineCount = 0, TextCount = 0, AnnotationCount = 0;

protected:
    std::vector<Group> Groups() const override;

private:
    void ScanPoints();
    void ScanLines();
    void ScanTexts();
    void ScanAnnotations();
    void ExchangeStyleId(int type, CDataExchange* pDX, int id, long& value);

    bool pointsScanned_ = false, linesScanned_ = false, textsScanned_ = false, annotationsScanned_ = false;
    CComboBox combos_[8];

    DECLARE_MESSAGE_MAP()
};

class tBulkEdit_SurveyPropertyPage : public tBulkEditPage {
public:
    enum { IDD = 2109 };
    explicit tBulkEdit_SurveyPropertyPage(tBulkEdit_PropertySheet* sheet);
    ~tBulkEdit_SurveyPropertyPage() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCheckBox(UINT id);
    // A new antenna type chosen: its measurement methods are offered and one must be chosen.
    void OnAntennaTypeChange();
    void Apply() override;

    int ChangeAntennaHeight = 0, ChangeAntennaType = 0, ChangeStationSetups = 0, ChangeLaserSetups = 0;
    int ChangeObservationSwitch = 0, ChangeObservationMode = 0, ClearFlags = 0;
    int SwitchNotEditable = 0;
    // Set by the antenna scan: whether types may be changed (the walked set-ups' observations all
    // come from RINEX files, or none does), and whether they all do.
    unsigned char AntennaTypeEditable = 0, AllSourcesOfType103 = 0;
    int PointObsCount = 0, StationSetupCount = 0, LaserSetupCount = 0, ObservationCount = 0;
    double OldAntennaHeight = kNullDouble, NewAntennaHeight = kNullDouble;
    long AntennaType = kMixedLong, MeasurementMethod = kMixedLong;
    double StationHeight = kNullDouble, PrismConstant = kNullDouble, LaserSetupHeight = kNullDouble;
    long ObservationSwitch = kMixedLong, ObservationModeA = kMixedLong, ObservationModeB = kMixedLong;
    int StationHeightEditable = 1;
    tFlagsComboBox FlagsCombo;

protected:
    std::vector<Group> Groups() const override;

private:
    void ScanAntennas();
    void ScanSetups(int setupType);
    void ScanObservations();
    void ScanFlags();
    // Half a unit of the last height decimal shown.
    static double HeightTolerance();
    void ExchangeAntennaHeight(CDataExchange* pDX);
    void ExchangeAntennaType(CDataExchange* pDX);
    void ExchangeMeasurementMethod(CDataExchange* pDX);
    void ExchangeYesNo(CDataExchange* pDX);
    void ExchangeObservationMode(CDataExchange* pDX);
    bool Enabled(int id);

    bool antennasScanned_ = false, stationsScanned_ = false, lasersScanned_ = false;
    bool observationsScanned_ = false, flagsScanned_ = false;
    CComboBox heights_, types_, methods_, switch_, mode_;
    // The source of the last walked observation whose antenna set-up was found; the choice lists
    // of types and methods are those of its source.
    long antennaSource_ = 0;

    DECLARE_MESSAGE_MAP()
};

class tBulkEdit_PropertySheet : public tPropertySheet {
public:
    tBulkEdit_PropertySheet();
    ~tBulkEdit_PropertySheet() override;

    BOOL OnInitDialog() override;
    // OK runs the sheet's own write; the other buttons are the framework's.
    BOOL PressButton(int button) override;
    void OnOK();
    // The undo label: the one group ticked on the whole sheet, else string 50208.
    void Describe(tString& label) const;

    tBulkEdit_CADPropertyPage* CADPage = nullptr;
    tBulkEdit_SurveyPropertyPage* SurveyPage = nullptr;
};

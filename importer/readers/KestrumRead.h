#pragma once
// The Brisvane reader: job and area files of items "label=value", read into a label list,
// rewritten (empty backsights, inverse results, instrument heights) and turned into records by two
// passes over the list: a scan pass that learns which points have coordinates and a write pass.
// A job that lacks an instrument station's coordinates or a backsight's orientation asks for them
// once each (the set-up forms), unless "SkipBRVInitializeDialogs" of the user key
// "Software\Corvane\BRV File Import" is set.
//
// Choices where the file leaves the reading open:
// - a vertical distance (label 10) with a slope distance and no horizontal distance gives the
//   zenith angle whose cosine is the vertical distance over the slope distance; with neither
//   distance, or a vertical distance longer than the slope distance, the vertical angle is blank;
// - a collimation angle (labels 16 and 19) that is no number leaves its field blank.
#include "platform/vcl/StdCtrls.h"
#include "road/shell/units/SizingPanels.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace tessaly {

// Raised when the surveyor cancels a set-up form: the conversion stops and hands on nothing.
class EExitWanted : public std::runtime_error {
public:
    EExitWanted() : std::runtime_error("Exiting") {}
};

// The reader's units; distance, angle and degree form last from one conversion to the next.
struct KestrumUnits {
    int distUnit = 0;            // 0 metres, 1 feet
    int angleUnit = 0;           // 0 degrees, 1 gons, 2 mils
    bool decimalDegrees = false; // degrees as decimal degrees, else DDD.MMSSs
    int pressUnit = 0;           // 0 mmHg, 1 inHg, 2 mbar
    int tempUnit = 0;            // 0 Celsius, 1 Fahrenheit
};
KestrumUnits& TheKestrumUnits();
// Back to the state of a new process (tests).
void ResetKestrumReader();

// Converts the Brisvane file `fileName` into the data collector file `outputName`; interactive
// allows the units form. True only when the data collector file was written whole; otherwise an
// existing `outputName` is left as it was.
bool ConvertKestrumFile(const std::string& fileName, const std::string& outputName, bool interactive);

// The steps of the reader, for the tests.
std::vector<std::string> ReadKestrumLabels(const std::vector<std::string>& lines);
// Sets the units from a "23=" item; false when the units form was left without OK.
bool ChooseKestrumUnits(const std::vector<std::string>& labels, bool interactive);
std::string FindKestrumJobName(const std::vector<std::string>& labels);
void FixEmptyBacksights(std::vector<std::string>& labels);
void MergeInverseResults(std::vector<std::string>& labels);
void ReorderInstrumentHeights(std::vector<std::string>& labels);
double KestrumAngleToRadians(double value);
// A pressure text (up to 50 inHg, above 900 mbar, else mmHg) in the pressure unit, to 2 decimals.
double ConvertPressureText(double value);

class TWriteRawData;
// Both passes over the rewritten label list; stayOnTop for the set-up forms.
void RunKestrumPasses(const std::vector<std::string>& labels, TWriteRawData& writer, bool stayOnTop);

class TKestrumFileSettings : public TAutoSizeForm {
    VCL_CLASS(TKestrumFileSettings)
public:
    explicit TKestrumFileSettings(TComponent* owner);
    void FormActivate();

    TGroupBox* GroupBox1;
    TLabel *Label1, *Label2, *Label3, *Label4;
    TComboBox *DistCombo, *AnglesCombo, *PressCombo, *TempCombo;
    TButton *OKBtn, *CancelBtn;
};

} // namespace tessaly

#pragma once
// The settings of data collector file exports: the three remembered values, the version ranges
// each export filter offers, the check of a file to append to, and the newest version record.
#include <string>

inline constexpr const char* DcExportFormatValue = "DC Export Format";
inline constexpr const char* DcExportVersionValue = "DC Export Version";
inline constexpr const char* SdrExportVersionValue = "SDR Export Version";

inline constexpr unsigned DcAppendVersionText = 22928;
inline constexpr unsigned DcAppendAngleText = 22929;
inline constexpr unsigned DcAppendDistanceText = 22930;

// The state of the options unit: the version code ranges (0: the format is not offered), the job
// name and whether it may be edited, the file to append to (empty for a new file).
struct TDcConfigState {
    int dcMinVersion = 0, dcMaxVersion = 0, sdrMinVersion = 0, sdrMaxVersion = 0;
    bool jobNameEnabled = false;
    std::string jobName;
    std::string appendFileName;
};
TDcConfigState& DcConfigState();
void ResetDcConfigState();

int ReadDcExportFormat();
std::string ReadDcExportVersion();
std::string ReadSdrExportVersion();
void WriteDcExportFormat(int format);
void WriteDcExportVersion(const std::string& text);
void WriteSdrExportVersion(const std::string& text);
// Whether the SDR range applies: format not 0, or no DC range.
bool DcConfigUsesSdr(int formatIndex);

// The writer version index of a version text: "OV" texts by their trimmed rest (V06-50 18 ...
// V10-70 23), "SDR33" with "V04-03" 13; any other text 0.
int WriterIndexOfVersionText(const std::string& text);
// A stored format whose range is not set switches to the other one; a remembered version outside
// its range is replaced by the range's maximum.
void ValidateExportSettings();
// The file to append to must be of the remembered version of the chosen format and of the
// current angle and distance units; a file that cannot be opened passes. A difference shows its
// text and fails.
bool CheckAppendFileInfo(const std::string& fileName);
// The first-line check alone: 0 when it matches, else the text number of the difference.
unsigned CheckAppendFirstLine(const std::string& line, int expectedWriterIndex);

// The newest data collector version: the interface version the device bridge announces and the
// newest version code the exports offer.
class tLastDCVersion {
public:
    int InterfaceVersion();
    int LastDCVersion();
    bool Used() const { return used_; }

private:
    bool used_ = false;
};
tLastDCVersion& LastDCVersionObject();

// Settings accessors (the template and material names are the road data's ReadDefaultNames): the
// currency symbol (setting 420, at most 4 characters).
std::string ReadCurrencySymbol();

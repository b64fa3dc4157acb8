// Data collector export settings.
#include "road/exchange/DcConfig.h"

#include "road/display/MessageBoxes.h"
#include "road/exchange/dc/DcVersions.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"
#include "platform/vcl/SysUtils.h"

#include <fstream>

// Keeps the choices of a data collector export in two places: user settings stored by name, and
// one process-wide state object with the version ranges, job name and append file. The ranges must
// be in that state before ValidateExportSettings runs, because it tests the remembered format and
// versions against them and writes corrections back to the settings. The append check reads the
// remembered version, turns it into a writer index and compares that, and the current units, with
// the first line of the file. The state is created on first use, and each caller gets a reference
// to the same object.
TDcConfigState& DcConfigState()
{
    static TDcConfigState state;
    return state;
}

void ResetDcConfigState() { DcConfigState() = TDcConfigState{}; }

int ReadDcExportFormat() { return ReadUserSettingInt(DcExportFormatValue, 0); }
std::string ReadDcExportVersion() { return ReadUserSetting(DcExportVersionValue, std::string()); }
std::string ReadSdrExportVersion() { return ReadUserSetting(SdrExportVersionValue, std::string()); }
void WriteDcExportFormat(int format) { WriteUserSettingInt(DcExportFormatValue, format); }
void WriteDcExportVersion(const std::string& text) { WriteUserSetting(DcExportVersionValue, text); }
void WriteSdrExportVersion(const std::string& text) { WriteUserSetting(SdrExportVersionValue, text); }

bool DcConfigUsesSdr(int formatIndex) { return formatIndex != 0 || DcConfigState().dcMinVersion == 0; }

int WriterIndexOfVersionText(const std::string& text)
{
    // Only the rest after the prefix is trimmed: "OV V07-50 " gives 20, while a text with a blank
    // before "OV" matches no prefix and gives 0.
    if (text.compare(0, 2, "OV") == 0) {
        const std::string rest = Trim(text.substr(2));
        static const struct {
            const char* rest;
            int index;
        } ov[] = {{"V06-50", 18}, {"V07", 19}, {"V07-50", 20}, {"V07-70", 21}, {"V10", 22}, {"V10-70", 23}};
        for (const auto& e : ov)
            if (rest == e.rest)
                return e.index;
        return 0;
    }
    if (text.compare(0, 5, "SDR33") == 0 && Trim(text.substr(5)) == "V04-03")
        return 13;
    return 0;
}

namespace dcconfig_detail {

bool InRange(const std::string& text, int minCode, int maxCode)
{
    const int code = dcw::DcVersionCode(text);
    // A text whose code is 0 counts as out of range, so ValidateExportSettings replaces it with
    // the range's maximum.
    if (code == 0)
        return false;
    // Positions in the version table are compared, not the codes themselves, so the table's order
    // decides what lies between the limits.
    const int i = dcw::DcVersionIndex(code);
    return i >= dcw::DcVersionIndex(minCode) && i <= dcw::DcVersionIndex(maxCode);
}

} // namespace dcconfig_detail

void ValidateExportSettings()
{
    const TDcConfigState& s = DcConfigState();
    const bool dcSet = s.dcMinVersion != 0 && s.dcMaxVersion != 0;
    const bool sdrSet = s.sdrMinVersion != 0 && s.sdrMaxVersion != 0;
    int format = ReadDcExportFormat();
    if (format != 0 && !sdrSet)
        format = 0;
    else if (format == 0 && !dcSet)
        format = 1;
    WriteDcExportFormat(format);
    if (format == 0 && dcSet) {
        if (!dcconfig_detail::InRange(ReadDcExportVersion(), s.dcMinVersion, s.dcMaxVersion))
            WriteDcExportVersion(dcw::DcVersionText(dcw::DcVersionIndex(s.dcMaxVersion)));
    } else if (format != 0 && sdrSet) {
        if (!dcconfig_detail::InRange(ReadSdrExportVersion(), s.sdrMinVersion, s.sdrMaxVersion))
            WriteSdrExportVersion(dcw::DcVersionText(dcw::DcVersionIndex(s.sdrMaxVersion)));
    }
}

// Reads fixed columns counted from 0: "00" at the start, the version text in 4 to 19, the angle
// digit in 40 and the distance digit in 41. The first difference found decides the text number, in
// the order version, angle, distance.
unsigned CheckAppendFirstLine(const std::string& raw, int expected)
{
    std::string line = raw;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // A line too short to hold the version and the unit digits is no header of ours.
    if (line.size() < 42 || line.compare(0, 2, "00") != 0)
        return DcAppendVersionText;
    if (WriterIndexOfVersionText(line.substr(4, 16)) != expected)
        return DcAppendVersionText;
    // A digit the switches do not know leaves -1, which then fails the comparison with the current
    // unit.
    int angle = -1, distance = -1;
    switch (line[40]) {
    case '1':
    case '4': angle = 0; break;
    case '2': angle = 1; break;
    case '3': angle = 2; break;
    default: break;
    }
    switch (line[41]) {
    case '1': distance = 1; break;
    case '2': distance = 0; break;
    case '3': distance = 7; break;
    default: break;
    }
    if (angle != GetAngleUnits())
        return DcAppendAngleText;
    if (distance != GetDistanceUnits())
        return DcAppendDistanceText;
    return 0;
}

bool CheckAppendFileInfo(const std::string& fileName)
{
    const std::string version = DcConfigUsesSdr(ReadDcExportFormat()) ? ReadSdrExportVersion() : ReadDcExportVersion();
    const int expected = WriterIndexOfVersionText(version);
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return true;
    std::string line;
    // The file is opened in binary mode, so a carriage return stays on the line and
    // CheckAppendFirstLine removes it. An empty file gives an empty line and fails as a wrong
    // version.
    std::getline(in, line);
    const unsigned text = CheckAppendFirstLine(line, expected);
    if (text == 0)
        return true;
    DQMShowError(LoadLangString(text));
    return false;
}

int tLastDCVersion::InterfaceVersion()
{
    used_ = true;
    return 1070;
}

int tLastDCVersion::LastDCVersion()
{
    used_ = true;
    return 11070;
}

tLastDCVersion& LastDCVersionObject()
{
    static tLastDCVersion object;
    return object;
}

std::string ReadCurrencySymbol() { return TruncStr(GetCurrencySymbol(), 4); }

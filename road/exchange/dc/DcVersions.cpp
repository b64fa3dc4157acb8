// Format version tables and the data collector output file.
#include "road/exchange/dc/DcVersions.h"

#include "road/display/MessageBoxes.h"
#include "road/exchange/dc/DcWriter.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/StrFuncs.h"

#include <climits>

namespace dcw {

namespace dcversions_detail {

struct TVersionEntry {
    const char* text;
    int code;
};

// Numbered from 1 in DcVersionIndex and DcVersionText, unlike WriterTable, whose indexes start at
// 0. The two numberings differ: code 207 is index 1 here, while the matching writer entry is index
// 4.
const TVersionEntry VersionTable[DcVersionCount] = {
    {"SDR2   V02-07S", 207}, {"SDR2   V02-08S", 208}, {"SDR20  V03-01 ", 301}, {"SDR20  V03-02 ", 302},
    {"SDR20  V03-03 ", 303}, {"SDR20  V03-04 ", 304}, {"SDR20  V03-05 ", 305}, {"SDR33  V04 ", 3304},
    {"SDR33  V04-03 ", 3343}, {"OV     V02 ", 10200}, {"OV     V03 ", 10300}, {"OV     V04 ", 10400},
    {"OV     V06 ", 10600},   {"OV     V06-50 ", 10650}, {"OV     V07 ", 10700}, {"OV     V07-50 ", 10750},
    {"OV     V07-70 ", 10770}, {"OV     V10 ", 11000}, {"OV     V10-70 ", 11070},
};

// The position is the writer version index that ApplyFormatVersion and the template export test,
// so inserting an entry would shift the meaning of their ranges.
const char* const WriterTable[DcWriterVersionMax + 1] = {
    "*** Unknown ***",  "SDR1J",            "SDRP      V01-07", "SDR3G",
    "SDR2x     V02-07", "SDR2x     V02-08", "SDR2x     V02-09", "SDR2x     V03-01",
    "SDR2x     V03-02", "SDR2x     V03-03", "SDR2x     V03-04", "SDR2x     V03-05",
    "SDR33     V04   ", "SDR33     V04-03", "OV        V02   ", "OV        V03   ",
    "OV       V04   ",  "OV       V06   ",  "OV       V06-50",  "OV       V07   ",
    "OV       V07-50",  "OV       V07-70",  "OV       V10   ",  "OV       V10-70",
};

struct TOutputState {
    std::string fileName;
    int versionIndex = INT_MAX;
    bool appending = false;
    std::string jobName;
};

TOutputState& Output()
{
    static TOutputState state;
    return state;
}

} // namespace dcversions_detail

std::string DcVersionText(int index)
{
    if (index < 1 || index > DcVersionCount)
        return std::string();
    return dcversions_detail::VersionTable[index - 1].text;
}

// Trailing spaces take part in the comparison, so a trimmed text is not found and gives 0.
int DcVersionCode(const std::string& text)
{
    for (const auto& e : dcversions_detail::VersionTable)
        if (text == e.text)
            return e.code;
    return 0;
}

int DcVersionIndex(int code)
{
    for (int i = 0; i < DcVersionCount; ++i)
        if (dcversions_detail::VersionTable[i].code == code)
            return i + 1;
    return 1;
}

// Each range maps to the newest listed version not above it: 649 gives 10600 and 650 gives 10650.
// Versions from 400 to 599 share 10400.
int DcVersionFromFieldSoftware(int kind, int v)
{
    if (kind != 266)
        return 10750;
    // No table entry has this code, so DcVersionIndex would turn it into index 1; callers must
    // test for it first.
    if (v < 200) return -1;
    if (v < 300) return 10200;
    if (v < 400) return 10300;
    if (v < 600) return 10400;
    if (v < 650) return 10600;
    if (v < 700) return 10650;
    if (v < 750) return 10700;
    if (v < 770) return 10750;
    if (v < 1000) return 10770;
    if (v < 1070) return 11000;
    return 11070;
}

std::string VersionTextOfIndex(int index)
{
    if (index < 0 || index > DcWriterVersionMax) {
        DQMShowError("Unknown version");
        return std::string();
    }
    // Padding evens out entries of unequal length, such as "SDR1J", to the fixed width of the
    // header field.
    return PadRight(dcversions_detail::WriterTable[index], 16);
}

// Returns a reference into the shared state, so assigning to the result sets the file name.
std::string& DcFileName() { return dcversions_detail::Output().fileName; }

// The version index and the appending flag are stored before the file is opened and keep their new
// values even when opening fails.
bool OpenDcFile(TDcTextFile& file, int versionCode, bool append)
{
    auto& o = dcversions_detail::Output();
    o.versionIndex = DcVersionIndex(versionCode);
    file.Assign(o.fileName);
    o.appending = append;
    return append ? file.Append() : file.Rewrite();
}

bool IsAppending() { return dcversions_detail::Output().appending; }

int GetDcVersionIndex() { return dcversions_detail::Output().versionIndex; }

void SetDcVersionIndex(int index) { dcversions_detail::Output().versionIndex = index; }

// Cut to 16 characters, the same room the job record gives its name.
void SetDcJobName(const std::string& name) { dcversions_detail::Output().jobName = TruncStr(name, 16); }

std::string GetDcJobName() { return dcversions_detail::Output().jobName; }

// Assigns over the same object, so a reference obtained from DcFileName stays valid and then reads
// as empty.
void ResetDcOutputState() { dcversions_detail::Output() = dcversions_detail::TOutputState{}; }

} // namespace dcw

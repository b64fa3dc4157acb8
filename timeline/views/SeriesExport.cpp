#include "timeline/views/SeriesExport.h"

#include "components/ulvanta/project/CTimePlus.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/FileReplace.h"
#include "timeline/views/CSatelliteSeries.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace series_export {

namespace {

// Samples stand at an epoch when their elapsed times agree to the microsecond: both come from
// the same epoch record.
bool SameTime(double a, double b) { return std::fabs(a - b) < 1e-6; }

// A cursor over the times of one series.
struct Cursor {
    const std::vector<double>& times;
    std::size_t at = 0;
    bool present = false;
    void Test(double t) { present = at < times.size() && SameTime(times[at], t); }
    void Advance()
    {
        if (present && at + 1 < times.size()) ++at;
    }
};

void Append(std::string& out, const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    out += text;
}

double At(const std::vector<double>& series, std::size_t i) { return i < series.size() ? series[i] : 0.0; }

} // namespace

std::string Text(const CSatelliteSeries& series, const int shown[kSetCount], const std::string& svid,
                 const std::string& dataFileName, int gpsTimeFormat)
{
    std::string out;
    char line[1024];
    std::snprintf(line, sizeof line, LoadStr(32386), svid.c_str(), dataFileName.c_str());
    out += line;
    out += "\n\n";
    out += LoadStr(gpsTimeFormat == 0 ? 32387 : 32388);
    for (int k = 0; k < kSetCount; ++k)
        if (shown[k]) out += LoadStr(32389 + k);
    out += "\n";

    const auto& s = series.m_Series;
    Cursor l1{s[1]}, l2{s[2]}, own10{series.m_Series10Times};
    const double reference = static_cast<double>(series.m_nReferenceTime);
    for (std::size_t j = 0; j < s[0].size(); ++j) {
        const double t = s[0][j];
        out += CTimePlus(reference + t).Format("%H:%M:%S.S  %Y/%m/%d", 0);
        out += "  ";
        l1.Test(t);
        l2.Test(t);
        own10.Test(t);
        const auto column = [&](int set, bool present, const char* format, double value, int blanks) {
            if (!shown[set - 1]) return;
            if (present) Append(out, format, value);
            else out.append(static_cast<std::size_t>(blanks), ' ');
        };
        column(1, l1.present, "%12.6f  ", At(s[3], l1.at), 21);
        column(2, l2.present, "%12.6f  ", At(s[4], l2.at), 21);
        column(3, true, "%8.1f", At(s[12], j), 0);
        column(4, true, "%8.1f", At(s[11], j), 0);
        column(5, l1.present, "%10.2f  ", At(s[5], l1.at), 10);
        column(6, l1.present, "%-14.5f  ", At(s[6], l1.at) * 1e6, 21);
        column(7, l1.present, "%12.4f  ", At(s[7], l1.at) * 1e3, 18);
        column(8, l2.present, "%8.2f  ", At(s[8], l2.at), 12);
        column(9, l2.present, "%-14.5f  ", At(s[9], l2.at) * 1e6, 21);
        column(10, true, "%7.2f", At(s[13], j), 0);
        // Series 10 stands at its own times.
        column(11, own10.present, "%10.2f", At(s[10], own10.at), 0);
        out += "\n";
        l1.Advance();
        l2.Advance();
        own10.Advance();
    }
    return out;
}

bool Write(const std::string& text, const std::string& path)
{
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    if (path.empty() || !win::replaceFileContents(path, bytes, 0666, false).ok) {
        AfxMessageBox(LoadStr(kCannotWriteText), MB_OK);
        return false;
    }
    return true;
}

} // namespace series_export

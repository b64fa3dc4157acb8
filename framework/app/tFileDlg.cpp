// The file dialog's filter rule.
#include "framework/app/tFileDlg.h"

#include <string>

tString tFileDlg::DefaultExtensionFromFilter(const tString& filter)
{
    const std::string text = filter.GetString();
    // The patterns are the second field of each "description|patterns" pair.
    const size_t bar = text.find('|');
    // A filter without a bar is read as a bare pattern list.
    std::string patterns = bar == std::string::npos ? text : text.substr(bar + 1);
    patterns = patterns.substr(0, patterns.find('|'));
    size_t at = 0;
    // Patterns that give no plain extension are passed over: "*.*;*.csv" yields "csv". The last
    // pattern sets at beyond the size and ends the loop.
    while (at <= patterns.size()) {
        const size_t end = std::min(patterns.find(';', at), patterns.size());
        std::string one = patterns.substr(at, end - at);
        while (!one.empty() && one.front() == ' ') one.erase(0, 1);
        while (!one.empty() && one.back() == ' ') one.pop_back();
        // The last dot counts, so "*.tar.gz" gives "gz".
        const size_t dot = one.rfind('.');
        if (dot != std::string::npos) {
            const std::string ext = one.substr(dot + 1);
            if (!ext.empty() && ext.find_first_of("*?") == std::string::npos) return tString(ext.c_str());
        }
        at = end + 1;
    }
    return tString();
}

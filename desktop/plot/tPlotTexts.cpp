/*
 * Looks up the plot's texts by number in the string resources and fills their numbered
 * placeholders.
 */
#include "desktop/plot/tPlotTexts.h"

#include "platform/mfc/ResourceStrings.h"

#include <vector>

namespace plot_texts {

tString Text(unsigned id)
{
    CString text;
    tResourceModules::LoadString(id, text);
    return tString(text.GetString());
}

tString Format(unsigned id, std::initializer_list<std::string> inserts)
{
    const std::string in = Text(id).GetString();
    const std::vector<std::string> values(inserts);
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '%' && i + 1 < in.size() && in[i + 1] >= '1' && in[i + 1] <= '9') {
            const size_t n = static_cast<size_t>(in[i + 1] - '1');
            // A placeholder without an insert disappears: "%1 of %2" with the single insert "A"
            // gives "A of ".
            if (n < values.size()) out += values[n];
            ++i;
            continue;
        }
        out += in[i];
    }
    return tString(out.c_str());
}

}  // namespace plot_texts

/*
 * Loads application texts by number and fills in their numbered inserts; Format chains the two
 * steps.
 */
#include "desktop/project/tProjectTexts.h"

#include "platform/mfc/ResourceStrings.h"

namespace project_texts {

CString Text(unsigned id)
{
    CString text;
    tResourceModules::LoadString(id, text);
    return text;
}

CString FormatText(const CString& pattern, std::initializer_list<std::string> inserts)
{
    // One pass over the pattern, so an insert that itself holds "%2" stays as it is.
    const std::string in = pattern.GetString();
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '%' && i + 1 < in.size() && in[i + 1] >= '1' && in[i + 1] <= '9') {
            const size_t n = static_cast<size_t>(in[i + 1] - '1');
            // "%2 of %1" with "a" and "b" gives "b of a". A marker without an insert stays in the
            // text. One digit is read, so "%10" is the first insert followed by "0".
            if (n < inserts.size()) {
                out += *(inserts.begin() + n);
                ++i;
                continue;
            }
        }
        out += in[i];
    }
    return CString(out.c_str());
}

CString Format(unsigned id, std::initializer_list<std::string> inserts) { return FormatText(Text(id), inserts); }

}  // namespace project_texts

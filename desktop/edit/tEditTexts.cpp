/*
 * Loads texts by resource number and fills their numbered inserts in one pass from left to right.
 */
#include "desktop/edit/tEditTexts.h"

#include "platform/mfc/ResourceStrings.h"

namespace edit_texts {

CString Text(unsigned id)
{
    CString text;
    tResourceModules::LoadString(id, text);
    return text;
}

CString Format(unsigned id, std::initializer_list<std::string> inserts)
{
    // One pass, so an insert that itself holds "%2" stays as it is.
    const std::string in = Text(id).GetString();
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '%' && i + 1 < in.size() && in[i + 1] >= '1' && in[i + 1] <= '9') {
            const size_t n = static_cast<size_t>(in[i + 1] - '1');
            // A number past the inserts stays as text: with the one insert "a", "%1 of %2" gives
            // "a of %2". Only one digit is read.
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

}  // namespace edit_texts

#include "components/tdsconvert/TDSConvert.h"

#include <string>

// Raw files of TDS data collectors are in formats this suite does not know: nothing is read or
// written, and the one message says which conversion is not available.
extern "C" bool cFileConvert(int from, const CString&, int to, CString&, CStringList&, CStringList& messages, int,
                             const CString&)
{
    const std::string text = "The conversion of file kind " + std::to_string(from) + " to file kind " +
                             std::to_string(to) + " is not available.";
    messages.AddTail(CString(text.c_str()));
    return false;
}

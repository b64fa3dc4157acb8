#include "feature-editor/source/Awk.h"

#include "feature-editor/model/FeatureCodeMgr.h"
#include "platform/vcl/Classes.h"

bool TAwk::ReadLine(const TStrings& lines)
{
    if (LineCount >= lines.Count())
        return false;
    SetLine(lines[LineCount]);
    return true;
}

void TAwk::SetLine(const std::string& text)
{
    Line = text;
    ++LineCount;
    Fields.clear();
    // Field 0 the line without its outer blanks, then its words between runs of blanks, each
    // copied once: the work grows with the line's length, however long the line.
    const std::string words = StripSpaces(text);
    Fields.push_back(words);
    size_t at = 0;
    while (at < words.size()) {
        const size_t sp = words.find(' ', at);
        if (sp == std::string::npos) {
            Fields.push_back(words.substr(at));
            break;
        }
        Fields.push_back(words.substr(at, sp - at));
        at = words.find_first_not_of(' ', sp);
        if (at == std::string::npos)
            break;
    }
}

std::string TAwk::Field(int index) const
{
    if (index <= 0)
        return Line;
    return index < FieldCount() ? Fields[static_cast<size_t>(index)] : std::string();
}

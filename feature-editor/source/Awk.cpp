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
    std::string rest = StripSpaces(text);
    Fields.push_back(rest);
    while (!rest.empty()) {
        size_t sp = rest.find(' ');
        if (sp == std::string::npos) {
            Fields.push_back(rest);
            break;
        }
        Fields.push_back(rest.substr(0, sp));
        rest = StripSpaces(rest.substr(sp + 1));
    }
}

std::string TAwk::Field(int index) const
{
    if (index <= 0)
        return Line;
    return index < FieldCount() ? Fields[static_cast<size_t>(index)] : std::string();
}

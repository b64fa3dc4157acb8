#pragma once
// tMask: the text of a date or time display format, literal text with field names in braces, for
// example "{DD}-{MM}-{YYYY}". Parsing splits it into the literal texts (one more than the fields)
// and the field names. Braces do not nest and there is no escape; an empty field "{}" ends parsing.
#include "engine/base/tString.h"

#include <utility>

class tMask {
public:
    tMask() = default;
    tMask(tString text) : text_(std::move(text)) {}
    tMask(const tMask& o) { *this = o; }
    tMask& operator=(const tMask& o);

    tString Text() const { return text_; }
    // Appends to both lists; parsing twice doubles them.
    void Parse();
    const tArrayOfStrings& Literals() const { return literals_; }
    const tArrayOfStrings& FieldNames() const { return fields_; }
    int IsParsed() const { return parsed_; }

    // One step of parsing each: the text before the first "{" (the rest then starts at it), and
    // the name between the leading "{" and the first "}" (the rest then follows the "}").
    static tString TakeLiteral(tString& rest);
    static tString TakeField(tString& rest);

private:
    tArrayOfStrings literals_;
    tArrayOfStrings fields_;
    tString text_;
    int parsed_ = 0;
};

// Date and time format masks.
#include "engine/base/tMask.h"

tMask& tMask::operator=(const tMask& o)
{
    if (this == &o) return *this;
    literals_.RemoveAll();
    fields_.RemoveAll();
    for (int k = 0; k < o.literals_.GetSize(); ++k) literals_.Add(o.literals_.GetAt(k));
    for (int k = 0; k < o.fields_.GetSize(); ++k) fields_.Add(o.fields_.GetAt(k));
    text_ = o.text_;
    parsed_ = o.parsed_;
    return *this;
}

void tMask::Parse()
{
    parsed_ = 1;
    tString rest = text_;
    for (;;) {
        literals_.Add(TakeLiteral(rest));
        const tString field = TakeField(rest);
        if (field.IsEmpty()) break;
        fields_.Add(field);
    }
}

tString tMask::TakeLiteral(tString& rest)
{
    const int brace = rest.Find('{');
    if (brace < 0) {
        tString all = rest;
        rest = tString();
        return all;
    }
    tString literal = rest.Mid(0, brace);
    rest = rest.Mid(brace);
    return literal;
}

tString tMask::TakeField(tString& rest)
{
    if (rest.IsEmpty()) return tString();
    const tString inner = rest.Mid(1);
    const int close = inner.Find('}');
    if (close < 0) {
        rest = tString();
        return inner;
    }
    rest = inner.Mid(close + 1);
    return inner.Mid(0, close);
}

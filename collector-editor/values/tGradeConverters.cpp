#include "collector-editor/values/tGradeConverters.h"

#include "geodesy/engine/geo_value_strings.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

namespace hobrin {

namespace gradeconverters_detail {

tWideString Trim(const tWideString& s)
{
    const std::size_t a = s.find_first_not_of(u' ');
    if (a == tWideString::npos)
        return tWideString();
    return s.substr(a, s.find_last_not_of(u' ') - a + 1);
}

tWideString Ascii(const char* text)
{
    tWideString w;
    for (const char* p = text; *p; ++p)
        w.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    return w;
}

std::string Narrow(const tWideString& w)
{
    std::string s;
    for (char16_t c : w)
        s.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return s;
}

}  // namespace gradeconverters_detail

tRatio tRatio::ScaledToVertical(double x) const
{
    if (IsNull() || vertical_ == 0)
        return *this;
    return tRatio(x, horizontal_ * x / vertical_);
}

tRatio tRatio::ScaledToHorizontal(double x) const
{
    if (IsNull() || horizontal_ == 0)
        return *this;
    return tRatio(vertical_ * x / horizontal_, x);
}

tRatio tRatio::Normalised(int type) const
{
    if (IsNull() || vertical_ == 0 || horizontal_ == 0)
        return *this;
    switch (type) {
    case 0:
        return ScaledToVertical(1);
    case 1:
        return ScaledToHorizontal(1);
    case 3:
        return std::fabs(vertical_) <= std::fabs(horizontal_) ? ScaledToVertical(1) : ScaledToHorizontal(1);
    default:
        return *this;
    }
}

vorna::tConverter* tGradeConverterBase::IsKindOf(std::int16_t code)
{
    return code == 0 || code == kGradeConverterType ? this : nullptr;
}

vorna::tConverter* tGradePercentConverter::IsKindOf(std::int16_t code)
{
    return code == kGradePercentConverterType ? this : tGradeConverterBase::IsKindOf(code);
}

vorna::tConverter* tGradeRatioConverter::IsKindOf(std::int16_t code)
{
    return code == kGradeRatioConverterType ? this : tGradeConverterBase::IsKindOf(code);
}

tWideString tGradeConverterBase::number(double x, std::int32_t decimals) const
{
    vorna::tRealConverter real;
    real.SetSymbols(Symbols());
    real.SignDisplay(1);
    real.DecimalFill(DecimalFill());
    real.DecimalPlaces(decimals);
    real.DecimalFillSize(DecimalFill() ? (decimals == 10000 ? 0 : decimals) : 0);
    return real.FormatReal(x);
}

tFormatError tGradeConverterBase::readNumber(const tWideString& text, double& value) const
{
    vorna::tRealConverter real;
    real.SetSymbols(Symbols());
    return real.ParseReal(text, value);
}

tWideString tGradePercentConverter::AsWideText() const
{
    if (value_.IsNull())
        return Symbols().NullText();
    // The format symbols of the value library have no percent sign or ratio separator of their
    // own: the defaults "%" and ":" are used.
    return number(value_.ScaledToHorizontal(100).Vertical(), DecimalPlaces()) + u"%";
}

tFormatError tGradePercentConverter::FromWideText(const tWideString& input)
{
    tWideString text = gradeconverters_detail::Trim(input);
    if (text.empty()) {
        value_ = tRatio();
        return tFormatError(0);
    }
    const std::size_t percent = text.find(u'%');
    if (percent != tWideString::npos)
        text.resize(percent);
    double v = kGeoNull;
    const tFormatError e = readNumber(text, v);
    if (!e.Failed())
        value_ = tRatio(v, 100);
    return e;
}

tWideString tGradeRatioConverter::AsWideText() const
{
    if (value_.IsNull())
        return Symbols().NullText();
    const tRatio r = value_.Normalised(type_);
    return number(r.Vertical(), type_ == 0 ? 0 : DecimalPlaces()) + u":" +
           number(r.Horizontal(), type_ == 1 ? 0 : DecimalPlaces());
}

tFormatError tGradeRatioConverter::FromWideText(const tWideString& input)
{
    using gradeconverters_detail::Trim;
    const tWideString text = Trim(input);
    if (text.empty() || (!Symbols().NullText().empty() && vorna::ToUpper(text) == vorna::ToUpper(Symbols().NullText()))) {
        value_ = tRatio();
        return tFormatError(0);
    }
    const std::size_t colon = text.find(u':');
    const tWideString verticalText = colon == tWideString::npos ? tWideString() : Trim(text.substr(0, colon));
    const tWideString horizontalText = colon == tWideString::npos ? text : Trim(text.substr(colon + 1));
    double vertical = kGeoNull, horizontal = kGeoNull;
    tFormatError e = readNumber(verticalText, vertical);
    if (e.Failed())
        return e;
    e = readNumber(horizontalText, horizontal);
    if (e.Failed())
        return e;
    if (vertical == kGeoNull)
        vertical = 1;
    if (vertical == 0 && horizontal == 0)
        return tFormatError(2);
    value_ = tRatio(vertical, horizontal);
    return tFormatError(0);
}

tRadixConverter::tRadixConverter(std::int32_t value) : value_(value)
{
    Width(1);
    SignDisplay(2);
}

vorna::tConverter* tRadixConverter::IsKindOf(std::int16_t code)
{
    return code == 0 || code == kRadixConverterType || code == vorna::kNumberConverterType ? this : nullptr;
}

tWideString tRadixConverter::AsWideText() const
{
    char text[32];
    const auto u = static_cast<unsigned long>(static_cast<std::uint32_t>(value_));
    std::snprintf(text, sizeof text, radix_ == 0 ? "%lo" : radix_ == 2 ? "%lx" : "%lu", u);
    tWideString w = gradeconverters_detail::Ascii(text);
    if (radix_ == 1 && Grouping() && !Symbols().ThousandsSeparator().empty())
        w = vorna::tRealConverter::InsertGrouping(w, Symbols().ThousandsSeparator()[0]);
    while (static_cast<std::int32_t>(w.size()) < Width())
        w.insert(w.begin(), u'0');
    if (SignDisplay() == 0 && !Symbols().PlusSign().empty()) {
        if (!w.empty() && w[0] == u'0')
            w[0] = Symbols().PlusSign()[0];
        else
            w.insert(w.begin(), Symbols().PlusSign()[0]);
    }
    return w;
}

tFormatError tRadixConverter::FromWideText(const tWideString& input)
{
    const tWideString text = gradeconverters_detail::Trim(input);
    if (text.empty())
        return tFormatError(20);
    if (!Symbols().MinusSign().empty() && text.find(Symbols().MinusSign()) != tWideString::npos)
        return tFormatError(20);
    const std::string narrow = gradeconverters_detail::Narrow(text);
    unsigned long v = 0;
    char rest[2] = {};
    const int read =
        std::sscanf(narrow.c_str(), radix_ == 0 ? "%lo%1s" : radix_ == 2 ? "%lx%1s" : "%lu%1s", &v, rest);
    if (read == 2)
        return tFormatError(1);
    if (read != 1 || (radix_ == 2 && narrow.size() > 8) || v > 0xffffffffUL)
        return tFormatError(20);
    value_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return tFormatError(0);
}

}  // namespace hobrin

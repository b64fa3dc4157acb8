#include "collector-editor/ui/tFieldFormatter.h"

#include "collector-editor/dcfile/DCTexts.h"
#include "collector-editor/values/tGradeConverters.h"
#include "coordsys/engine/geo_value_strings.h"
#include "coordsys/records/values/tAngleConverter.h"

#include <algorithm>
#include <cmath>

#include <cstdio>
#include <cstdlib>

namespace hobrin {

namespace fieldformatter_detail {

tCharString TrimRight(const tCharString& s)
{
    const std::size_t e = s.find_last_not_of(' ');
    return e == tCharString::npos ? tCharString() : s.substr(0, e + 1);
}

tCharString Trim(const tCharString& s)
{
    const std::size_t a = s.find_first_not_of(' ');
    return a == tCharString::npos ? tCharString() : TrimRight(s.substr(a));
}

}  // namespace fieldformatter_detail

namespace fieldformatter_detail {

constexpr double kDegreesToRadians = 0.017453292519943295;

std::unique_ptr<vorna::tAngleConverter> MakeAngle(int format, int decimals, int sign, bool fixed)
{
    auto c = std::make_unique<vorna::tAngleConverter>();
    c->DecimalFill(fixed ? 1 : 0);
    vorna::tFormatSymbols symbols;
    symbols.DegreeMark(u"\u00b0");
    c->SetSymbols(symbols);
    c->AngleFormat(format);
    c->DecimalPlaces(decimals);
    c->SignDisplay(sign);
    c->PlainParse(format == vorna::kAngleSignedDms ? 1 : 0);
    return c;
}

// Decimals, fixed decimals and sign display of the real types (the view's decimals for 2047 and
// 2048 and the types without a rule of their own).
struct RealForm {
    int decimals;
    bool fixed;
    int sign;
    double scale;
};

RealForm FormOf(int type, int viewDecimals)
{
    switch (type) {
    case 2051: return {0, false, 1, 1};
    case 2052: return {1, true, 1, 1};
    case 2053:
    case 2055: return {10, true, 2, 1};
    case 2054: return {8, true, 1, 1};
    case 2056: return {2, true, 1, 1};
    case 2057: return {1, true, 1, 1};
    case 2058: return {3, true, 1, 1000000};
    case 2059:
    case 2061:
    case 2062: return {1, true, 2, 1};
    case 2060: return {10, false, 1, 1};
    case 2063: return {0, true, 2, 1};
    default: return {viewDecimals, true, 1, 1};
    }
}

tCharString RealText(int type, double v, int viewDecimals)
{
    const RealForm form = FormOf(type, viewDecimals);
    vorna::tRealConverter c;
    c.SignDisplay(form.sign);
    c.DecimalFill(form.fixed ? 1 : 0);
    c.DecimalPlaces(form.decimals);
    c.DecimalFillSize(form.fixed ? form.decimals : 0);
    return vorna::ToNarrow(c.FormatReal(v * form.scale));
}

// Characters of UTF-8 text.
std::size_t Characters(const tCharString& s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

}  // namespace fieldformatter_detail

tFieldFormatter::tFieldFormatter(int decimals)
    : decimals_(decimals),
      angle_(fieldformatter_detail::MakeAngle(vorna::kAngleSignedDms, 1, 1, false)),
      latitude_(fieldformatter_detail::MakeAngle(vorna::kAngleLatitude, 5, 0, true)),
      longitude_(fieldformatter_detail::MakeAngle(vorna::kAngleLongitude, 5, 0, true)),
      grade_(std::make_unique<tGradePercentConverter>())
{
    grade_->DecimalPlaces(1);
    grade_->DecimalFill(1);
}

tFieldFormatter::~tFieldFormatter() = default;

vorna::tAngleConverter* tFieldFormatter::angleConverter(int type) const
{
    if (type >= 2041 && type <= 2044)
        return angle_.get();
    if (type == 2045)
        return latitude_.get();
    if (type == 2046)
        return longitude_.get();
    return nullptr;
}

tCharString tFieldFormatter::ValueMeaning(const tDCRecord& r, int i) const
{
    const tChoiceList* list = r.Definition().FieldCodeList(i);
    if (!list)
        return tCharString();
    return LoadText(list->TextIdOfValue(r.GetChoice(i)));
}

tCharString tFieldFormatter::EditMask(const tDCRecord& r, int i) const
{
    const int type = r.Definition().FieldType(i);
    const int w = std::max(1, r.Definition().FieldWidth(i));
    if ((type >= 2003 && type <= 2008) || (type >= 2010 && type <= 2014) || type == 2048 || type == 2053 ||
        type == 2055 || type == 2056 || (type >= 2059 && type <= 2063))
        return tCharString(static_cast<std::size_t>(w), 'N');
    if (type == 2018)
        return tCharString(static_cast<std::size_t>(w), 'B');
    if (type == 2031)
        return tCharString(60, 'a');
    if (type == 2032)
        return tCharString(100, 'a');
    if (type == 2045 || type == 2046)
        return tCharString(static_cast<std::size_t>(w + 1), 'a');
    if (type == 2022 || type == 2023 || type == 2024 || (type >= 2026 && type <= 2030) || (type >= 2034 && type <= 2038) ||
        (type >= 2041 && type <= 2044) || type == 2047 || (type >= 2049 && type <= 2052) || type == 2054 ||
        type == 2057 || type == 2058)
        return tCharString(static_cast<std::size_t>(w), 'a');
    return tCharString(20, 'a');
}

tCharString tFieldFormatter::EditText(const tDCRecord& r, int i) const
{
    const int type = r.Definition().FieldType(i);
    const int state = r.GetState(i);
    if (state == kDCStateBlank)
        return tCharString();
    if (type == kDCRecordCodeType) {
        tDCRecordCode code;
        code.FromNumber(r.GetInteger(i));
        return code.Text();
    }
    if (IsDCIntegerType(type))
        return DCIntegerText(r.GetInteger(i));
    if (type == kDCDerivationType)
        return r.GetText(i);
    if (IsDCTextType(type))
        return fieldformatter_detail::TrimRight(r.GetText(i));
    if (type == kDCCharChoiceType)
        return tCharString(1, static_cast<char>(r.GetChoice(i) & 0xff));
    if (type == kDCChoice2Type || type == kDCChoice3Type)
        return DCIntegerText(r.GetChoice(i));
    if (type == kDCNinesType && state == kDCStateNines)
        return tCharString(static_cast<std::size_t>(r.Definition().FieldWidth(i)), '9');
    if (IsDCRealType(type)) {
        const double v = r.GetReal(i);
        if (v == kDCNull)
            return tCharString();
        if (vorna::tAngleConverter* angle = angleConverter(type)) {
            angle->SetValue(v * fieldformatter_detail::kDegreesToRadians);
            return angle->AsText();
        }
        tCharString t = fieldformatter_detail::RealText(type, v, decimals_);
        if (type == kDCQualifiedType) {
            static const char qualifiers[] = {0, 0, '1', '2', '0', '4', '3'};
            const char q = state >= 2 && state <= 6 ? qualifiers[state] : 0;
            if (state >= 2 && state <= 4)
                return tCharString(1, q);
            if (q)
                t = tCharString(1, q) + " " + t;
        }
        return t;
    }
    return tCharString();
}

tCharString tFieldFormatter::DisplayText(const tDCRecord& r, int i) const
{
    const int type = i >= 0 && i < r.Definition().FieldCount() ? r.Definition().FieldType(i) : 0;
    const int state = i >= 0 && i < r.Definition().FieldCount() ? r.GetState(i) : 0;
    if (state == kDCStateBlank && type != kDCDerivationType && type != kDCRecordCodeType)
        return LoadText(40019);
    if (type == kDCNinesType || type == kDCQualifiedType) {
        switch (state) {
        case kDCStateNines: return LoadText(40009);
        case kDCStateQual1: return LoadText(40006);
        case kDCStateQual2: return LoadText(40007);
        case kDCStateQual0: return LoadText(40008);
        default: break;
        }
        const double v = r.GetReal(i);
        if (v == kDCNull)
            return tCharString();
        if (v <= 0)
            return LoadText(40008);
        return grade_->SetValue(tRatio(v, 100)), grade_->AsText();
    }
    if (type == 2044 && r.GetReal(i) != kDCNull) {
        const double seconds = std::floor(r.GetReal(i) * 3600 + 0.5);
        if (seconds == 0)
            return LoadText(40010);
        if (seconds == 648000)
            return LoadText(40011);
        if (seconds == 324000)
            return LoadText(40012);
        if (seconds == 972000)
            return LoadText(40013);
    }
    tCharString text = EditText(r, i);
    if ((type == kDCCharChoiceType || type == kDCChoice2Type || type == kDCChoice3Type) && !text.empty()) {
        const tCharString meaning = ValueMeaning(r, i);
        if (!meaning.empty())
            text += " " + meaning;
    }
    return text;
}

bool tFieldFormatter::Enter(tDCRecord& r, int i, const tCharString& input, tCharString& reason) const
{
    const tDCRecordDefinition& d = r.Definition();
    const int type = i >= 0 && i < d.FieldCount() ? d.FieldType(i) : 0;
    reason.clear();
    if (i < 1 || i >= d.FieldCount()) {
        reason = "The record has no such field.";
        return false;
    }
    if (type == kDCRecordCodeType || r.GetState(i) == kDCStateFixed) {
        reason = "The field cannot be changed.";
        return false;
    }
    const tCharString text = fieldformatter_detail::Trim(input);
    // Text longer than the field cannot be stored: it is refused, not cut.
    const int width = d.FieldWidth(i) + (type == 2045 || type == 2046 ? 1 : 0);
    if (type != kDCCharChoiceType && type != kDCChoice2Type && type != kDCChoice3Type &&
        fieldformatter_detail::Characters(text) > static_cast<std::size_t>(width)) {
        reason = "The text is longer than the field.";
        return false;
    }
    if (text.empty() && type != kDCDerivationType) {
        r.SetState(i, kDCStateBlank);
        if (IsDCRealType(type))
            r.SetReal(i, kDCNull);
        else if (IsDCIntegerType(type))
            r.SetInteger(i, 0);
        else if (IsDCTextType(type))
            r.SetText(i, tCharString());
        return true;
    }
    if (IsDCIntegerType(type)) {
        std::int32_t v = 0;
        if (!DCReadInteger(text, v)) {
            reason = "Number expected.";
            return false;
        }
        r.SetInteger(i, v);
    } else if (type == kDCDerivationType) {
        const tCharString code = DCFit(input, 2);
        if (code != "  " && DerivationCodeTextId(code) == 0) {
            reason = "Unknown derivation code.";
            return false;
        }
        r.SetText(i, code);
    } else if (IsDCTextType(type)) {
        r.SetText(i, fieldformatter_detail::TrimRight(input));
    } else if (type == kDCCharChoiceType || type == kDCChoice2Type || type == kDCChoice3Type) {
        const std::int16_t value = type == kDCCharChoiceType ? static_cast<std::int16_t>(static_cast<unsigned char>(text[0]))
                                                              : static_cast<std::int16_t>(std::atoi(text.c_str()));
        int index = 0;
        const tChoiceList* list = d.FieldCodeList(i);
        if (list && !list->FindValue(value, index)) {
            reason = "The value is not in the field's list.";
            return false;
        }
        r.SetChoice(i, value);
    } else if (IsDCRealType(type)) {
        double v = kDCNull;
        tCharString number = text;
        int state = kDCStateValue;
        if (type == kDCQualifiedType) {
            switch (text[0]) {
            case '0': state = kDCStateQual0; break;
            case '1': state = kDCStateQual1; break;
            case '2': state = kDCStateQual2; break;
            case '3': state = kDCStateQual3; break;
            case '4': state = kDCStateQual4; break;
            default: reason = "Qualifier 0 to 4 expected."; return false;
            }
            number = fieldformatter_detail::Trim(text.substr(1));
            if (state == kDCStateQual3 || state == kDCStateQual4) {
                if (number.empty() || !DCReadReal(number, v)) {
                    reason = "Number expected.";
                    return false;
                }
            } else {
                v = 0;
            }
        } else if (vorna::tAngleConverter* angle = angleConverter(type)) {
            if (angle->FromText(number).Failed() || angle->Value() == kDCNull) {
                reason = "Angle expected.";
                return false;
            }
            v = angle->Value() / fieldformatter_detail::kDegreesToRadians;
        } else if (!DCReadReal(number, v) || v == kDCNull) {
            reason = "Number expected.";
            return false;
        } else {
            v /= fieldformatter_detail::FormOf(type, decimals_).scale;
        }
        r.SetReal(i, v);
        r.SetState(i, state);
        return true;
    }
    r.SetState(i, kDCStateValue);
    return true;
}

}  // namespace hobrin

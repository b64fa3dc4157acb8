#include "collector-editor/ui/tFieldFormatter.h"

#include "collector-editor/dcfile/DCTexts.h"
#include "collector-editor/dcfile/tAntennaDefinitions.h"
#include "collector-editor/values/tGradeConverters.h"
#include "collector-editor/values/tStringOps.h"
#include "geodesy/engine/geo_value_strings.h"
#include "coordsys/records/values/tAngleConverter.h"

#include <algorithm>
#include <cmath>

#include <cstdio>
#include <cstdlib>

namespace hobrin {

namespace fieldformatter_detail {

// Blanks off one end or both, by the value library's trim.
tCharString TrimRight(const tCharString& s) { return hobrin::Trim(s, 1, " ", 1); }

tCharString Trim(const tCharString& s) { return hobrin::Trim(s, 2, " ", 1); }

}  // namespace fieldformatter_detail

namespace fieldformatter_detail {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr int kMethodType = 2025;   // the measurement method of an antenna
constexpr double kGradsToRadians = 0.015707963267948967;

// The field labelled with a text id: the entry index of its code in its list, the list's default
// entry for a code it does not hold; -1 without the field or its list.
int HeaderEntry(const tDCRecord& r, int label)
{
    int field = 0;
    if (!r.Definition().FindFieldByLabel(label, field))
        return -1;
    const tChoiceList* list = r.Definition().FieldCodeList(field);
    if (!list)
        return -1;
    int index = 0;
    if (!list->FindValue(r.GetChoice(field), index))
        index = list->DefaultIndex();
    return index;
}

std::unique_ptr<vorna::tAngleConverter> MakeAngle(int format, int decimals, int sign, bool fixed)
{
    auto c = std::make_unique<vorna::tAngleConverter>();
    c->DecimalFill(fixed ? 1 : 0);
    vorna::tFormatSymbols symbols;
    symbols.DegreeMark(u"\u00b0");
    // The hemisphere letters are the first characters of the editor's texts 40135 to 40138.
    const auto letter = [](int id, char16_t fallback) {
        const tCharString text = LoadText(id);
        return std::u16string(1, text.empty() ? fallback : static_cast<char16_t>(static_cast<unsigned char>(text[0])));
    };
    symbols.North(letter(40135, u'N'));
    symbols.South(letter(40136, u'S'));
    symbols.East(letter(40137, u'E'));
    symbols.West(letter(40138, u'W'));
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

RealForm FormOf(int type, int viewDecimals, int decimalsC)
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
    case 2060: return {decimalsC, false, 1, 1};
    case 2063: return {0, true, 2, 1};
    default: return {viewDecimals, true, 1, 1};
    }
}

tCharString RealText(int type, double v, int viewDecimals, int decimalsC)
{
    const RealForm form = FormOf(type, viewDecimals, decimalsC);
    vorna::tRealConverter c;
    c.SignDisplay(form.sign);
    c.DecimalFill(form.fixed ? 1 : 0);
    c.DecimalPlaces(form.decimals);
    c.DecimalFillSize(form.fixed ? form.decimals : 0);
    return vorna::ToNarrow(c.FormatReal(v * form.scale));
}

bool IsAngleType(int type) { return type >= 2041 && type <= 2046; }

std::size_t Characters(const tCharString& s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

}  // namespace fieldformatter_detail

tFieldFormatter::tFieldFormatter()
    : angle_(fieldformatter_detail::MakeAngle(vorna::kAngleSignedDms, 3, 1, false)),
      plain_(fieldformatter_detail::MakeAngle(vorna::kAngleSignedDms, 5, 1, false)),
      grads_(fieldformatter_detail::MakeAngle(vorna::kAngleGrads, 2, 1, true)),
      latitude_(fieldformatter_detail::MakeAngle(vorna::kAngleLatitude, 5, 0, true)),
      longitude_(fieldformatter_detail::MakeAngle(vorna::kAngleLongitude, 5, 0, true)),
      grade_(std::make_unique<tGradePercentConverter>()),
      ratio_(std::make_unique<tGradeRatioConverter>())
{
    grads_->PlainParse(1);
    grade_->DecimalPlaces(1);
    grade_->DecimalFill(1);
    ratio_->DecimalPlaces(3);
    ratio_->DecimalFill(1);
    ratio_->RatioType(0);
    ApplySettings();
}

tFieldFormatter::~tFieldFormatter() = default;

void tFieldFormatter::UseSettings(tViewSettings* settings)
{
    settings_ = settings ? settings : &own_;
    ApplySettings();
}

void tFieldFormatter::ApplySettings()
{
    decimalsB_ = settings_->decimalsB;
    decimalsC_ = settings_->decimalsC;
    gradeAsRatio_ = settings_->choiceD == 0;
}

void tFieldFormatter::ReadHeaderSettings(const tDCRecord& record0)
{
    const int unit = fieldformatter_detail::HeaderEntry(record0, 599);
    if (unit >= 0) {
        settings_->unitKind = unit;
        settings_->SetDecimalsA(settings_->decimalsA);
    }
    const int optionE = fieldformatter_detail::HeaderEntry(record0, 615);
    if (optionE >= 0)
        settings_->optionE = optionE;
    const int order = fieldformatter_detail::HeaderEntry(record0, 631);
    if (order >= 0)
        settings_->coordinateOrder = order;
    ApplySettings();
}

bool tFieldFormatter::inGrads(int type) const
{
    return (type == 2041 || type == 2042 || type == 2044) && (settings_->unitKind == 1 || settings_->unitKind == 2);
}

vorna::tAngleConverter* tFieldFormatter::angleConverter(int type) const
{
    // Angles in the file's unit: decimals A (6 for type 2042), in grads with fixed decimals or
    // in degrees, minutes and seconds without.
    if (type == 2041 || type == 2042 || type == 2044) {
        vorna::tAngleConverter* c = inGrads(type) ? grads_.get() : angle_.get();
        const int n = type == 2042 ? 6 : settings_->decimalsA;
        c->DecimalPlaces(n);
        return c;
    }
    if (type == 2043)
        return plain_.get();
    if (type == 2045)
        return latitude_.get();
    if (type == 2046)
        return longitude_.get();
    return nullptr;
}

double tFieldFormatter::toRadians(int type, double v) const
{
    if (v == kDCNull)
        return v;
    return v * (inGrads(type) ? fieldformatter_detail::kGradsToRadians : fieldformatter_detail::kDegreesToRadians);
}

double tFieldFormatter::fromRadians(int type, double v) const
{
    if (v == kDCNull)
        return v;
    return v / (inGrads(type) ? fieldformatter_detail::kGradsToRadians : fieldformatter_detail::kDegreesToRadians);
}

tCharString tFieldFormatter::ValueMeaning(const tDCRecord& r, int i) const
{
    const tChoiceList* list = r.Definition().FieldCodeList(i);
    if (!list)
        return tCharString();
    return LoadText(list->TextIdOfValue(r.GetChoice(i)));
}

tCharString tFieldFormatter::EditText(const tDCRecord& r, int i) const
{
    const int type = r.Definition().FieldType(i);
    const int state = r.GetState(i);
    // The record code and the derivation code are what they are, whatever the field's state.
    if (type == kDCRecordCodeType) {
        tDCRecordCode code;
        code.FromNumber(r.GetInteger(i));
        return code.Text();
    }
    if (type == kDCDerivationType)
        return r.GetText(i);
    if (state == kDCStateBlank)
        return tCharString();
    if (IsDCIntegerType(type))
        return DCIntegerText(r.GetInteger(i));
    if (IsDCTextType(type))
        return fieldformatter_detail::Trim(r.GetText(i));
    if (type == kDCCharChoiceType)
        return tCharString(1, static_cast<char>(r.GetChoice(i) & 0xff));
    if (type == kDCChoice2Type || type == kDCChoice3Type)
        return DCIntegerText(r.GetChoice(i));
    if (type == kDCNinesType || type == kDCQualifiedType)
        return gradeText(r, i);
    if (IsDCRealType(type)) {
        const double v = r.GetReal(i);
        if (v == kDCNull)
            return tCharString();
        if (vorna::tAngleConverter* angle = angleConverter(type)) {
            angle->SetValue(toRadians(type, v));
            return angle->AsText();
        }
        return fieldformatter_detail::RealText(type, v, decimalsB_, decimalsC_);
    }
    return tCharString();
}

tCharString tFieldFormatter::gradeText(const tDCRecord& r, int i) const
{
    switch (r.GetState(i)) {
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
    if (gradeAsRatio_) {
        ratio_->SetValue(tRatio(v, 100));
        return ratio_->AsText();
    }
    grade_->SetValue(tRatio(v, 100));
    return grade_->AsText();
}

tCharString tFieldFormatter::DisplayText(const tDCRecord& r, int i) const
{
    const int type = i >= 0 && i < r.Definition().FieldCount() ? r.Definition().FieldType(i) : 0;
    const int state = i >= 0 && i < r.Definition().FieldCount() ? r.GetState(i) : 0;
    // The record code field shows the record type's name.
    if (type == kDCRecordCodeType)
        return RecordName(r.Definition().RecordNumber());
    if (state == kDCStateBlank && type != kDCDerivationType)
        return LoadText(40019);
    if (type == kDCNinesType || type == kDCQualifiedType)
        return gradeText(r, i);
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
    if (type == fieldformatter_detail::kMethodType)
        return methodText(r, i);
    tCharString text = EditText(r, i);
    if ((type == kDCCharChoiceType || type == kDCChoice2Type || type == kDCChoice3Type) && !text.empty()) {
        // A code its list does not hold is shown with the note that it is unknown.
        int index = 0;
        const tChoiceList* list = r.Definition().FieldCodeList(i);
        if (list && !list->FindValue(r.GetChoice(i), index))
            return text + LoadText(40003);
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
    // Typing back the text the field already shows changes nothing (a rounded value stays).
    if (type != kDCCharChoiceType && type != kDCChoice2Type && type != kDCChoice3Type && input == EditText(r, i))
        return true;
    if (type == kDCRecordCodeType || r.GetState(i) == kDCStateFixed) {
        reason = "The field cannot be changed.";
        return false;
    }
    if (type == kDCNinesType || type == kDCQualifiedType)
        return enterGrade(r, i, input, reason);
    const tCharString text = fieldformatter_detail::Trim(input);
    // Text longer than the field cannot be stored: it is refused, not cut. An angle is stored as
    // a number written to the field's width, so its typed form (degrees, minutes and seconds with
    // their marks) may be longer.
    const int width = d.FieldWidth(i) + (type == 2045 || type == 2046 ? 1 : 0);
    if (type != kDCCharChoiceType && type != kDCChoice2Type && type != kDCChoice3Type &&
        !fieldformatter_detail::IsAngleType(type) &&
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
        // Exactly two characters: a code of the table, or the blank code when the record's list
        // offers it (the cell's mask takes no spaces, so the editor gives the blank code as an
        // empty text).
        const tCharString code = input.empty() ? tCharString("  ") : input;
        int blank = 0;
        const tChoiceList* list = d.FieldCodeList(i);
        const bool blankOffered = code == "  " && list && list->FindValue(PackCode2("  "), blank);
        if (code.size() != 2 || (!blankOffered && DerivationCodeTextId(code) == 0)) {
            reason = "Unknown derivation code.";
            return false;
        }
        r.SetText(i, code);
    } else if (IsDCTextType(type)) {
        // Brackets, braces, percent and equals signs have meanings of their own in DC files.
        if (input.find_first_of("{}()[]%=") != tCharString::npos) {
            reason = "The text cannot hold any of {}()[]%=.";
            return false;
        }
        tCharString stored = fieldformatter_detail::TrimRight(input);
        // Point names stand right-justified in their field.
        if (type == kDCPointNameType && static_cast<int>(stored.size()) < d.FieldWidth(i))
            stored.insert(0, static_cast<std::size_t>(d.FieldWidth(i)) - stored.size(), ' ');
        r.SetText(i, stored);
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
        if (type == kDCChoice2Type || type == kDCChoice3Type)
            enterAntenna(r, i, list, index);
    } else if (IsDCRealType(type)) {
        double v = kDCNull;
        const tCharString& number = text;
        if (vorna::tAngleConverter* angle = angleConverter(type)) {
            // The converter's forms: in degrees a number with a decimal point is the packed
            // degrees.minutesseconds (87.1530 is 87 15 30), in grads a decimal number of grads.
            if (angle->FromText(number).Failed() || angle->Value() == kDCNull) {
                reason = AngleForms(type);
                return false;
            } else {
                v = fromRadians(type, angle->Value());
            }
        } else if (!DCReadReal(number, v) || v == kDCNull) {
            reason = "Number expected.";
            return false;
        } else {
            v /= fieldformatter_detail::FormOf(type, decimalsB_, decimalsC_).scale;
        }
        r.SetReal(i, v);
        r.SetState(i, kDCStateValue);
        return true;
    }
    r.SetState(i, kDCStateValue);
    return true;
}

bool tFieldFormatter::enterGrade(tDCRecord& r, int i, const tCharString& input, tCharString& reason) const
{
    const tCharString text = fieldformatter_detail::Trim(input);
    if (text.empty()) {
        r.SetReal(i, kDCNull);
        r.SetState(i, kDCStateBlank);
        return true;
    }
    // The texts of the special states, in the spellings the grid shows and their other ones.
    const struct {
        int textId, state;
    } special[] = {{40009, kDCStateNines}, {40006, kDCStateQual1}, {40014, kDCStateQual1},
                   {40007, kDCStateQual2}, {40015, kDCStateQual2}, {40008, kDCStateQual0}};
    // A type 2049 field is written as a number or as nines: the vertical and overhanging states
    // would not survive a save, so they are not taken there.
    const bool ninesField = r.Definition().FieldType(i) == kDCNinesType;
    for (const auto& s : special) {
        if (ninesField && (s.state == kDCStateQual1 || s.state == kDCStateQual2))
            continue;
        const tCharString name = LoadText(s.textId);
        if (!name.empty() && name == text) {
            r.SetReal(i, 0.0);
            r.SetState(i, s.state);
            return true;
        }
    }
    if (fieldformatter_detail::Characters(text) > static_cast<std::size_t>(r.Definition().FieldWidth(i))) {
        reason = "The text is longer than the field.";
        return false;
    }
    if (gradeAsRatio_) {
        if (ratio_->FromText(text).Failed() || ratio_->Value().IsNull()) {
            reason = "Grade expected.";
            return false;
        }
        const tRatio parsed = ratio_->Value();
        if (parsed.Vertical() != 0 && parsed.Horizontal() != 0) {
            const tRatio scaled = parsed.ScaledToHorizontal(100);
            ratio_->SetValue(scaled);
            r.SetReal(i, scaled.Vertical());
            r.SetState(i, kDCStateQual4);
        } else {
            r.SetReal(i, 0.0);
            r.SetState(i, kDCStateQual0);
        }
        return true;
    }
    if (grade_->FromText(text).Failed() || grade_->Value().IsNull()) {
        reason = "Grade expected.";
        return false;
    }
    const double vertical = grade_->Value().Vertical();
    r.SetReal(i, vertical);
    r.SetState(i, vertical != 0 ? kDCStateQual3 : kDCStateQual0);
    return true;
}

tCharString tFieldFormatter::methodText(const tDCRecord& r, int i) const
{
    const tCharString text = r.GetText(i);
    const char c = text.empty() ? ' ' : text[0];
    if (c == ' ')
        return LoadText(2095);
    if (c >= '0' && c <= '9' && i > 0) {
        std::vector<tAntennaEntry> methods;
        tAntennaDefinitions().ListMethods(r.GetChoice(i - 1), methods);
        for (const tAntennaEntry& m : methods)
            if (m.number == c - '0')
                return m.name;
    }
    return LoadText(40019);
}

void tFieldFormatter::enterAntenna(tDCRecord& r, int i, const tChoiceList* list, int index) const
{
    // The antenna type brings its default method, its name and, when the definitions know them,
    // the offsets of that method, which then cannot be edited.
    const tDCRecordDefinition& d = r.Definition();
    if (!list || i + 6 >= d.FieldCount() || d.FieldType(i + 1) != fieldformatter_detail::kMethodType)
        return;
    const tAntennaDefinitions antennas;
    const int type = r.GetChoice(i);
    const int method = antennas.DefaultMethod(type);
    r.SetText(i + 1, tCharString(1, static_cast<char>('0' + method)));
    r.SetState(i + 1, kDCStateValue);
    if (IsDCTextType(d.FieldType(i + 2))) {
        r.SetText(i + 2, list->TextAt(index));
        r.SetState(i + 2, kDCStateValue);
    }
    double offsets[3] = {0, 0, 0};
    const bool known = antennas.MethodOffsets(type, method, offsets[0], offsets[1], offsets[2]) != 0;
    for (int k = 0; k < 3; ++k) {
        r.SetReal(i + 4 + k, known ? offsets[k] : 0.0);
        r.SetState(i + 4 + k, known ? kDCStateFixed : kDCStateBlank);
    }
}

tCharString tFieldFormatter::AngleForms(int type) const
{
    if (type == 2045)
        return "Latitude expected, as 45\u00b030'15.5\"N or 45 30 15.5 N.";
    if (type == 2046)
        return "Longitude expected, as 75\u00b015'00\"W or 75 15 0 W.";
    if (inGrads(type))
        return "Angle expected in grads, as 126.3457.";
    return "Angle expected: degrees, minutes and seconds as 114\u00b030'15.5\" or 114 30 15.5, or one number "
           "packed as degrees.minutesseconds, 114.30155.";
}

std::string tFieldFormatter::EditMask(const tDCRecord& r, int i) const
{
    const tDCRecordDefinition& d = r.Definition();
    const int type = i >= 0 && i < d.FieldCount() ? d.FieldType(i) : 0;
    const std::size_t w = static_cast<std::size_t>(std::max(0, i >= 0 && i < d.FieldCount() ? d.FieldWidth(i) : 0));
    // Digits and the decimal point for the integers and the unsigned reals. The reals of types
    // 2048, 2056 and 2060 may be negative, which the "N" class would refuse: they take any
    // character and are read by their converters. (The view edits a value its mask would not take,
    // such as a negative integer, without the mask.)
    if ((type >= 2003 && type <= 2008) || (type >= 2010 && type <= 2014) || type == 2053 || type == 2055 ||
        type == 2059 || (type >= 2061 && type <= 2063))
        return std::string(w, 'N');
    if (type == 2048 || type == 2056 || type == 2060)
        return std::string(w, 'a');
    if (type == kDCDerivationType)
        return std::string(w, 'B');
    if (type == 2031)
        return std::string(60, 'a');
    if (type == 2032)
        return std::string(100, 'a');
    // Angles are typed in any of their forms, which are longer than the stored number.
    if (fieldformatter_detail::IsAngleType(type))
        return std::string(std::max<std::size_t>(w + 1, 24), 'a');
    if ((type >= 2022 && type <= 2024) || (type >= 2026 && type <= 2030) || (type >= 2034 && type <= 2038) ||
        type == 2047 || (type >= 2049 && type <= 2052) || type == 2054 ||
        type == 2057 || type == 2058)
        return std::string(w, 'a');
    return std::string(20, 'a');
}

}  // namespace hobrin

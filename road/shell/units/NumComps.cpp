/*
 * Implements edit boxes that keep a typed value beside their text. Derived classes convert with
 * ValueToText and TextToValue, which the base class drives through ShowValue and Synchronise;
 * lastShown_ records the text at which value and display last agreed. Reading a value can
 * therefore parse, rewrite the text or throw EConvertError, and the numeric Validate methods turn
 * that exception into a report and a false result. InvalidAction decides whether a report moves
 * the focus, shows a message or does both. SetProperty takes over stored form properties, and
 * RegisterNumComps announces the classes by name.
 */
#include "road/shell/units/NumComps.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "road/shell/units/RoadTypes.h"
#include "road/shell/units/SysDat.h"
#include "road/shell/VesqorSeams.h"

#include <string_view>
#include <cmath>

namespace {

// A text inserted into a message that is formatted afterwards: its "%" are no directives.
std::string NumEscapePercent(const std::string& s)
{
    std::string r;
    for (char c : s) {
        r += c;
        if (c == '%')
            r += '%';
    }
    return r;
}

// A lone sign counts as empty, so a number that was only begun reads as 0 instead of raising an
// error.
bool NumIsEmptyNumber(const std::string& t) { return t.empty() || t == "+" || t == "-"; }

constexpr long double NumRatioInfinity = 99999999.999L;

} // namespace

// ---- TBasicEdit ----

TBasicEdit::TBasicEdit(TComponent* owner) : TEdit(owner), FieldType(ed_fixed_fld) {}

// Works in two steps: strings replace the marks %1, %2 and so on, then the result is formatted
// with fmtArgs. A string may itself be a directive: "Bad: %1" with "%s" becomes "Bad: %s", which
// then takes the typed argument. Strings meant literally need their percent signs doubled
// beforehand. Only the first occurrence of each mark is replaced.
std::string TBasicEdit::ExpandMessage(const std::string& templ, const std::vector<std::string>& strings,
                                      const std::vector<TFormatArg>& fmtArgs)
{
    std::string t = templ;
    for (size_t i = 0; i < strings.size(); ++i) {
        const std::string mark = "%" + std::to_string(i + 1);
        const size_t p = t.find(mark);
        if (p != std::string::npos)
            t.replace(p, mark.size(), strings[i]);
    }
    try {
        return FormatTypedArgs(t, fmtArgs);
    } catch (const EConvertError&) {
        // A template the formatter cannot take is shown as it stands.
        return t;
    }
}

std::string TBasicEdit::GetInvalidMessage()
{
    const std::string templ = ErrorMsg.empty() ? LoadLangString(static_cast<unsigned>(badText_)) : ErrorMsg;
    // The user's text goes in as a typed argument, not as an insert, so a "%" typed into the field
    // is not read as a directive.
    return ExpandMessage(templ, {"%s"}, {Text()});
}

void TBasicEdit::ReportInvalid()
{
    // The focus moves before the message opens, so the field to correct is already the active one
    // when the box closes.
    if (InvalidAction & iaGainFocus)
        SetFocus();
    if (InvalidAction & iaDisplayMessage)
        MessageDlg(GetInvalidMessage(), mtInformation, mbOK, 0);
}

void TBasicEdit::ReportOutOfRange()
{
    // Enabled is checked here because SetFocus would bring the field's tab page to the front even
    // if the field could not take the focus.
    if ((InvalidAction & iaGainFocus) && Enabled())
        SetFocus();
    if (InvalidAction & iaDisplayMessage)
        MessageDlg(GetRangeMessage(), mtInformation, mbOK, 0);
}

// These three set only the text. The stored value follows at the next Synchronise, which notices
// that the text differs from lastShown_.
void TBasicEdit::SetAsFloat(long double value) { SetText(FloatToStrGeneral(value, 15)); }
void TBasicEdit::SetAsInteger(long long value) { SetText(std::to_string(value)); }
void TBasicEdit::SetAsText(const std::string& text) { SetText(text); }

bool TBasicEdit::ValidateQuiet()
{
    // With no actions set, Validate reports nothing. The old setting has to come back on both ways
    // out, or the field would stay silent for good. Validate may still tidy the text while reading
    // it.
    const TInvalidActions saved = InvalidAction;
    InvalidAction = 0;
    bool ok = false;
    try {
        ok = Validate();
    } catch (...) {
        InvalidAction = saved;
        throw;
    }
    InvalidAction = saved;
    return ok;
}

void TBasicEdit::SaveValue()
{
    // An invalid entry is not saved; an earlier saved state then remains in place.
    if (ValidateQuiet()) {
        savedText_ = Text();
        saved_ = true;
    }
}

void TBasicEdit::RestoreValue()
{
    if (!saved_)
        return;
    SetText(savedText_);
    // A saved state can be restored once only; a further call does nothing until the next save.
    saved_ = false;
}

// Writes the stored value, so typed text that has not been read yet is overwritten.
void TBasicEdit::Redisplay()
{
    try {
        ShowValue();
    } catch (const Exception&) {
        // A text that cannot be shown in the new units stays as it was.
    }
}

void TBasicEdit::Synchronise()
{
    // An unchanged text is not parsed again, because the display is rounded: a value of 1.23456
    // shown as "1.23" keeps all its digits until the user edits the field.
    if (Text() == lastShown_)
        return;
    if (OnRemoveExtraFormat) {
        std::string t = Text();
        OnRemoveExtraFormat(t);
        SetText(t);
    }
    TextToValue();
    // Taken after the conversion, which may have tidied the text. If the conversion throws, this
    // line is not reached and the next read tries again.
    lastShown_ = Text();
}

void TBasicEdit::ShowValue()
{
    ValueToText();
    if (OnAddExtraFormat) {
        std::string t = Text();
        OnAddExtraFormat(t);
        SetText(t);
    }
    // Recorded after the extra format has been added, so the decorated text counts as unchanged
    // and is not parsed.
    lastShown_ = Text();
}

// Returns the text without outer blanks and thousand separators and also puts it back into the
// field: with "," as separator, "1,234" becomes "1234". Reading a value can thus change what the
// user sees.
std::string TBasicEdit::CleanNumberText()
{
    std::string t = Trim(Text());
    std::string r;
    for (char c : t)
        if (c != ThousandSeparator)
            r += c;
    // Skipped when nothing changed, which avoids a needless text update.
    if (r != Text())
        SetText(r);
    return r;
}

void TBasicEdit::SetFocus()
{
    // A field on a hidden page cannot take the focus, so the nearest tab sheet above it is
    // activated first. The walk ends at the first sheet or form, so of nested page controls only
    // the innermost is switched.
    for (TWinControl* p = Parent(); p; p = p->Parent()) {
        if (TTabSheet* sheet = dynamic_cast<TTabSheet*>(p)) {
            if (sheet->PageControl())
                sheet->PageControl()->SetActivePage(sheet);
            break;
        }
        if (dynamic_cast<TCustomForm*>(p))
            break;
    }
    if (CanFocus())
        TEdit::SetFocus();
}

void TBasicEdit::DoEnter()
{
    EnterCheck();
    TEdit::DoEnter();
}

void TBasicEdit::DoExit()
{
    // Comes before the inherited part, so that an exit handler called from there meets the checked
    // and reformatted text.
    ExitCheck();
    TEdit::DoExit();
}

void TBasicEdit::EnabledChanged()
{
    TEdit::EnabledChanged();
    SetColor(Enabled() ? clWindow : clBtnFace);
}

namespace {

field_types NumFieldTypeOf(const TPropValue& v)
{
    // Accepts the type as a number in range or, below, by its name; a number out of range ends in
    // the exception.
    if (v.kind == TPropValue::Integer && v.integer >= 0 && v.integer < FieldTypeCount)
        return static_cast<field_types>(v.integer);
    for (int i = 0; i < FieldTypeCount; ++i)
        if (v.AsString() == FieldTypeName(static_cast<field_types>(i)))
            return static_cast<field_types>(i);
    throw EReadError("Invalid property value: unknown field type " + v.text);
}

} // namespace

bool TBasicEdit::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "InvalidAction") {
        if (value.kind != TPropValue::Set)
            throw EReadError("Invalid property value: a set expected");
        // The stored set replaces the current one, so an empty set switches both actions off.
        InvalidAction = 0;
        for (const std::string& i : value.items) {
            if (i == "iaDisplayMessage")
                InvalidAction |= iaDisplayMessage;
            else if (i == "iaGainFocus")
                InvalidAction |= iaGainFocus;
            else
                throw EReadError("Invalid property value: unknown action " + i);
        }
    } else if (std::string_view(name) == "ErrorMsg")
        ErrorMsg = value.AsString();
    else if (std::string_view(name) == "FieldType")
        FieldType = NumFieldTypeOf(value);
    else if (std::string_view(name) == "FFIAble")
        FFIAble = value.AsBool();
    else if (std::string_view(name) == "FFIGroup")
        FFIGroup = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "OnAddExtraFormat")
        OnAddExtraFormat = EventOf<TOnApplicationFormatEvent>(value);
    else if (std::string_view(name) == "OnRemoveExtraFormat")
        OnRemoveExtraFormat = EventOf<TOnApplicationFormatEvent>(value);
    else
        return TEdit::SetProperty(name, value);
    return true;
}

// ---- Text and point name edits ----

TTextEdit::TTextEdit(TComponent* owner) : TBasicEdit(owner)
{
    FieldType = ed_alphanum_fld;
    badText_ = 20758;
}

std::string TTextEdit::Value()
{
    // At design time the stored value is returned as it is and the text is not read.
    if (!Designing())
        Synchronise();
    return value_;
}

void TTextEdit::SetValue(const std::string& value)
{
    value_ = value;
    ShowValue();
}

void TTextEdit::ValueToText() { SetText(value_); }
void TTextEdit::TextToValue() { value_ = Text(); }

void TTextEdit::SaveValue()
{
    if (ValidateQuiet()) {
        // Keeps the value rather than the text as the base class does; restoring goes through
        // SetValue and formats it afresh.
        savedValue_ = Value();
        saved_ = true;
    }
}

void TTextEdit::RestoreValue()
{
    if (!saved_)
        return;
    SetValue(savedValue_);
    saved_ = false;
}

bool TTextEdit::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Value") {
        value_ = value.AsString();
        // Does not go through ShowValue, so OnAddExtraFormat is not called here; lastShown_ must
        // then be set by hand to mark text and value as equal.
        SetText(value_);
        lastShown_ = Text();
        return true;
    }
    return TBasicEdit::SetProperty(name, value);
}

TPointNameEdit::TPointNameEdit(TComponent* owner) : TTextEdit(owner)
{
    FieldType = ed_existpt_name_fld;
    badText_ = 21784;
}

void TPointNameEdit::ValueToText()
{
    // Removes trailing spaces only. For a name of nothing but spaces the search gives npos, and
    // npos + 1 wraps to 0, which yields an empty text.
    SetText(TrimRight(value_) == value_ ? value_ : value_.substr(0, value_.find_last_not_of(' ') + 1));
}

void TPointNameEdit::TextToValue()
{
    const std::string& t = Text();
    // Leading spaces belong to the name and stay.
    const size_t e = t.find_last_not_of(' ');
    value_ = e == std::string::npos ? std::string() : t.substr(0, e + 1);
}

bool TPointNameEdit::Validate()
{
    const std::string name = Value();
    // With no PointNameExists function installed, every name is accepted.
    if (VesqorSeams().PointNameExists && !VesqorSeams().PointNameExists(name)) {
        ReportInvalid();
        return false;
    }
    return true;
}

// ---- Integer edits ----

TIntegerEdit::TIntegerEdit(TComponent* owner) : TBasicEdit(owner)
{
    FieldType = ed_integ_fld;
    badText_ = 20760;
    rangeText_ = 22051;
    // During construction virtual calls resolve to this class, so its own ValueToText fills the
    // field with the starting value.
    ShowValue();
}

long long TIntegerEdit::Value()
{
    if (!Designing())
        Synchronise();
    return value_;
}

void TIntegerEdit::SetValue(long long value)
{
    value_ = value;
    ShowValue();
}

void TIntegerEdit::ValueToText() { SetText(std::to_string(value_)); }

void TIntegerEdit::TextToValue()
{
    const std::string t = CleanNumberText();
    // A cleared field means 0, not an error.
    if (NumIsEmptyNumber(t)) {
        value_ = 0;
        return;
    }
    try {
        value_ = StrToInt(t);
    } catch (const EConvertError& e) {
        // At design time the message names the component, so that the faulty property can be
        // found. In both cases value_ keeps its old content.
        if (Designing())
            throw EConvertError("Property (in " + Name() + ") has a bad value (" + t + ")\n\r" + e.what());
        throw;
    }
}

std::string TIntegerEdit::GetRangeMessage()
{
    // The marks are replaced by "%d" directives, which then take the limits: "%1 to %2" becomes
    // "%d to %d" and, for 1 and 99, "1 to 99".
    return ExpandMessage(LoadLangString(static_cast<unsigned>(rangeText_)), {"%d", "%d"},
                         {static_cast<long long>(MinValue), static_cast<long long>(MaxValue)});
}

bool TIntegerEdit::Validate()
{
    long long v = 0;
    try {
        v = Value();
    } catch (const EConvertError&) {
        ReportInvalid();
        return false;
    }
    // Both limits are themselves allowed.
    if (v < MinValue || v > MaxValue) {
        ReportOutOfRange();
        return false;
    }
    return true;
}

void TIntegerEdit::ExitCheck()
{
    try {
        // Looks like a no-op but normalises the display: "007" is read as 7 and written back as
        // "7".
        SetValue(Value());
    } catch (const Exception&) {
        // A bad text stays as typed.
    }
}

void TIntegerEdit::SaveValue()
{
    if (ValidateQuiet()) {
        savedValue_ = Value();
        saved_ = true;
    }
}

void TIntegerEdit::RestoreValue()
{
    if (!saved_)
        return;
    SetValue(savedValue_);
    saved_ = false;
}

bool TIntegerEdit::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "MinValue")
        MinValue = value.AsInteger();
    else if (std::string_view(name) == "MaxValue")
        MaxValue = value.AsInteger();
    else if (std::string_view(name) == "Value")
        SetValue(value.AsInteger());
    else
        return TBasicEdit::SetProperty(name, value);
    return true;
}

// ---- Float edits ----

TFloatEdit::TFloatEdit(TComponent* owner) : TBasicEdit(owner)
{
    FieldType = ed_fixed_fld;
    badText_ = 20760;
    rangeText_ = 22051;
    zeroBigText_ = 22052;
    zeroText_ = 22053;
}

void TFloatEdit::SetDecimalPlaces(int places)
{
    // More than 15 places are refused and the previous setting stays.
    if (places > 15)
        return;
    decimals_ = places;
    try {
        ShowValue();
    } catch (const Exception&) {
    }
}

void TFloatEdit::ReportNull()
{
    if (InvalidAction & iaGainFocus)
        SetFocus();
    if (InvalidAction & iaDisplayMessage)
        MessageDlg(LoadLangString(static_cast<unsigned>(nullText_)), mtInformation, mbOK, 0);
}

void TFloatEdit::SetValue(long double value)
{
    value_ = value;
    ShowValue();
}

long double TFloatEdit::GetValue()
{
    // The text is not read while the form is loading, because Loaded has yet to write the value
    // into it. Unlike the integer field, this one does read its text at design time.
    if (!Loading())
        Synchronise();
    return value_;
}

void TFloatEdit::ValueToText() { SetText(FloatToStrFixed(DecimalPlaces(), value_)); }

// Converts without touching value_, so a gradient can read both sides of a ratio with it. Empty
// text gives 0 and "?" the null value.
long double TFloatEdit::ReadNumber(const std::string& cleaned) const
{
    if (NumIsEmptyNumber(cleaned))
        return 0;
    if (cleaned == "?")
        return RoadNull;
    try {
        return StrToFloat(cleaned);
    } catch (const EConvertError& e) {
        if (Designing())
            throw EConvertError("Property (in " + Name() + ") has a bad value (" + cleaned + ")\n\r" + e.what());
        throw;
    }
}

void TFloatEdit::TextToValue() { value_ = ReadNumber(CleanNumberText()); }

std::string TFloatEdit::BoundText(long double bound) const
{
    // The "*" takes the number of places from the first argument; the bound is the second.
    return FormatTypedArgs("%.*f", {static_cast<long long>(DecimalPlaces()), bound});
}

std::string TFloatEdit::GetRangeMessage()
{
    // A minimum within 0.005 of zero counts as zero, and a maximum above 999999 as no real limit.
    // Limits of 0 and 2000000 give a text without numbers, 0 and 100 one with the maximum only,
    // and 5 and 100 one with both.
    if (std::fabs(MinValue) <= 0.005L && MaxValue > 999999)
        return LoadLangString(static_cast<unsigned>(zeroBigText_));
    if (std::fabs(MinValue) <= 0.005L)
        return ExpandMessage(LoadLangString(static_cast<unsigned>(zeroText_)), {NumEscapePercent(BoundText(MaxValue))}, {});
    // The limits are already formatted and may end in "%", as gradients do; doubling keeps the
    // sign through the format pass.
    return ExpandMessage(LoadLangString(static_cast<unsigned>(rangeText_)),
                         {NumEscapePercent(BoundText(MinValue)), NumEscapePercent(BoundText(MaxValue))}, {});
}

bool TFloatEdit::Validate()
{
    long double v = 0;
    try {
        v = GetValue();
    } catch (const EConvertError&) {
        ReportInvalid();
        return false;
    }
    // Tested before the limits: a null value is no number to compare and has its own message.
    if (IsRoadNull(v)) {
        ReportNull();
        return false;
    }
    if (v < MinValue || v > MaxValue) {
        ReportOutOfRange();
        return false;
    }
    return true;
}

void TFloatEdit::ExitCheck()
{
    try {
        // Rewrites the display but not the precision: with two places, a typed 1.2345 is shown as
        // "1.23" while value_ stays 1.2345, because lastShown_ then matches the text.
        SetValue(GetValue());
    } catch (const Exception&) {
        // A bad text stays as typed.
    }
}

void TFloatEdit::SaveValue()
{
    if (ValidateQuiet()) {
        savedValue_ = GetValue();
        saved_ = true;
    }
}

void TFloatEdit::RestoreValue()
{
    if (!saved_)
        return;
    SetValue(savedValue_);
    saved_ = false;
}

void TFloatEdit::Loaded()
{
    TBasicEdit::Loaded();
    // The value is shown in the kind's format, without a change event.
    TNotifyEvent saved = OnChange;
    // The handler is taken out so that filling the field does not look like an edit; it has to be
    // put back on the exception path too.
    OnChange = nullptr;
    try {
        SetValue(value_);
    } catch (...) {
        OnChange = saved;
        throw;
    }
    OnChange = saved;
}

// Value is only stored here. Properties can arrive in any order, and Loaded shows the value once
// they are all in.
bool TFloatEdit::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "MinValue")
        MinValue = value.AsFloat();
    else if (std::string_view(name) == "MaxValue")
        MaxValue = value.AsFloat();
    else if (std::string_view(name) == "Value")
        value_ = value.AsFloat();
    else if (std::string_view(name) == "DecimalPlaces")
        SetDecimalPlaces(static_cast<int>(value.AsInteger()));
    else
        return TBasicEdit::SetProperty(name, value);
    return true;
}

// ---- Gradients ----

TGradientEdit::TGradientEdit(TComponent* owner) : TFloatEdit(owner)
{
    FieldType = ed_gradient_fld;
    badText_ = 20761;
}

TGradientFormat TGradientEdit::EffectiveFormat() const
{
    // A format set on the field, or adopted from what the user typed, takes precedence over the
    // general grade setting.
    if (GradientFormat != gfDefault)
        return GradientFormat;
    return GetGradeFormat() == 1 ? gfRatio : gfPercent;
}

void TGradientEdit::ValueToText() { SetText(FormatGradient(DecimalPlaces(), EffectiveFormat(), value_)); }

void TGradientEdit::TextToValue()
{
    std::string t = CleanNumberText();
    // A lone "%" or ":" is a command: it switches the display format and shows the existing value
    // again, which stays unchanged.
    if (t == "%" || t == ":") {
        GradientFormat = t == "%" ? gfPercent : gfRatio;
        ShowValue();
        return;
    }
    const size_t colon = t.find(':');
    if (colon != std::string::npos) {
        // The field takes over the notation that was typed, so the value is shown back as a ratio.
        GradientFormat = gfRatio;
        const long double left = ReadNumber(Trim(t.substr(0, colon)));
        const long double right = ReadNumber(Trim(t.substr(colon + 1)));
        const bool style1 = GetGradeRatioStyle() == 1;
        // The ratio style decides which side is divided: "4:1" gives 1/4 = 0.25 in style 1, and 4
        // otherwise.
        const long double dividend = style1 ? right : left;
        const long double divisor = style1 ? left : right;
        if (divisor == 0)
            value_ = dividend < 0 ? -NumRatioInfinity : NumRatioInfinity;
        else
            value_ = dividend / divisor;
        return;
    }
    if (t == "?") {
        value_ = RoadNull;
        return;
    }
    // Everything else is a percentage, with or without the sign: "2.5" and "2.5%" both store
    // 0.025.
    GradientFormat = gfPercent;
    if (!t.empty() && t.back() == '%')
        t.pop_back();
    value_ = ReadNumber(Trim(t)) / 100;
}

std::string TGradientEdit::BoundText(long double bound) const
{
    // Limits are shown with 4 places whatever DecimalPlaces says, in the format the field uses at
    // the moment.
    return FormatGradient(4, EffectiveFormat(), bound);
}

bool TGradientEdit::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "GradientFormat") {
        const std::string& f = value.AsString();
        if (f == "gfDefault")
            GradientFormat = gfDefault;
        else if (f == "gfPercent")
            GradientFormat = gfPercent;
        else if (f == "gfRatio")
            GradientFormat = gfRatio;
        else
            throw EReadError("Invalid property value: unknown gradient format " + f);
        return true;
    }
    return TFloatEdit::SetProperty(name, value);
}

TBatterGradientEdit::TBatterGradientEdit(TComponent* owner) : TGradientEdit(owner)
{
    // Both near-zero cases share one text here, so the size of the maximum makes no difference to
    // the message chosen.
    zeroBigText_ = 22054;
    zeroText_ = 22054;
}

TGradientFormat TBatterGradientEdit::EffectiveFormat() const
{
    if (GradientFormat != gfDefault)
        return GradientFormat;
    // Follows the side slope setting where the base class follows the grade setting.
    return GetSideSlopeFormat() == 1 ? gfRatio : gfPercent;
}

void TBatterGradientEdit::Loaded()
{
    TGradientEdit::Loaded();
    // Done after loading, so that it overrides a MinValue stored in the form.
    if (AllowMinimumOverride)
        MinValue = 0;
}

bool TBatterGradientEdit::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "AllowMinimumOverride") {
        AllowMinimumOverride = value.AsBool();
        return true;
    }
    return TGradientEdit::SetProperty(name, value);
}

// ---- Angles ----

TAngleEdit::TAngleEdit(TComponent* owner) : TFloatEdit(owner)
{
    FieldType = ed_angle_fld;
    badText_ = 20762;
}

void TAngleEdit::ValueToText()
{
    SetText(IsRoadNull(value_) ? std::string("?") : FormatAngle(0, GetAngleUnits(), false, DecimalPlaces(), value_));
}

void TAngleEdit::TextToValue()
{
    const std::string t = CleanNumberText();
    if (t == "?") {
        value_ = RoadNull;
        return;
    }
    if (NumIsEmptyNumber(t)) {
        value_ = 0;
        return;
    }
    int error = 0;
    // The limits are handed to the parser as well. An error code other than 0 leaves value_ as it
    // was and becomes an exception, which Validate reports as a bad text.
    const long double v = ParseAngleText(t, 0, GetAngleUnits(), false, MinValue, MaxValue, error);
    if (error != 0) {
        if (Designing())
            throw EConvertError("Property (in " + Name() + ") has a bad value, err = " + std::to_string(error) +
                                ", value = " + t);
        throw EConvertError("'" + t + "' is not a valid angle");
    }
    value_ = v;
}

// ---- Ordinates, stations, percentages ----

TOrdinateEdit::TOrdinateEdit(TComponent* owner) : TFloatEdit(owner) {}

void TOrdinateEdit::ValueToText()
{
    // The value is held in internal units and only the text is in the user's. With a factor of
    // 0.3048, a typed 100 is stored as 30.48 and shown as 100 again.
    SetText(IsRoadNull(value_) ? std::string("?") : FloatToStrFixed(DecimalPlaces(), value_ / CurrentDistanceFactor()));
}

void TOrdinateEdit::TextToValue()
{
    const long double v = ReadNumber(CleanNumberText());
    // The null value is not scaled, because IsRoadNull has to recognise it later.
    value_ = IsRoadNull(v) ? v : v * CurrentDistanceFactor();
}

std::string TOrdinateEdit::BoundText(long double bound) const
{
    // Limits are held in the same internal units as the value, so they are divided by the factor
    // for display.
    return FormatTypedArgs("%.*f", {static_cast<long long>(DecimalPlaces()), bound / CurrentDistanceFactor()});
}

TChainageEdit::TChainageEdit(TComponent* owner) : TOrdinateEdit(owner)
{
    FieldType = ed_chain_fld;
    badText_ = 24234;
}

void TChainageEdit::ValueToText() { SetText(Trim(FormatStation(DecimalPlaces(), value_))); }

void TChainageEdit::TextToValue()
{
    const std::string t = CleanNumberText();
    if (t == "?") {
        value_ = RoadNull;
        return;
    }
    if (NumIsEmptyNumber(t)) {
        value_ = 0;
        return;
    }
    const long double v = ParseStation(t);
    // A null from the parser means an unreadable station here, since a typed "?" was dealt with
    // above.
    if (IsRoadNull(v)) {
        if (Designing())
            throw EConvertError("Property (in " + Name() + ") has a bad value (" + t + ")");
        throw EConvertError("'" + t + "' is not a valid station");
    }
    // A leading minus makes the result negative whichever sign the parser returned. t cannot be
    // empty at this point, so t[0] is valid.
    value_ = t[0] == '-' ? -std::fabs(v) : v;
}

std::string TChainageEdit::BoundText(long double bound) const { return Trim(FormatStation(DecimalPlaces(), bound)); }

TPercentEdit::TPercentEdit(TComponent* owner) : TFloatEdit(owner) { badText_ = 20763; }

void TPercentEdit::ValueToText()
{
    // The value is the percentage itself, 5 for "5%", and not a fraction as in a gradient field.
    // Anything smaller than 0.0001 in size is shown as a plain "0%".
    if (IsRoadNull(value_))
        SetText("?");
    else if (std::fabs(value_) < 0.0001L)
        SetText("0%");
    else
        SetText(FloatToStrFixed(DecimalPlaces(), value_) + "%");
}

void TPercentEdit::TextToValue()
{
    std::string t = CleanNumberText();
    // Unfinished entries count as 0. This test also guarantees that t has a last character to look
    // at below.
    if (t == "%" || t == "." || t.empty()) {
        value_ = 0;
        return;
    }
    if (t.back() == '%')
        t.pop_back();
    value_ = ReadNumber(Trim(t));
}

std::string TPercentEdit::BoundText(long double bound) const { return FloatToStrFixed(DecimalPlaces(), bound) + "%"; }

// Collects the typed edits among the form's components. The pointers remain the form's property
// and are valid only as long as the fields exist.
std::vector<TBasicEdit*> TypedEditsOf(TComponent& form)
{
    std::vector<TBasicEdit*> r;
    for (TComponent* c : form.Components())
        if (TBasicEdit* e = dynamic_cast<TBasicEdit*>(c))
            r.push_back(e);
    return r;
}

void RegisterNumComps()
{
    // Registered with no creator, it serves as the parent name for the classes below. Each parent
    // comes before the classes that refer to it.
    RegisterVclClass("TBasicEdit", "TEdit", nullptr);
    RegisterVclClass<TTextEdit>("TTextEdit", "TBasicEdit");
    RegisterVclClass<TPointNameEdit>("TPointNameEdit", "TTextEdit");
    RegisterVclClass<TIntegerEdit>("TIntegerEdit", "TBasicEdit");
    RegisterVclClass<TFloatEdit>("TFloatEdit", "TBasicEdit");
    RegisterVclClass<TGradientEdit>("TGradientEdit", "TFloatEdit");
    RegisterVclClass<TBatterGradientEdit>("TBatterGradientEdit", "TGradientEdit");
    RegisterVclClass<TAngleEdit>("TAngleEdit", "TFloatEdit");
    RegisterVclClass<TOrdinateEdit>("TOrdinateEdit", "TFloatEdit");
    RegisterVclClass<TDistanceEdit>("TDistanceEdit", "TOrdinateEdit");
    RegisterVclClass<TEastingEdit>("TEastingEdit", "TOrdinateEdit");
    RegisterVclClass<TNorthingEdit>("TNorthingEdit", "TOrdinateEdit");
    RegisterVclClass<THeightEdit>("THeightEdit", "TOrdinateEdit");
    RegisterVclClass<TChainageEdit>("TChainageEdit", "TOrdinateEdit");
    RegisterVclClass<TOffsetEdit>("TOffsetEdit", "TOrdinateEdit");
    RegisterVclClass<TPercentEdit>("TPercentEdit", "TFloatEdit");
}

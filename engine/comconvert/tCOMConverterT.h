#pragma once
// The shared implementation of the converters over the component: holding the component object,
// raising its failures as the component error, texts between tString and BSTR, and the number
// format slots of the real-valued branch. Included by the converter headers.

#include "base/converter/CoreCvtLib.h"
#include "engine/base/tString.h"
#include "engine/base/tValueTypes.h"
#include "engine/comconvert/tCOMConverterAbs.h"

#include <string>

namespace comcvt {

// Raises the component error for a failed result.
inline void Check(HRESULT hr)
{
    if (FAILED(hr))
        _com_issue_error(hr);
}

inline _bstr_t ToBstr(const tString& text) { return _bstr_t(text.GetString()); }

// The text of a BSTR the component handed over, freed; a null text is empty.
inline tString TakeText(BSTR b)
{
    tString s = b ? tString(BstrToUtf8(b)) : tString();
    SysFreeString(b);
    return s;
}

// The display settings' null text (that of new settings when none are installed).
tString NullText();

// The component object of a ProgID ending ("Real", "Length", ...), null when it cannot be created.
template <class Itf>
_com_ptr_t<Itf> Create(const char* ending)
{
    _com_ptr_t<Itf> p;
    p.CreateInstance((std::string(CORECVTLib::kProgIdPrefix) + ending).c_str());
    return p;
}

template <class Itf>
Itf* Need(const _com_ptr_t<Itf>& p)
{
    if (!p)
        _com_issue_error(E_POINTER);
    return p.GetInterfacePtr();
}

// Getters answering a default on any failure.
template <class Itf, class Getter>
long GetLong(const _com_ptr_t<Itf>& p, Getter get, long fallback)
{
    try {
        LONG v = 0;
        Check((Need(p)->*get)(&v));
        return v;
    } catch (...) {
        return fallback;
    }
}

template <class Itf, class Getter>
tString GetText(const _com_ptr_t<Itf>& p, Getter get)
{
    try {
        BSTR b = nullptr;
        Check((Need(p)->*get)(&b));
        return TakeText(b);
    } catch (...) {
        return tString();
    }
}

template <class Itf, class Getter>
bool GetFlag(const _com_ptr_t<Itf>& p, Getter get)
{
    try {
        VARIANT_BOOL v = 0;
        Check((Need(p)->*get)(&v));
        return v != 0;
    } catch (...) {
        return false;
    }
}

// Setters ignoring any failure.
template <class Itf, class Setter, class V>
void Put(const _com_ptr_t<Itf>& p, Setter put, V value)
{
    try {
        Check((Need(p)->*put)(value));
    } catch (...) {
    }
}

template <class Itf, class Setter>
void PutText(const _com_ptr_t<Itf>& p, Setter put, const tString& text)
{
    try {
        _bstr_t b = ToBstr(text);
        Check((Need(p)->*put)(b.GetBSTR()));
    } catch (...) {
    }
}

template <class Itf, class Setter>
void PutFlag(const _com_ptr_t<Itf>& p, Setter put, bool on)
{
    Put(p, put, static_cast<VARIANT_BOOL>(on ? 1 : 0));
}

// Unit conversion of a value; the null real passes without the component.
template <class Itf>
bool Convert(const _com_ptr_t<Itf>& p, long from, double value, long to, double& out)
{
    if (value == kNullDouble) {
        out = kNullDouble;
        return true;
    }
    try {
        double r = 0;
        Check(Need(p)->Convert(static_cast<LONG>(from), value, static_cast<LONG>(to), &r));
        out = r;
        return true;
    } catch (...) {
        return false;
    }
}

// Loads the regional settings of a locale into the component; false on any failure.
template <class Itf>
bool LoadRegional(const _com_ptr_t<Itf>& p, long locale)
{
    try {
        LONG status = 0;
        Check(Need(p)->LoadRegionalSettings(static_cast<LCID>(locale), &status));
        return status >= 0;
    } catch (...) {
        return false;
    }
}

// The component's text of a value; false on any failure.
template <class Itf, class V>
bool FormatText(const _com_ptr_t<Itf>& p, V value, tString& text)
{
    try {
        BSTR b = nullptr;
        Check(Need(p)->Format(value, &b));
        text = TakeText(b);
        return true;
    } catch (...) {
        return false;
    }
}

// The component's reading of a text; its failures reach the caller.
template <class Itf, class V>
bool ParseText(const _com_ptr_t<Itf>& p, const tString& text, V& value)
{
    _bstr_t b = ToBstr(text);
    VARIANT_BOOL ok = 0;
    Check(Need(p)->Parse(b.GetBSTR(), &value, &ok));
    return ok != 0;
}

// The null real and the null text stand for each other: true when `value` is null (its text
// given) or `text` is empty or the null text (the null real given).
inline bool NullToText(double value, tString& text)
{
    if (value != kNullDouble)
        return false;
    text = NullText();
    return true;
}
inline bool NullFromText(const tString& text, double& value)
{
    if (!text.IsEmpty() && text != NullText())
        return false;
    value = kNullDouble;
    return true;
}

// Gives `copy` a clone of the component object; none when there is none or cloning fails.
template <class Itf>
void CloneComponent(const _com_ptr_t<Itf>& p, _com_ptr_t<Itf>& copy)
{
    if (p) {
        Itf* raw = nullptr;
        if (SUCCEEDED(p->Clone(&raw)) && raw)
            copy.Attach(raw);
    }
}

// A converter's text of a value, empty when the converter raises an error.
template <class Converter, class V>
tString AsString(const Converter& converter, const V& value)
{
    tString text;
    try {
        converter.ToString(value, text);
    } catch (...) {
        return tString();
    }
    return text;
}

// A converter's reading of a text from `initial`; `initial` again when the component raises an error.
template <class Converter, class V>
V AsValue(const Converter& converter, const tString& text, V initial)
{
    V value = initial;
    try {
        converter.FromString(text, value);
    } catch (const _com_error&) {
        return initial;
    }
    return value;
}

// Gives a unit list to the component: the given tokens of string resource 1123, each ended by a
// line feed, then one more line feed. Failures are ignored.
std::string UnitTextList(const int* tokens, int count);

template <class Itf>
void PutUnitTexts(const _com_ptr_t<Itf>& p, const int* tokens, int count)
{
    try {
        _bstr_t b(UnitTextList(tokens, count));
        Check(Need(p)->put_UnitTexts(b.GetBSTR()));
    } catch (...) {
    }
}

} // namespace comcvt

// Slots 4 to 33 of the real-valued converters over a component interface derived from
// INumberFormat, and the component object.
template <class Abs, class Itf>
class tCOMNumberConverterT : public Abs {
public:
    bool LoadRegionalSettings(long locale) override { return comcvt::LoadRegional(m_obj, locale); }
    bool ToString(const double& value, tString& text) const override
    {
        return comcvt::NullToText(value, text) || comcvt::FormatText(m_obj, value, text);
    }
    // Component failures reach the caller.
    bool FromString(const tString& text, double& value) const override
    {
        return comcvt::NullFromText(text, value) || comcvt::ParseText(m_obj, text, value);
    }
    bool GetLenientParsing() const override { return comcvt::GetFlag(m_obj, &Itf::get_LenientParsing); }
    void PutLenientParsing(bool on) override { comcvt::PutFlag(m_obj, &Itf::put_LenientParsing, on); }

    long GetDecimalPlaces() const override { return comcvt::GetLong(m_obj, &Itf::get_DecimalPlaces, 0); }
    void PutDecimalPlaces(long places) override { comcvt::Put(m_obj, &Itf::put_DecimalPlaces, static_cast<LONG>(places)); }
    tString GetPositivePrefix() const override { return comcvt::GetText(m_obj, &Itf::get_PositivePrefix); }
    void PutPositivePrefix(tString text) override { comcvt::PutText(m_obj, &Itf::put_PositivePrefix, text); }
    tString GetNegativePrefix() const override { return comcvt::GetText(m_obj, &Itf::get_NegativePrefix); }
    void PutNegativePrefix(tString text) override { comcvt::PutText(m_obj, &Itf::put_NegativePrefix, text); }
    tString GetPositiveSuffix() const override { return comcvt::GetText(m_obj, &Itf::get_PositiveSuffix); }
    void PutPositiveSuffix(tString text) override { comcvt::PutText(m_obj, &Itf::put_PositiveSuffix, text); }
    tString GetNegativeSuffix() const override { return comcvt::GetText(m_obj, &Itf::get_NegativeSuffix); }
    void PutNegativeSuffix(tString text) override { comcvt::PutText(m_obj, &Itf::put_NegativeSuffix, text); }
    tString GetDecimalSeparator() const override { return comcvt::GetText(m_obj, &Itf::get_DecimalSeparator); }
    void PutDecimalSeparator(tString text) override { comcvt::PutText(m_obj, &Itf::put_DecimalSeparator, text); }
    tString GetGroupingSeparator() const override { return comcvt::GetText(m_obj, &Itf::get_GroupingSeparator); }
    void PutGroupingSeparator(tString text) override { comcvt::PutText(m_obj, &Itf::put_GroupingSeparator, text); }
    void NoGroupingSeparator() override { comcvt::Put(m_obj, &Itf::put_GroupingSize, LONG{0}); }
    long GetLeadingZeros() const override { return comcvt::GetLong(m_obj, &Itf::get_LeadingZeros, 0); }
    void PutLeadingZeros(long count) override { comcvt::Put(m_obj, &Itf::put_LeadingZeros, static_cast<LONG>(count)); }
    long GetTrailingZeros() const override { return comcvt::GetLong(m_obj, &Itf::get_TrailingZeros, 0); }
    void PutTrailingZeros(long on) override { comcvt::Put(m_obj, &Itf::put_TrailingZeros, static_cast<LONG>(on)); }
    long GetGroupingSize() const override { return comcvt::GetLong(m_obj, &Itf::get_GroupingSize, 0); }
    void PutGroupingSize(long size) override { comcvt::Put(m_obj, &Itf::put_GroupingSize, static_cast<LONG>(size)); }
    tString GetNegativeSign() const override { return comcvt::GetText(m_obj, &Itf::get_NegativeSign); }
    void PutNegativeSign(tString text) override { comcvt::PutText(m_obj, &Itf::put_NegativeSign, text); }

    // Whether the component object exists.
    bool HasComponent() const { return static_cast<bool>(m_obj); }
    // The component object (tests and callers that need a property the class does not forward).
    Itf* Component() const { return m_obj.GetInterfacePtr(); }

protected:
    tCOMNumberConverterT() = default;
    // Creates the component object and, when that succeeds, applies the family's defaults.
    void CreateComponent(const char* ending)
    {
        m_obj = comcvt::Create<Itf>(ending);
        if (m_obj)
            InitialiseComponent();
    }
    virtual void InitialiseComponent()
    {
        this->LoadRegionalSettings(1024);
        this->PutDecimalPlaces(3);
        this->PutTrailingZeros(-1);
        this->PutLenientParsing(true);
    }
    // Gives a clone the copy of the component object; none when there is none or cloning fails.
    void CloneComponentInto(tCOMNumberConverterT& copy) const { comcvt::CloneComponent(m_obj, copy.m_obj); }

    _com_ptr_t<Itf> m_obj;
};

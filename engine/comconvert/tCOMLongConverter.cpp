#include "engine/comconvert/tCOMLongConverter.h"

using tIntegerItf = CORECVTLib::IIntegerConverter;

tCOMLongConverter::tCOMLongConverter()
{
    m_obj = comcvt::Create<tIntegerItf>("Integer");
    if (m_obj) {
        LoadRegionalSettings(1024);
        PutLenientParsing(true);
    }
}

tCOMLongConverter* tCOMLongConverter::Clone() const
{
    auto* copy = new tCOMLongConverter(NoObject{});
    if (m_obj) {
        tIntegerItf* raw = nullptr;
        if (SUCCEEDED(m_obj->Clone(&raw)) && raw)
            copy->m_obj.Attach(raw);
    }
    return copy;
}

bool tCOMLongConverter::LoadRegionalSettings(long locale)
{
    try {
        LONG status = 0;
        comcvt::Check(comcvt::Need(m_obj)->LoadRegionalSettings(static_cast<LCID>(locale), &status));
        return status >= 0;
    } catch (...) {
        return false;
    }
}

bool tCOMLongConverter::ToString(const long& value, tString& text) const
{
    try {
        BSTR b = nullptr;
        comcvt::Check(comcvt::Need(m_obj)->Format(static_cast<LONG>(value), &b));
        text = comcvt::TakeText(b);
        return true;
    } catch (...) {
        return false;
    }
}

bool tCOMLongConverter::FromString(const tString& text, long& value) const
{
    _bstr_t b = comcvt::ToBstr(text);
    LONG v = static_cast<LONG>(value);
    VARIANT_BOOL ok = 0;
    comcvt::Check(comcvt::Need(m_obj)->Parse(b.GetBSTR(), &v, &ok));
    value = v;
    return ok != 0;
}

bool tCOMLongConverter::GetLenientParsing() const { return comcvt::GetFlag(m_obj, &tIntegerItf::get_LenientParsing); }
void tCOMLongConverter::PutLenientParsing(bool on) { comcvt::PutFlag(m_obj, &tIntegerItf::put_LenientParsing, on); }

tString tCOMLongConverter::AsString(long value) const
{
    tString text;
    ToString(value, text);
    return text;
}

long tCOMLongConverter::AsValue(tString text) const
{
    long value = 0;
    FromString(text, value);
    return value;
}

tString tCOMLongConverter::GetGroupingSeparator() const { return comcvt::GetText(m_obj, &tIntegerItf::get_GroupingSeparator); }
void tCOMLongConverter::PutGroupingSeparator(tString text) { comcvt::PutText(m_obj, &tIntegerItf::put_GroupingSeparator, text); }
void tCOMLongConverter::NoGroupingSeparator() { comcvt::Put(m_obj, &tIntegerItf::put_GroupingSize, LONG{0}); }
long tCOMLongConverter::GetGroupingSize() const { return comcvt::GetLong(m_obj, &tIntegerItf::get_GroupingSize, 0); }
void tCOMLongConverter::PutGroupingSize(long size) { comcvt::Put(m_obj, &tIntegerItf::put_GroupingSize, static_cast<LONG>(size)); }
long tCOMLongConverter::GetLeadingZeros() const { return comcvt::GetLong(m_obj, &tIntegerItf::get_LeadingZeros, 0); }
void tCOMLongConverter::PutLeadingZeros(long count) { comcvt::Put(m_obj, &tIntegerItf::put_LeadingZeros, static_cast<LONG>(count)); }
tString tCOMLongConverter::GetNegativePrefix() const { return comcvt::GetText(m_obj, &tIntegerItf::get_NegativePrefix); }
void tCOMLongConverter::PutNegativePrefix(tString text) { comcvt::PutText(m_obj, &tIntegerItf::put_NegativePrefix, text); }
tString tCOMLongConverter::GetNegativeSign() const { return comcvt::GetText(m_obj, &tIntegerItf::get_NegativeSign); }
void tCOMLongConverter::PutNegativeSign(tString text) { comcvt::PutText(m_obj, &tIntegerItf::put_NegativeSign, text); }
tString tCOMLongConverter::GetNegativeSuffix() const { return comcvt::GetText(m_obj, &tIntegerItf::get_NegativeSuffix); }
void tCOMLongConverter::PutNegativeSuffix(tString text) { comcvt::PutText(m_obj, &tIntegerItf::put_NegativeSuffix, text); }
tString tCOMLongConverter::GetPositivePrefix() const { return comcvt::GetText(m_obj, &tIntegerItf::get_PositivePrefix); }
void tCOMLongConverter::PutPositivePrefix(tString text) { comcvt::PutText(m_obj, &tIntegerItf::put_PositivePrefix, text); }
tString tCOMLongConverter::GetPositiveSign() const { return comcvt::GetText(m_obj, &tIntegerItf::get_PositiveSign); }
void tCOMLongConverter::PutPositiveSign(tString text) { comcvt::PutText(m_obj, &tIntegerItf::put_PositiveSign, text); }
tString tCOMLongConverter::GetPositiveSuffix() const { return comcvt::GetText(m_obj, &tIntegerItf::get_PositiveSuffix); }
void tCOMLongConverter::PutPositiveSuffix(tString text) { comcvt::PutText(m_obj, &tIntegerItf::put_PositiveSuffix, text); }

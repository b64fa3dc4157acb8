/*
 * Passes 32-bit integers to and from the component's integer object, which does the formatting and
 * parsing and holds the settings. The constructor creates that object and gives it starting
 * settings, while Clone works from an existing converter's object. ToString and FromString report
 * through a bool; AsString and AsValue build on them and drop it. The remaining methods are thin
 * accessors for properties of the same object.
 */
#include "engine/comconvert/tCOMLongConverter.h"

using tIntegerItf = CORECVTLib::IIntegerConverter;

tCOMLongConverter::tCOMLongConverter()
{
    m_obj = comcvt::Create<tIntegerItf>("Integer");
    // Creation can leave m_obj empty; the settings are then skipped and HasComponent answers
    // false. Both calls are virtual but, made from a constructor, reach this class's versions and
    // never those of a derived class.
    if (m_obj) {
        LoadRegionalSettings(1024);
        PutLenientParsing(true);
    }
}

tCOMLongConverter* tCOMLongConverter::Clone() const
{
    auto* copy = new tCOMLongConverter(NoObject{});
    // m_obj is the only data member, so whatever the copy takes over comes through this call; the
    // constructor's starting settings are not applied to it.
    comcvt::CloneComponent(m_obj, copy->m_obj);
    return copy;
}

bool tCOMLongConverter::LoadRegionalSettings(long locale) { return comcvt::LoadRegional(m_obj, locale); }

bool tCOMLongConverter::ToString(const long& value, tString& text) const
{
    return comcvt::FormatText(m_obj, static_cast<LONG>(value), text);
}

bool tCOMLongConverter::FromString(const tString& text, long& value) const
{
    // Parsing works on a local that starts with the caller's value. If ParseText throws, value
    // keeps what it had. If it returns false, value still receives v, so 7 on entry stays 7 only
    // when v was not written.
    LONG v = static_cast<LONG>(value);
    const bool ok = comcvt::ParseText(m_obj, text, v);
    value = v;
    return ok;
}

bool tCOMLongConverter::GetLenientParsing() const { return comcvt::GetFlag(m_obj, &tIntegerItf::get_LenientParsing); }
void tCOMLongConverter::PutLenientParsing(bool on) { comcvt::PutFlag(m_obj, &tIntegerItf::put_LenientParsing, on); }

tString tCOMLongConverter::AsString(long value) const
{
    tString text;
    // The answer is ignored: when ToString returns false without writing text, the result is an
    // empty text.
    ToString(value, text);
    return text;
}

long tCOMLongConverter::AsValue(tString text) const
{
    // The start value is what comes back when FromString returns false without writing it, so a
    // result of 0 may be a number read or a failed reading; FromString's answer tells them apart.
    long value = 0;
    FromString(text, value);
    return value;
}

tString tCOMLongConverter::GetGroupingSeparator() const { return comcvt::GetText(m_obj, &tIntegerItf::get_GroupingSeparator); }
void tCOMLongConverter::PutGroupingSeparator(tString text) { comcvt::PutText(m_obj, &tIntegerItf::put_GroupingSeparator, text); }
// Grouping is switched off through the size, and the separator text is not touched. To group
// again, put a size other than 0; this class's PutGroupingSeparator writes only the separator.
void tCOMLongConverter::NoGroupingSeparator() { comcvt::Put(m_obj, &tIntegerItf::put_GroupingSize, LONG{0}); }
long tCOMLongConverter::GetGroupingSize() const { return comcvt::GetLong(m_obj, &tIntegerItf::get_GroupingSize, 0); }
void tCOMLongConverter::PutGroupingSize(long size) { comcvt::Put(m_obj, &tIntegerItf::put_GroupingSize, static_cast<LONG>(size)); }
long tCOMLongConverter::GetLeadingZeros() const { return comcvt::GetLong(m_obj, &tIntegerItf::get_LeadingZeros, 0); }
void tCOMLongConverter::PutLeadingZeros(long count) { comcvt::Put(m_obj, &tIntegerItf::put_LeadingZeros, static_cast<LONG>(count)); }
// Prefix, sign and suffix are separate properties, with one set for negative and one for positive
// numbers; each setter writes only its own, so a matching pair takes two calls.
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

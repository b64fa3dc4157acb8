#pragma once
// Helpers of the converter component's tests: objects by kind, texts through BSTR, and the plain
// C locale so that no test depends on the machine's regional settings.
#include "base/converter/Converters.h"
#include "base/converter/CoreCvtLib.h"
#include "platform/com/ClassFactory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace cvtkit {

constexpr double kPi = 3.14159265358979323846;

inline double Deg(double d) { return d * kPi / 180.0; }

inline void PlainLocale() { setenv("LC_ALL", "C", 1); }

template <class I>
_com_ptr_t<I> Make(const char* kind)
{
    PlainLocale();
    CorvaneConverterRegisterClasses();
    _com_ptr_t<I> p;
    EXPECT_EQ(S_OK, p.CreateInstance((std::string(CORECVTLib::kProgIdPrefix) + kind).c_str())) << kind;
    return p;
}

inline std::string Take(BSTR b)
{
    std::string s = b ? BstrToUtf8(b) : std::string();
    SysFreeString(b);
    return s;
}

template <class I, class V>
std::string Fmt(I* obj, V value)
{
    BSTR b = nullptr;
    if (FAILED(obj->Format(value, &b)))
        return "<error>";
    return Take(b);
}

template <class I, class V>
bool Parse(I* obj, const std::string& text, V& value)
{
    VARIANT_BOOL ok = 0;
    _bstr_t b(text.c_str());
    return SUCCEEDED(obj->Parse(b.GetBSTR(), &value, &ok)) && ok != 0;
}

template <class I>
void PutText(HRESULT (I::*put)(BSTR), I* obj, const char* text)
{
    _bstr_t b(text);
    ASSERT_EQ(S_OK, (obj->*put)(b.GetBSTR()));
}

} // namespace cvtkit

#include "platform/com/Variant.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace {

_variant_t changed(const _variant_t& v, VARTYPE vt, HRESULT* hr, unsigned short flags = 0) {
    _variant_t out;
    *hr = VariantChangeType(&out, &v, flags, vt);
    return out;
}

_variant_t textVariant(const char* s) { return _variant_t(s); }

}  // namespace

TEST(Variant, ConstructorsChooseTheNaturalType) {
    struct Case {
        _variant_t v;
        VARTYPE vt;
    };
    const Case cases[] = {
        {_variant_t(), VT_EMPTY},
        {_variant_t(short(-3)), VT_I2},
        {_variant_t(7), VT_I4},
        {_variant_t(7L), VT_I4},
        {_variant_t(5000000000L), VT_I8},   // kept whole, not cut to 32 bits
        {_variant_t(1.5f), VT_R4},
        {_variant_t(1.5), VT_R8},
        {_variant_t(45000.5, VT_DATE), VT_DATE},
        {_variant_t(true), VT_BOOL},
        {_variant_t(BYTE(200)), VT_UI1},
        {_variant_t("text"), VT_BSTR},
        {_variant_t(_bstr_t("text")), VT_BSTR},
    };
    for (const Case& c : cases) EXPECT_EQ(c.v.vt, c.vt);
    EXPECT_EQ(_variant_t(true).boolVal, VARIANT_TRUE);
    EXPECT_EQ(_variant_t(5000000000L).llVal, 5000000000LL);
    EXPECT_EQ(static_cast<_bstr_t>(_variant_t("Gr\xC3\xBC\xC3\x9F" "e")).str(), "Gr\xC3\xBC\xC3\x9F" "e");
}

TEST(Variant, NumbersConvertWithRangeChecksAndEvenRounding) {
    struct Case {
        _variant_t from;
        VARTYPE to;
        HRESULT hr;
        double value;   // expected value read back as a real
    };
    const Case cases[] = {
        {_variant_t(short(-2)), VT_I4, S_OK, -2},
        {_variant_t(300), VT_UI1, DISP_E_OVERFLOW, 0},
        {_variant_t(-1), VT_UI1, DISP_E_OVERFLOW, 0},
        {_variant_t(255), VT_UI1, S_OK, 255},
        {_variant_t(40000), VT_I2, DISP_E_OVERFLOW, 0},
        {_variant_t(-32768), VT_I2, S_OK, -32768},
        {_variant_t(127), VT_I1, S_OK, 127},
        {_variant_t(128), VT_I1, DISP_E_OVERFLOW, 0},
        {_variant_t(2.5), VT_I4, S_OK, 2},   // half to even
        {_variant_t(3.5), VT_I4, S_OK, 4},
        {_variant_t(-2.5), VT_I4, S_OK, -2},
        {_variant_t(2.4999), VT_I2, S_OK, 2},
        {_variant_t(2147483647.4), VT_I4, S_OK, 2147483647},
        {_variant_t(2147483648.0), VT_I4, DISP_E_OVERFLOW, 0},
        {_variant_t(1e300), VT_R4, DISP_E_OVERFLOW, 0},
        {_variant_t(1e300), VT_I8, DISP_E_OVERFLOW, 0},
        {_variant_t(7), VT_R8, S_OK, 7},
        {_variant_t(0.25f), VT_R8, S_OK, 0.25},
        {_variant_t(true), VT_I4, S_OK, -1},
        {_variant_t(true), VT_UI1, DISP_E_OVERFLOW, 0},
        {_variant_t(0.0), VT_BOOL, S_OK, 0},
        {_variant_t(0.1), VT_BOOL, S_OK, -1},
        {_variant_t(), VT_I4, S_OK, 0},
        {_variant_t(), VT_R8, S_OK, 0},
        {_variant_t(1.23456), VT_CY, S_OK, 1.2346},
        {_variant_t(36526.75, VT_DATE), VT_R8, S_OK, 36526.75},
        {_variant_t(3e6), VT_DATE, DISP_E_OVERFLOW, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from vt " << c.from.vt << " to vt " << c.to);
        HRESULT hr;
        _variant_t out = changed(c.from, c.to, &hr);
        ASSERT_EQ(hr, c.hr);
        if (FAILED(hr)) {
            EXPECT_EQ(out.vt, VT_EMPTY);   // a failed conversion leaves the target as it was
            continue;
        }
        EXPECT_EQ(out.vt, c.to);
        EXPECT_NEAR(static_cast<double>(out), c.value, 1e-9);
    }
}

TEST(Variant, NullConvertsToNothingButNullAndEmpty) {
    _variant_t null;
    null.vt = VT_NULL;
    for (VARTYPE vt : {VT_I2, VT_I4, VT_R8, VT_BSTR, VT_BOOL, VT_DATE, VT_UI1}) {
        HRESULT hr;
        changed(null, vt, &hr);
        EXPECT_EQ(hr, DISP_E_TYPEMISMATCH) << vt;
    }
    HRESULT hr;
    EXPECT_EQ(changed(null, VT_NULL, &hr).vt, VT_NULL);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(changed(_variant_t(), VT_NULL, &hr).vt, VT_NULL);
    EXPECT_EQ(changed(_variant_t(5), VT_NULL, &hr).vt, VT_EMPTY);
    EXPECT_EQ(hr, DISP_E_TYPEMISMATCH);
    // The extraction operators throw the conversion's code.
    try {
        (void)static_cast<long>(null);
        FAIL();
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), DISP_E_TYPEMISMATCH);
    }
}

TEST(Variant, TextToValues) {
    struct Case {
        const char* text;
        VARTYPE to;
        HRESULT hr;
        double value;
    };
    const Case cases[] = {
        {"42", VT_I4, S_OK, 42},
        {"  -17 ", VT_I2, S_OK, -17},
        {"+8", VT_UI1, S_OK, 8},
        {"2.5", VT_I4, S_OK, 2},
        {"1e3", VT_I4, S_OK, 1000},
        {"123.456", VT_R8, S_OK, 123.456},
        {"-0.5e-2", VT_R8, S_OK, -0.005},
        {"9223372036854775807", VT_I8, S_OK, 9223372036854775807.0},
        {"70000", VT_I2, DISP_E_OVERFLOW, 0},
        {"1e400", VT_R8, DISP_E_OVERFLOW, 0},
        {"1e-400", VT_R8, S_OK, 0},
        {"0.000e999", VT_R8, S_OK, 0},
        {"", VT_I4, DISP_E_TYPEMISMATCH, 0},
        {"12abc", VT_I4, DISP_E_TYPEMISMATCH, 0},
        {"abc", VT_R8, DISP_E_TYPEMISMATCH, 0},
        {"1,5", VT_R8, DISP_E_TYPEMISMATCH, 0},
        {"inf", VT_R8, DISP_E_TYPEMISMATCH, 0},
        {"True", VT_BOOL, S_OK, -1},
        {"false", VT_BOOL, S_OK, 0},
        {"0", VT_BOOL, S_OK, 0},
        {"-3", VT_BOOL, S_OK, -1},
        {"yes", VT_BOOL, DISP_E_TYPEMISMATCH, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        HRESULT hr;
        _variant_t out = changed(textVariant(c.text), c.to, &hr);
        ASSERT_EQ(hr, c.hr);
        if (SUCCEEDED(hr)) {
            EXPECT_EQ(out.vt, c.to);
            EXPECT_NEAR(static_cast<double>(out), c.value, 1e-9);
        }
    }
    // 64-bit integers in text are read exactly, not through a real.
    HRESULT hr;
    EXPECT_EQ(changed(textVariant("9007199254740993"), VT_I8, &hr).llVal, 9007199254740993LL);
}

TEST(Variant, ValuesToText) {
    struct Case {
        _variant_t v;
        const char* text;
        unsigned short flags = 0;
    };
    _variant_t cy;
    cy.vt = VT_CY;
    cy.cyVal.int64 = -15000;
    const Case cases[] = {
        {_variant_t(), ""},
        {_variant_t(-5), "-5"},
        {_variant_t(char(-1)), "-1"},
        {_variant_t(BYTE(255)), "255"},
        {_variant_t(0.1), "0.1"},
        {_variant_t(1.0 / 3.0), "0.333333333333333"},
        {_variant_t(1e20), "1E+20"},
        {_variant_t(-2.5e-7), "-2.5E-07"},
        {_variant_t(0.0), "0"},
        {_variant_t(0.1f), "0.1"},
        {_variant_t(true), "-1"},
        {_variant_t(false), "0"},
        {_variant_t(true), "True", VARIANT_ALPHABOOL},
        {cy, "-1.5"},
        {_variant_t(std::string("Gr\xC3\xBC\xC3\x9F" "e")), "Gr\xC3\xBC\xC3\x9F" "e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        HRESULT hr;
        _variant_t out = changed(c.v, VT_BSTR, &hr, c.flags);
        ASSERT_EQ(hr, S_OK);
        ASSERT_EQ(out.vt, VT_BSTR);
        EXPECT_EQ(BstrToUtf8(out.bstrVal), c.text);
    }
}

TEST(Variant, DatesAreDaysSinceTheEpochOf1899) {
    struct Case {
        int y, m, d, h, mi, s;
        double date;
        const char* text;
    };
    const Case cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0, "00:00:00"},   // day zero alone shows as its time
        {1899, 12, 31, 0, 0, 0, 1.0, "12/31/1899"},
        {1900, 1, 1, 0, 0, 0, 2.0, "01/01/1900"},
        {1900, 3, 1, 0, 0, 0, 61.0, "03/01/1900"},   // 1900 was not a leap year
        {2000, 1, 1, 18, 0, 0, 36526.75, "01/01/2000 18:00:00"},
        {1899, 12, 29, 6, 0, 0, -1.25, "12/29/1899 06:00:00"},   // negative: the fraction still counts forward
        {1899, 12, 30, 12, 0, 0, 0.5, "12:00:00"},
        {2024, 2, 29, 23, 59, 59, 45351.0 + 86399.0 / 86400.0, "02/29/2024 23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DATE d = 0;
        ASSERT_TRUE(OleDateFromParts(c.y, c.m, c.d, c.h, c.mi, c.s, &d));
        EXPECT_NEAR(d, c.date, 1e-9);
        int y, m, dd, h, mi;
        double s;
        ASSERT_TRUE(OleDateToParts(c.date, &y, &m, &dd, &h, &mi, &s));
        EXPECT_EQ((std::array<int, 6>{y, m, dd, h, mi, static_cast<int>(s)}),
                  (std::array<int, 6>{c.y, c.m, c.d, c.h, c.mi, c.s}));

        HRESULT hr;
        _variant_t text = changed(_variant_t(c.date, VT_DATE), VT_BSTR, &hr);
        ASSERT_EQ(hr, S_OK);
        EXPECT_EQ(BstrToUtf8(text.bstrVal), c.text);
        if (c.date >= 0) {   // the text reads back to the same date
            _variant_t back = changed(text, VT_DATE, &hr);
            ASSERT_EQ(hr, S_OK);
            EXPECT_NEAR(back.date, c.date, 1e-9);
        }
    }
    DATE d;
    EXPECT_FALSE(OleDateFromParts(2023, 2, 29, 0, 0, 0, &d));
    EXPECT_FALSE(OleDateFromParts(2023, 13, 1, 0, 0, 0, &d));
    EXPECT_FALSE(OleDateToParts(1e7, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    // Half a second rounds to the next whole second, carrying into the next day.
    int y, m, dd, h, mi;
    double s;
    ASSERT_TRUE(OleDateToParts(1.0 - 0.4 / 86400.0, &y, &m, &dd, &h, &mi, &s));
    EXPECT_EQ((std::array<int, 3>{y, m, dd}), (std::array<int, 3>{1899, 12, 31}));
    EXPECT_EQ(h + mi + s, 0);

    struct TextCase {
        const char* text;
        HRESULT hr;
        double date;
    };
    const TextCase texts[] = {
        {"2000-01-01", S_OK, 36526},
        {"2000-01-01T06:00", S_OK, 36526.25},
        {"1/2/2000 6:00 PM", S_OK, 36527.75},
        {"12:00 AM", S_OK, 0},
        {"2000-02-30", DISP_E_TYPEMISMATCH, 0},
        {"25:00", DISP_E_TYPEMISMATCH, 0},
        {"tomorrow", DISP_E_TYPEMISMATCH, 0},
    };
    for (const TextCase& c : texts) {
        SCOPED_TRACE(c.text);
        HRESULT hr;
        _variant_t out = changed(textVariant(c.text), VT_DATE, &hr);
        ASSERT_EQ(hr, c.hr);
        if (SUCCEEDED(hr)) {
            EXPECT_NEAR(out.date, c.date, 1e-9);
        }
    }
}

TEST(Variant, ChangeTypeInPlaceAndThroughReferences) {
    _variant_t v("17");
    v.ChangeType(VT_I2);
    EXPECT_EQ(v.vt, VT_I2);
    EXPECT_EQ(v.iVal, 17);
    EXPECT_THROW(v.ChangeType(VT_DISPATCH), _com_error);

    // A by-reference source is read through its pointer.
    double target = 2.75;
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_R8 | VT_BYREF;
    ref.pdblVal = &target;
    _variant_t out;
    ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_BSTR), S_OK);
    EXPECT_EQ(BstrToUtf8(out.bstrVal), "2.75");
    _variant_t copy;
    ASSERT_EQ(VariantCopyInd(&copy, &ref), S_OK);
    EXPECT_EQ(copy.vt, VT_R8);
    EXPECT_EQ(copy.dblVal, 2.75);

    VARIANT bad;
    VariantInit(&bad);
    bad.vt = 0x0FFF;
    EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantChangeType(&out, &v, 0, 0x0FFF), DISP_E_BADVARTYPE);
}

TEST(Variant, CopiesAreDeepAndCompareByValue) {
    _variant_t a("station");
    _variant_t b = a;
    EXPECT_NE(a.bstrVal, b.bstrVal);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == _variant_t("Station"));
    EXPECT_FALSE(_variant_t(1) == _variant_t(short(1)));   // different types are different values
    _variant_t moved = std::move(b);
    EXPECT_EQ(b.vt, VT_EMPTY);
    EXPECT_TRUE(moved == a);

    VARIANT raw = moved.Detach();
    EXPECT_EQ(moved.vt, VT_EMPTY);
    _variant_t owner(raw, false);
    EXPECT_EQ(raw.vt, VT_EMPTY);
    EXPECT_TRUE(owner == a);

    COleVariant ole(CString("text"));
    EXPECT_EQ(ole.vt, VT_BSTR);
    LPVARIANT p = ole;
    EXPECT_EQ(p->vt, VT_BSTR);
    ole.ChangeType(VT_BSTR);
    COleVariant number(5L);
    number.ChangeType(VT_R8);
    EXPECT_EQ(number.dblVal, 5.0);
}

TEST(SafeArray, ByteVectorAccessAndVariantCopy) {
    SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, 4);
    ASSERT_NE(psa, nullptr);
    LONG lb = -1, ub = -1;
    EXPECT_EQ(SafeArrayGetLBound(psa, 1, &lb), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(psa, 1, &ub), S_OK);
    EXPECT_EQ(lb, 0);
    EXPECT_EQ(ub, 3);
    EXPECT_EQ(SafeArrayGetLBound(psa, 2, &lb), DISP_E_BADINDEX);
    EXPECT_EQ(psa->rgsabound[0].cElements, 4u);

    BYTE* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(psa, reinterpret_cast<void**>(&data)), S_OK);
    const BYTE bytes[4] = {0x00, 0xFF, 0x10, 0x80};
    std::memcpy(data, bytes, 4);
    EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);   // no destruction while accessed
    EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
    EXPECT_EQ(SafeArrayUnaccessData(psa), E_UNEXPECTED);

    _variant_t v;
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = psa;
    _variant_t copy = v;
    ASSERT_NE(copy.parray, psa);
    EXPECT_TRUE(copy == v);
    LONG i = 3;
    BYTE b = 0;
    ASSERT_EQ(SafeArrayGetElement(copy.parray, &i, &b), S_OK);
    EXPECT_EQ(b, 0x80);
    i = 4;
    EXPECT_EQ(SafeArrayGetElement(copy.parray, &i, &b), DISP_E_BADINDEX);

    // An empty vector is a valid array with no elements.
    SAFEARRAY* empty = SafeArrayCreateVector(VT_UI1, 0, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SafeArrayGetUBound(empty, 1, &ub), S_OK);
    EXPECT_EQ(ub, -1);
    EXPECT_EQ(SafeArrayDestroy(empty), S_OK);

    HRESULT hr;
    changed(v, VT_BSTR, &hr);
    EXPECT_EQ(hr, DISP_E_TYPEMISMATCH);
}

TEST(SafeArray, MultiDimensionalBoundsAndOwnedElements) {
    // Two dimensions: rows 1..2, columns 0..2; dimension 1 varies fastest in memory.
    SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, 0}};
    SAFEARRAY* psa = SafeArrayCreate(VT_VARIANT, 2, bounds);
    ASSERT_NE(psa, nullptr);
    EXPECT_EQ(SafeArrayGetDim(psa), 2u);
    LONG lb, ub;
    SafeArrayGetLBound(psa, 1, &lb);
    SafeArrayGetUBound(psa, 1, &ub);
    EXPECT_EQ((std::array<LONG, 2>{lb, ub}), (std::array<LONG, 2>{1, 2}));
    SafeArrayGetLBound(psa, 2, &lb);
    SafeArrayGetUBound(psa, 2, &ub);
    EXPECT_EQ((std::array<LONG, 2>{lb, ub}), (std::array<LONG, 2>{0, 2}));

    for (LONG r = 1; r <= 2; ++r)
        for (LONG c = 0; c <= 2; ++c) {
            LONG idx[2] = {r, c};
            _variant_t value(std::to_string(r * 10 + c));
            ASSERT_EQ(SafeArrayPutElement(psa, idx, &value), S_OK);
        }
    LONG idx[2] = {2, 1};
    _variant_t got;
    ASSERT_EQ(SafeArrayGetElement(psa, idx, &got), S_OK);   // fills the target without clearing it
    EXPECT_EQ(BstrToUtf8(got.bstrVal), "21");
    auto* cells = static_cast<VARIANT*>(psa->pvData);
    EXPECT_EQ(BstrToUtf8(cells[1].bstrVal), "20");   // (2,0) follows (1,0)
    EXPECT_EQ(BstrToUtf8(cells[2].bstrVal), "11");
    LONG outside[2] = {3, 0};
    EXPECT_EQ(SafeArrayPutElement(psa, outside, &got), DISP_E_BADINDEX);

    // Texts are copied in and out; destroying frees them (the sanitizer checks the leaks).
    SAFEARRAY* texts = SafeArrayCreateVector(VT_BSTR, 1, 2);
    LONG one = 1;
    BSTR s = SysAllocString(u"abc");
    ASSERT_EQ(SafeArrayPutElement(texts, &one, s), S_OK);
    SysFreeString(s);
    BSTR back = nullptr;
    ASSERT_EQ(SafeArrayGetElement(texts, &one, &back), S_OK);
    EXPECT_EQ(std::u16string_view(back), u"abc");
    SysFreeString(back);

    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(texts, &copy), S_OK);
    EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
    EXPECT_EQ(SafeArrayDestroy(texts), S_OK);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
    EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, bounds), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_I4, 0, bounds), nullptr);
}

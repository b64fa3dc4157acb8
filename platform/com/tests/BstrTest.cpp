/*
 * Checks the counted UTF-16 strings from three sides: the raw allocation calls and their memory
 * layout, the conversion to and from UTF-8, and the owning wrapper built on both. The last test
 * turns to the error type, whose description and source come back as that same wrapper. Raw
 * strings are freed by hand here, while a wrapper frees the text it owns when it goes out of
 * scope.
 */
#include "platform/com/Bstr.h"
#include "platform/com/ComBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

TEST(Bstr, AllocationKeepsLengthPrefixAndTerminator) {
    const char16_t text[] = u"ab\0cd";   // an embedded NUL is part of a counted string
    // The length is passed because a scan for the terminator would stop after "ab" and give 2
    // instead of 5.
    BSTR b = SysAllocStringLen(text, 5);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 5u);
    EXPECT_EQ(SysStringByteLen(b), 10u);
    EXPECT_EQ(b[2], u'\0');
    EXPECT_EQ(b[4], u'd');
    EXPECT_EQ(b[5], u'\0');
    std::uint32_t prefix;
    // The prefix sits in the four bytes before the first character and counts bytes without the
    // terminator: 5 units of 2 bytes give 10, not 12. memcpy reads it without aliasing trouble.
    std::memcpy(&prefix, reinterpret_cast<const unsigned char*>(b) - 4, 4);
    EXPECT_EQ(prefix, 10u);

    SysFreeString(b);

    // A null BSTR is the empty text.
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
}

TEST(Bstr, Utf8RoundTripsThroughUtf16) {
    struct Case {
        const char* utf8;
        std::u16string utf16;
    };
    // The UTF-8 literal is broken before "e" because a hex escape takes in every hex digit that
    // follows, so \x9Fe would be one escape.
    const Case cases[] = {
        {"", u""},
        {"plain", u"plain"},
        {"Gr\xC3\xBC\xC3\x9F" "e \xC2\xB0", u"Grüße °"},
        {"\xE2\x82\xAC 12", u"€ 12"},
        {"\xF0\x9F\x93\x90", u"\U0001F4D0"},   // outside the basic plane: a surrogate pair
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        BSTR b = BstrFromUtf8(c.utf8);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(std::u16string_view(b, SysStringLen(b)), c.utf16);
        EXPECT_EQ(BstrToUtf8(b), c.utf8);
        SysFreeString(b);

        _bstr_t s(c.utf8);
        // Length counts UTF-16 units, not characters or bytes: the last case is four bytes of
        // UTF-8 and has length 2.
        EXPECT_EQ(s.length(), c.utf16.size());
        EXPECT_STREQ(static_cast<const char*>(s), c.utf8);
        EXPECT_EQ(std::u16string_view(static_cast<const OLECHAR*>(s)), c.utf16);
        _bstr_t w(c.utf16.c_str());
        EXPECT_EQ(w, s);
        EXPECT_EQ(w.str(), c.utf8);
    }
}

TEST(Bstr, ValueSemanticsOfBstrT) {
    _bstr_t empty;
    EXPECT_EQ(empty.length(), 0u);
    EXPECT_TRUE(!empty);
    EXPECT_STREQ(static_cast<const char*>(empty), "");
    EXPECT_EQ(empty.GetBSTR(), nullptr);

    _bstr_t a("Station");
    _bstr_t b = a;   // shares the text
    BSTR& raw = b.GetBSTR();   // writable: the copy gets a text of its own first
    EXPECT_NE(raw, a.GetBSTR());
    // The reference gives access to the pointer inside b, so the old text is freed first and the
    // new one stored in its place. Without the store b would free the old text a second time.
    SysFreeString(raw);
    raw = SysAllocString(u"Station 12");
    EXPECT_EQ(a, _bstr_t("Station"));   // the change did not reach the copy's source
    EXPECT_EQ(b.str(), "Station 12");
    EXPECT_TRUE(a < b);

    // Ownership: the value takes a BSTR handed to it uncopied; copy makes a new one.
    _bstr_t owner(SysAllocString(u"owned"), false);
    BSTR copy = owner.copy();
    EXPECT_NE(copy, owner.GetBSTR());
    EXPECT_EQ(std::u16string_view(copy), u"owned");
    // The caller owns what copy() returns; owner still frees its own string.
    SysFreeString(copy);
}

TEST(ComError, CarriesCodeMessageAndDescription) {
    try {
        _com_issue_error(E_FAIL);
        FAIL();
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_FAIL);
        EXPECT_STREQ(e.ErrorMessage(), "Unspecified error");
        EXPECT_EQ(e.Description().length(), 0u);
    }
    try {
        _com_issue_error(DISP_E_TYPEMISMATCH, "Bad value", "Kodrin");
        FAIL();
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), DISP_E_TYPEMISMATCH);
        EXPECT_EQ(e.Description().str(), "Bad value");
        EXPECT_EQ(e.Source().str(), "Kodrin");
    }
    EXPECT_STREQ(_com_error(REGDB_E_CLASSNOTREG).ErrorMessage(), "Class not registered");
    // The number is the distance from 0x80040200, so 0x80040205 gives 5.
    EXPECT_STREQ(_com_error(static_cast<HRESULT>(0x80040205u)).ErrorMessage(), "IDispatch error #5");
    EXPECT_STREQ(_com_error(static_cast<HRESULT>(0x80AA0001u)).ErrorMessage(), "Unknown error 0x80AA0001");
    EXPECT_TRUE(FAILED(E_OUTOFMEMORY));
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
    // Win32 code 2 goes in the low word, facility 7 in the high word, and the top bit marks
    // failure.
    EXPECT_EQ(HRESULT_FROM_WIN32(2), static_cast<HRESULT>(0x80070002u));
}

/*
 * Pins down how tVariant moves values between VARIANTs and the engine's own types. The first two
 * tests feed the readers matching and foreign types and expect a neutral value, not a conversion,
 * where a type is not taken. The third checks the type and payload the writers produce and which
 * inputs become VT_NULL, and the last sends bytes through BinaryToV and back through VToBinary.
 * The tests share no state beyond the tvtOf helper, so their order does not matter.
 */
#include "engine/base/tVariant.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Writing llVal sets the eight payload bytes, so a narrower member assigned later has zeros beside
// it: cVal = -1 over 0 leaves 0xFF followed by zero bytes, and no result depends on stray memory.
VARIANT tvtOf(VARTYPE vt, LONGLONG bits) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    v.llVal = bits;
    return v;
}

}  // namespace

TEST(tVariant, IntegerReadersTakeOnlyTheirTypes) {
    struct Case {
        VARIANT v;
        LONG asLong;
        short asShort;
        BYTE asByte;
        bool asBool;
    };
    VARIANT i1 = tvtOf(VT_I1, 0);
    i1.cVal = -1;
    VARIANT i2 = tvtOf(VT_I2, 0);
    i2.iVal = -2;
    VARIANT i4 = tvtOf(VT_I4, 0);
    i4.lVal = 0x12345678;
    VARIANT ui4 = tvtOf(VT_UI4, 0);
    // The low 16 bits, 0x8001, read as a short give 32769 - 65536 = -32767, and the low byte is
    // 0x01; VToLong does not take VT_UI4 and gives 0.
    ui4.ulVal = 0xFFFF8001u;
    VARIANT ui2 = tvtOf(VT_UI2, 0);
    ui2.uiVal = 0x8000;
    VARIANT ui1 = tvtOf(VT_UI1, 0);
    ui1.bVal = 200;
    VARIANT b = tvtOf(VT_BOOL, 0);
    b.boolVal = VARIANT_TRUE;
    VARIANT r8 = tvtOf(VT_R8, 0);
    r8.dblVal = 7.0;
    VARIANT i8 = tvtOf(VT_I8, 5);
    const Case cases[] = {
        {i1, 255, 255, 255, false},   // a signed byte reads as 0..255
        {i2, -2, -2, 0xFE, true},
        {i4, 0x12345678, 0x5678, 0x78, true},
        {ui4, 0, -32767, 0x01, false},
        {ui2, 0, -32768, 0x00, false},
        {ui1, 200, 200, 200, false},
        {b, 0, 0, 0, true},
        {r8, 0, 0, 0, false},   // no conversion from reals
        {i8, 0, 0, 0, false},
        {tvtOf(VT_EMPTY, 0), 0, 0, 0, false},
        {tvtOf(VT_NULL, 0), 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vt " << c.v.vt);
        EXPECT_EQ(tVariant::VToLong(c.v), c.asLong);
        EXPECT_EQ(tVariant::VToShort(c.v), c.asShort);
        EXPECT_EQ(tVariant::VToByte(c.v), c.asByte);
        EXPECT_EQ(tVariant::VToBool(c.v), c.asBool);
    }
}

TEST(tVariant, NullAndOtherTypesGiveTheNeutralValues) {
    _variant_t null;
    null.vt = VT_NULL;
    EXPECT_TRUE(tVariant::VToString(null).IsEmpty());
    EXPECT_EQ(tVariant::VToLong(null), 0);
    EXPECT_FALSE(tVariant::VToBool(null));
    // 1e308 is also the value DoubleToV writes as VT_NULL, so a database null survives a read
    // followed by a write.
    EXPECT_EQ(tVariant::VToDouble(null), 1e308);
    EXPECT_EQ(tVariant::VToFloat(null), 1e38f);
    EXPECT_EQ(tVariant::VToBinary(null).Length(), 0u);

    // Reals are read only from their own width; texts only from VT_BSTR.
    EXPECT_EQ(tVariant::VToDouble(_variant_t(2.5f)), 1e308);
    EXPECT_EQ(tVariant::VToDouble(_variant_t(3)), 1e308);
    EXPECT_EQ(tVariant::VToFloat(_variant_t(2.5)), 1e38f);
    EXPECT_EQ(tVariant::VToDouble(_variant_t(2.5)), 2.5);
    EXPECT_EQ(tVariant::VToFloat(_variant_t(2.5f)), 2.5f);
    EXPECT_TRUE(tVariant::VToString(_variant_t(12)).IsEmpty());
    EXPECT_EQ(tVariant::VToString(_variant_t("Stn \xC3\xA9t\xC3\xA9")), tString("Stn \xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(tVariant::VToBinary(_variant_t("abc")).Length(), 0u);
}

TEST(tVariant, WritersMapSuiteNullsToDatabaseNull) {
    EXPECT_EQ(tVariant::DoubleToV(1e308).vt, VT_NULL);
    _variant_t zero = tVariant::DoubleToV(0.0);
    EXPECT_EQ(zero.vt, VT_R8);
    EXPECT_EQ(zero.dblVal, 0.0);
    EXPECT_EQ(tVariant::DoubleToV(-1e308).vt, VT_R8);   // only the exact null pattern
    EXPECT_EQ(tVariant::DoubleToV(9.99e307).vt, VT_R8);

    EXPECT_EQ(tVariant::StringToV(tString()).vt, VT_NULL);
    EXPECT_EQ(tVariant::StringToV("").vt, VT_NULL);
    EXPECT_EQ(tVariant::StringToV(static_cast<const char*>(nullptr)).vt, VT_NULL);
    // The literal is split before the e because a hex escape takes in every hex digit that
    // follows, and e is one.
    _variant_t text = tVariant::StringToV(tString("Gr\xC3\xBC\xC3\x9F" "e"));
    // ASSERT stops the test here, because the next line reads bstrVal, which means nothing for
    // another type.
    ASSERT_EQ(text.vt, VT_BSTR);
    EXPECT_EQ(std::u16string_view(text.bstrVal, SysStringLen(text.bstrVal)), u"Grüße");
    EXPECT_EQ(tVariant::VToString(text), tString("Gr\xC3\xBC\xC3\x9F" "e"));

    struct Case {
        _variant_t v;
        VARTYPE vt;
        LONG value;
    };
    const Case cases[] = {
        {tVariant::LongToV(-70000), VT_I4, -70000},
        {tVariant::ShortToV(-3), VT_I2, -3},
        {tVariant::ByteToV(250), VT_UI1, 250},
        {tVariant::BoolToV(true), VT_BOOL, VARIANT_TRUE},
        {tVariant::BoolToV(false), VT_BOOL, VARIANT_FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.v.vt, c.vt);
        // VToLong gives 0 for VT_BOOL, so booleans are compared through boolVal, where
        // VARIANT_TRUE is -1 and a stored 1 would fail.
        EXPECT_EQ(c.vt == VT_BOOL ? c.v.boolVal : tVariant::VToLong(c.v), c.value);
    }
}

TEST(tVariant, BinaryRoundTrip) {
    for (const std::vector<unsigned char>& bytes :
         {std::vector<unsigned char>{0x00, 0xFF, 0x7F}, std::vector<unsigned char>{}}) {
        SCOPED_TRACE(bytes.size());
        tByteBuffer in;
        if (!bytes.empty()) in.Append(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        _variant_t v = tVariant::BinaryToV(in);
        ASSERT_EQ(v.vt, VT_ARRAY | VT_UI1);   // an empty buffer gives an empty array, not a null
        // The starting values match neither expected bound, so a failed call shows: three bytes
        // give bounds 0 and 2, none gives 0 and -1.
        LONG lb = -1, ub = -2;
        SafeArrayGetLBound(v.parray, 1, &lb);
        SafeArrayGetUBound(v.parray, 1, &ub);
        EXPECT_EQ(lb, 0);
        EXPECT_EQ(ub, static_cast<LONG>(bytes.size()) - 1);

        tByteBuffer out = tVariant::VToBinary(v);
        // A shorter result must stop the pass here, or memcmp would read past its end.
        ASSERT_EQ(out.Length(), bytes.size());
        EXPECT_TRUE(bytes.empty() || std::memcmp(out.Data(), bytes.data(), bytes.size()) == 0);
    }
    // The variant owns its copy: changing the buffer afterwards does not reach it.
    tByteBuffer buf;
    const unsigned char one = 1;
    buf.Append(&one, 1);
    _variant_t v = tVariant::BinaryToV(buf);
    *buf.Data() = 9;
    EXPECT_EQ(*tVariant::VToBinary(v).Data(), 1);
}

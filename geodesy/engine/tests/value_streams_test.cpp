// Value strings, memory streams and the stream forms of the engine's site values.
#include "geodesy/engine/geo_param_block.h"
#include "geodesy/engine/geo_value_streams.h"
#include "geodesy/engine/geo_value_strings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using vorna::tDynamicMemoryOutputStream;
using vorna::tMemoryInputStream;

std::vector<std::uint8_t> bytesOf(const tDynamicMemoryOutputStream& out)
{
    return {out.Buffer(), out.Buffer() + out.Size()};
}

TEST(ValueStrings, CuttingAndCountedRuns)
{
    EXPECT_EQ(vorna::CountedText("abc\0def", 7), "abc");
    EXPECT_EQ(vorna::CountedText("abcdefg", 3), "abc");
    EXPECT_EQ(vorna::CountedText(static_cast<const char*>(nullptr), 4), "");
    EXPECT_EQ(vorna::CountedText(u"ab\0c", 4), u"ab");

    tCharString s = "abc";
    vorna::AppendChar(s, '\0');
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(vorna::Truncate(s, 5), 3u);
    EXPECT_EQ(vorna::Truncate(s, 2), 2u);
    EXPECT_EQ(s, "ab");

    EXPECT_EQ(vorna::Mid(tCharString("abc"), 5, 2), "");
    EXPECT_EQ(vorna::Mid(tCharString("abc"), 1, 10), "bc");
    EXPECT_EQ(vorna::Mid(tWideString(u"abcd"), 2), u"cd");
    EXPECT_EQ(vorna::FindChar(tCharString("abc"), 'c', 0), 2u);
    EXPECT_EQ(vorna::FindChar(tCharString("abc"), 'a', 1), 3u);
    EXPECT_EQ(vorna::FindChar(tCharString(""), 'a', 0), 0u);
}

TEST(ValueStrings, TokensFollowTheirDelimiters)
{
    struct Case {
        const char* text;
        std::vector<tCharString> tokens;
    } cases[] = {
        {"a,b", {"a", "b"}},
        {"a,", {"a", ""}},
        {",a", {"", "a"}},
        {"a,,b", {"a", "", "b"}},
        {"", {""}},
        {"x;y,z", {"x", "y", "z"}},
    };
    for (const Case& c : cases) {
        std::vector<tCharString> got;
        std::size_t pos = 0;
        tCharString token;
        while (vorna::NextToken(c.text, ",;", pos, token))
            got.push_back(token);
        EXPECT_EQ(got, c.tokens) << c.text;
    }
    std::size_t pos = 9;
    tCharString token = "kept";
    EXPECT_FALSE(vorna::NextToken("abc", ",", pos, token));
    EXPECT_EQ(token, "kept");
}

TEST(ValueStrings, ConversionsAndCase)
{
    EXPECT_EQ(vorna::ToWide("Gr\xc3\xbc\xc3\x9f"), u"Gr\u00fc\u00df");
    EXPECT_EQ(vorna::ToNarrow(u"Gr\u00fc\u00df \U0001F600"), "Gr\xc3\xbc\xc3\x9f \xf0\x9f\x98\x80");
    EXPECT_EQ(vorna::ToWide(vorna::ToNarrow(u"\u00b0'\"\U0001F600")), u"\u00b0'\"\U0001F600");
    // Bytes that are not UTF-8 (a CP1252 degree sign, a cut sequence, an overlong form) give nothing.
    EXPECT_EQ(vorna::ToWide("12\xb0"), u"");
    EXPECT_EQ(vorna::ToWide("\xc3"), u"");
    EXPECT_EQ(vorna::ToWide("\xe0\x80\xaf"), u"");
    EXPECT_EQ(vorna::ToNarrow(tWideString(1, char16_t(0xD800))), "?");
    EXPECT_EQ(vorna::LowBytes(tWideString{0x41, 0x100, 0x42}), "AB");
    EXPECT_EQ(vorna::ToUpper(u"abz\u00e9\u00f7 1"), u"ABZ\u00c9\u00f7 1");
    EXPECT_EQ(vorna::ToLower(u"ABZ\u00c9\u00d7"), u"abz\u00e9\u00d7");
    EXPECT_TRUE(vorna::IsAsciiDigit(u'7'));
    EXPECT_FALSE(vorna::IsAsciiDigit(char16_t(0x0667)));  // Arabic-Indic seven
}

TEST(ValueStrings, SearchReplaceAndStrip)
{
    EXPECT_EQ(vorna::IndexOf(u"abcabc", u"bc", 2), 4u);
    EXPECT_EQ(vorna::IndexOf(u"abc", u"", 0), 3u);
    std::size_t at = 99;
    EXPECT_FALSE(vorna::Find(u"abc", u"x", at));
    EXPECT_EQ(at, 3u);
    EXPECT_EQ(vorna::ReverseFind(u"abcabc", u"bc", 5), 4u);
    EXPECT_EQ(vorna::ReverseFind(u"abcabc", u"bc", 4), 1u);  // the second one ends at 5
    EXPECT_EQ(vorna::ReverseFind(u"abcabc", u"bc", 100), 4u);
    EXPECT_EQ(vorna::ReverseFind(u"abc", u"ab", 0), 3u);
    EXPECT_TRUE(vorna::StartsWith(u"N 45", u"N "));
    EXPECT_FALSE(vorna::StartsWith(u"N", u"N "));

    EXPECT_EQ(vorna::ReplaceAll(u"aaaa", u"aa", u"a"), u"aa");
    EXPECT_EQ(vorna::ReplaceAll(u"abc", u"", u"x"), u"abc");
    EXPECT_EQ(vorna::Replace(u"a.b.c", u".", u"::"), u"a::b.c");

    struct Case {
        const char16_t* text;
        std::int32_t kind;
        const char16_t* set;
        std::int32_t mode;
        const char16_t* result;
    } cases[] = {
        {u"  x  ", 2, u" ", 1, u"x"},
        {u"1, 234", 4, u" ,", 1, u"1234"},
        {u"  x  ", 0, u" ", 1, u"x  "},
        {u"  x  ", 1, u" ", 1, u"  x"},
        {u"a  b   c", 3, u" ", 1, u"a b c"},
        {u"aaaa", 3, u"a", 0, u"a"},
        {u"xyxyaxy", 0, u"xy", 0, u"axy"},
        {u"xyaxyxy", 1, u"xy", 0, u"xya"},
        {u"xyaxyb", 4, u"xy", 0, u"ab"},
        {u"  x", 2, u"", 1, u"  x"},  // an empty set changes nothing
        {u"  x", 5, u" ", 1, u"  x"},  // unknown kind
        {u"  x", 0, u" ", 2, u"  x"},  // unknown mode
    };
    for (const Case& c : cases)
        EXPECT_EQ(vorna::Strip(c.text, c.kind, c.set, c.mode), tWideString(c.result))
            << vorna::ToNarrow(c.text) << " kind " << c.kind << " mode " << c.mode;
    EXPECT_EQ(vorna::Strip(u"--5", 0, u'-', 1), u"5");
}

TEST(MemoryStreams, ErrorsAreStickyAndNamePosition)
{
    const std::uint8_t three[] = {1, 2, 3};
    tMemoryInputStream in(three, 3);
    EXPECT_EQ(in.ErrorText(), "");
    std::int32_t v = 77;
    in >> v;
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(v, 77);
    EXPECT_EQ(in.Offset(), 0u);
    EXPECT_EQ(in.ErrorText(), "Stream error at address 1");
    // A read that fits is still carried out; the position stays where the error happened.
    std::uint8_t two[2] = {0, 0};
    in.Read(two, 2, 0);
    EXPECT_EQ(two[0], 1);
    EXPECT_EQ(two[1], 2);
    EXPECT_EQ(in.Position(), 1u);

    const std::uint8_t seventeen[17] = {};
    tMemoryInputStream later(seventeen, 17);
    double d;
    later >> d >> d >> d;
    EXPECT_EQ(later.ErrorText(), "Stream error at address 11");
    later.SetError(5);
    EXPECT_EQ(later.Error(), 1);
}

TEST(MemoryStreams, ValuesHaveTheirByteForms)
{
    tDynamicMemoryOutputStream out(512);
    out << char('A') << std::int32_t(-2) << 1.5;
    out.WriteString("");
    out.WriteString("ab");
    out.WriteWideString(u"x\u00e9\u4e2d");
    tVector3(1, 2, 3).Write(out);
    const std::vector<std::uint8_t> expected = {
        'A', 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F,  // char, -2, 1.5
        0, 0, 0, 0,                                                 // ""
        2, 0, 0, 0, 'a', 'b',                                       // "ab"
        3, 0, 0, 0, 'x', 0, 0xE9, 0, 0x2D, 0x4E,                    // three units, low byte first
        0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0x08, 0x40,
    };
    ASSERT_EQ(bytesOf(out), expected);

    tMemoryInputStream in(expected.data(), static_cast<std::uint32_t>(expected.size()));
    char c = 0;
    std::int32_t i = 0;
    double d = 0;
    tCharString empty = "x", ab;
    tWideString wide;
    in >> c >> i >> d;
    in.ReadString(empty);
    in.ReadString(ab);
    in.ReadWideString(wide);
    tVector3 v(in);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(c, 'A');
    EXPECT_EQ(i, -2);
    EXPECT_EQ(d, 1.5);
    EXPECT_EQ(empty, "");
    EXPECT_EQ(ab, "ab");
    EXPECT_EQ(wide, u"x\u00e9\u4e2d");
    EXPECT_TRUE(v == tVector3(1, 2, 3));
    EXPECT_EQ(in.Offset(), expected.size());
}

TEST(MemoryStreams, DamagedTextsAndVectors)
{
    struct Case {
        std::uint32_t length;
        bool fails;
    } cases[] = {{65536, false}, {65537, true}, {0xFFFFFFFFu, true}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> data(4 + 2 * 65536, 'z');
        std::memcpy(data.data(), &c.length, 4);
        tMemoryInputStream in(data.data(), static_cast<std::uint32_t>(data.size()));
        tCharString s = "old";
        in.ReadString(s);
        EXPECT_EQ(in.Failed(), c.fails) << c.length;
        EXPECT_EQ(s.size(), c.fails ? 0u : 65536u);
        tMemoryInputStream win(data.data(), static_cast<std::uint32_t>(data.size()));
        tWideString w = u"old";
        win.ReadWideString(w);
        EXPECT_EQ(win.Failed(), c.fails) << c.length;
        EXPECT_EQ(w.size(), c.fails ? 0u : 65536u);
    }
    // A text cut short gives the empty text; a zero among the data ends it.
    const std::uint8_t cut[] = {5, 0, 0, 0, 'a', 'b'};
    tMemoryInputStream cutIn(cut, sizeof cut);
    tCharString s = "old";
    cutIn.ReadString(s);
    EXPECT_TRUE(cutIn.Failed());
    EXPECT_EQ(s, "");
    const std::uint8_t zero[] = {3, 0, 0, 0, 'a', 0, 'b'};
    tMemoryInputStream zeroIn(zero, sizeof zero);
    zeroIn.ReadString(s);
    EXPECT_FALSE(zeroIn.Failed());
    EXPECT_EQ(s, "a");

    tDynamicMemoryOutputStream out(512);
    out << char(1) << 1.0 << 2.0 << 3.0;
    tMemoryInputStream in(out.Buffer(), out.Size());
    tVector3 v(in);
    EXPECT_TRUE(in.Failed());
    EXPECT_TRUE(v == tVector3());
    EXPECT_EQ(in.Offset(), 1u);
}

TEST(MemoryStreams, OutputGrowsInSteps)
{
    tDynamicMemoryOutputStream out(512);
    std::vector<std::uint8_t> block(1000, 7);
    out.Write(block.data(), 1000, 0);
    EXPECT_EQ(out.Capacity(), 1536u);
    out.Write(block.data(), 536, 0);
    EXPECT_EQ(out.Capacity(), 1536u);
    out.Write(block.data(), 1, 0);
    EXPECT_EQ(out.Capacity(), 2048u);
    EXPECT_EQ(out.Size(), 1537u);
    EXPECT_EQ(out.Position(), 1538u);
    EXPECT_EQ(out.Error(), 0);
}

// Values with every field different from its default and from each other.
tSiteAdjustmentParameters sampleAdjustment()
{
    tSiteAdjustmentParameters a;
    a.PlaneOriginNorthing(1);
    a.PlaneOriginEasting(2);
    a.PlaneRotationAboutOrigin(3);
    a.PlaneTranslationNorth(4);
    a.PlaneTranslationEast(5);
    a.PlaneScaleFactor(6);
    a.HeightOriginNorthing(7);
    a.HeightOriginEasting(8);
    a.HeightHeightAboveOrigin(9);
    a.HeightUnitSlopeNorth(10);
    a.HeightUnitSlopeEast(11);
    return a;
}

tSiteTransformationParameters sampleTransformation()
{
    tSiteTransformationParameters t;
    t.SetOrigin(tVector3(-1, -2, -3));
    t.TranslationX(1);
    t.TranslationY(2);
    t.TranslationZ(3);
    t.RotationX(4);
    t.RotationY(5);
    t.RotationZ(6);
    t.ScaleFactor(7);
    return t;
}

// Little-endian doubles of small integers, after a version byte 0.
std::vector<std::uint8_t> goldenOf(const std::vector<double>& values)
{
    std::vector<std::uint8_t> out = {0};
    for (double v : values) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i)
            out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    return out;
}

TEST(SiteValueStreams, GoldenBytesReadBackAndEveryCutFails)
{
    const auto adjustmentGolden = goldenOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    const auto transformationGolden = goldenOf({-1, -2, -3, 1, 2, 3, 4, 5, 6, 7});
    ASSERT_EQ(adjustmentGolden.size(), 89u);
    ASSERT_EQ(transformationGolden.size(), 81u);

    tDynamicMemoryOutputStream out(512);
    sampleAdjustment().Write(out);
    EXPECT_EQ(bytesOf(out), adjustmentGolden);
    tDynamicMemoryOutputStream out2(512);
    sampleTransformation().Write(out2);
    EXPECT_EQ(bytesOf(out2), transformationGolden);

    {
        tMemoryInputStream in(adjustmentGolden.data(), 89);
        EXPECT_TRUE(tSiteAdjustmentParameters(in) == sampleAdjustment());
        EXPECT_FALSE(in.Failed());
        tMemoryInputStream in2(transformationGolden.data(), 81);
        EXPECT_TRUE(tSiteTransformationParameters(in2) == sampleTransformation());
        EXPECT_FALSE(in2.Failed());
    }
    for (std::uint32_t n = 0; n < 89; ++n) {
        tMemoryInputStream in(adjustmentGolden.data(), n);
        tSiteAdjustmentParameters a(in);
        EXPECT_EQ(in.Error(), 1) << n;
        EXPECT_TRUE(a == tSiteAdjustmentParameters()) << n;
    }
    for (std::uint32_t n = 0; n < 81; ++n) {
        tMemoryInputStream in(transformationGolden.data(), n);
        tSiteTransformationParameters t(in);
        EXPECT_EQ(in.Error(), 1) << n;
        EXPECT_TRUE(t == tSiteTransformationParameters()) << n;
    }
}

TEST(SiteValueStreams, UnknownVersionConsumesOnlyItsByte)
{
    auto golden = goldenOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    golden[0] = 1;
    tMemoryInputStream in(golden.data(), 89);
    tSiteAdjustmentParameters a(in);
    EXPECT_EQ(in.Error(), 1);
    EXPECT_EQ(in.Offset(), 1u);
    EXPECT_TRUE(a.IsNullPlaneAdjustment() && a.IsNullHeightAdjustment());

    tMemoryInputStream in2(golden.data(), 81);
    tSiteTransformationParameters t(in2);
    EXPECT_EQ(in2.Error(), 1);
    EXPECT_TRUE(t.Origin() == tVector3::Null());
}

}  // namespace

namespace {

TEST(AziParameters, StreamFormAndOlderVersions)
{
    tDynamicMemoryOutputStream out(512);
    tAziParameters().Write(out);
    const std::vector<std::uint8_t> defaults = {2, 'M', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '1', '3'};
    EXPECT_EQ(bytesOf(out), defaults);

    tAziParameters a;
    a.HorizontalUnit(7);
    a.VerticalUnit(12);
    a.DisplayCode(4);
    a.SouthAzimuth(1);
    a.IncreasesWest(1);
    a.AltitudeReference(1);
    tDynamicMemoryOutputStream out2(512);
    a.Write(out2);
    tMemoryInputStream in(out2.Buffer(), out2.Size());
    EXPECT_TRUE(tAziParameters(in) == a);
    EXPECT_FALSE(in.Failed());

    struct Case {
        std::vector<std::uint8_t> bytes;
        bool fails;
        std::int32_t south, west, display, altitude;
    } cases[] = {
        {{1, 'F', 'M', 0, 0, 0, 0, 1, 0, 0, 0, '2', '1'}, false, 1, 1, 2, 1},
        {{0, 'F', 'M', 1, 0, 0, 0, 1, 0, 0, 0}, false, 1, 1, 1, 3},
        {{3, 'F', 'M', 0, 0, 0, 0, 1, 0, 0, 0}, true, 0, 0, 1, 3},
        {{1, 'F', 'M', 0, 0, 0, 0, 0, 0, 0, 0, '5', '4'}, true, 0, 0, 1, 3},
        {{1, 'L', 'M', 0, 0, 0, 0, 0, 0, 0, 0, '1', '1'}, true, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        tMemoryInputStream cin(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()));
        tAziParameters r(cin);
        EXPECT_EQ(cin.Failed(), c.fails) << int(c.bytes[0]);
        EXPECT_EQ(r.IncreasesSouth(), c.south);
        EXPECT_EQ(r.IncreasesWest(), c.west);
        EXPECT_EQ(r.DisplayCode(), c.display);
        EXPECT_EQ(r.AltitudeReference(), c.altitude);
        EXPECT_EQ(r.Version(), c.bytes[0]);
    }
    // Every cut of the 17 bytes fails.
    for (std::uint32_t n = 0; n < 17; ++n) {
        tMemoryInputStream cut(out2.Buffer(), n);
        tAziParameters r(cut);
        EXPECT_EQ(cut.Error(), 1) << n;
    }

    // A unit without a letter fails the stream and leaves only its byte out.
    tAziParameters link;
    link.HorizontalUnit(11);
    tDynamicMemoryOutputStream out3(512);
    link.Write(out3);
    EXPECT_EQ(out3.Error(), 1);
    EXPECT_EQ(out3.Size(), 16u);
}

TEST(ZoneOrientation, TurnIsItsOwnInverse)
{
    const double pi = 3.141592653589793, twoPi = 6.283185307179586;
    vorna::tZoneOrientation o;
    EXPECT_DOUBLE_EQ(o.Turn(-0.1), twoPi - 0.1);
    EXPECT_EQ(o.Turn(kGeoNull), kGeoNull);
    o.AzimuthReference(2);
    EXPECT_DOUBLE_EQ(o.Turn(0), pi);
    o.AzimuthReference(3);
    EXPECT_DOUBLE_EQ(o.Turn(0), pi / 2);
    for (std::int32_t ref : {1, 2, 3})
        for (double x : {0.3, -2.0, 7.5}) {
            o.AzimuthReference(ref);
            EXPECT_NEAR(o.Turn(o.Turn(x)), std::fmod(std::fmod(x, twoPi) + twoPi, twoPi), 1e-12) << ref << " " << x;
        }
}

}  // namespace

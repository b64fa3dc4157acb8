// Enhanced metafiles: a picture recorded through a metafile device context is read back, played
// into the raster driver and compared with an independent renderer (emf2svg, rasterised by
// ImageMagick); truncated and malformed files open as nothing.
#include "platform/gdi/Metafile.h"

#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace metafile_test {

std::string Command(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// A picture: a filled rectangle, an ellipse outline, a polyline and a polygon with a hole. With a
// frame (hundredths of a millimetre) it is kept; without one the frame is the bounds of the drawing.
std::string Record(const suite_testing::TempDir& dir, const RECT* frame = nullptr)
{
    const std::string path = dir.file("picture.emf");
    HDC hdc = CreateEnhMetaFile(nullptr, path.c_str(), frame, "Test picture");
    EXPECT_NE(hdc, nullptr);
    CDC* dc = CDC::FromHandle(hdc);
    CBrush blue(RGB(30, 60, 200));
    CBrush* oldBrush = dc->SelectObject(&blue);
    CPen none(PS_NULL, 0, 0);
    CPen* oldPen = dc->SelectObject(&none);
    dc->Rectangle(10, 10, 90, 70);
    CPen red(PS_SOLID, 1, RGB(220, 30, 30));
    dc->SelectObject(&red);
    CBrush hollow;
    hollow.CreateStockObject(NULL_BRUSH);
    dc->SelectObject(&hollow);
    dc->Ellipse(100, 20, 210, 130);
    const POINT zigzag[] = {{20, 140}, {60, 100}, {100, 140}, {140, 100}};
    dc->Polyline(zigzag, 4);
    CPen black(PS_SOLID, 1, 0);
    dc->SelectObject(&black);
    CBrush green(RGB(20, 160, 60));
    dc->SelectObject(&green);
    const POINT ring[] = {{150, 10}, {220, 10}, {220, 60}, {150, 60}, {170, 25}, {170, 45}, {200, 45}, {200, 25}};
    const int counts[] = {4, 4};
    dc->SetPolyFillMode(ALTERNATE);
    dc->PolyPolygon(ring, counts, 2);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    HENHMETAFILE picture = CloseEnhMetaFile(hdc);
    EXPECT_NE(picture, nullptr);
    DeleteEnhMetaFile(picture);
    return path;
}

// The picture played into a white raster of the given size, written as PNG.
std::string Play(const suite_testing::TempDir& dir, HENHMETAFILE picture, int w, int h)
{
    auto bits = std::make_shared<Bitmap>();
    bits->width = w;
    bits->height = h;
    bits->pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0xFFFFFF);
    CDC dc;
    EXPECT_TRUE(dc.CreateFromDriver(gdi::MakeRasterDriver(bits)));
    const RECT target{0, 0, w, h};
    EXPECT_TRUE(PlayEnhMetaFile(dc.m_hDC, picture, &target));
    dc.Driver()->Flush();
    const std::string png = dir.file("played.png");
    EXPECT_TRUE(gdi::WritePng(*bits, png));
    return png;
}

TEST(Metafile, RecordedPictureHeader)
{
    suite_testing::TempDir dir;
    const RECT frame{0, 0, 6000, 4000};
    const std::string path = Record(dir, &frame);
    HENHMETAFILE picture = GetEnhMetaFile(path.c_str());
    ASSERT_NE(picture, nullptr);
    ENHMETAHEADER h;
    ASSERT_EQ(GetEnhMetaFileHeader(picture, sizeof h, &h), sizeof h);
    EXPECT_EQ(h.iType, 1u);
    EXPECT_EQ(h.dSignature, 0x464D4520u);
    EXPECT_EQ(h.rclFrame.right, 6000);
    EXPECT_EQ(h.rclFrame.bottom, 4000);
    EXPECT_EQ(h.nBytes, ReadBytes(path).size());
    EXPECT_EQ(h.rclBounds.left, 10);
    EXPECT_EQ(h.rclBounds.right, 220);
    // The bytes round-trip.
    std::vector<BYTE> bytes(GetEnhMetaFileBits(picture, 0, nullptr));
    ASSERT_EQ(GetEnhMetaFileBits(picture, static_cast<UINT>(bytes.size()), bytes.data()), bytes.size());
    HENHMETAFILE copy = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
    EXPECT_NE(copy, nullptr);
    DeleteEnhMetaFile(copy);
    DeleteEnhMetaFile(picture);
}

TEST(Metafile, PlaybackMatchesAnIndependentRenderer)
{
    suite_testing::TempDir dir;
    const std::string path = Record(dir);
    HENHMETAFILE picture = GetEnhMetaFile(path.c_str());
    ASSERT_NE(picture, nullptr);
    // The drawing's bounds, which the other renderer takes as its picture.
    ENHMETAHEADER h;
    ASSERT_EQ(GetEnhMetaFileHeader(picture, sizeof h, &h), sizeof h);
    const int w = h.rclBounds.right - h.rclBounds.left + 1, ht = h.rclBounds.bottom - h.rclBounds.top + 1;
    const std::string ours = Play(dir, picture, w, ht);
    DeleteEnhMetaFile(picture);

    const std::string svg = dir.file("oracle.svg"), theirs = dir.file("oracle.png");
    Command("emf2svg-conv -i '" + path + "' -o '" + svg + "' 2>&1");
    ASSERT_TRUE(std::ifstream(svg).good()) << "emf2svg-conv made no picture";
    const std::string converted = Command("rsvg-convert -b white -w " + std::to_string(w) + " -h " + std::to_string(ht) +
                                          " '" + svg + "' -o '" + theirs + "' 2>&1");
    ASSERT_TRUE(std::ifstream(theirs).good()) << converted;
    // Pixels that differ by more than the fuzz: the other renderer anti-aliases the thin lines and
    // strokes a rectangle drawn without a pen, so about one pixel along every edge differs.
    const std::string differing = Command("compare -metric AE -fuzz 30% '" + ours + "' '" + theirs + "' null: 2>&1");
    ASSERT_FALSE(differing.empty());
    EXPECT_LT(std::stod(differing), w * ht * 0.05) << "of " << w * ht << " pixels";
    // The filled parts agree: the rectangle's inside, the polygon's ring and its hole.
    for (const auto& [x, y] : {std::pair{40, 30}, std::pair{145, 5}, std::pair{175, 25}}) {
        const std::string a = Command("convert '" + ours + "' -format '%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) + "}]' info:");
        const std::string b = Command("convert '" + theirs + "' -format '%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) + "}]' info:");
        EXPECT_EQ(a, b) << x << "," << y;
    }
}

TEST(Metafile, TruncatedAndMalformedFilesDrawNothing)
{
    suite_testing::TempDir dir;
    const std::vector<std::uint8_t> good = ReadBytes(Record(dir));
    ASSERT_GT(good.size(), 200u);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"header cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 60)});
    cases.push_back({"last record cut", std::vector<std::uint8_t>(good.begin(), good.end() - 6)});
    cases.push_back({"no end record", std::vector<std::uint8_t>(good.begin(), good.end() - 20)});
    std::vector<std::uint8_t> badSignature = good;
    badSignature[40] ^= 0xFF;
    cases.push_back({"signature", badSignature});
    std::vector<std::uint8_t> hugeRecord = good;
    // The size of the first record after the header (108 bytes and the description) made enormous.
    const size_t second = good[4] | good[5] << 8;
    hugeRecord[second + 4] = 0xF0;
    hugeRecord[second + 7] = 0x7F;
    cases.push_back({"record larger than the file", hugeRecord});
    std::vector<std::uint8_t> garbage(4096);
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 7919 + 13);
    cases.push_back({"garbage", garbage});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SetEnhMetaFileBits(static_cast<UINT>(c.bytes.size()), c.bytes.data()), nullptr);
        const std::string path = dir.file("bad.emf");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()),
                                                    static_cast<std::streamsize>(c.bytes.size()));
        EXPECT_EQ(GetEnhMetaFile(path.c_str()), nullptr);
    }
    EXPECT_EQ(GetEnhMetaFile(dir.file("missing.emf").c_str()), nullptr);
    RECT r{0, 0, 10, 10};
    CDC dc;
    auto bits = std::make_shared<Bitmap>();
    bits->width = bits->height = 10;
    bits->pixels.assign(100, 0xFFFFFF);
    ASSERT_TRUE(dc.CreateFromDriver(gdi::MakeRasterDriver(bits)));
    EXPECT_FALSE(PlayEnhMetaFile(dc.m_hDC, nullptr, &r));
}

}  // namespace metafile_test

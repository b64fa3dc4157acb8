// The drawing file exchange: toolkit start, the reader's walk (paper space first, handlers,
// progress, the count check), the writer's open, points, entities and saves, and the versions and
// formats with their converters.
#include "cad/dwg/tAD2Exchange.h"
#include "cad/dwg/tAD2Versions.h"
#include "cad/dwg/tests/AD2TestSupport.h"
#include "engine/base/tValueTypes.h"
#include "engine/comconvert/tests/ConverterTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

using ad2_testing::AD2Test;
using ad2_testing::TestWriter;

// A reader that records what reaches it.
class RecordingFile : public tAD2File {
public:
    using tAD2File::tAD2File;
    // Counted because a read is expected to call it once, however many entities follow.
    void PrepareProgress() override { ++prepared; }
    bool Progress(std::int32_t position) override
    {
        // The position is recorded before the answer is formed, so the call that stops the read is
        // counted too. With stopAt 2 the first call answers true (1 < 2) and the second false; a
        // negative stopAt never stops.
        positions.push_back(position);
        return stopAt < 0 || static_cast<int>(positions.size()) < stopAt;
    }
    bool OnLine(tAD2Line& r) override { return Note("LINE", r); }
    bool OnCircle(tAD2Circle& r) override { return Note("CIRCLE", r); }
    bool OnPoint(tAD2Point& r) override { return Note("POINT", r); }
    bool OnLightPolyline(tAD2LWPolyline& r) override { return Note("LWPOLYLINE", r); }
    bool OnMText(tAD2MText& r) override
    {
        // Nothing is gathered here. The fixture test expects all 600 characters, so the reader has
        // to call GatherText before it calls the handler.
        texts.emplace_back(r.Text().GetString());
        return Note("MTEXT", r);
    }
    bool OnSpline(tAD2Spline& r) override
    {
        // As with the text, the points must already be loaded when the handler runs; the count is
        // taken as it stands.
        splinePoints = r.PointCount();
        return Note("SPLINE", r);
    }
    bool OnInsert(tAD2Insert& r) override { return Note("INSERT", r); }
    bool OnArc(tAD2Arc& r) override { return Note("ARC", r); }
    bool OnText(tAD2Text& r) override { return Note("TEXT", r); }

    bool Note(const char* kind, const tAD2Entity& r)
    {
        // The space is read from the entity's own header flag, so the recorded calls show both the
        // order of the walk and the space of each entity.
        calls.push_back(std::string(kind) + ((r.Header().flags & dwg::kEntityPaperSpace) ? " paper" : ""));
        // The size is tested after the push, so this holds for the first call only and just one
        // point is added. Adding one on each call would keep extending the list that is being
        // walked.
        if (grow && calls.size() == 1 && !(r.Header().flags & dwg::kEntityPaperSpace)) {
            // A handler that adds an entity to the space being walked.
            tAD2AnyEntity extra(dwg::kPoint);
            // The entity gets its handle before it is appended, the same order as for the circle
            // in SmallDrawing.
            dwg::NewHandle(CurrentDrawing(), &extra.Header().handle);
            dwg::AppendEntity(CurrentDrawing(), ModelSpaceEntities(), &extra.Header(), &extra.Data());
        }
        return true;
    }

    std::vector<std::string> calls;
    std::vector<std::int32_t> positions;
    std::vector<std::string> texts;
    int splinePoints = -1;
    int prepared = 0;
    int stopAt = -1;
    bool grow = false;
};

using Exchange = AD2Test;

// A drawing with two lines in the model space and a circle in the paper space.
std::string SmallDrawing(AD2Test& test, const suite_testing::TempDir& dir, bool paper = true)
{
    (void)test;
    const std::string path = dir.file(paper ? "small.dxf" : "model-only.dxf");
    // The writer is local, so it is gone when the path is returned and a test can then make its
    // own reader or writer as the current exchange.
    TestWriter w(tString(dir.file("Adinit.ad2")), 1, 8, 6);
    EXPECT_TRUE(w.Open(""));
    for (int i = 0; i < 2; ++i) {
        tAD2AnyEntity line(dwg::kLine);
        line.Line().end[0] = i + 1;
        w.AddEntity(line);
    }
    if (paper) {
        tAD2AnyEntity circle(dwg::kCircle);
        circle.Circle().radius = 2;
        // AddEntity put the lines into the model space. The circle has to be given a handle and
        // appended to the paper space's list by hand.
        dwg::NewHandle(tAD2Exchange::CurrentDrawing(), &circle.Header().handle);
        dwg::AppendEntity(tAD2Exchange::CurrentDrawing(), tAD2Exchange::PaperSpaceEntities(), &circle.Header(), &circle.Data());
    }
    EXPECT_TRUE(w.Save(tString(path)));
    return path;
}

TEST_F(Exchange, ReadWalksPaperSpaceFirstWithProgressBelowTheFileSize)
{
    const std::string path = SmallDrawing(*this, Dir());
    RecordingFile file{tString(Init())};
    ASSERT_TRUE(file.ToolkitStarted());
    EXPECT_EQ(&file, tAD2Exchange::CurrentExchange());
    ASSERT_TRUE(file.Read(tString(path)));
    EXPECT_EQ(1, file.prepared);
    // The circle was added last but is reported first, since the paper space is walked before the
    // model space.
    EXPECT_EQ((std::vector<std::string>{"CIRCLE paper", "LINE", "LINE"}), file.calls);
    EXPECT_EQ(path, std::string(file.Path().GetString()));
    // One progress call per text style and per entity, rising, below the file size.
    ASSERT_EQ(1u + 3u, file.positions.size());
    EXPECT_TRUE(std::is_sorted(file.positions.begin(), file.positions.end()));
    EXPECT_LT(file.positions.back(), static_cast<std::int32_t>(tAD2Exchange::FileSize()));
    EXPECT_EQ(1u, file.TextStyleCache().Count());
    // No message means that the count check agreed with the number of entities walked.
    EXPECT_TRUE(Prompter().Prompts().empty());
    EXPECT_NE(nullptr, tAD2Exchange::CurrentDrawing());
}

TEST_F(Exchange, ProgressFalseOnTheFirstPaperEntityEndsTheRead)
{
    const std::string path = SmallDrawing(*this, Dir());
    RecordingFile file{tString(Init())};
    file.stopAt = 2;  // the text style's call, then the paper space's first entity
    EXPECT_FALSE(file.Read(tString(path)));
    // Progress is asked before an entity is dispatched, so the circle whose call answered false
    // never reaches OnCircle.
    EXPECT_TRUE(file.calls.empty());
}

TEST_F(Exchange, EmptyPaperSpaceIsSkippedAndACountMismatchShownOnce)
{
    const std::string path = SmallDrawing(*this, Dir(), false);
    RecordingFile file{tString(Init())};
    file.grow = true;
    // The read still succeeds: a mismatch is reported to the user but does not fail it.
    ASSERT_TRUE(file.Read(tString(path)));
    EXPECT_EQ((std::vector<std::string>{"LINE", "LINE", "POINT"}), file.calls);
    ASSERT_EQ(1u, Prompter().Prompts().size());
    // The count of 2 dates from before the walk. The first line's handler then appends a point,
    // which the walk also reaches, so 3 are found.
    EXPECT_EQ("Iterator error: Count return 2; found 3", Prompter().LastText());
    EXPECT_EQ(static_cast<UINT>(MB_OK), Prompter().Prompts()[0].type);
}

TEST_F(Exchange, EveryKindOfAFixtureReachesItsHandlerAndIgnoredKindsArePassedOver)
{
    RecordingFile file{tString(Init())};
    ASSERT_TRUE(file.Read(SUITE_SOURCE_DIR "/base/dwg/tests/data/r2018_bin.dxf"));
    // The order is the walk's: the one paper space line, then the model space entities.
    const std::vector<std::string> want = {"LINE paper", "LINE", "POINT", "CIRCLE", "ARC", "ARC", "TEXT", "INSERT", "INSERT",
                                           "LWPOLYLINE", "MTEXT", "SPLINE"};
    EXPECT_EQ(want, file.calls);  // the ELLIPSE is passed over
    ASSERT_EQ(1u, file.texts.size());
    EXPECT_EQ(600u, file.texts[0].size());
    EXPECT_EQ(3, file.splinePoints);
}

TEST_F(Exchange, LightPolylineKindOnlyOutsideTheIgnoredKinds)
{
    const std::string path = SmallDrawing(*this, Dir());
    RecordingFile file{tString(Init())};
    ASSERT_TRUE(file.Read(tString(path)));
    // Drops the calls recorded by the read, so that only the direct dispatches below are compared.
    file.calls.clear();
    for (std::int16_t kind : {std::int16_t(18), std::int16_t(37), std::int16_t(100), std::int16_t(101), std::int16_t(5),
                              std::int16_t(0), std::int16_t(-3), kAD2LightPolylineKind}) {
        tAD2AnyEntity e;
        e.Header().type = kind;
        // All eight kinds answer true, though only kAD2LightPolylineKind reaches a handler. Being
        // passed over is therefore not a failure.
        EXPECT_TRUE(file.DispatchEntity(e));
    }
    EXPECT_EQ((std::vector<std::string>{"LWPOLYLINE"}), file.calls);
}

TEST_F(Exchange, DamagedAndDWGFilesFailTheReadWithTheToolkitsText)
{
    RecordingFile file{tString(Init())};
    // Behind the version text the file holds nothing but zeros, yet the answer is the general
    // refusal of DWG files and not a complaint about the content.
    EXPECT_FALSE(file.Read(tString(Dir().write("a.dwg", std::string("AC1018") + std::string(100, '\0')))));
    EXPECT_EQ("DWG drawings cannot be read here; save the drawing as DXF", std::string(tAD2Exchange::ToolkitErrorText().GetString()));
    EXPECT_EQ(dwg::kErrDWGRead, tAD2Exchange::ToolkitErrorCode());
    // The text ends after group code 10 with no value behind it, which is reported as truncation.
    // The same reader is used again, so a failed read must not block the next one.
    EXPECT_FALSE(file.Read(tString(Dir().write("cut.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n"))));
    EXPECT_EQ(dwg::kErrTruncated, tAD2Exchange::ToolkitErrorCode());
    // Read shows no message for these failures; the caller finds the reason in ToolkitErrorText
    // and ToolkitErrorCode.
    EXPECT_TRUE(Prompter().Prompts().empty());
}

TEST_F(Exchange, MissingInitialisationFileShowsTheStartMessageOnce)
{
    const std::string missing = Dir().file("System/Adinit.ad2");
    TestWriter w(tString(missing), 1, 8, 6);
    EXPECT_FALSE(w.ToolkitStarted());
    ASSERT_EQ(1u, Prompter().Prompts().size());
    // A find result of 0 means that the message begins with this text, which has to name the full
    // path of the file.
    EXPECT_EQ(0u, Prompter().LastText().find("Failure in AD2 initialization (init file '" + missing + "'): "));
    EXPECT_NE(std::string::npos, Prompter().LastText().find("initialisation file is missing"));
    EXPECT_FALSE(w.Open(""));
    // Open fails on the toolkit that did not start, but adds no second message to the one from the
    // constructor.
    EXPECT_EQ(1u, Prompter().Prompts().size());
}

TEST_F(Exchange, ExceptionCarriesTheToolkitsErrorByValue)
{
    TestWriter w(tString(Init()), 1, 8, 6);
    try {
        // Without a drawing NewHandle fails, and its result is what ThrowIfToolkitFailed judges. A
        // result of 1, used further down, passes without an exception.
        tAD2Exchange::ThrowIfToolkitFailed(dwg::NewHandle(nullptr, nullptr));
        FAIL() << "no exception";
    } catch (const tAD2Exception& e) {
        EXPECT_EQ(dwg::kErrNoDrawing, e.Code());
        EXPECT_EQ("no drawing is open", std::string(e.Message().GetString()));
        // Six bytes take five characters and the terminating zero, so the message is cut to "no
        // dr" and the call still answers true.
        char shortBuffer[6];
        EXPECT_TRUE(e.GetErrorMessage(shortBuffer, sizeof shortBuffer));
        EXPECT_STREQ("no dr", shortBuffer);
    }
    EXPECT_NO_THROW(tAD2Exchange::ThrowIfToolkitFailed(1));
    // The successful check just before did not clear the toolkit's last error, so its text still
    // follows the caller's words.
    tAD2Exchange::ShowToolkitError("Something", nullptr);
    EXPECT_EQ("Something: no drawing is open", Prompter().LastText());
}

TEST_F(Exchange, ConvertPointScalesAndMarksZeroElevations)
{
    TestWriter w(tString(Init()), 1, 8, 6);
    // tNEE takes north first while the drawing's x is east: (10, 20) at scale 2 becomes x 40, y
    // 20. A null coordinate becomes 0. An elevation of exactly 0 becomes 0.000001, unscaled, which
    // keeps it apart from a null elevation, written as 0.
    const struct {
        tNEE source;
        double scale;
        double x, y, z;
    } cases[] = {
        {tNEE(10, 20, 0), 2, 40, 20, 0.000001},
        {tNEE(kNullDouble, 5, kNullDouble), 1, 5, 0, 0},
        {tNEE(1, 1, 3), 2, 2, 2, 6},
        {tNEE(3, kNullDouble, -1), 0.5, 0, 1.5, -0.5},
    };
    for (const auto& c : cases) {
        w.SetScale(c.scale);
        tAD2DrawingPoint p;
        w.ConvertPoint(p, c.source);
        EXPECT_EQ(c.x, p.x);
        EXPECT_EQ(c.y, p.y);
        EXPECT_EQ(c.z, p.z);
        EXPECT_EQ(0, p.r0 + p.r1 + p.r2);
    }
}

std::string AcadVer(const std::string& path)
{
    const std::string text = suite_testing::readFile(path);
    // The inner search finds the variable's name and the outer one the first "AC1" after it, so
    // this works on raw bytes of text and binary files alike. If the name is missing, the outer
    // search starts at npos, finds nothing, and the result is empty.
    const std::size_t at = text.find("AC1", text.find("$ACADVER"));
    return at == std::string::npos ? std::string() : text.substr(at, 6);
}

TEST_F(Exchange, SaveTakesTheVersionAndTheVersion12Flag)
{
    // Versions 10 and 11 give the same AC1006, so the saved text alone does not tell them apart.
    // Version 12 is tried in both DXF formats because the format must not change the version
    // written.
    const struct {
        std::int32_t version;
        std::int32_t format;
        const char* acadver;
    } cases[] = {
        {kAD2Version12, kAD2FormatAsciiDXF, "AC1009"}, {kAD2Version12, kAD2FormatBinaryDXF, "AC1009"},
        {kAD2Version11, kAD2FormatAsciiDXF, "AC1006"}, {kAD2Version10, kAD2FormatAsciiDXF, "AC1006"},
        {kAD2Version25, kAD2FormatAsciiDXF, "AC1002"}, {kAD2Version13, kAD2FormatBinaryDXF, "AC1012"},
        {kAD2Version2000, kAD2FormatAsciiDXF, "AC1015"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.acadver);
        auto w = OpenWriter(c.version, c.format);
        tAD2AnyEntity point(dwg::kPoint);
        w->AddEntity(point);
        // Each round saves over the file of the round before, so the version read back has to come
        // from the latest save.
        const std::string path = Dir().file("v.dxf");
        EXPECT_TRUE(w->Save(tString(path)));
        EXPECT_EQ(c.acadver, AcadVer(path));
        EXPECT_EQ(0u, w->LayerCache().Count());
    }
    // A DWG save fails with the toolkit's text after the writer's own message.
    auto w = OpenWriter(kAD2Version12, kAD2FormatDWG);
    const std::string path = Dir().file("v.dwg");
    EXPECT_FALSE(w->Save(tString(path)));
    EXPECT_EQ("Error in writing AutoCAD file '" + path + "': DWG drawings cannot be written here; export as DXF", Prompter().LastText());
}

// An exporter's save callback that sees Cancel at half way stops the toolkit: the save fails with
// its message and the earlier file stays byte for byte, with no temporary file beside it.
class CancellingWriter : public tAD2Writer {
public:
    using tAD2Writer::tAD2Writer;
    void PrepareProgress() override
    {
        // The hook returns nothing and so cannot refuse by its answer; it ends the save by calling
        // StopToolkit. It is installed here because PrepareProgress runs before the save starts to
        // report.
        SetSaveProgressHook([](std::int32_t percent) {
            if (percent >= 50) StopToolkit(true);
        });
    }
};

TEST_F(Exchange, SaveCancelledHalfWayLeavesTheEarlierFile)
{
    const std::string path = SmallDrawing(*this, Dir());
    // The whole content is kept, since a save that failed after touching the file could leave one
    // that still opens but differs.
    const std::string earlier = suite_testing::readFile(path);
    const auto entries = [&] {
        std::size_t n = 0;
        for (auto it = std::filesystem::directory_iterator(Dir().path()); it != std::filesystem::directory_iterator(); ++it) ++n;
        return n;
    };
    // Taken after the first save, so the earlier drawing is in both counts and a temporary file
    // left behind would make the second one larger.
    const std::size_t before = entries();
    CancellingWriter w(tString(Init()), 1, 8, 6);
    ASSERT_TRUE(w.Open(""));
    // The test depends on the hook being called with 50 or more before the save is complete;
    // otherwise nothing would stop it.
    for (int i = 0; i < 5000; ++i) {
        tAD2AnyEntity point(dwg::kPoint);
        w.AddEntity(point);
    }
    EXPECT_FALSE(w.Save(tString(path)));
    EXPECT_EQ("Error in writing AutoCAD file '" + path + "': stopped on request", Prompter().LastText());
    EXPECT_EQ(earlier, suite_testing::readFile(path));
    EXPECT_EQ(before, entries());
}

TEST_F(Exchange, OpenMakesAnEmptyDrawingOrReadsThePrototype)
{
    {
        auto w = OpenWriter(kAD2Version14);
        EXPECT_STREQ("AC1014", dwg::DrawingVersionText(tAD2Exchange::CurrentDrawing()));
        tAD2Handle layer, style;
        FirstLayerHandle(layer);
        FirstTextStyleHandle(style);
        // The writer's own first layer and text style must be the handles found in the drawing, as
        // new entities are placed on them.
        EXPECT_TRUE(w->FirstLayer() == layer);
        EXPECT_TRUE(w->FirstTextStyle() == style);
        EXPECT_FALSE(AD2IsNullHandle(w->FirstLinetype()));
    }
    // The end of the block destroyed the writer, and the current exchange and drawing went with
    // it. Pointers into that drawing must not be used past this point.
    EXPECT_EQ(nullptr, tAD2Exchange::CurrentExchange());
    EXPECT_EQ(nullptr, tAD2Exchange::CurrentDrawing());
    auto w = OpenWriter(kAD2Version2000, kAD2FormatAsciiDXF, SUITE_SOURCE_DIR "/base/dwg/tests/data/r2013_asc.dxf");
    // The open drawing keeps the prototype's version, AC1027, although the writer was made for
    // version 2000. The writer's own version matters when the drawing is saved.
    EXPECT_STREQ("AC1027", dwg::DrawingVersionText(tAD2Exchange::CurrentDrawing()));
}

TEST_F(Exchange, PrototypeContentOfAnotherFamilyIsDroppedWithAWarning)
{
    auto w = OpenWriter(kAD2Version12, kAD2FormatAsciiDXF, SUITE_SOURCE_DIR "/base/dwg/tests/data/r2000_asc.dxf");
    const std::string path = Dir().file("down.dxf");
    // Leaving content out does not fail the save: it answers true and the loss is told only by
    // SaveWarnings and the message.
    ASSERT_TRUE(w->Save(tString(path)));
    EXPECT_NE(std::string(), dwg::SaveWarnings());
    ASSERT_EQ(1u, Prompter().Prompts().size());
    EXPECT_NE(std::string::npos, Prompter().LastText().find("cannot be written to an AC1009 drawing and was left out"));
    const std::string text = suite_testing::readFile(path);
    // The saved text is searched as well, so that the warning is matched by what the file really
    // holds.
    EXPECT_EQ(std::string::npos, text.find("ELLIPSE"));
    EXPECT_EQ(std::string::npos, text.find("OBJECTS"));
    // Within its family the prototype's content is written back.
    w.reset();
    auto back = OpenWriter(kAD2Version2000, kAD2FormatAsciiDXF, SUITE_SOURCE_DIR "/base/dwg/tests/data/r2000_asc.dxf");
    ASSERT_TRUE(back->Save(tString(path)));
    EXPECT_STREQ("", dwg::SaveWarnings());
    EXPECT_NE(std::string::npos, suite_testing::readFile(path).find("ELLIPSE"));
}

// ---- versions and formats -----------------------------------------------------------------------

TEST(DrawingVersions, ToolkitCodes)
{
    // Indices 4 and 5 share code 4, and from there the code is one below the index, up to 8 giving
    // 7. An index outside 0 to 8 answers 0, which is also the code of index 0, so the result does
    // not reveal a bad index.
    const std::pair<std::int32_t, std::int16_t> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4},  {5, 4},
                                                           {6, 5}, {7, 6}, {8, 7}, {9, 0}, {-1, 0}, {1000, 0}};
    for (const auto& [index, code] : cases) EXPECT_EQ(code, DrawingVersionCode(index)) << index;
}

using DrawingConverters = cvt_testing::WithDisplaySettings;

TEST_F(DrawingConverters, TextsAndValues)
{
    tAD2FormatConverter format;
    tAD2VersionConverter version;
    EXPECT_EQ("Ascii DXF", std::string(format.AsString(kAD2FormatAsciiDXF).GetString()));
    EXPECT_EQ("Binary DXF", std::string(format.AsString(kAD2FormatBinaryDXF).GetString()));
    EXPECT_EQ("Version 13", std::string(version.AsString(kAD2Version13).GetString()));
    EXPECT_EQ("Version 2000", std::string(version.AsString(kAD2Version2000).GetString()));
    EXPECT_EQ(3, format.Items().GetSize());
    EXPECT_EQ(9, version.Items().GetSize());
    EXPECT_EQ("Version 2.5", std::string(version.Items()[0].GetString()));
    // Starts from a value other than the expected one, so the check shows that an empty text is
    // accepted and overwrites the value with kAD2FormatDWG. The version below does the same and
    // ends at kAD2Version25.
    tAD2FileFormat f = kAD2FormatBinaryDXF;
    EXPECT_TRUE(format.FromString("", f));
    EXPECT_EQ(kAD2FormatDWG, f);
    tAD2DrawingVersion v = kAD2Version14;
    EXPECT_TRUE(version.FromString("", v));
    EXPECT_EQ(kAD2Version25, v);
    EXPECT_TRUE(version.FromString("Version 12", v));
    EXPECT_EQ(kAD2Version12, v);
    // Clone hands over a new converter that the caller must delete, hence the unique_ptr.
    std::unique_ptr<tAD2VersionConverter> copy(version.Clone());
    EXPECT_EQ("Version 9", std::string(copy->AsString(kAD2Version9).GetString()));
}

}  // namespace

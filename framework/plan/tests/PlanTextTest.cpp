// Plan texts and labels as the plan writes them: turned by their rotation and placed by their
// anchor (horizontal + 3 x vertical), and the anchors of the label placements.
#include "framework/plan/tByStyleDrawer.h"
#include "framework/plan/tQuastelRecords.h"
#include "base/graphics/tFontDescription.h"
#include "base/graphics/tGraphicDriver.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace plan_text_test {

// The recorded text call: "x,y angle".
std::string Drawn(double rotation, int anchor)
{
    auto owned = std::make_unique<gdi::RecordingDriver>();
    gdi::RecordingDriver* recording = owned.get();
    CDC dc;
    EXPECT_TRUE(dc.CreateFromDriver(std::move(owned)));
    CoreQuastel::tCDCGraphicDriver driver;
    EXPECT_TRUE(driver.SetDC(dc.m_hDC, nullptr));
    driver.BeginDraw();
    CoreQuastel::tFontDescription font(0, "Sans");
    font.SetHeight(-10);
    DrawPlanText(driver, POINT{100, 100}, "ABCD", rotation, anchor, &font);
    driver.EndDraw();
    for (const std::string& call : recording->Calls())
        if (call.rfind("Text ", 0) == 0) {
            const size_t at = call.find(' ') + 1;
            std::string out = call.substr(at, call.find(' ', at) - at);
            const size_t angle = call.find("angle=");
            out += angle == std::string::npos ? " 0" : " " + call.substr(angle + 6, call.find(' ', angle) - angle - 6);
            return out;
        }
    return "none";
}

TEST(PlanText, AnchorsPlaceAndRotationTurnsTheText)
{
    // The recording driver's text is 5 pixels a character wide and 10 high: "ABCD" 20 by 10.
    struct Case {
        double rotation;
        int anchor;
        const char* drawn;
    } cases[] = {
        {0, 0, "(100,90) 0"},  {0, 1, "(90,90) 0"},   {0, 2, "(80,90) 0"},    // bottom: left, centre, right
        {0, 3, "(100,95) 0"},  {0, 4, "(90,95) 0"},   {0, 5, "(80,95) 0"},    // middle
        {0, 6, "(100,100) 0"}, {0, 7, "(90,100) 0"},  {0, 8, "(80,100) 0"},   // top
        {0, 42, "(100,90) 0"},                                                // unknown: bottom left
        {std::numbers::pi / 2, 6, "(100,100) 900"},                           // reading up the screen
        {std::numbers::pi / 2, 3, "(95,100) 900"},                            // its middle: half a line left
        {std::numbers::pi / 2, 0, "(90,100) 900"},                            // its bottom: a line right of the top
    };
    for (const Case& c : cases)
        EXPECT_EQ(Drawn(c.rotation, c.anchor), c.drawn) << c.rotation << " " << c.anchor;
}

TEST(PlanText, LabelPlacementsHaveTheirAnchors)
{
    // Left of the reference ends at it, right of it starts there; above sits on it, below hangs
    // from it; floating hangs from its one point.
    const int expected[12] = {0, 6, 5, 4, 3, 0, 1, 2, 6, 7, 8, 0};
    for (int p = 0; p < 12; ++p)
        EXPECT_EQ(tQuastelRecordEntities::PlacementAnchor(p), expected[p]) << p;
}

// Labels written through one placer: where each text went ("x,y"; "none" for one left out).
std::vector<std::string> PlacedLabels(const std::vector<std::pair<POINT, std::string>>& labels, tLabelPlacer& placer,
                                      bool texts = false)
{
    auto owned = std::make_unique<gdi::RecordingDriver>();
    gdi::RecordingDriver* recording = owned.get();
    CDC dc;
    EXPECT_TRUE(dc.CreateFromDriver(std::move(owned)));
    CoreQuastel::tCDCGraphicDriver driver;
    EXPECT_TRUE(driver.SetDC(dc.m_hDC, nullptr));
    driver.BeginDraw();
    std::vector<std::string> out;
    for (const auto& [at, text] : labels) {
        const size_t before = recording->Calls().size();
        const bool written = texts ? DrawPlanText(driver, at, text, 0, 0, nullptr, &placer)
                                   : DrawPointLabel(driver, at, 3, text, 0, &placer);
        std::string where = "none";
        for (size_t i = before; i < recording->Calls().size(); ++i)
            if (const std::string& call = recording->Calls()[i]; call.rfind("Text ", 0) == 0) {
                const size_t from = call.find('(') + 1;
                where = call.substr(from, call.find(')') - from);
            }
        EXPECT_EQ(written, where != "none") << text;
        out.push_back(where);
    }
    driver.EndDraw();
    // No two kept boxes overlap.
    const auto& kept = placer.Labels();
    for (size_t i = 0; i < kept.size(); ++i)
        for (size_t j = i + 1; j < kept.size(); ++j) {
            const CRect& a = kept[i].box;
            const CRect& b = kept[j].box;
            // Nor do two stand side by side without room between them.
            EXPECT_FALSE(a.left < b.right + tLabelPlacer::kGap && b.left < a.right + tLabelPlacer::kGap && a.top < b.bottom &&
                         b.top < a.bottom)
                << kept[i].text << " and " << kept[j].text;
        }
    return out;
}

TEST(PlanText, ALabelThatWouldOverprintAnotherMovesAsideAndOneWithNoFreePlaceIsLeftOut)
{
    // The device's font (its texts 13 pixels high); the mark 3 pixels across: a label starts 4
    // pixels right of the point, 7 above it.
    tLabelPlacer placer;
    placer.Clear(CRect(0, 0, 200, 200));
    const std::vector<std::string> placed = PlacedLabels({{{100, 100}, "1000"},   // where it always stood
                                                          {{104, 100}, "9"},      // would run into "1000": left of its mark
                                                          {{60, 40}, "A"},        // free: right of it
                                                          {{196, 150}, "EDGE"}},  // would leave the view: left
                                                         placer);
    EXPECT_EQ(placed, (std::vector<std::string>{"104,93", "93,93", "64,33", "166,143"}));

    // A name whose place right of its mark begins where another name ends would read as one
    // word with it ("1000" then "22" as "100022"): it goes a line up instead.
    tLabelPlacer beside;
    EXPECT_EQ(PlacedLabels({{{100, 100}, "1000"}, {{126, 100}, "22"}}, beside), (std::vector<std::string>{"104,93", "130,80"}));

    // Nor does a name cover another point's mark: it goes to the other side of its own.
    tLabelPlacer marked;
    marked.AddMark(CRect(115, 99, 118, 102));
    EXPECT_EQ(PlacedLabels({{{100, 100}, "1000"}}, marked), (std::vector<std::string>{"70,93"}));

    // With the places beside its mark taken (a crowd of marks around it), a label goes two lines
    // away; a placer that keeps labels beside their marks leaves it out instead.
    for (const bool besideOnly : {false, true}) {
        SCOPED_TRACE(besideOnly);
        tLabelPlacer crowded;
        crowded.Clear(CRect(0, 0, 200, 200), false, besideOnly);
        crowded.AddMark(CRect(40, 82, 160, 117));
        EXPECT_EQ(PlacedLabels({{{100, 100}, "1000"}}, crowded), (std::vector<std::string>{besideOnly ? "none" : "104,67"}));
    }

    // In a small picture a label goes only where it lies wholly inside: in a corner with no room
    // on any side it is left out, where a plan lets it stand partly outside.
    for (const bool insideOnly : {false, true}) {
        tLabelPlacer corner;
        corner.Clear(CRect(0, 0, 30, 12), insideOnly);
        const std::vector<std::string> cornered = PlacedLabels({{{15, 6}, "FENCE1"}}, corner);
        EXPECT_EQ(cornered.front() == "none", insideOnly) << cornered.front();
    }

    // Eleven names on one point: the ten places round the mark, then none is left.
    tLabelPlacer crowd;
    std::vector<std::pair<POINT, std::string>> same(11, {POINT{100, 100}, "ABC"});
    const std::vector<std::string> crowded = PlacedLabels(same, crowd);
    EXPECT_EQ(std::count(crowded.begin(), crowded.end(), "none"), 1);
    EXPECT_EQ(crowded.back(), "none");
    EXPECT_EQ(crowd.Labels().size(), 10u);

    // Plan texts step down, then up, by whole lines; without a placer each stands where it is.
    tLabelPlacer lines;
    EXPECT_EQ(PlacedLabels({{{50, 50}, "Gate"}, {{52, 52}, "Gate"}, {{52, 52}, "Gate"}}, lines, true),
              (std::vector<std::string>{"50,37", "52,52", "52,65"}));
}

} // namespace plan_text_test

// What the editor provides to the record model: default transformations and default symbols.
#include "coordsys/records/EditorServices.h"
#include "coordsys/records/tests/RecordTestUtil.h"
#include "coordsys/records/values/tAngleConverter.h"
#include "platform/mfc/ResourceStrings.h"

#include <gtest/gtest.h>

namespace {

using namespace recordtest;

// Turns down grids by their dynamic type and accepts other kinds; both context pointers are
// ignored, so the calls below may pass null.
bool acceptNotGrid(const tDatumConversionRecord& d, const void*, const void*)
{
    return d.TypeOf() != typeid(tDatumGridRecord);
}

TEST(EditorServices, DefaultDatumTransformation)
{
    tDatumGridRecord grid;
    tMolodenskyRecord a, b;
    tSevenParameterRecord c;
    std::vector<tDatumConversionRecord*> offered = {&grid, &a, &b, &c};
    // The grid carries the default mark but is refused by the filter, so the mark has no effect
    // and the first acceptable record in list order, a, is chosen.
    grid.IsDefault(1);
    EXPECT_EQ(DefaultDatumTransformation(offered, acceptNotGrid, nullptr, nullptr), &a);  // none acceptable marked
    b.IsDefault(1);
    EXPECT_EQ(DefaultDatumTransformation(offered, acceptNotGrid, nullptr, nullptr), &b);
    // When the filter refuses the whole offer, an offered record still comes back instead of null;
    // null is the answer to an empty list.
    EXPECT_EQ(DefaultDatumTransformation({&grid}, acceptNotGrid, nullptr, nullptr), &grid);
    EXPECT_EQ(DefaultDatumTransformation({}, acceptNotGrid, nullptr, nullptr), nullptr);
    // Marking c also clears the marks of its neighbours in the list, the grid included, so the sum
    // of the other marks is 0.
    SetDefaultDatumTransformation(offered, &c);
    EXPECT_EQ(grid.IsDefault() + a.IsDefault() + b.IsDefault(), 0);
    EXPECT_EQ(c.IsDefault(), 1);
}

TEST(EditorServices, DefaultSymbolsComeFromTheEditorsTexts)
{
    tResourceModules::Reset();
    tResourceModules::SetFolder(SUITE_SOURCE_DIR "/resources");
    const tStringTable* texts = tResourceModules::LoadLibrary("vorna/VornaRes");
    ASSERT_TRUE(texts);
    tResourceModules::SetResourceHandle(texts);
    vorna::tFormatSymbols symbols;
    FillDefaultSymbols(symbols);
    // Resetting before the checks means they hold only if the symbols keep their texts without the
    // loaded module.
    tResourceModules::Reset();
    EXPECT_EQ(symbols.DegreeMark(), u"\u00b0");
    EXPECT_EQ(symbols.DecimalPoint(), u".");
    EXPECT_EQ(symbols.ThousandsSeparator(), u",");

    vorna::SetDefaultSymbols(&symbols);
    // The converter takes radians: 12.5 degrees times pi/180, negative for south, shown as 12
    // degrees 30 minutes with no decimals on the seconds.
    vorna::tAngleConverter latitude(-(12.5 * 0.017453292519943295));
    latitude.AngleFormat(vorna::kAngleLatitude);
    latitude.DecimalPlaces(0);
    EXPECT_EQ(latitude.AsText(), "12\u00b030'00\"S");
    vorna::SetDefaultSymbols(nullptr);

    // Without the texts the degree sign still shows.
    vorna::tFormatSymbols bare;
    FillDefaultSymbols(bare);
    EXPECT_EQ(bare.DegreeMark(), u"\u00b0");
}

}  // namespace

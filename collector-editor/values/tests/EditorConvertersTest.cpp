// The editor's converter family: kinds, the angle converters of fixed form, the real converter's
// setters and the measurement method list.
#include "collector-editor/values/tEditorConverters.h"
#include "collector-editor/values/tGradeConverters.h"
#include "collector-editor/values/tTimeConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace editorconverters_test {

TEST(EditorConverters, KindTests)
{
    hobrin::tDegreeAngleConverter degree;
    hobrin::tLatitudeAngleConverter latitude;
    hobrin::tLongitudeAngleConverter longitude;
    hobrin::tGradAngleConverter grad;
    hobrin::tGradeRatioConverter ratio;
    hobrin::tGradePercentConverter percent;
    const struct {
        vorna::tConverter* c;
        int kind;
        std::vector<int> answers;
    } cases[] = {
        {&degree, 10, {10, 9, 4, 25, 0}},
        {&latitude, 11, {11, 10, 9, 4, 25, 0}},
        {&longitude, 12, {12, 10, 9, 4, 25, 0}},
        {&grad, 14, {14, 9, 4, 25, 0}},
        {&ratio, 6, {6, 5, 0}},
        {&percent, 7, {7, 5, 0}},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(k.c->TypeId(), k.kind);
        for (int code : {0, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 14, 25, 28}) {
            const bool answers = std::find(k.answers.begin(), k.answers.end(), code) != k.answers.end();
            EXPECT_EQ(k.c->IsKindOf(static_cast<std::int16_t>(code)) == k.c, answers) << k.kind << " asked " << code;
            if (!answers) {
                EXPECT_EQ(k.c->IsKindOf(static_cast<std::int16_t>(code)), nullptr);
            }
        }
        std::unique_ptr<vorna::tConverter> clone(k.c->Clone());
        EXPECT_EQ(clone->TypeId(), k.kind);
    }
}

TEST(EditorConverters, AngleConstructors)
{
    EXPECT_NEAR(hobrin::tGradAngleConverter(100).Value(), M_PI / 2, 1e-15);
    EXPECT_EQ(hobrin::tDegreeAngleConverter(1e308).Value(), 1e308);
    EXPECT_EQ(hobrin::tGradAngleConverter(1e308).Value(), 1e308);
    EXPECT_NEAR(hobrin::tLatitudeAngleConverter(45).Value(), M_PI / 4, 1e-15);

    const struct {
        std::unique_ptr<vorna::tAngleConverter> c;
        int format, anyForm;
    } cases[] = {
        {std::make_unique<hobrin::tDegreeAngleConverter>(1.0), vorna::kAngleSignedDms, 1},
        {std::make_unique<hobrin::tLatitudeAngleConverter>(1.0), vorna::kAngleLatitude, 0},
        {std::make_unique<hobrin::tLongitudeAngleConverter>(1.0), vorna::kAngleLongitude, 0},
        {std::make_unique<hobrin::tGradAngleConverter>(1.0), vorna::kAngleGrads, 1},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(k.c->AngleFormat(), k.format);
        EXPECT_EQ(k.c->PlainParse(), k.anyForm);
        EXPECT_EQ(k.c->TwoDigitMinutes(), 1);
        EXPECT_EQ(k.c->DegreeStyle(), 0);
        EXPECT_EQ(k.c->QuadrantBearings(), 0);
    }

    // The latitude converter writes and reads the hemisphere letters; a clone keeps the form.
    hobrin::tLatitudeAngleConverter south(-12.5);
    south.DecimalPlaces(0);
    const std::string text = south.AsText();
    EXPECT_NE(text.find('S'), std::string::npos) << text;
    std::unique_ptr<vorna::tConverter> copy(south.Clone());
    auto* angle = dynamic_cast<hobrin::tLatitudeAngleConverter*>(copy.get());
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(angle->AsText(), text);
    ASSERT_FALSE(angle->FromText(text).Failed());
    EXPECT_NEAR(angle->Value(), -12.5 * M_PI / 180, 1e-9);
}

TEST(EditorConverters, RealSetters)
{
    vorna::tRealConverter c(1.23456);
    hobrin::SetFixed(c, true);
    hobrin::SetDecimals(c, 10000);
    EXPECT_EQ(c.DecimalPlaces(), 10000);
    EXPECT_EQ(c.DecimalFillSize(), 0);
    hobrin::SetDecimals(c, 2);
    EXPECT_EQ(c.DecimalFillSize(), 2);
    hobrin::SetFixed(c, false);
    hobrin::SetDecimals(c, 4);
    EXPECT_EQ(c.DecimalFillSize(), 2);
    hobrin::SetFixed(c, true);
    EXPECT_EQ(c.DecimalFillSize(), 4);
}

TEST(EditorConverters, GradeConstructorsAndMethodList)
{
    hobrin::tGradePercentConverter p(hobrin::tRatio(1, 50));
    EXPECT_EQ(p.DecimalPlaces(), 0);
    EXPECT_EQ(p.AsText(), "2%");

    hobrin::tMethodList list;
    list.Add(3, "Slant");
    list.Add(7, "Vertical");
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.TextOf(7), "Vertical");
    EXPECT_EQ(list.TextOf(9), "");
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
}

}  // namespace editorconverters_test

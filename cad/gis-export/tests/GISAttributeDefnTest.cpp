// The attribute definitions of the GIS model: kinds, widths, equality, deep copies, and the
// searchable lists with their order-free equality.
#include "GISTestSupport.h"

#include "cad/gis-export/tGISAttributeDefn.h"
#include "engine/base/tMask.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/units/tTimeConverter.h"

namespace gis_attribute_defn_test {

using gis_testing::GISModelTest;
using gis_testing::LogRecorder;

class GISAttributeDefns : public GISModelTest {};

// Builds a menu definition of width 12 with one item per triple, its three texts passed on in the
// given order. The caller owns the result and either wraps it in a unique_ptr or hands it to a
// list.
tGISMenuAttributeDefn* Menu(const char* name, std::initializer_list<std::array<const char*, 3>> items)
{
    auto* m = new tGISMenuAttributeDefn(name, 12);
    for (const auto& t : items) {
        tGISMenuItem* item = new tGISMenuItem(t[0], t[1], t[2]);
        m->Items().Add(item);
    }
    return m;
}

// The kinds are added in the order of their ids, 2 to 7, so the kind with id 3, the real, sits at
// index 1. A new kind has to keep that order or the index arithmetic fails.
TEST_F(GISAttributeDefns, KindsAnswerTheirOwnIdAndTheBase)
{
    std::vector<std::unique_ptr<tGISAttributeDefn>> kinds;
    kinds.emplace_back(new tGISTextAttributeDefn("T", 20));
    kinds.emplace_back(new tGISRealAttributeDefn("R"));
    kinds.emplace_back(new tGISDateAttributeDefn("D"));
    kinds.emplace_back(new tGISTimeAttributeDefn("H"));
    kinds.emplace_back(new tGISMenuAttributeDefn("M", 8));
    kinds.emplace_back(new tGISFileNameAttributeDefn("F", 40));
    for (std::uint16_t expected = 2; expected <= 7; ++expected) {
        tGISAttributeDefn* d = kinds[expected - 2].get();
        EXPECT_EQ(expected, d->TypeID());
        // Id 1 is the common base, which every kind answers; 0 and 8 lie just outside the known
        // ids and must give null.
        for (std::uint16_t asked = 0; asked <= 8; ++asked)
            EXPECT_EQ(asked == 1 || asked == expected ? d : nullptr, d->IsKindOf(asked)) << expected << " " << asked;
        // A clone is a deep copy of the same kind that equals its source.
        std::unique_ptr<tGISAttributeDefn> copy(d->Clone());
        EXPECT_EQ(expected, copy->TypeID());
        EXPECT_TRUE(copy->IsEqual(*d));
        EXPECT_EQ(d->Width(), copy->Width());
    }
}

// Three sources of width are covered: a default for reals, the constructor argument for texts,
// file names and menus, and the current mask for dates and times.
TEST_F(GISAttributeDefns, WidthsOfEveryKind)
{
    tGISRealAttributeDefn real("Height");
    EXPECT_EQ(10, real.Width());
    EXPECT_EQ(3, real.DecimalPlaces());
    EXPECT_EQ(20, tGISTextAttributeDefn("T", 20).Width());
    EXPECT_EQ(40, tGISFileNameAttributeDefn("F", 40).Width());
    EXPECT_EQ(12, tGISMenuAttributeDefn("M", 12).Width());

    // Dates and times: the length of the sample value under the mask in force.
    tGISDateAttributeDefn date("Surveyed");
    EXPECT_EQ(static_cast<int>(std::string("31-Dec-1999").size()), date.Width());
    // Format answers 1 for a mask it accepts. This one gives 4 + 2 + 2 = 8 characters, against 11
    // for the default date.
    ASSERT_EQ(1, date.Converter().Format(tMask("{YYYY}{MM}{DD}")));
    EXPECT_EQ(8, date.Width());
    tGISTimeAttributeDefn time("At");
    EXPECT_EQ(10, time.Width());  // 11:59:59AM
    ASSERT_EQ(1, time.Converter().Format(tMask("{hh}:{mm}:{ss}")));
    // Two digits three times and two colons make 8; the default sample is two longer because of
    // its AM.
    EXPECT_EQ(8, time.Width());

    // The clone keeps the mask in force and has a converter of its own.
    std::unique_ptr<tGISAttributeDefn> copy(date.Clone());
    EXPECT_EQ(8, copy->Width());
    // Puts the longer mask back on the source only. If the clone shared the converter, its width
    // would go from 8 to 11.
    date.Converter().Format(tMask("{DD}-{MMM}-{YYYY}"));
    EXPECT_EQ(8, copy->Width());
}

TEST_F(GISAttributeDefns, Equality)
{
    struct Case {
        const char* what;
        std::unique_ptr<tGISAttributeDefn> a, b;
        bool equal;
    };
    // The number of places is set on the converter, not on the definition, so these cases show
    // that equality looks into the converter too.
    auto places = [](int n) {
        auto* r = new tGISRealAttributeDefn("Z");
        r->Converter().PutDecimalPlaces(n);
        return r;
    };
    auto tagged = [](int tag) {
        auto* t = new tGISTextAttributeDefn("Code", 10);
        t->SetTag(tag);
        return t;
    };
    // Each unequal pair differs in a single property, so a failure points to the comparison that
    // was missed. The first pair shares name and width and differs in kind alone.
    Case cases[] = {
        {"text and file name of one name and width", std::unique_ptr<tGISAttributeDefn>(new tGISTextAttributeDefn("N", 10)),
         std::unique_ptr<tGISAttributeDefn>(new tGISFileNameAttributeDefn("N", 10)), false},
        {"text widths", std::unique_ptr<tGISAttributeDefn>(new tGISTextAttributeDefn("N", 10)),
         std::unique_ptr<tGISAttributeDefn>(new tGISTextAttributeDefn("N", 11)), false},
        {"names by case", std::unique_ptr<tGISAttributeDefn>(new tGISTextAttributeDefn("N", 10)),
         std::unique_ptr<tGISAttributeDefn>(new tGISTextAttributeDefn("n", 10)), false},
        {"tags", std::unique_ptr<tGISAttributeDefn>(tagged(1)), std::unique_ptr<tGISAttributeDefn>(tagged(2)), false},
        {"decimal places", std::unique_ptr<tGISAttributeDefn>(places(2)), std::unique_ptr<tGISAttributeDefn>(places(3)), false},
        {"equal reals", std::unique_ptr<tGISAttributeDefn>(places(2)), std::unique_ptr<tGISAttributeDefn>(places(2)), true},
        {"menus with items reordered", std::unique_ptr<tGISAttributeDefn>(Menu("Kind", {{{"A", "a", "1"}}, {{"B", "b", "2"}}})),
         std::unique_ptr<tGISAttributeDefn>(Menu("Kind", {{{"B", "b", "2"}}, {{"A", "a", "1"}}})), true},
        {"menus with one second text changed", std::unique_ptr<tGISAttributeDefn>(Menu("Kind", {{{"A", "a", "1"}}, {{"B", "b", "2"}}})),
         std::unique_ptr<tGISAttributeDefn>(Menu("Kind", {{{"A", "a", "1"}}, {{"B", "x", "2"}}})), false},
    };
    // Both directions are asked, since a comparison that looks only at the left side's own kind
    // could pass one way and fail the other.
    for (const Case& c : cases) {
        EXPECT_EQ(c.equal, c.a->IsEqual(*c.b)) << c.what;
        EXPECT_EQ(c.equal, c.b->IsEqual(*c.a)) << c.what;
    }
    // Menus also compare their selections.
    std::unique_ptr<tGISMenuAttributeDefn> m1(Menu("Kind", {{{"A", "a", "1"}}})), m2(Menu("Kind", {{{"A", "a", "1"}}}));
    // Only m2 gets a selection, so the inequality also shows that a new menu does not start with
    // item 0 selected.
    m2->SetSelection(0);
    EXPECT_FALSE(m1->IsEqual(*m2));
    std::unique_ptr<tGISAttributeDefn> clone(m2->Clone());
    EXPECT_TRUE(clone->IsEqual(*m2));
    EXPECT_EQ(1, static_cast<tGISMenuAttributeDefn*>(clone.get())->Items().Count());
    // Equal content at different addresses: the clone has items of its own, and deleting one menu
    // leaves the other's items alone.
    EXPECT_NE(m2->Items().At(0), static_cast<tGISMenuAttributeDefn*>(clone.get())->Items().At(0));
}

// List equality asks for equal counts and for each left item to be found on the right, without
// pairing items off. With duplicates it is therefore not symmetric, and the table pins both
// directions.
TEST_F(GISAttributeDefns, ListLookupsAndOrderFreeEquality)
{
    auto list = [](std::initializer_list<std::pair<const char*, int>> items) {
        auto l = std::make_unique<tGISAttributeDefnList>();
        for (const auto& [name, width] : items) {
            tGISAttributeDefn* d = new tGISTextAttributeDefn(name, static_cast<std::uint32_t>(width));
            l->Add(d);
            // Add takes the definition over and clears the caller's pointer, so the list is the
            // only owner and d cannot be used afterwards.
            EXPECT_EQ(nullptr, d);
        }
        return l;
    };
    const auto ab = list({{"A", 1}, {"B", 2}});
    const auto ba = list({{"B", 2}, {"A", 1}});
    const auto aa = list({{"A", 1}, {"A", 1}});
    const auto empty = list({});
    // The pair of the empty list against {A, B} depends on the count: with no left item to look
    // up, a search alone would call them equal.
    struct Case {
        const char* what;
        const tGISAttributeDefnList& a;
        const tGISAttributeDefnList& b;
        bool equal;
    } cases[] = {
        {"{A, B} = {B, A}", *ab, *ba, true},
        {"{A, B} against {A, A}: nothing there is named B", *ab, *aa, false},
        {"{A, A} against {A, B}: each item finds A", *aa, *ab, true},
        {"{A, B} against the empty list", *ab, *empty, false},
        {"the empty list against {A, B}", *empty, *ab, false},
        {"two empty lists", *empty, *empty, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.equal, c.a.IsEqual(c.b)) << c.what;

    // Two items of one name: the second is found by its number, a third is not there.
    const auto twice = list({{"A", 1}, {"B", 2}, {"A", 3}});
    EXPECT_EQ(1, twice->FindByName("A")->Width());
    EXPECT_EQ(3, twice->FindByName("A", 2)->Width());
    EXPECT_EQ(nullptr, twice->FindByName("A", 3));
    EXPECT_EQ(nullptr, twice->FindByName("B", 2));
    EXPECT_EQ(nullptr, twice->FindByName("a"));
    // IndexOf goes by equality, so a copy of an item is found where the item is.
    std::unique_ptr<tGISAttributeDefn> copy(twice->At(2)->Clone());
    // The copy has width 3, so the search must pass over index 0, which has the same name but
    // width 1, and stop at 2.
    EXPECT_EQ(2, twice->IndexOf(*copy));
    // The name exists in the list but width 9 does not, so a match by name alone would wrongly
    // give an index here.
    tGISTextAttributeDefn other("A", 9);
    EXPECT_EQ(-1, twice->IndexOf(other));
    // The copy of a list holds clones.
    tGISAttributeDefnList cloned(*twice);
    ASSERT_EQ(3, cloned.Count());
    EXPECT_NE(twice->At(0), cloned.At(0));
    EXPECT_TRUE(cloned.IsEqual(*twice));
}

// Four lines are expected: one for the text, one for the menu and one for each of the menu's two
// items, which are indented by eight spaces instead of four.
TEST_F(GISAttributeDefns, WriteLogSendsLinesOnlyToASubscriber)
{
    tGISAttributeDefn* menu = Menu("Kind", {{{"A", "a", "1"}}, {{"B", "b", "2"}}});
    tGISAttributeDefnList list;
    tGISAttributeDefn* text = new tGISTextAttributeDefn("T", 5);
    list.Add(text);
    list.Add(menu);
    list.WriteLog();  // nobody listens: nothing happens
    // The recorder is attached between the two calls, so all four entries come from the second
    // one.
    LogRecorder log(GISModelLog());
    list.WriteLog();
    ASSERT_EQ(4u, log.Entries().size());
    const std::string line = "An unexpected error has occurred in GIS data transfer.";
    EXPECT_EQ("    " + line, log.Entries()[0].text);
    EXPECT_EQ("    " + line, log.Entries()[1].text);
    EXPECT_EQ("        " + line, log.Entries()[2].text);
    for (const auto& e : log.Entries()) {
        EXPECT_EQ(2, e.level);
        // Code 0 is what tGISLog::Log passes on, as opposed to LogAt, where the caller chooses the
        // code.
        EXPECT_EQ(0, e.code);
    }
}

}  // namespace gis_attribute_defn_test

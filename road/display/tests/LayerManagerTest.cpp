// The layer table: names, flags with the draw-pending bit, layer sets, current layers, counts,
// deleting and the saved flags.
#include "road/display/tests/DisplayTest.h"

#include "road/display/LayerManager.h"
#include "road/display/Mapdisp.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/StrFuncs.h"

namespace {

// Each test gets a fresh manager holding just the default layer. Layers are numbered from 1 in the
// order of adding, so after AddFive() the name "B" is layer 2 and "E" is layer 5.
class LayerManagerTest : public DisplayTest {
protected:
    // Layers 1 to 5: the default layer, then "B" to "E".
    void AddFive()
    {
        // A failing ASSERT_EQ leaves this helper but not the test that called it.
        for (const char* n : {"B", "C", "D", "E"})
            ASSERT_EQ(manager->AddLayer(n), 0);
    }
    // Gives the number of the set with exactly these layers, making the set if it is new. The list
    // must not be empty: that is answered with false and would fail the expectation here.
    std::int16_t Set(std::vector<std::int16_t> members)
    {
        std::int16_t s = 0;
        EXPECT_TRUE(manager->FindOrAddLayerSet(members, s));
        return s;
    }
    void SetUp() override
    {
        DisplayTest::SetUp();
        manager = std::make_unique<TLayerManager>();
    }
    // Not passed to the manager, yet a change to PickFilter here alters what IsSetPickable()
    // answers. Declared before the manager, so it is destroyed after it.
    TDQMModelConfiguration configuration;
    std::unique_ptr<TLayerManager> manager;
};

TEST_F(LayerManagerTest, AddingLayers)
{
    EXPECT_EQ(manager->LayerCount(), 1);
    EXPECT_EQ(manager->LayerName(1), "Default");
    EXPECT_EQ(AllLayersName(), "All layers");
    struct Case {
        const char* name;
        int result;
    };
    // The results are 0 for added, 1 for a name already present in whatever case, and 3 for a
    // blank one; 2, for a full table, comes further down. Three rows add a layer: "Kerbs" becomes
    // 2, " Kerbs" 3 and "All Layers" 4, so a leading space makes a different name.
    const Case cases[] = {{"Kerbs", 0}, {"KERBS", 1}, {"kerbs", 1}, {"   ", 3}, {"", 3}, {"default", 1},
                          {" Kerbs", 0}, {"All Layers", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(manager->AddLayer(c.name), c.result) << "'" << c.name << "'";
    EXPECT_EQ(manager->LayerFlags(2), lfVisible | lfVisible2);
    EXPECT_EQ(manager->LayerName(3), " Kerbs") << "kept as given";
    // The name alone makes this a user layer, as nothing has been marked yet; "Kerbs" has to wait
    // for MarkUserLayer().
    EXPECT_TRUE(manager->IsUserLayer("all layers"));
    EXPECT_FALSE(manager->IsUserLayer("Kerbs"));
    // A missing name gives no usable index. With four layers present the answer is -5, which
    // matches the negated number of the next free slot; the full table below answers 0.
    EXPECT_EQ(manager->IndexOfLayer("Missing"), -5);
    // Numbers outside the table, here 0 and 2050, get the padded placeholder, while an unused slot
    // inside it, such as 100, has an empty name.
    EXPECT_EQ(manager->LayerName(0), PadRight("(no layer)", 20));
    EXPECT_EQ(manager->LayerName(2050), PadRight("(no layer)", 20));
    EXPECT_EQ(manager->LayerName(100), "");

    int user = 0, program = 0;
    manager->MarkUserLayer("Kerbs");
    manager->RoomForLayers(user, program);
    // Together the two rooms make 2045: the 2048 slots less "Default", "Kerbs" and " Kerbs".
    EXPECT_EQ(user, 1993) << "the all-layers name is not counted";
    EXPECT_EQ(program, 52);
    for (const char* reserved : {"$_TEMP", "default", "ALL LAYERS"})
        EXPECT_TRUE(manager->IsReservedLayerName(reserved)) << reserved;
    EXPECT_FALSE(manager->IsReservedLayerName("Kerbs"));

    // The name uses the count before the layer is added, so "L4" is layer 5 and "L2047" is layer
    // 2048. ASSERT_EQ matters here: after a refused name the count would stand still and the loop
    // would not end.
    while (manager->LayerCount() < TLayerManager::MaxLayers)
        ASSERT_EQ(manager->AddLayer("L" + std::to_string(manager->LayerCount())), 0);
    EXPECT_EQ(manager->AddLayer("One more"), 2);
    EXPECT_EQ(manager->IndexOfLayer("One more"), 0);
    EXPECT_EQ(manager->IndexOfLayer("L2047"), 2048);
}

TEST_F(LayerManagerTest, HiddenLayersWithEntitiesStayPendingUntilDrawn)
{
    manager->AddLayer("Road");
    manager->AddLayer("Empty");
    // One entity on "Road" and none on "Empty" is the whole difference between the two layers: a
    // change of visibility leaves a draw pending just where there is something to draw.
    manager->AdjustEntityCount(2, Set({2}), 1);
    struct Step {
        const char* what;
        std::function<void()> act;
        std::uint8_t road, empty;
    };
    // The steps build on each other, so their order matters. Showing "Road" again keeps the
    // pending bit, because the hiding has not been drawn yet. After ClearFlags(), showing a layer
    // that is already visible does not raise it. Passing false leaves the drawing for later.
    const Step steps[] = {
        {"hide both", [&] { manager->HideLayer("Road", false), manager->HideLayer("Empty", false); }, lfPending, 0},
        {"show both", [&] { manager->ShowLayer("Road", false), manager->ShowLayer("Empty", false); },
         lfVisible | lfVisible2 | lfPending, lfVisible | lfVisible2},
        {"drawn", [&] { manager->ClearFlags(lfPending); }, lfVisible | lfVisible2, lfVisible | lfVisible2},
        {"shown again", [&] { manager->ShowLayer("Road", false); }, lfVisible | lfVisible2, lfVisible | lfVisible2},
        {"hidden again", [&] { manager->HideLayer("road", false); }, lfPending, lfVisible | lfVisible2},
        {"a missing name", [&] { manager->HideLayer("Nothing", false); }, lfPending, lfVisible | lfVisible2},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(manager->LayerFlags(2), s.road) << s.what;
        EXPECT_EQ(manager->LayerFlags(3), s.empty) << s.what;
    }
    EXPECT_FALSE(manager->IsLayerVisibleByName("Road"));
    // Set 1 is {2}, the first one made, so it answers with the flags of "Road": pending and no
    // longer visible.
    EXPECT_EQ(manager->SetFlags(1), lfPending) << "the set byte follows its layer";
}

TEST_F(LayerManagerTest, ShownAndHiddenLayersAreDrawnByTheirEvents)
{
    AddFive();
    const std::int16_t a = Set({2}), b = Set({3});
    // Both layers need an entity, otherwise hiding or showing them would leave nothing pending and
    // no event would be due.
    manager->AdjustEntityCount(3, a, 1);
    manager->AdjustEntityCount(3, b, 1);
    int shown = 0, hidden = 0;
    manager->FOnLayersShown = [&] { ++shown; };
    manager->FOnLayersHidden = [&] { ++hidden; };
    manager->HideLayer("B", true);
    EXPECT_EQ(hidden, 1);
    // Takes the place of the drawing, so that the hiding of "B" is settled before it is shown
    // again.
    manager->ClearFlags(lfPending);
    manager->ShowLayer("B", true);
    EXPECT_EQ(shown, 1);

    // Some shown and some hidden at once: the map display redraws everything.
    struct CountingDisplayer : TMapDisplayBase {
        using TMapDisplayBase::TMapDisplayBase;
        void DrawContent() override { ++passes; }
        int passes = 0;
    } counting(nullptr);
    TMapDisplay display(nullptr);
    TMapSurface surface(nullptr);
    display.SetMapView(&surface);
    display.AddDisplayer(&counting);
    manager->FDisplay = &display;
    // "B" is still pending from being shown and "C" is now pending from being hidden. With both
    // kinds outstanding, the update goes through the display once and neither event fires, so the
    // counters stay at one each.
    manager->HideLayer("C", false);
    manager->UpdateLayerFlags(0, 0, 0, true);
    EXPECT_EQ(counting.passes, 1);
    EXPECT_EQ(shown + hidden, 2);
}

TEST_F(LayerManagerTest, LayerSetsAreNumberedOnceAndTheLastSlotIsNeverUsed)
{
    // Eleven names and the default layer make twelve layers, enough for 4095 different
    // combinations and so more than the table can take.
    for (int i = 0; i < 11; ++i)
        manager->AddLayer("Layer " + std::to_string(i));
    EXPECT_EQ(Set({1, 2}), 1);
    EXPECT_EQ(Set({2}), 2);
    EXPECT_EQ(Set({1, 2}), 1) << "the same combination again";
    // Starts at 5 to prove that a refused call writes 0 and does not leave the old value.
    std::int16_t none = 5;
    EXPECT_FALSE(manager->FindOrAddLayerSet({}, none));
    EXPECT_EQ(none, 0);
    EXPECT_TRUE(manager->LayerSetExists(2));
    EXPECT_FALSE(manager->LayerSetExists(3));
    EXPECT_FALSE(manager->LayerSetExists(2049));

    // Every other combination of layers 1 to 12 until the table is full.
    int made = 2;
    // Bit l of the mask stands for layer l + 1. Mask 1 gives {1} as set 3; masks 2 and 3 are the
    // two sets already made and are skipped, since they would return their old numbers; mask 4
    // gives {3} as set 4.
    for (unsigned mask = 1; made < 2047; ++mask) {
        std::vector<std::int16_t> members;
        for (int l = 0; l < 12; ++l)
            if (mask & (1u << l))
                members.push_back(static_cast<std::int16_t>(l + 1));
        if (members == std::vector<std::int16_t>{1, 2} || members == std::vector<std::int16_t>{2})
            continue;
        std::int16_t s = 0;
        ASSERT_TRUE(manager->FindOrAddLayerSet(members, s));
        ASSERT_EQ(s, ++made);
    }
    std::int16_t refused = 0;
    // The loop ended at mask 2047, layers 1 to 11, so no stored set contains layer 12. This
    // combination would need a new number, 2048, and is refused.
    EXPECT_FALSE(manager->FindOrAddLayerSet({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, refused));
    EXPECT_EQ(refused, 0);
    EXPECT_FALSE(manager->LayerSetExists(2048));
    // A current combination that finds no room answers set 1.
    manager->SetCurrentLayerIndex(1, true);
    for (int l = 2; l <= 12; ++l)
        manager->SetCurrentLayerIndex(l, false);
    EXPECT_EQ(manager->CurrentLayerSet(), 1);
}

TEST_F(LayerManagerTest, CurrentLayersAndTheirSets)
{
    AddFive();
    manager->SetCurrentLayer("Missing", true);
    EXPECT_TRUE(manager->CurrentLayers().empty());
    EXPECT_EQ(manager->CurrentLayerSet(), 1) << "no current layer";
    // Passing false adds to the current layers. "D" goes in before "B", yet the list comes back in
    // ascending order.
    manager->SetCurrentLayer("D", false);
    manager->SetCurrentLayer("B", false);
    EXPECT_EQ(manager->CurrentLayers(), (std::vector<std::int16_t>{2, 4}));
    const int current = manager->CurrentLayerSet();
    EXPECT_EQ(manager->SetMembers(current), (std::vector<std::int16_t>{2, 4}));
    EXPECT_TRUE(manager->SetHasCurrentLayer(current));

    std::int16_t s = Set({1, 3});
    const std::int16_t source = s;
    // The argument is replaced by the number of the united set: {1, 3} with the current {2, 4}
    // gives {1, 2, 3, 4}. The original number is kept in source so that the same question can be
    // asked twice.
    manager->AddCurrentLayers(s);
    EXPECT_EQ(manager->SetMembers(s), (std::vector<std::int16_t>{1, 2, 3, 4}));
    std::int16_t again = source;
    manager->AddCurrentLayers(again);
    EXPECT_EQ(again, s) << "the one-entry cache";
    // Set 0 has no layers, so adding the current ones gives exactly their own set.
    std::int16_t zero = 0;
    manager->AddCurrentLayers(zero);
    EXPECT_EQ(zero, current);

    std::int16_t minus = Set({1, 2, 5});
    // {1, 2, 5} less the current {2, 4} leaves {1, 5}; layer 4 is not in the set and makes no
    // difference. When nothing is left the number becomes 0.
    manager->SubtractCurrentLayers(minus);
    EXPECT_EQ(manager->SetMembers(minus), (std::vector<std::int16_t>{1, 5}));
    std::int16_t only = static_cast<std::int16_t>(current);
    manager->SubtractCurrentLayers(only);
    EXPECT_EQ(only, 0);
    std::int16_t inside = Set({4});
    manager->SubtractCurrentLayers(inside);
    EXPECT_EQ(inside, 0) << "nothing left";

    // Passing true replaces the current layers, even when there is no user layer to take their
    // place.
    manager->MakeUserLayersCurrent(true);
    EXPECT_TRUE(manager->CurrentLayers().empty()) << "no user layers yet";
    manager->MarkUserLayer("E");
    manager->MakeUserLayersCurrent(true);
    EXPECT_EQ(manager->CurrentLayers(), (std::vector<std::int16_t>{5}));
}

TEST_F(LayerManagerTest, DeletingALayerRenumbersEverySet)
{
    AddFive();
    // Deleting "C", layer 3, moves "D" to 3 and "E" to 4. Sets that contain layer 3 disappear,
    // even {1, 3}, which is not reduced to {1}. The others keep their numbers and have their
    // members shifted, so {2, 4, 5} becomes {2, 3, 4}.
    const std::int16_t withC = Set({1, 3}), bde = Set({2, 4, 5}), c = Set({3}), de = Set({4, 5}), ab = Set({1, 2});
    manager->AdjustEntityCount(0, de, 1);
    // "B" is neither deleted nor moved, but it does not stay current through the deletion.
    manager->SetCurrentLayer("B", true);
    manager->DeleteLayer("D");
    EXPECT_EQ(manager->LayerCount(), 5) << "a layer with entities stays";
    manager->DeleteLayer("c");
    EXPECT_EQ(manager->LayerCount(), 4);
    EXPECT_EQ(manager->LayerName(3), "D");
    EXPECT_EQ(manager->LayerName(4), "E");
    EXPECT_EQ(manager->LayerName(5), "");
    EXPECT_FALSE(manager->LayerSetExists(withC));
    EXPECT_FALSE(manager->LayerSetExists(c));
    EXPECT_EQ(manager->SetMembers(bde), (std::vector<std::int16_t>{2, 3, 4}));
    EXPECT_EQ(manager->SetMembers(de), (std::vector<std::int16_t>{3, 4}));
    EXPECT_EQ(manager->SetMembers(ab), (std::vector<std::int16_t>{1, 2}));
    EXPECT_TRUE(manager->CurrentLayers().empty());
    EXPECT_EQ(manager->LayerFlags(3), lfVisible | lfVisible2);
    // The entity was counted on layers 4 and 5; the old layer 4 is now layer 3.
    EXPECT_EQ(manager->Layer(3)->Counts[0], 1) << "the counts move with their layer";
    EXPECT_EQ(manager->LayerFlags(5), 0);
}

TEST_F(LayerManagerTest, PoppingFlagsRestoresCurrentAndMarkedBits)
{
    AddFive();
    manager->PopLayerFlags(); // an empty stack: nothing
    EXPECT_EQ(manager->LayerFlags(2), lfVisible | lfVisible2);
    // Without visibility, popping brings back the current and marked bits and leaves "B" hidden
    // and "C" unlisted. With it, those two are restored as well.
    for (bool visibility : {false, true}) {
        SCOPED_TRACE(visibility ? "with visibility" : "current and marked only");
        manager->SetCurrentLayer("B", true);
        manager->MarkLayer("C", true);
        ASSERT_TRUE(manager->PushLayerFlags());
        // From here on everything differs from the saved state, so each check after the pop shows
        // whether its bit was restored or kept.
        manager->SetCurrentLayer("D", true);
        manager->MarkLayer("E", true);
        manager->HideLayer("B", false);
        manager->SetLayerUnlisted("C", true);
        manager->PopLayerFlags(visibility);
        EXPECT_EQ(manager->CurrentLayers(), (std::vector<std::int16_t>{2}));
        EXPECT_EQ(manager->LayerFlags(3) & lfMarked, lfMarked);
        EXPECT_EQ(manager->LayerFlags(5) & lfMarked, 0);
        EXPECT_EQ(manager->IsLayerVisible(2), visibility);
        EXPECT_EQ(manager->IsLayerUnlisted(3), !visibility);
        // The first round leaves "B" hidden and "C" unlisted. Without this reset the second round
        // would save that state and restore it.
        manager->ShowLayer("B", false);
        manager->SetLayerUnlisted("C", false);
    }
}

TEST_F(LayerManagerTest, CountsNeverGoBelowZero)
{
    AddFive();
    const std::int16_t s = Set({2, 3});
    struct Step {
        int kind, change, expected;
    };
    // A change that would go below zero is refused whole, not cut short: -3 on a count of 2 leaves
    // 2. Kinds 19 and -1 are ignored.
    const Step steps[] = {{2, -1, 0}, {2, 2, 2}, {2, -3, 2}, {2, -2, 0}, {19, 5, 0}, {-1, 5, 0}};
    for (const Step& st : steps) {
        manager->AdjustEntityCount(st.kind, s, st.change);
        EXPECT_EQ(manager->Layer(2)->Counts[2], st.expected) << st.kind << " " << st.change;
        EXPECT_EQ(manager->Layer(3)->Counts[2], st.expected);
    }
    // Set 0 has no layers, so this entity is counted nowhere; the same call with s reaches both of
    // its layers.
    manager->AdjustEntityCount(4, 0, 1);
    EXPECT_TRUE(manager->IsLayerEmpty(2));
    manager->AdjustEntityCount(4, s, 1);
    EXPECT_FALSE(manager->IsLayerEmpty(3));
    EXPECT_TRUE(manager->IsLayerEmpty(0));
    manager->SetCurrentLayer("C", true);
    EXPECT_TRUE(manager->AnyEntityOnCurrentLayers(4));
    EXPECT_FALSE(manager->AnyEntityOnCurrentLayers(5));
    EXPECT_FALSE(manager->AnyEntityOnLayers(19, 0));
    EXPECT_TRUE(manager->AnyEntityOnFlaggedLayers(lfCurrent | lfVisible));
}

TEST_F(LayerManagerTest, PickableSetsFollowThePickFilter)
{
    AddFive();
    const std::int16_t s = Set({2}), t = Set({3});
    manager->MarkLayer("B", true);
    EXPECT_TRUE(manager->IsSetPickable(s));
    EXPECT_TRUE(manager->IsSetPickable(t));
    // Until now the mark on "B" made no difference. With the filter at 1, a set needs a marked
    // layer, and hiding that layer still rules the set out.
    configuration.PickFilter = 1;
    EXPECT_TRUE(manager->IsSetPickable(s));
    EXPECT_FALSE(manager->IsSetPickable(t)) << "only sets marked for picking";
    manager->HideLayer("B", false);
    EXPECT_FALSE(manager->IsSetPickable(s));
    EXPECT_FALSE(manager->IsSetVisible(0));
    manager->MarkUserLayer("C");
    EXPECT_TRUE(manager->SetHasUserLayer(t));
    EXPECT_FALSE(manager->SetHasUserLayer(s));
}

} // namespace

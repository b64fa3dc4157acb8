/*
 * Checks the entity store by its result codes, the records it reads back and, after most edits, a
 * recount of its tables. Additions go through AddEntity. Deletion and removal from layers act on
 * the current record, so a test first reads a record, makes it current and then makes the call.
 * Current layers and current styles steer what an added record receives, and tests that change a
 * style put it back. A recorder set as the store's displayer shows what would be drawn or erased.
 */
#include "EntityStoreFixture.h"
#include "road/display/DQMStandIns.h"
#include "road/display/StartUp.h"
#include "road/display/StyleTables.h"
#include "road/display/SymPatt.h"
#include "road/shell/units/CurStyles.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <tuple>

namespace {

using EntityStore = StoreTest;

// A line joining two points already joined is no new entity, whichever way round it is given. The
// add succeeds, returns the old id and passes on the current style, and ReversedDuplicate tells
// the caller that the ends were swapped.
TEST_F(EntityStore, DuplicateLinesEitherWayRoundRestyleTheStoredLine)
{
    const std::int32_t a = AddPoint(0, 0), b = AddPoint(10, 0);
    std::int32_t first = 0, again = 0;
    ASSERT_EQ(AddLine(a, b, first), arStored);
    struct Case {
        std::int32_t from, to;
        bool reversed;
    };
    for (Case c : {Case{a, b, false}, Case{b, a, true}}) {
        SetCurrentLineStyle(7);
        ASSERT_EQ(AddLine(c.from, c.to, again), arStored);
        EXPECT_EQ(again, first);
        EXPECT_EQ(store->ReversedDuplicate(), c.reversed);
        EXPECT_EQ(store->Count(ekLine), 1);
        TLineRecord stored;
        store->GetEntity(ekLine, first, &stored);
        EXPECT_EQ(int{stored.H.Style}, 7);
        EXPECT_EQ(std::int32_t{stored.Point1}, a);  // the geometry stays as stored
        SetCurrentLineStyle(0);
    }
    EXPECT_TRUE(CheckInvariants().empty());
}

TEST_F(EntityStore, RecordsThatFailValidationChangeNothing)
{
    const std::int32_t a = AddPoint(0, 0), b = AddPoint(5, 5);
    std::int32_t id = 0;
    // Refused because both ends are one point; the next because there is no point 99.
    EXPECT_EQ(AddLine(a, a, id), arInvalid);
    EXPECT_EQ(AddLine(a, 99, id), arInvalid);
    TPointRecord gone;
    store->GetPointRecord(b, gone);
    // DeleteCurrent works on the record last made current for its kind, so the record is read and
    // set before the call.
    store->SetCurrentPointRecord(gone);
    store->DeleteCurrent(ekPoint);
    TRayRecord ray{};
    ray.Point = b;
    std::int32_t out = 0;
    // The ray's point has just been deleted. Its id still lies within the table, so the check has
    // to look at whether the point is live, not just at the range.
    EXPECT_EQ(store->AddEntity(ekRay, &ray, out), arInvalid);
    TTextRecord text{};
    text.LongText = 1;
    EXPECT_EQ(store->AddEntity(ekText, &text, out), arInvalid);
    const std::int16_t marker = LongTextMarker;
    // A text flagged as long must carry the marker in bytes 4 and 5, which makes the shortest
    // length 6. The same record without it was refused above.
    std::memcpy(text.Text + 4, &marker, 2);
    text.TextLength = 6;
    EXPECT_EQ(store->AddEntity(ekText, &text, out), arStored);
    // The counts are table lengths, so zero shows that the refused records did not even take a
    // slot.
    EXPECT_EQ(store->Count(ekLine), 0);
    EXPECT_EQ(store->Count(ekRay), 0);
    EXPECT_EQ(store->AddEntity(ekUnused1, &text, out), arBadKind);
    EXPECT_TRUE(CheckInvariants().empty());
}

TEST_F(EntityStore, DeletedIdsAreReusedLastDeletedFirst)
{
    std::vector<std::int32_t> pts;
    // Eleven points give ten lines between neighbours, with ids 1 to 10.
    for (int i = 0; i < 11; ++i)
        pts.push_back(AddPoint(i, i * i));
    std::int32_t id = 0;
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(AddLine(pts[static_cast<size_t>(i)], pts[static_cast<size_t>(i + 1)], id), arStored);
    // Deleting 5 and then 9 leaves 9 at the head of the free list with 5 behind it, so the next
    // two lines get 9 and then 5.
    for (std::int32_t gone : {5, 9}) {
        TLineRecord l;
        store->GetEntity(ekLine, gone, &l);
        store->SetCurrentSegmentRecord(l);
        store->DeleteCurrent(ekLine);
        EXPECT_FALSE(store->IsLive(ekLine, gone));
    }
    std::int32_t n1 = 0, n2 = 0;
    // These pairs are not joined yet. A pair already joined would be treated as a duplicate and
    // take no slot from the free list.
    ASSERT_EQ(AddLine(pts[0], pts[5], n1), arStored);
    ASSERT_EQ(AddLine(pts[0], pts[6], n2), arStored);
    EXPECT_EQ(n1, 9);
    EXPECT_EQ(n2, 5);
    // Still 10, because reused slots do not lengthen the table.
    EXPECT_EQ(store->Count(ekLine), 10);
    EXPECT_TRUE(CheckInvariants().empty());
}

TEST_F(EntityStore, CadPointsCountByTheirHighestIdAndReportRangeErrors)
{
    // Storing -7 into an empty table stretches it to seven slots. Slots 1 to 6 are filled in as
    // deleted, with a free link of -1 where a live record has 0.
    AddPoint(1, 1, -7);
    EXPECT_EQ(store->Count(ekCadPoint), 7);
    EXPECT_EQ(store->EntityExists(-7), -7);
    EXPECT_EQ(store->EntityExists(-3), 0);  // a pre-filled slot reads as deleted
    TPointRecord p;
    store->GetPointRecord(-3, p);
    EXPECT_EQ(std::int32_t{p.H.FreeLink}, -1);
    try {
        // Index 8 is past the limit of 7. The message gives the index without its sign, and the
        // same text goes to the error box as well as into the exception.
        store->GetPointRecord(-8, p);
        FAIL() << "no range error";
    } catch (const EDQMRunError& e) {
        EXPECT_EQ(e.Code, 76);
        EXPECT_STREQ(e.what(), "DQM_get range error: ent=cadpt index=8 limit=7");
    }
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "DQM_get range error: ent=cadpt index=8 limit=7");
    try {
        store->GetEntity(ekUnused1, 1, &p);
        FAIL() << "no bad kind error";
    } catch (const EDQMRunError& e) {
        EXPECT_EQ(e.Code, 99);
        EXPECT_STREQ(e.what(), "Read bad entity 7");
    }
    // Deleting the highest CAD point lowers the count to the next live one.
    AddPoint(2, 2, -2);
    // With -7 gone, slots 3 to 6 hold nothing live either, so the count falls past them to the
    // point just stored at -2.
    store->GetPointRecord(-7, p);
    store->SetCurrentPointRecord(p);
    store->DeleteCurrent(ekPoint);
    EXPECT_EQ(store->Count(ekCadPoint), 2);
    TPointRecord cad;
    TEntityManager::InitEntityRecord(cad);
    EXPECT_EQ(store->AddCadPoint(cad), arUndefinedLayers);  // a raw add keeps the record's layers
    EXPECT_EQ(store->Count(ekCadPoint), 2);
    EXPECT_EQ(store->EntityExists(-3), 0);
    cad.H.Layer = 1;
    EXPECT_EQ(store->AddCadPoint(cad), arStored);
    // The refused add took no slot, so the next id follows the count of 2.
    EXPECT_EQ(std::int32_t{cad.Id}, -3);
    EXPECT_TRUE(CheckInvariants().empty());
}

TEST_F(EntityStore, DeletingAPointCascadesToItsUsersAndTheirLists)
{
    // Point a carries line l1, the arc and the ray; l2 joins c and d and does not touch a.
    const std::int32_t a = AddPoint(0, 0), b = AddPoint(10, 0), c = AddPoint(5, 5), d = AddPoint(20, 20);
    std::int32_t l1 = 0, l2 = 0;
    AddLine(a, b, l1);
    AddLine(c, d, l2);
    const std::int32_t arc = AddArc(a, b, c);
    AddRay(a, 45);
    const std::int32_t holdsLine = AddList({{ekLine, l1}, {ekLine, l2}});
    const std::int32_t holdsPoint = AddList({{ekPoint, d}});
    ASSERT_TRUE(CheckInvariants().empty());

    TPointRecord p;
    store->GetPointRecord(a, p);
    store->SetCurrentPointRecord(p);
    store->DeleteCurrent(ekPoint);
    EXPECT_FALSE(store->IsLive(ekPoint, a));
    EXPECT_FALSE(store->IsLive(ekLine, l1));
    EXPECT_FALSE(store->IsLive(ekArc, arc));
    EXPECT_FALSE(store->IsLive(ekRay, 1));
    // A list goes as soon as one of its members does. This one also holds l2, which stays, since
    // deletion runs from points to users to lists and not from a list to its other members.
    EXPECT_FALSE(store->IsLive(ekList, holdsLine));
    EXPECT_TRUE(store->IsLive(ekLine, l2));
    EXPECT_TRUE(store->IsLive(ekList, holdsPoint));
    auto faults = CheckInvariants();
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty vector.
    EXPECT_TRUE(faults.empty()) << faults.front();

    store->GetPointRecord(d, p);
    store->SetCurrentPointRecord(p);
    store->DeleteCurrent(ekPoint);
    EXPECT_FALSE(store->IsLive(ekList, holdsPoint));
    // This time l2 goes, as d is one of its ends, and so does the list that held d itself.
    EXPECT_FALSE(store->IsLive(ekLine, l2));
    faults = CheckInvariants();
    EXPECT_TRUE(faults.empty()) << faults.front();
}

// Deleting takes the entity out of the views: the store asks its displayer to erase what was
// shown (a deleted point's lines and lists first, then the point), nothing that lies on hidden
// layers; an entity taken off the current layers onto hidden ones is erased, one still shown is
// drawn again.
TEST_F(EntityStore, DeletionsEraseWhatTheViewsShow)
{
    // Keeps kind, id and whether it was an erase, in the order of the calls, and ignores the
    // record. It lives on the test's stack, so the store's pointer to it is cleared before the
    // test ends.
    struct Recorder : TEntityDisplayerBase {
        std::vector<std::tuple<int, std::int32_t, bool>> calls;
        void DrawEntity(int kind, std::int32_t id, const void*, bool erase) override { calls.emplace_back(kind, id, erase); }
    } shown;
    store->FEntityDisplayer = &shown;
    using Call = std::tuple<int, std::int32_t, bool>;
    const std::int32_t a = AddPoint(0, 0), b = AddPoint(10, 0), c = AddPoint(5, 5);
    std::int32_t ab = 0, bc = 0;
    AddLine(a, b, ab);
    AddLine(b, c, bc);
    const std::int32_t list = AddList({{ekLine, ab}});
    TPointRecord p;
    store->GetPointRecord(a, p);
    store->SetCurrentPointRecord(p);
    // Adding the entities drew them, so those calls are dropped before the deletion.
    shown.calls.clear();
    store->DeleteCurrent(ekPoint);
    // Working inwards, the list is erased before the line it holds and the line before its point.
    // Line bc does not end at a and is not mentioned.
    EXPECT_EQ(shown.calls, (std::vector<Call>{{ekList, list, true}, {ekLine, ab, true}, {ekPoint, a, true}}));

    // On a hidden layer nothing is drawn, so nothing is erased.
    ASSERT_GE(layers->AddLayer("Hidden"), 0);
    layers->SetCurrentLayer("Hidden", true);
    const std::int32_t h1 = AddPoint(30, 30), h2 = AddPoint(40, 40);
    std::int32_t hidden = 0;
    AddLine(h1, h2, hidden);
    // The line is made while its layer is shown and the layer hidden afterwards, so the deletion
    // meets an entity that exists but is not on view.
    layers->HideLayer("Hidden", false);
    shown.calls.clear();
    TEntityBuffer line;
    store->GetEntity(ekLine, hidden, line.Bytes);
    store->SetCurrentRecord(ekLine, line.Bytes);
    store->DeleteCurrent(ekLine);
    EXPECT_FALSE(store->IsLive(ekLine, hidden));
    EXPECT_TRUE(shown.calls.empty());

    // A line on the default layer and "Shown": taken off the default layer it stays shown
    // and is drawn again; with "Shown" hidden, taken off the default layer it is erased.
    ASSERT_GE(layers->AddLayer("Shown"), 0);
    // True makes the named layer the only current one and false adds it to those already current,
    // so entities added after this lie on both.
    const auto onDefaultAndShown = [&] {
        layers->SetCurrentLayer(DefaultLayerName(), true);
        layers->SetCurrentLayer("Shown", false);
    };
    // Only the default layer is made current, because RemoveCurrentFromLayers strips the current
    // layers from the entity. One with a layer left stays live.
    const auto takeOffDefault = [&](std::int32_t id) {
        layers->SetCurrentLayer(DefaultLayerName(), true);
        store->GetEntity(ekLine, id, line.Bytes);
        store->SetCurrentRecord(ekLine, line.Bytes);
        shown.calls.clear();
        store->RemoveCurrentFromLayers(ekLine);
        EXPECT_TRUE(store->IsLive(ekLine, id));
    };
    onDefaultAndShown();
    const std::int32_t d = AddPoint(20, 0);
    std::int32_t bd = 0, cd = 0;
    AddLine(b, d, bd);
    takeOffDefault(bd);
    // Line bd still lies on "Shown", so it is drawn again and not erased.
    EXPECT_EQ(shown.calls, (std::vector<Call>{{ekLine, bd, false}}));
    onDefaultAndShown();
    AddLine(c, d, cd);
    layers->HideLayer("Shown", false);
    takeOffDefault(cd);
    // Line cd also keeps "Shown", but that layer is hidden by now, so the line leaves the views
    // while it stays live in the store.
    EXPECT_EQ(shown.calls, (std::vector<Call>{{ekLine, cd, true}}));
    store->FEntityDisplayer = nullptr;
    const auto faults = CheckInvariants();
    EXPECT_TRUE(faults.empty()) << faults.front();
}

// Adding draws: a new entity on shown layers is drawn, one on hidden layers is not; an update
// that changes the look erases the old picture and draws the new one (a text's lists go first
// and come back after it); an update that changes nothing draws nothing.
TEST_F(EntityStore, AddsDrawWhatComesIntoTheViews)
{
    struct Recorder : TEntityDisplayerBase {
        std::vector<std::tuple<int, std::int32_t, bool>> calls;
        void DrawEntity(int kind, std::int32_t id, const void*, bool erase) override { calls.emplace_back(kind, id, erase); }
    } shown;
    store->FEntityDisplayer = &shown;
    using Call = std::tuple<int, std::int32_t, bool>;
    using Calls = std::vector<Call>;
    // Kept so that the restyled line surely gets a different number, and so that the current
    // style, which is global, can be put back.
    const int lineStyle = GetCurrentLineStyle();
    const std::int32_t a = AddPoint(0, 0), b = AddPoint(10, 0);
    std::int32_t ab = 0;
    AddLine(a, b, ab);
    EXPECT_EQ(shown.calls, (Calls{{ekPoint, a, false}, {ekPoint, b, false}, {ekLine, ab, false}}));

    // The same line again: nothing changes, nothing is drawn; in another style it is redrawn.
    shown.calls.clear();
    std::int32_t again = 0;
    // Given from b to a, the line is still recognised. Neither its style nor its geometry changes,
    // so the displayer is not called.
    AddLine(b, a, again);
    EXPECT_EQ(again, ab);
    EXPECT_TRUE(shown.calls.empty());
    SetCurrentLineStyle(lineStyle + 1);
    AddLine(a, b, again);
    EXPECT_EQ(shown.calls, (Calls{{ekLine, ab, true}, {ekLine, ab, false}}));
    SetCurrentLineStyle(lineStyle);

    // A point renamed or given another height is redrawn.
    for (const bool rename : {true, false}) {
        shown.calls.clear();
        TPointRecord p;
        store->GetPointRecord(a, p);
        if (rename) {
            std::memcpy(p.Name, "P17", 3);
            p.NameLength = 3;
        } else
            p.Coords[2] = 12.5;
        std::int32_t out = 0;
        ASSERT_EQ(store->AddEntity(ekPoint, &p, out), arStored);
        EXPECT_EQ(shown.calls, (Calls{{ekPoint, a, true}, {ekPoint, a, false}})) << rename;
    }

    // A text changed: the list holding it is erased first and drawn again before the text.
    TTextRecord text{};
    std::int32_t out = 0;
    ASSERT_EQ(store->AddEntity(ekText, &text, out), arStored);
    const std::int32_t t = text.OwnId;
    const std::int32_t list = AddList({{ekText, t}});
    shown.calls.clear();
    // The first add wrote the id into the record, so offering it again updates that text instead
    // of making another.
    text.HeightValue = 2.5;
    ASSERT_EQ(store->AddEntity(ekText, &text, out), arStored);
    const std::int32_t updated = text.OwnId;
    EXPECT_EQ(updated, t);
    // The list is drawn through its text, so its picture is removed while the old text still
    // stands and is renewed before the text itself.
    EXPECT_EQ(shown.calls, (Calls{{ekList, list, true}, {ekText, t, true}, {ekList, list, false}, {ekText, t, false}}));

    // On a hidden layer a new line is not drawn, nor is it when it is restyled there.
    ASSERT_GE(layers->AddLayer("Hidden"), 0);
    layers->SetCurrentLayer("Hidden", true);
    const std::int32_t h1 = AddPoint(30, 30), h2 = AddPoint(40, 40);
    // The points are added before the layer is hidden and the calls cleared after it, so the lines
    // below are the first things tried out of view.
    layers->HideLayer("Hidden", false);
    shown.calls.clear();
    std::int32_t hidden = 0;
    ASSERT_EQ(AddLine(h1, h2, hidden), arStored);
    SetCurrentLineStyle(lineStyle + 1);
    std::int32_t same = 0;
    ASSERT_EQ(AddLine(h1, h2, same), arStored);
    SetCurrentLineStyle(lineStyle);
    EXPECT_EQ(same, hidden);
    EXPECT_TRUE(shown.calls.empty());
    store->FEntityDisplayer = nullptr;
    const auto faults = CheckInvariants();
    EXPECT_TRUE(faults.empty()) << faults.front();
}

// The other points a two-point symbol is drawn through lose its style with the point, unless
// they have a style of their own.
TEST_F(EntityStore, DeletingAPointOfATwoPointSymbolGivesItsPartnerTheDefaultStyle)
{
    ASSERT_TRUE(CreateStyleTables());
    TDisplayStyleSettings defaults;
    defaults.PointSymbol = 1;
    SetDefaultStyles(defaults);
    SetCurrentPointStyle(GetDefaultPointStyle());
    ASSERT_TRUE(CreateSymbolAndPatternTables());
    // The file is named relative to the working directory, so the test has to run where tests/data
    // can be reached.
    ASSERT_EQ(0, LoadSymbolFile("tests/data/symbols.dat").Error);
    ASSERT_EQ(2, GetSymbolPointCount(2));
    // The style below must name its points before they exist. This first point fixes the
    // numbering, and the next three adds in an empty free list give own + 1, own + 2 and own + 3.
    const std::int32_t own = AddPoint(-5, -5);  // the default style
    const std::int32_t a = own + 1, b = own + 2, c = own + 3;
    TPointStyleRec two{};
    two.Symbol = 2;
    two.SymbolSize = {0, 1.0};
    two.Colour = 3;
    // The symbol is fitted through two points, yet the style names own in third place. Own has the
    // default style, which lets the test see that being named does not give it this one.
    two.PointIds[0] = a, two.PointIds[1] = b, two.PointIds[2] = own;
    TPointStyleRecord working;
    std::memcpy(working.data(), &two, sizeof two);
    SetCurrentPointAttributes(working);
    // Files the working attributes as a style and makes it current, so the three points added next
    // receive it.
    ASSERT_TRUE(FindOrAddPointStyle());
    const int style = GetCurrentPointStyle();
    ASSERT_NE(style, GetDefaultPointStyle());
    EXPECT_EQ(AddPoint(0, 0), a);
    EXPECT_EQ(AddPoint(10, 0), b);
    EXPECT_EQ(AddPoint(5, 5), c);  // of the style, not named by it
    ASSERT_TRUE(CheckInvariants().empty()) << CheckInvariants().front();
    TPointRecord p;
    store->GetPointRecord(a, p);
    ASSERT_EQ(int{p.H.Style}, style);
    store->SetCurrentPointRecord(p);
    store->DeleteCurrent(ekPoint);
    auto styleOf = [&](std::int32_t id) {
        store->GetPointRecord(id, p);
        return int{p.H.Style};
    };
    // Point b was both named by the style and drawn in it, so it falls back to the default. Point
    // c has the style but is not named, and keeps it.
    EXPECT_EQ(styleOf(b), GetDefaultPointStyle());
    EXPECT_EQ(styleOf(c), style);
    EXPECT_NE(styleOf(own), style);
    const auto faults = CheckInvariants();
    EXPECT_TRUE(faults.empty()) << faults.front();

    // These tables and the current styles are global, so they are cleared for the tests that
    // follow.
    FreeSymbolsAndPatterns();
    FreeStyleTables();
    ResetCurrentStyles();
}

// The editors' walk over the points of the current layers, deleting each point as it goes: every
// point of those layers is visited once and deleted, the others stay.
TEST_F(EntityStore, AWalkOverTheCurrentLayersMayDeleteEachPointItVisits)
{
    ASSERT_GE(layers->AddLayer("Survey"), 0);
    std::vector<std::int32_t> survey, other;
    for (int i = 0; i < 6; ++i) {
        // Odd steps go to "Survey" and even ones to the default layer, so points 2, 4 and 6 are to
        // be visited and 1, 3 and 5 left alone.
        layers->SetCurrentLayer(i % 2 ? "Survey" : DefaultLayerName(), true);
        (i % 2 ? survey : other).push_back(AddPoint(i, 2.0 * i));
    }
    layers->SetCurrentLayer("Survey", true);
    std::vector<std::int32_t> visited;
    TPointRecord p;
    // Mode 0 finds the first match and 1 the next. The step to the next runs after the record at
    // the current place has been deleted, so the walk must not rely on that record being live.
    for (bool found = store->FindCurrent(ekPoint, 0); found; found = store->FindCurrent(ekPoint, 1)) {
        store->GetCurrentPointRecord(p);
        visited.push_back(std::int32_t{p.Id});
        store->DeleteCurrent(ekPoint);
    }
    EXPECT_EQ(visited, survey);
    for (const std::int32_t id : survey)
        EXPECT_FALSE(store->IsLive(ekPoint, id)) << id;
    for (const std::int32_t id : other)
        EXPECT_TRUE(store->IsLive(ekPoint, id)) << id;
    const auto faults = CheckInvariants();
    EXPECT_TRUE(faults.empty()) << faults.front();
}

// Taking one point off the current layer keeps it on the default layer; the pass over everything
// on the current layers (as a layer is deleted with its entities) drops such a point.
TEST_F(EntityStore, OnlyTheWholeLayerPassDropsAPointLeftOnTheDefaultLayer)
{
    ASSERT_GE(layers->AddLayer("Survey"), 0);
    // The first call replaces the current layers and the second adds to them, so both points start
    // on "Survey" and the default layer.
    layers->SetCurrentLayer("Survey", true);
    layers->SetCurrentLayer(DefaultLayerName(), false);
    const std::int32_t one = AddPoint(1, 1), two = AddPoint(2, 2);
    // With "Survey" alone current, the removal takes point one off that layer and leaves it on the
    // default one.
    layers->SetCurrentLayer("Survey", true);
    TPointRecord p;
    store->GetPointRecord(one, p);
    store->SetCurrentPointRecord(p);
    store->RemoveCurrentFromLayers(ekPoint);
    ASSERT_TRUE(store->IsLive(ekPoint, one));
    store->GetPointRecord(one, p);
    const auto& members = layers->SetMembers(std::abs(p.H.Layer));
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(layers->LayerName(members[0]), DefaultLayerName());
    // Point one is no longer on "Survey", so the pass does not reach it. Point two is on both
    // layers, as one was before, and is deleted although the default layer would have been left to
    // it.
    store->RemoveCurrentLayersFromAll();
    EXPECT_TRUE(store->IsLive(ekPoint, one));
    EXPECT_FALSE(store->IsLive(ekPoint, two));
    const auto faults = CheckInvariants();
    EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST_F(EntityStore, LinesAreMatchedByTheirPointsNotTheirOwnId)
{
    const std::int32_t a = AddPoint(0, 0), b = AddPoint(1, 0), c = AddPoint(2, 0);
    std::int32_t first = 0, second = 0;
    AddLine(a, b, first);
    // The record claims the id of the first line but joins other points. It gets a new id, and the
    // first line is not overwritten.
    ASSERT_EQ(AddLine(b, c, second, first), arStored);
    EXPECT_NE(second, first);
    EXPECT_EQ(store->Count(ekLine), 2);
}

TEST_F(EntityStore, MovingAPointCallsTheHookBeforeTheRecordIsWritten)
{
    const std::int32_t a = AddPoint(0, 0), b = AddPoint(10, 0);
    std::int32_t line = 0;
    AddLine(a, b, line);
    // Neither value can come from the points, whose x is 0 or -500, so a hook that was not called
    // fails the checks.
    double storedWhenCalled = -1, given = -1;
    store->FOnPointMoved = [&](std::int32_t id, const TPointRecord& r) {
        TPointRecord now;
        // Reading the point inside the hook shows the old x of 0, while the record passed in
        // already has the new one. A listener can thus compare the two positions.
        store->GetPointRecord(id, now);
        storedWhenCalled = now.Coords[0];
        given = r.Coords[0];
    };
    TPointRecord p;
    store->GetPointRecord(a, p);
    p.Coords[0] = -500;
    std::int32_t out = 0;
    ASSERT_EQ(store->AddEntity(ekPoint, &p, out), arStored);
    EXPECT_EQ(out, a);
    EXPECT_EQ(storedWhenCalled, 0);
    EXPECT_EQ(given, -500);
    // The id came with the record, so the point was updated in place and the number of points
    // stays at two.
    EXPECT_EQ(store->LivePointCount(), 2);
    EXPECT_EQ(store->SlotMinimum(0), -500);
    auto faults = CheckInvariants();
    EXPECT_TRUE(faults.empty()) << faults.front();  // the line moved in the index with its point
}

TEST_F(EntityStore, ScansOfDifferentKindsKeepTheirOwnCursors)
{
    std::vector<std::int32_t> pts;
    for (int i = 0; i < 4; ++i)
        pts.push_back(AddPoint(i, 0));
    std::int32_t id = 0;
    AddLine(pts[0], pts[1], id);
    AddLine(pts[1], pts[2], id);
    TEntityBuffer b;
    // Modes used here: 0 is first, 1 next, 3 last and 4 previous.
    EXPECT_FALSE(store->Find(ekText, id, b.Bytes, 3, true));  // last of an empty table
    std::vector<std::int32_t> points, lines;
    bool morePoints = store->Find(ekPoint, id, b.Bytes, 0, true);
    if (morePoints)
        points.push_back(id);
    bool moreLines = store->Find(ekLine, id, b.Bytes, 0, true);
    if (moreLines)
        lines.push_back(id);
    // The two scans take turns and write into the same id and buffer, so neither could find its
    // place from those; the store must remember a place for each kind. A scan that has ended is
    // not asked again.
    while (morePoints || moreLines) {
        if ((morePoints = morePoints && store->Find(ekPoint, id, b.Bytes, 1, true)))
            points.push_back(id);
        if ((moreLines = moreLines && store->Find(ekLine, id, b.Bytes, 1, true)))
            lines.push_back(id);
    }
    EXPECT_EQ(points, (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(lines, (std::vector<std::int32_t>{1, 2}));
    EXPECT_FALSE(store->Find(ekLine, id, b.Bytes, 1, true));  // next after the last
    ASSERT_TRUE(store->Find(ekLine, id, b.Bytes, 3, true));
    EXPECT_EQ(id, 2);
    ASSERT_TRUE(store->Find(ekLine, id, b.Bytes, 4, true));
    EXPECT_EQ(id, 1);
}

TEST_F(EntityStore, AttachedWalkVisitsTheLinesAndArcsThroughAPoint)
{
    const std::int32_t a = AddPoint(0, 0), b = AddPoint(10, 0), c = AddPoint(5, 5);
    std::int32_t l1 = 0, l2 = 0;
    AddLine(a, b, l1);
    AddLine(c, a, l2);
    AddArc(b, c, a);
    AddRay(a, 10);
    // Starting the walk tells whether the point exists; the entities themselves come from
    // NextAttached.
    ASSERT_TRUE(store->FirstAttached(a));
    std::multiset<int> kinds;
    int kind = 0;
    while (store->NextAttached(kind))
        kinds.insert(kind);
    // The arc has a only as its centre and still counts, while the ray from a is not reported.
    EXPECT_EQ(kinds, (std::multiset<int>{ekLine, ekLine, ekArc}));
    EXPECT_FALSE(store->FirstAttached(99));
}

// Thousands of seeded random edits over every kind: after each block the tables, chains, free
// lists, layer counts and index entries agree with a recount.
TEST_F(EntityStore, RandomEditsKeepEveryChainCountAndIndexEntryRight)
{
    layers->AddLayer("A");
    layers->AddLayer("B");
    // A fixed seed repeats the same edits from run to run. Another standard library may turn the
    // generator's numbers into different choices, as the distribution's method is not laid down.
    std::mt19937 rng(4711);
    auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Tries twenty random ids and gives 0 if none is live. Callers that use the 0 as a point offer
    // the store a record it has to refuse, which is part of the mixture. The lower bound of 1
    // keeps the range valid for an empty table.
    auto livePoint = [&]() -> std::int32_t {
        for (int tries = 0; tries < 20; ++tries) {
            const std::int32_t id = uni(1, std::max(1, store->Count(ekPoint)));
            if (store->EntityExists(id))
                return id;
        }
        return 0;
    };
    auto liveOf = [&](int kind) -> std::int32_t {
        for (int tries = 0; tries < 20; ++tries) {
            const std::int32_t id = uni(1, std::max(1, store->Count(kind)));
            if (store->IsLive(kind, id))
                return id;
        }
        return 0;
    };
    for (int step = 0; step < 3000; ++step) {
        // Out of twenty values, 0 to 4 add a point, 5 to 7 a line, 8 to 12 an arc, a curve, a ray,
        // a text or a list, 13 and 14 move a point, 15 to 17 delete and 18 and 19 take off layers.
        const int op = uni(0, 19);
        // Every fifty steps a layer is either made the only current one or added to the current
        // ones, so later entities lie on one layer or several.
        if (step % 50 == 0)
            layers->SetCurrentLayer(uni(0, 1) ? "A" : "B", uni(0, 1) == 0);
        std::int32_t out = 0;
        // Below four live points a point is added whatever was drawn, so that the other kinds have
        // something to be drawn through.
        if (op < 5 || store->LivePointCount() < 4) {
            TPointRecord p;
            TEntityManager::InitEntityRecord(p);
            p.Coords[0] = uni(-1000, 1000), p.Coords[1] = uni(-1000, 1000);
            // About one point in ten is a CAD point with an id from -1 to -50. The range is small,
            // so many of them hit an id already used and update it.
            if (uni(0, 9) == 0)
                p.Id = -uni(1, 50);
            // A point without a north now and then tests how the index copes with a position it
            // cannot place.
            if (uni(0, 30) == 0)
                p.Coords[1] = NullValue;
            store->AddEntity(ekPoint, &p, out);
        } else if (op < 8) {
            TLineRecord l{};
            // Both ends may turn out to be the same point, and the store then refuses the line.
            // The comma fixes the order of the two draws, which a repeatable run depends on.
            l.Point1 = livePoint(), l.Point2 = livePoint();
            store->AddEntity(ekLine, &l, out);
        } else if (op < 9) {
            TArcRecord a{};
            a.Point1 = livePoint(), a.Point2 = livePoint(), a.Centre = livePoint(), a.Sense = static_cast<std::uint8_t>(uni(0, 1));
            store->AddEntity(ekArc, &a, out);
        } else if (op < 10) {
            TCurveRecord c{};
            c.Point1 = livePoint(), c.Point2 = livePoint();
            // The first handle is tied to a point and the second given as plain coordinates, so a
            // curve can hang on a third point besides its ends.
            c.Handle1.Tag = 1, c.Handle1.P.Point = livePoint();
            c.Handle2.Tag = 2, c.Handle2.XY[0] = uni(-900, 900), c.Handle2.XY[1] = uni(-900, 900);
            c.Role1 = 2, c.Role2 = 3, c.Tension = 1;
            store->AddEntity(ekCurve, &c, out);
        } else if (op < 11) {
            TRayRecord r{};
            r.Point = livePoint(), r.Direction = uni(0, 359);
            store->AddEntity(ekRay, &r, out);
        } else if (op < 12) {
            TTextRecord t{};
            t.PlacementMode = static_cast<std::uint8_t>(uni(0, 3) == 0 ? 2 : 0);
            t.Position[0] = uni(-1000, 1000), t.Position[1] = uni(-1000, 1000);
            SetRecordText(t, "T" + std::to_string(step));
            store->AddEntity(ekText, &t, out);
        } else if (op < 13) {
            std::vector<TEntityRef> members;
            if (const std::int32_t l = liveOf(ekLine))
                members.push_back({ekLine, l});
            if (const std::int32_t p = livePoint())
                members.push_back({ekPoint, p});
            if (const std::int32_t t = liveOf(ekText))
                members.push_back({ekText, t});
            if (!members.empty())
                AddList(members);
        } else if (op < 15) {
            if (const std::int32_t id = livePoint()) {
                TPointRecord p;
                store->GetPointRecord(id, p);
                // Shifting only x by up to 50 moves the point, and with it the index cells of
                // whatever is drawn through it.
                p.Coords[0] += uni(-50, 50);
                store->AddEntity(ekPoint, &p, out);
            }
        } else {
            static const int kinds[] = {ekPoint, ekLine, ekArc, ekCurve, ekRay, ekText, ekList};
            const int kind = kinds[uni(0, 6)];
            const std::int32_t id = kind == ekPoint ? livePoint() : liveOf(kind);
            if (id == 0)
                continue;
            TEntityBuffer b;
            store->GetEntity(kind, id, b.Bytes);
            // Deletion and removal both act on the current record, so the chosen entity is made
            // current for either.
            store->SetCurrentRecord(kind, b.Bytes);
            if (op < 18)
                store->DeleteCurrent(kind);
            else
                store->RemoveCurrentFromLayers(kind);
        }
        // Checks fall on steps 499, 999 and so on to 2999. Before about half of them everything on
        // the current layers is taken off first, so the recount also meets large removals.
        if (step % 500 == 499) {
            if (uni(0, 1))
                store->RemoveCurrentLayersFromAll();
            const auto faults = CheckInvariants();
            ASSERT_TRUE(faults.empty()) << "after step " << step << ": " << faults.front();
        }
    }
    // Makes sure that the run did real work; with most adds refused, the recounts above would
    // agree about next to nothing.
    EXPECT_GT(store->Count(ekLine), 100);
    EXPECT_GT(store->Count(ekList), 5);
}

}  // namespace

namespace {

// The kinds and ids a store window query hands over, read from the current records it fills.
std::vector<std::pair<int, std::int32_t>> WindowOfStore(TEntityManager& store, double a, double b, double c, double d)
{
    std::vector<std::pair<int, std::int32_t>> got;
    TQuadQuery q;
    store.BeginWindowQuery(q, a, b, c, d);
    int kind = 0;
    while (store.NextInWindow(q, kind)) {
        // The query passes back only a kind; the match itself sits in that kind's current record
        // and has to be read before the next step replaces it.
        const TEntityBuffer* r = store.CurrentRecordOfKind(kind);
        std::int32_t own = 0;
        if (kind == ekPoint)
            own = r->As<TPointRecord>().Id;
        else
            own = r->As<TLineRecord>().OwnId;
        got.push_back({kind, own});
    }
    // Sorted, so that the tests do not depend on the order in which the tree is walked.
    std::sort(got.begin(), got.end());
    return got;
}

}  // namespace

// The store's window query: the display mask chooses the kinds, only current layers count, and
// each match becomes its kind's current record with its direction normalised.
TEST_F(EntityStore, WindowQueriesFillTheCurrentRecordsFromCurrentLayersOnly)
{
    const std::int32_t a = AddPoint(0, 0), b = AddPoint(10, 0);
    std::int32_t line = 0;
    ASSERT_EQ(AddLine(b, a, line), arStored);
    // A line flagged as reversed: its ends come out swapped.
    TLineRecord stored{};
    store->GetEntity(ekLine, line, &stored);
    stored.H.Flags |= 1;
    // Written straight into the table, because AddEntity would treat the same two points as a
    // duplicate. The stored line now runs from b to a with the reversed flag set.
    store->PutEntity(ekLine, line, &stored);
    layers->AddLayer("other");
    layers->SetCurrentLayer("other", true);
    const std::int32_t c = AddPoint(5, 5);
    // Bit 0 (marked layers only) never narrows the query.
    config->PickFilter = 0xFFFFFFFFu;
    // The window spans x from -1 to 11 and y from -1 to 6, which takes in all three points and the
    // line, yet only c lies on the layer now current.
    EXPECT_EQ(WindowOfStore(*store, -1, -1, 11, 6), (std::vector<std::pair<int, std::int32_t>>{{ekPoint, c}}));
    layers->SetCurrentLayer(DefaultLayerName(), true);
    EXPECT_EQ(WindowOfStore(*store, -1, -1, 11, 6),
              (std::vector<std::pair<int, std::int32_t>>{{ekPoint, a}, {ekPoint, b}, {ekLine, line}}));
    TLineRecord current{};
    store->GetCurrentSegmentRecord(current);
    // The current record comes out running from a to b, with the flag already worked in, although
    // the table still holds b first.
    EXPECT_EQ(std::int32_t{current.Point1}, a);
    EXPECT_EQ(std::int32_t{current.Point2}, b);
    // Bit 4 alone lets lines through, so the two points in the same window are left out.
    config->PickFilter = 1u << 4;
    EXPECT_EQ(WindowOfStore(*store, -1, -1, 11, 6), (std::vector<std::pair<int, std::int32_t>>{{ekLine, line}}));
    EXPECT_TRUE(WindowOfStore(*store, 20, 20, 30, 30).empty());
}

// A slope lot (shape code 3) stores only when its members join up: a point, then lines, curves or
// arcs end to end (reversed members run backwards), a point for each further chain, and a member
// of kind 21 before the count runs out.
TEST_F(EntityStore, SlopeLotMembersMustJoinEndToEnd)
{
    const std::int32_t a = AddPoint(0, 0), b = AddPoint(10, 0), c = AddPoint(10, 10), d = AddPoint(0, 10);
    // A point elsewhere with the same coordinates as c joins just as well.
    const std::int32_t c2 = AddPoint(10, 10);
    std::int32_t ab = 0, bc = 0, cd = 0, c2d = 0, t = 0;
    AddLine(a, b, ab);
    AddLine(b, c, bc);
    AddLine(c, d, cd);
    AddLine(c2, d, c2d);
    TTextRecord text{};
    ASSERT_EQ(store->AddEntity(ekText, &text, t), arStored);
    struct M {
        std::uint8_t kind;
        std::int32_t id;
        std::uint8_t reversed;
    };
    struct Case {
        const char* what;
        std::vector<M> members;
        int result;
    };
    // In the reversed chain, bc backwards runs from c to b and ab backwards from b to a, so each
    // member starts where the last one ended. In the gap, bc starts at b while the chain still
    // stands at a. Reversing ab after point a fails in the same way, since it then starts at b.
    const std::vector<Case> cases{
        {"one chain", {{ekPoint, a, 0}, {ekLine, ab, 0}, {ekLine, bc, 0}, {ekNone, 0, 0}}, arStored},
        {"through an equal point", {{ekPoint, a, 0}, {ekLine, ab, 0}, {ekLine, bc, 0}, {ekLine, c2d, 0}, {ekNone, 0, 0}},
         arStored},
        {"reversed", {{ekPoint, c, 0}, {ekLine, bc, 1}, {ekLine, ab, 1}, {ekNone, 0, 0}}, arStored},
        {"two chains", {{ekPoint, a, 0}, {ekLine, ab, 0}, {ekPoint, c, 0}, {ekLine, cd, 0}, {ekNone, 0, 0}}, arStored},
        {"a gap", {{ekPoint, a, 0}, {ekLine, bc, 0}, {ekNone, 0, 0}}, arInvalid},
        {"the wrong way round", {{ekPoint, a, 0}, {ekLine, ab, 1}, {ekNone, 0, 0}}, arInvalid},
        {"no closing member", {{ekPoint, a, 0}, {ekLine, ab, 0}}, arInvalid},
        {"not starting at a point", {{ekLine, ab, 0}, {ekNone, 0, 0}}, arInvalid},
        {"a text", {{ekPoint, a, 0}, {ekText, t, 0}, {ekNone, 0, 0}}, arInvalid},
        {"closed at once", {{ekNone, 0, 0}}, arInvalid},
    };
    for (const Case& k : cases) {
        TListRecord l{};
        // The member place moves on after refused lists too, so no case reads entries of an
        // earlier one. The first four cases fill 18 slots, and the gap starts at slot 18.
        l.FirstMember = nextMember;
        l.MemberCount = static_cast<std::int16_t>(k.members.size());
        // The shape code brings in the check on joined members; the lists made by AddList leave it
        // at zero and may hold members in any arrangement.
        l.ShapeCode = 3;
        for (std::size_t n = 0; n < k.members.size(); ++n, ++nextMember)
            PutVertex(store->MemberTable(), l, static_cast<int>(n + 1),
                      {k.members[n].kind, k.members[n].id, k.members[n].reversed, 0});
        std::int32_t out = 0;
        EXPECT_EQ(store->AddEntity(ekList, &l, out), k.result) << k.what;
    }
    // Refused lists must leave nothing behind in the list chains of the lines and points they
    // named.
    EXPECT_TRUE(CheckInvariants().empty());
}

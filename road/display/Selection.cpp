/*
 * Keeps ordered lists of picked items in a paged table whose slots count from 1, and mirrors
 * membership in flag bits of the entity records. A pick goes from PickEntityAt through Add to
 * SetHighlight; when that answers that the entity was marked already, RemoveDuplicate lets the
 * second pick cancel or replace the first. Emptied slots stay behind as holes, so count_ is the
 * last slot in use and liveCount_ the number of items, and both fall to 0 together.
 */
#include "road/display/Selection.h"

#include "road/display/DQMPlugins.h"
#include "road/display/DQMStandIns.h"
#include "road/display/EntityManager.h"
#include "road/display/HatchingDisplayer.h"
#include "road/display/LayerManager.h"
#include "road/display/QuadTree.h"

#include <cstdlib>
#include <cstring>

namespace {

// Bits 2 and 4 are independent, so an entity can be picked and tagged at once; bit 32 records that
// it is drawn highlighted.
constexpr std::uint8_t InPickSelection = 2, TaggedBit = 4, DrawnHighlighted = 32;
// A walk along a chain stops after this many links (a damaged chain never loops for ever).
constexpr int ChainGuard = 1000000;

TSelectionItem MakeSelectionItem(int kind, std::int32_t id, double x, double y, double value, int end)
{
    TSelectionItem it{};
    it.X = x, it.Y = y, it.Value = value, it.Id = id;
    it.End = static_cast<std::uint8_t>(end);
    it.Kind = static_cast<std::uint8_t>(kind);
    return it;
}

// These kinds have a stored record with flags to mark; surface positions (19), free positions (20)
// and empty slots (21) have none and must not reach the entity manager.
bool IsEntityItemKind(int kind) { return kind >= 0 && kind <= 18; }

} // namespace

TSelectionState& SelectionState()
{
    static TSelectionState state;
    return state;
}

void ResetSelectionState() { SelectionState() = TSelectionState(); }

TSelection::TSelection(int capacity)
{
    PagedArrayCreate(items_, capacity > 0 ? capacity : 1, static_cast<int>(sizeof(TSelectionItem)), "DQMSELEC:1");
}

TSelection::~TSelection() { PagedArrayFree(items_); }

// A slot below 1 gives an all-zero item, whose kind 0 counts as an entity, so callers keep to
// slots 1 to count_.
TSelectionItem TSelection::Item(std::int32_t slot) const
{
    TSelectionItem it{};
    if (slot >= 1 && items_ != 0)
        PagedArrayGet(items_, slot, &it);
    return it;
}

void TSelection::PutItem(std::int32_t slot, const TSelectionItem& item)
{
    if (slot >= 1 && items_ != 0)
        PagedArrayPut(items_, slot, &item);
}

// Works out the new flags, redraws when the visible highlight changes, then writes the record
// back. Flags 0 with bit 2 set become 34 (2 and 32) with a redraw; adding bit 4 gives 38 without
// one, and taking bit 2 away leaves 36, still highlighted for the tag.
bool TSelection::SetHighlight(int kind, std::int32_t id, std::uint8_t bits, bool on, const void* stored)
{
    if (!IsEntityItemKind(kind) || !FEntityManager)
        return false;
    TEntityBuffer rec;
    if (stored)
        std::memcpy(rec.Bytes, stored, static_cast<std::size_t>(EntityRecordSize(kind)));
    else
        FEntityManager->GetEntity(kind, id, rec.Bytes);
    const std::uint8_t old = rec.Header().Flags;
    // Either bit counts, so a tagged entity answers true on its first pick too; RemoveDuplicate
    // then finds no earlier item and drops nothing.
    const bool wasMarked = (old & (InPickSelection | TaggedBit)) != 0;
    std::uint8_t now = on ? static_cast<std::uint8_t>(old | bits) : static_cast<std::uint8_t>(old & ~bits);
    std::uint8_t visible = 0;
    if (now & (InPickSelection | TaggedBit))
        visible = FSilent ? static_cast<std::uint8_t>(old & DrawnHighlighted) : DrawnHighlighted;
    const bool bitsAsWanted = (old & bits) == (on ? bits : 0);
    const bool visibleChanges = (old & DrawnHighlighted) != visible;
    // With drawing suspended the record is not written either, so flags and screen keep agreeing.
    if ((bitsAsWanted && !visibleChanges) || (Configuration() && Configuration()->SuspendDrawing))
        return wasMarked;
    now = static_cast<std::uint8_t>((now & ~DrawnHighlighted) | visible);
    TEntityDisplayerBase* displayer = kind == ekList ? FHatchingDisplayer : FEntityDisplayer;
    // Points, lists and texts are drawn once with the new flags. The other kinds are first erased
    // with the old flags still in the record, so the flags may change only between the two
    // drawings.
    if (kind == ekPoint || kind == ekList || kind == ekText) {
        rec.Header().Flags = now;
        if (visibleChanges && displayer)
            displayer->DrawEntity(kind, id, rec.Bytes, false);
    } else {
        if (visibleChanges && displayer)
            displayer->DrawEntity(kind, id, rec.Bytes, true);
        rec.Header().Flags = now;
        if (visibleChanges && displayer)
            displayer->DrawEntity(kind, id, rec.Bytes, false);
    }
    FEntityManager->PutEntity(kind, id, rec.Bytes);
    return wasMarked;
}

bool TSelection::Add(int kind, std::int32_t id, double x, double y, double value, int end, const void* stored)
{
    ++count_;
    ++liveCount_;
    PutItem(count_, MakeSelectionItem(kind, id, x, y, value, end));
    return SetHighlight(kind, id, HighlightBits(), true, stored);
}

void TSelection::Clear()
{
    for (std::int32_t s = 1; s <= count_; ++s) {
        const TSelectionItem it = Item(s);
        if (IsEntityItemKind(it.Kind))
            SetHighlight(it.Kind, it.Id, HighlightBits(), false);
    }
    count_ = liveCount_ = 0;
}

// Leaves a hole, so the slots of the other items and a cursor over them stay valid. The entity's
// flags are not touched.
void TSelection::Remove(int kind, std::int32_t id)
{
    std::int32_t found = 0;
    // In a tag list the slot before FNextIndex is tried first, which spares the walk from slot 1
    // when it matches.
    if (FIsTagList && FNextIndex - 1 >= 1 && FNextIndex - 1 <= count_) {
        const TSelectionItem it = Item(FNextIndex - 1);
        if (it.Kind == kind && it.Id == id)
            found = FNextIndex - 1;
    }
    for (std::int32_t s = 1; !found && s <= count_; ++s) {
        const TSelectionItem it = Item(s);
        if (it.Kind == kind && it.Id == id)
            found = s;
    }
    if (!found)
        return;
    TSelectionItem it = Item(found);
    it.Kind = ekNone;
    PutItem(found, it);
    if (--liveCount_ <= 0)
        liveCount_ = count_ = 0;
}

void TSelection::Renumber(int kind, std::int32_t newId, std::int32_t oldId)
{
    for (std::int32_t s = 1; s <= count_; ++s) {
        TSelectionItem it = Item(s);
        if (it.Kind == kind && it.Id == oldId) {
            it.Id = newId;
            PutItem(s, it);
            return;
        }
    }
}

// Compares the last item with the earlier ones. With holes, A B A (count 3, live 3) becomes a hole
// and B (count 2, live 1) and A loses its mark; without holes it becomes A B. Either way hover
// keeps the earlier item and its slot for RestoreHover.
void TSelection::RemoveDuplicate(THoverRecord& hover)
{
    // A hover that still holds a displaced item is not overwritten, or that item could not be put
    // back.
    if (hover.Slot != 0 || count_ == 0)
        return;
    const TSelectionItem last = Item(count_);
    hover.Item = last;
    auto same = [&](std::int32_t s) {
        const TSelectionItem it = Item(s);
        return it.Kind == last.Kind && it.Id == last.Id;
    };
    std::int32_t found = 0;
    // Items picked again in their first order have each duplicate one slot after the previous one,
    // so that slot is tried before the search back from the end.
    const std::int32_t guess = SelectionState().LastDuplicateSlot + 1;
    if (guess >= 1 && guess < count_ && same(guess))
        found = guess;
    for (std::int32_t s = count_ - 1; !found && s >= 1; --s)
        if (same(s))
            found = s;
    if (!found)
        return;
    SelectionState().LastDuplicateSlot = found;
    hover.Item = Item(found);
    hover.Slot = found;
    if (FLeaveHoles) {
        TSelectionItem empty = hover.Item;
        empty.Kind = ekNone;
        PutItem(found, empty);
        --count_;
        // Two items go, the earlier one and the new one, while the end moves back by one slot.
        liveCount_ -= 2;
        SetHighlight(last.Kind, last.Id, HighlightBits(), false);
    } else {
        --count_;
        --liveCount_;
    }
    if (liveCount_ <= 0)
        liveCount_ = count_ = 0;
}

// Puts the displaced item back in its own slot and marks its entity again. After A alone was
// picked twice with holes both counts are 0; restoring slot 1 makes both 1.
void TSelection::RestoreHover(THoverRecord& hover)
{
    if (hover.Slot == 0)
        return;
    // A slot that still holds its item (a duplicate dropped without leaving a hole) counts once.
    const bool wasEmpty = hover.Slot > count_ || Item(hover.Slot).Kind == ekNone;
    PutItem(hover.Slot, hover.Item);
    if (hover.Slot > count_)
        count_ = hover.Slot;
    if (wasEmpty)
        ++liveCount_;
    hover.Slot = 0;
    if (IsEntityItemKind(hover.Item.Kind))
        SetHighlight(hover.Item.Kind, hover.Item.Id, HighlightBits(), true);
}

void TSelection::DropLast()
{
    if (count_ == 0)
        return;
    const TSelectionItem last = Item(count_);
    if (IsEntityItemKind(last.Kind))
        SetHighlight(last.Kind, last.Id, HighlightBits(), false);
    --count_;
    if (last.Kind != ekNone)
        --liveCount_;
    if (liveCount_ <= 0)
        liveCount_ = count_ = 0;
}

// Records are read afresh at each call, so call it with false before moving entities and with true
// afterwards; otherwise the new position would be erased instead of the old one.
void TSelection::RedrawItems(bool insert)
{
    if (!FEntityManager)
        return;
    for (std::int32_t s = 1; s <= count_; ++s) {
        const TSelectionItem it = Item(s);
        if (!IsEntityItemKind(it.Kind))
            continue;
        TEntityBuffer rec;
        FEntityManager->GetEntity(it.Kind, it.Id, rec.Bytes);
        // The layer's sign is dropped for the lookup. Visibility decides about drawing alone;
        // hidden entities still go into or out of the quad tree.
        const bool visible = !FLayerManager || FLayerManager->IsSetVisible(std::abs(rec.Header().Layer));
        TEntityDisplayerBase* displayer = it.Kind == ekList ? FHatchingDisplayer : FEntityDisplayer;
        if (FQuadTree) {
            if (insert)
                FQuadTree->InsertEntity(it.Kind, it.Id, rec.Bytes);
            else
                FQuadTree->RemoveEntity(it.Kind, it.Id, rec.Bytes);
        }
        if (visible && displayer)
            displayer->DrawEntity(it.Kind, it.Id, rec.Bytes, !insert);
    }
}

// Follows the chain of lists the entity bounds: its record names the first, and in each list the
// entity's own member names the next. ListChain 5 leads to list 5; if the member there holds
// NextList 9 and the one in list 9 holds 0, the walk ends after two.
void TSelection::AddBoundedAreas(int kind, std::int32_t id, TSelection& other)
{
    TEntityBuffer rec;
    FEntityManager->GetEntity(kind, id, rec.Bytes);
    std::int32_t list = rec.Header().ListChain;
    for (int guard = 0; list > 0 && guard < ChainGuard; ++guard) {
        // Two entities can bound the same area, so it is looked up first; when it is listed
        // already the chain is still followed through it.
        bool listed = false;
        for (std::int32_t s = 1; s <= other.count_ && !listed; ++s) {
            const TSelectionItem it = other.Item(s);
            listed = it.Kind == ekList && it.Id == list;
        }
        if (!listed)
            other.Add(ekList, list, NullValue, NullValue, NullValue, 0);
        TListRecord l{};
        FEntityManager->GetEntity(ekList, list, &l);
        std::int32_t next = 0;
        for (int i = 0; i < l.MemberCount && l.FirstMember >= 0; ++i) {
            const TListMember m = GetVertex(FEntityManager->MemberTable(), l, i + 1);
            if (m.Kind == kind && m.Id == id) {
                next = m.NextList;
                break;
            }
        }
        list = next;
    }
}

// Clears both selections even when there is no point. Each entity on the chain holds a link per
// point it uses, and the link for pointId leads to the next entity.
void TSelection::SelectConnected(const TPointRecord& point, std::int32_t pointId, TSelection& other)
{
    Clear();
    other.Clear();
    if (pointId == 0 || !FEntityManager)
        return;
    const int xk = Configuration() ? Configuration()->XKind : 0, yk = Configuration() ? Configuration()->YKind : 1;
    const double x = point.Coords[xk], y = point.Coords[yk];
    AddBoundedAreas(ekPoint, pointId, other);
    TEntityRef ref = point.FirstUser;
    for (int guard = 0; ref.Kind != ekNone && guard < ChainGuard; ++guard) {
        const TEntityRef here = ref;
        Add(here.Kind, here.Id, x, y, NullValue, 0);
        AddBoundedAreas(here.Kind, here.Id, other);
        TEntityBuffer rec;
        FEntityManager->GetEntity(here.Kind, here.Id, rec.Bytes);
        std::int32_t ids[4];
        TEntityRef* next[4];
        const int n = TEntityManager::UserSlots(here.Kind, rec, ids, next);
        // Cleared first, so a record that does not name the point ends the walk. The links lie
        // inside rec, so the next one is copied out before rec goes.
        ref = {ekNone, 0};
        for (int i = 0; i < n; ++i)
            if (ids[i] == pointId) {
                ref = *next[i];
                break;
            }
    }
    Add(ekPoint, pointId, x, y, NullValue, 0);
}

// A second pick of a listed entity still returns its kind and id; a nonzero FHover.Slot tells that
// an earlier item was displaced. Null coordinates leave the shared pick state as it was.
void TSelection::PickEntityAt(double x, double y, int& kind, std::int32_t& id)
{
    kind = ekNone;
    id = 0;
    if (x == NullValue || y == NullValue)
        return;
    FHover.Slot = 0;
    TSelectionState& state = SelectionState();
    state.RefreshProperties = true;
    const std::uint32_t filter = Configuration() ? Configuration()->PickFilter : 0;
    int k = ekNone, endFlag = 1;
    std::int32_t i = 0;
    double best = 0;
    TEntityBuffer rec;
    const bool found = FQuadTree && FQuadTree->PickNearest(static_cast<std::int32_t>(filter), nullptr, x, y, k, i,
                                                             endFlag, rec.Bytes, best);
    if (found) {
        kind = k, id = i;
        state.KindUnderCursor = k;
        double value = NullValue;
        int end = endFlag != 1 ? 1 : 0;
        if (k >= ekFirstPlugin && k <= ekLastPlugin) {
            auto* plugin = FEntityManager && FEntityManager->FPluginManager
                               ? dynamic_cast<TDQMPlugin*>(FEntityManager->FPluginManager->PluginOfKind(k))
                               : nullptr;
            auto* entity = plugin ? dynamic_cast<TDQMPluginEntity*>(plugin->EntityObject(rec.As<TPluginRecord>().Object))
                                  : nullptr;
            double h = NullValue;
            if (entity && entity->HeightAt(h, x, y))
                value = h, end = 0;  // a plug-in without a value here is taken like any entity
        } else if (k == ekTriangle) {
            end = 0;
            double h = NullValue;
            if (FSurfaceManager && FSurfaceManager->HeightAt(x, y, h))
                value = h;
        }
        if (Add(k, i, x, y, value, end))
            RemoveDuplicate(FHover);
        state.LastPickX = x, state.LastPickY = y;
    } else if (filter & 2) {
        state.KindUnderCursor = ekCoord;
        state.LastPickX = x, state.LastPickY = y;
        kind = ekCoord;
        // A free position carries no value: a field fill would otherwise read 0 as its height.
        Add(ekCoord, 0, x, y, NullValue, 0);
    } else {
        state.KindUnderCursor = ekNone;
    }
}

// The cursor holds all the progress: start with both parts at 0 or 1 and call until false. A line
// or curve gives two points, an arc three with its centre last, everything else one; holes are
// passed over.
bool TSelection::NextPoint(std::int32_t cursor[2], TPointRecord& point)
{
    if (cursor[0] < 1)
        cursor[0] = 1;
    if (cursor[1] < 1)
        cursor[1] = 1;
    while (cursor[1] <= count_) {
        const TSelectionItem it = Item(cursor[1]);
        if (it.Kind == ekNone) {
            cursor[0] = 1, ++cursor[1];
            continue;
        }
        int points = 1;
        std::int32_t pid = 0;
        bool fromText = false;
        double tx = NullValue, ty = NullValue;
        TEntityBuffer rec;
        if (IsEntityItemKind(it.Kind) && FEntityManager)
            FEntityManager->GetEntity(it.Kind, it.Id, rec.Bytes);
        const int n = cursor[0];
        switch (it.Kind) {
        case ekRay: pid = rec.As<TRayRecord>().Point; break;
        case ekPoint: pid = it.Id; break;
        case ekLine: {
            const auto& l = rec.As<TLineRecord>();
            points = 2;
            // With End 0 the order is Point1, Point2; with End 1 it is turned round, as n = 1
            // gives true != true, hence Point2.
            pid = (n == 1) != (it.End != 0) ? l.Point1 : l.Point2;
            break;
        }
        case ekCurve: {
            const auto& c = rec.As<TCurveRecord>();
            points = 2;
            pid = (n == 1) != (it.End != 0) ? c.Point1 : c.Point2;
            break;
        }
        case ekArc: {
            const auto& a = rec.As<TArcRecord>();
            points = 3;
            pid = n == 3 ? a.Centre : (n == 1) != (it.End != 0) ? a.Point1 : a.Point2;
            break;
        }
        case ekText: {
            const auto& t = rec.As<TTextRecord>();
            fromText = true;
            tx = t.Position[0], ty = t.Position[1];
            if (Configuration() && t.PlacementMode == 2)
                ScaleAxes(*Configuration(), 2, t.Position[0], t.Position[1], tx, ty);
            break;
        }
        default: break;
        }
        bool read = false;
        if (pid != 0 && FEntityManager && FEntityManager->EntityExists(pid) != 0) {
            FEntityManager->GetPointRecord(pid, point);
            read = true;
        }
        if (!read) {
            TEntityManager::InitEntityRecord(point);
            point.Id = 0;
            // Set before the plan axes, which may themselves use index 2 and must win.
            point.Coords[2] = it.Kind == ekTriangle ? it.Value : NullValue;
            const int xk = Configuration() ? Configuration()->XKind : 0;
            const int yk = Configuration() ? Configuration()->YKind : 1;
            point.Coords[xk] = fromText ? tx : it.X;
            point.Coords[yk] = fromText ? ty : it.Y;
        }
        if (++cursor[0] > points)
            cursor[0] = 1, ++cursor[1];
        return true;
    }
    return false;
}

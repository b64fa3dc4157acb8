/*
 * Fills, walks and clears the tag list of a display model, and redraws line work when a point
 * record is replaced. Tagging by filter turns the comma-separated codes into patterns once, then
 * runs every point through the layer test and PointPassesFilter before adding it to FTags. A code
 * is matched by the cheapest form that can hold it: masks and bytes for ASCII, wide characters for
 * the rest. The manager's references must be set before AttachQuadTree, which copies them into the
 * selections and installs hooks that call back into this object. NextTag keeps its place in FTags
 * itself, so FirstTag has to come before a new walk.
 */
#include "road/display/TagManager.h"

#include "road/display/DQMStandIns.h"
#include "road/display/DisplayUtils.h"
#include "road/display/EntityManager.h"
#include "road/display/LayerManager.h"
#include "road/display/LocaleText.h"
#include "road/display/QuadTree.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t PatternLength = 40;
constexpr std::uint8_t TagBit = 4, EmphasisBit = 16;

// The hourglass for the life of a scope.
class THourglass {
public:
    THourglass() { PushCursor(0); }
    ~THourglass() { PopCursor(); }
    // A copy would pop the cursor a second time for one push.
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;
};

std::wstring TrimWide(const std::wstring& s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == L' ' || s[a] == L'\t'))
        ++a;
    while (b > a && (s[b - 1] == L' ' || s[b - 1] == L'\t'))
        --b;
    return s.substr(a, b - a);
}

// Both limits belong to the range: 5 and 10 are kept by 5 to 10.
bool OutsideRange(double v, double lo, double hi) { return v < lo || v > hi; }

// Height, chainage and offset: a null minimum keeps the points without a value; a set minimum the
// points whose value lies in the range (a null value counts as above it).
bool ValueRejected(bool on, double v, double lo, double hi)
{
    if (!on)
        return false;
    if (lo == NullValue)
        return v != NullValue;
    return v == NullValue || OutsideRange(v, lo, hi);
}

} // namespace

// ---- Code patterns ----

TCodePatterns::TCodePatterns(const std::string& codes)
{
    // The table is filled once so that matching a code needs no locale call for its ASCII
    // characters.
    for (int c = 0; c < 128; ++c)
        asciiUpper_[c] = LocaleUpper(static_cast<wchar_t>(c));
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = codes.find(',', start);
        // Empty pieces are kept as patterns: "A,,B" gives three, and an empty text gives one. An
        // empty pattern matches only a blank code.
        std::wstring p = LocaleUpperText(TrimWide(DecodeUtf8(codes.substr(start, comma == std::string::npos ? std::string::npos : comma - start))));
        // The cut comes after decoding, so it counts wide characters and cannot split a UTF-8
        // sequence.
        if (p.size() > PatternLength)
            p.resize(PatternLength);
        const std::size_t star = p.rfind(L'*');
        // The tail is copied before the pattern is moved away. A pattern without a star gets an
        // empty tail, so tails_ and patterns_ share their indexes.
        tails_.push_back(star == std::wstring::npos ? std::wstring() : p.substr(star + 1));
        patterns_.push_back(std::move(p));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // One ASCII character whose upper case lies outside ASCII, as the i of a Turkish locale can,
    // turns the byte path off for all patterns.
    bytePath_ = true;
    for (int c = 0; c < 128; ++c) {
        bytePath_ = bytePath_ && asciiUpper_[c] >= 0 && asciiUpper_[c] < 128;
        byteUpper_[c] = static_cast<unsigned char>(asciiUpper_[c] & 0x7F);
    }
    // A pattern with a non-ASCII character ends this loop early and leaves bytePatterns_ short;
    // Matches reads that list only while bytePath_ holds.
    for (std::size_t i = 0; i < patterns_.size() && bytePath_; ++i) {
        TBytePattern b;
        std::string part;
        for (wchar_t c : patterns_[i]) {
            bytePath_ = bytePath_ && c >= 0 && c < 128;
            if (c != L'*') {
                part.push_back(static_cast<char>(c & 0x7F));
                continue;
            }
            // The first star closes the head, later stars close middle parts, and what follows the
            // last star is the tail. "AB*C?*D" gives head "AB", middle "C?" and tail "D"; the
            // empty part between two adjoining stars is dropped.
            if (!b.Star)
                b.Head = part;
            else if (!part.empty())
                b.Middle.push_back(part);
            b.Star = true;
            part.clear();
        }
        (b.Star ? b.Tail : b.Head) = part;
        bytePatterns_.push_back(std::move(b));
    }
    // A mask has one bit for each pattern, so more than 64 patterns switch the masks off for all
    // of them.
    masked_ = bytePath_ && bytePatterns_.size() <= 64;
    for (int c = 0; c < 128 && masked_; ++c) {
        firstMask_[c] = lastMask_[c] = 0;
        for (std::size_t i = 0; i < bytePatterns_.size(); ++i) {
            const TBytePattern& p = bytePatterns_[i];
            const std::uint64_t bit = std::uint64_t{1} << i;
            // A pattern that begins with a star can start with any character, while an empty one
            // without a star gets no bit, since blank codes are answered before the masks are
            // read. "A*" sets its bit in firstMask_ at A only, and in lastMask_ at every
            // character.
            if (p.Star ? p.Head.empty() || p.Head[0] == '?' || p.Head[0] == c
                       : !p.Head.empty() && (p.Head[0] == '?' || p.Head[0] == c))
                firstMask_[c] |= bit;
            const std::string& end = p.Star ? p.Tail : p.Head;
            if (p.Star ? end.empty() || end.back() == '?' || end.back() == c
                       : !end.empty() && (end.back() == '?' || end.back() == c))
                lastMask_[c] |= bit;
        }
    }
    // The answer for a blank code is worked out here once: "*" and the empty pattern accept it,
    // "?" does not.
    for (const TBytePattern& p : bytePatterns_)
        emptyMatches_ = emptyMatches_ || p.Matches(nullptr, 0);
}

namespace {

// Whether the text starts with the part ("?" any byte).
bool PartAt(const std::string& part, const unsigned char* text)
{
    // There is no length check here: the caller must make sure that the text holds at least as
    // many bytes as the part.
    for (std::size_t k = 0; k < part.size(); ++k)
        if (part[k] != '?' && static_cast<unsigned char>(part[k]) != text[k])
            return false;
    return true;
}

} // namespace

bool TCodePatterns::TBytePattern::Matches(const unsigned char* text, std::size_t n) const
{
    // Without a star the text is the head exactly. With stars the head starts it, the tail ends
    // it, and each middle part is placed leftmost after the one before: a part of fixed length
    // placed further right leaves the rest no more room.
    if (!Star)
        return n == Head.size() && PartAt(Head, text);
    // The length test comes first because it keeps both PartAt calls inside the text and stops
    // head and tail from sharing characters: "AB*BC" needs four, so "ABC" is refused.
    if (n < Head.size() + Tail.size() || !PartAt(Head, text) || !PartAt(Tail, text + (n - Tail.size())))
        return false;
    std::size_t at = Head.size();
    const std::size_t end = n - Tail.size();
    for (const std::string& part : Middle) {
        // The search stops where the tail begins. For "A*B*C" on "AXBC" it runs from index 1 up to
        // 3, finds B at 2 and goes on from 3.
        while (at + part.size() <= end && !PartAt(part, text + at))
            ++at;
        if (at + part.size() > end)
            return false;
        at += part.size();
    }
    return true;
}

bool TCodePatterns::Match(const wchar_t* pattern, std::size_t pn, const wchar_t* text, std::size_t tn)
{
    // The usual two-pointer match: the last star is where a failed run starts again, one
    // character further along the text.
    std::size_t p = 0, t = 0, star = static_cast<std::size_t>(-1), resume = 0;
    // The comparison is exact, so both sides must already be in upper case. With "A*BC" on "ABBC"
    // the star is noted with resume 1; B fits, C fails against the second B, and the run starts
    // again at index 2, where BC fits.
    while (t < tn) {
        if (p < pn && (pattern[p] == L'?' || pattern[p] == text[t])) {
            ++p, ++t;
        } else if (p < pn && pattern[p] == L'*') {
            star = p++;
            resume = t;
        } else if (star != static_cast<std::size_t>(-1)) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    // The text is used up, so only stars, which may stand for nothing, can be left: "A*" accepts
    // "A".
    while (p < pn && pattern[p] == L'*')
        ++p;
    return p == pn;
}

bool TCodePatterns::MatchesAny(const wchar_t* text, std::size_t length) const
{
    for (std::size_t i = 0; i < patterns_.size(); ++i) {
        const std::wstring& tail = tails_[i];
        // Without this test the subtraction below would wrap round for a text shorter than the
        // tail.
        if (tail.size() > length)
            continue;
        const wchar_t* end = text + (length - tail.size());
        bool tailFits = true;
        for (std::size_t k = 0; k < tail.size() && tailFits; ++k)
            tailFits = tail[k] == L'?' || tail[k] == end[k];
        if (tailFits && Match(patterns_[i].data(), patterns_[i].size(), text, length))
            return true;
    }
    return false;
}

bool TCodePatterns::Matches(const char* code, std::size_t length) const
{
    // Trimmed and upper-cased: ASCII bytes through the table, the rest through the locale. A code
    // of a point record fits the buffer on the stack.
    const auto* s = reinterpret_cast<const unsigned char*>(code);
    std::size_t a = 0, b = length;
    while (a < b && (s[a] == ' ' || s[a] == '\t'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t'))
        --b;
    // This has to precede the mask test, which reads the first and last byte and needs at least
    // one.
    if (bytePath_ && a == b)
        return emptyMatches_;
    // The first and last characters alone refuse most codes: when both are ASCII, a pattern
    // that cannot begin or end with them cannot match, whatever lies between.
    std::uint64_t candidates = ~std::uint64_t{0};
    // Bytes from 0x80 up would index past the 128-entry tables, so such codes keep all candidates
    // and go on to the slower forms.
    if (masked_ && s[a] < 0x80 && s[b - 1] < 0x80) {
        candidates = firstMask_[byteUpper_[s[a]]] & lastMask_[byteUpper_[s[b - 1]]];
        if (candidates == 0)
            return false;
    }
    if (bytePath_ && b - a <= 64) {
        const std::size_t n = b - a;
        // The OR of all bytes reaches 0x80 as soon as one of them is not ASCII, so one comparison
        // settles the whole code.
        unsigned char high = 0;
        for (std::size_t i = a; i < b; ++i)
            high |= s[i];
        if (high < 0x80) {
            unsigned char upper[64];
            for (std::size_t i = 0; i < n; ++i)
                upper[i] = byteUpper_[s[a + i]];
            // The masks cover the first 64 patterns only. Testing the index first also avoids a
            // shift by 64 or more, which is undefined.
            for (std::size_t i = 0; i < bytePatterns_.size(); ++i)
                if ((i >= 64 || (candidates >> i) & 1) && bytePatterns_[i].Matches(upper, n))
                    return true;
            return false;
        }
    }
    // Codes arrive here when the byte path is off, when they exceed 64 bytes or when they contain
    // non-ASCII bytes. The buffer is filled while the bytes are being checked and is used only if
    // all proved to be ASCII.
    wchar_t small[32];
    if (b - a <= 32) {
        unsigned char high = 0;
        for (std::size_t i = a; i < b; ++i) {
            high |= s[i];
            small[i - a] = asciiUpper_[s[i] & 0x7F];
        }
        if (high < 0x80)
            return MatchesAny(small, b - a);
    }
    // Decoding first makes a character of several bytes count as one for "?", where wchar_t can
    // hold it.
    std::wstring wide = DecodeUtf8(std::string(code + a, b - a));
    for (wchar_t& c : wide)
        c = LocaleUpper(c);
    return MatchesAny(wide.data(), wide.size());
}

bool PointPassesFilter(const TPointFilter& f, const TCodePatterns* patterns, const TPointRecord& p)
{
    if (f.ClassOn && p.PointClass != f.Class)
        return false;
    const double east = p.Coords[0], north = p.Coords[1];
    // A point without a plan position is refused even when no test is switched on.
    if (east == NullValue || north == NullValue)
        return false;
    if (f.NorthOn && OutsideRange(north, f.NorthMin, f.NorthMax))
        return false;
    if (f.EastOn && OutsideRange(east, f.EastMin, f.EastMax))
        return false;
    if (ValueRejected(f.HeightOn, p.Coords[2], f.HeightMin, f.HeightMax) ||
        ValueRejected(f.ChainageOn, p.Coords[3], f.ChainageMin, f.ChainageMax) ||
        ValueRejected(f.OffsetOn, p.Coords[4], f.OffsetMin, f.OffsetMax))
        return false;
    if (f.RoadOn && p.Spare != f.Road)
        return false;
    // Without patterns the code test is passed over. The stored length is limited to the size of
    // the name field, so a larger value cannot lead the match past the record.
    if (f.CodesOn && patterns && !patterns->Matches(p.Name, p.NameLength > sizeof p.Name ? sizeof p.Name : p.NameLength))
        return false;
    return true;
}

// ---- The tag manager ----

TTagManager::TTagManager() { FTags.FIsTagList = true; }

TTagManager::~TTagManager()
{
    if (Configuration() && FEntityManager) {
        // Drawing is suspended while the tags go, and the earlier value is put back instead of
        // zero, so a suspension already in force survives. The entity manager and the
        // configuration must still exist at this point.
        const std::uint8_t suspended = Configuration()->SuspendDrawing;
        Configuration()->SuspendDrawing = 1;
        ClearTags();
        Configuration()->SuspendDrawing = suspended;
    }
    if (FEntityManager && tree_) {
        // The hooks capture this object, so they must not stay in the store after it is gone.
        FEntityManager->FOnPointMoved = nullptr;
        FEntityManager->FOnFirstSelectionRemove = nullptr;
        FEntityManager->FOnCurrentSelectionRemove = nullptr;
    }
}

void TTagManager::AttachQuadTree(TQuadTree* tree)
{
    tree_ = tree;
    // The pointers are copied as they stand now; a reference changed on the manager later does not
    // reach the selections until this is called again.
    for (TSelection* s : {&FPickSelection, &FAuxSelection, &FTags}) {
        s->FQuadTree = tree;
        s->FEntityManager = FEntityManager;
        s->FLayerManager = FLayerManager;
        s->FEntityDisplayer = FEntityDisplayer;
        s->FTextDisplayer = FTextDisplayer;
        s->FHatchingDisplayer = FHatchingDisplayer;
        s->FSurfaceManager = FSurfaceManager;
    }
    if (FEntityManager) {
        FEntityManager->FOnPointMoved = [this](std::int32_t id, const TPointRecord& r) { PointChanged(id, r); };
        // The store's first selection is the pick selection here, and its current selection is the
        // tag list.
        FEntityManager->FOnFirstSelectionRemove = [this](int kind, std::int32_t id) { FPickSelection.Remove(kind, id); };
        FEntityManager->FOnCurrentSelectionRemove = [this](int kind, std::int32_t id) { FTags.Remove(kind, id); };
    }
}

void TTagManager::ClearTags()
{
    THourglass hourglass;
    FTags.Clear();
}

bool TTagManager::TagCurrentEntity(int kind)
{
    if (!FEntityManager)
        return false;
    TEntityBuffer* current = FEntityManager->CurrentRecordOfKind(kind);
    if (!current)
        return false;
    // The search works on a copy, so the store's current record is not handed out as its buffer.
    TEntityBuffer copy = *current;
    std::int32_t id = 0;
    if (!FEntityManager->Find(kind, id, copy.Bytes, 2, true))
        return false;
    // A layer number can be negative; its absolute value names the layer set.
    const int set = std::abs(copy.Header().Layer);
    // Bit 0 of the pick filter restricts tagging to marked layer sets.
    const bool markedOnly = Configuration() && (Configuration()->PickFilter & 1);
    if (markedOnly && FLayerManager && !(FLayerManager->SetFlags(set) & lfMarked))
        return false;
    // Add's answer only decides whether the duplicate pass runs; the method returns true either
    // way.
    if (FTags.Add(kind, id, NullValue, NullValue, NullValue, 0)) {
        THoverRecord hover;
        FTags.RemoveDuplicate(hover);
    }
    return true;
}

void TTagManager::TagAll()
{
    if (!FEntityManager || !Configuration())
        return;
    THourglass hourglass;
    const std::uint32_t filter = Configuration()->PickFilter;
    const int xk = Configuration()->XKind, yk = Configuration()->YKind;
    // A defining point counts as drawn when it exists and has a value on both axes of the model,
    // whichever coordinates XKind and YKind select.
    auto pointDrawn = [&](std::int32_t pid) {
        if (pid == 0 || FEntityManager->EntityExists(pid) == 0)
            return false;
        TPointRecord p;
        FEntityManager->GetPointRecord(pid, p);
        return p.Coords[xk] != NullValue && p.Coords[yk] != NullValue;
    };
    auto tagClass = [&](int kind, std::int32_t first, std::int32_t last) {
        // Both ends are included, and an empty class gives an empty range: with a count of 0 the
        // loop runs from 1 to 0.
        for (std::int32_t id = first; id <= last; ++id) {
            if (!FEntityManager->IsLive(kind, id))
                continue;
            TEntityBuffer b;
            FEntityManager->GetEntity(kind, id, b.Bytes);
            // Entities that already carry the tag flag are passed over, so no duplicate pass is
            // needed after Add here.
            if (b.Header().Flags & TagBit)
                continue;
            if (FLayerManager && !FLayerManager->IsSetPickable(std::abs(b.Header().Layer)))
                continue;
            // Kinds without a case below, such as texts and lists, are tagged without a position
            // test.
            bool drawn = true;
            double x = NullValue, y = NullValue;
            switch (kind) {
            case ekPoint: {
                const auto& p = b.As<TPointRecord>();
                drawn = p.Coords[xk] != NullValue && p.Coords[yk] != NullValue;
                x = p.Coords[xk], y = p.Coords[yk];
                break;
            }
            // A line or curve needs both its end points drawn, and an arc its centre as well, so
            // nothing is tagged that lacks a position on these axes.
            case ekLine: drawn = pointDrawn(b.As<TLineRecord>().Point1) && pointDrawn(b.As<TLineRecord>().Point2); break;
            case ekCurve: drawn = pointDrawn(b.As<TCurveRecord>().Point1) && pointDrawn(b.As<TCurveRecord>().Point2); break;
            case ekArc: {
                const auto& a = b.As<TArcRecord>();
                drawn = pointDrawn(a.Point1) && pointDrawn(a.Point2) && pointDrawn(a.Centre);
                break;
            }
            case ekRay: drawn = pointDrawn(b.As<TRayRecord>().Point); break;
            default: break;
            }
            if (drawn)
                FTags.Add(kind, id, x, y, NullValue, 0);
        }
    };
    if (filter & (1u << 2))
        tagClass(ekPoint, 1, FEntityManager->Count(ekPoint));
    if (filter & (1u << 3))
        tagClass(ekPoint, -FEntityManager->Count(ekCadPoint), -1);
    if (filter & (1u << 4))
        tagClass(ekLine, 1, FEntityManager->Count(ekLine));
    if (filter & (1u << 5))
        tagClass(ekArc, 1, FEntityManager->Count(ekArc));
    if (filter & (1u << 6))
        tagClass(ekCurve, 1, FEntityManager->Count(ekCurve));
    if (filter & (1u << 9))
        tagClass(ekText, 1, FEntityManager->Count(ekText));
    if (filter & (1u << 7))
        tagClass(ekRay, 1, FEntityManager->Count(ekRay));
    if (filter & (1u << 10))
        tagClass(ekList, 1, FEntityManager->Count(ekList));
}

void TTagManager::TagPointsByFilter(const TPointFilter& filter, bool allLayers)
{
    if (!FEntityManager)
        return;
    THourglass hourglass;
    std::unique_ptr<TCodePatterns> patterns;
    // The patterns are built once before the loop, since preparing them costs far more than
    // matching one code.
    if (filter.CodesOn)
        patterns = std::make_unique<TCodePatterns>(filter.Codes);
    const std::int32_t count = FEntityManager->Count(ekPoint);
    // Whether each layer set is pickable, asked once per set.
    std::vector<std::int8_t> pickable(TLayerManager::MaxSets + 1, -1);
    auto setPickable = [&](int set) {
        if (!FLayerManager)
            return true;
        // A set number outside the table has no place to remember its answer, so the layer manager
        // is asked each time.
        if (set < 0 || set > TLayerManager::MaxSets)
            return FLayerManager->IsSetPickable(set);
        std::int8_t& known = pickable[static_cast<std::size_t>(set)];
        if (known < 0)
            known = FLayerManager->IsSetPickable(set) ? 1 : 0;
        return known == 1;
    };
    TPointRecord p;
    for (std::int32_t id = 1; id <= count; ++id) {
        FEntityManager->GetPointRecord(id, p);
        // The loop visits every record number up to the count, so records on the free chain have
        // to be left out.
        if (p.H.FreeLink != 0)
            continue;
        if (!allLayers && !setPickable(std::abs(p.H.Layer)))
            continue;
        if (!PointPassesFilter(filter, patterns.get(), p))
            continue;
        // Points already tagged are not skipped in this loop, so each successful add is followed
        // by the duplicate pass. The record just read goes along with the call.
        if (FTags.Add(ekPoint, id, p.Coords[0], p.Coords[1], NullValue, 0, &p)) {
            THoverRecord hover;
            FTags.RemoveDuplicate(hover);
        }
    }
}


bool TTagManager::NextTag(int& kind)
{
    // Item numbers start at 1, so an index that was never set begins at the first tag.
    if (FTags.FNextIndex < 1)
        FTags.FNextIndex = 1;
    while (FTags.FNextIndex <= FTags.Count()) {
        // The index moves on before the kind is looked at; otherwise a skipped item would be read
        // again for ever.
        const TSelectionItem it = FTags.Item(FTags.FNextIndex++);
        if (it.Kind > 18)
            continue;
        kind = it.Kind;
        if (FEntityManager) {
            FEntityManager->SetCurrentEnd(it.End);
            TEntityBuffer b;
            FEntityManager->GetEntity(kind, it.Id, b.Bytes);
            // The record is made current before its points are loaded, because LoadCurrentPoints
            // is told only the kind and not the entity.
            FEntityManager->SetCurrentRecord(kind, b.Bytes);
            if (kind == ekRay || kind == ekLine || kind == ekCurve || kind == ekArc)
                FEntityManager->LoadCurrentPoints(kind);
        }
        return true;
    }
    return false;
}

void TTagManager::SetEntityEmphasis(int kind, const void* record, bool on)
{
    if (!FEntityManager)
        return;
    TEntityBuffer copy;
    // The caller's record must hold at least EntityRecordSize(kind) bytes. It serves only to find
    // the id; the flags are then taken from the stored record.
    std::memcpy(copy.Bytes, record, static_cast<std::size_t>(EntityRecordSize(kind)));
    std::int32_t id = 0;
    if (!FEntityManager->Find(kind, id, copy.Bytes, 2, true))
        return;
    TEntityBuffer b;
    FEntityManager->GetEntity(kind, id, b.Bytes);
    // An entity already in the wanted state is neither redrawn nor written back.
    if (((b.Header().Flags & EmphasisBit) != 0) == on)
        return;
    TEntityDisplayerBase* displayer = kind == ekList ? FHatchingDisplayer : FEntityDisplayer;
    // The erasing call gets the record with its old flag, so that it matches what is on the
    // screen; only then is the bit flipped and the entity drawn anew. Without a displayer the flag
    // is still stored.
    if (displayer)
        displayer->DrawEntity(kind, id, b.Bytes, true);
    b.Header().Flags = static_cast<std::uint8_t>(b.Header().Flags ^ EmphasisBit);
    if (displayer)
        displayer->DrawEntity(kind, id, b.Bytes, false);
    FEntityManager->PutEntity(kind, id, b.Bytes);
}

void TTagManager::PointChanged(std::int32_t pointId, const TPointRecord& newRecord)
{
    if (!FEntityManager || FEntityManager->EntityExists(pointId) == 0)
        return;
    TPointRecord old;
    // The old record is read before it is overwritten, since the connected line work is looked up
    // from it.
    FEntityManager->GetPointRecord(pointId, old);
    FPickSelection.SelectConnected(old, pointId, FAuxSelection);
    // Erasing has to happen while the store still holds the old position, or the lines would be
    // erased where they were never drawn.
    FAuxSelection.RedrawItems(false);
    FPickSelection.RedrawItems(false);
    TPointRecord stored = newRecord;
    // The stored flags win over those of the new record, so moving a point does not change its tag
    // or emphasis.
    stored.H.Flags = old.H.Flags;
    FEntityManager->PutPointRecord(pointId, stored);
    FAuxSelection.RedrawItems(true);
    FAuxSelection.Clear();
    FPickSelection.RedrawItems(true);
    // Both lists end up empty, so a pick made before the change does not outlast it.
    FPickSelection.Clear();
}

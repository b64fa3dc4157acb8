// The observables database's engine: records, sets, keys and currency in memory, the database
// image in a SQLite file written whole at close.
#include "baseline-engine/nardo/nardo.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace nardo_engine {

constexpr const char* kDatabaseName = "mcdb027";
constexpr int kFormat = 1;
constexpr int kFileCount = 7;
// The system record, owner of every "system" set, has a type of its own and no image.
constexpr int kSystemType = 1;

// The kind fixes the width and how the value is made sortable: the signed kinds have their sign
// bit turned over, U32 is used as it stands, and Chars20 is compared as raw bytes.
enum class FieldKind : std::uint8_t { I16, U32, I32, Chars20 };

int FieldWidth(FieldKind kind)
{
    switch (kind) {
    case FieldKind::I16: return 2;
    case FieldKind::U32:
    case FieldKind::I32: return 4;
    case FieldKind::Chars20: return 20;
    }
    return 0;
}

struct KeyField {
    int offset;
    FieldKind kind;
};

// The order of the fields is their order of significance when keys are compared. Records with
// equal values in a key that is not unique are told apart by address.
struct KeyDef {
    int id;
    int recordType;
    bool unique;
    std::vector<KeyField> fields;
};

struct SetDef {
    int id;
    int ownerType;                 // kSystemType for a "system" set
    std::vector<int> memberTypes;  // empty: any record type but the system record
};

struct TypeDef {
    int type;
    int size;
};

// The system type must stay first: the index tables start at entry 1, loops over ordinary types
// start at 1, and Reset creates type 0 as the system record. The size is the byte length of a
// record's image, so changing one makes ReadImage refuse files written with the old length.
const TypeDef kTypes[] = {{kSystemType, 0}, {10000, 322}, {10001, 34},  {10004, 8},   {10005, 228},
                          {10006, 102},     {10007, 104}, {10008, 72},  {10009, 58},  {10010, 44},
                          {10011, 160},     {10012, 16},  {10013, 212}, {10014, 64},  {10015, 10}};
constexpr int kTypeCount = sizeof kTypes / sizeof kTypes[0];

const SetDef kSets[] = {
    {20000, kSystemType, {10000}}, {20001, 10000, {10001}},       {20003, kSystemType, {}},
    {20004, 10004, {10005}},       {20005, kSystemType, {10005}}, {20006, 10005, {10006}},
    {20007, 10005, {10007}},       {20008, 10005, {10008}},       {20009, 10005, {10009}},
    {20010, 10005, {10010}},       {20011, kSystemType, {10011}}, {20012, 10000, {10011}},
    {20013, 10011, {10012}},       {20015, 10011, {10014}},       {20016, 10011, {10015}},
    {20017, kSystemType, {10013}}, {20018, 10013, {10011}},
};
constexpr int kSetCount = sizeof kSets / sizeof kSets[0];

// Offsets count bytes into the record image. The widths of one key may add up to at most 20, the
// size of an encoded value, and a Chars20 field fills that alone. Key 11031 takes 4 + 2 + 4 = 10
// bytes from offsets 28, 42 and 44.
const KeyDef kKeys[] = {
    {1008, 10001, false, {{0, FieldKind::I16}, {2, FieldKind::U32}}},
    {4000, 10004, true, {{0, FieldKind::I32}}},
    {5000, 10005, true, {{0, FieldKind::I32}}},
    {11000, 10011, true, {{0, FieldKind::I32}}},
    {11031, 10011, true, {{28, FieldKind::I32}, {42, FieldKind::I16}, {44, FieldKind::U32}}},
    {13020, 10013, true, {{134, FieldKind::Chars20}}},
};
constexpr int kKeyCount = sizeof kKeys / sizeof kKeys[0];

// Record types and sets are looked up on every call: through tables over their number ranges.
template <int First, int Count>
struct NumberTable {
    // Holds a definition's position in its array, or -1 for a number without one. With 8-bit
    // entries, positions up to 127 fit.
    std::array<std::int8_t, Count> index;
    template <class Def, std::size_t N>
    NumberTable(const Def (&defs)[N], int from, int Def::*number)
    {
        // Every number taken in must lie from First to First + Count - 1, because the fill does
        // not check it. A new type or set beyond the range needs a larger Count at the table's
        // declaration.
        index.fill(-1);
        for (std::size_t i = from; i < N; ++i) index[defs[i].*number - First] = static_cast<std::int8_t>(i);
    }
    int operator()(int number) const { return number >= First && number < First + Count ? index[number - First] : -1; }
};

// Starts at entry 1, so the system type is not found here: number 1 gives -1, as does the gap at
// 10002, while 10004 gives 3. Callers of the interface therefore cannot create or walk system
// records by type number.
const NumberTable<10000, 16> kTypeIndex(kTypes, 1, &TypeDef::type);
const NumberTable<20000, 19> kSetIndex(kSets, 0, &SetDef::id);

int TypeIndex(int type)
{
    return kTypeIndex(type);
}

int SetIndex(int set)
{
    return kSetIndex(set);
}

int KeyIndex(int key)
{
    for (int i = 0; i < kKeyCount; ++i)
        if (kKeys[i].id == key) return i;
    return -1;
}

bool SetAcceptsMember(const SetDef& set, int type)
{
    if (set.memberTypes.empty()) return type != kSystemType;
    return std::find(set.memberTypes.begin(), set.memberTypes.end(), type) != set.memberTypes.end();
}

// Which sets each record type can belong to and own, and its keys: the slots of its links.
struct Layout {
    // Slots are dense per record type, with -1 where the type has no part in the set. Type 10005
    // can be a member of 20003, 20004 and 20005, which get member slots 0, 1 and 2, so each of its
    // records carries three member links. It owns 20006 to 20010 and so carries five owner links.
    std::array<std::array<int, kSetCount>, kTypeCount> memberSlot{};
    std::array<std::array<int, kSetCount>, kTypeCount> ownerSlot{};
    std::array<int, kTypeCount> memberSets{};
    std::array<int, kTypeCount> ownerSets{};
    std::array<std::vector<int>, kTypeCount> keys;
    Layout()
    {
        for (int t = 0; t < kTypeCount; ++t) {
            for (int s = 0; s < kSetCount; ++s) {
                memberSlot[t][s] = SetAcceptsMember(kSets[s], kTypes[t].type) ? memberSets[t]++ : -1;
                ownerSlot[t][s] = kSets[s].ownerType == kTypes[t].type ? ownerSets[t]++ : -1;
            }
            for (int k = 0; k < kKeyCount; ++k)
                if (kKeys[k].recordType == kTypes[t].type) keys[t].push_back(k);
        }
    }
};

// Built during static initialisation from kTypes, kSets and kKeys, so it has to be defined after
// them: within one source file such objects are initialised in order of definition.
const Layout kLayout;

const Layout& TheLayout()
{
    return kLayout;
}

// A key value in a form that sorts bytewise in the key's order: integers big-endian with the
// sign bit turned over, characters as they are. Shorter keys are padded with zeros.
struct KeyEntry {
    // Address 0 belongs to no record and sorts before every real address, so an entry with address
    // 0 works as a probe for the first entry of its value.
    std::array<std::uint8_t, 20> value{};
    NardoAddress address = 0;
};

// Bytewise order, compared a word at a time.
struct KeyLess {
    // Swapping the bytes of a word loaded on a little-endian machine makes the first byte the most
    // significant, so comparing the numbers gives the same order as comparing the bytes. Two words
    // of 8 and a tail of 4 cover the 20 bytes.
    static std::uint64_t Word(const std::uint8_t* p)
    {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        return __builtin_bswap64(v);
    }
    static std::uint32_t Tail(const std::uint8_t* p)
    {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return __builtin_bswap32(v);
    }
    bool operator()(const KeyEntry& a, const KeyEntry& b) const
    {
        const std::uint8_t* x = a.value.data();
        const std::uint8_t* y = b.value.data();
        if (Word(x) != Word(y)) return Word(x) < Word(y);
        if (Word(x + 8) != Word(y + 8)) return Word(x + 8) < Word(y + 8);
        if (Tail(x + 16) != Tail(y + 16)) return Tail(x + 16) < Tail(y + 16);
        // The address breaks ties, which lets a std::set hold several records with the same value
        // and keeps them in address order.
        return a.address < b.address;
    }
};

using KeyIndexSet = std::set<KeyEntry, KeyLess>;

// Assembles the value byte by byte from the highest down, so the result depends neither on the
// alignment of the pointer nor on the machine's byte order. The width may be at most 4.
std::uint32_t ReadLE(const std::uint8_t* p, int width)
{
    std::uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

void WriteLE(std::uint8_t* p, std::uint32_t v, int width)
{
    for (int i = 0; i < width; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The sortable form of a key from its packed value (fields one after the other, as in the image).
std::array<std::uint8_t, 20> EncodePacked(const KeyDef& key, const std::uint8_t* packed)
{
    std::array<std::uint8_t, 20> out{};
    int at = 0;
    for (const KeyField& f : key.fields) {
        const int w = FieldWidth(f.kind);
        if (f.kind == FieldKind::Chars20) {
            std::memcpy(out.data() + at, packed, 20);
        } else {
            std::uint32_t v = ReadLE(packed, w);
            // Turning the sign bit over moves negative values below positive ones. For I16, -2 is
            // stored as FE FF, read as 0xFFFE and becomes 7F FE, while 1 becomes 80 01, so -2
            // sorts first as it should.
            if (f.kind == FieldKind::I16) v ^= 0x8000u;
            if (f.kind == FieldKind::I32) v ^= 0x80000000u;
            for (int i = 0; i < w; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * (w - 1 - i)));
        }
        at += w;
        packed += w;
    }
    return out;
}

// The exact inverse of EncodePacked: the same sign bits are turned back and the integers return to
// little-endian. A change to one of the two must be made in the other, or nardo_key_read returns
// values that nardo_key_find would not match.
void DecodePacked(const KeyDef& key, const std::array<std::uint8_t, 20>& encoded, std::uint8_t* packed)
{
    int at = 0;
    for (const KeyField& f : key.fields) {
        const int w = FieldWidth(f.kind);
        if (f.kind == FieldKind::Chars20) {
            std::memcpy(packed, encoded.data() + at, 20);
        } else {
            std::uint32_t v = 0;
            for (int i = 0; i < w; ++i) v = (v << 8) | encoded[at + i];
            if (f.kind == FieldKind::I16) v ^= 0x8000u;
            if (f.kind == FieldKind::I32) v ^= 0x80000000u;
            WriteLE(packed, v, w);
        }
        at += w;
        packed += w;
    }
}

// Gathers the key's fields from their places in a record image into the packed form and encodes
// that, so a key taken from a record and one passed in by a caller compare equal bytewise.
std::array<std::uint8_t, 20> EncodeImage(const KeyDef& key, const std::uint8_t* image)
{
    std::uint8_t packed[20];
    int at = 0;
    for (const KeyField& f : key.fields) {
        const int w = FieldWidth(f.kind);
        std::memcpy(packed + at, image + f.offset, w);
        at += w;
    }
    return EncodePacked(key, packed);
}

// A record's place in one set. Owner 0 means that it is not connected; prev or next 0 marks the
// first or last member of the chain.
struct MemberLink {
    NardoAddress owner = 0, prev = 0, next = 0;
};

// The head of one owner's chain in one set. The count must match the length of the chain, because
// WriteImage sizes its buffer from it before it follows the links.
struct OwnerLink {
    NardoAddress first = 0, last = 0;
    std::uint32_t count = 0;
};

// The records of one type: images and links in slots, addresses in creation order.
struct TypeStore {
    // The vectors run in parallel by slot: a record's image starts at slot * size, its links at
    // slot times the number of link slots for its type. Deleting a record does not free its slot;
    // the space goes when the database is written and read again. The addresses must stay
    // ascending, since the record walk searches them by halves.
    std::vector<std::uint8_t> images;
    std::vector<MemberLink> members;
    std::vector<OwnerLink> owners;
    std::vector<NardoAddress> addresses;
    std::uint32_t slots = 0;
};

struct Rec {
    std::uint8_t type = 0;  // index into kTypes
    bool alive = false;
    std::uint32_t slot = 0;
};

// The position in one set: the owner whose members are walked and the current member. Member 0
// without a gap means that no member has been reached yet, so a walk forward starts at the first
// and a walk backward at the last.
struct SetCurrency {
    NardoAddress owner = 0, member = 0;
    // After the current member left the set: the members that stood around it.
    bool gap = false;
    NardoAddress gapPrev = 0, gapNext = 0;
};

// Holds a copy of the entry and not an iterator, so the position survives the deletion or
// rewriting of the record it came from: the next step searches from the old value.
struct KeyPosition {
    bool valid = false;
    bool onEntry = false;  // on an entry, or between entries where a value would stand
    KeyEntry at;
};

// One open database.
struct Database {
    // The system record at address 1, the others from `base` on: addresses are never given twice,
    // so an emptied database goes on from where it stood and its records start at a new base.
    static constexpr NardoAddress system = 1;
    Rec systemRec;
    std::vector<Rec> recs;
    NardoAddress base = 2;
    // The next address to be given. It is stored in the image and kept through Reset, so that
    // addresses of deleted records are not given out again.
    NardoAddress next = 2;
    std::array<TypeStore, kTypeCount> types;
    std::array<KeyIndexSet, kKeyCount> keys;
    NardoAddress current = 0;
    std::array<SetCurrency, kSetCount> sets;
    std::array<KeyPosition, kKeyCount> keyPositions;
    // The index of the key last used by a find or a walk, which is the one nardo_key_read reads
    // from; -1 until there has been one.
    int lastKey = -1;
    int walkType = -1;
    // The address last reached by the record walk, kept apart from the current record, so moving
    // the current record elsewhere does not disturb the walk.
    NardoAddress walkAt = 0;
    // Whether records, sets or keys changed since the image was read or written.
    bool changed = false;

    // Indexes without a check, as do Image, Member and Owner built on it. Callers must have
    // established with Live that the address is in use.
    const Rec& R(NardoAddress a) const { return a == system ? systemRec : recs[a - base]; }
    Rec& R(NardoAddress a) { return a == system ? systemRec : recs[a - base]; }
    bool Live(NardoAddress a) const
    {
        // Accepts any number: 0 and addresses below the base fail the comparison, those past the
        // end fail the size check, and deleted records have alive cleared. This is what makes 0
        // usable as "none" throughout.
        return a == system ? systemRec.alive : a >= base && a - base < recs.size() && recs[a - base].alive;
    }
    int TypeOf(NardoAddress a) const { return R(a).type; }
    // The pointer goes into a vector that NewRecord may reallocate, so it must not be kept across
    // the creation of a record of the same type. The same holds for the links returned by Member
    // and Owner.
    std::uint8_t* Image(NardoAddress a)
    {
        const Rec& r = R(a);
        return types[r.type].images.data() + static_cast<std::size_t>(r.slot) * kTypes[r.type].size;
    }
    MemberLink* Member(NardoAddress a, int set)
    {
        const Rec& r = R(a);
        // A null result means that records of this type cannot be members of the set at all, which
        // callers must tell apart from a link whose owner is 0.
        const int k = TheLayout().memberSlot[r.type][set];
        if (k < 0) return nullptr;
        return &types[r.type].members[static_cast<std::size_t>(r.slot) * TheLayout().memberSets[r.type] + k];
    }
    OwnerLink* Owner(NardoAddress a, int set)
    {
        const Rec& r = R(a);
        const int k = TheLayout().ownerSlot[r.type][set];
        if (k < 0) return nullptr;
        return &types[r.type].owners[static_cast<std::size_t>(r.slot) * TheLayout().ownerSets[r.type] + k];
    }

    // Appends the image, empty links and the address to the type's store and enters the record in
    // recs. Keys, currency and the changed flag are left to the caller. The address must be higher
    // than the earlier ones of the same type.
    NardoAddress NewRecord(int type, const std::uint8_t* image, NardoAddress address)
    {
        TypeStore& store = types[type];
        const Layout& layout = TheLayout();
        const std::uint32_t slot = store.slots++;
        const int size = kTypes[type].size;
        store.images.insert(store.images.end(), image, image + size);
        store.members.resize(store.members.size() + layout.memberSets[type]);
        store.owners.resize(store.owners.size() + layout.ownerSets[type]);
        store.addresses.push_back(address);
        const Rec rec{static_cast<std::uint8_t>(type), true, slot};
        if (address == system) {
            systemRec = rec;
            return address;
        }
        if (recs.empty() && next == base) base = address;
        // Reading goes type by type, so addresses can arrive out of order across types. The resize
        // leaves places not yet filled as dead entries: with base 10, address 13 first makes four
        // entries, of which 10 to 12 stay dead until their records come, if they do.
        if (address - base >= recs.size()) recs.resize(address - base + 1);
        recs[address - base] = rec;
        // Takes the larger value because ReadImage has already set next from the file, and it may
        // lie far above the last surviving record.
        next = std::max(next, address + 1);
        return address;
    }

    void Reset()
    {
        // Saved before the whole object is replaced, since a fresh Database would start again at
        // address 2. The system record must then be created anew before it can own the system
        // sets.
        const NardoAddress from = next;
        *this = Database();
        base = next = from;
        NewRecord(0, nullptr, system);
        for (int s = 0; s < kSetCount; ++s)
            if (kSets[s].ownerType == kSystemType) sets[s].owner = system;
    }

    NardoAddress NextAddress() const { return next; }

    void Reserve(int type, std::size_t count)
    {
        TypeStore& store = types[type];
        store.images.reserve(count * kTypes[type].size);
        store.members.reserve(count * TheLayout().memberSets[type]);
        store.owners.reserve(count * TheLayout().ownerSets[type]);
        store.addresses.reserve(count);
        recs.reserve(recs.capacity() + count);
    }

    // Records mostly come in key order (epochs in time): those go in at the end without a search.
    void InsertKey(int k, const KeyEntry& entry)
    {
        KeyIndexSet& index = keys[k];
        if (index.empty() || KeyLess()(*index.rbegin(), entry))
            index.emplace_hint(index.end(), entry);
        else
            index.insert(entry);
    }

    // A key entry of another record with the same value, for a unique key.
    bool Clashes(int k, const std::array<std::uint8_t, 20>& value, NardoAddress self) const
    {
        // The probe with address 0 lands on the first entry with this value, if there is one.
        // Entries of the record itself are passed over, so a record may be rewritten with its own
        // key; nardo_create passes 0 as self, which matches no record.
        auto it = keys[k].lower_bound(KeyEntry{value, 0});
        for (; it != keys[k].end() && it->value == value; ++it)
            if (it->address != self) return true;
        return false;
    }

    // Appends the member at the end of the owner's chain. Both links are checked before anything
    // is changed, so a refusal leaves the set as it was. ReadImage relies on this twice:
    // connecting members in stored order restores the chain, and a member listed twice in a set is
    // refused.
    int Connect(int set, NardoAddress member, NardoAddress owner)
    {
        MemberLink* link = Member(member, set);
        if (!link) return NARDO_BAD_ARGUMENT;
        if (link->owner) return NARDO_CONNECTED;
        OwnerLink* head = Owner(owner, set);
        if (!head) return NARDO_BAD_ARGUMENT;
        link->owner = owner;
        link->prev = head->last;
        link->next = 0;
        if (head->last)
            Member(head->last, set)->next = member;
        else
            head->first = member;
        head->last = member;
        ++head->count;
        changed = true;
        return NARDO_OK;
    }

    // Takes the member out of its chain and mends the set's currency, so that a loop can
    // disconnect members while it walks them. The member's own link must be cleared last, because
    // the gap is filled from its prev and next.
    int Disconnect(int set, NardoAddress member)
    {
        MemberLink* link = Member(member, set);
        if (!link || !link->owner) return NARDO_NOT_CONNECTED;
        OwnerLink* head = Owner(link->owner, set);
        if (link->prev)
            Member(link->prev, set)->next = link->next;
        else
            head->first = link->next;
        if (link->next)
            Member(link->next, set)->prev = link->prev;
        else
            head->last = link->prev;
        --head->count;
        SetCurrency& c = sets[set];
        // With members 5, 6 and 7 and the current one at 6, disconnecting 6 leaves a gap between 5
        // and 7, so the next step forward finds 7 and the next step back finds 5.
        if (c.member == member) {
            c.member = 0;
            c.gap = true;
            c.gapPrev = link->prev;
            c.gapNext = link->next;
        } else if (c.gap) {
            // A neighbour of the gap can leave too. If 7 goes while the gap stands between 5 and
            // 7, gapNext becomes whatever followed 7, or 0 at the end of the chain; otherwise the
            // walk would step onto a record no longer in the set.
            if (c.gapNext == member) c.gapNext = link->next;
            if (c.gapPrev == member) c.gapPrev = link->prev;
        }
        *link = MemberLink();
        changed = true;
        return NARDO_OK;
    }

    bool OwnsMembers(NardoAddress a)
    {
        for (int s = 0; s < kSetCount; ++s)
            if (OwnerLink* head = Owner(a, s); head && head->first) return true;
        return false;
    }

    bool IsConnected(NardoAddress a)
    {
        for (int s = 0; s < kSetCount; ++s)
            if (MemberLink* link = Member(a, s); link && link->owner) return true;
        return false;
    }

    // The caller must have made sure that the record neither owns members nor is connected, as the
    // links of other records are not touched here.
    void Delete(NardoAddress a)
    {
        const int type = TypeOf(a);
        // The entries are found again by encoding the stored image, so the index and the image
        // must agree at all times. This is why nardo_write moves its keys before it copies the new
        // image.
        for (int k : TheLayout().keys[type]) keys[k].erase(KeyEntry{EncodeImage(kKeys[k], Image(a)), a});
        R(a).alive = false;
        changed = true;
        if (current == a) current = 0;
        // A set positioned on this owner loses its whole position, or a walk would start from a
        // dead record. Current members need no such step, since Disconnect has already cleared
        // them.
        for (SetCurrency& c : sets)
            if (c.owner == a) c = SetCurrency();
    }
};

} // namespace nardo_engine

// A task's session: the folders and files given to it and the open database.
struct NardoState {
    std::string schemaFolder, dataFolder, activityPath;
    // Indexed by file number. The image is read from and written to file 0; the others are created
    // at open if they do not exist.
    std::array<std::string, nardo_engine::kFileCount> paths;
    bool open = false;
    bool syncWrites = true;
    int lockFd = -1;
    nardo_engine::Database db;
};

namespace nardo_engine {

using State = NardoState;

// Runs one statement without results; false with the reason on failure.
bool Exec(sqlite3* s, const char* sql)
{
    return sqlite3_exec(s, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Finalizes the statement at the end of its scope, which has to come before sqlite3_close: a
// connection with a live statement reports busy and stays open. A failed prepare leaves the
// pointer null, which finalize accepts.
struct Statement {
    sqlite3_stmt* st = nullptr;
    Statement(sqlite3* s, const char* sql) { sqlite3_prepare_v2(s, sql, -1, &st, nullptr); }
    ~Statement() { sqlite3_finalize(st); }
    explicit operator bool() const { return st != nullptr; }
};

// A folder has to be synced for a rename in it to be durable. Some file systems cannot sync a
// folder and answer EINVAL, which is taken as success for folders and as a failure for files.
bool SyncPath(const std::string& path, bool directory)
{
    const int fd = ::open(path.c_str(), (directory ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0 || (directory && errno == EINVAL);
    ::close(fd);
    return ok;
}

// "a/b.db" gives "a", "/b.db" gives "/", and a bare "b.db" gives ".", so the result can be opened
// as a folder in each case.
std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The image file: table "meta" (schema name, format, next address, base address, records per
// type), table "record" with the records of one type in blocks of up to kBlock, their addresses
// and their images each one blob (little-endian 32-bit addresses; the images one after the other),
// and table "member" with the members of each owner in each set in order, one blob of addresses.
constexpr std::size_t kBlock = 4096;

// Writes the database image into a temporary file beside the path and renames it over the path;
// synced to the disk first, file and folder, unless the database is scratch.
int WriteImage(Database& db, const std::string& path, bool sync)
{
    // The temporary file stands in the same folder as the target because a rename replaces a file
    // atomically only within one file system. mkstemp fills in the X's and creates the file empty,
    // which SQLite opens as a new database.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return NARDO_IO_ERROR;
    ::close(fd);
    sqlite3* s = nullptr;
    bool ok = sqlite3_open_v2(temp.c_str(), &s, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
    // Journal and syncing can be off because nobody reads this file until it is complete: after an
    // error it is simply removed. The page size must be set before the first table is created to
    // take effect.
    ok = ok && Exec(s, "PRAGMA journal_mode=OFF") && Exec(s, "PRAGMA synchronous=OFF") &&
         Exec(s, "PRAGMA page_size=8192") && Exec(s, "BEGIN") &&
         Exec(s, "CREATE TABLE meta(name TEXT PRIMARY KEY, value NOT NULL)") &&
         Exec(s, "CREATE TABLE record(type INTEGER NOT NULL, first INTEGER NOT NULL, addresses BLOB NOT NULL, "
                 "images BLOB NOT NULL, PRIMARY KEY(type, first))") &&
         Exec(s, "CREATE TABLE member(set_id INTEGER NOT NULL, owner INTEGER NOT NULL, members BLOB NOT NULL, "
                 "PRIMARY KEY(set_id, owner))");
    if (ok) {
        Statement meta(s, "INSERT INTO meta(name, value) VALUES(?1, ?2)");
        ok = bool(meta);
        // The base is the lowest address in use, so that deleted records cost the reader nothing.
        NardoAddress base = db.NextAddress();
        std::vector<std::pair<std::string, sqlite3_int64>> rows;
        for (int t = 1; t < kTypeCount; ++t) {
            sqlite3_int64 live = 0;
            for (NardoAddress a : db.types[t].addresses)
                if (db.Live(a)) {
                    ++live;
                    base = std::min(base, a);
                }
            // These counts are checked against the records found when the image is read, so they
            // must cover the same live records as the blocks written below.
            rows.emplace_back("count_" + std::to_string(kTypes[t].type), live);
        }
        rows.insert(rows.end(), {{"format", kFormat},
                                 {"next_address", db.NextAddress()},
                                 {"base_address", base},
                                 {"system", db.system}});
        for (const auto& [name, value] : rows) {
            if (!ok) break;
            sqlite3_bind_text(meta.st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(meta.st, 2, value);
            ok = sqlite3_step(meta.st) == SQLITE_DONE && sqlite3_reset(meta.st) == SQLITE_OK;
        }
        ok = ok && Exec(s, "INSERT INTO meta(name, value) VALUES('schema', 'mcdb027')");
    }
    if (ok) {
        Statement insert(s, "INSERT INTO record(type, first, addresses, images) VALUES(?1, ?2, ?3, ?4)");
        ok = bool(insert);
        std::vector<std::uint8_t> addresses, images;
        for (int t = 0; ok && t < kTypeCount; ++t) {
            const int size = kTypes[t].size;
            // The system record is not among the types' ordinary lists as far as saving goes, so
            // type 0 gets a list of its own with the one address. Types with no live record write
            // no block.
            const std::vector<NardoAddress>& all = t == 0 ? std::vector<NardoAddress>{db.system} : db.types[t].addresses;
            for (std::size_t from = 0; ok && from < all.size();) {
                addresses.clear();
                images.clear();
                NardoAddress first = 0;
                // Dead records are passed over without counting, so a block holds up to 4096 live
                // ones, or 16384 bytes of addresses. As addresses ascend within a type, each
                // block's first address is unique and reading in that order restores the list.
                for (; from < all.size() && addresses.size() < kBlock * 4; ++from) {
                    const NardoAddress a = all[from];
                    if (!db.Live(a)) continue;
                    if (!first) first = a;
                    addresses.resize(addresses.size() + 4);
                    WriteLE(addresses.data() + addresses.size() - 4, a, 4);
                    images.insert(images.end(), db.Image(a), db.Image(a) + size);
                }
                if (!first) break;
                sqlite3_bind_int(insert.st, 1, kTypes[t].type);
                sqlite3_bind_int64(insert.st, 2, first);
                // SQLITE_STATIC tells SQLite not to copy the data, so the buffers must stay
                // unchanged until the step is done. They are refilled and bound again before the
                // next one.
                sqlite3_bind_blob(insert.st, 3, addresses.data(), static_cast<int>(addresses.size()), SQLITE_STATIC);
                // The system record has an image of size zero, and a vector without storage may
                // give a null pointer. SQLite would bind that as NULL, which the NOT NULL column
                // refuses; a non-null pointer with length zero stores an empty blob.
                sqlite3_bind_blob(insert.st, 4, images.empty() ? static_cast<const void*>("") : images.data(),
                                  static_cast<int>(images.size()), SQLITE_STATIC);
                ok = sqlite3_step(insert.st) == SQLITE_DONE && sqlite3_reset(insert.st) == SQLITE_OK;
            }
        }
    }
    if (ok) {
        Statement insert(s, "INSERT INTO member(set_id, owner, members) VALUES(?1, ?2, ?3)");
        ok = bool(insert);
        std::vector<std::uint8_t> blob;
        for (int set = 0; ok && set < kSetCount; ++set) {
            // TypeIndex leaves out the system type, so -1 here means a set owned by the system
            // record.
            const int ownerType = TypeIndex(kSets[set].ownerType);
            const std::vector<NardoAddress>& owners =
                ownerType < 0 ? std::vector<NardoAddress>{db.system} : db.types[ownerType].addresses;
            for (NardoAddress owner : owners) {
                if (!ok) break;
                if (!db.Live(owner)) continue;
                const OwnerLink* head = db.Owner(owner, set);
                // An owner without members gets no row; reading leaves its chain empty, which
                // comes to the same.
                if (!head || !head->first) continue;
                blob.resize(static_cast<std::size_t>(head->count) * 4);
                std::size_t at = 0;
                for (NardoAddress m = head->first; m; m = db.Member(m, set)->next, at += 4) WriteLE(blob.data() + at, m, 4);
                sqlite3_bind_int(insert.st, 1, kSets[set].id);
                sqlite3_bind_int64(insert.st, 2, owner);
                sqlite3_bind_blob(insert.st, 3, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
                ok = sqlite3_step(insert.st) == SQLITE_DONE && sqlite3_reset(insert.st) == SQLITE_OK;
            }
        }
    }
    ok = ok && Exec(s, "COMMIT");
    if (sqlite3_close(s) != SQLITE_OK) ok = false;
    // The order matters: the contents reach the disk before the name points to them, so a crash
    // leaves either the old image or the complete new one. An error at any earlier step skips the
    // rename and leaves the old image untouched.
    ok = ok && (!sync || SyncPath(temp, false)) && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return NARDO_IO_ERROR;
    }
    if (sync) SyncPath(FolderOf(path), true);
    // Cleared only after the rename has succeeded, so a failed write still counts as unsaved.
    db.changed = false;
    return NARDO_OK;
}

// Reads the database image; a file that is not an image of this schema, or is damaged, is refused.
int ReadImage(Database& db, const std::string& path)
{
    struct stat st {};
    // A missing or empty file stands for an empty database. The second stat tells a missing file
    // from one that cannot be examined, which is an error and must not pass for empty.
    if (::stat(path.c_str(), &st) != 0 || st.st_size == 0) {
        if (::stat(path.c_str(), &st) != 0 && errno != ENOENT) return NARDO_IO_ERROR;
        db.Reset();
        // Marked as changed so that the close writes a proper image even if nothing is done in
        // between.
        db.changed = true;
        return NARDO_OK;
    }
    sqlite3* s = nullptr;
    if (sqlite3_open_v2(path.c_str(), &s, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // SQLite normally hands back a connection even when opening fails, and it has to be closed
        // as well.
        sqlite3_close(s);
        return NARDO_DAMAGED;
    }
    // Closes the connection on each of the many early returns. It is declared before the
    // statements and so destroyed after them, as sqlite3_close needs.
    struct Closer {
        sqlite3* s;
        ~Closer() { sqlite3_close(s); }
    } closer{s};
    db = Database();

    sqlite3_int64 next = 0, base = 0, system = 0, format = 0, total = 0;
    std::array<sqlite3_int64, kTypeCount> counts{};
    bool schemaOk = false;
    {
        Statement meta(s, "SELECT name, value FROM meta");
        if (!meta) return NARDO_DAMAGED;
        int rc;
        while ((rc = sqlite3_step(meta.st)) == SQLITE_ROW) {
            const char* name = reinterpret_cast<const char*>(sqlite3_column_text(meta.st, 0));
            if (!name) continue;
            const std::string n = name;
            const sqlite3_int64 value = sqlite3_column_int64(meta.st, 1);
            if (n == "schema") {
                const char* v = reinterpret_cast<const char*>(sqlite3_column_text(meta.st, 1));
                schemaOk = v && std::strcmp(v, kDatabaseName) == 0;
            } else if (n == "next_address") {
                next = value;
            } else if (n == "base_address") {
                base = value;
            } else if (n == "system") {
                system = value;
            } else if (n == "format") {
                format = value;
            } else if (n.rfind("count_", 0) == 0) {
                const int t = TypeIndex(std::atoi(n.c_str() + 6));
                // Each record takes at least four bytes of address in the file, so a count above
                // the file's size cannot be true. Refusing it here keeps a damaged count from
                // reserving huge amounts of memory below.
                if (t <= 0 || value < 0 || value > st.st_size) return NARDO_DAMAGED;
                counts[t] = value;
                total += value;
            }
        }
        // Addresses are 32 bits wide, and 1 belongs to the system record, so base and next start
        // at 2. Checking them as 64-bit values first makes the casts below lossless.
        if (rc != SQLITE_DONE || !schemaOk || format != kFormat || next < 2 || next > 0xFFFFFFFFll || base < 2 ||
            base > next || system != Database::system)
            return NARDO_DAMAGED;
    }
    db.base = static_cast<NardoAddress>(base);
    db.next = static_cast<NardoAddress>(next);
    // The addresses from the base on are held in memory: a span far beyond what the records written
    // could have left is a damaged file, not a database. That holds for the next address too, where
    // the next record created is held.
    const sqlite3_int64 span = std::min<sqlite3_int64>(next - base, 64 * total + (1 << 20));
    if (next - base > span) return NARDO_DAMAGED;
    db.recs.reserve(static_cast<std::size_t>(std::min<sqlite3_int64>(span, total + 1)));
    for (int t = 1; t < kTypeCount; ++t) db.Reserve(t, static_cast<std::size_t>(counts[t]));
    {
        Statement records(s, "SELECT type, addresses, images FROM record ORDER BY type, first");
        if (!records) return NARDO_DAMAGED;
        int rc;
        std::array<sqlite3_int64, kTypeCount> seen{};
        while ((rc = sqlite3_step(records.st)) == SQLITE_ROW) {
            const int type = sqlite3_column_int(records.st, 0);
            const int t = type == kSystemType ? 0 : TypeIndex(type);
            if (t < 0) return NARDO_DAMAGED;
            const auto* addresses = static_cast<const std::uint8_t*>(sqlite3_column_blob(records.st, 1));
            const std::size_t bytes = static_cast<std::size_t>(sqlite3_column_bytes(records.st, 1));
            const auto* images = static_cast<const std::uint8_t*>(sqlite3_column_blob(records.st, 2));
            const std::size_t n = bytes / 4;
            // The two blobs must describe the same number of records. For type 10012, with images
            // of 16 bytes, three records need 12 bytes of addresses and 48 bytes of images.
            if (bytes % 4 != 0 || static_cast<std::size_t>(sqlite3_column_bytes(records.st, 2)) != n * kTypes[t].size)
                return NARDO_DAMAGED;
            const std::vector<NardoAddress>& earlier = db.types[t].addresses;
            for (std::size_t i = 0; i < n; ++i) {
                const NardoAddress a = ReadLE(addresses + 4 * i, 4);
                // One system record at its own address; the others in the span, once each, and in
                // ascending order within their type.
                const bool valid = t == 0 ? a == db.system && !db.systemRec.alive
                                          : a >= db.base && a - db.base < span && !db.Live(a) &&
                                                (earlier.empty() || earlier.back() < a) && ++seen[t] <= counts[t];
                if (!valid) return NARDO_DAMAGED;
                db.NewRecord(t, images + i * kTypes[t].size, a);
            }
        }
        // The walk must have ended normally, the system record must be there, and each type must
        // have exactly the number of records that meta gives, so a lost block is noticed.
        if (rc != SQLITE_DONE || !db.systemRec.alive || seen != counts) return NARDO_DAMAGED;
    }
    for (int set = 0; set < kSetCount; ++set)
        if (kSets[set].ownerType == kSystemType) db.sets[set].owner = db.system;
    {
        Statement members(s, "SELECT set_id, owner, members FROM member");
        if (!members) return NARDO_DAMAGED;
        int rc;
        while ((rc = sqlite3_step(members.st)) == SQLITE_ROW) {
            const int set = SetIndex(sqlite3_column_int(members.st, 0));
            const sqlite3_int64 owner = sqlite3_column_int64(members.st, 1);
            const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(members.st, 2));
            const int bytes = sqlite3_column_bytes(members.st, 2);
            // The owner is compared as a 64-bit number before it is narrowed; otherwise a value
            // beyond 32 bits could be cut down to the address of some live record.
            if (set < 0 || owner <= 0 || owner >= next || !db.Live(static_cast<NardoAddress>(owner)) || bytes % 4 != 0)
                return NARDO_DAMAGED;
            for (int at = 0; at < bytes; at += 4) {
                const NardoAddress m = ReadLE(blob + at, 4);
                // Live has to come first, since Connect looks the record up without a check.
                // Connect itself refuses members or owners of the wrong type and a second
                // membership in the same set.
                if (!db.Live(m) || db.Connect(set, m, static_cast<NardoAddress>(owner)) != NARDO_OK) return NARDO_DAMAGED;
            }
        }
        if (rc != SQLITE_DONE) return NARDO_DAMAGED;
    }
    // The key indexes are not stored but rebuilt from the images. Each unique key is checked
    // against the records entered so far, so two records with the same value are found when the
    // second one comes.
    for (int t = 1; t < kTypeCount; ++t)
        for (NardoAddress a : db.types[t].addresses)
            for (int k : TheLayout().keys[t]) {
                const KeyEntry entry{EncodeImage(kKeys[k], db.Image(a)), a};
                if (kKeys[k].unique && db.Clashes(k, entry.value, a)) return NARDO_DAMAGED;
                db.InsertKey(k, entry);
            }
    // Connect has set the flag while the sets were rebuilt; without this an untouched database
    // would be written again at close.
    db.changed = false;
    return NARDO_OK;
}

State* StateOf(NardoTask* task)
{
    return task ? task->state : nullptr;
}

// The open database of a task, or the status that says why there is none.
int OpenDatabase(NardoTask* task, int dbNumber, Database*& db)
{
    State* state = StateOf(task);
    if (!state) return NARDO_NO_TASK;
    if (!state->open) return NARDO_NOT_OPEN;
    if (dbNumber != 0) return NARDO_BAD_ARGUMENT;
    db = &state->db;
    return NARDO_OK;
}

void Unlock(State& state)
{
    if (state.lockFd >= 0) {
        ::flock(state.lockFd, LOCK_UN);
        ::close(state.lockFd);
        state.lockFd = -1;
    }
}

// Memory, open flag and lock are given up whatever the write returns. After a failure the changes
// are gone and the file still holds the previous image; the status is the caller's sign of it. The
// lock is released last, so no other task reads the file during the write.
int CloseDatabase(State& state)
{
    // An unchanged database keeps the image it was read from.
    const int status = state.db.changed ? WriteImage(state.db, state.paths[0], state.syncWrites) : NARDO_OK;
    state.db = Database();
    state.open = false;
    Unlock(state);
    return status;
}

// With a null target the folder is checked but not kept. Callers that pass null because there is
// no task state are stopped by the first check.
int SetFolder(NardoTask* task, const char* folder, std::string* target)
{
    State* state = StateOf(task);
    if (!state) return NARDO_NO_TASK;
    if (!folder) return NARDO_BAD_ARGUMENT;
    if (target) *target = folder;
    return NARDO_OK;
}

// The walks over a set's members: the member found becomes current member and current record.
enum class Walk { First, Next, Last, Prev };

int WalkMembers(int set, Walk walk, int dbNumber, NardoTask* task)
{
    Database* db = nullptr;
    if (int rc = OpenDatabase(task, dbNumber, db)) return rc;
    const int s = SetIndex(set);
    if (s < 0) return NARDO_BAD_ARGUMENT;
    SetCurrency& c = db->sets[s];
    if (!db->Live(c.owner)) return NARDO_NO_CURRENT;
    // Not null here: a set's owner is set either from an existing link, to the system record for a
    // system set, or through MakeOwner, which checks that the type can own the set.
    const OwnerLink* head = db->Owner(c.owner, s);
    NardoAddress found = 0;
    switch (walk) {
    case Walk::First: found = head->first; break;
    case Walk::Last: found = head->last; break;
    // From a member the chain is followed, from a gap the neighbour remembered by Disconnect is
    // taken, and without either the walk starts at the first member.
    case Walk::Next: found = c.member ? db->Member(c.member, s)->next : c.gap ? c.gapNext : head->first; break;
    case Walk::Prev: found = c.member ? db->Member(c.member, s)->prev : c.gap ? c.gapPrev : head->last; break;
    }
    // The position stays where it was at the end of the set, so after a failed Next on the last
    // member, Prev finds the one before it.
    if (!found) return NARDO_END_OF_SET;
    c.member = found;
    c.gap = false;
    db->current = found;
    return NARDO_OK;
}

enum class KeyWalk { Next, Prev, Last };

int WalkKey(int key, KeyWalk walk, int dbNumber, NardoTask* task)
{
    Database* db = nullptr;
    if (int rc = OpenDatabase(task, dbNumber, db)) return rc;
    const int k = KeyIndex(key);
    if (k < 0) return NARDO_BAD_ARGUMENT;
    const KeyIndexSet& index = db->keys[k];
    KeyPosition& pos = db->keyPositions[k];
    // Recorded even if the walk finds nothing, so nardo_key_read then refers to this key.
    db->lastKey = k;
    KeyIndexSet::const_iterator it = index.end();
    switch (walk) {
    case KeyWalk::Last:
        if (!index.empty()) it = std::prev(index.end());
        break;
    case KeyWalk::Next:
        // From an entry the search goes strictly past it; from a place between entries it takes
        // the first one above. With keys 10, 20 and 30, Next goes from 20 to 30, and also to 30
        // after a failed find of 25.
        if (!pos.valid)
            it = index.begin();
        else
            it = pos.onEntry ? index.upper_bound(pos.at) : index.lower_bound(pos.at);
        break;
    case KeyWalk::Prev: {
        // The lower bound is the entry itself or the first one above the gap, so one step back is
        // right in both cases: from 20 to 10, and from a failed find of 25 to 20. Without a
        // position the walk starts at the last entry.
        auto above = pos.valid ? index.lower_bound(pos.at) : index.end();
        if (above != index.begin()) it = std::prev(above);
        break;
    }
    }
    if (it == index.end()) return NARDO_NOT_FOUND;
    pos.valid = true;
    pos.onEntry = true;
    pos.at = *it;
    db->current = it->address;
    return NARDO_OK;
}

} // namespace nardo_engine

using namespace nardo_engine;

extern "C" {

// The state allocated here belongs to the task until nardo_end_task deletes it; a task that has
// one already keeps it and the call is refused.
int nardo_begin_task(NardoTask* task)
{
    if (!task) return NARDO_BAD_ARGUMENT;
    if (task->state) return NARDO_NO_TASK;
    task->state = new State();
    return NARDO_OK;
}

// Confirms that the task has a state and changes nothing: the database stays open and the state is
// freed by nardo_end_task.
int nardo_release_task(NardoTask* task)
{
    return StateOf(task) ? NARDO_OK : NARDO_NO_TASK;
}

int nardo_end_task(NardoTask* task)
{
    State* state = StateOf(task);
    if (!state) return NARDO_NO_TASK;
    // An open database is closed first, which writes its changes. The state is deleted even if
    // that fails, so the returned status is the last word on whether they were saved.
    const int status = state->open ? CloseDatabase(*state) : NARDO_OK;
    delete state;
    task->state = nullptr;
    return status;
}

int nardo_schema_folder(const char* folder, NardoTask* task)
{
    State* state = StateOf(task);
    return SetFolder(task, folder, state ? &state->schemaFolder : nullptr);
}

int nardo_data_folder(const char* folder, NardoTask* task)
{
    State* state = StateOf(task);
    return SetFolder(task, folder, state ? &state->dataFolder : nullptr);
}

// The argument is checked but not stored, so it has no influence on where files are found.
int nardo_data_path(const char* folder, NardoTask* task)
{
    return SetFolder(task, folder, nullptr);
}

int nardo_activity_file(const char* path, NardoTask* task)
{
    State* state = StateOf(task);
    if (!state) return NARDO_NO_TASK;
    if (!path || !*path) return NARDO_BAD_ARGUMENT;
    // The path decides which file nardo_open locks, so it cannot change while that lock is held.
    if (state->open) return NARDO_ALREADY_OPEN;
    state->activityPath = path;
    return NARDO_OK;
}

// Accepts exactly five decimal digits, such as "01234". The identity is checked and not kept.
int nardo_user_identity(const char* identity, NardoTask* task)
{
    if (!StateOf(task)) return NARDO_NO_TASK;
    if (!identity || std::strlen(identity) != 5) return NARDO_BAD_IDENTITY;
    for (int i = 0; i < 5; ++i)
        if (identity[i] < '0' || identity[i] > '9') return NARDO_BAD_IDENTITY;
    return NARDO_OK;
}

int nardo_system_folder(const char* folder, NardoTask* task)
{
    return SetFolder(task, folder, nullptr);
}

int nardo_buffers(int, int, NardoTask* task)
{
    return StateOf(task) ? NARDO_OK : NARDO_NO_TASK;
}

// May be called while the database is open; the setting is looked at when an image is written.
int nardo_sync_writes(int sync, NardoTask* task)
{
    State* state = StateOf(task);
    if (!state) return NARDO_NO_TASK;
    state->syncWrites = sync != 0;
    return NARDO_OK;
}

int nardo_bind_file(const char* database, int fileNumber, const char* path, NardoTask* task)
{
    State* state = StateOf(task);
    if (!state) return NARDO_NO_TASK;
    if (state->open) return NARDO_ALREADY_OPEN;
    if (!database || std::strcmp(database, kDatabaseName) != 0 || fileNumber < 0 || fileNumber >= kFileCount ||
        !path || !*path || std::strlen(path) >= 4096)
        return NARDO_BAD_FILE;
    state->paths[fileNumber] = path;
    return NARDO_OK;
}

int nardo_open(const char* database, const char* mode, NardoTask* task)
{
    State* state = StateOf(task);
    if (!state) return NARDO_NO_TASK;
    if (state->open) return NARDO_ALREADY_OPEN;
    if (!database || std::strcmp(database, kDatabaseName) != 0 || !mode || std::strcmp(mode, "o") != 0)
        return NARDO_BAD_ARGUMENT;
    if (state->paths[0].empty()) return NARDO_BAD_FILE;

    const std::string lockPath = state->activityPath.empty() ? state->paths[0] + ".taf" : state->activityPath;
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return NARDO_IO_ERROR;
    // The lock is taken before any file is created or read and does not wait: if another opener
    // holds it, the call returns NARDO_LOCKED at once. As flock belongs to the open file and not
    // to the process, two tasks in one process exclude each other too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? NARDO_LOCKED : NARDO_IO_ERROR;
    }
    state->lockFd = fd;
    // The file set exists while the database is open; an empty file 0 holds an empty database.
    for (int i = 0; i < kFileCount; ++i) {
        if (state->paths[i].empty()) continue;
        // Opened without O_TRUNC, so files that exist keep their contents.
        const int f = ::open(state->paths[i].c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (f < 0) {
            Unlock(*state);
            return NARDO_IO_ERROR;
        }
        ::close(f);
    }
    const int status = ReadImage(state->db, state->paths[0]);
    if (status != NARDO_OK) {
        // A refused image may have been read in part, so what is in memory is dropped before the
        // lock goes.
        state->db = Database();
        Unlock(*state);
        return status;
    }
    state->open = true;
    return NARDO_OK;
}

int nardo_close(NardoTask* task)
{
    State* state = StateOf(task);
    if (!state) return NARDO_NO_TASK;
    if (!state->open) return NARDO_NOT_OPEN;
    return CloseDatabase(*state);
}

// Takes effect in the file at once and not at close, so nardo_discard does not bring the old
// records back after it. Addresses go on from where they stood.
int nardo_empty(int dbNumber, NardoTask* task)
{
    Database* db = nullptr;
    if (int rc = OpenDatabase(task, dbNumber, db)) return rc;
    db->Reset();
    // An empty file 0 already holds the empty database (a new database's file set): it stays as
    // it is, and the close has nothing to write either.
    struct stat st {};
    if (::stat(task->state->paths[0].c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) {
        db->changed = false;
        return NARDO_OK;
    }
    return WriteImage(*db, task->state->paths[0], task->state->syncWrites);
}

int nardo_discard(NardoTask* task)
{
    State* state = StateOf(task);
    if (!state) return NARDO_NO_TASK;
    if (!state->open) return NARDO_NOT_OPEN;
    // With the flag cleared, CloseDatabase leaves the file as it is. Changes since the image was
    // last read or written are lost.
    state->db.changed = false;
    return CloseDatabase(*state);
}

int nardo_current_address(NardoAddress* address, int dbNumber, NardoTask* task)
{
    Database* db = nullptr;
    if (int rc = OpenDatabase(task, dbNumber, db)) return rc;
    if (!address) return NARDO_BAD_ARGUMENT;
    if (!db->Live(db->current)) return NARDO_NO_CURRENT;
    *address = db->current;
    return NARDO_OK;
}

int nardo_make_current(NardoAddress address, int dbNumber, NardoTask* task)
{
    Database* db = nullptr;
    if (int rc = OpenDatabase(task, dbNumber, db)) return rc;
    if (!db->Live(address)) return NARDO_BAD_ADDRESS;
    db->current = address;
    return NARDO_OK;
}

int nardo_get_member(int set, NardoAddress* address, int dbNumber, NardoTask* task)
{
    Database* db = nullptr;
    if (int rc = OpenDatabase(task, dbNumber, db)) return rc;
    const int s = SetIndex(set);
    if (s < 0 || !address) return NARDO_BAD_ARGUMENT;
    // Also the answer after the current member has been disconnected, when the set stands in a
    // gap.
    if (!db->sets[s].member) return NARDO_NO_CURRENT;
    *address = db->sets[s].member;
    return NARDO_OK;
}

// Moves both owner and member of the set's position to where the record is connected. The current
// record stays as it is.
int nardo_set_member(int set, NardoAddress address, int dbNumber, NardoTask* task)
{
    Database* db = nullptr;
    if (int rc = OpenDatabase(task, dbNumber, db)) return rc;
    const int s = SetIndex(set);
    if (s < 0) return NARDO_BAD_ARGUMENT;
    if (!db->Live(address)) return NARDO_BAD_ADDRESS;
    const MemberLink* link = db->Member(address, s);
    if (!link) return NARDO_BAD_ARGUMENT;
    if (!link->owner) return NARDO_NOT_CONNECTED;
    SetCurrency& c = db->sets[s];
    c.owner = link->owner;
    c.member = address;
    c.gap = false;
    return NARDO_OK;
}

int nardo_get_owner(int set, NardoAddress* address, int dbNumber, NardoTask* task)
{
    Database* db = nullptr;
    if (int rc = OpenDatabase(task, dbNumber, db)) return rc;
    const int s = SetIndex(set);
    if (s < 0 || !address) return NARDO_BAD_ARGUMENT;
    if (!db->sets[s].owner) return NARDO_NO_CURRENT;
    *address = db->sets[s].owner;
    return NARDO_OK;
}

namespace nardo_engine {

int MakeOwner(Database& db, int s, NardoAddress owner)
{
    if (!db.Live(owner)) return NARDO_BAD_ADDRESS;
    if (!db.Owner(owner, s)) return NARDO_BAD_ARGUMENT;
    SetCurrency& c = db.sets[s];
    // Naming the owner that is already set keeps the current member, so a walk in progress goes
    // on. A different owner starts the set afresh, before its first member.
    if (c.owner != owner) c = SetCurrency{owner, 0, false, 0, 0};
    return NARDO_OK;
}

} // namespace nardo_engine

int nardo_set_owner(int set, NardoAddress address, int dbNumber, NardoTask* task)
{
    Database* db = nullptr;
    if (int rc = OpenDatabase(task, dbNumber, db)) return rc;
    const int s = SetIndex(set);
    if (s < 0) return NARDO_BAD_ARGUMENT;
    return MakeOwner(*db, s, address);
}

int nardo_owner_of_current(int set, int dbNumber, NardoTask* task)
{
    Database* db = nullptr;
    if (int rc = OpenDatabase(task, dbNumber, db)) return rc;
    const int s = SetIndex(set);
    if (s < 0) return NARDO_BAD_ARGUMENT;
    if (!db->Live(db->current)) return NARDO_NO_CURRENT;
    const MemberLink* link = db->Member(db->current, s);
    if (!link) return NARDO_BAD_ARGUMENT;
    if (!link->owner) return NARDO_NOT_CONNECTED;
    SetCurrency& c = db->sets[s];
    // The current record becomes the set's member before the owner replaces it as current record;
    // in the other order its address would be lost.
    c = SetCurrency{link->owner, db->current, false, 0, 0};
    db->current = link->owner;
    return NARDO_OK;
}

// Used to go down a level: with setA 20013 and setB 20012, the current 10011 record of 20012
// becomes the owner whose 10012 records can then be walked. The current record does not change.
int nardo_member_to_owner(int setA, int setB, int dbNumber, NardoTask* task)
{
    Database* db = nullptr;
    if (int rc = OpenDatabase(task, dbNumber, db)) return rc;
    const int a = SetIndex(setA), b = SetIndex(setB);
    if (a < 0 || b < 0) return NARDO_BAD_ARGUMENT;
    if (!db->Live(db->sets[b].member)) return NARDO_NO_CURRENT;
    return MakeOwner(*db, a, db->sets[b].member);
}

int nardo_current_to_owner(int set, int dbNumber, NardoTask* task)
{
    Database* db = nullptr;
    if (int rc = OpenDatabase(task, dbNumber, db)) return rc;
    const int s = SetIndex(set);
    if (s < 0) return NARDO_BAD_ARGUMENT;
    if (!db->Live(db->current)) return NARDO_NO_CURRENT;
    return MakeOwner(*db, s, db->current);
}

int nardo_member_to_current(int set, int dbNumber, NardoTask* task)
{
    Database* db = nullptr;
    if (int rc = OpenDatabase(task, dbNumber, db)) return rc;
    const int s = SetIndex(set);
    if (s < 0) return NARDO_BAD_ARGUMENT;
    if (!db->Live(db->sets[s].member)) return NARDO_NO_CURRENT;
    db->current = db->sets[s].member;
    return NARDO_OK;
}

int nardo_owner_to_current(int set, int dbNumber, NardoTask* task)
{
    Database* db = nullptr;
    if (int rc = OpenDatabase(task, dbNumber, db)) return rc;
    const int s = SetIndex(set);
    if (s < 0) return NARDO_BAD_ARGUMENT;
    if (!db->Live(db->sets[s].owner)) return NARDO_NO_CURRENT;
    db->current = db->sets[s].owner;
    return NARDO_OK;
}

int nardo_first_member(int set, int db, NardoTask* task)
{
    return WalkMembers(set, Walk::First, db, task);
}

int nardo_next_member(int set, int db, NardoTask* task)
{
    return WalkMembers(set, Walk::Next, db, task);
}

int nardo_last_member(int set, int db, NardoTask* task)
{
    return WalkMembers(set, Walk::Last, db, task);
}

int nardo_prev_member(int set, int db, NardoTask* task)
{
    return WalkMembers(set, Walk::Prev, db, task);
}

int nardo_first_record(int recordType, int dbNumber, NardoTask* task)
{
    Database* db = nullptr;
    if (int rc = OpenDatabase(task, dbNumber, db)) return rc;
    const int t = TypeIndex(recordType);
    if (t < 0) return NARDO_BAD_ARGUMENT;
    db->walkType = t;
    // Zero lies below every address, so the search in nardo_next_record starts at the type's first
    // record.
    db->walkAt = 0;
    return nardo_next_record(dbNumber, task);
}

int nardo_next_record(int dbNumber, NardoTask* task)
{
    Database* db = nullptr;
    if (int rc = OpenDatabase(task, dbNumber, db)) return rc;
    if (db->walkType < 0) return NARDO_NO_CURRENT;
    const std::vector<NardoAddress>& all = db->types[db->walkType].addresses;
    // Searching from the last address makes the walk independent of records created or deleted
    // between calls. With addresses 3, 8 and 12, the walk at 3 and 8 deleted, it goes on to 12. At
    // the end walkAt stays, so a record created later is found by another call.
    for (auto it = std::upper_bound(all.begin(), all.end(), db->walkAt); it != all.end(); ++it) {
        if (!db->Live(*it)) continue;
        db->walkAt = *it;
        db->current = *it;
        return NARDO_OK;
    }
    return NARDO_NOT_FOUND;
}

int nardo_read(void* buffer, int dbNumber, NardoTask* task)
{
    Database* db = nullptr;
    if (int rc = OpenDatabase(task, dbNumber, db)) return rc;
    if (!buffer) return NARDO_BAD_ARGUMENT;
    if (!db->Live(db->current)) return NARDO_NO_CURRENT;
    // The buffer must have room for the whole image, whose length nardo_record_size gives.
    std::memcpy(buffer, db->Image(db->current), kTypes[db->TypeOf(db->current)].size);
    return NARDO_OK;
}

int nardo_write(const void* buffer, int dbNumber, NardoTask* task)
{
    Database* db = nullptr;
    if (int rc = OpenDatabase(task, dbNumber, db)) return rc;
    if (!buffer) return NARDO_BAD_ARGUMENT;
    const NardoAddress a = db->current;
    if (!db->Live(a)) return NARDO_NO_CURRENT;
    const int type = db->TypeOf(a);
    const auto* image = static_cast<const std::uint8_t*>(buffer);
    const std::vector<int>& keys = TheLayout().keys[type];
    // All unique keys are checked before any index is touched, so NARDO_DUPLICATE leaves record
    // and indexes unchanged.
    for (int k : keys)
        if (kKeys[k].unique && db->Clashes(k, EncodeImage(kKeys[k], image), a)) return NARDO_DUPLICATE;
    for (int k : keys) {
        // The old entry can be encoded only while the old image is in place, so the image is
        // copied after this loop.
        const KeyEntry before{EncodeImage(kKeys[k], db->Image(a)), a};
        const KeyEntry after{EncodeImage(kKeys[k], image), a};
        if (before.value == after.value) continue;
        db->keys[k].erase(before);
        db->InsertKey(k, after);
    }
    std::memmove(db->Image(a), image, kTypes[type].size);
    db->changed = true;
    return NARDO_OK;
}

int nardo_create(int recordType, const void* buffer, int dbNumber, NardoTask* task)
{
    Database* db = nullptr;
    if (int rc = OpenDatabase(task, dbNumber, db)) return rc;
    const int type = TypeIndex(recordType);
    if (type < 0 || !buffer) return NARDO_BAD_ARGUMENT;
    // The last 32-bit number is not given out: next would wrap to 0 after it. The highest address
    // a record can get is 0xFFFFFFFE, which leaves next at 0xFFFFFFFF, the largest value ReadImage
    // accepts.
    if (db->NextAddress() == 0xFFFFFFFFu) return NARDO_IO_ERROR;
    const auto* image = static_cast<const std::uint8_t*>(buffer);
    const std::vector<int>& keys = TheLayout().keys[type];
    for (int k : keys)
        if (kKeys[k].unique && db->Clashes(k, EncodeImage(kKeys[k], image), 0)) return NARDO_DUPLICATE;
    const NardoAddress a = db->NewRecord(type, image, db->NextAddress());
    for (int k : keys) db->InsertKey(k, KeyEntry{EncodeImage(kKeys[k], image), a});
    // The new record is current but in no set yet; nardo_connect can follow directly.
    db->current = a;
    db->changed = true;
    return NARDO_OK;
}

// Joins the current record to the set's current owner as its last member and makes it the set's
// current member. If Connect refuses, the set's position stays as it was.
int nardo_connect(int set, int dbNumber, NardoTask* task)
{
    Database* db = nullptr;
    if (int rc = OpenDatabase(task, dbNumber, db)) return rc;
    const int s = SetIndex(set);
    if (s < 0) return NARDO_BAD_ARGUMENT;
    if (!db->Live(db->current) || !db->Live(db->sets[s].owner)) return NARDO_NO_CURRENT;
    const int rc = db->Connect(s, db->current, db->sets[s].owner);
    if (rc == NARDO_OK) {
        db->sets[s].member = db->current;
        db->sets[s].gap = false;
    }
    return rc;
}

int nardo_disconnect(int set, int dbNumber, NardoTask* task)
{
    Database* db = nullptr;
    if (int rc = OpenDatabase(task, dbNumber, db)) return rc;
    const int s = SetIndex(set);
    if (s < 0) return NARDO_BAD_ARGUMENT;
    if (!db->Live(db->sets[s].member)) return NARDO_NO_CURRENT;
    // Works on the set's current member, which need not be the current record. The gap it leaves
    // lets nardo_next_member go on with the member that followed.
    return db->Disconnect(s, db->sets[s].member);
}

int nardo_delete(int dbNumber, NardoTask* task)
{
    Database* db = nullptr;
    if (int rc = OpenDatabase(task, dbNumber, db)) return rc;
    const NardoAddress a = db->current;
    if (!db->Live(a) || a == db->system) return NARDO_NO_CURRENT;
    // Deleting an owner with members would leave their links pointing to a dead record, so they
    // have to be disconnected or moved first.
    if (db->OwnsMembers(a)) return NARDO_HAS_MEMBERS;
    if (db->IsConnected(a)) return NARDO_CONNECTED;
    db->Delete(a);
    return NARDO_OK;
}

int nardo_disconnect_delete(int dbNumber, NardoTask* task)
{
    Database* db = nullptr;
    if (int rc = OpenDatabase(task, dbNumber, db)) return rc;
    const NardoAddress a = db->current;
    if (!db->Live(a) || a == db->system) return NARDO_NO_CURRENT;
    // Checked before the loop, so a refused call has not taken the record out of any set.
    if (db->OwnsMembers(a)) return NARDO_HAS_MEMBERS;
    // A record can be in several sets at once: one of type 10011 can stand in 20003, 20011, 20012
    // and 20018. All of these links must go before the record does.
    for (int s = 0; s < kSetCount; ++s)
        if (const MemberLink* link = db->Member(a, s); link && link->owner) db->Disconnect(s, a);
    db->Delete(a);
    return NARDO_OK;
}

int nardo_key_find(int key, const void* value, int dbNumber, NardoTask* task)
{
    Database* db = nullptr;
    if (int rc = OpenDatabase(task, dbNumber, db)) return rc;
    const int k = KeyIndex(key);
    if (k < 0 || !value) return NARDO_BAD_ARGUMENT;
    db->lastKey = k;
    // The value is expected packed, its fields one after the other without gaps, in little-endian:
    // 6 bytes for key 1008, two for the I16 and four for the U32. With address 0, the search finds
    // the record with the lowest address among equals.
    const KeyEntry probe{EncodePacked(kKeys[k], static_cast<const std::uint8_t*>(value)), 0};
    KeyPosition& pos = db->keyPositions[k];
    const auto it = db->keys[k].lower_bound(probe);
    if (it == db->keys[k].end() || it->value != probe.value) {
        // A failed find still sets a position, the place where the value would stand, so
        // nardo_key_next and nardo_key_prev give its neighbours. The current record stays as it
        // was.
        pos = KeyPosition{true, false, probe};
        return NARDO_NOT_FOUND;
    }
    pos = KeyPosition{true, true, *it};
    db->current = it->address;
    return NARDO_OK;
}

int nardo_key_next(int key, int db, NardoTask* task)
{
    return WalkKey(key, KeyWalk::Next, db, task);
}

int nardo_key_prev(int key, int db, NardoTask* task)
{
    return WalkKey(key, KeyWalk::Prev, db, task);
}

int nardo_key_last(int key, int db, NardoTask* task)
{
    return WalkKey(key, KeyWalk::Last, db, task);
}

int nardo_key_read(void* value, NardoTask* task)
{
    Database* db = nullptr;
    if (int rc = OpenDatabase(task, 0, db)) return rc;
    if (!value) return NARDO_BAD_ARGUMENT;
    if (db->lastKey < 0) return NARDO_NO_CURRENT;
    const KeyPosition& pos = db->keyPositions[db->lastKey];
    if (!pos.valid || !pos.onEntry) return NARDO_NOT_FOUND;
    // Writes the packed form that nardo_key_find accepts, from the position and not from the
    // record. The buffer must hold the sum of the key's field widths, 10 bytes for key 11031.
    DecodePacked(kKeys[db->lastKey], pos.at.value, static_cast<std::uint8_t*>(value));
    return NARDO_OK;
}

int nardo_record_size(int recordType)
{
    const int t = TypeIndex(recordType);
    // Zero stands for an unknown type number, and the system type counts as unknown here.
    return t < 0 ? 0 : kTypes[t].size;
}

} // extern "C"

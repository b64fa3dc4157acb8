/*
 * Moves point, line and text styles between their database tables, tEntityStyle objects and view
 * packets. The shared lookups and the matching work through the kind's Styles, Row, Store and
 * DeleteRow, which hand a record set class, and where needed a field-copying function, to the
 * templates here. No rows are cached: a call opens its table, reads it and closes it, so results
 * are snapshots the caller owns. An id of 0 marks a style not yet stored. To number a new style,
 * FindOrReserve stores a row to get its id, then StoreReserved overwrites that row or
 * ReleaseReserved deletes it.
 */
#include "framework/plan/tEntityStyleLib.h"

#include "framework/plan/PlanNames.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tLinetypeLib.h"
#include "framework/plan/tSymbolPatternLib.h"
#include "engine/access/tNameUtility.h"
#include "engine/db/tTableRS.h"
#include "engine/records/tSurveyPacket.h"
#include "platform/ado/Ado.h"

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <limits>

namespace {

// Reads every row of a style table through its record set.
template <class RS, class Make>
std::vector<std::unique_ptr<tEntityStyle>> styleRows(Make make)
{
    std::vector<std::unique_ptr<tEntityStyle>> styles;
    RS rs;
    rs.Open(nullptr, ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdTableDirect);
    // A table that will not open gives the same empty list as a table without rows, so Find then
    // answers null and Handle -1.
    if (!rs.IsOpen()) return styles;
    rs.MoveFirst();
    while (!rs.IsEOF()) {
        styles.push_back(make(rs.RowData()));
        rs.MoveNext();
    }
    rs.Close();
    return styles;
}

// Reads the row of one id through its record set; null when there is none.
template <class RS, class Make>
std::unique_ptr<tEntityStyle> styleRow(std::int32_t id, Make make)
{
    // Ids of 0 or less stand for no stored row, so the table is not opened for them.
    if (id <= 0) return nullptr;
    RS rs;
    rs.Open(nullptr, ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdTableDirect);
    if (!rs.IsOpen()) return nullptr;
    std::unique_ptr<tEntityStyle> style;
    if (rs.FindByHandle(id)) style = make(rs.RowData());
    rs.Close();
    return style;
}

// Writes a style row: a new one for id 0, else the row of the id (false when it is gone).
template <class RS, class Fill>
bool styleStore(tEntityStyle& style, Fill fill)
{
    RS rs;
    rs.Open(nullptr, ado::adOpenDynamic, ado::adLockOptimistic, ado::adCmdTableDirect);
    if (!rs.IsOpen()) return false;
    bool ok = false;
    // The id decides the branch: 0 adds a row, while another id must be found or nothing is
    // written. fill runs after AddNew or Edit because it writes straight into the row buffer that
    // the update then stores.
    if (style.ID() == 0) {
        rs.AddNew(0);
        fill(rs.RowData());
        const long id = rs.UpdateAndMoveLast();
        // The style takes its new id once the row is stored; after a failure it stays 0, which
        // AddStyle and FindOrReserve test for.
        if (id > 0) {
            style.SetID(static_cast<std::int32_t>(id));
            ok = true;
        }
    } else if (rs.FindByHandle(style.ID())) {
        rs.Edit();
        fill(rs.RowData());
        ok = rs.Update() >= 0;
    }
    rs.Close();
    return ok;
}

// The id and reference come as arguments because their columns are named differently in each table
// (PointStyleID, LineStyleID, TextStyleID), while the name, dimension space and colour columns are
// named alike.
template <class Row>
void styleCommon(const Row& row, std::int32_t id, std::int32_t ref, tEntityStyle& style)
{
    style.SetID(id);
    style.SetName(plan_names::FromField(row.Name));
    style.SetStyleRef(ref);
    style.SetDimensionSpace(row.DimensionSpace);
    style.SetColour(row.Colour);
}

// Leaves out the reference, which each Store writes under its table's own column name, and the id,
// which no Store writes: it comes from the record set or already stands in the row.
template <class Row>
void styleCommonOut(const tEntityStyle& style, Row& row)
{
    plan_names::ToField(style.Name(), row.Name);
    row.DimensionSpace = style.DimensionSpace();
    row.Colour = style.Colour();
}

} // namespace

std::unique_ptr<tEntityStyle> tEntityStyleLib::Find(const std::string& name) const
{
    // The match is moved out of the temporary list, which lives until the loop ends and frees the
    // other styles. Of two names that differ in case alone, the first in table order wins.
    for (auto& s : Styles())
        if (plan_names::SameName(s->Name(), name)) return std::move(s);
    return nullptr;
}

// Reads through Find, so the whole table for one name. FindOrAddNumbered relies on -1 to tell that
// a name is free.
std::int32_t tEntityStyleLib::Handle(const std::string& name) const
{
    const std::unique_ptr<tEntityStyle> s = Find(name);
    return s ? s->ID() : -1;
}

// Stores a clone with its id cleared, so a style that already has a row gets a second one and the
// caller's object keeps its own id. handle is written on success alone.
bool tEntityStyleLib::AddStyle(const tEntityStyle& style, std::int32_t& handle)
{
    std::unique_ptr<tEntityStyle> row = style.Clone();
    row->SetID(0);
    if (!Store(*row) || row->ID() <= 0) return false;
    handle = row->ID();
    return true;
}

// Saves a local style as a separate row, named after the style it refers to, or after itself when
// that one is gone or nameless. handle keeps its value when the style is not local or the copy
// cannot be stored, so the caller should set it beforehand.
void tEntityStyleLib::CopyLocalStyle(const tEntityStyle& style, std::int32_t& handle)
{
    if (!style.IsLocalStyle()) return;
    std::string base = Name(style.StyleRef());
    if (base.empty()) base = style.Name();
    const std::string name = FreeNumberedName(base, tNameUtility::DuplicateSeparator().GetString());
    if (name.empty()) return;
    std::unique_ptr<tEntityStyle> copy = style.Clone();
    copy->SetName(name);
    std::int32_t id = 0;
    if (AddStyle(*copy, id)) handle = id;
}

// Tries numbers from 1 upwards against one reading of the names. With base "Kerb" and separator
// "_", when "Kerb_1" and "kerb_2" are taken, the answer is "Kerb_3".
std::string tEntityStyleLib::FreeNumberedName(const std::string& base, const std::string& separator) const
{
    // Names compare regardless of case, as Handle finds them.
    std::vector<std::string> taken = Names();
    for (int j = 1;; ++j) {
        char number[16];
        std::snprintf(number, sizeof number, "%i", j);
        const std::string candidate = base + separator + number;
        if (std::none_of(taken.begin(), taken.end(),
                         [&](const std::string& n) { return plan_names::SameName(n, candidate); }))
            return candidate;
        // Stops at the largest int, since one more ++j would overflow; CopyLocalStyle takes the
        // empty name as a sign to give up.
        if (j == std::numeric_limits<int>::max()) return std::string();
    }
}

std::string tEntityStyleLib::Name(std::int32_t id) const
{
    const std::unique_ptr<tEntityStyle> s = Style(id);
    return s ? s->Name() : std::string();
}

std::unique_ptr<tEntityStyle> tEntityStyleLib::Style(std::int32_t id) const { return Row(id); }

// Finds the id by reading the whole table. The three libraries below define their own Row, which
// looks the id up through the record set instead.
std::unique_ptr<tEntityStyle> tEntityStyleLib::Row(std::int32_t id) const
{
    for (auto& s : Styles())
        if (s->ID() == id) return std::move(s);
    return nullptr;
}

int tEntityStyleLib::ValidNameFormat(const std::string& name) { return tLayerNameLib::ValidNameFormat(name); }

std::vector<std::string> tEntityStyleLib::Names() const
{
    std::vector<std::string> names;
    for (const auto& s : Styles()) names.push_back(s->Name());
    return names;
}

namespace {
std::unique_ptr<tEntityStyle> pointStyleFromRow(const tPointStyleTbl& r)
{
    auto s = std::make_unique<tPointStyle>();
    styleCommon(r, r.PointStyleID, r.PointStyleRef, *s);
    s->symbol = plan_names::FromField(r.Symbol);
    s->diameter = r.SymbolDiameter;
    s->rotation = r.SymbolRotation;
    return s;
}
} // namespace

std::vector<std::unique_ptr<tEntityStyle>> tPointStyleLib::Styles() const
{
    return styleRows<tPointStyleRS>(pointStyleFromRow);
}

std::unique_ptr<tEntityStyle> tPointStyleLib::Row(std::int32_t id) const
{
    return styleRow<tPointStyleRS>(id, pointStyleFromRow);
}

bool tPointStyleLib::Store(tEntityStyle& style)
{
    // A style of another kind is refused before the table is opened, as its fields do not fit this
    // row.
    auto* s = dynamic_cast<tPointStyle*>(&style);
    if (!s) return false;
    return styleStore<tPointStyleRS>(style, [&](tPointStyleTbl& r) {
        styleCommonOut(style, r);
        r.PointStyleRef = style.StyleRef();
        plan_names::ToField(s->symbol, r.Symbol);
        r.SymbolDiameter = s->diameter;
        r.SymbolRotation = s->rotation;
    });
}

// Symbols are compared exactly, case included, unlike style names; the first match in table order
// is taken, whatever its colour.
std::int32_t tPointStyleLib::StyleFromSymbol(const std::string& symbol) const
{
    for (const auto& s : Styles())
        if (static_cast<const tPointStyle&>(*s).symbol == symbol) return s->ID();
    return -1;
}

std::int32_t tPointStyleLib::StyleFromSymbol(const std::string& symbol, std::int32_t colour) const
{
    // Remembers the first style with the symbol in case none has the colour too. With style 4 in
    // red and style 7 in blue sharing the symbol, asking for blue gives 7 and asking for green
    // gives 4.
    std::int32_t any = -1;
    for (const auto& s : Styles()) {
        if (static_cast<const tPointStyle&>(*s).symbol != symbol) continue;
        if (s->Colour() == colour) return s->ID();
        if (any < 0) any = s->ID();
    }
    return any;
}

namespace {

template <class RS>
void styleDelete(std::int32_t id)
{
    RS rs;
    rs.Open(nullptr, ado::adOpenDynamic, ado::adLockOptimistic, ado::adCmdTableDirect);
    if (!rs.IsOpen()) return;
    rs.SuppressDeleteWarning(1);
    // An id without a row is passed over, so deleting the same id twice changes nothing more.
    if (rs.FindByHandle(id)) rs.Delete();
    rs.Close();
}

} // namespace

void tPointStyleLib::DeleteRow(std::int32_t id) { styleDelete<tPointStyleRS>(id); }
void tLineStyleLib::DeleteRow(std::int32_t id) { styleDelete<tLineStyleRS>(id); }
void tTextStyleLib::DeleteRow(std::int32_t id) { styleDelete<tTextStyleRS>(id); }

// Compares what affects the drawing; id, name and reference are left out, so two styles with
// different names can be alike. The kinds must be compared first, because the casts below rely on
// both styles being of the same one.
bool tEntityStyleLib::DrawsAlike(const tEntityStyle& a, const tEntityStyle& b)
{
    if (a.StyleKind() != b.StyleKind() || a.Colour() != b.Colour() || a.DimensionSpace() != b.DimensionSpace()) return false;
    switch (a.StyleKind()) {
    case tEntityStyle::PointKind: {
        const auto& p = static_cast<const tPointStyle&>(a);
        const auto& q = static_cast<const tPointStyle&>(b);
        return p.symbol == q.symbol && p.diameter == q.diameter && p.rotation == q.rotation;
    }
    case tEntityStyle::LineKind: {
        const auto& p = static_cast<const tLineStyle&>(a);
        const auto& q = static_cast<const tLineStyle&>(b);
        // Line type names match regardless of case, while symbols and fonts must match exactly.
        // Sizes are compared without tolerance, so 0.5 and 0.5001 make two different styles.
        return plan_names::SameName(p.linetype, q.linetype) && p.length == q.length && p.width == q.width;
    }
    case tEntityStyle::TextKind: {
        const auto& p = static_cast<const tTextStyle&>(a);
        const auto& q = static_cast<const tTextStyle&>(b);
        return p.font == q.font && p.height == q.height && p.italic == q.italic && p.bold == q.bold &&
               p.underline == q.underline;
    }
    }
    return false;
}

// Gives the id of a stored style that draws like this one, or else stores this one under a
// numbered name. When an existing style is found, neither the style's name nor the counter
// changes.
std::int32_t tEntityStyleLib::FindOrAddNumbered(tEntityStyle& style, const char* prefix, int& counter,
                                                std::int32_t fallback)
{
    std::int32_t id = 0;
    bool isNew = false;
    if (!FindOrReserve(style, id, isNew) || id == 0) return fallback;
    if (!isNew) return id;
    char name[600];
    do {
        ++counter;
        std::snprintf(name, sizeof name, "%s %i", prefix, counter);
    } while (Handle(name) != -1);
    style.SetName(name);
    // If this write fails, the reserved row would stay behind under its provisional name, so it is
    // deleted before the fallback is given.
    if (!StoreReserved(style, id)) {
        ReleaseReserved(id);
        return fallback;
    }
    return id;
}

// Looks for a style that draws alike and, if there is none, stores a copy at once so that the
// table hands out an id. isNew tells the caller which happened: true means the row still awaits
// StoreReserved or ReleaseReserved. On failure id is 0 and isNew false.
bool tEntityStyleLib::FindOrReserve(const tEntityStyle& style, std::int32_t& id, bool& isNew)
{
    id = 0;
    isNew = false;
    for (const auto& s : Styles()) {
        // A style of another kind belongs to another library, so no row is reserved for it. With
        // an empty table this check does not run, and Store below refuses the style instead.
        if (s->StyleKind() != style.StyleKind()) return false;
        if (DrawsAlike(*s, style)) {
            id = s->ID();
            return true;
        }
    }
    // The clone takes the new id, while the caller's style stays as it was until StoreReserved
    // sets the id on it.
    std::unique_ptr<tEntityStyle> reserved = style.Clone();
    reserved->SetID(0);
    if (!Store(*reserved) || reserved->ID() <= 0) return false;
    id = reserved->ID();
    isNew = true;
    return true;
}

// Setting the id first makes Store edit the reserved row rather than add another. It answers false
// when that row has been deleted meanwhile.
bool tEntityStyleLib::StoreReserved(tEntityStyle& style, std::int32_t id)
{
    if (id <= 0) return false;
    style.SetID(id);
    return Store(style);
}

// Deletes whatever row has the id, so call it for an id that came with isNew true; one found by
// matching is a style that entities may already use. The 0 left by a failed reservation is
// ignored.
void tEntityStyleLib::ReleaseReserved(std::int32_t id)
{
    if (id > 0) DeleteRow(id);
}

namespace {
std::unique_ptr<tEntityStyle> lineStyleFromRow(const tLineStyleTbl& r)
{
    auto s = std::make_unique<tLineStyle>();
    styleCommon(r, r.LineStyleID, r.LineStyleRef, *s);
    s->linetype = plan_names::FromField(r.LineType);
    s->length = r.LineLength;
    s->width = r.LineWidth;
    return s;
}
} // namespace

std::vector<std::unique_ptr<tEntityStyle>> tLineStyleLib::Styles() const
{
    return styleRows<tLineStyleRS>(lineStyleFromRow);
}

std::unique_ptr<tEntityStyle> tLineStyleLib::Row(std::int32_t id) const
{
    return styleRow<tLineStyleRS>(id, lineStyleFromRow);
}

bool tLineStyleLib::Store(tEntityStyle& style)
{
    auto* s = dynamic_cast<tLineStyle*>(&style);
    if (!s) return false;
    return styleStore<tLineStyleRS>(style, [&](tLineStyleTbl& r) {
        styleCommonOut(style, r);
        r.LineStyleRef = style.StyleRef();
        plan_names::ToField(s->linetype, r.LineType);
        r.LineLength = s->length;
        r.LineWidth = s->width;
    });
}

namespace {
std::unique_ptr<tEntityStyle> textStyleFromRow(const tTextStyleTbl& r)
{
    auto s = std::make_unique<tTextStyle>();
    styleCommon(r, r.TextStyleID, r.TextStyleRef, *s);
    s->font = plan_names::FromField(r.Font);
    s->height = r.TextHeight;
    // The flags are numbers in the table: a nonzero value reads as set, and Store writes it back
    // as 1.
    s->italic = r.fItalic != 0;
    s->bold = r.fBold != 0;
    s->underline = r.fUnderline != 0;
    return s;
}
} // namespace

std::vector<std::unique_ptr<tEntityStyle>> tTextStyleLib::Styles() const
{
    return styleRows<tTextStyleRS>(textStyleFromRow);
}

std::unique_ptr<tEntityStyle> tTextStyleLib::Row(std::int32_t id) const
{
    return styleRow<tTextStyleRS>(id, textStyleFromRow);
}

bool tTextStyleLib::Store(tEntityStyle& style)
{
    auto* s = dynamic_cast<tTextStyle*>(&style);
    if (!s) return false;
    return styleStore<tTextStyleRS>(style, [&](tTextStyleTbl& r) {
        styleCommonOut(style, r);
        r.TextStyleRef = style.StyleRef();
        plan_names::ToField(s->font, r.Font);
        r.TextHeight = s->height;
        r.fItalic = s->italic ? 1 : 0;
        r.fBold = s->bold ? 1 : 0;
        r.fUnderline = s->underline ? 1 : 0;
    });
}

// The style holds the symbol's name, not its id, so the id is looked up on each call and follows a
// change of name.
std::int32_t tPointStyle::SymbolID() const { return tSymbolPatternLib::PatternID(symbol); }

std::int32_t tLineStyle::LinetypeID() const { return tLinetypeLib::LinetypeID(linetype); }

// Appends to names without clearing it, and sorts just the names added here; the answer counts
// those, not the whole list.
int tEntityStyleLibNamesEnumerator::Names(const tEntityStyleLib& library, std::vector<std::string>& names, int sorted)
{
    std::vector<std::string> found = library.Names();
    if (sorted) {
        auto lower = [](const std::string& s) {
            std::string l(s);
            // tolower is undefined for negative values other than EOF, so characters above 127 go
            // through unsigned char first.
            for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return l;
        };
        // A stable sort keeps names that differ in case alone in table order.
        std::stable_sort(found.begin(), found.end(),
                         [&](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
    }
    names.insert(names.end(), found.begin(), found.end());
    return static_cast<int>(found.size());
}

namespace {

// Fields of a style's view packet by column name; -1 when the packet has none of the name.
int styleField(const tSurveyPacket& packet, const std::string& column)
{
    // A packet without a definition is treated as one lacking the column, so callers need to test
    // the index alone.
    return packet.Definition() ? packet.Definition()->FieldIndex(tString(column.c_str())) : -1;
}

// Converts the number to the type of the packet's field before setting it, and skips a column the
// packet lacks. Ids and colours can travel as double because it holds every 32-bit integer
// exactly.
void styleSetNumber(tSurveyPacket& packet, const std::string& column, double v)
{
    const int f = styleField(packet, column);
    if (f < 0) return;
    switch (packet.Definition()->FieldType(f)) {
    case tPacketBase::ftDouble:
    case tPacketBase::ftDouble8: packet.SetField(f, v); break;
    case tPacketBase::ftChar:
    case tPacketBase::ftByte:
    case tPacketBase::ftByte1:
    case tPacketBase::ftBoolean: packet.SetField(f, static_cast<signed char>(v)); break;
    case tPacketBase::ftShort:
    case tPacketBase::ftShort2: packet.SetField(f, static_cast<short>(v)); break;
    default: packet.SetField(f, static_cast<std::int32_t>(v)); break;
    }
}

// Reads a field of whatever numeric type as double. On a missing column or a failed read it
// answers false and leaves v alone, which styleTake uses to keep a member's old value.
bool styleGetNumber(const tSurveyPacket& packet, const std::string& column, double& v)
{
    const int f = styleField(packet, column);
    if (f < 0) return false;
    switch (packet.Definition()->FieldType(f)) {
    case tPacketBase::ftDouble:
    case tPacketBase::ftDouble8: return packet.GetField(f, v) == tPacketBase::rsSuccess;
    case tPacketBase::ftChar:
    case tPacketBase::ftByte:
    case tPacketBase::ftByte1:
    case tPacketBase::ftBoolean: {
        signed char c = 0;
        if (packet.GetField(f, c) != tPacketBase::rsSuccess) return false;
        // Taken as unsigned: a stored byte of 200 arrives in the signed char as -56 and becomes
        // 200 again here.
        v = static_cast<unsigned char>(c);
        return true;
    }
    case tPacketBase::ftShort:
    case tPacketBase::ftShort2: {
        short n = 0;
        if (packet.GetField(f, n) != tPacketBase::rsSuccess) return false;
        v = n;
        return true;
    }
    default: {
        std::int32_t n = 0;
        if (packet.GetField(f, n) != tPacketBase::rsSuccess) return false;
        v = n;
        return true;
    }
    }
}

void styleSetText(tSurveyPacket& packet, const std::string& column, const std::string& v)
{
    const int f = styleField(packet, column);
    if (f >= 0) packet.SetField(f, tString(v.c_str()));
}

// v is written after a successful read alone, so a packet without the column leaves the style's
// text as it was.
bool styleGetText(const tSurveyPacket& packet, const std::string& column, std::string& v)
{
    const int f = styleField(packet, column);
    tString text;
    if (f < 0 || packet.GetField(f, text) != tPacketBase::rsSuccess) return false;
    v = text.GetString();
    return true;
}

// Casts the double back to the member's own type, dropping a fraction if the member is a whole
// number.
template <class T>
void styleTake(const tSurveyPacket& packet, const std::string& column, T& member)
{
    double v = 0;
    if (styleGetNumber(packet, column, v)) member = static_cast<T>(v);
}

} // namespace

// The id and reference columns carry the kind's prefix, as in the tables, while the other columns
// are named alike for the three kinds. Columns the packet lacks are skipped, so a partial view can
// be filled too.
void tEntityStyle::UpdateViewPacket(tSurveyPacket& packet) const
{
    const std::string prefix = ColumnPrefix();
    styleSetNumber(packet, prefix + "StyleID", id_);
    styleSetText(packet, "Name", name_);
    styleSetNumber(packet, prefix + "StyleRef", ref_);
    styleSetNumber(packet, "DimensionSpace", dimensionSpace_);
    styleSetNumber(packet, "Colour", colour_);
}

// The id is not read back, so whatever the packet holds, the style still belongs to its own row
// when it is stored next. Fields missing from the packet keep their values.
void tEntityStyle::UpdateFromViewPacket(const tSurveyPacket& packet)
{
    const std::string prefix = ColumnPrefix();
    styleGetText(packet, "Name", name_);
    styleTake(packet, prefix + "StyleRef", ref_);
    styleTake(packet, "DimensionSpace", dimensionSpace_);
    styleTake(packet, "Colour", colour_);
}

void tPointStyle::UpdateViewPacket(tSurveyPacket& packet) const
{
    tEntityStyle::UpdateViewPacket(packet);
    styleSetText(packet, "Symbol", symbol);
    styleSetNumber(packet, "SymbolDiameter", diameter);
    styleSetNumber(packet, "SymbolRotation", rotation);
}

void tPointStyle::UpdateFromViewPacket(const tSurveyPacket& packet)
{
    tEntityStyle::UpdateFromViewPacket(packet);
    styleGetText(packet, "Symbol", symbol);
    styleTake(packet, "SymbolDiameter", diameter);
    styleTake(packet, "SymbolRotation", rotation);
}

// Length and width go out as they are stored, unconverted; the dimension space they are measured
// in is sent by the base call.
void tLineStyle::UpdateViewPacket(tSurveyPacket& packet) const
{
    tEntityStyle::UpdateViewPacket(packet);
    styleSetText(packet, "LineType", linetype);
    styleSetNumber(packet, "LineLength", length);
    styleSetNumber(packet, "LineWidth", width);
}

void tLineStyle::UpdateFromViewPacket(const tSurveyPacket& packet)
{
    tEntityStyle::UpdateFromViewPacket(packet);
    styleGetText(packet, "LineType", linetype);
    styleTake(packet, "LineLength", length);
    styleTake(packet, "LineWidth", width);
}

void tTextStyle::UpdateViewPacket(tSurveyPacket& packet) const
{
    tEntityStyle::UpdateViewPacket(packet);
    styleSetText(packet, "Font", font);
    styleSetNumber(packet, "TextHeight", height);
    styleSetNumber(packet, "fItalic", italic ? 1 : 0);
    styleSetNumber(packet, "fBold", bold ? 1 : 0);
    styleSetNumber(packet, "fUnderline", underline ? 1 : 0);
}

void tTextStyle::UpdateFromViewPacket(const tSurveyPacket& packet)
{
    tEntityStyle::UpdateFromViewPacket(packet);
    styleGetText(packet, "Font", font);
    styleTake(packet, "TextHeight", height);
    // Each flag is set after its own read succeeds, so a missing column neither clears it nor
    // passes on the value the previous read left in v.
    double v = 0;
    if (styleGetNumber(packet, "fItalic", v)) italic = v != 0;
    if (styleGetNumber(packet, "fBold", v)) bold = v != 0;
    if (styleGetNumber(packet, "fUnderline", v)) underline = v != 0;
}

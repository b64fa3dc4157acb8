/*
 * Turns the typed text of a condition into a value of the field's storage type and tests records
 * against it. SetFromText decides the kind and Evaluate branches on it: code words go through
 * Match or Equal, which read and move the field's entry in tFCMatchPositions, and the other
 * comparisons go to Holds. A list hands changed positions and captures back only when it holds as
 * a whole. Results run against C++ habit: 0 means satisfied.
 */
#include "cad/fcprocess/tFCCondition.h"

#include "cad/featurecode/tFCLibrary.h"
#include "engine/access/tPacketUtility.h"
#include "engine/base/StringHelpers.h"
#include "engine/base/TempHeap.h"
#include "engine/db/tTableQuery.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/units/tConvert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Lower case as the text class makes it: ASCII letters only.
std::string LowerCase(const char* text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

template <class T>
int Holds(int op, const T& a, const T& b)
{
    bool holds = false;
    switch (op) {
    case tFCCondition::opLess: holds = a < b; break;
    case tFCCondition::opGreater: holds = a > b; break;
    case tFCCondition::opLessEqual: holds = a <= b; break;
    case tFCCondition::opGreaterEqual: holds = a >= b; break;
    case tFCCondition::opNotEqual: holds = a != b; break;
    case tFCCondition::opEqual: holds = a == b; break;
    default: return 1;
    }
    return holds ? 0 : 1;
}

int Sign(long long a, long long b) { return a < b ? -1 : a > b ? 1 : 0; }

// A position with only spaces left after it becomes kUsedUp, not the text's length, because Equal
// and IsUsedUp test for that value. In "TREE  WALL" 4 moves to 6; in "TREE  " it moves to 65535.
std::int32_t SkipSpaces(const std::string& s, std::int32_t at)
{
    while (at < static_cast<std::int32_t>(s.size()) && IsSpace(s[static_cast<size_t>(at)]))
        ++at;
    return at >= static_cast<std::int32_t>(s.size()) ? tFCMatchPositions::kUsedUp : at;
}
} // namespace

std::function<std::unique_ptr<tTolvarWorldCoord>()>& tFCCondition::ProjectCoordinate()
{
    static std::function<std::unique_ptr<tTolvarWorldCoord>()> make;
    return make;
}

namespace {
// A typed easting or northing as a grid value: the other horizontal component 0, no elevation.
// Without a coordinate system to turn it, the value stays as typed.
double GridValue(double typed, bool easting)
{
    std::unique_ptr<tTolvarWorldCoord> coordinate =
        tFCCondition::ProjectCoordinate() ? tFCCondition::ProjectCoordinate()() : std::make_unique<tTolvarWorldCoord>(-1L);
    if (!coordinate)
        return typed;
    // The value goes in along the orientated axes and comes back along the grid axes. tNEE takes
    // north before east, so a typed easting stands second.
    coordinate->AsOrientatedNEE(tNEE(easting ? 0.0 : typed, easting ? typed : 0.0, kNullDouble), 1e308);
    const tNEE grid = coordinate->AsNEE();
    const double value = easting ? grid.East() : grid.North();
    return value == kNullDouble ? typed : value;
}
} // namespace

void tFCRecord::LogRecord() const
{
    if (!packet_)
        return;
    tTableQuery query;
    const tString caption = query.TableCaption(table_);
    tString summary;
    if (auto* survey = dynamic_cast<tSurveyPacket*>(packet_))
        summary = tPacketUtility().Summary(tRecordHandle(table_, -1), survey);
    FCLogError(tString(Format(FCText(owned_ ? 669 : 668), static_cast<const char*>(caption),
                              static_cast<const char*>(summary))));
}

std::int32_t* tFCMatchPositions::PositionOf(long table, long record, int field)
{
    // Each field of each record has one entry, so two conditions on the same field share a
    // position and the second starts where the first left off.
    for (Entry& e : entries_)
        if (e.table == table && e.record == record && e.field == field)
            return &e.position;
    entries_.push_back({static_cast<std::int32_t>(table), static_cast<std::int32_t>(record), field, 0});
    return &entries_.back().position;
}

int tFCCondition::SetFromText(long table, int field, int op, const tString& text, const tSurveyPacketDefn& definition)
{
    // These are set before any check, so a return of 0 leaves the condition partly changed.
    table_ = table;
    field_ = field;
    operator_ = op;
    placeholders_.clear();
    if (field < 0 || field >= definition.FieldCount())
        return 0;
    switch (definition.FieldType(field)) {
    case tPacketBase::ftDouble:
        // An empty text stands for the null value. Since Evaluate turns null fields away first,
        // "!=" with an empty text holds for every field that has a value, and "=" for none.
        if (text.IsEmpty()) {
            real_ = kNull;
        } else {
            const char first = text[0];
            if (first != '+' && first != '-' && !IsDigit(first))
                return 0;
            real_ = tConvert::Double(text);
            const tSurveyFieldTypes type = definition.SurveyFieldType(field);
            if (type == sftEasting || type == sftNorthing)
                real_ = GridValue(real_, type == sftEasting);
        }
        kind_ = kReal;
        return 1;
    case tPacketBase::ftLong: {
        tString value = text;
        value.Trim('"');
        long converted = 0;
        if (!tConvert::Long(value, definition.SurveyFieldType(field), converted))
            return 0;
        long_ = static_cast<std::int32_t>(converted);
        kind_ = kLong;
        return 1;
    }
    case tPacketBase::ftFixedText:
        text_ = text;
        if (op == opEqual || op == opHas) {
            for (const char mark : {'%', '$', '!'}) {
                const int at = text.Find(mark);
                // A mark counts only with a digit after it, and the search stops at the first kind
                // found, so there is at most one placeholder. "TREE %1" becomes the text "TREE"
                // with kind 0 and slot 1; "50%" stays as it is.
                if (at >= 0 && at + 1 < text.GetLength() && IsDigit(text[at + 1])) {
                    placeholders_.push_back({mark == '%' ? 0 : mark == '$' ? 1 : 2, text[at + 1] - '0'});
                    text_ = text.Left(at);
                    text_.Trim(' ');
                    break;
                }
            }
        }
        lowerText_ = LowerCase(text_.GetString());
        kind_ = kText;
        return 1;
    default:
        return 0;
    }
}

// Looks for the code at the next word from the position. With the code "wall" and the field "TREE
// WALL", position 0 gives 2 because the code stands at 5; from position 5 the result is 0 and the
// position becomes kUsedUp. The position changes only where 0 is returned.
int tFCCondition::Match(const tString& fieldText, std::int32_t& position, tFCArgumentValues& captures) const
{
    const char* unchanged = fieldText.GetString();
    const size_t size = std::strlen(unchanged);
    if (position == tFCMatchPositions::kUsedUp || position >= static_cast<std::int32_t>(size))
        return 1;
    // Lower case changes ASCII letters one for one, so an index into this copy is valid in the
    // unchanged text too.
    const std::string field = LowerCase(unchanged);
    const std::string& value = lowerText_;
    std::int32_t i = position;
    while (i < static_cast<std::int32_t>(field.size()) && IsSpace(field[static_cast<size_t>(i)]))
        ++i;
    const size_t found = field.find(value, static_cast<size_t>(i));
    if (found == std::string::npos)
        return 1;
    if (found != static_cast<size_t>(i))
        return 2;
    unsigned e = static_cast<unsigned>(i) + static_cast<unsigned>(value.size());
    const unsigned end = static_cast<unsigned>(field.size());
    if (placeholders_.empty()) {
        // The code must end at a space or at the end of the field: "tree" does not match "TREES".
        if (e != end && !IsSpace(field[e]))
            return 2;
        position = SkipSpaces(field, static_cast<std::int32_t>(e));
        return 0;
    }
    if (e < end) {
        tFCArgumentValues::tExpected expected;
        for (const Placeholder& p : placeholders_)
            expected.push_back({p.kind, p.slot});
        // The arguments are read from the unchanged text, not from the lower case copy, so that a
        // captured word keeps its case.
        if (!captures.ParseArgument(expected, tString(unchanged), e))
            return 2;
        position = SkipSpaces(field, static_cast<std::int32_t>(e));
        return 0;
    }
    // The code ends the field and leaves nothing to capture. A single '$' is satisfied with one
    // space; '%' and '!' give 2.
    if (placeholders_.size() == 1 && placeholders_[0].kind == 1) {
        captures.SetText(placeholders_[0].slot, " ");
        position = tFCMatchPositions::kUsedUp;
        return 0;
    }
    return 2;
}

// Asks for the whole field: apart from empty texts and wildcards, Match has to succeed from
// position 0 and use the field up. "TREE" against "TREE WALL" moves the position to 5 and still
// gives 1. A 2 from Match becomes 1 as well.
int tFCCondition::Equal(const tString& fieldText, std::int32_t& position, tFCArgumentValues& captures) const
{
    if (fieldText.IsEmpty()) {
        if (!text_.IsEmpty())
            return 1;
        position = tFCMatchPositions::kUsedUp;
        return 0;
    }
    if (text_.FindOneOf("?*") >= 0) {
        if (!WildcardMatch(fieldText, text_))
            return 1;
        position = tFCMatchPositions::kUsedUp;
        return 0;
    }
    if (position != 0)
        return 1;
    return Match(fieldText, position, captures) == 0 && position == tFCMatchPositions::kUsedUp ? 0 : 1;
}

int tFCCondition::Evaluate(const tFCRecord& record, tFCMatchPositions& positions, tFCArgumentValues& captures) const
{
    if (record.Table() != table_)
        return 1;
    if (kind_ == kText && (operator_ == opHas || operator_ == opEqual)) {
        std::int32_t id = 0;
        record.ReadLong(0, id);
        std::int32_t* position = positions.PositionOf(table_, id, field_);
        tString text;
        record.ReadText(field_, text);
        return operator_ == opHas ? Match(text, *position, captures) : Equal(text, *position, captures);
    }
    if (operator_ == opHas)
        return 1;
    if (kind_ == kLong) {
        std::int32_t v = 0;
        if (!record.ReadLong(field_, v))
            return 1;
        return Holds(operator_, v, long_);
    }
    if (kind_ == kReal) {
        double v = kNull;
        // A null field fails every operator, opNotEqual included.
        if (!record.ReadDouble(field_, v) || v == kNull)
            return 1;
        return Holds(operator_, v, real_);
    }
    tString text;
    record.ReadText(field_, text);
    return Holds(operator_, text.Compare(text_), 0);
}

// Orders conditions by shape, not by value: two that differ only in their value compare as 0.
// Field and table are passed the other way round, so the higher number comes first: with the rest
// equal, field 5 against field 3 gives -1.
int tFCCondition::Compare(const tFCCondition& o) const
{
    if (int c = Sign(operator_, o.operator_)) return c;
    if (int c = Sign(kind_, o.kind_)) return c;
    if (int c = Sign(static_cast<long long>(placeholders_.size()), static_cast<long long>(o.placeholders_.size()))) return c;
    if (int c = Sign(o.field_, field_)) return c;
    return Sign(o.table_, table_);
}

void tFCCondition::Dump(std::string& trace) const
{
    static const char* const symbols[] = {" ? ", " < ", " > ", " <= ", " >= ", " != ", " = ", " HAS "};
    char head[48];
    std::snprintf(head, sizeof head, "  %i[%i]", static_cast<int>(table_), field_);
    trace += head;
    trace += operator_ >= opNone && operator_ <= opHas ? symbols[operator_] : symbols[0];
    char value[40];
    if (kind_ == kReal) {
        std::snprintf(value, sizeof value, "%g\n", real_);
        trace += value;
    } else if (kind_ == kLong) {
        std::snprintf(value, sizeof value, "%li\n", static_cast<long>(long_));
        trace += value;
    } else {
        trace += "\"" + std::string(text_.GetString()) + "\"";
        for (const Placeholder& p : placeholders_) {
            trace += ' ';
            trace += p.kind == 0 ? '%' : p.kind == 1 ? '$' : '!';
            trace += static_cast<char>('0' + p.slot);
        }
        trace += '\n';
    }
}

int tFCConditionList::Dump(std::string& trace) const
{
    for (const tFCCondition& c : conditions_)
        c.Dump(trace);
    return Count();
}

int tFCConditionList::Evaluate(const tFCRecord& record, tFCMatchPositions& positions, tFCArgumentValues& captures) const
{
    if (conditions_.empty())
        return 0;
    // One code pattern that captures nothing moves a position only where it holds and never
    // touches the captures: it works on them directly, and a position it added for the field is
    // dropped again when it does not hold.
    if (conditions_.size() == 1) {
        const tFCCondition& c = conditions_.front();
        // Limited to opHas because Equal can move the position and still fail, which Truncate
        // would not undo.
        if (c.Operator() == tFCCondition::opHas && c.Kind() == tFCCondition::kText && c.Placeholders().empty()) {
            const int count = positions.Count();
            const int r = c.Evaluate(record, positions, captures);
            if (r != 0)
                positions.Truncate(count);
            return r;
        }
    }
    // The conditions see each other's changes through these copies. For the field "TREE WALL", HAS
    // tree followed by HAS wall holds; the other way round the first gives 2, and so does the
    // list.
    tFCMatchPositions workPositions = positions;
    tFCArgumentValues workCaptures = captures;
    int result = 0;
    for (const tFCCondition& c : conditions_) {
        const int r = c.Evaluate(record, workPositions, workCaptures);
        // A 1 ends the test at once, even after a 2; a 2 goes on, since a later condition may
        // still give 1.
        if (r == 1)
            return 1;
        if (r == 2)
            result = 2;
    }
    if (result == 0) {
        positions = std::move(workPositions);
        captures = std::move(workCaptures);
    }
    return result;
}

int tFCConditionList::Compare(const tFCConditionList& o) const
{
    const size_t n = std::min(conditions_.size(), o.conditions_.size());
    for (size_t i = 0; i < n; ++i)
        if (int c = conditions_[i].Compare(o.conditions_[i]))
            return c;
    if (conditions_.size() == o.conditions_.size())
        return 0;
    // An empty list comes after every other; otherwise, when the leading conditions compare equal,
    // the shorter list comes first.
    if (conditions_.empty())
        return 1;
    if (o.conditions_.empty())
        return -1;
    return conditions_.size() < o.conditions_.size() ? -1 : 1;
}

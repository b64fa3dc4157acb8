#pragma once
// The match conditions of feature code procedures: one field of a table's records compared with
// a value, or a code word looked for in a field of space-separated codes, consumed code by code
// with the words after it captured into argument slots.
#include "cad/featurecode/tFCArgumentValues.h"
#include "engine/base/tString.h"
#include "engine/records/tSurveyPacketDefn.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class tTolvarWorldCoord;

// The record under test: its table and packet, owned or not.
class tFCRecord {
public:
    tFCRecord(long table, tPacketBase* packet) : table_(table), packet_(packet) {}
    // Takes over the caller's packet, whose pointer becomes null.
    tFCRecord(long table, tPacketBase** packet) : table_(table), packet_(*packet), owned_(true) { *packet = nullptr; }
    ~tFCRecord()
    {
        if (owned_)
            delete packet_;
    }
    tFCRecord(const tFCRecord&) = delete;
    tFCRecord& operator=(const tFCRecord&) = delete;
    long Table() const { return table_; }
    tPacketBase* Packet() const { return packet_; }
    bool Owned() const { return owned_; }
    bool ReadLong(int field, std::int32_t& v) const { return packet_ && packet_->GetField(field, v) == tPacketBase::rsSuccess; }
    bool ReadDouble(int field, double& v) const { return packet_ && packet_->GetField(field, v) == tPacketBase::rsSuccess; }
    bool ReadText(int field, tString& v) const { return packet_ && packet_->GetField(field, v) == tPacketBase::rsSuccess; }
    // Writes the record to the system log as an error line under the feature code heading: a
    // record of the project (668) or one the processing made (669), with its table's caption and
    // its summary. Nothing without a packet.
    void LogRecord() const;

private:
    long table_;
    tPacketBase* packet_;
    bool owned_ = false;
};

// Where the next code match starts in each field of each record; 0xFFFF when used up.
class tFCMatchPositions {
public:
    static constexpr std::int32_t kUsedUp = 0xFFFF;
    struct Entry {
        std::int32_t table, record, field, position;
    };
    int Count() const { return static_cast<int>(entries_.size()); }
    Entry At(int i) const { return entries_[static_cast<size_t>(i)]; }
    void Clear() { entries_.clear(); }
    // Drops the entries added after the first count.
    void Truncate(int count)
    {
        if (count >= 0 && static_cast<size_t>(count) < entries_.size())
            entries_.resize(static_cast<size_t>(count));
    }
    // The position of the field, a new entry at 0 when there is none. The address holds until
    // the next entry is added.
    std::int32_t* PositionOf(long table, long record, int field);
    bool IsUsedUp() const { return entries_.size() == 1 && entries_[0].position == kUsedUp; }

private:
    std::vector<Entry> entries_;
};

class tFCCondition {
public:
    enum tOperator : std::int32_t { opNone = 0, opLess = 1, opGreater = 2, opLessEqual = 3, opGreaterEqual = 4,
                                    opNotEqual = 5, opEqual = 6, opHas = 7 };
    enum tKind : std::int32_t { kLong = 0, kReal = 1, kText = 2 };
    struct Placeholder {
        std::int32_t kind;  // 0 '%' a number, 1 '$' a word, 2 '!' the rest of the text
        std::int32_t slot;
    };
    static constexpr double kNull = 1e308;

    long Table() const { return table_; }
    int Field() const { return field_; }
    int Operator() const { return operator_; }
    int Kind() const { return kind_; }
    tString TextValue() const { return text_; }
    double RealValue() const { return real_; }
    std::int32_t LongValue() const { return long_; }
    const std::vector<Placeholder>& Placeholders() const { return placeholders_; }

    // The value from its text, by the field's storage type in the definition; 0 when the text
    // does not suit the field. An easting or a northing is typed as the project shows it (in its
    // orientated axes) and kept as a grid value.
    int SetFromText(long table, int field, int op, const tString& text, const tSurveyPacketDefn& definition);
    // 0 satisfied, 1 not, 2 the code occurs further on in the field.
    int Evaluate(const tFCRecord& record, tFCMatchPositions& positions, tFCArgumentValues& captures) const;
    int Compare(const tFCCondition& other) const;
    // The coordinate that turns a typed easting or northing into grid; empty: one in the open
    // project's system. Tests give a coordinate of their own system.
    static std::function<std::unique_ptr<tTolvarWorldCoord>()>& ProjectCoordinate();
    tString PatternText(int field) const { return field == field_ && kind_ == kText ? text_ : tString(); }
    // Appends the condition's line of the diagnostic dump: table[field], the operator and the value.
    void Dump(std::string& trace) const;

private:
    int Match(const tString& field, std::int32_t& position, tFCArgumentValues& captures) const;
    int Equal(const tString& field, std::int32_t& position, tFCArgumentValues& captures) const;

    long table_ = 0;
    int field_ = -1;
    int operator_ = opNone;
    int kind_ = kReal;
    std::vector<Placeholder> placeholders_;
    tString text_;
    std::string lowerText_;  // the text in lower case, as the code text is matched
    double real_ = kNull;
    std::int32_t long_ = 0;
};

class tFCConditionList {
public:
    int Add(const tFCCondition& c)
    {
        conditions_.push_back(c);
        return 1;
    }
    void Reserve(size_t count) { conditions_.reserve(count); }
    int Count() const { return static_cast<int>(conditions_.size()); }
    tFCCondition At(int i) const { return conditions_[static_cast<size_t>(i)]; }
    // 0 when every condition holds (the positions and captures are then updated), 1 when one does
    // not, 2 when a code occurs further on; 1 and 2 leave positions and captures as they were.
    int Evaluate(const tFCRecord& record, tFCMatchPositions& positions, tFCArgumentValues& captures) const;
    int Compare(const tFCConditionList& other) const;
    bool IsSinglePattern() const { return conditions_.size() == 1 && conditions_[0].Operator() == tFCCondition::opHas; }
    tString SinglePatternText(int field) const { return IsSinglePattern() ? conditions_[0].PatternText(field) : tString(); }
    // Appends the dump of every condition; the number of conditions.
    int Dump(std::string& trace) const;

private:
    std::vector<tFCCondition> conditions_;
};

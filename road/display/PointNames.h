#pragma once
// Point names of a display model: the names of point entities kept apart from their records, the
// ranges of names a user types ("1-10, A3, \"X,1\"") walked name by name, and the stepping of a
// name to the next or the previous one.
#include "road/display/DQMBase.h"
#include "road/shell/units/PagedArray.h"

#include <cstdint>
#include <string>
#include <vector>

// Names of at most 20 bytes by point id, in the paged table "PTNAME:1" (21-byte elements: a length
// byte and the name; new pages hold zero bytes, so an id without a name has the empty name).
class TPointNameManager : public TDQMClassBase {
public:
    TPointNameManager();
    ~TPointNameManager() override;
    TPointNameManager(const TPointNameManager&) = delete;
    TPointNameManager& operator=(const TPointNameManager&) = delete;

    // The empty name for an id of 0 or below or above the highest id named.
    void GetPointName(std::int32_t id, std::string& name) const;
    std::string PointName(std::int32_t id) const;
    // Stores the name cut to 20 bytes (never inside a character) without trailing spaces.
    void SetPointName(std::int32_t id, const std::string& name);
    // The first id from 1 whose name equals the name, without regard to case (both cut to 20 bytes
    // and stripped of trailing spaces); 0 when none.
    std::int32_t FindPointName(const std::string& name) const;
    bool PointNameExists(const std::string& name) const { return FindPointName(name) > 0; }
    std::int32_t MaxId() const { return maxId_; }

private:
    TPagedArrayHandle names_ = 0;
    std::int32_t maxId_ = 0;
};

// The program's point name source: the plan model's manager while a plan model exists. Setting it
// installs (or, with null, removes) the shell's point name check.
TPointNameManager* PlanPointNameSource();
void SetPlanPointNameSource(TPointNameManager* manager);

// Point name ranges: single names and from-to pairs separated by commas, walked in order.
class TPointNameRangeManager {
public:
    TPointNameRangeManager();
    void Reset();
    // Appends the ranges of the text; false when a range lacks its last name ("5-"): the ranges
    // read before it stay.
    bool Parse(const std::string& text);
    // The id of the next name of the ranges that the program's point name source knows; false
    // when the ranges are done or the user stops after a long run of names without a point.
    bool NextPoint(std::int32_t& id);

    const std::vector<std::string>& FromNames() const { return from_; }
    const std::vector<std::string>& ToNames() const { return to_; }
    // Names tried in a row without a point before the user is asked whether to stop.
    static constexpr int MissesBeforeQuestion = 1000;

private:
    std::vector<std::string> from_, to_;
    int range_ = -1;
    std::string current_;
    bool descending_ = false;
    int misses_ = 0;
};

// The next and the previous name: the last letter or digit steps, with a carry (9, Z, z) or a
// borrow (0, A, a) to the one before it; characters of more than one byte and other characters are
// passed over. "" steps up to "1"; a name that cannot step down gives "XXXXXXXX".
void IncrementPointName(std::string& name);
void DecrementPointName(std::string& name);
// Names compared as integers when both are, an integer before any other name, else as texts
// without regard to case by the user's locale: negative, 0 or positive.
int ComparePointNames(const std::string& a, const std::string& b);

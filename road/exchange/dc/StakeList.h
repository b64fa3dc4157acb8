#pragma once
// The stakeout point list writer: the points of one cross-section at a time, ordered by offset
// without exact repeats, written as numbered lines for the other maker's collectors (form 1) or
// as data collector records by version (form 0), after the file head of a new file.
#include <functional>
#include <string>

namespace dcw {

struct TStakePoint {
    std::string name;  // at most 14 characters
    double station = 0;
    double offset = 0;
    double elevation = 0;  // null allowed
    double north = 0;
    double east = 0;
    std::string code;  // at most 20 characters
};

inline constexpr unsigned DcNoStakeoutRecordText = 57022;

using TStakePointCallback = std::function<void(const TStakePoint&)>;

// The caller has assigned and opened GetDcTextFile(). False when the writer is open already,
// when a form-0 version has no stakeout record (a message says so) or the projection records
// cannot be copied.
bool StakeListBegin(int form, int writerVersion, const std::string& jobName, TStakePointCallback callback,
                    bool append);
bool StakeListAdd(const TStakePoint& point);
// Writes the last station's points and closes the text file; false when closed or the file
// cannot be closed.
bool StakeListEnd();
void StakeListFlush();
void StakeListInsert(const TStakePoint& point);
// The four unit digits of the numbered-line head.
std::string TdsUnitFlags();
// A scaled value with 4 decimals left-justified in 16 (16 spaces for null).
std::string FormatStakeValue(double value);
// Whether a form-0 writer version index has a stakeout record.
bool StakeVersionSupported(int writerVersion);
// Closed, nothing pending (tests).
void ResetStakeList();

} // namespace dcw

#pragma once
// Satellite by satellite, when each end's receiver tracked a satellite (the [GPS Flags] rows of
// the two observation files), when the engine saw it in the pair's combined observations and when
// the solution used it, as lists of flagged spans clipped to the baseline's time window.
//
// Every source fills a kind 1 and a kind 2 array in lockstep: a new satellite appends one list to
// both, so element i of the two arrays belongs to one satellite, in the order in which the source
// first gives it. Satellites outside 1 to 256 are skipped.
#include "baseline/readers/tTimeSpan.h"
#include "engine/base/tString.h"

#include <cstdint>
#include <vector>

struct EngineList;
struct UsedTracking;
struct TrackingSatellite;

enum tSVSpanSource : int { svsFromFlags = 0, svsToFlags = 1, svsCombined = 2, svsUsed = 3 };

class tBaselineSVData {
public:
    // Takes the window, the names of the points the two files occupy at its start, and the GPS
    // flags of the from file, then of the to file.
    tBaselineSVData(std::int32_t fromFile, std::int32_t toFile, const tTimeSpan& window);
    virtual ~tBaselineSVData() = default;

    // The first list of the satellite in the source's kind 1 array (kind 1) or kind 2 array (any
    // other kind); null when there is none or the source is unknown.
    const tSVSpanList* FindSVSpanList(int source, int kind, int satellite) const;
    // True when the source's array of that kind holds at least one list.
    bool HasSpans(int source, int kind) const;
    // The largest element count of the four GPS-flag arrays.
    int FlagRowCount() const;
    // The satellites of the mask, ascending.
    std::vector<int> SVNumbers() const;
    tTimeSpan Window() const { return window_; }
    bool HasSatellite(int satellite) const;

    tString fromName;
    tString toName;

protected:
    // The arrays of a source: kind 1, kind 2; null for an unknown source.
    tSVSpanListArray* Arrays(int source, int kind);
    const tSVSpanListArray* Arrays(int source, int kind) const;
    // Appends a kind 1 and a kind 2 list of the satellite to the source's arrays.
    void AppendLists(int source, int satellite);
    void SetSatellite(int satellite);
    void LoadGPSFlags(std::int32_t file, int end);

    tTimeSpan window_;
    std::uint32_t mask_[8] = {};
    tSVSpanListArray fromKind1_, fromKind2_;
    tSVSpanListArray toKind1_, toKind2_;
    tSVSpanListArray combinedKind1_, combinedKind2_;
    tSVSpanListArray usedKind1_, usedKind2_;
};

class tBaselineTracking : public tBaselineSVData {
public:
    // The GPS flags, then the combined tracking of the result file and the tracking the solution
    // (number and record-kind switch as the engine counts them) used.
    tBaselineTracking(std::int32_t fromFile, std::int32_t toFile, const tTimeSpan& window, const tString& resultFile,
                      int solution, int kindSwitch);
    ~tBaselineTracking() override = default;

    // The engine's combined tracking list: satellites that meet the window get lists and their
    // mask bit; spans are clipped to the window, and a clipped start sets the engine record's
    // start marker. A null list loads nothing.
    void LoadCombinedTracking(EngineList* list);
    // The used tracking: each span goes to the kind 1 list when its flag has 0x01 and to the
    // kind 2 list when it has 0x10; no window, no mask bit. Null loads nothing.
    void LoadUsedTracking(const UsedTracking* tracking);

    // From the first span of the first list (of the second when there is no first) to the last
    // end of either list; the null span when the satellite has no spans.
    static tTimeSpan SVOverallSpan(const TrackingSatellite& satellite);

private:
    void LoadCombinedTracking(const tString& path);
    void LoadUsedTracking(const tString& path, int solution, int kindSwitch);
};

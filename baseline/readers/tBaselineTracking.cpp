// Satellite tracking of a processed baseline from the GPS flags and the engine's result file.
#include "baseline/readers/tBaselineTracking.h"

#include "baseline-engine/crblsum/procseg.h"
#include "baseline-engine/interface/ferrixres.h"
#include "baseline-engine/phase/ph_tq8.h"
#include "baseline-engine/util/darray.h"
#include "baseline/readers/tGPSFlagColumns.h"
#include "baseline/results/tProcessingQueries.h"
#include "engine/db/tTableRS.h"

namespace baseline_tracking {

// The range matches the satellite mask, 8 words of 32 bits, so a number that passes IsSatellite
// always has a bit in it.
constexpr int kFirstSatellite = 1;
constexpr int kLastSatellite = 256;

bool IsSatellite(int satellite) { return satellite >= kFirstSatellite && satellite <= kLastSatellite; }

tGPSWeekTime EngineTime(const GpsTime& time)
{
    // The cast to 16 bits makes 65535 the highest week that can come out, one below the week of
    // gFarGPSWeekTime.
    return tGPSWeekTime(static_cast<std::uint16_t>(time.week), time.seconds);
}

// The array must not be empty, so callers run AppendLists for the satellite first.
tSVSpanList& LastList(tSVSpanListArray& array) { return array[array.GetSize() - 1]; }

// Merged into the list's last span when the two overlap, else appended.
void MergeOrAppend(tSVSpanList& list, const tFlaggedTimeSpan& span)
{
    if (!list.IsEmpty()) {
        // Only the last span is compared, so records have to come in time order to merge. After
        // 0-10 and 20-30, a span 5-8 would be appended, not joined to the first.
        tFlaggedTimeSpan& last = *(list.end() - 1);
        if (last.Overlaps(span)) {
            last.MergeExtend(span);
            return;
        }
    }
    list.AddTail(span);
}

// The span of a record clipped to the window; false when the two do not meet. clipped tells
// whether the start was moved.
bool ClipToWindow(const tTimeSpan& window, tTimeSpan& span, bool& clipped)
{
    clipped = false;
    // Must come before the clipping: with a window of 1000-2000, a span of 2100-2300 would
    // otherwise end up starting at 2100 and ending at 2000.
    if (!window.Overlaps(span)) return false;
    // Only a moved start is reported, because the break marks belong to the start. In a window of
    // 1000-2000, 900-1500 becomes 1000-1500 with clipped set, while 1500-2300 becomes 1500-2000
    // with clipped false.
    if (span.Start().IsBefore(window.Start())) {
        span.SetStart(window.Start());
        clipped = true;
    }
    if (span.End().IsAfter(window.End())) span.SetEnd(window.End());
    return true;
}

}  // namespace baseline_tracking

// window_ has to be set before the flags are loaded, as each row is clipped to it. Both files set
// bits in the same mask, so the mask holds the satellites of either end.
tBaselineSVData::tBaselineSVData(std::int32_t fromFile, std::int32_t toFile, const tTimeSpan& window)
    : window_(window)
{
    const double at = window_.Start().TotalSeconds();
    fromName = PointAtTime(fromFile, at);
    toName = PointAtTime(toFile, at);
    LoadGPSFlags(fromFile, 0);
    LoadGPSFlags(toFile, 1);
}

tSVSpanListArray* tBaselineSVData::Arrays(int source, int kind)
{
    // Forwards to the const overload so that the choice of array is written once. Casting const
    // away is valid because this object is not const here.
    return const_cast<tSVSpanListArray*>(static_cast<const tBaselineSVData*>(this)->Arrays(source, kind));
}

const tSVSpanListArray* tBaselineSVData::Arrays(int source, int kind) const
{
    const bool first = kind == 1;
    switch (source) {
    case svsFromFlags: return first ? &fromKind1_ : &fromKind2_;
    case svsToFlags: return first ? &toKind1_ : &toKind2_;
    case svsCombined: return first ? &combinedKind1_ : &combinedKind2_;
    case svsUsed: return first ? &usedKind1_ : &usedKind2_;
    default: return nullptr;
    }
}

// The source must be one of the four enumerators, since the pointers from Arrays are used
// unchecked. Adding to both kinds together keeps their indexes in step, even if one list stays
// empty.
void tBaselineSVData::AppendLists(int source, int satellite)
{
    Arrays(source, 1)->Add(tSVSpanList(satellite, 1));
    Arrays(source, 2)->Add(tSVSpanList(satellite, 2));
}

void tBaselineSVData::SetSatellite(int satellite)
{
    if (!baseline_tracking::IsSatellite(satellite)) return;
    const int bit = satellite - 1;
    // Satellite 33 has bit 32, which is bit 0 of word 1; satellite 256 has bit 255, which is bit
    // 31 of word 7.
    mask_[bit / 32] |= 1u << (bit % 32);
}

bool tBaselineSVData::HasSatellite(int satellite) const
{
    if (!baseline_tracking::IsSatellite(satellite)) return false;
    const int bit = satellite - 1;
    return (mask_[bit / 32] >> (bit % 32)) & 1u;
}

const tSVSpanList* tBaselineSVData::FindSVSpanList(int source, int kind, int satellite) const
{
    const tSVSpanListArray* array = Arrays(source, kind);
    if (!array) return nullptr;
    for (int i = 0; i < array->GetSize(); ++i)
        if ((*array)[i].Satellite() == satellite) return &(*array)[i];
    return nullptr;
}

bool tBaselineSVData::HasSpans(int source, int kind) const
{
    const tSVSpanListArray* array = Arrays(source, kind);
    // This counts lists, not spans: a satellite whose rows set neither kind flag still has an
    // empty list and makes this true.
    return array && array->GetSize() > 0;
}

int tBaselineSVData::FlagRowCount() const
{
    int count = 0;
    for (const tSVSpanListArray* array : {&fromKind1_, &fromKind2_, &toKind1_, &toKind2_})
        count = std::max(count, array->GetSize());
    return count;
}

std::vector<int> tBaselineSVData::SVNumbers() const
{
    std::vector<int> numbers;
    for (int satellite = baseline_tracking::kFirstSatellite; satellite <= baseline_tracking::kLastSatellite; ++satellite)
        if (HasSatellite(satellite)) numbers.push_back(satellite);
    return numbers;
}

// Turns the rows of one file into span lists, one pair per satellite, starting a new pair whenever
// the satellite number changes from the row before.
void tBaselineSVData::LoadGPSFlags(std::int32_t file, int end)
{
    using namespace baseline_tracking;
    namespace col = gps_flag_columns;
    const int source = end == 0 ? svsFromFlags : svsToFlags;
    tSVSpanListArray& kind1 = *Arrays(source, 1);
    tSVSpanListArray& kind2 = *Arrays(source, 2);

    tGPSFlagRS rs;
    const _variant_t key(long{file});
    // The order by satellite is essential: if a satellite came back after another one, it would
    // get a second pair of lists, and FindSVSpanList returns only the first.
    rs.OpenWithValues("SELECT * FROM [GPS Flags] WHERE [CDBID]=? ORDER BY [GPS Flags].[SVID], [GPS Flags].[GPSFlagID]",
                      1, &key);
    int previousSatellite = 0;
    int previousType = 0;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        const tGPSFlagTbl& row = rs.RowData();
        const int satellite = col::Satellite(row);
        if (!IsSatellite(satellite)) continue;
        tTimeSpan span(static_cast<std::uint16_t>(row.StartWeek), row.StartSeconds, static_cast<std::uint16_t>(row.StopWeek),
                       row.StopSeconds);
        bool clipped = false;
        // Skipped before any list is made, so a satellite with no row inside the window gets
        // neither lists nor a mask bit from this file.
        if (!ClipToWindow(window_, span, clipped)) continue;
        // The counts describe breaks at the row's own start. A row of 900-1400 with a count of 2
        // in a window from 1000 now starts at 1000, where no break happened, so it gets no mark.
        const int firstCount = clipped ? 0 : col::FirstCount(row);
        const int secondCount = clipped ? 0 : col::SecondCount(row);
        if (satellite != previousSatellite) {
            AppendLists(source, satellite);
            SetSatellite(satellite);
            previousSatellite = satellite;
            previousType = 0;
        }
        if (col::FirstFlag(row)) {
            tFlaggedTimeSpan flagged(span);
            // A break always starts a new span, even when it overlaps the last one; merging would
            // lose its mark.
            if (firstCount > 0) {
                flagged.StartMark = 1;
                LastList(kind1).AddTail(flagged);
            } else {
                MergeOrAppend(LastList(kind1), flagged);
            }
        }
        if (col::SecondFlag(row)) {
            tFlaggedTimeSpan flagged(span);
            // The row's type tells a dual-frequency span (1) from a single-frequency one, as the
            // raw data import writes it: not the second kind, half-cycle phase, which the flags
            // of a file do not record. A change of type still starts a span.
            const int type = col::SecondKindType(row);
            // For rows of type 0 at 1000-1400 and type 1 at 1500-1900 with a count of 2, the first
            // goes through MergeOrAppend and the second is added with a mark. A change of type
            // without a break adds an unmarked span.
            if (secondCount <= 0 && type == previousType) {
                MergeOrAppend(LastList(kind2), flagged);
            } else {
                if (secondCount > 0) flagged.StartMark = 1;
                LastList(kind2).AddTail(flagged);
                previousType = type;
            }
        }
    }
    rs.Close();
}

tBaselineTracking::tBaselineTracking(std::int32_t fromFile, std::int32_t toFile, const tTimeSpan& window,
                                     const tString& resultFile, int solution, int kindSwitch)
    : tBaselineSVData(fromFile, toFile, window)
{
    // The base class has already stored the window and the flag lists. When the engine returns
    // nothing for the result file, those remain and the other lists stay empty.
    LoadCombinedTracking(resultFile);
    LoadUsedTracking(resultFile, solution, kindSwitch);
}

tTimeSpan tBaselineTracking::SVOverallSpan(const TrackingSatellite& satellite)
{
    using baseline_tracking::EngineTime;
    tTimeSpan overall;
    bool started = false;
    for (EngineList* list : {satellite.spans[0], satellite.spans[1]}) {
        // Only the first start and the last end of each list are read, so the spans must be in
        // time order. Lists covering 1000-1400 and 900-1300 give 900-1400.
        const auto* first = static_cast<const TrackingSpan*>(list_first(list, sizeof(TrackingSpan)));
        const auto* last = static_cast<const TrackingSpan*>(list_last(list, sizeof(TrackingSpan)));
        if (!first || !last) continue;
        const tGPSWeekTime start = EngineTime(first->start);
        const tGPSWeekTime end = EngineTime(last->end);
        // A satellite with no first list starts where its second list starts, not at the epoch.
        if (!started) {
            overall = tTimeSpan(start, end);
            started = true;
            continue;
        }
        if (start.IsBefore(overall.Start())) overall.SetStart(start);
        if (end.IsAfter(overall.End())) overall.SetEnd(end);
    }
    return overall;
}

void tBaselineTracking::LoadCombinedTracking(const tString& path)
{
    EngineList* list = ferrix_GetCombinedTracking(path.GetString());
    if (!list) return;
    LoadCombinedTracking(list);
    // The list belongs to the engine's allocator and is released here once the overload has built
    // its own spans from it.
    ferrix_DeleteCombinedTracking(list);
}

void tBaselineTracking::LoadCombinedTracking(EngineList* list)
{
    using namespace baseline_tracking;
    if (!list) return;
    // list_next receives the list but no current record, so the body must not walk this same list.
    // SVOverallSpan and the inner loop touch only the satellite's own span lists.
    for (auto* satellite = static_cast<TrackingSatellite*>(list_first(list, sizeof(TrackingSatellite))); satellite;
         satellite = static_cast<TrackingSatellite*>(list_next(list, sizeof(TrackingSatellite)))) {
        const int number = satellite->sv1;
        if (!IsSatellite(number)) continue;
        const bool anySpans = satellite->spans[0] || satellite->spans[1];
        // A coarse test on the overall span. With spans 100-200 and 3000-3100 and a window of
        // 1000-2000, the satellite passes and gets its mask bit, yet both its lists stay empty.
        if (!anySpans || !window_.Overlaps(SVOverallSpan(*satellite))) continue;
        AppendLists(svsCombined, number);
        SetSatellite(number);
        for (int k = 0; k < 2; ++k) {
            tSVSpanList& target = LastList(*Arrays(svsCombined, k == 0 ? 1 : 2));
            EngineList* spans = satellite->spans[k];
            for (auto* record = static_cast<TrackingSpan*>(list_first(spans, sizeof(TrackingSpan))); record;
                 record = static_cast<TrackingSpan*>(list_next(spans, sizeof(TrackingSpan)))) {
                tTimeSpan span(EngineTime(record->start), EngineTime(record->end));
                bool clipped = false;
                if (!ClipToWindow(window_, span, clipped)) continue;
                // Has to precede the StartMark test, which reads this field. A record that already
                // carries the marker also gets no StartMark, wherever it starts.
                if (clipped) record->clipped_start = 1;
                tFlaggedTimeSpan flagged(span);
                if (record->clipped_start == 0) flagged.StartMark = 1;
                if (k == 1 && record->half_cycle != 0) flagged.KindMark = 1;
                // Spans are added as they come, without merging, so each engine record inside the
                // window keeps its own marks.
                target.AddTail(flagged);
            }
        }
    }
}

void tBaselineTracking::LoadUsedTracking(const tString& path, int solution, int kindSwitch)
{
    UsedTracking* tracking = ferrix_GetUsedTracking(path.GetString(), solution, kindSwitch);
    if (!tracking) return;
    LoadUsedTracking(tracking);
    ferrix_DeleteUsedTracking(tracking);
}

void tBaselineTracking::LoadUsedTracking(const UsedTracking* tracking)
{
    using namespace baseline_tracking;
    if (!tracking || !tracking->entries) return;
    for (int i = 0; i < tracking->count; ++i) {
        const UsedTrackingSv& entry = tracking->entries[i];
        if (!IsSatellite(entry.satellite)) continue;
        // Both lists are added before the arrays are checked, so an entry without span data still
        // has a pair of empty lists.
        AppendLists(svsUsed, entry.satellite);
        tSVSpanList& first = LastList(usedKind1_);
        tSVSpanList& second = LastList(usedKind2_);
        if (!entry.starts || !entry.ends || !entry.kinds) continue;
        for (int j = 0; j < entry.count; ++j) {
            const tFlaggedTimeSpan span(tTimeSpan(EngineTime(entry.starts[j]), EngineTime(entry.ends[j])));
            // The two bits are tested separately: a value of 0x11 puts the span in both lists,
            // 0x10 only in the second.
            if (entry.kinds[j] & 0x01) first.AddTail(span);
            if (entry.kinds[j] & 0x10) second.AddTail(span);
        }
    }
}

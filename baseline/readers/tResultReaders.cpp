// Residual and code kinematic quality readers over the engine's result file readers.
#include "baseline/readers/tResultReaders.h"

#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/interface/ferrixres.h"
#include "baseline-engine/phase/ssf.h"

#include <cstring>

namespace result_readers {

// The cast through sixteen unsigned bits keeps a week that the engine holds as a negative number
// in range: -1 becomes 65535, where a direct conversion to the 32-bit week would give 4294967295.
tGPSWeekTime EngineTime(const GpsTime& time) { return tGPSWeekTime(static_cast<std::uint16_t>(time.week), time.seconds); }

std::FILE* OpenResultFile(const tString& path)
{
    if (path.IsEmpty()) return nullptr;
    return ferrix_OpenFile(path.GetString(), "rb");
}

// Takes the handle by reference and clears it, so closing twice, or destroying a reader after
// Close, does nothing the second time.
void CloseResultFile(std::FILE*& file)
{
    if (file) ferrix_CloseFile(file);
    file = nullptr;
}

// The satellites of the run of residual records that starts at position, as bits from bit 0 for
// satellite 1: the engine's summary counts those records and leaves the satellites to its reader.
void ResidualSatellites(const tString& path, long position, std::uint32_t mask[8])
{
    std::FILE* file = OpenResultFile(path);
    if (!file) return;
    if (std::fseek(file, position, SEEK_SET) == 0) {
        unsigned char image[SSF_MAX_DATA];
        std::int16_t type = 0, length = 0;
        // The read fills type before it is tested. The walk ends at the first failed read or the
        // first record of another type, so a later run of residuals belonging to another solution
        // is not mixed in.
        while (ssf_read_record(file, image, sizeof image, &type, &length) == 0 && type == SSF_RESIDUAL) {
            SsfResidual r{};
            if (ssf_record_in(type, image, length, &r, sizeof r) != 0) break;
            // Satellite 32 sets bit 31 of word 0 and satellite 33 sets bit 0 of word 1. Satellite
            // 0 is skipped because it would give a negative index. Bits are only added, so the
            // caller must pass a zeroed mask.
            if (r.satellite >= 1) mask[(r.satellite - 1) / 32] |= 1u << ((r.satellite - 1) % 32);
        }
    }
    CloseResultFile(file);
}

}  // namespace result_readers

tSolutionType SolutionTypeOfCode(int code)
{
    return code >= 1 && code <= 4 ? static_cast<tSolutionType>(code) : sotUnknown;
}

tSolutionFrequency SolutionFrequencyOfCode(int code)
{
    return code >= 1 && code <= 6 ? static_cast<tSolutionFrequency>(code) : sofUnknown;
}

// ---- tResidualStats

tResidualStats::tResidualStats(const tString& path, int solution, int kindSwitch)
{
    FerrixResidualStats summary;
    std::memset(&summary, 0, sizeof summary);
    position = ferrix_GetResidualStats(path.GetString(), solution, kindSwitch, &summary);
    // Leaves every other member at its default. The empty resultFile also means that a series made
    // from this object cannot be opened.
    if (position < 1) return;
    resultFile = path;
    result_readers::ResidualSatellites(path, position, mask);
    // One code carries both values: the type in the low byte and the frequency above it, so 0x0302
    // gives type 2 and frequency 3.
    solutionType = SolutionTypeOfCode(summary.lastCode & 0xFF);
    frequency = SolutionFrequencyOfCode(summary.lastCode >> 8);
    observableA = summary.lastStage;
    observableB = summary.lastKind6;
    minimumResidual = summary.smallest;
    maximumResidual = summary.largest;
    epochInterval = summary.interval;
    // The start must be set first. SetEnd raises the end to the current start, while SetStart
    // never looks at the end, so the reverse order could leave a start later than the end.
    span.SetStart(result_readers::EngineTime(summary.start));
    span.SetEnd(result_readers::EngineTime(summary.end));
}

int tResidualStats::SVCount() const
{
    int count = 0;
    for (std::uint32_t word : mask) count += __builtin_popcount(word);
    return count;
}

// Counts down over the set bits in satellite order. With satellites 3 and 40 present, n = 1 drops
// to 0 at satellite 3 and to -1 at word 1, bit 7, which returns 32 + 7 + 1 = 40.
int tResidualStats::NthSV(int n) const
{
    if (n < 0) return 0;
    int remaining = n;
    for (int word = 0; word < 8; ++word)
        for (int bit = 0; bit < 32; ++bit)
            if ((mask[word] >> bit) & 1u) {
                if (--remaining < 0) return word * 32 + bit + 1;
            }
    return 0;
}

tResidualSeries tResidualStats::SeriesForSV(int satellite) const
{
    return tResidualSeries(resultFile, position, observableA, observableB, satellite, span.Start(), epochInterval);
}

// ---- tResidualSeries

tResidualSeries::tResidualSeries(const tString& path, long position, int observableA, int observableB, int satellite,
                                 const tGPSWeekTime& base, double interval)
    : resultFile_(path), position_(position), observableA_(observableA), observableB_(observableB),
      satellite_(satellite), base_(base), interval_(interval)
{
}

// The handle is not copied, so each object closes only its own. A failed reopening is not reported
// here and leaves the copy closed, which IsOpen shows.
tResidualSeries::tResidualSeries(const tResidualSeries& other)
    : resultFile_(other.resultFile_), position_(other.position_), observableA_(other.observableA_),
      observableB_(other.observableB_), satellite_(other.satellite_), base_(other.base_), interval_(other.interval_)
{
    if (other.file_) Open();
}

tResidualSeries::~tResidualSeries() { Close(); }

bool tResidualSeries::Open()
{
    Close();
    file_ = result_readers::OpenResultFile(resultFile_);
    return file_ != nullptr;
}

void tResidualSeries::Close() { result_readers::CloseResultFile(file_); }

FerrixResidualCursor* tResidualSeries::First()
{
    if (!file_) return nullptr;
    return ferrix_FirstResidualPosition(file_, position_, satellite_, observableA_, observableB_,
                                        static_cast<int>(base_.Week()), base_.Seconds(), interval_);
}

// A null cursor from First ends the iteration at once, so a loop needs no check of its own. The
// cursor goes in by address because the engine advances it and clears it at the end.
bool tResidualSeries::Next(FerrixResidualCursor*& cursor, FerrixResidual& record)
{
    if (!cursor) return false;
    return ferrix_NextResidual(&cursor, &record) != nullptr;
}

// ---- tCKQualityReader

tCKQualityReader::tCKQualityReader(const tString& path, int solution, int suppress)
{
    FerrixCkQualityStats summary;
    std::memset(&summary, 0, sizeof summary);
    position = ferrix_GetCKQualityStats(path.GetString(), solution, &summary);
    // The summary call has already set position, so it must go back to 0 for IsEmpty to hold when
    // a suppressed solution does have records.
    if (suppress != 0 || position < 1) {
        // Suppressed or without quality records: an empty reader.
        position = 0;
        return;
    }
    resultFile = path;
    unsigned char bytes[sizeof summary];
    // The type, the frequency and the mixed flag are read by byte offset (0, 1 and 4), so they
    // depend on the layout of FerrixCkQualityStats. Only a flag of exactly 1 counts as mixed.
    std::memcpy(bytes, &summary, sizeof summary);
    solutionType = SolutionTypeOfCode(bytes[0]);
    frequency = SolutionFrequencyOfCode(bytes[1]);
    mixedFrequency = bytes[4] == 1;
    maximumRMS = summary.largestFirst;
    maximumRDOP = summary.largestSecond;
    epochInterval = summary.interval;
    span.SetStart(result_readers::EngineTime(summary.start));
    span.SetEnd(result_readers::EngineTime(summary.end));
}

// Members are copied by hand because the handle must not be shared; a new member has to be added
// to this list or copies will hold its default.
tCKQualityReader::tCKQualityReader(const tCKQualityReader& other)
    : solutionType(other.solutionType), frequency(other.frequency), maximumRMS(other.maximumRMS),
      maximumRDOP(other.maximumRDOP), epochInterval(other.epochInterval), span(other.span),
      mixedFrequency(other.mixedFrequency), resultFile(other.resultFile), position(other.position)
{
    if (other.file_) Open();
}

tCKQualityReader::~tCKQualityReader() { Close(); }

bool tCKQualityReader::Open()
{
    Close();
    file_ = result_readers::OpenResultFile(resultFile);
    return file_ != nullptr;
}

void tCKQualityReader::Close() { result_readers::CloseResultFile(file_); }

FerrixCkQualityCursor* tCKQualityReader::First()
{
    if (!file_) return nullptr;
    const tGPSWeekTime start = span.Start();
    // The start and interval of the summary go to the engine with the position, so span and
    // epochInterval must still be as the constructor set them.
    return ferrix_FirstCKQualityPosition(file_, position, static_cast<int>(start.Week()), start.Seconds(),
                                         epochInterval);
}

bool tCKQualityReader::Next(FerrixCkQualityCursor*& cursor, FerrixCkQualityDatum& record)
{
    if (!cursor) return false;
    return ferrix_NextCKQualityData(&cursor, &record) != nullptr;
}

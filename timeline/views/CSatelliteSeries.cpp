/*
 * Opening one of these objects reads a receiver data file from start to end and sorts one
 * satellite's observations into parallel vectors for a chart. The constructors settle the
 * satellite number first, because the read keeps the blocks of that number alone. Week records met
 * along the way maintain a running week, which turns an epoch's time of week into seconds since
 * the first epoch. Flag bits in a block then decide which series gain an entry, and values are
 * pushed together with their time so that they stay aligned. A failed read leaves the series
 * filled up to that point.
 */
#include "timeline/views/CSatelliteSeries.h"

#include "baseline-engine/observations/ephcodec.h"
#include "baseline-engine/observations/ephio.h"
#include "baseline-engine/util/gpstime.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/Cvsvrowobj.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace satellite_series {

// Unix time of the GPS epoch, 6 January 1980, so that weeks and time of week add up to a calendar
// time.
constexpr double kGpsEpochSeconds = 315964800.0;
constexpr double kWeekSeconds = 604800.0;
constexpr double kHalfWeekMs = 302400000.0;
constexpr double kLight = 299792458.0;
constexpr double kL1Hz = 1575420000.0;
constexpr double kL1Wavelength = 0.1902936728;
constexpr double kJump = 50.0;

// The satellite number of an id: its last three characters as a decimal number.
int SatelliteNumber(const char* svid)
{
    // A null id gives 0. With at most three characters the whole id is converted, so "7" gives 7,
    // while "NAV012" gives 12. A tail that starts with a letter gives 0, as atoi stops there.
    if (!svid) return 0;
    const std::size_t n = std::strlen(svid);
    return std::atoi(svid + (n > 3 ? n - 3 : 0));
}

// Copies the bytes out because a field at an arbitrary offset need not be aligned for T. The
// caller must keep offset plus the size of T inside the record.
template <class T>
T At(const EphioRecord& record, int offset)
{
    T value;
    std::memcpy(&value, record.bytes + offset, sizeof value);
    return value;
}

template <class T>
T BlockAt(const EphSvBlock& block, int offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const std::uint8_t*>(&block) + offset, sizeof value);
    return value;
}

// A code-minus-carrier value relative to its level: a jump of more than 50 m starts a new level.
double Relative(double v, double& level)
{
    // The level starts at 0 in the caller. Values 1000, 1003 and 1060 give 0, 3 and 0: the last
    // lies 60 from level 1000 and becomes the new level. The level is not moved by smaller
    // changes, so a slow drift stays visible until it passes the limit.
    if (std::fabs(v - level) > kJump) {
        level = v;
        return 0;
    }
    return v - level;
}

// The types whose records the series use; the others are stepped over unread.
bool Used(std::int16_t type) { return type == 3 || type == 5 || type == 12 || type == 17 || type == 19; }

} // namespace satellite_series

using namespace satellite_series;

CSatelliteSeries::CSatelliteSeries(Cvsvrowobj* row, const std::string& path) : m_pSvRow(row)
{
    std::string file = path;
    // Must precede the read, which filters on this number. Without a row or satellite it stays 0.
    if (row && row->m_pSv) m_nSVNumber = SatelliteNumber(row->m_pSv->GetSVID());
    if (file.empty() && row && row->m_pSurvey && row->m_pSurvey->m_pSurv)
        file = row->m_pSurvey->m_pSurv->GetDataFileName(0);
    m_nResult = ReadDataFile(file);
    if (m_nResult) AfxMessageBox(LoadStr(kReadFailedText), MB_OK);
}

CSatelliteSeries::CSatelliteSeries(int satellite, const std::string& path, int quiet) : m_nSVNumber(satellite)
{
    m_nResult = ReadDataFile(path);
    if (m_nResult && !quiet) AfxMessageBox(LoadStr(kReadFailedText), MB_OK);
}

CSatelliteSeries::~CSatelliteSeries()
{
    for (auto& series : m_Series) series.clear();
    m_Series10Times.clear();
}

short CSatelliteSeries::ReadDataFile(const std::string& path)
{
    m_strPath = path;
    // The timeline's own table: the engine's belongs to its worker thread.
    EphioTable table;
    const int slot = table.open(path.c_str(), "r");
    if (slot < 0) return kCannotOpen;
    std::int16_t type = 0, subtype = 0;
    int status = table.firstHeader(slot, &type, &subtype);
    if (status) {
        table.close(slot);
        return static_cast<short>(status);
    }
    auto record = std::make_unique<EphioRecord>();
    std::int16_t week = 0, level = 0;
    // Weeks since the GPS epoch in 64 bits. It is kept apart from week, which holds the last week
    // taken from a record, because a rollover of the time of week advances running alone.
    std::int64_t running = 0;
    // Marks that no epoch has been seen yet.
    double previous = -1.0;
    double level1 = 0, level2 = 0;
    short result = 0;
    for (;;) {
        if (Used(type)) {
            // The buffer is reused for all records, so it is cleared lest bytes of the previous
            // record be read as fields of this one.
            std::memset(record->bytes, 0, sizeof record->bytes);
            status = table.readRecord(slot, record.get());
            // Leaves the loop with the slot still open; the test after the loop closes it.
            if (status == EPHIO_END) break;
            if (status) {
                table.close(slot);
                return static_cast<short>(status);
            }
            // GPS week records: a record of a lower level does not override a higher one.
            const auto weekRecord = [&](std::int16_t recordLevel, long recordWeek, bool fromRunning, bool strict) {
                // While week is 0 a record of any level is taken. Afterwards strict lets an equal
                // level through, so type 3 records can keep updating one another, whereas for the
                // other types the first record of a level stands.
                if (week != 0 && (strict ? level > recordLevel : level >= recordLevel)) return;
                level = recordLevel;
                if (fromRunning) {
                    if (recordWeek > week) {
                        running += recordWeek - week;
                        week = static_cast<std::int16_t>(recordWeek);
                    }
                } else {
                    week = static_cast<std::int16_t>(recordWeek);
                    running = recordWeek;
                }
            };
            if (type == 3) {
                weekRecord(10, static_cast<long>(At<double>(*record, 2)), true, true);
            } else if (type == 5 && subtype == 1) {
                weekRecord(30, At<std::int32_t>(*record, 16), false, false);
            } else if (type == 12) {
                weekRecord(40, At<std::int16_t>(*record, 14), true, false);
            } else if (type == 19 && subtype == 5) {
                // The decoded receiver time record holds the week in 16 bits, the time after it.
                weekRecord(50, At<std::uint16_t>(*record, 0), false, false);
            } else if (type == 17) {
                const EphRec17& epoch = record->r17;
                const double t = epoch.timeOfWeekMs;
                const double seconds = t * 0.001;
                const double wholeSeconds = std::floor(seconds);
                const double fraction = seconds - wholeSeconds;
                // Captures running by reference, so a call made after the rollover test below
                // already counts the new week.
                const auto whole = [&]() {
                    return static_cast<double>(local_offset_add(static_cast<long>(
                        std::floor(wholeSeconds + static_cast<double>(running) * kWeekSeconds + kGpsEpochSeconds))));
                };
                // Set by the first epoch in the file, before the satellite filter, so series of
                // different satellites read from the same file share one zero.
                if (previous == -1.0) m_nReferenceTime = static_cast<std::int32_t>(whole());
                // A fall of more than half a week is a week rollover: from 604799000 ms to 0
                // advances the week. A smaller step back is taken as an epoch out of order and
                // leaves the week alone.
                if (previous > t && previous - t > kHalfWeekMs) ++running;
                previous = t;
                // The count comes from the file; the limit keeps the loop inside the block array.
                const int count = std::min<int>(epoch.count, EPH_MAX_SV_BLOCKS);
                for (int b = 0; b < count; ++b) {
                    const EphSvBlock& block = epoch.blocks[b];
                    if (block.sv != m_nSVNumber) continue;
                    // The whole seconds first: a fraction added to some 1e9 seconds would lose its digits.
                    const double s = (whole() - static_cast<double>(m_nReferenceTime)) + fraction;
                    m_Series[0].push_back(s);
                    m_Series[11].push_back(block.elevation);
                    m_Series[12].push_back(block.azimuth);
                    m_Series[13].push_back(epoch.clockOffsetMs);
                    const bool fullCycles = (block.flagsA & 0x20) != 0;
                    // The half-cycle case doubles the frequency and halves the wavelength. f is 1
                    // - (kL1Hz / k1)^2 and k3 is 1 - (k1 / kL1Hz)^2: for 1227.6 MHz the ratio is
                    // 1.28333 and f is -0.64694. A change to k1 must therefore be carried into k2,
                    // k3 and f.
                    const double k1 = fullCycles ? 1227600000.0 : 2455200000.0;
                    const double k2 = fullCycles ? 0.2442102134 : 0.122105106;
                    const double k3 = fullCycles ? 0.3928149772305617 : -1.4287400910777532;
                    const double f = fullCycles ? -0.6469444444444445 : 0.5882638888888889;
                    const bool dual = (block.flagsA & 0x01) != 0;
                    const double l1 = block.l1Phase, l2 = block.l2Phase, p1 = block.code;
                    if (!(block.flagsC & 0x01) || (block.flagsA & 0x40)) {
                        // Combining both phases cancels the range and leaves the ionospheric part
                        // of L1 in cycles. It is taken twice below because the ionosphere shifts
                        // code and phase in opposite directions. Without L2 it is 0, and the
                        // ionosphere's drift remains in the series.
                        const double i1 = dual ? (l1 - (kL1Hz / k1) * l2) / f : 0;
                        // The remainder drops whole light-seconds and keeps the sign of the sum.
                        const double v = std::fmod((l1 - 2 * i1) * kL1Wavelength + p1, kLight);
                        m_Series[3].push_back(Relative(v, level1));
                        m_Series[6].push_back(l1 * 1e-6);
                        m_Series[7].push_back(BlockAt<double>(block, 32) * 0.001);
                        m_Series[5].push_back(BlockAt<double>(block, 8));
                        // Pushed once for the four values above, so these series keep equal
                        // lengths.
                        m_Series[1].push_back(s);
                    }
                    if ((block.flagsC & 0x01) && (block.flagsB & 0x20)) {
                        m_Series[10].push_back(BlockAt<double>(block, 72));
                        m_Series10Times.push_back(s);
                    }
                    if (dual) {
                        // The same combination seen from L2; the small factor is 1 / kL1Hz. The L2
                        // code is rebuilt below as the L1 code plus the stored difference.
                        const double i2 = (l2 - k1 * 6.347513678891978e-10 * l1) / k3;
                        const double v = std::fmod((l2 - 2 * i2) * k2 + block.l2CodeDifference + p1, kLight);
                        m_Series[4].push_back(Relative(v, level2));
                        m_Series[9].push_back(l2 * 1e-6);
                        m_Series[8].push_back(BlockAt<double>(block, 48));
                        m_Series[2].push_back(s);
                    }
                }
            }
        }
        status = table.nextHeader(slot, &type, &subtype);
        if (status) {
            table.close(slot);
            // Reaching the end is the normal finish and leaves the result 0; other codes are
            // returned, with the series read so far kept.
            if (status != EPHIO_END) result = static_cast<short>(status);
            break;
        }
    }
    // The header path has closed the slot already and the record path has not, so the slot is
    // tested first.
    if (status == EPHIO_END && table.slot(slot) && table.slot(slot)->file) table.close(slot);
    for (auto& series : m_Series) series.shrink_to_fit();
    m_Series10Times.shrink_to_fit();
    return result;
}

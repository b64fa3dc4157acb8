#pragma once
// The reading side of the conversion library: one walk over a receiver data file that collects
// what the RINEX header needs, the occupations and the ephemerides, and counts the damage it met.
#include "baseline-engine/observations/ephcodec.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vexlor {

struct tOccupation {
    std::string name;             // the station's name (blank: the file's marker name)
    std::string antennaCode;      // the set-antenna note's type code
    std::string antennaSerial;
    long firstEpoch = 0;          // index of the occupation's first epoch in the file
    long epochs = 0;
    double measured = 0.0;
    double corrected = 0.0;
    std::int32_t method = -2;
    bool changed = false;
};

struct tScan {
    std::string path;
    bool haveReference = false;
    EphRec5Reference reference{};
    bool haveReceiver = false;
    EphRec5Receiver receiver{};
    long epochs = 0;
    long skippedEpochs = 0;       // epochs with impossible times
    long damagedBytes = 0;        // bytes stepped over between records
    long badRecords = 0;          // records cut or not decodable
    bool cut = false;             // the last record ends behind the end of the file
    int firstWeek = -1;
    double firstSeconds = 0.0;    // of the first epoch, seconds of week
    double interval = 0.0;        // the most common spacing of the first epochs, 0 unknown
    std::vector<tOccupation> occupations;
    std::vector<BroadcastEphemeris> ephemerides;
    // The first broadcast ionosphere record (type 0): alpha and beta of the model.
    bool haveIonosphere = false;
    double ionosphereAlpha[4] = {};
    double ionosphereBeta[4] = {};
    // The first UTC record (type 1) the conversion from RINEX writes: the navigation header's
    // DELTA-UTC: A0,A1,T,W and LEAP SECONDS. Its body: A0 (s) at 0, A1 (s/s) at 8, the week W at 16
    // and the leap seconds at 24 as doubles, the doubles at 32 to 64 zero, the time T (seconds of
    // week) as an i32 at 72, byte 76 zero and at 77 bit 0 for the four UTC values and bit 1 for the
    // leap seconds. A type 1 record of another shape (a receiver's own) is passed over.
    bool haveUtc = false, haveLeapSeconds = false;
    double utcA0 = 0.0, utcA1 = 0.0;
    long utcT = 0, utcW = 0, leapSeconds = 0;

    bool damaged() const { return cut || damagedBytes > 0 || badRecords > 0; }
};

// A measurement epoch as the observation writer takes it: the times and, of each satellite block
// the record decoder keeps (in its order), the values written.
struct tEpochBlock {
    std::uint8_t sv;
    std::uint8_t flagsA;
    double code;
    double l1Phase;
    double l2Phase;
    double l2CodeDifference;
};

struct tEpoch {
    double timeOfWeekMs = 0.0;
    double clockOffsetMs = 0.0;
    int count = 0;
    tEpochBlock blocks[EPH_MAX_SV_BLOCKS];
};

// Reads an epoch's body (type 17) by the record decoder's rules: fields outside the body read as
// zero, blocks of satellite 0 or above 32 are left out, a block cut by the end of the body and
// everything behind it are dropped.
void decodeEpoch(const std::uint8_t* body, std::int16_t length, tEpoch& epoch);

// Called for every record read, with the record's type and subtype and its decoded form; answers
// false to stop the walk.
using tRecordSink = std::function<bool(int type, int subtype, const EphioRecord& record)>;
// Called now and then with the share of the file read (0 to 100); answers false to stop.
using tWalkProgress = std::function<bool(int percent)>;
// Called for every measurement epoch read in the walk's `values` form; answers false to stop.
using tEpochSink = std::function<bool(const tEpoch& epoch)>;

// How a walk hands out measurement epochs (type 17): decoded records to the record sink; their
// time and clock offset alone (no satellites; the body is read but not decoded) to the record
// sink; or read by decodeEpoch to the epoch sink.
enum class tEpochForm { decoded, timesOnly, values };

enum class tWalkResult { done, cannotOpen, stopped };

// Walks the file's records in order, counting damage into the scan's counters; measurement
// epochs go out in the given form.
tWalkResult walkRecords(const std::string& path, tScan& counters, const tRecordSink& sink,
                        const tWalkProgress& progress, tEpochForm epochs = tEpochForm::decoded,
                        const tEpochSink& epochSink = {});
// The prescan: fills the scan from the file.
tWalkResult scanFile(const std::string& path, tScan& scan, const tWalkProgress& progress);

// The GPS week and seconds of an epoch's time of week (milliseconds), carried across week ends
// from the previous epoch. False for a time that cannot be one.
bool epochTime(double timeOfWeekMs, int& week, double& lastSeconds, double& seconds);

// Trimmed text of a fixed field.
std::string fieldText(const char* field, std::size_t width);

}  // namespace vexlor

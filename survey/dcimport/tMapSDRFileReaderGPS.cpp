// The GPS records of the writing pass: the antenna description with its catalogue lookup, the
// antenna height, base and antenna set-ups, positions, vectors, the survey mode, the kinematic
// intervals and the raw data files the job names.
#include "framework/app/tFlagStore.h"
#include "framework/plan/tFileImport.h"
#include "base/taldrun/Taldrun.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSFile.h"
#include "engine/base/tTime.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "survey/dcimport/tDCFileDBWriter.h"
#include "survey/dcimport/tMapSDRFileReader.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace map_sdr_gps {

constexpr unsigned kInfillNotAllowed = 885;
constexpr unsigned kHeightNeedsDescription = 996;  // %1 line
constexpr unsigned kNoAntennaRecord = 997;
constexpr unsigned kNoBaseSetup = 998;
constexpr unsigned kAntennaNotFound = 999;         // printf-style: name, type, method, three offsets
constexpr unsigned kIntervalEndWithoutStart = 1002;  // %1 line
constexpr unsigned kShortIntervalSaved = 1003;     // %1 set name
constexpr unsigned kShortIntervalName = 1004;      // %1 job's set name, %2 counter
constexpr unsigned kRawFileNotBesideJob = 59575;   // %1 line, %2 name

// Rover points of an interval shorter than this are gathered into a flagged selection set.
constexpr double kShortInterval = 900.0;

// Callers put the decimal text into the %1 and %2 places of the messages, for example a line
// number or the interval counter.
tString Number(long value) { return tString(std::to_string(value)); }

// The comparison is exact, letter case included, so an antenna name that differs from the
// catalogue's in case alone does not match.
bool SameText(const tString& text, const char* name) { return std::strcmp(text, name) == 0; }

// Whether the three distances of a description equal a method's offsets (the description's
// distance2, distance3 and distance1 against the method's first, second and third) within 1 mm.
bool OffsetsMatch(const tSDRRecordCodeE2& r, const tTaldrunMethodRecord& m)
{
    const double given[3] = {r.distance2, r.distance3, r.distance1};
    // One offset out of tolerance is enough to refuse the method: 0.0004 apart still matches,
    // exactly 0.001 apart does not. A null on either side refuses it too, so a description that
    // lacks an offset matches no method.
    for (int i = 0; i < 3; ++i) {
        if (IsNullDouble(given[i]) || IsNullDouble(m.offsets[i])) return false;
        if (!(std::fabs(given[i] - m.offsets[i]) < 0.001)) return false;
    }
    return true;
}

// The first method of the antenna, in method number order from 0, whose offsets match; -1 when none.
int MatchingMethod(const tTaldrunAntennaRecord& antenna, const tSDRRecordCodeE2& r)
{
    tTaldrunMethodRecord m;
    // Method numbers run without gaps from 0, so the first number the catalogue does not know ends
    // the search. The upper bound is the largest value the 16-bit cast below can carry.
    for (int method = 0; method <= 32767; ++method) {
        if (TaldrunMethod(&antenna, static_cast<std::int16_t>(method), &m) != 0) return -1;
        if (OffsetsMatch(r, m)) return method;
    }
    return -1;
}

// A note that starts post-processed infill.
bool IsInfillNote(const tSDRRecordCode13& r)
{
    // Sub-code and text are both compared in upper case. A note "si" with the text "Postprocessed
    // infill started 10:15" therefore counts, while the same text under another sub-code does not.
    const tString sub = r.subCode.Upper();
    if (sub != "SI" && sub != "SN") return false;
    const std::string text = r.text.Upper().str();
    return text.find("POSTPROCESSED INFILL STARTED") != std::string::npos ||
           text.find("INFILL SYSTEM ADOPTED") != std::string::npos;
}

// A raw data file name the job may give: a plain file name beside the job, no path and no "..".
bool IsPlainFileName(const tString& name)
{
    if (name.IsEmpty() || !tOSFile::ValidFormat(name)) return false;
    // Two dots in a row are refused wherever they stand, so a name such as "a..b" is turned down
    // as well.
    return std::string(name.str()).find("..") == std::string::npos;
}

// The path as it stands on disk when a file of its name in another letter case is there.
tString OnDisk(const tString& path)
{
    namespace fs = std::filesystem;
    // The error code overloads keep an unreadable folder from throwing. The loop then ends at once
    // and the path is returned as it was given, as it also is when no entry matches.
    std::error_code error;
    if (fs::exists(fs::path(path.str()), error)) return path;
    const tString folder = tOSFile::GetDir(path), wanted = tOSFile::GetFile(path).Upper();
    for (fs::directory_iterator it(fs::path(folder.IsEmpty() ? "." : folder.str()), error), end; !error && it != end;
         it.increment(error)) {
        const tString name(it->path().filename().string());
        if (name.Upper() == wanted && it->is_regular_file(error)) return tOSFile::Join(folder, name);
    }
    return path;
}

} // namespace map_sdr_gps

// Puts the antenna and interval state back to that of a job with nothing read yet. Method -1
// stands for no method, and the antenna counts as not found until a description is looked up. The
// old description's distances may stay, since OnRecord57 uses them only once
// antennaDescriptionSeen_ is set again.
void tMapSDRFileReader::ResetGPSState()
{
    antennaHeight_ = 0.0;
    antennaType_ = 0;
    measurementMethod_ = -1;
    antennaDescription_.number1 = 0;
    antennaDescription_.digit1 = 0;
    antennaRecordSeen_ = 0;
    antennaDescriptionSeen_ = 0;
    antennaNotFound_ = 1;
    baseSetupSeen_ = 0;
    intervalStart_ = 0.0;
    intervalCounter_ = 0;
}

void tMapSDRFileReader::WGSToECEF(double latitude, double longitude, double height, double xyz[3])
{
    // The result is set to null first, so the early return for a null latitude, longitude or
    // height leaves all three components null. OnRecord54 relies on this to recognise an unknown
    // position.
    xyz[0] = xyz[1] = xyz[2] = kNullDouble;
    if (IsNullDouble(latitude) || IsNullDouble(longitude) || IsNullDouble(height)) return;
    tTolvarWorldCoord coord(-1L);
    coord.AsWGS(tLLH(latitude, longitude, height), kNullDouble);
    const tECEF ecef = coord.AsECEF();
    xyz[0] = ecef.X();
    xyz[1] = ecef.Y();
    xyz[2] = ecef.Z();
}

// ---- Antennas

bool tMapSDRFileReader::LookUpAntenna(tSDRRecordCodeE2& r) const
{
    using namespace map_sdr_gps;
    const std::string group = antennaGroup_.str();
    tTaldrunAntennaRecord antenna;
    tTaldrunMethodRecord method;
    // This branch replaces the old number by the catalogue's type number, then takes the name and
    // default method from the antenna of that type. The offsets are not compared here, so the
    // method rests on the catalogue alone.
    if (r.digit1 == -2) {
        // An older description names the antenna by a number of its own.
        std::int16_t type = 0;
        const std::int16_t old = static_cast<std::int16_t>(r.number1);
        if (TaldrunTypeOfOldNumber(&type, &old, 1) != 0) return false;
        r.number1 = type;
        antenna.typeNumber = type;
        if (TaldrunFindAntenna(group.c_str(), kTaldrunByNumber, &antenna) != 0) return false;
        r.text3 = tString(antenna.name);
        r.digit1 = antenna.defaultMethod;
        return true;
    }
    // The range test comes before the cast: 65537, for instance, would otherwise shrink to 1 in 16
    // bits and find an unrelated antenna.
    if (r.number1 >= 0 && r.number1 <= 32767 &&
        TaldrunAntennaOfType(static_cast<std::int16_t>(r.number1), &antenna) == 0) {
        // No method given: the antenna of the number is enough.
        if (r.digit1 == -1) return true;
        // The given method is kept only when its offsets agree with the description's. Otherwise
        // the offsets decide, and the first method that has them replaces the given number. When
        // none has them, the search goes on by name.
        if (TaldrunMethod(&antenna, static_cast<std::int16_t>(r.digit1), &method) == 0 && OffsetsMatch(r, method))
            return true;
        const int matching = MatchingMethod(antenna, r);
        if (matching >= 0) {
            r.digit1 = matching;
            return true;
        }
    }
    // By name within the project's antenna group.
    std::int16_t index = 0;
    // Reached when the type number is unknown or none of its methods fits. The group is walked
    // from index 0, and the first antenna with the description's name is taken.
    bool named = false;
    while (TaldrunNextAntenna(group.c_str(), &index, &antenna) == 0)
        if (SameText(r.text3, antenna.name)) {
            named = true;
            break;
        }
    if (!named) return false;
    if (TaldrunMethod(&antenna, static_cast<std::int16_t>(r.digit1), &method) != 0) return false;
    // The number is changed before the offsets have been checked, so a lookup that then returns
    // false leaves the record half altered. Callers must pass a copy, as OnRecordE2 does.
    r.number1 = antenna.typeNumber;
    if (OffsetsMatch(r, method)) return true;
    const int matching = MatchingMethod(antenna, r);
    if (matching < 0) return false;
    r.digit1 = matching;
    return true;
}

// This record carries the same antenna description under another code. It is copied field by field
// and handed on, so that lookup, error report and stored state are the same for both kinds.
void tMapSDRFileReader::OnRecord61(tSDRRecordCode61& r)
{
    tSDRRecordCodeE2 e2;
    e2.subCode = r.subCode;
    e2.text1 = r.text1;
    e2.text2 = r.text2;
    e2.text3 = r.text3;
    e2.text4 = r.text4;
    e2.number1 = r.number1;
    e2.digit1 = r.digit1;
    e2.distance1 = r.distance1;
    e2.distance2 = r.distance2;
    e2.distance3 = r.distance3;
    OnRecordE2(e2);
}

void tMapSDRFileReader::OnRecordE2(tSDRRecordCodeE2& r)
{
    // The lookup works on a copy: a failed one leaves the antenna values as the file gave them.
    tSDRRecordCodeE2 looked = r;
    const bool found = LookUpAntenna(looked);
    if (found) r = looked;
    // OnRecord57 reads this flag to decide whether the height can be stored with a method number
    // or has to be reduced with the description's own offsets.
    antennaNotFound_ = found ? 0 : 1;
    if (!found && reporter_) {
        const tString format(LoadStr(map_sdr_gps::kAntennaNotFound));
        const char* name = r.text3;
        // The first call only measures the text and the second writes it. The two argument lists
        // must stay identical, and the buffer needs one more character for the terminating zero.
        const int n = std::snprintf(nullptr, 0, format, name, static_cast<int>(r.number1), static_cast<int>(r.digit1),
                                    r.distance1, r.distance2, r.distance3);
        if (n >= 0) {
            std::vector<char> text(static_cast<std::size_t>(n) + 1);
            std::snprintf(text.data(), text.size(), format, name, static_cast<int>(r.number1),
                          static_cast<int>(r.digit1), r.distance1, r.distance2, r.distance3);
            reporter_->Error(text.data(), CurrentLineNumber(), CurrentRecordKind());
        }
    }
    // The description is kept even when the lookup failed, because its three distances are then
    // the only means of reducing a measured height.
    antennaDescription_ = r;
    antennaDescriptionSeen_ = 1;
}

// Sets the height, type and method that the following set-ups, positions and vectors are stored
// with. With a known antenna the height stays as measured and the method number goes with it. With
// an unknown one the height is reduced here and no method is stored.
void tMapSDRFileReader::OnRecord57(tSDRRecordCode57& r)
{
    // A record without a height changes nothing: the previous height stays in force and the
    // antenna record does not count as seen.
    if (IsNullDouble(r.distance1)) return;
    antennaRecordSeen_ = 1;
    std::int32_t choice = r.choice1;
    if (choice != 0 && !antennaDescriptionSeen_)
        Report(true, map_sdr_gps::kHeightNeedsDescription, map_sdr_gps::Number(CurrentLineNumber()));
    // Example: a height of 1.800 with a nonzero choice and an antenna not in the catalogue is
    // reduced with the three distances, then stored with method -1. If the reduction fails, 1.800
    // itself is kept.
    if (antennaDescriptionSeen_ && antennaNotFound_) {
        antennaHeight_ = r.distance1;
        if (choice != 0) {
            const double distances[3] = {antennaDescription_.distance2, antennaDescription_.distance3,
                                         antennaDescription_.distance1};
            double height = kNullDouble;
            if (TaldrunHeightFromDescription(r.distance1, &height, distances) == 0) antennaHeight_ = height;
        }
        // Clearing the choice makes the method below -1. A method number kept beside a height that
        // is already reduced would ask for a second reduction.
        choice = 0;
    } else {
        antennaHeight_ = r.distance1;
    }
    antennaType_ = antennaDescription_.number1;
    // A zero choice also gives -1, even when the description names a method, so the height is
    // stored without one.
    measurementMethod_ = choice != 0 ? antennaDescription_.digit1 : -1;
}

void tMapSDRFileReader::OnRecord82(tSDRRecordCode82& r)
{
    if (!OVAtLeast750()) {
        // The flag outlives this record: OnRecord73 reads it for the set-ups that follow, until
        // another record with digit 3 or 4 changes it. Other digits leave it alone.
        if (r.digit1 == 4) antennaMethodFlag_ = 0;
        if (r.digit1 == 3) antennaMethodFlag_ = 1;
    }
    if (r.digit1 == 1 && !infillCapable_) Report(true, map_sdr_gps::kInfillNotAllowed);
}

void tMapSDRFileReader::CheckInfillNote(const tSDRRecordCode13& r)
{
    if (OVAtLeast650() || infillCapable_) return;
    if (map_sdr_gps::IsInfillNote(r)) Report(true, map_sdr_gps::kInfillNotAllowed);
}

// ---- Set-ups, positions and vectors

void tMapSDRFileReader::OnRecord73(tSDRRecordCode73& r)
{
    // Held terrestrial observations are written before the current point changes; the handlers for
    // positions and vectors below begin the same way.
    terrObsWriter_.Flush();
    MakeCurrent(r.pointId);
    std::int32_t type = antennaType_, method = measurementMethod_;
    // With the flag cleared, type 12 and method 3 are stored as type 0 and method 0. A method of
    // -1 stays -1, so that "no method" is not turned into method 0.
    if (!antennaMethodFlag_) {
        type = 0;
        method = measurementMethod_ == -1 ? -1 : 0;
    }
    if (dbWriter_) dbWriter_->SetOccupation(r.pointId, antennaHeight_, type, method);
    baseSetupSeen_ = 1;
    if (!antennaRecordSeen_) Report(true, map_sdr_gps::kNoAntennaRecord);
}

// Stores a base in three steps: the occupation with the antenna state in force, the position
// through OnRecord66, and the Earth-centred position that later 54 records are subtracted from.
void tMapSDRFileReader::OnRecord53(tSDRRecordCode53& r)
{
    terrObsWriter_.Flush();
    MakeCurrent(r.pointId);
    if (dbWriter_) dbWriter_->SetOccupation(r.pointId, antennaHeight_, antennaType_, measurementMethod_);
    baseSetupSeen_ = 1;
    if (!antennaRecordSeen_) Report(true, map_sdr_gps::kNoAntennaRecord);

    // The base's position as a position record of its own: the base record's sub-code is not a
    // position's (an "FD" there would drop the base's position).
    tSDRRecordCode66 position;
    position.pointId = r.pointId;
    position.angle1 = r.angle1;
    position.angle2 = r.angle2;
    position.distance1 = r.distance1;
    position.code = r.code;
    position.digit1 = r.digit1;
    position.digit2 = r.digit2;
    position.distance2 = position.distance3 = 0.0;
    tStakeOutList none;
    OnRecord66(position, nullptr, nullptr, nullptr, none);

    // This runs whether or not OnRecord66 accepted the point, so vectors can still be formed from
    // a base whose position was not written. A null angle or height makes the base position null
    // again.
    WGSToECEF(r.angle1, r.angle2, r.distance1, basePosition_);
}

void tMapSDRFileReader::OnRecord66(tSDRRecordCode66& r, tSDRRecordCode62* group62, tSDRRecordCode59* group59,
                                   tSDRRecordCode60*, tStakeOutList& list)
{
    terrObsWriter_.Flush();
    MakeCurrent(r.pointId, &list);
    if (!AcceptPoint(r.digit2, r.pointId.name)) return;
    ApplyAntennaSetupClass(r.digit2, r.pointId.name);
    if (!dbWriter_) return;
    long pointId = 0;
    // Decides whether the record is stored as a coordinate or as a solution with antenna data.
    // Digit 2 with sub-code "BA" and a zero antenna height gives a coordinate; the same record
    // under a height of 1.8 gives a solution. Digits 1 and 5 give a coordinate at any height.
    const bool atMark = r.digit1 == 1 || r.digit1 == 5 ||
                        (antennaHeight_ == 0.0 && (r.digit1 == 2 || r.digit1 == 7) &&
                         (IsAntennaSetupPoint(r.pointId.name) || r.subCode == "BA"));
    if (atMark)
        dbWriter_->WritePositionAsGeodeticCoordinate(r, pointId, antennaHeight_, antennaType_, measurementMethod_);
    else
        dbWriter_->WritePositionSolution(r, pointId, antennaHeight_, antennaType_, measurementMethod_, group62, group59);
    // The id stays 0 unless the writer sets it, and a zero id is not passed on to the calibration
    // pairs.
    if (pointId != 0 && calibrationPoints_)
        calibrationPoints_->SetFirstPointRecordId(r.pointId.name, static_cast<std::int32_t>(pointId));
    if (!antennaRecordSeen_ && IsExtendedFormat()) Report(true, map_sdr_gps::kNoAntennaRecord);
}

// Turns a rover position into a vector from the last base and passes it to OnRecord67. The
// stake-out list is not given to MakeCurrent here, but travels on to OnRecord67, which hands it
// over.
void tMapSDRFileReader::OnRecord54(tSDRRecordCode54& r, tSDRRecordCode62* group62, tSDRRecordCode59* group59,
                                   tSDRRecordCode60* group60, tStakeOutList& list)
{
    terrObsWriter_.Flush();
    MakeCurrent(r.pointId);
    if (!AcceptPoint(r.digit2, r.pointId.name)) return;
    double rover[3];
    WGSToECEF(r.angle1, r.angle2, r.distance1, rover);
    tSDRRecordCode67 vector;
    vector.subCode = r.subCode;
    vector.pointId = r.pointId;
    vector.code = r.code;
    vector.digit1 = r.digit1;
    vector.digit2 = r.digit2;
    // A vector from a base whose position is not known has no components.
    double* components[3] = {&vector.distance1, &vector.distance2, &vector.distance3};
    // Each component is rover minus base: 4000120.5 less 4000000.0 gives 120.5. Because both
    // positions are null as a whole or not at all, a missing one leaves no component.
    for (int i = 0; i < 3; ++i)
        *components[i] = IsNullDouble(rover[i]) || IsNullDouble(basePosition_[i]) ? kNullDouble
                                                                                 : rover[i] - basePosition_[i];
    vector.distance4 = r.distance2;
    vector.distance5 = r.distance3;
    OnRecord67(vector, group62, group59, group60, list);
}

void tMapSDRFileReader::OnRecord67(tSDRRecordCode67& r, tSDRRecordCode62* group62, tSDRRecordCode59* group59,
                                   tSDRRecordCode60* group60, tStakeOutList& list)
{
    terrObsWriter_.Flush();
    MakeCurrent(r.pointId, &list);
    if (!AcceptPoint(r.digit2, r.pointId.name)) return;
    // A vector needs a base set-up earlier in the job, from a 73 or 53 record. Without one it is
    // reported and dropped, though the point has already become current.
    if (!baseSetupSeen_) {
        Report(true, map_sdr_gps::kNoBaseSetup);
        return;
    }
    tDCFileDBWriter::NormaliseClasses(r.digit1, r.digit2);
    if (!dbWriter_) return;
    long roverPointId = 0;
    // The interval set goes along so that the rover points of a running interval can be gathered;
    // it is null while no interval is open. A zero result means no observation was written, and
    // the calibration step is skipped.
    const long roverObs = dbWriter_->WriteVector(roverPointId, r, antennaHeight_, antennaType_, measurementMethod_,
                                                 group62, group59, group60, intervalSet_);
    if (roverObs == 0) return;
    if (calibrationPoints_)
        calibrationPoints_->SetFirstPointRecordId(r.pointId.name, static_cast<std::int32_t>(roverPointId));
    if (!antennaRecordSeen_) Report(true, map_sdr_gps::kNoAntennaRecord);
}

// ---- Kinematic intervals and raw data files

void tMapSDRFileReader::OnRecord71(tSDRRecordCode71& r)
{
    using namespace map_sdr_gps;
    const double time = r.gpsTime.IsNull() ? kNullDouble : r.gpsTime.Time().Seconds();
    if (r.digit1 >= 1 && r.digit1 <= 3) {
        // A new start drops a set still open, with the points gathered so far, and begins an empty
        // one.
        delete intervalSet_;
        intervalSet_ = new tSelectionSet;
        intervalStart_ = time;
        return;
    }
    if (r.digit1 != 4) return;
    if (!intervalSet_) {
        Report(true, kIntervalEndWithoutStart, Number(CurrentLineNumber()));
        return;
    }
    // Starting at 1000 s, an end at 1600 s gives 600 and the set is saved; an end at 1900 s gives
    // 900, which is not shorter than the limit. A null time at either end makes the length
    // unknown, so nothing is saved.
    if (intervalSet_->IsEmpty() || IsNullDouble(time) || IsNullDouble(intervalStart_) ||
        !(time - intervalStart_ < kShortInterval))
        return;
    const tString jobName = dbWriter_ ? dbWriter_->SelectionSetName() : tString();
    tString name;
    // The counter rises until the name is unused, and it is not set back between intervals. If the
    // names with 1 and 2 exist, this set gets 3 and the search for the next one begins at 4.
    do {
        ++intervalCounter_;
        name = tString(LoadStr(kShortIntervalName)).Replace("%1", jobName).Replace("%2", Number(intervalCounter_));
    } while (tSelectionSet::Exists(name));
    // The set is saved under its new name, and its points are then flagged with that same name.
    intervalSet_->SaveToDatabase(tSelectionSet::ID(name), 1);
    const tSelectionSet flagged(*intervalSet_);
    tFlagStore::SetFlags(flagged, tFlag(name, 1));
    delete intervalSet_;
    intervalSet_ = nullptr;
    Report(false, kShortIntervalSaved, name);
}

void tMapSDRFileReader::OnRecord72(tSDRRecordCode72& r)
{
    const tString name = r.text1.Strip(tString::StripBoth, " ", true);
    if (!map_sdr_gps::IsPlainFileName(name)) {
        // Only a file beside the job is imported with it: a path could reach any file.
        Report(true, map_sdr_gps::kRawFileNotBesideJob, map_sdr_gps::Number(CurrentLineNumber()), name);
        return;
    }
    // The job's own folder is put in front and the extension becomes DAT, so "base01.raw" is
    // looked for as "base01.DAT". OnDisk then settles the letter case, for example where the file
    // is stored as "BASE01.dat".
    tString path = tOSFile::Join(tOSFile::GetDir(fileName_), name);
    tOSFile::NewExtension(path, "DAT");
    importWriter_.AddRawFile(map_sdr_gps::OnDisk(path));
}

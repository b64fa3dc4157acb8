// The import of an M5 job file: the passes over its lines and the main pass that writes the
// records.
#include "survey/m5/tZeissM5FileReader.h"

#include "framework/plan/tFileImport.h"
#include "engine/base/TempHeap.h"
#include "platform/com/ComBase.h"
#include "survey/m5/tZeissM5ImportWriter.h"

#include <cstring>
#include <exception>
#include <sys/stat.h>

namespace m5driver {

using namespace m5format;

// Numbers of message texts: the first two go to Error, the third is loaded by Import for its
// failure message.
constexpr unsigned kNoLastStation = 61402;
constexpr unsigned kNoStationYet = 61394;
constexpr unsigned kImportFailed = 61418;

// A negative kind must be stopped here, before it is used as an index into the table.
bool Starts(int kind) { return kind >= 0 && kTextKinds[kind].startsProgram; }

} // namespace m5driver

// Returns 0 when all lines were handled, 1 when Prepare declines or the user cancels, and 2 when
// the lines can't be loaded or an exception ends the writing. The options are copied first, so the
// import defaults applied below never reach the caller's record.
int tZeissM5FileReader::Import(const std::string& path, const tZeissM5FileOptions& given)
{
    options = given;
    warningCount = 0;
    lines.clear();
    if (!LoadLines(path)) return 2;
    ScanInstrument();
    // A K500 instrument's point lines carry the number right-justified in characters 1 to 19 of
    // the information field; a file of a Quenby receiver keeps the layout of the record.
    if (subKind != 1 && subKind != 3) tZeissM5FileOptions::ApplyImportDefaults(options);
    if (!Prepare()) return 1;
    // Has to come before the main pass, which looks ahead and skips by line index and so needs the
    // final order.
    ReorderLines();
    struct stat st {};
    // The size serves only the progress display; if stat fails it is 0 and the import goes on.
    const long long size = ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
    bool cancelled = false;
    std::string reason;
    try {
        writer_->Begin();
        const bool done = MainPass(size, cancelled);
        // What was written stays, also when the user cancelled.
        writer_->Finish();
        if (done) return 0;
        return cancelled ? 1 : 2;
    } catch (const _com_error& e) {
        // The COM error's own description is preferred, and the general message for its code
        // stands in when that is empty.
        const tString description = static_cast<const char*>(e.Description());
        reason = description.IsEmpty() ? std::string(e.ErrorMessage()) : description.str();
    } catch (const std::exception& e) {
        reason = e.what();
    }
    // Reached only after an exception; a pass that ends normally or is cancelled goes through
    // Finish instead.
    writer_->Abandon();
    if (reporter_) {
        std::string text = LoadStr(m5driver::kImportFailed);
        const std::size_t at = text.find("%1");
        if (at != std::string::npos) text.replace(at, 2, reason);
        reporter_->Error(text, -1, -1);
    }
    return 2;
}

// Prepares the state for a new station. Station mode then stays on until CompleteStation ends it,
// which lets MainPass treat the lines between as belonging to the station.
void tZeissM5FileReader::StartStation(int kind)
{
    stationScale = 1.0;
    ResetStation(true);
    ResetOrientation(true);
    ResetReference();
    stationMode = true;
    traverse = kind == 40 || kind == 43;
    orientationOnly = kind == 28 || kind == 4 || kind == 5;
    if (orientationOnly) orientation.angle = 0.0;
    stationWritten = false;
    knownStation = kind == 22 || kind == 2;
    // These two kinds go on from the last station: its point is written again and station mode
    // ends at once. Without a last station the error is reported and station mode stays on.
    if (kind == 4 || kind == 5) {
        if (lastStationName.empty()) {
            Error(m5driver::kNoLastStation);
        } else {
            WriteLastStationPoint();
            stationMode = false;
        }
    }
}

void tZeissM5FileReader::WriteLastStationPoint()
{
    writer_->WritePoint(lastStationName, std::string(), std::string(), lastStation.east, lastStation.north,
                        lastStation.elevation, 2);
}

void tZeissM5FileReader::CompleteStation()
{
    // Kept before StationPass and the resets below, so that later observations refer to this
    // station even when no station record is written.
    lastStationName = pointName;
    lastStation = station;
    lastStation.name = pointName;
    StationPass();
    // StartStation clears this flag, so station, backsight and references are written only if it
    // has been set since. The station comes first, as the other two belong to it.
    if (stationWritten) {
        writer_->BeginStation(pointName, pointCode, station.instrumentHeight);
        writer_->WriteBacksight(pointName, orientation.backsightName, orientation.backsightAngle, orientation.second,
                                orientation.face);
        FlushReferences(pointName);
    }
    stationMode = false;
    ResetStation(false);
    ResetOrientation(false);
    ResetReference();
}

// Each turn decodes a line, updates the program state, gathers values into the station, reference,
// observation, coordinate, stake-out and offset members, and writes those marked as defined.
// Several cases advance i themselves to use up following lines. The result is false only when the
// user cancels.
bool tZeissM5FileReader::MainPass(long long fileSize, bool& cancelled)
{
    using namespace m5format;
    Reset();
    // Taken right after Reset, so no coordinates of an earlier import remain as the last station.
    lastStation = station;
    const int n = static_cast<int>(lines.size());
    bool pending = false;
    for (int i = 0; i < n; ++i) {
        if (progress_) {
            if (n != 0) {
                // Estimates the bytes done from an average line length: 10000 bytes in 400 lines
                // gives 25 a line, so 2500 at i = 100.
                progress_->Progress(fileSize / n * i);
                progress_->Refresh();
            }
            if (progress_->CancelPressed()) {
                cancelled = true;
                return false;
            }
        }
        intersection = false;
        lookAhead2 = false;
        // A reference to the member, so every further DecodeLine in this turn replaces what l
        // shows.
        tM5Line& l = current;
        DecodeLine(lines[static_cast<std::size_t>(i)], l);
        // Stays the kind of the line that began the turn, even when l is decoded again from a
        // later one; the values and the tests further down rely on that.
        int kind = l.textKind;
        if (m5driver::Starts(kind)) {
            program = kind;
            programIgnored = kTextKinds[kind].ignored != 0;
            lookAhead1 = false;
        }
        // An ignored program swallows its lines until another program starts; kinds 0 and 30 still
        // get through.
        if (kind != 0 && kind != 30 && programIgnored) {
            intersection = false;
            pending = false;
            continue;
        }
        bool done = false;
        switch (kind) {
        case 1: case 2: case 4: case 5: case 20: case 22: case 23: case 28: case 40: case 43:
            StartStation(kind);
            // The heading line of these kinds has no contents to decode, so the turn ends here.
            done = kind == 28 || kind == 4 || kind == 5;
            break;
        case 3:
            // With i at 10 this decodes index 13 in place of the heading and passes over 11 and
            // 12.
            if (LineHasType(i + 3, vtZ) && !CoordinateLineAt(i + 3)) {
                i += 3;
                DecodeLine(lines[static_cast<std::size_t>(i)], l);
            }
            break;
        case 8:
            ResetStakeOut();
            ResetLinePoints(true);
            break;
        case 11: case 57:
            // A point-to-line program whose lines reach a station starts its line points afresh.
            if (kind == 57 && StationAhead(i + 1)) ResetLinePoints(true);
            ResetLineOffset();
            lookAhead1 = true;
            break;
        case 12: case 13:
            // The last station serves as an end of the line, A for kind 12 and B for kind 13. The
            // reset comes first, or it would wipe the name and elevation just set.
            if (program == 11 || program == 8) {
                ResetLinePoints(true);
                ResetStakeOut();
                (kind == 12 ? linePoints.aName : linePoints.bName) = lastStationName;
                (kind == 12 ? linePoints.aElevation : linePoints.bElevation) = lastStation.elevation;
                linePoints.defined = true;
            }
            break;
        case 17: case 35: case 36: intersection = true; break;
        case 37:
            if (SamePointAhead(i)) {
                i += 3;
                DecodeLine(lines[static_cast<std::size_t>(i)], l);
            }
            break;
        case 42:
            if (!traverse && CoordinateLineAt(i + 1)) {
                ++i;
                done = true;
            }
            break;
        case 44: case 45:
            ++i;
            done = true;
            break;
        case 62: {
            // Counts the polar lines that follow and skips them all: three of them move i by 3,
            // and the loop's own step goes to the line after. With none, the line itself is
            // decoded as usual.
            int k = 0;
            while (PolarLineAt(i + 1 + k)) ++k;
            if (k > 0) {
                i += k;
                done = true;
            }
            break;
        }
        default: break;
        }
        if (done) continue;

        // The line's contents.
        if (!l.point) {
            // A sighting without a point name gets a made-up one during station setup; the counter
            // keeps these names apart.
            if (stationMode && IsPolarLine(l.types)) {
                pointName = "BS" + std::to_string(backsightCounter++);
                pointCode.clear();
                pointDescription.clear();
            }
        } else {
            SplitPointIdentification(l.info, pointName, pointCode, pointDescription);
            if (program == 11 || program == 8) {
                if (pointName == "A") { linePoints.aName = pointName; linePoints.defined = true; }
                if (pointName == "B") { linePoints.bName = pointName; linePoints.defined = true; }
            }
            if (pending && !intersection && IsLocatedLine(l.types, LineProgram())) {
                // The point line repeats the measurement of the text line before it.
                pending = false;
                continue;
            }
        }
        // lookAhead1 is set by the heading of kind 11 or 57 and lasts over turns, while lookAhead2
        // holds for this turn only. So just the first reduced line after the heading is treated
        // specially, and in program 57 it supplies the offset point's name.
        if (IsReducedLine(l.types) && LineProgram() && !lookAhead2 && lookAhead1) {
            lookAhead1 = false;
            lookAhead2 = true;
            if (program == 57)
                SplitPointIdentification(l.info, linePoints.offsetName, linePoints.offsetCode,
                                         linePoints.offsetDescription);
        }
        // Each value is decoded together with the types of the other two blocks, taken in a
        // circle: block 0 sees 1 and 2, block 1 sees 2 and 0, block 2 sees 0 and 1.
        if (!IsIgnoredShape(l.types))
            for (int b = 0; b < 3; ++b)
                DecodeValue(kind, l.types[b], l.values[b], l.point, l.types[(b + 1) % 3], l.types[(b + 2) % 3]);
        // An object height: the angles to the object, then its measurement with a distance on a
        // line of the same name, which completes the observation.
        if ((program == 9 || program == 38) && IsAnglesOnlyLine(l.types) && SamePointWithShape(i + 1, pointName, 1) &&
            (LineHasType(i + 1, vtSD) || LineHasType(i + 1, vtD))) {
            // Advancing i keeps the loop from visiting this line again. The name and code stay
            // those of the first line, and the values of both are gathered before anything is
            // written.
            ++i;
            DecodeLine(lines[static_cast<std::size_t>(i)], l);
            for (int b = 0; b < 3; ++b)
                DecodeValue(kind, l.types[b], l.values[b], l.point, l.types[(b + 1) % 3], l.types[(b + 2) % 3]);
        }
        // A staked point's differences follow its measurement on lines of the same name.
        if ((program == 7 || program == 8 || program == 39) && l.point)
            while ((IsPolarLine(l.types) || IsDifferenceLine(l.types)) && i + 1 < n &&
                   SamePointWithShape(i + 1, pointName, 2)) {
                // The loop condition looks at the line just decoded, so the run ends at the first
                // one that is neither polar nor a difference line.
                ++i;
                DecodeLine(lines[static_cast<std::size_t>(i)], l);
                for (int b = 0; b < 3; ++b)
                    DecodeValue(kind, l.types[b], l.values[b], l.point, l.types[(b + 1) % 3], l.types[(b + 2) % 3]);
            }

        // The two types differ only in case: Om completes a station being set up, om orients again
        // at the last station. They are read from l as it stands after the lines used up above.
        const bool hasOm = Has(l.types, vtOm), hasom = Has(l.types, vtom);
        if (stationMode && !traverse && hasOm) {
            writer_->WritePoint(pointName, pointCode, pointDescription, station.east, station.north,
                                station.elevation, 2);
            // Cleared before CompleteStation copies the station to lastStation; otherwise taking
            // up the last station again would bring the flag back and write the point once more.
            station.defined = false;
            CompleteStation();
        } else if (stationMode && traverse && IsCoordinateLine(l.types)) {
            // A traverse station's coordinate line: the point as a coordinate point, then as the
            // station's point (the same row again).
            writer_->WritePoint(pointName, pointCode, pointDescription, station.east, station.north,
                                station.elevation, 4);
            writer_->WritePoint(pointName, pointCode, pointDescription, station.east, station.north,
                                station.elevation, 4);
            station.defined = false;
            CompleteStation();
        } else if (hasom) {
            if (lastStationName.empty()) {
                Error(m5driver::kNoLastStation);
            } else {
                // The last station's name and data are put back as the current ones, because
                // CompleteStation works from those members.
                WriteLastStationPoint();
                pointName = lastStationName;
                station = lastStation;
                CompleteStation();
            }
        }
        // The target height and weather are taken from the writer now, since later lines may
        // change them before the references are written.
        if (reference.defined) {
            reference.targetHeight = writer_->TargetHeight();
            reference.temperature = writer_->Temperature();
            reference.pressure = writer_->Pressure();
            if (reference.x != 0.0 || reference.a != 0.0 || reference.c != 0.0) {
                tPrismTexts texts;
                // The constant goes on the distance before the other offsets are reduced: 100.000
                // with 0.035 becomes 100.035. A null distance must stay null, so it is left out.
                if (reference.c != 0.0 && !IsNullDouble(reference.sd)) reference.sd += reference.c;
                ReducePrismOffsets(reference.x, reference.a, reference.sd, reference.v, reference.hz, texts);
                // The reduction can turn the direction, so the backsight angle has to follow it.
                if (reference.orientationBacksight) orientation.backsightAngle = reference.hz;
            }
            references.push_back(reference);
            ResetReference();
        }
        if (observation.defined) observation.hz = CorrectDirection(observation.hz);
        if (station.defined) {
            writer_->WritePoint(pointName, pointCode, pointDescription, station.east, station.north,
                                station.elevation, 2);
            station.defined = false;
        }
        if (stakeOut.defined) {
            if (program == 8) CompleteLineValues();
            WriteStakeOut();
            ResetStakeOut();
        }
        bool writeFailed = false;
        if (observation.defined && l.point) {
            // The error does not stop the observation: it still goes to WriteObservation, with an
            // empty station name.
            if (lastStationName.empty()) Error(m5driver::kNoStationYet, pointName);
            // A following line of the same point only sets the flag; it is used up without being
            // decoded.
            if (i + 1 < n && SamePointWithShape(i + 1, pointName, 3)) {
                observation.lineOffset = true;
                ++i;
            } else {
                observation.lineOffset = false;
            }
            // Corrected with the pressure and temperature the writer holds at this moment, and
            // before the observation is written.
            CorrectDistance(observation.sd, writer_->Pressure(), writer_->Temperature(), options.Instrument == 0);
            if (kind == 35 || kind == 36) WriteReportLine(pointName, true);
            writeFailed = !WriteObservation(lastStationName);
            intersection = false;
            ResetObservation();
        }
        if (coordinate.defined && l.point) {
            if (kind == 35 || kind == 36) WriteReportLine(pointName, false);
            // In program 3 the coordinates belong to the station, so its name replaces the one on
            // the line and the code and description are dropped.
            if (program == 3 && !lastStationName.empty()) {
                pointName = lastStationName;
                pointCode.clear();
                pointDescription.clear();
            }
            // New coordinates of the occupied station update the copy used later. Null parts are
            // skipped, so a result with only east and north keeps the known elevation.
            if (!lastStationName.empty() && pointName == lastStationName) {
                if (!IsNullDouble(coordinate.east)) lastStation.east = coordinate.east;
                if (!IsNullDouble(coordinate.north)) lastStation.north = coordinate.north;
                if (!IsNullDouble(coordinate.elevation)) lastStation.elevation = coordinate.elevation;
            }
            WriteCoordinatePoint();
            intersection = false;
            ResetCoordinate();
        }
        if (lineOffset.defined) {
            // The point to line program's results belong to its offset point.
            if (kind == 58 || kind == 14)
                WriteLineOffset(program == 57 && !linePoints.offsetName.empty() ? linePoints.offsetName : pointName);
            // Reset for other kinds too, so their offset values are dropped and do not reach a
            // later result.
            ResetLineOffset();
        }
        // A name made up or left over on a text line must not pass to the next one. A polar text
        // line also sets pending, which lets the next point line be dropped as its repeat.
        if (!l.point) {
            pointName.clear();
            pointCode.clear();
            pointDescription.clear();
            pending = IsPolarLine(l.types) && !writeFailed;
        } else {
            pending = false;
        }
    }
    return true;
}

// The blocks of a BRV job and the results of the instrument's programs.
#include "survey/dcimport/tTerrObsWriter.h"
#include "survey/jobs/tBRVFileReader.h"

#include <cctype>

namespace brvprograms {

// Accepts exactly two shapes: P with two digits, and P with two digits, a dot and one more digit.
// "P24" and "P40.1" pass, while "P4", "P240" and "Point list" do not, so ReadPoint skips such
// texts instead of ending the point at them.
bool IsProgramLabel(const std::string& v)
{
    // The plain range test holds for any char value, whereas std::isdigit would need a cast for
    // negative ones.
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (v.size() == 3) return v[0] == 'P' && digit(v[1]) && digit(v[2]);
    if (v.size() == 5) return v[0] == 'P' && digit(v[1]) && digit(v[2]) && v[3] == '.' && digit(v[4]);
    return false;
}

// rfind with start position 0 can match only at the front, so the rest of the string is not
// searched.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

} // namespace brvprograms

// The label is taken before it is compared, so an unknown one is consumed too, while the records
// behind it stay for the caller. Dotted labels such as "P40.1" have no branch here and end that
// way.
void tBRVFileReader::ReadLabel()
{
    const std::string label = Take(0);
    if (label == "P21") ReadP21();
    else if (label == "P22") ReadP22();
    else if (label == "P24") ReadP24();
    else if (label == "P26") ReadP26();
    else if (label == "P27") ReadP27();
    else if (label == "P28") ReadP28();
    else if (label == "P32") ReadP32();
    else if (label == "P39") ReadP39();
    else if (label == "P65") ReadP65();
    else if (label == "Measured point") ReadMeasuredPoint();
    else if (label == "Point list") SkipPointList();
}

// A block goes one of four ways. Without code 62 it ends after the station's own fields. An empty
// reference name gives two set-ups. One named reference gives a set-up oriented by the angle.
// Several references give a set-up whose backsight waits for a later block. ReadP24 and ReadP39
// also come in here when code 2 is next.
void tBRVFileReader::ReadStation()
{
    const std::string station = Take(2);
    std::string stationCode;
    double height = kNullDouble;
    // These fields may come in any order and may repeat; the last height and code count. The first
    // other code stays unread.
    for (;;) {
        const int c = PeekCode();
        if (c == 3) height = TakeLength(3);
        else if (c == 4) stationCode = Take(4);
        else if (c == 37) AddCoordinateFields(station, stationCode, 2);
        else break;
    }
    if (PeekCode() != 62) return;
    std::string reference = Take(62);
    // Without a name there is no point to orient on, so the orientation is written in two steps.
    // The station first gets the last observed point as backsight, with its readings on both faces
    // and no azimuth. It is then closed and opened again with the made-up backsight "AutoBS",
    // which carries the azimuth and the angle.
    if (reference.empty()) {
        TakeLength(37);
        TakeLength(38);
        TakeLength(39, false);
        const double angle = TakeAngle(21);
        TakeLength(11);
        height = TakeLength(3, false);
        SetStation(station, std::string(), height);
        Obs().SetBacksightReading(tString(lastObserved_.c_str()), tString(), kNullDouble, lastFaceOne_, 0);
        Obs().SetBacksightReading(tString(lastObserved_.c_str()), tString(), kNullDouble, lastFaceTwo_, 1);
        const double azimuth = ToInternalAzimuth(angle);
        Obs().EndStation();
        SetStation(station, std::string(), height);
        Obs().SetBacksightReading(tString("AutoBS"), tString(), azimuth, angle, 0);
        Obs().SetBacksightReading(tString("AutoBS"), tString(), azimuth, angle, 1);
        return;
    }
    // An earlier block listed several references and kept their readings. If this block's
    // reference is among them, its two readings become a backsight of the set-up still open, so
    // this has to run before EndStation below. The list is dropped whether or not the name was
    // found.
    if (referencesPending_) {
        const auto it = references_.find(reference);
        if (it != references_.end()) {
            Obs().SetBacksightReading(tString(reference.c_str()), tString(), kNullDouble, it->second.first, 0);
            Obs().SetBacksightReading(tString(reference.c_str()), tString(), kNullDouble, it->second.second, 1);
        }
        references_.clear();
        referencesPending_ = false;
    }
    Obs().EndStation();
    Target(kNullDouble);
    std::string referenceCode;
    double north = kNullDouble, east = kNullDouble, elevation = kNullDouble, angle = kNullDouble;
    bool angleSeen = false;
    for (bool more = true; more;) {
        switch (PeekCode()) {
        case 3: height = TakeLength(3); break;
        case 4: referenceCode = Take(4); break;
        case 6: Target(TakeLength(6)); break;
        case 7: AddObservationFields(reference, referenceCode, false); break;
        case 11: TakeLength(11); break;
        case 21:
            angle = TakeAngle(21);
            angleSeen = true;
            break;
        case 37:
            north = TakeLength(37);
            east = TakeLength(38);
            elevation = TakeLength(39, false);
            break;
        // The same name may come again once the angle is read and is then skipped. Another name,
        // or a repeat before the angle, ends the loop with its code 62 unread, and the check
        // further down takes that as a list of references.
        case 62:
            if (angleSeen && PeekValue() == reference) Take(62);
            else more = false;
            break;
        case 75: case 76: Take(PeekCode()); break;
        default: more = false; break;
        }
    }
    // The set-up is opened only after the loop, because a code 3 inside it may have replaced the
    // height.
    SetStation(station, stationCode, height);
    // Without an instrument height, an elevation of exactly 0.0 counts as not given. An elevation
    // alone is enough for a coordinate: null, null, 12.5 is stored, while null, null, 0.0 without
    // a height is not.
    if (IsNullDouble(height) && elevation == 0.0) elevation = kNullDouble;
    if ((!IsNullDouble(north) && !IsNullDouble(east)) || !IsNullDouble(elevation))
        AddCoordinate(reference, referenceCode, north, east, elevation, 2);
    // With several references no backsight is written yet; the next block that names one of them
    // does it. The first reference's readings are kept before the others are observed, since the
    // last-reading members then move on. emplace keeps the first entry when a name comes twice.
    if (PeekCode() == 62) {
        references_.emplace(reference, std::make_pair(lastFaceOne_, lastFaceTwo_));
        referencesPending_ = true;
        while (PeekCode() == 62) {
            const std::string other = Take(62);
            const std::string code = Take(4, false);
            Target(TakeLength(6, false));
            AddCoordinateFields(other, code, 2);
            AddObservationFields(other, code, false);
            references_.emplace(other, std::make_pair(lastFaceOne_, lastFaceTwo_));
        }
        return;
    }
    // A single reference orients the set-up: the angle is the circle reading and, once converted,
    // the azimuth as well, with equal values on both faces.
    const double azimuth = ToInternalAzimuth(angle);
    Obs().SetBacksightReading(tString(reference.c_str()), tString(referenceCode.c_str()), azimuth, angle, 0);
    Obs().SetBacksightReading(tString(reference.c_str()), tString(referenceCode.c_str()), azimuth, angle, 1);
}

// Reads the fields of one point up to the first code it does not handle, which stays unread for
// the caller. Code and target height are handed on as they stand at that moment, so a code 4
// behind an observation does not change the one already added.
void tBRVFileReader::ReadPoint()
{
    const std::string point = Take(5);
    std::string code;
    for (;;) {
        switch (PeekCode()) {
        case 0:
            // A program label ends the point and is only looked at, so that ReadLabel can still
            // take it. Other texts are dropped.
            if (brvprograms::IsProgramLabel(PeekValue())) return;
            Take(0);
            break;
        case 4: code = Take(4); break;
        case 6: Target(TakeLength(6)); break;
        case 7: AddObservationFields(point, code, false); break;
        case 37: AddCoordinateFields(point, code, 2); break;
        // Elevation in front marks another layout: the point code, north and east follow it. The
        // fields are therefore taken one by one and put back into north, east, elevation order.
        case 39: {
            const double z = TakeLength(39);
            code = Take(4, false);
            const double n = TakeLength(37);
            const double e = TakeLength(38);
            AddCoordinate(point, code, n, e, z, 2);
            break;
        }
        case 40: {
            const double dn = TakeLength(40);
            const double de = TakeLength(41);
            const double dz = TakeLength(42, false);
            AddStakeoutPoint(point, std::string(), dn, de, dz);
            break;
        }
        // Both values are consumed without being stored, unlike the same pair in ReadP24.
        case 72:
            TakeLength(72);
            TakeLength(73);
            break;
        // Codes 90 to 99 are dropped one at a time; any other code ends the point.
        default:
            if (PeekCode() >= 90 && PeekCode() <= 99) {
                Take(PeekCode());
                break;
            }
            return;
        }
    }
}

// The references here bring an elevation only, so their north and east are stored as null. The
// set-up is opened before the loop and serves all of them. Only the first reference passes true to
// AddObservationFields.
void tBRVFileReader::ReadP21()
{
    ReadUnits();
    const std::string station = Take(2);
    const double height = TakeLength(3, false);
    Obs().EndStation();
    SetStation(station, std::string(), height);
    bool first = true;
    while (PeekCode() == 62) {
        const std::string reference = Take(62);
        Target(TakeLength(6, false));
        const double z = TakeLength(39);
        AddCoordinate(reference, std::string(), kNullDouble, kNullDouble, z, 2);
        AddObservationFields(reference, std::string(), first);
        first = false;
    }
    // The closing text is optional and is consumed so that the caller does not meet it.
    if (PeekCode() == 0 && brvprograms::StartsWith(PeekValue(), "S_devZ:")) TakePrefixed("S_devZ:");
}

void tBRVFileReader::ReadP22()
{
    ReadUnits();
    const std::string station = Take(2);
    const double height = TakeLength(3, false);
    Obs().EndStation();
    SetStation(station, std::string(), height);
    std::string first;
    while (PeekCode() == 5) {
        const std::string point = Take(5);
        // The first name is remembered to recognise a return to it. For points 1, 2, 3, 1 the last
        // argument of AddObservationFields below is true, false, false, true.
        if (first.empty()) first = point;
        const std::string code = Take(4, false);
        Target(TakeLength(6, false));
        while (PeekCode() == 7) AddObservationFields(point, code, point == first);
    }
}

// Follows a fixed sequence: units, an optional set-up, the type, the definition, its points, the
// "START:" text, then one block for each keyword. A text that does not fit ends the method unread,
// but what was stored up to then stays.
void tBRVFileReader::ReadP24()
{
    ReadUnits();
    if (PeekCode() == 2) ReadStation();
    if (PeekCode() != 0 || (PeekValue() != "STRAIGHT" && PeekValue() != "RADIUS")) return;
    const std::string type = Take(0);
    const bool straight = type == "STRAIGHT";
    std::string definition;
    // The kind is the last argument of AddStakeoutLine: 7 for a straight line, 8 for the radius
    // forms. ReadP39 passes 17 there.
    int kind = 7;
    if (!straight) {
        kind = 8;
        const std::string& v = PeekValue();
        if (PeekCode() != 0 ||
            (v != "A+C" && v != "A+B+C" && v != "A+B+RADIUS" && v != "A+B HALF CIRC." && v != "C+RADIUS"))
            return;
        definition = Take(0);
    }
    // Drops the text in front of the point, stores the point's coordinates and hands back its
    // name. Only the names of the first two points are used further on.
    auto linePoint = [this]() {
        Take(0);
        const std::string name = Take(5);
        AddCoordinateFields(name, std::string(), 2);
        return name;
    };
    std::string a, b;
    // The definition decides which points follow, in the order A, B, C. "A+C" reads two points,
    // "A+B+C" three and "C+RADIUS" one. The radius under code 64 and the choice of arc are
    // consumed but not stored.
    if (straight || definition == "A+C" || definition == "A+B+C" || definition == "A+B+RADIUS" ||
        definition == "A+B HALF CIRC.")
        a = linePoint();
    if (straight || definition == "A+B+C" || definition == "A+B+RADIUS" || definition == "A+B HALF CIRC.")
        b = linePoint();
    if (definition == "A+C" || definition == "A+B+C" || definition == "C+RADIUS") linePoint();
    if (definition == "A+B+RADIUS" || definition == "C+RADIUS") TakeLength(64);
    if (definition == "A+B+RADIUS") {
        if (PeekCode() != 0 || (PeekValue() != "SHORT CIRC AB" && PeekValue() != "LONG CIRC AB")) return;
        Take(0);
    }
    if (PeekCode() != 0 || !brvprograms::StartsWith(PeekValue(), "START:")) return;
    TakePrefixed("START:");
    // A straight line from point 12 to point 15 is called "12-15"; the radius forms pass an empty
    // name.
    const std::string lineName = straight ? a + "-" + b : std::string();
    for (;;) {
        if (PeekCode() != 0) return;
        // A copy is needed, because the keyword is compared again after Take has moved the reader
        // on.
        const std::string keyword = PeekValue();
        if (keyword != "REFLINE MEAS." && keyword != "REFLINE SETOUT" && keyword != "REFLINE SO COORD") return;
        Take(0);
        if (keyword == "REFLINE MEAS.") Take(44, false);
        if (PeekCode() != 5) return;
        const std::string point = Take(5);
        // Declared inside the loop, so each point starts with nulls and inherits no value from the
        // one before.
        double dn = kNullDouble, de = kNullDouble, dz = kNullDouble;
        double station = kNullDouble, offset = kNullDouble, elevation = kNullDouble;
        Target(kNullDouble);
        for (bool more = true; more;) {
            switch (PeekCode()) {
            case 6: Target(TakeLength(6)); break;
            case 7: {
                const double h = TakeAngle(7);
                const double v = TakeAngle(8);
                const double s = TakeLength(9, false);
                AddObservation(point, std::string(), h, v, s, 0, false, true);
                break;
            }
            case 37: AddCoordinateFields(point, std::string(), 2); break;
            case 40:
                dn = TakeLength(40);
                de = TakeLength(41);
                dz = TakeLength(42, false);
                break;
            case 70:
                station = TakeLength(70);
                offset = TakeLength(71);
                elevation = TakeLength(69, false);
                break;
            case 72: {
                const double s = TakeLength(72);
                const double o = TakeLength(73);
                const double z = TakeLength(42, false);
                AddStationOffset(point, lineName, s, o, z);
                break;
            }
            default: more = false; break;
            }
            if (!IsNullDouble(dn) && !IsNullDouble(de)) {
                if (IsNullDouble(station) || IsNullDouble(offset))
                    AddStakeoutPoint(point, std::string(), dn, de, dz);
                else
                    AddStakeoutLine(point, lineName, station, offset, elevation, kNullDouble, kNullDouble, kNullDouble,
                                    kNullDouble, kNullDouble, dn, de, kNullDouble, kNullDouble, dz, kind);
            }
        }
    }
}

// Nothing is stored. The records are taken in their fixed order only so that the reader ends up
// behind the block.
void tBRVFileReader::ReadP26()
{
    ReadUnits();
    while (PeekCode() == 61) {
        Take(61);
        Take(5);
        Take(5);
        TakeAngle(7);
        TakeLength(11);
        TakeLength(10);
        Take(14);
    }
}

// A run of code 61 records. The label "OS" brings a station with its reference and opens the
// set-up; any other label is a point that belongs to the set-up opened last.
void tBRVFileReader::ReadP27()
{
    ReadUnits();
    while (PeekCode() == 61) {
        const std::string label = Take(61);
        if (label == "OS") {
            const std::string station = Take(5);
            const std::string stationCode = Take(4, false);
            const double height = TakeLength(3, false);
            AddCoordinateFields(station, stationCode, 2);
            Take(61);
            const std::string reference = Take(5);
            const std::string referenceCode = Take(4, false);
            const double targetHeight = TakeLength(6, false);
            const double n = TakeLength(37);
            const double e = TakeLength(38);
            const double z = TakeLength(39, false);
            // The reference's angle and observation may each be missing. Its target height stands
            // in front of the coordinates, so it is held back until the observation is reached.
            if (!reference.empty()) {
                AddCoordinate(reference, std::string(), n, e, z, 2);
                Obs().EndStation();
                SetStation(station, stationCode, height);
                if (PeekCode() == 21) {
                    const double angle = TakeAngle(21);
                    const double azimuth = ToInternalAzimuth(angle);
                    Obs().SetBacksightReading(tString(reference.c_str()), tString(referenceCode.c_str()), azimuth,
                                              angle, 0);
                    Obs().SetBacksightReading(tString(reference.c_str()), tString(referenceCode.c_str()), azimuth,
                                              angle, 1);
                }
                if (PeekCode() == 7) {
                    Target(targetHeight);
                    AddObservationFields(reference, referenceCode, true);
                }
            } else {
                // The same two steps as for an empty reference name in ReadStation: first the last
                // observed point without an azimuth, then "AutoBS" with one.
                SetStation(station, stationCode, height);
                Obs().SetBacksightReading(tString(lastObserved_.c_str()), tString(), kNullDouble, lastFaceOne_, 0);
                Obs().SetBacksightReading(tString(lastObserved_.c_str()), tString(), kNullDouble, lastFaceTwo_, 1);
                Obs().EndStation();
                SetStation(station, stationCode, height);
                const double angle = TakeAngle(21);
                const double azimuth = ToInternalAzimuth(angle);
                Obs().SetBacksightReading(tString("AutoBS"), tString(), azimuth, angle, 0);
                Obs().SetBacksightReading(tString("AutoBS"), tString(), azimuth, angle, 1);
                // What may still follow is consumed unstored, so that the outer loop finds the
                // next code 61.
                for (int code : {6, 7, 8}) TakeAngle(code, false);
                TakeLength(9, false);
                for (int code : {17, 18, 24, 25}) TakeAngle(code, false);
            }
            p27Points_.insert(station);
            p27Points_.insert(reference);
            continue;
        }
        const std::string point = Take(5);
        const std::string code = Take(4, false);
        p27Points_.insert(point);
        Target(kNullDouble);
        for (bool more = true; more;) {
            switch (PeekCode()) {
            case 6: Target(TakeLength(6)); break;
            case 7: AddObservationFields(point, code, false); break;
            // Code 31 gives an elevation alone, so north and east are null. Coordinates under code
            // 37 get quality 4 here, whereas the station and reference above get 2.
            case 31: AddCoordinate(point, code, kNullDouble, kNullDouble, TakeLength(31), 2); break;
            case 37: AddCoordinateFields(point, code, 4); break;
            default: more = false; break;
            }
        }
    }
}

// The records hold a distance and a height difference instead of a zenith angle and slope
// distance, so these two are derived before the observation is added. The coordinates are read
// past and not stored.
void tBRVFileReader::ReadP28()
{
    ReadUnits();
    Take(0);
    Take(0);
    while (PeekCode() == 61) {
        Take(61);
        const std::string point = Take(5);
        const std::string code = Take(4, false);
        TakeLength(37);
        TakeLength(38);
        TakeLength(39, false);
        const double horizontal = TakeAngle(7);
        const double distance = TakeLength(11);
        double difference = PeekCode() == 49 ? TakeLength(49) : TakeLength(10);
        // The difference is brought to the instrument's axis: 1.50 with an instrument height of
        // 1.60 becomes -0.10. If either is null it stays as read. The zenith comes next, since the
        // slope is computed from it.
        if (!IsNullDouble(difference) && !IsNullDouble(instrumentHeight_)) difference -= instrumentHeight_;
        Take(14);
        const double zenith = ZenithFromHeightDifference(distance, difference);
        const double slope = SlopeFromZenith(distance, zenith);
        // The target height is set to 0.0, not null, to go with the reduced difference; no height
        // from an earlier point may remain.
        Obs().SetTarget(0.0, kNullDouble, kNullDouble, 1);
        AddObservation(point, code, horizontal, zenith, slope, 0, false, true);
    }
}

void tBRVFileReader::ReadMeasuredPoint()
{
    ReadUnits();
    const std::string point = Take(5);
    const std::string code = Take(4, false);
    Target(TakeLength(6, false));
    AddObservationFields(point, code, false);
    AddCoordinateFields(point, code, 4);
}

// The first code 61 record is the station, the following ones are readings to points. Station,
// code and height are kept in locals because the set-up may be opened again several times.
void tBRVFileReader::ReadP32()
{
    ReadUnits();
    std::string station, stationCode;
    double height = kNullDouble;
    if (PeekCode() == 61) {
        Take(61);
        station = Take(2);
        stationCode = Take(4, false);
        height = TakeLength(3, false);
        Obs().EndStation();
        SetStation(station, stationCode, height);
    }
    std::string previous;
    std::map<std::string, double> targets;
    while (PeekCode() == 61) {
        const std::string label = Take(61);
        const std::string point = Take(5);
        // The same point twice in a row starts a new set-up with the same station values. For A,
        // B, B, A the second B closes the first set-up, and B, A go into the next one.
        if (point == previous) {
            Obs().EndStation();
            SetStation(station, stationCode, height);
        }
        previous = point;
        const std::string code = Take(4, false);
        double target = kNullDouble;
        // A reading without a target height takes the first one given for that point. After 1.50
        // and then 1.60 for a point, a third reading without code 6 uses 1.50, because emplace
        // does not overwrite.
        if (PeekCode() == 6) {
            target = TakeLength(6);
            targets.emplace(point, target);
        } else if (const auto it = targets.find(point); it != targets.end()) {
            target = it->second;
        }
        Obs().SetTarget(target, kNullDouble, kNullDouble, 0);
        // Codes 7 and 8 are the angles of face 0, codes 17 and 18 those of face 1, so the second
        // is always the first plus one. With any other code the record gives no observation, and
        // the loop test looks at that code next.
        const int first = PeekCode();
        if (first != 7 && first != 17) continue;
        const int face = first == 7 ? 0 : 1;
        const double horizontal = TakeAngle(first);
        const double zenith = TakeAngle(first + 1);
        double slope = kNullDouble;
        if (PeekCode() == 9) {
            slope = TakeLength(9);
        } else if (PeekCode() == 49) {
            // With 0.20 read, an instrument height of 1.60 and a target height of 1.50, the result
            // is 0.20 - 1.60 + 1.50 = 0.10. If one of the three is null, the difference stays as
            // read.
            double difference = TakeLength(49);
            const double distance = TakeLength(11);
            // The same reduction on both faces: from the instrument's axis to the target's.
            if (!IsNullDouble(difference) && !IsNullDouble(height) && !IsNullDouble(target))
                difference = difference - height + target;
            slope = SlopeFromZenith(distance, ZenithFromHeightDifference(distance, difference));
        }
        AddObservation(point, code, horizontal, zenith, slope, face, label == "BS", true);
    }
    // The results behind the readings are skipped up to a text that begins with P, "Point list" as
    // well as "P24", or up to the end of the file, where PeekCode gives -1.
    if (PeekCode() == 0 && (PeekValue() == "SORTED" || PeekValue() == "RESULT" || PeekValue() == "REDUCED")) {
        Take(0);
        while (PeekCode() != -1 && !(PeekCode() == 0 && brvprograms::StartsWith(PeekValue(), "P"))) Take(PeekCode());
    }
}

// Each code 80 starts one point, and the codes behind it choose the layout: 83 leads to an offset
// and then one of three forms, 4 to a form with measured station, offset and coordinates. The
// layouts differ in which places of AddStakeoutLine they can fill.
void tBRVFileReader::ReadP39()
{
    ReadUnits();
    if (PeekCode() == 2) ReadStation();
    while (PeekCode() == 80) {
        const double station = TakeLength(80);
        std::string name, code;
        // Fills the places a layout has no value for. All these arguments are doubles, so a value
        // shifted by one place would compile and be stored as another quantity.
        const double none = kNullDouble;
        if (PeekCode() == 83) {
            double offset = TakeLength(83);
            if (PeekCode() == 39) {
                const double elevation = TakeLength(39);
                if (PeekCode() == 86) {
                    Take(86);
                    Take(87);
                    const double design = TakeLength(36);
                    const double dn = TakeLength(40), de = TakeLength(41), dz = TakeLength(42);
                    // This layout has no point name, so one is built from station and offset with
                    // a colon between them.
                    name = FormatLength(station) + ":" + FormatLength(offset);
                    AddStakeoutLine(name, std::string(), station, offset, elevation, none, design, none, none, none, dn,
                                    de, none, none, dz, 17);
                } else {
                    name = Take(5);
                    // This form gives a bearing and a distance to the point, so the places of the
                    // north and east differences stay empty.
                    const double bearing = ToInternalAzimuth(TakeAngle(7));
                    const double distance = TakeLength(11);
                    const double dz = TakeLength(42);
                    AddStakeoutLine(name, std::string(), station, offset, elevation, none, none, none, none, none,
                                    none, none, bearing, distance, dz, 17);
                }
            } else if (PeekCode() == 42) {
                const double dz = TakeLength(42);
                name = FormatLength(station) + ":" + FormatLength(offset);
                code = Take(4);
                Take(86);
                Take(87);
                AddCoordinateFields(name, code, 2);
                AddStakeoutLine(name, std::string(), station, offset, none, none, none, none, none, none, none, none,
                                none, none, dz, 17);
            } else {
                name = Take(5);
                // The file has these two in the opposite order to the arguments: code 36 goes into
                // the second design place, code 89 into the first.
                const double design2 = TakeLength(36);
                const double design1 = TakeLength(89);
                const double dn = TakeLength(40), de = TakeLength(41);
                double dz = TakeLength(42);
                AddStakeoutLine(name, std::string(), station, offset, none, design1, design2, none, none, none, dn, de,
                                none, none, dz, 17);
                // A second offset with its own height difference may follow. It gives another row
                // under the same name and reuses the design values and the north and east
                // differences.
                if (PeekCode() == 83) {
                    offset = TakeLength(83);
                    dz = TakeLength(42);
                    AddStakeoutLine(name, std::string(), station, offset, none, design1, design2, none, none, none, dn,
                                    de, none, none, dz, 17);
                }
            }
        } else if (PeekCode() == 4) {
            code = Take(4);
            const double design = TakeLength(36);
            const double measuredStation = TakeLength(72);
            const double measuredOffset = TakeLength(73);
            const double dz = TakeLength(42);
            const double n = TakeLength(37), e = TakeLength(38), z = TakeLength(39, false);
            // Here the name joins the station with the measured station, not with an offset.
            name = FormatLength(station) + ":" + FormatLength(measuredStation);
            AddCoordinate(name, code, n, e, z, 2);
            // Each value in its own place: the design value, then the measured station and offset.
            AddStakeoutLine(name, std::string(), station, none, z, none, design, measuredStation, measuredOffset,
                            none, none, none, none, none, dz, 17);
        }
        // Shared by all layouts: the observations go under the name and code that the branch above
        // has set.
        Target(TakeLength(6, false));
        while (PeekCode() == 7) AddObservationFields(name, code, false);
    }
}

void tBRVFileReader::ReadP65()
{
    ReadUnits();
    while (PeekCode() == 0 && PeekValue() == "Calc. Point") {
        Take(0);
        const std::string point = Take(5);
        const std::string code = Take(4, false);
        // The target height is 0.0 until a code 6 gives another, so none is carried over from the
        // point before.
        Obs().SetTarget(0.0, kNullDouble, kNullDouble, 0);
        for (bool more = true; more;) {
            switch (PeekCode()) {
            case 6: Target(TakeLength(6)); break;
            case 7: AddObservationFields(point, code, false); break;
            // Coordinates are consumed and dropped; of these points only the observations are
            // stored.
            case 37:
                TakeLength(37);
                TakeLength(38);
                TakeLength(39, false);
                break;
            case 63: TakeLength(63); break;
            case 70:
                TakeLength(70);
                TakeLength(71);
                break;
            default: more = false; break;
            }
        }
    }
}

// Stores nothing. Each point has one of two shapes, told apart by whether a text follows its name,
// and both are consumed in full so that the next code 5 is found.
void tBRVFileReader::SkipPointList()
{
    while (PeekCode() == 5) {
        Take(5);
        if (PeekCode() != 0) {
            TakeLength(76);
            TakeAngle(45);
        } else {
            Take(0);
            TakeLength(40);
            TakeLength(41);
            TakeLength(42, false);
        }
    }
}

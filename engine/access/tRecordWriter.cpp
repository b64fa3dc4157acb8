/*
 * Writes survey records to the project's tables and merges them with what is already stored. A
 * coordinate passed to Create goes to MergeCoordinate, where Find settles the point by its id, its
 * name or the base class's search, and the row is then merged into that point or created with a
 * new one. PointUsed ties names to point ids and writes the data that waited for a name. The
 * Compare overloads decide what counts as a duplicate; two flags widen them for a single search.
 * Vectors of processor type 2 change the usage of their first point's coordinates, whichever of
 * the two is written first. fPointID and fVectorID carry results from one call to the next.
 */
#include "engine/access/tRecordWriter.h"

#include "engine/access/tAccessContext.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tSourceReference.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Values from here up mean "no value"; the comparisons below treat them as a case of their own.
constexpr double kWriterNull = 1e308;

bool WriterIsNull(double v) { return v >= kWriterNull; }

// Two missing values match, a missing and a real one do not. The limit itself is outside: 10.0 and
// 10.00005 differ by 0.00005 and match under 0.0001 but not under 0.000001.
bool WriterWithin(double g, double c, double tolerance)
{
    if (WriterIsNull(g) || WriterIsNull(c)) return WriterIsNull(g) && WriterIsNull(c);
    double d = g - c;
    return d * d < tolerance * tolerance;
}

bool WriterT4(double g, double c) { return WriterWithin(g, c, 0.0001); }
bool WriterT6(double g, double c) { return WriterWithin(g, c, 0.000001); }

// Compares directions in radians, so a full turn makes no difference: for 2π and 0, fmod(3π, 2π)
// is π, and less π that is 0.
bool WriterAngle(double g, double c)
{
    if (WriterIsNull(g) || WriterIsNull(c)) return WriterIsNull(g) && WriterIsNull(c);
    const double twoPi = 2 * M_PI;
    double d = std::fmod(g - c + M_PI, twoPi);
    // fmod keeps the sign of its first argument, so a negative rest is moved up a turn before π is
    // taken off.
    if (d < 0) d += twoPi;
    d -= M_PI;
    return d * d < 1e-11 * 1e-11;
}

// The name in ASCII lower case, as tString::Lower makes it, without the copies between, into key.
void WriterKey(const char* name, std::string& key)
{
    // A null name gives an empty key. Bytes outside A to Z stay as they are, so names that differ
    // in the case of a non-ASCII letter have different keys.
    const std::size_t n = name ? std::strlen(name) : 0;
    key.resize(n);
    char* out = key.data();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = name[i];
        out[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
}

// PrefetchPointName takes a ready hash, which points to the right slot only if it was made by this
// function from the lower-cased name.
std::uint64_t WriterHash(std::string_view key) { return std::hash<std::string_view>{}(key); }

// A key's search starts at the slot its hash's bits 33 to 63 give, the bits its slot's tag keeps:
// a table that grows places its keys again from their tags, without hashing their names again.
std::uint32_t WriterTag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32) | 1u; }
// The shift drops the bit that WriterTag sets to keep a used tag from being 0, the mark of an
// empty slot. The mask works only for a table size that is a power of two.
std::size_t WriterHome(std::uint32_t tag, std::size_t mask) { return static_cast<std::size_t>(tag >> 1) & mask; }

}   // namespace

// "Merge Always" comes from the project's settings if there is a context. If it cannot be read,
// fMergeAlways keeps its initial value.
tRecordWriter::tRecordWriter(int trackPointsByName) : fTrackPointsByName(trackPointsByName)
{
    long mergeAlways = 1;
    tAccessContext* c = tAccessContext::Current();
    tString folder = c ? c->ProjectFolder() : tString();
    if (tProjCfg::Get("Import", "Merge Always", mergeAlways, c ? &folder : nullptr)) fMergeAlways = mergeAlways != 0;
}

// Data still waiting for a point is deleted unwritten; whoever needs it has to call
// TakeWaitingPointData before.
tRecordWriter::~tRecordWriter()
{
    for (auto& [key, pending] : fPendingPointData) delete pending.data;
    fPendingPointData.clear();
    fPointsByName.Clear();
}

// Linear search from the key's home slot, which ends at the key or at the first empty slot, where
// Add may put it. The table must have slots and at least one empty one, or the loop would not end;
// Add sees to that by growing at half full.
std::size_t tRecordWriter::PointsByName::Probe(std::string_view key, std::uint64_t hash, bool& found) const
{
    const std::uint32_t tag = WriterTag(hash);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = WriterHome(tag, mask);; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.tag == 0) {
            found = false;
            return i;
        }
        if (slot.tag == tag) {
            const std::uint32_t offset = entries_[slot.entry].offset;
            // The tag only sorts out most strangers, the name decides. The zero behind it must be
            // checked too: the key "p1" also equals the first two characters of a stored "p10".
            if (names_.compare(offset, key.size(), key) == 0 && names_[offset + key.size()] == '\0') {
                found = true;
                return i;
            }
        }
    }
}

// A hint to the processor that changes no result; it loads the home slot before a later search
// needs it.
void tRecordWriter::PointsByName::Prefetch(std::string_view key) const
{
    if (!slots_.empty()) PrefetchHash(WriterHash(key));
}

void tRecordWriter::PointsByName::PrefetchHash(std::uint64_t hash) const
{
    if (!slots_.empty()) __builtin_prefetch(&slots_[WriterHome(WriterTag(hash), slots_.size() - 1)]);
}

void tRecordWriter::PrefetchPointName(std::uint64_t hash) const
{
    if (fTrackPointsByName) fPointsByName.PrefetchHash(hash);
}

// Returns 0 for an unknown name and remembers where the search ended, so that an Add of the same
// name right after it need not search again.
long tRecordWriter::PointsByName::Find(std::string_view key) const
{
    // Also covers the table before its first Add and after Clear, when there are no slots to
    // probe.
    if (count_ == 0) return 0;
    bool found = false;
    const std::uint64_t hash = WriterHash(key);
    const std::size_t i = Probe(key, hash, found);
    if (found) return entries_[slots_[i].entry].id;
    missSlot_ = i;
    missHash_ = hash;
    missAt_ = changes_;
    return 0;
}

// The first id added for a name stays; a later Add of that name changes nothing.
void tRecordWriter::PointsByName::Add(std::string_view key, long pointID)
{
    // Growing comes before the remembered slot is looked at, because it moves the slots and makes
    // that one invalid. With 1024 slots the 513th name makes the table grow, as 513 * 2 is more
    // than 1024.
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    const std::uint64_t hash = WriterHash(key);
    std::size_t i;
    if (missAt_ == changes_ && missHash_ == hash) {
        // The last search was for a key of this hash and ended at this empty slot, and nothing
        // was added since: the slot is still the first empty one of the key's probe. (Were the
        // key another of the same hash already kept, that one lies before the slot and is still
        // the one found.)
        i = missSlot_;
    } else {
        bool found = false;
        i = Probe(key, hash, found);
        if (found) return;
    }
    Slot& slot = slots_[i];
    slot.tag = WriterTag(hash);
    slot.entry = static_cast<std::uint32_t>(entries_.size());
    // The offset must be taken before the name is appended, while names_ still ends where the new
    // name will start.
    entries_.push_back(Entry{static_cast<std::uint32_t>(names_.size()), pointID});
    names_.append(key);
    // Probe needs this zero to tell a whole name from the beginning of a longer one.
    names_.push_back('\0');
    ++count_;
    // Makes the remembered miss invalid, since its slot may be the one just filled.
    ++changes_;
}

// Only the slots move; entries_ and names_ stay, so the entry numbers remain valid. Starting at
// 1024 and doubling keeps the size a power of two.
void tRecordWriter::PointsByName::Grow()
{
    ++changes_;
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.tag == 0) continue;
        // The kept keys all differ, so the first empty slot will do and no name has to be
        // compared.
        std::size_t i = WriterHome(slot.tag, mask);
        while (slots_[i].tag != 0) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

// Drops the names and asks for their memory back. The table can be used again, as the next Add
// makes new slots.
void tRecordWriter::PointsByName::Clear()
{
    ++changes_;
    slots_.clear();
    slots_.shrink_to_fit();
    entries_.clear();
    entries_.shrink_to_fit();
    names_.clear();
    names_.shrink_to_fit();
    count_ = 0;
}

// To be called some time before the point is looked up. It changes no result, only fKey, which is
// a work buffer without meaning between calls.
void tRecordWriter::ExpectPoint(const char* name)
{
    if (!fTrackPointsByName || !name || !*name) return;
    WriterKey(name, fKey);
    fPointsByName.Prefetch(fKey);
}

// 0 stands for an unknown name, an empty or null name, and for names not being tracked at all.
long tRecordWriter::PointIDForName(const char* name) const
{
    if (!fTrackPointsByName || !name || !*name) return 0;
    WriterKey(name, fKey);
    return fPointsByName.Find(fKey);
}

// Leaves the id in fPointID and returns whether there is one. A point found also gets the given
// feature code and description where they differ from the stored ones; an empty one given does not
// erase what is stored.
int tRecordWriter::Find(const tZorPointTbl& point)
{
    fPointID = 0;
    // A given id is taken without a search. PointUsed then ties the name to it and may write
    // waiting data.
    if (point.PointID != 0) {
        fPointID = point.PointID;
        PointUsed(fPointID);
    } else if (fTrackPointsByName && !fCreatingPoint) {
        // Skipped while MergeCoordinate creates a point, so that the creation does not search for
        // the point it is about to make. The base search is tried only if the name is unknown and
        // merging is on.
        fPointID = PointIDForName(point.Name);
        if (fPointID == 0 && fMergeAlways) tRecordFinder::Find(point);
    }
    if (fPointID != 0 && (point.FeatureCode[0] || point.Description[0])) {
        tZorPointTbl stored{};
        if (Points().Read(fPointID, &stored)) {
            bool code = point.FeatureCode[0] && std::strncmp(point.FeatureCode, stored.FeatureCode, 256) != 0;
            bool description = point.Description[0] && std::strncmp(point.Description, stored.Description, 256) != 0;
            if (code || description) {
                if (code) {
                    // Clearing first keeps the tail of a longer old text from showing behind the
                    // new one: "OAK" over "TREE" would else read "OAKE".
                    std::memset(stored.FeatureCode, 0, sizeof stored.FeatureCode);
                    std::memcpy(stored.FeatureCode, point.FeatureCode, strnlen(point.FeatureCode, 255));
                }
                if (description) {
                    std::memset(stored.Description, 0, sizeof stored.Description);
                    std::memcpy(stored.Description, point.Description, strnlen(point.Description, 255));
                }
                // Written only when something changed, which also spares a change to the point
                // table that PointUsed would answer by reading the name again.
                Points().Update(&stored);
            }
        }
    }
    return fPointID != 0 ? 1 : 0;
}

// Common path of both coordinate kinds: absent values get their quality, Find settles the point,
// and then the row is kept beside the others, merged into the point, or created with a new point.
template <class Row>
int tRecordWriter::MergeCoordinate(const Row& coordinate, const tZorPointTbl& point, bool grid)
{
    Row copy = coordinate;
    if constexpr (std::is_same_v<Row, tNECoordinateTbl>) {
        // Quality 4 goes with a missing value; for the horizontal pair both parts must be missing.
        if (WriterIsNull(copy.Northing) && WriterIsNull(copy.Easting)) copy.HorizontalQuality = 4;
    } else {
        if (WriterIsNull(copy.Latitude) && WriterIsNull(copy.Longitude)) copy.HorizontalQuality = 4;
    }
    if (WriterIsNull(copy.EllipsoidHeight)) copy.EllipsoidHeightQuality = 4;
    if (WriterIsNull(copy.Elevation)) copy.ElevationQuality = 4;

    Find(point);
    // Held apart because the calls below may change fPointID; it is put back before returning.
    long p = fPointID;
    // Covers a coordinate that arrives after the vector; DamageCoordinates does the same for those
    // stored before it. A geographic row counts only with a CSIBReference, as there.
    if (copy.CoordinateUsage == 0 && p != 0 && (grid || copy.CSIBReference != 0) && IsBaseOfType2Vector(p))
        copy.CoordinateUsage = 1;
    if constexpr (std::is_same_v<Row, tNECoordinateTbl>) {
        if (p != 0 && fKeepGridCoordinates) {
            // Kept beside the point's other rows, not merged into them.
            copy.PointID = static_cast<std::int32_t>(p);
            tZorPointTbl known = point;
            // With the id set, the creation's Find takes this point directly and does not search
            // by name.
            known.PointID = static_cast<std::int32_t>(p);
            // The point's code and description were brought to the record's by the Find above:
            // the creation's own Find of the point does not read it again to compare them.
            known.FeatureCode[0] = 0;
            known.Description[0] = 0;
            const int kept = tRecordFinder::Create(copy, known);
            fLastWritten = kept ? ttNECoordinate : static_cast<tTableType>(12);
            fPointID = p;
            return kept;
        }
    }
    if (p != 0) {
        copy.PointID = static_cast<std::int32_t>(p);
        // The merger must hold nothing of an earlier point before this one's rows are gathered and
        // the new coordinate is added to them.
        tPointMerger::Clear();
        MergePoint(p, tSourceReference(copy.HorizSourceRefID).SourceNetworkAdjustedType());
        // Grid rows are 1, geographic ones 2 with CSIBReference -1 and 3 otherwise. The row counts
        // as network if any of the point's three flow fields has that number: a row of kind 2 does
        // with FlowOut2 = 2.
        int flowValue = grid ? 1 : (copy.CSIBReference == -1 ? 2 : 3);
        int network = point.NetworkFlowOut == flowValue || point.FlowOut2 == flowValue || point.FlowOut3 == flowValue;
        if constexpr (std::is_same_v<Row, tNECoordinateTbl>)
            AddGridCoordinate(copy, network);
        else
            AddGeographicCoordinate(copy, network);
        fLastWritten = WriteResult(1);
        fPointID = p;
        return 1;
    }
    // Keeps Find from searching by name during the creation; it must be taken back afterwards or
    // later points would not be found by name.
    fCreatingPoint = 1;
    tZorPointTbl pointCopy = point;
    pointCopy.PointID = 0;
    int result = tRecordFinder::Create(copy, pointCopy);
    fCreatingPoint = 0;
    fLastWritten = result ? (grid ? ttNECoordinate : ttLLCoordinate) : static_cast<tTableType>(12);
    return result;
}

int tRecordWriter::Create(const tNECoordinateTbl& coordinate, const tZorPointTbl& point)
{
    return MergeCoordinate(coordinate, point, true);
}

int tRecordWriter::Create(const tLLCoordinateTbl& coordinate, const tZorPointTbl& point)
{
    return MergeCoordinate(coordinate, point, false);
}

// To be called for each point in use: it writes what was submitted for the point's name and then
// ties the name to the id.
void tRecordWriter::PointUsed(long pointID)
{
    if (pointID == 0 || !fTrackPointsByName) return;
    // A point used again with no point row written since (its coordinate row written after it)
    // bears the name it bore: it is not read again.
    const tTableWrites now = tTableWrites::Now(ttPoint);
    if (pointID != fUsedPointID || !(now == fUsedPointWrites)) {
        // Set to 0 first, so that if reading the name fails the old id does not stand with a key
        // that no longer fits.
        fUsedPointID = 0;
        WriterKey(PointName(pointID), fUsedPointKey);
        fUsedPointID = pointID;
        fUsedPointWrites = now;
    }
    // A point without a name can have no waiting data and no place among the names.
    if (fUsedPointKey.empty()) return;
    // A copy: writing the point's data may use other points.
    const std::string key = fUsedPointKey;
    if (!fPendingPointData.empty()) {
        auto range = fPendingPointData.equal_range(key);
        // Taken out of the map first: writing may submit more data or use more points.
        std::vector<tAdditionalPointData*> due;
        for (auto it = range.first; it != range.second; ++it) due.push_back(it->second.data);
        fPendingPointData.erase(range.first, range.second);
        for (std::size_t i = 0; i < due.size(); ++i) {
            // Ownership goes to the pointer here and the list's entry is cleared, so the handler
            // below cannot delete the same data twice.
            std::unique_ptr<tAdditionalPointData> owned(due[i]);
            due[i] = nullptr;
            try {
                owned->WriteForPoint(pointID);
            } catch (...) {
                // The rest is no longer in the map, and nothing else would free it. Entries
                // already written are null, which delete ignores.
                for (tAdditionalPointData* rest : due) delete rest;
                throw;
            }
        }
    }
    fPointsByName.Add(key, pointID);
}

// Writes at once if the name is known, otherwise keeps the data until PointUsed meets the name.
// Either way the data is taken over and the caller's pointer becomes null; if the writing throws,
// it still belongs to the caller.
void tRecordWriter::SubmitAdditionalPointData(const tString& pointName, tAdditionalPointData*& data)
{
    if (!data) return;
    if (long p = PointIDForName(pointName)) {
        data->WriteForPoint(p);
        delete data;
    } else {
        // The key must be lower-cased just as WriterKey does it, or PointUsed would not find it.
        // The name as given is kept for TakeWaitingPointData. One name may have several entries.
        fPendingPointData.emplace(pointName.Lower().str(), PendingPointData{pointName, data});
    }
    data = nullptr;
}

// Hands over the data whose point never turned up, and with it the duty to delete it. With names
// not tracked, that is all data submitted.
std::vector<tRecordWriter::WaitingPointData> tRecordWriter::TakeWaitingPointData()
{
    std::vector<WaitingPointData> out;
    // Reserved first, so that the list does not have to grow while map and list both hold the same
    // data.
    out.reserve(fPendingPointData.size());
    for (auto& [key, pending] : fPendingPointData)
        out.push_back(WaitingPointData{pending.pointName, std::unique_ptr<tAdditionalPointData>(pending.data)});
    fPendingPointData.clear();
    return out;
}

void tRecordWriter::CoordinateCreated(tRecordHandle handle) { RecordAdded(handle); }

// ---- Duplicate rules

int tRecordWriter::Compare(const tZorPointTbl& g, const tZorPointTbl& c)
{
    // Refuses a candidate only if the name already belongs to another point: with the name tied to
    // 7, candidate 7 passes and 9 does not. An unknown name leaves the decision to the other rules
    // of the search.
    long known = PointIDForName(g.Name);
    return known == 0 || known == c.PointID;
}

int tRecordWriter::Compare(const tNECoordinateTbl& g, const tNECoordinateTbl& c)
{
    // DamageCoordinates wants all rows of the point, whatever their values.
    if (fDamagingCoordinates) return 1;
    // A quality is compared only where the given row has a value, since the quality of a missing
    // value says nothing about the coordinate.
    return WriterT6(g.Northing, c.Northing) && WriterT6(g.Easting, c.Easting) && WriterT6(g.Elevation, c.Elevation) &&
           WriterT6(g.EllipsoidHeight, c.EllipsoidHeight) && g.ObservationStatus == c.ObservationStatus &&
           (g.HorizontalQuality == c.HorizontalQuality || (WriterIsNull(g.Northing) && WriterIsNull(g.Easting))) &&
           (g.ElevationQuality == c.ElevationQuality || WriterIsNull(g.Elevation)) &&
           (g.EllipsoidHeightQuality == c.EllipsoidHeightQuality || WriterIsNull(g.EllipsoidHeight)) &&
           g.CSIBReference == c.CSIBReference;
}

// Same rules as for grid rows, but latitude and longitude are compared as angles; 1e-11 radians is
// less than a tenth of a millimetre on the ground.
int tRecordWriter::Compare(const tLLCoordinateTbl& g, const tLLCoordinateTbl& c)
{
    if (fDamagingCoordinates) return 1;
    return WriterAngle(g.Latitude, c.Latitude) && WriterAngle(g.Longitude, c.Longitude) &&
           WriterT6(g.Elevation, c.Elevation) && WriterT6(g.EllipsoidHeight, c.EllipsoidHeight) &&
           g.ObservationStatus == c.ObservationStatus &&
           (g.HorizontalQuality == c.HorizontalQuality || (WriterIsNull(g.Latitude) && WriterIsNull(g.Longitude))) &&
           (g.ElevationQuality == c.ElevationQuality || WriterIsNull(g.Elevation)) &&
           (g.EllipsoidHeightQuality == c.EllipsoidHeightQuality || WriterIsNull(g.EllipsoidHeight)) &&
           g.CSIBReference == c.CSIBReference;
}

// Compares the measured values only; the two points of the run are not looked at here.
int tRecordWriter::Compare(const tLevelRunTbl& g, const tLevelRunTbl& c)
{
    return WriterT6(g.DeltaElevation, c.DeltaElevation) && WriterT6(g.DeltaHeightStdError, c.DeltaHeightStdError) &&
           WriterT6(g.Distance, c.Distance) && WriterT6(g.BacksightDistance, c.BacksightDistance) &&
           WriterT6(g.ForesightDistance, c.ForesightDistance) && g.NumberOfTurns == c.NumberOfTurns &&
           g.ObservationStatus == c.ObservationStatus;
}

// Unlike with coordinates, the quality has to agree in any case.
int tRecordWriter::Compare(const tReducedObservationTbl& g, const tReducedObservationTbl& c)
{
    return WriterAngle(g.Azimuth, c.Azimuth) && WriterT6(g.ReducedDistance1, c.ReducedDistance1) &&
           WriterT6(g.ReducedDistance2, c.ReducedDistance2) && g.ObservationStatus == c.ObservationStatus &&
           g.Quality == c.Quality;
}

// The standard error is an angle as well and is held to the same narrow limit as the azimuth.
int tRecordWriter::Compare(const tAzimuthTbl& g, const tAzimuthTbl& c)
{
    return WriterAngle(g.Azimuth, c.Azimuth) && WriterAngle(g.AzimuthStandardError, c.AzimuthStandardError) &&
           g.AzimuthType == c.AzimuthType && g.Quality == c.Quality && g.ObservationStatus == c.ObservationStatus;
}

int tRecordWriter::Compare(const tPointObsTbl& g, const tPointObsTbl& c)
{
    // IsBaseOfType2Vector looks for every occupation of a point, so its blank search row must
    // match them all.
    if (fCheckingBaseVectors) return 1;
    return WriterT4(g.Time, c.Time) && g.ObservationStatus == c.ObservationStatus && g.Type == c.Type && g.CDBID == c.CDBID &&
           g.SegmentID == c.SegmentID;
}

int tRecordWriter::Compare(const tAntennaSetupTbl& g, const tAntennaSetupTbl& c)
{
    // Set together with the rule for point observations: an antenna that did not match would hide
    // the occupation.
    if (fCheckingBaseVectors) return 1;
    return WriterT4(g.StartTime, c.StartTime) && g.AntennaType == c.AntennaType && WriterT6(g.AntennaHeight, c.AntennaHeight);
}

// Times are held to 0.0001, lengths to 0.000001 and the two directions are compared round the full
// circle.
int tRecordWriter::Compare(const tTerrestrialSetupTbl& g, const tTerrestrialSetupTbl& c)
{
    return WriterT4(g.StartTime, c.StartTime) && WriterT4(g.StopTime, c.StopTime) &&
           WriterT6(g.InstrumentHeight, c.InstrumentHeight) && WriterT6(g.SetupDistance1, c.SetupDistance1) &&
           WriterT6(g.SetupDistance2, c.SetupDistance2) && WriterT6(g.SetupValue, c.SetupValue) &&
           WriterAngle(g.BacksightBearing, c.BacksightBearing) && WriterAngle(g.SetupAngle, c.SetupAngle) &&
           g.SetupType == c.SetupType;
}

// Both the X, Y, Z and the north, east, up differences must agree, so a vector given with only one
// of the sets does not match one that has both.
int tRecordWriter::Compare(const tVectorTbl& g, const tVectorTbl& c)
{
    return WriterT4(g.StartTime, c.StartTime) && WriterT4(g.StopTime, c.StopTime) && WriterT6(g.DeltaX, c.DeltaX) &&
           WriterT6(g.DeltaY, c.DeltaY) && WriterT6(g.DeltaZ, c.DeltaZ) && WriterT6(g.DeltaNorth, c.DeltaNorth) &&
           WriterT6(g.DeltaEast, c.DeltaEast) && WriterT6(g.DeltaUp, c.DeltaUp) &&
           WriterT6(g.HorizontalPrecision, c.HorizontalPrecision) && WriterT6(g.VerticalPrecision, c.VerticalPrecision) &&
           g.ProcessorType == c.ProcessorType && g.SolutionQuality == c.SolutionQuality && g.Quality == c.Quality &&
           g.SatelliteCount == c.SatelliteCount && g.fVectorFlag1 == c.fVectorFlag1 && g.fVectorFlag2 == c.fVectorFlag2;
}

// The two occupations are not compared here, only the flag.
int tRecordWriter::Compare(const tPointObsPairTbl& g, const tPointObsPairTbl& c) { return g.fIsTrivial == c.fIsTrivial; }

// Limits are absolute, not relative: covariances of 0.00002 and 0.00007 count as equal. Quality
// values 5 to 7 and the axes have the narrower limit.
int tRecordWriter::Compare(const tVectorQualityTbl& g, const tVectorQualityTbl& c)
{
    return WriterT4(g.CovarianceXX, c.CovarianceXX) && WriterT4(g.CovarianceXY, c.CovarianceXY) &&
           WriterT4(g.CovarianceXZ, c.CovarianceXZ) && WriterT4(g.CovarianceYY, c.CovarianceYY) &&
           WriterT4(g.CovarianceYZ, c.CovarianceYZ) && WriterT4(g.CovarianceZZ, c.CovarianceZZ) && WriterT4(g.RMS, c.RMS) &&
           WriterT4(g.QualityValue1, c.QualityValue1) && WriterT4(g.QualityValue2, c.QualityValue2) &&
           WriterT4(g.QualityValue3, c.QualityValue3) && WriterT4(g.QualityValue4, c.QualityValue4) &&
           WriterT4(g.QualityValue8, c.QualityValue8) && WriterT4(g.QualityValue9, c.QualityValue9) &&
           WriterT6(g.QualityValue5, c.QualityValue5) && WriterT6(g.QualityValue6, c.QualityValue6) &&
           WriterT6(g.QualityValue7, c.QualityValue7) && WriterT6(g.SemiMajorAxis, c.SemiMajorAxis) &&
           WriterT6(g.SemiMinorAxis, c.SemiMinorAxis) && WriterAngle(g.ErrorEllipseOrientation, c.ErrorEllipseOrientation) &&
           g.QualityCount1 == c.QualityCount1 && g.QualityCount2 == c.QualityCount2;
}

// Only the candidate's fSolutionFlag is looked at: a stored solution with 0 there never counts as
// a duplicate.
int tRecordWriter::Compare(const tSolutionTbl& g, const tSolutionTbl& c)
{
    return c.fSolutionFlag != 0 && g.SolutionType == c.SolutionType && g.SolutionFrequency == c.SolutionFrequency &&
           WriterT4(g.RMS, c.RMS) && WriterT4(g.Ratio, c.Ratio) && WriterT4(g.ReferenceVariance, c.ReferenceVariance) &&
           WriterT4(g.StartTime, c.StartTime) && WriterT4(g.StopTime, c.StopTime);
}

// Angles, their errors, distances and codes must all agree, and so must the sequence number: a
// repeated sighting with equal values but another number is a record of its own.
int tRecordWriter::Compare(const tTerrestrialObservationTbl& g, const tTerrestrialObservationTbl& c)
{
    return WriterT4(g.Time, c.Time) && WriterT4(g.ObservationValue1, c.ObservationValue1) &&
           WriterT4(g.ObservationValue2, c.ObservationValue2) && WriterT4(g.ObservationValue3, c.ObservationValue3) &&
           WriterAngle(g.HorizontalAngle, c.HorizontalAngle) &&
           WriterAngle(g.HorizontalAngleStdError, c.HorizontalAngleStdError) &&
           WriterAngle(g.VerticalAngle, c.VerticalAngle) && WriterAngle(g.VerticalAngleStdError, c.VerticalAngleStdError) &&
           WriterT6(g.Distance, c.Distance) && WriterT6(g.DistanceStdError, c.DistanceStdError) &&
           WriterT6(g.ObservationDistance, c.ObservationDistance) && g.ObservationCode1 == c.ObservationCode1 &&
           g.Quality == c.Quality && g.ObservationCode2 == c.ObservationCode2 &&
           g.ObservationStatus == c.ObservationStatus && g.SequenceNumber == c.SequenceNumber;
}

int tRecordWriter::Compare(const tLaserObservationTbl& g, const tLaserObservationTbl& c)
{
    return WriterAngle(g.Azimuth, c.Azimuth) && WriterAngle(g.LaserAngle1, c.LaserAngle1) &&
           WriterAngle(g.LaserAngle2, c.LaserAngle2) && WriterT6(g.SlopeDistance, c.SlopeDistance) &&
           WriterT4(g.Time, c.Time) && g.ObservationStatus == c.ObservationStatus && g.Quality == c.Quality;
}

// Position, covariances, times and both flags must agree; latitude and longitude are compared as
// angles, the height as a length.
int tRecordWriter::Compare(const tPositionSolutionTbl& g, const tPositionSolutionTbl& c)
{
    return WriterT4(g.StartTime, c.StartTime) && WriterT4(g.StopTime, c.StopTime) && WriterT4(g.RMS, c.RMS) &&
           WriterT4(g.SolutionValue1, c.SolutionValue1) && WriterT4(g.CovarianceXX, c.CovarianceXX) &&
           WriterT4(g.CovarianceXY, c.CovarianceXY) && WriterT4(g.CovarianceXZ, c.CovarianceXZ) &&
           WriterT4(g.CovarianceYY, c.CovarianceYY) && WriterT4(g.CovarianceYZ, c.CovarianceYZ) &&
           WriterT4(g.CovarianceZZ, c.CovarianceZZ) && WriterT4(g.ReferenceVariance, c.ReferenceVariance) &&
           WriterAngle(g.Latitude, c.Latitude) && WriterAngle(g.Longitude, c.Longitude) &&
           WriterT6(g.EllipsoidHeight, c.EllipsoidHeight) && WriterT6(g.HorizontalPrecision, c.HorizontalPrecision) &&
           WriterT6(g.VerticalPrecision, c.VerticalPrecision) && g.Quality == c.Quality && g.SolutionType == c.SolutionType &&
           g.SolutionFrequency == c.SolutionFrequency && g.ObservationStatus == c.ObservationStatus &&
           g.fSolutionFlag1 == c.fSolutionFlag1 && g.fSolutionFlag2 == c.fSolutionFlag2;
}

// The link counts with both its type and its id, as the same id may occur under different types.
int tRecordWriter::Compare(const tStakeOutPointTbl& g, const tStakeOutPointTbl& c)
{
    return WriterAngle(g.PolarDeltaAzimuth, c.PolarDeltaAzimuth) && WriterT6(g.PolarDeltaLength, c.PolarDeltaLength) &&
           WriterT6(g.DeltaElevation, c.DeltaElevation) && WriterT6(g.StakeOutDeltaElevation2, c.StakeOutDeltaElevation2) &&
           g.LinkType == c.LinkType && g.LinkID == c.LinkID && g.StakeOutCode == c.StakeOutCode;
}

int tRecordWriter::Compare(const tStationAndOffsetTbl& g, const tStationAndOffsetTbl& c)
{
    return WriterT6(g.Station, c.Station) && WriterT6(g.Offset, c.Offset) && WriterT6(g.DeltaElevation, c.DeltaElevation);
}

// ---- Vectors

int tRecordWriter::Create(const VectorRows& rows)
{
    int result = tRecordFinder::Create(rows);
    // Comes after the creation because DamageCoordinates finds the point through the stored links
    // of the vector.
    if (result && rows.vector.ProcessorType == 2) DamageCoordinates(fVectorID);
    return result;
}

// The vector is written in any case; enabled only tells the caller whether its solution quality is
// 0, 2, 4 or 6.
int tRecordWriter::Create(const tVectorTbl& vector, bool& enabled)
{
    enabled = vector.SolutionQuality == 0 || vector.SolutionQuality == 2 || vector.SolutionQuality == 4 ||
              vector.SolutionQuality == 6;
    return Create(vector);
}

int tRecordWriter::Create(const tVectorTbl& vector)
{
    long id = Vectors().Append(&vector);
    fVectorID = id;
    // An id of 0 has no stored vector behind it whose links could be followed.
    if (id != 0 && vector.ProcessorType == 2) DamageCoordinates(id);
    return 1;
}

// Goes from the point to its occupations, from these to their pairs and on to the vectors, and
// stops at the first vector of processor type 2.
int tRecordWriter::IsBaseOfType2Vector(long pointID)
{
    if (pointID == 0) return 0;
    tPointObsTbl obs;
    tAntennaSetupTbl antenna;
    tZorPointTbl point;
    Initialise(obs);
    Initialise(antenna);
    Initialise(point);
    point.PointID = static_cast<std::int32_t>(pointID);
    tIDList occupations;
    // Holds for this one search only. Left set, it would make all point observations and antenna
    // setups pass as duplicates of each other.
    fCheckingBaseVectors = 1;
    tRecordFinder::IDList(obs, antenna, point, &occupations, nullptr);
    fCheckingBaseVectors = 0;
    for (long o : occupations) {
        std::vector<tPointObsPairTbl> pairs;
        tPointObsPairTbl pair{};
        PointObsPairs().ForEachWhere(1, o, &pair, [&] {
            // The pairs are copied first, so the vectors are read only after the walk through the
            // pair table has ended.
            pairs.push_back(pair);
            return true;
        });
        for (const tPointObsPairTbl& p : pairs) {
            tVectorTbl vector{};
            if (Vectors().Read(p.VectorID, &vector) && vector.ProcessorType == 2) return 1;
        }
    }
    return 0;
}

// A coordinate is left alone if its usage is already set, if either quality is 1, or if quality 0
// meets the point's flow field for that part. With NetworkFlowOut 1 and usage 0, horizontal
// quality 0 is protected, while 2 for both qualities is not.
int tRecordWriter::IsCoordinateProtected(const tZorPointTbl& p, int usage, int horizontalQuality, int elevationQuality)
{
    return usage != 0 || (p.NetworkFlowOut != 0 && horizontalQuality == 0) || (p.FlowOut2 != 0 && elevationQuality == 0) ||
           horizontalQuality == 1 || elevationQuality == 1;
}

// Sets usage 1 on the unprotected coordinates of the vector's first point. Coordinates that come
// later get it from MergeCoordinate.
void tRecordWriter::DamageCoordinates(long vectorID)
{
    long first = 0, second = 0, setup = 0, point = 0;
    GetVectorLinks(vectorID, first, second);
    GetPointObsLinks(first, setup, point);
    // Vectors often follow each other from the same first point; the work is then done once.
    if (point == fLastDamagedPointID) return;
    fLastDamagedPointID = point;
    tString setting;
    // Only a setting that reads as 0 switches this off, which includes text without a leading
    // number; with no setting it is on.
    if (tAppConfig::Get("Debug", "DamageCoordinates", setting) && std::atol(setting.GetString()) == 0) return;
    Expand(point);
    fDamagingCoordinates = 1;
    tZorPointTbl p;
    Initialise(p);
    ReadPoint(point, p);
    // Set again after the read, so that the search is bound to this point whatever ReadPoint left
    // there.
    p.PointID = static_cast<std::int32_t>(point);
    tNECoordinateTbl ne;
    Initialise(ne);
    tIDList ids;
    tRecordFinder::IDList(ne, p, &ids, nullptr);
    for (long id : ids) {
        tNECoordinateTbl row{};
        if (id == 0 || !NECoordinates().Read(id, &row)) continue;
        if (IsCoordinateProtected(p, row.CoordinateUsage, row.HorizontalQuality, row.ElevationQuality)) continue;
        row.CoordinateUsage = 1;
        NECoordinates().Update(&row);
    }
    tLLCoordinateTbl ll;
    Initialise(ll);
    tRecordFinder::IDList(ll, p, &ids, nullptr);
    for (long id : ids) {
        tLLCoordinateTbl row{};
        // Geographic rows without a CSIBReference keep their usage, the same exception as in
        // MergeCoordinate.
        if (id == 0 || !LLCoordinates().Read(id, &row) || row.CSIBReference == 0) continue;
        if (IsCoordinateProtected(p, row.CoordinateUsage, row.HorizontalQuality, row.ElevationQuality)) continue;
        row.CoordinateUsage = 1;
        LLCoordinates().Update(&row);
    }
    // The normal duplicate rules must be back before the next coordinate is compared, or any two
    // would count as equal.
    fDamagingCoordinates = 0;
}

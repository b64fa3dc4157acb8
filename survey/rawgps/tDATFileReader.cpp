/*
 * Reads a raw data file into a group and decides which of its occupations are offered for import.
 * Read builds the group, turning the library's thrown codes into reports, and then hands it to
 * MarkStoredOccupations, which compares each survey with the sessions in the open project,
 * converts segment times to GPS seconds, tidies the point names and sets the import flags. The
 * session table stays open for the reader's lifetime and is scanned anew for each survey. Without
 * an open project nothing counts as stored.
 */
#include "survey/rawgps/tDATFileReader.h"

#include "framework/plan/tFileImport.h"
#include "components/ulvanta/Ulvanta.h"
#include "engine/access/tAccessContext.h"
#include "engine/base/TempHeap.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <cstring>
#include <new>
#include <set>

namespace dat_file_reader {

constexpr unsigned kNotRawData = 50312;    // %1 the file
constexpr unsigned kUnreadable = 50319;    // %1 the file, %2 the library's code

tString Formatted(unsigned id, const tString& first, const tString& second = tString())
{
    return tString(LoadStr(id)).Replace("%1", first).Replace("%2", second);
}

// The field need not be zero terminated, so the length is bounded by its size. A field of blanks
// gives an empty string, which callers take as no name.
std::string Trimmed(const char* text, std::size_t size)
{
    std::string s(text, strnlen(text, size));
    const char* blanks = " \t\r\n\f\v";
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// Writes the text into the record's field: cleared first, at most size - 1 bytes.
void Store(char* field, std::size_t size, const std::string& text)
{
    // Clearing the whole field and copying at most size - 1 bytes leaves a terminating zero and no
    // remains of a longer earlier text.
    std::memset(field, 0, size);
    const std::string cut = CutAtCharacter(text, size - 1);
    std::memcpy(field, cut.data(), cut.size());
}

} // namespace dat_file_reader

// Converts seconds since 1970 to seconds since the GPS epoch of 6 January 1980, with no leap
// seconds applied. The time 315964810.25 gives 10 whole seconds and a fraction of 0.25, so 10.25.
// The value 1e308 stands for no time and passes through. Nothing marks a converted time, so
// converting it twice would shift it again.
double RawGPSSeconds(double t)
{
    if (t == 1e308) return 1e308;
    const double whole = std::trunc(t - 315964800.0);
    const double fraction = t - std::trunc(t);
    return whole + fraction;
}

// Builds the text by which segments are compared: the start and the duration, each to four
// decimals. A segment from 1000.5 to 1600.5 gives "1000.5000:600.0000". Rounding to text lets
// times with tiny floating point differences usually match, and both sides must be in GPS seconds.
std::string RawSegmentKey(double gpsStart, double gpsStop)
{
    char key[128];
    std::snprintf(key, sizeof key, "%.4lf:%.4lf", gpsStart, gpsStop - gpsStart);
    return key;
}

std::string CutAtCharacter(const std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes) return text;
    // Here text[n] is the first byte to be dropped. While it is a UTF-8 continuation byte the cut
    // would split a character, so it moves back to that character's lead byte. An "a" followed by
    // a two-byte letter, cut at 2, gives just "a".
    std::size_t n = maxBytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

tDATFileReader::tDATFileReader()
{
    // The table is opened only when a project is open. Otherwise the pointer stays null and
    // FindStoredSurvey answers false for every survey.
    if (tAccessContext::Current()) {
        cdbRows_ = std::make_unique<tCDBRS>();
        cdbRows_->OpenTable(3);
    }
}

tDATFileReader::~tDATFileReader()
{
    if (cdbRows_ && cdbRows_->IsOpen()) cdbRows_->Close();
}

// Returns a group the caller owns, or null after reporting why the file could not be read. The
// constructor signals failure by throwing a 16-bit code, and an allocation failure is reported
// with the library's own no-memory code.
Cdgroupobj* tDATFileReader::Read(const tString& path, tImportReporter* reporter)
{
    using namespace dat_file_reader;
    Cdgroupobj* group = nullptr;
    try {
        group = new Cdgroupobj(path.GetString());
    } catch (std::int16_t code) {
        if (reporter) {
            if (code == kUlvantaNotRawData)
                reporter->Error(Formatted(kNotRawData, path).str(), -1, -1);
            else
                reporter->Error(Formatted(kUnreadable, path, tString(std::to_string(code))).str(), -1, -1);
        }
        return nullptr;
    } catch (const std::bad_alloc&) {
        if (reporter) reporter->Error(Formatted(kUnreadable, path, tString(std::to_string(kUlvantaNoMemory))).str(), -1, -1);
        return nullptr;
    }
    if (group->CutAt() >= 0 && reporter) {
        // What came before the cut record was read and is imported.
        reporter->Warning("The file " + path.str() + " ends inside a record at byte " + std::to_string(group->CutAt()) +
                              " (a record of type " + std::to_string(group->CutType()) + "): that record was left out.",
                          -1, -1);
    }
    MarkStoredOccupations(group);
    return group;
}

// Prepares the group in place and has to run exactly once on it, since it converts the segment
// times. A survey found in the project has its segments' keys collected first, and its occupations
// are then checked against them.
void tDATFileReader::MarkStoredOccupations(Cdgroupobj* group)
{
    using namespace dat_file_reader;
    if (!group) return;
    for (auto& survey : group->surveys) {
        if (!survey) continue;
        // This also writes the id of the matching session into the survey's CDB data, so it has to
        // come before the query that selects segments by that id.
        const bool stored = FindStoredSurvey(survey.get());
        if (stored) {
            storedSegments_.clear();
            tSegmentRS segments;
            char sql[256];
            std::snprintf(sql, sizeof sql,
                          "SELECT Segment.* FROM Segment INNER JOIN [Point Obs] ON Segment.SegmentID=[Point Obs].[Segment ID] "
                          "WHERE [Point Obs].[CDB ID]=%li",
                          static_cast<long>(survey->GetCDBID()));
            segments.Open(sql, 3, 1, 1);
            segments.MoveFirst();
            if (!segments.IsEOF()) {
                tSegmentRS all;
                all.OpenTable(3);
                // Space is reserved for all segments of the project plus a fifth, for instance
                // 1200 places for 1000 segments. That exceeds what one session can need, so the
                // set does not have to grow while it is filled.
                storedSegments_.reserve(static_cast<std::size_t>(1.2 * static_cast<double>(all.GetRecordCount())));
                all.Close();
            }
            for (; !segments.IsEOF(); segments.MoveNext()) {
                const tSegmentTbl& row = segments.RowData();
                storedSegments_.insert(RawSegmentKey(row.StartTime, row.StopTime));
            }
            segments.Close();
        }
        for (auto& occupation : survey->occupations) {
            if (!occupation) continue;
            if (Cdstatobj* station = occupation->GetStatInfo()) {
                a_point_t* point = station->GetPointData();
                std::string name = Trimmed(point->name, sizeof point->name);
                // The short name stands in when the full name is blank. The result is written back
                // to the name field, so later code finds the usable name there.
                if (name.empty()) name = Trimmed(point->shortName, sizeof point->shortName);
                MakeStringSQLSafe(name);
                Store(point->name, sizeof point->name, name);
                std::string note = Trimmed(point->note, sizeof point->note);
                MakeStringSQLSafe(note);
                Store(point->note, sizeof point->note, note);
            }
            a_segment_t* segment = occupation->GetSegData();
            // From here on the segment times are GPS seconds, the form in which the project's
            // segments are stored. The key comparison below depends on this having been done.
            segment->start = RawGPSSeconds(segment->start);
            segment->stop = RawGPSSeconds(segment->stop);
            // The file's own default is taken first, then overridden: segments of type 5 are not
            // imported, and neither are those already in the project.
            occupation->importFlag = occupation->GetObsData()->importDefault != 0;
            if (segment->segmentType == 5) occupation->importFlag = false;
            // The session alone is not enough. An occupation whose start or duration differs from
            // every stored segment of it keeps its import flag, so new parts of a known session
            // can still be imported.
            if (stored && storedSegments_.count(RawSegmentKey(segment->start, segment->stop))) {
                occupation->storedFlag = true;
                occupation->importFlag = false;
            }
        }
        if (stored) storedSegments_.clear();
    }
}

// Looks for a stored session that agrees in times, values, flags, equipment and recording, and on
// success puts its id into the survey. The comparisons on the row itself come first, because the
// last two open further tables.
bool tDATFileReader::FindStoredSurvey(Cdsurvobj* survey)
{
    if (!survey || !cdbRows_ || !cdbRows_->IsOpen()) return false;
    a_cdb_t* cdb = survey->GetCDBData();
    if (!cdb) return false;
    const double start = RawGPSSeconds(cdb->start), stop = RawGPSSeconds(cdb->stop);
    for (cdbRows_->MoveFirst(); !cdbRows_->IsEOF(); cdbRows_->MoveNext()) {
        const tCDBTbl& row = cdbRows_->RowData();
        // The times are compared exactly, so the raw times must go through the same conversion as
        // the stored ones.
        if (row.StartTime != start || row.StopTime != stop) continue;
        if (row.DataValue1 != static_cast<double>(cdb->settings[0])) continue;
        if (row.DataCount1 != cdb->values[0] || row.DataCount2 != cdb->values[1]) continue;
        // The stored flags count as set when they are not zero, the raw ones only when they are 1.
        // Both sides are reduced to yes or no before they are compared.
        if ((row.fDataFlag1 != 0) != (cdb->flags[2] == 1) || (row.fDataFlag2 != 0) != (cdb->flags[3] == 1) ||
            (row.fDataFlag3 != 0) != (cdb->flags[4] == 1))
            continue;
        const long cdbId = row.CDBID;
        if (!SameEquipment(row.GPSReceiverEquipmentID, survey->GetRXCData())) continue;
        if (!SameRecording(row, survey)) continue;
        cdb->id = cdbId;
        return true;
    }
    return false;
}

bool tDATFileReader::SameRecording(const tCDBTbl& row, Cdsurvobj* survey)
{
    using namespace dat_file_reader;
    // Receivers of one make often give no serial number (00000), and two of them logging side by
    // side over the same span match a stored session in every field the test above compares: a
    // second receiver's file would be taken for the first one's and not be imported. The same
    // recording comes back under its own file name, or as a copy under another name whose
    // occupations stand on the stations stored with it.
    const a_cdb_t* cdb = survey->GetCDBData();
    if (Trimmed(row.Name, sizeof row.Name) == Trimmed(cdb->fileName, sizeof cdb->fileName)) return true;
    std::set<std::string> stations;
    for (const auto& occupation : survey->occupations) {
        if (!occupation) continue;
        if (Cdstatobj* station = occupation->GetStatInfo()) {
            const a_point_t* point = station->GetPointData();
            std::string name = Trimmed(point->name, sizeof point->name);
            if (name.empty()) name = Trimmed(point->shortName, sizeof point->shortName);
            if (!name.empty()) stations.insert(name);
        }
    }
    // With no station name to go by, the agreement already found in times, values and equipment
    // decides.
    if (stations.empty()) return true;
    tPointObsRS observations;
    char sql[128];
    std::snprintf(sql, sizeof sql, "SELECT [Point Obs].* FROM [Point Obs] WHERE [Point Obs].[CDB ID]=%li",
                  static_cast<long>(row.CDBID));
    observations.Open(sql, 3, 1, 1);
    tZorPointRS points;
    points.OpenTable(3);
    bool shared = false;
    // One common station is enough, and the search stops there. A file with stations A and B
    // matches a session observed on B and C. Observations without a point, or whose point is not
    // found, do not count.
    for (observations.MoveFirst(); !shared && !observations.IsEOF(); observations.MoveNext()) {
        const long pointId = observations.RowData().PointID;
        shared = pointId != 0 && points.SeekByHandle(pointId) &&
                 stations.count(Trimmed(points.RowData().Name, sizeof points.RowData().Name)) != 0;
    }
    points.Close();
    observations.Close();
    return shared;
}

bool tDATFileReader::SameEquipment(long equipmentId, const a_rxc_t* receiver)
{
    // A survey without receiver data matches only a session stored without equipment.
    if (!receiver) return equipmentId == 0;
    tGPSEquipmentInfoRS equipment;
    equipment.OpenTable(3);
    bool same = false;
    // An equipment id that is not in the table leaves the answer at false, so the session is not
    // taken as a match.
    if (equipment.SeekByHandle(equipmentId)) {
        const tGPSEquipmentInfoTbl& row = equipment.RowData();
        // Reads at most the field's size, as the text may fill it without a terminating zero.
        // Unlike the station names, these texts are compared untrimmed.
        const auto text = [](const char* t, std::size_t n) { return std::string(t, strnlen(t, n)); };
        same = row.Type == receiver->type &&
               text(row.ModelName, sizeof row.ModelName) == text(receiver->text1, sizeof receiver->text1) &&
               text(row.SerialName, sizeof row.SerialName) == text(receiver->text2, sizeof receiver->text2);
    }
    equipment.Close();
    return same;
}

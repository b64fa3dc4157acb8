/*
 * Turns the records of an SDR survey file into the rows of an import. OpenForImport resets the
 * state and creates dbWriter_, the record handlers run as the file is read, and Close ends the
 * import once the result of the pass is known. Terrestrial observations go to terrObsWriter_,
 * which holds them; reduced and laser observations, coordinates and unattached notes go to
 * dbWriter_, and data belonging to a point goes to importWriter_ under the point's name. Settings,
 * target, station and current point are kept between records, so the order of the records in the
 * file matters. Short or older observation records are copied into a fuller form and passed to
 * that form's handler, so the real work sits at the end of each chain.
 */
#include "survey/dcimport/tMapSDRFileReader.h"

#include "framework/plan/tFileImport.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tSDRCorrections.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "survey/dcimport/tDCFileDBWriter.h"
#include "survey/dcimport/tDCImportSeams.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace map_sdr_reader {

// The texts of the reader's reports (the survey library's string table).
constexpr unsigned kStationNotCurrent = 1005;        // %1 line
constexpr unsigned kSeaLevelUncorrection = 1114;     // %1 line
constexpr unsigned kNoLaserStation = 1475;           // %1 observed point
constexpr unsigned kLaserWithoutAngle = 2169;        // %1 laser station, %2 observed point
constexpr unsigned kLaserWithoutVertical = 2170;     // %1 laser station, %2 observed point
constexpr unsigned kNoBacksight = 59491;             // %1 station, %2 observed point
constexpr unsigned kStakeOutNotImported = 59570;     // %1 point
constexpr unsigned kNoteKeptUnattached = 59571;      // %1 point, %2 text
constexpr unsigned kCodeLineKeptUnattached = 59572;  // %1 point, %2 text
constexpr unsigned kFeatureNotWritten = 59573;       // %1 point, %2 feature code
constexpr unsigned kCodeLineWithoutPoint = 59574;    // %1 text

// In radians. OnRecord85 puts it in where a laser observation carries no vertical angle.
constexpr double kHalfPi = 1.5707963267948966;

// A text with a single placeholder is given an empty second insert.
tString Formatted(unsigned textId, const tString& insert1, const tString& insert2)
{
    tString text(LoadStr(textId));
    return text.Replace("%1", insert1).Replace("%2", insert2);
}

tString Number(std::int32_t value) { return tString(std::to_string(value)); }

// The notes the DB writer keeps as rows (the others only carry settings or times).
bool IsPointNote(const tString& subCode)
{
    // Compared in upper case, so a sub-code such as "nm" counts as "NM".
    const tString s = subCode.Upper();
    return s == "NM" || s == "SO" || s == "SN" || s == "AT";
}

// A deleted class is an ordinary class moved up: 1 to 5 appear as 6 to 10, and 11 to 13 as 14 to
// 16. AcceptPoint undoes the shift for its report.
bool IsDeletedClass(int pointClass) { return (pointClass >= 6 && pointClass <= 10) || (pointClass >= 14 && pointClass <= 16); }

} // namespace map_sdr_reader

// terrObsWriter_ is built on importWriter_, so held observations and the data waiting for a point
// pass through the same writer.
tMapSDRFileReader::tMapSDRFileReader(tFileImportProgress* progress, tImportReporter* reporter)
    : tSDRFileReaderBase(progress), importWriter_(1, nullptr, &rawFiles_), reporter_(reporter),
      terrObsWriter_(&importWriter_, reporter)
{
    // No target has been read yet. A set-up that starts without its own station record restates
    // this target, and null keeps it from passing as a height or constant of zero.
    lastTarget_.distance1 = lastTarget_.value1 = lastTarget_.distance2 = kNullDouble;
}

tMapSDRFileReader::~tMapSDRFileReader()
{
    // Closing here ends an import whose pass never ran: nothing of it is kept.
    tMapSDRFileReader::Close();
    // The writer was made through a function of tDCImportSeams, so it is given back through the
    // matching one instead of a plain delete.
    if (stakeOutWriter_) {
        tDCImportSeams& seams = tDCImportSeams::Get();
        if (seams.deleteStakeOutWriter) seams.deleteStakeOutWriter(stakeOutWriter_);
        stakeOutWriter_ = nullptr;
    }
    // Already null when Close has just ended an import, since both of its branches clear it;
    // deleting null does nothing.
    delete pendingFeature_;
    pendingFeature_ = nullptr;
    delete intervalSet_;
    intervalSet_ = nullptr;
}

// ---- The start and the end of an import

bool tMapSDRFileReader::OpenForImport(tSelectionSet* importSet, tString* selectionSetName, tString fileName,
                                      tArrayOfStrings* antennaSetupPointNames, tCalibrationPairList* calibrationPoints,
                                      std::int32_t* dictionaryChoice, tCancelledLineSet* cancelledLines)
{
    // An import still open is ended first, as a pass that did not run.
    Close();
    skipNextObservation_ = 0;
    // Stays 0 until ReadAll has a result, so that an import closed before that takes the
    // discarding branch of Close.
    passSucceeded_ = 0;

    // Values in force until the file brings its own instrument record; observations ahead of such
    // a record are corrected with these.
    prismConstant_ = 0.0;
    edmType_ = 1;
    mountType_ = 3;
    verticalAngleType_ = 1;
    targetOffset_ = kNullDouble;
    // Zero, not null: a laser observation may come before any offset record. OnRecord86 and
    // OnRecord94 keep to the same rule.
    laserOffsetOne_.distance1 = 0.0;
    laserOffsetTwo_.distance1 = 0.0;
    // The empty name marks that no laser station has been read, which OnRecord85 tests.
    laserStation_.pointId = tSDRPointId();

    tDCImportSeams& seams = tDCImportSeams::Get();
    if (stakeOutWriter_ && seams.deleteStakeOutWriter) seams.deleteStakeOutWriter(stakeOutWriter_);
    // Null when no stake-out function is installed; TakeStakeOutRun then reports the points by
    // name.
    stakeOutWriter_ = seams.newStakeOutWriter ? seams.newStakeOutWriter() : nullptr;

    // Both pointers belong to the caller, may be null, and must stay valid until Close, which
    // still uses the calibration pairs.
    calibrationPoints_ = calibrationPoints;
    cancelledLines_ = cancelledLines;

    // Null stands for "not given": a null scale factor leaves distances unscaled, and a null
    // station elevation gives no height for the sea-level step in OnRecord11.
    indexCorrection_ = collimationCorrection_ = stationElevation_ = distanceScaleFactor_ = kNullDouble;
    atmosphere_ = tSDRRecordCode05();
    edmConstantOne_ = edmConstantTwo_ = kNullDouble;
    seaLevelErrorReported_ = 0;

    ResetGPSState();
    ForgetCurrentPoint();
    fileName_ = fileName;
    rawFiles_.RemoveAll();

    importWriter_.AttachSelectionSet(importSet);
    // Owned through a plain pointer and deleted in Close. The Close at the top of this method has
    // already released the writer of an import that was still open.
    dbWriter_ = CreateDBWriter(&importWriter_, importSet, selectionSetName, reporter_);
    dbWriter_->OpenRecordSets();
    // The file name serves as job name until a job record brings one that is not blank.
    dbWriter_->SetJobName(fileName);

    antennaSetupPointNames_ = antennaSetupPointNames;
    // Sorts the caller's own array in place.
    if (antennaSetupPointNames_) antennaSetupPointNames_->Sort(tArrayOfStrings::SortCodesDescending);
    // Features are processed only when a choice was passed and it is 0; a null pointer switches
    // them off, and OnRecord87 to OnRecord96 then do nothing.
    featureProcessing_ = dictionaryChoice && *dictionaryChoice == 0 ? 1 : 0;
    // Set before the file is opened, so that after a failed Open a later Close, or the destructor,
    // still closes the record sets and deletes dbWriter_.
    importOpen_ = 1;
    if (KodrinClient* client = KodrinClient::InternalClient()) antennaGroup_ = client->AntennaGroup();
    return Open(fileName);
}

// The caller owns the result; Close deletes it.
tDCFileDBWriter* tMapSDRFileReader::CreateDBWriter(tDCImportWriter* writer, tSelectionSet* importSet,
                                                   tString* selectionSetName, tImportReporter* reporter)
{
    return new tDCFileDBWriter(writer, importSet, selectionSetName, reporter);
}

// Null outside an open import, because the slot lives in dbWriter_.
tPointConverter** tMapSDRFileReader::PointConverterSlot() { return dbWriter_ ? dbWriter_->PointConverterSlot() : nullptr; }

bool tMapSDRFileReader::ReadAll()
{
    // While this is set, Close shuts the file alone. Without it the Close made by the base class
    // would end the import before ok is known and discard a good pass.
    readingAll_ = 1;
    const bool ok = tSDRFileReaderBase::ReadAll();
    readingAll_ = 0;
    if (const tCutRecord& cut = CutRecord(); cut.line > 0 && reporter_) {
        // The records before it are whole and imported; the user learns what was not.
        std::string text = cut.text;
        while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
        // Keeps the message short: a cut record of 60 characters is shown as its first 40 and
        // three dots.
        if (text.size() > 40) text = text.substr(0, 40) + "...";
        // The cast matters: where char is signed, bytes from 0x80 up are negative and would be
        // blanked along with the control characters.
        for (char& c : text)
            if (static_cast<unsigned char>(c) < ' ') c = ' ';
        reporter_->Warning("The file " + fileName_.str() + " ends inside a record at line " + std::to_string(cut.line) +
                               " (byte " + std::to_string(cut.byte) + "): that record was left out (\"" + text + "\").",
                           cut.line);
    }
    if (const tCutRecord& last = UnendedRecord(); last.line > 0 && reporter_)
        reporter_->UnendedLastLine(fileName_.str(), last.line, last.byte, last.text);
    // Must precede Close, which chooses between writing and discarding by this flag.
    passSucceeded_ = ok ? 1 : 0;
    Close();
    return ok;
}

void tMapSDRFileReader::OnEndOfFile()
{
    // Inside ReadAll the end of the import waits for the pass's result.
    if (!readingAll_) Close();
}

// Records of an unknown code are passed over, and the current point stays as it was.
void tMapSDRFileReader::OnUnknownRecord(std::int32_t) {}

// Ends the import in a fixed order: held observations, file, final writes or discarding, attribute
// errors, record sets, dbWriter_. Outside ReadAll it may be called repeatedly; after the first
// call it returns at the importOpen_ test.
void tMapSDRFileReader::Close()
{
    // The base's ReadAll closes the file when reading stops; the end of the import follows in
    // ReadAll, once the pass's result is known.
    if (readingAll_) {
        tSDRFileReaderBase::Close();
        return;
    }
    if (!importOpen_) return;
    // Cleared before the work starts, so a further call cannot run the ending twice or touch the
    // deleted dbWriter_.
    importOpen_ = 0;
    // The last station has no following station record to end it, so its held observations go out
    // here, while the record sets are still open.
    terrObsWriter_.Flush();
    tSDRFileReaderBase::Close();
    if (passSucceeded_) {
        EndOfImportWrites();
    } else {
        // The filter rolls this import back: nothing more is written for it.
        delete pendingFeature_;
        pendingFeature_ = nullptr;
        // The result is dropped, so the data still waiting for its points goes unwritten and
        // unreported.
        importWriter_.TakeWaitingPointData();
    }
    // Fetched while dbWriter_ still exists.
    const tString setName = dbWriter_->SelectionSetName();
    // Comes after the final writes because each feature was given the address of attributeErrors_;
    // the last one is only submitted in EndOfImportWrites.
    attributeErrors_.DoReport(reporter_, setName);
    attributeErrors_.RemoveAll();
    dbWriter_->CloseRecordSets();
    delete dbWriter_;
    dbWriter_ = nullptr;
}

// Runs only after a successful pass, and needs dbWriter_ with its record sets open.
void tMapSDRFileReader::EndOfImportWrites()
{
    using namespace map_sdr_reader;
    if (calibrationPoints_) calibrationPoints_->TransferCalibrationPairs(reporter_, dbWriter_->SelectionSetName());
    // Has to happen before the waiting data is taken: if the point of the last feature never came,
    // the feature then turns up in the loop below and is reported.
    WritePendingFeatureData();

    // What never met its point: reported with the point's name; notes and code lines are kept
    // as notes of no point.
    for (tRecordWriter::WaitingPointData& waiting : importWriter_.TakeWaitingPointData()) {
        // The entry keeps ownership; the casts below only find out which kind of data it is.
        tAdditionalPointData* data = waiting.data.get();
        if (auto* note = dynamic_cast<tNotePointData*>(data)) {
            // Notes that carry only settings or times are dropped here without a report.
            if (!IsPointNote(note->Record().subCode)) continue;
            if (reporter_)
                reporter_->Warning(Formatted(kNoteKeptUnattached, waiting.pointName, note->Record().text).str(), -1, -1);
            // The 0 stands in for a point: the note is written as belonging to none. The -1 values
            // above say that no line or record belongs to the message, as reading is over.
            dbWriter_->WriteNote(note->Record(), 0);
        } else if (auto* line = dynamic_cast<tLongFeaturePointData*>(data)) {
            if (reporter_)
                reporter_->Warning(Formatted(kCodeLineKeptUnattached, waiting.pointName, line->Record().text).str(), -1,
                                   -1);
            // A code line has no row form without a point, so its text is carried by a note. The
            // sub-code "NM" is one of those IsPointNote lists as kept.
            tSDRRecordCode13 note;
            note.subCode = "NM";
            note.text = line->Record().text;
            dbWriter_->WriteNote(note, 0);
        } else if (auto* feature = dynamic_cast<tFeatureAndAttributePointData*>(data)) {
            // Unlike notes and code lines, a feature is only named, and its attributes are not
            // kept.
            if (reporter_)
                reporter_->Warning(Formatted(kFeatureNotWritten, waiting.pointName, feature->FeatureCode()).str(), -1, -1);
        } else if (reporter_) {
            // Reached by whatever is neither note, code line nor feature, which here means a
            // stake-out run.
            reporter_->Warning(Formatted(kStakeOutNotImported, waiting.pointName, tString()).str(), -1, -1);
        }
    }
}

// ---- The current point and the point classes

void tMapSDRFileReader::Report(bool error, unsigned textId, const tString& insert1, const tString& insert2)
{
    // Adds the line and kind of the record being read, so it suits the record handlers;
    // EndOfImportWrites calls the reporter directly with -1 instead.
    if (!reporter_) return;
    const std::string text = map_sdr_reader::Formatted(textId, insert1, insert2).str();
    if (error)
        reporter_->Error(text, CurrentLineNumber(), CurrentRecordKind());
    else
        reporter_->Warning(text, CurrentLineNumber(), CurrentRecordKind());
}

// Moves the stake-out entries collected so far into a list of their own and submits them for the
// point. The caller's list is left empty, so the next point does not receive the same entries
// again.
void tMapSDRFileReader::TakeStakeOutRun(const tString& pointName, tStakeOutList& list)
{
    auto* run = new tStakeOutList;
    run->TakeAll(list);
    tDCImportSeams& seams = tDCImportSeams::Get();
    if (!seams.newStakeoutPointData) {
        // No stake-out writer in this build: the run is named, never dropped silently.
        delete run;
        Report(false, map_sdr_reader::kStakeOutNotImported, pointName);
        return;
    }
    // May answer null, in which case the point is reported just as when no function is installed.
    tAdditionalPointData* data =
        seams.newStakeoutPointData(run, stakeOutWriter_, dbWriter_ ? *dbWriter_->PointConverterSlot() : nullptr,
                                   importWriter_.SelectionSet());
    delete run;  // the point data took the list, or nothing was made of it
    if (!data) {
        Report(false, map_sdr_reader::kStakeOutNotImported, pointName);
        return;
    }
    importWriter_.SubmitAdditionalPointData(pointName, data);
}

// Called by handlers whose record names a point, so that notes, code lines and features read next
// attach to it. A non-empty stake-out run belongs to the new point, while the pending feature
// belongs to the one before. Calling it again along a chain of handlers does no harm: the pending
// feature is gone after the first call, and the run is taken where the list is passed.
void tMapSDRFileReader::MakeCurrent(const tSDRPointId& point, tStakeOutList* list)
{
    if (list && !list->IsEmpty()) TakeStakeOutRun(point.name, *list);
    WritePendingFeatureData();
    currentPointName_ = point.name;
}

// A feature is held back because its attributes follow in records of their own. It is submitted
// when a point is made current, when another feature starts, or at the end of a successful pass.
void tMapSDRFileReader::WritePendingFeatureData()
{
    if (!pendingFeature_) return;
    // Under the name of the point the feature was read for, even when that point was forgotten
    // since.
    const tString pointName = pendingFeature_->PointName();
    tAdditionalPointData* data = pendingFeature_;
    // Cleared before the hand-over: from here importWriter_ has the data, and neither Close nor
    // the destructor may delete it.
    pendingFeature_ = nullptr;
    importWriter_.SubmitAdditionalPointData(pointName, data);
}

// Answers false for a deleted class, after reporting the point; the handler must then leave
// without writing. Call it after MakeCurrent, since it has to undo the current point that
// MakeCurrent sets.
bool tMapSDRFileReader::AcceptPoint(std::int8_t pointClass, const tString& pointName)
{
    if (!map_sdr_reader::IsDeletedClass(pointClass)) return true;
    // Recovers the class the point had before deletion: 8 gives 3, and 15 gives 12.
    const unsigned standsFor = pointClass <= 10 ? static_cast<unsigned>(pointClass - 5) : static_cast<unsigned>(pointClass - 3);
    if (reporter_)
        reporter_->DeletedPoint(pointName.str(), tDCFileDBWriter::PointClassText(standsFor).str(), CurrentLineNumber(),
                                CurrentRecordKind());
    // Keeps the notes and features that follow from attaching to the deleted point.
    ForgetCurrentPoint();
    return false;
}

// The match is exact, including upper and lower case. Without a list no point counts as an antenna
// set-up point.
bool tMapSDRFileReader::IsAntennaSetupPoint(const tString& name) const
{
    if (!antennaSetupPointNames_) return false;
    const std::string& wanted = name.str();
    for (int i = 0; i < antennaSetupPointNames_->GetSize(); ++i)
        if (antennaSetupPointNames_->GetAt(i).str() == wanted) return true;
    return false;
}

// Raises a listed point from class 4, which gives way to other positions, to class 1. Other
// classes and unlisted points keep what they have.
void tMapSDRFileReader::ApplyAntennaSetupClass(std::int8_t& pointClass, const tString& name) const
{
    if (pointClass == 4 && IsAntennaSetupPoint(name)) pointClass = 1;
}

// ---- Instrument and settings records

void tMapSDRFileReader::CorrectObservation(double& slopeDistance, double& verticalAngle, double& horizontalAngle,
                                           bool faceOne)
{
    // Corrects the three values in place, and the order counts: each step works on what the
    // earlier ones left. Parameters run distance, vertical, horizontal, while record types differ
    // in which angle field holds which, so check the call sites.
    const int one = faceOne ? 1 : 0;
    if (job_.setting3 != 0)
        tSDRCorrections::AtmosphericCorrection(slopeDistance, edmType_, edmConstantOne_, edmConstantTwo_,
                                               atmosphere_.pressure, atmosphere_.temperature, atmosphere_.value1);
    // Must come before the offset and the curvature steps, as both take the normalised vertical
    // angle.
    tSDRCorrections::NormaliseVerticalObservation(verticalAngle, verticalAngleType_, indexCorrection_, one);
    tSDRCorrections::EDMOffsetCorrection(slopeDistance, verticalAngle, mountType_, edmOffset_, targetOffset_);
    tSDRCorrections::NormaliseHorizontalFaceObservation(horizontalAngle, collimationCorrection_, one);
    // setting4 may have been changed since the job record: OnRecord05 switches it with the
    // refraction it reads.
    if (job_.setting4 != 0)
        tSDRCorrections::CurvatureAndRefractionCorrection(verticalAngle, slopeDistance, job_.refraction, 1, kNullDouble);
    // Last, so the factor applies to the fully corrected distance. A missing distance or factor
    // leaves the value alone.
    if (!IsNullDouble(slopeDistance) && !IsNullDouble(distanceScaleFactor_)) slopeDistance *= distanceScaleFactor_;
}

// Writes nothing. The values act on later records: through CorrectObservation, and for the prism
// constant through OnRecord03.
void tMapSDRFileReader::OnRecord01(tSDRRecordCode01& r)
{
    prismConstant_ = r.value1;
    edmType_ = r.digit1;
    mountType_ = r.digit2;
    verticalAngleType_ = r.digit3;
    edmOffset_ = r.distance1;
    targetOffset_ = r.distance2;
}

void tMapSDRFileReader::OnRecord75(tSDRRecordCode75& r)
{
    // This record and E4 both set the fixed type 47 and bring two constants, which
    // CorrectObservation hands to the atmospheric correction.
    edmType_ = 47;
    mountType_ = r.digit1;
    edmOffset_ = r.distance1;
    edmConstantOne_ = r.value1;
    edmConstantTwo_ = r.value2;
}

void tMapSDRFileReader::OnRecordE4(tSDRRecordCodeE4& r)
{
    edmType_ = 47;
    mountType_ = r.digit1;
    edmOffset_ = r.distance1;
    edmConstantOne_ = r.value1;
    edmConstantTwo_ = r.value2;
}

void tMapSDRFileReader::OnRecord05(tSDRRecordCode05& r)
{
    atmosphere_ = r;
    terrObsWriter_.SetAtmosphere(r.temperature, r.pressure);
    // Three cases: 0 leaves the job's curvature setting untouched, null switches the correction
    // off, and a value such as 0.14 switches it on with that coefficient. Pressure and temperature
    // have been taken over in each of them.
    if (r.refraction == 0.0) return;
    job_.setting4 = IsNullDouble(r.refraction) ? 0 : 1;
    job_.refraction = r.refraction;
    terrObsWriter_.SetCurvatureRefraction(job_.setting4, job_.refraction, kNullDouble);
}

void tMapSDRFileReader::OnRecord04(tSDRRecordCode04& r)
{
    // A null angle keeps the earlier correction, so a record may change one of the two and leave
    // the other.
    if (!IsNullDouble(r.angle1)) indexCorrection_ = r.angle1;
    if (!IsNullDouble(r.angle2)) collimationCorrection_ = r.angle2;
}

void tMapSDRFileReader::OnRecordC7(tSDRRecordCodeC7& r)
{
    terrObsWriter_.SetDefaultPrecisions(r.value1, r.distance1, r.angle1, r.angle2);
}

void tMapSDRFileReader::OnRecord10(tSDRRecordCode10& r)
{
    // A job name of blanks only is ignored, and the file name set in OpenForImport stays.
    if (dbWriter_ && !r.jobName.Strip(tString::StripBoth, " ", true).IsEmpty()) dbWriter_->SetJobName(r.jobName);
    terrObsWriter_.ClearCorrections();
    terrObsWriter_.SetCurvatureRefraction(r.setting4, r.refraction, kNullDouble);
}

// ---- Targets

void tMapSDRFileReader::OnRecord03(tSDRRecordCode03& r)
{
    // This record brings only the target height; constant and offset come from the settings in
    // force. All three are also stored in lastTarget_, in the form of record 77, for set-ups that
    // have to restate the target.
    terrObsWriter_.SetTarget(r.distance1, prismConstant_, targetOffset_, 0);
    lastTarget_.distance1 = r.distance1;
    lastTarget_.value1 = prismConstant_;
    lastTarget_.distance2 = targetOffset_;
}

void tMapSDRFileReader::OnRecord77(tSDRRecordCode77& r)
{
    // Also kept outside the target, because CorrectObservation uses the offset for the distances
    // that follow.
    targetOffset_ = r.distance2;
    terrObsWriter_.SetTarget(r.distance1, r.value1, r.distance2, 0);
    lastTarget_ = r;
}

// ---- Station set-ups and backsights

void tMapSDRFileReader::OnRecord02(tSDRRecordCode02& r)
{
    MakeCurrent(r.pointId);
    stationElevation_ = r.elevation;
    // The factor of an earlier E0 station must not scale the distances measured from this one.
    distanceScaleFactor_ = kNullDouble;
    // A position needs north and east together; an elevation is enough by itself. With north alone
    // nothing is written, and with elevation alone the row has no plan position.
    if ((!IsNullDouble(r.north) && !IsNullDouble(r.east)) || !IsNullDouble(r.elevation)) {
        tSDRRecordCode69 grid;
        grid.pointId = r.pointId;
        grid.north = r.north;
        grid.east = r.east;
        grid.elevation = r.elevation;
        grid.code = r.code;
        grid.digit1 = 1;
        // The station stands where its record puts it, in every version of the format: the
        // job's own shots were computed from it there. A class-4 (deferred) coordinate would give
        // way to any position the job's observations carry to the station, backsight shots
        // included, and move every point computed from it.
        grid.digit2 = 1;
        if (dbWriter_) dbWriter_->WriteGridCoordinate(grid);
    }
    // Comes before SetStationPoint, because the observations held so far belong to the previous
    // station.
    terrObsWriter_.EndStation();
    terrObsWriter_.SetStationPoint(r.pointId, r.code, r.distance1);
    stationInstrumentHeight_ = r.distance1;
    // Tells the next backsight record that it completes this set-up. Once a backsight has used it
    // up, another one starts a new set-up.
    stationPending_ = 1;
    observationSeen_ = 0;
}

// Like OnRecord02 but with a scale factor in place of coordinates: no grid row is written, and the
// elevation of the previous station is forgotten.
void tMapSDRFileReader::OnRecordE0(tSDRRecordCodeE0& r)
{
    MakeCurrent(r.pointId);
    stationElevation_ = kNullDouble;
    distanceScaleFactor_ = r.value1;
    terrObsWriter_.EndStation();
    terrObsWriter_.SetStationPoint(r.pointId, tString(), r.distance1);
    stationInstrumentHeight_ = r.distance1;
    stationPending_ = 1;
    observationSeen_ = 0;
}

void tMapSDRFileReader::OnRecord07(tSDRRecordCode07& r)
{
    MakeCurrent(r.toId);
    if (!stationPending_) {
        // A backsight without its own station record starts a new set-up on the last station.
        terrObsWriter_.EndStation();
        terrObsWriter_.SetStationPoint(r.fromId, tString(), stationInstrumentHeight_);
        // Restates the target for the new set-up. A copy is passed because OnRecord77 assigns its
        // argument to lastTarget_.
        tSDRRecordCode77 target = lastTarget_;
        OnRecord77(target);
    }
    terrObsWriter_.SetBacksightPointReading(r.toId, tString(), r.azimuth, r.angle1, 0);
    // Starts the count anew, so the first shot after a backsight is not taken by OnRecordD9 for a
    // repeated backsight reading.
    observationSeen_ = 0;
    stationPending_ = 0;
}

// Follows OnRecord07, but the backsight comes with one reading for each face, and each is
// normalised for its own face before it is set.
void tMapSDRFileReader::OnRecordE1(tSDRRecordCodeE1& r)
{
    MakeCurrent(r.toId);
    tSDRCorrections::NormaliseHorizontalFaceObservation(r.angle1, collimationCorrection_, 1);
    tSDRCorrections::NormaliseHorizontalFaceObservation(r.angle2, collimationCorrection_, 0);
    if (!stationPending_) {
        terrObsWriter_.EndStation();
        terrObsWriter_.SetStationPoint(r.fromId, tString(), stationInstrumentHeight_);
        tSDRRecordCode77 target = lastTarget_;
        OnRecord77(target);
    }
    terrObsWriter_.SetBacksightPoint(r.toId, tString(), r.azimuth, r.angle1, r.angle2);
    observationSeen_ = 0;
    stationPending_ = 0;
}

// ---- Terrestrial observations

void tMapSDRFileReader::OnRecord09(tSDRRecordCode09& r, tStakeOutList& list)
{
    // First link of the chain 09, 79, D9; each step fills in what its shorter record lacks, and
    // OnRecordD9 does the work. The stake-out list is passed along untouched.
    tSDRRecordCode79 next;
    next.subCode = r.subCode;
    next.fromId = r.fromId;
    next.toId = r.toId;
    next.distance1 = r.distance1;
    next.angle1 = r.angle1;
    next.angle2 = r.angle2;
    next.code = r.code;
    // The record has no class field, so its point counts as class 1, which AcceptPoint lets
    // through.
    next.digit1 = 1;
    OnRecord79(next, list);
}

void tMapSDRFileReader::OnRecord79(tSDRRecordCode79& r, tStakeOutList& list)
{
    tSDRRecordCodeD9 next;
    next.subCode = r.subCode;
    next.fromId = r.fromId;
    next.toId = r.toId;
    next.distance1 = r.distance1;
    next.angle1 = r.angle1;
    next.angle2 = r.angle2;
    next.code = r.code;
    next.digit1 = r.digit1;
    // Null standard errors say that the record gives none of its own.
    next.distance2 = next.angle3 = next.angle4 = kNullDouble;
    OnRecordD9(next, list);
}

// Takes one terrestrial shot, in which angle1 is the vertical and angle2 the horizontal angle. It
// settles face and corrections first, then backsight and orientation, and only then decides
// whether the shot is stored.
void tMapSDRFileReader::OnRecordD9(tSDRRecordCodeD9& r, tStakeOutList& list)
{
    using namespace map_sdr_reader;
    // Ahead of the early exits, so that notes after a skipped shot or one of sub-code "MP" still
    // find their point.
    MakeCurrent(r.toId, &list);
    // Drops the record that follows an M1 or M2. Only one is dropped: M1, M1, F1 stores the first
    // and the third.
    if (skipNextObservation_) {
        skipNextObservation_ = 0;
        return;
    }
    if (!AcceptPoint(r.digit1, r.toId.name)) return;
    if (r.subCode == "MP") return;
    if (r.subCode == "M1") {
        r.subCode = "F1";
        skipNextObservation_ = 1;
    } else if (r.subCode == "M2") {
        r.subCode = "F2";
        skipNextObservation_ = 1;
    }
    // "MR" counts as face two only in files not later than SDR1. Apart from F2, and M2 rewritten
    // to it, other sub-codes count as face one.
    const bool faceTwo = r.subCode == "F2" || (r.subCode == "MR" && !IsLaterThanSDR1());
    const std::int32_t face = faceTwo ? 1 : 0;
    // Has to precede the tests below, which compare the corrected horizontal angle with the
    // orientation.
    CorrectObservation(r.distance1, r.angle1, r.angle2, !faceTwo);

    if (!faceTwo && observationSeen_ && !terrObsWriter_.HasGivenOrientation() && terrObsWriter_.IsBacksightPoint(r.toId) &&
        terrObsWriter_.IsOffOrientation(r.angle2, 0)) {
        // The backsight read again away from the orientation in force: a new set-up on the station.
        tSDRRecordCode07 backsight;
        backsight.fromId = r.fromId;
        backsight.toId = r.toId;
        // The azimuth is not known from a shot, only the new circle reading is.
        backsight.azimuth = kNullDouble;
        backsight.angle1 = r.angle2;
        // Makes OnRecord07 end the current set-up and open a new one on the same station.
        stationPending_ = 0;
        OnRecord07(backsight);
    }
    // Set after the block above, because OnRecord07 resets it.
    observationSeen_ = 1;
    if (!terrObsWriter_.HasBacksightPoint()) {
        Report(true, kNoBacksight, r.fromId.name, r.toId.name);
        // After the error the import goes on, with this first target as backsight of unknown
        // azimuth, so that the shots which follow have a reference.
        terrObsWriter_.SetBacksightPointReading(r.toId, r.code, kNullDouble, r.angle2, face);
    }
    // Comes before the test for cancelled lines: a cancelled shot is not stored, but it has still
    // taken part in the orientation.
    terrObsWriter_.SetOrientationFromObservation(r.toId, r.angle2, face);
    if (cancelledLines_ && cancelledLines_->Contains(CurrentLineNumber())) return;
    // The shot names a station other than the one set up. Storing it would tie it to the wrong
    // station, so it is reported and left out.
    if (!terrObsWriter_.IsStationPoint(r.fromId)) {
        Report(true, kStationNotCurrent, Number(CurrentLineNumber()));
        return;
    }
    tTerrObservation o;
    o.targetName = r.toId.name;
    o.targetCode = r.code;
    o.horizontalAngle = r.angle2;
    o.verticalAngle = r.angle1;
    o.slopeDistance = r.distance1;
    o.horizontalStdError = r.angle4;
    o.verticalStdError = r.angle3;
    o.distanceStdError = r.distance2;
    o.categoryValue = 2;
    // Class 4 becomes observation class 1, the one that is never paired with the other face.
    o.observationClass = r.digit1 == 4 ? 1 : 0;
    o.face = face;
    // Asked after the backsight handling above, so a target that has just become the backsight is
    // recognised.
    o.backsightCandidate = terrObsWriter_.IsBacksightPoint(r.toId);
    o.constructionPoint = r.digit1 == 11 ? 1 : 0;
    terrObsWriter_.AddObservation(o);
}

// Here angle1 is the horizontal and angle2 the vertical angle, the reverse of record D9; hence the
// swapped arguments and standard errors. No backsight is needed and no orientation is set.
void tMapSDRFileReader::OnRecordC4(tSDRRecordCodeC4& r, tStakeOutList& list)
{
    MakeCurrent(r.pointId, &list);
    CorrectObservation(r.distance1, r.angle2, r.angle1, true);
    tTerrObservation o;
    o.targetName = r.pointId.name;
    o.targetCode = r.code;
    o.horizontalAngle = r.angle1;
    o.verticalAngle = r.angle2;
    o.slopeDistance = r.distance1;
    o.horizontalStdError = r.angle3;
    o.verticalStdError = r.angle4;
    o.distanceStdError = r.distance2;
    o.categoryValue = 2;
    o.observationClass = 0;
    // Face 3 means the horizontal angle is used unchanged, so the observation neither waits for an
    // orientation nor is paired.
    o.face = 3;
    o.backsightCandidate = terrObsWriter_.IsBacksightPoint(r.pointId);
    o.constructionPoint = 0;
    terrObsWriter_.AddObservation(o);
}

// ---- Reduced observations

void tMapSDRFileReader::OnRecord80(tSDRRecordCode80& r, tStakeOutList& list)
{
    // Held terrestrial observations go out first, so they are written ahead of the reduced one
    // that follows them in the file.
    terrObsWriter_.Flush();
    MakeCurrent(r.toId);
    if (!AcceptPoint(r.digit2, r.toId.name)) return;
    tSDRRecordCode70 next;
    next.subCode = r.subCode;
    // The ends are swapped on purpose of the target form: record 70 holds the observed point in
    // fromId, and OnRecord70 swaps them back for record 11.
    next.fromId = r.toId;
    next.toId = r.fromId;
    next.azimuth = r.azimuth;
    next.code = r.code;
    next.digit1 = r.digit1;
    next.digit2 = r.digit2;
    if (!IsNullDouble(r.distance1) && !IsNullDouble(r.angle1)) {
        // Splits the slope distance by an angle counted from the vertical: 100 at an angle of pi/3
        // gives about 86.60 horizontally and 50 in height. If either value is missing, both parts
        // are null and only the azimuth is left.
        next.distance1 = std::sin(r.angle1) * r.distance1;
        next.distance2 = std::cos(r.angle1) * r.distance1;
    } else {
        next.distance1 = next.distance2 = kNullDouble;
    }
    OnRecord70(next, list);
}

void tMapSDRFileReader::OnRecord70(tSDRRecordCode70& r, tStakeOutList& list)
{
    terrObsWriter_.Flush();
    // The stake-out list is not passed here, so that OnRecord11 takes the run for the same point
    // at the end of the chain.
    MakeCurrent(r.fromId);
    if (!AcceptPoint(r.digit2, r.fromId.name)) return;
    if (OVAtLeast600() && IsAntennaSetupPoint(r.fromId.name)) return;
    tSDRRecordCode11 next;
    next.subCode = r.subCode;
    next.fromId = r.toId;
    next.toId = r.fromId;
    next.azimuth = r.azimuth;
    next.distance1 = r.distance1;
    next.distance2 = r.distance2;
    next.code = r.code;
    next.flag1 = r.digit1;
    next.flag2 = r.digit2;
    next.jobSetting5 = 0;
    OnRecord11(next, list);
}

void tMapSDRFileReader::OnRecord11(tSDRRecordCode11& r, tStakeOutList& list)
{
    terrObsWriter_.Flush();
    MakeCurrent(r.toId, &list);
    if (!AcceptPoint(r.flag2, r.toId.name)) return;
    // Nothing was measured, so there is no row to write; the point stays current for its notes.
    if (IsNullDouble(r.azimuth) && IsNullDouble(r.distance1) && IsNullDouble(r.distance2)) return;
    tDCFileDBWriter::NormaliseClasses(r.flag1, r.flag2);
    // The height midway along the line: a station at 200 and a height difference of 30 give 215.
    // Without a difference the station's elevation serves, and without an elevation the value
    // stays null.
    double meanHeight = stationElevation_;
    if (!IsNullDouble(r.distance2) && !IsNullDouble(stationElevation_)) meanHeight += r.distance2 / 2.0;
    // The engine answers -1 where no height is known (the distance then stays as read): reported
    // like a removal that took place.
    if (tSDRCorrections::UnSeaLevelCorrect(r.jobSetting5, r.distance1, meanHeight) != 1 && !seaLevelErrorReported_) {
        Report(true, map_sdr_reader::kSeaLevelUncorrection, map_sdr_reader::Number(CurrentLineNumber()));
        // One error per import is enough. The call stands to the left of the &&, so the correction
        // still runs for each later record.
        seaLevelErrorReported_ = 1;
    }
    if (dbWriter_) dbWriter_->WriteReducedObservation(r);
}

// ---- Laser observations

void tMapSDRFileReader::OnRecord93(tSDRRecordCode93& r) { laserStation_ = r; }

void tMapSDRFileReader::OnRecord86(tSDRRecordCode86& r)
{
    // Keeps the offset for the laser observations that follow; a missing one counts as zero.
    laserOffsetOne_ = r;
    if (IsNullDouble(laserOffsetOne_.distance1)) laserOffsetOne_.distance1 = 0.0;
}

void tMapSDRFileReader::OnRecord94(tSDRRecordCode94& r)
{
    laserOffsetTwo_ = r;
    if (IsNullDouble(laserOffsetTwo_.distance1)) laserOffsetTwo_.distance1 = 0.0;
}

void tMapSDRFileReader::OnRecord85(tSDRRecordCode85& r, tStakeOutList& list)
{
    using namespace map_sdr_reader;
    terrObsWriter_.Flush();
    MakeCurrent(r.pointId, &list);
    if (!AcceptPoint(r.digit2, r.pointId.name)) return;
    // An error, but not an exit: the observation is still written, with the empty station.
    if (laserStation_.pointId.name.IsEmpty()) Report(true, kNoLaserStation, r.pointId.name);
    if (IsNullDouble(r.angle1)) {
        Report(false, kLaserWithoutAngle, laserStation_.pointId.name, r.pointId.name);
        // Without this angle the observation is dropped, and notes that follow must not attach to
        // its point.
        ForgetCurrentPoint();
        return;
    }
    if (IsNullDouble(r.angle2)) {
        Report(false, kLaserWithoutVertical, laserStation_.pointId.name, r.pointId.name);
        // The missing vertical angle is replaced by a right angle after the warning, so the
        // observation is kept.
        r.angle2 = kHalfPi;
    }
    tDCFileDBWriter::NormaliseClasses(r.digit1, r.digit2);
    // Overwrites whatever the record carried with the second offset now in force.
    r.distance2 = laserOffsetTwo_.distance1;
    if (dbWriter_) dbWriter_->WriteLaserObservation(laserStation_, laserOffsetOne_, laserOffsetTwo_, r);
}

// ---- Header, points, coordinates, notes, features and attributes

void tMapSDRFileReader::OnRecord00(tSDRRecordCode00& r)
{
    // The tag must contain "OV" and none of the three early version marks: one with "OV04" gives
    // 1, one with "OV03" gives 0.
    const std::string& tag = r.formatTag.str();
    infillCapable_ = tag.find("OV") != std::string::npos && tag.find("V01") == std::string::npos &&
                             tag.find("V02") == std::string::npos && tag.find("V03") == std::string::npos
                         ? 1
                         : 0;
}

void tMapSDRFileReader::OnRecord69(tSDRRecordCode69& r, tStakeOutList& list)
{
    terrObsWriter_.Flush();
    MakeCurrent(r.pointId, &list);
    if (!AcceptPoint(r.digit2, r.pointId.name)) return;
    // Changes the class in the record itself, so it must precede the write.
    ApplyAntennaSetupClass(r.digit2, r.pointId.name);
    if (!dbWriter_) return;
    const long id = dbWriter_->WriteGridCoordinate(r);
    // A point that is the second of a calibration pair hands its new record id to the pair; the
    // pairs are transferred at the end of a successful pass.
    if (calibrationPoints_ && calibrationPoints_->HasPairWithSecondPoint(r.pointId.name))
        calibrationPoints_->SetSecondPointRecordId(r.pointId.name, static_cast<std::int32_t>(id));
}

void tMapSDRFileReader::OnRecord68(tSDRRecordCode68& r, tStakeOutList& list)
{
    terrObsWriter_.Flush();
    MakeCurrent(r.pointId, &list);
    if (!AcceptPoint(r.digit2, r.pointId.name)) return;
    // From this version on, the coordinates of antenna set-up points are not written, and
    // forgetting the point detaches its notes too. The class change below therefore matters only
    // for older files.
    if (OVAtLeast600() && IsAntennaSetupPoint(r.pointId.name)) {
        ForgetCurrentPoint();
        return;
    }
    ApplyAntennaSetupClass(r.digit2, r.pointId.name);
    // Filled by the call, which requires it; the value is not needed here.
    long pointId = 0;
    if (dbWriter_) dbWriter_->WriteGeodeticCoordinate(r, pointId);
}

// This record and the next two write nothing themselves; they only make their point current, so
// that the notes and features after them attach to it.
void tMapSDRFileReader::OnRecordC1(tSDRRecordCodeC1& r) { MakeCurrent(r.pointId); }
void tMapSDRFileReader::OnRecordC0(tSDRRecordCodeC0& r) { MakeCurrent(r.pointId5); }
void tMapSDRFileReader::OnRecordB7(tSDRRecordCodeB7& r, tStakeOutList& list) { MakeCurrent(r.toId, &list); }

void tMapSDRFileReader::OnRecord13(tSDRRecordCode13& r)
{
    // Stands before the dbWriter_ test, so the note is examined even when there is nowhere to
    // write it.
    CheckInfillNote(r);
    if (!dbWriter_) return;
    if (!currentPointName_.IsEmpty()) {
        // Submitted under the point's name instead of written at once, because the point may not
        // be there yet: terrestrial observations are held until their station ends.
        tAdditionalPointData* data = new tNotePointData(dbWriter_, r);
        importWriter_.SubmitAdditionalPointData(currentPointName_, data);
    } else {
        dbWriter_->WriteNote(r, 0);
    }
}

void tMapSDRFileReader::OnRecordB6(tSDRRecordCodeB6& r)
{
    if (!dbWriter_) return;
    if (currentPointName_.IsEmpty()) {
        // A code line that belongs to no point would wait for a point that never comes: it is
        // kept as a note of no point.
        Report(false, map_sdr_reader::kCodeLineWithoutPoint, r.text);
        tSDRRecordCode13 note;
        note.subCode = "NM";
        note.text = r.text;
        dbWriter_->WriteNote(note, 0);
        return;
    }
    tAdditionalPointData* data = new tLongFeaturePointData(dbWriter_, r);
    importWriter_.SubmitAdditionalPointData(currentPointName_, data);
}

void tMapSDRFileReader::OnRecord87(tSDRRecordCode87& r)
{
    if (!featureProcessing_) return;
    // The previous feature has all its attributes once a new one starts, even on the same point.
    WritePendingFeatureData();
    // With no current point the feature is left out. pendingFeature_ is null by now, so its
    // attribute records are ignored as well.
    if (currentPointName_.IsEmpty()) return;
    pendingFeature_ = new tFeatureAndAttributePointData(r.name, currentPointName_, &attributeErrors_);
}

void tMapSDRFileReader::OnRecord88(tSDRRecordCode88& r)
{
    // Attributes belong to the feature opened last; without one they are passed over. The same
    // holds for the attribute handlers below.
    if (featureProcessing_ && pendingFeature_) pendingFeature_->AddNumericAttribute(r.name, r.value1, sftFeatureNumeric);
}

void tMapSDRFileReader::OnRecord90(tSDRRecordCode90& r)
{
    // Dates, and times in the next handler, are stored as numbers; the field type tells them from
    // plain numeric values.
    if (featureProcessing_ && pendingFeature_) pendingFeature_->AddNumericAttribute(r.name, r.date, sftFeatureDate);
}

void tMapSDRFileReader::OnRecord91(tSDRRecordCode91& r)
{
    if (featureProcessing_ && pendingFeature_) pendingFeature_->AddNumericAttribute(r.name, r.time, sftFeatureTime);
}

void tMapSDRFileReader::OnRecord92(tSDRRecordCode92& r)
{
    // Here name is the attribute and name2 the chosen entry, stored as text.
    if (featureProcessing_ && pendingFeature_) pendingFeature_->AddTextAttribute(r.name, r.name2, sftFeatureMenu);
}

void tMapSDRFileReader::OnRecord89(tSDRRecordCode89& r)
{
    if (featureProcessing_ && pendingFeature_) pendingFeature_->AddTextAttribute(r.name, r.text1, sftFeatureText);
}

void tMapSDRFileReader::OnRecord96(tSDRRecordCode96& r)
{
    if (featureProcessing_ && pendingFeature_) pendingFeature_->AddTextAttribute(r.name, r.text1, sftFeatureFilename);
}

/*
 * Writes a project's coordinate system, points, lines, arcs, notes and feature attributes as a
 * sequence of coded records through a tSDRFileWriter. Export drives the work: job header first,
 * then coordinate system records picked by version number, then WriteData, and at the end the file
 * is closed or discarded. The constructors settle the transformer, system_ and site_ that the
 * record methods read later. Output mode 3 is a quiet variant without job record or survey data,
 * which WriteProjInfoOnly uses to refresh two project files. A static initialiser at the end
 * installs the version table and registers two entry points with tSurveySeams.
 */
#include "survey/export/tSDRExporter.h"

#include "framework/app/tDCExportDlgVersions.h"
#include "framework/app/tProgressBar.h"
#include "engine/access/tPointAttributeMap.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/units/tConvert.h"
#include "engine/base/tOSFile.h"
#include "engine/base/tQVXTimeZone.h"
#include "engine/base/tTime.h"
#include "engine/comconvert/tCOMDateTimeConverter.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/geodesy/tEllipsoid.h"
#include "engine/geodesy/tSiteTransformationParameters.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/macros/tMacros.h"
#include "engine/points/tSecondaryTransformer.h"
#include "engine/settings/tProjCfg.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Prompter.h"
#include "survey/dcimport/tSDRRecords.h"
#include "survey/export/FoldGroundSystem.h"
#include "survey/export/tSDRFileWriter.h"
#include "survey/shell/tSurveySeams.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace sdr_exporter_detail {

// The ids from here down to kPointsNotWritten are string resources loaded through LoadStr, some
// shown by Message or a message box, some written into notes or shown on the progress bar.
constexpr unsigned kUnitsRefused = 1048;
constexpr unsigned kNoProjection = 1049;
constexpr unsigned kProjectionRefused = 1050;
constexpr unsigned kDatumRefused = 1051;
constexpr unsigned kExportFailed = 1053;
constexpr unsigned kCannotOpen = 1054;
constexpr unsigned kAlbersGround = 59480;
constexpr unsigned kGeoidNote1 = 137;
constexpr unsigned kGeoidNote2 = 138;
constexpr unsigned kDatumNameNote = 142;
constexpr unsigned kProgressTitle = 311;
constexpr unsigned kProgressText = 1011;
constexpr unsigned kNotAllGlobal = 59161;
constexpr unsigned kNotAllGrid = 59162;
constexpr unsigned kPointsNotWritten = 1052;
constexpr long kOptimisticLock = 3;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPiValue = 3.141592653589793;

// Radians per degree, pi / 180. MapProjection multiplies kFerro by it, so 17.6667 degrees (17
// degrees 40 minutes) becomes about 0.3083415 radians before it is compared.
constexpr double kDegree = 0.017453292519943295;
constexpr double kFerro = 17.666666666666668;
// Radians as well, about a ten-thousandth of an arc second. It absorbs rounding from the degree
// conversion while still telling any really different constant apart.
constexpr double kFerroTolerance = 4.848132716049382e-10;

// Yields null while the survey subsystem does not exist, so each caller tests the result before
// using it.
KodrinClient* Client() { return tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : nullptr; }

// Gives the local date and time for the job header. A failure of any kind, exceptions included,
// ends in an empty string, so a problem with the date does not stop an export.
tString DateTimeText()
{
    try {
        const tTime local = tQVXTimeZone().FromUniversalTime(tSystemClock().Now());
        std::unique_ptr<tTypedConverterBase<double>> copy;
        // The registered converter belongs to the shared type library. Work goes on with a clone,
        // because the format set below is meant for this header alone and must not change how
        // dates appear elsewhere.
        const auto* registered = tTypeConversionLibrary::GetLibrary()->DateCvtr(static_cast<tSurveyFieldTypes>(82));
        if (registered)
            copy.reset(registered->Clone());
        else
            copy.reset(new tTypeConverter<double, tCOMDateTimeConverter>(static_cast<tSurveyFieldTypes>(82),
                                                                         new tCOMDateTimeConverter()));
        // The component is cast to tCOMDateTimeConverter further down, and the IsKindOf test is
        // what makes that static_cast valid. A converter of another kind gives an empty text
        // instead.
        tCOMConverterAbs<double>* component = copy->Component();
        if (!component || !component->IsKindOf(kCvtDateTimeConverter)) return tString();
        auto* dates = static_cast<tCOMDateTimeConverter*>(component);
        dates->PutStandardFormat(-1);
        dates->PutFormat("dd-MMM-yy HH:mm");
        tString text;
        return dates->ToString(local, text) ? text : tString();
    } catch (...) {
        return tString();
    }
}

// The ellipsoid is built from its two axes and the ratio derived from them. Axes of 6378137 and
// 6356752.3142, for example, give about 298.25722.
double InverseFlattening(const tTolvarGeoParameters& p)
{
    return tEllipsoid(p.EllipsoidSemiMajorAxis(), p.EllipsoidSemiMinorAxis(), eptSemiMinorAxis).InverseFlattening();
}

} // namespace sdr_exporter_detail

using namespace sdr_exporter_detail;

// ---- versions

bool tSDRExporter::IsFieldSoftwareVersion(const tString& text) { return text.str().rfind("OV", 0) == 0; }

// Texts that do not begin with "OV" give 0, so a caller can use the result both as a number and as
// a test for field software.
int tSDRExporter::VersionNumber(const tString& text)
{
    return IsFieldSoftwareVersion(text) ? ProducerVersionNumber(text) : 0;
}

// Caps a field software version at the newest one the version table supports; other texts pass
// through unchanged. If the table ended at "OV V07-70", a request for "OV V10" would go out as "OV
// V07-70".
tString tSDRExporter::NormaliseVersionText(const tString& text)
{
    if (!IsFieldSoftwareVersion(text)) return text;
    // The enumerators are compared, not the texts, so the cap depends on the table being in
    // ascending order of version.
    const int version = std::min(tDCExportDlgVersions::VersionEnum(text), tDCExportDlgVersions::LastSuportedOVVer());
    return tDCExportDlgVersions::VersionString(version);
}

// Names and numbers are parallel lists and must stay in step. Their order matters too: the
// position in texts serves as the enumerator, so a new version belongs at the end and inserting
// one in the middle shifts those after it.
void tSDRExporter::InstallVersions()
{
    static const char* const texts[] = {"OV V01",    "OV V02", "OV V03",    "OV V04", "OV V05",    "OV V06",
                                        "OV V06-50", "OV V07", "OV V07-50", "OV V07-70", "OV V10", "OV V10-70"};
    std::vector<tString> names;
    std::vector<long> numbers;
    for (const char* t : texts) {
        names.emplace_back(t);
        numbers.push_back(ProducerVersionNumber(t));
    }
    tDCExportDlgVersions::SetVersions(names, numbers);
}

// ---- construction

tSDRExporter::tSDRExporter(tString fileName, int selectionOnly, tString jobName, tString version, int outputMode,
                           int features, int linesAndCurves, int append, int useProjectProjection,
                           tSDRFileWriter* writer, int siUnits)
    : writer_(writer), fileName_(fileName), selectionOnly_(selectionOnly), jobName_(jobName),
      version_(NormaliseVersionText(version)), fieldSoftware_(IsFieldSoftwareVersion(version)),
      outputMode_(outputMode), features_(features), linesAndCurves_(linesAndCurves), append_(append),
      useProjectProjection_(useProjectProjection), siUnits_(siUnits)
{
    // The secondary transformer is taken when there is one and the caller did not ask for the
    // project's projection; otherwise the project's projection is used. Without a client the
    // pointer stays null, and Export then returns 0 before it opens a file.
    const tTolvarWorldTransformer* transformer = nullptr;
    if (KodrinClient* client = Client()) {
        tSecondaryTransformer* secondary = client->GetSecondaryTransformer();
        transformer = secondary && !useProjectProjection_ ? secondary->SecondaryTransformer() : client->TheProjection();
    }
    Choose(transformer);
    // The point table and the attribute views need an open project. With no client points_ stays
    // null, which WriteData and FindPoint both test for.
    if (Client()) {
        points_ = std::make_unique<tZorPointRS>();
        points_->OpenTable(kOptimisticLock);
        tAttUtil::GetFeatureViewIds(views_);
    }
}

// Serves callers that bring their own transformer and, if they wish, their own system. It opens no
// point table, so WriteData succeeds at once without writing points, and the output consists of
// header and coordinate system records.
tSDRExporter::tSDRExporter(tString fileName, tString jobName, tString version, int outputMode, int append,
                           const tTolvarWorldTransformer* transformer, tSDRFileWriter* writer, int siUnits,
                           const tTolvarGeoParameters* system)
    : writer_(writer), fileName_(fileName), jobName_(jobName), version_(NormaliseVersionText(version)),
      fieldSoftware_(IsFieldSoftwareVersion(version)), outputMode_(outputMode), append_(append), siUnits_(siUnits)
{
    Choose(transformer, system);
}

tSDRExporter::~tSDRExporter()
{
    if (points_ && points_->IsOpen()) points_->Close();
}

// Fixes the coordinate system for the whole export. An explicit system wins over the transformer's
// own parameters; with neither, system_ keeps its initial value.
void tSDRExporter::Choose(const tTolvarWorldTransformer* transformer, const tTolvarGeoParameters* system)
{
    transformer_ = transformer;
    if (system)
        system_ = *system;
    else if (transformer_)
        system_ = transformer_->GeoParameters();
    // site_ is copied before FoldGroundSystem receives system_, so the adjustment records use the
    // site values as they stood before the fold. Swapping the two lines could change those
    // records.
    site_ = system_.SiteAdjustmentParameters();
    FoldGroundSystem(version_, &system_, outputMode_ == 3);
}

// ---- the export

void tSDRExporter::Message(unsigned id) const
{
    // Mode 3 runs unattended, so refusals there are reported through return values alone.
    if (outputMode_ != 3) AfxMessageBox(LoadStr(id));
}

// Shows the writer's own text for a value it refused. It dereferences writer_ without a test, so
// it may be called only after Export has checked the pointer.
void tSDRExporter::RefusedValue() const
{
    if (writer_->Failed() && !writer_->ErrorText().IsEmpty()) AfxMessageBox(writer_->ErrorText().str().c_str());
}

// The common exit for the records built here. It turns a null writer or a refused record into 0,
// which callers chain with their ok flags.
int tSDRExporter::Write(tSDR_BaseRecord& record) { return writer_ && writer_->WriteRecord(&record) ? 1 : 0; }

// Returns 1 only when every required record was written and the file was closed in place. The
// order of the calls is the order of records in the file. Once ok is 0, most later steps are
// skipped, and the end of the method throws the output away.
int tSDRExporter::Export()
{
    if (!writer_ || !transformer_) return 0;
    if (!writer_->Open(fileName_)) {
        Message(kCannotOpen);
        return 0;
    }
    int ok = WriteJobHeader();
    // When appending, the file already has its job and coordinate system records, so just the
    // header and the data are added.
    if (ok && outputMode_ != 3 && !append_) {
        ok = WriteJobRecord();
        if (ok && !fieldSoftware_) ok = WriteUnitsNote();
    }
    // Read after WriteJobHeader on purpose, because that method may replace version_ and the
    // record choice below has to match the tag that went into the header.
    const int v = Version();
    if (fieldSoftware_ && !append_) {
        // Set by WriteDatum when the last datum record says there is no transformation. Versions
        // that write no datum record leave it at 0.
        int noTransformation = 0;
        const bool target = outputMode_ != 3;
        switch (v) {
        case 200:
        case 300:
            // Versions 200 and 300 have no separate ellipsoid step, since record 48 carries the
            // ellipsoid together with the projection.
            if (ok) ok = WriteProjection48();
            if (ok) ok = WriteDatum(noTransformation);
            if (ok) ok = WriteTargetRecord();
            break;
        case 400:
        case 500:
            if (ok) ok = WriteProjection();
            if (ok) ok = WriteEllipsoid();
            if (ok) ok = WriteDatum(noTransformation);
            if (ok) ok = WriteTargetRecord();
            break;
        case 600:
        case 650:
        case 700:
            if (ok) ok = WriteProjection();
            if (ok) ok = WriteEllipsoid();
            if (ok) ok = WriteDatum(noTransformation);
            if (ok && target) ok = WriteTargetRecord();
            if (v == 650 && ok) ok = WriteNorthAzimuthNote();
            // Putting the call before "&& ok" means this record is attempted even after an earlier
            // failure, while the earlier failure still decides the result.
            if (v == 700) ok = WriteAzimuthConvention() && ok;
            break;
        case 750:
        case 770:
        case 1000:
        case 1070:
            if (ok) ok = WriteProjectionD0();
            if (ok) ok = WriteCoordinateSystemNames();
            if (ok) ok = WriteEllipsoid();
            if (ok) ok = WriteDatum(noTransformation);
            if (ok && target) ok = WriteTargetRecord();
            // The D4 form, which adds an elevation, is used for 750 and 770; from 1000 on the
            // plain record 78 is used again.
            ok = (v < 1000 ? WriteAzimuthConventionD4() : WriteAzimuthConvention()) && ok;
            break;
        default:
            break;
        }
        // Without a datum transformation the adjustments have nothing to build on, so plane,
        // height and geoid records are left out, and the data dictionary with them. Example:
        // version 700 with datum method 0 gets code 1, the flag becomes 1, and this whole block is
        // passed over.
        if (!noTransformation) {
            // Version 100 wrote no projection or datum above, so it gets no plane adjustment
            // either.
            if (ok && !site_.IsNullPlaneAdjustment() && v != 100) ok = WritePlaneAdjustment();
            switch (v) {
            case 200:
                if (ok) ok = WriteHeightAdjustment51();
                break;
            case 300:
            case 400:
                if (ok) ok = WriteHeightAdjustment63();
                break;
            case 500:
            case 600:
                if (ok) ok = WriteHeightAdjustment63();
                if (ok) ok = WriteVerticalAdjustmentNote();
                break;
            case 650:
                if (ok) ok = WriteGeoidAdjustment();
                if (ok) ok = WriteVerticalAdjustmentNote();
                break;
            case 700:
            case 750:
            case 770:
            case 1000:
            case 1070:
                if (ok) ok = WriteGeoidAdjustment();
                if (ok) ok = WriteVerticalAdjustmentNote();
                if (ok) ok = WriteDataDictionary();
                break;
            default:
                break;
            }
        }
    }
    // Mode 3 stops after the definitions. The other modes go on to the folder note and the survey
    // data, whose failure can come from a cancel or from the writer.
    if (outputMode_ != 3) {
        if (ok) {
            WriteProjectFolderNote();
            // The pass shows its own summary; a cancelled pass writes no file.
            ok = WriteData();
            // A cancel says nothing more; a record the file refused is a failed export, not one
            // the user called off. A value too wide for its field is refused rather than cut, and
            // the writer's text names it.
            if (!ok && writer_->Failed()) {
                RefusedValue();
                Message(kExportFailed);
            }
        } else {
            RefusedValue();
            Message(kExportFailed);
        }
    }
    // Only a whole file replaces the one under its name; one that cannot be put in place is a
    // failed export, not a written one.
    if (ok) {
        ok = writer_->Close();
        if (!ok) Message(kExportFailed);
    } else {
        // Discard comes before Close so that closing does not put the incomplete output in place
        // of an earlier file with the same name.
        writer_->Discard();
        writer_->Close();
    }
    return ok;
}

// Rewrites both definition files from the project's projection, in mode 3 and in meters and
// degrees. A file that cannot be produced is deleted, so readers find either a current definition
// or none.
void tSDRExporter::WriteProjInfoOnly()
{
    KodrinClient* client = Client();
    // Without a project folder the files would land in the working folder.
    if (!client || !client->TheProjection() || tOSDirectory::CurrentProject().IsEmpty()) return;
    struct File {
        const char* name;
        const char* version;
        int newestNeeded;  // the version table must reach this enumerator, else no file
    };
    // The 11 is the zero-based position of "OV V10-70" in the list set by InstallVersions. If the
    // table stops earlier, the constructor would cap the version, and the file would not hold what
    // its readers expect. The 0 sets no such demand on the second file.
    const File files[] = {{"PROJDEFN", "OV V10-70", 11}, {"ProjDefn77", "OV V07-70", 0}};
    for (const File& f : files) {
        const tString path = tOSFile::ProjectFile(f.name);
        if (path.IsEmpty()) continue;
        if (tDCExportDlgVersions::LastSuportedOVVer() < f.newestNeeded) {
            tOSFile::Delete(path);
            continue;
        }
        // Each file gets a writer and exporter of its own, so neither a failure nor a changed
        // version carries over from one file to the next.
        tSDRFileWriter writer(0);
        tSDRExporter exporter(path, 0, f.name, f.version, 3, 0, 0, 0, 1, &writer, 1);
        // A stale definition would be read as the project's: none is better.
        if (!exporter.Export()) tOSFile::Delete(path);
    }
}

// ---- job header and job records

int tSDRExporter::DistanceUnitCode(int& code)
{
    tDisplaySettings* settings = tDisplaySettings::Global();
    const tLengthUnits units = siUnits_ || !settings ? luMeters : settings->CoordinateUnits();
    coordinateUnits_ = units;
    switch (units) {
    case luMeters: code = 1; return 1;
    case luInternationalFeet: code = 2; return 1;
    case luUSSurveyFeet: code = 3; return 1;
    default: Message(kUnitsRefused); return 0;
    }
}

int tSDRExporter::AngleUnitCode(int& code)
{
    tDisplaySettings* settings = tDisplaySettings::Global();
    const tAngleUnits units = siUnits_ || !settings ? auDegrees : settings->AngleUnits();
    switch (units) {
    case auDegrees:
        // Degrees normally give code 1. Code 4 needs version 770 or later, azimuth format 1 in the
        // settings and SI units not forced, so the same settings give 1 at version 750 and 4 at
        // 770.
        code = !siUnits_ && settings && Version() >= 770 && settings->AzimuthFormat() == 1 ? 4 : 1;
        return 1;
    case auGrads: code = 2; return 1;
    case auMils: code = 3; return 1;
    default: Message(kUnitsRefused); return 0;
    }
}

// Has to be the first record, and it also prepares state for later steps: coordinateUnits_ through
// DistanceUnitCode, and version_ in one case.
int tSDRExporter::WriteJobHeader()
{
    tSDRRecordCode00 header;
    header.subCode = "NM";
    header.headerText = DateTimeText();
    // Version 5 files are tagged as version 4. The member itself is changed, not just the tag, so
    // the steps after the header see the new text as well.
    if (version_ == "OV V05") version_ = "OV V04";
    header.formatTag = version_;
    header.headerNumber = 0;
    int distance = 1, angle = 1;
    // Both units are looked up before either result is tested, so a user with two unsupported
    // units hears about both. The header is written only if both were accepted.
    const int a = DistanceUnitCode(distance);
    const int b = AngleUnitCode(angle);
    header.distanceUnit = static_cast<std::int8_t>(distance);
    header.angleUnit = static_cast<std::int8_t>(angle);
    // Both kinds of feet, distance codes 2 and 3, select unit 2 for pressure and temperature;
    // metres select 1.
    header.pressureUnit = header.temperatureUnit = static_cast<std::int8_t>(distance == 2 || distance == 3 ? 2 : 1);
    tDisplaySettings* settings = tDisplaySettings::Global();
    header.coordinateOrder = static_cast<std::int8_t>(settings && settings->PutEastBeforeNorth() ? 2 : 1);
    header.unit6 = 1;
    return a && b && Write(header);
}

int tSDRExporter::WriteJobRecord()
{
    tSDRRecordCode10 job;
    job.subCode = "NM";
    // A job name may be a field code template: it is expanded first, and only its value is cut to
    // the record's width.
    job.jobName = jobName_;
    // Without a client or its macro object the template text goes out as it is.
    if (KodrinClient* client = KodrinClient::InternalClient())
        if (tMacros* macros = client->Macro())
            job.jobName = macros->Substitute(jobName_, static_cast<const tSurveyPacket*>(nullptr), 0, nullptr, nullptr);
    job.setting1 = 0;
    job.setting2 = job.setting3 = job.setting4 = 1;
    job.refraction = 0;
    int seaLevel = 1;
    // The default is set again after a failed read, so the value does not depend on what Get
    // leaves in its argument.
    if (!tProjCfg::Get("Recomputation", "Sea Level Correction", seaLevel)) seaLevel = 1;
    job.setting5 = seaLevel;
    return Write(job);
}

// Export calls this for versions that are not field software. The text begins with the same code
// that the header uses for the distance unit.
int tSDRExporter::WriteUnitsNote()
{
    tSDRRecordCode13 note;
    note.subCode = "DU";
    switch (coordinateUnits_) {
    case luMeters: note.text = "1:Meters:"; break;
    case luInternationalFeet: note.text = "2:Feet:"; break;
    case luUSSurveyFeet: note.text = "3:US Feet:"; break;
    default: break;
    }
    return Write(note);
}

int tSDRExporter::WriteTargetRecord()
{
    tSDRRecordCode57 target;
    target.subCode = "TP";
    target.distance1 = 0;
    target.choice1 = 0;
    return Write(target);
}

// ---- projection and azimuth records

int tSDRExporter::MapProjection(int& code, int& variant, int& rectified)
{
    const int v = Version();
    variant = 0;
    rectified = 0;
    code = 0;
    // A shift grid needs the D8 record, which is written from version 1070 on. Earlier versions
    // refuse it, since dropping the grid would change the coordinates without notice.
    if (!system_.ProjectionShiftGridName().IsEmpty() && v < 1070) {
        Message(kProjectionRefused);
        return 0;
    }
    bool accepted = false;
    switch (static_cast<int>(system_.ProjectionID())) {
    case 0: Message(kNoProjection); return 0;
    case 1:
        code = 18;
        // Ground coordinates with this projection get a message of their own in versions 750 up to
        // 1000. Below 750 the projection is refused anyway, with the general message.
        if (v >= 750 && v < 1000 && system_.IsUsingGroundCoordinates()) {
            Message(kAlbersGround);
            return 0;
        }
        accepted = v >= 750;
        break;
    case 2: code = 9; accepted = v >= 400; break;
    case 3: {
        code = 19;
        const double ferro = system_.ProjectionFerroConstant();
        // From 1000 any Ferro constant is accepted. From 750 up to 1000 it must equal 17 degrees
        // 40 minutes within the tolerance, and the null test comes first so that a null value is
        // not measured against it.
        accepted = v >= 1000 || (v >= 750 && !IsNullDouble(ferro) && std::fabs(ferro - kFerro * kDegree) < kFerroTolerance);
        break;
    }
    case 4: code = 5; accepted = true; break;
    case 5: code = 6; accepted = true; break;
    // Before version 1000 this code is accepted only with a central latitude of exactly zero.
    case 6: code = 4; accepted = v >= 1000 || system_.ProjectionCentralLatitude() == 0.0; break;
    case 7: code = 7; accepted = true; break;
    case 8: code = 16; accepted = v >= 750; break;
    case 9: code = 15; variant = 2; accepted = v >= 750; break;
    case 10: code = 15; variant = 1; accepted = v >= 750; break;
    case 12: code = 10; accepted = v >= 400; break;
    case 13: code = 2; accepted = true; break;
    case 14: code = 12; accepted = v >= 600; break;
    case 15: code = 13; accepted = v >= 600; break;
    case 16: code = 11; accepted = v >= 400; break;
    case 18:
    case 19:
        // These two ids are the rectified counterparts of 9 and 10 and share their variants. Id 19
        // gives code 8 at version 700, and code 15, variant 1, rectified 1 at version 750.
        code = v < 750 ? 8 : 15;
        variant = system_.ProjectionID() == 18 ? 2 : 1;
        rectified = 1;
        accepted = true;
        break;
    case 21: code = 3; accepted = true; break;
    case 22: code = 20; accepted = v >= 750; break;
    case 23: code = 21; accepted = v >= 750; break;
    case 24: code = 22; accepted = v >= 750; break;
    case 25: code = 23; accepted = v >= 750; break;
    case 26: code = 24; accepted = v >= 1070; break;
    default: break;
    }
    if (!accepted) {
        Message(kProjectionRefused);
        return 0;
    }
    return 1;
}

namespace sdr_exporter_detail {

// The projection values shared by the 48 and 64 records.
template <class R>
void FillProjection(R& r, const tTolvarGeoParameters& p, int code)
{
    r.subCode = "TM";
    r.digit1 = static_cast<std::int8_t>(code);
    r.angle1 = p.ProjectionCentralLatitude();
    r.angle2 = p.ProjectionCentralLongitude();
    r.distance1 = 0;
    r.distance2 = p.ProjectionFalseNorthing();
    r.distance3 = p.ProjectionFalseEasting();
    r.distance4 = 0;
    r.value1 = p.ProjectionScaleFactor();
    r.angle3 = 0;
    r.angle4 = 0;
    switch (code) {
    case 2:
        r.distance1 = p.ProjectionCentralHeightAboveEllipsoid();
        r.distance4 = p.ProjectionCentralHeightAboveGeoid();
        r.angle3 = p.ProjectionRotationAboutOrigin();
        break;
    case 6:
    case 18:
        r.angle3 = p.ProjectionParallel1();
        r.angle4 = p.ProjectionParallel2();
        break;
    case 8: r.angle3 = p.ObliqueMercatorAngleAzimuth(); break;
    default: break;
    }
}

// The comparison with zero is exact, so an origin that is merely close to zero keeps the ordinary
// code.
bool AtZeroOrigin(const tTolvarGeoParameters& p)
{
    return p.ProjectionCentralLatitude() == 0.0 && p.ProjectionCentralLongitude() == 0.0;
}

} // namespace sdr_exporter_detail

int tSDRExporter::WriteProjection48()
{
    int code = 0, variant = 0, rectified = 0;
    if (!MapProjection(code, variant, rectified)) return 0;
    tSDRRecordCode48 r;
    FillProjection(r, system_, code);
    // With its origin at latitude and longitude zero, code 3 is replaced by 1.
    if (code == 3 && AtZeroOrigin(system_)) r.digit1 = 1;
    // The ellipsoid goes into this record, because versions 200 and 300 write no record 65.
    r.distance5 = system_.EllipsoidSemiMajorAxis();
    r.value2 = InverseFlattening(system_);
    return Write(r);
}

// Writes record 64, preceded in newer versions by the records for site and shift grid. Versions
// from 750 reach it through WriteProjectionD0 for the codes that need no extra fields.
int tSDRExporter::WriteProjection()
{
    int code = 0, variant = 0, rectified = 0;
    if (!MapProjection(code, variant, rectified)) return 0;
    tSDRRecordCode64 r;
    FillProjection(r, system_, code);
    if (code == 19) r.angle3 = system_.ProjectionFerroConstant();
    // The zero origin case has two codes: 1 before version 700 and 14 from 700 on.
    if (code == 3 && AtZeroOrigin(system_)) r.digit1 = static_cast<std::int8_t>(Version() < 700 ? 1 : 14);
    const int v = Version();
    // Order matters here: the site record comes first from version 1000, the shift grid second
    // from 1070, and the projection record follows them.
    if (v >= 1000 && WriteSiteLocation() && v >= 1070) WriteShiftGrid();
    return Write(r);
}

// Handles the four codes that need more fields than record 64 offers and passes the others to
// WriteProjection. That method maps the projection again, which gives the same answer and no
// second message, since a refusal has already returned.
int tSDRExporter::WriteProjectionD0()
{
    int code = 0, variant = 0, rectified = 0;
    if (!MapProjection(code, variant, rectified)) return 0;
    if (code != 15 && code != 20 && code != 21 && code != 24) return WriteProjection();
    const int v = Version();
    tSDRRecordCodeD0 r;
    r.subCode = "TM";
    r.digit1 = static_cast<std::int8_t>(code);
    r.angle1 = system_.ProjectionCentralLatitude();
    r.angle2 = system_.ProjectionCentralLongitude();
    r.distance1 = 0;
    r.distance2 = system_.ProjectionFalseNorthing();
    r.distance3 = system_.ProjectionFalseEasting();
    r.distance4 = 0;
    r.value1 = system_.ProjectionScaleFactor();
    r.angle3 = 0;
    r.angle4 = 0;
    // Neutral settings for the codes that do not use these fields; the switch overwrites those
    // that apply.
    r.digit2 = 2;
    r.digit3 = 1;
    r.choice1 = 0;
    r.digit4 = 1;
    switch (code) {
    case 15:
        r.angle3 = system_.ObliqueMercatorAngleAzimuth();
        r.digit3 = static_cast<std::int8_t>(variant);
        // An origin at the equator is written as 1, otherwise 2.
        r.digit2 = static_cast<std::int8_t>(system_.ProjectionObliqueMercatorOriginAtEquator() ? 1 : 2);
        r.choice1 = rectified;
        break;
    case 20:
        // Versions before 1000 identify the two grids by file name, later ones by description.
        r.text1 = v < 1000 ? system_.ProjectionNorthGridFileName() : system_.ProjectionNorthGridFileDesc();
        r.text2 = v < 1000 ? system_.ProjectionEastGridFileName() : system_.ProjectionEastGridFileDesc();
        break;
    case 21: {
        const int type = system_.ProjectionDenmarkType();
        // The system's types 1, 2 and 3 become 3, 2 and 4 in the file. An unknown type is treated
        // like type 1 and gives 3.
        r.digit4 = static_cast<std::int8_t>(type == 1 ? 3 : type == 2 ? 2 : type == 3 ? 4 : 3);
        break;
    }
    case 24: r.text1 = system_.ProjectionProjectionGridDesc(); break;
    default: break;
    }
    int ok = 1;
    if (v >= 1000) ok = WriteSiteLocation();
    if (v >= 1070 && ok) ok = WriteShiftGrid();
    if (ok) ok = Write(r);
    return ok;
}

// Location and ground scale are independent of each other. The record is written even when neither
// is present, with the unset fields at their initial values, so versions from 1000 on have it in
// every case.
int tSDRExporter::WriteSiteLocation()
{
    tSDRRecordCodeD5 r;
    r.subCode = "TM";
    if (system_.HasSiteLocation()) {
        r.angle1 = system_.SiteLocationLatitude();
        r.angle2 = system_.SiteLocationLongitude();
        r.distance1 = system_.SiteLocationHeight();
    }
    if (system_.IsUsingGroundCoordinates()) {
        r.value1 = system_.GroundCoordinatesScaleFactor();
        r.distance2 = system_.GroundCoordinatesFalseNorthingOffset();
        r.distance3 = system_.GroundCoordinatesFalseEastingOffset();
    }
    return Write(r);
}

int tSDRExporter::WriteShiftGrid()
{
    tSDRRecordCodeD8 r;
    r.subCode = "TM";
    r.text1 = system_.ProjectionShiftGridDesc();
    return Write(r);
}

// The three names are useful only together. If one is empty no record is written, and the result
// is still 1 because that is not a failure.
int tSDRExporter::WriteCoordinateSystemNames()
{
    if (system_.CoordinateSystemName().IsEmpty() || system_.ZoneName().IsEmpty() || system_.DatumName().IsEmpty())
        return 1;
    tSDRRecordCodeC8 r;
    r.subCode = "TM";
    r.digit1 = 4;
    r.text1 = system_.CoordinateSystemName();
    r.text2 = system_.ZoneName();
    r.text3 = system_.DatumName();
    return Write(r);
}

int tSDRExporter::WriteEllipsoid()
{
    tSDRRecordCode65 r;
    r.subCode = "TM";
    r.distance1 = system_.EllipsoidSemiMajorAxis();
    r.value1 = InverseFlattening(system_);
    return Write(r);
}

// Combines the two directions in which grid coordinates can increase: south and west give 2, west
// alone 3, south alone 4, neither 1. The transformer's settings take precedence over those in
// system_.
int tSDRExporter::GridDirectionCode() const
{
    const tTolvarAziParameters azi = transformer_ ? transformer_->AziParameters() : system_.AziParameters();
    const bool south = azi.IncreasesSouth() != 0, west = azi.IncreasesWest() != 0;
    if (south && west) return 2;
    if (west) return 3;
    if (south) return 4;
    return 1;
}

int tSDRExporter::WriteNorthAzimuthNote()
{
    const tTolvarAziParameters azi = transformer_ ? transformer_->AziParameters() : system_.AziParameters();
    tSDRRecordCode13 note;
    note.subCode = "NA";
    note.text = "1";
    // "2" and "3" both require south azimuths, together with axes that are both reversed or both
    // normal. Mixed cases, for example south azimuth with only west reversed, keep "1".
    if (azi.SouthAzimuth() && azi.IncreasesSouth() && azi.IncreasesWest()) note.text = "2";
    if (azi.SouthAzimuth() && !azi.IncreasesSouth() && !azi.IncreasesWest()) note.text = "3";
    return Write(note);
}

int tSDRExporter::WriteAzimuthConvention()
{
    const tTolvarAziParameters azi = transformer_ ? transformer_->AziParameters() : system_.AziParameters();
    tSDRRecordCode78 r;
    r.subCode = "NM";
    r.choice1 = azi.SouthAzimuth() ? 1 : 0;
    r.digit1 = static_cast<std::int8_t>(GridDirectionCode());
    return Write(r);
}

int tSDRExporter::WriteAzimuthConventionD4()
{
    const tTolvarAziParameters azi = transformer_ ? transformer_->AziParameters() : system_.AziParameters();
    tSDRRecordCodeD4 r;
    r.subCode = "NM";
    r.choice1 = azi.SouthAzimuth() ? 1 : 0;
    r.digit1 = static_cast<std::int8_t>(GridDirectionCode());
    // The elevation comes from the project's projection even when another transformer is being
    // exported. That transformer is only the fallback, and with neither the field is null.
    const tTolvarWorldTransformer* own = nullptr;
    if (KodrinClient* client = Client()) own = client->TheProjection();
    if (!own) own = transformer_;
    r.distance1 = own ? own->LegacyDefaultElevation() : kNullDouble;
    return Write(r);
}

// ---- datum, calibration and geoid records

int tSDRExporter::DatumCode(int method, int& code)
{
    switch (method) {
    case 0: code = 1; return 1;
    case 1: code = 4; return 1;
    case 2: code = 3; return 1;
    case 4: code = 2; return 1;
    case 5: code = 3; return 1;
    default: Message(kDatumRefused); return 0;
    }
}

int tSDRExporter::WriteDatumRecord(int method, int& noTransformation)
{
    // Reset on every call, so when WriteDatum writes two datum records the last one decides what
    // Export does.
    noTransformation = 0;
    int code = 0;
    if (!DatumCode(method, code)) return 0;
    if (code == 4) {
        // From 700 on a datum of code 4 has its own record that gives just the name. Older
        // versions cannot express it: two notes are written, and the code falls back to 1, which
        // also sets noTransformation.
        if (Version() >= 700) {
            tSDRRecordCode74 r;
            r.subCode = "TM";
            r.text1 = system_.DatumName();
            return Write(r);
        }
        code = 1;
        for (unsigned id : {kDatumNameNote, kGeoidNote2}) {
            tSDRRecordCode13 note;
            note.subCode = "SN";
            note.text = LoadStr(id);
            if (!Write(note)) return 0;
        }
    }
    tSDRRecordCode49 r;
    r.subCode = "TM";
    r.digit1 = static_cast<std::int8_t>(code);
    // The semi-major axis and inverse flattening of the WGS 84 ellipsoid.
    r.distance1 = 6378137.0;
    r.value1 = 298.257223563;
    r.angle1 = r.angle2 = r.angle3 = 0;
    r.distance2 = r.distance3 = r.distance4 = 0;
    double scale = 1;
    // The file wants the opposite direction from the system's shift, so the sign is turned. A null
    // passes through unchanged and still counts as null.
    const auto negate = [](double v) { return IsNullDouble(v) ? v : -v; };
    // Method 5 shares code 3 but has no shift to give, so its translations stay at 0.
    if (code == 3 && method != 5) {
        r.distance2 = negate(system_.DatumTranslationX());
        r.distance3 = negate(system_.DatumTranslationY());
        r.distance4 = negate(system_.DatumTranslationZ());
    } else if (code == 2) {
        // Reversing seven parameters is not a matter of changing signs, because rotation and scale
        // act on the translation too. The converter therefore takes the forward set and returns
        // the reverse set, scale included.
        tSevenParameterDirectionConverter converter;
        converter.ForwardParameters(system_.DatumTranslationX(), system_.DatumTranslationY(),
                                    system_.DatumTranslationZ(), system_.DatumRotationX(), system_.DatumRotationY(),
                                    system_.DatumRotationZ(), system_.DatumScaleFactor());
        converter.ReverseParameters(r.distance2, r.distance3, r.distance4, r.angle1, r.angle2, r.angle3, scale);
    } else if (code == 1) {
        noTransformation = 1;
    }
    // The scale is stored as a difference from 1 in parts per million: 1.0000025 becomes 2.5, and
    // the default scale of 1 becomes 0.
    r.value2 = IsNullDouble(scale) ? scale : (scale - 1) * 1000000.0;
    return Write(r);
}

// Versions before 500 that write a datum cannot carry a geoid model along. For these, notes
// replace it and a final record with method 0 sets noTransformation, which makes Export leave out
// the adjustments.
int tSDRExporter::WriteDatum(int& noTransformation)
{
    const int v = Version();
    const bool geoid = transformer_ && transformer_->HasGeoidModel();
    if (v == 100 || v >= 500 || !geoid) return WriteDatumRecord(system_.DatumMethodID(), noTransformation);
    int ok = 1;
    // Version 400 writes the real datum first. With a geoid and method 4, the sequence is a record
    // with code 2, two notes, and a record with code 1.
    if (v == 400) ok = WriteDatumRecord(system_.DatumMethodID(), noTransformation);
    for (unsigned id : {kGeoidNote1, kGeoidNote2}) {
        if (!ok) break;
        tSDRRecordCode13 note;
        note.subCode = "SN";
        note.text = LoadStr(id);
        ok = Write(note);
    }
    return ok && WriteDatumRecord(0, noTransformation);
}

// Converts one easting to the axis orientation in use, with a northing of 0 as filler, and reads
// back the easting alone. A null, or a coordinate without a transformer, comes back as it was.
double tSDRExporter::OrientateEasting(double easting) const
{
    if (IsNullDouble(easting)) return easting;
    tTolvarWorldCoord coord(-1L);
    if (!coord.Transformer()) return easting;
    coord.AsNEE(tNEE(0, easting, kNullDouble), kNullDouble);
    return coord.AsOrientatedNEE().East();
}

double tSDRExporter::OrientateNorthing(double northing) const
{
    if (IsNullDouble(northing)) return northing;
    tTolvarWorldCoord coord(-1L);
    if (!coord.Transformer()) return northing;
    coord.AsNEE(tNEE(northing, 0, kNullDouble), kNullDouble);
    return coord.AsOrientatedNEE().North();
}

int tSDRExporter::WritePlaneAdjustment()
{
    tSDRRecordCode50 r;
    r.subCode = "TM";
    r.distance1 = OrientateNorthing(site_.PlaneOriginNorthing());
    r.distance2 = OrientateEasting(site_.PlaneOriginEasting());
    // Translations are differences, not positions, so they go through OrientateDeltas, which
    // changes both variables in place. It takes east first, while the record stores north first.
    double east = site_.PlaneTranslationEast(), north = site_.PlaneTranslationNorth();
    if (transformer_) transformer_->OrientateDeltas(east, north);
    r.distance3 = north;
    r.distance4 = east;
    r.angle1 = site_.PlaneRotationAboutOrigin();
    r.value1 = site_.PlaneScaleFactor();
    return Write(r);
}

void tSDRExporter::VerticalValues(double& north, double& east, double& height, double& slopeNorth,
                                  double& slopeEast) const
{
    // Zeros instead of nulls let a record that is written for its geoid alone still hold complete
    // numbers.
    if (site_.IsNullHeightAdjustment()) {
        north = east = height = slopeNorth = slopeEast = 0;
        return;
    }
    north = OrientateNorthing(site_.HeightOriginNorthing());
    east = OrientateEasting(site_.HeightOriginEasting());
    height = site_.HeightHeightAboveOrigin();
    slopeEast = site_.HeightUnitSlopeEast();
    slopeNorth = site_.HeightUnitSlopeNorth();
    if (transformer_) transformer_->OrientateDeltas(slopeEast, slopeNorth);
}

int tSDRExporter::WriteHeightAdjustment51()
{
    if (site_.IsNullHeightAdjustment()) return 1;
    tSDRRecordCode51 r;
    r.subCode = "TM";
    VerticalValues(r.distance1, r.distance2, r.distance3, r.value1, r.value2);
    return Write(r);
}

// Type 1 stands for a height adjustment, 2 for a geoid and 3 for both. Versions 300 and 400 do not
// know type 3, so with both present they write 2 where version 600 writes 3. With neither, no
// record is written and the result is 1.
int tSDRExporter::WriteHeightAdjustment63()
{
    const int v = Version();
    const bool geoid = system_.GeoidMethodID() == tTolvarGeoParameters::gmGrid;
    const bool vertical = !site_.IsNullHeightAdjustment();
    int type = 1;
    if (v == 300 || v == 400)
        type = geoid ? 2 : 1;
    else
        type = geoid ? (vertical ? 3 : 2) : 1;
    if (type == 1 && !vertical) return 1;
    tSDRRecordCode63 r;
    r.subCode = "TM";
    r.digit1 = static_cast<std::int8_t>(type);
    VerticalValues(r.distance1, r.distance2, r.distance3, r.value1, r.value2);
    return Write(r);
}

// Uses the same three types as record 63 but adds the name of the geoid model, which is filled in
// only when there is a geoid.
int tSDRExporter::WriteGeoidAdjustment()
{
    const bool geoid = system_.GeoidMethodID() == tTolvarGeoParameters::gmGrid;
    const bool vertical = !site_.IsNullHeightAdjustment();
    if (!geoid && !vertical) return 1;
    tSDRRecordCode81 r;
    r.subCode = "TM";
    r.digit1 = static_cast<std::int8_t>(geoid ? (vertical ? 3 : 2) : 1);
    VerticalValues(r.distance1, r.distance2, r.distance3, r.value1, r.value2);
    if (geoid) r.text1 = system_.GeoidName();
    return Write(r);
}

int tSDRExporter::WriteVerticalAdjustmentNote()
{
    // Export calls this for several versions, yet only 600 gets the note; for the others it
    // reports success without writing.
    if (Version() != 600) return 1;
    tSDRRecordCode13 note;
    note.subCode = "SN";
    note.text = transformer_ && transformer_->HasGeoidModel() ? tString("Vertical adjustment ") + system_.GeoidName()
                                                             : tString("No vertical adjustment installed");
    return Write(note);
}

int tSDRExporter::WriteDataDictionary()
{
    tString name, internal;
    int checksum = 0;
    tProjCfg::Get("Data Dictionary", "DDFName", name);
    // A checksum that cannot be read is written as 0.
    if (!tProjCfg::Get("Data Dictionary", "DDFCheckSum", checksum)) checksum = 0;
    tProjCfg::Get("Data Dictionary", "DDFInternalName", internal);
    if (name.IsEmpty()) return 1;
    tSDRRecordCode95 r;
    r.subCode = "TM";
    // The name setting is passed through GetFile before it goes into the record; the setting
    // itself is not changed.
    r.text1 = tOSFile::GetFile(name);
    r.choice1 = 1;
    r.number1 = checksum;
    r.text2 = internal;
    Write(r);
    return 1;
}

// ---- points, lines, arcs, notes and attributes

int tSDRExporter::WriteProjectFolderNote()
{
    const tString folder = tOSDirectory::CurrentProject();
    if (folder.IsEmpty()) return 1;
    tSDRRecordCode13 note;
    note.subCode = "NM";
    note.text = folder;
    return Write(note);
}

// All three values must be present. A failure clears allGlobalComplete_, which stays cleared for
// the rest of the export and makes WriteData show its message.
int tSDRExporter::IsCompleteGlobal(double latitude, double longitude, double height)
{
    const int ok = !IsNullDouble(latitude) && !IsNullDouble(longitude) && !IsNullDouble(height);
    if (!ok) allGlobalComplete_ = 0;
    return ok;
}

// Northing and easting must both be present or both be null, and with both null there must be an
// elevation. So a plain position and a height alone are accepted, while a northing without easting
// is not. A failure clears allGridValid_ for the summary.
int tSDRExporter::IsExportableGrid(double north, double east, double elevation)
{
    const int ok = IsNullDouble(north) == IsNullDouble(east) && !(IsNullDouble(north) && IsNullDouble(elevation));
    if (!ok) allGridValid_ = 0;
    return ok;
}

// Qualities 0 and 1 become class 2, qualities 2 to 4 become class 1, and others become 0.
int tSDRExporter::ClassCode(int quality)
{
    if (quality == 0 || quality == 1) return 2;
    if (quality >= 2 && quality <= 4) return 1;
    return 0;
}

double tSDRExporter::NormaliseSweep(double d)
{
    for (int i = 0; i < 2 && (d < 0 || d > kTwoPi); ++i) d += d < 0 ? kTwoPi : -kTwoPi;
    return d;
}

tString tSDRExporter::PointName(const tZorPointTbl& point)
{
    // A point without a name goes out under "_" and its record id.
    if (point.Name[0] == '\0') return tString("_" + std::to_string(point.PointID));
    return tString(point.Name);
}

// Returns 0 when nothing was written, which WriteData counts as a point left out. Mode 2 writes
// global coordinates, the others grid coordinates, and the version picks the record layout.
int tSDRExporter::WritePointRecord(const tZorPointTbl& point)
{
    const tString name = PointName(point);
    const int v = Version();
    const bool wgs = outputMode_ == 2;
    const double north = point.Northing, east = point.Easting, elevation = point.Elevation;
    double latitude = kNullDouble, longitude = kNullDouble, height = kNullDouble;
    if (wgs) {
        tTolvarWorldCoord coord(-3L);
        // Without a transformer the three values stay null, IsCompleteGlobal rejects them, and the
        // point is counted as not written.
        if (coord.Transformer()) {
            coord.AsNEE(tNEE(north, east, elevation), kNullDouble);
            const tLLH llh = coord.AsWGS();
            latitude = llh.Latitude();
            longitude = llh.Longitude();
            height = llh.Height();
        }
    }
    // The narrow dialect knows a point by its number: the name read as a number, else the record id.
    long number = tConvert::Long(name);
    if (number == 0) number = point.PointID;
    const auto wgsRecord = [&](int kind) {
        tSDRRecordCode66 r;
        r.kind = kind;
        r.subCode = "TM";
        // The records of the older versions carry the point number as their grid record does.
        r.pointId.number = kind == 24 ? static_cast<std::int32_t>(number) : 0;
        r.pointId.name = name;
        r.angle1 = latitude;
        r.angle2 = longitude;
        r.distance1 = height;
        r.code = point.FeatureCode;
        r.digit1 = 1;
        r.digit2 = static_cast<std::int8_t>(ClassCode(point.HorizontalQuality));
        return Write(r);
    };
    int result = 0;
    const bool old = !fieldSoftware_ || v == 100;
    const bool current = v == 400 || v == 500 || v == 600 || v == 650 || v == 700 || v == 750 || v == 770 ||
                         v == 1000 || v == 1070;
    if (wgs) {
        // Version is tested before IsCompleteGlobal. The kind is 24 for old layouts, 66 for
        // current ones and 52 for versions 200 and 300.
        if ((old || v == 200 || v == 300 || current) && IsCompleteGlobal(latitude, longitude, height))
            result = wgsRecord(old ? 24 : current ? 66 : 52);
    } else if (old) {
        if (IsExportableGrid(north, east, elevation)) {
            tSDRRecordCode08 r;
            r.subCode = "KI";
            r.pointId.number = static_cast<std::int32_t>(number);
            r.pointId.name = name;
            r.north = north;
            r.east = east;
            r.elevation = elevation;
            r.code = point.FeatureCode;
            result = Write(r);
        }
    } else if (current) {
        if (IsExportableGrid(north, east, elevation)) {
            tSDRRecordCode69 r;
            r.subCode = "KI";
            r.pointId.number = 0;
            r.pointId.name = name;
            r.north = north;
            r.east = east;
            r.elevation = elevation;
            r.code = point.FeatureCode;
            r.digit1 = 1;
            r.digit2 = static_cast<std::int8_t>(ClassCode(point.HorizontalQuality));
            result = Write(r);
        }
    }
    // Attributes describe the point record before them, so they are written only after that record
    // went out, and only for field software from version 700.
    if (result && fieldSoftware_ && v >= 700 && features_) result = WriteFeatureAttributes(point.PointID, amvStored);
    return result;
}

// Copies the row out, because the next seek moves the shared record set. Callers that look up two
// or three points depend on each having its own copy.
bool tSDRExporter::FindPoint(long id, tZorPointTbl& row)
{
    if (!points_ || !points_->SeekByHandle(id)) return false;
    row = points_->RowData();
    return true;
}

// If either end cannot be found, nothing is written and the result is 0. Both positions go into
// the record, so the line can be read without looking up its points.
int tSDRExporter::WriteLine(long startID, long endID)
{
    tZorPointTbl start{}, end{};
    if (!FindPoint(startID, start) || !FindPoint(endID, end)) return 0;
    tSDRRecordCodeD6 r;
    r.subCode = "KI";
    r.pointId.number = start.PointID;
    r.pointId.name = PointName(start);
    r.north = start.Northing;
    r.east = start.Easting;
    r.elevation = start.Elevation;
    r.pointId2.number = end.PointID;
    r.pointId2.name = PointName(end);
    r.north2 = end.Northing;
    r.east2 = end.Easting;
    r.elevation2 = end.Elevation;
    return Write(r);
}

int tSDRExporter::WriteArc(long startID, long endID, long centreID, double centreNorth, double centreEast, int flag)
{
    tZorPointTbl centre{}, start{}, end{};
    // An id of 0 means the centre is not a stored point but the coordinates passed in, and it then
    // has no elevation.
    if (centreID == 0) {
        centre.PointID = 0;
        centre.Northing = centreNorth;
        centre.Easting = centreEast;
        centre.Elevation = kNullDouble;
    } else if (!FindPoint(centreID, centre)) {
        return 0;
    }
    if (!FindPoint(startID, start) || !FindPoint(endID, end)) return 0;
    const double aS = std::atan2(start.Northing - centre.Northing, start.Easting - centre.Easting);
    const double aE = std::atan2(end.Northing - centre.Northing, end.Easting - centre.Easting);
    // The angles are measured from east towards north, so start minus end is positive for a
    // clockwise sweep. With the start due north of the centre and the end due east, pi/2 - 0 gives
    // pi/2.
    double d = NormaliseSweep(aS - aE);
    // The flag selects the arc of at most half a turn, its absence the one of at least half a
    // turn. In the quarter turn case a set flag keeps pi/2, and a zero flag gives pi/2 - 2 pi =
    // -1.5 pi. Equal start and end directions give 0 or a full circle of -2 pi.
    if (flag && d >= kPiValue) d -= kTwoPi;
    if (!flag && d < kPiValue) d -= kTwoPi;
    tSDRRecordCodeD7 r;
    r.subCode = "KI";
    r.pointId.number = centre.PointID;
    // A centre given by its coordinates only has no point to name.
    r.pointId.name = centre.PointID == 0 ? tString() : PointName(centre);
    r.north = centre.Northing;
    r.east = centre.Easting;
    r.elevation = centre.Elevation;
    r.pointId2.number = start.PointID;
    r.pointId2.name = PointName(start);
    r.north2 = start.Northing;
    r.east2 = start.Easting;
    r.elevation2 = start.Elevation;
    // Of the end point only the elevation is stored, since centre, start point and sweep already
    // determine its position.
    r.distance1 = end.Elevation;
    r.angle1 = d;
    return Write(r);
}

void tSDRExporter::WriteNoteRecord(const tString& text)
{
    if (text.IsEmpty()) return;
    tSDRRecordCode13 note;
    note.subCode = "NM";
    note.text = text;
    Write(note);
}

// Returns a view's rows for one point from a cache. Each view is read once and its rows are
// grouped by point, so a large export does not read the whole table again for every point. Later
// changes to the attributes are not seen by this exporter.
const std::vector<tSurveyPacket*>& tSDRExporter::PacketsOf(std::size_t view, long pointID)
{
    static const std::vector<tSurveyPacket*> none;
    // The four containers run parallel to views_ and are rebuilt together. packets_ points at rows
    // held by ownedPackets_, so one must not be reset without the other.
    if (packets_.size() != views_.size()) {
        packets_.clear();
        packets_.resize(views_.size());
        ownedPackets_.clear();
        ownedPackets_.resize(views_.size());
        viewRead_.assign(views_.size(), false);
    }
    if (!viewRead_[view]) {
        // Marked before reading, so a view that yields no rows is not read again for the next
        // point.
        viewRead_[view] = true;
        std::vector<tSurveyPacket*> rows;
        views_[view]->ReadPackets(rows);
        for (tSurveyPacket* row : rows) {
            ownedPackets_[view].emplace_back(row);
            // Field 1 holds the id of the point the row belongs to. A row whose id cannot be read
            // is kept in ownedPackets_ but is never returned.
            std::int32_t owner = 0;
            if (row->GetField(1, owner) == tPacketBase::rsSuccess) packets_[view][owner].push_back(row);
        }
    }
    const auto found = packets_[view].find(pointID);
    return found == packets_[view].end() ? none : found->second;
}

// Writes a feature record for each matching row, followed by one record per field in the order of
// the definition. It returns 1 whatever the single writes gave; the loops in WriteData ask the
// writer itself whether it has failed.
int tSDRExporter::WriteFeatureAttributes(long pointID, int menuValueKind)
{
    for (std::size_t view = 0; view < views_.size(); ++view) {
        const tSurveyPacketDefn* definition = views_[view]->Definition();
        if (!definition) continue;
        const std::string table = definition->TableName().str();
        for (tSurveyPacket* row : PacketsOf(view, pointID)) {
            tSDRRecordCode87 feature;
            feature.subCode = "TM";
            // The first three characters of the table name are a prefix and are dropped: "ABCPole"
            // becomes "Pole". A name of three characters or fewer gives an empty text.
            feature.name = tString(table.size() > 3 ? table.substr(3) : std::string());
            Write(feature);
            // Starts at 2 because the lower fields tie the row to its point and are not
            // attributes.
            for (int field = 2; field < definition->FieldCount(); ++field) {
                const tColumnTypeInfo& column = definition->ColumnTypeInfo(field);
                const tString name = definition->FieldName(field);
                const int type = static_cast<int>(column.surveyFieldType);
                double real = kNullDouble;
                tString text;
                // These three types are read as numbers and the rest as text, so the matching
                // branches below find their value in real or in text.
                if (type == 145 || type == 146 || type == 147)
                    row->GetField(field, real);
                else
                    row->GetField(field, text);
                switch (type) {
                case 145: {
                    tSDRRecordCode88 r;
                    r.subCode = "TM";
                    r.name = name;
                    r.value1 = real;
                    Write(r);
                    break;
                }
                case 146: {
                    tSDRRecordCode90 r;
                    r.subCode = "TM";
                    r.name = name;
                    r.date = real;
                    Write(r);
                    break;
                }
                case 147: {
                    tSDRRecordCode91 r;
                    r.subCode = "TM";
                    r.name = name;
                    r.time = real;
                    Write(r);
                    break;
                }
                case 177: {
                    tArrayOfStrings items;
                    tAttUtil::GetMenuItems(&column, items);
                    // The stored text is looked up in the column's menu. A value no longer in the
                    // menu keeps index -1 and is written as its own text, so it is not lost.
                    int index = -1;
                    for (int i = 0; i < items.GetSize(); ++i)
                        if (std::string(items[i].GetString()) == text.str()) {
                            index = i;
                            break;
                        }
                    tSDRRecordCode92 r;
                    r.subCode = "TM";
                    r.name = name;
                    r.number1 = index;
                    r.name2 = index >= 0 ? tAttUtil::GetMenuItem(&column, static_cast<unsigned>(index),
                                                                static_cast<tAttMenuValueType>(menuValueKind))
                                         : text;
                    Write(r);
                    break;
                }
                case 178: {
                    tSDRRecordCode89 r;
                    r.subCode = "TM";
                    r.name = name;
                    r.text1 = text;
                    Write(r);
                    break;
                }
                case 179: {
                    tSDRRecordCode96 r;
                    r.subCode = "TM";
                    r.name = name;
                    r.text1 = text;
                    Write(r);
                    break;
                }
                // Field types without a record of their own are passed over.
                default:
                    break;
                }
            }
        }
    }
    return 1;
}

// Runs the pass over the survey data, either over the selection or over the whole tables, and
// shows the closing summary. It returns 0 after a cancel or a failed write, and Export then
// discards the file. Points left out for incomplete coordinates do not make it fail.
int tSDRExporter::WriteData()
{
    KodrinClient* client = Client();
    // Having no project data is not a failure: a definition without points is still a valid
    // result.
    if (!client || !points_) return 1;
    tNoteRS notes;
    tLineRS lines;
    tArcRS arcs;
    notes.OpenTable(kOptimisticLock);
    lines.OpenTable(kOptimisticLock);
    arcs.OpenTable(kOptimisticLock);
    tSelectionSet* selection = client->TheSelectionSet();
    long total = 0;
    // For a selection the total counts every entry, including those skipped below, because
    // progress advances for each of them.
    if (selectionOnly_) {
        total = selection ? selection->GetSize() : 0;
    } else {
        total = points_->GetRecordCount();
        if (linesAndCurves_) total += lines.GetRecordCount() + arcs.GetRecordCount();
    }
    tProgressBar progress(LoadStr(kProgressTitle), total, tDuration(-1.0), 1, LoadStr(kProgressText));
    progress.ShowProgress();
    // When the cancelled callback is set, it replaces the button on the progress bar.
    const auto cancel = [&] { return cancelled ? cancelled() : progress.CancelPressed() != 0; };
    long done = 0, pointCount = 0, notWritten = 0;
    bool userCancelled = false;
    const auto point = [&] {
        ++pointCount;
        if (!WritePointRecord(points_->RowData())) ++notWritten;
    };
    // A failed write ends the pass: the file will not be kept.
    const auto failed = [&] { return writer_->Failed(); };
    if (selectionOnly_) {
        const int n = selection ? selection->GetSize() : 0;
        for (int i = 0; i < n && !failed(); ++i) {
            if (cancel()) {
                userCancelled = true;
                break;
            }
            const tRecordHandle handle = selection->GetAt(i);
            // Only these four table types are handled: 27 for points, 25 for lines, 15 for arcs
            // and 30 for notes. Handles of other types, and ids that are not found, are stepped
            // over. Notes are written in this branch alone, not in a pass over the whole tables.
            const int type = static_cast<int>(handle.TableType());
            if (type == 27) {
                if (points_->SeekByHandle(handle.recordID)) point();
            } else if (type == 25 && linesAndCurves_) {
                if (lines.SeekByHandle(handle.recordID))
                    WriteLine(lines.RowData().StartPointID, lines.RowData().EndPointID);
            } else if (type == 15 && linesAndCurves_) {
                if (arcs.SeekByHandle(handle.recordID)) {
                    const tArcTbl& a = arcs.RowData();
                    WriteArc(a.StartPointID, a.EndPointID, a.CentrePointID, a.Northing, a.Easting, a.fArcFlag);
                }
            } else if (type == 30) {
                if (notes.SeekByHandle(handle.recordID)) WriteNoteRecord(tString(notes.RowData().Text));
            }
            progress.CountComplete(done++);
        }
    } else {
        // Points are written in table order; the line and arc passes seek their points in a
        // record set of their own so that the point pass keeps its place.
        tZorPointRS walk;
        walk.OpenTable(kOptimisticLock);
        for (walk.MoveFirst(); !walk.IsEOF() && !failed(); walk.MoveNext()) {
            if (cancel()) {
                userCancelled = true;
                break;
            }
            ++pointCount;
            if (!WritePointRecord(walk.RowData())) ++notWritten;
            progress.CountComplete(done++);
        }
        walk.Close();
        // A cancel in an earlier loop also has to prevent the later ones, so each pass tests the
        // flag before it starts.
        if (linesAndCurves_ && !userCancelled) {
            for (lines.MoveFirst(); !lines.IsEOF() && !failed(); lines.MoveNext()) {
                if (cancel()) {
                    userCancelled = true;
                    break;
                }
                WriteLine(lines.RowData().StartPointID, lines.RowData().EndPointID);
                progress.CountComplete(done++);
            }
        }
        if (linesAndCurves_ && !userCancelled) {
            for (arcs.MoveFirst(); !arcs.IsEOF() && !failed(); arcs.MoveNext()) {
                if (cancel()) {
                    userCancelled = true;
                    break;
                }
                const tArcTbl& a = arcs.RowData();
                WriteArc(a.StartPointID, a.EndPointID, a.CentrePointID, a.Northing, a.Easting, a.fArcFlag);
                progress.CountComplete(done++);
            }
        }
    }
    progress.KillProgress();
    Kodrin::ResetStatusBarMessage();
    notes.Close();
    lines.Close();
    arcs.Close();
    // Tested before the summary, because after a failed write the counts describe a file that will
    // not be kept, and Export shows the reason.
    if (failed()) return 0;
    // The reasons come first and the count last. If 3 of 120 points lacked a height in mode 2, the
    // user sees the global message and then the text formatted with 3 and 120.
    if (notWritten && !userCancelled) {
        if (!allGlobalComplete_) AfxMessageBox(LoadStr(kNotAllGlobal));
        if (!allGridValid_) AfxMessageBox(LoadStr(kNotAllGrid));
        AfxMessageBox(Format(LoadStr(kPointsNotWritten), notWritten, pointCount));
    }
    return userCancelled ? 0 : 1;
}

// ---- the survey library's entries

namespace sdr_exporter_detail {

// Connects this exporter to code that knows only tSurveySeams. The versions are installed in the
// same step, since both entries rely on version texts.
void InstallExporterSeams()
{
    tSDRExporter::InstallVersions();
    tSurveySeams& seams = tSurveySeams::Current();
    seams.writeProjInfoOnly = [] { tSDRExporter::WriteProjInfoOnly(); };
    seams.parseFieldSoftwareVersion = [](const tString& text) { return tSDRExporter::VersionNumber(text); };
}

// The comma expression runs the installer while static objects are being initialised and then
// yields 1. The variable exists for that side effect, so removing it would leave the version table
// and the two entries uninstalled.
const int g_installed = (InstallExporterSeams(), 1);

} // namespace sdr_exporter_detail

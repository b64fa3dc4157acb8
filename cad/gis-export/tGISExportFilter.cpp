/*
 * Runs a GIS export from the project database to a format writer. A run builds the feature
 * classes, asks the concrete filter for a writer, opens the record sets, turns each point, line,
 * curve and arc into features with vertices and attribute values, and lets the writer finish. The
 * gathering methods work on the current row of shared record sets, and the edge methods move the
 * point record set, so the order of the passes matters. They answer 1 to go on, also when a record
 * is skipped, and 0 to end the run, which drops the writer. Progress lives in one static state
 * that both the gathering loops and the writer's callback advance.
 */
#include "cad/gis-export/tGISExportFilter.h"

#include "cad/design-exchange/tCoordSysComparison.h"
#include "cad/gis-export/tGISFeature.h"
#include "cad/gis-export/tGISOptionsDialogs.h"
#include "cad/gis-writers/tDXFSectionFile.h"
#include "cad/gis-writers/tGISDGNWriter.h"
#include "cad/gis-writers/tGISDXFWriter.h"
#include "cad/gis-writers/tGISFormatWriter.h"
#include "cad/gis-writers/tGISMIFWriter.h"
#include "cad/gis-writers/tGISShapeWriter.h"
#include "cad/gis-writers/tGISVertex.h"
#include "cad/shell/tCADSeams.h"
#include "cad/shell/tCADSubSystem.h"
#include "framework/app/tProgressBar.h"
#include "framework/plan/tQuastelRecords.h"
#include "engine/access/tFeatureTables.h"
#include "engine/access/tPointAttributeMap.h"
#include "engine/access/tSelectionSet.h"
#include "platform/mfc/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/units/tDisplaySettings.h"
#include "engine/units/tUItoSIConverter.h"
#include "platform/com/Variant.h"
#include "platform/mfc/Prompter.h"

#include <cmath>
#include <numbers>

namespace gis_export_filter {

constexpr int kPointTableType = 27;
constexpr int kLineTableType = 25;
constexpr int kCurveTableType = 20;
constexpr int kArcTableType = 15;
// Ids of string resources: these and the two lines below go through LoadStr where they are used.
constexpr unsigned kCheckFailed = 226, kWriteFailed = 227, kLocalSystem = 228;
constexpr unsigned kProgressTitle = 55330, kProgressText = 1011;
constexpr unsigned kOverwriteHead = 59, kOverwriteMore = 60, kOverwriteTail = 61;
// Limits the file names in the overwrite question, so the message box stays readable in a large
// project.
constexpr int kMaximumListed = 10;
// The curve-fit vertices of a curve past its start, as the drawing exports give them.
constexpr int kCurveSegments = 8;

// kNullDouble marks a missing number in the records. Test with this before doing arithmetic or
// unit conversion, or the mark is treated as a real measurement.
bool Known(double v) { return v != kNullDouble; }

// Fits the shared progress function to the writer's callback signature. The two counts and the
// context pointer are ignored, since the state is static.
void WriterProgress(std::int32_t* cancel, std::uint32_t, std::uint32_t, void*)
{
    GISExportProgress(cancel);
}

// Uses the CAD subsystem's client when that subsystem exists and the internal client otherwise.
// Callers test the result for null.
KodrinClient* Client()
{
    return tCADSubSystem::Instance() ? tCADSubSystem::TheClient() : KodrinClient::InternalClient();
}

// Opens the record set on the rows of a child table of the parent.
void OpenChildRows(tViewRS& rs, long parentID, int parentType, int link)
{
    const tString sql = rs.QueryByParentSQL(parentID, static_cast<tTableType>(parentType), link);
    // Closed first because the same record set is opened again for one parent after another.
    rs.Close();
    rs.Open(sql.GetString(), 3, 3, 512);
}

}  // namespace gis_export_filter

using namespace gis_export_filter;

tGISExportProgress& tGISExportProgress::Current()
{
    // One state for the whole process, so two exports at the same time would mix their counts.
    static tGISExportProgress state;
    return state;
}

// Replaces the whole state, the bar pointer included, so a run must set its bar after this call.
void tGISExportProgress::Reset() { Current() = tGISExportProgress(); }

// Advances the bar by one writer step and reports a cancel both as the result and through the
// pointer, which may be null. Without a bar the step is still counted and the answer is 0.
int GISExportProgress(std::int32_t* cancel)
{
    tGISExportProgress& state = tGISExportProgress::Current();
    int pressed = 0;
    if (state.bar) {
        // The position is the sum of the writer's steps and the gathered records: with base 5 and
        // index 3 the bar shows 8, and the next writer step shows 9.
        state.bar->CountComplete(static_cast<long>(state.base + state.index));
        pressed = state.bar->CancelPressed() ? 1 : 0;
    }
    ++state.base;
    if (cancel)
        *cancel = pressed;
    return pressed;
}

// ---- the common filter

tGISExportFilter::tGISExportFilter()
{
    // Without a client the selection is not set here, which is why RunExport tests it before use.
    if (KodrinClient* client = Client())
        selection_ = client->TheSelectionSet();
    general_ = tGISExportSettings::LoadGeneral();
    LoadFieldSelections();
}

tGISExportFilter::~tGISExportFilter()
{
    // Does nothing after a normal run, which has already closed and released the record sets.
    CloseRecordSets();
}

void tGISExportFilter::PrepareFieldDialog(tGISFieldsDlg& dialog)
{
    // Reloaded from the stored settings, so the dialog opens with what was last saved and not with
    // values changed only in memory.
    LoadFieldSelections();
    for (int i = 0; i < tGISFieldSelections::kCount; ++i)
        dialog.flags[i] = fields_.fields[i];
    // A stored menu type outside 0 to 2 is ignored, and the dialog keeps its own initial value.
    if (fields_.menuType >= 0 && fields_.menuType <= 2)
        dialog.menuType = fields_.menuType;
}

void tGISExportFilter::SaveFieldSelections(const tGISFieldsDlg& dialog)
{
    for (int i = 0; i < tGISFieldSelections::kCount; ++i)
        fields_.fields[i] = dialog.flags[i];
    // The same range check as on the way in keeps an invalid choice out of the stored settings.
    if (dialog.menuType >= 0 && dialog.menuType <= 2)
        fields_.menuType = dialog.menuType;
    tGISExportSettings::StoreFieldSelections(fields_);
}

// Runs an options dialog of the given type around the shared field dialog. Format, dimensions and
// field choices are taken over and stored together on OK; on cancel none of them is. The status
// bar text is set in both cases.
template <class Dialog>
void tGISExportFilter::RunGeneralOptions(unsigned i)
{
    tGISFieldsDlg fields;
    PrepareFieldDialog(fields);
    Dialog dialog(fields);
    dialog.fileFormat = general_.fileFormat;
    dialog.dimensions = general_.dimensions;
    if (dialog.DoModal() == IDOK) {
        general_.fileFormat = dialog.fileFormat;
        general_.dimensions = dialog.dimensions;
        tGISExportSettings::StoreGeneral(general_);
        SaveFieldSelections(fields);
    }
    Kodrin::StatusBarMessage(FilterDescription(i));
}

// The template's body is only in this source file, so the instances for these two dialogs are
// created here for callers elsewhere to link to. The instance for the common dialog comes from
// DoOptionsDlg below.
template void tGISExportFilter::RunGeneralOptions<tGISMIFOptionsDlg>(unsigned);
template void tGISExportFilter::RunGeneralOptions<tGISShapeOptionsDlg>(unsigned);

void tGISExportFilter::DoOptionsDlg(unsigned i, int) { RunGeneralOptions<tGISOptionsDlg>(i); }

void tGISExportFilter::RefreshDescription() { description_ = FilterName(0); }

// The common filter has no format of its own. A null writer makes RunExport end with 0 before it
// opens a record set.
tGISFormatWriter* tGISExportFilter::CreateWriter(const tString&) { return nullptr; }

tGISCoordinateFormatter* tGISExportFilter::NewWriterSettings(const tGISCoordinateSettings& settings)
{
    return new tGISCoordinateFormatter(settings);
}

// Collects the coordinate system, units, decimals and text format for a writer from the
// projection, the display settings and the general options. NewWriterSettings decides the type of
// the object made from them, and a null from it is passed on.
tGISCoordinateFormatter* tGISExportFilter::MakeWriterSettings()
{
    tGISCoordinateSettings s;
    tTolvarGeoParameters parameters;
    KodrinClient* client = Client();
    // Without a client or projection the parameters keep their default values, and the naming
    // below works on those.
    if (const tTolvarWorldTransformer* projection = client ? client->TheProjection() : nullptr)
        parameters = projection->GeoParameters();
    tDisplaySettings* display = tDisplaySettings::Global();
    s.CoordinateKind = 3;
    s.AngleFormat = 0;
    s.CoordinateUnits = display ? static_cast<std::int32_t>(display->CoordinateUnits()) : 0;
    s.HeightUnits = display ? static_cast<std::int32_t>(display->HeightUnits()) : 0;
    s.Reserved = 1;
    // Without display settings the fallback is 6 decimals for angles and 3 for coordinates and
    // heights.
    s.AngleDecimals = display ? display->LatLongOptions().decimalPlaces : 6;
    s.CoordinateDecimals = display ? display->CoordinateOptions().decimalPlaces : 3;
    s.HeightDecimals = display ? display->HeightOptions().decimalPlaces : 3;
    // Dimensions 0 is the choice with heights; other values write none.
    s.WriteHeights = general_.dimensions == 0 ? 1 : 0;
    s.WriteEmptyFeatures = 0;
    // File formats 0 and 1 share the same line ending and differ only in this flag.
    s.OemText = general_.fileFormat == 0 ? 1 : 0;
    s.SignedAngles = 0;
    // Formats 0 and 1 end lines with CR LF, 2 with LF and 3 with CR. An unknown format gets an
    // empty terminator.
    switch (general_.fileFormat) {
    case 0:
    case 1: s.LineTerminator = "\r\n"; break;
    case 2: s.LineTerminator = "\n"; break;
    case 3: s.LineTerminator = "\r"; break;
    default: s.LineTerminator = tString(); break;
    }
    // A site calibration names the system by its site.
    if (HasSiteCalibration(parameters)) {
        s.CoordinateSystemName = parameters.SiteName();
        s.ZoneName = tString();
    } else if (parameters.ProjectionID() == 0) {
        // Projection id 0 means there is no projection to name, so a fixed text and the datum name
        // stand in for the system name. This test comes after the site calibration, which takes
        // precedence whatever the projection id.
        s.CoordinateSystemName = tString(LoadStr(kLocalSystem)) + " " + parameters.DatumName();
        s.ZoneName = tString();
    } else {
        s.CoordinateSystemName = parameters.CoordinateSystemName() + " " + parameters.DatumName();
        s.ZoneName = parameters.ZoneName();
    }
    s.SystemFolder = tOSDirectory::System();
    s.ProjectFolder = tOSDirectory::CurrentProjectSubDir("Export");
    tGISCoordinateFormatter* settings = NewWriterSettings(s);
    if (settings)
        UseWriterSettings(*settings);
    return settings;
}

// Creates the record sets of a run. Those for child observations, pairs and vectors are created
// but stay closed, because OpenChildRows opens them for one parent at a time.
void tGISExportFilter::OpenRecordSets()
{
    points_ = std::make_unique<tZorPointRS>();
    points_->Open(nullptr, 3, 3, 512);
    observations_ = std::make_unique<tPointObsRS>();
    observations_->OpenDynaset(3);
    childObservations_ = std::make_unique<tPointObsRS>();
    pairs_ = std::make_unique<tPointObsPairRS>();
    vectors_ = std::make_unique<tVectorRS>();
    lines_ = std::make_unique<tLineRS>();
    lines_->OpenTable(3);
    curves_ = std::make_unique<tCurveRS>();
    curves_->OpenTable(3);
    arcs_ = std::make_unique<tArcRS>();
    arcs_->OpenTable(3);
    layers_ = std::make_unique<tLayerRS>();
    layers_->OpenTable(3);
}

void tGISExportFilter::CloseRecordSets()
{
    // The casts give the list one element type. Sets that are null or already closed are skipped,
    // so the method can be called after an incomplete OpenRecordSets and more than once.
    for (tViewRS* rs : {static_cast<tViewRS*>(childObservations_.get()), static_cast<tViewRS*>(pairs_.get()),
                        static_cast<tViewRS*>(vectors_.get()), static_cast<tViewRS*>(points_.get()),
                        static_cast<tViewRS*>(observations_.get()), static_cast<tViewRS*>(lines_.get()),
                        static_cast<tViewRS*>(curves_.get()), static_cast<tViewRS*>(arcs_.get()),
                        static_cast<tViewRS*>(layers_.get())})
        if (rs && rs->IsOpen())
            rs->Close();
    childObservations_.reset();
    pairs_.reset();
    vectors_.reset();
    points_.reset();
    observations_.reset();
    lines_.reset();
    curves_.reset();
    arcs_.reset();
    layers_.reset();
}

// Drops the writer without calling its Finish.
void tGISExportFilter::DiscardPartialOutput() { writer_.reset(); }

int tGISExportFilter::ExportFile(unsigned, tString fileName, tExportOptions* options) { return RunExport(fileName, options); }

// Performs one export and answers 1 when the writer has finished, or 0 on failure or cancel. Once
// the bar exists, the exits go through the finish lambda, which undoes the setup.
int tGISExportFilter::RunExport(const tString& fileName, tExportOptions* options)
{
    KodrinClient* client = Client();
    if (!client || !client->TableQuery())
        return 0;
    // A selection holds table ids and not table types, so the four types are translated once for
    // the comparisons in the loop.
    const long pointTable = tTableQuery::TableIDFromTableType(static_cast<tTableType>(kPointTableType));
    const long lineTable = tTableQuery::TableIDFromTableType(static_cast<tTableType>(kLineTableType));
    const long curveTable = tTableQuery::TableIDFromTableType(static_cast<tTableType>(kCurveTableType));
    const long arcTable = tTableQuery::TableIDFromTableType(static_cast<tTableType>(kArcTableType));
    BeforeExport();
    const bool selectedOnly = options && options->m_nSelectedOnly;
    // A selected run counts the handles of the selection, whatever table they belong to; a full
    // run counts the rows of the four tables.
    const long count = selectedOnly ? (selection_ ? selection_->GetSize() : 0)
                                    : client->TableQuery()->RecordCount(static_cast<tTableType>(kPointTableType)) +
                                          client->TableQuery()->RecordCount(static_cast<tTableType>(kLineTableType)) +
                                          client->TableQuery()->RecordCount(static_cast<tTableType>(kCurveTableType)) +
                                          client->TableQuery()->RecordCount(static_cast<tTableType>(kArcTableType));
    // Half of the bar is for gathering and half for the writer's steps: 40 points and 10 lines
    // give a total of 100.
    progressTotal_ = static_cast<std::int32_t>(2 * count);
    tGISExportProgress::Reset();
    tGISExportProgress& state = tGISExportProgress::Current();

    auto bar = std::make_unique<tProgressBar>(tString(LoadStr(kProgressTitle)), progressTotal_, tDuration(-1.0), 1,
                                              tString(LoadStr(kProgressText)));
    // The state only borrows the bar. The finish lambda clears this pointer before the bar is
    // destroyed, so a late progress call finds null.
    state.bar = bar.get();
    bar->ShowProgress();
    const tString folder = tOSFile::GetDir(fileName);
    const tString name = tOSFile::GetFile(fileName);

    definitions_.reset();
    std::vector<std::unique_ptr<tViewItem>> views;
    tAttUtil::GetFeatureViewIds(views);
    definitions_ = std::make_unique<tGISFeatureDefnList>(views, fields_.fields);
    // The line class belongs to the definition list, so the pointer is valid only as long as
    // definitions_ is and is cleared together with it.
    lineClass_ = definitions_->AddLineClass();
    // Reset separately so the old writer is gone before the new one is created; the next line
    // alone would create the new one first.
    writer_.reset();
    writer_.reset(CreateWriter(folder));
    // Common clean-up for success and failure. An unfinished writer is dropped before the
    // definitions, since the features given to it were built with pointers to them.
    auto finish = [&](int result) {
        if (!result)
            DiscardPartialOutput();
        definitions_.reset();
        lineClass_ = nullptr;
        state.bar = nullptr;
        bar->KillProgress();
        bar.reset();
        CloseRecordSets();
        return result;
    };
    if (!writer_)
        return finish(0);

    int ok = 1;
    // COM errors from opening, reading or writing end the run with a message and the normal
    // clean-up. Other exception types are not caught here.
    try {
        OpenRecordSets();
        writer_->SetProgressCallback(&WriterProgress, this);
        writer_->SetName(name);
        if (selectedOnly) {
            // Size, count, cancel and the last result are tested again before each handle, so the
            // loop ends at the first of them that says stop.
            for (int i = 0; selection_ && i < selection_->GetSize() && state.index < static_cast<std::uint32_t>(count) &&
                            !bar->CancelPressed() && ok;
                 ++i) {
                const tRecordHandle handle = selection_->GetAt(i);
                // The seek is part of the condition: a handle whose record is not found matches no
                // other table id, so it is passed over and ok keeps its value.
                if (handle.TableID() == pointTable && points_->SeekByHandle(handle.recordID))
                    ok = AddPointFeatures();
                else if (handle.TableID() == lineTable && lines_->SeekByHandle(handle.recordID))
                    ok = AddLineFeature();
                else if (handle.TableID() == curveTable && curves_->SeekByHandle(handle.recordID))
                    ok = AddCurveFeature();
                else if (handle.TableID() == arcTable && arcs_->SeekByHandle(handle.recordID))
                    ok = AddArcFeature();
                bar->CountComplete(static_cast<long>(state.base + state.index));
                // Counted for skipped handles too, so the bar still covers its whole gathering
                // half.
                ++state.index;
            }
        } else {
            // The point pass must be complete before the passes below start, because edges seek
            // their end points in this same record set and would lose the loop's position.
            for (points_->MoveFirst(); !points_->IsEOF() && !bar->CancelPressed() && ok; points_->MoveNext()) {
                ok = AddPointFeatures();
                bar->CountComplete(static_cast<long>(state.base + state.index));
                ++state.index;
            }
            for (lines_->MoveFirst(); !lines_->IsEOF() && !bar->CancelPressed() && ok; lines_->MoveNext()) {
                ok = AddLineFeature();
                bar->CountComplete(static_cast<long>(state.base + state.index));
                ++state.index;
            }
            for (curves_->MoveFirst(); !curves_->IsEOF() && !bar->CancelPressed() && ok; curves_->MoveNext()) {
                ok = AddCurveFeature();
                bar->CountComplete(static_cast<long>(state.base + state.index));
                ++state.index;
            }
            for (arcs_->MoveFirst(); !arcs_->IsEOF() && !bar->CancelPressed() && ok; arcs_->MoveNext()) {
                ok = AddArcFeature();
                bar->CountComplete(static_cast<long>(state.base + state.index));
                ++state.index;
            }
        }
        // A cancel counts as a failure here: Finish is not called and the partial output is
        // dropped.
        ok = ok && !bar->CancelPressed() && FinishExport();
    } catch (const _com_error&) {
        AfxMessageBox(LoadStr(kWriteFailed), MB_OK);
        ok = 0;
    }
    return finish(ok);
}

// Asks before existing output files are replaced. Answers 1 when none exist or the user agrees,
// and 0 otherwise. It builds the class list in the same way as a run does, so the names tested
// follow the same field selections.
int tGISExportFilter::ConfirmOverwrite(const tString& fileName, const std::vector<const char*>& extensions)
{
    std::vector<std::unique_ptr<tViewItem>> views;
    tAttUtil::GetFeatureViewIds(views);
    tGISFeatureDefnList classes(views, fields_.fields);
    classes.AddLineClass();
    // The names the writers give the files: "PntPosn" first, then the classes' in order.
    const tArrayOfStrings bases = classes.UniqueNames(8);
    const tString folder = tOSFile::GetDir(fileName);
    tArrayOfStrings existing;
    // Both loops test the limit, so the list ends at ten names even in the middle of the
    // extensions of one class.
    for (int i = 0; i < bases.GetSize() && existing.GetSize() < kMaximumListed; ++i)
        for (const char* extension : extensions)
            if (existing.GetSize() < kMaximumListed && tOSFile::Exists(tOSFile::Join(folder, bases[i] + extension)))
                existing.Add(bases[i] + extension);
    if (existing.GetSize() == 0)
        return 1;
    tString message = LoadStr(kOverwriteHead);
    for (int i = 0; i < existing.GetSize(); ++i)
        message += existing[i] + "\n";
    // The search stops at ten, so a full list gets the text that follows a shortened list.
    if (existing.GetSize() == kMaximumListed)
        message += LoadStr(kOverwriteMore);
    message += LoadStr(kOverwriteTail);
    // No is the default button, so pressing Enter keeps the files.
    return AfxMessageBox(message.GetString(), MB_YESNO | MB_DEFBUTTON2) == IDYES ? 1 : 0;
}

// ---- gathering

int tGISExportFilter::AddPointFeatures()
{
    // This flag separates a point without attributes from one whose attributes gave no feature.
    // Only the first kind gets the plain position feature; a point with attributes of an unknown
    // class gets none.
    attributesFound_ = 0;
    const int result = AddAttributeFeatures();
    return attributesFound_ ? result : AddPointPositionFeature();
}

// Makes one feature for each attribute packet of the current point, so a point with three packets
// can give three features at the same place.
int tGISExportFilter::AddAttributeFeatures()
{
    KodrinClient* internal = KodrinClient::InternalClient();
    // Leaves the found flag at 0, so the caller falls back to the position feature.
    if (!internal)
        return 1;
    const long point = points_->RowData().PointID;
    tPointAttributeMap& map = internal->PointAttributeMap();
    for (long index = 0;; ++index) {
        const tSurveyPacket* packet = map.GetAttribute(point, index);
        // The packets are numbered from 0 without a known count; the first index without a packet
        // or definition ends the walk.
        if (!packet || !packet->Definition())
            return 1;
        attributesFound_ = 1;
        tGISFeature* feature = nullptr;
        if (!CreatePointFeature(tFeatureTables::FeatureNameOfTable(packet->Definition()->TableName()), &feature)) {
            // CreatePointFeature can fail after it has allocated the feature, so it is deleted
            // here. Deleting null does nothing, which covers the earlier failure.
            delete feature;
            continue;
        }
        if (!AddPacketValues(feature->Values(), *packet)) {
            delete feature;
            return 0;
        }
        // From this call on the feature belongs to SubmitFeature, whatever it answers, so it must
        // not be deleted here.
        if (!SubmitFeature(feature))
            return 0;
    }
}

int tGISExportFilter::AddPointPositionFeature()
{
    tGISFeature* feature = nullptr;
    if (!CreatePointFeature(tGISFeatureDefnList::kPointPosition, &feature)) {
        delete feature;
        // A point without a class or without coordinates is skipped and does not end the export.
        return 1;
    }
    if (const tGISFeatureDefn* definition = definitions_->FindByName(tGISFeatureDefnList::kPointPosition))
        AddFixedFieldValues(*definition, feature->Values());
    return SubmitFeature(feature);
}

// Builds a feature of the named class with one vertex at the current point. On 0 the out pointer
// may be null or hold an incomplete feature; the caller deletes it in either case.
int tGISExportFilter::CreatePointFeature(const tString& name, tGISFeature** feature)
{
    const tGISFeatureDefn* definition = definitions_ ? definitions_->FindByName(name) : nullptr;
    if (!definition)
        return 0;
    *feature = new tGISFeature(definition, 0);
    const tZorPointTbl& row = points_->RowData();
    // Northing and easting are required, while a missing elevation becomes 0.0 in the vertex. The
    // elevation attribute is written separately and stays missing.
    if (!Known(row.Northing) || !Known(row.Easting))
        return 0;
    // Once appended, the vertex belongs to the feature's list, which clears the local pointer. The
    // reference vertex is therefore copied from it before the append.
    auto* vertex = new tGISVertex;
    vertex->SetCategory(0);
    vertex->AsNEE(tNEE(row.Northing, row.Easting, Known(row.Elevation) ? row.Elevation : 0.0), kNullDouble);
    (*feature)->ReferenceVertex() = *vertex;
    (*feature)->Vertices().Append(vertex);
    return 1;
}

// Adds the values of the packet's own fields and then the fixed fields of the point. Answers 0
// only when the packet has no definition or its class is not found.
int tGISExportFilter::AddPacketValues(tGISAttributeList& values, const tSurveyPacket& packet)
{
    const tSurveyPacketDefn* packetDefinition = packet.Definition();
    const tGISFeatureDefn* definition =
        packetDefinition ? definitions_->FindByName(tFeatureTables::FeatureNameOfTable(packetDefinition->TableName())) : nullptr;
    if (!definition)
        return 0;
    // The first two columns of a packet are not exported, so the fields start at index 2.
    for (int field = 2; field < packetDefinition->FieldCount(); ++field)
        AddFieldValue(*definition, static_cast<int>(packetDefinition->ColumnTypeInfo(field).surveyFieldType), values,
                      *packetDefinition, packet, field);
    AddFixedFieldValues(*definition, values);
    return 1;
}

// Converts one packet field to a value of the matching kind. The attribute is looked up by field
// name, and a field the class does not define is skipped. Missing data still gives a value object,
// one without content.
void tGISExportFilter::AddFieldValue(const tGISFeatureDefn& definition, int fieldType, tGISAttributeList& values,
                                     const tSurveyPacketDefn& packetDefinition, const tPacketBase& packet, int field)
{
    const tGISAttributeDefn* attribute = definition.Definitions().FindByName(packetDefinition.FieldName(field));
    if (!attribute)
        return;
    tGISAttributeValue* value = nullptr;
    switch (fieldType) {
    case 145: {
        // Set to the missing mark before the read, so a field that yields nothing is recognised as
        // missing.
        double real = kNullDouble;
        packet.GetField(field, real);
        value = Known(real) ? new tGISRealAttributeValue(attribute, real) : new tGISRealAttributeValue(attribute);
        break;
    }
    case 146:
    case 147: {
        double ole = kNullDouble;
        packet.GetField(field, ole);
        int year, month, day, hour, minute;
        double second;
        // The date parts have no initial values. They are filled only when the number is known and
        // the conversion succeeds, and are read only when this flag is true.
        const bool known = Known(ole) && OleDateToParts(ole, &year, &month, &day, &hour, &minute, &second);
        // Both types hold an OLE date, days since 30 December 1899 with the time as a fraction.
        // For 2.25, type 146 gives 1 January 1900 and type 147 gives 06:00:00. Seconds are cut off
        // and not rounded, so 59.7 gives 59 and cannot become 60.
        if (fieldType == 146)
            value = known ? new tGISDateAttributeValue(attribute, tDate(static_cast<unsigned>(year), static_cast<unsigned>(month),
                                                                        static_cast<unsigned>(day)))
                          : new tGISDateAttributeValue(attribute);
        else
            value = known ? new tGISTimeAttributeValue(attribute, tTimeOfDay(static_cast<std::uint32_t>(hour), static_cast<std::uint32_t>(minute),
                                                                             static_cast<std::uint32_t>(std::floor(second)), 0))
                          : new tGISTimeAttributeValue(attribute);
        break;
    }
    case 177: {
        tString text;
        packet.GetField(field, text);
        tArrayOfStrings items;
        tAttUtil::GetMenuItems(&packetDefinition.ColumnTypeInfo(field), items);
        // The value stores the position of the text in the menu and not the text itself. The
        // comparison is exact, and the first of equal items is taken.
        int index = -1;
        for (int i = 0; i < items.GetSize() && index < 0; ++i)
            if (items[i] == text)
                index = i;
        // A stored text that is no item of the menu stays a missing value.
        value = index >= 0 ? new tGISMenuAttributeValue(attribute, fields_.menuType, index) : new tGISMenuAttributeValue(attribute);
        break;
    }
    case 178:
    case 179: {
        tString text;
        packet.GetField(field, text);
        // An empty text counts as missing, for file names as well.
        if (fieldType == 178)
            value = text.IsEmpty() ? new tGISTextAttributeValue(attribute) : new tGISTextAttributeValue(attribute, text);
        else
            value = text.IsEmpty() ? new tGISFileNameAttributeValue(attribute) : new tGISFileNameAttributeValue(attribute, text);
        break;
    }
    default:
        // Returns before the Add below, so a field of another type does not put a null pointer in
        // the list.
        return;
    }
    values.Add(value);
}

// Adds the selected standard fields of the current point. The index has one meaning in the
// selection flags, the fixed names and the switch below, so a change in order must be made in all
// three.
void tGISExportFilter::AddFixedFieldValues(const tGISFeatureDefn& definition, tGISAttributeList& values)
{
    const tZorPointTbl& row = points_->RowData();
    double horizontal = kNullDouble, vertical = kNullDouble;
    for (int i = 0; i < tGISFieldSelections::kCount; ++i) {
        if (!fields_.fields[i])
            continue;
        // One search gives both precisions, so it runs once: at field 4 when that is selected,
        // otherwise at field 5. With neither selected the search is avoided altogether.
        if (i == 4)
            VectorPrecisions(horizontal, vertical);
        if (i == 5 && !fields_.fields[4])
            VectorPrecisions(horizontal, vertical);
        const tGISAttributeDefn* attribute = definition.Definitions().FindByName(tGISFeatureDefnList::kFixedNames[i]);
        if (!attribute)
            continue;
        tGISAttributeValue* value = nullptr;
        switch (i) {
        case 0:
        case 6:
        case 7: {
            const tString text(i == 0 ? row.Name : i == 6 ? row.FeatureCode : row.Description);
            value = text.IsEmpty() ? new tGISTextAttributeValue(attribute) : new tGISTextAttributeValue(attribute, text);
            break;
        }
        case 1: {
            // Stays null when the point has no usable observation time, and a value without
            // content is added.
            tDate date;
            ObservationDate(date);
            value = date.IsNull() ? new tGISDateAttributeValue(attribute) : new tGISDateAttributeValue(attribute, date);
            break;
        }
        case 2: {
            tTimeOfDay time;
            ObservationTime(time);
            value = time.IsNull() ? new tGISTimeAttributeValue(attribute) : new tGISTimeAttributeValue(attribute, time);
            break;
        }
        case 3: {
            // Converted to display units only when known, since converting the missing mark would
            // give a number that no longer compares as missing.
            const double elevation = Known(row.Elevation)
                                         ? tUItoSIConverter::AsUI(static_cast<tSurveyFieldTypes>(71), row.Elevation, false)
                                         : kNullDouble;
            value = Known(elevation) ? new tGISRealAttributeValue(attribute, elevation) : new tGISRealAttributeValue(attribute);
            break;
        }
        case 4:
        case 5: {
            const double v = i == 4 ? horizontal : vertical;
            value = Known(v) ? new tGISRealAttributeValue(attribute, v) : new tGISRealAttributeValue(attribute);
            break;
        }
        }
        values.Add(value);
    }
}

// Finds the first observation of the current point that has a time. Observations without one are
// passed over. If the time found converts to a null time the answer is false, and no later
// observation is tried.
bool tGISExportFilter::FirstObservation(tTime& time)
{
    const long point = points_->RowData().PointID;
    observations_->FindFirstByField(1, point);
    while (observations_->GetMatchingData()) {
        const double seconds = observations_->RowData().Time;
        if (Known(seconds)) {
            // The stored seconds are read as GPS time and converted to a calendar time.
            time = tGPSTime(seconds).Time();
            return !time.IsNull();
        }
        observations_->FindNext();
    }
    return false;
}

// Leaves the argument untouched when no time is found, so callers pass in a null date and test it
// afterwards.
void tGISExportFilter::ObservationDate(tDate& date)
{
    tTime time;
    if (FirstObservation(time))
        date = time.Date();
}

void tGISExportFilter::ObservationTime(tTimeOfDay& timeOfDay)
{
    tTime time;
    if (FirstObservation(time))
        timeOfDay = time.TimeOfDay();
}

// Walks from the current point to its observations, their pairs and the vectors of those, and
// takes the first vector with both precisions. The arguments keep their values when none is found.
void tGISExportFilter::VectorPrecisions(double& horizontal, double& vertical)
{
    OpenChildRows(*childObservations_, points_->RowData().PointID, kPointTableType, 1);
    for (childObservations_->MoveFirst(); !childObservations_->IsEOF(); childObservations_->MoveNext()) {
        OpenChildRows(*pairs_, childObservations_->RowData().PointObservationID, 51, 2);
        for (pairs_->MoveFirst(); !pairs_->IsEOF(); pairs_->MoveNext()) {
            OpenChildRows(*vectors_, pairs_->RowData().PointObsPairID, 52, 1);
            for (vectors_->MoveFirst(); !vectors_->IsEOF(); vectors_->MoveNext()) {
                const tVectorTbl& v = vectors_->RowData();
                // Both must come from the same vector; a vector with only one of them is passed
                // over.
                if (Known(v.HorizontalPrecision) && Known(v.VerticalPrecision)) {
                    horizontal = tUItoSIConverter::AsUI(static_cast<tSurveyFieldTypes>(74), v.HorizontalPrecision, false);
                    vertical = tUItoSIConverter::AsUI(static_cast<tSurveyFieldTypes>(75), v.VerticalPrecision, false);
                    // The early return closes all three levels itself, innermost first, as the
                    // normal path does at the end of its loops.
                    vectors_->Close();
                    pairs_->Close();
                    childObservations_->Close();
                    return;
                }
            }
            vectors_->Close();
        }
        pairs_->Close();
    }
    childObservations_->Close();
}

int tGISExportFilter::AddLineFeature()
{
    const tLineTbl line = lines_->RowData();
    // An empty shape stands for a straight edge between the two points.
    return AddEdgeFeature(line.StartPointID, line.EndPointID, line.LayerID, {});
}

// Gives the geometry builder a way to read point coordinates. The function moves the point record
// set and uses this filter, so it must not outlive the filter or run during the point pass.
tQuastelRecordEntities::tPointLookup tGISExportFilter::PointLookup()
{
    return [this](long pointID, CoreQuastel::C2DCoord& at) {
        if (!points_->SeekByHandle(pointID))
            return false;
        const tZorPointTbl& row = points_->RowData();
        if (!Known(row.Northing) || !Known(row.Easting))
            return false;
        // x is the easting and y the northing; the edge code below swaps them back.
        at = {row.Easting, row.Northing};
        return true;
    };
}

int tGISExportFilter::AddCurveFeature()
{
    const tCurveTbl curve = curves_->RowData();
    tQuastelEntity entity;
    // A curve whose geometry cannot be built is left out, and the export goes on.
    if (!tQuastelRecordEntities(tQuastelTables{}).Curve(curve, PointLookup(), entity))
        return 1;
    // The cubic the plan draws, at the curve-fit vertices the drawing exports give it.
    const std::vector<CoreQuastel::C2DCoord> control(entity.coords.begin(), entity.coords.end());
    return AddEdgeFeature(curve.StartPointID, curve.EndPointID, curve.LayerID, BezierPoints(control, kCurveSegments));
}

int tGISExportFilter::AddArcFeature()
{
    const tArcTbl arc = arcs_->RowData();
    tQuastelEntity entity;
    if (!tQuastelRecordEntities(tQuastelTables{}).Arc(arc, PointLookup(), entity))
        return 1;
    const tQuastelArcBase geometry(entity);
    if (!geometry.IsValid())
        return 1;
    // The arc the plan draws, as a line of vertices no more than two degrees apart between its
    // end points.
    std::vector<CoreQuastel::C2DCoord> shape = geometry.Points(std::numbers::pi / 90);
    // Fewer than two vertices make no line, and the assignments to both ends below need a first
    // and a last element.
    if (shape.size() < 2)
        return 1;
    // The computed ends can differ from the points by rounding, so they are replaced with the
    // exact coordinates and the arc meets its neighbours.
    shape.front() = entity.coords[0];
    shape.back() = entity.coords[1];
    return AddEdgeFeature(arc.StartPointID, arc.EndPointID, arc.LayerID, shape);
}

// Builds a line feature from two end points and an optional plan shape, whose first and last
// vertices belong to the start and end points. A missing line class, end point or coordinate skips
// the edge with 1.
int tGISExportFilter::AddEdgeFeature(long startID, long endID, long layerID, std::vector<CoreQuastel::C2DCoord> shape)
{
    if (!lineClass_)
        return 1;
    tString names[2], code;
    double heights[2] = {0, 0};
    tNEE ends[2];
    const long ids[2] = {startID, endID};
    for (int end = 0; end < 2; ++end) {
        if (!points_->SeekByHandle(ids[end]))
            return 1;
        // This is a reference to the current row, so whatever is needed later is copied out before
        // the next seek moves it.
        const tZorPointTbl& row = points_->RowData();
        if (!Known(row.Northing) || !Known(row.Easting))
            return 1;
        heights[end] = Known(row.Elevation) ? row.Elevation : 0.0;
        ends[end] = tNEE(row.Northing, row.Easting, heights[end]);
        // The edge takes its feature code from the start point only.
        if (end == 0)
            code = row.FeatureCode;
        names[end] = row.Name;
    }
    if (shape.empty())
        shape = {{ends[0].East(), ends[0].North()}, {ends[1].East(), ends[1].North()}};
    // The length along the shape of each vertex, over which the height runs evenly from one
    // end's to the other's.
    std::vector<double> along(shape.size(), 0.0);
    // Running sum of the segment lengths: the vertices (0,0), (3,4) and (3,10) give 0, 5 and 11.
    for (std::size_t i = 1; i < shape.size(); ++i)
        along[i] = along[i - 1] + std::hypot(shape[i].x - shape[i - 1].x, shape[i].y - shape[i - 1].y);
    auto* feature = new tGISFeature(lineClass_, 0);
    for (std::size_t i = 0; i < shape.size(); ++i) {
        auto* vertex = new tGISVertex;
        vertex->SetCategory(0);
        // The ends take their points' heights exactly. With lengths 0, 5 and 11 and heights 100
        // and 111, the middle vertex gets 100 + 11 * 5 / 11 = 105. A shape of zero length uses the
        // end height, which avoids a division by zero.
        const double height = i == 0 ? heights[0]
                              : i + 1 == shape.size() || !(along.back() > 0)
                                  ? heights[1]
                                  : heights[0] + (heights[1] - heights[0]) * along[i] / along.back();
        vertex->AsNEE(tNEE(shape[i].y, shape[i].x, height), kNullDouble);
        // Copied before the append below, which takes the vertex over.
        if (i == 0)
            feature->ReferenceVertex() = *vertex;
        feature->Vertices().Append(vertex);
    }
    tString layer;
    // A layer that is not found leaves the name empty, and the field is then written as missing.
    if (layers_->SeekByHandle(layerID))
        layer = layers_->RowData().Name;
    // The order must match kLineNames: start name, end name, code, layer.
    const tString texts[4] = {names[0], names[1], code, layer};
    for (int i = 0; i < 4; ++i)
        if (const tGISAttributeDefn* attribute = lineClass_->Definitions().FindByName(tGISFeatureDefnList::kLineNames[i]))
        {
            tGISAttributeValue* value = texts[i].IsEmpty() ? new tGISTextAttributeValue(attribute)
                                                           : new tGISTextAttributeValue(attribute, texts[i]);
            feature->Values().Add(value);
        }
    return SubmitFeature(feature);
}

// Completes and checks a feature and hands it to the writer. It takes ownership: the feature is
// deleted here if the check fails and is otherwise left to the writer. A 0 ends the run, and the
// user has already been told why.
int tGISExportFilter::SubmitFeature(tGISFeature* feature)
{
    // Runs before the check, so the check sees the completed list of values.
    feature->CompleteValues();
    if (feature->Check().IsSet()) {
        delete feature;
        AfxMessageBox(LoadStr(kCheckFailed), MB_OK);
        return 0;
    }
    // The writer writes a batch now and then; a batch it cannot write ends the run.
    const tOptionalString failed = writer_->AddFeature(&feature);
    if (failed.IsSet()) {
        const tString text = failed.Text();
        // The writer's own message is shown when it has one, and the general text otherwise.
        AfxMessageBox(text.IsEmpty() ? LoadStr(kWriteFailed) : text.GetString(), MB_OK);
        return 0;
    }
    return 1;
}

// Called only after all records were gathered without failure or cancel. If the writer cannot
// finish, the 0 makes the run drop its output.
int tGISExportFilter::FinishExport()
{
    const tOptionalString failed = writer_->Finish();
    if (!failed.IsSet())
        return 1;
    const tString text = failed.Text();
    AfxMessageBox(text.IsEmpty() ? LoadStr(kWriteFailed) : text.GetString(), MB_OK);
    return 0;
}

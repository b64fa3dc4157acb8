/*
 * Gives table, query and loader record sets their view identifier, their change events and a way
 * to be created by table type. The constructors resolve a table type or query number through the
 * current schema, so the schema has to be in place before one is built. An event published before
 * an edit or deletion gets a packet converted from the bound row, and the row pointer travels with
 * whatever tRSBase publishes. CreateTableRS searches a static list of factories, which ties each
 * table type to its class.
 */
#include "engine/db/tRSBase.h"

#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/records/tSurveyPacket.h"

// ---- tRSBase -------------------------------------------------------------------------------------
tRSBase::tRSBase(tTableType type) : tViewRS(static_cast<int>(tTableQuery::ViewIDFromTableType(type))) {}

// The query number is looked up among the schema's application queries. With no schema or no match
// the look-up answers 0 and the record set is built on view 0, so a missing query shows up when
// the set is used, not here.
tRSBase::tRSBase(tApplicationQuery query) : tViewRS(static_cast<int>(tTableQuery::ViewIDFromQueryID(query))) {}

tRSBase::~tRSBase() = default;

// A byte copy is enough for a row that holds its data inside itself. A row with members that own
// storage needs a typed copy, which tTableRSTemplate supplies by overriding this.
std::unique_ptr<tCRUDRowCopy> tRSBase::CopyRow() const
{
    return tCRUDRowCopy::Bytes(row_, RowSize());
}

void tRSBase::PublishCRUDEvent(tCRUDEvents kind)
{
    if (eventsSuppressed_) return;
    tADO* ado = Owner() ? ADO() : nullptr;
    long id = 0;
    // The identifier is read from the bound row, and for these three kinds there is no current row
    // to read: the project or set is closing, or the record is already deleted. Their events carry
    // 0.
    if (kind != eProjectClosing && kind != eRecordSetClosed && kind != eAfterDelete && ado)
        id = ado->RecordID(*currentBinding_);
    tCRUDEvent event(kind, viewID_, id);
    // Subscribers need the old values, which the coming edit or deletion destroys, so the row is
    // turned into a packet now. The event takes the packet over; it is not deleted here.
    if ((kind == eBeforeEdit || kind == eBeforeDelete) && definition_ && ado) {
        tSurveyPacket* packet = NewDefaultPacket();
        ado->RowToPacket(*currentBinding_, *packet);
        // A row structure has no place to say that a number was null in the database, so the nulls
        // are taken from the recordset itself and marked in the packet. Without this step an
        // undone change would store plain values where nulls had been.
        if (recordset_) ado->MarkStoredNulls(*recordset_, *currentBinding_, *packet);
        event.SetPacket(packet);
    }
    // The live row goes along for readers that know its structure; tTableQuery::OnCRUDEvent, for
    // one, reads a point's name through it. It points into the record set, so its contents change
    // with the next row read.
    event.SetRow(row_);
    Publish(event);
}

// ---- tTableRS, tQueryRS --------------------------------------------------------------------------
tTableRS::tTableRS(tTableType type) : tRSBase(type), type_(type) {}

// Declared pure in the header to keep the class abstract, yet it needs this body because the
// destructors of derived classes call it.
tTableRS::~tTableRS() = default;

tQueryRS::tQueryRS(tApplicationQuery query) : tRSBase(query) {}

// Needs a body although it is pure, for the same reason as tTableRS's destructor.
tQueryRS::~tQueryRS() = default;

// ---- tLoaderRSBase -------------------------------------------------------------------------------
tLoaderRSBase::tLoaderRSBase(int viewID, int rowsPerBlock) : tViewRS(viewID), rowsPerBlock_(rowsPerBlock)
{
    // Each of the three constructors switches events off, so stepping a loader through its blocks
    // tells subscribers nothing; a further constructor has to do the same.
    SuppressCRUDEvents(1);
}

// Resolves the table type to a view identifier as tRSBase does, without inheriting its row pointer
// or event handling.
tLoaderRSBase::tLoaderRSBase(tTableType type, int rowsPerBlock)
    : tViewRS(static_cast<int>(tTableQuery::ViewIDFromTableType(type))), rowsPerBlock_(rowsPerBlock)
{
    SuppressCRUDEvents(1);
}

// An application query is found by its number in the schema; an unknown one gives view 0.
tLoaderRSBase::tLoaderRSBase(tApplicationQuery query, int rowsPerBlock)
    : tViewRS(static_cast<int>(tTableQuery::ViewIDFromQueryID(query))), rowsPerBlock_(rowsPerBlock)
{
    SuppressCRUDEvents(1);
}

tLoaderRSBase::~tLoaderRSBase() = default;

// ---- the registry --------------------------------------------------------------------------------
namespace {

// Pairs each table type with a function that makes its record set. Types without a class, such as
// 10 to 12 and 39 to 41, have no entry. The order is free because the search compares types, but a
// type entered twice would use its first entry. The casts give every lambda the one return type
// that the factory pointer expects.
const tTableRSRegistration kTableRSRegistry[] = {
    {static_cast<tTableType>(2), [] { return static_cast<tTableRS*>(new tAnnotTemplateRS); }},
    {static_cast<tTableType>(3), [] { return static_cast<tTableRS*>(new tDatabaseSettingRS); }},
    {static_cast<tTableType>(4), [] { return static_cast<tTableRS*>(new tLayerRS); }},
    {static_cast<tTableType>(5), [] { return static_cast<tTableRS*>(new tLineStyleRS); }},
    {static_cast<tTableType>(6), [] { return static_cast<tTableRS*>(new tPointStyleRS); }},
    {static_cast<tTableType>(7), [] { return static_cast<tTableRS*>(new tSelectionSetNameRS); }},
    {static_cast<tTableType>(8), [] { return static_cast<tTableRS*>(new tSelectionSetDataRS); }},
    {static_cast<tTableType>(9), [] { return static_cast<tTableRS*>(new tTextStyleRS); }},
    {static_cast<tTableType>(13), [] { return static_cast<tTableRS*>(new tAntennaMethodRS); }},
    {static_cast<tTableType>(14), [] { return static_cast<tTableRS*>(new tAntennaSetupRS); }},
    {static_cast<tTableType>(15), [] { return static_cast<tTableRS*>(new tArcRS); }},
    {static_cast<tTableType>(16), [] { return static_cast<tTableRS*>(new tArcAnnotationRS); }},
    {static_cast<tTableType>(17), [] { return static_cast<tTableRS*>(new tAzimuthRS); }},
    {static_cast<tTableType>(18), [] { return static_cast<tTableRS*>(new tCDBRS); }},
    {static_cast<tTableType>(19), [] { return static_cast<tTableRS*>(new tCSIBRS); }},
    {static_cast<tTableType>(20), [] { return static_cast<tTableRS*>(new tCurveRS); }},
    {static_cast<tTableType>(21), [] { return static_cast<tTableRS*>(new tFlagRS); }},
    {static_cast<tTableType>(22), [] { return static_cast<tTableRS*>(new tGPSEquipmentInfoRS); }},
    {static_cast<tTableType>(23), [] { return static_cast<tTableRS*>(new tInitializationVectorRS); }},
    {static_cast<tTableType>(24), [] { return static_cast<tTableRS*>(new tLevelRunRS); }},
    {static_cast<tTableType>(25), [] { return static_cast<tTableRS*>(new tLineRS); }},
    {static_cast<tTableType>(26), [] { return static_cast<tTableRS*>(new tLineAnnotationRS); }},
    {static_cast<tTableType>(27), [] { return static_cast<tTableRS*>(new tZorPointRS); }},
    {static_cast<tTableType>(28), [] { return static_cast<tTableRS*>(new tNetworkAdjustmentControlsRS); }},
    {static_cast<tTableType>(29), [] { return static_cast<tTableRS*>(new tNetworkAdjustmentParamsRS); }},
    {static_cast<tTableType>(30), [] { return static_cast<tTableRS*>(new tNoteRS); }},
    {static_cast<tTableType>(31), [] { return static_cast<tTableRS*>(new tPointAnnotationRS); }},
    {static_cast<tTableType>(32), [] { return static_cast<tTableRS*>(new tProcessingControlsRS); }},
    {static_cast<tTableType>(33), [] { return static_cast<tTableRS*>(new tProcessingRunRS); }},
    {static_cast<tTableType>(34), [] { return static_cast<tTableRS*>(new tSourceReferenceRS); }},
    {static_cast<tTableType>(35), [] { return static_cast<tTableRS*>(new tSegmentRS); }},
    {static_cast<tTableType>(36), [] { return static_cast<tTableRS*>(new tTextRS); }},
    {static_cast<tTableType>(37), [] { return static_cast<tTableRS*>(new tTransformationParameterGroupRS); }},
    {static_cast<tTableType>(38), [] { return static_cast<tTableRS*>(new tVarianceComponentGroupRS); }},
    {static_cast<tTableType>(42), [] { return static_cast<tTableRS*>(new tEphemerisUpdateRS); }},
    {static_cast<tTableType>(43), [] { return static_cast<tTableRS*>(new tGPSFlagRS); }},
    {static_cast<tTableType>(44), [] { return static_cast<tTableRS*>(new tKinematicInitRS); }},
    {static_cast<tTableType>(45), [] { return static_cast<tTableRS*>(new tLaserObservationRS); }},
    {static_cast<tTableType>(46), [] { return static_cast<tTableRS*>(new tLLCoordinateRS); }},
    {static_cast<tTableType>(47), [] { return static_cast<tTableRS*>(new tLLStartCoordinateRS); }},
    {static_cast<tTableType>(48), [] { return static_cast<tTableRS*>(new tNECoordinateRS); }},
    {static_cast<tTableType>(49), [] { return static_cast<tTableRS*>(new tObservedGeoidHeightRS); }},
    {static_cast<tTableType>(50), [] { return static_cast<tTableRS*>(new tPointAdjustmentInfoRS); }},
    {static_cast<tTableType>(51), [] { return static_cast<tTableRS*>(new tPointObsRS); }},
    {static_cast<tTableType>(52), [] { return static_cast<tTableRS*>(new tPointObsPairRS); }},
    {static_cast<tTableType>(53), [] { return static_cast<tTableRS*>(new tPositionSolutionRS); }},
    {static_cast<tTableType>(54), [] { return static_cast<tTableRS*>(new tReducedObservationRS); }},
    {static_cast<tTableType>(55), [] { return static_cast<tTableRS*>(new tSolutionRS); }},
    {static_cast<tTableType>(56), [] { return static_cast<tTableRS*>(new tStakeOutPointRS); }},
    {static_cast<tTableType>(57), [] { return static_cast<tTableRS*>(new tStakeOutLinearRS); }},
    {static_cast<tTableType>(58), [] { return static_cast<tTableRS*>(new tStakeOutRoadRS); }},
    {static_cast<tTableType>(59), [] { return static_cast<tTableRS*>(new tStakeOutCatchPointRS); }},
    {static_cast<tTableType>(60), [] { return static_cast<tTableRS*>(new tStakeOutTemplateDeltaRS); }},
    {static_cast<tTableType>(61), [] { return static_cast<tTableRS*>(new tStakeOutDTMRS); }},
    {static_cast<tTableType>(62), [] { return static_cast<tTableRS*>(new tStationAndOffsetRS); }},
    {static_cast<tTableType>(63), [] { return static_cast<tTableRS*>(new tTerrestrialObservationRS); }},
    {static_cast<tTableType>(64), [] { return static_cast<tTableRS*>(new tTerrestrialSetupRS); }},
    {static_cast<tTableType>(65), [] { return static_cast<tTableRS*>(new tVectorRS); }},
    {static_cast<tTableType>(66), [] { return static_cast<tTableRS*>(new tVectorQualityRS); }},
    {static_cast<tTableType>(67), [] { return static_cast<tTableRS*>(new tEventPropertiesRS); }},
};

}  // namespace

// Callers static_cast the result to the class they expect, for instance ttNECoordinate to
// tNECoordinateRS, and nothing checks that at run time. An entry's type and class must therefore
// stay paired.
tTableRS* CreateTableRS(tTableType type)
{
    for (const tTableRSRegistration& r : kTableRSRegistry)
        if (r.type == type) return r.factory();
    // A type missing from the list ends here, so a new record set class stays out of reach until
    // it has an entry. Callers test for null before opening.
    return nullptr;
}

// The events of a processing run: each event the engine positioned in a result file is stored as
// a vector of the pair of its imported event occupation.
#include "platform/com/ComBase.h"
#include "baseline-engine/interface/ferrixres.h"
#include "baseline-engine/interface/ferrixrun.h"
#include "baseline/readers/tGPSWeekTime.h"
#include "baseline/results/tEventPairIndex.h"
#include "baseline/results/tProcessingQueries.h"
#include "baseline/results/tResultSupport.h"
#include "baseline/shell/procsess.h"
#include "engine/access/tRecordWriter.h"
#include "engine/access/tSourceReference.h"
#include "engine/base/tOSFile.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/geodesy/tTolvarWorldCoord.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace procevents_impl {

// One reader for the whole process, made on first use and empty until someone sets it.
tProcessingSession::tEventReader& Reader()
{
    static tProcessingSession::tEventReader reader;
    return reader;
}

}  // namespace procevents_impl

// Replaces the source of events for every session. An empty reader brings back the engine's own.
// Whatever a reader returns is released with ferrix_FreeSSFEvents, so it must be a block that call
// can free.
void tProcessingSession::SetEventReader(tEventReader reader) { procevents_impl::Reader() = std::move(reader); }

// Finds the result files through the vectors the run has already stored, so those must be in the
// table first. A file without a vector of this run is not looked at.
void tProcessingSession::StoreRunEvents()
{
    // The ids are collected and the query closed before any file is handled, because
    // StoreFileEvents adds vectors to the table the query reads. DISTINCT keeps a file with many
    // vectors from being stored more than once.
    std::vector<long> sources;
    {
        tSourceReferenceRS query;
        const _variant_t value(processingRunID);
        query.OpenWithValues(
            "SELECT DISTINCT SourceReference.* FROM ([Processing Run] INNER JOIN Vector ON [Processing Run].ProcessingRunID = "
            "Vector.ProcessingRunID) INNER JOIN SourceReference ON Vector.SourceReferenceID = "
            "SourceReference.ExternalFileReferenceID WHERE ((([Processing Run].ProcessingRunID)=?))",
            1, &value);
        for (query.MoveFirst(); !query.IsEOF(); query.MoveNext()) sources.push_back(query.RowData().ExternalFileReferenceID);
        query.Close();
    }
    for (const long id : sources) {
        tSourceReference source(id);
        StoreFileEvents(source.FullPath(), id);
    }
}

// Matches each event of the file to an imported occupation pair by station, observation file, time
// and key. A match gets its properties completed, a point if it has none, then a solution, a
// vector and a quality row, and last the pair is linked to the vector. Events without a match are
// passed over silently.
void tProcessingSession::StoreFileEvents(const tString& path, long sourceID)
{
    const auto& reader = procevents_impl::Reader();
    FerrixSsfEvents* events = reader ? reader(path.GetString()) : ferrix_GetSSFEvents(path.GetString());
    // No events means nothing to store, and returning here leaves nothing open or to be freed.
    if (!events) return;
    constexpr double kNull = 1e308;
    tZorPointRS points;
    points.Open(nullptr, 3, 3, 512);
    tSolutionRS solutionsRS;
    solutionsRS.Open(nullptr, 3, 3, 512);
    tVectorQualityRS qualities;
    qualities.Open(nullptr, 3, 3, 512);
    tPointObsRS occupations;
    occupations.Open(nullptr, 3, 3, 512);
    tPointObsPairRS pairs;
    pairs.Open(nullptr, 3, 3, 512);
    tEventPropertiesRS properties;
    properties.Open(nullptr, 3, 3, 512);
    tTolvarWorldCoord world(-1L);

    for (int b = 0; b < events->count; ++b) {
        const FerrixSsfEventSet& set = events->sets[b];
        const std::int32_t pointID = PointIDByName(tString(set.station));
        const std::int32_t cdbID = CDBOfFile(tOSFile::GetFile(tString(set.file2)));
        // The index covers one station in one observation file, so it is built anew for each set.
        tEventPairIndex index(pointID, cdbID);
        for (int e = 0; e < set.count; ++e) {
            const FerrixSsfEvent& event = set.events[e];
            const double t = tGPSWeekTime(static_cast<std::uint16_t>(event.time.week), event.time.seconds).TotalSeconds();
            // A positive event number is the key itself. Otherwise the kind decides: number 12
            // gives 12 whatever its kind, number 0 with kind 2 gives -2, with kind 4 gives -1, and
            // with another kind 0.
            const std::int32_t key = event.number > 0 ? event.number : event.kind == 2 ? -2 : event.kind == 4 ? -1 : 0;
            const tEventPairIndex::tEntry* entry = index.FindPair(t, key);
            // All lookups come before the first write, so an event that lacks its occupation or
            // properties row leaves no trace.
            if (!entry || entry->propertiesID == 0) continue;
            if (occupations.SeekByHandle(entry->occupationID) != 1) continue;
            if (properties.SeekByHandle(entry->propertiesID) != 1) continue;
            properties.Edit();
            // Stored one higher than the engine's value: 0 becomes 1 and 1 becomes 2, leaving 0
            // for anything else.
            properties.RowData().EventValue3 = event.value36 == 0 ? 1 : event.value36 == 1 ? 2 : 0;
            properties.RowData().EventValue4 = event.value32;
            properties.Update();

            // The event's vector runs from the set's reference position, so their sum is the
            // event's own ECEF position.
            const double xyz[3] = {set.reference[0] + event.vector[0], set.reference[1] + event.vector[1],
                                   set.reference[2] + event.vector[2]};
            // Zero means the occupation has no point yet. Once one is made its id is written back,
            // so a later event on the same occupation does not make another.
            if (occupations.RowData().PointID == 0) {
                char name[64];
                // Event 5 with match key 12 is named E5<12>, and with a key of zero or below just
                // E5.
                if (entry->matchKey > 0)
                    std::snprintf(name, sizeof name, "E%d<%d>", entry->eventNumber, entry->matchKey);
                else
                    std::snprintf(name, sizeof name, "E%d", entry->eventNumber);
                world.AsECEF(tECEF(xyz[0], xyz[1], xyz[2]));
                const tNEE nee = world.AsNEE();
                points.AddNew(1);
                tZorPointTbl& p = points.RowData();
                // The whole field is cleared and one byte less than its size is copied, so a name
                // that is too long is cut but still ends in a zero.
                std::memset(p.Name, 0, sizeof p.Name);
                std::strncpy(p.Name, name, sizeof p.Name - 1);
                // Only the grid position is stored; null marks the geodetic values as not given,
                // where zero would be a real place.
                p.Latitude = p.Longitude = kNull;
                p.Northing = nee.North(), p.Easting = nee.East(), p.Elevation = nee.Elevation();
                p.EllipsoidHeight = kNull;
                p.HorizontalQuality = 2, p.EllipsoidHeightQuality = 4, p.ElevationQuality = 2;
                p.SourceReferenceID = CDBObservationFileReference(cdbID);
                p.GeoidDerived = 3;
                p.NetworkFlowOut = p.FlowOut2 = p.FlowOut3 = 0;
                p.fHorizontalFixed = 0;
                p.VerticalFixed = 1;
                const long newPoint = points.UpdateAndMoveLast();
                // The occupation is positioned again before the edit, so the new id goes to the
                // row of this entry.
                if (occupations.SeekByHandle(entry->occupationID) == 1) {
                    occupations.Edit();
                    occupations.RowData().PointID = static_cast<std::int32_t>(newPoint);
                    occupations.Update();
                }
            }
            solutionsRS.AddNew(1);
            tSolutionTbl& s = solutionsRS.RowData();
            // Values outside the known range are stored as 0, here and for the frequency: a type
            // of 7 becomes 0, a type of 4 stays 4.
            s.SolutionType = event.solutionType >= 1 && event.solutionType <= 4 ? event.solutionType : 0;
            s.SolutionFrequency = event.frequency >= 1 && event.frequency <= 6 ? event.frequency : 0;
            s.RMS = event.values[0];
            // An event is an instant, so start and stop are the same here and in the vector.
            s.StartTime = s.StopTime = t;
            s.fSolutionFlag = 1;
            const long solutionID = solutionsRS.UpdateAndMoveLast();

            const tVectorPrecision precision(xyz[0], xyz[1], xyz[2], event.covariance, 1.0);
            tVectorTbl v{};
            // Initialise comes first, as the assignments after it replace only some of the fields.
            recordWriter->Initialise(v);
            v.PointObsPairID = entry->pairID;
            v.ProcessingRunID = static_cast<std::int32_t>(processingRunID);
            v.SolutionID = static_cast<std::int32_t>(solutionID);
            v.SourceReferenceID = static_cast<std::int32_t>(sourceID);
            v.VarianceComponentGroupID = v.TransformationParameterGroupID = 0;
            v.StartTime = v.StopTime = t;
            v.ProcessorType = 1, v.SolutionQuality = 5;
            v.DeltaX = event.vector[0], v.DeltaY = event.vector[1], v.DeltaZ = event.vector[2];
            // These three columns carry the set's reference position in ECEF here, not a local
            // difference. With a reference X of 100 and a vector X of 5, DeltaX is 5 and
            // DeltaNorth 100, and their sum gives the event's X back.
            v.DeltaNorth = set.reference[0], v.DeltaEast = set.reference[1], v.DeltaUp = set.reference[2];
            v.HorizontalPrecision = precision.horizontalPrecision;
            v.VerticalPrecision = precision.verticalPrecision;
            v.Quality = 2;
            v.SatelliteCount = set.zero;
            v.fVectorFlag1 = 1;
            v.fVectorFlag2 = 0;
            recordWriter->Create(v);
            // The id exists only after Create, and both the quality row and the pair need it.
            const long vectorID = recordWriter->fVectorID;

            // Starts zeroed, so the fields not set below reach the quality row as zeros.
            FerrixSolutionRow row{};
            std::memcpy(row.covariance, event.covariance, sizeof row.covariance);
            row.value232 = event.values[0];
            row.value240 = event.values[1];
            row.byteCount = 4;
            AppendEventQuality(qualities, vectorID, row, precision);

            // The link back from the pair is written last, when the vector it names is already
            // stored.
            if (pairs.SeekByHandle(entry->pairID) == 1) {
                pairs.Edit();
                pairs.RowData().VectorID = static_cast<std::int32_t>(vectorID);
                pairs.RowData().ObservationStatus = 2;
                pairs.RowData().fAdjustmentEnabled = 0;
                pairs.Update();
            }
        }
    }
    properties.Close();
    pairs.Close();
    occupations.Close();
    qualities.Close();
    solutionsRS.Close();
    points.Close();
    // Freed last, because set and event in the loops are references into this block.
    ferrix_FreeSSFEvents(events);
}

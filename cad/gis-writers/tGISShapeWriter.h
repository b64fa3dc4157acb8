#pragma once
// The GIS writer of ESRI shapefile data sets: per feature class that receives features a main
// file (".shp"), an index file (".shx") and a dBASE attribute table (".dbf"), and with time
// measures an empty ".trx". A class whose features arrive in several batches continues its files.
//
// The files are written beside their targets and renamed onto them together when the export
// closes: a failed or cancelled export leaves the earlier files as they were and no temporary
// file behind.
#include "cad/gis-writers/tGISFormatWriter.h"
#include "cad/gis-writers/tWorkingFile.h"

#include <vector>

class tGISShapeCoordinateFormatter : public tGISCoordinateFormatter {
public:
    // The export's defaults (overwritten by the export before use) and the time-measure flag.
    explicit tGISShapeCoordinateFormatter(std::int32_t timeMeasures);
    tGISShapeCoordinateFormatter(tGISCoordinateSettings settings, std::int32_t timeMeasures)
        : tGISCoordinateFormatter(std::move(settings)), timeMeasures_(timeMeasures)
    {
    }
    ~tGISShapeCoordinateFormatter() override;

    std::int32_t TimeMeasures() const { return timeMeasures_; }
    void SetTimeMeasures(std::int32_t on) { timeMeasures_ = on; }

private:
    std::int32_t timeMeasures_;
};

class tGISShapeWriter : public tGISFormatWriter {
public:
    tGISShapeWriter(const tString& folder, tGISCoordinateFormatter** formatter, const tGISFeatureSchema* schema);
    ~tGISShapeWriter() override;

    // The ".shp", ".shx" and ".dbf" paths of every feature class, in order.
    tArrayOfStrings OutputFileNames(const tArrayOfStrings& names) override;
    // On failure or cancel every file of the export is removed at once.
    tOptionalString WriteGroups() override;
    // The end-of-file byte of every table written, then every file renamed onto its target.
    tOptionalString Close() override;

    // Records already in each class's main file.
    const std::vector<std::int32_t>& RecordCounts() const { return records_; }

private:
    bool Written(const tString& name) const;
    tOptionalString WriteGroup(tGISFeatureGroup& group, const tArrayOfStrings& bases, std::int32_t* cancel);
    // The working file of a target: the one the export made before when it continues the file,
    // else a new one; nullptr when there is none.
    tWorkingFile* WorkingFile(const tString& target, bool continued);

    std::vector<std::int32_t> records_;
    tWorkingFileSet working_;
    bool allocated_ = false;
};

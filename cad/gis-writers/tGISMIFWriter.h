#pragma once
// The GIS writer of MapInfo interchange files: per feature class that receives features a ".mif"
// (header, column declarations, one graphic object per feature) and a ".mid" (one row of values
// per feature, TAB-separated). The header's bounds need the extent of the whole export, so the
// batches write the ".mif" without it and Close puts the header in front.
//
// The files are written beside their targets and renamed onto them together when the export
// closes: a failed or cancelled export leaves the earlier files as they were and no temporary
// file behind.
#include "cad/gis-writers/tGISFormatWriter.h"
#include "cad/gis-writers/tWorkingFile.h"

#include <memory>

class tBufferedFile;
class tGISAttributeDefn;
class tGISAttributeDefnList;
class tGISVertex;

class tGISMIFWriter : public tGISFormatWriter {
public:
    tGISMIFWriter(const tString& folder, tGISCoordinateFormatter** formatter, const tGISFeatureSchema* schema);
    ~tGISMIFWriter() override;

    // The ".mif" and ".mid" paths of every feature class, in order.
    tArrayOfStrings OutputFileNames(const tArrayOfStrings& names) override;
    // On failure or cancel every file of the export is removed at once.
    tOptionalString WriteGroups() override;
    // Every ".mif" made from its header and objects, then every file renamed onto its target.
    tOptionalString Close() override;

    std::int32_t LayerColour() const { return colour_; }

    // The colour of the class at that position: 7 colours in turn.
    static std::int32_t ColourAt(std::int32_t position);
    // The column names of a class: characters MapInfo does not take removed, "_" before a leading
    // digit, blanks as "_"; a name met before gets "_2", "_3", ... and an empty one "Column<n>".
    static tArrayOfStrings ColumnNames(const tGISAttributeDefnList& definitions);
    // A value as a ".mid" field: CR and LF as blanks; a text with a TAB or a double quote in
    // double quotes with inner quotes doubled.
    static tString MidField(const tString& value);
    // The MIF unit name of a length unit code; empty for an unknown code.
    static tString UnitName(std::int32_t code);

private:
    bool Written(const tString& name) const;
    void WriteLine(tBufferedFile& file, const tString& line);
    void WriteHeader(tBufferedFile& file);
    tString ColumnType(const tGISAttributeDefn& definition) const;
    tString CoordinateText(const tGISVertex& vertex);
    tString PenClause() const;

    tOptionalString Fail(const tOptionalString& message);

    std::int32_t colour_ = 0;
    // The objects of each ".mif" without the header, by the ".mif"'s path; never renamed.
    tWorkingFileSet objects_;
    // The ".mid" files and, once made, the ".mif" files.
    tWorkingFileSet working_;
    // Latitudes and longitudes as signed decimal degrees, whatever the export's angle settings.
    std::unique_ptr<tGISCoordinateFormatter> degrees_;
};

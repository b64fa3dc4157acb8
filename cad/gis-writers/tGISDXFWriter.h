#pragma once
// The GIS writer of ASCII drawing interchange files: one drawing of the R12 family with a layer
// per feature class (or one named layer), each feature a POINT or POLYLINE with its values as TEXT
// entities, or an INSERT of a block with ATTDEF and ATTRIB pairs.
//
// The drawing is written beside its target and renamed onto it only when it is complete: a failed
// or cancelled export leaves the earlier drawing as it was and no temporary file behind.
#include "cad/gis-writers/tDXFSectionFile.h"
#include "cad/gis-writers/tWorkingFile.h"

#include <memory>

class tGISDXFWriter;
class tGISFeatureGroup;

// The four sections of the drawing being written, each in its temporary file of the settings'
// project export folder, and the layer and text height they share.
class tDXFDocument {
public:
    tDXFDocument(tGISDXFWriterSettings& settings, tBufferedFile& output, const tString& path, const tTolvarWorldCoord& minimum,
                 const tTolvarWorldCoord& maximum);
    // Deletes the section files.
    ~tDXFDocument();
    tDXFDocument(const tDXFDocument&) = delete;
    tDXFDocument& operator=(const tDXFDocument&) = delete;

    // The fixed text size, else 2 % of the north-south extent; never below 6e-6.
    void SetTextHeight(const tTolvarWorldCoord& minimum, const tTolvarWorldCoord& maximum);
    // The group's layer, then every feature with enough vertices (points 1, lines 2, areas 3);
    // progress on every feature, text 1673 when the user stops.
    tOptionalString WriteFeatureGroup(tGISFeatureGroup& group, tGISDXFWriter& writer);
    // The extents and the sections' ends, their commits and the joined output.
    tOptionalString Finish(const tTolvarWorldCoord& minimum, const tTolvarWorldCoord& maximum);

    double TextHeight() const { return textHeight_; }
    const tDXFTablesSection& Tables() const { return *tables_; }

private:
    tBufferedFile& output_;
    tString path_;
    tGISDXFWriterSettings& settings_;
    std::unique_ptr<tDXFHeaderSection> header_;
    std::unique_ptr<tDXFTablesSection> tables_;
    std::unique_ptr<tDXFBlocksSection> blocks_;
    std::unique_ptr<tDXFEntitiesSection> entities_;
    double textHeight_ = 0.0;
    tString layer_;
};

class tGISDXFWriter : public tGISFormatWriter {
public:
    // Takes the settings (the holder is cleared).
    tGISDXFWriter(const tString& folder, tGISDXFWriterSettings** settings, const tGISFeatureSchema* schema);
    ~tGISDXFWriter() override;

    // One drawing per name when the output naming asks for it, else one named after the first.
    tArrayOfStrings OutputFileNames(const tArrayOfStrings& names) override;
    // The first call opens the drawing (its text height from the extents known then); later calls
    // append. On failure the drawing and its section files are removed at once.
    tOptionalString WriteGroups() override;
    // Joins the sections and renames the drawing onto its target.
    tOptionalString Close() override;
    // With one drawing per name, the drawing of the name held is finished first.
    void OnNameChange() override;

    tGISDXFWriterSettings& DXFSettings() const { return *static_cast<tGISDXFWriterSettings*>(Formatter()); }
    // The drawing's target, and the file it is written into until it is renamed.
    tString TargetPath() const { return target_; }
    tString WorkingPath() const { return working_.Path(); }
    const tDXFDocument* Document() const { return document_.get(); }

private:
    void Discard();

    std::unique_ptr<tBufferedFile> output_;
    std::unique_ptr<tDXFDocument> document_;
    tString target_;
    tWorkingFile working_;
};

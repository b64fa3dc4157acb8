#pragma once
// The pieces of an ASCII drawing interchange file of the R12 family as the GIS export writes it:
// one group (a three-byte code line and a value line), the temporary file of one section, and the
// four sections (header, layer table, block definitions, entities) that write their records into
// their own temporary files while the features are processed. The drawing is joined from the
// four files when the export finishes.
//
// Every number in a value is written in C form ("." before the decimals, no grouping), whatever
// the user's punctuation; every text is written in the drawing's 8-bit code page (CP437 when the
// settings ask for the OEM code page, else CP1252), since the format has no UTF-8.
#include "cad/gis-writers/tGISFormatWriter.h"
#include "cad/gis-writers/tWorkingFile.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

class tBufferedFile;
class tGISFeature;
class tTolvarWorldCoord;

// The settings of the drawing export: the coordinate settings and the drawing's own choices.
class tGISDXFWriterSettings : public tGISCoordinateFormatter {
public:
    explicit tGISDXFWriterSettings(tGISCoordinateSettings settings = tGISCoordinateSettings())
        : tGISCoordinateFormatter(std::move(settings))
    {
    }
    ~tGISDXFWriterSettings() override;

    tString LayerName() const { return layerName; }

    // Every feature an INSERT of a block with ATTDEF and ATTRIB pairs; else POINT or POLYLINE
    // entities with TEXT entities, and no BLOCKS section.
    std::int32_t useBlocks = 0;
    // Nonzero: one layer per feature class, named after it; zero: everything on layerName.
    std::int32_t perClassLayers = 1;
    std::int32_t useUnderscores = 1;
    // 1: block geometry relative to the reference vertex, INSERT there; 0: absolute, INSERT at 0.
    std::int32_t vertexPlacement = 0;
    tString layerName;
    // 1: one drawing per name given to the writer; else one named after the first name.
    std::int32_t outputNaming = 0;
    std::int32_t fixedTextSize = 0;
    double textSize = 0.0;
};

class tDXFGroup {
public:
    tDXFGroup() = default;
    tDXFGroup(const tString& code, const tString& value) : code_(code), value_(value) {}
    tString Code() const { return code_; }
    tString Value() const { return value_; }

private:
    tString code_;
    tString value_;
};

// A name made safe for a layer or a tag: blanks as "_" when underscores is set, and each of
// ~`!@#%^&*()|\<>,.?/:; and the double quote and apostrophe as "_".
tString MakeDXFName(const tString& name, std::int32_t underscores);

// A number in C form with that many decimals.
tString DXFFixed(double value, int decimals);
// The x, y and z texts of a coordinate as the drawing writes them, in C form whatever the user's
// punctuation: grid easting, northing and elevation in the settings' units (kind 3), or longitude
// and latitude in decimal degrees and the height (kind 2), each with the settings' decimals; a
// null value as 0.
void DXFCoordinate(const tGISCoordinateFormatter& settings, const tTolvarWorldCoord& coord, tString texts[3]);
// The texts of the origin 0, 0, 0.
void DXFOrigin(const tGISCoordinateFormatter& settings, tString texts[3]);
// A number text read back (0 when it is none).
double DXFValue(const tString& text);
// The text in the drawing's code page.
tString DXFText(tGISCoordinateFormatter& settings, const tString& text);

class tDXFSectionFile {
public:
    // The file name in the folder, created exclusively and opened for reading and writing.
    tDXFSectionFile(const tString& folder, const char* name, tGISDXFWriterSettings& settings);
    // Closes and deletes the file.
    ~tDXFSectionFile();
    tDXFSectionFile(const tDXFSectionFile&) = delete;
    tDXFSectionFile& operator=(const tDXFSectionFile&) = delete;

    // The first three bytes of the code, the line end, the value (a CR or LF in it as a blank), the
    // line end; nothing when the file is not open.
    void WriteGroup(const tDXFGroup& group);
    void WriteGroup(const char* code, const tString& value) { WriteGroup(tDXFGroup(code, value)); }
    // " 10", " 20" and with heights " 30" of the origin.
    void WriteOrigin();
    // Flushes to disk; true when the file is open and good.
    bool Commit();
    // Copies the whole file into the output in 8192-byte blocks; text 50086 when the file cannot
    // be rewound, text 1674 with the output's path when the output takes fewer bytes.
    tOptionalString AppendTo(tBufferedFile& output);

    tString Path() const { return path_; }
    bool IsOpen() const;
    tGISDXFWriterSettings& Settings() const { return settings_; }

private:
    tString path_;
    std::unique_ptr<tBufferedFile> file_;
    tGISDXFWriterSettings& settings_;
    bool created_ = false;
};

class tDXFHeaderSection {
public:
    tDXFHeaderSection(const tString& folder, tGISDXFWriterSettings& settings);
    void Begin();
    void WriteExtents(const tTolvarWorldCoord& minimum, const tTolvarWorldCoord& maximum);
    void End();
    tDXFSectionFile& File() { return file_; }

private:
    tDXFSectionFile file_;
};

class tDXFTablesSection {
public:
    tDXFTablesSection(const tString& folder, tGISDXFWriterSettings& settings);
    void Begin();
    // Enters the layer once: a name entered before changes nothing. The layers take the colours
    // 1 to 7 in turn, in the order of their first entry.
    void AddLayer(const tString& name);
    void End();
    std::int32_t LayerCount() const { return count_; }
    tDXFSectionFile& File() { return file_; }

private:
    tDXFSectionFile file_;
    std::int32_t count_ = 0;
    std::set<std::string> names_;
};

// What the block and entity sections share: coordinates of features as groups and the texts of
// their attributes.
class tDXFSection {
public:
    explicit tDXFSection(tGISDXFWriterSettings& settings) : settings_(settings) {}
    virtual ~tDXFSection() = default;

    void CoordinateTexts(const tTolvarWorldCoord& coord, tString texts[3]) const;
    void CoordinateValues(const tTolvarWorldCoord& coord, double values[3]) const;
    void WriteVertex(const tTolvarWorldCoord& coord, tDXFSectionFile& file) const;
    // The coordinate less the origin, each as read back from its text.
    void WriteRelativeVertex(const tTolvarWorldCoord& origin, const tTolvarWorldCoord& coord, tDXFSectionFile& file) const;
    // The layer, the flags (1 closed, 8 with heights), the vertices (placement 0 absolute, 1
    // relative to the reference vertex, else without coordinates) and the SEQEND.
    void WritePolylineBody(const tGISFeature& feature, tDXFSectionFile& file, const tString& layer, std::int32_t placement) const;
    // One ATTRIB (blocks) or TEXT per attribute definition, 1.25 text heights apart, downwards.
    void WriteAttributes(const tGISFeature& feature, const tTolvarWorldCoord& location, const tString& layer,
                         tDXFSectionFile& file) const;
    std::uint16_t Counter() const { return counter_; }

protected:
    // Decimals of x and y values (grid or geographic).
    int PlanDecimals() const;
    tGISDXFWriterSettings& settings_;
    std::uint16_t counter_ = 0;
    double textHeight_ = 0.0;
};

class tDXFBlocksSection : public tDXFSection {
public:
    tDXFBlocksSection(const tString& folder, tGISDXFWriterSettings& settings);
    void Begin();
    void WriteBlock(const tGISFeature& feature, double textHeight, const tString& layer);
    void End();
    std::uint16_t BlockNumber() const { return counter_; }
    tDXFSectionFile& File() { return file_; }

private:
    tDXFSectionFile file_;
};

class tDXFEntitiesSection : public tDXFSection {
public:
    tDXFEntitiesSection(const tString& folder, tGISDXFWriterSettings& settings);
    void Begin();
    void WriteInsert(const tGISFeature& feature, double textHeight, const tString& layer, std::uint16_t block);
    void WriteEntity(const tGISFeature& feature, double textHeight, const tString& layer);
    void End();
    tDXFSectionFile& File() { return file_; }

private:
    tDXFSectionFile file_;
};

// The section file that cannot be rewound.
enum : unsigned { kDXFCannotRewind = 50086 };

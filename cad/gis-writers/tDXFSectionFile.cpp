/*
 * Turns GIS features into the groups of an ASCII DXF drawing, with each section collected in a
 * temporary file of its own. Coordinates become fixed-point texts first, and the section classes
 * pass these as code and value pairs to WriteGroup, the one place that puts group bytes into a
 * section file. Each section expects Begin, then its records, then End. WriteBlock numbers the
 * blocks, and WriteInsert must be given that number to refer to one. AppendTo copies a section
 * into the drawing and has to run before the section object is destroyed, because destruction
 * deletes the file. The sections share one settings object by reference, so it must outlive them
 * and keep its block and placement choices throughout.
 */
#include "cad/gis-writers/tDXFSectionFile.h"

#include "cad/gis-export/tGISFeature.h"
#include "cad/gis-writers/tBufferedFile.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSFile.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "platform/win/CodePage.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

tGISDXFWriterSettings::~tGISDXFWriterSettings() = default;

tString MakeDXFName(const tString& name, std::int32_t underscores)
{
    std::string text = name.GetString();
    static const std::string kUnsafe = "~`!@#%^&*()|\\<>,.?/:;\"'";
    // Works byte by byte: the bytes of a multi-byte UTF-8 character are all 0x80 or above, so they
    // never match the ASCII set and pass unchanged. With underscores set, "Pipe No. 5" becomes
    // "Pipe_No__5"; without it the blanks stay and only the point is replaced.
    for (char& c : text) {
        if (underscores && c == ' ')
            c = '_';
        else if (kUnsafe.find(c) != std::string::npos)
            c = '_';
    }
    return tString(text);
}

tString DXFFixed(double value, int decimals)
{
    // The null real is an ordinary number to the formatter, so it has to be caught here together
    // with infinities and NaN, which have no digits to write.
    if (!std::isfinite(value) || value == kNullDouble)
        value = 0.0;
    if (decimals < 0)
        decimals = 0;
    if (decimals > 15)
        decimals = 15;
    // Large enough for any input: a double has at most 309 digits before the point, and sign,
    // point and 15 decimals bring that to 326 characters. This is why the result code of to_chars
    // is not looked at. If the decimals limit is raised, the buffer must be checked again.
    char buffer[400];
    // to_chars ignores the locale, which keeps the decimal separator a point. At 2 decimals -0.004
    // comes out as "-0.00" and is then cut to "0.00".
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, r.ptr);
    // A value that rounds to zero is written without its sign.
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return tString(text);
}

void DXFCoordinate(const tGISCoordinateFormatter& settings, const tTolvarWorldCoord& coord, tString texts[3])
{
    const tGISCoordinateSettings& s = settings.Settings();
    // A coordinate kind other than 2 or 3 leaves these zeros in place, so the origin is written.
    double v[3] = {0.0, 0.0, 0.0};
    int decimals = s.CoordinateDecimals;
    // Lets a null length through unconverted. Scaling it would turn the marker into a number that
    // DXFFixed no longer recognises and writes as 0.
    const auto length = [](double metres, std::int32_t unit) {
        return metres == kNullDouble ? kNullDouble : LengthFromMetres(metres, static_cast<std::uint32_t>(unit));
    };
    if (s.CoordinateKind == 2) {
        const tLLH llh = coord.AsLocalLLH();
        constexpr double kDegrees = 57.29577951308232;
        // The angles are held in radians, and longitude goes first because it is the drawing's x.
        // An angle of 0.5 gives about 28.6479 degrees.
        v[0] = llh.Longitude() == kNullDouble ? kNullDouble : llh.Longitude() * kDegrees;
        v[1] = llh.Latitude() == kNullDouble ? kNullDouble : llh.Latitude() * kDegrees;
        v[2] = length(llh.Height(), s.HeightUnits);
        decimals = s.AngleDecimals;
    } else if (s.CoordinateKind == 3) {
        const tNEE nee = coord.AsOrientatedNEE();
        v[0] = length(nee.East(), s.CoordinateUnits);
        v[1] = length(nee.North(), s.CoordinateUnits);
        v[2] = length(nee.Elevation(), s.HeightUnits);
    }
    texts[0] = DXFFixed(v[0], decimals);
    texts[1] = DXFFixed(v[1], decimals);
    // Heights have their own decimals in either kind, while x and y share the plan decimals chosen
    // above.
    texts[2] = DXFFixed(v[2], s.HeightDecimals);
}

void DXFOrigin(const tGISCoordinateFormatter& settings, tString texts[3])
{
    const tGISCoordinateSettings& s = settings.Settings();
    // The same choice of decimals as in DXFCoordinate, so that an origin looks like any other
    // coordinate: with 3 decimals it is "0.000".
    const int decimals = s.CoordinateKind == 2 ? s.AngleDecimals : s.CoordinateDecimals;
    texts[0] = DXFFixed(0.0, decimals);
    texts[1] = DXFFixed(0.0, decimals);
    texts[2] = DXFFixed(0.0, s.HeightDecimals);
}

double DXFValue(const tString& text)
{
    const std::string s = text.GetString();
    double value = 0.0;
    // Reads the point as decimal separator whatever the locale, matching what DXFFixed writes. A
    // number beyond the range of a double also gives 0, not an infinity.
    const auto r = std::from_chars(s.c_str(), s.c_str() + s.size(), value);
    return r.ec == std::errc() ? value : 0.0;
}

tString DXFText(tGISCoordinateFormatter& settings, const tString& text)
{
    // Both code pages hold ASCII as it is.
    bool ascii = true;
    for (const char* c = text.GetString(); *c && ascii; ++c)
        ascii = static_cast<unsigned char>(*c) < 0x80;
    // Pure ASCII needs no conversion, and an empty text also returns here.
    if (ascii)
        return text;
    if (settings.Settings().OemText)
        return settings.ToOutputText(text);
    return tString(win::Utf8ToAnsiFile(std::string(text.GetString())));
}

// ---- tDXFSectionFile -----------------------------------------------------------------------------

tDXFSectionFile::tDXFSectionFile(const tString& folder, const char* name, tGISDXFWriterSettings& settings)
    : path_(tOSFile::Join(folder, name)), file_(std::make_unique<tBufferedFile>()), settings_(settings)
{
    // The name is fixed for each section, so a file of that name already in the folder makes the
    // creation fail. The object then exists without an open file and WriteGroup does nothing;
    // callers find out through IsOpen.
    created_ = CreateExclusiveFile(path_);
    if (created_)
        file_->Open(path_, tBufferedFile::ModeWriteUpdate, 1);
}

tDXFSectionFile::~tDXFSectionFile()
{
    // Closed before deletion, since Windows normally refuses to delete a file that is still held
    // open.
    file_->Close();
    // Only a file that this object created is removed; one that was there before belongs to
    // somebody else.
    if (created_)
        tOSFile::Delete(path_);
}

bool tDXFSectionFile::IsOpen() const { return file_->IsOpen() != 0; }

void tDXFSectionFile::WriteGroup(const tDXFGroup& group)
{
    if (!file_->IsOpen())
        return;
    const tString end = settings_.Settings().LineTerminator;
    const tString code = group.Code();
    std::string value = group.Value().GetString();
    // A reader takes the lines strictly in pairs, so a line break inside a value would shift every
    // later code and value. Each character is replaced singly: a CR LF pair becomes two blanks.
    for (char& c : value)
        if (c == '\r' || c == '\n')
            c = ' ';
    file_->Write(code.GetString(), std::min<std::size_t>(3, static_cast<std::size_t>(code.GetLength())));
    file_->Write(end.GetString(), static_cast<std::size_t>(end.GetLength()));
    file_->Write(value.data(), value.size());
    file_->Write(end.GetString(), static_cast<std::size_t>(end.GetLength()));
}

void tDXFSectionFile::WriteOrigin()
{
    tString zero[3];
    DXFOrigin(settings_, zero);
    WriteGroup(" 10", zero[0]);
    WriteGroup(" 20", zero[1]);
    if (settings_.Settings().WriteHeights)
        WriteGroup(" 30", zero[2]);
}

bool tDXFSectionFile::Commit()
{
    // The state is asked for after the flush because a full disk may show only when buffered bytes
    // are really written.
    file_->Commit();
    return file_->IsGood() != 0;
}

tOptionalString tDXFSectionFile::AppendTo(tBufferedFile& output)
{
    // Writing has left the position at the end. A C stream opened for update also needs a
    // reposition or flush between writing and reading.
    if (!file_->Seek(0, 0))
        return tOptionalString(tString(LoadStr(kDXFCannotRewind)));
    std::vector<char> buffer(8192);
    while (!file_->AtEnd()) {
        const std::size_t n = file_->Read(buffer.data(), buffer.size());
        // An empty read ends the loop even if the end is not reported, so a failing read cannot
        // loop forever; the stream's error flag tested below then tells failure from a normal end.
        if (n == 0)
            break;
        if (output.Write(buffer.data(), n) != n)
            return tOptionalString(GISMessage(kGISWriteError, output.Name()));
    }
    if (file_->Stream() && std::ferror(file_->Stream()))
        return tOptionalString(GISMessage(kGISWriteError, path_));
    return tOptionalString();
}

// ---- tDXFHeaderSection ---------------------------------------------------------------------------

tDXFHeaderSection::tDXFHeaderSection(const tString& folder, tGISDXFWriterSettings& settings)
    : file_(folder, "EXPDXFHD.TMP", settings)
{
}

void tDXFHeaderSection::Begin()
{
    file_.WriteGroup("  0", "SECTION");
    file_.WriteGroup("  2", "HEADER");
    file_.WriteGroup("  9", "$ACADVER");
    file_.WriteGroup("  1", "AC1006");
    file_.WriteGroup("  9", "$INSBASE");
    file_.WriteOrigin();
}

void tDXFHeaderSection::WriteExtents(const tTolvarWorldCoord& minimum, const tTolvarWorldCoord& maximum)
{
    tGISDXFWriterSettings& s = file_.Settings();
    const bool heights = s.Settings().WriteHeights != 0;
    for (const auto& [name, coord] : {std::pair<const char*, const tTolvarWorldCoord*>{"$EXTMIN", &minimum}, {"$EXTMAX", &maximum}}) {
        tString texts[3];
        DXFCoordinate(s, *coord, texts);
        file_.WriteGroup("  9", name);
        file_.WriteGroup(" 10", texts[0]);
        file_.WriteGroup(" 20", texts[1]);
        if (heights)
            file_.WriteGroup(" 30", texts[2]);
    }
    // The limits are plane values, so unlike the extents they get no z even when heights are
    // written.
    for (const auto& [name, coord] : {std::pair<const char*, const tTolvarWorldCoord*>{"$LIMMIN", &minimum}, {"$LIMMAX", &maximum}}) {
        tString texts[3];
        DXFCoordinate(s, *coord, texts);
        file_.WriteGroup("  9", name);
        file_.WriteGroup(" 10", texts[0]);
        file_.WriteGroup(" 20", texts[1]);
    }
}

void tDXFHeaderSection::End()
{
    file_.WriteGroup("  9", "$PDMODE");
    file_.WriteGroup(" 70", "   34");
    file_.WriteGroup("  0", "ENDSEC");
}

// ---- tDXFTablesSection ---------------------------------------------------------------------------

tDXFTablesSection::tDXFTablesSection(const tString& folder, tGISDXFWriterSettings& settings)
    : file_(folder, "EXPDXFTB.TMP", settings)
{
}

void tDXFTablesSection::Begin()
{
    file_.WriteGroup("  0", "SECTION");
    file_.WriteGroup("  2", "TABLES");
    file_.WriteGroup("  0", "TABLE");
    file_.WriteGroup("  2", "LAYER");
    file_.WriteGroup(" 70", "    4");
    // Layer 0 is written directly and does not advance the layer count, so the first layer added
    // afterwards takes colour 1.
    file_.WriteGroup("  0", "LAYER");
    file_.WriteGroup("  2", "0");
    file_.WriteGroup(" 70", "    0");
    file_.WriteGroup(" 62", "    7");
    file_.WriteGroup("  6", "CONTINUOUS");
}

void tDXFTablesSection::AddLayer(const tString& name)
{
    // The set compares the names byte by byte, so names that differ only in case count as two
    // layers.
    if (!names_.insert(std::string(name.GetString())).second)
        return;
    ++count_;
    // The count is already advanced here: layer 1 gets colour 1, layer 7 gets 7 and layer 8 starts
    // again at 1.
    const int colour = ((count_ - 1) % 7) + 1;
    file_.WriteGroup("  0", "LAYER");
    file_.WriteGroup("  2", name);
    file_.WriteGroup(" 70", "    64");
    file_.WriteGroup(" 62", tString(std::to_string(colour)).Pad(6, tString::PadLeft, ' '));
    file_.WriteGroup("  6", "CONTINUOUS");
}

void tDXFTablesSection::End()
{
    file_.WriteGroup("  0", "ENDTAB");
    file_.WriteGroup("  0", "ENDSEC");
}

// ---- tDXFSection ---------------------------------------------------------------------------------

int tDXFSection::PlanDecimals() const
{
    const tGISCoordinateSettings& s = settings_.Settings();
    // For kinds 2 and 3 this agrees with DXFCoordinate, so computed offsets and text heights carry
    // as many decimals as the coordinates beside them.
    return s.CoordinateKind == 3 ? s.CoordinateDecimals : s.AngleDecimals;
}

void tDXFSection::CoordinateTexts(const tTolvarWorldCoord& coord, tString texts[3]) const
{
    DXFCoordinate(settings_, coord, texts);
}

void tDXFSection::CoordinateValues(const tTolvarWorldCoord& coord, double values[3]) const
{
    tString texts[3];
    CoordinateTexts(coord, texts);
    for (int i = 0; i < 3; ++i)
        values[i] = DXFValue(texts[i]);
}

void tDXFSection::WriteVertex(const tTolvarWorldCoord& coord, tDXFSectionFile& file) const
{
    tString texts[3];
    CoordinateTexts(coord, texts);
    file.WriteGroup(" 10", texts[0]);
    file.WriteGroup(" 20", texts[1]);
    if (settings_.Settings().WriteHeights)
        file.WriteGroup(" 30", texts[2]);
}

void tDXFSection::WriteRelativeVertex(const tTolvarWorldCoord& origin, const tTolvarWorldCoord& coord, tDXFSectionFile& file) const
{
    double o[3], c[3];
    CoordinateValues(origin, o);
    CoordinateValues(coord, c);
    // Subtracts the rounded values, so that insertion point plus offset gives exactly the absolute
    // coordinate as written. With 2 decimals, origin 10.004 and vertex 12.006 are written as 10.00
    // and 12.01, and the offset is 2.01; the unrounded difference 2.002 would give 2.00 and put
    // the vertex at 12.00.
    file.WriteGroup(" 10", DXFFixed(c[0] - o[0], PlanDecimals()));
    file.WriteGroup(" 20", DXFFixed(c[1] - o[1], PlanDecimals()));
    if (settings_.Settings().WriteHeights)
        file.WriteGroup(" 30", DXFFixed(c[2] - o[2], settings_.Settings().HeightDecimals));
}

// The caller must already have written the POLYLINE group, since this starts with the layer that
// follows it.
void tDXFSection::WritePolylineBody(const tGISFeature& feature, tDXFSectionFile& file, const tString& layer,
                                    std::int32_t placement) const
{
    const bool heights = settings_.Settings().WriteHeights != 0;
    // The flags add up: a closed feature with heights gives 9, an open one without heights 0.
    const int flags = (feature.Definition()->Kind() == 2 ? 1 : 0) + (heights ? 8 : 0);
    file.WriteGroup("  8", layer);
    file.WriteGroup(" 70", tString(std::to_string(flags)).Pad(6, tString::PadLeft, ' '));
    file.WriteGroup(" 66", "    1");
    const tGISVertexStatsList& vertices = feature.Vertices();
    for (std::int32_t i = 0; i < vertices.CountOf(); ++i) {
        file.WriteGroup("  0", "VERTEX");
        file.WriteGroup("  8", layer);
        if (placement == 0)
            WriteVertex(*vertices.At(i), file);
        else if (placement == 1)
            WriteRelativeVertex(feature.ReferenceVertex(), *vertices.At(i), file);
        // Marks the vertex as belonging to a 3D polyline, so it has to go with the 8 in the
        // polyline's own flags; both depend on the same heights setting.
        if (heights)
            file.WriteGroup(" 70", "32");
    }
    file.WriteGroup("  0", "SEQEND");
}

// Takes the text height from textHeight_, which WriteInsert and WriteEntity set before calling.
void tDXFSection::WriteAttributes(const tGISFeature& feature, const tTolvarWorldCoord& location, const tString& layer,
                                  tDXFSectionFile& file) const
{
    const bool attrib = settings_.useBlocks != 0;
    tString texts[3];
    CoordinateTexts(location, texts);
    const double y0 = DXFValue(texts[1]);
    const tString h = DXFFixed(textHeight_, PlanDecimals());
    const tGISAttributeDefnList& definitions = feature.Definition()->Definitions();
    for (std::int32_t i = 0; i < definitions.Count(); ++i) {
        const tGISAttributeDefn* d = definitions.At(i);
        const tGISAttributeValue* v = feature.Values().FindByDefinition(d);
        // A feature without a value for the definition still gets an entity with an empty text,
        // which keeps the rows in the same place for every feature of the class.
        const tString text = v ? v->AsString() : tString();
        file.WriteGroup("  0", attrib ? "ATTRIB" : "TEXT");
        file.WriteGroup("  8", layer);
        file.WriteGroup(" 40", h);
        file.WriteGroup(" 10", texts[0]);
        // The first row sits at the location itself. With y 100 and text height 2 the rows lie at
        // 100, 97.5 and 95.
        file.WriteGroup(" 20", DXFFixed(y0 - i * 1.25 * textHeight_, PlanDecimals()));
        if (settings_.Settings().WriteHeights)
            file.WriteGroup(" 30", texts[2]);
        file.WriteGroup("  1", DXFText(settings_, text));
        if (attrib) {
            // The tag must be built exactly as WriteBlock builds it for the ATTDEF, or the two no
            // longer match. Blanks are always replaced here, whatever useUnderscores says, because
            // a DXF tag may not contain any.
            file.WriteGroup("  2", DXFText(settings_, MakeDXFName(d->Name(), 1)));
            file.WriteGroup(" 70", "    1");
        }
    }
}

// ---- tDXFBlocksSection ---------------------------------------------------------------------------

tDXFBlocksSection::tDXFBlocksSection(const tString& folder, tGISDXFWriterSettings& settings)
    : tDXFSection(settings), file_(folder, "EXPDXFBL.TMP", settings)
{
}

void tDXFBlocksSection::Begin()
{
    file_.WriteGroup("  0", "SECTION");
    file_.WriteGroup("  2", "BLOCKS");
}

void tDXFBlocksSection::WriteBlock(const tGISFeature& feature, double textHeight, const tString& layer)
{
    // Advanced before use, so the first block is named "1" and BlockNumber gives the name of the
    // block just written.
    ++counter_;
    const tString n(std::to_string(counter_));
    file_.WriteGroup("  0", "BLOCK");
    file_.WriteGroup("  8", layer);
    file_.WriteGroup(" 70", "    66");
    file_.WriteGroup("  2", n);
    file_.WriteGroup("  3", n.Pad(6, tString::PadLeft, ' '));
    file_.WriteOrigin();
    if (feature.Definition()->Kind() == 0) {
        file_.WriteGroup("  0", "POINT");
        file_.WriteGroup("  8", layer);
        // The point lies at the block's origin, because WriteInsert places the INSERT at the
        // feature's reference vertex.
        file_.WriteOrigin();
    } else {
        file_.WriteGroup("  0", "POLYLINE");
        // Geometry on layer 0 inside a block takes the layer of the INSERT that shows it. The
        // placement must be the one WriteInsert uses, since it decides whether the vertices are
        // absolute or offsets.
        WritePolylineBody(feature, file_, "0", settings_.vertexPlacement);
    }
    const tString h = DXFFixed(textHeight, PlanDecimals());
    const tGISAttributeDefnList& definitions = feature.Definition()->Definitions();
    for (std::int32_t i = 0; i < definitions.Count(); ++i) {
        const tString tag = DXFText(settings_, MakeDXFName(definitions.At(i)->Name(), 1));
        file_.WriteGroup("  0", "ATTDEF");
        file_.WriteGroup("  8", layer);
        file_.WriteOrigin();
        file_.WriteGroup(" 40", h);
        file_.WriteGroup("  1", " ");
        file_.WriteGroup("  3", tag);
        file_.WriteGroup("  2", tag);
        file_.WriteGroup(" 70", "    1");
    }
    file_.WriteGroup("  0", "ENDBLK");
}

void tDXFBlocksSection::End() { file_.WriteGroup("  0", "ENDSEC"); }

namespace {

const tTolvarWorldCoord& FirstVertex(const tGISFeature& feature)
{
    // A feature without vertices falls back to its reference vertex, so its attributes still get a
    // location.
    return feature.Vertices().CountOf() > 0 ? *feature.Vertices().At(0) : feature.ReferenceVertex();
}

}  // namespace

// ---- tDXFEntitiesSection -------------------------------------------------------------------------

tDXFEntitiesSection::tDXFEntitiesSection(const tString& folder, tGISDXFWriterSettings& settings)
    : tDXFSection(settings), file_(folder, "EXPDXFEN.TMP", settings)
{
}

void tDXFEntitiesSection::Begin()
{
    file_.WriteGroup("  0", "SECTION");
    file_.WriteGroup("  2", "ENTITIES");
}

void tDXFEntitiesSection::WriteInsert(const tGISFeature& feature, double textHeight, const tString& layer, std::uint16_t block)
{
    textHeight_ = textHeight;
    file_.WriteGroup("  0", "INSERT");
    file_.WriteGroup("  8", layer);
    // Announces that attributes follow, which is why the SEQEND at the end is written even for a
    // class without attribute definitions.
    file_.WriteGroup(" 66", "    1");
    file_.WriteGroup("  2", tString(std::to_string(block)));
    if (feature.Definition()->Kind() == 0) {
        WriteVertex(feature.ReferenceVertex(), file_);
        WriteAttributes(feature, feature.ReferenceVertex(), layer, file_);
    } else {
        // Counterpart of the vertex placement in the block: absolute vertices need an INSERT at 0,
        // offsets need one at the reference vertex. Mixing the two would shift the geometry.
        if (settings_.vertexPlacement == 0)
            file_.WriteOrigin();
        else if (settings_.vertexPlacement == 1)
            WriteVertex(feature.ReferenceVertex(), file_);
        // Attribute positions are absolute drawing coordinates even when the block's vertices are
        // offsets.
        WriteAttributes(feature, FirstVertex(feature), layer, file_);
    }
    file_.WriteGroup("  0", "SEQEND");
}

// Meant for exports with useBlocks at 0: WriteAttributes looks at that setting itself and would
// otherwise write ATTRIB entities with no INSERT before them.
void tDXFEntitiesSection::WriteEntity(const tGISFeature& feature, double textHeight, const tString& layer)
{
    textHeight_ = textHeight;
    if (feature.Definition()->Kind() == 0) {
        file_.WriteGroup("  0", "POINT");
        file_.WriteGroup("  8", layer);
        WriteVertex(feature.ReferenceVertex(), file_);
        WriteAttributes(feature, feature.ReferenceVertex(), layer, file_);
    } else {
        file_.WriteGroup("  0", "POLYLINE");
        // Placement 0 whatever the settings say, as there is no INSERT here to move offsets into
        // position.
        WritePolylineBody(feature, file_, layer, 0);
        WriteAttributes(feature, FirstVertex(feature), layer, file_);
    }
}

void tDXFEntitiesSection::End()
{
    file_.WriteGroup("  0", "ENDSEC");
    // Ends the whole drawing, not just this section, so this file must be the last one appended.
    file_.WriteGroup("  0", "EOF");
}

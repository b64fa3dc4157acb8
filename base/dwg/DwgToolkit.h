#pragma once
// The drawing library: one drawing in memory (header variables, the layer, linetype, text style and
// block tables, one entity list per block) read from and written to DXF files, ASCII or binary, in
// the versions R12 to R2000 for writing and up to R2018 (AC1032) for reading. DWG files are refused
// with a reason. Everything outside is reached through the file and memory hooks (DwgHooks.h).
//
// Results are 16-bit: 1 is success, 0 failure; after a failure LastError() and ErrorText() say
// why. Object handles are 8 bytes, most significant first; the zero handle names nothing.
//
// Rules the callers rely on:
// - Table names compare ignoring the case of their letters; adding a name that the table holds in
//   any case fails with kErrNameExists.
// - A new entity (EntityDefaults) takes the handle of the first layer of the walk ("0") and the
//   drawing's current linetype ($CELTYPE, BYLAYER unless a drawing says otherwise).
// - The linetype walk starts with CONTINUOUS and never gives BYBLOCK or BYLAYER; both are found by
//   handle and by name all the same, and adding either as a new name fails.
// - The block walk gives the drawing's blocks in their order and the two spaces *MODEL_SPACE and
//   *PAPER_SPACE last, so that count - 2 entries are the blocks proper.
// - A block's list walks its BLOCK entity, its entities and its ENDBLK; BlockEntityCount counts
//   one more than the walk gives. A space (model or paper) has no BLOCK and ENDBLK in its list and
//   counts exactly what its list walks.
// - Angles are radians here (degrees in DXF). Text is UTF-8 here; long text is read in chunks of at
//   most 256 bytes.
// - Entities whose extrusion is (0, 0, -1) are handed out in world form: x negated (z too for
//   planar kinds), arc angles pi - end and pi - start, bulges negated, an insertion's rotation
//   pi - r with its Y and Z scales negated; their extrusion then reads (0, 0, 1).
// - Entity kinds the library does not model read as kUnknownKind (101) or as their number of the
//   ignored list below; they are kept and written back within the drawing's version family.
#include <cstddef>
#include <cstdint>

namespace dwg {

struct Handle {
    std::uint8_t b[8];
};
inline bool operator==(const Handle& a, const Handle& b)
{
    for (int i = 0; i < 8; ++i)
        if (a.b[i] != b.b[i]) return false;
    return true;
}
Handle ToHandle(std::uint64_t value);
std::uint64_t HandleValue(const Handle& h);

// Entity kinds.
enum : std::int16_t {
    kLine = 1, kPoint = 2, kCircle = 3, kShape = 4, kEllipse = 5, kSpline = 6, kText = 7, kArc = 8,
    kTrace = 9, kRegion = 10, kSolid = 11, kBlock = 12, kEndBlock = 13, kInsert = 14, kAttDef = 15,
    kAttrib = 16, kSeqEnd = 17, kPolyline = 19, kVertex = 20, kLine3D = 21, kFace3D = 22,
    kDimension = 23, kViewport = 24, kSolid3D = 25, kRay = 26, kXLine = 27, kMText = 28,
    kLeader = 29, kTolerance = 30, kMLine = 31, kBody = 35,
    // The light-weight polyline: a number of ours outside the fixed kinds and the ignored ones.
    kLWPolyline = 77,
    kUnknownKind = 101,
};

// Drawing file versions (Create, Save) and formats (Save).
enum : std::int16_t {
    kVersion25 = 0, kVersion26 = 1, kVersion9 = 2, kVersion10 = 3, kVersion12 = 4, kVersion13 = 5,
    kVersion14 = 6, kVersion2000 = 7,
};
enum : std::uint8_t { kFormatDWG = 0, kFormatAsciiDXF = 1, kFormatBinaryDXF = 2 };

// Error numbers; ErrorText gives their texts.
enum : std::int16_t {
    kErrNone = 0,
    kErrNotStarted = 1,       // the library was not started
    kErrInitFile = 2,         // the initialisation file is missing or unreadable
    kErrOpenFile = 3,         // a file cannot be opened
    kErrDWGRead = 4,          // a DWG file
    kErrDWGWrite = 5,         // DWG asked for in a save
    kErrNotDXF = 6,           // neither ASCII nor binary DXF
    kErrTruncated = 7,        // the file ends inside its structure
    kErrGroupCode = 8,        // a group code that is not a number or out of range
    kErrValue = 9,            // a value that does not fit its group code
    kErrStructure = 10,       // sections, tables or blocks out of order
    kErrCount = 11,           // a count the file gives that its contents do not hold
    kErrStopped = 12,         // the load or save was stopped on request
    kErrWriteFile = 13,       // the file cannot be written or renamed into place
    kErrVersion = 14,         // a version or format that cannot be written
    kErrNoDrawing = 15,       // no drawing, or not one of ours
    kErrBadHandle = 16,       // no object of that handle
    kErrNameExists = 17,      // a table entry of that name exists
    kErrBadName = 18,         // a name that cannot be added
    kErrBadKind = 19,         // an entity kind that cannot be made or added
    kErrBadList = 20,         // no such entity list
    kErrEndOfList = 21,       // nothing further in the list or table
    kErrNoData = 22,          // no variable data of that reference
    kErrNotSetUp = 23,        // a file opened before the reader was set up
};
// The texts of the two DWG refusals (ErrorText of kErrDWGRead and kErrDWGWrite).
extern const char* const kDWGReadText;
extern const char* const kDWGWriteText;

using ProgressHook = void (*)(std::int32_t);

// ---- Life ---------------------------------------------------------------------------------------
// Starts the library with its initialisation file (a text file whose first line is
// "[drawing library]"); status is set to 0 when all is well. Fails with kErrInitFile when the file
// is missing or is not ours.
std::int16_t Start(const char* initFile, std::int16_t* status);
void ShutDown();
bool Started();
std::int16_t LastError();
const char* ErrorText(std::int16_t error);
// Asks the load or save in progress to end early with kErrStopped (cleared by the next open or
// save). Progress hooks: bytes of the file read so far, sections read so far, percentage saved.
void RequestStop(bool stop);
void SetLoadProgressHook(ProgressHook hook);
void SetSectionProgressHook(ProgressHook hook);
void SetSaveProgressHook(ProgressHook hook);

// ---- Files --------------------------------------------------------------------------------------
struct Drawing;
struct EntityList;
struct DataReader;

// The two reader set-up operations, called before every open: the read buffer and the reading of
// every section and entity. Open fails with kErrNotSetUp without them.
void SetUpReadBuffer();
void SetUpReadAll();
// Opens a DXF drawing, read whole; what the model does not interpret is kept raw and written back
// within the drawing's version family (the load mode and flag of the callers change nothing).
// Null on failure: a file that is not DXF, damaged, or a DWG file (kErrDWGRead).
Drawing* Open(const char* path, std::int16_t loadMode, std::int16_t flag);
// A new drawing of a file version: layer "0", linetypes BYBLOCK, BYLAYER and CONTINUOUS, text
// style STANDARD, the two spaces.
Drawing* Create(std::int16_t version);
std::int16_t Close(Drawing* drawing);
// Writes the drawing to a temporary file beside path and renames it into place on success; on
// failure (or a stop) path is unchanged and no temporary file stays. Format 0 (DWG) fails with
// kErrDWGWrite. Version 4 writes AC1009 when the Version 12 flag is set, else AC1006. Reals carry
// at most the given decimal places (0 to 16). Raw content of a prototype of another version family
// is dropped; SaveWarnings() then says so.
std::int16_t Save(Drawing* drawing, const char* path, std::uint8_t format, std::int16_t version,
                  std::int16_t option1, std::int16_t decimals, std::int16_t option2, std::uint8_t version12);
// Warnings of the last save (empty when none), lines separated by line feeds.
const char* SaveWarnings();
// The $ACADVER text of the drawing (of the file read, or of the version created).
const char* DrawingVersionText(Drawing* drawing);

struct HeaderVars {
    double extentsMin[3];
    double extentsMax[3];
    double viewCentre[2];
    double viewSize;
    // $INSUNITS: the unit the drawing's values are in (0 none given, 2 feet, 6 metres, 21 US
    // survey feet ...).
    std::int16_t insUnits;
};
std::int16_t ReadHeader(Drawing* drawing, HeaderVars* vars);
std::int16_t WriteHeader(Drawing* drawing, const HeaderVars* vars);

// ---- Entities -----------------------------------------------------------------------------------
struct EntityHeader {
    std::int16_t type;
    Handle handle;
    Handle layer;
    Handle linetype;
    Handle owner;  // further handle data: the block record the entity lies in
    Handle spare;
    double thickness;
    std::int16_t colour;  // 0 by block, 256 by layer, 1 to 255 an index
    double extrusion[3];
    double linetypeScale;
    std::uint8_t flags;  // bit 0 paper space, bit 2 invisible
    std::int16_t lineweight;
    std::int32_t count1;
    std::uint64_t reference1;
    std::int32_t count2;
    std::uint64_t reference2;
};
enum : std::uint8_t { kEntityPaperSpace = 1, kEntityInvisible = 4 };

struct LineData {
    double start[3];
    double end[3];
};
struct PointData {
    double position[3];
    double xAxisAngle;
};
struct CircleData {
    double centre[3];
    double radius;
};
struct ArcData {
    double centre[3];
    double radius;
    double startAngle;
    double endAngle;
};
struct TextData {
    double insertion[3];
    double height;
    double rotation;
    double widthFactor;
    double oblique;
    std::int16_t generation;
    std::int16_t horizontal;
    std::int16_t vertical;
    double alignment[3];
    Handle style;
    char text[2048];
};
// ATTRIB (16) and ATTDEF (15); the prompt is an ATTDEF's.
struct AttribData {
    double insertion[3];
    double height;
    double rotation;
    double widthFactor;
    double oblique;
    std::int16_t generation;
    std::int16_t horizontal;
    std::int16_t vertical;
    double alignment[3];
    Handle style;
    std::int16_t attributeFlags;  // bit 0 invisible, 1 constant, 2 verify, 3 preset
    std::int16_t fieldLength;
    char tag[513];
    char value[513];
    char prompt[513];
};
struct Face3DData {
    double corner[4][3];
    std::int16_t edgeFlags;  // bit n hides the edge from corner n+1 to the next
};
struct LWPolylineData {
    std::int32_t count;
    std::int16_t flags;  // bit 3 elevation valid, 4 bulges stored, 5 widths stored, 9 closed
    double elevation;
    double constantWidth;
    // The vertex data: per vertex x, y, then the bulge (bit 4), then start and end width (bit 5).
    std::uint64_t vertices;
};
enum : std::int16_t { kLWElevation = 8, kLWBulges = 16, kLWWidths = 32, kLWClosed = 512 };
struct VertexData {
    double location[3];
    std::int16_t flags;  // DXF code 70: bit 4 spline frame control point
    double startWidth;
    double endWidth;
    double bulge;
    double tangent;
};
struct PolylineData {
    double reference[3];
    std::int16_t curveFit;  // non-zero when the vertices carry tangent directions
    double startWidth;
    double endWidth;
    std::int16_t meshM;
    std::int16_t meshN;
    std::int16_t smoothType;
    std::uint8_t flags;  // DXF code 70 (low byte): bit 0 closed
};
struct InsertData {
    std::int16_t attributesFollow;
    double insertion[3];
    double xScale;
    double yScale;
    double zScale;
    double rotation;
    std::int16_t columns;
    std::int16_t rows;
    double columnSpacing;
    double rowSpacing;
    Handle block;
};
struct BlockData {
    double base[3];
    char name[512];
    char xref[512];
    std::int16_t flags;
};
struct SplineData {
    std::int16_t degree;
    std::int16_t flags;  // bit 0 closed, bit 2 rational
    std::int16_t knotCount;
    std::int16_t controlCount;
    std::int16_t fitCount;
    double knotTolerance;
    double controlTolerance;
    double fitTolerance;
    double startTangent[3];
    double endTangent[3];
    // The knots, then per control point x, y, z (and its weight when rational), then the fit points.
    std::uint64_t data;
};
struct MTextData {
    double insertion[3];
    double xAxis[3];
    double height;
    double width;
    std::int16_t attachment;
    std::int16_t direction;
    Handle style;
    std::uint64_t longText;  // 0 for a text that fits the short buffer
    char text[260];
};
union EntityData {
    LineData line;
    PointData point;
    CircleData circle;
    ArcData arc;
    TextData text;
    AttribData attrib;
    Face3DData face;
    LWPolylineData lwpolyline;
    VertexData vertex;
    PolylineData polyline;
    InsertData insert;
    BlockData block;
    SplineData spline;
    MTextData mtext;
};

// The drawing's defaults of a kind (kind -1: the header only). Fails for kinds that cannot be made.
std::int16_t EntityDefaults(Drawing* drawing, std::int16_t kind, EntityHeader* header, EntityData* data);
std::int16_t NewHandle(Drawing* drawing, Handle* handle);
// Block header by name (ignoring case) or by handle; a block's (or a space's) list and count.
std::int16_t BlockHandleByName(Drawing* drawing, const char* name, Handle* handle);
EntityList* BlockEntities(Drawing* drawing, const Handle& block);
std::int32_t BlockEntityCount(Drawing* drawing, const Handle& block);
std::int16_t RewindList(Drawing* drawing, EntityList* list);
// The next entity of the list; 0 at the end (kErrEndOfList) or on failure.
std::int16_t NextEntity(Drawing* drawing, EntityList* list, EntityHeader* header, EntityData* data);
// Appends, or inserts after the entity of a handle. The entity needs a handle of the drawing
// (NewHandle) that no other object has.
std::int16_t AppendEntity(Drawing* drawing, EntityList* list, const EntityHeader* header, const EntityData* data);
std::int16_t InsertEntityAfter(Drawing* drawing, EntityList* list, const Handle& after, const EntityHeader* header,
                               const EntityData* data);

// Variable data (vertices, spline data, long text): readers on a reference, and stores for writing.
DataReader* OpenData(Drawing* drawing, std::uint64_t reference);
std::int16_t ReadReal(DataReader* reader, double* value);
// At most size - 1 (and at most 256) bytes of text, never splitting a UTF-8 character, NUL-ended;
// 0 when the text is exhausted.
std::int16_t ReadTextChunk(DataReader* reader, char* buffer, std::size_t size);
void CloseData(DataReader* reader);
std::uint64_t StoreReals(Drawing* drawing, const double* values, std::size_t count);
std::uint64_t StoreText(Drawing* drawing, const char* text);

// ---- Tables -------------------------------------------------------------------------------------
enum class Table { Layers, Linetypes, TextStyles, Blocks };

struct LayerEntry {
    std::int16_t colour;  // negative when the layer is off
    std::int16_t flags;   // bit 0 frozen, bit 2 locked
    char name[512];
    Handle linetype;
    Handle handle;
    std::int16_t lineweight;
    std::uint8_t plot;
};
struct LinetypeEntry {
    std::uint8_t entryFlag;
    char name[512];
    char description[512];
    char alignment;
    std::int16_t flags;
    std::int16_t dashCount;
    double patternLength;
    double dashes[12];
    Handle handle;
    char shapeText[256];
    Handle reference;
};
struct TextStyleEntry {
    char bigFont[256];
    std::int16_t flags;
    char name[512];
    char font[256];
    double oblique;
    double height;
    double widthFactor;
    double lastHeight;
    Handle handle;
    std::int16_t generation;
};
struct BlockHeaderEntry {
    char name[512];
    Handle handle;
    EntityList* entities;
    std::int16_t flags;
    double base[3];
    char xref[512];
    std::int16_t insertUnits;  // -1 for a new entry
};

std::int16_t EntryDefaults(Drawing* drawing, LayerEntry* entry);
std::int16_t EntryDefaults(Drawing* drawing, LinetypeEntry* entry);
std::int16_t EntryDefaults(Drawing* drawing, TextStyleEntry* entry);
std::int16_t EntryDefaults(Drawing* drawing, BlockHeaderEntry* entry);
std::int16_t RewindTable(Drawing* drawing, Table table);
std::int32_t TableCount(Drawing* drawing, Table table);
std::int16_t NextEntry(Drawing* drawing, LayerEntry* entry);
std::int16_t NextEntry(Drawing* drawing, LinetypeEntry* entry);
std::int16_t NextEntry(Drawing* drawing, TextStyleEntry* entry);
std::int16_t NextEntry(Drawing* drawing, BlockHeaderEntry* entry);
std::int16_t EntryByHandle(Drawing* drawing, const Handle& handle, LayerEntry* entry);
std::int16_t EntryByHandle(Drawing* drawing, const Handle& handle, LinetypeEntry* entry);
std::int16_t EntryByHandle(Drawing* drawing, const Handle& handle, TextStyleEntry* entry);
std::int16_t EntryByHandle(Drawing* drawing, const Handle& handle, BlockHeaderEntry* entry);
// The handle of the entry of that name (ignoring case); the zero handle and 0 when absent.
std::int16_t HandleByName(Drawing* drawing, Table table, const char* name, Handle* handle);
// Adds an entry; its handle must be new (NewHandle). A block header gets its entity list.
std::int16_t AddEntry(Drawing* drawing, const LayerEntry* entry);
std::int16_t AddEntry(Drawing* drawing, const LinetypeEntry* entry);
std::int16_t AddEntry(Drawing* drawing, const TextStyleEntry* entry);
std::int16_t AddEntry(Drawing* drawing, const BlockHeaderEntry* entry);

}  // namespace dwg

#include "base/dwg/DwgHooks.h"
#include "base/dwg/DwgModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dwg {

const char* const kDWGReadText = "DWG drawings cannot be read here; save the drawing as DXF";
const char* const kDWGWriteText = "DWG drawings cannot be written here; export as DXF";

Handle ToHandle(std::uint64_t value)
{
    Handle h;
    for (int i = 7; i >= 0; --i, value >>= 8) h.b[i] = static_cast<std::uint8_t>(value & 0xff);
    return h;
}

std::uint64_t HandleValue(const Handle& h)
{
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | h.b[i];
    return v;
}

Library& Lib()
{
    static Library lib;
    return lib;
}

std::int16_t Fail(std::int16_t error, std::string detail)
{
    Lib().error = error;
    Lib().detail = std::move(detail);
    return 0;
}

Family FamilyOf(const std::string& v)
{
    if (v <= "AC1009") return Family::R12;
    if (v <= "AC1015") return Family::R13;
    return Family::Later;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

void CopyText(char* destination, std::size_t size, std::string_view text)
{
    if (!size) return;
    std::size_t n = std::min(text.size(), size - 1);
    // Never end inside a UTF-8 sequence.
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(destination, text.data(), n);
    destination[n] = '\0';
}

// ---- stored entities ------------------------------------------------------------------------------

std::uint32_t DataSizeOf(std::int16_t kind, const EntityData& d)
{
    switch (kind) {
    case kLine:
    case kLine3D: return sizeof(LineData);
    case kPoint: return sizeof(PointData);
    case kCircle: return sizeof(CircleData);
    case kArc: return sizeof(ArcData);
    case kText: return static_cast<std::uint32_t>(offsetof(TextData, text) + strnlen(d.text.text, sizeof d.text.text - 1) + 1);
    case kAttrib:
    case kAttDef: return sizeof(AttribData);
    case kFace3D: return sizeof(Face3DData);
    case kLWPolyline: return sizeof(LWPolylineData);
    case kVertex: return sizeof(VertexData);
    case kPolyline: return sizeof(PolylineData);
    case kInsert: return sizeof(InsertData);
    case kBlock: return sizeof(BlockData);
    case kSpline: return sizeof(SplineData);
    case kMText:
        return static_cast<std::uint32_t>(offsetof(MTextData, text) + strnlen(d.mtext.text, sizeof d.mtext.text - 1) + 1);
    default: return 0;
    }
}

void StoredEntity::SetData(std::int16_t kind, const EntityData& source)
{
    size = DataSizeOf(kind, source);
    data.reset(size ? new unsigned char[size] : nullptr);
    if (size) std::memcpy(data.get(), &source, size);
}

void StoredEntity::GetData(EntityData& out) const
{
    std::memset(&out, 0, sizeof out);
    if (size) std::memcpy(&out, data.get(), size);
}

// ---- the drawing ----------------------------------------------------------------------------------

std::uint64_t Drawing::Take()
{
    while (used.count(nextHandle)) ++nextHandle;
    used.insert(nextHandle);
    return nextHandle++;
}

bool Drawing::Claim(std::uint64_t handle)
{
    if (handle == 0 || !used.insert(handle).second) return false;
    if (handle >= nextHandle) nextHandle = handle + 1;
    return true;
}

BlockRecord* Drawing::MakeBlock(const char* name, std::uint64_t handle, bool space)
{
    auto b = std::make_unique<BlockRecord>();
    CopyText(b->entry.name, sizeof b->entry.name, name);
    b->entry.handle = ToHandle(handle);
    b->entry.insertUnits = 0;
    b->list.block = b.get();
    b->list.space = space;
    b->entry.entities = &b->list;
    BlockRecord* raw = b.get();
    blocks.push_back(std::move(b));
    return raw;
}

void Drawing::OrderBlocks()
{
    std::stable_partition(blocks.begin(), blocks.end(), [](const std::unique_ptr<BlockRecord>& b) { return !b->list.space; });
    // The model space before the paper space.
    if (blocks.size() >= 2 && blocks[blocks.size() - 2].get() == paperSpace) std::swap(blocks[blocks.size() - 2], blocks.back());
}

namespace {

LinetypeRecord MakeLinetype(Drawing& d, const char* name, const char* description)
{
    LinetypeRecord r;
    CopyText(r.entry.name, sizeof r.entry.name, name);
    CopyText(r.entry.description, sizeof r.entry.description, description);
    r.entry.alignment = 'A';
    r.entry.handle = ToHandle(d.Take());
    return r;
}

}  // namespace

void Drawing::MakeDefaults()
{
    for (std::uint64_t& t : tableHandles) t = Take();
    linetypes.push_back(MakeLinetype(*this, "BYBLOCK", ""));
    linetypes.push_back(MakeLinetype(*this, "BYLAYER", ""));
    linetypes.push_back(MakeLinetype(*this, "CONTINUOUS", "Solid line"));
    currentLinetype = HandleValue(linetypes[1].entry.handle);
    LayerRecord layer;
    CopyText(layer.entry.name, sizeof layer.entry.name, "0");
    layer.entry.colour = 7;
    layer.entry.linetype = linetypes[2].entry.handle;
    layer.entry.handle = ToHandle(Take());
    layer.entry.lineweight = -3;
    layer.entry.plot = 1;
    layers.push_back(layer);
    StyleRecord style;
    CopyText(style.entry.name, sizeof style.entry.name, "STANDARD");
    CopyText(style.entry.font, sizeof style.entry.font, "txt");
    style.entry.widthFactor = 1;
    style.entry.lastHeight = 0.2;
    style.entry.handle = ToHandle(Take());
    styles.push_back(style);
    modelSpace = MakeBlock("*MODEL_SPACE", Take(), true);
    paperSpace = MakeBlock("*PAPER_SPACE", Take(), true);
    for (BlockRecord* s : {modelSpace, paperSpace}) {
        s->beginHandle = Take();
        s->endHandle = Take();
    }
    vars.extentsMin[0] = vars.extentsMin[1] = vars.extentsMin[2] = 0;
    vars.extentsMax[0] = vars.extentsMax[1] = vars.extentsMax[2] = 0;
    vars.viewSize = 1;
    vars.insUnits = 0;
}

LayerRecord* Drawing::LayerByHandle(std::uint64_t h)
{
    for (LayerRecord& r : layers)
        if (HandleValue(r.entry.handle) == h) return &r;
    return nullptr;
}
LinetypeRecord* Drawing::LinetypeByHandle(std::uint64_t h)
{
    for (LinetypeRecord& r : linetypes)
        if (HandleValue(r.entry.handle) == h) return &r;
    return nullptr;
}
StyleRecord* Drawing::StyleByHandle(std::uint64_t h)
{
    for (StyleRecord& r : styles)
        if (HandleValue(r.entry.handle) == h) return &r;
    return nullptr;
}
BlockRecord* Drawing::BlockByHandle(std::uint64_t h)
{
    for (auto& r : blocks)
        if (HandleValue(r->entry.handle) == h) return r.get();
    return nullptr;
}
LayerRecord* Drawing::LayerByName(std::string_view n)
{
    for (LayerRecord& r : layers)
        if (SameName(r.entry.name, n)) return &r;
    return nullptr;
}
LinetypeRecord* Drawing::LinetypeByName(std::string_view n)
{
    for (LinetypeRecord& r : linetypes)
        if (SameName(r.entry.name, n)) return &r;
    return nullptr;
}
StyleRecord* Drawing::StyleByName(std::string_view n)
{
    for (StyleRecord& r : styles)
        if (SameName(r.entry.name, n)) return &r;
    return nullptr;
}
BlockRecord* Drawing::BlockByName(std::string_view n)
{
    for (auto& r : blocks)
        if (SameName(r->entry.name, n)) return r.get();
    return nullptr;
}

// ---- life -----------------------------------------------------------------------------------------

std::int16_t Start(const char* initFile, std::int16_t* status)
{
    Library& lib = Lib();
    if (status) *status = 0;
    lib.started = false;
    // The initialisation file must be there to be read (access 4), and begin with its heading.
    std::FILE* f = initFile && HookAccess(initFile, 4) == 0 ? HookOpenRead(initFile) : nullptr;
    if (!f) return Fail(kErrInitFile, initFile ? initFile : "");
    char heading[64] = {};
    const bool read = HookReadLine(heading, sizeof heading, f) != nullptr;
    HookClose(f);
    std::string line = read ? heading : "";
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!read || line != "[drawing library]") return Fail(kErrInitFile, initFile);
    HookStart();
    lib.started = true;
    lib.error = kErrNone;
    lib.detail.clear();
    return 1;
}

void ShutDown()
{
    Library& lib = Lib();
    if (lib.started) HookEnd();
    lib.started = false;
    lib.bufferSetUp = lib.readAllSetUp = false;
    lib.load = lib.section = lib.save = nullptr;
    lib.stop = false;
}

bool Started() { return Lib().started; }
std::int16_t LastError() { return Lib().error; }

const char* ErrorText(std::int16_t error)
{
    static std::string composed;
    const char* text = nullptr;
    switch (error) {
    case kErrNone: text = "no error"; break;
    case kErrNotStarted: text = "the drawing library was not started"; break;
    case kErrInitFile: text = "the drawing library's initialisation file is missing or damaged"; break;
    case kErrOpenFile: text = "the file cannot be opened"; break;
    case kErrDWGRead: text = kDWGReadText; break;
    case kErrDWGWrite: text = kDWGWriteText; break;
    case kErrNotDXF: text = "the file is not a DXF drawing"; break;
    case kErrTruncated: text = "the drawing file ends too early"; break;
    case kErrGroupCode: text = "the drawing file holds a group code that is not valid"; break;
    case kErrValue: text = "the drawing file holds a value that does not fit its group code"; break;
    case kErrStructure: text = "the drawing file's sections are damaged"; break;
    case kErrCount: text = "the drawing file gives a count that its contents do not hold"; break;
    case kErrStopped: text = "stopped on request"; break;
    case kErrWriteFile: text = "the drawing file cannot be written"; break;
    case kErrVersion: text = "that drawing version or format cannot be written"; break;
    case kErrNoDrawing: text = "no drawing is open"; break;
    case kErrBadHandle: text = "the drawing holds no object of that handle"; break;
    case kErrNameExists: text = "name exists"; break;
    case kErrBadName: text = "that name cannot be added"; break;
    case kErrBadKind: text = "that entity kind cannot be made here"; break;
    case kErrBadList: text = "no such entity list"; break;
    case kErrEndOfList: text = "end of the list"; break;
    case kErrNoData: text = "no data of that reference"; break;
    case kErrNotSetUp: text = "the reader was not set up"; break;
    default: text = "unknown error"; break;
    }
    if (error == Lib().error && !Lib().detail.empty() && error != kErrDWGRead && error != kErrDWGWrite && error != kErrNameExists) {
        composed = std::string(text) + " (" + Lib().detail + ")";
        return composed.c_str();
    }
    return text;
}

void RequestStop(bool stop) { Lib().stop = stop; }
void SetLoadProgressHook(ProgressHook hook) { Lib().load = hook; }
void SetSectionProgressHook(ProgressHook hook) { Lib().section = hook; }
void SetSaveProgressHook(ProgressHook hook) { Lib().save = hook; }

// ---- files ----------------------------------------------------------------------------------------

void SetUpReadBuffer() { Lib().bufferSetUp = true; }
void SetUpReadAll() { Lib().readAllSetUp = true; }

namespace {

bool NeedStarted()
{
    if (Lib().started) return true;
    Fail(kErrNotStarted);
    return false;
}

const char* VersionText(std::int16_t version, bool version12)
{
    switch (version) {
    case kVersion25: return "AC1002";
    case kVersion26: return "AC1003";
    case kVersion9: return "AC1004";
    case kVersion10: return "AC1006";
    case kVersion12: return version12 ? "AC1009" : "AC1006";
    case kVersion13: return "AC1012";
    case kVersion14: return "AC1014";
    case kVersion2000: return "AC1015";
    default: return nullptr;
    }
}

}  // namespace

Drawing* Open(const char* path, std::int16_t loadMode, std::int16_t flag)
{
    if (!NeedStarted()) return nullptr;
    Library& lib = Lib();
    if (!lib.bufferSetUp || !lib.readAllSetUp) {
        Fail(kErrNotSetUp);
        return nullptr;
    }
    lib.bufferSetUp = lib.readAllSetUp = false;
    lib.stop = false;
    // Every load reads the whole drawing and keeps what the model does not interpret.
    (void)loadMode;
    (void)flag;
    std::unique_ptr<Drawing> d = ReadDXF(path ? path : "", true);
    if (!d) return nullptr;
    lib.error = kErrNone;
    lib.detail.clear();
    return d.release();
}

Drawing* Create(std::int16_t version)
{
    if (!NeedStarted()) return nullptr;
    const char* v = VersionText(version, true);
    if (!v) {
        Fail(kErrVersion);
        return nullptr;
    }
    auto d = std::make_unique<Drawing>();
    d->acadver = v;
    d->MakeDefaults();
    return d.release();
}

std::int16_t Close(Drawing* drawing)
{
    if (!drawing) return Fail(kErrNoDrawing);
    delete drawing;
    return 1;
}

std::int16_t Save(Drawing* drawing, const char* path, std::uint8_t format, std::int16_t version, std::int16_t,
                  std::int16_t decimals, std::int16_t, std::uint8_t version12)
{
    Library& lib = Lib();
    lib.warnings.clear();
    lib.stop = false;
    if (!NeedStarted()) return 0;
    if (!drawing) return Fail(kErrNoDrawing);
    if (format == kFormatDWG) return Fail(kErrDWGWrite);
    if (format != kFormatAsciiDXF && format != kFormatBinaryDXF) return Fail(kErrVersion, "format " + std::to_string(format));
    const char* v = VersionText(version, version12 != 0);
    if (!v) return Fail(kErrVersion, "version " + std::to_string(version));
    if (!path || !*path) return Fail(kErrWriteFile, "no path");
    const int places = std::clamp<int>(decimals, 0, 16);
    if (!WriteDXF(*drawing, path, format == kFormatBinaryDXF, v, places)) return 0;
    lib.error = kErrNone;
    lib.detail.clear();
    return 1;
}

const char* SaveWarnings() { return Lib().warnings.c_str(); }

const char* DrawingVersionText(Drawing* drawing) { return drawing ? drawing->acadver.c_str() : ""; }

std::int16_t ReadHeader(Drawing* drawing, HeaderVars* vars)
{
    if (!drawing || !vars) return Fail(kErrNoDrawing);
    *vars = drawing->vars;
    return 1;
}

std::int16_t WriteHeader(Drawing* drawing, const HeaderVars* vars)
{
    if (!drawing || !vars) return Fail(kErrNoDrawing);
    drawing->vars = *vars;
    return 1;
}

// ---- entities -------------------------------------------------------------------------------------

std::int16_t EntityDefaults(Drawing* drawing, std::int16_t kind, EntityHeader* header, EntityData* data)
{
    if (!drawing || !header) return Fail(kErrNoDrawing);
    std::memset(header, 0, sizeof *header);
    header->type = kind;
    if (!drawing->layers.empty()) header->layer = drawing->layers.front().entry.handle;
    header->linetype = ToHandle(drawing->currentLinetype);
    header->colour = 256;
    header->extrusion[2] = 1;
    header->linetypeScale = 1;
    header->lineweight = -1;
    if (!data) return 1;
    std::memset(data, 0, sizeof *data);
    switch (kind) {
    case -1:
    case kLine:
    case kLine3D:
    case kPoint:
    case kCircle:
    case kEndBlock:
    case kSeqEnd:
    case kBlock:
    case kVertex:
    case kLWPolyline: break;
    case kArc: data->arc.endAngle = 2 * M_PI; break;
    case kText:
        data->text.height = 1;
        data->text.widthFactor = 1;
        if (!drawing->styles.empty()) data->text.style = drawing->styles.front().entry.handle;
        break;
    case kAttrib:
    case kAttDef:
        data->attrib.height = 1;
        data->attrib.widthFactor = 1;
        if (!drawing->styles.empty()) data->attrib.style = drawing->styles.front().entry.handle;
        break;
    case kMText:
        data->mtext.height = 1;
        data->mtext.xAxis[0] = 1;
        data->mtext.attachment = 1;
        data->mtext.direction = 1;
        if (!drawing->styles.empty()) data->mtext.style = drawing->styles.front().entry.handle;
        break;
    case kInsert:
        data->insert.xScale = data->insert.yScale = data->insert.zScale = 1;
        data->insert.columns = data->insert.rows = 1;
        break;
    case kPolyline: break;
    case kFace3D: break;
    case kSpline: data->spline.degree = 3; break;
    default: return Fail(kErrBadKind, std::to_string(kind));
    }
    return 1;
}

std::int16_t NewHandle(Drawing* drawing, Handle* handle)
{
    if (!drawing || !handle) return Fail(kErrNoDrawing);
    *handle = ToHandle(drawing->Take());
    return 1;
}

std::int16_t BlockHandleByName(Drawing* drawing, const char* name, Handle* handle)
{
    if (handle) *handle = ToHandle(0);
    if (!drawing || !name || !handle) return Fail(kErrNoDrawing);
    BlockRecord* b = drawing->BlockByName(name);
    if (!b) return Fail(kErrBadName, name);
    *handle = b->entry.handle;
    return 1;
}

EntityList* BlockEntities(Drawing* drawing, const Handle& block)
{
    if (!drawing) {
        Fail(kErrNoDrawing);
        return nullptr;
    }
    BlockRecord* b = drawing->BlockByHandle(HandleValue(block));
    if (!b) {
        Fail(kErrBadHandle);
        return nullptr;
    }
    return &b->list;
}

std::int32_t BlockEntityCount(Drawing* drawing, const Handle& block)
{
    if (!drawing) return 0;
    BlockRecord* b = drawing->BlockByHandle(HandleValue(block));
    if (!b) return 0;
    const auto n = static_cast<std::int32_t>(b->list.items.size());
    return b->list.space ? n : n + 1;
}

namespace {

bool OwnList(Drawing* d, EntityList* list)
{
    if (!d || !list) return false;
    for (auto& b : d->blocks)
        if (&b->list == list) return true;
    return false;
}

std::int16_t AddTo(Drawing* d, EntityList* list, std::size_t at, const EntityHeader* header, const EntityData* data)
{
    if (!header || !data) return Fail(kErrBadKind);
    const std::int16_t k = header->type;
    const bool modelled = DataSizeOf(k, *data) > 0 || k == kEndBlock || k == kSeqEnd;
    if (!modelled) return Fail(kErrBadKind, std::to_string(k));
    const std::uint64_t h = HandleValue(header->handle);
    if (h == 0 || h >= d->nextHandle) return Fail(kErrBadHandle, "not a handle of the drawing");
    if (!d->placed.insert(h).second) return Fail(kErrBadHandle, "handle in use");
    auto e = std::make_unique<StoredEntity>();
    e->header = *header;
    e->header.owner = list->block->entry.handle;
    if (list == &d->paperSpace->list)
        e->header.flags |= kEntityPaperSpace;
    else if (list == &d->modelSpace->list)
        e->header.flags &= static_cast<std::uint8_t>(~kEntityPaperSpace);
    e->SetData(k, *data);
    list->items.insert(list->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
    return 1;
}

}  // namespace

std::int16_t RewindList(Drawing* drawing, EntityList* list)
{
    if (!OwnList(drawing, list)) return Fail(kErrBadList);
    list->cursor = 0;
    return 1;
}

std::int16_t NextEntity(Drawing* drawing, EntityList* list, EntityHeader* header, EntityData* data)
{
    if (!OwnList(drawing, list)) return Fail(kErrBadList);
    if (list->cursor >= list->items.size()) return Fail(kErrEndOfList);
    const StoredEntity& e = *list->items[list->cursor++];
    if (header) *header = e.header;
    if (data) e.GetData(*data);
    return 1;
}

std::int16_t AppendEntity(Drawing* drawing, EntityList* list, const EntityHeader* header, const EntityData* data)
{
    if (!OwnList(drawing, list)) return Fail(kErrBadList);
    return AddTo(drawing, list, list->items.size(), header, data);
}

std::int16_t InsertEntityAfter(Drawing* drawing, EntityList* list, const Handle& after, const EntityHeader* header,
                               const EntityData* data)
{
    if (!OwnList(drawing, list)) return Fail(kErrBadList);
    const std::uint64_t h = HandleValue(after);
    for (std::size_t i = 0; i < list->items.size(); ++i)
        if (HandleValue(list->items[i]->header.handle) == h) return AddTo(drawing, list, i + 1, header, data);
    return Fail(kErrBadHandle, "no entity of that handle in the list");
}

// ---- variable data --------------------------------------------------------------------------------

struct DataReader {
    const DataBlock* block;
    std::size_t at = 0;
};

DataReader* OpenData(Drawing* drawing, std::uint64_t reference)
{
    if (!drawing || reference == 0 || reference > drawing->data.size()) {
        Fail(kErrNoData);
        return nullptr;
    }
    return new DataReader{&drawing->data[reference - 1]};
}

std::int16_t ReadReal(DataReader* reader, double* value)
{
    if (!reader || reader->at >= reader->block->reals.size()) return Fail(kErrEndOfList);
    if (value) *value = reader->block->reals[reader->at];
    ++reader->at;
    return 1;
}

std::int16_t ReadTextChunk(DataReader* reader, char* buffer, std::size_t size)
{
    if (!reader || !buffer || size < 2) return Fail(kErrNoData);
    const std::string& t = reader->block->text;
    if (reader->at >= t.size()) {
        buffer[0] = '\0';
        return Fail(kErrEndOfList);
    }
    std::size_t n = std::min<std::size_t>({size - 1, 256, t.size() - reader->at});
    if (reader->at + n < t.size())
        while (n > 1 && (static_cast<unsigned char>(t[reader->at + n]) & 0xC0) == 0x80) --n;
    HookCopy(buffer, t.data() + reader->at, static_cast<std::uint32_t>(n));
    buffer[n] = '\0';
    reader->at += n;
    return 1;
}

void CloseData(DataReader* reader) { delete reader; }

std::uint64_t StoreReals(Drawing* drawing, const double* values, std::size_t count)
{
    if (!drawing) return 0;
    DataBlock b;
    if (values && count) b.reals.assign(values, values + count);
    drawing->data.push_back(std::move(b));
    return drawing->data.size();
}

std::uint64_t StoreText(Drawing* drawing, const char* text)
{
    if (!drawing) return 0;
    DataBlock b;
    if (text) b.text = text;
    drawing->data.push_back(std::move(b));
    return drawing->data.size();
}

// ---- tables ---------------------------------------------------------------------------------------

namespace {

std::size_t TableIndex(Table t) { return static_cast<std::size_t>(t); }

bool IsSpecialLinetype(const LinetypeRecord& r) { return SameName(r.entry.name, "BYBLOCK") || SameName(r.entry.name, "BYLAYER"); }

}  // namespace

std::int16_t EntryDefaults(Drawing* drawing, LayerEntry* entry)
{
    if (!drawing || !entry) return Fail(kErrNoDrawing);
    std::memset(entry, 0, sizeof *entry);
    entry->colour = 7;
    entry->lineweight = -3;
    entry->plot = 1;
    for (const LinetypeRecord& r : drawing->linetypes)
        if (!IsSpecialLinetype(r)) {
            entry->linetype = r.entry.handle;
            break;
        }
    return 1;
}

std::int16_t EntryDefaults(Drawing* drawing, LinetypeEntry* entry)
{
    if (!drawing || !entry) return Fail(kErrNoDrawing);
    std::memset(entry, 0, sizeof *entry);
    entry->alignment = 'A';
    return 1;
}

std::int16_t EntryDefaults(Drawing* drawing, TextStyleEntry* entry)
{
    if (!drawing || !entry) return Fail(kErrNoDrawing);
    std::memset(entry, 0, sizeof *entry);
    entry->widthFactor = 1;
    entry->lastHeight = 0.2;
    return 1;
}

std::int16_t EntryDefaults(Drawing* drawing, BlockHeaderEntry* entry)
{
    if (!drawing || !entry) return Fail(kErrNoDrawing);
    std::memset(entry, 0, sizeof *entry);
    entry->insertUnits = -1;
    return 1;
}

std::int16_t RewindTable(Drawing* drawing, Table table)
{
    if (!drawing) return Fail(kErrNoDrawing);
    drawing->tableCursor[TableIndex(table)] = 0;
    // The linetype walk passes over BYBLOCK and BYLAYER.
    return 1;
}

std::int32_t TableCount(Drawing* drawing, Table table)
{
    if (!drawing) return 0;
    switch (table) {
    case Table::Layers: return static_cast<std::int32_t>(drawing->layers.size());
    case Table::Linetypes: {
        std::int32_t n = 0;
        for (const LinetypeRecord& r : drawing->linetypes) n += !IsSpecialLinetype(r);
        return n;
    }
    case Table::TextStyles: return static_cast<std::int32_t>(drawing->styles.size());
    case Table::Blocks: return static_cast<std::int32_t>(drawing->blocks.size());
    }
    return 0;
}

std::int16_t NextEntry(Drawing* drawing, LayerEntry* entry)
{
    if (!drawing || !entry) return Fail(kErrNoDrawing);
    std::size_t& c = drawing->tableCursor[TableIndex(Table::Layers)];
    if (c >= drawing->layers.size()) return Fail(kErrEndOfList);
    *entry = drawing->layers[c++].entry;
    return 1;
}

std::int16_t NextEntry(Drawing* drawing, LinetypeEntry* entry)
{
    if (!drawing || !entry) return Fail(kErrNoDrawing);
    std::size_t& c = drawing->tableCursor[TableIndex(Table::Linetypes)];
    while (c < drawing->linetypes.size() && IsSpecialLinetype(drawing->linetypes[c])) ++c;
    if (c >= drawing->linetypes.size()) return Fail(kErrEndOfList);
    *entry = drawing->linetypes[c++].entry;
    return 1;
}

std::int16_t NextEntry(Drawing* drawing, TextStyleEntry* entry)
{
    if (!drawing || !entry) return Fail(kErrNoDrawing);
    std::size_t& c = drawing->tableCursor[TableIndex(Table::TextStyles)];
    if (c >= drawing->styles.size()) return Fail(kErrEndOfList);
    *entry = drawing->styles[c++].entry;
    return 1;
}

std::int16_t NextEntry(Drawing* drawing, BlockHeaderEntry* entry)
{
    if (!drawing || !entry) return Fail(kErrNoDrawing);
    std::size_t& c = drawing->tableCursor[TableIndex(Table::Blocks)];
    if (c >= drawing->blocks.size()) return Fail(kErrEndOfList);
    *entry = drawing->blocks[c++]->entry;
    return 1;
}

std::int16_t EntryByHandle(Drawing* drawing, const Handle& handle, LayerEntry* entry)
{
    if (!drawing || !entry) return Fail(kErrNoDrawing);
    LayerRecord* r = drawing->LayerByHandle(HandleValue(handle));
    if (!r) return Fail(kErrBadHandle);
    *entry = r->entry;
    return 1;
}

std::int16_t EntryByHandle(Drawing* drawing, const Handle& handle, LinetypeEntry* entry)
{
    if (!drawing || !entry) return Fail(kErrNoDrawing);
    LinetypeRecord* r = drawing->LinetypeByHandle(HandleValue(handle));
    if (!r) return Fail(kErrBadHandle);
    *entry = r->entry;
    return 1;
}

std::int16_t EntryByHandle(Drawing* drawing, const Handle& handle, TextStyleEntry* entry)
{
    if (!drawing || !entry) return Fail(kErrNoDrawing);
    StyleRecord* r = drawing->StyleByHandle(HandleValue(handle));
    if (!r) return Fail(kErrBadHandle);
    *entry = r->entry;
    return 1;
}

std::int16_t EntryByHandle(Drawing* drawing, const Handle& handle, BlockHeaderEntry* entry)
{
    if (!drawing || !entry) return Fail(kErrNoDrawing);
    BlockRecord* r = drawing->BlockByHandle(HandleValue(handle));
    if (!r) return Fail(kErrBadHandle);
    *entry = r->entry;
    return 1;
}

std::int16_t HandleByName(Drawing* drawing, Table table, const char* name, Handle* handle)
{
    if (handle) *handle = ToHandle(0);
    if (!drawing || !name || !handle) return Fail(kErrNoDrawing);
    const Handle* found = nullptr;
    switch (table) {
    case Table::Layers:
        if (LayerRecord* r = drawing->LayerByName(name)) found = &r->entry.handle;
        break;
    case Table::Linetypes:
        if (LinetypeRecord* r = drawing->LinetypeByName(name)) found = &r->entry.handle;
        break;
    case Table::TextStyles:
        if (StyleRecord* r = drawing->StyleByName(name)) found = &r->entry.handle;
        break;
    case Table::Blocks:
        if (BlockRecord* r = drawing->BlockByName(name)) found = &r->entry.handle;
        break;
    }
    if (!found) return Fail(kErrBadName, name);
    *handle = *found;
    return 1;
}

namespace {

// A new entry's name and handle: a name of its own (ignoring case), a handle NewHandle gave and no
// other object holds.
std::int16_t CheckNew(Drawing* d, const char* name, const Handle& handle, bool taken)
{
    if (!name[0]) return Fail(kErrBadName, "empty name");
    for (const char* p = name; *p; ++p)
        if (static_cast<unsigned char>(*p) < 32) return Fail(kErrBadName, "control character in a name");
    if (taken) return Fail(kErrNameExists, name);
    const std::uint64_t h = HandleValue(handle);
    if (h == 0 || h >= d->nextHandle) return Fail(kErrBadHandle, "not a handle of the drawing");
    if (d->LayerByHandle(h) || d->LinetypeByHandle(h) || d->StyleByHandle(h) || d->BlockByHandle(h))
        return Fail(kErrBadHandle, "handle in use");
    return 1;
}

}  // namespace

std::int16_t AddEntry(Drawing* drawing, const LayerEntry* entry)
{
    if (!drawing || !entry) return Fail(kErrNoDrawing);
    LayerRecord r;
    r.entry = *entry;
    r.entry.name[sizeof r.entry.name - 1] = '\0';
    if (!CheckNew(drawing, r.entry.name, r.entry.handle, drawing->LayerByName(r.entry.name) != nullptr)) return 0;
    drawing->layers.push_back(r);
    return 1;
}

std::int16_t AddEntry(Drawing* drawing, const LinetypeEntry* entry)
{
    if (!drawing || !entry) return Fail(kErrNoDrawing);
    LinetypeRecord r;
    r.entry = *entry;
    r.entry.name[sizeof r.entry.name - 1] = '\0';
    r.entry.description[sizeof r.entry.description - 1] = '\0';
    if (IsSpecialLinetype(r)) return Fail(kErrBadName, r.entry.name);
    if (!CheckNew(drawing, r.entry.name, r.entry.handle, drawing->LinetypeByName(r.entry.name) != nullptr)) return 0;
    r.entry.dashCount = std::clamp<std::int16_t>(r.entry.dashCount, 0, 12);
    r.dashes.assign(r.entry.dashes, r.entry.dashes + r.entry.dashCount);
    drawing->linetypes.push_back(r);
    return 1;
}

std::int16_t AddEntry(Drawing* drawing, const TextStyleEntry* entry)
{
    if (!drawing || !entry) return Fail(kErrNoDrawing);
    StyleRecord r;
    r.entry = *entry;
    r.entry.name[sizeof r.entry.name - 1] = '\0';
    r.entry.font[sizeof r.entry.font - 1] = '\0';
    r.entry.bigFont[sizeof r.entry.bigFont - 1] = '\0';
    if (!CheckNew(drawing, r.entry.name, r.entry.handle, drawing->StyleByName(r.entry.name) != nullptr)) return 0;
    drawing->styles.push_back(r);
    return 1;
}

std::int16_t AddEntry(Drawing* drawing, const BlockHeaderEntry* entry)
{
    if (!drawing || !entry) return Fail(kErrNoDrawing);
    BlockHeaderEntry e = *entry;
    e.name[sizeof e.name - 1] = '\0';
    if (e.name[0] == '*') return Fail(kErrBadName, e.name);
    if (!CheckNew(drawing, e.name, e.handle, drawing->BlockByName(e.name) != nullptr)) return 0;
    BlockRecord* b = drawing->MakeBlock(e.name, HandleValue(e.handle), false);
    e.entities = &b->list;
    b->entry = e;
    drawing->OrderBlocks();
    return 1;
}

}  // namespace dwg

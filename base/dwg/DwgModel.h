#pragma once
// The drawing in memory, inside the library: its tables, blocks and entity lists, the variable data
// of its entities, and the content of a read file that the model does not interpret (kept raw).
#include "base/dwg/DwgToolkit.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace dwg {

// One group of a DXF file: its code and its value as text (UTF-8).
struct Tag {
    int code;
    std::string value;
};
using RawTags = std::vector<Tag>;

// Version families: what raw content may be written back into.
enum class Family { R12, R13, Later };
Family FamilyOf(const std::string& acadver);

struct StoredEntity {
    EntityHeader header{};
    // The leading bytes of the kind's data (EntityData), as far as they are used.
    std::unique_ptr<unsigned char[]> data;
    std::uint32_t size = 0;
    // Kinds the model does not interpret: the DXF name and the groups after the handle and owner.
    std::string rawName;
    std::unique_ptr<RawTags> raw;

    void SetData(std::int16_t kind, const EntityData& source);
    void GetData(EntityData& out) const;
};

struct BlockRecord;

struct EntityList {
    std::vector<std::unique_ptr<StoredEntity>> items;
    std::size_t cursor = 0;
    BlockRecord* block = nullptr;
    bool space = false;
};

struct BlockRecord {
    BlockHeaderEntry entry{};
    EntityList list;
    // The handles of the BLOCK and ENDBLK entities a space is written with (R13 and later).
    std::uint64_t beginHandle = 0;
    std::uint64_t endHandle = 0;
    // The layout object the record points at (kept from a read file).
    std::uint64_t layout = 0;
};

struct LayerRecord {
    LayerEntry entry{};
};
struct LinetypeRecord {
    LinetypeEntry entry{};
    std::vector<double> dashes;  // all of them (the entry shows at most 12)
};
struct StyleRecord {
    TextStyleEntry entry{};
};

// A table the model keeps raw (VPORT, VIEW, UCS, APPID, DIMSTYLE): its head and entries.
struct RawTable {
    std::string name;
    RawTags head;
    std::vector<RawTags> entries;
};

struct DataBlock {
    std::vector<double> reals;
    std::string text;
};

struct Drawing {
    std::string acadver = "AC1015";
    std::string codepage = "ANSI_1252";
    HeaderVars vars{};
    std::uint64_t currentLinetype = 0;  // $CELTYPE
    std::uint64_t nextHandle = 1;
    std::unordered_set<std::uint64_t> used;
    // The handles of the entities in the lists (each in one list at most).
    std::unordered_set<std::uint64_t> placed;

    std::vector<LayerRecord> layers;
    std::vector<LinetypeRecord> linetypes;  // BYBLOCK, BYLAYER first; CONTINUOUS next
    std::vector<StyleRecord> styles;
    std::vector<std::unique_ptr<BlockRecord>> blocks;  // the two spaces last
    std::uint64_t tableHandles[9] = {};                // the table objects' own handles (R13 and later)
    std::size_t tableCursor[4] = {};

    std::vector<DataBlock> data;

    // Raw content of a read file.
    Family rawFamily = Family::R13;
    bool hasRaw = false;
    std::vector<std::pair<std::string, RawTags>> rawHeader;
    RawTags rawClasses;
    std::vector<RawTable> rawTables;
    RawTags rawObjects;
    bool hasRawObjects = false;

    BlockRecord* modelSpace = nullptr;
    BlockRecord* paperSpace = nullptr;

    std::uint64_t Take();
    bool Claim(std::uint64_t handle);
    BlockRecord* MakeBlock(const char* name, std::uint64_t handle, bool space);
    void MakeDefaults();
    // Puts the two spaces at the end of the block table.
    void OrderBlocks();

    LayerRecord* LayerByHandle(std::uint64_t h);
    LinetypeRecord* LinetypeByHandle(std::uint64_t h);
    StyleRecord* StyleByHandle(std::uint64_t h);
    BlockRecord* BlockByHandle(std::uint64_t h);
    LayerRecord* LayerByName(std::string_view name);
    LinetypeRecord* LinetypeByName(std::string_view name);
    StyleRecord* StyleByName(std::string_view name);
    BlockRecord* BlockByName(std::string_view name);
};

bool SameName(std::string_view a, std::string_view b);
std::uint32_t DataSizeOf(std::int16_t kind, const EntityData& data);
void CopyText(char* destination, std::size_t size, std::string_view text);

// Library state.
struct Library {
    bool started = false;
    bool bufferSetUp = false;
    bool readAllSetUp = false;
    std::int16_t error = 0;
    std::string detail;
    bool stop = false;
    ProgressHook load = nullptr;
    ProgressHook section = nullptr;
    ProgressHook save = nullptr;
    std::string warnings;
};
Library& Lib();
std::int16_t Fail(std::int16_t error, std::string detail = std::string());

// The type of a group code's value (binary files store each type in its own form).
enum class ValueType { Text, Real, Int16, Int32, Int64, Bool, Bytes };
ValueType TypeOfCode(int code);

// Reading and writing (DxfReader.cpp, DxfWriter.cpp).
std::unique_ptr<Drawing> ReadDXF(const char* path, bool keepRaw);
bool WriteDXF(Drawing& d, const std::string& path, bool binary, const std::string& acadver, int decimals);

// Text (DwgText.cpp): file bytes of a code page to UTF-8 with \U+XXXX and caret escapes decoded,
// and UTF-8 to ANSI_1252 bytes with \U+XXXX for the rest and control characters caret-encoded.
std::string DecodeText(std::string_view bytes, const std::string& codepage, bool utf8);
std::string EncodeText(std::string_view utf8);

}  // namespace dwg

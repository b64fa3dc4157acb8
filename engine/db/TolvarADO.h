#pragma once
// Row bindings: where each column of a view lives in a row held in memory (a row structure, a
// caller's buffer of rows, or the field storage of a survey packet), and tADO, the service that
// builds bindings, moves rows between a record set and the bound storage and converts reals
// between SI units in memory and the units the project database stores them in.
//
// A column is addressed in the record set by its ordinal, the position of the column's name in
// the definition of the view's table; reads and writes both use it. A view field whose name the
// table does not hold is not bound, and the binding operation answers 0.
#include "engine/base/tString.h"
#include "engine/db/tContextUser.h"
#include "platform/com/ComBase.h"
#include "engine/records/tSurveyFieldTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

class KodrinDatabase;
class KodrinRecordset;
class tSurveyPacket;
class tSurveyPacketDefn;
class tTolvarWorldTransformer;
class tCOMLengthConverter;
class tCOMAngleConverter;
namespace ado {
class Field;
class Recordset;
}

struct tBindingColumn {
    std::int32_t ordinal = 0;     // column of the record set
    std::ptrdiff_t offset = 0;    // from the row base (or the start of a row of a buffer)
    std::uint32_t size = 0;       // bytes of storage
};

struct tBindingType {
    tSurveyFieldTypes type = sftNone;
    std::int32_t fieldIndex = -1;   // field of the view's definition; -1 for list bindings
    std::int32_t reserved = 0;
    std::int32_t indirect = 0;      // the storage holds a pointer to a tString or tByteBuffer
};

struct tBinding {
    std::vector<tBindingColumn> columns;
    std::vector<tBindingType> types;
    std::uint32_t rowSize = 0;
    unsigned char* rowBase = nullptr;
    // The columns converted between the database's units and SI, with the types and indirect
    // flags they were decided for: each binding keeps its own, so sets read in turn (a merge walk)
    // do not decide again at every row.
    mutable std::vector<tBindingType> unitKey;
    mutable std::vector<int> unitColumns;
    // Decided with unitColumns, by column: the storage kind of its type, and the unit class of a
    // real's type (UnitClassOf; 0 for a column without a database unit).
    mutable std::vector<std::uint8_t> columnKinds;
    mutable std::vector<std::uint32_t> columnUnitClass;
    // Decided with them: the columns tADO::WriteRow writes, in their order, with what it needs of
    // each (the columns of no kind it writes left out), so that a row's write does not decide
    // again column by column.
    struct WriteStep {
        std::int32_t column;
        std::uint32_t unitClass;   // as columnUnitClass
        std::uint8_t kind;         // tBindingKind
        std::uint8_t indirect;
        std::uint8_t recordID;     // the leading record identifier, left out unless every column is written
    };
    mutable std::vector<WriteStep> writeSteps;
    // A new row's nulls as tADO::SetNulls worked them out, for the columns' places, the number of
    // columns and the types' defaults they were made with (nullsChange: FieldTypeDefaultsChange()
    // then, 0 for none; taken again when the types are decided again): the bytes of the columns
    // held in the row, in runs copied from one image, and the columns set one by one (texts and
    // bytes held elsewhere).
    struct NullRun {
        std::ptrdiff_t offset;
        std::uint32_t from;   // in nullImage
        std::uint32_t size;
    };
    mutable std::vector<NullRun> nullRuns;
    mutable std::vector<unsigned char> nullImage;
    mutable std::vector<int> nullByColumn;
    mutable std::vector<std::pair<std::ptrdiff_t, std::uint32_t>> nullPlaces;   // each column's offset and size
    mutable std::uint64_t nullsChange = 0;
    mutable bool nullsOverlap = false;   // columns share storage: set one by one, in their order

    void ClearColumns() { columns.clear(); }
    void ClearTypes() { types.clear(); }
    void Clear();
    int Count() const { return static_cast<int>(columns.size()); }

    // Row base plus the column's offset; for an indirect column the pointer stored there.
    void* Address(int i) const { return Address(i, rowBase); }
    void* Address(int i, void* rowStart) const
    {
        const tBindingColumn& c = columns[static_cast<std::size_t>(i)];
        unsigned char* at = static_cast<unsigned char*>(rowStart) + c.offset;
        if (!types[static_cast<std::size_t>(i)].indirect) return at;
        void* p;
        std::memcpy(&p, at, sizeof p);
        return p;
    }
};

// One column of a list binding.
struct tQueryBindingInfo {
    std::int32_t type;      // tSurveyFieldTypes
    std::int32_t ordinal;
    std::int32_t offset;
    std::int32_t unused;
};

// The storage kinds a binding knows, from a survey field type's storage flags.
enum tBindingKind : int { bkNone, bkDouble, bkSingle, bkLong, bkShort, bkByte, bkBoolean, bkString, bkBinary };
tBindingKind BindingKindOf(tSurveyFieldTypes type);

// The unit class flags of a survey field type that decide its conversion between SI and the
// database's units (distance, grid east and north, heights, angles, latitudes and longitudes,
// coordinate lengths, angles kept in degrees).
std::uint32_t UnitClassOf(tSurveyFieldTypes type);

class tADO : public tMasterContextUser {
public:
    tADO();
    ~tADO() override;

    // Binds the view's columns to the addresses that follow, one per field of the view's
    // definition in definition order, ended by a null address. Answers 1 when every named field
    // of the view is a column of its table, else 0 (the unknown fields are left unbound).
    int MakeBinding(tBinding& binding, long viewID, ...);
    // The same with offsets in a row of a caller's buffer, ended by -1; no row base.
    int MakeMultiRowBinding(tBinding& binding, long viewID, ...);
    // One column per entry: ordinal, offset and type from the entry.
    void MakeMultiRowBinding(tBinding& binding, int count, const tQueryBindingInfo* info);
    // Binds the view over the packet's own field storage. Answers as MakeBinding.
    int MakePacketBinding(tBinding& binding, long viewID, tSurveyPacket& packet);
    void ReleasePacketBinding(tBinding& binding, tSurveyPacket& packet);

    // Reads up to maxRows rows from the current position into the buffer, one every stride
    // bytes; answers the number read (0 on an error).
    int GetMultiRows(KodrinRecordset& rs, const tBinding& binding, void* buffer, unsigned stride, int maxRows);

    // Copies the current row into the bound storage, then converts its reals to SI. Answers S_OK
    // or the code of the error that ended the read.
    HRESULT ReadRow(KodrinRecordset& rs, tBinding& binding);
    // Copies the bound storage into the current row (the caller then calls Update). With
    // allColumns 0 the leading record identifier is not written and, on an existing row, only
    // the columns whose values changed are. Answers S_OK or the code of the refused write.
    // `image`, when given, is the row image the binding's row was just assigned from (an undone
    // edit's): its whole-number fields marked null are written as nulls, and a whole number it
    // holds as 0 without the mark leaves a stored null as it is.
    HRESULT WriteRow(KodrinRecordset& rs, const tBinding& binding, int allColumns,
                     const tSurveyPacket* image = nullptr);
    // Inserts the bound row into the view's table with every column, the record identifier
    // included (a deleted row coming back). Answers S_OK or the code of the refused write.
    // `image`, when given, is the row image the binding's row was assigned from (a row given back
    // by an undo): its whole-number fields marked null are inserted as nulls.
    HRESULT InsertRow(KodrinDatabase& database, long viewID, const tBinding& binding,
                      const tSurveyPacket* image = nullptr);
    // Sets the first count columns of the row to the null values of their kinds.
    void SetNulls(const tBinding& binding, void* rowStart, int count);
    // Copies every bound column into the packet field its type entry names.
    void RowToPacket(const tBinding& binding, tSurveyPacket& packet);
    // Marks in a packet of the current row of the set, as RowToPacket copied it, the whole
    // numbers stored as nulls and the texts stored empty: the packet then writes the row back as
    // it is stored (the row holds 0 and an empty text for both).
    void MarkStoredNulls(KodrinRecordset& rs, const tBinding& binding, tSurveyPacket& packet);
    // The record identifier of the bound row: the 32-bit value of column 0.
    long RecordID(const tBinding& binding);

    // Conversions in place between SI and the database unit of the type. A conversion that cannot
    // be made (no converter component, a unit it does not know) raises _com_error and leaves the
    // value as it was: a value is never written or read unconverted.
    // Whether values of the type are stored in a database unit (converted by the two below).
    static bool HasDatabaseUnit(tSurveyFieldTypes type);
    void SIToDB(tSurveyFieldTypes type, double& value);
    // SIToDB for a type whose unit class (UnitClassOf) the caller already knows.
    void SIToDB(tSurveyFieldTypes type, std::uint32_t unitClass, double& value);
    void DBToSI(tSurveyFieldTypes type, double& value);
    // The transformer grid coordinates are written through (none: the project's); answers the
    // previous one. Not owned.
    const tTolvarWorldTransformer* SIToDBTransformer(const tTolvarWorldTransformer* transformer);

private:
    int BuildViewBinding(tBinding& binding, long viewID);
    // The project's transformer, asked for once for the values converted together (it stands
    // while they are).
    struct ProjectionOnce {
        bool asked = false;
        const tTolvarWorldTransformer* transformer = nullptr;
    };
    void ConvertRowToSI(const tBinding& binding, void* rowStart, const std::vector<int>& unitColumns);
    void ConvertRowToSI(const tBinding& binding, void* rowStart, const std::vector<int>& unitColumns, ProjectionOnce& projection);
    // ConvertRowToSI over `rows` rows of a buffer, `stride` bytes apart, a column at a time (each
    // value converted as ConvertRowToSI converts it).
    void ConvertRowsToSI(const tBinding& binding, unsigned char* base, unsigned stride, int rows, const std::vector<int>& unitColumns);
    // Column i of one row, as ConvertRowToSI converts it.
    void ConvertColumnToSI(const tBinding& binding, int i, void* rowStart, ProjectionOnce& projection);
    // DBToSI for a type of a known unit class (UnitClassOf).
    void DBToSI(tSurveyFieldTypes type, std::uint32_t unitClass, ProjectionOnce& projection, double& value);
    // The columns of the binding whose reals are stored in a database unit (those
    // ConvertRowToSI converts), decided once for the binding's types rather than once a value.
    const std::vector<int>& UnitColumns(const tBinding& binding);
    // Works out, once for the binding's types, each column's kind and unit class
    // (binding.columnKinds, binding.columnUnitClass) and the columns UnitColumns answers.
    void DecideColumns(const tBinding& binding);
    // Whether binding.nullRuns and the rest hold the nulls of the first count columns as the
    // binding and the types' defaults stand, working them out again where they do not; false when
    // the columns' storage overlaps (they are then set one by one, in their order).
    bool NullsKept(const tBinding& binding, int count);
    bool StoredReadsAs(const ado::Field& field, tSurveyFieldTypes type, double value);
    // ReadRow's copy of the current row, all its values peeked at once; false, with nothing
    // stored, where the row is read field by field instead.
    bool ReadCurrentRow(const ado::Recordset& rs, const tBinding& binding);
    bool ConvertLength(int from, double& value, int to);
    bool ConvertAngle(int from, double& value, int to);

    const tTolvarWorldTransformer* transformer_ = nullptr;
    tCOMLengthConverter* lengthConverter_ = nullptr;
    tCOMAngleConverter* angleConverter_ = nullptr;

public:
    // For a reader or writer of many rows: how every value of the unit class (UnitClassOf) that is
    // not null turns between SI and the database's unit while the database's units and the
    // project's system stay as they are now. True with the factor where each value becomes itself
    // times it (1: kept as it is; -1: negated), as SIToDB (toDatabase) or DBToSI turns it; false
    // where each value is converted on its own.
    bool UnitFactor(std::uint32_t unitClass, bool toDatabase, double& factor);
};

// The units in which the open project's database stores lengths and angles, read from its
// Database Setting table on first use ("Coord units", "Height units", "Dist units", "Angle
// units"); a missing setting takes the display settings' unit and is written back.
class tDBSettings {
public:
    static tDBSettings* Instance();
    static void Delete();
    void Load();

    int heightUnits = 0;       // tLengthUnits
    int distanceUnits = 0;     // tLengthUnits
    int coordinateUnits = 0;   // tLengthUnits
    int angleUnits = 1;        // the converter component's angle unit (1 degrees)

    // Where the four settings are read and written: the Database Setting table of the open
    // project.
    class Store {
    public:
        virtual ~Store() = default;
        // 1 and the value when the setting exists and is a whole number, else 0.
        virtual int Get(int section, const tString& name, long& value) = 0;
        virtual int Put(int section, const tString& name, long value) = 0;
    };

private:
    static tDBSettings*& TheInstance();
    bool fromProject_ = false;
};

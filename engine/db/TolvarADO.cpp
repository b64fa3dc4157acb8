#include "engine/db/TolvarADO.h"

#include "engine/access/tAccessContext.h"
#include "engine/access/tSettingsTable.h"

#include "engine/base/tByteBuffer.h"
#include "engine/base/tValueTypes.h"
#include "engine/base/tVariant.h"
#include "engine/comconvert/tCOMAngleConverter.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/db/tddbase.h"
#include "engine/db/tdserver.h"
#include "engine/db/tTableQuery.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/schema/tSchema.h"
#include "engine/units/SurveyFieldTypeTable.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/ado/Ado.h"
#include "platform/win/CodePage.h"

#include <array>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

constexpr const char* kTolvarADOModule = "TolvarADO";
constexpr double kTolvarRadToDeg = 57.29577951308232;
constexpr double kTolvarDegToRad = 0.017453292519943295;
constexpr double kTolvarHalfPi = 1.5707963267948966;
constexpr double kTolvarTwoPi = 6.283185307179586;

// Unit class bits.
enum : std::uint32_t {
    ucDistance = 0x1,
    ucGridEast = 0x2,
    ucGridNorth = 0x4,
    ucHeight = 0x8,
    ucAngle = 0x10,
    ucAngleFromOtherAxis = 0x20,
    ucLatitude = 0x40,
    ucLongitude = 0x80,
    ucCoordinateLength = 0x40000,
    ucHeightDifference = 0x80000,
    ucAngleInDegrees = 0x1000000,
};

double TolvarWrapAngle(double a)
{
    a = std::fmod(a, kTolvarTwoPi);
    if (a < 0) a += kTolvarTwoPi;
    return a;
}

bool TolvarIntegerOf(const VARIANT& v, long& out)
{
    switch (v.vt) {
    case VT_I2: out = v.iVal; return true;
    case VT_I4: out = v.lVal; return true;
    case VT_I1: out = static_cast<signed char>(v.cVal); return true;
    case VT_UI1: out = v.bVal; return true;
    case VT_UI2: out = v.uiVal; return true;
    case VT_UI4: out = static_cast<long>(v.ulVal); return true;
    case VT_I8: out = static_cast<long>(v.llVal); return true;
    case VT_INT: out = v.intVal; return true;
    default: return false;
    }
}

// Stores text in a column's fixed buffer, cut to fit before a character rather than inside one.
void TolvarStoreText(const tBindingColumn& c, void* at, std::string_view s)
{
    if (c.size == 0) return;
    std::size_t n = s.size();
    if (n > c.size - 1) {
        n = c.size - 1;
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    }
    if (n) std::memcpy(at, s.data(), n);
    static_cast<char*>(at)[n] = 0;
}

// Stores a value read from the record set at the column's storage.
void TolvarStore(const tBindingType& t, const tBindingColumn& c, void* at, const VARIANT& v)
{
    switch (BindingKindOf(t.type)) {
    case bkDouble: {
        double d = v.vt == VT_R8 ? v.dblVal : kNullDouble;
        std::memcpy(at, &d, sizeof d);
        break;
    }
    case bkSingle: {
        float f = tVariant::VToFloat(v);
        std::memcpy(at, &f, sizeof f);
        break;
    }
    case bkLong: {
        std::int32_t l = tVariant::VToLong(v);
        std::memcpy(at, &l, sizeof l);
        break;
    }
    case bkShort: {
        long l = 0;
        TolvarIntegerOf(v, l);
        std::int16_t s = static_cast<std::int16_t>(l);
        std::memcpy(at, &s, sizeof s);
        break;
    }
    case bkByte: {
        long l = 0;
        TolvarIntegerOf(v, l);
        *static_cast<unsigned char*>(at) = static_cast<unsigned char>(l);
        break;
    }
    case bkBoolean: {
        *static_cast<unsigned char*>(at) = tVariant::VToBool(v) ? 1 : 0;
        break;
    }
    case bkString: {
        tString s = tVariant::VToString(v);
        if (t.indirect)
            *static_cast<tString*>(at) = s;
        else
            TolvarStoreText(c, at, std::string_view(s.GetString(), static_cast<std::size_t>(s.GetLength())));
        break;
    }
    case bkBinary: *static_cast<tByteBuffer*>(at) = tVariant::VToBinary(v); break;
    case bkNone: break;
    }
}

// True when every byte is plain ASCII other than zero: UTF-8 without a zero byte, told apart
// without a call for the short texts most columns hold.
inline bool TolvarPlainText(std::string_view s)
{
    for (const char ch : s)
        if (static_cast<unsigned char>(ch) - 1u >= 0x7Fu) return false;
    return true;
}

// Stores the field's current value at the column's storage exactly as TolvarStore stores the
// field's Value(), without the variant for the kinds a row structure holds.
// Stores a value peeked without a variant (see ado::Field::Peek); false when the value must be
// read through its variant.
// Inlined where it is called: the multi-row read calls it for every value.
[[gnu::always_inline]] inline bool TolvarStorePeeked(tBindingKind kind, const tBindingType& t, const tBindingColumn& c, void* at,
                                                     VARTYPE vt, double real, std::int32_t integer, std::string_view text)
{
    if (vt != VT_EMPTY) {
        switch (kind) {
        case bkDouble: {
            double d = vt == VT_R8 ? real : kNullDouble;
            std::memcpy(at, &d, sizeof d);
            return true;
        }
        case bkLong: {
            std::int32_t l = vt == VT_I4 ? integer : 0;
            std::memcpy(at, &l, sizeof l);
            return true;
        }
        case bkShort: {
            std::int16_t s = vt == VT_I4 ? static_cast<std::int16_t>(integer) : 0;
            std::memcpy(at, &s, sizeof s);
            return true;
        }
        case bkByte: *static_cast<unsigned char*>(at) = vt == VT_I4 ? static_cast<unsigned char>(integer) : 0; return true;
        case bkBoolean: *static_cast<unsigned char*>(at) = (vt == VT_BOOL || vt == VT_I4) && integer != 0 ? 1 : 0; return true;
        case bkString:
            // Bytes that are not UTF-8, or hold a zero byte, are read through the variant, which
            // converts them.
            if (vt == VT_BSTR && !TolvarPlainText(text) && (!win::isValidUtf8(text) || text.find('\0') != std::string_view::npos))
                break;
            if (vt != VT_BSTR) text = {};
            if (t.indirect)
                *static_cast<tString*>(at) = tString(text);
            else
                TolvarStoreText(c, at, text);
            return true;
        default: break;
        }
    }
    return false;
}

void TolvarStoreField(const tBindingType& t, const tBindingColumn& c, void* at, const ado::Field& field)
{
    double real = 0;
    std::int32_t integer = 0;
    std::string_view text;
    const VARTYPE vt = field.Peek(real, integer, text);
    if (!TolvarStorePeeked(BindingKindOf(t.type), t, c, at, vt, real, integer, text)) TolvarStore(t, c, at, field.Value());
}

// A value of a row a read peeked: stored without its variant where it can be, else through it.
[[gnu::always_inline]] inline void TolvarStoreRowValue(tBindingKind kind, const tBindingType& t, const tBindingColumn& c,
                                                       void* at, const ado::RowView::Peeked& p, const ado::RowView& view)
{
    if (!TolvarStorePeeked(kind, t, c, at, p.type, p.real, p.integer, p.text)) TolvarStore(t, c, at, view.Value(c.ordinal));
}

std::uint32_t TolvarStorageSize(tBindingKind kind, std::uint32_t textSize)
{
    switch (kind) {
    case bkDouble: return 8;
    case bkSingle: return 4;
    case bkLong: return 4;
    case bkShort: return 2;
    case bkByte:
    case bkBoolean: return 1;
    case bkString: return textSize;
    case bkBinary: return sizeof(tByteBuffer);
    case bkNone: return 0;
    }
    return 0;
}

}  // namespace

// ---- tBinding ------------------------------------------------------------------------------------
void tBinding::Clear()
{
    columns.clear();
    types.clear();
    rowSize = 0;
    rowBase = nullptr;
}

namespace {

tBindingKind BindingKindOfStorage(std::uint32_t s)
{
    if (s & skDouble) return bkDouble;
    if (s & skSingle) return bkSingle;
    if (s & skLong) return bkLong;
    if (s & skShort) return bkShort;
    if (s & skByte) return bkByte;
    if (s & skBoolean) return bkBoolean;
    if (s & skText) return bkString;
    if (s & skBinary) return bkBinary;
    return bkNone;
}

}  // namespace

tBindingKind BindingKindOf(tSurveyFieldTypes type)
{
    // Asked for every value of every row read or written: the kinds of the fixed table of types
    // are worked out once. A number outside the table has no storage kind.
    static const std::array<tBindingKind, kSurveyFieldTypeCount> kinds = [] {
        std::array<tBindingKind, kSurveyFieldTypeCount> k{};
        for (int i = 0; i < kSurveyFieldTypeCount; ++i)
            k[static_cast<std::size_t>(i)] = BindingKindOfStorage(TypeFlags(static_cast<tSurveyFieldTypes>(i)).storage);
        return k;
    }();
    const int i = static_cast<int>(type);
    return i >= 0 && i < kSurveyFieldTypeCount ? kinds[static_cast<std::size_t>(i)] : BindingKindOfStorage(TypeFlags(type).storage);
}

std::uint32_t UnitClassOf(tSurveyFieldTypes type)
{
    constexpr std::uint32_t unitBits = ucDistance | ucGridEast | ucGridNorth | ucHeight | ucAngle |
                                       ucAngleFromOtherAxis | ucLatitude | ucLongitude | ucCoordinateLength |
                                       ucHeightDifference | ucAngleInDegrees;
    return TypeFlags(type).attributes & unitBits;
}

// ---- tADO ----------------------------------------------------------------------------------------
tADO::tADO() = default;

tADO::~tADO()
{
    delete lengthConverter_;
    delete angleConverter_;
}

int tADO::BuildViewBinding(tBinding& binding, long viewID)
{
    binding.Clear();
    const tSchema* schema = tTableQuery::CurrentSchema();
    if (!schema) return 0;
    long v = schema->NormalizeViewID(viewID);
    if (v <= 0 || v >= schema->ViewCount()) return 0;
    const tSurveyPacketDefn* view = schema->View(static_cast<int>(v));
    long t = schema->TableID(v);
    const tSurveyPacketDefn* table = (t > 0 && t < schema->ViewCount()) ? schema->View(static_cast<int>(t)) : view;
    int complete = 1;
    for (int k = 0; k < view->FieldCount(); ++k) {
        tString name = view->FieldName(k);
        if (name.IsEmpty()) continue;
        // A view mostly lists its table's columns in the table's order: that place is tried first.
        int ordinal = -1;
        if (k < table->FieldCount() && std::strcmp(table->FieldName(k).GetString(), name.GetString()) == 0)
            ordinal = k;
        for (int j = 0; ordinal < 0 && j < table->FieldCount(); ++j)
            if (std::strcmp(table->FieldName(j).GetString(), name.GetString()) == 0) ordinal = j;
        if (ordinal < 0) {
            // Not a column of the table: never bound (binding it to column 0 would write the
            // record identifier).
            complete = 0;
            continue;
        }
        tSurveyFieldTypes type = view->SurveyFieldType(k);
        tBindingKind kind = BindingKindOf(type);
        std::uint32_t size = TolvarStorageSize(kind, view->FieldSize(k));
        binding.columns.push_back({ordinal, 0, size});
        binding.types.push_back({type, k, 0, 0});
    }
    return complete;
}

int tADO::MakeBinding(tBinding& binding, long viewID, ...)
{
    int complete = BuildViewBinding(binding, viewID);
    va_list ap;
    va_start(ap, viewID);
    int consumed = 0;
    int bound = 0;
    for (int i = 0; i < binding.Count(); ++i) {
        int k = binding.types[static_cast<std::size_t>(i)].fieldIndex;
        void* address = nullptr;
        while (consumed < k) {
            (void)va_arg(ap, void*);
            ++consumed;
        }
        address = va_arg(ap, void*);
        ++consumed;
        if (!address) break;
        unsigned char* at = static_cast<unsigned char*>(address);
        if (i == 0) binding.rowBase = at;
        tBindingColumn& c = binding.columns[static_cast<std::size_t>(i)];
        c.offset = at - binding.rowBase;
        if (c.offset >= 0) {
            std::uint32_t end = static_cast<std::uint32_t>(c.offset) + c.size;
            if (end > binding.rowSize) binding.rowSize = end;
        }
        ++bound;
    }
    va_end(ap);
    // Columns left without storage by an early end are dropped.
    binding.columns.resize(static_cast<std::size_t>(bound));
    binding.types.resize(static_cast<std::size_t>(bound));
    return complete;
}

int tADO::MakeMultiRowBinding(tBinding& binding, long viewID, ...)
{
    int complete = BuildViewBinding(binding, viewID);
    va_list ap;
    va_start(ap, viewID);
    int consumed = 0;
    int bound = 0;
    for (int i = 0; i < binding.Count(); ++i) {
        int k = binding.types[static_cast<std::size_t>(i)].fieldIndex;
        while (consumed < k) {
            (void)va_arg(ap, long);
            ++consumed;
        }
        long offset = va_arg(ap, long);
        ++consumed;
        if (offset == -1) break;
        binding.columns[static_cast<std::size_t>(i)].offset = offset;
        ++bound;
    }
    va_end(ap);
    binding.columns.resize(static_cast<std::size_t>(bound));
    binding.types.resize(static_cast<std::size_t>(bound));
    binding.rowSize = 0;
    return complete;
}

void tADO::MakeMultiRowBinding(tBinding& binding, int count, const tQueryBindingInfo* info)
{
    binding.Clear();
    for (int i = 0; i < count; ++i) {
        tSurveyFieldTypes type = static_cast<tSurveyFieldTypes>(info[i].type);
        std::uint32_t size = TolvarStorageSize(BindingKindOf(type), 256);
        binding.columns.push_back({info[i].ordinal, info[i].offset, size});
        binding.types.push_back({type, -1, 0, 0});
        std::uint32_t end = static_cast<std::uint32_t>(info[i].offset) + size;
        if (end > binding.rowSize) binding.rowSize = end;
    }
}

int tADO::MakePacketBinding(tBinding& binding, long viewID, tSurveyPacket& packet)
{
    int complete = BuildViewBinding(binding, viewID);
    if (packet.FieldCount() == 0) {
        binding.Clear();
        return 0;
    }
    binding.rowBase = packet.FieldAddress(0);
    for (int i = 0; i < binding.Count(); ++i) {
        tBindingColumn& c = binding.columns[static_cast<std::size_t>(i)];
        tBindingType& t = binding.types[static_cast<std::size_t>(i)];
        int k = t.fieldIndex;
        if (k >= packet.FieldCount()) continue;
        unsigned char* at = packet.FieldAddress(k);
        c.offset = at - binding.rowBase;
        tPacketBase::tFieldType storage = packet.FieldType(k);
        if (storage == tPacketBase::ftStringPointer || storage == tPacketBase::ftByteBuffer) {
            void* held;
            std::memcpy(&held, at, sizeof held);
            if (!held) {
                if (storage == tPacketBase::ftStringPointer)
                    held = new tString;
                else
                    held = new tByteBuffer;
                std::memcpy(at, &held, sizeof held);
            }
            t.indirect = 1;
        }
        if (BindingKindOf(t.type) == bkString) c.size = packet.FieldSize(k);
        if (c.offset >= 0) {
            std::uint32_t end = static_cast<std::uint32_t>(c.offset) + c.size;
            if (end > binding.rowSize) binding.rowSize = end;
        }
    }
    return complete;
}

void tADO::ReleasePacketBinding(tBinding&, tSurveyPacket&) {}

bool tADO::ReadCurrentRow(const ado::Recordset& rs, const tBinding& binding)
{
    // The row's values are peeked in one call, with the columns' kinds decided once for the
    // binding, as the multi-row read stores them; a set in an edit, off a row, or a binding of a
    // column the row does not hold is read field by field instead.
    const std::optional<ado::RowView> view = rs.CurrentRowView();
    if (!view) return false;
    const int count = binding.Count();
    constexpr int kHere = 64;
    if (count > kHere) return false;
    long ordinal[kHere];
    for (int i = 0; i < count; ++i) {
        ordinal[i] = binding.columns[static_cast<std::size_t>(i)].ordinal;
        if (ordinal[i] < 0 || ordinal[i] >= view->Count()) return false;
    }
    DecideColumns(binding);
    ado::RowView::Peeked peeked[kHere];
    view->PeekFields(ordinal, static_cast<std::size_t>(count), peeked);
    for (int i = 0; i < count; ++i) {
        void* at = binding.Address(i);
        if (!at) continue;
        const tBindingColumn& c = binding.columns[static_cast<std::size_t>(i)];
        TolvarStoreRowValue(static_cast<tBindingKind>(binding.columnKinds[static_cast<std::size_t>(i)]),
                            binding.types[static_cast<std::size_t>(i)], c, at, peeked[i], *view);
    }
    return true;
}

HRESULT tADO::ReadRow(KodrinRecordset& rs, tBinding& binding)
{
    try {
        if (rs.IsEmpty()) _com_issue_error(E_POINTER);
        ado::Recordset& r = *rs.Recordset();
        if (!ReadCurrentRow(r, binding)) {
            for (int i = 0; i < binding.Count(); ++i) {
                const tBindingColumn& c = binding.columns[static_cast<std::size_t>(i)];
                ado::Field field = r.GetField(c.ordinal);
                void* at = binding.Address(i);
                if (at) TolvarStoreField(binding.types[static_cast<std::size_t>(i)], c, at, field);
            }
        }
    } catch (_com_error& e) {
        KodrinDatabase::ImportErrorEx(e, kTolvarADOModule, __LINE__);
        return e.Error();
    }
    ConvertRowToSI(binding, binding.rowBase, UnitColumns(binding));
    return S_OK;
}

const std::vector<int>& tADO::UnitColumns(const tBinding& binding)
{
    DecideColumns(binding);
    return binding.unitColumns;
}

void tADO::DecideColumns(const tBinding& binding)
{
    // The decision is taken again only when the binding's columns or their types differ from
    // those it was taken for.
    const std::size_t n = static_cast<std::size_t>(binding.Count());
    auto& key = binding.unitKey;
    auto& columns = binding.unitColumns;
    // Asked for every row read or written: the types are compared as one block (a change of a
    // field index decides again, needlessly but harmlessly).
    static_assert(sizeof(tBindingType) == 4 * sizeof(std::int32_t), "a binding type has no padding");
    if (key.size() == n && (n == 0 || std::memcmp(key.data(), binding.types.data(), n * sizeof(tBindingType)) == 0))
        return;
    key.assign(binding.types.begin(), binding.types.begin() + static_cast<std::ptrdiff_t>(n));
    binding.nullsChange = 0;
    columns.clear();
    binding.columnKinds.resize(n);
    binding.columnUnitClass.assign(n, 0);
    binding.writeSteps.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const tBindingType& t = binding.types[i];
        const tBindingKind kind = BindingKindOf(t.type);
        binding.columnKinds[i] = static_cast<std::uint8_t>(kind);
        if (kind == bkDouble && HasDatabaseUnit(t.type)) {
            binding.columnUnitClass[i] = UnitClassOf(t.type);
            if (!t.indirect) columns.push_back(static_cast<int>(i));
        }
        if (kind == bkNone || kind == bkSingle) continue;
        tBinding::WriteStep step{};
        step.column = static_cast<std::int32_t>(i);
        step.unitClass = binding.columnUnitClass[i];
        step.kind = static_cast<std::uint8_t>(kind);
        step.indirect = t.indirect ? 1 : 0;
        step.recordID = kind == bkLong && i == 0 && IsRecordID(t.type) ? 1 : 0;
        binding.writeSteps.push_back(step);
    }
}

void tADO::ConvertRowToSI(const tBinding& binding, void* rowStart, const std::vector<int>& unitColumns)
{
    ProjectionOnce projection;
    ConvertRowToSI(binding, rowStart, unitColumns, projection);
}

void tADO::ConvertRowToSI(const tBinding& binding, void* rowStart, const std::vector<int>& unitColumns, ProjectionOnce& projection)
{
    // unitColumns is UnitColumns(binding), which worked out each column's unit class with it.
    for (int i : unitColumns) {
        const tBindingType& t = binding.types[static_cast<std::size_t>(i)];
        double d;
        void* at = binding.Address(i, rowStart);
        if (!at) continue;
        std::memcpy(&d, at, sizeof d);
        DBToSI(t.type, binding.columnUnitClass[static_cast<std::size_t>(i)], projection, d);
        std::memcpy(at, &d, sizeof d);
    }
}

namespace {

// The value to write for column i of the bound row; false for a column that is not written.
bool TolvarValueOf(tADO& ado, const tBinding& binding, int i, _variant_t& value)
{
    const tBindingColumn& c = binding.columns[static_cast<std::size_t>(i)];
    const tBindingType& t = binding.types[static_cast<std::size_t>(i)];
    void* at = binding.Address(i);
    if (!at) return false;
    switch (BindingKindOf(t.type)) {
    case bkDouble: {
        double d;
        std::memcpy(&d, at, sizeof d);
        if (d == kNullDouble) {
            value.Clear();
            value.vt = VT_NULL;
        } else {
            ado.SIToDB(t.type, d);
            value = _variant_t(d);
        }
        return true;
    }
    case bkLong: {
        std::int32_t l;
        std::memcpy(&l, at, sizeof l);
        value = _variant_t(static_cast<long>(l));
        return true;
    }
    case bkShort: {
        std::int16_t s;
        std::memcpy(&s, at, sizeof s);
        value = _variant_t(static_cast<short>(s));
        return true;
    }
    case bkByte: value = _variant_t(static_cast<BYTE>(*static_cast<unsigned char*>(at))); return true;
    case bkBoolean: value = _variant_t(*static_cast<unsigned char*>(at) != 0); return true;
    case bkString:
        if (t.indirect) {
            value = tVariant::StringToV(*static_cast<tString*>(at));
        } else {
            if (c.size == 0) return false;
            static_cast<char*>(at)[c.size - 1] = 0;
            // Text that is not UTF-8 came from a file in the Windows code page: it is converted,
            // never replaced character by character.
            std::string_view bytes(static_cast<const char*>(at));
            if (!win::isValidUtf8(bytes)) value = tVariant::StringToV(win::AnsiFileToUtf8(bytes).c_str());
            else value = tVariant::StringToV(static_cast<const char*>(at));
        }
        return true;
    case bkBinary: value = tVariant::BinaryToV(*static_cast<tByteBuffer*>(at)); return true;
    default: return false;
    }
}

}  // namespace

// Whether the whole number the binding holds at `at` for a column of the kind is 0.
static bool WholeNumberIsZero(tBindingKind kind, const void* at)
{
    switch (kind) {
    case bkLong: {
        std::int32_t l;
        std::memcpy(&l, at, sizeof l);
        return l == 0;
    }
    case bkShort: {
        std::int16_t v;
        std::memcpy(&v, at, sizeof v);
        return v == 0;
    }
    default: return *static_cast<const unsigned char*>(at) == 0;
    }
}

// Whether the field's stored real reads as that value in memory: an unchanged value is then left
// as stored, since converting it back to database units may change its last bits.
bool tADO::StoredReadsAs(const ado::Field& field, tSurveyFieldTypes type, double value)
{
    double stored = 0;
    std::int32_t integer = 0;
    std::string_view text;
    if (field.Peek(stored, integer, text) != VT_R8) return false;
    DBToSI(type, stored);
    return stored == value;
}

HRESULT tADO::WriteRow(KodrinRecordset& rs, const tBinding& binding, int allColumns, const tSurveyPacket* image)
{
    try {
        if (rs.IsEmpty()) _com_issue_error(E_POINTER);
        ado::Recordset& r = *rs.Recordset();
        // On an existing row only the columns that changed are written; a new row and a
        // re-addition take every column.
        bool comparing = r.EditMode() != ado::adEditAdd && allColumns == 0;
        // The columns' kinds and units, decided once for the binding's types.
        DecideColumns(binding);
        const ado::Fields fields = r.GetFields();
        const long fieldCount = fields.Count();
        for (const tBinding::WriteStep& step : binding.writeSteps) {
            const int i = step.column;
            if (step.recordID && allColumns == 0) continue;
            const tBindingColumn& c = binding.columns[static_cast<std::size_t>(i)];
            const tBindingType& t = binding.types[static_cast<std::size_t>(i)];
            const tBindingKind kind = static_cast<tBindingKind>(step.kind);
            // binding.Address(i), with the indirect flag decided.
            void* at = binding.rowBase + c.offset;
            if (step.indirect) std::memcpy(&at, at, sizeof at);
            if (!at) continue;
            ado::Field field = c.ordinal >= 0 && c.ordinal < fieldCount ? fields.ItemInRange(c.ordinal) : fields.Item(c.ordinal);
            if (image && (kind == bkLong || kind == bkShort || kind == bkByte || kind == bkBoolean)) {
                if (image->FieldNull(t.fieldIndex)) {
                    field.PutNull(comparing);
                    continue;
                }
                if (comparing && WholeNumberIsZero(kind, at)) {
                    double real = 0;
                    std::int32_t integer = 0;
                    std::string_view text;
                    if (field.Peek(real, integer, text) == VT_NULL) continue;
                }
            }
            switch (kind) {
            case bkDouble: {
                double d;
                std::memcpy(&d, at, sizeof d);
                if (d == kNullDouble) {
                    field.PutNull(comparing);
                } else if (!comparing || !StoredReadsAs(field, t.type, d)) {
                    // A type without a database unit is stored as it is (SIToDB leaves it).
                    if (step.unitClass) SIToDB(t.type, step.unitClass, d);
                    field.PutReal(d, comparing);
                }
                break;
            }
            case bkLong: {
                std::int32_t l;
                std::memcpy(&l, at, sizeof l);
                field.PutLong(l, comparing);
                break;
            }
            case bkShort: {
                std::int16_t v;
                std::memcpy(&v, at, sizeof v);
                field.PutShort(v, comparing);
                break;
            }
            case bkByte: field.PutByte(*static_cast<unsigned char*>(at), comparing); break;
            case bkBoolean: field.PutBool(*static_cast<unsigned char*>(at) != 0, comparing); break;
            case bkString: {
                if (!t.indirect && c.size == 0) break;
                std::string_view bytes;
                if (t.indirect) {
                    const tString& held = *static_cast<tString*>(at);
                    bytes = std::string_view(held.GetString(), static_cast<std::size_t>(held.GetLength()));
                } else {
                    static_cast<char*>(at)[c.size - 1] = 0;
                    bytes = static_cast<const char*>(at);
                }
                // Text that is not UTF-8 goes through the variant as before: a fixed buffer came
                // from a file in the Windows code page and is converted, never replaced character
                // by character.
                if (bytes.empty()) {
                    // An image of a stored row gives its empty texts back as empty texts.
                    if (image && image->FieldEmptyText(t.fieldIndex)) {
                        field.PutText(bytes, comparing);
                        break;
                    }
                    // An empty text is stored as a null; a stored empty text it was read from
                    // is left as it is.
                    if (comparing) {
                        double real = 0;
                        std::int32_t integer = 0;
                        std::string_view stored;
                        if (field.Peek(real, integer, stored) == VT_BSTR && stored.empty()) break;
                    }
                    field.PutNull(comparing);
                    break;
                }
                if (win::isValidUtf8(bytes) && bytes.find('\0') == std::string_view::npos) {
                    field.PutText(bytes, comparing);
                    break;
                }
                [[fallthrough]];
            }
            default: {
                _variant_t value;
                if (!TolvarValueOf(*this, binding, i, value)) break;
                if (comparing && field.Value() == value) break;
                field.PutValue(value);
                break;
            }
            }
        }
    } catch (_com_error& e) {
        KodrinDatabase::ImportErrorEx(e, kTolvarADOModule, __LINE__);
        return e.Error();
    }
    return S_OK;
}

HRESULT tADO::InsertRow(KodrinDatabase& database, long viewID, const tBinding& binding, const tSurveyPacket* image)
{
    try {
        const tSchema* schema = tTableQuery::CurrentSchema();
        if (!schema || !database.m_pConnection) _com_issue_error(E_POINTER);
        long t = schema->TableID(viewID);
        if (t <= 0 || t >= schema->ViewCount()) _com_issue_error(E_INVALIDARG);
        const tSurveyPacketDefn* table = schema->View(static_cast<int>(t));
        auto command = ado::Command::Create();
        command->PutActiveConnection(database.m_pConnection);
        // Names from the schema; every value is a parameter.
        std::string columns, marks;
        for (int i = 0; i < binding.Count(); ++i) {
            const tBindingColumn& c = binding.columns[static_cast<std::size_t>(i)];
            tBindingKind kind = BindingKindOf(binding.types[static_cast<std::size_t>(i)].type);
            if (kind == bkNone || kind == bkSingle || c.ordinal < 0 || c.ordinal >= table->FieldCount()) continue;
            _variant_t value;
            if (!TolvarValueOf(*this, binding, i, value)) continue;
            const int field = binding.types[static_cast<std::size_t>(i)].fieldIndex;
            if (image && image->FieldNull(field)) value.vt = VT_NULL;
            // A text stored empty goes back as an empty text, not the null an empty text becomes.
            if (image && value.vt == VT_NULL && kind == bkString && image->FieldEmptyText(field)) value = _variant_t("");
            columns += (columns.empty() ? "[" : ", [") + std::string(table->FieldName(c.ordinal).GetString()) + "]";
            marks += marks.empty() ? "?" : ", ?";
            command->GetParameters().Append(ado::Command::CreateParameter(
                "p" + std::to_string(i), ado::adVariant, ado::adParamInput, 0, value));
        }
        command->PutCommandText("INSERT INTO [" + std::string(table->TableName().GetString()) + "] (" + columns +
                                ") VALUES (" + marks + ")");
        command->Execute();
    } catch (_com_error& e) {
        KodrinDatabase::ImportErrorEx(e, kTolvarADOModule, __LINE__);
        return e.Error();
    }
    return S_OK;
}

namespace {

// A type's defaults depend on its number alone: they are asked for without looking up its row of
// the type table (its storage kind is the binding's, decided once).
inline tSurveyFieldTypeInfo NullDefaults(tSurveyFieldTypes type)
{
    tSurveyFieldTypeInfo info;
    info.type = type;
    return info;
}

// The bytes a new row's null puts in column i held in the row: answers their number (at most 8),
// 0 for a column that takes none.
std::size_t NullBytesOf(const tBinding& binding, int i, unsigned char* bytes)
{
    const tBindingType& t = binding.types[static_cast<std::size_t>(i)];
    switch (static_cast<tBindingKind>(binding.columnKinds[static_cast<std::size_t>(i)])) {
    case bkDouble: {
        double d = NullDefaults(t.type).DefaultDouble();
        std::memcpy(bytes, &d, sizeof d);
        return sizeof d;
    }
    case bkSingle: {
        float f = kNullFloat;
        std::memcpy(bytes, &f, sizeof f);
        return sizeof f;
    }
    case bkLong: {
        std::int32_t l = (t.type == 50 || t.type == 51) ? -1 : static_cast<std::int32_t>(NullDefaults(t.type).DefaultLong());
        std::memcpy(bytes, &l, sizeof l);
        return sizeof l;
    }
    case bkShort: std::memset(bytes, 0, 2); return 2;
    case bkByte:
    case bkBoolean: *bytes = 0; return 1;
    case bkString:
        if (binding.columns[static_cast<std::size_t>(i)].size == 0) return 0;
        *bytes = 0;
        return 1;
    default: return 0;
    }
}

// Sets column i of the row to the null of its kind.
void SetNullOf(const tBinding& binding, void* rowStart, int i)
{
    const tBindingType& t = binding.types[static_cast<std::size_t>(i)];
    void* at = binding.Address(i, rowStart);
    if (!at) return;
    switch (static_cast<tBindingKind>(binding.columnKinds[static_cast<std::size_t>(i)])) {
    case bkString:
        if (t.indirect) {
            static_cast<tString*>(at)->Empty();
            return;
        }
        break;
    case bkBinary: static_cast<tByteBuffer*>(at)->SetLength(0); return;
    default: break;
    }
    unsigned char bytes[8];
    std::size_t n = NullBytesOf(binding, i, bytes);
    if (n) std::memcpy(at, bytes, n);
}

}  // namespace

bool tADO::NullsKept(const tBinding& binding, int count)
{
    const std::uint64_t change = FieldTypeDefaultsChange();
    const std::size_t n = static_cast<std::size_t>(count);
    auto& places = binding.nullPlaces;
    if (binding.nullsChange == change && places.size() == n) {
        const tBindingColumn* c = binding.columns.data();
        const auto* p = places.data();
        std::size_t i = 0;
        while (i < n && p[i].first == c[i].offset && p[i].second == c[i].size) ++i;
        if (i == n) return !binding.nullsOverlap;
    }
    places.resize(n);
    binding.nullRuns.clear();
    binding.nullImage.clear();
    binding.nullByColumn.clear();
    binding.nullsOverlap = false;
    // The row's bytes each column reads or writes, to find columns that share them.
    std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> taken;
    for (std::size_t i = 0; i < n; ++i) {
        const tBindingColumn& c = binding.columns[i];
        const tBindingType& t = binding.types[i];
        places[i] = {c.offset, c.size};
        const tBindingKind kind = static_cast<tBindingKind>(binding.columnKinds[i]);
        if (kind == bkNone) continue;
        unsigned char bytes[8];
        std::size_t size = 0;
        std::ptrdiff_t end = c.offset;
        if (t.indirect || kind == bkBinary) {
            // Set through what the row holds there, each time.
            binding.nullByColumn.push_back(static_cast<int>(i));
            end += t.indirect ? static_cast<std::ptrdiff_t>(sizeof(void*)) : static_cast<std::ptrdiff_t>(sizeof(tByteBuffer));
        } else {
            size = NullBytesOf(binding, static_cast<int>(i), bytes);
            end += static_cast<std::ptrdiff_t>(size);
        }
        if (end == c.offset) continue;
        for (const auto& [from, to] : taken)
            if (c.offset < to && from < end) binding.nullsOverlap = true;
        taken.emplace_back(c.offset, end);
        if (!size) continue;
        auto& runs = binding.nullRuns;
        if (!runs.empty() && runs.back().offset + static_cast<std::ptrdiff_t>(runs.back().size) == c.offset)
            runs.back().size += static_cast<std::uint32_t>(size);
        else
            runs.push_back({c.offset, static_cast<std::uint32_t>(binding.nullImage.size()), static_cast<std::uint32_t>(size)});
        binding.nullImage.insert(binding.nullImage.end(), bytes, bytes + size);
    }
    binding.nullsChange = change;
    return !binding.nullsOverlap;
}

void tADO::SetNulls(const tBinding& binding, void* rowStart, int count)
{
    if (count > binding.Count()) count = binding.Count();
    DecideColumns(binding);
    if (count <= 0) return;
    // A row in memory takes the nulls worked out for its columns: their bytes copied in runs,
    // then the texts and bytes held elsewhere emptied.
    if (rowStart && NullsKept(binding, count)) {
        unsigned char* row = static_cast<unsigned char*>(rowStart);
        const unsigned char* image = binding.nullImage.data();
        for (const tBinding::NullRun& run : binding.nullRuns) std::memcpy(row + run.offset, image + run.from, run.size);
        for (int i : binding.nullByColumn) SetNullOf(binding, rowStart, i);
        return;
    }
    for (int i = 0; i < count; ++i) SetNullOf(binding, rowStart, i);
}

void tADO::RowToPacket(const tBinding& binding, tSurveyPacket& packet)
{
    // The columns' kinds as decided once for the binding's types.
    DecideColumns(binding);
    const int fields = packet.FieldCount();
    for (int i = 0; i < binding.Count(); ++i) {
        const tBindingType& t = binding.types[static_cast<std::size_t>(i)];
        int k = t.fieldIndex;
        if (k < 0 || k >= fields) continue;
        void* at = binding.Address(i);
        if (!at) continue;
        switch (static_cast<tBindingKind>(binding.columnKinds[static_cast<std::size_t>(i)])) {
        case bkString:
            if (t.indirect)
                packet.SetField(k, *static_cast<tString*>(at));
            else
                packet.SetField(k, tString(static_cast<const char*>(at)));
            break;
        case bkDouble: {
            double d;
            std::memcpy(&d, at, sizeof d);
            packet.SetField(k, d);
            break;
        }
        case bkLong: {
            std::int32_t l;
            std::memcpy(&l, at, sizeof l);
            packet.SetField(k, l);
            break;
        }
        case bkShort: {
            short s;
            std::memcpy(&s, at, sizeof s);
            packet.SetField(k, s);
            break;
        }
        case bkBinary: {
            tByteBuffer* b = static_cast<tByteBuffer*>(at);
            packet.SetField(k, tPacketBase::ftByteBuffer, &b);
            break;
        }
        case bkBoolean:
        case bkByte: packet.SetField(k, static_cast<signed char>(*static_cast<unsigned char*>(at))); break;
        default: break;
        }
    }
}

void tADO::MarkStoredNulls(KodrinRecordset& rs, const tBinding& binding, tSurveyPacket& packet)
{
    if (rs.IsEmpty()) return;
    try {
        ado::Recordset& r = *rs.Recordset();
        if (r.EndOfFile() || r.BeginOfFile()) return;
        DecideColumns(binding);
        const ado::Fields fields = r.GetFields();
        const long fieldCount = fields.Count();
        const int packetFields = packet.FieldCount();
        for (int i = 0; i < binding.Count(); ++i) {
            const tBindingType& t = binding.types[static_cast<std::size_t>(i)];
            const tBindingColumn& c = binding.columns[static_cast<std::size_t>(i)];
            if (t.fieldIndex < 0 || t.fieldIndex >= packetFields || c.ordinal < 0 || c.ordinal >= fieldCount) continue;
            const tBindingKind kind = static_cast<tBindingKind>(binding.columnKinds[static_cast<std::size_t>(i)]);
            const bool whole = kind == bkLong || kind == bkShort || kind == bkByte || kind == bkBoolean;
            if (!whole && kind != bkString) continue;
            double real = 0;
            std::int32_t integer = 0;
            std::string_view text;
            const VARTYPE stored = fields.ItemInRange(c.ordinal).Peek(real, integer, text);
            if (whole && stored == VT_NULL) packet.MarkFieldNull(t.fieldIndex);
            else if (kind == bkString && stored == VT_BSTR && text.empty()) packet.MarkFieldEmptyText(t.fieldIndex);
        }
    } catch (_com_error& e) {
        KodrinDatabase::ImportErrorEx(e, kTolvarADOModule, __LINE__);
    }
}

long tADO::RecordID(const tBinding& binding)
{
    if (binding.Count() == 0) return 0;
    void* at = binding.Address(0);
    if (!at) return 0;
    std::int32_t id;
    std::memcpy(&id, at, sizeof id);
    return id;
}

int tADO::GetMultiRows(KodrinRecordset& rs, const tBinding& binding, void* buffer, unsigned stride, int maxRows)
{
    int rows = 0;
    try {
        if (rs.IsEmpty() || maxRows <= 0) return 0;
        unsigned char* base = static_cast<unsigned char*>(buffer);
        const int count = binding.Count();
        // The columns' storage kinds and ordinals are taken once for the rows, not once a value,
        // and each row's values are peeked in one call.
        constexpr int kHere = 64;
        tBindingKind kindsHere[kHere];
        long ordinalsHere[kHere];
        ado::RowView::Peeked peekedHere[kHere];
        std::vector<tBindingKind> kindsMore;
        std::vector<long> ordinalsMore;
        std::vector<ado::RowView::Peeked> peekedMore;
        tBindingKind* kind = kindsHere;
        long* ordinal = ordinalsHere;
        ado::RowView::Peeked* peeked = peekedHere;
        if (count > kHere) {
            kindsMore.resize(static_cast<std::size_t>(count));
            ordinalsMore.resize(static_cast<std::size_t>(count));
            peekedMore.resize(static_cast<std::size_t>(count));
            kind = kindsMore.data();
            ordinal = ordinalsMore.data();
            peeked = peekedMore.data();
        }
        for (int i = 0; i < count; ++i) {
            kind[i] = BindingKindOf(binding.types[static_cast<std::size_t>(i)].type);
            ordinal[i] = binding.columns[static_cast<std::size_t>(i)].ordinal;
        }
        // The columns a row of rowFields fields holds: those before the first it does not.
        long rowFields = -1;
        int stored = 0;
        // The doubles, 32-bit whole numbers and fixed texts are stored by the row in one call,
        // each value where it lies; a value of another kind than its column's (a text in a number
        // column, a number out of range, a text not plain ASCII) and the columns of other kinds
        // are stored from their peeked values, as before.
        std::vector<ado::RowView::Slot> slots;
        std::vector<int> slotColumn, others;
        std::vector<long> othersOrdinal;
        std::vector<std::uint32_t> left;
        slots.reserve(static_cast<std::size_t>(count));
        slotColumn.reserve(static_cast<std::size_t>(count));
        left.resize(static_cast<std::size_t>(count) + 1);
        auto plan = [&] {
            slots.clear();
            slotColumn.clear();
            others.clear();
            othersOrdinal.clear();
            for (int i = 0; i < stored; ++i) {
                const tBindingColumn& c = binding.columns[static_cast<std::size_t>(i)];
                const tBindingType& t = binding.types[static_cast<std::size_t>(i)];
                ado::RowView::Slot s;
                s.field = ordinal[i];
                s.offset = c.offset;
                s.size = c.size;
                bool fast = true;
                if (kind[i] == bkDouble) s.as = ado::RowView::Slot::Real;
                else if (kind[i] == bkLong) s.as = ado::RowView::Slot::Whole;
                else if (kind[i] == bkString && !t.indirect) s.as = ado::RowView::Slot::Text;
                else fast = false;
                if (fast) {
                    slots.push_back(s);
                    slotColumn.push_back(i);
                } else {
                    others.push_back(i);
                    othersOrdinal.push_back(ordinal[i]);
                }
            }
        };
        // Each row is stored as it is read, without an array of variants between.
        rs.Recordset()->ReadRows(maxRows, [&](const ado::RowView& view) {
            unsigned char* row = base + static_cast<std::size_t>(rows) * stride;
            if (view.Count() != rowFields) {
                rowFields = view.Count();
                stored = 0;
                while (stored < count && ordinal[stored] >= 0 && ordinal[stored] < rowFields) ++stored;
                plan();
            }
            const std::size_t n = view.StoreFields(slots.data(), slots.size(), row, kNullDouble, left.data());
            for (std::size_t k = 0; k < n; ++k) {
                const int i = slotColumn[left[k]];
                const tBindingColumn& c = binding.columns[static_cast<std::size_t>(i)];
                ado::RowView::Peeked p;
                view.PeekFields(&ordinal[i], 1, &p);
                TolvarStoreRowValue(kind[i], binding.types[static_cast<std::size_t>(i)], c, row + c.offset, p, view);
            }
            if (!others.empty()) {
                view.PeekFields(othersOrdinal.data(), othersOrdinal.size(), peeked);
                for (std::size_t k = 0; k < others.size(); ++k) {
                    const int i = others[k];
                    const tBindingColumn& c = binding.columns[static_cast<std::size_t>(i)];
                    TolvarStoreRowValue(kind[i], binding.types[static_cast<std::size_t>(i)], c, row + c.offset, peeked[k], view);
                }
            }
            ++rows;
        });
        ConvertRowsToSI(binding, base, stride, rows, UnitColumns(binding));
    } catch (_com_error&) {
        return 0;
    }
    return rows;
}

namespace {

const tTolvarWorldTransformer* TolvarProjectTransformer()
{
    KodrinServer* server = KodrinServer::Server();
    return server ? server->Projection(-1) : nullptr;
}

// The database keeps grid coordinates in the axes of the zone's orientation: a zone whose grid
// increases south or west stores its north or east negated. The orientated grid coordinate of a
// world coordinate differs from the plain one by exactly that, so the value is turned here
// directly rather than through a round trip over the projection, which would move it by the
// projection's residue and lose it outside the projection's domain. The turn is its own inverse.
void TolvarOrientate(const tTolvarWorldTransformer* transformer, std::uint32_t unitClass, double& value)
{
    if (!transformer) return;
    double east = (unitClass & ucGridEast) ? value : 0.0;
    double north = (unitClass & ucGridEast) ? 0.0 : value;
    transformer->OrientateDeltas(east, north);
    value = (unitClass & ucGridEast) ? east : north;
}

}  // namespace

const tTolvarWorldTransformer* tADO::SIToDBTransformer(const tTolvarWorldTransformer* transformer)
{
    const tTolvarWorldTransformer* old = transformer_;
    transformer_ = transformer;
    return old;
}

bool tADO::ConvertLength(int from, double& value, int to)
{
    if (from == to || value == kNullDouble) return true;
    if (!lengthConverter_) lengthConverter_ = new tCOMLengthConverter;
    double out = value;
    if (!lengthConverter_->Convert(static_cast<CORECVTLib::cvtLengthUnits>(from), value,
                                   static_cast<CORECVTLib::cvtLengthUnits>(to), out))
        return false;   // the value stays as it was
    value = out;
    return true;
}

bool tADO::ConvertAngle(int from, double& value, int to)
{
    if (from == to || value == kNullDouble) return true;
    if (!angleConverter_) angleConverter_ = new tCOMAngleConverter;
    double out = value;
    if (!angleConverter_->Convert(static_cast<CORECVTLib::cvtAngleUnits>(from), value,
                                  static_cast<CORECVTLib::cvtAngleUnits>(to), out))
        return false;
    value = out;
    return true;
}

bool tADO::HasDatabaseUnit(tSurveyFieldTypes type) { return UnitClassOf(type) != 0; }

namespace {

// A value that cannot be converted is never written or read unconverted: the conversion raises.
void Converted(bool converted, tSurveyFieldTypes type, bool toDatabase)
{
    if (converted) return;
    const std::string text = std::string("A value of field type ") + std::to_string(static_cast<int>(type)) +
                             (toDatabase ? " cannot be converted to the unit the database keeps it in"
                                         : " cannot be converted from the unit the database keeps it in");
    _com_issue_error(E_FAIL, text.c_str(), "tADO");
}

}  // namespace

void tADO::SIToDB(tSurveyFieldTypes type, double& value)
{
    if (value == kNullDouble) return;
    SIToDB(type, UnitClassOf(type), value);
}

void tADO::SIToDB(tSurveyFieldTypes type, std::uint32_t uc, double& value)
{
    constexpr bool toDatabase = true;
    if (value == kNullDouble) return;
    if (!uc) return;
    tDBSettings* db = tDBSettings::Instance();
    if (uc & (ucGridEast | ucGridNorth)) {
        TolvarOrientate(transformer_ ? transformer_ : TolvarProjectTransformer(), uc, value);
        Converted(ConvertLength(0, value, db->coordinateUnits), type, toDatabase);
    } else if (uc & (ucHeight | ucHeightDifference)) {
        Converted(ConvertLength(0, value, db->heightUnits), type, toDatabase);
    } else if (uc & (ucLatitude | ucLongitude)) {
        value *= kTolvarRadToDeg;
    } else if (uc & ucDistance) {
        Converted(ConvertLength(0, value, db->distanceUnits), type, toDatabase);
    } else if (uc & ucCoordinateLength) {
        Converted(ConvertLength(0, value, db->coordinateUnits), type, toDatabase);
    } else if (uc & (ucAngle | ucAngleFromOtherAxis)) {
        if (uc & ucAngleFromOtherAxis) value = TolvarWrapAngle(kTolvarHalfPi - value);
        Converted(ConvertAngle(0, value, db->angleUnits), type, toDatabase);
    } else if (uc & ucAngleInDegrees) {
        value *= kTolvarRadToDeg;
    }
}

void tADO::ConvertRowsToSI(const tBinding& binding, unsigned char* base, unsigned stride, int rows, const std::vector<int>& unitColumns)
{
    ProjectionOnce projection;
    auto rowAt = [&](int r) { return base + static_cast<std::size_t>(r) * stride; };
    for (int i : unitColumns) {
        const std::uint32_t uc = binding.columnUnitClass[static_cast<std::size_t>(i)];
        if (!binding.types[static_cast<std::size_t>(i)].indirect && (uc & (ucGridEast | ucGridNorth))) {
            // A grid coordinate kept in metres is at most turned to the grid's own sense, a change
            // of sign alike for every value of the block: worked out once for the column, at its
            // first value (the units are read for a value, as DBToSI reads them).
            const std::ptrdiff_t offset = binding.columns[static_cast<std::size_t>(i)].offset;
            auto value = [&](int r) {
                double d;
                std::memcpy(&d, rowAt(r) + offset, sizeof d);
                return d;
            };
            int first = 0;
            while (first < rows && value(first) == kNullDouble) ++first;
            if (first == rows) continue;
            if (tDBSettings::Instance()->coordinateUnits == 0) {
                if (!projection.asked) {
                    projection.transformer = TolvarProjectTransformer();
                    projection.asked = true;
                }
                double sense = 1.0;
                TolvarOrientate(projection.transformer, uc, sense);
                if (sense == 1.0) continue;
                if (sense == -1.0) {
                    for (int r = first; r < rows; ++r) {
                        const double d = value(r);
                        if (d == kNullDouble) continue;
                        const double turned = -d;
                        std::memcpy(rowAt(r) + offset, &turned, sizeof turned);
                    }
                    continue;
                }
            }
        }
        for (int r = 0; r < rows; ++r) ConvertColumnToSI(binding, i, rowAt(r), projection);
    }
}

void tADO::ConvertColumnToSI(const tBinding& binding, int i, void* rowStart, ProjectionOnce& projection)
{
    void* at = binding.Address(i, rowStart);
    if (!at) return;
    double d;
    std::memcpy(&d, at, sizeof d);
    DBToSI(binding.types[static_cast<std::size_t>(i)].type, binding.columnUnitClass[static_cast<std::size_t>(i)], projection, d);
    std::memcpy(at, &d, sizeof d);
}

void tADO::DBToSI(tSurveyFieldTypes type, double& value)
{
    if (value == kNullDouble) return;
    ProjectionOnce projection;
    DBToSI(type, UnitClassOf(type), projection, value);
}

void tADO::DBToSI(tSurveyFieldTypes type, std::uint32_t uc, ProjectionOnce& projection, double& value)
{
    constexpr bool toDatabase = false;
    if (value == kNullDouble) return;
    if (!uc) return;
    tDBSettings* db = tDBSettings::Instance();
    if (uc & (ucGridEast | ucGridNorth)) {
        Converted(ConvertLength(db->coordinateUnits, value, 0), type, toDatabase);
        if (!projection.asked) {
            projection.transformer = TolvarProjectTransformer();
            projection.asked = true;
        }
        TolvarOrientate(projection.transformer, uc, value);
    } else if (uc & (ucHeight | ucHeightDifference)) {
        Converted(ConvertLength(db->heightUnits, value, 0), type, toDatabase);
    } else if (uc & (ucLatitude | ucLongitude)) {
        value *= kTolvarDegToRad;
    } else if (uc & ucDistance) {
        Converted(ConvertLength(db->distanceUnits, value, 0), type, toDatabase);
    } else if (uc & ucCoordinateLength) {
        Converted(ConvertLength(db->coordinateUnits, value, 0), type, toDatabase);
    } else if (uc & (ucAngle | ucAngleFromOtherAxis)) {
        Converted(ConvertAngle(db->angleUnits, value, 0), type, toDatabase);
        if (uc & ucAngleFromOtherAxis) value = TolvarWrapAngle(kTolvarHalfPi - value);
    } else if (uc & ucAngleInDegrees) {
        value *= kTolvarDegToRad;
    }
}

bool tADO::UnitFactor(std::uint32_t uc, bool toDatabase, double& factor)
{
    // The branches as SIToDB and DBToSI take them.
    factor = 1.0;
    if (!uc) return true;
    tDBSettings* db = tDBSettings::Instance();
    if (uc & (ucGridEast | ucGridNorth)) {
        if (db->coordinateUnits != 0) return false;
        // A grid coordinate kept in metres is at most turned to the grid's own sense.
        TolvarOrientate(toDatabase && transformer_ ? transformer_ : TolvarProjectTransformer(), uc, factor);
        return factor == 1.0 || factor == -1.0;
    }
    if (uc & (ucHeight | ucHeightDifference)) return db->heightUnits == 0;
    if (uc & (ucLatitude | ucLongitude)) {
        factor = toDatabase ? kTolvarRadToDeg : kTolvarDegToRad;
        return true;
    }
    if (uc & ucDistance) return db->distanceUnits == 0;
    if (uc & ucCoordinateLength) return db->coordinateUnits == 0;
    if (uc & (ucAngle | ucAngleFromOtherAxis)) return !(uc & ucAngleFromOtherAxis) && db->angleUnits == 0;
    if (uc & ucAngleInDegrees) {
        factor = toDatabase ? kTolvarRadToDeg : kTolvarDegToRad;
        return true;
    }
    return true;
}

// ---- tDBSettings ---------------------------------------------------------------------------------
namespace {

// The four settings kept as rows of the Database Setting table, by name: the project's settings
// table (its section is the table's view), whose failures are reported and answer 0.
class TolvarSettingTableStore : public tDBSettings::Store {
public:
    int Get(int section, const tString& name, long& value) override
    {
        if (!tAccessContext::Current()) return 0;
        try {
            return tSettingsTable::Get(section, name, value);
        } catch (_com_error& e) {
            KodrinDatabase::ImportErrorEx(e, kTolvarADOModule, __LINE__);
            return 0;
        }
    }

    int Put(int section, const tString& name, long value) override
    {
        if (!tAccessContext::Current()) return 0;
        try {
            return tSettingsTable::Put(section, name, value);
        } catch (_com_error& e) {
            KodrinDatabase::ImportErrorEx(e, kTolvarADOModule, __LINE__);
            return 0;
        }
    }
};

tDBSettings::Store*& TolvarCurrentStore()
{
    static TolvarSettingTableStore tableStore;
    static tDBSettings::Store* current = &tableStore;
    return current;
}

}  // namespace

tDBSettings*& tDBSettings::TheInstance()
{
    static tDBSettings* instance = nullptr;
    return instance;
}

namespace {

bool TolvarProjectOpen()
{
    KodrinServer* server = KodrinServer::Server();
    return server && server->Database() && server->SchemaExists();
}

}  // namespace

tDBSettings* tDBSettings::Instance()
{
    tDBSettings*& p = TheInstance();
    // Units taken while no project was open are not the project's: read again once one is.
    if (p && !p->fromProject_ && TolvarProjectOpen()) {
        delete p;
        p = nullptr;
    }
    if (!p) {
        p = new tDBSettings;
        p->fromProject_ = TolvarProjectOpen();
        p->Load();
    }
    return p;
}

void tDBSettings::Delete()
{
    tDBSettings*& p = TheInstance();
    delete p;
    p = nullptr;
}

void tDBSettings::Load()
{
    const int section = -6;
    Store* store = TolvarCurrentStore();
    tDisplaySettings* display = tDisplaySettings::Global();
    tDisplaySettings fallback;
    if (!display) display = &fallback;
    auto take = [&](const char* name, long current) {
        long value = 0;
        if (store && store->Get(section, name, value)) return value;
        if (store) store->Put(section, name, current);
        return current;
    };
    coordinateUnits = static_cast<int>(take("Coord units", display->CoordinateUnits()));
    heightUnits = static_cast<int>(take("Height units", display->HeightUnits()));
    distanceUnits = static_cast<int>(take("Dist units", display->DistanceUnits()));
    long angle = take("Angle units", display->AngleUnits());
    angleUnits = static_cast<int>(tDisplaySettings::LumaricComAngleUnitsSwap(static_cast<tAngleUnits>(angle)));
}

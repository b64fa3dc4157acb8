// The text of whole packet fields, chosen by the field's survey field type and storage kind.
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tdserver.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/units/SurveyFieldTypeTable.h"
#include "engine/units/tConvert.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"

#include <memory>

namespace {

// Field types formatted and parsed by their own field type converters.
bool HasOwnLongConverter(int t, bool parsing)
{
    // Types 25 and 34 answer true only for parsing: on display, 25 goes to Quality, and 34 follows
    // the record flag or the plain Long path. When parsing, a true answer just keeps the type away
    // from the record name lookup, since the other two branches both call Long(text, type, v).
    switch (t) {
    case 19: case 20: case 21: case 22: case 26: case 27: case 28: case 36: case 39: case 48: case 49:
        return true;
    case 25: case 34:
        return parsing;
    default:
        return false;
    }
}

// The project's table query; null without a project server.
tTableQuery* PacketTableQuery()
{
    KodrinServer* server = KodrinServer::Server();
    return server ? server->TableQuery() : nullptr;
}

// The table a record identifier field refers to.
int PacketLinkedTable(const tSurveyPacket& packet, int field) { return packet.ColumnTypeInfo(field).linkViewID; }

} // namespace

// The storage bits are tested in a fixed order and the first match decides, so a type with several
// bits takes the earliest branch. The result of GetField is not looked at: if it leaves v
// untouched, the starting value is what gets formatted.
tString tConvert::PacketField(tSurveyPacket& packet, int field)
{
    const tSurveyFieldTypes type = packet.SurveyFieldType(field);
    const tSurveyFieldTypeRow row = SurveyFieldTypeRow(type);
    if (row.storage & (kSftStoreLong | kSftStoreShort)) {
        std::int32_t v = 0;
        packet.GetField(field, v);
        if (HasOwnLongConverter(type, false)) {
            tString text;
            tTypeConversionLibrary::GetLibrary()->LongValueCvtr(type)->ToString(v, text);
            return text;
        }
        // This type shows as empty text here and is refused by the parse below, so its number is
        // neither shown nor entered.
        if (type == 24)
            return tString();
        if (type == 25)
            return Quality(v);
        if (row.flags & kSftRecordID) {
            tString name;
            // A record field shows the name found for its number in the linked table. Without a
            // project server, or when no name is found, the number itself is shown as a plain
            // sftLong instead of through the field's own type.
            tTableQuery* query = PacketTableQuery();
            if (query && query->RecordName(PacketLinkedTable(packet, field), v, name, 1))
                return name;
            return Long(sftLong, v);
        }
        return Long(type, v);
    }
    if (row.storage & kSftStoreDouble) {
        double v = kNullDouble;
        packet.GetField(field, v);
        if (type == 145) {
            // The library's converter is shared, so the decimal places of this one column are put
            // on a private clone. Setting them on the shared object would change the text of other
            // fields too.
            std::unique_ptr<tTypedConverterBase<double>> clone(tTypeConversionLibrary::GetLibrary()->RealValueCvtr(type)->Clone());
            tCOMConverterAbs<double>* c = clone->Component();
            // The cast is valid only for a component that reports this kind; otherwise the clone
            // formats with the places it already has.
            if (c && c->IsKindOf(kCvtRealConverterAbs))
                static_cast<tCOMRealConverterAbs*>(c)->PutDecimalPlaces(packet.ColumnTypeInfo(field).decimalPlaces);
            tString text;
            clone->ToString(v, text);
            return text;
        }
        return Double(type, v);
    }
    if (row.storage & kSftStoreString) {
        tString v;
        packet.GetField(field, v);
        return String(type, v);
    }
    if (row.storage & kSftStoreBoolean) {
        signed char v = 0;
        packet.GetField(field, v);
        return Boolean(type, v != 0);
    }
    if (row.storage & kSftStoreByte) {
        signed char v = 0;
        packet.GetField(field, v);
        return Byte(type, v);
    }
    return tString();
}

// The packet is written only after the text was accepted, so a refused text leaves the field as it
// was.
int tConvert::PacketField(const tString& text, tSurveyPacket& packet, int field)
{
    const tSurveyFieldTypes type = packet.SurveyFieldType(field);
    const tSurveyFieldTypeRow row = SurveyFieldTypeRow(type);
    if (row.storage & kSftStoreLong) {
        long v = -1;
        int ok = 0;
        if (type == 24)
            return 0;
        if (HasOwnLongConverter(type, true))
            ok = Long(text, type, v);
        else if (row.flags & kSftRecordID) {
            // Here the text is a record name to be turned into its number. Without a project
            // server the lookup cannot run and the text is refused.
            tTableQuery* query = PacketTableQuery();
            ok = query && query->RecordHandle(PacketLinkedTable(packet, field), text, v) ? 1 : 0;
        }
        else
            ok = Long(text, type, v);
        if (ok)
            packet.SetField(field, static_cast<std::int32_t>(v));
        return ok;
    }
    if (row.storage & kSftStoreDouble) {
        double v = kNullDouble;
        const int ok = Double(text, type, v);
        if (ok)
            packet.SetField(field, v);
        return ok;
    }
    if (row.storage & kSftStoreString) {
        tString v;
        const int ok = String(text, type, v);
        if (ok)
            packet.SetField(field, v);
        return ok;
    }
    if (row.storage & kSftStoreByte) {
        signed char v = 0;
        const int ok = Byte(text, type, v);
        if (ok)
            packet.SetField(field, v);
        return ok;
    }
    if (row.storage & kSftStoreBoolean) {
        bool v = false;
        const int ok = Boolean(text, type, v);
        // Stored as exactly 1 or 0, while the display side takes a nonzero byte as true.
        if (ok)
            packet.SetField(field, static_cast<signed char>(v ? 1 : 0));
        return ok;
    }
    return 0;
}

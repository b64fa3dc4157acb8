// Dialog data exchange of one field of a survey packet.
#include "engine/enumconvert/DataExchange.h"

#include "engine/access/tPacketUtility.h"
#include "engine/base/tValueTypes.h"
#include "engine/comconvert/tCOMDateTimeConverter.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/macros/tDatePatternConverter.h"
#include "engine/macros/tMacros.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/TempHeap.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Texts of fields without a fixed size are exchanged through a buffer of this many bytes.
constexpr int kPacketTextBuffer = 4096;

// The client's own library is preferred, and the global one is used only when there is no client.
// The result can be null, so PacketConverter tests it before asking for a converter.
tTypeConversionLibrary* PacketLibrary()
{
    if (KodrinClient* client = KodrinClient::InternalClient()) return client->TypeCvtLib();
    return tTypeConversionLibrary::GetLibrary();
}

// Returns null in three cases: no library, no converter for the type, or a converter whose value
// type is not T, which dynamic_cast detects at run time. Callers must test the result.
template <class T>
tTypedConverterBase<T>* PacketConverter(int type)
{
    tTypeConversionLibrary* library = PacketLibrary();
    return library ? dynamic_cast<tTypedConverterBase<T>*>(library->Cvtr(static_cast<tSurveyFieldTypes>(type))) : nullptr;
}

template <class T>
void PacketTyped(CDataExchange* pDX, int id, int type, T& value, long flags)
{
    tTypedConverterBase<T>* converter = PacketConverter<T>(type);
    // PrepareCtrl comes before Fail so that MFC knows which control to put the focus back on. Fail
    // throws, so the call through the converter below is not reached with a null pointer.
    if (!converter) {
        pDX->PrepareCtrl(id);
        pDX->Fail();
    }
    converter->DDX(pDX, id, value, static_cast<int>(flags));
}

// Flag 0x40 suppresses only the message box; the exchange fails either way. Because Fail throws,
// the rules below can store a value right after a check without an else branch.
void PacketRefuse(CDataExchange* pDX, long flags, const tString& message)
{
    if (!(flags & 0x40)) AfxMessageBox(message, MB_OK);
    pDX->Fail();
}

// The field's text in a buffer of its size (with the zero).
int PacketTextSize(const tSurveyPacket& packet, int field)
{
    return packet.FieldType(field) == tPacketBase::ftFixedText && packet.FieldSize(field) > 0
               ? static_cast<int>(packet.FieldSize(field))
               : kPacketTextBuffer;
}

// Copies the field's text into a writable array for the exchange functions that take a char
// buffer. The size counts the closing zero, so a fixed text of size 16 yields at most 15
// characters.
std::vector<char> PacketTextBuffer(const tSurveyPacket& packet, int field)
{
    std::vector<char> buffer(static_cast<std::size_t>(PacketTextSize(packet, field)), '\0');
    tString text;
    packet.GetField(field, text);
    // strncpy writes no zero when the source fills the count. The buffer starts out zeroed and its
    // last byte is left out of the count, so the text stays terminated.
    std::strncpy(buffer.data(), text.GetString(), buffer.size() - 1);
    return buffer;
}

// Exchanges a field that holds the id of a record in another table. The packet stores 32 bits
// while the DDX functions take a long, hence the separate variable and the cast back on saving.
void LinkedRecord(CDataExchange* pDX, int id, tSurveyPacket& packet, int field, long flags)
{
    std::int32_t stored = 0;
    packet.GetField(field, stored);
    long record = stored;
    const long view = tPacketUtility::TableIDOfField(&packet, field);
    tTableQuery* query = KodrinClient::InternalClient() ? KodrinClient::InternalClient()->TableQuery() : nullptr;
    // Without a query, or for a table that has no name column, the record can't be looked up by
    // name. The control then shows a summary only, and the return skips SetField, so the stored id
    // is kept.
    if (!query || query->NameColumnName(view).IsEmpty()) {
        DDX_RecordSummary(pDX, id, record, view, flags);
        return;
    }
    DDX_RecordName(pDX, id, record, view, flags, nullptr, nullptr);
    if (pDX->m_bSaveAndValidate) packet.SetField(field, static_cast<std::int32_t>(record));
}

// Numbers with limits: the column's decimal places, minimum and maximum.
void NumberRule(CDataExchange* pDX, int id, tSurveyPacket& packet, int field, long flags)
{
    const tColumnTypeInfo& column = packet.ColumnTypeInfo(field);
    // The decimal places are set on a clone, not on the registered converter, which other fields
    // of this type obtain from the same library.
    tTypedConverterBase<double>* registered = PacketConverter<double>(145);
    std::unique_ptr<tTypedConverterBase<double>> copy(registered ? registered->Clone() : nullptr);
    HWND hwnd = pDX->PrepareEditCtrl(id);
    // Fail throws, which keeps the lines below from using an empty copy. The edit control is
    // already prepared at this point, so it gets the focus.
    if (!copy) pDX->Fail();
    if (auto* real = dynamic_cast<tCOMRealConverterAbs*>(copy->Component())) real->PutDecimalPlaces(column.decimalPlaces);
    if (pDX->m_bSaveAndValidate) {
        tString text;
        DDX_GetWindowText(hwnd, text);
        double v = kNullDouble;
        const bool parsed = registered->FromString(text, v);
        // An empty number passes unless the column is required; a real one must lie within the
        // limits, both included. With limits 0 and 100, the value 100 is accepted and 100.5 is
        // refused.
        const bool accepted = parsed && (v == kNullDouble ? !column.required : (v >= column.minimum && v <= column.maximum));
        if (!accepted) {
            tString low, high;
            // The limits are formatted by the clone, so the message shows them with the same
            // number of decimals as the field itself.
            copy->ToString(column.minimum, low);
            copy->ToString(column.maximum, high);
            PacketRefuse(pDX, flags, tString(LoadStr(2112)).Replace("%1", low.GetString()).Replace("%2", high.GetString()));
        }
        packet.SetField(field, v);
        return;
    }
    double v = kNullDouble;
    packet.GetField(field, v);
    tString text;
    copy->ToString(v, text);
    DDX_SetModifiedText(hwnd, text);
}

// Dates (146) and times (147) in the column's order or form, through a copy of the date-time
// converter registered for 146 that shows and reads by the column's pattern.
tString DateTimePattern(const tColumnTypeInfo& column, bool time)
{
    // For five past two in the afternoon, option 1 gives 14:05:00, and any other option gives
    // 02:05:00 followed by the AM/PM marker.
    if (time) return column.timeOption == 1 ? "HH:mm:ss" : "hh:mm:sstt";
    // For 5 March 2024, option 1 gives 03-05-24, option 2 gives 24-03-05 and any other value gives
    // 05-03-24.
    return column.dateOption == 1 ? "MM-dd-yy" : column.dateOption == 2 ? "yy-MM-dd" : "dd-MM-yy";
}

void DateTimeRule(CDataExchange* pDX, int id, tSurveyPacket& packet, int field, long flags, bool time)
{
    const tColumnTypeInfo& column = packet.ColumnTypeInfo(field);
    tDatePatternConverter copy(sftFeatureDate, DateTimePattern(column, time), PacketLibrary());
    HWND hwnd = pDX->PrepareEditCtrl(id);
    // The component is obtained from the local copy, so it must not be kept beyond this call.
    tCOMDateTimeConverter* component = copy.Date();
    if (!component) pDX->Fail();
    if (pDX->m_bSaveAndValidate) {
        tString text;
        DDX_GetWindowText(hwnd, text);
        double v = kNullDouble;
        // Empty text skips the converter and counts as read with v still null. The next line then
        // refuses it only for a required column, using the same message as for unreadable text.
        const bool parsed = text.IsEmpty() || component->FromString(text, v);
        if (!parsed || (v == kNullDouble && column.required)) PacketRefuse(pDX, flags, tString(LoadStr(time ? 1226 : 32321)));
        packet.SetField(field, v);
        return;
    }
    double v = kNullDouble;
    packet.GetField(field, v);
    tString text;
    // A null value is shown as an empty control, which reads back as null on saving.
    if (v != kNullDouble) component->ToString(v, text);
    DDX_SetModifiedText(hwnd, text);
}

// Texts chosen from the column's list (the first text of each entry).
void ListRule(CDataExchange* pDX, int id, tSurveyPacket& packet, int field, long flags)
{
    const tColumnTypeInfo& column = packet.ColumnTypeInfo(field);
    HWND hwnd = pDX->PrepareEditCtrl(id);
    tString text;
    if (pDX->m_bSaveAndValidate) DDX_GetWindowText(hwnd, text);
    else packet.GetField(field, text);
    if (!text.IsEmpty()) {
        bool listed = false;
        // The comparison is exact, including upper and lower case and spaces: "Oak" in the list
        // does not match "oak" in the control.
        for (const tFeatureMenuItem& item : column.menuItems)
            if (std::strcmp(item.value.GetString(), text.GetString()) == 0) listed = true;
        if (!listed) PacketRefuse(pDX, flags, tString(LoadStr(59149)));
    } else if (pDX->m_bSaveAndValidate && column.required) {
        PacketRefuse(pDX, flags, tString(LoadStr(59150)));
    }
    if (pDX->m_bSaveAndValidate) packet.SetField(field, text);
    else DDX_SetModifiedText(hwnd, text);
}

// Texts that must be given (178, 179).
void RequiredTextRule(CDataExchange* pDX, int id, tSurveyPacket& packet, int field, int type, long flags)
{
    const tColumnTypeInfo& column = packet.ColumnTypeInfo(field);
    HWND hwnd = pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        tString text;
        DDX_GetWindowText(hwnd, text);
        // On saving, this rule only checks. It returns without storing anything, and TextField
        // goes on to read the control again and write the packet.
        if (text.IsEmpty() && column.required) PacketRefuse(pDX, flags, tString(LoadStr(type == 179 ? 59148 : 59147)));
        return;
    }
    tString text;
    packet.GetField(field, text);
    DDX_SetModifiedText(hwnd, text);
}

void TextField(CDataExchange* pDX, int id, tSurveyPacket& packet, int field, int type, long flags)
{
    // Names go through the converter for type 170 by way of DDX_Name, which also cuts them to the
    // buffer size. No macros are substituted in them.
    if (type == 170) {
        std::vector<char> buffer = PacketTextBuffer(packet, field);
        DDX_Name(pDX, id, buffer.data(), static_cast<int>(buffer.size()));
        if (pDX->m_bSaveAndValidate) packet.SetField(field, tString(buffer.data()));
        return;
    }
    if (type == 177) {
        ListRule(pDX, id, packet, field, flags);
        return;
    }
    // There is no return here on purpose of the flow: once the rule has passed, types 178 and 179
    // continue into the general code below, which does the storing.
    if (type == 178 || type == 179) RequiredTextRule(pDX, id, packet, field, type, flags);
    // Type 176 is kept out of this branch, so its text is saved as typed, without macro
    // substitution.
    if (pDX->m_bSaveAndValidate && type != 176) {
        tString text;
        DDX_String(pDX, id, text);
        // Macros are expanded once, on saving, with this packet as their context, and the result
        // is what the field keeps. Without a client or macro object the typed text is stored
        // unchanged.
        tMacros* macros = KodrinClient::InternalClient() ? KodrinClient::InternalClient()->Macro() : nullptr;
        if (macros) text = macros->Substitute(text, &packet, 0, nullptr, nullptr);
        packet.SetField(field, text);
        return;
    }
    std::vector<char> buffer = PacketTextBuffer(packet, field);
    DDX_CharArray(pDX, id, buffer.data(), static_cast<int>(buffer.size()), 0);
    if (pDX->m_bSaveAndValidate) packet.SetField(field, tString(buffer.data()));
}

}  // namespace

// Works in one direction only: it shows the summary of the record, and on saving it returns
// without reading the control or changing recordID.
void DDX_RecordSummary(CDataExchange* pDX, int id, long& recordID, long view, long)
{
    HWND hwnd = pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate) return;
    KodrinClient* client = KodrinClient::InternalClient();
    tPacketUtility* utility = client ? client->PacketUtility() : nullptr;
    DDX_SetWindowText(hwnd, utility ? utility->Summary(tRecordHandle(view, recordID), nullptr) : tString());
}

// Picks the exchange by the field's type. The first matching branch wins, so point and record ids
// are handled as links before the test for plain longs. A type that matches no branch is left
// alone, and its control is not touched.
void DDX_PacketField(CDataExchange* pDX, int id, tSurveyPacket& packet, int field, long flags)
{
    if (!packet.Definition() || field < 0 || field >= packet.FieldCount()) {
        // A field the packet does not have can't be exchanged.
        pDX->PrepareCtrl(id);
        pDX->Fail();
    }
    const tSurveyFieldTypes type = packet.SurveyFieldType(field);
    if (pDX->m_bSaveAndValidate) packet.FieldTag(field, 1);
    if (IsPointID(type)) {
        // Flag 0x01 makes DDX_RecordName refuse an empty name, unless 0x02 or 0x08 is also set.
        // Types 12, 15 and 16 don't get it here, so their link may be cleared to 0 unless the
        // caller passes the flag.
        if (type != 12 && type != 15 && type != 16) flags |= 0x01;
        LinkedRecord(pDX, id, packet, field, flags);
    } else if (IsRecordID(type)) {
        // Types 19 to 22 count as record ids but are exchanged as numbers through their own
        // converter, not looked up by name.
        if (type >= 19 && type <= 22) {
            std::int32_t stored = 0;
            packet.GetField(field, stored);
            long v = stored;
            DDX_LongOfType(pDX, id, type, v, flags);
            if (pDX->m_bSaveAndValidate) packet.SetField(field, static_cast<std::int32_t>(v));
        } else {
            LinkedRecord(pDX, id, packet, field, flags | 0x01);
        }
    } else if (IsLong(type)) {
        std::int32_t stored = 0;
        packet.GetField(field, stored);
        long v = stored;
        DDX_LongOfType(pDX, id, type, v, flags);
        if (pDX->m_bSaveAndValidate) packet.SetField(field, static_cast<std::int32_t>(v));
    } else if (IsBoolean(type)) {
        // The cast selects the const access for reading; the writable address is requested only
        // when a value is stored. A boolean takes one byte, and a missing address is shown as 0
        // and skipped on saving.
        const unsigned char* address = static_cast<const tSurveyPacket&>(packet).FieldAddress(field);
        long v = address ? address[0] : 0;
        DDX_LongOfType(pDX, id, type, v, flags);
        if (pDX->m_bSaveAndValidate && address) packet.FieldAddress(field)[0] = static_cast<unsigned char>(v & 0xFF);
    } else if (IsDouble(type)) {
        // Types 145, 146 and 147 take their limits, patterns and required state from the column.
        // Other doubles rely on the registered converter alone.
        if (type == 145) {
            NumberRule(pDX, id, packet, field, flags);
        } else if (type == 146 || type == 147) {
            DateTimeRule(pDX, id, packet, field, flags, type == 147);
        } else {
            double v = kNullDouble;
            packet.GetField(field, v);
            PacketTyped(pDX, id, type, v, flags);
            if (pDX->m_bSaveAndValidate) packet.SetField(field, v);
        }
    } else if (IsString(type)) {
        TextField(pDX, id, packet, field, type, flags);
    }
}

void DDX_PacketField(CDataExchange* pDX, CWnd* control, tSurveyPacket& packet, int field, long flags)
{
    // A null control, or one without a positive id, is skipped silently, and the field keeps its
    // value.
    if (control && control->GetDlgCtrlID() > 0) DDX_PacketField(pDX, control->GetDlgCtrlID(), packet, field, flags);
}

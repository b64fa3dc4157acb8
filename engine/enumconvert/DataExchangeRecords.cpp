// Dialog data exchange of occupation times, records by name, names, character arrays, the
// elevation mask and the dimension space; filling choice lists.
#include "engine/enumconvert/DataExchange.h"

#include "engine/access/tSelectionSet.h"
#include "engine/base/StringHelpers.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/units/tBasicConverters.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/TempHeap.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Null when there is no client. The callers below treat that as no lookup possible: names are
// shown empty and typed names are not found.
tTableQuery* DDXTableQuery()
{
    KodrinClient* client = KodrinClient::InternalClient();
    return client ? client->TableQuery() : nullptr;
}

// Follows the same order as the packet fields: the client's library if a client exists, otherwise
// the global one.
tTypeConversionLibrary* DDXRecordsLibrary()
{
    if (KodrinClient* client = KodrinClient::InternalClient()) return client->TypeCvtLib();
    return tTypeConversionLibrary::GetLibrary();
}

// A text resource with its first insert replaced.
tString DDXMessageWithInsert(unsigned id, const tString& insert)
{
    return tString(LoadStr(id)).Replace("%1", insert.GetString());
}

// Removes only the space character at both ends; tabs and line breaks stay. Text made up of spaces
// alone becomes empty.
tString DDXTrimSpaces(const tString& text)
{
    std::string s = text.str();
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return tString();
    const auto last = s.find_last_not_of(' ');
    return tString(s.substr(first, last - first + 1).c_str());
}

// "H:MM:SS" with as many hours as the span has (whole days are kept as hours).
tString DDXFormatSpan(double seconds)
{
    // Fractions are dropped toward zero and the sign is written separately, so the divisions work
    // on a positive number. For 93784.9 the whole part is 93784, giving 26:03:04.
    const long long whole = static_cast<long long>(std::trunc(seconds));
    const long long magnitude = whole < 0 ? -whole : whole;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%s%02lld:%02lld:%02lld", whole < 0 ? "-" : "", magnitude / 3600,
                  (magnitude / 60) % 60, magnitude % 60);
    return tString(buffer);
}

// Reads "H:MM", "H:MM:SS" or "H:MM:SS.s" (any number of hours); false for anything else.
bool DDXParseSpan(const tString& text, double& seconds)
{
    const std::string s = DDXTrimSpaces(text).str();
    long long hours = 0, minutes = 0;
    double secs = 0;
    const char* p = s.c_str();
    // Reads one run of digits and moves p past it. The digit test comes first because strtoll
    // would itself accept leading spaces or a sign. On overflow strtoll returns its largest value,
    // which the upper bound rejects.
    auto readWhole = [&p](long long& out) {
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
        char* end = nullptr;
        out = std::strtoll(p, &end, 10);
        p = end;
        return out >= 0 && out < 100000000;
    };
    if (!readWhole(hours) || *p != ':') return false;
    ++p;
    if (!readWhole(minutes) || minutes > 59) return false;
    // The seconds part is optional: "1:30" gives 5400, and "1:02:03.5" gives 3600 + 120 + 3.5 =
    // 3723.5.
    if (*p == ':') {
        ++p;
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
        char* end = nullptr;
        secs = std::strtod(p, &end);
        p = end;
        // Written as a negated range so that a value that is not a number would fail as well.
        if (!(secs >= 0 && secs < 60)) return false;
    }
    // Anything left over after the last part makes the whole text invalid. The output is assigned
    // only after this test, so a failed parse leaves it as it was.
    if (*p != '\0') return false;
    seconds = static_cast<double>(hours * 3600 + minutes * 60) + secs;
    return true;
}

}  // namespace

// ---- Occupation times

void DDX_GPSOccupationTime(CDataExchange* pDX, int id, double& value)
{
    // Shows a span as hours, minutes and seconds, and reads either that form or a bare number.
    // Unreadable or empty text is not refused: it stores the null value, and no message appears.
    HWND hwnd = pDX->PrepareEditCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        DDX_SetWindowText(hwnd, value == kNullDouble || !std::isfinite(value) ? tDisplaySettings::GlobalNullString()
                                                                             : DDXFormatSpan(value));
        return;
    }
    tString text;
    DDX_GetWindowText(hwnd, text);
    const tString trimmed = DDXTrimSpaces(text);
    long whole = 0;
    double seconds = kNullDouble;
    // Text without a colon is taken as whole seconds, so 90 means a minute and a half and not 90
    // hours.
    if (trimmed.Find(':') < 0 && !trimmed.IsEmpty() && tConvert::Long(trimmed, static_cast<tSurveyFieldTypes>(9), whole)) {
        seconds = static_cast<double>(whole);
    } else if (!DDXParseSpan(trimmed, seconds)) {
        seconds = kNullDouble;
    }
    value = seconds;
}

// ---- Records by name

void DDX_RecordName(CDataExchange* pDX, int id, long& recordID, long view, long flags, tDDXRecordFilter filter,
                    void* data)
{
    // Exchanges a record id through the name of the record. The filter and its data are handed to
    // the lookup, so a caller can restrict which records a name may match.
    HWND hwnd = pDX->PrepareEditCtrl(id);
    tTableQuery* query = DDXTableQuery();
    if (!pDX->m_bSaveAndValidate) {
        DDX_SetWindowText(hwnd, query ? query->RecordName(static_cast<int>(view), recordID, 1) : tString());
        return;
    }
    tString text;
    // When no modified text is reported, the id stays as it is and no lookup takes place.
    if (!DDX_GetModifiedText(hwnd, text)) return;
    const tString name = DDXTrimSpaces(text);
    const tString caption = query ? query->TableCaption(view) : tString();
    if (name.IsEmpty()) {
        // An empty name clears the id to 0 if the field is optional (no 0x01) or if 0x02 or 0x08
        // is set. Otherwise it is refused, with a message unless 0x40 is set.
        if (!(flags & 0x01) || (flags & 0x02) || (flags & 0x08)) {
            recordID = 0;
            return;
        }
        if (!(flags & 0x40)) AfxMessageBox(DDXMessageWithInsert(1231, caption), MB_OK);
        pDX->Fail();
    }
    long found = 0;
    if (query && query->RecordHandle(static_cast<int>(view), text, found, filter, data)) {
        recordID = found;
        return;
    }
    if (!(flags & 0x40)) AfxMessageBox(DDXMessageWithInsert(1232, caption), MB_OK);
    // With flag 0x08 a name that isn't found does not stop the dialog; recordID then keeps its
    // earlier value.
    if (!(flags & 0x08)) pDX->Fail();
}

// A record filter with the signature DDX_RecordName expects: 1 accepts, 0 rejects. Only the
// horizontal result of the location query decides; the other outputs are not requested.
int AcceptNonGPSPoints(int, int recordID, void*)
{
    if (recordID == 0) return 0;
    tTableQuery* query = DDXTableQuery();
    if (!query) return 0;
    int horizontal = 0;
    query->IndependentNEELocation(recordID, nullptr, &horizontal, nullptr);
    return horizontal ? 1 : 0;
}

// Accepts a record for which the query can give a WGS location. The null arguments mean that only
// the return value is of interest, not the position.
int AcceptGPSPoints(int, int recordID, void*)
{
    if (recordID == 0) return 0;
    tTableQuery* query = DDXTableQuery();
    return query && query->IndependentWGSLocation(recordID, nullptr, nullptr, nullptr) ? 1 : 0;
}

// The three point functions differ only in the filter they pass. Without a query the table id is
// 0, and DDX_RecordName then shows an empty text and finds no typed name.
void DDX_PointID(CDataExchange* pDX, int id, long& recordID, long flags)
{
    tTableQuery* query = DDXTableQuery();
    DDX_RecordName(pDX, id, recordID, query ? query->PointTableID() : 0, flags, nullptr, nullptr);
}

void DDX_GPSPointID(CDataExchange* pDX, int id, long& recordID, long flags)
{
    tTableQuery* query = DDXTableQuery();
    DDX_RecordName(pDX, id, recordID, query ? query->PointTableID() : 0, flags, AcceptGPSPoints, nullptr);
}

void DDX_NonGPSPointID(CDataExchange* pDX, int id, long& recordID, long flags)
{
    tTableQuery* query = DDXTableQuery();
    DDX_RecordName(pDX, id, recordID, query ? query->PointTableID() : 0, flags, AcceptNonGPSPoints, nullptr);
}

// ---- Names and character arrays

void DDX_Name(CDataExchange* pDX, int id, tString& name, int size)
{
    // size counts the closing zero, so 17 allows 16 characters. The name is cut before the
    // exchange so that the control shows what fits, and again afterwards because the user may have
    // typed more.
    TruncateString(name, size - 1);
    tTypeConversionLibrary* library = DDXRecordsLibrary();
    auto* converter = library ? dynamic_cast<tTypedConverterBase<tString>*>(library->Cvtr(static_cast<tSurveyFieldTypes>(170)))
                              : nullptr;
    // With no converter for type 170 the exchange fails at this control. Fail throws, so the call
    // below does not see a null converter.
    if (!converter) {
        pDX->PrepareCtrl(id);
        pDX->Fail();
    }
    converter->DDX(pDX, id, name, 0);
    TruncateString(name, size - 1);
}

void DDX_Name(CDataExchange* pDX, int id, char* buffer, int size)
{
    // A missing buffer or a size without room for the zero ends the call before the control is
    // touched. The check also keeps size - 1 from becoming negative in the copy below.
    if (!buffer || size <= 0) return;
    tString name(buffer);
    DDX_Name(pDX, id, name, size);
    std::strncpy(buffer, name.GetString(), static_cast<std::size_t>(size - 1));
    buffer[size - 1] = '\0';
}

void DDX_CharArray(CDataExchange* pDX, int id, char* buffer, int size, long flags)
{
    HWND hwnd = pDX->PrepareEditCtrl(id);
    if (!buffer || size <= 0) return;
    if (pDX->m_bSaveAndValidate) {
        tString text;
        // An unmodified control leaves the buffer alone, so text that was cut or replaced for
        // display isn't written back over it.
        if (!DDX_GetModifiedText(hwnd, text)) return;
        TruncateString(text, size - 1);
        std::strncpy(buffer, text.GetString(), static_cast<std::size_t>(size - 1));
        buffer[size - 1] = '\0';
        return;
    }
    tString text(buffer);
    // Flag 0x80 shows the global null text in place of an empty string; without it the control
    // stays empty.
    if (text.IsEmpty() && (flags & 0x80)) text = tDisplaySettings::GlobalNullString();
    DDX_SetWindowText(hwnd, text);
}

// ---- Elevation mask and dimension space

void DDX_ElevationMask(CDataExchange* pDX, int id, long& value)
{
    HWND hwnd = pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        tString text;
        if (!DDX_GetModifiedText(hwnd, text)) return;
        tLongConverter reader;
        const tFormatError error = reader.AsString(text);
        // The mask must be a whole number from 0 to 90, both included, so 91 is refused. value is
        // assigned only after the check and keeps its old content on failure.
        if (error.ErrorCode() != 0 || reader.AsLong() < 0 || reader.AsLong() > 90) {
            AfxMessageBox(LoadStr(1227), MB_OK);
            pDX->Fail();
        }
        value = reader.AsLong();
        return;
    }
    tLongConverter writer(value);
    DDX_SetModifiedText(hwnd, writer.AsString());
}

void DDX_DimensionSpace(CDataExchange* pDX, int id, int& value)
{
    // The dialog counts radio buttons from 0 while the value counts from 1, so value 2 selects the
    // button at position 1.
    int position = pDX->m_bSaveAndValidate ? -1 : value - 1;
    DDX_Radio(pDX, id, position);
    // A position of -1 means no button is selected; value is then left unchanged.
    if (pDX->m_bSaveAndValidate && position >= 0) value = position + 1;
}

// ---- Lists

void DDU_BuildStringList(CComboBox& combo, const tArrayOfStrings& texts)
{
    // Redrawing is switched off while the list is refilled, so a long list doesn't repaint for
    // each entry. It must be switched on again at the end, or the combo box stops updating.
    combo.SendMessage(WM_SETREDRAW, FALSE);
    combo.ResetContent();
    for (int i = 0; i < texts.GetSize(); ++i) combo.AddString(texts[i]);
    combo.SendMessage(WM_SETREDRAW, TRUE);
}

void DDU_BuildStringList(CListBox& list, const tArrayOfStrings& texts)
{
    list.ResetContent();
    for (int i = 0; i < texts.GetSize(); ++i) list.AddString(texts[i]);
}

namespace {

// Returns a fresh array on each call. Without sorted, the names stay in the order in which the
// enumeration delivers them.
tArrayOfStrings DDXSelectionSetNames(int sorted)
{
    tArrayOfStrings names;
    tSelectionSet::EnumerateSelectionSets(names);
    if (sorted) names.Sort(2);
    return names;
}

}  // namespace

void DDU_BuildSelectionSetList(CComboBox& combo, int sorted) { DDU_BuildStringList(combo, DDXSelectionSetNames(sorted)); }
void DDU_BuildSelectionSetList(CListBox& list, int sorted) { DDU_BuildStringList(list, DDXSelectionSetNames(sorted)); }

// Uses the list of field type 36, with no name and no packet as context.
void DDU_BuildAntennaTypeList(CComboBox& combo, int sort) { DDU_BuildList(combo, 36, tString(), nullptr, sort ? 1 : 0); }

int CanBuildList(int type, const tString&)
{
    // Tests one attribute bit of the type and turns it into 1 or 0; the name has no influence.
    return (TypeFlags(static_cast<tSurveyFieldTypes>(type)).attributes & 0x20000u) ? 1 : 0;
}

void DDU_BuildList(CComboBox& combo, int type, const tString& name, tSurveyPacket* packet, int sort)
{
    tTypeConversionLibrary* library = DDXRecordsLibrary();
    tTypeConverterBase* converter = library ? library->Cvtr(static_cast<tSurveyFieldTypes>(type)) : nullptr;
    // A type without a converter empties the combo box, so entries from an earlier type don't
    // remain.
    if (!converter) {
        combo.ResetContent();
        return;
    }
    converter->DDU_BuildList(combo, name, packet, sort ? 1 : 0);
}

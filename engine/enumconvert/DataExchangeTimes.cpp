// Dialog data exchange of GPS times, in the general text form and in the configured display type.
#include "engine/enumconvert/DataExchange.h"

#include "engine/base/tQVXTimeZone.h"
#include "engine/base/tTime.h"
#include "engine/base/tValueTypes.h"
#include "engine/comconvert/tCOMDateTimeConverter.h"
#include "engine/db/KodrinClient.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/TempHeap.h"

#include <memory>
#include <string>

namespace {

// Returns 0 when there are no settings, which selects the week and seconds form in
// ParseConfiguredDayOrTime.
int ConfiguredGPSTimeType()
{
    tDisplaySettings* settings = tDisplaySettings::Global();
    return settings ? settings->GPSTimeFormat() : 0;
}

// A copy of the date-time converter of field type 77, for one formatting or parse.
std::unique_ptr<tTypedConverterBase<double>> DateTimeConverterCopy()
{
    tTypeConversionLibrary* library = KodrinClient::InternalClient() ? KodrinClient::InternalClient()->TypeCvtLib()
                                                                    : tTypeConversionLibrary::GetLibrary();
    auto* converter = library ? dynamic_cast<tTypedConverterBase<double>*>(library->Cvtr(static_cast<tSurveyFieldTypes>(77)))
                              : nullptr;
    // The caller owns the clone. A missing library or converter, or one that doesn't work on
    // doubles, gives an empty pointer.
    return std::unique_ptr<tTypedConverterBase<double>>(converter ? converter->Clone() : nullptr);
}

// Accepts null, so an empty copy can be passed straight in. The component comes from the
// converter, which must stay alive while it is used.
tCOMDateTimeConverter* DateTimeComponent(tTypedConverterBase<double>* converter)
{
    return converter ? dynamic_cast<tCOMDateTimeConverter*>(converter->Component()) : nullptr;
}

tString TrimSpaceCharacters(const tString& text)
{
    const std::string s = text.str();
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return tString();
    return tString(s.substr(first, s.find_last_not_of(' ') - first + 1).c_str());
}

void RefuseTime(CDataExchange* pDX, long flags, unsigned message)
{
    // Flag 0x08 returns before both the message and the failure, so the dialog can close; 0x40
    // drops only the message. Callers need their own return after this call for the 0x08 case.
    if (flags & 0x08) return;
    if (!(flags & 0x40)) AfxMessageBox(LoadStr(message), MB_OK);
    pDX->Fail();
}

}  // namespace

void DDX_GPSTime(CDataExchange* pDX, int id, tGPSTime& value, long flags)
{
    HWND hwnd = pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        tString text;
        DDX_GetWindowText(hwnd, text);
        // Parsing works on a copy, so a text that can't be read leaves value unchanged.
        tGPSTime read = value;
        if (tConvert::GPSTime(text, read))
            value = read;
        else if (!(flags & 0x08)) {
            RefuseTime(pDX, flags, 1226);
            return;
        }
    }
    // The control holds the value's own text, also after a text refused silently.
    DDX_SetWindowText(hwnd, tConvert::GPSTime(value));
}

// Reads a day number when the text consists of digits only, and otherwise a full time. On success
// the control is rewritten with the complete time.
void DDX_JulianDayOrGPSTime(CDataExchange* pDX, int id, tGPSTime& value, int, int dayStart, long flags)
{
    HWND hwnd = pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        tString text;
        DDX_GetWindowText(hwnd, text);
        // One character other than a digit is enough to hand over to DDX_GPSTime, which reads the
        // control itself: "123" is a day number, "12:30" is not.
        for (const char* p = text.GetString(); *p; ++p)
            if (*p < '0' || *p > '9') {
                DDX_GPSTime(pDX, id, value, flags);
                return;
            }
        if (value.IsNull()) {
            // Today's local date at 00:00, taken as a GPS time as it stands.
            const tTime local = tQVXTimeZone().FromUniversalTime(tConvert::Now());
            value = tGPSTime(tTime(local.Date(), tDuration(0.0)));
        }
        // DayNumber receives the current value as its starting point, which is why a null value is
        // given today's date first.
        tGPSTime read = value;
        if (tConvert::DayNumber(text, read, 1, dayStart))
            value = read;
        else if (!(flags & 0x08)) {
            RefuseTime(pDX, flags, 59469);
            return;
        }
    }
    DDX_SetWindowText(hwnd, tConvert::GPSTime(value));
}

// Returns 1 when text was set. Without a date-time component it returns 0 and leaves text alone,
// so a caller can prepare a fallback beforehand.
int DDX_ConvertConfiguredTime(const tGPSTime& value, tString& text)
{
    if (value.IsNull()) {
        text = tDisplaySettings::GlobalNullString();
        return 1;
    }
    std::unique_ptr<tTypedConverterBase<double>> copy = DateTimeConverterCopy();
    tCOMDateTimeConverter* component = DateTimeComponent(copy.get());
    if (!component) return 0;
    return component->GPSTimeToString(value, text, tString()) ? 1 : 0;
}

int ParseConfiguredDayOrTime(const tString& text, tGPSTime& value)
{
    const tString trimmed = TrimSpaceCharacters(text);
    // Empty text and the displayed null text both mean no time and count as success, so a null
    // value shown in the control can be read back.
    if (trimmed.IsEmpty() || trimmed == tDisplaySettings::GlobalNullString()) {
        value = tGPSTime();
        return 1;
    }
    // The configured type decides the only accepted form; the others aren't tried as alternatives.
    // value is assigned only once a form has been read completely.
    switch (ConfiguredGPSTimeType()) {
    case 0: {
        // The text splits at the first slash, and spaces around both parts are ignored. "2200 /
        // 345600" gives week 2200 and 345600 seconds into it.
        const int slash = trimmed.Find('/');
        if (slash < 0) return 0;
        long week = 0;
        double seconds = 0;
        if (!tConvert::Long(TrimSpaceCharacters(trimmed.Mid(0, slash)), static_cast<tSurveyFieldTypes>(9), week)) return 0;
        if (!tConvert::Double(TrimSpaceCharacters(trimmed.Mid(slash + 1)), static_cast<tSurveyFieldTypes>(68), seconds)) return 0;
        // Week numbers count from the GPS epoch without the 1024-week rollover.
        value = tGPSTime(week, seconds, tGPSTime::Epoch().Date());
        return 1;
    }
    case 1: {
        tGPSTime read;
        if (!tConvert::GPSTime(trimmed, read)) return 0;
        value = read;
        return 1;
    }
    case 2: {
        tGPSTime read;
        if (!tConvert::AbsoluteGPSTime(trimmed, read)) return 0;
        value = read;
        return 1;
    }
    // A configured type other than 0, 1 or 2 has no readable form here, so any text except an
    // empty or null one is refused.
    default: return 0;
    }
}

void DDX_ConfiguredDayOrTime(CDataExchange* pDX, int id, tGPSTime& value, int, int, long flags)
{
    HWND hwnd = pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        tString text;
        DDX_GetWindowText(hwnd, text);
        tGPSTime read = value;
        // With flag 0x08 RefuseTime returns, and the call ends with value unchanged and the typed
        // text still in the control. DDX_GPSTime differs here: it puts the value's own text back.
        if (!ParseConfiguredDayOrTime(text, read)) {
            RefuseTime(pDX, flags, 168);
            return;
        }
        value = read;
        return;
    }
    // The null text is set first as a fallback: if the conversion fails it leaves text untouched,
    // and the control shows null.
    tString text = tDisplaySettings::GlobalNullString();
    DDX_ConvertConfiguredTime(value, text);
    DDX_SetWindowText(hwnd, text);
}

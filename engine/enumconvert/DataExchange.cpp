// Dialog data exchange: window texts, plain controls, typed values and reals with rules of their own.
#include "engine/enumconvert/DataExchange.h"

#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/TempHeap.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kDDXPi = 3.141592653589793;
constexpr double kDDXTwoPi = 6.283185307179586;

bool DDXIsNull(double v) { return v == kNullDouble; }

CWnd* DDXWindow(HWND hwnd) { return CWnd::FromHandle(hwnd); }

// The message of a refused entry (unless 0x40), then the failure (unless 0x08).
void DDXRefuse(CDataExchange* pDX, long flags, unsigned message)
{
    if (flags & 0x08) return;
    if (!(flags & 0x40)) AfxMessageBox(LoadStr(message), MB_OK);
    pDX->Fail();
}

tTypeConversionLibrary* DDXLibrary()
{
    if (KodrinClient* client = KodrinClient::InternalClient()) return client->TypeCvtLib();
    return tTypeConversionLibrary::GetLibrary();
}

// The converter registered for the type, as a converter of the value type; the exchange cannot be
// done without one.
template <class T>
const tTypedConverterBase<T>& DDXConverter(CDataExchange* pDX, int id, int type)
{
    tTypeConversionLibrary* library = DDXLibrary();
    auto* converter = library ? dynamic_cast<tTypedConverterBase<T>*>(library->Cvtr(static_cast<tSurveyFieldTypes>(type)))
                              : nullptr;
    if (!converter) {
        pDX->PrepareCtrl(id);
        pDX->Fail();
    }
    return *converter;
}

template <class T>
void DDXTyped(CDataExchange* pDX, int id, int type, T& value, long flags)
{
    DDXConverter<T>(pDX, id, type).DDX(pDX, id, value, static_cast<int>(flags));
}

}  // namespace

// ---- Window texts

void DDX_GetWindowText(HWND hwnd, tString& text)
{
    CWnd* wnd = DDXWindow(hwnd);
    if (!wnd) return;
    CString read;
    wnd->GetWindowText(read);
    text = tString(read);
}

void DDX_SetWindowText(HWND hwnd, tString text)
{
    CWnd* wnd = DDXWindow(hwnd);
    if (!wnd) return;
    const int length = text.GetLength();
    if (length > 0 && length <= 255) {
        CString shown;
        wnd->GetWindowText(shown);
        // The control reads at most 254 characters into its buffer.
        if (shown.GetLength() > 254) shown = shown.Left(254);
        if (shown.GetLength() == length && std::strcmp(shown.GetString(), text.GetString()) == 0) return;
    }
    wnd->SetWindowText(text);
}

int DDX_GetModifiedText(HWND hwnd, tString& text)
{
    CWnd* wnd = DDXWindow(hwnd);
    if (!wnd || !wnd->SendMessage(EM_GETMODIFY)) return 0;
    DDX_GetWindowText(hwnd, text);
    return 1;
}

void DDX_SetModifiedText(HWND hwnd, tString text)
{
    DDX_SetWindowText(hwnd, std::move(text));
    if (CWnd* wnd = DDXWindow(hwnd)) wnd->SendMessage(EM_SETMODIFY, 1);
}

// ---- Plain controls

void DDX_String(CDataExchange* pDX, int id, tString& value) { DDXTyped(pDX, id, 168, value, 0); }

void DDX_Static(CDataExchange* pDX, int id, tString& value)
{
    HWND hwnd = pDX->PrepareEditCtrl(id);
    if (!pDX->m_bSaveAndValidate) DDX_SetWindowText(hwnd, value);
}

void DDX_CBString(CDataExchange* pDX, int id, tString& value)
{
    HWND hwnd = pDX->PrepareCtrl(id);
    auto* combo = dynamic_cast<CComboBox*>(CWnd::FromHandle(hwnd));
    if (pDX->m_bSaveAndValidate) {
        DDX_GetWindowText(hwnd, value);
        return;
    }
    if (!combo) {
        DDX_SetWindowText(hwnd, value);
        return;
    }
    int index = combo->FindStringExact(-1, value);
    if (index == CB_ERR) index = combo->FindString(-1, value);
    if (index == CB_ERR) DDX_SetWindowText(hwnd, value);
    else combo->SetCurSel(index);
}

void DDX_BooleanCheckBox(CDataExchange* pDX, int id, int& value)
{
    HWND hwnd = pDX->PrepareCtrl(id);
    CWnd* button = CWnd::FromHandle(hwnd);
    if (pDX->m_bSaveAndValidate) value = button->SendMessage(BM_GETCHECK) == BST_CHECKED ? 1 : 0;
    else button->SendMessage(BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED);
}

// ---- Typed values

void DDX_DATE(CDataExchange* pDX, int id, double& value) { DDXTyped(pDX, id, 82, value, 0); }
void DDX_Double(CDataExchange* pDX, int id, double& value, long flags) { DDXTyped(pDX, id, 68, value, flags); }
void DDX_Length(CDataExchange* pDX, int id, double& value, long flags) { DDXTyped(pDX, id, 73, value, flags); }
void DDX_LengthStdError(CDataExchange* pDX, int id, double& value, long flags) { DDXTyped(pDX, id, 166, value, flags); }
void DDX_AngleStdError(CDataExchange* pDX, int id, double& value, long flags) { DDXTyped(pDX, id, 163, value, flags); }
void DDX_PrismConstant(CDataExchange* pDX, int id, double& value, long flags) { DDXTyped(pDX, id, 68, value, flags); }
void DDX_ElevationDelta(CDataExchange* pDX, int id, double& value, long flags) { DDXTyped(pDX, id, 75, value, flags); }
void DDX_CoordinateDelta(CDataExchange* pDX, int id, double& value, long flags) { DDXTyped(pDX, id, 74, value, flags); }
void DDX_Easting(CDataExchange* pDX, int id, double& value, long flags) { DDXTyped(pDX, id, 69, value, flags); }
void DDX_Northing(CDataExchange* pDX, int id, double& value, long flags) { DDXTyped(pDX, id, 70, value, flags); }
void DDX_Height(CDataExchange* pDX, int id, double& value, long flags) { DDXTyped(pDX, id, 71, value, flags); }
void DDX_Latitude(CDataExchange* pDX, int id, double& value, long flags) { DDXTyped(pDX, id, 121, value, flags); }
void DDX_Longitude(CDataExchange* pDX, int id, double& value, long flags) { DDXTyped(pDX, id, 122, value, flags); }
void DDX_Area(CDataExchange* pDX, int id, double& value, long flags) { DDXTyped(pDX, id, 109, value, flags); }
void DDX_Angle(CDataExchange* pDX, int id, double& value, long flags) { DDXTyped(pDX, id, 72, value, flags); }
void DDX_Azimuth(CDataExchange* pDX, int id, double& value, long flags) { DDXTyped(pDX, id, 99, value, flags); }
void DDX_PreciseAzimuth(CDataExchange* pDX, int id, double& value) { DDXTyped(pDX, id, 101, value, 0); }
void DDX_ProjectionScale(CDataExchange* pDX, int id, double& value, long flags) { DDXTyped(pDX, id, 125, value, flags); }
void DDX_Flattening(CDataExchange* pDX, int id, double& value, long flags) { DDXTyped(pDX, id, 124, value, flags); }
void DDX_PreciseAngle(CDataExchange* pDX, int id, double& value, long flags) { DDXTyped(pDX, id, 149, value, flags); }
void DDX_PreciseReal(CDataExchange* pDX, int id, double& value, long flags) { DDXTyped(pDX, id, 151, value, flags); }
void DDX_PreciseLength(CDataExchange* pDX, int id, double& value, long flags) { DDXTyped(pDX, id, 150, value, flags); }
void DDX_BaselineRatio(CDataExchange* pDX, int id, double& value, long flags) { DDXTyped(pDX, id, 152, value, flags); }
void DDX_BaselineRefVar(CDataExchange* pDX, int id, double& value, long flags) { DDXTyped(pDX, id, 153, value, flags); }
void DDX_BaselineRMS(CDataExchange* pDX, int id, double& value, long flags) { DDXTyped(pDX, id, 154, value, flags); }
void DDX_Stationing(CDataExchange* pDX, unsigned int id, double& value, long flags)
{
    DDXTyped(pDX, static_cast<int>(id), 155, value, flags);
}
void DDX_SideSlopeGrade(CDataExchange* pDX, unsigned int id, double& value, long flags)
{
    DDXTyped(pDX, static_cast<int>(id), 105, value, flags);
}
void DDX_LongOfType(CDataExchange* pDX, int id, int type, long& value, long flags)
{
    tTypeConversionLibrary* library = DDXLibrary();
    tTypeConverterBase* converter = library ? library->Cvtr(static_cast<tSurveyFieldTypes>(type)) : nullptr;
    if (auto* asLong = dynamic_cast<tTypedConverterBase<long>*>(converter)) {
        asLong->DDX(pDX, id, value, static_cast<int>(flags));
        return;
    }
    if (auto* asInt = dynamic_cast<tTypedConverterBase<int>*>(converter)) {
        int v = static_cast<int>(value);
        asInt->DDX(pDX, id, v, static_cast<int>(flags));
        value = v;
        return;
    }
    const tTypedConverterBase<long>* plain = library ? library->LongValueCvtr(static_cast<tSurveyFieldTypes>(type)) : nullptr;
    if (!plain) {
        pDX->PrepareCtrl(id);
        pDX->Fail();
    }
    plain->DDX(pDX, id, value, static_cast<int>(flags));
}

void DDX_AntennaType(CDataExchange* pDX, int id, long& value, long flags) { DDX_LongOfType(pDX, id, 36, value, flags); }
void DDX_AntennaMeasurement(CDataExchange* pDX, int id, long& value, long flags) { DDX_LongOfType(pDX, id, 39, value, flags); }

// ---- Reals with rules of their own

void DDX_NegativeAngle(CDataExchange* pDX, int id, double& value, long flags)
{
    if (!DDXIsNull(value)) value = -value;
    try {
        DDX_Angle(pDX, id, value, flags);
    } catch (...) {
        // A refused entry leaves the variable as it was.
        if (!DDXIsNull(value)) value = -value;
        throw;
    }
    if (!DDXIsNull(value)) value = -value;
}

void DDX_PreciseNormalisedAngle(CDataExchange* pDX, int id, double& value, long flags)
{
    pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate) DDX_PreciseAngle(pDX, id, value, flags);
    // One turn towards zero at most: above pi less a turn, below minus pi plus a turn; pi and
    // minus pi stay as they are.
    if (!DDXIsNull(value)) {
        if (value > kDDXPi)
            value -= kDDXTwoPi;
        else if (value < -kDDXPi)
            value += kDDXTwoPi;
    }
    if (!pDX->m_bSaveAndValidate) DDX_PreciseAngle(pDX, id, value, flags);
}

void DDX_Scale(CDataExchange* pDX, int id, double& value, long flags)
{
    HWND hwnd = pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        tString text;
        if (!DDX_GetModifiedText(hwnd, text)) return;
        double scale = kNullDouble;
        // The display's null text parses to the null value, which is stored as it is.
        if (tConvert::Scale(text, scale) && scale > 0) {
            value = scale;
            return;
        }
        if (flags & 0x08) {
            value = kNullDouble;
            return;
        }
        DDXRefuse(pDX, flags, 1223);
        return;
    }
    DDX_SetModifiedText(hwnd, tConvert::Scale(value));
}

void DDX_PPM(CDataExchange* pDX, int id, double& value, int precise, long flags)
{
    HWND hwnd = pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        tString text;
        DDX_GetWindowText(hwnd, text);
        double v = value;
        const bool ok = tConvert::PPM(text, v, precise) != 0;
        if (!ok || ((flags & 0x01) && DDXIsNull(v))) {
            DDXRefuse(pDX, flags, 59153);
            if (!ok) return;
        }
        value = v;
        return;
    }
    DDX_SetModifiedText(hwnd, tConvert::PPM(value, precise));
}

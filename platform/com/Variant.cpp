#include "platform/com/Variant.h"

#include "platform/com/Dispatch.h"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>
#include <system_error>
#include <vector>

// ---- SAFEARRAY ----------------------------------------------------------------------------------
namespace {

ULONG saElementSize(VARTYPE vt) {
    switch (vt) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: case VT_BOOL: return 2;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR: return 4;
    case VT_I8: case VT_UI8: case VT_R8: case VT_CY: case VT_DATE: return 8;
    case VT_BSTR: return sizeof(BSTR);
    case VT_UNKNOWN: case VT_DISPATCH: return sizeof(IUnknown*);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
    }
}

// Element count of all dimensions; false on overflow of the address space.
bool saTotalCount(const SAFEARRAY* psa, size_t* total) {
    size_t n = 1;
    for (USHORT i = 0; i < psa->cDims; ++i) {
        size_t c = psa->rgsabound[i].cElements;
        if (c != 0 && n > std::numeric_limits<size_t>::max() / c) return false;
        n *= c;
    }
    *total = n;
    return true;
}

size_t saCount(const SAFEARRAY* psa) {
    size_t n = 0;
    saTotalCount(psa, &n);
    return n;
}

void* saAt(const SAFEARRAY* psa, size_t i) { return static_cast<unsigned char*>(psa->pvData) + i * psa->cbElements; }

// Whether elements of the type own something (a text, an object, a variant's value).
bool saOwnsElements(VARTYPE vt) { return vt == VT_BSTR || vt == VT_UNKNOWN || vt == VT_DISPATCH || vt == VT_VARIANT; }

void saClearElements(SAFEARRAY* psa, size_t from, size_t to) {
    if (!saOwnsElements(psa->vt)) return;
    for (size_t i = from; i < to; ++i) {
        void* p = saAt(psa, i);
        switch (psa->vt) {
        case VT_BSTR: SysFreeString(*static_cast<BSTR*>(p)); *static_cast<BSTR*>(p) = nullptr; break;
        case VT_UNKNOWN: case VT_DISPATCH: {
            auto* u = *static_cast<IUnknown**>(p);
            if (u) u->Release();
            *static_cast<IUnknown**>(p) = nullptr;
            break;
        }
        case VT_VARIANT: VariantClear(static_cast<VARIANT*>(p)); break;
        default: break;
        }
    }
}

// Copies one element from src into the cleared slot dst (deep for texts, variants and objects).
HRESULT saCopyElement(VARTYPE vt, void* dst, const void* src) {
    switch (vt) {
    case VT_BSTR: {
        BSTR s = *static_cast<const BSTR*>(src);
        BSTR c = nullptr;
        if (s) {
            c = SysAllocStringLen(s, SysStringLen(s));
            if (!c) return E_OUTOFMEMORY;
        }
        *static_cast<BSTR*>(dst) = c;
        return S_OK;
    }
    case VT_UNKNOWN: case VT_DISPATCH: {
        auto* u = *static_cast<IUnknown* const*>(src);
        if (u) u->AddRef();
        *static_cast<IUnknown**>(dst) = u;
        return S_OK;
    }
    case VT_VARIANT:
        VariantInit(static_cast<VARIANT*>(dst));
        return VariantCopy(static_cast<VARIANT*>(dst), static_cast<const VARIANT*>(src));
    default:
        std::memcpy(dst, src, saElementSize(vt));
        return S_OK;
    }
}

HRESULT saOffset(const SAFEARRAY* psa, const LONG* rgIndices, size_t* offset) {
    if (!psa || !rgIndices) return E_INVALIDARG;
    size_t cell = 0, size = 1;
    for (USHORT i = 0; i < psa->cDims; ++i) {
        const SAFEARRAYBOUND& b = psa->rgsabound[psa->cDims - 1 - i];
        long long k = static_cast<long long>(rgIndices[i]) - b.lLbound;
        if (k < 0 || k >= static_cast<long long>(b.cElements)) return DISP_E_BADINDEX;
        cell += static_cast<size_t>(k) * size;
        size *= b.cElements;
    }
    *offset = cell;
    return S_OK;
}

void saFree(SAFEARRAY* psa) {
    std::free(psa->pvData);
    delete[] psa->rgsabound;
    delete psa;
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* rgsabound) {
    ULONG size = saElementSize(vt);
    if (!size || cDims == 0 || cDims > 0xFFFF || !rgsabound) return nullptr;
    auto* psa = new (std::nothrow) SAFEARRAY{};
    if (!psa) return nullptr;
    psa->rgsabound = new (std::nothrow) SAFEARRAYBOUND[cDims];
    if (!psa->rgsabound) {
        delete psa;
        return nullptr;
    }
    psa->cDims = static_cast<USHORT>(cDims);
    psa->cbElements = size;
    psa->vt = vt;
    psa->fFeatures = FADF_HAVEVARTYPE;
    if (vt == VT_BSTR) psa->fFeatures |= FADF_BSTR;
    if (vt == VT_UNKNOWN) psa->fFeatures |= FADF_UNKNOWN;
    if (vt == VT_DISPATCH) psa->fFeatures |= FADF_DISPATCH;
    if (vt == VT_VARIANT) psa->fFeatures |= FADF_VARIANT;
    for (UINT i = 0; i < cDims; ++i) psa->rgsabound[cDims - 1 - i] = rgsabound[i];
    size_t n = 0;
    if (!saTotalCount(psa, &n) || n > std::numeric_limits<size_t>::max() / size) {
        saFree(psa);
        return nullptr;
    }
    // calloc zeroes: empty texts, null objects and VT_EMPTY variants.
    psa->pvData = std::calloc(n ? n : 1, size);
    if (!psa->pvData) {
        saFree(psa);
        return nullptr;
    }
    return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
    SAFEARRAYBOUND b{cElements, lLbound};
    return SafeArrayCreate(vt, 1, &b);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
    if (!psa) return S_OK;
    if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
    saClearElements(psa, 0, saCount(psa));
    saFree(psa);
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
    if (!ppsaOut) return E_INVALIDARG;
    *ppsaOut = nullptr;
    if (!psa) return S_OK;
    std::vector<SAFEARRAYBOUND> bounds(psa->cDims);
    for (USHORT i = 0; i < psa->cDims; ++i) bounds[i] = psa->rgsabound[psa->cDims - 1 - i];
    SAFEARRAY* out = SafeArrayCreate(psa->vt, psa->cDims, bounds.data());
    if (!out) return E_OUTOFMEMORY;
    size_t n = saCount(psa);
    if (!saOwnsElements(psa->vt)) {
        if (n) std::memcpy(out->pvData, psa->pvData, n * psa->cbElements);
        *ppsaOut = out;
        return S_OK;
    }
    for (size_t i = 0; i < n; ++i) {
        HRESULT hr = saCopyElement(psa->vt, saAt(out, i), saAt(psa, i));
        if (FAILED(hr)) {
            SafeArrayDestroy(out);
            return hr;
        }
    }
    *ppsaOut = out;
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }
UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
    if (!psa || !plLbound) return E_INVALIDARG;
    if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
    *plLbound = psa->rgsabound[psa->cDims - nDim].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
    if (!psa || !plUbound) return E_INVALIDARG;
    if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
    const SAFEARRAYBOUND& b = psa->rgsabound[psa->cDims - nDim];
    *plUbound = static_cast<LONG>(static_cast<long long>(b.lLbound) + b.cElements - 1);
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
    if (!psa) return E_INVALIDARG;
    if (psa->cLocks >= 0xFFFF) return E_UNEXPECTED;
    ++psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
    if (!psa) return E_INVALIDARG;
    if (psa->cLocks == 0) return E_UNEXPECTED;
    --psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
    if (!psa || !ppvData) return E_INVALIDARG;
    HRESULT hr = SafeArrayLock(psa);
    *ppvData = SUCCEEDED(hr) ? psa->pvData : nullptr;
    return hr;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, const void* pv) {
    if (!pv && psa && psa->vt != VT_BSTR && psa->vt != VT_UNKNOWN && psa->vt != VT_DISPATCH) return E_INVALIDARG;
    size_t cell = 0;
    HRESULT hr = saOffset(psa, rgIndices, &cell);
    if (FAILED(hr)) return hr;
    void* slot = saAt(psa, cell);
    switch (psa->vt) {
    case VT_BSTR: {
        BSTR src = static_cast<BSTR>(const_cast<void*>(pv));
        BSTR c = src ? SysAllocStringLen(src, SysStringLen(src)) : nullptr;
        if (src && !c) return E_OUTOFMEMORY;
        SysFreeString(*static_cast<BSTR*>(slot));
        *static_cast<BSTR*>(slot) = c;
        return S_OK;
    }
    case VT_UNKNOWN: case VT_DISPATCH: {
        auto* u = static_cast<IUnknown*>(const_cast<void*>(pv));
        if (u) u->AddRef();
        auto* old = *static_cast<IUnknown**>(slot);
        *static_cast<IUnknown**>(slot) = u;
        if (old) old->Release();
        return S_OK;
    }
    case VT_VARIANT:
        return VariantCopy(static_cast<VARIANT*>(slot), static_cast<const VARIANT*>(pv));
    default:
        std::memcpy(slot, pv, psa->cbElements);
        return S_OK;
    }
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv) {
    if (!pv) return E_INVALIDARG;
    size_t cell = 0;
    HRESULT hr = saOffset(psa, rgIndices, &cell);
    if (FAILED(hr)) return hr;
    return saCopyElement(psa->vt, pv, saAt(psa, cell));
}

// ---- Dates --------------------------------------------------------------------------------------
namespace {

constexpr double kVarDateMin = -657434.0;           // 0100-01-01
constexpr double kVarDateMax = 2958465.99999999;    // 9999-12-31 23:59:59

// Days from 1970-01-01 of a proleptic Gregorian date.
long long varDaysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void varCivilFromDays(long long z, int* y, int* m, int* d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned dd = doy - (153 * mp + 2) / 5 + 1;
    const unsigned mm = mp < 10 ? mp + 3 : mp - 9;
    *y = static_cast<int>(yy + (mm <= 2));
    *m = static_cast<int>(mm);
    *d = static_cast<int>(dd);
}

constexpr long long kVarEpochDays = -25569;   // 1899-12-30 from 1970-01-01

int varDaysInMonth(int y, int m) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

}  // namespace

bool OleDateFromParts(int year, int month, int day, int hour, int minute, double second, DATE* pdate) {
    if (!pdate || year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > varDaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        !(second >= 0 && second < 60))
        return false;
    long long days = varDaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kVarEpochDays;
    double frac = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    *pdate = days >= 0 ? static_cast<double>(days) + frac : static_cast<double>(days) - frac;
    return true;
}

bool OleDateToParts(DATE date, int* year, int* month, int* day, int* hour, int* minute, double* second) {
    if (!(date >= kVarDateMin && date <= kVarDateMax)) return false;
    double whole = std::trunc(date);
    long long days = static_cast<long long>(whole);
    long long secs = std::llround(std::fabs(date - whole) * 86400.0);
    if (secs >= 86400) {
        secs -= 86400;
        days += 1;
    }
    int y, m, d;
    varCivilFromDays(days + kVarEpochDays, &y, &m, &d);
    if (year) *year = y;
    if (month) *month = m;
    if (day) *day = d;
    if (hour) *hour = static_cast<int>(secs / 3600);
    if (minute) *minute = static_cast<int>(secs / 60 % 60);
    if (second) *second = static_cast<double>(secs % 60);
    return true;
}

// ---- VARIANT basics -----------------------------------------------------------------------------
namespace {

bool varIsScalarType(VARTYPE t) {
    switch (t) {
    case VT_EMPTY: case VT_NULL: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_CY: case VT_DATE:
    case VT_BSTR: case VT_DISPATCH: case VT_ERROR: case VT_BOOL: case VT_UNKNOWN: case VT_I1: case VT_UI1:
    case VT_UI2: case VT_UI4: case VT_I8: case VT_UI8: case VT_INT: case VT_UINT:
        return true;
    default:
        return false;
    }
}

bool varIsValidType(VARTYPE vt) {
    VARTYPE base = vt & VT_TYPEMASK;
    if (vt & ~(VT_TYPEMASK | VT_ARRAY | VT_BYREF)) return false;
    if (vt & VT_ARRAY) return saElementSize(base) != 0;
    if (vt & VT_BYREF) return base == VT_VARIANT || (varIsScalarType(base) && base != VT_EMPTY && base != VT_NULL);
    return varIsScalarType(base);
}

}  // namespace

void VariantInit(VARIANT* pvarg) {
    if (!pvarg) return;
    pvarg->vt = VT_EMPTY;
    pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
    pvarg->llVal = 0;
}

HRESULT VariantClear(VARIANT* pvarg) {
    if (!pvarg) return E_INVALIDARG;
    VARTYPE vt = pvarg->vt;
    if (!varIsValidType(vt)) return DISP_E_BADVARTYPE;
    if (!(vt & VT_BYREF)) {
        if (vt & VT_ARRAY) {
            HRESULT hr = SafeArrayDestroy(pvarg->parray);
            if (FAILED(hr)) return hr;
        } else if (vt == VT_BSTR) {
            SysFreeString(pvarg->bstrVal);
        } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
            if (pvarg->punkVal) pvarg->punkVal->Release();
        }
    }
    VariantInit(pvarg);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* pvargDest, const VARIANT* pvargSrc) {
    if (!pvargDest || !pvargSrc) return E_INVALIDARG;
    if (pvargDest == pvargSrc) return S_OK;
    if (!varIsValidType(pvargSrc->vt)) return DISP_E_BADVARTYPE;
    VARIANT tmp = *pvargSrc;
    VARTYPE vt = pvargSrc->vt;
    if (!(vt & VT_BYREF)) {
        if (vt & VT_ARRAY) {
            HRESULT hr = SafeArrayCopy(pvargSrc->parray, &tmp.parray);
            if (FAILED(hr)) return hr;
        } else if (vt == VT_BSTR && pvargSrc->bstrVal) {
            tmp.bstrVal = SysAllocStringLen(pvargSrc->bstrVal, SysStringLen(pvargSrc->bstrVal));
            if (!tmp.bstrVal) return E_OUTOFMEMORY;
        } else if ((vt == VT_UNKNOWN || vt == VT_DISPATCH) && pvargSrc->punkVal) {
            pvargSrc->punkVal->AddRef();
        }
    }
    HRESULT hr = VariantClear(pvargDest);
    if (FAILED(hr)) {
        VariantClear(&tmp);
        return hr;
    }
    *pvargDest = tmp;
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANT* pvargSrc) {
    if (!pvarDest || !pvargSrc) return E_INVALIDARG;
    VARTYPE vt = pvargSrc->vt;
    if (!(vt & VT_BYREF)) return VariantCopy(pvarDest, pvargSrc);
    if (!varIsValidType(vt)) return DISP_E_BADVARTYPE;
    if (!pvargSrc->byref) return E_INVALIDARG;
    VARTYPE base = vt & ~VT_BYREF;
    if (base == VT_VARIANT) {
        const VARIANT* inner = pvargSrc->pvarVal;
        if (inner->vt == (VT_VARIANT | VT_BYREF)) return E_INVALIDARG;
        VARIANT tmp;
        VariantInit(&tmp);
        HRESULT hr = VariantCopyInd(&tmp, inner);
        if (FAILED(hr)) return hr;
        VariantClear(pvarDest);
        *pvarDest = tmp;
        return S_OK;
    }
    VARIANT view;
    VariantInit(&view);
    view.vt = base;
    if (base & VT_ARRAY)
        view.parray = *pvargSrc->pparray;
    else
        std::memcpy(&view.llVal, pvargSrc->byref, saElementSize(base));
    VARIANT tmp;
    VariantInit(&tmp);
    HRESULT hr = VariantCopy(&tmp, &view);
    if (FAILED(hr)) return hr;
    if (pvarDest == pvargSrc || SUCCEEDED(VariantClear(pvarDest))) {
        *pvarDest = tmp;
        return S_OK;
    }
    VariantClear(&tmp);
    return DISP_E_BADVARTYPE;
}

// ---- Conversions --------------------------------------------------------------------------------
namespace {

// A number on its way between two variant types: an exact integer or a real.
struct VarNumber {
    enum Kind { Signed, Unsigned, Real } kind = Signed;
    long long i = 0;
    unsigned long long u = 0;
    double d = 0;
};

bool varIsNumericType(VARTYPE t) {
    switch (t) {
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4: case VT_INT: case VT_UINT:
    case VT_I8: case VT_UI8: case VT_R4: case VT_R8: case VT_CY: case VT_DATE: case VT_BOOL:
        return true;
    default:
        return false;
    }
}

VarNumber varNumberOf(const VARIANT& v) {
    VarNumber n;
    switch (v.vt) {
    case VT_I1: n.i = v.cVal; break;
    case VT_UI1: n.i = v.bVal; break;
    case VT_I2: n.i = v.iVal; break;
    case VT_UI2: n.i = v.uiVal; break;
    case VT_I4: n.i = v.lVal; break;
    case VT_INT: n.i = v.intVal; break;
    case VT_UI4: n.i = v.ulVal; break;
    case VT_UINT: n.i = v.uintVal; break;
    case VT_I8: n.i = v.llVal; break;
    case VT_BOOL: n.i = v.boolVal ? -1 : 0; break;
    case VT_UI8: n.kind = VarNumber::Unsigned; n.u = v.ullVal; break;
    case VT_R4: n.kind = VarNumber::Real; n.d = v.fltVal; break;
    case VT_R8: n.kind = VarNumber::Real; n.d = v.dblVal; break;
    case VT_DATE: n.kind = VarNumber::Real; n.d = v.date; break;
    case VT_CY: n.kind = VarNumber::Real; n.d = static_cast<double>(v.cyVal.int64) / 10000.0; break;
    default: break;
    }
    return n;
}

double varAsReal(const VarNumber& n) {
    switch (n.kind) {
    case VarNumber::Signed: return static_cast<double>(n.i);
    case VarNumber::Unsigned: return static_cast<double>(n.u);
    default: return n.d;
    }
}

// Round half to even, as the platform rounds reals to integers.
double varRoundEven(double d) {
    double r = std::round(d);
    if (std::fabs(d - std::trunc(d)) == 0.5) r = 2.0 * std::round(d / 2.0);
    return r;
}

// The number as an integer within [lo, hi]; DISP_E_OVERFLOW outside.
HRESULT varToSigned(const VarNumber& n, long long lo, long long hi, long long* out) {
    switch (n.kind) {
    case VarNumber::Signed:
        if (n.i < lo || n.i > hi) return DISP_E_OVERFLOW;
        *out = n.i;
        return S_OK;
    case VarNumber::Unsigned:
        if (n.u > static_cast<unsigned long long>(hi)) return DISP_E_OVERFLOW;
        *out = static_cast<long long>(n.u);
        return S_OK;
    default: {
        if (!std::isfinite(n.d)) return DISP_E_OVERFLOW;
        double r = varRoundEven(n.d);
        // 2^63 is exactly representable; anything at or above it is out of range.
        if (r < static_cast<double>(lo) || r >= 9223372036854775808.0 || r > static_cast<double>(hi))
            return DISP_E_OVERFLOW;
        *out = static_cast<long long>(r);
        if (*out < lo || *out > hi) return DISP_E_OVERFLOW;
        return S_OK;
    }
    }
}

HRESULT varToUnsigned64(const VarNumber& n, unsigned long long* out) {
    switch (n.kind) {
    case VarNumber::Signed:
        if (n.i < 0) return DISP_E_OVERFLOW;
        *out = static_cast<unsigned long long>(n.i);
        return S_OK;
    case VarNumber::Unsigned:
        *out = n.u;
        return S_OK;
    default: {
        if (!std::isfinite(n.d)) return DISP_E_OVERFLOW;
        double r = varRoundEven(n.d);
        if (r < 0 || r >= 18446744073709551616.0) return DISP_E_OVERFLOW;
        *out = static_cast<unsigned long long>(r);
        return S_OK;
    }
    }
}

std::string_view varTrim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool varEqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The decimal exponent of the first significant digit of a real in text ("123.4e5" gives 7).
long long varDecimalExponent(std::string_view s) {
    size_t e = s.find_first_of("eE");
    std::string_view mant = s.substr(0, e);
    long long exp = 0;
    if (e != std::string_view::npos) {
        std::string_view x = s.substr(e + 1);
        bool neg = !x.empty() && x.front() == '-';
        if (!x.empty() && (x.front() == '-' || x.front() == '+')) x.remove_prefix(1);
        for (char c : x) {
            if (exp < 100000000) exp = exp * 10 + (c - '0');
        }
        if (neg) exp = -exp;
    }
    size_t dot = mant.find('.');
    std::string_view intPart = mant.substr(0, dot);
    size_t firstNonZero = intPart.find_first_not_of('0');
    if (firstNonZero != std::string_view::npos) return exp + static_cast<long long>(intPart.size() - firstNonZero);
    if (dot == std::string_view::npos) return exp;
    std::string_view frac = mant.substr(dot + 1);
    size_t nz = frac.find_first_not_of('0');
    return nz == std::string_view::npos ? exp : exp - static_cast<long long>(nz);
}

// A number written in text: optional sign, digits with an optional '.' fraction and exponent.
HRESULT varParseNumber(std::string_view text, VarNumber* n) {
    std::string_view s = varTrim(text);
    if (s.empty()) return DISP_E_TYPEMISMATCH;
    std::string_view body = s;
    bool neg = false;
    if (body.front() == '+' || body.front() == '-') {
        neg = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body.empty()) return DISP_E_TYPEMISMATCH;
    bool integral = body.find_first_not_of("0123456789") == std::string_view::npos;
    if (integral) {
        unsigned long long u = 0;
        auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), u);
        if (ec == std::errc() && p == body.data() + body.size()) {
            if (!neg) {
                if (u <= static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
                    n->kind = VarNumber::Signed;
                    n->i = static_cast<long long>(u);
                } else {
                    n->kind = VarNumber::Unsigned;
                    n->u = u;
                }
                return S_OK;
            }
            if (u <= static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + 1ull) {
                n->kind = VarNumber::Signed;
                n->i = u == static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + 1ull
                           ? std::numeric_limits<long long>::min()
                           : -static_cast<long long>(u);
                return S_OK;
            }
        }
    }
    // Reals: from_chars takes no leading '+' and no bare "inf"/"nan" is a number here.
    for (char c : body)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-')
            return DISP_E_TYPEMISMATCH;
    double d = 0;
    auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), d);
    if (p != body.data() + body.size()) return DISP_E_TYPEMISMATCH;
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small: the locale-free reader leaves the value, so tell them apart by
        // the magnitude of the text's leading digits and exponent.
        if (varDecimalExponent(body) > 0) return DISP_E_OVERFLOW;
        d = 0;   // underflow reads as zero
    } else if (ec != std::errc()) {
        return DISP_E_TYPEMISMATCH;
    }
    n->kind = VarNumber::Real;
    n->d = neg ? -d : d;
    return S_OK;
}

// Dates in text: "MM/DD/YYYY", "YYYY-MM-DD", either with a time "HH:MM[:SS]" and an optional
// AM/PM, or a time alone.
bool varReadInt(std::string_view& s, int maxDigits, int* out) {
    int n = 0, v = 0;
    while (n < maxDigits && !s.empty() && std::isdigit(static_cast<unsigned char>(s.front()))) {
        v = v * 10 + (s.front() - '0');
        s.remove_prefix(1);
        ++n;
    }
    *out = v;
    return n > 0;
}

bool varSkip(std::string_view& s, char c) {
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}

bool varParseTime(std::string_view s, int* h, int* mi, double* sec) {
    s = varTrim(s);
    *sec = 0;
    if (!varReadInt(s, 2, h) || !varSkip(s, ':') || !varReadInt(s, 2, mi)) return false;
    if (varSkip(s, ':')) {
        int whole = 0;
        if (!varReadInt(s, 2, &whole)) return false;
        *sec = whole;
    }
    s = varTrim(s);
    if (!s.empty()) {
        bool pm = varEqualsNoCase(s, "PM"), am = varEqualsNoCase(s, "AM");
        if (!pm && !am) return false;
        if (*h < 1 || *h > 12) return false;
        if (am && *h == 12) *h = 0;
        if (pm && *h != 12) *h += 12;
    }
    return true;
}

HRESULT varParseDate(std::string_view text, DATE* out) {
    std::string_view s = varTrim(text);
    if (s.empty()) return DISP_E_TYPEMISMATCH;
    int y = 1899, m = 12, d = 30, h = 0, mi = 0;
    double sec = 0;
    bool haveDate = false;
    std::string_view rest = s;
    int a = 0;
    std::string_view probe = s;
    if (varReadInt(probe, 4, &a) && !probe.empty() && (probe.front() == '/' || probe.front() == '-')) {
        char sep = probe.front();
        int b = 0, c = 0;
        std::string_view q = probe;
        q.remove_prefix(1);
        if (!varReadInt(q, 2, &b) || !varSkip(q, sep) || !varReadInt(q, 4, &c)) return DISP_E_TYPEMISMATCH;
        if (sep == '-') {
            y = a, m = b, d = c;
        } else {
            m = a, d = b, y = c;
        }
        haveDate = true;
        rest = q;
        if (!rest.empty() && (rest.front() == 'T' || rest.front() == 't')) rest.remove_prefix(1);
    }
    rest = varTrim(rest);
    if (!rest.empty()) {
        if (!varParseTime(rest, &h, &mi, &sec)) return DISP_E_TYPEMISMATCH;
    } else if (!haveDate) {
        return DISP_E_TYPEMISMATCH;
    }
    if (!OleDateFromParts(y, m, d, h, mi, sec, out)) return DISP_E_TYPEMISMATCH;
    return S_OK;
}

std::string varFormatDate(DATE date) {
    int y, m, d, h, mi;
    double s;
    if (!OleDateToParts(date, &y, &m, &d, &h, &mi, &s)) return std::string();
    char buf[40];
    bool haveTime = h || mi || s;
    bool haveDate = !(y == 1899 && m == 12 && d == 30);
    if (!haveDate) haveTime = true;   // day zero shows as its time of day
    if (haveDate && haveTime)
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", m, d, y, h, mi, static_cast<int>(s));
    else if (haveTime)
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, mi, static_cast<int>(s));
    else
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", m, d, y);
    return buf;
}

std::string varFormatReal(double d, int digits) {
    if (d == 0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*G", digits, d);
    return buf;
}

std::string varFormatCurrency(long long v) {
    unsigned long long a = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    std::string s = std::to_string(a / 10000);
    unsigned frac = static_cast<unsigned>(a % 10000);
    if (frac) {
        char buf[8];
        std::snprintf(buf, sizeof buf, ".%04u", frac);
        std::string f = buf;
        while (f.back() == '0') f.pop_back();
        s += f;
    }
    return v < 0 ? "-" + s : s;
}

// The text form of a scalar variant; false when the type has none.
HRESULT varToText(const VARIANT& v, unsigned short flags, std::string* out) {
    switch (v.vt) {
    case VT_EMPTY: out->clear(); return S_OK;
    case VT_BSTR: *out = BstrToUtf8(v.bstrVal); return S_OK;
    case VT_BOOL:
        if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))
            *out = v.boolVal ? "True" : "False";
        else
            *out = v.boolVal ? "-1" : "0";
        return S_OK;
    case VT_R4: *out = varFormatReal(v.fltVal, 7); return S_OK;
    case VT_R8: *out = varFormatReal(v.dblVal, 15); return S_OK;
    case VT_CY: *out = varFormatCurrency(v.cyVal.int64); return S_OK;
    case VT_DATE:
        if (!(v.date >= kVarDateMin && v.date <= kVarDateMax)) return DISP_E_OVERFLOW;
        *out = varFormatDate(v.date);
        return S_OK;
    case VT_UI8: *out = std::to_string(v.ullVal); return S_OK;
    default:
        if (varIsNumericType(v.vt)) {
            *out = std::to_string(varNumberOf(v).i);
            return S_OK;
        }
        return DISP_E_TYPEMISMATCH;
    }
}

// A number from a scalar variant, for a numeric target of type target.
HRESULT varToNumber(const VARIANT& v, VARTYPE target, VarNumber* n) {
    switch (v.vt) {
    case VT_EMPTY: *n = VarNumber{}; return S_OK;
    case VT_BSTR: {
        std::string text = BstrToUtf8(v.bstrVal);
        if (target == VT_DATE) {
            n->kind = VarNumber::Real;
            return varParseDate(text, &n->d);
        }
        if (target == VT_BOOL) {
            std::string_view t = varTrim(text);
            if (varEqualsNoCase(t, "True") || varEqualsNoCase(t, "#TRUE#")) { *n = VarNumber{}; n->i = -1; return S_OK; }
            if (varEqualsNoCase(t, "False") || varEqualsNoCase(t, "#FALSE#")) { *n = VarNumber{}; return S_OK; }
        }
        return varParseNumber(text, n);
    }
    default:
        if (varIsNumericType(v.vt)) {
            *n = varNumberOf(v);
            return S_OK;
        }
        return DISP_E_TYPEMISMATCH;
    }
}

HRESULT varStoreNumber(const VarNumber& n, VARTYPE vt, VARIANT* r) {
    long long i = 0;
    unsigned long long u = 0;
    HRESULT hr = S_OK;
    switch (vt) {
    case VT_I1: hr = varToSigned(n, -128, 127, &i); r->cVal = static_cast<CHAR>(i); break;
    case VT_UI1: hr = varToSigned(n, 0, 255, &i); r->bVal = static_cast<BYTE>(i); break;
    case VT_I2: hr = varToSigned(n, -32768, 32767, &i); r->iVal = static_cast<SHORT>(i); break;
    case VT_UI2: hr = varToSigned(n, 0, 65535, &i); r->uiVal = static_cast<USHORT>(i); break;
    case VT_I4: case VT_INT:
        hr = varToSigned(n, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), &i);
        r->lVal = static_cast<LONG>(i);
        break;
    case VT_UI4: case VT_UINT:
        hr = varToSigned(n, 0, std::numeric_limits<std::uint32_t>::max(), &i);
        r->ulVal = static_cast<ULONG>(i);
        break;
    case VT_I8:
        hr = varToSigned(n, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(), &i);
        r->llVal = i;
        break;
    case VT_UI8: hr = varToUnsigned64(n, &u); r->ullVal = u; break;
    case VT_R4: {
        double d = varAsReal(n);
        if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return DISP_E_OVERFLOW;
        r->fltVal = static_cast<float>(d);
        break;
    }
    case VT_R8: r->dblVal = varAsReal(n); break;
    case VT_DATE: {
        double d = varAsReal(n);
        if (!(d >= kVarDateMin && d <= kVarDateMax)) return DISP_E_OVERFLOW;
        r->date = d;
        break;
    }
    case VT_CY: {
        double d = varAsReal(n) * 10000.0;
        if (!std::isfinite(d)) return DISP_E_OVERFLOW;
        d = varRoundEven(d);
        if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) return DISP_E_OVERFLOW;
        r->cyVal.int64 = static_cast<long long>(d);
        break;
    }
    case VT_BOOL:
        r->boolVal = (n.kind == VarNumber::Real ? n.d != 0 : n.kind == VarNumber::Signed ? n.i != 0 : n.u != 0)
                         ? VARIANT_TRUE
                         : VARIANT_FALSE;
        break;
    default: return DISP_E_TYPEMISMATCH;
    }
    if (FAILED(hr)) return hr;
    r->vt = vt;
    return S_OK;
}

// The value of an object's default member (DISPID_VALUE), read as a property.
HRESULT varDefaultValue(IDispatch* disp, VARIANT* out) {
    if (!disp) return DISP_E_TYPEMISMATCH;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VariantInit(out);
    HRESULT hr = disp->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, out, nullptr,
                              nullptr);
    if (FAILED(hr)) {
        VariantClear(out);
        return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
}

HRESULT varConvert(const VARIANT& s, unsigned short flags, VARTYPE vt, VARIANT* r) {
    VariantInit(r);
    if (s.vt == vt) return VariantCopy(r, &s);
    if ((s.vt & VT_ARRAY) || (vt & VT_ARRAY)) return DISP_E_TYPEMISMATCH;
    if (s.vt == VT_DISPATCH && vt != VT_UNKNOWN && vt != VT_EMPTY) {
        if (flags & VARIANT_NOVALUEPROP) return DISP_E_TYPEMISMATCH;
        VARIANT value;
        HRESULT hr = varDefaultValue(s.pdispVal, &value);
        if (FAILED(hr)) return hr;
        if (value.vt == VT_DISPATCH) {
            VariantClear(&value);
            return DISP_E_TYPEMISMATCH;
        }
        hr = varConvert(value, flags, vt, r);
        VariantClear(&value);
        return hr;
    }
    switch (vt) {
    case VT_EMPTY: return S_OK;
    case VT_NULL:
        if (s.vt != VT_EMPTY) return DISP_E_TYPEMISMATCH;
        r->vt = VT_NULL;
        return S_OK;
    case VT_BSTR: {
        std::string text;
        HRESULT hr = varToText(s, flags, &text);
        if (FAILED(hr)) return hr;
        r->bstrVal = BstrFromUtf8(text);
        if (!r->bstrVal) return E_OUTOFMEMORY;
        r->vt = VT_BSTR;
        return S_OK;
    }
    case VT_UNKNOWN: case VT_DISPATCH: {
        if (s.vt == VT_EMPTY) {
            r->vt = vt;
            r->punkVal = nullptr;
            return S_OK;
        }
        if (s.vt != VT_UNKNOWN && s.vt != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
        if (!s.punkVal) {
            r->vt = vt;
            r->punkVal = nullptr;
            return S_OK;
        }
        void* p = nullptr;
        HRESULT hr = s.punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &p);
        if (FAILED(hr)) return hr == E_NOINTERFACE ? DISP_E_TYPEMISMATCH : hr;
        r->vt = vt;
        r->punkVal = static_cast<IUnknown*>(p);
        return S_OK;
    }
    case VT_ERROR: return DISP_E_TYPEMISMATCH;
    default: {
        if (!varIsNumericType(vt)) return DISP_E_BADVARTYPE;
        VarNumber n;
        HRESULT hr = varToNumber(s, vt, &n);
        if (FAILED(hr)) return hr;
        return varStoreNumber(n, vt, r);
    }
    }
}

}  // namespace

HRESULT VariantChangeType(VARIANT* pvargDest, const VARIANT* pvarSrc, unsigned short wFlags, VARTYPE vt) {
    if (!pvargDest || !pvarSrc) return E_INVALIDARG;
    if (!varIsValidType(pvarSrc->vt)) return DISP_E_BADVARTYPE;
    if ((vt & VT_BYREF) || !varIsValidType(vt) || vt == VT_VARIANT) return DISP_E_BADVARTYPE;
    VARIANT s;
    VariantInit(&s);
    HRESULT hr = VariantCopyInd(&s, pvarSrc);
    if (FAILED(hr)) return hr;
    VARIANT r;
    hr = varConvert(s, wFlags, vt, &r);
    VariantClear(&s);
    if (FAILED(hr)) {
        VariantClear(&r);
        return hr;
    }
    hr = VariantClear(pvargDest);
    if (FAILED(hr)) {
        VariantClear(&r);
        return hr;
    }
    *pvargDest = r;
    return S_OK;
}

// ---- _variant_t ---------------------------------------------------------------------------------
namespace {

void varCheck(HRESULT hr) {
    if (FAILED(hr)) _com_issue_error(hr);
}

// The value of v converted to vt; throws _com_error when it has no such value.
VARIANT varConverted(const VARIANT& v, VARTYPE vt) {
    VARIANT r;
    VariantInit(&r);
    varCheck(VariantChangeType(&r, &v, 0, vt));
    return r;
}

void varSetText(VARIANT& v, std::string_view text) {
    v.bstrVal = BstrFromUtf8(text);
    if (!v.bstrVal) _com_issue_error(E_OUTOFMEMORY);
    v.vt = VT_BSTR;
}

bool varArraysEqual(SAFEARRAY* a, SAFEARRAY* b) {
    if (a == b) return true;
    if (!a || !b || a->vt != b->vt || a->cDims != b->cDims) return false;
    for (USHORT i = 0; i < a->cDims; ++i)
        if (a->rgsabound[i].cElements != b->rgsabound[i].cElements || a->rgsabound[i].lLbound != b->rgsabound[i].lLbound)
            return false;
    size_t n = saCount(a);
    if (!saOwnsElements(a->vt) || a->vt == VT_UNKNOWN || a->vt == VT_DISPATCH)
        return n == 0 || std::memcmp(a->pvData, b->pvData, n * a->cbElements) == 0;
    for (size_t i = 0; i < n; ++i) {
        const void* pa = saAt(a, i);
        const void* pb = saAt(b, i);
        switch (a->vt) {
        case VT_BSTR: {
            BSTR x = *static_cast<const BSTR*>(pa), y = *static_cast<const BSTR*>(pb);
            if (SysStringByteLen(x) != SysStringByteLen(y) || (SysStringByteLen(x) && std::memcmp(x, y, SysStringByteLen(x))))
                return false;
            break;
        }
        case VT_VARIANT:
            if (!(_variant_t(static_cast<const VARIANT*>(pa)) == *static_cast<const VARIANT*>(pb))) return false;
            break;
        default:
            if (std::memcmp(pa, pb, a->cbElements)) return false;
        }
    }
    return true;
}

}  // namespace

_variant_t::_variant_t() noexcept : VARIANT() { VariantInit(this); }

_variant_t::_variant_t(const VARIANT* src) : VARIANT() {
    VariantInit(this);
    if (!src) _com_issue_error(E_POINTER);
    varCheck(VariantCopy(this, src));
}

_variant_t::_variant_t(const _variant_t& src) : VARIANT() {
    VariantInit(this);
    varCheck(VariantCopy(this, &src));
}

_variant_t::_variant_t(_variant_t&& src) noexcept : VARIANT(static_cast<const VARIANT&>(src)) { VariantInit(&src); }

_variant_t::_variant_t(VARIANT& src, bool fCopy) : VARIANT() {
    VariantInit(this);
    if (fCopy) {
        varCheck(VariantCopy(this, &src));
    } else {
        static_cast<VARIANT&>(*this) = src;
        VariantInit(&src);
    }
}

_variant_t::_variant_t(short s, VARTYPE vt) : VARIANT() {
    VariantInit(this);
    if (vt == VT_BOOL) {
        this->vt = VT_BOOL;
        boolVal = s ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (vt == VT_I2) {
        this->vt = VT_I2;
        iVal = s;
    } else {
        _com_issue_error(E_INVALIDARG);
    }
}

_variant_t::_variant_t(int i, VARTYPE vt) : VARIANT() {
    VariantInit(this);
    switch (vt) {
    case VT_I4: case VT_INT: lVal = i; break;
    case VT_ERROR: scode = i; break;
    case VT_BOOL: boolVal = i ? VARIANT_TRUE : VARIANT_FALSE; break;
    default: _com_issue_error(E_INVALIDARG);
    }
    this->vt = vt;
}

_variant_t::_variant_t(long l, VARTYPE vt) : VARIANT() {
    VariantInit(this);
    bool fits = l >= std::numeric_limits<std::int32_t>::min() && l <= std::numeric_limits<std::int32_t>::max();
    switch (vt) {
    case VT_I4: case VT_I8:
        if (vt == VT_I4 && fits) {
            lVal = static_cast<LONG>(l);
            this->vt = VT_I4;
        } else {
            llVal = l;
            this->vt = VT_I8;
        }
        break;
    case VT_ERROR:
        if (!fits) _com_issue_error(DISP_E_OVERFLOW);
        scode = static_cast<SCODE>(l);
        this->vt = VT_ERROR;
        break;
    case VT_BOOL:
        boolVal = l ? VARIANT_TRUE : VARIANT_FALSE;
        this->vt = VT_BOOL;
        break;
    default: _com_issue_error(E_INVALIDARG);
    }
}

_variant_t::_variant_t(long long ll) : VARIANT() {
    VariantInit(this);
    vt = VT_I8;
    llVal = ll;
}

_variant_t::_variant_t(float f) : VARIANT() {
    VariantInit(this);
    vt = VT_R4;
    fltVal = f;
}

_variant_t::_variant_t(double d, VARTYPE vt) : VARIANT() {
    VariantInit(this);
    if (vt != VT_R8 && vt != VT_DATE) _com_issue_error(E_INVALIDARG);
    this->vt = vt;
    dblVal = d;
}

_variant_t::_variant_t(const CY& cy) : VARIANT() {
    VariantInit(this);
    vt = VT_CY;
    cyVal = cy;
}

_variant_t::_variant_t(const _bstr_t& s) : VARIANT() {
    VariantInit(this);
    bstrVal = s.copy();
    if (!bstrVal) bstrVal = SysAllocStringLen(nullptr, 0);
    if (!bstrVal) _com_issue_error(E_OUTOFMEMORY);
    vt = VT_BSTR;
}

_variant_t::_variant_t(const char* s) : VARIANT() {
    VariantInit(this);
    varSetText(*this, s ? std::string_view(s) : std::string_view());
}

_variant_t::_variant_t(const std::string& s) : VARIANT() {
    VariantInit(this);
    varSetText(*this, s);
}

_variant_t::_variant_t(const CString& s) : VARIANT() {
    VariantInit(this);
    varSetText(*this, s.str());
}

_variant_t::_variant_t(IDispatch* p, bool fAddRef) : VARIANT() {
    VariantInit(this);
    vt = VT_DISPATCH;
    pdispVal = p;
    if (p && fAddRef) p->AddRef();
}

_variant_t::_variant_t(bool b) : VARIANT() {
    VariantInit(this);
    vt = VT_BOOL;
    boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
}

_variant_t::_variant_t(BYTE b) : VARIANT() {
    VariantInit(this);
    vt = VT_UI1;
    bVal = b;
}

_variant_t::~_variant_t() { VariantClear(this); }

_variant_t& _variant_t::operator=(const _variant_t& src) {
    varCheck(VariantCopy(this, &src));
    return *this;
}

_variant_t& _variant_t::operator=(_variant_t&& src) noexcept {
    if (this != &src) {
        VariantClear(this);
        static_cast<VARIANT&>(*this) = static_cast<const VARIANT&>(src);
        VariantInit(&src);
    }
    return *this;
}

_variant_t::operator short() const { return vt == VT_I2 ? iVal : varConverted(*this, VT_I2).iVal; }
_variant_t::operator long() const { return vt == VT_I4 ? lVal : varConverted(*this, VT_I8).llVal; }
_variant_t::operator long long() const { return vt == VT_I8 ? llVal : varConverted(*this, VT_I8).llVal; }
_variant_t::operator double() const { return vt == VT_R8 ? dblVal : varConverted(*this, VT_R8).dblVal; }
_variant_t::operator bool() const { return (vt == VT_BOOL ? boolVal : varConverted(*this, VT_BOOL).boolVal) != 0; }

_variant_t::operator _bstr_t() const {
    if (vt == VT_BSTR) return _bstr_t(bstrVal, true);
    VARIANT r = varConverted(*this, VT_BSTR);
    return _bstr_t(r.bstrVal, false);
}

bool _variant_t::operator==(const VARIANT& v) const {
    if (this == &v) return true;
    if (vt != v.vt) return false;
    if (vt & VT_BYREF) return byref == v.byref;
    if (vt & VT_ARRAY) return varArraysEqual(parray, v.parray);
    switch (vt) {
    case VT_EMPTY: case VT_NULL: return true;
    case VT_BSTR: {
        UINT n = SysStringByteLen(bstrVal);
        return n == SysStringByteLen(v.bstrVal) && (n == 0 || std::memcmp(bstrVal, v.bstrVal, n) == 0);
    }
    case VT_R4: return fltVal == v.fltVal;
    case VT_R8: case VT_DATE: return dblVal == v.dblVal;
    case VT_UNKNOWN: case VT_DISPATCH: return punkVal == v.punkVal;
    default: {
        ULONG size = saElementSize(vt);
        return std::memcmp(&llVal, &v.llVal, size) == 0;
    }
    }
}

void _variant_t::Clear() { varCheck(VariantClear(this)); }

VARIANT _variant_t::Detach() {
    VARIANT r = *this;
    VariantInit(this);
    return r;
}

void _variant_t::ChangeType(VARTYPE vtNew, const _variant_t* src) {
    varCheck(VariantChangeType(this, src ? src : this, 0, vtNew));
}

const _variant_t vtMissing(DISP_E_PARAMNOTFOUND, VT_ERROR);


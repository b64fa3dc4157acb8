#pragma once
// VARIANT, the tagged value of the component layer, with SAFEARRAY, the conversions between its
// types, and the owning value classes _variant_t and COleVariant.
//
// Dates (VT_DATE) are automation dates: days since 1899-12-30 00:00, the fraction the time of day
// (for negative dates the fraction counts forward from the day's start).
#include "platform/com/ComBase.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <string>

struct IUnknown;
struct IDispatch;

using VARTYPE = unsigned short;
using VARIANT_BOOL = short;
using DATE = double;
using FLOAT = float;
using DOUBLE = double;

inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// The fixed-point currency type: the value times 10000.
struct CY {
    LONGLONG int64;
};

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

// Flags of VariantChangeType.
inline constexpr unsigned short VARIANT_NOVALUEPROP = 0x01;
inline constexpr unsigned short VARIANT_ALPHABOOL = 0x02;
inline constexpr unsigned short VARIANT_NOUSEROVERRIDE = 0x04;
inline constexpr unsigned short VARIANT_LOCALBOOL = 0x10;

struct SAFEARRAY;
struct VARIANT;
using VARIANTARG = VARIANT;
using LPVARIANT = VARIANT*;
using LPCVARIANT = const VARIANT*;

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        CY cyVal;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        BYTE* pbVal;
        SHORT* piVal;
        LONG* plVal;
        LONGLONG* pllVal;
        FLOAT* pfltVal;
        DOUBLE* pdblVal;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        CY* pcyVal;
        DATE* pdate;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        SAFEARRAY** pparray;
        VARIANT* pvarVal;
        void* byref;
        CHAR cVal;
        USHORT uiVal;
        ULONG ulVal;
        ULONGLONG ullVal;
        INT intVal;
        UINT uintVal;
        CHAR* pcVal;
        USHORT* puiVal;
        ULONG* pulVal;
        ULONGLONG* pullVal;
        INT* pintVal;
        UINT* puintVal;
    };
};

// ---- SAFEARRAY ----------------------------------------------------------------------------------
// A safe array of one or more dimensions. rgsabound holds the bounds of the dimensions from the last
// to the first (rgsabound[cDims - 1] is dimension 1), as the platform keeps them; the elements are
// stored with dimension 1 varying fastest. Index vectors (rgIndices) list dimension 1 first.
struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};

inline constexpr USHORT FADF_BSTR = 0x0100;
inline constexpr USHORT FADF_UNKNOWN = 0x0200;
inline constexpr USHORT FADF_DISPATCH = 0x0400;
inline constexpr USHORT FADF_VARIANT = 0x0800;
inline constexpr USHORT FADF_HAVEVARTYPE = 0x0080;

struct SAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    SAFEARRAYBOUND* rgsabound;
    VARTYPE vt;   // the element type
};
using LPSAFEARRAY = SAFEARRAY*;

// Element types: VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4, VT_UI4, VT_INT, VT_UINT, VT_I8, VT_UI8, VT_R4,
// VT_R8, VT_CY, VT_DATE, VT_BOOL, VT_ERROR, VT_BSTR, VT_VARIANT, VT_UNKNOWN, VT_DISPATCH.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* rgsabound);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
HRESULT SafeArrayDestroy(SAFEARRAY* psa);
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);
UINT SafeArrayGetDim(SAFEARRAY* psa);
UINT SafeArrayGetElemsize(SAFEARRAY* psa);
HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);   // nDim from 1
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
HRESULT SafeArrayLock(SAFEARRAY* psa);
HRESULT SafeArrayUnlock(SAFEARRAY* psa);
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);
// Copies in (BSTRs and variants are copied, interfaces AddRef'd) and out (the caller owns the copy).
HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, const void* pv);
HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv);

// ---- VARIANT functions --------------------------------------------------------------------------
void VariantInit(VARIANT* pvarg);
HRESULT VariantClear(VARIANT* pvarg);
HRESULT VariantCopy(VARIANT* pvargDest, const VARIANT* pvargSrc);
HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANT* pvargSrc);   // follows VT_BYREF
// Converts pvarSrc to type vt into pvargDest (which may be pvarSrc). Failures: DISP_E_TYPEMISMATCH
// (no such conversion or text that is not a value), DISP_E_OVERFLOW (out of the target's range),
// DISP_E_BADVARTYPE. Reals go to integers with round-half-to-even. Texts are read and written with
// '.' as the decimal sign; dates as text are "MM/DD/YYYY HH:MM:SS" (the date alone at midnight,
// the time alone on day 0) and are read in that form, as "YYYY-MM-DD[THH:MM[:SS]]" or with a
// 12-hour time ("6:00 PM"); booleans become "-1"/"0", or "True"/"False" with VARIANT_ALPHABOOL.
// VT_NULL converts only to VT_NULL and VT_EMPTY; an object converts through its default member
// (DISPID_VALUE) unless VARIANT_NOVALUEPROP is given.
HRESULT VariantChangeType(VARIANT* pvargDest, const VARIANT* pvarSrc, unsigned short wFlags, VARTYPE vt);

// Automation dates from and to their calendar parts. Answer false for dates out of the range of
// years 100 to 9999 or invalid parts.
bool OleDateFromParts(int year, int month, int day, int hour, int minute, double second, DATE* pdate);
bool OleDateToParts(DATE date, int* year, int* month, int* day, int* hour, int* minute, double* second);

// ---- _variant_t ---------------------------------------------------------------------------------
// The owning variant. Constructors take the natural type of the value; the extraction operators
// convert with VariantChangeType and throw _com_error when that fails. No pointer other than those
// of the constructors below makes a variant: without the deleted one, an interface or wide text
// pointer would quietly become a boolean.
class _variant_t : public VARIANT {
public:
    _variant_t() noexcept;
    _variant_t(const VARIANT* src);
    _variant_t(const _variant_t& src);
    _variant_t(_variant_t&& src) noexcept;
    _variant_t(VARIANT& src, bool fCopy);   // fCopy false: takes the value and empties src
    _variant_t(short s, VARTYPE vt = VT_I2);   // VT_I2 or VT_BOOL
    _variant_t(int i, VARTYPE vt = VT_I4);     // VT_I4, VT_INT or VT_ERROR
    _variant_t(long l, VARTYPE vt = VT_I4);    // VT_I4 (VT_I8 when out of its range) or VT_I8
    _variant_t(long long ll);                  // VT_I8
    _variant_t(float f);
    _variant_t(double d, VARTYPE vt = VT_R8);  // VT_R8 or VT_DATE
    _variant_t(const CY& cy);
    _variant_t(const _bstr_t& s);
    _variant_t(const char* s);        // UTF-8
    _variant_t(const std::string& s); // UTF-8
    _variant_t(const CString& s);     // UTF-8 (and so tString)
    _variant_t(IDispatch* p, bool fAddRef = true);
    _variant_t(const volatile void*) = delete;
    _variant_t(bool b);
    _variant_t(BYTE b);
    ~_variant_t();

    _variant_t& operator=(const _variant_t& src);
    _variant_t& operator=(_variant_t&& src) noexcept;

    operator short() const;
    operator long() const;
    operator long long() const;
    operator double() const;
    operator bool() const;
    operator _bstr_t() const;

    // Same type and equal value (texts by their characters, arrays element by element).
    bool operator==(const VARIANT& v) const;
    bool operator!=(const VARIANT& v) const { return !(*this == v); }
    // Two of these (or of COleVariant) compare by the one above; without it C++20's reversed
    // candidates make a == b ambiguous.
    friend bool operator==(const _variant_t& a, const _variant_t& b) { return a == static_cast<const VARIANT&>(b); }

    void Clear();
    VARIANT Detach();            // hands over the value; this becomes empty
    VARIANT& GetVARIANT() noexcept { return *this; }
    void ChangeType(VARTYPE vt, const _variant_t* src = nullptr);   // throws _com_error
};

// The application framework's owning variant: the same value class with the framework's extras.
class COleVariant : public _variant_t {
public:
    using _variant_t::_variant_t;
    COleVariant() noexcept = default;
    COleVariant(const _variant_t& v) : _variant_t(v) {}
    COleVariant(const COleVariant&) = default;
    COleVariant(COleVariant&&) noexcept = default;
    COleVariant& operator=(const COleVariant&) = default;
    COleVariant& operator=(COleVariant&&) noexcept = default;

    operator LPVARIANT() noexcept { return this; }
    operator LPCVARIANT() const noexcept { return this; }
};

inline constexpr VARTYPE VT_BSTRT = VT_BSTR;

// The "argument left out" value of optional parameters: VT_ERROR holding DISP_E_PARAMNOTFOUND.
extern const _variant_t vtMissing;

/*
 * Converts variants to plain values and back, going by the exact type tag of the variant. The
 * readers compare vt as a whole, so a variant flagged VT_BYREF matches no case and gives the
 * neutral result. Where there is no value, the writers for reals and text answer a copy of one
 * shared VT_NULL variant, and the readers turn that back into the null real or the empty text, so
 * these nulls survive a round trip.
 */
#include "engine/base/tVariant.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

constexpr double kVariantNullReal = 1e308;
constexpr float kVariantNullFloat = 1e38f;

// The one database null that the writers hand out copies of.
const _variant_t& tvNullVariant() {
    // Built on the first call and shared from then on. It goes out as a const reference and the
    // writers return by value, so a caller changes only its own copy.
    static const _variant_t null = [] {
        _variant_t v;
        v.vt = VT_NULL;
        return v;
    }();
    return null;
}

}  // namespace

tString tVariant::VToString(const VARIANT& v) {
    if (v.vt != VT_BSTR) return tString();
    return tString(BstrToUtf8(v.bstrVal));
}

LONG tVariant::VToLong(const VARIANT& v) {
    switch (v.vt) {
    case VT_I2: return v.iVal;
    case VT_I4: return v.lVal;
    case VT_I1: case VT_UI1: return v.bVal;
    default: return 0;
    }
}

short tVariant::VToShort(const VARIANT& v) {
    switch (v.vt) {
    case VT_I2: case VT_UI2: return static_cast<short>(v.uiVal);
    // Only the low half is kept and then read as signed: 0x00018000 gives 0x8000, which is -32768.
    case VT_I4: case VT_UI4: return static_cast<short>(static_cast<std::uint16_t>(v.ulVal & 0xFFFFu));
    case VT_I1: case VT_UI1: return v.bVal;
    default: return 0;
    }
}

// Values outside a byte wrap: a VT_I2 of -1 gives 255, and a VT_I4 of 300 gives 44.
BYTE tVariant::VToByte(const VARIANT& v) { return static_cast<BYTE>(VToShort(v) & 0xFF); }

bool tVariant::VToBool(const VARIANT& v) {
    switch (v.vt) {
    case VT_BOOL: return v.boolVal != 0;
    case VT_I4: return v.lVal != 0;
    case VT_I2: return v.iVal != 0;
    default: return false;
    }
}

double tVariant::VToDouble(const VARIANT& v) { return v.vt == VT_R8 ? v.dblVal : kVariantNullReal; }

float tVariant::VToFloat(const VARIANT& v) { return v.vt == VT_R4 ? v.fltVal : kVariantNullFloat; }

tByteBuffer tVariant::VToBinary(const VARIANT& v) {
    tByteBuffer buffer;
    if (v.vt != (VT_ARRAY | VT_UI1) || !v.parray || v.parray->cDims == 0) return buffer;
    SAFEARRAY* psa = v.parray;
    std::uint32_t count = psa->rgsabound[0].cElements;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(psa, &data))) return buffer;
    buffer.SetLength(0);
    if (count) buffer.Append(data, count);
    SafeArrayUnaccessData(psa);
    return buffer;
}

_variant_t tVariant::LongToV(LONG value) { return _variant_t(static_cast<int>(value), VT_I4); }

_variant_t tVariant::ShortToV(short value) { return _variant_t(value, VT_I2); }

_variant_t tVariant::ByteToV(BYTE value) { return _variant_t(value); }

_variant_t tVariant::BoolToV(bool value) { return _variant_t(value); }

_variant_t tVariant::DoubleToV(double value) {
    // The null real is recognised by its bit pattern, as stored.
    if (std::memcmp(&value, &kVariantNullReal, sizeof value) == 0) return tvNullVariant();
    return _variant_t(value);
}

namespace {

_variant_t tvTextVariant(std::string_view text) {
    if (text.empty()) return tvNullVariant();
    _variant_t v;
    v.bstrVal = BstrFromUtf8(text);
    if (!v.bstrVal) _com_issue_error(E_OUTOFMEMORY);
    // The tag is set last: if the line above throws, v is still VT_EMPTY and its destructor frees
    // nothing.
    v.vt = VT_BSTR;
    return v;
}

}  // namespace

_variant_t tVariant::StringToV(const tString& text) { return tvTextVariant(text.str()); }

_variant_t tVariant::StringToV(const char* text) { return tvTextVariant(text ? std::string_view(text) : std::string_view()); }

_variant_t tVariant::BinaryToV(const tByteBuffer& buffer) {
    SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, buffer.Length());
    if (!psa) return tvNullVariant();
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(psa, &data))) {
        // No variant owns the array yet, so it has to be destroyed here.
        SafeArrayDestroy(psa);
        return tvNullVariant();
    }
    if (buffer.Length()) std::memcpy(data, buffer.Data(), buffer.Length());
    SafeArrayUnaccessData(psa);
    _variant_t v;
    // From here v owns the array and its destructor frees it. The access lock must be released
    // before that, as a locked array cannot be destroyed.
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = psa;
    return v;
}

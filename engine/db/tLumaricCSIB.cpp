// Availability check and coordinate system blocks.
#include "engine/db/tLumaricCSIB.h"

#include "platform/ado/Ado.h"

#include <cstdlib>
#include <cstring>

namespace {

tADOProbe csibDefaultProbe() {
    tADOProbe p;
    p.createConnection = [] {
        // Exceptions become a failure code here, so CheckADO can report them like any other
        // creation error.
        try {
            return ado::Connection::Create() ? S_OK : E_OUTOFMEMORY;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    };
    p.createCatalog = [] { return S_OK; };
    p.version = [] { return ado::Connection::Version(); };
    return p;
}

}   // namespace

tADOProbe& tADOProbe::Current() {
    // Callers get a reference to this one object, so an assignment through it changes what later
    // checks probe until Reset restores the defaults.
    static tADOProbe probe = csibDefaultProbe();
    return probe;
}

void tADOProbe::Reset() { Current() = csibDefaultProbe(); }

long CheckADO() {
    tADOProbe& p = tADOProbe::Current();
    // An unset probe function counts as a failure, and the first failing step decides the result.
    HRESULT hr = p.createConnection ? p.createConnection() : E_FAIL;
    if (FAILED(hr)) return hr;
    hr = p.createCatalog ? p.createCatalog() : E_FAIL;
    if (FAILED(hr)) return hr;
    std::string version = p.version ? p.version() : std::string();
    // atof stops at the second dot, so "6.1.7601" compares as 6.1; an empty version gives 0 and is
    // refused.
    double v = std::atof(version.c_str());
    return v >= 2.5 ? 0 : NTE_BAD_VER;
}

const char* ADODataType(long) { return ""; }

tAdditionalPointData::~tAdditionalPointData() = default;

namespace {
bool csibBytes(const VARIANT& v, std::string& out) {
    // Only one-dimensional byte arrays pass; on any refusal the output string stays untouched.
    if (v.vt != (VT_ARRAY | VT_UI1) || !v.parray || SafeArrayGetDim(v.parray) != 1) return false;
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(v.parray, 1, &lo);
    SafeArrayGetUBound(v.parray, 1, &hi);
    size_t n = hi >= lo ? static_cast<size_t>(hi - lo + 1) : 0;
    void* p = nullptr;
    if (FAILED(SafeArrayAccessData(v.parray, &p))) return false;
    out.assign(static_cast<const char*>(p), n);
    SafeArrayUnaccessData(v.parray);
    return true;
}
}   // namespace

bool tLumaricCSIB::Equal(const COleVariant& a, const COleVariant& b) {
    if (a.vt != b.vt) return false;
    std::string x, y;
    // Contents are compared without regard to lower bounds; values that are not both byte arrays
    // fall through to the variant's own comparison.
    if (csibBytes(a, x) && csibBytes(b, y)) return x == y;
    return a == b;
}

void tLumaricCSIB::FromBuffer(const tByteBuffer& buffer, COleVariant& v) {
    // Clearing first means every early return below leaves an empty variant instead of the
    // previous block.
    v.Clear();
    std::uint8_t head[4];
    // The subtraction in the count check relies on this read failing for a buffer of fewer than
    // four bytes.
    if (!buffer.Read(0, head, 4)) return;
    // Assembled byte by byte, so the result does not depend on the machine's byte order: 03 01 00
    // 00 gives 3 + 256 = 259.
    std::uint32_t n = static_cast<std::uint32_t>(head[0]) | (static_cast<std::uint32_t>(head[1]) << 8) |
                      (static_cast<std::uint32_t>(head[2]) << 16) | (static_cast<std::uint32_t>(head[3]) << 24);
    // The count is trusted only as far as the buffer holds bytes.
    if (n > buffer.Length() - 4) return;
    SAFEARRAY* sa = SafeArrayCreateVector(VT_UI1, 0, n);
    if (!sa) return;
    // A stored count of 0 skips the copy but still produces a byte array with no elements, which
    // differs from an empty variant.
    if (n) {
        void* p = nullptr;
        SafeArrayAccessData(sa, &p);
        std::memcpy(p, buffer.DataAt(4), n);
        SafeArrayUnaccessData(sa);
    }
    // The variant takes over the array from here and frees it when cleared.
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = sa;
}

void tLumaricCSIB::ToBuffer(tByteBuffer& buffer, const COleVariant& v) {
    std::string bytes;
    if (!csibBytes(v, bytes)) return;
    std::uint32_t n = static_cast<std::uint32_t>(bytes.size());
    std::uint8_t head[4] = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                            static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
    // Old contents are dropped only after the bytes have been extracted, so a refused variant
    // cannot damage the buffer.
    buffer.SetLength(0);
    buffer.Append(head, 4);
    if (n) buffer.Append(bytes.data(), n);
}

int tLumaricCSIB::Size(COleVariant& v) {
    // Any array type is accepted, unlike in csibBytes, so the result counts elements rather than
    // bytes.
    if (!(v.vt & VT_ARRAY) || !v.parray) return 0;
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(v.parray, 1, &lo);
    SafeArrayGetUBound(v.parray, 1, &hi);
    return hi >= lo ? static_cast<int>(hi - lo + 1) : 0;
}

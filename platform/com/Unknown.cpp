/*
 * Turns GUIDs into their braced text and back, and supplies the malloc-based task memory in which
 * StringFromCLSID hands its text to the caller.
 */
#include "platform/com/Unknown.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string GuidToString(REFGUID g) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned>(g.Data1),
                  static_cast<unsigned>(g.Data2), static_cast<unsigned>(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2],
                  g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return buf;
}

bool GuidFromString(std::string_view text, GUID* g) {
    if (!g) return false;
    return comguid_detail::parse(text, *g);
}

int StringFromGUID2(REFGUID g, LPOLESTR lpsz, int cchMax) {
    std::string s = GuidToString(g);
    // The text has 38 characters, so a buffer of fewer than 39 units gets 0 and stays untouched.
    if (!lpsz || cchMax < static_cast<int>(s.size()) + 1) return 0;
    for (size_t i = 0; i < s.size(); ++i) lpsz[i] = static_cast<OLECHAR>(s[i]);
    lpsz[s.size()] = 0;
    return static_cast<int>(s.size()) + 1;
}

// malloc(0) may answer null, which would look like a failure, so at least one byte is requested.
void* CoTaskMemAlloc(size_t cb) { return std::malloc(cb ? cb : 1); }
void CoTaskMemFree(void* pv) { std::free(pv); }

HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* lplpsz) {
    if (!lplpsz) return E_INVALIDARG;
    // These are exactly the 39 units StringFromGUID2 needs, so its result goes unchecked; the
    // caller frees the buffer with CoTaskMemFree.
    auto* buf = static_cast<LPOLESTR>(CoTaskMemAlloc(39 * sizeof(OLECHAR)));
    if (!buf) return E_OUTOFMEMORY;
    StringFromGUID2(clsid, buf, 39);
    *lplpsz = buf;
    return S_OK;
}

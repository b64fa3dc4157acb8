#pragma once
// The availability check of the database layer, coordinate system blocks between their variant
// and stored forms, and the base of data an import attaches to a point.
#include "engine/base/tByteBuffer.h"
#include "platform/com/Variant.h"

#include <functional>
#include <string>

inline constexpr HRESULT NTE_BAD_VER = static_cast<HRESULT>(0x80090007u);

// 0 when the database layer can serve the project database; otherwise the creation error of its
// connection or catalog, or NTE_BAD_VER when its version is below 2.5.
long CheckADO();

// What CheckADO probes; tests replace it to script a missing class or an old version.
struct tADOProbe {
    std::function<HRESULT()> createConnection;
    std::function<HRESULT()> createCatalog;
    std::function<std::string()> version;
    static tADOProbe& Current();
    static void Reset();
};

// The name of a data type: empty for every type.
const char* ADODataType(long dataType);

class tLumaricCSIB {
public:
    // Same variant type and equal values (byte arrays: same count and bytes).
    static bool Equal(const COleVariant& a, const COleVariant& b);
    // The variant form (a byte array, lower bound 0) of the block stored in the buffer: a 4-byte
    // little-endian count, then the bytes. A buffer shorter than its count gives an empty variant.
    static void FromBuffer(const tByteBuffer& buffer, COleVariant& v);
    // The stored form of a byte-array variant; any other variant leaves the buffer as it was.
    static void ToBuffer(tByteBuffer& buffer, const COleVariant& v);
    // The element count of the variant's one-dimensional array.
    static int Size(COleVariant& v);
};

class tAdditionalPointData {
public:
    virtual ~tAdditionalPointData();
    virtual void WriteForPoint(long pointID) = 0;
};

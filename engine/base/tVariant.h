#pragma once
// tVariant: conversions between the component layer's variants and the suite's values. Field
// values of the project database travel as variants; these conversions decide how the suite's
// null values meet database nulls: the null real and the empty text become VT_NULL, and binary
// columns travel as byte arrays (VT_ARRAY | VT_UI1, one dimension, lower bound 0).
//
// The readers never fail: a variant of another type gives the neutral result (an empty text, 0,
// false, the null real, 1e38 or an empty buffer). The writers answer a variant the caller owns.
#include "engine/base/tByteBuffer.h"
#include "engine/base/tString.h"
#include "platform/com/Variant.h"

class tVariant {
public:
    // VT_BSTR: the text; any other type: empty.
    static tString VToString(const VARIANT& v);
    // VT_I2 sign-extended, VT_I4, and VT_I1/VT_UI1 as the byte 0..255; any other type: 0.
    static LONG VToLong(const VARIANT& v);
    // VT_I2, VT_I4, VT_UI2, VT_UI4: the low 16 bits; VT_I1/VT_UI1: the byte 0..255; otherwise 0.
    static short VToShort(const VARIANT& v);
    // The low 8 bits of VToShort.
    static BYTE VToByte(const VARIANT& v);
    // VT_BOOL, VT_I4, VT_I2: true when not 0; any other type: false.
    static bool VToBool(const VARIANT& v);
    // VT_R8: the value; any other type, VT_R4 and integers included: the null real 1e308.
    static double VToDouble(const VARIANT& v);
    // VT_R4: the value; any other type: 1e38, the null value of single-precision fields.
    static float VToFloat(const VARIANT& v);
    // A byte array: as many bytes as its first dimension counts; any other type: an empty buffer.
    static tByteBuffer VToBinary(const VARIANT& v);

    static _variant_t LongToV(LONG value);
    static _variant_t ShortToV(short value);
    static _variant_t ByteToV(BYTE value);
    static _variant_t BoolToV(bool value);   // VARIANT_TRUE or VARIANT_FALSE
    // VT_NULL for the null real (the bit pattern of 1e308), else VT_R8.
    static _variant_t DoubleToV(double value);
    // VT_NULL for an empty text, else VT_BSTR. Throws _com_error(E_OUTOFMEMORY) when the text
    // cannot be stored.
    static _variant_t StringToV(const tString& text);
    static _variant_t StringToV(const char* text);
    // A byte array with a copy of the buffer's bytes (an empty array for an empty buffer); VT_NULL
    // when the array cannot be made.
    static _variant_t BinaryToV(const tByteBuffer& buffer);
};

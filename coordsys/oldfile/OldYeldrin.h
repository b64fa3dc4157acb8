#pragma once
// "Corvane.CoordinateSystemDatabase.OldYeldrin": reads an old coordinate system database file into
// a database object of the coordinate system database component and writes one back, through the
// component's file interfaces.
#include "geodesy/csdb/CsdInterfaces.h"

namespace yeldrin {

inline constexpr HRESULT YELDRIN_E_SIGNATURE = static_cast<HRESULT>(0x81120001u);
inline constexpr HRESULT YELDRIN_E_VERSION = static_cast<HRESULT>(0x81120002u);
inline constexpr HRESULT YELDRIN_E_DATA = static_cast<HRESULT>(0x81120004u);
inline constexpr HRESULT YELDRIN_E_PLANE_SITE = static_cast<HRESULT>(0x81120005u);
inline constexpr HRESULT YELDRIN_E_UNKNOWN_TYPE = static_cast<HRESULT>(0x81120007u);
inline constexpr HRESULT YELDRIN_S_LATLONG_LEFT_OUT = static_cast<HRESULT>(0x01120006u);
inline constexpr HRESULT YELDRIN_S_EXPORT_NAME_REPLACED = static_cast<HRESULT>(0x01120008u);
inline constexpr HRESULT YELDRIN_S_RECORDS_LEFT_OUT = static_cast<HRESULT>(0x01120009u);

inline constexpr CLSID CLSID_OldYeldrin = MakeGuid("{22000001-3FB6-11D3-AB05-00105A719B2E}");

void RegisterOldYeldrinClass();

}  // namespace yeldrin

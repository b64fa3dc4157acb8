#pragma once
// The automation document of the coordinate system database ("Corvane.Vorna"): a late-bound object
// that loads a database file and answers by dispatch id
//   1 ResourceDirectory (property get) -> text: the folder of the database files
//   4 LoadFile (path) -> status: 0, or negative when the file cannot be read
//   7 LoadGeodeticSystem (path, key, options, VARIANT* block) -> status; the system's block
//  10 GetZoneGroupNames, 11 GetDatumNames, 12 GetGeoidNames -> array of names or empty
//  14 GetIDispatchForZoneGroup (name), 16 GetIDispatchForGeoid (name) -> the record object or null
//  19 GetIDispatchForDatumType (name, type) -> a datum record object of the group's member of that
//     type (1 Molodensky, 2 seven parameter, 3 multiple regression, 4 datum grid, else none) or null
//  20 SetCSIBVersion (version) -> status
// Record objects answer 1 GetName and 2 GetKey; a zone group 3 GetZoneNames and
// 4 GetIDispatchForZone (name); a geoid 3 GetGridFileName; a datum record 3 GetMethod,
// 4 GetLatitudeGridFileName, 5 GetLongitudeGridFileName, 6 GetParametersFileName,
// 7 GetHeightGridFileName. Statuses are VT_ERROR values.
#include "platform/com/Unknown.h"

namespace vorna {

inline constexpr const char* kProgId = "Corvane.Vorna";
inline constexpr CLSID kClassId = MakeGuid("{ED9B5CC1-1045-11D0-9DAD-0000C0BFB2D1}");

// Results of the document's members besides the component's own.
inline constexpr HRESULT VORNA_E_OPEN = static_cast<HRESULT>(0x81000001u);     // the file cannot be read
inline constexpr HRESULT VORNA_E_NO_SYSTEM = static_cast<HRESULT>(0x81000004u);  // the key names no system
inline constexpr HRESULT VORNA_E_NO_CSIB = static_cast<HRESULT>(0x8100001Bu);    // no block can be made

// Registers the class (done when the library loads; tests call it after clearing the table).
void RegisterVornaClass();

}  // namespace vorna

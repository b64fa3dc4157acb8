/*
 * Gives a file's coordinate system its names by asking the installation's coordinate system
 * database through late-bound COM calls. Control runs from the record's type digit to the zone
 * group, the zone, the zone's key and the parameter block loaded with that key. The block is
 * decoded and compared with the file's parameters, and the names are set only when datum and
 * projection agree. Small helpers turn variant answers into status, text and object values; a COM
 * error they raise ends the search at the handler in the entry function.
 */
#include "survey/dcimport/NameFileCoordinateSystem.h"

#include "engine/base/tOSFile.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "platform/com/Bstr.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"
#include "platform/win/WaitCursor.h"
#include "survey/dcimport/tSDRRecords.h"

#include <vector>

namespace name_file_system {

// The coordinate system database document's members (dispatch ids) and its objects'.
constexpr DISPID kResourceDirectory = 1;
constexpr DISPID kLoadGeodeticSystem = 7;
constexpr DISPID kGetZoneGroupNames = 10;
constexpr DISPID kGetIDispatchForZoneGroup = 14;
constexpr DISPID kSetCSIBVersion = 20;
constexpr DISPID kGetZoneNames = 3;
constexpr DISPID kGetIDispatchForZone = 4;
constexpr DISPID kGetKey = 2;
constexpr double kCSIBVersion = 10.3;
constexpr int kSystemFromDatabase = 4;

// A call whose own failure throws; the member's answer otherwise.
_variant_t Invoke(IDispatch* d, DISPID id, WORD flags, const DispatchArgs& args = {})
{
    _variant_t result;
    const HRESULT hr = DispatchInvoke(d, id, flags, args, &result);
    if (FAILED(hr)) _com_issue_error(hr);
    return result;
}

_variant_t Call(IDispatch* d, DISPID id, const DispatchArgs& args = {}) { return Invoke(d, id, DISPATCH_METHOD, args); }

HRESULT Status(const _variant_t& v)
{
    // A member may answer its status as an error variant, as nothing or as a number; nothing
    // counts as success, and a value that cannot be converted to a number throws.
    if (v.vt == VT_ERROR) return v.scode;
    if (v.vt == VT_EMPTY) return S_OK;
    return static_cast<HRESULT>(static_cast<long>(v));
}

tString Text(const _variant_t& v)
{
    if (v.vt != VT_BSTR) return tString();
    return tString(BstrToUtf8(v.bstrVal).c_str());
}

IDispatchPtr Object(const _variant_t& v)
{
    if (v.vt != VT_DISPATCH || !v.pdispVal) return IDispatchPtr();
    // The smart pointer takes its own reference, so the object outlives the temporary variant it
    // came in.
    return IDispatchPtr(v.pdispVal);
}

// The element of an array of names that equals the name without regard to case, first match
// first, in the array's own case; empty when the answer is no array or nothing matches.
tString Match(const _variant_t& names, const tString& wanted)
{
    if (names.vt != (VT_ARRAY | VT_BSTR) || !names.parray) return tString();
    const tString lower = wanted.Lower();
    // This empty range makes the loop run zero times if the bounds cannot be read.
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(names.parray, 1, &lo);
    SafeArrayGetUBound(names.parray, 1, &hi);
    for (LONG i = lo; i <= hi; ++i) {
        BSTR b = nullptr;
        // SafeArrayGetElement hands out a copy of the string, which has to be freed once its text
        // is taken.
        if (FAILED(SafeArrayGetElement(names.parray, &i, &b))) _com_issue_error(E_UNEXPECTED);
        const tString name(BstrToUtf8(b).c_str());
        SysFreeString(b);
        if (name.Lower() == lower) return name;
    }
    return tString();
}

// The block of a database system through a variant passed by reference, with the data engine's
// waiting flag set around the call.
HRESULT LoadSystem(IDispatch* d, const tString& path, const tString& key, COleVariant& csib)
{
    // Emptied first, so that an empty variant after the call means no block was delivered.
    csib.Clear();
    VARIANT args[4];
    for (VARIANT& a : args) VariantInit(&a);
    _variant_t p(path), k(key), options(0L);
    // IDispatch takes its arguments last to first, so path, key, options and the block's receiver
    // fill slots 3 down to 0. The slots are plain copies that share the strings owned by p and k,
    // so they must not be cleared themselves.
    args[3] = p;
    args[2] = k;
    args[1] = options;
    args[0].vt = VT_BYREF | VT_VARIANT;
    args[0].pvarVal = &csib;
    DISPPARAMS params{args, nullptr, 4, 0};
    _variant_t result;
    KodrinClient::SetWaitingForVorna(1);
    const HRESULT hr =
        d->Invoke(kLoadGeodeticSystem, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    // Reset before the failure check, because that check leaves by an exception.
    KodrinClient::SetWaitingForVorna(0);
    if (FAILED(hr)) _com_issue_error(hr);
    return Status(result);
}

void Name(const tSDRRecordCodeC8& record, tTolvarGeoParameters& file)
{
    IDispatch* d = KodrinClient::TheVornaInterface();
    if (!d) return;
    if (FAILED(Status(Call(d, kSetCSIBVersion, {_variant_t(kCSIBVersion)})))) return;
    // The database's own spelling goes into the later calls, while the file is finally given the
    // record's spelling.
    const tString group = Match(Call(d, kGetZoneGroupNames), record.text1);
    if (group.IsEmpty()) return;
    IDispatchPtr groupObject = Object(Call(d, kGetIDispatchForZoneGroup, {_variant_t(group)}));
    if (!groupObject) return;
    const tString zone = Match(Call(groupObject, kGetZoneNames), record.text2);
    if (zone.IsEmpty()) return;
    groupObject = Object(Call(d, kGetIDispatchForZoneGroup, {_variant_t(group)}));
    if (!groupObject) return;
    IDispatchPtr zoneObject = Object(Call(groupObject, kGetIDispatchForZone, {_variant_t(zone)}));
    if (!zoneObject) return;
    const tString path = tOSFile::Join(Text(Invoke(d, kResourceDirectory, DISPATCH_PROPERTYGET)), "current.csd");
    const tString key = Text(Call(zoneObject, kGetKey));
    COleVariant csib;
    if (FAILED(LoadSystem(d, path, key, csib)) || csib.vt == VT_EMPTY) return;
    tTolvarGeoParameters loaded;
    if (!loaded.LoadCSIB(csib, 0)) return;
    if (tTolvarWorldTransformer::DatumDifferent(&loaded, &file) || tTolvarWorldTransformer::ProjectionDifferent(&loaded, &file))
        return;
    // Set last, so an earlier return or exception leaves both names as they were.
    file.ZoneName(record.text2);
    file.CoordinateSystemName(record.text1);
}

} // namespace name_file_system

void NameFileCoordinateSystem(const tSDRRecordCodeC8& systemRecord, tTolvarGeoParameters& fileParameters)
{
    if (systemRecord.digit1 != name_file_system::kSystemFromDatabase) return;
    win::WaitCursorScope wait;
    try {
        name_file_system::Name(systemRecord, fileParameters);
    } catch (const _com_error&) {
        // Every failure leaves the file's system unnamed.
    }
}

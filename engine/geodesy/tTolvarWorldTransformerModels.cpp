// Datum and geoid models by name, and the choice of a new system, through the coordinate system
// database's automation document.
#include "engine/base/tOSFile.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tModelSelectDialog.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/com/Bstr.h"
#include "platform/com/Dispatch.h"
#include "platform/mfc/Collections.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/WaitCursor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Dispatch ids of the document and of its record objects.
enum : DISPID {
    wmResourceDirectory = 1,
    wmLoadGeodeticSystem = 7,
    wmGetDatumNames = 11,
    wmGetGeoidNames = 12,
    wmGetIDispatchForGeoid = 16,
    wmSelectLoadGeodeticSystemEx = 18,
    wmGetIDispatchForDatumType = 19,
    wmSetCSIBVersion = 20,
    wmRecordGetKey = 2,
    wmGeoidGetGridFileName = 3,
    wmDatumGetLatitudeGridFileName = 4,
    wmDatumGetLongitudeGridFileName = 5,
};
constexpr double kModelCSIBVersion = 10.3;
constexpr long kDatumGridType = 4;

IDispatch* wmDriver()
{
    IDispatch* d = KodrinClient::TheVornaInterface();
    if (!d)
        _com_issue_error(E_POINTER, "no coordinate system database is available");  // as a failed automation call
    return d;
}

// A call whose own failure throws (the automation layer's exception); the member's answer otherwise.
_variant_t wmInvoke(IDispatch* d, DISPID id, WORD flags, const DispatchArgs& args = {})
{
    _variant_t result;
    std::string description;
    const HRESULT hr = DispatchInvoke(d, id, flags, args, &result, &description);
    if (FAILED(hr))
        _com_issue_error(hr);
    return result;
}
_variant_t wmCall(IDispatch* d, DISPID id, const DispatchArgs& args = {})
{
    return wmInvoke(d, id, DISPATCH_METHOD, args);
}

HRESULT wmStatus(const _variant_t& v)
{
    if (v.vt == VT_ERROR)
        return v.scode;
    if (v.vt == VT_EMPTY)
        return S_OK;
    return static_cast<HRESULT>(static_cast<long>(v));
}

tString wmText(const _variant_t& v)
{
    if (v.vt == VT_EMPTY || v.vt == VT_NULL)
        return tString();
    const _bstr_t b = static_cast<_bstr_t>(v);
    return tString(BstrToUtf8(static_cast<BSTR>(b)).c_str());
}

// The record object of a result; null when none was answered.
IDispatchPtr wmObject(const _variant_t& v)
{
    if (v.vt != VT_DISPATCH || !v.pdispVal)
        return IDispatchPtr();
    return IDispatchPtr(v.pdispVal);
}

// The names of an array of texts, in array order, with its bounds; false for an empty variant.
bool wmNames(const _variant_t& v, std::vector<tString>& names, long& lower, long& upper)
{
    names.clear();
    lower = 0;
    upper = -1;
    if (v.vt != (VT_ARRAY | VT_BSTR) || !v.parray)
        return false;
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(v.parray, 1, &lo);
    SafeArrayGetUBound(v.parray, 1, &hi);
    lower = lo;
    upper = hi;
    for (LONG i = lo; i <= hi; ++i) {
        BSTR b = nullptr;
        if (FAILED(SafeArrayGetElement(v.parray, &i, &b)))
            _com_issue_error(E_UNEXPECTED);
        names.push_back(tString(BstrToUtf8(b).c_str()));
        SysFreeString(b);
    }
    return true;
}

IDispatchPtr wmDatumGridRecord(IDispatch* d, const tString& name)
{
    return wmObject(wmCall(d, wmGetIDispatchForDatumType, {_variant_t(name), _variant_t(kDatumGridType)}));
}

// The working database of the document: its folder's "current.csd".
tString wmCurrentDatabase(IDispatch* d)
{
    return tOSFile::Join(wmText(wmInvoke(d, wmResourceDirectory, DISPATCH_PROPERTYGET)), "current.csd");
}

// The busy flag of the driver, set for the life of a call.
class wmBusy {
public:
    wmBusy() { KodrinClient::SetWaitingForVorna(1); }
    ~wmBusy() { KodrinClient::SetWaitingForVorna(0); }
    wmBusy(const wmBusy&) = delete;
    wmBusy& operator=(const wmBusy&) = delete;
};

// LoadGeodeticSystem answers its block through a variant passed by reference.
HRESULT wmLoadSystem(IDispatch* d, const tString& path, const tString& key, COleVariant& csib)
{
    csib.Clear();
    VARIANT args[4];
    for (VARIANT& a : args)
        VariantInit(&a);
    _variant_t p(path), k(key), options(0L);
    // Arguments from the last to the first.
    args[3] = p;
    args[2] = k;
    args[1] = options;
    args[0].vt = VT_BYREF | VT_VARIANT;
    args[0].pvarVal = &csib;
    DISPPARAMS params{args, nullptr, 4, 0};
    _variant_t result;
    HRESULT hr;
    {
        wmBusy busy;
        hr = d->Invoke(wmLoadGeodeticSystem, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr,
                       nullptr);
    }
    if (FAILED(hr))
        _com_issue_error(hr);
    return wmStatus(result);
}

void wmResetDatum(tTolvarGeoParameters& p)
{
    p.DatumMethodID(tTolvarGeoParameters::dmNone);
    p.DatumLatGridFileName(tString());
    p.DatumLongGridFileName(tString());
    p.DatumHeightGridFileName(tString());
}

}  // namespace

int tTolvarWorldTransformer::GetGeoidModelName(tString fileName, tString& modelName)
{
    win::WaitCursorScope wait;
    IDispatch* d = wmDriver();
    std::vector<tString> names;
    long lower = 0, upper = -1;
    if (!wmNames(wmCall(d, wmGetGeoidNames), names, lower, upper))
        return 0;
    const tString wanted = fileName.Lower();
    for (const tString& name : names) {
        const IDispatchPtr record = wmObject(wmCall(d, wmGetIDispatchForGeoid, {_variant_t(name)}));
        if (!record)
            continue;
        tString folder, file;
        tOSFile::Split(wmText(wmCall(record, wmGeoidGetGridFileName)), folder, file);
        if (file.Lower() == wanted) {
            modelName = name;
            return 1;
        }
    }
    return 0;
}

// The user chooses a model among the candidates (datum 1: datum models, 0: geoid models): 0 when
// cancelled, else 1 with the chosen name, empty for "no model".
static int wmChooseModel(const std::vector<tString>& names, long lower, long upper, int datum, const tString& modelName,
                         tString& model)
{
    CStringArray candidates;
    for (const tString& name : names)
        candidates.Add(name);
    tModelSelectDialog dialog(&candidates, lower, upper, datum, modelName);
    const INT_PTR answer = dialog.DoModal();
    // A choice that cannot be shown is a failure, not the user's cancel.
    if (answer == -1)
        _com_issue_error(E_FAIL, "the choice of a model cannot be shown");
    if (answer != IDOK)
        return 0;
    model = dialog.Selection() != dialog.NoModelEntry() ? tString(dialog.Selection()) : tString();
    return 1;
}

int tTolvarWorldTransformer::SetDatumModel(tString modelName, tTolvarGeoParameters& parameters, int& cancelled)
{
    cancelled = 0;
    if (modelName.IsEmpty())
        return 1;
    win::WaitCursorScope wait;
    IDispatch* d = wmDriver();
    std::vector<tString> names;
    long lower = 0, upper = -1;
    if (!wmNames(wmCall(d, wmGetDatumNames), names, lower, upper))
        return 0;

    const tString wanted = modelName.Lower();
    tString model;
    IDispatchPtr record;
    for (const tString& name : names) {
        if (wanted.Find(name.Lower()) < 0)
            continue;
        if ((record = wmDatumGridRecord(d, name))) {
            model = name;
            break;
        }
    }
    if (!record) {
        // Nothing fits: the user chooses among the groups that have a datum grid.
        std::vector<tString> candidates;
        for (const tString& name : names)
            if (wmDatumGridRecord(d, name))
                candidates.push_back(name);
        if (!wmChooseModel(candidates, lower, upper, 1, modelName, model)) {
            cancelled = 1;
            return 1;
        }
        if (!model.IsEmpty())
            record = wmDatumGridRecord(d, model);
    }
    if (model.IsEmpty()) {
        // No model: the parameters keep no datum transformation.
        wmResetDatum(parameters);
        return 0;
    }
    if (!record)
        return 0;

    // The datum is replaced only when the model's block loads, so a failed load keeps the old one.
    // The grid files come as the database's folder joined with each file name: a grid without its
    // file gives the folder alone.
    tString folder, latitudeFile, longitudeFile;
    tOSFile::Split(wmText(wmCall(record, wmDatumGetLatitudeGridFileName)), folder, latitudeFile);
    tOSFile::Split(wmText(wmCall(record, wmDatumGetLongitudeGridFileName)), folder, longitudeFile);
    const tString path = wmCurrentDatabase(d);
    if (FAILED(wmStatus(wmCall(d, wmSetCSIBVersion, {_variant_t(kModelCSIBVersion)}))))
        return 0;
    COleVariant csib;
    const HRESULT status = wmLoadSystem(d, path, wmText(wmCall(record, wmRecordGetKey)), csib);
    if (FAILED(status) || csib.vt == VT_EMPTY || latitudeFile.IsEmpty() || longitudeFile.IsEmpty())
        return 0;
    tTolvarGeoParameters loaded(parameters);
    wmResetDatum(loaded);
    try {
        if (!loaded.LoadCSIB(csib, 0))
            return 0;
    } catch (const _com_error&) {
        return 0;
    }
    parameters = loaded;
    return 1;
}

int tTolvarWorldTransformer::SetGeoidModel(tString modelName, tTolvarGeoParameters& parameters, int& cancelled)
{
    cancelled = 0;
    if (modelName.IsEmpty())
        return 1;
    win::WaitCursorScope wait;
    IDispatch* d = wmDriver();
    std::vector<tString> names;
    long lower = 0, upper = -1;
    if (!wmNames(wmCall(d, wmGetGeoidNames), names, lower, upper))
        return 0;

    const tString wanted = modelName.Lower();
    tString model;
    for (const tString& name : names)
        if (wanted.Find(name.Lower()) >= 0) {
            model = name;
            break;
        }
    if (model.IsEmpty()) {
        if (!wmChooseModel(names, lower, upper, 0, modelName, model)) {
            cancelled = 1;
            return 0;
        }
    }
    if (model.IsEmpty())
        return 0;

    const IDispatchPtr record = wmObject(wmCall(d, wmGetIDispatchForGeoid, {_variant_t(model)}));
    if (!record)
        _com_issue_error(E_POINTER, "the coordinate system database lists the model without its record");
    parameters.GeoidMethodKey(tString());
    parameters.GeoidName(model);
    parameters.GeoidKey(wmText(wmCall(record, wmRecordGetKey)));
    const tString grid = wmText(wmCall(record, wmGeoidGetGridFileName));
    if (grid.IsEmpty()) {
        parameters.GeoidGridFileName(tString());
        parameters.GeoidMethodID(tTolvarGeoParameters::gmNone);
    } else {
        tString folder, file;
        tOSFile::Split(grid, folder, file);
        parameters.GeoidMethodID(tTolvarGeoParameters::gmGrid);
        parameters.GeoidGridFileName(file);
    }
    return 1;
}

int tTolvarWorldTransformer::LoadTransformer(HWND parent, tTolvarWorldTransformer*& result)
{
    COleVariant current;
    KodrinClient* client = KodrinClient::InternalClient();
    if (client && client->IsValid())
        if (const tTolvarWorldTransformer* project = client->TheProjection())
            current = project->GetCSIB();
    win::WaitCursorScope wait;

    std::uint32_t packed = 0;
    if (const tDisplaySettings* s = tDisplaySettings::Global()) {
        const std::uint32_t angle = s->AngleUnits() == auGrads ? 3u : s->AngleUnits() == auMils ? 7u : 0u;
        packed = (static_cast<std::uint32_t>(s->CoordinateUnits()) & 0xFFu) |
                 ((static_cast<std::uint32_t>(s->HeightUnits()) & 0xFFu) << 8) | (angle << 16) |
                 ((static_cast<std::uint32_t>(s->AngleFormat()) & 0xFu) << 24) |
                 ((static_cast<std::uint32_t>(s->LatLongFormat()) & 0xFu) << 28);
    }
    IDispatch* d = wmDriver();
    const tString path = wmCurrentDatabase(d);
    if (FAILED(wmStatus(wmCall(d, wmSetCSIBVersion, {_variant_t(kModelCSIBVersion)})))) {
        AfxMessageBox(tModelSelectDialog::Text(2173), MB_OK);
        return 0;
    }

    COleVariant chosen;
    VARIANT args[7];
    for (VARIANT& a : args)
        VariantInit(&a);
    _variant_t p(path), caller("Lurgate"), window(static_cast<long long>(reinterpret_cast<std::intptr_t>(parent))),
        options(2021L), units(static_cast<long>(packed));
    // Arguments from the last to the first.
    args[6] = p;
    args[5] = caller;
    args[4] = window;
    args[3] = current;
    args[2] = options;
    args[1] = units;
    args[0].vt = VT_BYREF | VT_VARIANT;
    args[0].pvarVal = &chosen;
    DISPPARAMS params{args, nullptr, 7, 0};
    _variant_t answer;
    HRESULT hr;
    {
        wmBusy busy;
        hr = d->Invoke(wmSelectLoadGeodeticSystemEx, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &answer,
                       nullptr, nullptr);
    }
    if (FAILED(hr))
        _com_issue_error(hr);
    if (FAILED(wmStatus(answer))) {
        AfxMessageBox(tModelSelectDialog::Text(2173), MB_OK);
        return 0;
    }
    win::restoreWaitCursor();
    if (chosen.vt == VT_EMPTY)
        return 0;
    auto* transformer = new tTolvarWorldTransformer();
    if (!transformer->LoadCSIB(chosen, tString())) {
        delete transformer;
        return 0;
    }
    result = transformer;
    return 1;
}

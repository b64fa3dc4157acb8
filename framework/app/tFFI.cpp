// Field focus requests and their delivery to a dialog's fields.
#include "framework/app/tFFI.h"

#include "engine/units/tConvert.h"

#include "framework/app/tDesktop.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/schema/tTableRows.h"

void tFFI::SetPosition(double north, double east, double elevation, unsigned flags)
{
    // The flag set below, not the values, tells that a position exists, so a coordinate of 0 is
    // still delivered.
    m_north = north;
    m_east = east;
    m_elevation = elevation;
    m_positionFlags = flags;
    m_hasPosition = true;
}

void tFFI::SetGeographic(double latitude, double longitude, double height)
{
    m_latitude = latitude;
    m_longitude = longitude;
    m_height = height;
    m_hasGeographic = true;
}

// The place comes from m_index, which Increment moves on. The list grows to reach it, places
// passed over keep type 0 and row -1, and a second definition at the same place replaces the
// first.
void tFFI::DefineField(int type, int row, const tString& prompt)
{
    if (m_kind != kDefine || m_index < 0) return;
    if (static_cast<size_t>(m_index) >= m_fields.size()) m_fields.resize(static_cast<size_t>(m_index) + 1);
    m_fields[static_cast<size_t>(m_index)] = tField{type, row, prompt};
}

// Looks up the type recorded at m_index during the definition walk, which is why later walks must
// visit the fields in the same order. On a click, fields defined as 70, 69, 71 receive north, east
// and elevation in turn. When the answer is 0 the value is left untouched.
int tFFI::DefaultAction(int control, int, double& value) const
{
    if (control != m_field || m_index < 0 || static_cast<size_t>(m_index) >= m_fields.size()) return 0;
    const int type = m_fields[static_cast<size_t>(m_index)].type;
    // Point fields belong to the overload that takes a record id.
    if (type == 11) return 0;
    // Clearing comes before the tests for a position because it needs none, and it applies to
    // every type other than 11.
    if (m_kind == kClear) {
        value = kNullDouble;
        return 1;
    }
    if (m_kind != kCursor && m_kind != kClick) return 0;
    // Grid and geographic parts have separate flags, so a request that carries only a grid
    // position leaves latitude, longitude and height fields alone.
    switch (type) {
    case 69: if (!m_hasPosition) return 0; value = m_east; return 1;
    case 70: if (!m_hasPosition) return 0; value = m_north; return 1;
    case 71: if (!m_hasPosition) return 0; value = m_elevation; return 1;
    case 118: if (!m_hasGeographic) return 0; value = m_latitude; return 1;
    case 119: if (!m_hasGeographic) return 0; value = m_longitude; return 1;
    case 120: if (!m_hasGeographic) return 0; value = m_height; return 1;
    default: return 0;
    }
}

int tFFI::DefaultAction(int control, int, long& pointRecord) const
{
    if (control != m_field || m_index < 0 || static_cast<size_t>(m_index) >= m_fields.size()) return 0;
    if (m_fields[static_cast<size_t>(m_index)].type != 11) return 0;
    if (m_kind == kClear) {
        // Record 0 stands for no point, here as in PointRecord.
        pointRecord = 0;
        return 1;
    }
    if ((m_kind != kCursor && m_kind != kClick) || m_pointRecord == 0) return 0;
    pointRecord = m_pointRecord;
    return 1;
}

// Must follow each DefineField or DefaultAction of a walk, even one that filled nothing, or the
// next field would be given this field's type.
void tFFI::Increment(int control)
{
    if (control == m_field) ++m_index;
}

// The defined fields, the position and the picked point survive a restart. Only the place of the
// walk and the dialog's answer are reset.
void tFFI::Restart(int kind)
{
    m_kind = kind;
    m_index = 0;
    m_answer = 0;
}

// which: 0 north, 1 east, 2 elevation.
int tFFI::Deliver(int field, int which, double& value) const
{
    if (field != m_field || !m_hasPosition || (m_kind != kCursor && m_kind != kClick)) return 0;
    // Any which other than 0 or 1 gives the elevation. Note that north comes first here, while the
    // field types put easting (69) before northing (70).
    value = which == 0 ? m_north : which == 1 ? m_east : m_elevation;
    return 1;
}

// Works for every kind of request, so callers that want only clicks test the kind themselves. It
// needs a name set by SetPointID; a record id alone gives 0 here although HasPoint answers true.
int tFFI::DeliverPointID(int field, tString& id) const
{
    if (field != m_field || !m_hasPoint) return 0;
    id = m_pointID;
    return 1;
}

int tFFI::DeliverTime(int field, int which, double& seconds) const
{
    if (field != m_field || !m_hasTimes || (m_kind != kCursor && m_kind != kClick)) return 0;
    seconds = which == 0 ? m_start : m_stop;
    return 1;
}

// The value is written only after a delivery, so a dialog's field keeps its old time when the
// request is not for it or holds no time span.
int FFI_GPSStartTime(tFFI* ffi, int field, tGPSTime& value)
{
    double seconds = 0;
    if (!ffi || !ffi->DeliverTime(field, 0, seconds)) return 0;
    value = tConvert::DoubleToGPSTime(seconds);
    return 1;
}

int FFI_GPSStopTime(tFFI* ffi, int field, tGPSTime& value)
{
    double seconds = 0;
    if (!ffi || !ffi->DeliverTime(field, 1, seconds)) return 0;
    value = tConvert::DoubleToGPSTime(seconds);
    return 1;
}

// These wrappers accept a null request and answer 0, so a dialog can call them without testing
// first.
int FFI_Northing(tFFI* ffi, int field, double& value) { return ffi ? ffi->Deliver(field, 0, value) : 0; }
int FFI_Easting(tFFI* ffi, int field, double& value) { return ffi ? ffi->Deliver(field, 1, value) : 0; }
int FFI_Elevation(tFFI* ffi, int field, double& value) { return ffi ? ffi->Deliver(field, 2, value) : 0; }
int FFI_PointID(tFFI* ffi, int field, tString& id) { return ffi ? ffi->DeliverPointID(field, id) : 0; }

void FFI_Flags(tFFI* ffi, int field, unsigned flags)
{
    if (ffi) ffi->Declare(field, flags);
}

void FFI_Cursor(tFFI* ffi, int field, unsigned cursor)
{
    if (ffi) ffi->DeclareCursor(field, cursor);
}

int FFI_KeepFocus(tFFI* ffi, int field) { return ffi ? ffi->KeepFocus(field) : 0; }

void FFI_DoubleClick(tFFI* ffi, CWnd* dialog, tFFI::tDoubleClick handler)
{
    if (ffi) ffi->DeclareDoubleClick(dialog, handler);
}

namespace ffi_point {

// The record of the point the request picked, for the field; 0 when there is none. A point is
// picked by a click: the cursor passing over one picks nothing.
long PickedRecord(const tFFI* ffi, int field)
{
    if (!ffi || !ffi->IsMyFieldEvent(field) || !ffi->HasPoint() || ffi->EventKind() != tFFI::kClick)
        return 0;
    // A record id in the request wins; the name is looked up in the point table only when the pick
    // gave no id.
    if (ffi->PointRecord() != 0)
        return ffi->PointRecord();
    tString name;
    KodrinClient* client = tDesktop::Client();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    if (!query || !ffi->DeliverPointID(field, name) || name.IsEmpty())
        return 0;
    long id = 0;
    return query->RecordHandle(static_cast<int>(query->PointTableID()), name, id) ? id : 0;
}

// The picked point's row; false without one.
bool PickedRow(const tFFI* ffi, int field, tZorPointTbl& row)
{
    const long id = PickedRecord(ffi, field);
    KodrinClient* client = tDesktop::Client();
    // The client is tested again because PickedRecord can return the request's own record id
    // without ever asking for a client.
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    return id != 0 && query && query->RowData(static_cast<tTableType>(27), id, &row);
}

} // namespace ffi_point

// The type of the last argument chooses the overload: a tString receives the point's name, a long
// its record id.
int FFI_PointID(tFFI* ffi, int field, long& id)
{
    const long picked = ffi_point::PickedRecord(ffi, field);
    if (picked == 0)
        return 0;
    id = picked;
    return 1;
}

int FFI_Name(tFFI* ffi, int field, tString& name)
{
    if (!ffi || ffi->EventKind() != tFFI::kClick)
        return 0;
    // The name the request carries is used first and needs no database. The row is read only when
    // the pick gave just a record id.
    if (ffi->DeliverPointID(field, name))
        return 1;
    tZorPointTbl row{};
    if (!ffi_point::PickedRow(ffi, field, row))
        return 0;
    name = row.Name;
    return 1;
}

namespace ffi_point {

// Fills the value from the picked point's row; nonzero when filled.
template <class Value, class Take>
int FromPickedRow(tFFI* ffi, int field, Value& value, Take take)
{
    // The row lives only in this call, so the take functions for text return a tString of their
    // own. The caller's value is assigned only once the row has been read.
    tZorPointTbl row{};
    if (!PickedRow(ffi, field, row))
        return 0;
    value = take(row);
    return 1;
}

} // namespace ffi_point

int FFI_Description(tFFI* ffi, int field, tString& description)
{
    return ffi_point::FromPickedRow(ffi, field, description, [](const tZorPointTbl& r) { return tString(r.Description); });
}

int FFI_FeatureCode(tFFI* ffi, int field, tString& code)
{
    return ffi_point::FromPickedRow(ffi, field, code, [](const tZorPointTbl& r) { return tString(r.FeatureCode); });
}

int FFI_LayerID(tFFI* ffi, int field, long& id)
{
    return ffi_point::FromPickedRow(ffi, field, id, [](const tZorPointTbl& r) { return static_cast<long>(r.LayerID); });
}

int FFI_PointStyleID(tFFI* ffi, int field, long& id)
{
    return ffi_point::FromPickedRow(ffi, field, id, [](const tZorPointTbl& r) { return static_cast<long>(r.PointStyleID); });
}

int FFI_Height(tFFI* ffi, int field, double& height)
{
    return ffi_point::FromPickedRow(ffi, field, height, [](const tZorPointTbl& r) { return r.EllipsoidHeight; });
}

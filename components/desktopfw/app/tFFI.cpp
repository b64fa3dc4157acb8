// Field focus requests and their delivery to a dialog's fields.
#include "components/desktopfw/app/tFFI.h"

void tFFI::SetPosition(double north, double east, double elevation, unsigned flags)
{
    m_north = north;
    m_east = east;
    m_elevation = elevation;
    m_positionFlags = flags;
    m_hasPosition = true;
}

// which: 0 north, 1 east, 2 elevation.
int tFFI::Deliver(int field, int which, double& value) const
{
    if (field != m_field || !m_hasPosition || (m_kind != kCursor && m_kind != kClick)) return 0;
    value = which == 0 ? m_north : which == 1 ? m_east : m_elevation;
    return 1;
}

int tFFI::DeliverPointID(int field, tString& id) const
{
    if (field != m_field || !m_hasPoint) return 0;
    id = m_pointID;
    return 1;
}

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

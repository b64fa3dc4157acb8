#pragma once
// tFFI: a field focus request, what the plan view tells the dialog whose field has the keyboard
// focus while the user points or picks ("Lumaric DoFFI" carries it to tDialog::DoFFI). The dialog
// answers by declaring, field by field, what it takes (FFI_* calls); a field that takes a value gets
// it from the request when the request belongs to that field.
//
// Kinds: 3 the field's value is cleared, 4 the cursor moved (a position), 6 a position was clicked.
// Only the request and its delivery are here; the mouse tool that raises requests comes with the
// plan view's field picking.
#include "engine/base/tString.h"

class CWnd;

class tFFI {
public:
    enum Kind : int { kNone = 0, kClear = 3, kCursor = 4, kClick = 6 };
    // The position flag of PositionFlags: the position is snapped to a point.
    enum : unsigned { kPositionOnPoint = 1 };

    tFFI() = default;
    tFFI(int kind, int field) : m_kind(kind), m_field(field) {}

    int EventKind() const { return m_kind; }
    int Field() const { return m_field; }
    bool IsMyFieldEvent(int field) const { return m_field == field; }
    unsigned PositionFlags() const { return m_positionFlags; }

    // What the view fills in.
    void SetPosition(double north, double east, double elevation, unsigned flags);
    void SetPointID(const tString& id) { m_pointID = id; m_hasPoint = true; }
    bool HasPosition() const { return m_hasPosition; }

    // What the dialog declared (read by the view's tool).
    unsigned DeclaredFlags(int field) const { return m_field == field ? m_flags : 0; }
    unsigned Cursor() const { return m_cursor; }
    bool KeepsFocus() const { return m_keepFocus; }
    using tDoubleClick = void (*)(CWnd* dialog);
    tDoubleClick DoubleClickHandler() const { return m_doubleClick; }
    CWnd* DoubleClickDialog() const { return m_doubleClickDialog; }

    // Delivery; each answers nonzero when it filled the value.
    int Deliver(int field, int which, double& value) const;
    int DeliverPointID(int field, tString& id) const;
    void Declare(int field, unsigned flags) { if (field == m_field) m_flags = flags; }
    void DeclareCursor(int field, unsigned cursor) { if (field == m_field) m_cursor = cursor; }
    void DeclareDoubleClick(CWnd* dialog, tDoubleClick handler) { m_doubleClickDialog = dialog; m_doubleClick = handler; }
    // Nonzero when the field keeps the focus (the request is not for it to take).
    int KeepFocus(int field) const { return field == m_field && m_keepFocus ? 1 : 0; }
    void SetKeepFocus(bool on) { m_keepFocus = on; }

private:
    int m_kind = kNone;
    int m_field = 0;
    unsigned m_positionFlags = 0;
    double m_north = 0, m_east = 0, m_elevation = 0;
    bool m_hasPosition = false;
    tString m_pointID;
    bool m_hasPoint = false;
    unsigned m_flags = 0;
    unsigned m_cursor = 0;
    bool m_keepFocus = false;
    tDoubleClick m_doubleClick = nullptr;
    CWnd* m_doubleClickDialog = nullptr;
};

int FFI_Northing(tFFI* ffi, int field, double& value);
int FFI_Easting(tFFI* ffi, int field, double& value);
int FFI_Elevation(tFFI* ffi, int field, double& value);
int FFI_PointID(tFFI* ffi, int field, tString& id);
void FFI_Flags(tFFI* ffi, int field, unsigned flags);
void FFI_Cursor(tFFI* ffi, int field, unsigned cursor);
int FFI_KeepFocus(tFFI* ffi, int field);
void FFI_DoubleClick(tFFI* ffi, CWnd* dialog, tFFI::tDoubleClick handler);
inline void _FFI_DoubleClick(tFFI* ffi, CWnd* dialog, tFFI::tDoubleClick handler) { FFI_DoubleClick(ffi, dialog, handler); }
inline int _FFI_KeepFocus(tFFI* ffi, int field) { return FFI_KeepFocus(ffi, field); }

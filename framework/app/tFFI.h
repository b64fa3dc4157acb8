#pragma once
// tFFI: a field focus request, what the plan view tells the dialog whose field has the keyboard
// focus while the user points or picks ("Lumaric DoFFI" carries it to tDialog::DoFFI). The dialog
// answers by declaring, field by field, what it takes (FFI_* calls); a field that takes a value gets
// it from the request when the request belongs to that field.
//
// Kinds (event codes): 0 a question whether the dialog takes field input (it answers through the
// answer flag), 1 the dialog defines its fields, 3 the field's value is cleared, 4 the cursor moved
// (a position), 5 the focus moves on to the next field, 6 a position was clicked.
//
// Fields of a control that holds several (a tree list's rows): on a definition request the dialog
// walks its fields, calling DefineField (survey field type, row, prompt) and then Increment for
// each; on a later request the tool restarts the same object (Restart) and the dialog walks the same
// fields in the same order, calling DefaultAction and Increment, so that every field gets the part
// of the position its type names: one pick fills a whole coordinate.
//
// Only the request and its delivery are here; the mouse tool that raises requests comes with the
// plan view's field picking.
#include "engine/base/tString.h"

#include <vector>

class CWnd;
class tGPSTime;

class tFFI {
public:
    enum Kind : int { kNone = 0, kQuery = 0, kDefine = 1, kClear = 3, kCursor = 4, kNextField = 5, kClick = 6 };
    // The flags of PositionFlags: the request carries the position under the mouse (set for every
    // position the plan gives), and that position is the one of the point under the mouse.
    enum : unsigned { kPositionSet = 1, kPositionOnPoint = 2 };

    tFFI() = default;
    tFFI(int kind, int field) : m_kind(kind), m_field(field) {}

    // The same request addressed to another field of the dialog: a dialog whose fields together
    // make one point fills them all from one click, whichever of them has the focus.
    tFFI ForField(int field) const
    {
        tFFI copy = *this;
        copy.m_field = field;
        return copy;
    }
    int EventKind() const { return m_kind; }
    int Field() const { return m_field; }
    bool IsMyFieldEvent(int field) const { return m_field == field; }
    unsigned PositionFlags() const { return m_positionFlags; }

    // What the view fills in.
    void SetPosition(double north, double east, double elevation, unsigned flags);
    void SetGeographic(double latitude, double longitude, double height);
    void SetPointID(const tString& id) { m_pointID = id; m_hasPoint = true; }
    void SetPointRecord(long recordID) { m_pointRecord = recordID; }
    // The time span of what was picked (an occupation's start and stop, seconds of GPS time).
    void SetTimes(double start, double stop)
    {
        m_start = start;
        m_stop = stop;
        m_hasTimes = true;
    }
    bool HasTimes() const { return m_hasTimes; }
    bool HasPosition() const { return m_hasPosition; }
    // The picked point: its record (0 when the pick named a point only by name) and name.
    long PointRecord() const { return m_pointRecord; }
    bool HasPoint() const { return m_hasPoint || m_pointRecord != 0; }

    // The answer of a dialog to a question (event 0): nonzero when it takes field input.
    int AnswerFlag() const { return m_answer; }
    void SetAnswerFlag(int answer) { m_answer = answer; }

    // The fields of the focused control, as the dialog defines them.
    struct tField {
        int type = 0;  // survey field type: 11 point, 69 easting, 70 northing, 71 elevation,
                       // 118 latitude, 119 longitude, 120 height
        int row = -1;
        tString prompt;
    };
    // Records the field at the current place of the walk (a definition request only).
    void DefineField(int type, int row, const tString& prompt);
    // Fills the value of the field at the current place of the walk with the part of the position
    // its type names (a null value when the request clears the field); nonzero when filled. The
    // request must be for control; display names the control that shows the value.
    int DefaultAction(int control, int display, double& value) const;
    // The same for a point field: the id of the point the position lies on.
    int DefaultAction(int control, int display, long& pointRecord) const;
    // Moves the walk on to the next field of the control.
    void Increment(int control);
    // The next request on the fields defined: the event code changes, the walk starts again.
    void Restart(int kind);
    const std::vector<tField>& Fields() const { return m_fields; }
    int FieldIndex() const { return m_index; }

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
    // which: 0 the start, 1 the stop.
    int DeliverTime(int field, int which, double& seconds) const;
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
    double m_start = 0, m_stop = 0;
    bool m_hasTimes = false;
    long m_pointRecord = 0;
    double m_latitude = 0, m_longitude = 0, m_height = 0;
    bool m_hasGeographic = false;
    int m_answer = 0;
    std::vector<tField> m_fields;
    int m_index = 0;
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
// The picked point's record id (a pick that named the point only by name is looked up in the open
// project's point table); nonzero when filled. Only a click (kind 6) picks.
int FFI_PointID(tFFI* ffi, int field, long& id);
// Values of the picked point's row for a dialog that makes a point like it: its name, description,
// feature code, layer and point style. Nonzero when filled; nothing without a point clicked.
int FFI_Name(tFFI* ffi, int field, tString& name);
// A GPS start or stop time field: takes the start or the stop of the picked time span.
int FFI_GPSStartTime(tFFI* ffi, int field, tGPSTime& value);
int FFI_GPSStopTime(tFFI* ffi, int field, tGPSTime& value);
int FFI_Description(tFFI* ffi, int field, tString& description);
int FFI_FeatureCode(tFFI* ffi, int field, tString& code);
int FFI_LayerID(tFFI* ffi, int field, long& id);
int FFI_PointStyleID(tFFI* ffi, int field, long& id);
// The picked point's ellipsoidal height (null when it has none); nonzero when a point was clicked.
int FFI_Height(tFFI* ffi, int field, double& height);
void FFI_Flags(tFFI* ffi, int field, unsigned flags);
void FFI_Cursor(tFFI* ffi, int field, unsigned cursor);
int FFI_KeepFocus(tFFI* ffi, int field);
void FFI_DoubleClick(tFFI* ffi, CWnd* dialog, tFFI::tDoubleClick handler);
inline void _FFI_DoubleClick(tFFI* ffi, CWnd* dialog, tFFI::tDoubleClick handler) { FFI_DoubleClick(ffi, dialog, handler); }
inline int _FFI_KeepFocus(tFFI* ffi, int field) { return FFI_KeepFocus(ffi, field); }

#pragma once
// Calling a converter plug-in's members by name, late bound, over its IDispatch. Every call looks
// the member up again; a member the converter lacks is no error for the caller, which falls back
// as each member's use says. Each operation answers the HRESULT of the last call it made.
#include "engine/base/tString.h"
#include "platform/com/Unknown.h"

struct IDispatch;

// No arguments; on success the result receives the string (a null string as empty), on failure it
// is left as the caller set it.
HRESULT InvokeStringMember(const tString& name, IDispatch* converter, tString& result);
// No arguments; the result receives the value the call left (as a long).
HRESULT InvokeLongMember(const tString& name, IDispatch* converter, long& result);
// One string argument; the member's result is ignored.
HRESULT InvokeStringArgMember(const tString& name, IDispatch* converter, const tString& argument);
// One long argument; the member's result is ignored. A missing member answers S_OK.
HRESULT InvokeLongArgMember(const tString& name, IDispatch* converter, long argument);

// "SetParentWindow" with the main window's handle, and with 0; nonzero when the call did not fail.
int SetConverterParent(IDispatch* converter);
int ClearConverterParent(IDispatch* converter);

// The conversion: "ConvertFile" (first, second), or "Convert" (second) when the first name is the
// placeholder "intmed.dat" or the converter has no "ConvertFile". The main window is disabled for
// the call and enabled again whatever happens; succeeded receives the boolean the member answered.
HRESULT RunConverter(const tString* first, const tString* second, IDispatch* converter, int& succeeded);

// SetConverterParent, RunConverter, then (after `between`, when given) ClearConverterParent; nonzero
// when the call succeeded and the converter reported success.
int ConvertWithConverter(IDispatch* converter, const tString& first, const tString& second,
                         void (*between)(const tString& first) = nullptr);

#pragma once
// Dialog data exchange of typed values: the DDX_ functions the dialogs of every library call from
// DoDataExchange to move one value between a member and one control, and the DDU_ functions that
// fill choice lists.
//
// Exchange flags (one long, the same bits throughout):
//   0x01 a value is required        0x02 an empty record name means no record
//   0x04 a null real shows empty    0x08 a refused entry causes no failure
//   0x40 a refused entry shows no message box
//   0x80 an empty character array shows the display null text
//
// A refused entry shows its message (a string resource) and fails the exchange through
// CDataExchange::Fail. Saving parses a control's text only when it differs from the formatted
// value or the edit control's modification flag is set, so an untouched control keeps the stored
// value exactly.
#include "engine/base/tString.h"
#include "platform/win/Messages.h"

class CComboBox;
class CDataExchange;
class CListBox;
class CWnd;
class tSurveyPacket;

// ---- Window texts
// The control's whole text.
void DDX_GetWindowText(HWND hwnd, tString& text);
// Sets the text unless the control already shows exactly that (non-empty) text.
void DDX_SetWindowText(HWND hwnd, tString text);
// 1 and the text when the edit control's modification flag is set; else 0 and the text unchanged.
int DDX_GetModifiedText(HWND hwnd, tString& text);
// DDX_SetWindowText, then the modification flag is set, so the next save reads the text.
void DDX_SetModifiedText(HWND hwnd, tString text);

// ---- Plain controls
// Texts through the text converter (field type 168).
void DDX_String(CDataExchange* pDX, int id, tString& value);
// Shows the text when loading; saving does nothing.
void DDX_Static(CDataExchange* pDX, int id, tString& value);
// Saving reads the combo box's text; loading selects the item equal to the text (letter case
// aside), else the first starting with it, else shows the text in the edit part.
void DDX_CBString(CDataExchange* pDX, int id, tString& value);
// 1 for a checked button, 0 otherwise (an indeterminate one too).
void DDX_BooleanCheckBox(CDataExchange* pDX, int id, int& value);

// ---- Typed values: each goes through the converter registered for its field type.
void DDX_DATE(CDataExchange* pDX, int id, double& value);
void DDX_Double(CDataExchange* pDX, int id, double& value, long flags);
void DDX_Length(CDataExchange* pDX, int id, double& value, long flags);
void DDX_LengthStdError(CDataExchange* pDX, int id, double& value, long flags);
void DDX_AngleStdError(CDataExchange* pDX, int id, double& value, long flags);
// A prism constant (field type 68).
void DDX_PrismConstant(CDataExchange* pDX, int id, double& value, long flags);
void DDX_ElevationDelta(CDataExchange* pDX, int id, double& value, long flags);
void DDX_CoordinateDelta(CDataExchange* pDX, int id, double& value, long flags);
void DDX_Easting(CDataExchange* pDX, int id, double& value, long flags);
void DDX_Northing(CDataExchange* pDX, int id, double& value, long flags);
void DDX_Height(CDataExchange* pDX, int id, double& value, long flags);
void DDX_Latitude(CDataExchange* pDX, int id, double& value, long flags);
void DDX_Longitude(CDataExchange* pDX, int id, double& value, long flags);
void DDX_Area(CDataExchange* pDX, int id, double& value, long flags);
void DDX_Angle(CDataExchange* pDX, int id, double& value, long flags);
void DDX_Azimuth(CDataExchange* pDX, int id, double& value, long flags);
void DDX_PreciseAzimuth(CDataExchange* pDX, int id, double& value);
void DDX_ProjectionScale(CDataExchange* pDX, int id, double& value, long flags);
void DDX_Flattening(CDataExchange* pDX, int id, double& value, long flags);
void DDX_PreciseAngle(CDataExchange* pDX, int id, double& value, long flags);
void DDX_PreciseReal(CDataExchange* pDX, int id, double& value, long flags);
void DDX_PreciseLength(CDataExchange* pDX, int id, double& value, long flags);
void DDX_BaselineRatio(CDataExchange* pDX, int id, double& value, long flags);
void DDX_BaselineRefVar(CDataExchange* pDX, int id, double& value, long flags);
void DDX_BaselineRMS(CDataExchange* pDX, int id, double& value, long flags);
void DDX_Stationing(CDataExchange* pDX, unsigned int id, double& value, long flags);
void DDX_SideSlopeGrade(CDataExchange* pDX, unsigned int id, double& value, long flags);
void DDX_AntennaType(CDataExchange* pDX, int id, long& value, long flags);
void DDX_AntennaMeasurement(CDataExchange* pDX, int id, long& value, long flags);

// ---- Reals with rules of their own
// Shows the negative of the stored angle.
void DDX_NegativeAngle(CDataExchange* pDX, int id, double& value, long flags);
// Precise angles brought into minus pi to pi (pi and minus pi stay).
void DDX_PreciseNormalisedAngle(CDataExchange* pDX, int id, double& value, long flags);
// Scale factors (greater than zero); an unedited control keeps the value.
void DDX_Scale(CDataExchange* pDX, int id, double& value, long flags);
// Plain ratios shown in parts per million.
void DDX_PPM(CDataExchange* pDX, int id, double& value, int precise, long flags);

// ---- Times, records, names
class tGPSTime;
// GPS times through tConvert::GPSTime; a save shows the text again in its normal form.
void DDX_GPSTime(CDataExchange* pDX, int id, tGPSTime& value, long flags);
// A day of the year (digits alone, read by tConvert::DayNumber in the year of the value, or of
// today when the value is null; dayStart nonzero gives the start of the day, zero its end) or any
// GPS time text as DDX_GPSTime reads it. The first int is not used.
void DDX_JulianDayOrGPSTime(CDataExchange* pDX, int id, tGPSTime& value, int, int dayStart, long flags);
// The time as text in the display settings' GPS time type (week and seconds, local, UTC); a null
// time gives the display null text. Nonzero on success.
int DDX_ConvertConfiguredTime(const tGPSTime& value, tString& text);
// Reads a time in the display settings' GPS time type; an empty text or the null text give a
// null time. Nonzero on success.
int ParseConfiguredDayOrTime(const tString& text, tGPSTime& value);
// GPS times in the display settings' type; the two ints are not used.
void DDX_ConfiguredDayOrTime(CDataExchange* pDX, int id, tGPSTime& value, int, int, long flags);
// Seconds of an occupation shown as hours, minutes and seconds ("%H:%M:%S", whole days as more
// hours). Never fails: an unreadable text stores the null real.
void DDX_GPSOccupationTime(CDataExchange* pDX, int id, double& value);
// A record chosen by name in the view's table; 0 for no record. An unedited control keeps the id.
using tDDXRecordFilter = int (*)(int view, int recordID, void* data);
void DDX_RecordName(CDataExchange* pDX, int id, long& recordID, long view, long flags, tDDXRecordFilter filter,
                    void* data);
// Points by name.
void DDX_PointID(CDataExchange* pDX, int id, long& recordID, long flags);
void DDX_GPSPointID(CDataExchange* pDX, int id, long& recordID, long flags);
void DDX_NonGPSPointID(CDataExchange* pDX, int id, long& recordID, long flags);
// Accepts points with a WGS-84 position of their own.
int AcceptGPSPoints(int view, int recordID, void* data);
// Accepts points with a grid position of their own.
int AcceptNonGPSPoints(int view, int recordID, void* data);
// Names through the point name converter, cut to size - 1 characters.
void DDX_Name(CDataExchange* pDX, int id, tString& name, int size);
void DDX_Name(CDataExchange* pDX, int id, char* buffer, int size);
// A character buffer of the size (with its zero); saving only an edited text.
void DDX_CharArray(CDataExchange* pDX, int id, char* buffer, int size, long flags);
// Whole degrees 0 to 90; saving only an edited text.
void DDX_ElevationMask(CDataExchange* pDX, int id, long& value);
// The radio group starting at the control: position i is the value i + 1; no checked button
// leaves the value.
void DDX_DimensionSpace(CDataExchange* pDX, int id, int& value);

// ---- Lists
void DDU_BuildStringList(CComboBox& combo, const tArrayOfStrings& texts);
void DDU_BuildStringList(CListBox& list, const tArrayOfStrings& texts);
// The names of the stored selection sets, sorted without regard to case when asked.
void DDU_BuildSelectionSetList(CComboBox& combo, int sorted);
void DDU_BuildSelectionSetList(CListBox& list, int sorted);
void DDU_BuildAntennaTypeList(CComboBox& combo, int sort);
// Whether the type offers a choice list; the name is not used.
int CanBuildList(int type, const tString& name);
// The choices of the type's converter; an empty box when the type has none.
void DDU_BuildList(CComboBox& combo, int type, const tString& name, tSurveyPacket* packet, int sort);

// Whole numbers through the converter registered for the type, whether it works on longs or on
// ints (booleans and the enumerations of int); other converters give the plain number of the type.
void DDX_LongOfType(CDataExchange* pDX, int id, int type, long& value, long flags);

// ---- Packet fields
// One field of a packet in one control, exchanged by the field's survey field type: links to
// named records by name, links to records without names as a read-only summary, numbers,
// booleans and reals through the type's converter, numbers with limits (145), dates (146), times
// (147), texts chosen from a list (177) and required texts (178, 179) by the column's rules, other
// texts with their report macros substituted. A save marks the field's tag.
void DDX_PacketField(CDataExchange* pDX, int id, tSurveyPacket& packet, int field, long flags);
// The same for the control's identifier; nothing for a null window or identifier 0.
void DDX_PacketField(CDataExchange* pDX, CWnd* control, tSurveyPacket& packet, int field, long flags);
// Shows the summary of a record; saving changes nothing.
void DDX_RecordSummary(CDataExchange* pDX, int id, long& recordID, long view, long flags);

#pragma once
// The confidence scalar tables of the adjustment style pages (one, two and three dimensions) and
// the small data exchange and text helpers the adjustment dialogs share. All are free functions
// without state.
#include "engine/base/tString.h"
#include "platform/mfc/Dialog.h"

class tTypeConversionLibrary;

class CComboBox;

namespace confidence_scalars {
constexpr unsigned kUnreadableScalarText = 40027;
constexpr unsigned kThreeChoicesText = 40028;   // to 40030
constexpr unsigned kFourChoicesText = 40031;    // to 40034
constexpr unsigned kEastNorthText = 40035;
constexpr unsigned kNorthEastText = 40036;
constexpr unsigned kGeodeticText = 40037;
constexpr unsigned kHeightComponentText = 40241;
constexpr unsigned kElevationComponentText = 40242;
}  // namespace confidence_scalars

// Table entries by index 0 to 3 ("?.??? (??%)" for any other), in the user's punctuation.
tString UnivariateScalarText(int index);
tString BivariateScalarText(int index);
tString TrivariateScalarText(int index);
tString UniOrBivariateScalarText(int index, int bivariate);
tString UniOrTrivariateScalarText(int index, int trivariate);

// Fill an empty combo box with the four entries of a table; a box with entries is left alone.
void FillUnivariateScalars(CComboBox& combo);
void FillBivariateScalars(CComboBox& combo);
void FillUniOrBivariateScalars(CComboBox& combo, int bivariate);
void FillUniOrTrivariateScalars(CComboBox& combo, int trivariate);
// Fixed choice lists with item data 0, 1, 2 (texts 40028 to 40030) and 0 to 3 (40031 to 40034).
void FillThreeChoices(CComboBox& combo);
void FillFourChoices(CComboBox& combo);
// Adds an entry and, when it was added, gives it the item data.
int AddComboEntry(CComboBox& combo, const tString& text, DWORD_PTR data);

// A combo box keyed by item data: saving takes the selection's data (no selection or no data keeps
// the value), loading selects the first entry with the value's data. Other controls: nothing.
void DDX_ComboItemData(CDataExchange* pDX, int id, int& value);
// A scalar in an edit control or an editable combo box of scalar entries: saving reads the text
// before the first "(" as a real (message 40027 and a failed exchange when unreadable); loading
// selects the first entry beginning with the formatted value and shows the bare value.
void DDX_ConfidenceScalar(CDataExchange* pDX, int id, double& value);
// Groups of three and four radio buttons holding a 1-based value; saving with none checked gives 1,
// loading a value out of range checks the first button.
void DDX_Radio3(CDataExchange* pDX, int id1, int id2, int id3, int& value);
void DDX_Radio4(CDataExchange* pDX, int id1, int id2, int id3, int id4, int& value);

// The names of the fixed coordinate components of a flag set (1, 2 horizontal; 4 ellipsoidal
// height; 8 elevation) on a coordinate kind (3 grid, 0 and 2 geodetic).
// The type conversion library of the open project's client, else the program's own.
tTypeConversionLibrary* ConversionLibrary();

tString ComponentText(int flags, int coordinateKind);
// The components of flags, then those only in otherFlags in parentheses.
tString ComponentDescription(int flags, int otherFlags, int coordinateKind);
// The text of an observation type: family 0 vectors by kind and sub-kind, family 2 geoid heights.
tString ObservationTypeText(int family, int kind, int subKind);

tString MidString(const tString& text, int start, int count);
// -1 when start lies beyond the text, the text's length when nothing is found, else the position.
int FindFrom(const tString& text, const tString& what, int start);

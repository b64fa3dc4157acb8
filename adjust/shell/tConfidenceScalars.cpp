// Confidence scalar tables and the adjustment dialogs' data exchange and text helpers.
#include "adjust/shell/tConfidenceScalars.h"

#include "engine/db/KodrinClient.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"

namespace {

// Shown for an index outside the tables.
const char* const kUnknownScalar = "?.??? (??%)";
const char* const kUnivariate[] = {"1.000 (68%)", "1.646 (90%)", "1.960 (95%)", "2.575 (99%)"};
const char* const kBivariate[] = {"1.000 (39%)", "2.147 (90%)", "2.447 (95%)", "3.035 (99%)"};
const char* const kTrivariate[] = {"1.00 (20%)", "2.50 (90%)", "2.80 (95%)", "3.37 (99%)"};

// The parameter type fixes the table length at four, matching the bounds test. Index 2 of the
// univariate table gives "1.960 (95%)", index 4 the unknown text.
tString Entry(const char* const (&table)[4], int index)
{
    return tConvert::StandardToUserPunctuation(index >= 0 && index < 4 ? table[index] : kUnknownScalar);
}

void Fill(CComboBox& combo, tString (*text)(int))
{
    // Makes repeated calls harmless to the list: a second fill would otherwise add the four
    // entries again.
    if (combo.GetCount() > 0) return;
    for (int i = 0; i < 4; ++i) combo.AddString(text(i));
}

const tTypedConverterBase<double>* RealConverter()
{
    tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary();
    // Null when there is no library; DDX_ConfidenceScalar then falls back to its own parsing and
    // formatting.
    return library ? library->DoubleCvtr(static_cast<tSurveyFieldTypes>(68)) : nullptr;
}

void Radios(CDataExchange* pDX, const int* ids, int count, int& value)
{
    CWnd* dialog = pDX->m_pDlgWnd;
    if (pDX->m_bSaveAndValidate) {
        // This stands if no button turns out to be checked.
        value = 1;
        for (int i = 0; i < count; ++i)
            if (dialog->IsDlgButtonChecked(ids[i]) == BST_CHECKED) {
                value = i + 1;
                break;
            }
        return;
    }
    // CheckDlgButton changes one button only, so all are cleared first to leave exactly one
    // checked.
    for (int i = 0; i < count; ++i) dialog->CheckDlgButton(ids[i], BST_UNCHECKED);
    // Turns the 1-based value into an array index. With three buttons, value 3 gives index 2,
    // while 1, 0 and 4 all give index 0.
    const int checked = value >= 2 && value <= count ? value - 1 : 0;
    dialog->CheckDlgButton(ids[checked], BST_CHECKED);
}

}  // namespace

tString UnivariateScalarText(int index) { return Entry(kUnivariate, index); }
tString BivariateScalarText(int index) { return Entry(kBivariate, index); }
tString TrivariateScalarText(int index) { return Entry(kTrivariate, index); }
tString UniOrBivariateScalarText(int index, int bivariate)
{
    return bivariate ? BivariateScalarText(index) : UnivariateScalarText(index);
}
tString UniOrTrivariateScalarText(int index, int trivariate)
{
    return trivariate ? TrivariateScalarText(index) : UnivariateScalarText(index);
}

void FillUnivariateScalars(CComboBox& combo) { Fill(combo, &UnivariateScalarText); }
void FillBivariateScalars(CComboBox& combo) { Fill(combo, &BivariateScalarText); }
void FillUniOrBivariateScalars(CComboBox& combo, int bivariate)
{
    Fill(combo, bivariate ? &BivariateScalarText : &UnivariateScalarText);
}
void FillUniOrTrivariateScalars(CComboBox& combo, int trivariate)
{
    Fill(combo, trivariate ? &TrivariateScalarText : &UnivariateScalarText);
}

int AddComboEntry(CComboBox& combo, const tString& text, DWORD_PTR data)
{
    const int index = combo.AddString(text);
    // AddString reports failure with a negative result, which is no valid entry to attach data to;
    // the caller still receives it.
    if (index >= 0) combo.SetItemData(index, data);
    return index;
}

void FillThreeChoices(CComboBox& combo)
{
    if (combo.GetCount() > 0) return;
    // The text identifiers must stay consecutive, since the loop derives them: i = 2 loads text
    // 40030 and stores 2 as item data.
    for (int i = 0; i < 3; ++i) AddComboEntry(combo, LoadStr(confidence_scalars::kThreeChoicesText + i), i);
}

void FillFourChoices(CComboBox& combo)
{
    if (combo.GetCount() > 0) return;
    // Relies on consecutive texts in the same way: i = 3 loads 40034 with item data 3.
    for (int i = 0; i < 4; ++i) AddComboEntry(combo, LoadStr(confidence_scalars::kFourChoicesText + i), i);
}

void DDX_ComboItemData(CDataExchange* pDX, int id, int& value)
{
    auto* combo = dynamic_cast<CComboBox*>(pDX->PrepareCtrlWnd(id));
    if (!combo) return;
    if (pDX->m_bSaveAndValidate) {
        const int selection = combo->GetCurSel();
        if (selection < 0) return;
        const DWORD_PTR data = combo->GetItemData(selection);
        // CB_ERR is the control's failure result, so an entry whose data is -1 cannot be told from
        // a failure and also leaves the value alone.
        if (data == static_cast<DWORD_PTR>(CB_ERR)) return;
        value = static_cast<int>(data);
        return;
    }
    // When no entry carries the value, the current selection is left as it is.
    for (int i = 0; i < combo->GetCount(); ++i)
        if (combo->GetItemData(i) == static_cast<DWORD_PTR>(value)) {
            combo->SetCurSel(i);
            return;
        }
}

void DDX_ConfidenceScalar(CDataExchange* pDX, int id, double& value)
{
    CWnd* control = pDX->PrepareCtrlWnd(id);
    if (!control) return;
    const tTypedConverterBase<double>* converter = RealConverter();
    auto* combo = dynamic_cast<CComboBox*>(control);
    if (pDX->m_bSaveAndValidate) {
        CString text;
        control->GetWindowText(text);
        tString number(text);
        const int open = number.FindFrom("(", 0);
        // Both "not found" results, -1 and the text's length, leave the text whole. "1.960 (95%)"
        // is cut to "1.960 " with the trailing blank.
        if (open >= 0 && open < number.GetLength()) number = number.Mid(0, open);
        double parsed = 0;
        // The converter reads the text in its own way; without one, blanks are stripped and the
        // number is parsed independently of the locale.
        const bool ok = converter ? converter->FromString(number, parsed)
                                  : tConvert::LocaleIndependentDouble(number.Strip(tString::StripBoth, " ", true), parsed) != 0;
        if (!ok) {
            AfxMessageBox(LoadStr(confidence_scalars::kUnreadableScalarText), MB_OK);
            // Fail leaves by an exception, as in MFC, so the assignment below is not reached and
            // value keeps its old content.
            pDX->Fail();
        }
        value = parsed;
        return;
    }
    tString text;
    // Fallback without a converter: 1.96 is shown as "1.96".
    if (!converter || !converter->ToString(value, text)) text.Format("%g", value);
    if (combo) {
        // FindString compares beginnings and -1 starts at the top, so "1.960" finds "1.960 (95%)".
        const int found = combo->FindString(-1, text);
        if (found >= 0) combo->SetCurSel(found);
    }
    // Must follow SetCurSel, which puts the full entry into the edit field; this replaces it with
    // the bare number. It also covers edit controls and values that match no entry.
    control->SetWindowText(text);
}


// The order of the identifiers defines the value: id1 stands for 1, id3 for 3.
void DDX_Radio3(CDataExchange* pDX, int id1, int id2, int id3, int& value)
{
    const int ids[] = {id1, id2, id3};
    Radios(pDX, ids, 3, value);
}

void DDX_Radio4(CDataExchange* pDX, int id1, int id2, int id3, int id4, int& value)
{
    const int ids[] = {id1, id2, id3, id4};
    Radios(pDX, ids, 4, value);
}

tString ComponentText(int flags, int coordinateKind)
{
    using namespace confidence_scalars;
    tString text;
    // Either horizontal bit is enough and the text names the pair, so flags 1, 2 and 3 give the
    // same result. Coordinate kinds other than 0, 2 and 3 add no horizontal text.
    if (flags & 3) {
        if (coordinateKind == 3) {
            // Without display settings the north-east order is used.
            const tDisplaySettings* settings = tDisplaySettings::Global();
            text += LoadStr(settings && settings->PutEastBeforeNorth() ? kEastNorthText : kNorthEastText);
        } else if (coordinateKind == 0 || coordinateKind == 2) {
            text += LoadStr(kGeodeticText);
        }
    }
    if (flags & 4) text += LoadStr(kHeightComponentText);
    if (flags & 8) text += LoadStr(kElevationComponentText);
    return text;
}

tTypeConversionLibrary* ConversionLibrary()
{
    // Each step may fail: no valid client, no internal client or no library in it. All of these
    // end at the program's own library.
    if (KodrinClient::IsValid())
        if (KodrinClient* client = KodrinClient::InternalClient())
            if (tTypeConversionLibrary* library = client->TypeCvtLib()) return library;
    return tTypeConversionLibrary::GetLibrary();
}

tString ComponentDescription(int flags, int otherFlags, int coordinateKind)
{
    tString text = ComponentText(flags, coordinateKind);
    // Keeps only the bits not already described. With flags 3 and otherFlags 7, rest is 4, so the
    // height text alone appears in parentheses.
    const int rest = otherFlags & ~flags;
    if (rest != 0) {
        if (!text.IsEmpty()) text += " ";
        text += "(";
        text += ComponentText(rest, coordinateKind);
        text += ")";
    }
    return text;
}

tString ObservationTypeText(int family, int kind, int subKind)
{
    // Kinds 1 and 2 share text 40042 for sub-kind 1 and differ otherwise, giving 40043 and 40044.
    // Unlisted kinds and families give "?".
    if (family == 0) {
        switch (kind) {
        case 0: return LoadStr(40041);
        case 1: return LoadStr(subKind == 1 ? 40042 : 40043);
        case 2: return LoadStr(subKind == 1 ? 40042 : 40044);
        default: return "?";
        }
    }
    if (family == 2) return LoadStr(40045);
    return "?";
}

tString MidString(const tString& text, int start, int count) { return text.Mid(start, count); }

int FindFrom(const tString& text, const tString& what, int start) { return text.FindFrom(what, start); }

/*
 * Moves converter texts between dialog controls and values and fills choice lists. The exchange
 * helpers take their direction from m_bSaveAndValidate: showing writes the text to the control,
 * saving reads it back and parses it. A refusal normally ends in Fail, which does not return, so
 * the caller's value is assigned last and keeps its old content when an entry is refused.
 */
#include "engine/fieldtypes/tTypeConverterBase.h"

#include "engine/base/tValueTypes.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"

#include <cstring>

tTypeConverterBase::~tTypeConverterBase() = default;

void tTypeConverterBase::DDU_BuildList(CListBox& list, const tString&, tSurveyPacket*, int) const
{
    list.ResetContent();
}

void tTypeConverterBase::DDU_BuildList(CComboBox& combo, const tString&, tSurveyPacket*, int) const
{
    combo.ResetContent();
}

void tTypeConverterBase::DDU_AddList(CComboBox& combo, const tArrayOfStrings& texts)
{
    combo.SetRedraw(FALSE);
    combo.ResetContent();
    for (int i = 0; i < texts.GetSize(); ++i)
        combo.AddString(texts[i]);
    combo.SetRedraw(TRUE);
}

void tTypeConverterBase::DDU_AddList(CListBox& list, const tArrayOfStrings& texts)
{
    list.SetRedraw(FALSE);
    list.ResetContent();
    for (int i = 0; i < texts.GetSize(); ++i)
        list.AddString(texts[i]);
    list.SetRedraw(TRUE);
}

void DDV_TextInList(CDataExchange* pDX, int id, const tArrayOfStrings& texts)
{
    pDX->PrepareEditCtrl(id);
    if (!pDX->m_bSaveAndValidate)
        return;
    CString text;
    pDX->m_pDlgWnd->GetDlgItem(id)->GetWindowText(text);
    // The comparison is case-sensitive, so with "North" in the list "north" is refused, and an
    // empty list refuses every text.
    for (int i = 0; i < texts.GetSize(); ++i)
        if (std::strcmp(texts[i], text) == 0)
            return;
    AfxMessageBox(LoadStr(1225), MB_OK);
    pDX->Fail();
}

namespace typeconv_detail {

tString NullText() { return tDisplaySettings::GlobalNullString(); }

bool Saving(CDataExchange* pDX, int id)
{
    pDX->PrepareCtrl(id);
    return pDX->m_bSaveAndValidate != FALSE;
}

tString ControlText(CDataExchange* pDX, int id)
{
    CString text;
    pDX->m_pDlgWnd->GetDlgItem(id)->GetWindowText(text);
    return tString(text);
}

void SetControlText(CDataExchange* pDX, int id, const tString& text)
{
    pDX->m_pDlgWnd->GetDlgItem(id)->SetWindowText(text);
}

void Refuse(CDataExchange* pDX, int flags, const tString& message, unsigned helpId)
{
    // Tested first, so flag 0x08 silences the message box too, even without 0x40.
    if (flags & 0x08)
        return;
    if (!(flags & 0x40))
        AfxMessageBox(message, MB_OK, helpId);
    pDX->Fail();
}

tString MessageText(unsigned id) { return tString(LoadStr(id)); }

} // namespace typeconv_detail

void DDX_BoundedDouble(const tTypedConverterBase<double>& converter, CDataExchange* pDX, int id, double& value,
                       int flags, const tString& message, int rangeCheck, double maximum, double minimum)
{
    pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        CString edit;
        DDX_Text(pDX, id, edit);
        const tString text(edit);
        double v = value;
        tString shown;
        converter.ToString(v, shown);
        // An unchanged text is not parsed, so digits the display drops survive: if 1.23456 is
        // shown as 1.23 and left alone, v stays 1.23456.
        if (text != shown && !converter.FromString(text, v)) {
            // Under 0x08 an unreadable text becomes the null value, which then also skips the
            // range check below.
            if (flags & 0x08)
                v = kNullDouble;
            else
                typeconv_detail::Refuse(pDX, flags & ~0x08, message, 0);
        }
        const bool isNull = std::memcmp(&v, &kNullDouble, sizeof v) == 0;
        if ((flags & 0x01) && isNull && !(flags & 0x08))
            typeconv_detail::Refuse(pDX, flags, message, 0);
        // The form !(v >= minimum) refuses a NaN too, which v < minimum would let through. A
        // latitude of 2.0 exceeds 1.5707963267948966 and is refused, but under flag 0x08 Refuse
        // returns and 2.0 is stored.
        if (rangeCheck && !isNull && (v > maximum || !(v >= minimum)))
            typeconv_detail::Refuse(pDX, flags, message, 0);
        value = v;
        return;
    }
    tString text;
    if ((flags & 0x04) && value == kNullDouble)
        text = tString();
    else
        converter.ToString(value, text);
    CString edit(text);
    DDX_Text(pDX, id, edit);
}

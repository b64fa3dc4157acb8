/*
 * Lets the user place point name, code and description in a field of 27 columns and draws the
 * result as a ruler. OnInitDialog puts the members into the spins and edits and disables what the
 * options do not leave open. A change in an edit runs UpdatePreview, which collects the numbers
 * through Value and has Preview draw the ruler and set the overlap and overflow flags. OnOK
 * refreshes those flags, stays open while one is set, and otherwise copies the enabled edits back.
 * The seven values keep one order throughout, that of kSpins, and the arrays in OnInitDialog and
 * OnOK must match it.
 */
#include "survey/m5/CZeissOptionsAdvancedDlg.h"

#include "engine/base/TempHeap.h"
#include "platform/mfc/Prompter.h"

namespace m5layout {

constexpr unsigned kOverlap = 2274, kOverflow = 2275;

struct Spin {
    int spin, edit, low, high;
};
// In the order of the values: name start and width, code start and width, description start and
// width, marking digit.
constexpr Spin kSpins[7] = {{7713, 7694, 1, 27}, {7714, 7695, 3, 14}, {7711, 7696, 1, 27}, {7712, 7697, 0, 24},
                            {7710, 7698, 1, 27}, {7709, 7699, 0, 24}, {7708, 7706, 0, 9}};
constexpr int kLabels[6] = {7687, 7688, 7689, 7691, 7692, 7693};

} // namespace m5layout

IMPLEMENT_DYNAMIC(CZeissOptionsAdvancedDlg, tDialog)

BEGIN_MESSAGE_MAP(CZeissOptionsAdvancedDlg, tDialog)
    ON_EN_CHANGE(7694, UpdatePreview)
    ON_EN_CHANGE(7695, UpdatePreview)
    ON_EN_CHANGE(7696, UpdatePreview)
    ON_EN_CHANGE(7697, UpdatePreview)
    ON_EN_CHANGE(7698, UpdatePreview)
    ON_EN_CHANGE(7699, UpdatePreview)
    ON_EN_UPDATE(7706, UpdatePreview)
END_MESSAGE_MAP()

CZeissOptionsAdvancedDlg::CZeissOptionsAdvancedDlg(CWnd* parent) : tDialog(IDD, parent) {}

std::string CZeissOptionsAdvancedDlg::Preview(int idStart, int idWidth, int codeStart, int codeWidth, int descStart,
                                              int descWidth, int marking, bool& overflow, bool& overlap)
{
    overflow = overlap = false;
    // The leading blank makes the string index equal to the column, so columns 1 to 27 need no
    // offset.
    std::string ruler = " " + std::string(27, '.') + " ";
    std::string head = "For M5|Adr 00001|PI?";
    // Index 19 is the question mark at the end of the head. A marking outside 0 to 9 is shown as
    // 0.
    head[19] = static_cast<char>('0' + (marking >= 0 && marking <= 9 ? marking : 0));
    // Marks one field. A name at 1 with width 3 and a code at 3 with width 2 give "pp!c": column 3
    // is claimed twice. A start of 25 with width 5 fills 25 to 27 and reports overflow for 28 and
    // 29. Columns below 1 are skipped without a flag, and a width of 0 marks nothing.
    auto mark = [&](int start, int width, char c) {
        for (int k = 0, column = start; k < width; ++k, ++column) {
            if (column > 27 || column < 1) {
                overflow = overflow || column > 27;
                continue;
            }
            char& at = ruler[static_cast<std::size_t>(column)];
            if (at == '.') {
                at = c;
            } else {
                at = '!';
                overlap = true;
            }
        }
    };
    mark(idStart, idWidth, 'p');
    mark(codeStart, codeWidth, 'c');
    mark(descStart, descWidth, 'x');
    return head + ruler;
}

// While the edit is empty or holds no number, as happens during typing, the position of its spin
// is used, and 0 if no spin has that id.
int CZeissOptionsAdvancedDlg::Value(int edit, int spin) const
{
    BOOL ok = FALSE;
    const int v = static_cast<int>(GetDlgItemInt(edit, &ok, TRUE));
    if (ok) return v;
    for (const CSpinButtonCtrl& s : m_spins)
        if (s.GetDlgCtrlID() == spin) return s.GetPos();
    return 0;
}

void CZeissOptionsAdvancedDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    for (int i = 0; i < 7; ++i) DDX_Control(pDX, m5layout::kSpins[i].spin, m_spins[i]);
}

BOOL CZeissOptionsAdvancedDlg::OnInitDialog()
{
    using namespace m5layout;
    // The base call runs DoDataExchange, which attaches m_spins; the loop below needs them
    // attached.
    tDialog::OnInitDialog();
    const std::int32_t values[7] = {IDStart, IDWidth, CodeStart, CodeWidth, DescStart, DescWidth, MarkingsNumber};
    for (int i = 0; i < 7; ++i) {
        // The range goes in before the position, since the control keeps its position within the
        // range. The name width takes its upper limit from the caller in place of the 14 in the
        // table.
        m_spins[i].SetRange32(kSpins[i].low, i == 1 ? m_idWidthLimit : kSpins[i].high);
        m_spins[i].SetPos(static_cast<short>(values[i] & 0xFFFF));
        // The edit gets the position read back from the spin, so both show the same number.
        SetDlgItemInt(kSpins[i].edit, static_cast<UINT>(m_spins[i].GetPos()), TRUE);
    }
    auto enable = [this](int id, bool on) {
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
    };
    if (UseDefaults) {
        for (const Spin& s : kSpins) {
            enable(s.spin, false);
            enable(s.edit, false);
        }
        for (int id : kLabels) enable(id, false);
    } else {
        // With instrument 0 only the two starts of name and code, and the marking digit unless it
        // is locked, stay open. The indices are positions in kSpins: 4 is the description start,
        // and 1, 3 and 5 are the widths.
        if (Instrument == 0)
            for (int i : {4, 1, 3, 5}) {
                enable(kSpins[i].spin, false);
                enable(kSpins[i].edit, false);
            }
        if (Instrument == 0) {
            enable(7688, false);
            enable(7693, false);
        }
        if (m_markingsLocked) {
            enable(kSpins[6].spin, false);
            enable(kSpins[6].edit, false);
            enable(7689, false);
        }
    }
    m_previewFont.CreateFont(16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0x31, "Courier New");
    UpdatePreview();
    return TRUE;
}

void CZeissOptionsAdvancedDlg::UpdatePreview()
{
    using namespace m5layout;
    // Edit notifications can arrive while the dialog is still being built; without the marking
    // spin there is nothing to draw yet.
    if (!GetDlgItem(kSpins[6].spin)) return;
    const std::string text =
        Preview(Value(kSpins[0].edit, kSpins[0].spin), Value(kSpins[1].edit, kSpins[1].spin),
                Value(kSpins[2].edit, kSpins[2].spin), Value(kSpins[3].edit, kSpins[3].spin),
                Value(kSpins[4].edit, kSpins[4].spin), Value(kSpins[5].edit, kSpins[5].spin),
                Value(kSpins[6].edit, kSpins[6].spin), m_overflow, m_overlap);
    SetDlgItemText(kPreview, text.c_str());
}

void CZeissOptionsAdvancedDlg::OnOK()
{
    using namespace m5layout;
    // Brings both flags up to date with the numbers that are about to be stored. Overlap is
    // reported first, so with both faults the user sees that message alone.
    UpdatePreview();
    if (m_overlap) {
        AfxMessageBox(LoadStr(kOverlap), MB_OK);
        return;
    }
    if (m_overflow) {
        AfxMessageBox(LoadStr(kOverflow), MB_OK);
        return;
    }
    std::int32_t* const values[7] = {&IDStart, &IDWidth, &CodeStart, &CodeWidth, &DescStart, &DescWidth, &MarkingsNumber};
    for (int i = 0; i < 7; ++i) {
        // A value the user could not change keeps the caller's.
        CWnd* edit = GetDlgItem(kSpins[i].edit);
        if (edit && !edit->IsWindowEnabled()) continue;
        *values[i] = Value(kSpins[i].edit, kSpins[i].spin);
    }
    tDialog::OnOK();
}

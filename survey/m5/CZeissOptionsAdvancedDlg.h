#pragma once
// The M5 field layout dialog (template 7537): where the point name, the code and the description
// sit in the 27 characters of a point line's information field, and the marking digit, with a
// preview of the line that marks each field's columns ("p", "c", "x", "!" where two overlap).
// Layouts that overlap or run past column 27 are refused.
#include "framework/app/tDialog.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/Controls.h"

#include <cstdint>
#include <string>

class CZeissOptionsAdvancedDlg : public tDialog {
    DECLARE_DYNAMIC(CZeissOptionsAdvancedDlg)
public:
    enum { IDD = 7537 };
    enum : int { kPreview = 7716, kIDStartSpin = 7713, kIDWidthSpin = 7714, kCodeStartSpin = 7711,
                 kCodeWidthSpin = 7712, kDescStartSpin = 7710, kDescWidthSpin = 7709, kMarkingSpin = 7708,
                 kIDStartEdit = 7694, kIDWidthEdit = 7695, kCodeStartEdit = 7696, kCodeWidthEdit = 7697,
                 kDescStartEdit = 7698, kDescWidthEdit = 7699, kMarkingEdit = 7706 };

    explicit CZeissOptionsAdvancedDlg(CWnd* parent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    virtual void UpdatePreview();

    // The preview line of a layout; overflow and overlap tell what it found.
    static std::string Preview(int idStart, int idWidth, int codeStart, int codeWidth, int descStart, int descWidth,
                               int marking, bool& overflow, bool& overlap);

    CSpinButtonCtrl m_spins[7];
    CFont m_previewFont;
    std::int32_t Instrument = 1, UseDefaults = 1, IDStart = 1, IDWidth = 14, CodeStart = 15, CodeWidth = 13,
                 DescStart = 0, DescWidth = 0, MarkingsNumber = 1, IgnoreAlphaPoints = 0;
    std::int32_t m_markingsLocked = 0;
    // The widest point name the dialog offers: 14 for the export, 19 for the import, whose K500
    // files carry the point number in characters 1 to 19.
    int m_idWidthLimit = 14;
    bool m_overflow = false, m_overlap = false;

private:
    int Value(int edit, int spin) const;
    DECLARE_MESSAGE_MAP()
};

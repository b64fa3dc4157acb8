/*
 * Stores six of the view settings as one comma-separated profile entry and lets a dialog edit five
 * of them. Text and FromText share one field order, which Write and Read rely on. The dialog edits
 * its own copies and passes them to the settings only once OnOK has validated them. The range of
 * decimals A follows unitKind, which neither the text nor the dialog changes.
 */
#include "collector-editor/ui/tViewSettings.h"

#include "platform/win/Profile.h"

#include <cstdio>

namespace hobrin {

std::string tViewSettings::Text() const
{
    // Six 32-bit numbers of up to 11 characters, five commas and the terminator need 72 bytes.
    char text[96];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d,%d", wrapped, wrappedColumns, choiceD, decimalsA, decimalsB, decimalsC);
    return text;
}

void tViewSettings::FromText(const std::string& text)
{
    // Must keep the order of the format in Text.
    std::int32_t* const members[] = {&wrapped, &wrappedColumns, &choiceD, &decimalsA, &decimalsB, &decimalsC};
    int values[6];
    const int n = std::sscanf(text.c_str(), "%d,%d,%d,%d,%d,%d", &values[0], &values[1], &values[2], &values[3],
                              &values[4], &values[5]);
    // Only the numbers read are copied: "0,9" sets wrapped and wrappedColumns and leaves the other
    // four.
    for (int i = 0; i < n && i < 6; ++i)
        *members[i] = values[i];
}

void tViewSettings::Read(const std::string& settingsFile)
{
    char text[256] = {};
    GetPrivateProfileString("Settings", "View Settings", "", text, sizeof text, settingsFile.c_str());
    FromText(text);
}

void tViewSettings::Write(const std::string& settingsFile) const
{
    WritePrivateProfileString("Settings", "View Settings", Text().c_str(), settingsFile.c_str());
}

std::int32_t tViewSettings::DecimalsAMin() const
{
    switch (unitKind) {
    case 1: return 2;
    case 2: return 3;
    default: return 0;
    }
}

std::int32_t tViewSettings::DecimalsAMax() const
{
    switch (unitKind) {
    case 0:
    case 3: return 3;
    case 1: return 5;
    case 2: return 6;
    default: return 0;
    }
}

void tViewSettings::SetDecimalsA(std::int32_t v)
{
    if (unitKind < 0 || unitKind > 3) {
        if (v == 0)
            decimalsA = 0;
        // A nonzero value leaves decimalsA unchanged for these kinds.
        return;
    }
    if (v >= DecimalsAMin() && v <= DecimalsAMax())
        decimalsA = v;
    else
        decimalsA = unitKind == 1 || unitKind == 2 ? 2 : 3;
}

tViewSettingsDialog::tViewSettingsDialog(tViewSettings& settings, CWnd* parent)
    : CDialog(kTemplate, parent), settings_(settings)
{
}

BOOL tViewSettingsDialog::OnInitDialog()
{
    decimalsA_ = settings_.decimalsA;
    decimalsB_ = settings_.decimalsB;
    decimalsC_ = settings_.decimalsC;
    choiceD_ = settings_.choiceD;
    columns_ = settings_.wrappedColumns;
    // The base call shows the members in the controls through DoDataExchange, so they must be
    // filled first.
    return CDialog::OnInitDialog();
}

void tViewSettingsDialog::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kDecimalsA, decimalsA_);
    // Each range check directly follows its field's exchange, so a failure returns the focus to
    // that field.
    DDV_MinMaxInt(dx, decimalsA_, settings_.DecimalsAMin(), settings_.DecimalsAMax());
    DDX_Radio(dx, kRatio, choiceD_);
    DDX_Text(dx, kDecimalsB, decimalsB_);
    DDV_MinMaxInt(dx, decimalsB_, 1, 6);
    DDX_Text(dx, kDecimalsC, decimalsC_);
    DDV_MinMaxInt(dx, decimalsC_, 1, 14);
    DDX_Text(dx, kColumns, columns_);
    DDV_MinMaxInt(dx, columns_, 3, 33);
}

void tViewSettingsDialog::OnOK()
{
    // A failed range check keeps the dialog open with the settings untouched.
    if (!UpdateData(TRUE))
        return;
    settings_.SetDecimalsA(decimalsA_);
    settings_.SetDecimalsB(decimalsB_);
    settings_.SetDecimalsC(decimalsC_);
    settings_.choiceD = choiceD_;
    // Makes the column count odd: 8 becomes 9, 7 stays, and 32 becomes 33, still within the limit.
    settings_.wrappedColumns = columns_ | 1;
    EndDialog(IDOK);
}

}  // namespace hobrin

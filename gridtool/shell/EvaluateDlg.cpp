/*
 * Shows the value of the finest open grid at a position that starts as the view's cursor and can
 * then be typed over. Leaving an edit box sends its text through parsing, storing and
 * reformatting, and then the view is searched again with both coordinates. The grid mode is read
 * once at construction and decides whether the pair is handled as plain numbers or as latitude and
 * longitude angles.
 */
#include "gridtool/shell/EvaluateDlg.h"

#include "gridtool/app/AngleText.h"
#include "gridtool/app/DrummelStrings.h"
#include "gridtool/shell/DrummelDoc.h"
#include "gridtool/shell/DrummelIds.h"
#include "gridtool/shell/DrummelView.h"
#include "platform/mfc/Controls.h"

#include <cstdio>

BEGIN_MESSAGE_MAP(CEvaluateDlg, CDialog)
    ON_EN_KILLFOCUS(IDC_EVAL_FIRST, OnKillFocusFirst)
    ON_EN_KILLFOCUS(IDC_EVAL_SECOND, OnKillFocusSecond)
END_MESSAGE_MAP()

CEvaluateDlg::CEvaluateDlg(CDrummelView& view, CWnd* parent)
    : CDialog(IDD_EVALUATE, parent), view_(view), plane_(view.gridMode == CDrummelDoc::kProjectionMode)
{
    first = view.cursorLat;
    second = view.cursorLon;
    firstText = TextOf(first, true).c_str();
    secondText = TextOf(second, false).c_str();
}

std::string CEvaluateDlg::TextOf(double value, bool firstOne) const
{
    std::string text;
    if (plane_)
        drummel::FormatNumber(value, text, 20, 3, drummel::kTextLeft);
    else
        drummel::FormatAngleDegrees(value, text, 20, 5, firstOne ? drummel::kLatitudeText : drummel::kLongitudeText);
    drummel::RemoveBlanks(text);
    return text;
}

// Must accept what TextOf writes, because the formatted text is parsed again the next time the box
// loses focus.
bool CEvaluateDlg::Parse(const std::string& text, bool firstOne, double& value) const
{
    if (plane_)
        return drummel::ParseNumber(text, value);
    return drummel::ParseAngleDegrees(text, value, firstOne ? drummel::kLatitudeText : drummel::kLongitudeText);
}

BOOL CEvaluateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* label = GetDlgItem(IDC_EVAL_FIRST_LABEL))
        label->SetWindowText(drummel::LoadResourceText(plane_ ? 59419 : 59444).c_str());
    if (CWnd* label = GetDlgItem(IDC_EVAL_SECOND_LABEL))
        label->SetWindowText(drummel::LoadResourceText(plane_ ? 59420 : 59445).c_str());
    for (int id : {IDC_EVAL_FIRST, IDC_EVAL_SECOND})
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(id))) {
            edit->SetLimitText(20);
            edit->SetWindowText(id == IDC_EVAL_FIRST ? firstText : secondText);
        }
    // Works from the numbers copied from the view, so a result can show before either box has lost
    // focus.
    Evaluate();
    return TRUE;
}

void CEvaluateDlg::TakeCoordinate(bool firstOne)
{
    CWnd* edit = GetDlgItem(firstOne ? IDC_EVAL_FIRST : IDC_EVAL_SECOND);
    if (!edit)
        return;
    // The coordinate is read up to 19 characters; the text shown afterwards is what was read.
    const std::string text = std::string(edit->GetWindowTextString().GetString()).substr(0, 19);
    double value = 0;
    const bool ok = !text.empty() && Parse(text, firstOne, value);
    (firstOne ? firstValid : secondValid) = ok;
    // Only this coordinate's flag drops and its old number stays stored. The results are blanked
    // so that no value for the earlier position stands beside unreadable text.
    if (!ok) {
        GetDlgItem(IDC_EVAL_VALUE)->SetWindowText("");
        GetDlgItem(IDC_EVAL_GRID)->SetWindowText("");
        return;
    }
    (firstOne ? first : second) = value;
    // The search uses the parsed number; digits lost in formatting are gone only once the box is
    // left again.
    const std::string shown = TextOf(value, firstOne);
    (firstOne ? firstText : secondText) = shown.c_str();
    edit->SetWindowText(shown.c_str());
    Evaluate();
}

void CEvaluateDlg::Evaluate()
{
    if (!firstValid || !secondValid)
        return;
    CDrummelDoc* doc = view_.GetDocument();
    if (!doc)
        return;
    std::string valueText, name;
    const CDrummelView::FinestValue found = view_.FindFinestValue(first, second);
    // Tested before best, since a search that ended on a failing grid may already have found
    // another one. Slot 0 is a valid grid, hence the comparisons with zero.
    if (found.errorSlot >= 0) {
        valueText = drummel::LoadResourceText(1033);
        name = doc->Slot(found.errorSlot).header().description;
    } else if (found.best >= 0) {
        name = doc->Slot(found.best).header().description;
        if (found.missing) {
            valueText = drummel::LoadResourceText(1014);
        } else {
            char text[64];
            std::snprintf(text, sizeof text, "%.5f", found.value);
            valueText = text;
        }
    } else if (doc->GridCount() > 0 && view_.IsInGrid(first, second, doc->combinedGrid)) {
        // Inside the combined grid but covered by no open grid, so it reads as a missing value.
        valueText = drummel::LoadResourceText(1014);
        name = doc->combinedGrid.description;
    } else {
        // The value text stays empty here, which clears any earlier result.
        name = drummel::LoadResourceText(1034);
    }
    if (name.empty())
        name = drummel::LoadResourceText(1031);
    GetDlgItem(IDC_EVAL_GRID)->SetWindowText(name.c_str());
    GetDlgItem(IDC_EVAL_VALUE)->SetWindowText(valueText.c_str());
}

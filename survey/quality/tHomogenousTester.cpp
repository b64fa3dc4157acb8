/*
 * Decides whether an adjustment may go on when the recomputed points differ too much from their
 * records. Test reads the project's switch and both limits, has tHomogenousDeltas walk the
 * recompute report for the two largest differences, and opens tHomogenousDialog when either
 * exceeds its limit. The switch lives in a local variable of Test, which the dialog changes
 * through a pointer and Test stores after OK.
 */
#include "survey/quality/tHomogenousTester.h"

#include "engine/enumconvert/DataExchange.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "survey/recompute/tRecomputeReport.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cmath>
#include <memory>

namespace homogeneity {

const char* const kProjectSection = "Adjustment";
const char* const kDontDisplayKey = "DontDisplayHomogenous";
const char* const kLimitsSection = "General";
const char* const kHorizontalKey = "Adjust Max Horizontal Closure";
const char* const kVerticalKey = "Adjust Max Vertical Closure";
constexpr double kDefaultLimit = 10.0;

}  // namespace homogeneity

// ---- the tester

tHomogenousTester::~tHomogenousTester() = default;

int tHomogenousTester::RecomputeComplete() { return Recompute::tRecomputeReport::Instance().IsValid(); }

int tHomogenousTester::Test()
{
    int dontDisplay = 0;
    if (!tProjCfg::Get(homogeneity::kProjectSection, homogeneity::kDontDisplayKey, dontDisplay)) dontDisplay = 0;
    // With the question switched off, nothing is measured and the answer is to go on.
    if (dontDisplay != 0) return 1;
    double horizontalLimit = homogeneity::kDefaultLimit, verticalLimit = homogeneity::kDefaultLimit;
    if (!tAppConfig::Get(homogeneity::kLimitsSection, homogeneity::kHorizontalKey, horizontalLimit))
        horizontalLimit = homogeneity::kDefaultLimit;
    if (!tAppConfig::Get(homogeneity::kLimitsSection, homogeneity::kVerticalKey, verticalLimit))
        verticalLimit = homogeneity::kDefaultLimit;

    double horizontal = 0, vertical = 0;
    {
        tHomogenousDeltas deltas;
        deltas.Measure(horizontal, vertical);
    }
    // Both comparisons are strict: a difference equal to its limit raises no question.
    if (horizontal > horizontalLimit || vertical > verticalLimit) {
        tHomogenousDialog dialog(horizontal, horizontalLimit, vertical, verticalLimit, dontDisplay, nullptr);
        // Any result but OK gives 0, also the -1 that DoModal returns when its resources do not
        // load. The state of the check box is then not stored.
        if (dialog.DoModal() != IDOK) return 0;
        tProjCfg::Put(homogeneity::kProjectSection, homogeneity::kDontDisplayKey, dontDisplay);
    }
    return 1;
}

// ---- the differences

tHomogenousDeltas::tHomogenousDeltas() : tRecomputeReportGenerator(&Recompute::tRecomputeReport::Instance(), nullptr) {}

tHomogenousDeltas::~tHomogenousDeltas() = default;

void tHomogenousDeltas::Measure(double& horizontal, double& vertical)
{
    std::unique_ptr<Recompute::tNodeIterator> iterator(NewDefaultIterator());
    // The maxima start again at zero for each call. Without an iterator both results are therefore
    // 0.
    maxHorizontalSquared = 0;
    maxVerticalSquared = 0;
    if (iterator) ReportSelectionDerivations(*iterator);
    horizontal = std::sqrt(maxHorizontalSquared);
    vertical = std::sqrt(maxVerticalSquared);
}

void tHomogenousDeltas::ReportPointComponent(const Recompute::tPointComponent& component)
{
    if (component.tag == 0) return;
    const bool northNull = component.dNorth == kNullDouble, eastNull = component.dEast == kNullDouble;
    if (!(northNull && eastNull)) {
        // A missing half counts as no difference.
        const double n = northNull ? 0.0 : component.dNorth, e = eastNull ? 0.0 : component.dEast;
        // Squares are compared and Measure takes the root once at the end: 3 north and 4 east give
        // 25 here and 5 there.
        const double d = n * n + e * e;
        if (d > maxHorizontalSquared) maxHorizontalSquared = d;
    }
    if (component.dElevation != kNullDouble) {
        // Squaring drops the sign, so a point that sank counts as much as one that rose.
        const double d = component.dElevation * component.dElevation;
        if (d > maxVerticalSquared) maxVerticalSquared = d;
    }
}

// ---- the dialog

tHomogenousDialog::tHomogenousDialog(double hDelta, double hLimit, double vDelta, double vLimit, int& flag, CWnd* parent)
    : tDialog(IDD, parent), dontDisplay(&flag), horizontalDelta(hDelta), horizontalLimit(hLimit),
      verticalDelta(vDelta), verticalLimit(vLimit)
{
}

INT_PTR tHomogenousDialog::DoModal()
{
    if (!MosselLoadResources()) return -1;
    return tDialog::DoModal();
}

void tHomogenousDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    // Reads and writes the caller's int through the pointer, so that variable must outlive the
    // dialog.
    DDX_Check(pDX, kDontDisplay, *dontDisplay);
    DDX_Length(pDX, kHorizontalDelta, horizontalDelta, 0);
    DDX_Length(pDX, kHorizontalLimit, horizontalLimit, 0);
    DDX_Length(pDX, kVerticalDelta, verticalDelta, 0);
    DDX_Length(pDX, kVerticalLimit, verticalLimit, 0);
}

BOOL tHomogenousDialog::OnInitDialog()
{
    tDialog::OnInitDialog();
    // The four values are only shown.
    for (int id : {kHorizontalDelta, kHorizontalLimit, kVerticalDelta, kVerticalLimit})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(FALSE);
    // FALSE keeps Windows from setting the default focus.
    return FALSE;
}

void tHomogenousDialog::OnOK()
{
    // A value that does not parse keeps the dialog open.
    if (!UpdateData(TRUE)) return;
    tDialog::OnOK();
}

// The adjusted point panel.
#include "adjust/network/tNetPtProp.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tErrorEllipseStore.h"
#include "adjust/shell/tTarkelSeams.h"
#include "adjustment-engine/Keltor.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/TempHeap.h"

#include <cmath>
#include <memory>

IMPLEMENT_DYNAMIC(tNetPtProp, tSurveyDataInset)

BEGIN_MESSAGE_MAP(tNetPtProp, tSurveyDataInset)
END_MESSAGE_MAP()

tNetPtProp::tNetPtProp(long pointID)
    : tSurveyDataInset(IDD, tRecordHandle(static_cast<tTableType>(27), pointID)), pointID_(pointID)
{
}

tNetPtProp::~tNetPtProp() = default;

int tNetPtProp::Percentage(double result) { return static_cast<int>(std::trunc(result * 100 + 0.5)); }

int tNetPtProp::ReloadData()
{
    // Without a network both scalars stay 1, so the horizontal errors are shown as stored.
    double u = 1.0, b = 1.0;
    if (tAdjustNetwork* network = tAdjustNetwork::TheNetwork()) {
        u = network->Ellipses().UnivariateScalar();
        b = network->Ellipses().BivariateScalar();
    }
    // Turns an error scaled by the bivariate scalar into one scaled by the univariate: u 2.0 and b
    // 2.5 give 0.8. A zero b leaves the errors as they are instead of dividing by zero.
    factor_ = b != 0 ? u / b : 1.0;
    // The engine gets the address of a copy, so the text below prints u itself; a nonzero status
    // shows 0 percent.
    double scalar = u, result = 0;
    if (KeltorNetworkCalls().GetConfidenceRegion(&scalar, &result, 2, 1) != 0) result = 0;
    confidence_.Format(LoadStr(kConfidenceText), u, Percentage(result));
    // Cleared first, so that a lookup that finds nothing leaves no figures of an earlier reload.
    row_ = tPointAdjustmentInfoTbl{};
    return tErrorEllipseStore::FindPointAdjustmentInfo(pointID_, row_);
}

void tNetPtProp::DoDataExchange(CDataExchange* pDX)
{
    tSurveyDataInset::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) return;
    std::unique_ptr<tTypedConverterBase<double>> length;
    if (tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary())
        if (const auto* registered = library->LengthCvtr(static_cast<tSurveyFieldTypes>(150))) {
            // The extra decimal place is set on a clone, not on the registered converter; the
            // clone is released when the exchange ends.
            length.reset(registered->Clone());
            auto* typed = dynamic_cast<tTypeConverter<double, tCOMLengthConverter>*>(length.get());
            const tDisplaySettings* settings = tDisplaySettings::Global();
            if (typed && typed->Converter() && settings)
                typed->Converter()->PutDecimalPlaces(
                    const_cast<tDisplaySettings*>(settings)->CoordinateOptions().Effective() + 1);
        }
    // The ellipse store writes horizontal component 0 into SigmaY and component 1 into SigmaX,
    // the elevation's standard error into AdjustmentValue1 and the height's into AdjustmentValue2.
    const auto scaled = [this](double v) { return IsNullDouble(v) ? v : v * factor_; };
    // Only the horizontal pair takes the factor. Nulls pass through unmultiplied, since a scaled
    // null could no longer be recognised as one.
    double values[] = {scaled(row_.SigmaY), scaled(row_.SigmaX), row_.AdjustmentValue1, row_.AdjustmentValue2};
    const int ids[] = {kSigma0, kSigma1, kElevation, kHeight};
    for (int i = 0; i < 4; ++i) {
        if (length) {
            length->DDX(pDX, ids[i], values[i], 0);
        } else {
            tString text;
            text.Format("%.4f", values[i]);
            SetDlgItemText(ids[i], text);
        }
    }
    SetDlgItemText(kConfidence, confidence_);
}

void tNetPtProp::Install()
{
    // Looks for the row before building, so a point without one gets no panel; the caller receives
    // the new panel as a raw pointer.
    tTarkelSeams::Get().adjustedPointPanel = [](long pointID) -> tInset* {
        tPointAdjustmentInfoTbl row{};
        if (!tErrorEllipseStore::FindPointAdjustmentInfo(pointID, row)) return nullptr;
        return new tNetPtProp(pointID);
    };
}

namespace {
// Runs during static initialisation and keeps a panel maker that is already in place.
[[maybe_unused]] const bool netPtPropAtLoad = [] {
    if (!tTarkelSeams::Get().adjustedPointPanel) tNetPtProp::Install();
    return true;
}();
}  // namespace

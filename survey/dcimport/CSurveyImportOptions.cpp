/*
 * Assembles the import options sheet from one embedded page and four pages obtained from
 * replaceable factory functions. A factory that is unset or returns null is replaced by a
 * placeholder page, so the sheet has its five tabs either way.
 */
#include "survey/dcimport/CSurveyImportOptions.h"

#include "survey/dcimport/tDCImportSeams.h"

#include <functional>

namespace survey_import_options {

constexpr UINT kDuplicateTemplate = 7005, kDuplicateCaption = 2273;
constexpr UINT kKestrumTemplate = 7529, kKestrumCaption = 50575;
constexpr UINT kM5Template = 7539, kM5Caption = 50576;
constexpr UINT kInstrumentTemplate = 7549, kInstrumentCaption = 50574;
constexpr UINT kConverterTemplate = 7557, kConverterCaption = 50577;

// The caller owns the page in both cases, whether it came from the seam or is the placeholder.
CPropertyPage* Make(const std::function<CPropertyPage*()>& seam, UINT idTemplate, UINT idCaption)
{
    if (seam)
        if (CPropertyPage* page = seam()) return page;
    return new tPendingImportOptionsPage(idTemplate, idCaption);
}

} // namespace survey_import_options

CSurveyImportOptions::CSurveyImportOptions(LPCTSTR caption)
    : CPropertySheet(caption, nullptr),
      duplicatePage(survey_import_options::kDuplicateTemplate, survey_import_options::kDuplicateCaption)
{
    using namespace survey_import_options;
    const tImportOptionPageSeams& seams = tImportOptionPageSeams::Get();
    m5Page = Make(seams.newM5OptionsPage, kM5Template, kM5Caption);
    kestrumPage = Make(seams.newKestrumOptionsPage, kKestrumTemplate, kKestrumCaption);
    instrumentSeriesPage = Make(seams.newInstrumentSeriesPage, kInstrumentTemplate, kInstrumentCaption);
    converterPage = Make(seams.newConverterSettingsPage, kConverterTemplate, kConverterCaption);
    // The pages have no Help button: the platform's pages carry no help flag to clear.
    AddPage(&duplicatePage);
    // The order of the AddPage calls is the order of the tabs, independent of the order in which
    // the pages were made.
    AddPage(kestrumPage);
    AddPage(m5Page);
    AddPage(instrumentSeriesPage);
    AddPage(converterPage);
}

CSurveyImportOptions::~CSurveyImportOptions()
{
    // These four were allocated for the sheet; duplicatePage is a member and is destroyed with it.
    delete m5Page;
    delete kestrumPage;
    delete instrumentSeriesPage;
    delete converterPage;
}

BOOL CSurveyImportOptions::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    return TRUE;
}

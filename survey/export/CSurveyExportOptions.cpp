#include "survey/export/CSurveyExportOptions.h"

#include "survey/export/tDCExportFilter.h"
#include "survey/export/tDCExportSettings.h"
#include "survey/export/tExportSeams.h"

#include <functional>

namespace survey_export_options {

constexpr UINT kDCCaption = 50314, kSDRCaption = 294;
constexpr UINT kKestrumTemplate = 7553, kKestrumCaption = 50575;
constexpr UINT kZeissTemplate = 7554, kZeissCaption = 50576;
constexpr UINT kQuenbyTemplate = 7555, kQuenbyCaption = 50574;

CPropertyPage* MakePage(const std::function<CPropertyPage*()>& seam, UINT idTemplate, UINT idCaption)
{
    if (seam)
        if (CPropertyPage* page = seam()) return page;
    return new tPendingExportOptionsPage(idTemplate, idCaption);
}

void SwitchesOn(tDCExportTab& page)
{
    page.settings.coordinateChoice = 1;
    page.settings.unitChoice = 1;
    page.settings.shortUnitList = 1;
}

}  // namespace survey_export_options

CSurveyExportOptions::CSurveyExportOptions(LPCTSTR caption) : CPropertySheet(caption, nullptr)
{
    namespace seo = survey_export_options;
    const tExportSeams& seams = tExportSeams::Get();
    dcPage = new tDCExportTab(seo::kDCCaption);
    kestrumPage = seo::MakePage(seams.newKestrumExportPage, seo::kKestrumTemplate, seo::kKestrumCaption);
    zeissPage = seo::MakePage(seams.newZeissExportPage, seo::kZeissTemplate, seo::kZeissCaption);
    quenbyPage = seo::MakePage(seams.newQuenbyExportPage, seo::kQuenbyTemplate, seo::kQuenbyCaption);
    sdrPage = new tDCExportTab(seo::kSDRCaption);
    seo::SwitchesOn(*dcPage);
    seo::SwitchesOn(*sdrPage);
    // The pages have no Help button: the platform's pages carry no help flag to clear.
    AddPage(dcPage);
    AddPage(kestrumPage);
    AddPage(zeissPage);
    AddPage(quenbyPage);
    AddPage(sdrPage);
}

CSurveyExportOptions::~CSurveyExportOptions()
{
    delete dcPage;
    delete kestrumPage;
    delete zeissPage;
    delete quenbyPage;
    delete sdrPage;
}

BOOL CSurveyExportOptions::OnInitDialog()
{
    dcPage->Init(tDCExportFilter::kDCFile, 1, exportMode);
    sdrPage->Init(tDCExportFilter::kSDRFile, 1, exportMode);
    CPropertySheet::OnInitDialog();
    return TRUE;
}

#include "road/exchange/ExportTDF.h"

#include "road/exchange/ExchangeSeams.h"
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/SectionCompute.h"
#include "road/shell/units/LangText.h"

namespace {
const TExportFilterRegistration exportTDFRegistration("TExportTDF", [] { return std::unique_ptr<TExportBase>(new TExportTDF); });
} // namespace

TExchangeSeams& ExchangeSeams()
{
    static TExchangeSeams seams;
    return seams;
}

void TExportTDF::GetCaption(std::string& caption) { caption = LoadLangString(20311); }
void TExportTDF::GetDescription(std::string& description) { description = LoadLangString(23139); }

bool TExportTDF::IsEnabled()
{
    return static_cast<bool>(ExchangeSeams().CheckTemplateAssignment) && static_cast<bool>(ExchangeSeams().WriteTDFFile);
}

bool TExportTDF::Execute()
{
    if (!IsEnabled() || !ExchangeSeams().CheckTemplateAssignment(true))
        return false;
    if (!SaveRoadIfModified())
        return false;
    if (!BeginSectionCompute(true, false))
        return false;
    // Design template sections only.
    TSectionComputeModes& modes = SectionComputeModes();
    modes.designs = true;
    modes.measures = false;
    modes.display = false;
    modes.reportLevel = 2;
    RunSectionCompute(false, true);
    if (!EndSectionCompute())
        return false;
    // A cancelled choice of file or a file not written is no export.
    return ExchangeSeams().WriteTDFFile(std::string());
}

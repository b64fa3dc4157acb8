#include "survey/shell/tSurveyAddIn.h"

#include "engine/db/tCRUDMonitor.h"
#include "engine/schema/tTableType.h"

namespace survey_addin {
constexpr int kObservationFileTable = 18;
}

tSurveyAddIn::tSurveyAddIn() = default;

tSurveyAddIn::~tSurveyAddIn() { CloseProject(); }

void tSurveyAddIn::OpenProject()
{
    rowCounter_.reset();
    rowCounter_ = std::make_unique<tCRUDCounter>(static_cast<tTableType>(survey_addin::kObservationFileTable));
}

void tSurveyAddIn::CloseProject() { rowCounter_.reset(); }

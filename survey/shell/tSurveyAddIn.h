#pragma once
// The survey subsystem's command target. While a project is open it counts the rows of the
// observation file table (table type 18), which the survey commands read.
#include "platform/mfc/CmdTarget.h"

#include <memory>

class tCRUDCounter;

class tSurveyAddIn : public CCmdTarget {
public:
    tSurveyAddIn();
    ~tSurveyAddIn() override;

    // A project opened: a new row counter replaces any earlier one.
    void OpenProject();
    // The project closes: the row counter goes.
    void CloseProject();
    // Null while no project is open.
    tCRUDCounter* RowCounter() const { return rowCounter_.get(); }

private:
    std::unique_ptr<tCRUDCounter> rowCounter_;
};

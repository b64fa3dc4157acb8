#pragma once
// The export of the current road's design template sections to a TDF file.
#include "road/exchange/SysImport.h"

class TExportTDF : public TExportBase {
public:
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
    // Checks the template assignment, saves a modified road, computes the design template
    // sections and hands over to the editor's TDF file writer.
    bool Execute() override;
    // Greyed until the road editor's check and writer are there.
    bool IsEnabled() override;
};

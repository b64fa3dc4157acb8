#pragma once
// tSDR33FCLExporter: the feature codes of a feature code library as a data collector file that
// SDR33 instruments load as a code list: the job header, a job record named after the library's
// description, and one "13" "FC" note per code in upper case. The codes come from the CAD
// subsystem, asked with the registered message "Lumaric GetFCListPtr" to the main window.
#include "survey/export/tSDRExporter.h"

#include <memory>

class tSDR33FCLExporter : public tSDRExporter {
public:
    // Reads the job name from the library's description line and asks for the code list.
    tSDR33FCLExporter(tString fileName, tString libraryFile, tSDRFileWriter* writer);

    int Export() override;
    int WriteFeatureCodes();

    // Whether anybody answered the request for the code list.
    bool CodeListAnswered() const { return answered_; }
    const tArrayOfStrings* CodeList() const { return codes_.get(); }

private:
    std::unique_ptr<tArrayOfStrings> codes_;
    bool answered_ = false;
    tSDRFileWriter* fclWriter_ = nullptr;
};

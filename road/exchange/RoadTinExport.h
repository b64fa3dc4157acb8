#pragma once
// The road surface terrain model sent to field software: as a CTM file or a TDS DTM file chosen by
// the user, or to a connected field device through the device bridge. The road surface file is
// built beforehand; each routine loads it anew.
#include "road/exchange/DeviceBridge.h"

#include <string>

// Loads the road surface and writes it to the chosen file, named after that file, with its
// topology rebuilt (precisions 0.00001); false on any failure.
bool ExportRoadTinToCTMFile(const std::string& surfaceFile, const std::string& chosenFile);
// Loads the road surface and writes it as a TDS DTM file in the distance unit (code 1 metres,
// 0 feet, 7 US survey feet); false on any failure, and for a surface without triangles.
bool ExportRoadTinToTDSFile(const std::string& surfaceFile, const std::string& chosenFile, int distanceUnit);

// The device's save-as callback: writes the road surface to the temporary folder as the job name,
// "." and the file type text (a CTM file, or a DTM file in the unit), answers that file, and
// remembers it; E_ABORT on any failure.
class TRoadTinSaveAs final : public TSaveAsClass {
public:
    TRoadTinSaveAs(std::string surfaceFile, bool dtm, int distanceUnit)
        : surfaceFile_(std::move(surfaceFile)), dtm_(dtm), unit_(distanceUnit)
    {
    }
    HRESULT SaveAs(const std::string& jobName, const std::string& fileTypeText, long deviceVersion, long fileTypeCode,
                   TDeviceList& files) override;
    const std::string& Written() const { return written_; }
    void ClearWritten() { written_.clear(); }

private:
    std::string surfaceFile_;
    bool dtm_;
    int unit_;
    std::string written_;
};

// Sends the road surface to the device as the kind "CTM" or "DTM" under the road's name; the
// file written for the device is deleted afterwards. True whatever the device answered; false
// when the transfer raised.
bool ExportRoadTinToDevice(const std::string& surfaceFile, const std::string& kind, const std::string& roadName,
                           int distanceUnit);

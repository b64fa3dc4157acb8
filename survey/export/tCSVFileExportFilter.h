#pragma once
// tCSVFileExportFilter: the project's points sent to the connected field device as a
// comma-separated file, one line per point (name, northing, easting, elevation, code; easting
// first when the display puts it first). The export asks the device connection for an upload of
// kind 8 and produces the file when the connection calls back.
//
// Names and codes are quoted, with an inner double quote doubled (RFC 4180), so that a quote in
// a name cannot shift the fields after it.
#include "framework/app/tDravel.h"
#include "framework/plan/tFileFilter.h"

#include <cstdio>
#include <memory>

template <class T> class tTypedConverterBase;
struct tZorPointTbl;

class tCSVFileExportFilter : public tFileExportFilter, public tFileUploadFilter {
public:
    tCSVFileExportFilter();
    ~tCSVFileExportFilter() override;
    static std::unique_ptr<tCSVFileExportFilter> Create();

    tString FilterName(unsigned) override;
    tString FilterDescription(unsigned) override;
    int GetFiles(unsigned, tArrayOfStrings& files) override;
    tString CommonDialogFileFilter(unsigned) override;
    int OffersCoordinateChoice(unsigned) override { return 1; }
    int OffersUnitChoice(unsigned) override { return 1; }
    int FilterCategory() override { return 0; }
    int UsesRecordChoice(unsigned) override { return 1; }
    int NoSaveDialog() override { return 1; }
    // Uploads the points; nonzero when they were sent. The placeholder file is deleted.
    int ExportFile(unsigned i, tString fileName, tExportOptions* options) override;

    void ProduceUploadFile(tString deviceName, long deviceVersion, tString& outPath, tString& extension,
                           int deviceType) override;

    // The file to produce: the name in the project's Export folder, made unique there, with ".csv".
    static tString LocalFileName(const tString& deviceName);
    // Writes one point's line; false when the write failed.
    bool WritePointLine(std::FILE* stream, const tZorPointTbl& point);
    // The text in double quotes, inner quotes doubled.
    static std::string Quoted(const std::string& text);

    const tString& DeviceFileName() const { return deviceName_; }

private:
    tString FormatValue(int which, double value) const;

    tString deviceName_;
    tExportOptions options_;
    std::unique_ptr<tTypedConverterBase<double>> converters_[3];
    bool eastBeforeNorth_ = false;
};

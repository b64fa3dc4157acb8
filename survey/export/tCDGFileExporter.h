#pragma once
// tCDGFileExporter: the combined datum grid file (".cdg": a header, a directory with the
// ellipsoid, and the datum's two or three shift grids cut to the working area) and the geoid grid
// file (".ggf": one subgrid of the geoid grid). The subgrids are cut and written by the subgrid
// service; the area, the description and the grid names come from the area dialog.
//
// The file is written to a temporary file beside the target and renamed into place only when it
// is complete; a failure leaves an existing file of that name as it was.
#include "engine/base/tString.h"

#include "framework/app/tDialog.h"
#include "framework/plan/tFileFilter.h"

#include <cstdint>
#include <memory>
#include <string>

class tGlobeDlg;
class tTolvarGeoParameters;
class tSubgridder;

// The first step of a grid file export (template 1399): send an existing file (1474) or write a
// new one from the project's coordinate system (1494). The choice is kept between runs.
class tCDGExportDialog : public tDialog {
public:
    enum : UINT { IDD = 1399 };
    enum : int { kExisting = 1474, kNew = 1494, kNote = 1498 };
    explicit tCDGExportDialog(unsigned variant, CWnd* parent = nullptr);
    INT_PTR DoModal() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    unsigned variant;
    int useExisting = 0;
    tString existingText, newText, noteText;
};

class tCDGFileExporter {
public:
    static constexpr int kHeaderLength = 61;
    static constexpr int kTwoGridDirectory = 156;
    static constexpr int kThreeGridDirectory = 224;

    // 0: the combined datum grid file; 1: the geoid grid file.
    explicit tCDGFileExporter(int variant);
    virtual ~tCDGFileExporter();
    tCDGFileExporter(const tCDGFileExporter&) = delete;
    tCDGFileExporter& operator=(const tCDGFileExporter&) = delete;

    // The upload of a new or an existing file; the result of the upload, 0 when nothing was sent.
    virtual int Export(tString fileName);
    // The options dialog's choice: 1 to send an existing file.
    virtual int UseExistingFile();
    // The options dialog and, for a new file, the area dialog; nonzero: go ahead.
    virtual int RunDialogs();
    virtual unsigned Variant() const { return static_cast<unsigned>(variant_); }
    virtual tString DefaultFileName();
    virtual tString FileDialogFilter();

    std::unique_ptr<tCDGExportDialog> options;
    std::unique_ptr<tGlobeDlg> area;
    // For tests: the area dialog's preparation over these parameters instead of the project's.
    const tTolvarGeoParameters* areaParameters = nullptr;

    // What the area dialog hands over. The subgrid service holds grid 1 open; the area is two
    // corners in degrees, first corner then second.
    tSubgridder* subgridder = nullptr;
    tString description;
    tString gridFolder;
    tString gridNames[3];
    bool threeGrids = false;
    double semiMajorAxis = 0;
    double semiMinorAxis = 0;
    double corners[4] = {0, 0, 0, 0};

    // 1 when the file stands complete under the name; 0 after message 41 naming the file.
    int WriteGridFile(const tString& fileName);
    // The description of an existing file of the variant; empty when it cannot be read.
    tString ReadDescription(tString fileName) const;

    // The bytes of the header and of the directory with the given subgrid offsets.
    std::string HeaderBytes() const;
    std::string DirectoryBytes(const std::uint32_t offsets[3]) const;

private:
    // Takes the area, names, ellipsoid and description from the area dialog.
    void TakeArea();
    int WriteCombined(const tString& path);
    int WriteGeoid(const tString& path);

    int variant_;
};

// The export filters of the grid files: variant 1 the geoid grid file, variant 0 the combined
// datum grid file. tGGFtoTDSExportFilter differs only in its texts.
class tCDGFileExportFilter : public tFileExportFilter {
public:
    explicit tCDGFileExportFilter(int variant) : exporter(variant) {}
    static tFileExportFilter* Create(int variant) { return new tCDGFileExportFilter(variant); }
    tString FilterName(unsigned) override;
    tString FilterDescription(unsigned) override;
    int GetFiles(unsigned i, tArrayOfStrings& files) override;
    tString CommonDialogFileFilter(unsigned) override { return exporter.FileDialogFilter(); }
    tString DefaultFileName() override { return exporter.DefaultFileName(); }
    int NoSaveDialog() override { return exporter.UseExistingFile(); }
    int CanExport() override { return exporter.RunDialogs(); }
    int ExportFile(unsigned, tString fileName, tExportOptions*) override { return exporter.Export(fileName); }
    tString DefaultDirectory() override;

    tCDGFileExporter exporter;
};

class tGGFtoTDSExportFilter : public tCDGFileExportFilter {
public:
    explicit tGGFtoTDSExportFilter(int variant) : tCDGFileExportFilter(variant) {}
    static tFileExportFilter* Create(int variant) { return new tGGFtoTDSExportFilter(variant); }
    tString FilterName(unsigned) override;
    tString FilterDescription(unsigned) override;
};

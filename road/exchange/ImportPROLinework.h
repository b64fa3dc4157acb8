#pragma once
// The background imports of design project and DWG linework: the file goes through the outside
// design project engine, the chosen layers are written out as a DXF file, and that file is imported
// as background linework (ImportDXFLinework) and deleted.
#include "road/exchange/SysImport.h"

#include <string>

// The DXF file of the chosen layers of a design project, and the project's unit code; false when
// no DXF file was written (a failure is reported in a box; Cancel and an empty choice say nothing).
bool ExtractDXFFromPRO(const std::string& proFile, std::string& dxfFile, int& units);
// The same for a DWG drawing, read into a scratch engine project that is deleted afterwards.
bool ExtractDXFFromDWG(const std::string& dwgFile, std::string& dxfFile, int& units);

class TImportBackgroundLineworkFromPRO : public TImportBase {
public:
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
    bool Execute(std::string& folder) override;
};

class TImportDXFFromDWG : public TImportBase {
public:
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
    bool Execute(std::string& folder) override;
    bool HasConfiguration() override { return true; }
    // The DXF import's configuration dialog, as the DXF import shows it.
    void Configure() override;
};

#pragma once
// tAutoCADExportFilter: the "DXF Drawing" entry of the export dialog. It keeps the drawing format,
// version, decimal places and prototype drawing in the application settings (read at creation,
// written at destruction), offers its settings dialog and runs one tAD2Exporter per export.
#include "framework/plan/tFileFilter.h"

#include <cstdint>
#include <memory>

class tAutoCADExportFilter : public tFileExportFilter {
public:
    tAutoCADExportFilter();
    ~tAutoCADExportFilter() override;
    static std::unique_ptr<tAutoCADExportFilter> Create();

    tString FilterName(unsigned) override;
    // "%1, %2": the version's and the format's names.
    tString FilterDescription(unsigned) override;
    int HasOptionsDlg(unsigned) override { return 1; }
    // The settings dialog; on OK the settings take its choices and the status bar shows the
    // description.
    void DoOptionsDlg(unsigned i, int selectedOnly) override;
    tString CommonDialogFileFilter(unsigned) override;
    // The save dialog's default extension.
    tString FilterText(unsigned i) override { return DefaultExtension(i); }
    int OffersCoordinateChoice(unsigned) override { return 1; }
    int FilterCategory() override { return 1; }
    int UsesRecordChoice(unsigned) override { return 1; }
    // The file extension of the format (no dot): "dwg" or "dxf"; empty for another format value.
    tString DefaultExtension(unsigned);
    // Nonzero when the drawing was written.
    int ExportFile(unsigned i, tString fileName, tExportOptions* options) override;

    // A prototype of the system folder as its bare name, any other path unchanged.
    static tString ShortPrototypeName(const tString& path);
    // A bare name as a file of the system folder, anything else unchanged.
    static tString FullPrototypeName(const tString& text);

    std::int32_t Format() const { return m_format; }
    std::int32_t Version() const { return m_version; }
    std::int16_t DecimalPlaces() const { return m_decimalPlaces; }
    const tString& Prototype() const { return m_prototype; }
    void SetFormat(std::int32_t v) { m_format = v; }
    void SetVersion(std::int32_t v) { m_version = v; }
    void SetDecimalPlaces(std::int16_t v) { m_decimalPlaces = v; }
    void SetPrototype(const tString& v) { m_prototype = v; }

private:
    void LoadSettings();
    void StoreSettings();

    std::int32_t m_format = 1;
    std::int32_t m_version = 6;
    std::int16_t m_decimalPlaces = 6;
    tString m_prototype;
};

// Fills the drawing export row of the CAD subsystem's export filters (when it is empty).
void InstallDrawingExport();

#pragma once
// The filter entries of converter plug-ins. An import converter turns the user's file into an
// intermediate file of a format the application reads, which the application's own import filter
// for that format then imports as if it were the source file. An export converter is handed an
// intermediate text file that an ASCII text export wrote with the converter's field list, and
// writes its own output. One entry per converter; the converter object is owned by the filter.
#include "framework/plan/tFileFilter.h"
#include "engine/base/tFilterArray.h"

#include <memory>

struct IDispatch;
class tImportReporter;

class tWrapPluginImportFilter : public tFileImportFilter {
public:
    tWrapPluginImportFilter() = default;
    ~tWrapPluginImportFilter() override;

    tString FilterName(unsigned i) override;
    tString FilterDescription(unsigned i) override;
    // An empty list gets the placeholder "intmed.dat" (the converter asks for the source itself).
    int GetFiles(unsigned i, tArrayOfStrings& files) override;
    tString CommonDialogFileFilter(unsigned i) override;
    // The default extension.
    tString FilterText(unsigned i) override;
    int FilterCategory() override;
    int NoSaveDialog() override { return 1; }
    // 0 imported; 1 the user cancelled (no source file); 2 no import filter reads the converter's
    // format; kConversionFailed the converter read the source but wrote no file.
    static constexpr tImportResult kConversionFailed = 3;
    tImportResult ImportFile(unsigned i, tString& file, unsigned flags, tFileImportFilterOptions& options,
                             tFileImportProgress* progress, tImportReporter* reporter,
                             tSelectionSet* importSet) override;
    tSourceType GetSourceType() override { return static_cast<tSourceType>(102); }
    tString GetFileType() override;
    // The inner filter is told the source instead.
    void OpenSourceInfo(tString, tImportReporter*) override {}

    // The converter's "Format" ("DC" when it has none) and the source type it names.
    virtual tString ConverterFormat();
    virtual int SourceTypeOfFormat(const tString& format);

    IDispatch** ConverterSlot() { return &converter_; }
    const GUID& ClassID() const { return clsid_; }
    void SetClassID(const GUID& clsid) { clsid_ = clsid; }

    tString ConverterSourceFileName();
    static tString MakeIntermediateFileName(const tString& file);
    int ConvertToIntermediate(const tString& file, const tString& intermediate);
    // The first filter collected whose source type is the format's; null when none.
    tFileImportFilter* ChooseInnerFilter();
    // The first non-empty ";"-separated element becomes the file, every later one a companion.
    static void SplitReportedFileNames(tString& file, tArrayOfStrings& companions);
    void RenameIntermediateFile(const tString& file, tString& intermediate);
    tString IntermediateExtension() const;

    // Every import filter of the application, collected at the first import that needs them
    // (tests may fill it first).
    tFilterArray& Filters() { return filters_; }

private:
    tFileImportFilter* inner_ = nullptr;
    int formatCode_ = 0;
    IDispatch* converter_ = nullptr;
    GUID clsid_{};
    tFilterArray filters_;
};

class tWrapPluginExportFilter : public tFileExportFilter {
public:
    tWrapPluginExportFilter() = default;
    ~tWrapPluginExportFilter() override;

    tString FilterName(unsigned i) override;
    tString FilterDescription(unsigned i) override;
    // Appends the placeholder "intmed.tmp": the converter chooses its own output.
    int GetFiles(unsigned i, tArrayOfStrings& files) override;
    tString CommonDialogFileFilter(unsigned i) override;
    tString FilterText(unsigned i) override;
    int FilterCategory() override;
    int NoSaveDialog() override { return 1; }
    int ExportFile(unsigned i, tString fileName, tExportOptions* options) override;

    IDispatch** ConverterSlot() { return &converter_; }
    const GUID& ClassID() const { return clsid_; }
    void SetClassID(const GUID& clsid) { clsid_ = clsid; }

    static tString MakeIntermediateFileName(const tString& file);
    // The ASCII text export of the converter's field list; nonzero when the export may go on.
    int CreateInnerFilter();
    int ConvertIntermediate(const tString& file, const tString& intermediate);
    tFileExportFilter* InnerFilter() const { return inner_.get(); }

private:
    std::unique_ptr<tFileExportFilter> inner_;
    IDispatch* converter_ = nullptr;
    GUID clsid_{};
};

/*
 * Bridges raw collector files and DC files in both directions with a converter call and an
 * intermediate DC file. ImportFile picks a free destination, converts into it and hands the result
 * to dcImport_, whose return value becomes its own unless the user cancelled. ExportFile runs the
 * other way: it exports to a temporary DC file, converts that into the target and deletes it. The
 * variant selects both the dialog texts and the converter's kind number.
 */
#include "survey/imports/rawconvert/tTDSFilters.h"

#include "framework/plan/tFileImport.h"
#include "engine/base/tOSFile.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "survey/export/tSDRExporter.h"
#include "survey/export/tSDRFileWriter.h"
#include "survey/imports/rawconvert/tTDSConverter.h"

namespace tds_filters {

constexpr unsigned kFileType = 113;
constexpr int kDCFile = 14;

struct Texts {
    unsigned name, description, filter;
};
constexpr Texts kImportTexts[] = {{275, 276, 277}, {278, 279, 280}, {281, 282, 283}, {284, 285, 286}};
constexpr Texts kExportTexts[] = {{275, 61400, 277}, {281, 61401, 283}};

// SetRawFormat stores any number, so the range is checked here: variant 7 takes the texts of
// variant 0, just as SourceKind gives it the kind of variant 0.
const Texts& ImportTexts(int variant) { return kImportTexts[variant >= 0 && variant <= 3 ? variant : 0]; }

// The twin of a raw file: the same path with the extension ".rw5".
tString Twin(const tString& file)
{
    tString twin = file;
    tOSFile::NewExtension(twin, ".rw5");
    return twin;
}

} // namespace tds_filters

tString tTDSFileImportFilter::FilterName(unsigned) { return LoadStr(tds_filters::ImportTexts(variant_).name); }
tString tTDSFileImportFilter::FilterDescription(unsigned)
{
    return LoadStr(tds_filters::ImportTexts(variant_).description);
}
tString tTDSFileImportFilter::CommonDialogFileFilter(unsigned)
{
    return LoadStr(tds_filters::ImportTexts(variant_).filter);
}
tString tTDSFileImportFilter::GetFileType() { return LoadStr(tds_filters::kFileType); }

int tTDSFileImportFilter::SourceKind(int variant, const tString& file)
{
    switch (variant) {
    case 1: return 2;
    // The disk is looked at on each call, so ImportFile asks once and uses the same answer for the
    // conversion and for the twin at the end.
    case 2: return tOSFile::Exists(tds_filters::Twin(file)) ? 12 : 0;
    case 3: return 11;
    default: return 1;
    }
}

int tTDSFileImportFilter::DistanceUnit(int coordinateUnit)
{
    return coordinateUnit == 1 ? 1 : coordinateUnit == 7 ? 2 : 0;
}

tImportResult tTDSFileImportFilter::ImportFile(unsigned i, tString& file, unsigned, tFileImportFilterOptions& options,
                                               tFileImportProgress* progress, tImportReporter* reporter,
                                               tSelectionSet* importSet)
{
    tImportReporter fallback;
    if (!reporter) reporter = &fallback;
    // The converted file: "TDS_<name>.dc" in the raw data folder, under a name no file has.
    std::string folder;
    if (!FullRawDataDirectory(folder, reporter)) return 2;
    tString destination = tOSFile::Join(tString(folder), tString("TDS_" + tOSFile::GetName(file).str() + ".dc"));
    tOSFile::GetUniqueName(destination);

    const int kind = SourceKind(variant_, file);
    const tDisplaySettings* display = tDisplaySettings::Global();
    // Without display settings the coordinate unit counts as 0, which DistanceUnit maps to 0.
    const int unit = DistanceUnit(display ? static_cast<int>(display->CoordinateUnits()) : 0);
    const tdsconvert_call::Result converted = tdsconvert_call::Convert(kind, file, tds_filters::kDCFile, destination, unit);
    if (converted.outcome == tdsconvert_call::Outcome::PathTooLong) {
        reporter->Error(tdsconvert_call::PathTooLongText(converted.libraryPath));
        return 2;
    }
    // The same messages are warnings after a success and errors after a failure. They are reported
    // before the failure returns, or the reason would be lost.
    for (const std::string& message : converted.messages) {
        if (converted.outcome == tdsconvert_call::Outcome::Converted)
            reporter->Warning(message);
        else
            reporter->Error(message);
    }
    if (converted.outcome != tdsconvert_call::Outcome::Converted) return 2;

    dcImport_.OpenSourceInfoEx(destination, destination, reporter, GetFileType(), GetSourceType());
    tImportResult result = 2;
    try {
        // The source information opened above has to be closed on both ways out, so an exception
        // closes it before it travels on.
        result = dcImport_.ImportFile(i, destination, 0, options, progress, reporter, importSet);
    } catch (...) {
        dcImport_.CloseSourceInfo();
        throw;
    }
    dcImport_.CloseSourceInfo();
    // A result of 0 with cancel pressed is passed on as 1, and the twin then stays where it is.
    if (result == 0 && progress && progress->CancelPressed()) return 1;
    if (result == 0 && kind == 12) {
        tString twin = tds_filters::Twin(file);
        MoveCopyImportedFile(twin, reporter);
    }
    return result;
}

// The constructor leaves variant_ at 0 or 1, so it indexes the two rows of texts without a check.
tString tTDSExportFilter::FilterName(unsigned) { return LoadStr(tds_filters::kExportTexts[variant_].name); }
tString tTDSExportFilter::FilterDescription(unsigned) { return LoadStr(tds_filters::kExportTexts[variant_].description); }
tString tTDSExportFilter::CommonDialogFileFilter(unsigned) { return LoadStr(tds_filters::kExportTexts[variant_].filter); }

int tTDSExportFilter::ExportFile(unsigned, tString fileName, tExportOptions* options)
{
    // The DC file to convert, beside the target under a name no file has.
    tString temporary = fileName;
    tOSFile::NewExtension(temporary, "dc");
    tOSFile::GetUniqueName(temporary);
    int written = 0;
    {
        // The scope ends the exporter and its writer before the converter reads the temporary
        // file.
        tSDRFileWriter writer(0);
        tSDRExporter exporter(temporary, options ? options->m_nSelectedOnly : 0, tOSFile::GetName(fileName), "OV V10", 1,
                              0, 0, 0, 0, &writer, 0);
        written = exporter.Export();
    }
    if (written) {
        const int target = variant_ == 1 ? 0 : 1;
        const tdsconvert_call::Result converted =
            tdsconvert_call::Convert(tds_filters::kDCFile, temporary, target, fileName, 0);
        if (converted.outcome == tdsconvert_call::Outcome::PathTooLong) {
            AfxMessageBox(tdsconvert_call::PathTooLongText(converted.libraryPath).c_str(), MB_OK | MB_ICONERROR);
        } else if (converted.outcome == tdsconvert_call::Outcome::Refused && !converted.messages.empty()) {
            std::string text;
            for (const std::string& message : converted.messages) text += (text.empty() ? "" : "\n\n") + message;
            AfxMessageBox(text.c_str(), MB_OK | MB_ICONERROR);
        }
        // The exporter's result is replaced by 0, so a failed conversion reads as a failed export.
        if (converted.outcome != tdsconvert_call::Outcome::Converted) written = 0;
    }
    tOSFile::Delete(temporary);
    return written;
}

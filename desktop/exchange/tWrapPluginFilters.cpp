/*
 * Lets a COM converter take part in import and export by way of an intermediate file in the
 * project's "Export" folder. On import the converter writes the intermediate file and an inner
 * filter, chosen by the format the converter names, reads it. On export the order is reversed: a
 * text export filter writes the file and the converter makes the user's file from it. Converter
 * members are called by name, and most calls that fail fall back to a default. Both directions
 * tell the converter the project database before it runs.
 */
#include "desktop/exchange/tWrapPluginFilters.h"

#include "framework/plan/tFileImport.h"
#include "desktop/exchange/tConverterDispatch.h"
#include "desktop/exchange/tPluginRegistration.h"
#include "desktop/exchange/tTextFileExportFilter.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tddbase.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "platform/com/Dispatch.h"

#include <cstring>

namespace wrapplugin {

constexpr UINT kNoDescription = 206;
constexpr UINT kUnknownSource = 50140;
constexpr UINT kConvertedFile = 50142;
constexpr UINT kImporting = 50309;
constexpr const char* kImportPlaceholder = "intmed.dat";
constexpr const char* kExportPlaceholder = "intmed.tmp";
constexpr const char* kDefaultExportFormat = "[Name],[Northing],[Easting],[Elevation],[Feature Code]";
constexpr const char* kDatabaseFile = "qvx_v160.MDB";

// The text starts as the stock description and the result of the call is not tested, so a
// converter without the member does not stop the dialog from being filled.
tString Described(IDispatch* converter, const char* member)
{
    tString text = LoadStr(kNoDescription);
    InvokeStringMember(member, converter, text);
    return text;
}

// A unique ".tmp" name after the file, in the short form of the project's "Export" folder.
tString IntermediateName(const tString& file)
{
    tString folder = tOSDirectory::ShortPathName(tOSDirectory::CurrentProjectSubDir("Export"));
    tString name = tOSFile::Join(folder, tOSFile::GetName(file) + ".tmp");
    // Changes the name in place, so that an intermediate file already there is not overwritten.
    tOSFile::GetUniqueName(name);
    return name;
}

// The result is ignored: a converter that does not know this member is still used.
void TellDatabase(IDispatch* converter)
{
    InvokeStringArgMember("SetDatabaseName", converter, tOSFile::ProjectFile(kDatabaseFile));
}

// Links the name a converter gives its format with the source type of the filter that reads it and
// the extension its intermediate file gets. Extensions repeat (DAT and NGS both have ".dat"), so
// look up by name or code.
struct FormatCode {
    const char* name;
    int code;
    const char* extension;
};
constexpr FormatCode kFormats[] = {{"DC", 1, ".dc"},   {"DAT", 2, ".dat"},  {"NGS", 3, ".dat"}, {"NMEA", 4, ".txt"},
                                   {"SDR", 5, ".sdr"}, {"DFX", 100, ".dxf"}, {"TEXT", 101, ".txt"}};

// A plain function, so that its address can be handed to ConvertWithConverter.
void DeleteFileNamed(const tString& file) { tOSFile::Delete(file); }

} // namespace wrapplugin

// ---- import

tWrapPluginImportFilter::~tWrapPluginImportFilter()
{
    // The filter holds one reference to the converter and gives it back here.
    if (converter_)
        converter_->Release();
    converter_ = nullptr;
}

tString tWrapPluginImportFilter::FilterName(unsigned) { return wrapplugin::Described(converter_, "GetShortDesc"); }

tString tWrapPluginImportFilter::FilterDescription(unsigned)
{
    return wrapplugin::Described(converter_, "GetLongDesc");
}

// The placeholder is added only to an empty list, so files already named there are kept.
int tWrapPluginImportFilter::GetFiles(unsigned, tArrayOfStrings& files)
{
    if (files.GetSize() == 0)
        files.Add(wrapplugin::kImportPlaceholder);
    return 1;
}

tString tWrapPluginImportFilter::FilterText(unsigned)
{
    tString extension;
    if (FAILED(InvokeStringMember("DefaultExtension", converter_, extension)))
        return tString();
    return extension;
}

// Without a default extension the pattern is taken from the brackets in the converter's name:
// "Logger (*.raw,*.obs)" gives "*.raw;*.obs", since the file dialog separates patterns with
// semicolons. A name without such brackets gives "*.*".
tString tWrapPluginImportFilter::CommonDialogFileFilter(unsigned i)
{
    const tString name = FilterName(i);
    tString extension;
    tString pattern;
    if (InvokeStringMember("DefaultExtension", converter_, extension) == S_OK) {
        pattern = tString("*.") + extension;
    } else {
        const std::string text = name.GetString();
        const std::size_t open = text.find("(*.");
        std::size_t close = text.find(')');
        // A bracket that is never closed runs to the end of the name.
        if (close == std::string::npos)
            close = text.size();
        if (open != std::string::npos && open < close) {
            std::string inside = text.substr(open + 1, close - open - 1);
            for (char& c : inside)
                if (c == ',')
                    c = ';';
            pattern = inside.c_str();
        } else {
            pattern = "*.*";
        }
    }
    return name + " |" + pattern + "|";
}

int tWrapPluginImportFilter::FilterCategory() { return PluginFilterTab(clsid_); }

tString tWrapPluginImportFilter::GetFileType() { return LoadStr(wrapplugin::kConvertedFile); }

tString tWrapPluginImportFilter::ConverterFormat()
{
    tString format = "DC";
    // Set again after a failed call, so that nothing the call may have left in the text is used.
    if (FAILED(InvokeStringMember("Format", converter_, format)))
        format = "DC";
    return format;
}

// The comparison is exact, including case: "SDR" gives 5, "sdr" gives 0 like any unknown name.
int tWrapPluginImportFilter::SourceTypeOfFormat(const tString& format)
{
    for (const auto& known : wrapplugin::kFormats)
        if (std::strcmp(format.GetString(), known.name) == 0)
            return known.code;
    return 0;
}

// Depends on formatCode_, so ChooseInnerFilter must have run for this file. Code 5 gives ".sdr",
// and a code not in the table gives ".txt".
tString tWrapPluginImportFilter::IntermediateExtension() const
{
    for (const auto& known : wrapplugin::kFormats)
        if (known.code == formatCode_)
            return known.extension;
    return ".txt";
}

tString tWrapPluginImportFilter::ConverterSourceFileName()
{
    tString name;
    // A failed call gets a stock text, because ImportFile takes an empty name to mean that the
    // user cancelled.
    if (FAILED(InvokeStringMember("GetSrcFileName", converter_, name)))
        name = LoadStr(wrapplugin::kUnknownSource);
    return name;
}

tString tWrapPluginImportFilter::MakeIntermediateFileName(const tString& file) { return wrapplugin::IntermediateName(file); }

int tWrapPluginImportFilter::ConvertToIntermediate(const tString& file, const tString& intermediate)
{
    return ConvertWithConverter(converter_, file, intermediate);
}

// Takes the first import filter in the list whose source type equals the converter's format code.
// The pointer belongs to filters_, which must stay unchanged while inner_ is in use. Null means
// that no filter reads the format.
tFileImportFilter* tWrapPluginImportFilter::ChooseInnerFilter()
{
    formatCode_ = SourceTypeOfFormat(ConverterFormat());
    inner_ = nullptr;
    for (auto& filter : filters_)
        if (auto* import = dynamic_cast<tFileImportFilter*>(filter.get()))
            if (static_cast<int>(import->GetSourceType()) == formatCode_) {
                inner_ = import;
                break;
            }
    return inner_;
}

// A converter may report several files joined with semicolons. The first name that is not empty
// becomes the file and the later ones its companions: ";a.raw;b.raw" gives a.raw with companion
// b.raw. When there is no name at all, file becomes empty.
void tWrapPluginImportFilter::SplitReportedFileNames(tString& file, tArrayOfStrings& companions)
{
    const std::string text = file.GetString();
    std::string first;
    bool found = false;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(';', start);
        const std::string element = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!found) {
            if (!element.empty()) {
                first = element;
                found = true;
            }
        } else {
            companions.Add(element.c_str());
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    file = first.c_str();
}

// Gives the intermediate file the user's file name and the extension of its format, in the same
// folder. The new name goes back to the caller, who imports and deletes by it. The file must
// already be cut down to a single name.
void tWrapPluginImportFilter::RenameIntermediateFile(const tString& file, tString& intermediate)
{
    tString renamed = tOSFile::Join(tOSFile::GetDir(intermediate), tOSFile::GetName(file) + IntermediateExtension());
    tOSFile::GetUniqueName(renamed);
    tOSFile::Rename(intermediate, renamed);
    intermediate = renamed;
}

tImportResult tWrapPluginImportFilter::ImportFile(unsigned i, tString& file, unsigned flags,
                                                  tFileImportFilterOptions& options, tFileImportProgress* progress,
                                                  tImportReporter* reporter, tSelectionSet* importSet)
{
    wrapplugin::TellDatabase(converter_);
    tString intermediate = MakeIntermediateFileName(file);
    const int converted = ConvertToIntermediate(file, intermediate);
    // Asked only after the conversion, since the converter may have let the user choose the file
    // itself.
    const tString source = ConverterSourceFileName();
    // A converter that names no source keeps the file the run gave it (empty when it chose one
    // itself), so that the run's report names the file.
    if (!source.IsEmpty() || converted) file = source;
    if (!converted || !tOSFile::Exists(intermediate)) {
        // A failed conversion may leave part of a file behind.
        tOSFile::Delete(intermediate);
        // What the converter told the user in its boxes is the report's reason for the failure.
        tString told;
        if (!source.IsEmpty() && reporter && SUCCEEDED(InvokeStringMember("GetErrorString", converter_, told))) {
            const std::string text = told.GetString();
            // Each line of the converter's text becomes an error of its own and empty lines are
            // skipped, so "a\n\nb" reports twice.
            for (std::size_t start = 0; start < text.size();) {
                std::size_t end = text.find('\n', start);
                if (end == std::string::npos)
                    end = text.size();
                if (end > start)
                    reporter->Error(text.substr(start, end - start));
                start = end + 1;
            }
        }
        // Without a source file the user cancelled the converter's dialog or one of its forms;
        // with one the conversion failed (the converter has said why) and the run goes on with
        // the next file.
        return source.IsEmpty() ? kImportStop : kConversionFailed;
    }
    // The list is built for the first file and kept for the following ones.
    if (filters_.empty())
        tFilterCollection::ImportFilters(filters_, 1, 0);
    if (!ChooseInnerFilter()) {
        tOSFile::Delete(intermediate);
        return 2;
    }
    tArrayOfStrings companions;
    // Must come before the status text and the renaming, which both need one file name and not the
    // whole list.
    SplitReportedFileNames(file, companions);
    const char* status = Format(LoadStr(wrapplugin::kImporting), file.GetString());
    const tString statusText = status ? status : "";
    Kodrin::StatusBarMessage(statusText);
    RenameIntermediateFile(file, intermediate);
    // Opens the source record under the user's file name and this filter's own type.
    // CloseSourceInfo ends it after the import, whatever the result.
    inner_->OpenSourceInfoEx(intermediate, file, reporter, GetFileType(), GetSourceType());
    {
        tArrayOfStrings files;
        files.Add(intermediate);
        std::vector<tImportReporter*> reporters{reporter};
        tArrayOfStrings names;
        // The inner filter reads the intermediate file but is given the name of the user's file
        // alongside it.
        names.Add(tOSFile::GetFile(file));
        inner_->PrepareFiles(files, 0, reporters, names);
    }
    Kodrin::StatusBarMessage(statusText);
    if (importSet)
        importSet->Name(file);
    const tImportResult result = inner_->ImportFile(i, intermediate, flags, options, progress, reporter, importSet);
    inner_->CloseSourceInfo();
    Kodrin::ResetStatusBarMessage();
    if (result == 0) {
        // The inner import can end as done although Cancel was pressed. It then counts as
        // cancelled, and no files are moved or copied.
        if (progress && progress->CancelPressed()) {
            tOSFile::Delete(intermediate);
            return 1;
        }
        // The intermediate file comes first, followed by the companions. Only a successful import
        // gets here.
        tArrayOfStrings moved;
        moved.Add(intermediate);
        for (int c = 0; c < companions.GetSize(); ++c)
            moved.Add(companions[c]);
        inner_->MoveCopyImportedFiles(moved, reporter);
    }
    // Has to follow MoveCopyImportedFiles, which still needs the file.
    tOSFile::Delete(intermediate);
    return result;
}

// ---- export

tWrapPluginExportFilter::~tWrapPluginExportFilter()
{
    inner_.reset();
    if (converter_)
        converter_->Release();
    converter_ = nullptr;
}

tString tWrapPluginExportFilter::FilterName(unsigned) { return wrapplugin::Described(converter_, "GetShortDesc"); }

tString tWrapPluginExportFilter::FilterDescription(unsigned)
{
    return wrapplugin::Described(converter_, "GetLongDesc");
}

int tWrapPluginExportFilter::GetFiles(unsigned, tArrayOfStrings& files)
{
    files.Add(wrapplugin::kExportPlaceholder);
    return 1;
}

tString tWrapPluginExportFilter::FilterText(unsigned)
{
    tString extension;
    if (FAILED(InvokeStringMember("DefaultExtension", converter_, extension)))
        return tString();
    return extension;
}

// An extension "csv" gives "Name (*.csv)|*.csv|"; when the call fails the pattern becomes "*.*".
tString tWrapPluginExportFilter::CommonDialogFileFilter(unsigned i)
{
    tString extension;
    if (FAILED(InvokeStringMember("DefaultExtension", converter_, extension)))
        extension = "*";
    return FilterName(i) + " (*." + extension + ")|*." + extension + "|";
}

int tWrapPluginExportFilter::FilterCategory() { return PluginFilterTab(clsid_); }

tString tWrapPluginExportFilter::MakeIntermediateFileName(const tString& file) { return wrapplugin::IntermediateName(file); }

// The converter's format is the record template of the text export. An empty format is a valid
// answer: the result is 1 with no inner filter, so no intermediate file is written and the
// converter works on its own. A failed call uses the default template instead.
int tWrapPluginExportFilter::CreateInnerFilter()
{
    inner_.reset();
    tString format = wrapplugin::kDefaultExportFormat;
    if (FAILED(InvokeStringMember("Format", converter_, format)))
        format = wrapplugin::kDefaultExportFormat;
    if (format.IsEmpty())
        return 1;
    inner_ = std::make_unique<tTextFileExportFilter>(0, nullptr, format);
    return inner_ ? 1 : 0;
}

// Unlike the import, this passes a delete function along with the intermediate file, as ExportFile
// does not delete that file itself.
int tWrapPluginExportFilter::ConvertIntermediate(const tString& file, const tString& intermediate)
{
    return ConvertWithConverter(converter_, file, intermediate, &wrapplugin::DeleteFileNamed);
}

// Prepares the selection, writes the intermediate file through the inner filter, restores the
// selection and then runs the converter. The answer is 0 when the intermediate export fails, and
// otherwise that of the conversion.
int tWrapPluginExportFilter::ExportFile(unsigned i, tString fileName, tExportOptions* options)
{
    KodrinMasterClient* client = tTolvarApp::Client();
    tSelectionSet* current = client ? client->TheSelectionSet() : nullptr;
    tSelectionSet saved;
    if (current)
        saved = *current;
    const int selectedOnly = options ? options->m_nSelectedOnly : 0;
    bool expanded = false;
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    if (selectedOnly) {
        // The selection is stored before the converter runs. An export of everything does the
        // opposite below and removes the stored set 0.
        if (current)
            current->SaveToDatabase(0, 0);
        long expand = 0;
        if (FAILED(InvokeLongMember("ExpandBaselines", converter_, expand)))
            expand = 0;
        if (expand && current && query && client->Database()) {
            // The points are added to a copy, because the loop is still going through the current
            // set. If either table definition is missing, the copy stays equal to the original.
            tSelectionSet grown(*current);
            const tSurveyPacketDefn* pairs = query->Definition(tTableQuery::TableIDFromTableType(static_cast<tTableType>(52)));
            const tSurveyPacketDefn* obs = query->Definition(tTableQuery::TableIDFromTableType(static_cast<tTableType>(51)));
            const long pointTable = tTableQuery::TableIDFromTableType(static_cast<tTableType>(27));
            for (int h = 0; pairs && obs && h < current->GetSize(); ++h) {
                const tRecordHandle handle = current->GetAt(h);
                if (tTableQuery::TableTypeFromViewID(handle.viewID) != static_cast<tTableType>(52))
                    continue;
                // Record identifiers only: the statements hold numbers the project gave.
                tString sql;
                // Goes from a pair to its two observations and from each of those to its point. If
                // pair 7 names observations 21 and 22, and these name points 5 and 9, then points
                // 5 and 9 join the selection.
                sql.Format("SELECT [PtObsID1], [PtObsID2] FROM [%s] WHERE [%s] = %ld", pairs->TableName().GetString(),
                           pairs->FieldName(0).GetString(), static_cast<long>(handle.recordID));
                KodrinRecordset pair = client->Database()->OpenRecordset(sql, 1, 3, 512);
                if (pair.GetEOF()) {
                    pair.Close();
                    continue;
                }
                const long ends[2] = {pair.GetLongField(0), pair.GetLongField(1)};
                pair.Close();
                long points[2] = {0, 0};
                for (int e = 0; e < 2; ++e) {
                    sql.Format("SELECT [PointID] FROM [%s] WHERE [%s] = %ld", obs->TableName().GetString(),
                               obs->FieldName(0).GetString(), ends[e]);
                    KodrinRecordset row = client->Database()->OpenRecordset(sql, 1, 3, 512);
                    if (!row.GetEOF())
                        points[e] = row.GetLongField(0);
                    row.Close();
                }
                // An end that was not found stays 0, and then neither point is added.
                if (points[0] > 0 && points[1] > 0) {
                    grown.Append(pointTable, points[0]);
                    grown.Append(pointTable, points[1]);
                }
            }
            // The larger set stands in for the user's selection until the inner export is over;
            // expanded records that it must be put back.
            client->TheSelectionSet(grown, 0);
            expanded = true;
        }
    } else if (query) {
        // The stored selection set 0 goes, each row deleted (and announced) through the record set.
        const long table = tTableQuery::TableIDFromTableType(static_cast<tTableType>(8));
        if (const tSurveyPacketDefn* definition = query->Definition(table)) {
            tString sql;
            sql.Format("SELECT * FROM [%s] WHERE [%s]=0", definition->TableName().GetString(),
                       definition->FieldName(3).GetString());
            // A database error while deleting is dropped and the export goes on.
            try {
                tPacketRS rows(static_cast<int>(table));
                rows.SuppressDeleteWarning(1);
                rows.Open(sql.GetString(), 3, 3, 512);
                for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext())
                    rows.Delete();
                rows.Close();
            } catch (const _com_error&) {
            }
        }
    }
    wrapplugin::TellDatabase(converter_);
    const tString intermediate = MakeIntermediateFileName(fileName);
    int ok = CreateInnerFilter();
    // Without an inner filter ok keeps its 1, so the converter still runs. Of the options, only
    // the choice of selected records is passed on.
    if (inner_ && ok) {
        tExportOptions inner;
        inner.m_nSelectedOnly = selectedOnly;
        ok = inner_->ExportFile(i, intermediate, &inner);
    }
    // The user's selection comes back whether or not the inner export succeeded, and before the
    // converter is called.
    if (expanded && client)
        client->TheSelectionSet(saved, 0);
    return ok ? ConvertIntermediate(fileName, intermediate) : 0;
}

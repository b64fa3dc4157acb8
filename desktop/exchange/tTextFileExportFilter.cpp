/*
 * Exports tables and queries as text through a list of formats, each a chain of sections with
 * header, record and footer templates. The constructor fills the list, the editing methods change
 * it and set modified_, and the destructor may save it. For a query with parameters, AskParameters
 * has to run and be answered before ExportFile, since both work on parameters_. ExportFile writes
 * the sections through WriteSection into a temporary file, which replaces the target only when
 * everything succeeded.
 */
#include "desktop/exchange/tTextFileExportFilter.h"

#include "desktop/exchange/tQueryParmDlg.h"

#include "framework/app/tProgressBar.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/access/tPacketUtility.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSFile.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/macros/tMacroParseInformation.h"
#include "engine/macros/tMacros.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/schema/tSchema.h"
#include "platform/com/ComBase.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/CodePage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace textexport {

constexpr UINT kUnknownTable = 30;
constexpr UINT kExportTitle = 311;
constexpr UINT kWorking = 1011;
constexpr UINT kCannotOpen = 1060;
constexpr UINT kExportScope = 1107;
constexpr UINT kFileNameValue = 1108;
constexpr UINT kCannotClose = 2202;
constexpr UINT kNoSortMark = 61241;
constexpr UINT kParametersCaption = 1055;
constexpr int kPointTableType = 27;

// Null while there is no client; the methods that use it test for that.
tTableQuery* Query()
{
    KodrinMasterClient* client = tTolvarApp::Client();
    return client ? client->TableQuery() : nullptr;
}

tString Insert(UINT id, const tString& first, const tString& second = tString())
{
    const char* text = Format(LoadStr(id), first.GetString(), second.GetString());
    return tString(text ? text : "");
}

void Message(const tString& text) { AfxMessageBox(text.GetString(), MB_OK); }

// The text in the OEM code page with every lone line feed written as CR LF.
std::string OemLines(const tString& text)
{
    const std::string oem = win::utf8ToCodePage(win::kOemFileCodePage, text.GetString());
    std::string out;
    out.reserve(oem.size() + oem.size() / 16);
    for (std::size_t i = 0; i < oem.size(); ++i) {
        // "a\nb\r\n" becomes "a\r\nb\r\n": an existing pair is not doubled. The test for i == 0
        // keeps the look back inside the string.
        if (oem[i] == '\n' && (i == 0 || oem[i - 1] != '\r'))
            out += '\r';
        out += oem[i];
    }
    return out;
}

bool Write(std::FILE* file, const tString& text)
{
    const std::string bytes = OemLines(text);
    // A short write gives false, which ends the section. Bytes still in the stream's buffer can
    // fail later, which ExportFile catches when it flushes.
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

tString EndsInLine(tString text)
{
    // Empty text also becomes a line of its own.
    if (text.IsEmpty() || text[text.GetLength() - 1] != '\n')
        text += "\n";
    return text;
}

} // namespace textexport

void AddParameterValues(tMacroCustomization& values, const tSurveyPacket& parameters)
{
    const tSurveyPacketDefn* pd = parameters.Definition();
    // Each value is entered under its field's caption, the name by which a template can refer to
    // it. The local variable in each case has the type that selects the GetField overload. Fields
    // of other types are left out, and a packet without a definition adds nothing.
    for (int f = 0; pd && f < pd->FieldCount(); ++f) {
        const tString caption = parameters.Caption(f);
        const tSurveyFieldTypes type = pd->SurveyFieldType(f);
        switch (pd->FieldType(f)) {
        case tPacketBase::ftDouble: case tPacketBase::ftDouble8: { double v = 0; parameters.GetField(f, v); values.Value(caption, type, v); break; }
        case tPacketBase::ftLong: case tPacketBase::ftLong4: case tPacketBase::ftLong10: { std::int32_t v = 0; parameters.GetField(f, v); values.Value(caption, type, static_cast<long>(v)); break; }
        case tPacketBase::ftShort: case tPacketBase::ftShort2: { short v = 0; parameters.GetField(f, v); values.Value(caption, type, v); break; }
        case tPacketBase::ftChar: case tPacketBase::ftByte: case tPacketBase::ftByte1: case tPacketBase::ftBoolean: { signed char v = 0; parameters.GetField(f, v); values.Value(caption, type, v); break; }
        case tPacketBase::ftFixedText: case tPacketBase::ftString: { tString v; parameters.GetField(f, v); values.Value(caption, type, v); break; }
        default: break;
        }
    }
}

tString ASCIIFormatDialogFilter(const tString& name, const tString& extension)
{
    tString e = extension.Strip(tString::StripBoth, " ", true);
    if (e.IsEmpty())
        e = "txt";
    int p = name.Find("(*.");
    int q = name.Find(")");
    if (p < 0)
        p = name.GetLength();
    if (q < 0)
        q = name.GetLength();
    // A name that already holds "(*." before its first ")" is kept: "Points (*.csv)" with "csv"
    // gives "Points (*.csv)|*.csv|". Plain "Points" has both positions at its length, so the
    // pattern is appended and the result is the same.
    if (p < q)
        return tString(std::string(name.GetString()) + "|*." + e.GetString() + "|");
    return tString(std::string(name.GetString()) + " (*." + e.GetString() + ")|*." + e.GetString() + "|");
}

std::function<int(int, tASCIIFormatList&, int, tASCIIFormatItem&)>& tTextFileExportFilter::DefineFormat()
{
    // Empty until someone assigns it; NewFormat and EditFormat then return 0 without changing the
    // list.
    static std::function<int(int, tASCIIFormatList&, int, tASCIIFormatItem&)> define;
    return define;
}

std::function<void(tProgressBar&)>& tTextFileExportFilter::ProgressWatch()
{
    // WriteSection calls this after each record when it is set.
    static std::function<void(tProgressBar&)> watch;
    return watch;
}

tTextFileExportFilter::tTextFileExportFilter(int tab, const tASCIIFormatList* formats, const tString& recordTemplate)
    : tab_(tab)
{
    // A record template takes precedence over the list and makes a single format on the point
    // table. Without a query object its TableID is 0, which GetFiles refuses. With neither a
    // template nor a list, the formats are read from the format file.
    if (!recordTemplate.IsEmpty()) {
        tASCIIFormatItem item;
        item.Extension = "txt";
        item.RecordTemplate = recordTemplate;
        tTableQuery* query = textexport::Query();
        item.TableID = query ? query->PointTableID() : 0;
        formats_.Add(item);
        modified_ = 1;
    } else if (formats) {
        SelectASCIIFormats(*formats, tab_, formats_);
    } else {
        tASCIIFormatList read;
        if (ReadASCIIFormatFile(FormatPath(), kAsciiExportCategory, read))
            SelectASCIIFormats(read, tab_, formats_);
    }
}

tTextFileExportFilter::~tTextFileExportFilter()
{
    // Only a filter for tab 3 writes its list back, and only after a change. A failure can merely
    // be reported here, as a destructor returns nothing.
    if (tab_ == 3 && modified_ && !SaveASCIIFormatFile(FormatPath(), kAsciiExportCategory, formats_))
        textexport::Message(textexport::Insert(kAsciiFormatsNotSaved, FormatPath()));
}

tString tTextFileExportFilter::FormatPath() const { return ASCIIFormatFilePath(kAsciiExportFile); }

tString tTextFileExportFilter::FilterName(unsigned i)
{
    // The count is compared as unsigned, so an index of -1 converted by a caller becomes a huge
    // number and yields empty text.
    return i < static_cast<unsigned>(formats_.Count()) ? formats_[static_cast<int>(i)].Name : tString();
}

tString tTextFileExportFilter::FilterDescription(unsigned i)
{
    return i < static_cast<unsigned>(formats_.Count()) ? formats_[static_cast<int>(i)].Description : tString();
}

tString tTextFileExportFilter::FilterText(unsigned i)
{
    return i < static_cast<unsigned>(formats_.Count()) ? formats_[static_cast<int>(i)].Extension : tString();
}

tString tTextFileExportFilter::CommonDialogFileFilter(unsigned i)
{
    if (i >= static_cast<unsigned>(formats_.Count()))
        return tString();
    return ASCIIFormatDialogFilter(formats_[static_cast<int>(i)].Name, formats_[static_cast<int>(i)].Extension);
}

int tTextFileExportFilter::GetFiles(unsigned i, tArrayOfStrings&)
{
    if (i >= static_cast<unsigned>(formats_.Count()))
        return 0;
    tTableQuery* query = textexport::Query();
    const tASCIIFormatItem& format = formats_[static_cast<int>(i)];
    // No file names are collected; the result tells whether the format can be exported. Its table
    // must be known and must not be a derived view.
    if (query && format.TableID && query->Class(format.TableID) != spcDerivedView)
        return 1;
    textexport::Message(textexport::Insert(textexport::kUnknownTable, format.TableName));
    return 0;
}

int tTextFileExportFilter::NeedsParameters(unsigned i)
{
    if (i >= static_cast<unsigned>(formats_.Count()))
        return 0;
    tTableQuery* query = textexport::Query();
    const long table = formats_[static_cast<int>(i)].TableID;
    return query && table && query->ParametersDefinition(table) ? 1 : 0;
}

int tTextFileExportFilter::AskParameters(unsigned i)
{
    if (!NeedsParameters(i))
        return 0;
    tTableQuery* query = textexport::Query();
    const tSurveyPacketDefn* definition = query ? query->ParametersDefinition(formats_[static_cast<int>(i)].TableID) : nullptr;
    if (!definition)
        return 0;
    // parameters_ owns the new packet and the dialog edits it through a plain pointer, so it must
    // not be replaced or reset while the dialog is open.
    SetParameters(definition->Generate());
    const char* caption = Format(LoadStr(textexport::kParametersCaption), FilterName(i).GetString());
    // Open returns at once: 1 means that the dialog is showing, not that the values are confirmed.
    // The answer comes as kConfirmed or kCancelled to the dialog that asked.
    return tQueryParmDlg::Open(parameters_.get(), tString(caption ? caption : "")) ? 1 : 0;
}

int tTextFileExportFilter::SortsSelection(unsigned i)
{
    if (i >= static_cast<unsigned>(formats_.Count()))
        return 0;
    const tASCIIFormatItem& format = formats_[static_cast<int>(i)];
    // The mark must also be non-empty, because a search for empty text could succeed in every
    // name.
    if (format.Name.Find(LoadStr(textexport::kNoSortMark)) >= 0 && *LoadStr(textexport::kNoSortMark))
        return 0;
    tString primary;
    // The format may name a query, so the type is judged by the primary table behind it.
    tSchema::ExtractQueryPrimaryTableIdentifier(format.TableName, primary);
    return tTableQuery::TableTypeFromViewID(tTableQuery::TableID(primary)) == textexport::kPointTableType ? 1 : 0;
}

int tTextFileExportFilter::OffersCoordinateChoice(unsigned i)
{
    if (i >= static_cast<unsigned>(formats_.Count()))
        return 0;
    tTableQuery* query = textexport::Query();
    if (!query)
        return 0;
    // One section that is not on a plain table is enough to withhold the choice for the whole
    // chain.
    for (const tASCIIFormatItem* section = &formats_[static_cast<int>(i)]; section; section = section->Next.get())
        if (query->Class(section->TableID) != spcTable)
            return 0;
    return 1;
}

int tTextFileExportFilter::OffersUnitChoice(unsigned i)
{
    if (i >= static_cast<unsigned>(formats_.Count()))
        return 0;
    const char* mark = LoadStr(textexport::kNoSortMark);
    // A missing or empty mark leaves the choice available; otherwise a name containing the mark
    // withholds it.
    return mark && *mark && formats_[static_cast<int>(i)].Name.Find(mark) >= 0 ? 0 : 1;
}

int tTextFileExportFilter::NewFormat(int& i, CWnd*)
{
    auto& define = DefineFormat();
    tASCIIFormatItem edited;
    if (!define || define(0, formats_, -1, edited) != IDOK)
        return 0;
    // Taken before the item is added, so with four formats i becomes 4, the new item's index. If
    // the definition is not confirmed, i keeps its value.
    i = formats_.Count();
    formats_.Add(edited);
    modified_ = 1;
    return 1;
}

int tTextFileExportFilter::EditFormat(unsigned i, CWnd*)
{
    if (i >= static_cast<unsigned>(formats_.Count()))
        return 0;
    tTableQuery* query = textexport::Query();
    tASCIIFormatItem& format = formats_[static_cast<int>(i)];
    if (!query || !format.TableID || query->Class(format.TableID) == spcDerivedView) {
        textexport::Message(textexport::Insert(textexport::kUnknownTable, format.TableName));
        return 0;
    }
    auto& define = DefineFormat();
    // The copy is edited, so leaving without IDOK keeps the stored format as it was.
    tASCIIFormatItem edited(format);
    if (!define || define(0, formats_, static_cast<int>(i), edited) != IDOK)
        return 0;
    formats_[static_cast<int>(i)] = edited;
    modified_ = 1;
    return 1;
}

int tTextFileExportFilter::DeleteFormat(unsigned i, CWnd*)
{
    if (i >= static_cast<unsigned>(formats_.Count()))
        return 0;
    formats_.RemoveAt(static_cast<int>(i));
    modified_ = 1;
    return 1;
}

void tTextFileExportFilter::SetLastEntry(unsigned i)
{
    if (i == 0 || i >= static_cast<unsigned>(formats_.Count()))
        return;
    // The used format changes places with the first one, and the rest stay put: A B C D with i = 2
    // becomes C B A D. Index 0 is already in place and does not mark the list as modified.
    const tASCIIFormatItem used = formats_[static_cast<int>(i)];
    formats_[static_cast<int>(i)] = formats_[0];
    formats_[0] = used;
    modified_ = 1;
}

// Takes ownership and destroys the packet held before; null just clears it.
void tTextFileExportFilter::SetParameters(tSurveyPacket* parameters) { parameters_.reset(parameters); }

// Returns 1 when the target was replaced and 0 otherwise. A cancelled export also returns 1;
// cancelled_ tells the difference.
int tTextFileExportFilter::ExportFile(unsigned i, tString fileName, tExportOptions* options)
{
    cancelled_ = 0;
    KodrinMasterClient* client = tTolvarApp::Client();
    tTableQuery* query = textexport::Query();
    tMacros* macros = client ? client->Macro() : nullptr;
    if (i >= static_cast<unsigned>(formats_.Count()) || !query || !macros)
        return 0;
    namespace fs = std::filesystem;
    const std::string target = fileName.GetString();
    // Being in the target's directory, the temporary file can be renamed over it without copying,
    // and a failed export leaves the old target as it was.
    const std::string part = target + ".part";
    // The file is written beside the target and renamed over it: a target the user may not
    // write (read-only, even for the administrator, or not his) would be replaced all the same, so it is refused first.
    struct stat present;
    // access() can succeed for the superuser despite a read-only mode, hence the separate test of
    // the owner's write bit. A target that does not exist fails stat and passes.
    if (::stat(target.c_str(), &present) == 0 && ((present.st_mode & S_IWUSR) == 0 || ::access(target.c_str(), W_OK) != 0)) {
        textexport::Message(textexport::Insert(textexport::kCannotOpen, fileName));
        return 0;
    }
    // Binary mode, since OemLines has already produced the CR LF pairs. A leftover temporary file
    // of the same name is truncated.
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (!file) {
        textexport::Message(textexport::Insert(textexport::kCannotOpen, fileName));
        return 0;
    }
    // Set once before the loop, not per section. The calls after the loop are the counterparts, so
    // no return may be placed between the two groups.
    macros->InitialiseSubstitutionCount(1);
    macros->InitialiseLineCount(1);
    macros->InitialiseShowUnits(1, 0);

    // Every section queries its table by the schema's name, whatever the file called it.
    tASCIIFormatItem format = formats_[static_cast<int>(i)];
    int written = 1;
    const int selectedOnly = options ? options->m_nSelectedOnly : 0;
    // A cancel ends the section it comes in (its footer is still written); the section counts as
    // written, and the file the user asked for is kept with what was written.
    for (tASCIIFormatItem* section = &format; section && written; section = section->Next.get()) {
        // Without a name from the schema, the section keeps the one it came with.
        const tString name = query->TableName(section->TableID);
        if (!name.IsEmpty())
            section->TableName = name;
        // A database error becomes a message and a zero result. The loop then ends normally, and
        // the closing macro calls and fclose below are still reached.
        try {
            written = WriteSection(*section, fileName, file, selectedOnly, section->NullText);
        } catch (const _com_error& error) {
            textexport::Message(textexport::Insert(textexport::kCannotClose, fileName, tString(static_cast<const char*>(error.Description()))));
            written = 0;
        }
        // The parameters last up to and including the first section that is not on a plain table,
        // whether or not it was written. Plain table sections before it leave them in place, and
        // another export of a query needs them set again.
        if (query->Class(section->TableID) != spcTable)
            parameters_.reset();
    }

    macros->InitialiseShowUnits(0, 1);
    macros->InitialiseSubstitutionCount(0);
    macros->InitialiseLineCount(0);

    std::error_code error;
    // Flushing first brings out write errors that buffering had held back. errno is saved at once
    // because fclose and the removal may change it.
    const bool closed = std::fflush(file) == 0 && std::ferror(file) == 0;
    const int closeError = closed ? 0 : errno;
    std::fclose(file);
    if (!closed) {
        fs::remove(part, error);
        textexport::Message(textexport::Insert(textexport::kCannotClose, fileName, std::strerror(closeError)));
        return 0;
    }
    if (!written) {
        fs::remove(part, error);
        return 0;
    }
    // The stream is closed by now, so the complete file takes the target's name in one step and
    // replaces an existing one.
    fs::rename(part, target, error);
    if (error) {
        fs::remove(part, error);
        textexport::Message(textexport::Insert(textexport::kCannotClose, fileName, error.message()));
        return 0;
    }
    return 1;
}

int tTextFileExportFilter::WriteSection(tASCIIFormatItem& section, const tString& fileName, std::FILE* file,
                                        int selectedOnly, const tString& nullText)
{
    // Client, query and macros are not tested here; ExportFile has already returned if one of them
    // is missing.
    KodrinMasterClient* client = tTolvarApp::Client();
    tTableQuery* query = client->TableQuery();
    tMacros* macros = client->Macro();
    tString primary;
    tSchema::ExtractQueryPrimaryTableIdentifier(section.TableName, primary);

    tPacketRS rs(static_cast<int>(section.TableID));
    const tSurveyPacketDefn* definition = query->Definition(section.TableID);
    // The values go into the record set's own packet before it is opened below, since the query
    // reads them when it runs.
    if (definition && definition->Class() == spcReportQuery && rs.ParametersPacket() && parameters_)
        tPacketUtility::Assign(rs.ParametersPacket(), parameters_.get(), 1, 0, 0);

    long count = 0;
    if (selectedOnly) {
        tSelectionSet* selection = client->TheSelectionSet();
        // The selection is stored as TempSS before the query that joins it is opened. The key
        // comes from the primary table, because the section itself may be a query on it. For a
        // table Point with key ID the join reads TempSS.Handle = [Point].[ID].
        const long primaryID = tTableQuery::TableID(primary);
        if (selection)
            selection->SaveToTemporarySSTable(tTableQuery::TableTypeFromViewID(primaryID));
        const tString key = tTableQuery::CurrentSchema()->GetTablePrimaryKeyName(primary);
        const std::string table = section.TableName.GetString();
        const std::string sql = "SELECT [" + table + "].* FROM TempSS INNER JOIN [" + table + "] ON TempSS.Handle = [" +
                                table + "].[" + key.GetString() + "] ORDER BY TempSS.TableID;";
        rs.OpenUsingSQL(sql.c_str(), table.c_str(), 3, 3, 512);
        // The count only feeds the progress bar; the record loop runs to the end of the record set
        // whatever it says.
        count = selection ? selection->GetSize() : 0;
    } else {
        rs.OpenTable(3);
        count = query->RecordCount(section.TableID);
    }

    // A stored template ends its line with the backslash-n pair; one without gets a line feed.
    tString record = section.RecordTemplate;
    // This looks for the two characters backslash and n, not for a line feed. A template ending in
    // a real line feed passes through EndsInLine unchanged.
    const int length = record.GetLength();
    if (!(length >= 2 && record[length - 2] == '\\' && record[length - 1] == 'n'))
        record = textexport::EndsInLine(record);
    tMacroCustomization customisation;
    customisation.StandardPunctuation(1);
    customisation.NullString(nullText);
    customisation.Scope(LoadStr(textexport::kExportScope));
    // Templates can refer to the exported file's name under this loaded name, or under "filename"
    // if there is none.
    const char* fileValue = Token(LoadStr(textexport::kFileNameValue), 0);
    customisation.Value(tString(fileValue ? fileValue : "filename"), static_cast<tSurveyFieldTypes>(168), fileName);
    if (parameters_) AddParameterValues(customisation, *parameters_);

    tMacroParseInformation info;
    tProgressBar progress(LoadStr(textexport::kExportTitle), count, tDuration(-1.0), 1, LoadStr(textexport::kWorking));
    progress.ShowProgress();
    bool ok = true;
    if (!section.HeaderTemplate.IsEmpty()) {
        // The header can use fields of the first record. An empty record set passes null for the
        // row, so the header is still written.
        rs.MoveFirst();
        ok = textexport::Write(file, textexport::EndsInLine(macros->Substitute(section.HeaderTemplate, rs.IsEOF() ? nullptr : rs.RowPacket(), 0, nullptr, &customisation)));
    }
    long done = 0;
    // Starts from the first record again whether or not there was a header. A failed write makes
    // ok false and stops the loop before another record is substituted.
    for (rs.MoveFirst(); ok && !rs.IsEOF(); rs.MoveNext()) {
        ok = textexport::Write(file, macros->Substitute(record, rs.RowPacket(), 0, &info, &customisation));
        progress.CountComplete(done++);
        if (auto& watch = ProgressWatch())
            watch(progress);
        // Tested after the write, so the output ends with a complete record. ok stays true, which
        // lets the footer follow and makes the section count as written.
        if (progress.CancelPressed()) {
            cancelled_ = 1;
            break;
        }
    }
    if (ok && !section.FooterTemplate.IsEmpty()) {
        // The loop may have left the record set at its end, so it goes back: the footer sees the
        // first record, not the last one written.
        rs.MoveFirst();
        ok = textexport::Write(file, textexport::EndsInLine(macros->Substitute(section.FooterTemplate, rs.IsEOF() ? nullptr : rs.RowPacket(), 0, nullptr, &customisation)));
    }
    // Cancelled and failed sections come through here too, so the progress display and the record
    // set are closed in each case.
    progress.KillProgress();
    rs.Close();
    return ok ? 1 : 0;
}

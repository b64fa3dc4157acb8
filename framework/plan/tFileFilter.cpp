// The framework's bodies of the filter operations: the export folder, the import filters' source
// references and the filing of imported files.
#include "framework/plan/tFileFilter.h"
#include "framework/plan/tFileImport.h"

#include "engine/access/tAccessContext.h"
#include "engine/access/tAccessTable.h"
#include "engine/schema/tSchema.h"
#include "platform/ado/Ado.h"
#include "engine/base/tOSDirectory.h"
#include "engine/records/tSurveyFieldTypes.h"

#include <algorithm>
#include <filesystem>

int FilterTab(tFileFilter& filter)
{
    const int category = filter.FilterCategory();
    return category >= 0 && category <= 3 ? category : 0;
}

tString tFileExportFilter::DefaultDirectory() { return tOSDirectory::CurrentProjectSubDir("Export"); }

tFileImportFilter::~tFileImportFilter()
{
    if (sourceOpen_) TypeFlags(sftSource).DefaultLong(previousSource_);
}

void tFileImportFilter::DoOptionsDlg(unsigned, int) {}

void tFileImportFilter::OpenSourceInfo(tString file, tImportReporter* reporter)
{
    OpenSourceInfoEx(file, file, reporter, GetFileType(), GetSourceType());
}

void tFileImportFilter::OpenSourceInfoEx(tString file, tString chosenName, tImportReporter*, tString fileType,
                                         tSourceType type)
{
    ReleaseSource(); // a source left open is given back first
    m_sourceFile = file;
    if (!tAccessContext::Current()) return;
    const long id = tSourceReference::NewFileReference(file, fileType, type, chosenName.IsEmpty() ? file : chosenName);
    if (id <= 0) return;
    const tSurveyFieldTypeInfo source = TypeFlags(sftSource);
    previousSource_ = source.DefaultLong();
    sourceId_ = id;
    sourceOpen_ = true;
    source.DefaultLong(id);
    opened_.push_back({file, chosenName.IsEmpty() ? file : chosenName, id});
}

void tFileImportFilter::CloseSourceInfo() { ReleaseSource(); }

void tFileImportFilter::DropSourceIfUnused()
{
    tAccessContext* context = tAccessContext::Current();
    if (!sourceOpen_ || sourceId_ <= 0 || !context || !context->Schema() || !context->Connection()) return;
    const tSchema& schema = *context->Schema();
    for (int v = 0; v < schema.ViewCount(); ++v) {
        const tSurveyPacketDefn* view = schema.View(v);
        if (!view || view->TableName().IsEmpty()) continue;
        for (int f = 0; f < std::min(view->FieldCount(), view->ColumnCount()); ++f) {
            if (view->SurveyFieldType(f) != sftSource) continue;
            // Names the schema gives and a number: nothing of the file reaches the statement.
            const std::string sql = "SELECT 1 FROM [" + view->TableName().str() + "] WHERE [" +
                                    view->FieldName(f).str() + "] = " + std::to_string(sourceId_) + " LIMIT 1";
            try {
                ado::RecordsetPtr rows = context->Connection()->Execute(sql);
                if (rows && !rows->EndOfFile()) return;
            } catch (const _com_error& e) {
                // A table or column the project does not hold (an application's table the schema
                // knows) holds no row that names the source; any other failure keeps it.
                const std::string why = e.Description().length() ? static_cast<const char*>(e.Description()) : "";
                if (why.find("no such table") == std::string::npos && why.find("no such column") == std::string::npos)
                    return;
            }
        }
    }
    tAccessTable(ttSourceReference).Delete(sourceId_);
    opened_.erase(std::remove_if(opened_.begin(), opened_.end(), [&](const Opened& o) { return o.id == sourceId_; }),
                  opened_.end());
}

void tFileImportFilter::ReleaseSource()
{
    if (sourceOpen_) TypeFlags(sftSource).DefaultLong(previousSource_);
    sourceOpen_ = false;
    sourceId_ = 0;
    previousSource_ = 0;
    m_sourceFile.Empty();
}

void tFileImportFilter::MoveCopyImportedFiles(tArrayOfStrings& files, tImportReporter* reporter)
{
    for (int k = 0; k < files.GetSize(); ++k) MoveCopyImportedFile(files[k], reporter);
}

void tFileImportFilter::MoveCopyImportedFile(tString& file, tImportReporter* reporter)
{
    std::string raw;
    if (!FullRawDataDirectory(raw, reporter)) return;
    const tString checkin = tOSDirectory::CurrentProjectSubDir("Checkin");
    auto opened = opened_.begin();
    while (opened != opened_.end() && opened->file != file) ++opened;
    // A file chosen under another name is filed under that name with its own extension: a
    // download keeps the name the user gave it, a converted file the source's name with the
    // extension of the format it was converted to (it is not the source file).
    std::string name = file.str();
    if (opened != opened_.end()) {
        const std::filesystem::path chosen(opened->chosen.str());
        name = chosen.stem().string() + std::filesystem::path(file.str()).extension().string();
    }
    const tString filed(DoMoveCopy(raw, checkin.str(), file.str(), name, reporter));
    if (opened == opened_.end()) {
        file = filed;
        return;
    }
    // The file's source reference follows it to its new place.
    if (filed != file && tAccessContext::Current()) {
        const tSourceReference reference(opened->id);
        tString prefix = reference.Description();
        const int open = prefix.ReverseFind('(');
        prefix = open >= 0 ? prefix.Left(open) : tString();
        tSourceReference::UpdateFileURL(opened->id, filed, prefix);
    }
    opened_.erase(opened);
    file = filed;
}

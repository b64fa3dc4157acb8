// The framework's bodies of the filter operations: the export folder, the import filters' source
// references and the filing of imported files.
#include "components/desktopfw/plan/tFileFilter.h"
#include "components/desktopfw/plan/tFileImport.h"

#include "engine/access/tAccessContext.h"
#include "engine/base/tOSDirectory.h"
#include "engine/records/tSurveyFieldTypes.h"

// Only 0 to 3 pass through; any other category, such as -1 or 4, falls back to tab 0.
int FilterTab(tFileFilter& filter)
{
    const int category = filter.FilterCategory();
    return category >= 0 && category <= 3 ? category : 0;
}

tString tFileExportFilter::DefaultDirectory() { return tOSDirectory::CurrentProjectSubDir("Export"); }

tFileImportFilter::~tFileImportFilter()
{
    // A filter destroyed with its source still open must put the earlier default back, or later
    // records would keep taking this file's source.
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
    // This must come before the default is read below, otherwise the previous file's id would be
    // saved as the value to restore.
    ReleaseSource(); // a source left open is given back first
    m_sourceFile = file;
    if (!tAccessContext::Current()) return;
    const long id = tSourceReference::NewFileReference(file, fileType, type, chosenName.IsEmpty() ? file : chosenName);
    // Without a new reference the field default stays untouched and sourceOpen_ stays false, so a
    // later release has nothing to restore.
    if (id <= 0) return;
    const tSurveyFieldTypeInfo source = TypeFlags(sftSource);
    previousSource_ = source.DefaultLong();
    sourceId_ = id;
    sourceOpen_ = true;
    source.DefaultLong(id);
    // Remembered beyond the release of the source, so that MoveCopyImportedFile can still find the
    // reference by the file's path.
    opened_.emplace_back(file, id);
}

void tFileImportFilter::CloseSourceInfo() { ReleaseSource(); }

// Can be called repeatedly: the default is restored only while sourceOpen_ is set, and the flag is
// cleared here. The entries in opened_ are kept for the filing step.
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

// Files one imported file and writes its new path back into the caller's string. When the raw data
// folder is not available or the path does not change, both the string and the source reference
// stay as they are.
void tFileImportFilter::MoveCopyImportedFile(tString& file, tImportReporter* reporter)
{
    std::string raw;
    if (!FullRawDataDirectory(raw, reporter)) return;
    const tString checkin = tOSDirectory::CurrentProjectSubDir("Checkin");
    const tString filed(DoMoveCopy(raw, checkin.str(), file.str(), file.str(), reporter));
    if (filed == file) return;
    // The file's source reference follows it to its new place.
    for (auto it = opened_.begin(); it != opened_.end(); ++it)
        if (it->first == file) {
            if (tAccessContext::Current()) {
                const tSourceReference reference(it->second);
                tString prefix = reference.Description();
                // Keeps the description up to its last bracket: "Survey (a.txt)" gives "Survey "
                // with the trailing space, and a description without a bracket gives an empty
                // prefix.
                const int open = prefix.ReverseFind('(');
                prefix = open >= 0 ? prefix.Left(open) : tString();
                tSourceReference::UpdateFileURL(it->second, filed, prefix);
            }
            opened_.erase(it);
            break;
        }
    // Set only after the search, which compares the entries with the old path.
    file = filed;
}

// Filing of imported data collector files in the project's raw data folder: a job goes with its
// companion files and, when it names raw GPS data files, with those, and the source references of
// the project follow the files to their new places.
#include "framework/plan/tFileImport.h"
#include "engine/access/tSourceReference.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "survey/dcimport/tDataCollectorFileImportFilter.h"

namespace dc_file_filing {

// String resource of the file type text that is stored with a job's new location.
constexpr unsigned kFileType = 50326;

// The companion of a file with another extension, found whatever the letter case of its name;
// empty when there is none.
tString Companion(const tString& path, const tString& extension)
{
    tString companion = path;
    tOSFile::NewExtension(companion, extension);
    // The exact spelling is tried first; only then is the folder searched without regard to case,
    // so "site.dc" with "eph" also finds "SITE.EPH".
    if (tOSFile::Exists(companion)) return companion;
    tString folder, name;
    tOSFile::Split(companion, folder, name);
    // A path without a folder part is searched for in the current directory.
    return tOSFile::FindNoCase(folder.IsEmpty() ? tString(".") : folder, name);
}

} // namespace dc_file_filing

// When the raw data folder cannot be determined, nothing is filed and the list keeps its paths.
// Otherwise each entry is passed by reference, so the list can take up the new paths.
void tDataCollectorFileImportFilter::MoveCopyImportedFiles(tArrayOfStrings& files, tImportReporter* reporter)
{
    std::string rawFolder;
    if (!FullRawDataDirectory(rawFolder, reporter)) return;
    const std::string checkin = tOSFile::MakeAbsolute(tOSDirectory::CurrentProjectSubDir("Checkin")).str();
    for (int k = 0; k < files.GetSize(); ++k) FileOne(files[k], rawFolder, checkin, reporter);
}

void tDataCollectorFileImportFilter::MoveCopyImportedFile(tString& file, tImportReporter* reporter)
{
    std::string rawFolder;
    if (!FullRawDataDirectory(rawFolder, reporter)) return;
    const std::string checkin = tOSFile::MakeAbsolute(tOSDirectory::CurrentProjectSubDir("Checkin")).str();
    FileOne(file, rawFolder, checkin, reporter);
}

// Jobs that name raw GPS files are filed completely by MoveCopyDCWithRawFiles; the others take the
// framework's way, followed by their companions.
void tDataCollectorFileImportFilter::FileOne(tString& path, const std::string& rawFolder,
                                             const std::string& checkinFolder, tImportReporter* reporter)
{
    if (MoveCopyDCWithRawFiles(path, rawFolder, checkinFolder, reporter)) return;
    // The framework's call may change the path, while the companions must be looked for beside the
    // file's old place.
    const tString original = path;
    // The framework's filing of one file, which also moves the file's source reference along.
    tFileImportFilter::MoveCopyImportedFile(path, reporter);
    MoveCopyCompanionFile(original, rawFolder, "job", checkinFolder, reporter);
    MoveCopyCompanionFile(original, rawFolder, "dco", checkinFolder, reporter);
}

// Answers 1 when the job needs no further filing and 0 when FileOne has to file it the ordinary
// way.
int tDataCollectorFileImportFilter::MoveCopyDCWithRawFiles(tString& path, const std::string& rawFolder,
                                                           const std::string& checkinFolder, tImportReporter* reporter)
{
    auto entry = dcFiles.begin();
    while (entry != dcFiles.end() && entry->fileName != path) ++entry;
    // The job is found by its exact file name in dcFiles, so the path must be spelled as it was
    // recorded there.
    if (entry == dcFiles.end() || entry->rawFiles.empty()) return 0;

    tString folder, name;
    tOSFile::Split(path, folder, name);
    tOSDirectory::Normalise(folder);
    tString raw(rawFolder);
    tOSDirectory::Normalise(raw);
    // A job already in the raw data folder stays where it is, with its raw files and companions.
    // Answering 1 keeps FileOne from filing it again. Both folders are normalised and compared in
    // upper case, so a difference in letter case does not matter.
    if (folder.Upper() == raw.Upper()) return 1;

    tString target = tOSFile::Join(tString(rawFolder), name);
    // A job of the same name may already be in the folder; the target takes a free name, and only
    // its file part is passed on.
    tOSFile::GetUniqueName(target);
    const tString targetName = tOSFile::GetFile(target);
    const tString original = path;
    const tString moved(DoMoveCopy(rawFolder, checkinFolder, path.str(), targetName.str(), reporter));
    // The job's source reference is updated by its id, those of the raw files below by their old
    // file names.
    tSourceReference::UpdateFileURL(entry->sourceReferenceId, moved, tString(LoadStr(dc_file_filing::kFileType)));
    for (const tRawFileStruct& r : entry->rawFiles) {
        const tString rawMoved(DoMoveCopy(rawFolder, checkinFolder, r.fileName.str(), r.fileName.str(), reporter));
        tSourceReference::MoveFileA(r.fileName, rawMoved);
    }
    MoveCopyCompanionFiles(original, rawFolder, checkinFolder, reporter);
    // The caller's path changes only here; the companions were found through the original one.
    path = moved;
    return 1;
}

void tDataCollectorFileImportFilter::MoveCopyCompanionFiles(const tString& path, const std::string& rawFolder,
                                                            const std::string& checkinFolder, tImportReporter* reporter)
{
    for (const char* extension : {"eph", "ion", "mes", "job"})
        MoveCopyCompanionFile(path, rawFolder, extension, checkinFolder, reporter);
}

void tDataCollectorFileImportFilter::MoveCopyCompanionFile(const tString& path, const std::string& rawFolder,
                                                           const tString& extension, const std::string& checkinFolder,
                                                           tImportReporter* reporter)
{
    // A missing companion is normal and is passed over without a message.
    const tString companion = dc_file_filing::Companion(path, extension);
    if (companion.IsEmpty()) return;
    DoMoveCopy(rawFolder, checkinFolder, companion.str(), companion.str(), reporter);
}

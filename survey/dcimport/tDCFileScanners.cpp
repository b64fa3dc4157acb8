/*
 * Handlers called by the base reader do the work: one ends the reading at its first hit, the other
 * checks a record's name before turning it into a path beside the job file, whose path Open has to
 * store first.
 */
#include "survey/dcimport/tDCFileScanners.h"

#include "engine/base/tOSFile.h"

void tDCFileAttributeScanner::OnRecord87(tSDRRecordCode87&)
{
    attributeFound = 1;
    keepReading_ = false;
}

tDCFilePostProcessScanner::tDCFilePostProcessScanner(tArrayOfStrings* files) : datFiles(files) {}

bool tDCFilePostProcessScanner::Open(const tString& path)
{
    fileName = path;
    return tSDRFileReaderBase::Open(path);
}

void tDCFilePostProcessScanner::OnRecord72(tSDRRecordCode72& record)
{
    if (!IsPlainRawFileName(record.text1)) {
        refusedNames.Add(record.text1);
        return;
    }
    if (datFiles) datFiles->Add(RawDataFilePath(fileName, record.text1));
}

bool IsPlainRawFileName(const tString& name)
{
    if (name.IsEmpty() || name == "." || name == "..") return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        const char ch = name[i];
        if (ch == '/' || ch == '\\' || ch == ':' || ch == '\0') return false;
    }
    return true;
}

tString RawDataFilePath(const tString& jobFile, const tString& name)
{
    const tString folder = tOSFile::GetDir(jobFile);
    tString path = tOSFile::Join(folder, name);
    // A record naming "base1" leads to "base1.DAT", or to "BASE1.dat" if the disk spells it so.
    tOSFile::NewExtension(path, "DAT");
    const tString found = tOSFile::FindNoCase(folder, tOSFile::GetFile(path));
    return found.IsEmpty() ? path : found;
}

#include "survey/export/tFileUploadFilters.h"

#include "framework/app/tDravel.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/dictionary/tDDFRecordReader.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "survey/shell/tSurveySeams.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

namespace file_upload_filters {
constexpr unsigned kChooserTitle = 50288;
constexpr unsigned kNoAntennaFile = 50469;
constexpr unsigned kAntennaDeviceName = 50285;
constexpr unsigned kBackgroundDeviceName = 61315;
constexpr std::size_t kFileNameBuffer = 260;

tString Text(unsigned id) { return tString(LoadStr(id)); }

// Lets the user pick an existing file; empty when cancelled.
tString ChooseFile(const tString& filter, const tString& folder, const tString& name = tString())
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST,
                       filter.str().c_str());
    dialog.m_choice.title = LoadStr(kChooserTitle);
    dialog.m_choice.initialFolder = folder.str().c_str();
    // A name longer than the dialog's file name buffer is not given to it.
    if (name.str().size() < kFileNameBuffer) dialog.m_choice.fileName = name.str().c_str();
    if (dialog.DoModal() != IDOK) return tString();
    return tString(dialog.GetPathName().GetString());
}
}  // namespace file_upload_filters

namespace fuf = file_upload_filters;

// ---- data dictionary, text and ".pco" files

tString tDDFExportFilter::FilterName(unsigned i)
{
    static const unsigned texts[] = {50350, 214, 216};
    return i < 3 ? fuf::Text(texts[i]) : tString();
}

tString tDDFExportFilter::FilterDescription(unsigned i)
{
    static const unsigned texts[] = {50351, 234, 235};
    return i < 3 ? fuf::Text(texts[i]) : tString();
}

tString tDDFExportFilter::CommonDialogFileFilter(unsigned i)
{
    static const unsigned texts[] = {50349, 211, 213};
    return i < 3 ? fuf::Text(texts[i]) : tString();
}

int tDDFExportFilter::GetFiles(unsigned i, tArrayOfStrings& files)
{
    files.RemoveAll();
    static const char* const names[] = {"dummy.ddf", "dummy.txt", "dummy.pco"};
    if (i >= 3) return 0;
    files.Add(tString(names[i]));
    return 1;
}

int tDDFExportFilter::ExportFile(unsigned i, tString, tExportOptions*)
{
    if (i >= 3) return 0;
    const tString path = fuf::ChooseFile(CommonDialogFileFilter(i), tOSDirectory::System());
    if (path.IsEmpty()) return 0;
    int kind = 0;
    tString name;
    switch (i) {
    case 0: {
        kind = kUploadDataDictionary;
        int checksum = 0;
        tDDFRecordReader reader(path.str().c_str(), nullptr, &checksum, 1);
        name = reader.GetName();
        break;
    }
    case 1:
        kind = kUploadTextFile;
        name = tOSFile::GetName(path);
        break;
    default:
        kind = kUploadFeatureCodeFile;
        name = "p.pco";
        break;
    }
    tDravel dravel;
    return dravel.Upload(kind, name, path);
}

// ---- antenna definitions

tString tAntennaExportFilter::FilterName(unsigned) { return fuf::Text(1426); }
tString tAntennaExportFilter::FilterDescription(unsigned) { return fuf::Text(1427); }
tString tAntennaExportFilter::CommonDialogFileFilter(unsigned) { return fuf::Text(1425); }

int tAntennaExportFilter::GetFiles(unsigned, tArrayOfStrings& files)
{
    files.RemoveAll();
    files.Add(tString("dummy.ini"));
    return 1;
}

int tAntennaExportFilter::ExportFile(unsigned, tString, tExportOptions*)
{
    // Without a shared files folder there is no configuration folder (not one below the process's).
    const tString folder = tOSDirectory::Share().IsEmpty() ? tString() : tOSDirectory::Config();
    const tString path = folder.IsEmpty() ? tString() : tOSFile::Join(folder, "ANTENNA.INI");
    if (path.IsEmpty() || !tOSFile::Exists(path)) {
        AfxMessageBox(LoadStr(fuf::kNoAntennaFile), MB_OK);
        return 0;
    }
    tDravel dravel;
    return dravel.Upload(kUploadAntennaDefinitions, fuf::Text(fuf::kAntennaDeviceName), path);
}

// ---- background drawings

tString tBackgroundFileExportFilter::FilterName(unsigned) { return fuf::Text(61312); }
tString tBackgroundFileExportFilter::FilterDescription(unsigned) { return fuf::Text(61314); }
tString tBackgroundFileExportFilter::CommonDialogFileFilter(unsigned) { return fuf::Text(61313); }

int tBackgroundFileExportFilter::GetFiles(unsigned, tArrayOfStrings& files)
{
    files.RemoveAll();
    files.Add(tString("dummy.dxf"));
    return 1;
}

void tBackgroundFileExportFilter::CollectTickedFiles(tArrayOfStrings& files)
{
    tString value;
    if (!tProjCfg::Get("Background Files", "Ticked Files", value) || value.IsEmpty()) return;
    const std::string& s = value.str();
    const char separator = s[0];
    std::size_t at = 1;
    while (at <= s.size()) {
        std::size_t end = s.find(separator, at);
        if (end == std::string::npos) end = s.size();
        std::string piece = s.substr(at, end - at);
        at = end + 1;
        if (piece.size() < 4) continue;
        std::string tail = piece.substr(piece.size() - 4);
        std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (tail != ".dxf") continue;
        tString path(piece);
        if (!tOSFile::IsAbsolutePath(path)) path = tOSFile::CheckinFile(path);
        if (tOSFile::Exists(path)) files.Add(path);
    }
}

int tBackgroundFileExportFilter::ExportFile(unsigned, tString, tExportOptions*)
{
    tArrayOfStrings ticked;
    CollectTickedFiles(ticked);
    if (ticked.GetSize() == 0) ticked.Add(tString());
    const tString path = fuf::ChooseFile(CommonDialogFileFilter(0), tOSDirectory::Mirosk(), ticked[0]);
    if (path.IsEmpty()) return 0;
    tDravel dravel;
    return dravel.Upload(kUploadBackgroundDrawing, fuf::Text(fuf::kBackgroundDeviceName), path);
}

namespace file_upload_filters {
void InstallUploadRows()
{
    tSurveySeams& seams = tSurveySeams::Current();
    seams.exportRow[6] = [] { return std::unique_ptr<tFileFilter>(tAntennaExportFilter::Create()); };
    seams.exportRow[7] = [] { return std::unique_ptr<tFileFilter>(tDDFExportFilter::Create()); };
    seams.exportRow[19] = [] { return std::unique_ptr<tFileFilter>(tBackgroundFileExportFilter::Create()); };
}
const int g_uploadRowsInstalled = (InstallUploadRows(), 1);
}  // namespace file_upload_filters

#include "survey/export/tSDR33FCLExporter.h"

#include "framework/app/tDCExportDlgVersions.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tProgressBar.h"
#include "engine/base/tOSFile.h"
#include "engine/db/Kodrin.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "survey/dcimport/tSDRRecords.h"
#include "survey/export/tSDRFileWriter.h"
#include "survey/shell/SurveyMessages.h"

#include <cstdio>
#include <string>

namespace sdr33_fcl {
constexpr unsigned kProgressTitle = 614;
constexpr unsigned kProgressText = 1011;
constexpr unsigned kExportFailed = 1053;
constexpr unsigned kCannotOpen = 1054;
// "DESCRIPTION " before the library's description on its second line.
constexpr std::size_t kDescriptionTag = 12;
constexpr int kCodeListVersion = 15;
}  // namespace sdr33_fcl

tSDR33FCLExporter::tSDR33FCLExporter(tString fileName, tString libraryFile, tSDRFileWriter* writer)
    : tSDRExporter(fileName, 0, tString(), tDCExportDlgVersions::VersionString(sdr33_fcl::kCodeListVersion), 1, 0, 0,
                   0, 0, writer, 0),
      fclWriter_(writer)
{
    const tString path = tOSFile::MakeAbsolute(libraryFile);
    tString jobName;
    if (std::FILE* file = tOSFile::Open(path.str().c_str(), "r")) {
        tOSFile::ReadLine(file, 500);
        std::string second = tOSFile::ReadLine(file, 500).str();
        if (!second.empty() && second.back() == '\n') second.pop_back();
        if (!second.empty() && second.back() == '\r') second.pop_back();
        std::fclose(file);
        if (second.size() > sdr33_fcl::kDescriptionTag) jobName = tString(second.substr(sdr33_fcl::kDescriptionTag));
    }
    SetJobName(jobName);
    tArrayOfStrings* list = nullptr;
    // The list comes back through the slot alone (the message's own value stays 0).
    if (CWnd* frame = tDesktop::_FrameWnd())
        frame->SendMessage(survey_messages::GetFCListPtr(), reinterpret_cast<WPARAM>(&list), reinterpret_cast<LPARAM>(path.str().c_str()));
    answered_ = list != nullptr;
    codes_.reset(list);
}

int tSDR33FCLExporter::Export()
{
    if (!fclWriter_ || !fclWriter_->Open(FileName())) {
        AfxMessageBox(LoadStr(sdr33_fcl::kCannotOpen));
        return 0;
    }
    const int header = WriteJobHeader();
    int ok = header && WriteJobRecord();
    ok = ok && WriteFeatureCodes();
    if (ok) {
        // A list that cannot be put in place is a failed export, not a written one.
        ok = fclWriter_->Close();
        if (!ok) AfxMessageBox(LoadStr(sdr33_fcl::kExportFailed));
    } else {
        // A cancelled or failed list leaves no file: an instrument would take a part for the whole.
        // A header the display units refuse has said why; the export then says that it stopped.
        if (fclWriter_->Failed() || !header) {
            if (fclWriter_->Failed() && !fclWriter_->ErrorText().IsEmpty())
                AfxMessageBox(fclWriter_->ErrorText().str().c_str());
            AfxMessageBox(LoadStr(sdr33_fcl::kExportFailed));
        }
        fclWriter_->Discard();
        fclWriter_->Close();
    }
    return ok;
}

int tSDR33FCLExporter::WriteFeatureCodes()
{
    const long count = codes_ ? static_cast<long>(codes_->GetSize()) : 0;
    tProgressBar progress(tString(LoadStr(sdr33_fcl::kProgressTitle)), count, tDuration(-1.0), 1,
                          tString(LoadStr(sdr33_fcl::kProgressText)));
    progress.ShowProgress();
    int ok = 1;
    for (long i = 0; i < count && ok; ++i) {
        if (progress.CancelPressed() || (cancelled && cancelled())) {
            ok = 0;
            break;
        }
        tSDRRecordCode13 note;
        note.subCode = "FC";
        tString code = (*codes_)[i];
        code.MakeUpper();
        note.text = code;
        ok = fclWriter_->WriteRecord(&note) ? 1 : 0;
        progress.CountComplete(i);
    }
    progress.KillProgress();
    Kodrin::ResetStatusBarMessage();
    return ok;
}

#include "cad/featurecode/tFCList.h"

#include "cad/featurecode/tFCLibrary.h"
#include "cad/featurecode/tFCLibraryReader.h"
#include "cad/featurecode/tFCExportSeams.h"
#include "cad/shell/tCADSeams.h"
#include "framework/app/tProgressBar.h"
#include "framework/app/tReporterHTML.h"
#include "engine/base/StringHelpers.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSFile.h"
#include "engine/base/tStream.h"
#include "engine/db/Kodrin.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/CodePage.h"

#include <algorithm>
#include <string>
#include <vector>

namespace fc_list {
constexpr unsigned kReadingLibrary = 672;
constexpr unsigned kCannotOpenLibrary = 674;
constexpr unsigned kCannotWrite = 675;
constexpr unsigned kLibraryFailed = 691;
constexpr unsigned kExportTitle = 311;
constexpr unsigned kWorking = 1011;
constexpr unsigned kTooManyCodes = 55240;
constexpr int kCodeColumns = 20;

// The text in Windows-1252, cut to n bytes.
std::string AnsiCut(const tString& text, int n)
{
    std::string bytes = win::Utf8ToAnsiFile(std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())));
    if (static_cast<int>(bytes.size()) > n) bytes.resize(static_cast<size_t>(n));
    return bytes;
}

// The pattern with %1 and %2 replaced in one pass (an inserted text is not searched again).
tString Insert(const tString& pattern, const tString& first, const tString& second)
{
    const std::string p(pattern.GetString(), static_cast<size_t>(pattern.GetLength()));
    std::string out;
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] == '%' && i + 1 < p.size() && (p[i + 1] == '1' || p[i + 1] == '2')) {
            out += (p[i + 1] == '1' ? first : second).GetString();
            ++i;
        } else {
            out += p[i];
        }
    }
    return tString(out);
}

void Show(const tString& text) { AfxMessageBox(text.GetString(), MB_OK); }
} // namespace fc_list

tFCList::tFCList(const tString& libraryPath, tFCLibrary* library, bool codesOnly, bool withDescriptions)
{
    loaded_ = 0;
    withDescriptions_ = withDescriptions ? 1 : 0;
    RemoveAll();
    Kodrin::StatusBarMessage(FCText(fc_list::kReadingLibrary));
    desktopfw::tSysLog log;
    BeginFCReport(log, libraryPath, tString());
    std::unique_ptr<tFCLibrary> own;
    if (!library) {
        own = std::make_unique<tFCLibrary>();
        library = own.get();
    }
    {
        tFCLibraryReader reader(library);
        if (!reader.Open(libraryPath, true)) {
            fc_list::Show(fc_list::Insert(FCText(fc_list::kCannotOpenLibrary), libraryPath, tString()));
        } else if (reader.Read()) {
            if (FCReportAccepted(log)) {
                std::vector<tString> codes = library->FeatureCodeList(codesOnly, withDescriptions);
                std::stable_sort(codes.begin(), codes.end(),
                                 [](const tString& a, const tString& b) { return a.CompareNoCase(b) < 0; });
                for (const tString& code : codes)
                    if (GetSize() == 0 || ElementAt(GetSize() - 1).CompareNoCase(code) != 0)
                        Add(code);
                loaded_ = 1;
            }
        } else if (!reader.ErrorText().IsEmpty()) {
            fc_list::Show(fc_list::Insert(FCText(fc_list::kLibraryFailed), libraryPath, reader.ErrorText()));
        }
    }
    EndFCReport(log);
    Kodrin::ResetStatusBarMessage();
}

tString tFCList::Code(int index) const
{
    if (index < 0 || index >= Count())
        return tString();
    tString entry = GetAt(index);
    if (withDescriptions_) {
        entry = tString(entry.Left(fc_list::kCodeColumns));
        entry.Trim();
        return entry;
    }
    entry.MakeUpper();
    return entry;
}

tString tFCList::Description(int index) const
{
    if (!withDescriptions_ || index < 0 || index >= Count())
        return tString();
    const tString& entry = GetAt(index);
    if (entry.GetLength() < fc_list::kCodeColumns)
        return tString();
    return tString(entry.Mid(fc_list::kCodeColumns));
}

std::function<std::unique_ptr<tOutputStream>(std::FILE*)>& tFCXFile::StreamMaker()
{
    static std::function<std::unique_ptr<tOutputStream>(std::FILE*)> maker;
    return maker;
}

tFCXFile::~tFCXFile() { Close(); }

bool tFCXFile::Open(const tString& path)
{
    Close();
    failed_ = false;
    file_ = tOSFile::Open(path.GetString(), "wb");
    if (!file_)
        return false;
    if (const auto& make = StreamMaker())
        stream_ = make(file_);
    if (!stream_)
        stream_ = std::make_unique<tFileOutputStream>(file_);
    return true;
}

void tFCXFile::WriteZeros(int n)
{
    for (int i = 0; i < n; ++i)
        stream_->WriteByte(0);
}

void tFCXFile::WriteText(const tString& text, int size, int room)
{
    const std::string bytes = fc_list::AnsiCut(text, size);
    for (char c : bytes)
        stream_->WriteByte(static_cast<std::uint8_t>(c));
    WriteZeros(room - static_cast<int>(bytes.size()));
}

bool tFCXFile::WriteHeader(long count, const tString& title)
{
    if (!stream_ || count < 0 || count > kMaxRecords)
        return false;
    stream_->WriteByte(3);
    stream_->WriteByte(17);
    const auto n = static_cast<std::uint16_t>(count);
    stream_->WriteByte(static_cast<std::uint8_t>(n & 0xFF));
    stream_->WriteByte(static_cast<std::uint8_t>(n >> 8));
    WriteText(title, 16, 17);
    WriteZeros(2 + 5 * 17);
    failed_ = failed_ || stream_->Error() != 0;
    return !failed_;
}

bool tFCXFile::WriteRecord(const tString& code, const tString& description)
{
    if (!stream_)
        return false;
    tString upper = code;
    upper.MakeUpper();
    WriteText(upper, 16, 17);
    WriteZeros(2);
    WriteText(description, 42, 43);
    WriteZeros(42);
    failed_ = failed_ || stream_->Error() != 0;
    return !failed_;
}

bool tFCXFile::Close()
{
    if (!file_)
        return !failed_;
    if (stream_ && stream_->Error() != 0)
        failed_ = true;
    stream_.reset();
    if (std::fflush(file_) != 0 || std::ferror(file_))
        failed_ = true;
    if (std::fclose(file_) != 0)
        failed_ = true;
    file_ = nullptr;
    return !failed_;
}

tFCListExporter::tFCListExporter(const tString& outputPath, const tString& libraryPath, int variant)
    : outputPath_(outputPath), libraryPath_(tOSFile::SystemFile(libraryPath)),
      library_(std::make_unique<tFCLibrary>()), file_(std::make_unique<tFCXFile>()), variant_(variant)
{
}

tFCListExporter::~tFCListExporter() = default;

bool tFCListExporter::Load()
{
    list_ = std::make_unique<tFCList>(libraryPath_, library_.get(), variant_ == 1, variant_ == 0);
    count_ = list_->Count();
    return list_->Loaded();
}

bool tFCListExporter::Fail()
{
    file_->Close();
    tOSFile::Delete(outputPath_);
    fc_list::Show(FCText(fc_list::kCannotWrite));
    return false;
}

bool tFCListExporter::Run()
{
    if (!Load())
        return false;
    if (variant_ != 0 && variant_ != 1)
        return false;
    // The header counts records in 16 bits: a longer list would wrap it, so it is refused whole.
    if (count_ > tFCXFile::kMaxRecords) {
        fc_list::Show(fc_list::Insert(FCText(fc_list::kTooManyCodes), tString(std::to_string(count_)),
                                      tString(std::to_string(tFCXFile::kMaxRecords))));
        return false;
    }
    tProgressBar bar(FCText(fc_list::kExportTitle), count_, tDuration(-1.0), 1, FCText(fc_list::kWorking));
    bar.ShowProgress();
    progress_ = &bar;
    const bool ok = variant_ == 0 ? WriteFCX() : WriteTXT();
    bar.KillProgress();
    progress_ = nullptr;
    return ok;
}

bool tFCListExporter::WriteFCX()
{
    if (!file_->Open(outputPath_)) {
        fc_list::Show(FCText(fc_list::kCannotWrite));
        return false;
    }
    tString title = library_->Description();
    if (!file_->WriteHeader(count_, title))
        return Fail();
    for (int i = 0; i < count_; ++i) {
        if (!file_->WriteRecord(list_->Code(i), list_->Description(i)))
            return Fail();
        progress_->CountComplete(i);
    }
    if (!file_->Close())
        return Fail();
    return true;
}

bool tFCListExporter::WriteTXT()
{
    std::FILE* out = tOSFile::Open(outputPath_.GetString(), "wb");
    if (!out) {
        fc_list::Show(FCText(fc_list::kCannotWrite));
        return false;
    }
    bool ok = true;
    for (int i = 0; i < count_ && ok; ++i) {
        const std::string line = fc_list::AnsiCut(list_->Code(i), 1 << 20) + "\r\n";
        ok = std::fwrite(line.data(), 1, line.size(), out) == line.size();
        progress_->CountComplete(i);
    }
    ok = std::fflush(out) == 0 && ok;
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        tOSFile::Delete(outputPath_);
        fc_list::Show(FCText(fc_list::kCannotWrite));
    }
    return ok;
}

void InstallFeatureCodeList()
{
    // An answer a test has scripted before the subsystem was made stays as scripted.
    auto& answer = tCADSeams::Current().makeFeatureCodeList;
    if (!answer)
        answer = [](const tString& path) -> void* {
            auto* list = new tFCList(path, nullptr, false, false);
            return static_cast<tArrayOfStrings*>(list);
        };
}

#include "survey/export/tCDGFileExporter.h"

#include "engine/base/StringHelpers.h"
#include "engine/base/tOSFile.h"
#include "engine/geodesy/tSubgridder.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/CodePage.h"
#include "survey/export/CFileIStream.h"
#include "framework/app/tDravel.h"
#include "engine/base/tOSDirectory.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "platform/mfc/Chooser.h"
#include "engine/enumconvert/DataExchange.h"
#include "platform/mfc/Controls.h"
#include "survey/shell/tGlobeDlg.h"
#include "survey/shell/tSurveySeams.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace cdg_file {
constexpr unsigned kNotWritten = 41;
constexpr const char* kHeaderText = "VRZ COMBINED GRID FILE";
constexpr std::size_t kDescriptionField = 32;
constexpr std::size_t kNameField = 64;

void Put16(std::string& b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i) & 0xFF);
}
void PutF64(std::string& b, std::size_t at, double v)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>(bits >> (8 * i) & 0xFF);
}
// A text in CP1252 in a zero-filled field, at most width - 1 bytes and its zero.
void PutText(std::string& b, std::size_t at, const tString& text, std::size_t width)
{
    const std::string bytes = win::Utf8ToAnsiFile(text.str());
    const std::size_t n = std::min(bytes.size(), width - 1);
    b.replace(at, n, bytes, 0, n);
}

bool WriteAll(CFileIStream& stream, const std::string& bytes)
{
    ULONG written = 0;
    return stream.Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written) == S_OK && written == bytes.size();
}

// A temporary file beside the target.
tString TemporaryBeside(const tString& fileName)
{
    std::string pattern = fileName.str() + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return tString();
    // The finished file gets the permissions a newly created one would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    return tString(pattern);
}
}  // namespace cdg_file

std::string tCDGFileExporter::HeaderBytes() const
{
    std::string b(kHeaderLength, '\0');
    cdg_file::Put16(b, 0, kHeaderLength);
    b[2] = 1;
    b[3] = 0;
    cdg_file::PutText(b, 4, cdg_file::kHeaderText, 24);
    cdg_file::PutText(b, 28, description, cdg_file::kDescriptionField);
    b[60] = 1;
    return b;
}

std::string tCDGFileExporter::DirectoryBytes(const std::uint32_t offsets[3]) const
{
    const int length = threeGrids ? kThreeGridDirectory : kTwoGridDirectory;
    std::string b(static_cast<std::size_t>(length), '\0');
    cdg_file::Put16(b, 0, static_cast<std::uint16_t>(length));
    cdg_file::Put16(b, 2, threeGrids ? 2 : 1);
    const int grids = threeGrids ? 3 : 2;
    for (int i = 0; i < grids; ++i) cdg_file::Put32(b, 4 + 4 * static_cast<std::size_t>(i), offsets[i]);
    const std::size_t names = 4 + 4 * static_cast<std::size_t>(grids);
    for (int i = 0; i < grids; ++i)
        cdg_file::PutText(b, names + cdg_file::kNameField * static_cast<std::size_t>(i), gridNames[i], cdg_file::kNameField);
    const std::size_t ellipsoid = names + cdg_file::kNameField * static_cast<std::size_t>(grids);
    const double a = semiMajorAxis, bAxis = semiMinorAxis;
    cdg_file::PutF64(b, ellipsoid, a);
    cdg_file::PutF64(b, ellipsoid + 8, a == bAxis || a <= bAxis ? 0.0 : a / (a - bAxis));
    return b;
}

int tCDGFileExporter::WriteCombined(const tString& path)
{
    if (!subgridder) return 0;
    CFileIStream stream(path, false);
    if (!stream.IsOpen()) return 0;
    const std::uint32_t unset[3] = {0, 0, 0};
    std::uint32_t offsets[3] = {0, 0, 0};
    std::uint32_t size = 0;
    const std::string header = HeaderBytes();
    if (!cdg_file::WriteAll(stream, header) || stream.GetSize(&size) != S_OK || size != header.size()) return 0;
    const std::uint32_t directoryAt = size;
    const std::string directory = DirectoryBytes(unset);
    if (!cdg_file::WriteAll(stream, directory) || stream.GetSize(&size) != S_OK || size != directoryAt + directory.size())
        return 0;
    offsets[0] = size;
    if (!subgridder->WriteSubgrid(&stream, description, corners[0], corners[1], corners[2], corners[3])) return 0;
    if (stream.GetSize(&offsets[1]) != S_OK) return 0;
    subgridder->CloseGrid();
    if (!subgridder->OpenGrid(gridFolder, gridNames[1])) return 0;
    if (!subgridder->WriteSubgrid(&stream, description, corners[0], corners[1], corners[2], corners[3])) return 0;
    subgridder->CloseGrid();
    if (threeGrids) {
        if (stream.GetSize(&offsets[2]) != S_OK) return 0;
        if (!subgridder->OpenGrid(gridFolder, gridNames[2])) return 0;
        if (!subgridder->WriteSubgrid(&stream, description, corners[0], corners[1], corners[2], corners[3])) return 0;
    }
    LARGE_INTEGER to{};
    to.QuadPart = directoryAt;
    if (stream.Seek(to, STREAM_SEEK_SET, nullptr) != S_OK) return 0;
    if (!cdg_file::WriteAll(stream, DirectoryBytes(offsets))) return 0;
    return stream.Close() ? 1 : 0;
}

int tCDGFileExporter::WriteGeoid(const tString& path)
{
    if (!subgridder) return 0;
    CFileIStream stream(path, false);
    if (!stream.IsOpen()) return 0;
    const unsigned expected = subgridder->SizeSubgrid(corners[0], corners[1], corners[2], corners[3]);
    const unsigned written = subgridder->WriteSubgrid(&stream, description, corners[0], corners[1], corners[2], corners[3]);
    if (expected == 0 || written != expected) return 0;
    return stream.Close() ? 1 : 0;
}

int tCDGFileExporter::WriteGridFile(const tString& fileName)
{
    TakeArea();
    // Written beside the target and renamed into place when complete, so that a failure never
    // costs the user an existing file of the chosen name.
    const tString temporary = cdg_file::TemporaryBeside(fileName);
    int ok = 0;
    if (!temporary.IsEmpty()) {
        ok = variant_ == 1 ? WriteGeoid(temporary) : WriteCombined(temporary);
        if (ok) {
            std::error_code error;
            std::filesystem::rename(temporary.str(), fileName.str(), error);
            ok = error ? 0 : 1;
        }
        if (!ok) std::remove(temporary.str().c_str());
    }
    if (!ok) {
        std::string text = LoadStr(cdg_file::kNotWritten);
        const std::size_t insert = text.find("%1");
        if (insert != std::string::npos) text.replace(insert, 2, fileName.str());
        AfxMessageBox(text.c_str(), MB_OK);
    }
    return ok;
}

tString tCDGFileExporter::ReadDescription(tString fileName) const
{
    tString text;
    if (variant_ == 1) {
        tString folder, file;
        tOSFile::Split(fileName, folder, file);
        text = tSubgridder::Describe(folder, file);
    } else {
        CFileIStream stream(fileName, true);
        char header[kHeaderLength] = {};
        ULONG read = 0;
        if (stream.Read(header, sizeof header, &read) == S_OK && read == sizeof header &&
            (static_cast<unsigned char>(header[0]) | static_cast<unsigned char>(header[1]) << 8) == kHeaderLength) {
            const char* field = header + 28;
            text = tString(win::AnsiFileToUtf8(std::string(field, strnlen(field, 32))));
        }
    }
    if (text.str().size() > 32) {
        TruncateString(text, 32);
        std::string s = text.str();
        while (!s.empty() && s.back() == ' ') s.pop_back();
        text = tString(s);
    }
    return text;
}

// ---- the runs of an export

namespace cdg_export {
constexpr unsigned kGeoidFilter = 39, kCombinedFilter = 40;
constexpr unsigned kGeoidCaption = 42, kGeoidExisting = 43, kGeoidNew = 44, kGeoidNote = 45;
constexpr UINT kGeoidHelp = 33443;
constexpr unsigned kChooserTitle = 50288;
}  // namespace cdg_export

tCDGFileExporter::tCDGFileExporter(int variant) : variant_(variant) {}

tCDGFileExporter::~tCDGFileExporter() = default;

int tCDGFileExporter::UseExistingFile() { return options ? options->useExisting : 0; }

tString tCDGFileExporter::FileDialogFilter()
{
    return variant_ == 1 ? tString(LoadStr(cdg_export::kGeoidFilter)) + " (*.ggf)|*.ggf|"
                         : tString(LoadStr(cdg_export::kCombinedFilter)) + " (*.cdg)|*.cdg|";
}

tString tCDGFileExporter::DefaultFileName()
{
    if (!area) return tString();
    // The dialog proposes the name without its extension.
    return area->m_outputFileName + (variant_ == 1 ? ".GGF" : ".CDG");
}

int tCDGFileExporter::RunDialogs()
{
    options = std::make_unique<tCDGExportDialog>(static_cast<unsigned>(variant_));
    if (options->DoModal() != IDOK) return 0;
    if (options->useExisting) return 1;
    area = std::make_unique<tGlobeDlg>(variant_);
    const bool prepared = areaParameters ? area->PrepareGrid(*areaParameters) : area->PrepareGrid();
    if (!prepared) return 0;
    return area->DoModal() == IDOK ? 1 : 0;
}

void tCDGFileExporter::TakeArea()
{
    if (!area) return;
    subgridder = &area->m_subgridder;
    description = area->m_description;
    gridFolder = tOSDirectory::Mirosk();
    gridNames[0] = area->m_firstGridFile;
    gridNames[1] = area->m_longitudeGridFile;
    gridNames[2] = area->m_heightGridFile;
    threeGrids = variant_ != 1 && area->m_heightGrid != 0;
    semiMajorAxis = area->m_coordSys.EllipsoidSemiMajorAxis();
    semiMinorAxis = area->m_coordSys.EllipsoidSemiMinorAxis();
    const double d = tGlobeDlg::kDegreesPerRadian;
    corners[0] = area->m_corner1.North() * d;
    corners[1] = area->m_corner1.East() * d;
    corners[2] = area->m_corner2.North() * d;
    corners[3] = area->m_corner2.East() * d;
}

int tCDGFileExporter::Export(tString fileName)
{
    const int kind = variant_ == 1 ? kUploadGeoidGrid : kUploadCombinedDatumGrid;
    if (options && area && !options->useExisting) {
        if (!WriteGridFile(fileName)) return 0;
        tDravel dravel;
        return dravel.Upload(kind, description, fileName);
    }
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST,
                       FileDialogFilter().str().c_str());
    dialog.m_choice.initialFolder = tOSDirectory::Mirosk().str().c_str();
    dialog.m_choice.title = LoadStr(cdg_export::kChooserTitle);
    if (dialog.DoModal() != IDOK) return 0;
    const tString path(dialog.GetPathName().GetString());
    tDravel dravel;
    return dravel.Upload(kind, ReadDescription(path), path);
}

// ---- the options dialog

tCDGExportDialog::tCDGExportDialog(unsigned variantIn, CWnd* parent) : tDialog(IDD, parent), variant(variantIn) {}

INT_PTR tCDGExportDialog::DoModal()
{
    if (!MosselLoadResources()) return -1;
    return tDialog::DoModal();
}

void tCDGExportDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    if (variant == 1) {
        DDX_String(pDX, kExisting, existingText);
        DDX_String(pDX, kNew, newText);
        DDX_String(pDX, kNote, noteText);
    }
}

BOOL tCDGExportDialog::OnInitDialog()
{
    if (variant == 1) {
        SetWindowText(LoadStr(cdg_export::kGeoidCaption));
        existingText = LoadStr(cdg_export::kGeoidExisting);
        newText = LoadStr(cdg_export::kGeoidNew);
        noteText = LoadStr(cdg_export::kGeoidNote);
        SetIDForHelp(cdg_export::kGeoidHelp);
    }
    tDialog::OnInitDialog();
    auto* existing = dynamic_cast<CButton*>(GetDlgItem(kExisting));
    auto* fresh = dynamic_cast<CButton*>(GetDlgItem(kNew));
    if (existing && fresh) {
        existing->SetCheck(BST_CHECKED);
        RestoreSetting(*existing, stRegistry);
        fresh->SetCheck(existing->GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    }
    return TRUE;
}

void tCDGExportDialog::OnOK()
{
    if (!UpdateData(TRUE)) return;
    if (auto* existing = dynamic_cast<CButton*>(GetDlgItem(kExisting))) {
        SaveSetting(*existing, stRegistry);
        useExisting = existing->GetCheck() == BST_CHECKED ? 1 : 0;
    }
    tDialog::OnOK();
}

// ---- the filters

tString tCDGFileExportFilter::FilterName(unsigned)
{
    return exporter.Variant() == 1 ? tString(LoadStr(1381)) : tString(LoadStr(37)) + " (*.cdg)";
}
tString tCDGFileExportFilter::FilterDescription(unsigned) { return tString(LoadStr(exporter.Variant() == 1 ? 1412 : 38)); }

int tCDGFileExportFilter::GetFiles(unsigned, tArrayOfStrings& files)
{
    if (NoSaveDialog()) {
        files.RemoveAll();
        files.Add(tString("Blarg"));
    }
    return 1;
}

tString tCDGFileExportFilter::DefaultDirectory() { return tOSDirectory::Mirosk(); }

tString tGGFtoTDSExportFilter::FilterName(unsigned)
{
    return exporter.Variant() == 1 ? tString(LoadStr(288)) : tString(LoadStr(287)) + " (*.cdg)";
}
tString tGGFtoTDSExportFilter::FilterDescription(unsigned) { return tString(LoadStr(exporter.Variant() == 1 ? 289 : 38)); }

namespace cdg_export {
void InstallGridRows()
{
    tSurveySeams& seams = tSurveySeams::Current();
    seams.exportRow[3] = [] { return std::unique_ptr<tFileFilter>(tCDGFileExportFilter::Create(1)); };
    seams.exportRow[4] = [] { return std::unique_ptr<tFileFilter>(tCDGFileExportFilter::Create(0)); };
    seams.exportRow[5] = [] { return std::unique_ptr<tFileFilter>(tGGFtoTDSExportFilter::Create(1)); };
}
const int g_gridRowsInstalled = (InstallGridRows(), 1);
}  // namespace cdg_export

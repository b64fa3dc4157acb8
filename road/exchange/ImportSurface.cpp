/*
 * Lists the triangulated surfaces of a folder, copies one into the project under a surface code,
 * and runs the form that offers this. A surface is a set of files sharing a three-character code,
 * found through its SPARM file. The form keeps the listed entries, looks up the typed name among
 * them on import, and takes the code of a project surface with that name or else a free one. Files
 * are copied under temporary names first and renamed afterwards. A displayed surface that is being
 * replaced is marked for reloading and its contours are switched off before the copy, then asked
 * for again through a posted message.
 */
#include "road/exchange/ImportSurface.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/Registry.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/SysUtils.h"
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/MessageBoxes.h"
#include "road/display/SurfaceManager.h"
#include "road/display/SurfaceParams.h"
#include "road/shell/PellamMain.h"
#include "road/shell/Project.h"
#include "road/shell/ShellForms.h"
#include "road/shell/UnitsConfig.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

// Copying goes through the stems in this order. They are in upper case, as FilesOfStem compares
// them with the upper-cased file name.
const char* const SurfaceFileStems[7] = {"SPARM", "COORD", "BKPTS", "TRIAN", "DSTRI", "SFTRI", "BLINE"};

namespace {

namespace fs = std::filesystem;

std::string Upper(std::string s)
{
    // The cast to unsigned char matters: toupper is undefined for the negative values that a plain
    // char can hold.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The folder's files whose name is the stem followed by three characters and no extension, in
// the order the folder lists them.
std::vector<std::string> FilesOfStem(const std::string& folder, const std::string& stem)
{
    std::vector<std::string> out;
    std::error_code ec;
    // Errors go to ec and end the loop, so a missing or unreadable folder gives an empty list
    // rather than an exception.
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // For "SPARM" a name must have 5 + 3 = 8 characters: "sparm012" fits, "SPARM.01" has the
        // length but is refused for its dot. The length test comes first and rules out shorter
        // names.
        if (name.size() == stem.size() + 3 && Upper(name.substr(0, stem.size())) == stem &&
            name.find('.') == std::string::npos && it->is_regular_file(ec))
            out.push_back(name);
    }
    return out;
}

std::string InFolder(const std::string& folder, const std::string& name)
{
    return ProjectFileNoCase(folder.empty() || folder.back() == '/' ? folder : folder + "/", name);
}

bool CopyOne(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << in.rdbuf();
    if (in.bad() || (in.fail() && !in.eof())) return false;
    // Closed explicitly, because buffered data may be written only now and a full disk would show
    // up here; the stream is tested after that.
    out.close();
    return static_cast<bool>(out) && !in.bad();
}

}  // namespace

int SurfaceCoordVersion(const std::string& folder, const std::string& code)
{
    std::ifstream in(InFolder(folder, "coord" + code), std::ios::binary);
    unsigned char record[33];
    // A file shorter than 33 bytes reads as version 0. ListSurfaces drops only version 4, so such
    // a surface is still listed.
    if (!in.read(reinterpret_cast<char*>(record), sizeof record)) return 0;
    if (record[0] != 0) return 0;
    // Low byte first, as a signed 16-bit number: bytes 4 and 0 give 4, bytes 255 and 255 give -1.
    return static_cast<std::int16_t>(record[1] | (record[2] << 8));
}

std::vector<TSurfaceListEntry> ListSurfaces(const std::string& folder)
{
    std::vector<TSurfaceListEntry> out;
    for (const std::string& file : FilesOfStem(folder, "SPARM")) {
        const std::string path = (fs::path(folder.empty() ? "." : folder) / file).string();
        TSurfaceListEntry e;
        e.Name = TIniFile(path).ReadString("Header", "SurfaceName", "").substr(0, 34);
        // FilesOfStem has ensured three characters after the stem, so "SPARM012" gives "012".
        e.Code = file.substr(file.size() - 3);
        if (e.Name.empty() || SurfaceCoordVersion(folder, e.Code) == 4) continue;
        out.push_back(e);
    }
    return out;
}

std::string NextFreeSurfaceCode(const std::string& folder)
{
    std::string code;
    return NewSurfaceSuffix(code, folder.empty() ? std::string("./") : folder) ? code : std::string();
}

// Searches only what ListSurfaces returns, so a surface it leaves out is not found. When several
// share the name, the first in the folder's order wins.
std::string FindSurfaceCode(const std::string& folder, const std::string& name)
{
    const std::string wanted = Upper(name);
    for (const TSurfaceListEntry& e : ListSurfaces(folder))
        if (Upper(e.Name) == wanted) return e.Code;
    return std::string();
}

bool CopySurfaceFiles(const std::string& fromFolder, const std::string& fromCode, const std::string& toFolder,
                      const std::string& toCode, std::string& failedFile)
{
    failedFile.clear();
    // One entry for each stem; present tells whether the source has that file, and so whether the
    // target is to be replaced or removed.
    struct Planned {
        std::string target, temp;
        bool present;
    };
    std::vector<Planned> plan;
    // May also run after some files were renamed: their temporary names are gone by then, and
    // removing a missing file is no error.
    auto removeTemps = [&] {
        std::error_code ec;
        for (const Planned& p : plan)
            if (p.present) fs::remove(p.temp, ec);
    };
    for (const char* stem : SurfaceFileStems) {
        const std::string source = InFolder(fromFolder, std::string(stem) + fromCode);
        const std::string target = InFolder(toFolder, std::string(stem) + toCode);
        // The temporary file lies next to its target, so the later rename stays within one folder
        // and need not move data between disks.
        Planned p{target, target + ".tmp~", false};
        std::error_code ec;
        if (fs::exists(source, ec)) {
            p.present = true;
            // Entered in the plan before the copy starts, so a half-written temporary file is also
            // cleared away when the copy fails.
            plan.push_back(p);
            if (!CopyOne(source, p.temp)) {
                failedFile = source;
                removeTemps();
                return false;
            }
        } else {
            plan.push_back(p);
        }
    }
    // Reached only when every existing source file has its temporary copy; up to here no target
    // file has been changed.
    for (const Planned& p : plan) {
        std::error_code ec;
        if (p.present) {
            fs::rename(p.temp, p.target, ec);
            if (ec) {
                // At this stage failedFile names the target that could not be replaced, not a
                // source file.
                failedFile = p.target;
                removeTemps();
                return false;
            }
        } else {
            fs::remove(p.target, ec);
        }
    }
    return true;
}

// ---- the filter and its form ----------------------------------------------------------------------

namespace {

enum : unsigned {
    txSurfaceCaption = 20552, txSurfaceDescription = 23051, txSurfaceOverwrite = 20553, txSurfaceFormCaption = 21325,
    txSurfaceAvailable = 21749, txSurfaceFolderButton = 22964, txSurfaceClose = 21323, txSurfaceImport = 21324, txSurfaceCopyFailed = 58050
};

const TImportFilterRegistration importSurfaceRegistration("TImportSurface", [] {
    return std::unique_ptr<TImportBase>(new TImportSurface);
});

const char* const kLastSurfaceDir = "LastImportSurfaceDir";

// Accepts either slash as an ending and leaves an empty folder empty, so that it does not turn
// into the root "/".
std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
}

// A missing key and a missing value both give an empty string, which FormShow takes as no folder
// remembered.
std::string ReadProgramString(const char* name)
{
    TSeeThruRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    std::string value;
    if (reg.OpenKeyReadOnlySeeThru(VesqorProductKey)) {
        if (reg.ValueExistsSeeThru(name)) value = reg.ReadStringSeeThru(name);
        reg.CloseKeys();
    }
    return value;
}

void WriteProgramString(const char* name, const std::string& value)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (reg.OpenKey(VesqorProductKey, true)) {
        reg.WriteString(name, value);
        reg.CloseKey();
    }
}

// The same folder, ignoring case and the trailing separator.
bool SameFolder(const std::string& a, const std::string& b)
{
    auto norm = [](std::string s) {
        std::error_code ec;
        // Resolves relative parts and links even when the end of the path does not exist, so
        // "/a/b/../c" and "/a/c" compare equal. If that fails, the text itself is compared.
        const fs::path p = fs::weakly_canonical(fs::path(s.empty() ? "." : s), ec);
        std::string out = ec ? s : p.string();
        while (out.size() > 1 && (out.back() == '/' || out.back() == '\\')) out.pop_back();
        return Upper(out);
    };
    return norm(a) == norm(b);
}

TSurfaceManager* ProgramSurfaceManager()
{
    // Null when there is no plan or its manager is of another type, so callers must test the
    // result.
    TDQM* plan = ProgramModels().Plan;
    return plan ? dynamic_cast<TSurfaceManager*>(plan->FSurfaceManager.get()) : nullptr;
}

}  // namespace

std::string SurfaceImportProjectFolder()
{
    // The open project's road data folder, where the terrain model link writes its surfaces and the
    // road's natural sections and the plan read them.
    const std::string road = GetProjectDir();
    // The road folder comes first, then the open project's data folder, and the current job folder
    // when neither is known.
    if (!road.empty()) return WithSeparator(road);
    TProject* project = CurrentProject();
    return WithSeparator(project && !project->DataDir.empty() ? project->DataDir : GetCurrentJobDir());
}

void TImportSurface::GetCaption(std::string& caption) { caption = LoadLangString(txSurfaceCaption); }
void TImportSurface::GetDescription(std::string& description) { description = LoadLangString(txSurfaceDescription); }

bool TImportSurface::Execute(std::string&)
{
    TImportSurfaceForm form(nullptr);
    // The form sets mrOk only at the end of an import that went through, so closing it or
    // declining the overwrite gives false.
    return form.ShowModal() == mrOk;
}

TImportSurfaceForm::TImportSurfaceForm(TComponent* owner) : TPellamForm(owner)
{
    SetName("ImportSurfaceForm");
    SetCaption(LoadLangString(txSurfaceFormCaption));
    BorderStyle = bsDialog;
    BorderIcons = biSystemMenu | biHelp;
    SetClientWidth(360);
    SetClientHeight(250);
    ResLabel1 = MakeControl<TLabel>(this, this, "ResLabel1", 8, 8, 200, 16, LoadLangString(txSurfaceAvailable));
    SurfaceName = MakeControl<TComboBox>(this, this, "SurfaceName", 8, 28, 250, 170);
    // The simple style shows the list together with an edit field, so the text may be one that is
    // not in the list; ImportButtonClick looks it up for that reason.
    SurfaceName->Style = csSimple;
    DirectoryDisplay = MakeControl<TEdit>(this, this, "DirectoryDisplay", 8, 214, 250, 22);
    DirectoryDisplay->SetEnabled(false);
    DirectoryButton = MakeControl<TButton>(this, this, "DirectoryButton", 270, 212, 80, 25, LoadLangString(txSurfaceFolderButton));
    DirectoryButton->OnClick = [this](TObject*) { DirectoryButtonClick(); };
    ImportButton = MakeControl<TButton>(this, this, "ImportButton", 270, 28, 80, 25, LoadLangString(txSurfaceImport));
    ImportButton->Default = true;
    ImportButton->OnClick = [this](TObject*) { ImportButtonClick(); };
    CloseButton = MakeControl<TButton>(this, this, "CloseButton", 270, 60, 80, 25, LoadLangString(txSurfaceClose));
    CloseButton->Cancel = true;
    // The modal result closes the form by itself, so this button needs no click handler.
    CloseButton->ModalResult = mrCancel;
    BrowseFolder = new TBrowseFolder(this);
    BrowseFolder->SetName("BrowseFolder");
    // The button's text doubles as the browser's title, where its hotkey mark would be out of
    // place.
    BrowseFolder->Title = StripHotkey(LoadLangString(txSurfaceFolderButton));
    OnShow = [this](TObject*) { FormShow(); };
}

void TImportSurfaceForm::ListSurfaceNames(const std::string& folder)
{
    SurfaceName->Items.Clear();
    // The entries are kept in the same order as the box, since the box holds names only and the
    // import needs the code as well.
    Surfaces = ListSurfaces(folder);
    for (const TSurfaceListEntry& e : Surfaces) SurfaceName->Items.Add(e.Name);
}

void TImportSurfaceForm::FormShow()
{
    SetActiveControl(SurfaceName);
    std::string folder = ReadProgramString(kLastSurfaceDir);
    // The first use has no remembered folder and starts in the current job folder.
    if (folder.empty()) folder = GetCurrentJobDir();
    Folder = WithSeparator(folder);
    DirectoryDisplay->SetText(Folder);
    // The browser starts on the folder; the job folder without its trailing separator.
    BrowseFolder->Directory = Folder;
    if (Folder == WithSeparator(GetCurrentJobDir()) && Folder.size() > 1) BrowseFolder->Directory.pop_back();
    ListSurfaceNames(Folder);
}

void TImportSurfaceForm::DirectoryButtonClick()
{
    if (!BrowseFolder->Execute()) return;
    Folder = WithSeparator(BrowseFolder->Directory);
    ListSurfaceNames(Folder);
    // Remembered as soon as it is chosen, so the next showing starts there even if nothing is
    // imported.
    WriteProgramString(kLastSurfaceDir, Folder);
    DirectoryDisplay->SetText(Folder);
    SetActiveControl(SurfaceName);
}

void TImportSurfaceForm::ImportButtonClick()
{
    const std::string typed = SurfaceName->Text();
    // The name must match exactly, case included; otherwise the press does nothing and the form
    // stays open.
    const auto chosen = std::find_if(Surfaces.begin(), Surfaces.end(),
                                     [&](const TSurfaceListEntry& e) { return e.Name == typed; });
    if (chosen == Surfaces.end()) return;
    const std::string project = SurfaceImportProjectFolder();
    const bool otherFolder = !SameFolder(Folder, project);
    // Here case is ignored, so importing "Ground" takes over the code of a project surface named
    // "GROUND".
    std::string target = FindSurfaceCode(project, chosen->Name);
    bool showAgain = false;
    if (!target.empty()) {
        // The question is asked only when files are to be overwritten. With the project's own
        // folder chosen nothing is copied, and the import comes down to a reload.
        if (otherFolder && !ConfirmOKCancel(LoadLangString(txSurfaceOverwrite))) {
            SetModalResult(mrCancel);
            return;
        }
        TSurfaceManager* surfaces = ProgramSurfaceManager();
        if (surfaces && Upper(surfaces->SurfaceCode) == Upper(target)) {
            // The displayed surface is about to change on disk, so the data held for it must be
            // read again.
            surfaces->Reload = true;
            if (surfaces->ContoursShown) {
                // Switched off and redrawn before the files are replaced, so the contours are off
                // the views during the copy; showAgain remembers to bring them back.
                surfaces->ContoursShown = false;
                if (VesqorSeams().RedrawAllDisplays) VesqorSeams().RedrawAllDisplays();
                if (TPellamMainForm* main = PellamMainForm()) main->UpdateViewTools();
                showAgain = true;
            }
        }
    } else {
        target = NextFreeSurfaceCode(project);
        // Every code taken: the user was told, nothing is imported over another surface.
        if (target.empty()) return;
    }
    if (otherFolder) {
        // The project's surface is replaced only when every file was copied; a failed copy leaves
        // it as it was and names the file.
        std::string failed;
        if (!CopySurfaceFiles(Folder, chosen->Code, project, target, failed)) {
            DQMShowError(FormatLangMessage(LoadLangString(txSurfaceCopyFailed), {failed}, false));
            return;
        }
        // The copied surface becomes the project's current one, and that is saved at once. An
        // import from the project's own folder leaves the current surface as it is.
        if (TProject* p = CurrentProject()) {
            p->Statdat.CurrentSurface = target;
            p->Statdat.Save(p->DataDir);
        }
    }
    SetModalResult(mrOk);
    if (showAgain) {
        AskedToShowAgain = true;
        // Posted rather than sent, so this handler returns first and the main form takes up the
        // message later from its queue.
        if (TPellamMainForm* main = PellamMainForm()) PostMessage(main->Handle(), WM_PELLAM_SURFACE, 0, 0);
    }
}

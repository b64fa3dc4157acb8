/*
 * Moves data by drag and drop in both directions between the main window and whatever is dragged
 * over it or receives its selection. Inbound, DragEnter fixes the answer for the whole drag, Drop
 * ends the feedback, and ProcessDrop sorts the data into records to paste, a project to open or
 * files to import. A file import is not run during the drop: the paths and the choice are posted
 * and come back through the importDroppedFiles hook. Outbound, Render makes a form on request and
 * records which one, and the source's destructor decides from that record whether the temporary
 * file stays.
 */
#include "desktop/exchange/tDragDrop.h"
#include "desktop/exchange/tExchangeSeams.h"

#include "framework/app/tDialog.h"
#include "framework/plan/tFileFilter.h"
#include "desktop/exchange/tClipboardCommands.h"
#include "desktop/exchange/tClipboardTexts.h"
#include "desktop/exchange/tDroppedFileImport.h"
#include "desktop/exchange/tTextFileExportFilter.h"
#include "desktop/project/tDocumentCommands.h"
#include "desktop/shell/tListbarPlugins.h"
#include "desktop/shell/tShellSeams.h"
#include "desktop/shell/StringUtils.h"
#include "desktop/shell/tTolvarApp.h"
#include "desktop/shell/tTolvarDoc.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/db/KodrinClient.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DropFiles.h"
#include "platform/win/WaitCursor.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace dragdrop {

UINT IDListFormat() { return CShellIDListData::Format(); }
// Windows returns the same number whenever the same format name is registered, so asking again on
// each call still matches what the drag source put up.
UINT DragImagesFormat() { return RegisterClipboardFormat("Trennic Drag Images"); }
UINT ObjectOffsetsFormat() { return RegisterClipboardFormat("Shell Object Offsets"); }
UINT FileGroupFormat() { return RegisterClipboardFormat("FileGroupDescriptor"); }

bool Offers(win::DataObject& data, UINT format) { return data.IsDataAvailable(format); }

std::string LastComponent(const std::string& path)
{
    // Trailing separators go first, or a folder path would end in an empty name. A lone separator
    // is kept. For example "C:/jobs\North/" is trimmed to "C:/jobs\North", cut at the slash to
    // "jobs\North", then at the backslash to "North".
    std::string trimmed = path;
    while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\'))
        trimmed.pop_back();
    // The name after the last separator (either kind, as paths from older settings use the other).
    CString name(trimmed.c_str());
    for (const char separator : {'/', '\\'})
        if (name.Find(separator) >= 0) name = StringAfterLast(name, separator, false);
    return std::string(name.GetString());
}

std::string FolderOf(const std::string& path)
{
    std::error_code error;
    // The error_code overload does not throw, so a path that cannot be examined counts as no
    // folder and gives its parent. A file "/jobs/North/a.x" thus gives "/jobs/North", and the
    // folder "/jobs/North" gives itself.
    if (std::filesystem::is_directory(path, error))
        return path;
    return std::filesystem::path(path).parent_path().string();
}

// Ties the wait cursor to a scope, so the early returns in Render also end it.
struct WaitCursor {
    WaitCursor() { win::beginWaitCursor(); }
    ~WaitCursor() { win::endWaitCursor(); }
};

} // namespace dragdrop

bool DroppedPaths(win::DataObject& data, CStringArray& paths)
{
    CShellIDListData list(data);
    // An offered item list decides the result alone: when reading it fails, CF_HDROP is not tried.
    if (list.IsOffered())
        return list.GetFilePaths(paths) != FALSE;
    CDropFilesData files(data);
    return files.IsOffered() && files.GetFileNames(paths) != FALSE;
}

// ---- drop target

tDropTarget::tDropTarget(CWnd* frame) : frame_(frame), window_(frame ? frame->GetSafeHwnd() : nullptr)
{
    // A null frame, or one without a window yet, leaves the target unregistered; the destructor
    // tests the same handle.
    if (window_)
        win::registerDropTarget(window_, this);
}

tDropTarget::~tDropTarget()
{
    // Another target may have been registered for the window since, and that one must not be
    // revoked from here.
    if (window_ && win::findDropTarget(window_) == this)
        win::revokeDropTarget(window_);
    EndFeedback();
}

void tDropTarget::EndFeedback()
{
    // The images draw on the DC, so they have to end before it is released.
    images_.End();
    dragDc_.reset();
}

bool tDropTarget::CanAcceptDrop(win::DataObject& data)
{
    // A disabled frame or a semi-modal dialog means other input is pending, so nothing is
    // accepted, not even project data.
    if (tSemiModality::IsSemiModal() || (frame_ && !frame_->IsWindowEnabled()))
        return false;
    const bool offered = dragdrop::Offers(data, CF_HDROP) || dragdrop::Offers(data, dragdrop::IDListFormat());
    // Without an open document there is nothing to import into, so the paths are read already at
    // this stage and one project among them is enough to accept the drop. If the paths cannot be
    // read, the list stays empty and the answer is no.
    if (offered && !tTolvarDoc::TheDocument()) {
        CStringArray paths;
        DroppedPaths(data, paths);
        for (int i = 0; i < paths.GetSize(); ++i)
            if (tOSDirectory::IsProject(tString(paths[i])))
                return true;
        return false;
    }
    // Project data is taken by itself too: the file form that the drag source also offers needs
    // the survey library's data collector export, which may be missing.
    return offered || (tTolvarDoc::TheDocument() && dragdrop::Offers(data, clipboard_commands::DataFormat()));
}

DWORD tDropTarget::DragEnter(HWND window, win::DataObject& data, DWORD keyState, POINT point)
{
    keyState_ = keyState;
    // Decided once per drag: DragOver only repeats effect_, so the data is not examined again on
    // each pointer move.
    effect_ = CanAcceptDrop(data) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    // The outlines of the dragged items follow the pointer.
    EndFeedback();
    // Copies a format's bytes, or gives nothing when the format is absent. The pointers set in
    // formats below refer to these local copies and are valid only until this method returns.
    auto bytesOf = [&data](UINT format) -> std::optional<std::vector<std::uint8_t>> {
        const auto block = data.GetData(format);
        if (!block) return std::nullopt;
        return std::vector<std::uint8_t>(block->begin(), block->end());
    };
    const auto images = bytesOf(dragdrop::DragImagesFormat());
    const auto list = bytesOf(dragdrop::IDListFormat());
    const auto group = bytesOf(dragdrop::FileGroupFormat());
    const auto files = bytesOf(CF_HDROP);
    const auto offsets = bytesOf(dragdrop::ObjectOffsetsFormat());
    shell_drop::tDragFormats formats;
    formats.dragImages = images ? &*images : nullptr;
    formats.idList = list ? &*list : nullptr;
    formats.fileGroup = group ? &*group : nullptr;
    formats.droppedFiles = files ? &*files : nullptr;
    formats.objectOffsets = offsets ? &*offsets : nullptr;
    if (frame_) {
        dragDc_ = std::make_unique<CClientDC>(frame_);
        images_.Begin(formats, dragDc_.get(), frame_);
    }
    // Puts the new outlines at the entry point at once and answers with the effect just chosen.
    return DragOver(window, keyState, point);
}

DWORD tDropTarget::DragOver(HWND, DWORD, POINT point)
{
    images_.Move(point);
    return effect_;
}

void tDropTarget::DragLeave(HWND)
{
    keyState_ = 0;
    effect_ = DROPEFFECT_NONE;
    EndFeedback();
}

bool tDropTarget::Drop(HWND window, win::DataObject& data, DWORD effect, POINT point)
{
    // DragLeave clears keyState_, so the value is taken first. It dates from drag enter, when the
    // dragging button was still down; by the time of the drop that button has been released.
    const DWORD keyState = keyState_;
    DragLeave(window);
    if (effect != DROPEFFECT_COPY)
        return false;
    return ProcessDrop(data, point, (keyState & MK_RBUTTON) != 0);
}

UINT tDropTarget::ChooseFromMenu(CMenu& menu, POINT point)
{
    return static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, point.x, point.y, frame_));
}

bool tDropTarget::ProcessDrop(win::DataObject& data, POINT point, bool rightButton)
{
    // The point arrives in client coordinates, while the popup menu needs screen coordinates.
    if (frame_)
        frame_->ClientToScreen(&point);
    tTolvarDoc* document = tTolvarDoc::TheDocument();
    const UINT privateFormat = clipboard_commands::DataFormat();
    if (document && dragdrop::Offers(data, privateFormat)) {
        // A left-button drop pastes without asking, as if the first menu command had been chosen.
        UINT command = kFirstCommand;
        if (rightButton) {
            CMenu menu;
            if (!menu.CreatePopupMenu())
                return false;
            menu.AppendMenu(MF_STRING, kFirstCommand, clipboard_texts::Text(clipboard_texts::kDropPaste));
            menu.AppendMenu(MF_SEPARATOR);
            menu.AppendMenu(MF_STRING, kCancelPaste, clipboard_texts::Text(clipboard_texts::kDropCancel));
            command = ChooseFromMenu(menu, point);
        }
        // Covers both Cancel (5504) and a dismissed menu, which answers 0.
        if (command != kFirstCommand)
            return false;
        const std::optional<std::string> block = data.GetData(privateFormat);
        tSelectionSet pasted;
        if (!block || !clipboard_commands::PasteBlock(block->data(), block->size(), pasted))
            return false;
        // The pasted records become the current selection only after the paste has succeeded.
        tTolvarApp::Client()->TheSelectionSet(pasted, 0);
        return true;
    }
    if (!dragdrop::Offers(data, CF_HDROP) && !dragdrop::Offers(data, dragdrop::IDListFormat()))
        return false;

    CStringArray read;
    DroppedPaths(data, read);
    std::vector<std::string> files;
    std::string project;
    // Stays empty without a document; the test below checks document first, so the empty text is
    // not compared with a folder.
    const std::string open = document ? std::string(document->ProjectFolder().GetString()) : std::string();
    for (int i = 0; i < read.GetSize(); ++i) {
        const std::string path = read[i].GetString();
        if (!tOSDirectory::IsProject(tString(path.c_str()))) {
            files.push_back(path);
            continue;
        }
        // Only the first project counts. Further ones are skipped and do not end up among the
        // files to import.
        if (!project.empty())
            continue;
        const std::string folder = dragdrop::FolderOf(path);
        // The open project itself is only taken off the list.
        if (!document || folder != open)
            project = folder;
    }
    bool showMenu = rightButton;
    // For a project the button no longer matters: with a document open the user is asked,
    // otherwise the project opens directly, even after a right-button drop.
    if (!project.empty())
        showMenu = document != nullptr;
    std::unique_ptr<tDroppedFileImport> choices;
    // Matching files against the import filters is needed only when no project was found; a
    // project takes precedence and files dropped along with it are left alone.
    if (!files.empty() && project.empty()) {
        choices = std::make_unique<tDroppedFileImport>(files);
        if (!choices->Unique())
            showMenu = true;
    }
    // -2 opens the project, -1 imports automatically, k >= 0 imports with the k-th candidate.
    int choice = project.empty() ? -1 : -2;
    if (showMenu && (!files.empty() || !project.empty())) {
        CMenu menu;
        if (!menu.CreatePopupMenu())
            return false;
        std::vector<int> meaning;
        // Command numbers run on from kFirstCommand and meaning holds the choice for each. With a
        // clear best match and two candidates, 5503 is automatic (-1), 5504 and 5505 are
        // candidates 0 and 1, and 5506 is Cancel. Command 5505 then reads meaning[2], which is 1.
        // Separators take no number.
        const auto item = [&](const tString& text, int what) {
            menu.AppendMenu(MF_STRING, kFirstCommand + static_cast<UINT>(meaning.size()), text);
            meaning.push_back(what);
        };
        if (!project.empty()) {
            tString text = clipboard_texts::Text(clipboard_texts::kDropOpenProject);
            text = text.Replace("%1", dragdrop::LastComponent(project).c_str());
            item(text, -2);
            menu.AppendMenu(MF_SEPARATOR);
        } else {
            if (choices->Unique()) {
                item(clipboard_texts::Text(clipboard_texts::kDropImportAutomatically), -1);
                menu.AppendMenu(MF_SEPARATOR);
            }
            const auto& candidates = choices->Candidates();
            for (std::size_t k = 0; k < candidates.size(); ++k)
                item(candidates[k].filter->FilterName(candidates[k].index), static_cast<int>(k));
            menu.AppendMenu(MF_SEPARATOR);
        }
        // Taken after the last item was added, so Cancel is one past the end of meaning and the
        // range test below keeps the lookup within bounds.
        const UINT cancel = kFirstCommand + static_cast<UINT>(meaning.size());
        menu.AppendMenu(MF_STRING, cancel, clipboard_texts::Text(clipboard_texts::kDropCancel));
        const UINT command = ChooseFromMenu(menu, point);
        if (command < kFirstCommand || command >= cancel)
            return false;
        choice = meaning[command - kFirstCommand];
    }
    if (choice == -2) {
        CWinApp* app = AfxGetApp();
        return app && app->OpenDocumentFile(project.c_str()) != nullptr;
    }
    // Reached with an empty list when the drop held nothing but the open project, or when no paths
    // could be read.
    if (files.empty())
        return false;
    auto posted = std::make_unique<CStringArray>();
    // The posted choice is a position in the candidate list. The receiving side builds a new
    // tDroppedFileImport from these paths, so files and their matching must give the same
    // candidate order there, or the number would mean another filter.
    for (const std::string& f : files)
        posted->Add(CString(f.c_str()));
    return tDroppedFilesPost::Post(window_, std::move(posted), choice);
}

// ---- drag source

tDragDataSource::tDragDataSource()
{
    // Only the format numbers are offered here; the bytes are made when the renderer is called.
    // The renderer captures this, so the object must stay where it is for as long as data can be
    // asked for.
    DelayRender(clipboard_commands::DataFormat());
    DelayRender(CF_TEXT);
    DelayRender(CF_HDROP);
    SetRenderer([this](UINT format, std::string& bytes) { return Render(format, bytes); });
}

tDragDataSource::~tDragDataSource()
{
    // A target that received the file list has only the path and may read the file after the drag,
    // so the file stays if that was the last form rendered. In the other cases it is deleted.
    if (rendered_ != 1 && !fileName_.empty())
        tOSFile::Delete(tString(fileName_.c_str()));
}

bool tDragDataSource::Render(UINT format, std::string& bytes)
{
    KodrinMasterClient* client = tTolvarApp::Client();
    tSelectionSet* current = client ? client->TheSelectionSet() : nullptr;
    const std::string temp = std::filesystem::temp_directory_path().string();
    if (format == CF_HDROP && current) {
        // The export runs once per drag source; later requests for the file list reuse the same
        // file. The name is stored only after a successful export, so a failed one is tried again
        // on the next request.
        if (fileName_.empty()) {
            // A data collector file named after the project's folder, in the temporary folder.
            tString name((temp + "/" + dragdrop::LastComponent(client->ProjectDirectory().GetString()) + ".dc").c_str());
            tOSFile::GetUniqueName(name);
            dragdrop::WaitCursor wait;
            // The survey library's data collector export, through the exchange's entry for it
            // (none installed: the file form is not available).
            const std::unique_ptr<tFileExportFilter> exporter(CreateDCFileExportFilter());
            tExportOptions selected;
            selected.m_nSelectedOnly = 1;
            if (!exporter || !exporter->ExportFile(0, name, &selected)) {
                rendered_ = 0;
                return false;
            }
            fileName_ = name.GetString();
        }
        // The point in the block is fixed at 0,0 and the list holds this one file.
        const std::vector<unsigned char> block = win::dropFilesBytes({fileName_}, POINT{0, 0});
        bytes.assign(block.begin(), block.end());
        rendered_ = 1;
        return true;
    }
    if (format == CF_TEXT && current) {
        dragdrop::WaitCursor wait;
        tString name((temp + "/temp-text-file").c_str());
        tOSFile::GetUniqueName(name);
        // Stays 0 when the user has no ASCII export format, and the request is then refused below.
        int exported = 0;
        {
            // The filter lives in its own block, so it is destroyed before the file it wrote is
            // read back.
            tTextFileExportFilter filter(3, nullptr, tString());
            if (filter.FilterCount() > 0) {
                if (filter.HasOptionsDlg(0))
                    filter.DoOptionsDlg(0, 0);
                tExportOptions selected;
                selected.m_nSelectedOnly = 1;
                exported = filter.ExportFile(0, name, &selected);
            }
        }
        std::string text;
        if (exported) {
            std::ifstream in(name.GetString(), std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        // Deleted whether or not the export worked; the text is already in memory.
        tOSFile::Delete(name);
        // Text mode: CR LF becomes LF; two NULs end the text.
        std::string lf;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
                lf += text[i];
        // An export that produced no characters is refused, so the target does not receive an
        // empty text.
        if (!exported || lf.empty()) {
            rendered_ = 0;
            return false;
        }
        // For example the four characters A, CR, LF, B become A, LF, B and two NULs, five bytes in
        // all. A CR without a following LF is kept.
        bytes = lf + std::string(2, '\0');
        rendered_ = 2;
        return true;
    }
    if (format == clipboard_commands::DataFormat() && current) {
        dragdrop::WaitCursor wait;
        bytes = clipboard_commands::SelectionBlock(tSelectionSet(*current));
        // A project whose coordinate system cannot be read gives no copy of its records.
        if (bytes.empty()) {
            rendered_ = 0;
            return false;
        }
        rendered_ = 3;
        return true;
    }
    // Reached for a format not handled above and for a request without a current selection.
    rendered_ = 0;
    return false;
}

void StartSelectionDrag()
{
    // The source lives only for this call; its destruction on return settles whether the exported
    // file is kept.
    tDragDataSource source;
    win::doDragDrop(source, DROPEFFECT_COPY);
}

void InstallDragAndDrop()
{
    tFrameDropping& dropping = tFrameDropping::Current();
    dropping.makeDropTarget = [](CWnd* frame) -> std::unique_ptr<win::DropTarget> { return std::make_unique<tDropTarget>(frame); };
    // Receives what ProcessDrop posted. The entry is -1 for automatic import or a candidate
    // position, and the result is not passed on.
    dropping.importDroppedFiles = [](const CStringArray& paths, int entry) {
        std::vector<std::string> files;
        for (int i = 0; i < paths.GetSize(); ++i)
            files.push_back(paths[i].GetString());
        tDroppedFileImport(files).ImportDroppedFiles(entry);
    };
    // The same import for the list bar, which does get the outcome, as 1 or 0.
    SetDroppedFileImporter([](const tArrayOfStrings& files, int entry) {
        std::vector<std::string> list;
        for (int i = 0; i < files.GetSize(); ++i)
            list.push_back(files[i].GetString());
        return tDroppedFileImport(list).ImportDroppedFiles(entry) ? 1 : 0;
    });
    tDocumentDialogs::Current().startSelectionDrag = &StartSelectionDrag;
}

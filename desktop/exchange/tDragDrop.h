#pragma once
// Dropping on the main window and dragging the selection out.
//
// tDropTarget is the main frame's drop target: project data of another window or instance of the
// application (the private clipboard format) is pasted and selected; dropped projects are opened;
// dropped files are imported through the dropped-file import, later, by the frame's handler of
// "Lumaric_Drag'n'DropMessage_DroppedFiles" to which the drop posts the paths and the chosen entry.
// A right-button drop, a choice that is not clear, or a project while another is open asks with a
// menu (commands 5503 upward, cancel last).
//
// tDragDataSource offers the current selection in three forms, each made only when a drop target
// asks for it: project data (the clipboard block), CF_TEXT (the user's first ASCII export format)
// and CF_HDROP (a data collector file in the temporary folder).
#include "desktop/shell/ShellDropData.h"
#include "platform/mfc/Collections.h"
#include "platform/win/DataObject.h"

#include <functional>
#include <memory>
#include <string>

class CClientDC;
class CMenu;
class CWnd;
class tFileFilter;

class tDropTarget : public win::DropTarget {
public:
    // Registers itself for the frame's window.
    explicit tDropTarget(CWnd* frame);
    ~tDropTarget() override;
    tDropTarget(const tDropTarget&) = delete;
    tDropTarget& operator=(const tDropTarget&) = delete;

    DWORD DragEnter(HWND window, win::DataObject& data, DWORD keyState, POINT point) override;
    DWORD DragOver(HWND window, DWORD keyState, POINT point) override;
    void DragLeave(HWND window) override;
    bool Drop(HWND window, win::DataObject& data, DWORD effect, POINT point) override;

    bool CanAcceptDrop(win::DataObject& data);
    bool ProcessDrop(win::DataObject& data, POINT point, bool rightButton);

    static constexpr UINT kFirstCommand = 5503;
    static constexpr UINT kCancelPaste = 5504;

protected:
    // Shows the menu at the point (screen) and answers the chosen command, 0 when dismissed.
    virtual UINT ChooseFromMenu(CMenu& menu, POINT point);
    // The feedback of the drag under way (its outlines, or the single item's icon).
    const CDragImages& DragFeedback() const { return images_; }

private:
    // Ends the feedback and gives up the frame's DC it draws on.
    void EndFeedback();

    CWnd* frame_;
    HWND window_ = nullptr;
    DWORD keyState_ = 0;
    // The frame's DC the feedback draws on, from drag enter to drag leave.
    std::unique_ptr<CClientDC> dragDc_;
    CDragImages images_;
    DWORD effect_ = DROPEFFECT_NONE;
};

// The dropped paths of the data: the shell's item list when offered, else CF_HDROP.
bool DroppedPaths(win::DataObject& data, CStringArray& paths);

class tDragDataSource : public win::DataObject {
public:
    tDragDataSource();
    ~tDragDataSource();
    tDragDataSource(const tDragDataSource&) = delete;
    tDragDataSource& operator=(const tDragDataSource&) = delete;

    // Renders one offered format; false when it cannot (the drop target is then told that the
    // format is not available).
    bool Render(UINT format, std::string& bytes);
    // The form rendered last: 0 none or refused, 1 file list, 2 text, 3 project data.
    int RenderedKind() const { return rendered_; }
    const std::string& FileName() const { return fileName_; }

private:
    std::string fileName_;
    int rendered_ = 0;
};

// The drag handler the document gives the data engine: drags the current selection.
void StartSelectionDrag();

// Fills the main frame's drop entries, the list bar's import of a file and the drag handler.
void InstallDragAndDrop();

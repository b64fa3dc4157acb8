#pragma once
// Data transfer objects for drag and drop (and for putting several formats on the clipboard at
// once), drop targets registered per window, and the drag service that runs a drag.
//
// A data object holds bytes per clipboard format; a format may be offered for rendering on
// request, in which case the object's renderer makes the bytes the first time they are asked for.
// A drag is run by the drag service the front end installs (Qt's drag and drop); without one,
// DoDragDrop answers DROPEFFECT_NONE at once, as a drag released where nothing accepts it.
// deliverDrop plays the drop target protocol (enter, over, then drop or leave) on a registered
// target, for the front end's drop events and for tests.
#include "platform/win/Cursor.h"
#include "platform/win/Messages.h"
#include "platform/win/WinUser.h"
#include "platform/win/wintypes.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

inline constexpr DWORD DROPEFFECT_NONE = 0;
inline constexpr DWORD DROPEFFECT_COPY = 1;
inline constexpr DWORD DROPEFFECT_MOVE = 2;
inline constexpr DWORD DROPEFFECT_LINK = 4;
inline constexpr DWORD DROPEFFECT_SCROLL = 0x80000000u;


namespace win {

class DataObject {
public:
    // Makes the bytes of a format offered for rendering; false when it cannot.
    using Renderer = std::function<bool(UINT format, std::string& bytes)>;

    void SetData(UINT format, std::string bytes);
    // Offers a format whose bytes the renderer makes when first asked for.
    void DelayRender(UINT format);
    void SetRenderer(Renderer renderer) { renderer_ = std::move(renderer); }
    bool IsDataAvailable(UINT format) const;
    // The bytes of a format (rendered now when offered for rendering); nullopt when the format is
    // absent or its rendering failed.
    std::optional<std::string> GetData(UINT format);
    std::vector<UINT> Formats() const;
    void Empty();

    // Puts every format on the clipboard (rendering the offered ones now). False when the
    // clipboard could not be opened or a format could not be rendered.
    bool SetClipboard();
    // A data object with a copy of everything on the clipboard; nullopt when it is busy.
    static std::optional<DataObject> FromClipboard();

private:
    struct Entry {
        UINT format = 0;
        bool rendered = false;
        std::string bytes;
    };
    std::vector<Entry> entries_;
    Renderer renderer_;
};

// A window's drop target: each call answers the effect it would take (DROPEFFECT_*); Drop
// answers whether the data was taken.
class DropTarget {
public:
    virtual ~DropTarget() = default;
    virtual DWORD DragEnter(HWND window, DataObject& data, DWORD keyState, POINT point) = 0;
    virtual DWORD DragOver(HWND window, DWORD keyState, POINT point) = 0;
    virtual void DragLeave(HWND window) = 0;
    virtual bool Drop(HWND window, DataObject& data, DWORD effect, POINT point) = 0;
};

// Registers a target for a window (the caller keeps it alive until revoked); false when the
// window has one already.
bool registerDropTarget(HWND window, DropTarget* target);
void revokeDropTarget(HWND window);
DropTarget* findDropTarget(HWND window);

// Runs enter, over and drop (or leave when the target refuses) on the window's target and
// answers the effect taken (limited to the allowed effects); DROPEFFECT_NONE when the window has
// no target or it refused.
DWORD deliverDrop(HWND window, DataObject& data, POINT point, DWORD keyState, DWORD allowedEffects);

// Runs a drag of the data with the effects allowed and answers the effect taken.
class DragService {
public:
    virtual ~DragService() = default;
    virtual DWORD DoDragDrop(DataObject& data, DWORD allowedEffects) = 0;
    // A drag that shows the copy cursor while a copy would be taken and the move cursor while a
    // move would (null: the default one), the default cursors otherwise. A service that has no
    // cursors of its own runs the plain drag.
    virtual DWORD DoDragDropWithCursors(DataObject& data, DWORD allowedEffects, HCURSOR copyCursor, HCURSOR moveCursor)
    {
        (void)copyCursor;
        (void)moveCursor;
        return DoDragDrop(data, allowedEffects);
    }
};

// Installs a drag service (null: none) and answers the one it replaces.
DragService* setDragService(DragService* service);
DWORD doDragDrop(DataObject& data, DWORD allowedEffects);
// The same with the cursors of the copy and the move effects (DragService::DoDragDropWithCursors).
DWORD doDragDrop(DataObject& data, DWORD allowedEffects, HCURSOR copyCursor, HCURSOR moveCursor);

} // namespace win

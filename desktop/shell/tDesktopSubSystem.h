#pragma once
// The desktop application's own subsystem object, first in the store: its command target carries
// the application's selection commands and the style and layer creation requests; it asks the road
// link program before the project closes, and holds the data engine client of the application's
// own dialogs.
//
// The filters (ASCII and plug-in import and export) and the project option pages it contributes
// come with data exchange and project management.
#include "engine/base/tString.h"
#include "engine/base/tSubSystem.h"
#include "platform/mfc/CmdTarget.h"

#include <cstdint>
#include <memory>

class CCmdUI;
class KodrinClient;

// A request for a new style or layer: the identifier the handler fills, the name, and whether the
// user defines the entry in a dialog (nonzero) or it is made at once.
struct tCreationRequest {
    std::int32_t id = 0;
    tString name;
    std::int32_t ask = 0;
};

class tDesktopAddIn : public CCmdTarget {
public:
    // Selection commands: clear the selection, select the flagged records, select a recently used
    // selection set entry (33005 to 33014).
    void OnClearSelection();
    void OnSelectFlagged();
    void OnRecentSelection(UINT id);
    void OnUpdateRecentSelection(CCmdUI* ui);

    // Creation requests 2269 (point style), 2270 (line style), 2271 (text style), 2272 (layer).
    // Without the ask flag the entry is made at once under the name, as one undoable step: a style
    // is a copy of the style of that kind of the layer with handle 0. The result is 1 when an entry
    // was made; answers true (handled) in every case.
    bool OnCreationRequest(UINT code, tCreationRequest& request, LRESULT* result);

protected:
    DECLARE_MESSAGE_MAP()
};

class tDesktopSubSystem : public tSubSystem {
public:
    tDesktopSubSystem();
    ~tDesktopSubSystem() override;

    // The client of the single instance (it exists from start-up to exit).
    static KodrinClient* Client();
    // The road link program, when it runs and answers, may refuse (text 187); it is never started
    // for this question.
    int CanCloseProject() override;

private:
    std::unique_ptr<KodrinClient> client_;
};

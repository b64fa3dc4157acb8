#include "cad/shell/CADMessages.h"

#include "platform/win/Messages.h"

namespace cad_messages {

namespace {

struct Registered {
    UINT getMasterView = RegisterWindowMessage("Lumaric GetMasterView");
    UINT getViewOptions = RegisterWindowMessage("Lumaric GetViewOptions");
    UINT getFCListPtr = RegisterWindowMessage("Lumaric GetFCListPtr");
    UINT getOVVersion = RegisterWindowMessage("Lumaric GetOVVersion");
    UINT selectFCFile = RegisterWindowMessage("Lumaric SelectFCFile");
    UINT autoFeatureCodeEvent = RegisterWindowMessage("Lumaric_AutoFeatureCodeEvent");
    UINT quastelTodoProcessor = RegisterWindowMessage("Lumaric Quastel TODO processor");
    UINT projectionOriginUpdater = RegisterWindowMessage("Lumaric_ProjectionOriginUpdater");
    UINT toolBarRepaint = RegisterWindowMessage("CToolBarEx Repaint");
    UINT observationLineworkUpdater = RegisterWindowMessage("Lumaric_ObservationLineworkUpdater");
};

const Registered& registered()
{
    static const Registered messages;
    return messages;
}

// Registers the family when the library loads.
[[maybe_unused]] const Registered& cadMessagesAtLoad = registered();

} // namespace

UINT GetMasterView() { return registered().getMasterView; }
UINT GetViewOptions() { return registered().getViewOptions; }
UINT GetFCListPtr() { return registered().getFCListPtr; }
UINT GetOVVersion() { return registered().getOVVersion; }
UINT SelectFCFile() { return registered().selectFCFile; }
UINT AutoFeatureCodeEvent() { return registered().autoFeatureCodeEvent; }
UINT QuastelTodoProcessor() { return registered().quastelTodoProcessor; }
UINT ProjectionOriginUpdater() { return registered().projectionOriginUpdater; }
UINT ToolBarRepaint() { return registered().toolBarRepaint; }
UINT ObservationLineworkUpdater() { return registered().observationLineworkUpdater; }

} // namespace cad_messages

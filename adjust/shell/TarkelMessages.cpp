#include "adjust/shell/TarkelMessages.h"

#include "platform/win/Messages.h"

namespace tarkel_messages {

namespace {

struct Registered {
    UINT projectionOriginUpdater = RegisterWindowMessage("Lumaric_ProjectionOriginUpdater");
    UINT getMasterView = RegisterWindowMessage("Lumaric GetMasterView");
    UINT getViewOptions = RegisterWindowMessage("Lumaric GetViewOptions");
    UINT getFCListPtr = RegisterWindowMessage("Lumaric GetFCListPtr");
    UINT getOVVersion = RegisterWindowMessage("Lumaric GetOVVersion");
    UINT selectFCFile = RegisterWindowMessage("Lumaric SelectFCFile");
    UINT autoFeatureCodeEvent = RegisterWindowMessage("Lumaric_AutoFeatureCodeEvent");
    UINT quastelXor = RegisterWindowMessage("COREQUASTEL_XOR");
    UINT quastelPort = RegisterWindowMessage("COREQUASTEL_PORT");
    UINT quastelZoom = RegisterWindowMessage("COREQUASTEL_ZOOM");
};

const Registered& registered()
{
    static const Registered messages;
    return messages;
}

// Registers the family when the library loads.
[[maybe_unused]] const Registered& tarkelMessagesAtLoad = registered();

} // namespace

UINT ProjectionOriginUpdater() { return registered().projectionOriginUpdater; }
UINT GetMasterView() { return registered().getMasterView; }
UINT GetViewOptions() { return registered().getViewOptions; }
UINT GetFCListPtr() { return registered().getFCListPtr; }
UINT GetOVVersion() { return registered().getOVVersion; }
UINT SelectFCFile() { return registered().selectFCFile; }
UINT AutoFeatureCodeEvent() { return registered().autoFeatureCodeEvent; }
UINT QuastelXor() { return registered().quastelXor; }
UINT QuastelPort() { return registered().quastelPort; }
UINT QuastelZoom() { return registered().quastelZoom; }

} // namespace tarkel_messages

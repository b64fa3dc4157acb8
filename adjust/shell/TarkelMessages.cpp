// The registered window messages the suite's libraries share, registered when the network
// adjustment library loads. The library neither sends nor handles them.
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

} // namespace tarkel_messages

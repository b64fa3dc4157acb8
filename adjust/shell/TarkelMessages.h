#pragma once
// The registered window messages the suite's libraries share, registered when the network
// adjustment library loads. The library neither sends nor handles them; each call answers the
// process-wide number of its name.
#include "platform/win/wintypes.h"

namespace tarkel_messages {

UINT ProjectionOriginUpdater();  // "Lumaric_ProjectionOriginUpdater"
UINT GetMasterView();            // "Lumaric GetMasterView"
UINT GetViewOptions();           // "Lumaric GetViewOptions"
UINT GetFCListPtr();             // "Lumaric GetFCListPtr"
UINT GetOVVersion();             // "Lumaric GetOVVersion"
UINT SelectFCFile();             // "Lumaric SelectFCFile"
UINT AutoFeatureCodeEvent();     // "Lumaric_AutoFeatureCodeEvent"
UINT QuastelXor();               // "COREQUASTEL_XOR"
UINT QuastelPort();              // "COREQUASTEL_PORT"
UINT QuastelZoom();              // "COREQUASTEL_ZOOM"

} // namespace tarkel_messages

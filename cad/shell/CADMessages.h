#pragma once
// The registered window messages of the CAD library. All of them are registered when the library
// loads; each call answers the process-wide number of its name.
#include "platform/win/wintypes.h"

namespace cad_messages {

UINT GetMasterView();            // "Lumaric GetMasterView"
UINT GetViewOptions();           // "Lumaric GetViewOptions"
UINT GetFCListPtr();             // "Lumaric GetFCListPtr"
UINT GetOVVersion();             // "Lumaric GetOVVersion"
UINT SelectFCFile();             // "Lumaric SelectFCFile"
UINT AutoFeatureCodeEvent();     // "Lumaric_AutoFeatureCodeEvent"
UINT QuastelTodoProcessor();     // "Lumaric Quastel TODO processor"
UINT ProjectionOriginUpdater();  // "Lumaric_ProjectionOriginUpdater"
UINT ToolBarRepaint();           // "CToolBarEx Repaint"
// Sent by a subsystem that has stored new observations (processed baselines) to have the
// observation line work drawn again as the survey data layers say.
UINT ObservationLineworkUpdater();  // "Lumaric_ObservationLineworkUpdater"

} // namespace cad_messages

#pragma once
// The registered window messages of the survey library. All of them are registered when the
// library loads; each call answers the process-wide number of its name.
#include "platform/win/wintypes.h"

namespace survey_messages {

UINT GetMasterView();            // "Lumaric GetMasterView"
UINT GetViewOptions();           // "Lumaric GetViewOptions"
UINT GetFCListPtr();             // "Lumaric GetFCListPtr"
UINT GetOVVersion();             // "Lumaric GetOVVersion"
UINT SelectFCFile();             // "Lumaric SelectFCFile"
UINT AutoFeatureCodeEvent();     // "Lumaric_AutoFeatureCodeEvent"
UINT ProjectionOriginUpdater();  // "Lumaric_ProjectionOriginUpdater"
UINT ToolBarRepaint();           // "CToolBarEx Repaint"
UINT DoFFI();                    // "Lumaric DoFFI"

} // namespace survey_messages

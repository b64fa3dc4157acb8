#pragma once
// The registered window messages of the desktop application's shared vocabulary. Each answers the
// process-wide number of its name (registered on first use).
#include "platform/win/wintypes.h"

namespace shell_messages {

UINT ListbarRun();            // "Lumaric_Listbar_msg_Run"
UINT ListbarStartFerrix();    // "Lumaric_Listbar_msg_StartFerrix"
UINT ListbarImportFile();     // "Lumaric_Listbar_msg_ImportFile"
UINT ListbarCustomAction();   // "ListBarCustomActionMessage"
UINT DroppedFiles();          // "Lumaric_Drag'n'DropMessage_DroppedFiles"
UINT RestoreWaitCursor();     // "VornaRestoreWaitCursor"
UINT StartRemoteSelect();     // "QVX_Start_Remote_Select_Entity"
UINT RemoteSelect();          // "QVX_Remote_Select_Entity"
UINT RemoteSelectMultiple();  // "QVX_Remote_Select_Multiple_Entity"
UINT EndRemoteSelect();       // "QVX_End_Remote_Select_Entity"
UINT ProjectionOriginUpdater();  // "Lumaric_ProjectionOriginUpdater"
UINT GetOVVersion();          // "Lumaric GetOVVersion"
UINT GetFCListPtr();          // "Lumaric GetFCListPtr"
UINT SelectFCFile();          // "Lumaric SelectFCFile"
UINT AutoFeatureCodeEvent();  // "Lumaric_AutoFeatureCodeEvent"
UINT QuastelTodoProcessor();  // "Lumaric Quastel TODO processor"
UINT GetMasterView();         // "Lumaric GetMasterView"
UINT GetViewOptions();        // "Lumaric GetViewOptions"

} // namespace shell_messages

/*
 * Turns fixed strings into window message numbers through RegisterWindowMessage, one accessor per
 * string. The system gives the same number to each program that registers the same string, so the
 * spelling is what sender and receiver must share, and the number must not be stored beyond the
 * session.
 */
#include "desktop/shell/ShellMessages.h"

#include "platform/win/Messages.h"

namespace shell_messages {

// Defines one accessor. The static local registers on the first call and later calls return the
// kept number. As these are run-time values, they can't serve as case labels.
#define SHELL_MESSAGE(fn, name)                              \
    UINT fn()                                                \
    {                                                        \
        static const UINT id = RegisterWindowMessage(name);  \
        return id;                                           \
    }

SHELL_MESSAGE(ListbarRun, "Lumaric_Listbar_msg_Run")
SHELL_MESSAGE(ListbarStartFerrix, "Lumaric_Listbar_msg_StartFerrix")
SHELL_MESSAGE(ListbarImportFile, "Lumaric_Listbar_msg_ImportFile")
SHELL_MESSAGE(ListbarCustomAction, "ListBarCustomActionMessage")
SHELL_MESSAGE(DroppedFiles, "Lumaric_Drag'n'DropMessage_DroppedFiles")
SHELL_MESSAGE(RestoreWaitCursor, "VornaRestoreWaitCursor")
SHELL_MESSAGE(StartRemoteSelect, "QVX_Start_Remote_Select_Entity")
SHELL_MESSAGE(RemoteSelect, "QVX_Remote_Select_Entity")
SHELL_MESSAGE(RemoteSelectMultiple, "QVX_Remote_Select_Multiple_Entity")
SHELL_MESSAGE(EndRemoteSelect, "QVX_End_Remote_Select_Entity")
SHELL_MESSAGE(ProjectionOriginUpdater, "Lumaric_ProjectionOriginUpdater")
SHELL_MESSAGE(GetOVVersion, "Lumaric GetOVVersion")
SHELL_MESSAGE(GetFCListPtr, "Lumaric GetFCListPtr")
SHELL_MESSAGE(SelectFCFile, "Lumaric SelectFCFile")
SHELL_MESSAGE(AutoFeatureCodeEvent, "Lumaric_AutoFeatureCodeEvent")
SHELL_MESSAGE(QuastelTodoProcessor, "Lumaric Quastel TODO processor")
SHELL_MESSAGE(GetMasterView, "Lumaric GetMasterView")
SHELL_MESSAGE(GetViewOptions, "Lumaric GetViewOptions")

#undef SHELL_MESSAGE

} // namespace shell_messages

/*
 * Registers the message names once and answers their numbers from one shared structure, so a
 * getter is a plain read after the first use.
 */
#include "survey/shell/SurveyMessages.h"

#include "platform/win/Messages.h"

namespace survey_messages {

namespace {

struct Registered {
    // Windows gives equal names the same number throughout a session, so sender and receiver must
    // spell them alike, down to the space or underscore after the prefix. A failed registration
    // yields 0.
    UINT getMasterView = RegisterWindowMessage("Lumaric GetMasterView");
    UINT getViewOptions = RegisterWindowMessage("Lumaric GetViewOptions");
    UINT getFCListPtr = RegisterWindowMessage("Lumaric GetFCListPtr");
    UINT getOVVersion = RegisterWindowMessage("Lumaric GetOVVersion");
    UINT selectFCFile = RegisterWindowMessage("Lumaric SelectFCFile");
    UINT autoFeatureCodeEvent = RegisterWindowMessage("Lumaric_AutoFeatureCodeEvent");
    UINT projectionOriginUpdater = RegisterWindowMessage("Lumaric_ProjectionOriginUpdater");
    UINT toolBarRepaint = RegisterWindowMessage("CToolBarEx Repaint");
    UINT doFFI = RegisterWindowMessage("Lumaric DoFFI");
};

const Registered& registered()
{
    // Built on first use, so a getter called from another file's static initialiser still finds
    // the numbers, even before atLoad is set.
    static const Registered messages;
    return messages;
}

// Registers the family when the library loads.
const Registered& atLoad = registered();

} // namespace

UINT GetMasterView() { return registered().getMasterView; }
UINT GetViewOptions() { return registered().getViewOptions; }
UINT GetFCListPtr() { return registered().getFCListPtr; }
UINT GetOVVersion() { return registered().getOVVersion; }
UINT SelectFCFile() { return registered().selectFCFile; }
UINT AutoFeatureCodeEvent() { return registered().autoFeatureCodeEvent; }
UINT ProjectionOriginUpdater() { return registered().projectionOriginUpdater; }
UINT ToolBarRepaint() { return registered().toolBarRepaint; }
UINT DoFFI() { return registered().doFFI; }

} // namespace survey_messages

/*
 * Maps form and menu component names to help topic numbers and opens the page for a help request.
 * The lookup walks a constant table from the top, while showing a page works from the request
 * alone and does not consult the table. A page that cannot be shown ends in an error box and the
 * answer false.
 */
#include "feature-editor/ui/HelpContexts.h"

#include "platform/vcl/HelpService.h"
#include "platform/win/HelpPages.h"
#include "road/shell/units/LangText.h"

#include "feature-editor/model/FeatureCodeMgr.h"

// The array length is fixed by kHelpContextCount, so an added or removed entry needs the constant
// changed too. Too many entries do not compile; too few leave entries with a null Name, which
// HelpContextOfName would then compare. Several names may share one topic, as cut, copy and paste
// share 502.
const HelpContextRec HelpContexts[kHelpContextCount] = {
    {"TfrmAbout", 3502},
    {"TfrmAnnotationProperties", 4518},
    {"TfrmLibraryProperties", 2508},
    {"TfrmLineStyleProperties", 4517},
    {"TfrmMain", 22},
    {"TfrmMenuValueAttribute", 4515},
    {"TfrmNewAttribute", 4507},
    {"TfrmNewControlCode", 4522},
    {"TfrmPointStyleProperties", 4516},
    {"TfrmProperties", 4501},
    {"mnuFile", 2510},
    {"mnuFileNew", 2501},
    {"mnuFileOpen", 2502},
    {"mnuFileSave", 2503},
    {"mnuFileSaveAs", 2504},
    {"mnuFileImport", 2505},
    {"mnuFileExport", 2506},
    {"mnuFileProperties", 2508},
    {"mnuFileMruList", 2507},
    {"mnuFileClose", 2509},
    {"mnuEdit", 510},
    {"mnuEditUndo", 501},
    {"mnuEditCut", 502},
    {"mnuEditCopy", 502},
    {"mnuEditPaste", 502},
    {"mnuEditPasteActionsOf", 503},
    {"mnuEditNew", 504},
    {"mnuEditDelete", 505},
    {"mnuEditRename", 506},
    {"mnuEditProperties", 507},
    {"mnuEditSelectAll", 508},
    {"mnuEditInvertSelection", 509},
    {"mnuView", 4007},
    {"mnuViewToolbar", 4001},
    {"mnuViewStatusbar", 4002},
    {"mnuViewLargeIcons", 4003},
    {"mnuViewSmallIcons", 4004},
    {"mnuViewList", 4005},
    {"mnuViewDetails", 4006},
    {"mnuViewUnits", 4008},
    {"mnuViewUnitsInternationalFeet", 4008},
    {"mnuViewUnitsMeters", 4008},
    {"mnuViewUnitsUSSurveyFeet", 4008},
    {"mnuHelp", 3503},
    {"mnuHelpHelpTopics", 3501},
    {"mnuHelpAbout", 3502},
    {"mnuCutIcon", 502},
    {"mnuCopyIcon", 502},
    {"mnuPasteIcon", 502},
    {"mnuPasteActionsOfIcon", 503},
    {"mnuDeleteIcon", 505},
    {"mnuRenameIcon", 506},
    {"mnuPropertiesIcon", 507},
    {"mnuViewLargeIconsNoIcon", 4003},
    {"mnuViewSmallIconsNoIcon", 4004},
    {"mnuViewListNoIcon", 4005},
    {"mnuViewDetailsNoIcon", 4006},
    {"mnuPasteNoIcon", 502},
    {"mnuPasteActionsOfNoIcon", 503},
    {"mnuNewNoIcon", 504},
};

int HelpContextOfName(const std::string& name)
{
    for (const HelpContextRec& rec : HelpContexts)
        if (SameText(rec.Name, name))
            return rec.Context;
    return 0;
}

// The page is worked out first, so that both error texts can name it. The last return is reached
// just for a result outside the three cases.
bool ShowHelpRequest(const THelpRequest& request)
{
    const std::string page = win::helpPage(request.HelpFile, request.Command, static_cast<unsigned long>(request.Data));
    switch (win::showHelpPage(page)) {
    case win::HelpShown::Shown:
        return true;
    case win::HelpShown::NoPage:
        ErrorBox(FormatLangMessage(LoadLangString(27901), {page}, true));
        return false;
    case win::HelpShown::NoOpener:
        ErrorBox(FormatLangMessage(LoadLangString(27902), {page}, true));
        return false;
    }
    return false;
}

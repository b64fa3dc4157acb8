/*
 * Connects the shell to the project dialogs by assigning functions to the shell's hook objects.
 * The three project hooks run a modal dialog, copy its results to the caller after IDOK and leave
 * the caller's values untouched after another result; the DoModal code is returned either way. The
 * option pages of the properties sheet are handed out by position through a hook of the same kind.
 */
#include "desktop/project/tProjectManagement.h"

#include "desktop/project/tCopyProjectTo.h"
#include "desktop/project/tDBStatsDlg.h"
#include "desktop/project/tNewProject.h"
#include "desktop/project/tOptionsProjectHeadingsPage.h"
#include "desktop/project/tOptionsProjectMiscPage.h"
#include "desktop/project/tOptionsProjectProjectionPage.h"
#include "desktop/project/tOptionsProjectUnitsPage.h"
#include "desktop/project/tSelectProject.h"
#include "desktop/shell/tDesktopSeams.h"
#include "desktop/shell/tShellSeams.h"

void InstallProjectDialogs()
{
    tProjectDialogs::Current().selectProject = [](int mode, CWnd* parent, tSelectProjectChoice& choice) {
        tSelectProject dialog(mode, parent);
        const int result = static_cast<int>(dialog.DoModal());
        if (result == IDOK) {
            // The dialog object outlives its window, so its members can still be read after
            // DoModal has returned.
            choice.path = dialog.SelectedProject();
            choice.followUp = dialog.Upgraded();
        }
        return result;
    };
    tProjectDialogs::Current().newProject = [](CWnd* parent, tNewProjectChoice& choice) {
        tNewProject dialog(parent);
        const int result = static_cast<int>(dialog.DoModal());
        if (result == IDOK) {
            choice.folder = dialog.NewProjectPath;
            choice.templateName = dialog.TemplateName;
            choice.templateOption = dialog.CreateAsTemplate;
        }
        return result;
    };
    tProjectDialogs::Current().copyProjectTo = [](tString& folder, tString& name) {
        tCopyProjectTo dialog;
        // The caller's folder and name go in before DoModal, so the dialog starts from them; the
        // same two strings carry the answer back.
        dialog.CopyFolder = folder;
        dialog.CopyName = name;
        const int result = static_cast<int>(dialog.DoModal());
        if (result == IDOK) {
            folder = dialog.CopyFolder;
            name = dialog.CopyName;
        }
        return result;
    };
    tDesktopDialogs::Current().databaseStatistics = [] {
        tDBStatsDlg dialog;
        return static_cast<int>(dialog.DoModal());
    };
    tDesktopContributions::Current().optionPage = [](int which, tProjectPropertiesSheet* sheet) -> CPropertyPage* {
        return MakeProjectOptionPage(which, sheet);
    };
}

CPropertyPage* MakeProjectOptionPage(int which, tProjectPropertiesSheet* sheet)
{
    // A page is created with new and handed over as a bare pointer, and nothing here deletes it. A
    // position outside 0 to 4 gives null, so the caller has to test the result.
    switch (which) {
    case 0: return new tOptionsProjectHeadingsPage(sheet);
    case 1: return new tOptionsProjectProjectionPage(sheet);
    case 2: return new tOptionsProjectUnitsPage(sheet);
    case 3: return new tOptionsProjectFeaturePage(sheet);
    case 4: return new tOptionsProjectMiscPage(sheet);
    default: return nullptr;
    }
}

#include "desktop/project/tProjectManagement.h"

#include "desktop/project/tSelectProject.h"
#include "desktop/shell/tShellSeams.h"

void InstallProjectDialogs()
{
    tProjectDialogs::Current().selectProject = [](int mode, CWnd* parent, tSelectProjectChoice& choice) {
        tSelectProject dialog(mode, parent);
        const int result = static_cast<int>(dialog.DoModal());
        if (result == IDOK) {
            choice.path = dialog.SelectedProject();
            choice.followUp = dialog.Upgraded();
        }
        return result;
    };
}

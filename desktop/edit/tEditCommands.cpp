#include "desktop/edit/tEditCommands.h"

#include "desktop/edit/tRenameDialog.h"
#include "desktop/edit/tSelectByType.h"
#include "desktop/shell/tDesktopSeams.h"

#include <memory>

void InstallEditDialogs()
{
    tDesktopDialogs::Current().rename = [] {
        // Made on the heap with no parent window, run modally and deleted.
        auto dialog = std::make_unique<tRenameDialog>(nullptr);
        return static_cast<int>(dialog->DoModal());
    };
    tDesktopDialogs::Current().selectByType = [] {
        tSelectByType dialog(nullptr);
        return static_cast<int>(dialog.DoModal());
    };
    tDesktopDialogs::Current().selectionOptions = [] {
        tSelectOptions dialog(nullptr);
        return static_cast<int>(dialog.DoModal());
    };
}

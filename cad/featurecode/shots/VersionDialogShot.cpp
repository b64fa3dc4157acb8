// A picture of the data collector version dialog: shows it with the standard versions (or, with
// the argument "one", with a list of one version) until it is closed. Run it under a virtual
// screen and take the picture from outside (xvfb-run, import -window root).
#include "cad/featurecode/tDCVersionDialog.h"
#include "cad/shell/tCADSubSystem.h"
#include "framework/app/tDCExportDlgVersions.h"
#include "platform/win/Messages.h"
#include "ui/qt/FrontEnd.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const bool one = argc > 1 && std::string(argv[1]) == "one";
    return uiqt::runServerProgram(
        argc, argv, "dc-version-dialog",
        [one] {
            if (!PlavetLoadResources())
                return false;
            tDCExportDlgVersions::SetVersions({"OV V01", "OV V02", "OV V03", "OV V04", "OV V05", "OV V06",
                                               "OV V07", "OV V10"},
                                              {100, 200, 300, 400, 500, 600, 700, 1000});
            const std::vector<tString> single{"OV V07"};
            tDCVersionDialog dialog;
            dialog.SetChoices("OV V07", one ? &single : nullptr);
            dialog.DoModal();
            PostQuitMessage(0);
            return true;
        },
        [] {});
}

// Pictures of the feature code processing dialog and, with the argument "chooser", of the
// feature code library chooser: shows the dialog until it is closed. Run it under a virtual
// screen and take the picture from outside (xvfb-run, import -window root).
#include "cad/fcprocess/tFCProcessing.h"
#include "cad/shell/tCADSubSystem.h"
#include "platform/win/Messages.h"
#include "ui/qt/FrontEnd.h"

#include <string>

int main(int argc, char** argv)
{
    const bool chooser = argc > 1 && std::string(argv[1]) == "chooser";
    return uiqt::runServerProgram(
        argc, argv, "fc-dialogs",
        [chooser] {
            if (!PlavetLoadResources())
                return false;
            if (chooser) {
                tSelectFCLibraryDialog dialog;
                dialog.DoModal();
            } else {
                tProcessFCDialog dialog;
                dialog.DoModal();
            }
            PostQuitMessage(0);
            return true;
        },
        [] {});
}

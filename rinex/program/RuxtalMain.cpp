// The RINEX converter: one dialog program; it ends when its main dialog closes.
#include "platform/win/Messages.h"
#include "rinex/app/ConverterApp.h"
#include "ui/qt/FrontEnd.h"

int main(int argc, char** argv)
{
    CConverterApp* app = nullptr;
    return uiqt::runServerProgram(
        argc, argv, "Ruxtal",
        [&] {
            app = new CConverterApp;
            app->InitInstance();
            PostQuitMessage(0);
            return true;
        },
        [&] { delete app; });
}

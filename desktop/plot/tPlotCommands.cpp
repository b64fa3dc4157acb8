/*
 * Connects plotting to the document dialogs through two callbacks: one plots with the path of the
 * document current at that moment, empty without one, the other opens the set-up dialog.
 */
#include "desktop/plot/tPlotCommands.h"

#include "desktop/plot/tPlotSettings.h"
#include "desktop/plot/tPlotSetup.h"
#include "desktop/project/tDocumentCommands.h"
#include "desktop/shell/tTolvarApp.h"
#include "desktop/shell/tTolvarDoc.h"

void InstallPlotCommands()
{
    tDocumentDialogs::Current().plot = [] {
        tTolvarDoc* doc = tTolvarDoc::TheDocument();
        plot_commands::PlotCommand(doc ? tString(doc->GetPathName().GetString()) : tString());
    };
    tDocumentDialogs::Current().plotSetup = [] { tPlotSetup::Open(AfxGetMainWnd()); };
}

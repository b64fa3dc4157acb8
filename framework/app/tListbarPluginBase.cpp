// List bar plug-ins.
#include "framework/app/tListbarPluginBase.h"

#include "framework/app/tGeneralStrDlg.h"
#include "engine/base/tOSFile.h"

LRESULT tListbarPluginBase::Dispatch(WPARAM wParam, LPARAM lParam)
{
    // The check comes before the cast because lParam is read as a CString address; other messages
    // must not reach it.
    if (wParam != 1 || !lParam) return 0;
    return Run(*reinterpret_cast<const CString*>(lParam));
}

CString tListbarPluginBase::EditProperties(const CString& parameters)
{
    tGeneralStrDlg dlg(tString(m_name), "Parameters:", nullptr, tString());
    dlg.Text(tString(parameters));
    if (dlg.DoModal() != IDOK) return parameters;
    return dlg.Text();
}

int tRunListbarPlugin::Run(const CString& parameters)
{
    if (parameters.IsEmpty()) return 0;
    // By the old Windows convention for starting programs, values up to 32 are error codes.
    return tOSFile::Run(tString(parameters)) > 32 ? 1 : 0;
}

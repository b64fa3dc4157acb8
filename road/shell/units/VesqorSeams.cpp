#include "road/shell/VesqorSeams.h"

#include "platform/mfc/Prompter.h"

TVesqorSeams& VesqorSeams()
{
    static TVesqorSeams seams;
    return seams;
}

void VesqorShowInfo(const std::string& text)
{
    if (VesqorSeams().ShowInfo)
        VesqorSeams().ShowInfo(text);
    else
        AfxMessageBox(text.c_str(), MB_OK | MB_ICONINFORMATION);
}

void VesqorShowError(const std::string& text)
{
    if (VesqorSeams().ShowError)
        VesqorSeams().ShowError(text);
    else
        AfxMessageBox(text.c_str(), MB_OK | MB_ICONERROR);
}

/*
 * Writes under HKEY_CLASSES_ROOT, for each document template that names a file type id, the type's
 * name, the command that opens such a document and the extension that leads to it.
 */
#include "platform/mfc/DocView.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Registry.h"

#include <filesystem>
#include <string>
#include <system_error>

BOOL CWinApp::RegisterShellFileTypes(BOOL /*compat*/)
{
    std::error_code error;
    // The link names the running executable, so the registered command starts this same program.
    const std::string program = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error || program.empty())
        return FALSE;
    BOOL written = TRUE;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* docTemplate = GetNextDocTemplate(pos);
        CString typeId, typeName, extension;
        if (!docTemplate || !docTemplate->GetDocString(typeId, CDocTemplate::regFileTypeId) || typeId.IsEmpty())
            continue;
        docTemplate->GetDocString(typeName, CDocTemplate::regFileTypeName);
        win::RegKey type, command;
        // For a program /opt/app the command reads "/opt/app" "%1"; the quotes keep a path with
        // spaces in one argument.
        if (type.create(HKEY_CLASSES_ROOT, typeId.GetString()) != ERROR_SUCCESS ||
            type.writeString("", typeName.GetString()) != ERROR_SUCCESS ||
            command.create(type.handle(), "shell\\open\\command") != ERROR_SUCCESS ||
            command.writeString("", "\"" + program + "\" \"%1\"") != ERROR_SUCCESS) {
            written = FALSE;
            // Goes on before the extension is written, so this pass points none at a half-written
            // type.
            continue;
        }
        if (docTemplate->GetDocString(extension, CDocTemplate::filterExt) && !extension.IsEmpty()) {
            win::RegKey byExtension;
            if (byExtension.create(HKEY_CLASSES_ROOT, extension.GetString()) != ERROR_SUCCESS ||
                byExtension.writeString("", typeId.GetString()) != ERROR_SUCCESS)
                written = FALSE;
        }
    }
    return written;
}

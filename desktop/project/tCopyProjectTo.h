#pragma once
// The copy project dialog (template 2131): the name and the parent folder of a copy of a project.
// It checks the answer and makes the parent folder; the caller copies the project.
#include "framework/app/tDialog.h"
#include "engine/base/tString.h"

class tCopyProjectTo : public tDialog {
public:
    enum { IDD = 2131 };
    explicit tCopyProjectTo(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnBrowse();

    tString CopyName;
    tString CopyFolder;

    DECLARE_MESSAGE_MAP()
};

// A project folder name that stays in its parent folder: not empty, no separator or other
// character a folder name cannot hold, not "." or "..".
bool IsPlainFolderName(const tString& name);
// The characters of a project path (UTF-8 code points, not bytes): what the 200-character limit
// of project paths counts.
int PathCharacterCount(const tString& path);

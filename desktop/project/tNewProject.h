#pragma once
// The new project dialog (template 110): the new project's name, the template it starts from and
// whether it goes into the project home folder or, as a new template, into the templates folder.
// On OK the (still empty) project folder exists; the caller fills it from the template.
#include "framework/app/tDialog.h"
#include "engine/base/tString.h"
#include "platform/mfc/Controls.h"

class tNewProject : public tDialog {
public:
    enum { IDD = 110 };
    explicit tNewProject(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

    void OnBrowse();
    void OnHomeRadio();
    void OnTemplateRadio();
    void OnNameChanged() { Refresh(true); }
    void OnTemplateChanged();

    tString ProjectName;
    tString TemplateName;
    tString HomePath;
    tString SavedHomePath;
    tString TargetFolder;
    tString NewProjectPath;
    int CreateAsTemplate = 0;

private:
    void Refresh(bool firstRowOnly);
    void Refuse(unsigned text, std::initializer_list<std::string> inserts, bool focusName);
    bool HomeChecked() const;

    CEdit m_name;
    CListBox m_templates;
    CListCtrl m_details;

    DECLARE_MESSAGE_MAP()
};

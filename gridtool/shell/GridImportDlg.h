#pragma once
// The Grid Import dialog: the twelve built-in converters and the user's import templates in one
// sorted list, and the import of foreign grid files through the selected entry.
#include "platform/mfc/Dialog.h"

#include <memory>
#include <string>
#include <vector>

class CTemplateWizard;

class CGridImportDlg : public CDialog {
public:
    explicit CGridImportDlg(CWnd* parent = nullptr);
    ~CGridImportDlg() override;

    void FillTemplateList();
    void OnSelchangeTemplates();
    void OnDblclkTemplates();
    void OnNew();
    void OnEdit();
    void OnDelete();
    void OnImport();

    // The template wizard's pages for a new template (editing false) or the selected one; the wizard
    // exists from CreatePages to DeletePages.
    void CreatePages(bool editing);
    void DeletePages();
    bool RunWizard();
    bool IsComplete();
    CTemplateWizard* Wizard() const { return wizard_.get(); }

    // The template file of a list entry; empty for the built-in converters.
    std::string EntryPath(int index) const;
    // The template folder (setting "Data" of section "File").
    static std::string TemplateFolder();

protected:
    BOOL OnInitDialog() override;
    // Converts one file through the selected entry; false when it failed or was cancelled (its
    // message, if any, was shown).
    bool ConvertFile(const std::string& entryText, const std::string& input, const std::string& templatePath = {});
    // Imports one foreign file with the user template at templatePath: the output names dialog,
    // then the import; false after a failure (its message shown) or a cancel.
    bool ImportWithTemplate(const std::string& templatePath, const std::string& input);
    void EnableEntryButtons(bool import, bool edit);
    DECLARE_MESSAGE_MAP()

private:
    // Selects the entry showing the text, if any, with the buttons that follow it.
    void SelectDescription(const std::string& description);
    std::vector<std::string> paths_;  // one per list entry, by item data
    std::unique_ptr<CTemplateWizard> wizard_;
};

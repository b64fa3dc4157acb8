#pragma once
// Small dialogs that ask for the name and description of a grid about to be written: the output file
// of a converter and the description of a saved combined or sub grid.
#include "platform/mfc/Dialog.h"

#include <string>

// The output file name and description of a converter (both filled by the caller).
class COutputFileDlg : public CDialog {
public:
    explicit COutputFileDlg(CWnd* parent = nullptr);
    CString fileName;
    CString description;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnChange();
    DECLARE_MESSAGE_MAP()
};

// The description of a grid being saved; on OK the caller's text gets it padded with blanks to 32
// characters.
class CGridDescriptionDlg : public CDialog {
public:
    CGridDescriptionDlg(CWnd* parent, std::string& description);
    bool cancelled = true;
    CString edited;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

private:
    std::string& description_;
};

#pragma once
// The grid import dialog: the ASCII input file, the name of the grid to make and, when the grid
// generator stores one, its description. Its name fields are name edits: in restricted mode only
// letters, digits and "_" are taken.
#include "coordsys/sheets/CVornaPropertySheet.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"

class CNameEdit : public CFilteredEdit {
public:
    void SetRestricted(BOOL restricted) { m_bRestricted = restricted; }
    BOOL m_bRestricted = TRUE;

protected:
    bool Accepts(unsigned char c) const override;
};

class CEditCreateGridFile : public CDialog {
public:
    enum { IDD = 2258 };
    explicit CEditCreateGridFile(BOOL withDescription, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CString m_strInputFile;
    CString m_strOutputName;
    CString m_strDescription;
    BOOL m_bWithDescription;
    CNameEdit m_nameEdit;
    CNameEdit m_descriptionEdit;

private:
    void browse();
};

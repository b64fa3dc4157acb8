#pragma once
// The ASCII definition wizard (template 203): fixed-width columns, or values joined by a separator
// with text values between delimiters; OK builds a header, a record and an empty footer template
// from the fields of the record type, in the stored single-line form.
#include "framework/app/tDialog.h"
#include "engine/base/tString.h"
#include "platform/mfc/Controls.h"

class tAsciiDefinitionWizardDlg : public tDialog {
public:
    enum { IDD = 203 };
    // kind: 0 export, 1 import, 2 report.
    tAsciiDefinitionWizardDlg(int kind, CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    // A choice in either list switches to delimited values.
    void OnListChanged();

    // The templates of the record type's fields; an empty separator gives fixed widths.
    static void BuildTemplates(int kind, long tableID, const tString& separator, const tString& delimiter,
                               tString& header, tString& record, tString& footer);

    long TableID = 0;
    tString HeaderTemplate;
    tString RecordTemplate;
    tString FooterTemplate;

private:
    CComboBox separator_;
    CComboBox delimiter_;
    int kind_;

    DECLARE_MESSAGE_MAP()
};

#pragma once
// The define ASCII format dialog (template 198): one format definition of the text export (kind
// 0), the text import (kind 1) or the database reports (kind 2) with its name, description, null
// text, extension, record type and header, record and footer templates. Templates are shown on
// several lines and stored on one, with backslash-n for each line break. After IDOK the caller
// takes Edited() into its list.
#include "framework/app/tDialog.h"
#include "framework/app/tMacroEditWizard.h"
#include "framework/app/tTreeListBox.h"
#include "desktop/exchange/tASCIIFormatFile.h"
#include "platform/mfc/Controls.h"

class tDefineASCIIFormatDlg : public tDialog {
public:
    enum { IDD = 198 };
    // index -1: a new definition of the point table.
    tDefineASCIIFormatDlg(int kind, tASCIIFormatList* list, int index, CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnWizard();
    void OnRecordTypeChanged();

    const tASCIIFormatItem& Edited() const { return item_; }
    CComboBox& RecordTypes() { return recordTypes_; }
    // The field menus of the header, footer and record template edits.
    const tMacroEditWizard& HeaderWizard() const { return headerWizard_; }
    const tMacroEditWizard& FooterWizard() const { return footerWizard_; }
    const tMacroEditWizard& RecordWizard() const { return recordWizard_; }

    // The stored single-line form and the shown multi-line form of a template.
    static tString Shown(const tString& stored);
    static tString Stored(const tString& shown);

private:
    void FillRecordTypes();
    long SelectedTable() const;

    CEdit name_, description_, nullText_, extension_;
    CComboBox recordTypes_;
    // Before the edits that point to them.
    tMacroEditWizard headerWizard_, footerWizard_, recordWizard_;
    tMacroAwareEdit header_, footer_, record_;
    tASCIIFormatItem item_;
    int kind_;
    tASCIIFormatList* list_;
    int index_;

    DECLARE_MESSAGE_MAP()
};

#pragma once
// The choice of the type of a record to insert: every record definition of the file's version but
// the header, as its code and name, and whether the record goes after the current one.
#include "collector-editor/dcfile/tDCRecord.h"
#include "platform/mfc/Dialog.h"

namespace hobrin {

class tRecordTypeDlg : public CDialog {
public:
    enum : int { kTemplate = 102, kAfter = 1000, kTypes = 1002 };

    explicit tRecordTypeDlg(const tDCRecordDefinitionSet& set, CWnd* parent = nullptr);

    // After OK: the index of the chosen definition in the set.
    int chosenType = 0;
    // Check box 1000: insert after the current record.
    int after = 1;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnSelectionChange();

    DECLARE_MESSAGE_MAP()

private:
    const tDCRecordDefinitionSet& set_;
};

}  // namespace hobrin

#pragma once
// The choice of a datum transformation or geoid model that replaces one the coordinate system
// database does not hold: a message naming the missing model and a list of the candidates, with an
// entry for no model first. After IDOK, Selection() is the chosen entry.
#include "engine/base/tString.h"
#include "platform/mfc/Dialog.h"

class CStringArray;

class tModelSelectDialog : public CDialog {
public:
    enum { IDD = 1407 };
    enum : int { IDC_MODEL_LIST = 1370, IDC_MODEL_PROMPT = 1374, IDC_MODEL_MESSAGE = 1801 };

    // candidates is the caller's (not owned); the bounds are kept for the caller.
    tModelSelectDialog(const CStringArray* candidates, long lowerBound, long upperBound, int datumMode,
                       const tString& modelName);

    tString Selection() const { return tString(selection_); }
    // The entry for no model in this mode ("NoDatum" or the geoid text).
    tString NoModelEntry() const;
    // The text of the data engine's resource library (empty when it holds no such number).
    static tString Text(unsigned id);
    // The registered message "VornaRestoreWaitCursor" (registered when the library loads).
    static UINT RestoreWaitCursorMessage();

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    const CStringArray* candidates_;
    long lowerBound_, upperBound_;
    int datumMode_;
    tString message_, prompt_, modelName_;
    CString selection_;
};

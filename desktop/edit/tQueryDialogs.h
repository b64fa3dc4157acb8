#pragma once
// Selection by stored query: tSelectByQueryDialog (template 253) lists the project's selection
// queries and how their result combines with the current selection; tRunQueriesDialog (template
// 254) asks the parameters of one query and runs it, the result becoming the current selection.
#include "framework/app/tDialog.h"
#include "framework/app/tEditPacket.h"
#include "framework/app/tImageListBox.h"

#include <memory>
#include <vector>

class tPacketRS;
class tSelectionSet;

class tSelectByQueryDialog : public tDialog {
public:
    enum { IDD = 253 };
    explicit tSelectByQueryDialog(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void OnSelectionChange();
    void OnModeClicked();
    // From the parameter dialog this one started: 1 the query ran (this dialog closes with IDOK),
    // 2 it was cancelled (this dialog is shown and modal again).
    void QueryNotification(int code);

    tImageListBox& Queries() { return queries_; }

    int ExtendSelection = 0;
    int WithinSelection = 0;
    int StakeOutMode = 0;

private:
    tImageListBox queries_;

    DECLARE_MESSAGE_MAP()
};

class tRunQueriesDialog : public tEditPacket {
public:
    enum { IDD = 254 };
    tRunQueriesDialog(long queryTableID, CWnd* owner, int extendSelection, int withinSelection, int stakeOutMode);
    tRunQueriesDialog(const tString& queryName, CWnd* owner, int extendSelection, int withinSelection, int stakeOutMode);
    ~tRunQueriesDialog() override;

    // For an object made with new: runs a query without parameters at once and deletes the object
    // (0), or shows the parameters semi-modally, the framework owning the object from then on (1).
    int ShowOrRun();
    // Makes the query's records the current selection, combined as the flags say.
    void RunQuery();
    // The tables the result columns of a query refer to, one per column that contributes.
    static std::vector<long> ColumnTableList(long queryTableID);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    CWnd* Owner = nullptr;
    std::unique_ptr<tPacketRS> QueryRecords;
    long QueryTableID = 0;
    int ExtendSelection = 0;
    int WithinSelection = 0;
    int StakeOutMode = 0;

private:
    void Collect(tSelectionSet& result);
    void Notify(int code);
};

#pragma once
// The dialogs that edit one group of the group managers: its name, which observations of its
// category belong to it and, for a parameter group, its seven parameters. A member dialog works on
// a copy of the manager's observation list and hands it back only on OK; name and parameter changes
// go into the manager's group list on OK. The type filter dialogs narrow the observations offered.
#include "adjust/network/tObservationListView.h"
#include "adjust/network/tParameterGrid.h"
#include "framework/app/tDialog.h"
#include "platform/mfc/Controls.h"

#include <cstdint>
#include <memory>
#include <vector>

class tParameterGroupList;
class tVarianceComponentGroupList;

// The GPS (4026) and terrestrial (4056) type filters over the nine flags of a list view.
class tObservationTypeFilterDlg : public tDialog {
public:
    enum { IDD_GPS = 4026, IDD_TERRESTRIAL = 4056 };
    enum { kAllOn = 4165, kAllOff = 4166 };
    // The dialog for the category (GPS or terrestrial) on the nine flags.
    tObservationTypeFilterDlg(int category, std::int32_t* flags, CWnd* parent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    void OnAllOn() { SetAll(1); }
    void OnAllOff() { SetAll(0); }
    // Runs the filter dialog of the category on a copy of the flags (all on, then the flags);
    // on OK the copy replaces them. False for the geoid category or Cancel.
    static bool Run(int category, std::int32_t* flags, CWnd* parent = nullptr);

private:
    void SetAll(int value);
    std::int32_t* flags_;
    DECLARE_MESSAGE_MAP()
};

// What the two member dialogs share; the parameter and variance component dialogs differ in the
// membership rule, the checks on OK and the reference they write.
class tGroupEditDlg : public tDialog {
public:
    enum {
        kFilter = 4049, kName = 4021, kIndicator = 4045, kRemove = 4013, kAdd = 4020, kOthers = 4019,
        kMembers = 4018
    };
    tGroupEditDlg(UINT idd, tObservationList* managerList, unsigned memberOptions, unsigned otherOptions,
                  CWnd* parent);
    ~tGroupEditDlg() override;

    void EditsDefaultGroup(bool on) { default_ = on; }
    void SetGroup(std::int32_t id, int category)
    {
        id_ = id;
        category_ = category;
    }
    void Name(const tString& name) { name_ = name; }
    const tString& Name() const { return name_; }
    std::int32_t GroupID() const { return id_; }

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void OnFilter();
    void OnAdd();
    void OnRemove();
    void OnMembersColumnClick(NMHDR* header, LRESULT* result);
    void OnOthersColumnClick(NMHDR* header, LRESULT* result);
    void OnMembersDoubleClick(NMHDR* header, LRESULT* result);
    void OnOthersDoubleClick(NMHDR* header, LRESULT* result);
    void OnMembersChanged(NMHDR* header, LRESULT* result);
    void OnOthersChanged(NMHDR* header, LRESULT* result);

    CListCtrl& Members() { return members_; }
    CListCtrl& Others() { return others_; }
    tObservationListView& MembersView() { return *membersView_; }
    tObservationListView& OthersView() { return *othersView_; }
    tObservationList& Copy() { return copy_; }
    bool IsMember(int index) const
    {
        return index >= 0 && index < static_cast<int>(membership_.size()) && membership_[static_cast<std::size_t>(index)];
    }

protected:
    virtual bool MemberWhenOpened(const tObservationListRow& row) const = 0;
    virtual bool OthersEnabled() const = 0;
    virtual void SetUpValues() {}
    // The reference of a row to this group (member) or to the category's default group.
    virtual void Refer(tObservationListRow& row, bool member) const = 0;
    virtual std::int32_t ReferenceOf(const tObservationListRow& row) const = 0;
    // Steps 1 to 5 of OK: the checks and the group's values; false keeps the dialog open.
    virtual bool Confirm() = 0;
    // Writes the membership into the copy (unless told not to) and hands the copy back.
    void HandBack(bool writeReferences);
    void Refill();
    void SetMember(int index, bool member);
    int MemberCount() const;

    bool default_ = false;
    std::int32_t id_ = 0;
    std::int32_t category_ = 0;
    tString name_;

private:
    static bool MemberTest(void* dialog, const tObservationListRow& row);
    static bool OtherTest(void* dialog, const tObservationListRow& row);
    void UpdateIndicator();

    CButton filter_;
    CEdit nameEdit_;
    CStatic indicator_;
    CButton remove_;
    CButton add_;
    CListCtrl others_;
    CListCtrl members_;
    std::unique_ptr<tObservationListView> membersView_;
    std::unique_ptr<tObservationListView> othersView_;
    tObservationList* managerList_;
    tObservationList copy_;
    std::vector<std::int32_t> membership_;

    DECLARE_MESSAGE_MAP()
};

class tParameterGroupEditDlg : public tGroupEditDlg {
public:
    enum { IDD = 4048 };
    static constexpr unsigned kRenameRefused = 40108, kAllInOneGroup = 40274;
    tParameterGroupEditDlg(tObservationList* managerList, tParameterGroupList* groups, CWnd* parent = nullptr);
    void OnOK() override;
    tParameterGrid& Grid() { return grid_; }
    const tTransformationParameterGroupTbl& Row() const { return row_; }

protected:
    bool MemberWhenOpened(const tObservationListRow& row) const override;
    bool OthersEnabled() const override { return id_ != 0; }
    void SetUpValues() override;
    void Refer(tObservationListRow& row, bool member) const override;
    std::int32_t ReferenceOf(const tObservationListRow& row) const override { return row.parameterGroup; }
    bool Confirm() override;

private:
    tParameterGroupList* groups_;
    tParameterGrid grid_;
    tTransformationParameterGroupTbl row_{};
};

class tVarianceGroupEditDlg : public tGroupEditDlg {
public:
    enum { IDD = 4024 };
    tVarianceGroupEditDlg(tObservationList* managerList, tVarianceComponentGroupList* groups, CWnd* parent = nullptr);
    void OnOK() override;

protected:
    bool MemberWhenOpened(const tObservationListRow& row) const override { return row.varianceGroup == id_; }
    bool OthersEnabled() const override { return category_ != 2; }
    void Refer(tObservationListRow& row, bool member) const override;
    std::int32_t ReferenceOf(const tObservationListRow& row) const override { return row.varianceGroup; }
    bool Confirm() override;

private:
    tVarianceComponentGroupList* groups_;
};

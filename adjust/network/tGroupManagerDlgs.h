#pragma once
// The group managers: the parameter groups (template 4049) and the variance component groups
// (template 4019) of one observation category at a time, with New, Edit and Delete. The dialog
// keeps its own group list and observation list; closing it, by OK or by Cancel, writes both to
// the project in one undoable step.
#include "adjust/network/tObservationList.h"
#include "adjust/network/tParameterGroupList.h"
#include "adjust/network/tVarianceGroupList.h"
#include "framework/app/tDialog.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/ImageList.h"

#include <cstdint>

class tGroupEditDlg;

class tGroupsDlg : public tDialog {
public:
    enum { kTabs = 4106, kNew = 4013, kEdit = 4016, kDelete = 4011, kList = 4015 };
    static constexpr unsigned kNamePrompt = 40124, kNameChars = 24;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override { Close(); }
    void OnCancel() override { Close(); }

    void OnSelectionChange() { UpdateButtons(); }
    void OnNew();
    void OnEdit();
    void OnDelete();
    void OnTabChange(NMHDR* header, LRESULT* result);
    void UpdateButtons();

    CListBox& List() { return list_; }
    CTabCtrl& Tabs() { return tabs_; }
    tObservationList& Observations() { return observations_; }
    std::int32_t Category() const { return category_; }

protected:
    struct Texts {
        unsigned prompt;
        unsigned help;
        unsigned undo;
    };
    tGroupsDlg(UINT idd, Texts texts, CWnd* parent);

    virtual void LoadGroups() = 0;
    virtual void BuildObservations() = 0;
    virtual void FillList() = 0;
    virtual void GroupNames(tArrayOfStrings& names) const = 0;
    virtual std::int32_t AddGroup(const tString& name) = 0;
    virtual bool DeleteGroup(std::int32_t id) = 0;
    virtual void SaveGroups() = 0;
    // A member dialog on the two lists.
    virtual std::unique_ptr<tGroupEditDlg> MemberDialog() = 0;
    void AddItem(const tString& name, std::int32_t id);
    void Close();

    std::int32_t category_ = 0;
    tObservationList observations_;

private:
    Texts texts_;
    CTabCtrl tabs_;
    CButton new_;
    CButton edit_;
    CButton delete_;
    CListBox list_;
    CImageList tabImages_;

    DECLARE_MESSAGE_MAP()
};

class tParameterGroupsDlg : public tGroupsDlg {
public:
    enum { IDD = 4049 };
    explicit tParameterGroupsDlg(CWnd* parent = nullptr);
    tParameterGroupList& Groups() { return groups_; }

protected:
    void LoadGroups() override;
    void BuildObservations() override { observations_.Build(nullptr, &groups_, 0); }
    void FillList() override;
    void GroupNames(tArrayOfStrings& names) const override { groups_.GroupNames(category_, names); }
    std::int32_t AddGroup(const tString& name) override { return groups_.AddGroup(name, category_); }
    bool DeleteGroup(std::int32_t id) override { return groups_.DeleteGroup(id); }
    void SaveGroups() override { groups_.Save(); }
    std::unique_ptr<tGroupEditDlg> MemberDialog() override;

private:
    tParameterGroupList groups_;
};

class tVarianceGroupsDlg : public tGroupsDlg {
public:
    enum { IDD = 4019 };
    explicit tVarianceGroupsDlg(CWnd* parent = nullptr);
    tVarianceComponentGroupList& Groups() { return groups_; }

protected:
    void LoadGroups() override;
    void BuildObservations() override { observations_.Build(&groups_, nullptr, 0); }
    void FillList() override;
    void GroupNames(tArrayOfStrings& names) const override { groups_.GroupNames(category_, names); }
    std::int32_t AddGroup(const tString& name) override { return groups_.AddGroup(name, category_); }
    bool DeleteGroup(std::int32_t id) override { return groups_.DeleteGroup(id); }
    void SaveGroups() override { groups_.Save(); }
    std::unique_ptr<tGroupEditDlg> MemberDialog() override;

private:
    tVarianceComponentGroupList groups_;
};

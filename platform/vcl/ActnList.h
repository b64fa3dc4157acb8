#pragma once
// Actions: a caption, hint, enabling and check state shared by the controls and menu items that
// name the action, and one execute handler.
#include "platform/vcl/Classes.h"

class TActionList;

class TBasicAction : public TComponent {
    VCL_CLASS(TBasicAction)
public:
    using TComponent::TComponent;
    ~TBasicAction() override;
    TActionList* ActionList() const { return list_; }
    void SetActionList(TActionList* list);
    void SetParentComponent(TComponent* parent) override;
    TNotifyEvent OnExecute;
    // Runs OnExecute; answers whether it was there.
    virtual bool Execute();
    bool SetProperty(const std::string& name, const TPropValue& value) override;

private:
    TActionList* list_ = nullptr;
    friend class TActionList;
};

class TAction : public TBasicAction {
    VCL_CLASS(TAction)
public:
    using TBasicAction::TBasicAction;
    std::string Caption;
    std::string Hint;
    bool Enabled = true;
    bool Checked = false;
    bool Visible = true;
    int HelpContext = 0;
    int ImageIndex = -1;
    unsigned short ShortCut = 0;
    std::string Category;
    bool Execute() override;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
};

class TActionList : public TComponent {
    VCL_CLASS(TActionList)
public:
    using TComponent::TComponent;
    ~TActionList() override;
    const std::vector<TBasicAction*>& Actions() const { return actions_; }
    bool SetProperty(const std::string& name, const TPropValue& value) override;

private:
    friend class TBasicAction;
    std::vector<TBasicAction*> actions_;
};

#pragma once
// Semi-modal editor forms: forms that stay usable beside the main window while the plan view
// keeps running, stacked so that only the top one takes input, and that offer their typed edits
// to a pick from the plan. The owner form's activation and frame painting are kept as state that
// the model computes (whether the frame is drawn active, which form comes forward) and the front
// end follows.
#include "road/shell/units/DQMFFIDecl.h"
#include "road/shell/units/PellamForms.h"

#include <functional>
#include <vector>

class TSemiModalForm;
using TSemiModalFormList = std::vector<TSemiModalForm*>;

class TSemiModality {
public:
    static TSemiModality& Instance();
    const TSemiModalFormList& Forms() const { return stack_; }
    TSemiModalForm* Top() const { return stack_.empty() ? nullptr : stack_.back(); }
    // The top form is open and active.
    bool TopActive() const;
    // The owner of the semi-modal forms (the main form).
    TCustomForm* OwnerForm = nullptr;
    // Called with the form when a semi-modal form's active control changes (the display
    // manager updates the view's cursor), and when one is activated (the main form's select tool).
    std::function<void(TSemiModalForm* form)> ActiveControlHook;
    std::function<void()> ActivationHook;
    // The tool windows whose caption follows the main window.
    const std::vector<TPellamForm*>& ToolWindows() const { return toolWindows_; }
    void RegisterToolWindow(TPellamForm* form);
    void UnregisterToolWindow(TPellamForm* form);
    // Forgets every form and hook (tests).
    void Reset();

private:
    friend class TSemiModalForm;
    void Push(TSemiModalForm* form);
    void Pop(TSemiModalForm* form);
    TSemiModalFormList stack_;
    std::vector<TPellamForm*> toolWindows_;
};

class TSemiModalForm : public TPellamForm {
    VCL_CLASS(TSemiModalForm)
public:
    explicit TSemiModalForm(TComponent* owner);
    ~TSemiModalForm() override;

    // Shows the form beside its owner, on top of the other semi-modal forms.
    void ShowSemiModal();
    // The main window state this form stands for (4 when the form leaves it 0).
    int MainWindowState() const { return stateByte_ ? stateByte_ : 4; }
    // Set by the plan view while a pick runs.
    bool Picking = false;
    // Whether the active control changed since the plan view last asked (and clears it).
    bool TakeActiveControlChanged();

    virtual bool AcceptsFieldPick();
    // Flag 2: only the active edit, not the other edits of its group.
    virtual TFFIFieldSet& GetFieldInfoPackets(unsigned flags);
    virtual void SaveFieldValues();
    virtual void RestoreFieldValues();
    // Gives each packet of the form's field set its handler set (TFFIFieldSet::AssignFieldHandlers).
    virtual void AssignFieldHandlers();
    virtual void FillFromFieldHandlers(TFFIFieldSet& list);
    TFFIFieldSet& FieldInfo() { return fieldInfo_; }

    void Activate() override;

protected:
    // The state byte of a kind of editor (subclasses set it in their constructor).
    unsigned char stateByte_ = 0;
    void DoClose(TCloseAction& action) override;
    void ActiveControlChanged() override;

private:
    bool activeControlChanged_ = true;
    TFFIFieldSet fieldInfo_;
};

class TSemiModalOwnerForm : public TPellamForm {
    VCL_CLASS(TSemiModalOwnerForm)
public:
    explicit TSemiModalOwnerForm(TComponent* owner);

    // An activation or deactivation of the window: answers whether the normal handling runs (a
    // deactivation never; an activation while the top semi-modal form is active neither).
    bool HandleActivate(bool activating);
    // A mouse click that would activate the window: with a focused window, only a click on the
    // menu bar or the system menu activates.
    bool MouseActivates(bool hasFocusedWindow, bool onMenuOrSystemMenu) const;
    // After the frame was painted: a frame deactivation when the top semi-modal form is active or
    // this is the main form.
    void AfterFramePaint();
    // The frame's activation: computes whether the frame is drawn active (FrameActive) and
    // passes it on to the registered tool windows when this is the main form.
    void FrameActivation(bool activate);
    // A left click on the frame: answers the form brought forward.
    TCustomForm* FrameClick(bool onMenuOrSystemMenu);
    // The user leaves a menu: the active top semi-modal form comes forward (answered).
    TCustomForm* MenuExited();
};

class TPellamMDIParentForm : public TSemiModalOwnerForm {
    VCL_CLASS(TPellamMDIParentForm)
public:
    explicit TPellamMDIParentForm(TComponent* owner);
    // Writes "<program>_Forms.txt" into the settings folder: each screen form's class and caption
    // and its components other than labels; then tells where. Answers the path ("" when it could
    // not be written).
    std::string DumpForms(const std::string& programName);

protected:
    void WindowStateChanged() override;

private:
    std::vector<TSemiModalForm*> hidden_;
};

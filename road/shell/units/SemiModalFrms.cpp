#include "road/shell/units/SemiModalFrms.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/FileReplace.h"
#include "platform/win/Registry.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NumComps.h"
#include "road/shell/VesqorSeams.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

// ---- TSemiModality ----

TSemiModality& TSemiModality::Instance()
{
    static TSemiModality s;
    return s;
}

bool TSemiModality::TopActive() const
{
    const TSemiModalForm* top = Top();
    return top && top->Visible() && top->Active();
}

void TSemiModality::RegisterToolWindow(TPellamForm* form)
{
    if (form && std::find(toolWindows_.begin(), toolWindows_.end(), form) == toolWindows_.end())
        toolWindows_.push_back(form);
}

void TSemiModality::UnregisterToolWindow(TPellamForm* form)
{
    toolWindows_.erase(std::remove(toolWindows_.begin(), toolWindows_.end(), form), toolWindows_.end());
}

void TSemiModality::Reset()
{
    stack_.clear();
    toolWindows_.clear();
    OwnerForm = nullptr;
    ActiveControlHook = nullptr;
    ActivationHook = nullptr;
}

void TSemiModality::Push(TSemiModalForm* form)
{
    if (TSemiModalForm* top = Top(); top && top != form)
        top->SetEnabled(false);
    stack_.erase(std::remove(stack_.begin(), stack_.end(), form), stack_.end());
    stack_.push_back(form);
    form->SetEnabled(true);
    if (VesqorSeams().SemiModalStateChanged)
        VesqorSeams().SemiModalStateChanged(form->MainWindowState());
}

void TSemiModality::Pop(TSemiModalForm* form)
{
    auto it = std::find(stack_.begin(), stack_.end(), form);
    if (it == stack_.end())
        return;
    form->SetEnabled(false);
    stack_.erase(it);
    if (TSemiModalForm* top = Top()) {
        if (VesqorSeams().SemiModalStateChanged)
            VesqorSeams().SemiModalStateChanged(top->MainWindowState());
        top->SetEnabled(true);
    } else if (VesqorSeams().SemiModalStateChanged) {
        VesqorSeams().SemiModalStateChanged(2);
    }
}

// ---- TSemiModalForm ----

TSemiModalForm::TSemiModalForm(TComponent* owner) : TPellamForm(owner) {}

TSemiModalForm::~TSemiModalForm()
{
    BeginDestroy();
    TSemiModality::Instance().Pop(this);
}

void TSemiModalForm::ShowSemiModal()
{
    TSemiModality& s = TSemiModality::Instance();
    if (!s.OwnerForm)
        s.OwnerForm = Application()->MainForm();
    // The owner form owns the editor's window: the editor stays above it.
    SetPopupOwner(s.OwnerForm);
    if (VesqorSeams().BeforeSemiModalShow)
        VesqorSeams().BeforeSemiModalShow();
    s.Push(this);
    Show();
    Activate();
}

void TSemiModalForm::DoClose(TCloseAction& action)
{
    if (VesqorSeams().AfterSemiModalClose)
        VesqorSeams().AfterSemiModalClose();
    TPellamForm::DoClose(action);
    if (action != caNone)
        TSemiModality::Instance().Pop(this);
}

void TSemiModalForm::Activate()
{
    if (TSemiModality::Instance().ActivationHook)
        TSemiModality::Instance().ActivationHook();
    TPellamForm::Activate();
}

void TSemiModalForm::ActiveControlChanged()
{
    TPellamForm::ActiveControlChanged();
    if (TSemiModality::Instance().ActiveControlHook)
        TSemiModality::Instance().ActiveControlHook(this);
    activeControlChanged_ = true;
}

bool TSemiModalForm::TakeActiveControlChanged()
{
    const bool changed = activeControlChanged_;
    activeControlChanged_ = false;
    return changed;
}

bool TSemiModalForm::AcceptsFieldPick()
{
    TBasicEdit* edit = dynamic_cast<TBasicEdit*>(ActiveControl());
    if (!Visible() || !edit)
        return false;
    if (Enabled() && !Active())
        SetFocus();
    return edit->FFIAble;
}

TFFIFieldSet& TSemiModalForm::GetFieldInfoPackets(unsigned flags)
{
    fieldInfo_.Clear();
    TBasicEdit* edit = dynamic_cast<TBasicEdit*>(ActiveControl());
    if (!edit)
        return fieldInfo_;
    fieldInfo_.Add(edit, edit->FieldType);
    if (!(flags & 2) && edit->FFIGroup != 0)
        for (TBasicEdit* other : TypedEditsOf(*this))
            if (other != edit && other->FFIGroup == edit->FFIGroup)
                fieldInfo_.Add(other, other->FieldType);
    return fieldInfo_;
}

void TSemiModalForm::SaveFieldValues()
{
    for (int i = 0; i < fieldInfo_.Count(); ++i)
        fieldInfo_[i].SaveValue();
}

void TSemiModalForm::RestoreFieldValues()
{
    for (int i = 0; i < fieldInfo_.Count(); ++i)
        fieldInfo_[i].RestoreValue();
}

void TSemiModalForm::AssignFieldHandlers() { fieldInfo_.AssignFieldHandlers(); }

void TSemiModalForm::FillFromFieldHandlers(TFFIFieldSet& list)
{
    for (int i = 0; i < list.Count(); ++i)
        TFFIFieldHandlersSet::Instance().Fill(list[i]);
}

// ---- TSemiModalOwnerForm ----

TSemiModalOwnerForm::TSemiModalOwnerForm(TComponent* owner) : TPellamForm(owner) {}

bool TSemiModalOwnerForm::HandleActivate(bool activating)
{
    if (!activating)
        return false;
    if (TSemiModality::Instance().TopActive())
        return false;
    Activate();
    return true;
}

bool TSemiModalOwnerForm::MouseActivates(bool hasFocusedWindow, bool onMenuOrSystemMenu) const
{
    return !hasFocusedWindow || onMenuOrSystemMenu;
}

void TSemiModalOwnerForm::AfterFramePaint()
{
    if (TSemiModality::Instance().TopActive() || Application()->MainForm() == this)
        FrameActivation(false);
}

void TSemiModalOwnerForm::FrameActivation(bool activate)
{
    TSemiModality& s = TSemiModality::Instance();
    if (WindowState() != wsMinimized && s.TopActive() && activate)
        activate = false;
    bool drawn = activate;
    const TCustomForm* active = Screen()->ActiveForm();
    const bool isMain = Application()->MainForm() == this;
    if (!Application()->Active() || (active && active->Modal() && isMain))
        drawn = false;
    else if (KeepActive || (!s.TopActive() && FormStyle() != fsMDIChild))
        drawn = true;
    SetFrameActive(drawn);
    if (isMain)
        for (TPellamForm* t : s.ToolWindows())
            if (t->Visible())
                t->SetFrameActive(drawn);
}

TCustomForm* TSemiModalOwnerForm::FrameClick(bool onMenuOrSystemMenu)
{
    TSemiModality& s = TSemiModality::Instance();
    TSemiModalForm* top = s.Top();
    if (!top || !top->Visible()) {
        TCustomForm* main = Application()->MainForm() ? Application()->MainForm() : this;
        main->Show();
        main->Activate();
        return main;
    }
    if (onMenuOrSystemMenu)
        return nullptr;
    top->Activate();
    return top;
}

TCustomForm* TSemiModalOwnerForm::MenuExited()
{
    TSemiModality& s = TSemiModality::Instance();
    if (!s.TopActive())
        return nullptr;
    s.Top()->Activate();
    return s.Top();
}

// ---- TPellamMDIParentForm ----

TPellamMDIParentForm::TPellamMDIParentForm(TComponent* owner) : TSemiModalOwnerForm(owner) {}

void TPellamMDIParentForm::WindowStateChanged()
{
    TSemiModalOwnerForm::WindowStateChanged();
    if (WindowState() == wsMinimized) {
        hidden_.clear();
        for (TSemiModalForm* f : TSemiModality::Instance().Forms())
            if (f->Visible()) {
                hidden_.push_back(f);
                f->Hide();
            }
    } else {
        for (TSemiModalForm* f : hidden_)
            if (std::find(TSemiModality::Instance().Forms().begin(), TSemiModality::Instance().Forms().end(), f) !=
                TSemiModality::Instance().Forms().end())
                f->Show();
        hidden_.clear();
    }
}

std::string TPellamMDIParentForm::DumpForms(const std::string& programName)
{
    namespace fs = std::filesystem;
    const std::string stem = fs::path(programName).stem().string();
    const fs::path path = fs::path(win::RegistryStore::folder()) / (stem + "_Forms.txt");
    std::string text;
    for (TCustomForm* f : Screen()->Forms()) {
        text += std::string("FORM:") + f->ClassName() + " --> " + f->Caption() + "\r\n";
        for (TComponent* c : f->Components())
            if (!dynamic_cast<TCustomLabel*>(c))
                text += std::string("Control:") + c->ClassName() + " --> " + c->Name() + "\r\n";
        text += "\r\n" + std::string(77, '#') + "\r\n\r\n";
    }
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const fs::path temp = fs::path(path.string() + ".tmp");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out)
            return std::string();
    }
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        return std::string();
    }
    MessageDlg(FormatLangMessage("Form dump file %1 written.", {path.string()}, true), mtInformation, mbOK, 0);
    return path.string();
}

#include "road/editor/CopyLibForm.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "road/editor/TemplateSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/units/InputBox.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/StrFuncs.h"

#include <algorithm>
#include <mutex>

namespace {

bool SameName(const std::string& a, const std::string& b) { return UpperStr(a) == UpperStr(b); }

int IndexOfName(const std::vector<std::string>& names, const std::string& name)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (SameName(names[i], name)) return static_cast<int>(i);
    return -1;
}

int IndexOfName(const TStrings& items, const std::string& name)
{
    for (int i = 0; i < items.Count(); ++i)
        if (SameName(items[i], name)) return i;
    return -1;
}

std::string Selected(const TCustomListControl& list)
{
    const int i = list.ItemIndex();
    return i >= 0 && i < list.Items.Count() ? list.Items[i] : std::string();
}

// Every named library in ascending order without regard to case; equal names keep their numbers'
// order.
std::vector<std::string> LibraryNames()
{
    std::vector<std::string> names;
    for (int k = 1; k <= TemplateLibraryMax; ++k) {
        const std::string name = TemplateLibraryName(k);
        if (!name.empty()) names.push_back(name);
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return UpperStr(a) < UpperStr(b); });
    return names;
}

}  // namespace

TCopyLib::TCopyLib(TComponent* owner, TTemplateEditorState& editor) : TPellamForm(owner), editor_(editor)
{
    RegisterMethod("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    RegisterMethod("FromLibChange", TNotifyEvent([this](TObject* s) { FromLibChange(s); }));
    RegisterMethod("TempBoxClick", TNotifyEvent([this](TObject* s) { TempBoxClick(s); }));
    RegisterMethod("NewNameChange", TNotifyEvent([this](TObject* s) { NewNameChange(s); }));
    RegisterMethod("OkbuttonClick", TNotifyEvent([this](TObject* s) { OkbuttonClick(s); }));
    RegisterMethod("CancelButtonClick", TNotifyEvent([this](TObject* s) { CancelButtonClick(s); }));
    RegisterCopyLibForm();
    ReadVesqorForm(*this, "CopyLib");
    FromLib = Find<TComboBox>("FromLib");
    ToLib = Find<TComboBox>("ToLib");
    TempBox = Find<TListBox>("TempBox");
    NewName = Find<TEdit>("NewName");
    Okbutton = Find<TResButton>("Okbutton");
    CancelButton = Find<TResButton>("CancelButton");
}

void TCopyLib::FormShow(TObject*)
{
    filling_ = true;
    shownIndex_ = IndexOfName(editor_.libraries, editor_.currentLibrary);
    const std::vector<std::string> names = LibraryNames();
    for (TComboBox* list : {FromLib, ToLib}) {
        list->Items.Assign(names);
        list->SetItemIndex(IndexOfName(list->Items, editor_.currentLibrary));
    }
    // The templates of the current library, the one of the editor's selection chosen.
    TempBox->Items.Clear();
    TemplateElementRecord r{};
    for (bool ok = TemplateFirst(r); ok; ok = TemplateNext(r)) TempBox->Items.Add(TemplateRecordName(r));
    const int at = editor_.selectedPosition;
    TempBox->SetItemIndex(at >= 0 && at < TempBox->Items.Count() ? at : -1);
    NewName->SetText(Selected(*TempBox));
    filling_ = false;
}

void TCopyLib::SelectEditorLibrary(const std::string& name)
{
    editor_.libraryIndex = IndexOfName(editor_.libraries, name);
    SelectTemplateLibrary(name, false);
}

void TCopyLib::FillTemplates()
{
    filling_ = true;
    TempBox->Items.Clear();
    TemplateElementRecord r{};
    for (bool ok = TemplateFirst(r); ok; ok = TemplateNext(r)) TempBox->Items.Add(TemplateRecordName(r));
    TempBox->SetItemIndex(TempBox->Items.Count() > 0 ? 0 : -1);
    NewName->SetText(Selected(*TempBox));
    filling_ = false;
}

void TCopyLib::FromLibChange(TObject*)
{
    if (filling_) return;
    const std::string name = Selected(*FromLib);
    if (name.empty()) return;
    SelectEditorLibrary(name);
    FillTemplates();
}

void TCopyLib::TempBoxClick(TObject*)
{
    if (filling_) return;
    NewName->SetText(Selected(*TempBox));
}

void TCopyLib::NewNameChange(TObject*)
{
    if (filling_) return;
    std::string text = NewName->Text();
    if (!LimitTextLength(text, CopyLibNameLength)) {
        filling_ = true;
        NewName->SetText(text);
        filling_ = false;
    }
}

void TCopyLib::OkbuttonClick(TObject*)
{
    SetModalResult(mrNone);
    const std::string source = Selected(*TempBox);
    if (source.empty()) {
        MessageDlg(LoadLangString(CopyLibNoTemplateText), mtError, mbOK, 0);
        return;
    }
    const std::string from = Selected(*FromLib), to = Selected(*ToLib);
    std::string name = NewName->Text();
    const auto stay = [this] {
        if (NewName->CanFocus()) NewName->SetFocus();
    };
    if (!SameName(from, to)) {
        if (name.empty()) name = source;
        const auto& copy = TemplateSeams().CopyTemplateToLibrary;
        if (!copy || !copy(source, to, name)) {
            stay();
            return;
        }
        editor_.modified = true;
        editor_.libraryIndex = IndexOfName(editor_.libraries, to);
    } else if (name != source) {
        if (!CheckNameChars(name)) {
            stay();
            return;
        }
        // A copy that fails (a template of the name exists) keeps the dialog open for another
        // name rather than handing the editor a template that was not made.
        if (!TemplateCopy(source, name)) {
            stay();
            return;
        }
        editor_.modified = true;
    } else {
        RoadError(48, name);
        stay();
        return;
    }
    editor_.currentTemplate = name.substr(0, 20);
    editor_.currentLibrary = to;
    SetModalResult(mrOk);
}

void TCopyLib::CancelButtonClick(TObject*)
{
    if (shownIndex_ >= 0 && shownIndex_ < static_cast<int>(editor_.libraries.size())) {
        editor_.libraryIndex = shownIndex_;
        SelectTemplateLibrary(editor_.libraries[static_cast<std::size_t>(shownIndex_)], false);
    }
    SetModalResult(mrCancel);
}

void RegisterCopyLibForm()
{
    static std::once_flag once;
    std::call_once(once, [] { RegisterVclClass("TCopyLib", "TPellamForm", nullptr); });
}

int ShowCopyLib(TTemplateEditorState& editor)
{
    TCopyLib form(nullptr, editor);
    return form.ShowModal() == mrOk ? 1 : 2;
}

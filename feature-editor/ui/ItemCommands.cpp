// The item commands of the editor's main window: new, delete and rename of single items on each
// of the five pages, select all and invert selection. Every change records one undo step and
// marks the library modified. Names of items compare without regard to case throughout, also
// where a rename carries the references of feature codes and where a delete checks the uses.
#include "feature-editor/ui/ItemCommands.h"

#include "feature-editor/model/EditorUtils.h"
#include "feature-editor/symbols/Measurement.h"
#include "feature-editor/symbols/SymbolMgr.h"
#include "feature-editor/ui/AnnotationProperties.h"
#include "feature-editor/ui/EditorSeams.h"
#include "feature-editor/ui/FeatureCodeClipboard.h"
#include "feature-editor/ui/Main.h"
#include "feature-editor/ui/NewControlCode.h"
#include "feature-editor/ui/Properties.h"
#include "feature-editor/ui/StyleProperties.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SysUtils.h"
#include "road/shell/units/LangText.h"

#include <algorithm>
#include <functional>
#include <map>

namespace item_commands {

void errorBox(unsigned number, const std::vector<std::string>& args = {})
{
    MessageDlg(FormatLangMessage(LoadLangString(number), args, false), mtError, mbOK, 0);
}

// The name itself when free, else the name with 2, 3, ... appended, the first that is free.
std::string freeName(const std::string& name, const std::function<bool(const std::string&)>& taken)
{
    if (!taken(name))
        return name;
    // The plain name counts as the first, so numbering starts at 2: with the name and the name
    // plus 2 both taken, the result ends in 3. There is no upper limit; the loop ends because a
    // library holds a finite number of names.
    for (int n = 2;; ++n) {
        std::string candidate = name + std::to_string(n);
        if (!taken(candidate))
            return candidate;
    }
}

// Appends an item to the list for the new library index, selected and focused alone.
TListItem* addSelectedItem(TListView& list, int index)
{
    // Makes just the row and its Data; selecting is left to selectAlone once the row has been
    // refreshed. Data holds a heap int with the position in the library list, which deleteSelected
    // later counts down or frees.
    TListItem* item = list.Add();
    item->Data = new int(index);
    return item;
}

// Clears the old selection before setting the new one, so exactly this row is meant. OnChange is
// called by hand at the end, so that its handler sees selection and focus both in place.
void selectAlone(TListView& list, TListItem& item)
{
    list.ClearSelection();
    item.SetSelected(true);
    list.SetItemFocused(&item);
    if (list.OnChange)
        list.OnChange(&list, &item);
}

// Removes the half-made last item of a library list and its list item, after an error.
template <class T>
void removeLast(TfrmMain& w, TLibraryPage page, std::vector<std::unique_ptr<T>>& items)
{
    if (items.empty())
        return;
    // The index is taken before pop_back, because RemoveItem needs the position that the item had:
    // with five items it is 4. An empty list is left alone.
    const int index = static_cast<int>(items.size()) - 1;
    items.pop_back();
    w.RemoveItem(page, index);
}

// The feature codes shown in the list (the reserved ones are not).
std::vector<TFeatureCode*> shownFeatureCodes(const TfrmMain& w)
{
    // Walks the rows, not the library, so codes without a row are left out; a row whose index lies
    // outside the library is skipped. The pointers still belong to the library and are good until
    // the code is removed.
    std::vector<TFeatureCode*> codes;
    for (int i = 0; i < w.lstFeatures->Count(); ++i) {
        const int index = TfrmMain::ItemIndex(w.lstFeatures->Item(i));
        if (index >= 0 && index < static_cast<int>(w.Library().FeatureCodes.size()))
            codes.push_back(w.Library().FeatureCodes[static_cast<std::size_t>(index)].get());
    }
    return codes;
}

// Deletes the selected items of a page, from the first selected one downwards; an item in use
// (user finds the feature code using it, the last one when several do) stops the operation with
// its error box, and what was removed before stays removed, covered by the one undo step.
template <class T>
void deleteSelected(TfrmMain& w, TLibraryPage page, std::vector<std::unique_ptr<T>>& items,
                    const std::function<TFeatureCode*(const T&)>& user,
                    const std::function<void(const T&, const TFeatureCode&)>& refuse)
{
    TListView& list = *w.ListOfPage(page);
    std::vector<std::unique_ptr<T>> removed;
    // Without a selection the start lies past the last row, so the loop does not run and no undo
    // step is made.
    TListItem* first = list.Selected();
    int i = first ? list.IndexOf(first) : list.Count();
    while (i < list.Count()) {
        TListItem* item = list.Item(i);
        const int index = TfrmMain::ItemIndex(item);
        // The position advances just for rows that stay. After a deletion the next row has moved
        // up to the same position and must be looked at there.
        if (!item->Selected() || index < 0 || index >= static_cast<int>(items.size())) {
            ++i;
            continue;
        }
        T& victim = *items[static_cast<std::size_t>(index)];
        // The use check runs afresh before each deletion, against the rows still there. If a
        // borrowing code and the code it borrows from are both selected and the borrower stands
        // first, it is gone by the time the other is checked, and both are deleted. The other way
        // round, the first check stops the operation.
        if (user) {
            if (TFeatureCode* using_ = user(victim)) {
                refuse(victim, *using_);
                break;
            }
        }
        // Closes the gap in the stored library indexes. Deleting index 2 turns 3 and 4 into 2 and
        // 3, while 0 and 1 stay. All rows are visited, since a row's place in the list need not
        // match its library index; without this step later rows would point at the wrong items.
        for (int j = 0; j < list.Count(); ++j)
            if (int* stored = static_cast<int*>(list.Item(j)->Data); stored && *stored > index)
                --*stored;
        // The object is moved out before its slot is erased, so it lives on in removed until the
        // undo step has been made. The row's index is freed and set to null before the row itself
        // goes.
        removed.push_back(std::move(items[static_cast<std::size_t>(index)]));
        items.erase(items.begin() + index);
        delete static_cast<int*>(item->Data);
        item->Data = nullptr;
        list.Delete(item);
        w.SetModified(true);
    }
    if (removed.empty())
        return;
    std::vector<T*> copies;
    for (const auto& r : removed)
        copies.push_back(r.get());
    // The pointers lead into removed, which is freed when this function returns, so the step has
    // to take what it needs while it is constructed. The second argument is 1 for a cut and 0 for
    // a plain delete.
    UndoSteps().Add(std::make_unique<TUndoDeleteItems<T>>(copies, w.FCutting ? 1 : 0, &w.Library()));
}

// The digits that directly follow the first occurrence of the marker (empty when the marker is
// absent or no digit follows).
std::string parameterDigits(const std::string& text, char marker)
{
    // For the marker '%', "AB%12C" gives "12": the marker is at 2 and the scan stops at 5. Just
    // the first marker is looked at, so "AB%C%3" gives an empty text although digits follow the
    // second one.
    const std::size_t at = text.find(marker);
    if (at == std::string::npos)
        return std::string();
    std::size_t end = at + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    return text.substr(at + 1, end - at - 1);
}

template <class T>
T* itemOf(std::vector<std::unique_ptr<T>>& items, const TListItem& item)
{
    // The range check turns a row without a valid library index into null, which callers test
    // before they use the item.
    const int index = TfrmMain::ItemIndex(&item);
    return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(index)].get() : nullptr;
}

} // namespace item_commands


// ---- New ----

void TfrmMain::mnuEditNewClick()
{
    switch (CurrentPage()) {
    case TLibraryPage::tabFeatureCodes: CreateFeatureCode(); break;
    case TLibraryPage::tabPointStyles: CreatePointStyle(); break;
    case TLibraryPage::tabLineStyles: CreateLineStyle(); break;
    case TLibraryPage::tabAnnotationStyles: CreateAnnotationStyle(); break;
    case TLibraryPage::tabControlCodes: CreateControlCode(); break;
    }
}

void TfrmMain::CreateFeatureCode()
{
    TFeatureCodeLibrary& lib = *FLibrary;
    auto code = std::make_unique<TFeatureCode>(&lib);
    const std::string base = LoadLangString(22193);
    // Name and match text are made free separately, so their numbers can differ: the name may be
    // free as it stands while its upper-case form is taken as a match text and gets a 2.
    code->Name = item_commands::freeName(base, [&](const std::string& n) { return lib.FindFeatureCode(n) != nullptr; });
    code->MatchText = item_commands::freeName(UpperCase(base), [&](const std::string& n) { return lib.FindFeatureCodeByMatch(n) != nullptr; });
    code->Kind = mkMatchText;
    const int index = static_cast<int>(lib.FeatureCodes.size());
    lib.FeatureCodes.push_back(std::move(code));
    TStringList names;
    names.Add(lib.FeatureCodes.back()->Name);
    // The step is recorded before the properties form opens. The test for a cancelled form below
    // depends on it being the latest step until EditFeatureCode adds its own.
    UndoSteps().Add(std::make_unique<TUndoNewFeatureCode>(names, 0, &lib));
    try {
        TListItem* item = item_commands::addSelectedItem(*lstFeatures, index);
        item->SetImageIndex(0);
        RefreshFeatureCodeItems();
        item_commands::selectAlone(*lstFeatures, *item);
        SetModified(true);
        UpdateToolbar();
        // The form is opened through the seam and just when the command applies. It works on the
        // selected row, so selectAlone has to come first.
        if (EditorCommandSeams().Properties && EditCommandApplies("Properties", false)) {
            EditorCommandSeams().Properties(*this);
            // A cancelled properties dialog recorded no change: the new code goes again.
            if (dynamic_cast<TUndoNewFeatureCode*>(UndoSteps().Last())) {
                // An error of the undo is swallowed here. Otherwise it would reach the outer
                // handler, which would remove the last code and pass the error on.
                try {
                    UndoSteps().UndoLast();
                } catch (...) {
                }
            }
        }
    } catch (...) {
        // The position given to the new code tells whether it is still in the library. If the list
        // has become shorter, removing the last item would hit another code.
        if (index < static_cast<int>(lib.FeatureCodes.size()))
            item_commands::removeLast(*this, TLibraryPage::tabFeatureCodes, lib.FeatureCodes);
        throw;
    }
}

namespace item_commands {

// The end of creating a style: its undo step, its list item alone selected, the modified mark;
// an error removes the style and its item again.
template <class T, class Undo>
void finishNewStyle(TfrmMain& w, TLibraryPage page, std::vector<std::unique_ptr<T>>& items, std::unique_ptr<T> style,
                    const std::function<void(TListItem*)>& refresh)
{
    // The index is the size before the append, thus the position of the new style: with three
    // styles it is 3. It fills the row's Data and tells the error handler whether the style is
    // still there.
    const int index = static_cast<int>(items.size());
    items.push_back(std::move(style));
    TStringList names;
    names.Add(items.back()->Name);
    UndoSteps().Add(std::make_unique<Undo>(names, 0, &w.Library()));
    try {
        TListView& list = *w.ListOfPage(page);
        TListItem* item = item_commands::addSelectedItem(list, index);
        // The row is filled before it is selected, so the OnChange handler called by selectAlone
        // meets a complete row. The page's own refresh comes in as a function because each kind
        // has a different one.
        refresh(item);
        item_commands::selectAlone(list, *item);
        w.SetModified(true);
        w.UpdateToolbar();
    } catch (...) {
        if (index < static_cast<int>(items.size()))
            item_commands::removeLast(w, page, items);
        throw;
    }
}

} // namespace item_commands

void TfrmMain::CreatePointStyle()
{
    TFeatureCodeLibrary& lib = *FLibrary;
    auto style = std::make_unique<TPointStyle>(&lib);
    style->Name = item_commands::freeName(LoadLangString(22194), [&](const std::string& n) { return lib.FindPointStyle(n) != nullptr; });
    style->Description.clear();
    style->Dimensions = 0;
    style->Colour = LoadLangString(22062);
    const std::string symbol = LoadLangString(22195);
    // The default symbol is taken just when the loaded symbols contain it. Otherwise the style
    // starts without a symbol, so it does not name one that cannot be found.
    style->Symbol = !symbol.empty() && PointSymbols().FindSymbol(symbol) ? symbol : std::string();
    // The zero is parsed together with a unit text, so the size has a unit from the start.
    // Dimensions 0 means a ground size here; the edit forms treat 1 as paper.
    style->Size.Parse("0" + UnitText(0));
    style->Rotation = 0;
    item_commands::finishNewStyle<TPointStyle, TUndoNewPointStyle>(*this, TLibraryPage::tabPointStyles, lib.PointStyles, std::move(style),
                                                    [this](TListItem* item) { RefreshPointStyleItems(item); });
}

void TfrmMain::CreateLineStyle()
{
    TFeatureCodeLibrary& lib = *FLibrary;
    auto style = std::make_unique<TLineStyle>(&lib);
    style->Name = item_commands::freeName(LoadLangString(22196), [&](const std::string& n) { return lib.FindLineStyle(n) != nullptr; });
    style->Dimensions = 0;
    style->Colour = LoadLangString(22062);
    const std::string lineType = LoadLangString(22197);
    // As with the point symbol, an unknown default line type is replaced by an empty one.
    style->LineType = !lineType.empty() && LineTypes().FindSymbol(lineType) ? lineType : std::string();
    style->Length.Parse("0" + UnitText(0));
    style->Width.Parse("0" + UnitText(0));
    item_commands::finishNewStyle<TLineStyle, TUndoNewLineStyle>(*this, TLibraryPage::tabLineStyles, lib.LineStyles, std::move(style),
                                                  [this](TListItem* item) { RefreshLineStyleItems(item); });
}

void TfrmMain::CreateAnnotationStyle()
{
    TFeatureCodeLibrary& lib = *FLibrary;
    auto style = std::make_unique<TAnnotationStyle>(&lib);
    style->Name = item_commands::freeName(LoadLangString(22198), [&](const std::string& n) { return lib.FindAnnotationStyle(n) != nullptr; });
    style->LayerMode = 2;
    item_commands::finishNewStyle<TAnnotationStyle, TUndoNewAnnotationStyle>(
        *this, TLibraryPage::tabAnnotationStyles, lib.AnnotationStyles, std::move(style),
        [this](TListItem* item) { RefreshAnnotationStyleItems(item); });
}

void TfrmMain::CreateControlCode()
{
    TFeatureCodeLibrary& lib = *FLibrary;
    TfrmNewControlCode form(nullptr);
    form.FLibrary = &lib;
    // The form collects everything before the library is touched, so a cancel leaves no code, row
    // or undo step behind.
    if (form.ShowModal() != mrOk)
        return;
    auto code = std::make_unique<TControlCode>(&lib);
    code->Name = form.FName;
    code->Description = form.FDescription;
    code->Kind = mkMatchText;
    code->MatchText = form.FMatchText;
    code->Actions.Assign(form.FActions->Items());
    const int index = static_cast<int>(lib.ControlCodes.size());
    lib.ControlCodes.push_back(std::move(code));
    // The row is built before the undo step is added. An error while building it takes the code
    // out again and leaves no step that names it.
    try {
        TListItem* item = item_commands::addSelectedItem(*lstControlCodes, index);
        RefreshControlCodeItems(item);
        item_commands::selectAlone(*lstControlCodes, *item);
        TStringList names;
        names.Add(lib.ControlCodes.back()->Name);
        UndoSteps().Add(std::make_unique<TUndoNewControlCode>(names, 0, &lib));
        SetModified(true);
    } catch (...) {
        if (index < static_cast<int>(lib.ControlCodes.size()))
            item_commands::removeLast(*this, TLibraryPage::tabControlCodes, lib.ControlCodes);
        throw;
    }
}

// ---- Delete ----

void TfrmMain::mnuEditDeleteClick()
{
    // The question quotes the caption when one item is selected and the number when there are
    // more. This is the one place that asks: a cut calls the delete methods directly and goes
    // ahead without a question.
    TListView* list = CurrentList();
    const int count = list->SelCount();
    if (count == 0)
        return;
    const std::string question = count == 1
        ? FormatLangMessage(LoadLangString(22191), {list->Selected()->Caption()}, false)
        : FormatLangMessage(LoadLangString(22192), {std::to_string(count)}, false);
    if (MessageDlg(question, mtConfirmation, mbYes | mbNo, 0) != mrYes)
        return;
    switch (CurrentPage()) {
    case TLibraryPage::tabFeatureCodes: DeleteFeatureCodes(); break;
    case TLibraryPage::tabPointStyles: DeletePointStyles(); break;
    case TLibraryPage::tabLineStyles: DeleteLineStyles(); break;
    case TLibraryPage::tabAnnotationStyles: DeleteAnnotationStyles(); break;
    case TLibraryPage::tabControlCodes: DeleteControlCodes(); break;
    }
    UpdateToolbar();
}

void TfrmMain::DeleteFeatureCodes()
{
    // A feature code is in use when another shown code names it in ActionsOf, since the borrower
    // finds its actions by that name. The loop does not stop at the first hit, so the last
    // borrower is the one quoted. The error text depends on whether the deletion belongs to a cut.
    item_commands::deleteSelected<TFeatureCode>(
        *this, TLibraryPage::tabFeatureCodes, FLibrary->FeatureCodes,
        [this](const TFeatureCode& code) {
            TFeatureCode* user = nullptr;
            for (TFeatureCode* c : item_commands::shownFeatureCodes(*this))
                if (!c->ActionsOf.empty() && SameText(c->ActionsOf, code.Name))
                    user = c;
            return user;
        },
        [this](const TFeatureCode& code, const TFeatureCode& user) {
            item_commands::errorBox(FCutting ? 22199 : 22200, {code.GetDisplayText(), user.GetDisplayText()});
        });
}

namespace item_commands {

// The feature code shown in the list whose point or line part names the style (the last one).
TFeatureCode* styleUser(const TfrmMain& w, const std::string& name,
                        const std::function<std::vector<const std::string*>(const TFeatureCode&)>& refs)
{
    // An empty reference means that the code uses no style and never counts as a use. The function
    // refs hands out addresses of strings inside the feature code, which it gets by reference, so
    // they stay valid after it returns and no text is copied.
    TFeatureCode* user = nullptr;
    for (TFeatureCode* c : item_commands::shownFeatureCodes(w))
        for (const std::string* r : refs(*c))
            if (!r->empty() && SameText(*r, name))
                user = c;
    return user;
}

} // namespace item_commands

void TfrmMain::DeletePointStyles()
{
    item_commands::deleteSelected<TPointStyle>(
        *this, TLibraryPage::tabPointStyles, FLibrary->PointStyles,
        [this](const TPointStyle& s) {
            return item_commands::styleUser(*this, s.Name, [](const TFeatureCode& c) { return std::vector<const std::string*>{&c.Point.Style}; });
        },
        [this](const TPointStyle& s, const TFeatureCode& user) {
            item_commands::errorBox(FCutting ? 22201 : 22202, {s.Name, user.GetDisplayText()});
        });
}

void TfrmMain::DeleteLineStyles()
{
    item_commands::deleteSelected<TLineStyle>(
        *this, TLibraryPage::tabLineStyles, FLibrary->LineStyles,
        [this](const TLineStyle& s) {
            // The line part of a feature code is its Join member, and just its style is compared
            // here. Its annotation is checked when an annotation style is deleted.
            return item_commands::styleUser(*this, s.Name, [](const TFeatureCode& c) { return std::vector<const std::string*>{&c.Join.Style}; });
        },
        [this](const TLineStyle& s, const TFeatureCode& user) {
            item_commands::errorBox(FCutting ? 22203 : 22204, {s.Name, user.GetDisplayText()});
        });
}

void TfrmMain::DeleteAnnotationStyles()
{
    item_commands::deleteSelected<TAnnotationStyle>(
        *this, TLibraryPage::tabAnnotationStyles, FLibrary->AnnotationStyles,
        [this](const TAnnotationStyle& s) {
            return item_commands::styleUser(*this, s.Name, [](const TFeatureCode& c) {
                // An annotation style can be named by the point part and by the line part, so both
                // are compared; one match is enough to refuse the deletion.
                return std::vector<const std::string*>{&c.Point.Annotation, &c.Join.Annotation};
            });
        },
        [this](const TAnnotationStyle& s, const TFeatureCode& user) {
            item_commands::errorBox(FCutting ? 22205 : 22206, {s.Name, user.GetDisplayText()});
        });
}

void TfrmMain::DeleteControlCodes()
{
    // Two empty functions are passed: without a user check, deleteSelected refuses nothing, so the
    // second is not called either.
    item_commands::deleteSelected<TControlCode>(*this, TLibraryPage::tabControlCodes, FLibrary->ControlCodes, {}, {});
}

// ---- Rename ----

bool TfrmMain::ListViewEditing(const TListView& list) const
{
    // Rows of the three style lists can be edited freely. For feature and control codes the edited
    // caption becomes the match text, so just a single selected code of the match-text kind with a
    // non-empty text qualifies; an expression code does not.
    if (&list != lstFeatures && &list != lstControlCodes)
        return true;
    if (list.SelCount() != 1)
        return false;
    const TListItem* item = list.Selected();
    if (&list == lstFeatures) {
        const TFeatureCode* code = item_commands::itemOf(FLibrary->FeatureCodes, *item);
        return code && code->Kind == mkMatchText && !code->MatchText.empty();
    }
    const TControlCode* code = item_commands::itemOf(FLibrary->ControlCodes, *item);
    return code && code->Kind == mkMatchText && !code->MatchText.empty();
}

void TfrmMain::mnuEditRenameClick()
{
    TListView* list = CurrentList();
    FEditingItem = nullptr;
    if (list->ReadOnly || list->SelCount() != 1 || !ListViewEditing(*list))
        return;
    // The row is noted before the caption editor opens, because FormKeyDown uses it to leave the
    // Delete key to the editor. It is cleared here when the editor does not open, and otherwise in
    // ListViewEdited.
    FEditingItem = list->Selected();
    if (!FEditingItem->EditCaption())
        FEditingItem = nullptr;
}

void TfrmMain::ListViewMouseDown(TMouseButton button, int x, int y)
{
    if (button != mbRight)
        return;
    TListView* list = CurrentList();
    if (TListItem* item = list->GetItemAt(x, y)) {
        // A right click on a selected row leaves the selection as it is, so the popup's commands
        // still cover several items. An unselected row is selected first. The popup differs for a
        // click on a row and one on empty space.
        if (!item->Selected()) {
            item->SetSelected(true);
            lstViewChange();
        }
        list->SetPopupMenu(popIcon);
    } else {
        list->SetPopupMenu(popNoIcon);
    }
}

void TfrmMain::ListViewEdited(TListItem& item, std::string& text)
{
    // Editing counts as finished before the new text is judged, so the mark is gone even if an
    // error box follows.
    FEditingItem = nullptr;
    const std::string oldName = item.Caption();
    const std::string s = Trim(text);
    TListView* list = item.ListView();
    bool accepted = false;
    if (list == lstFeatures)
        accepted = RenameFeatureCode(item, oldName, s);
    else if (list == lstPointStyles)
        accepted = RenamePointStyle(item, oldName, s);
    else if (list == lstLineStyles)
        accepted = RenameLineStyle(item, oldName, s);
    else if (list == lstAnnotationStyles)
        accepted = RenameAnnotationStyle(item, oldName, s);
    else if (list == lstControlCodes)
        accepted = RenameControlCode(item, oldName, s);
    // The result goes both into the caller's text and into the row. A refused name brings back the
    // old caption. The caption is set after the rename, because the error boxes of the rename
    // methods still quote the old one from the row.
    text = accepted ? s : oldName;
    item.SetCaption(text);
}

bool TfrmMain::RenameFeatureCode(TListItem& item, const std::string&, const std::string& s)
{
    // What is typed here becomes MatchText; Name stays, and so do the ActionsOf references of
    // other codes. The checks run from cheap to costly: empty, malformed, then taken by another
    // code.
    TFeatureCode* code = item_commands::itemOf(FLibrary->FeatureCodes, item);
    if (!code)
        return false;
    if (s.empty()) {
        item_commands::errorBox(22207);
        return false;
    }
    if (!IsValidFeatureCode(s)) {
        item_commands::errorBox(22208, {s});
        return false;
    }
    // The code itself is left out of the search, so a change of letter case alone is not refused
    // as a duplicate.
    if (FLibrary->FindFeatureCodeByMatch(s, code)) {
        item_commands::errorBox(22209, {item.Caption(), s});
        return false;
    }
    // The step is made before the assignment, so that it sees the old match text. It gets the
    // unchanged Name, because the code is still known by that after the rename.
    if (FRecordRenameUndo)
        UndoSteps().Add(std::make_unique<TUndoChangeFeatureCode>(*code, 1, FLibrary.get(), code->Name));
    code->MatchText = s;
    SetModified(true);
    return true;
}

namespace item_commands {

// The checks shared by the style renames: an empty or invalid name, or one that a style of any
// kind has already (the renamed style itself excepted).
struct StyleRenameTexts {
    // The numbers are filled in by position, so the order of the fields matters. RenameLineStyle
    // passes 22218 third and 22217 fourth: the first of these is shown for a clash with a point
    // style, the second for one with a line style.
    unsigned empty, invalid, point, line, annotation;
};

template <class T>
bool styleNameFree(const TFeatureCodeLibrary& lib, const T* self, const TListItem& item, const std::string& s,
                   const StyleRenameTexts& m)
{
    // Shows at most one error box, for the first check that fails. A true answer means that the
    // name is well formed and free among point, line and annotation styles together.
    if (s.empty()) {
        item_commands::errorBox(m.empty);
        return false;
    }
    if (!IsValidStyleName(s)) {
        item_commands::errorBox(m.invalid, {s});
        return false;
    }
    const TPointStyle* point = nullptr;
    const TLineStyle* line = nullptr;
    const TAnnotationStyle* annotation = nullptr;
    // The type of self changes with T, so an assignment to the wrong pointer would not compile.
    // The if constexpr drops the two that do not fit, and those pointers stay null.
    if constexpr (std::is_same_v<T, TPointStyle>) point = self;
    if constexpr (std::is_same_v<T, TLineStyle>) line = self;
    if constexpr (std::is_same_v<T, TAnnotationStyle>) annotation = self;
    // The same kind first, then the other two in the order point, line, annotation.
    const bool samePoint = std::is_same_v<T, TPointStyle> && lib.FindPointStyle(s, point);
    const bool sameLine = std::is_same_v<T, TLineStyle> && lib.FindLineStyle(s, line);
    const bool sameAnnotation = std::is_same_v<T, TAnnotationStyle> && lib.FindAnnotationStyle(s, annotation);
    // At most one of the three can be true, namely the one for the kind being renamed. The style
    // itself is excepted there, so a new spelling that differs just in letter case passes.
    if (samePoint || sameLine || sameAnnotation) {
        item_commands::errorBox(std::is_same_v<T, TPointStyle> ? m.point : std::is_same_v<T, TLineStyle> ? m.line : m.annotation,
                 {item.Caption(), s});
        return false;
    }
    // The other kinds are searched without an exception, since the renamed style cannot be among
    // them.
    if (!std::is_same_v<T, TPointStyle> && lib.FindPointStyle(s)) {
        item_commands::errorBox(m.point, {item.Caption(), s});
        return false;
    }
    if (!std::is_same_v<T, TLineStyle> && lib.FindLineStyle(s)) {
        item_commands::errorBox(m.line, {item.Caption(), s});
        return false;
    }
    if (!std::is_same_v<T, TAnnotationStyle> && lib.FindAnnotationStyle(s)) {
        item_commands::errorBox(m.annotation, {item.Caption(), s});
        return false;
    }
    return true;
}

void carry(std::string& reference, const std::string& oldName, const std::string& newName)
{
    // Replaces the reference just when it names the old style, and takes over the new spelling, so
    // a pure change of letter case is carried too. Empty references stay empty.
    if (!reference.empty() && SameText(reference, oldName))
        reference = newName;
}

} // namespace item_commands

bool TfrmMain::RenamePointStyle(TListItem& item, const std::string& oldName, const std::string& s)
{
    TPointStyle* style = item_commands::itemOf(FLibrary->PointStyles, item);
    if (!style || !item_commands::styleNameFree(*FLibrary, style, item, s, {22210, 22211, 22212, 22213, 22214}))
        return false;
    // The step is built while the style still has its old name. It also gets the new one, under
    // which the style is found from now on. In an edit the flag is off, because the edit records
    // one step for everything.
    if (FRecordRenameUndo)
        UndoSteps().Add(std::make_unique<TUndoChangePointStyle>(*style, 1, FLibrary.get(), s));
    style->Name = s;
    // Goes through the library's codes and not the rows, so codes that the list does not show
    // follow the rename too. Without this their references would name a style that no longer
    // exists.
    for (auto& code : FLibrary->FeatureCodes)
        item_commands::carry(code->Point.Style, oldName, s);
    SetModified(true);
    return true;
}

bool TfrmMain::RenameLineStyle(TListItem& item, const std::string& oldName, const std::string& s)
{
    TLineStyle* style = item_commands::itemOf(FLibrary->LineStyles, item);
    if (!style || !item_commands::styleNameFree(*FLibrary, style, item, s, {22215, 22216, 22218, 22217, 22219}))
        return false;
    if (FRecordRenameUndo)
        UndoSteps().Add(std::make_unique<TUndoChangeLineStyle>(*style, 1, FLibrary.get(), s));
    style->Name = s;
    // Just the line part is carried here, the counterpart of the check in DeleteLineStyles.
    for (auto& code : FLibrary->FeatureCodes)
        item_commands::carry(code->Join.Style, oldName, s);
    SetModified(true);
    return true;
}

bool TfrmMain::RenameAnnotationStyle(TListItem& item, const std::string& oldName, const std::string& s)
{
    TAnnotationStyle* style = item_commands::itemOf(FLibrary->AnnotationStyles, item);
    if (!style || !item_commands::styleNameFree(*FLibrary, style, item, s, {22220, 22221, 22223, 22224, 22222}))
        return false;
    if (FRecordRenameUndo)
        UndoSteps().Add(std::make_unique<TUndoChangeAnnotationStyle>(*style, 1, FLibrary.get(), s));
    style->Name = s;
    for (auto& code : FLibrary->FeatureCodes) {
        // One feature code can name the style twice, so both references are tested separately; one
        // may match while the other names a different style.
        item_commands::carry(code->Point.Annotation, oldName, s);
        item_commands::carry(code->Join.Annotation, oldName, s);
    }
    SetModified(true);
    return true;
}

bool TfrmMain::RenameControlCode(TListItem& item, const std::string& oldName, const std::string& s)
{
    TControlCode* code = item_commands::itemOf(FLibrary->ControlCodes, item);
    if (!code)
        return false;
    if (s.empty()) {
        item_commands::errorBox(22225);
        return false;
    }
    if (!IsValidControlCode(s)) {
        item_commands::errorBox(22226, {s});
        return false;
    }
    // A rename may change the words of a control code but not its parameters. From "C%1", the text
    // "C%2" is refused with both numbers, and "C" is refused because the number is missing; from
    // "C", the text "C%1" is refused as a new parameter. The digits are compared as text, so "%01"
    // and "%1" differ. A marker without digits counts as absent.
    for (const char marker : {'%', '$', '!'}) {
        const std::string now = item_commands::parameterDigits(s, marker), before = item_commands::parameterDigits(oldName, marker);
        const std::string m(1, marker);
        if (!now.empty() && before.empty()) {
            item_commands::errorBox(22229, {m + now});
            return false;
        }
        if (!now.empty() && !before.empty() && now != before) {
            item_commands::errorBox(22228, {m + before, m + now});
            return false;
        }
        if (now.empty() && !before.empty()) {
            item_commands::errorBox(22227, {m + before});
            return false;
        }
    }
    if (FLibrary->FindControlCodeByMatch(s, true, code)) {
        item_commands::errorBox(22230, {item.Caption(), s});
        return false;
    }
    // This step does not depend on FRecordRenameUndo: control codes have no properties form here
    // that would record the rename in a step of its own. It must precede the assignment to see the
    // old text.
    UndoSteps().Add(std::make_unique<TUndoChangeControlCode>(*code, 1, FLibrary.get(), code->Name));
    code->MatchText = s;
    SetModified(true);
    return true;
}

// ---- Selection ----

void TfrmMain::mnuEditSelectAllClick()
{
    TListView* list = CurrentList();
    // The rows change between BeginUpdate and EndUpdate, and lstViewChange is called by hand once,
    // when the selection is complete.
    list->BeginUpdate();
    for (int i = 0; i < list->Count(); ++i)
        list->Item(i)->SetSelected(true);
    list->EndUpdate();
    lstViewChange();
}

void TfrmMain::mnuEditInvertSelectionClick()
{
    TListView* list = CurrentList();
    list->BeginUpdate();
    for (int i = 0; i < list->Count(); ++i)
        list->Item(i)->SetSelected(!list->Item(i)->Selected());
    list->EndUpdate();
    lstViewChange();
}

// ---- Clipboard ----

namespace item_commands {

// The model items of the list's selected items, in list order.
template <class T>
std::vector<T*> selectedItems(const TListView& list, std::vector<std::unique_ptr<T>>& items)
{
    // Rows that itemOf cannot resolve are skipped. The pointers are borrowed from the library,
    // which goes on owning the items.
    std::vector<T*> out;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Item(i)->Selected())
            if (T* item = itemOf(items, *list.Item(i)))
                out.push_back(item);
    return out;
}

// Appends pasted items to the library after naming each (name), records the kind's new step
// with Reason 1, refills the kind's list and selects the new items, the first focused.
template <class T, class Undo>
void appendPasted(TfrmMain& w, TLibraryPage page, std::vector<std::unique_ptr<T>>& items,
                  std::vector<std::unique_ptr<T>> pasted, const std::function<void(T&)>& name)
{
    TStringList names;
    int first = -1;
    for (auto& p : pasted) {
        // Each item is named just before it is appended, so the naming function finds the earlier
        // ones of the same paste already in the library. Two pasted items of the same name
        // therefore do not end up with one name. Naming all of them first would lose that.
        name(*p);
        items.push_back(std::move(p));
        names.Add(items.back()->Name);
        if (first < 0)
            first = static_cast<int>(items.size()) - 1;
    }
    // An empty paste ends here, without an undo step and with list, selection and page as they
    // were.
    if (first < 0)
        return;
    UndoSteps().Add(std::make_unique<Undo>(names, 1, &w.Library()));
    w.FillList(page);
    w.RefreshItems(page);
    if (page == TLibraryPage::tabPointStyles || page == TLibraryPage::tabLineStyles)
        w.RefreshItems(TLibraryPage::tabFeatureCodes);
    // The new items stand together at the end of the library: three items pasted after five have
    // the indexes 5, 6 and 7. They are selected by index after FillList, because the rows were
    // made anew.
    std::vector<int> indexes;
    for (int i = first; i < static_cast<int>(items.size()); ++i)
        indexes.push_back(i);
    w.SelectItems(page, indexes);
    w.ShowPage(page);
}

} // namespace item_commands

void TfrmMain::mnuEditCopyClick()
{
    TListView* list = CurrentList();
    if (list->SelCount() < 1)
        return;
    TFeatureCodeLibrary& lib = *FLibrary;
    // Validation is off just while the copied items are written out. Both ways out switch it on
    // again, so a clipboard error cannot leave the library without it. It is set to true and not
    // to its former value.
    lib.Validate = false;
    try {
        switch (CurrentPage()) {
        case TLibraryPage::tabFeatureCodes:
            CopyFeatureCodesToClipboard(item_commands::selectedItems(*list, lib.FeatureCodes));
            break;
        case TLibraryPage::tabPointStyles: CopyPointStylesToClipboard(item_commands::selectedItems(*list, lib.PointStyles)); break;
        case TLibraryPage::tabLineStyles: CopyLineStylesToClipboard(item_commands::selectedItems(*list, lib.LineStyles)); break;
        case TLibraryPage::tabAnnotationStyles:
            CopyAnnotationStylesToClipboard(item_commands::selectedItems(*list, lib.AnnotationStyles));
            break;
        case TLibraryPage::tabControlCodes:
            CopyControlCodesToClipboard(item_commands::selectedItems(*list, lib.ControlCodes));
            break;
        }
    } catch (...) {
        lib.Validate = true;
        throw;
    }
    lib.Validate = true;
    UpdateToolbar();
}

void TfrmMain::mnuEditCutClick()
{
    // The flag lets the delete methods choose the error texts for a cut and mark the undo step as
    // one. It must be cleared on both ways out, or a later plain delete would pass for a cut.
    FCutting = true;
    try {
        // Copying comes first: when the clipboard raises an error, nothing has been deleted. The
        // clipboard gets all selected items, even if the deletion afterwards stops at one that is
        // in use.
        mnuEditCopyClick();
        switch (CurrentPage()) {
        case TLibraryPage::tabFeatureCodes: DeleteFeatureCodes(); break;
        case TLibraryPage::tabPointStyles: DeletePointStyles(); break;
        case TLibraryPage::tabLineStyles: DeleteLineStyles(); break;
        case TLibraryPage::tabAnnotationStyles: DeleteAnnotationStyles(); break;
        case TLibraryPage::tabControlCodes: DeleteControlCodes(); break;
        }
        UpdateToolbar();
    } catch (...) {
        FCutting = false;
        throw;
    }
    FCutting = false;
}

void TfrmMain::mnuEditPasteClick()
{
    TFeatureCodeLibrary& lib = *FLibrary;
    // The pasted items are parsed before anything is added: a text that fails adds nothing.
    if (ClipboardHasFeatureCodes()) {
        item_commands::appendPasted<TFeatureCode, TUndoNewFeatureCode>(
            *this, TLibraryPage::tabFeatureCodes, lib.FeatureCodes, PasteFeatureCodes(&lib), [&lib](TFeatureCode& p) {
                p.Name = lib.UniqueFeatureCodeName(p.Name);
                if (p.Kind == mkMatchText)
                    p.MatchText = lib.UniqueMatchText(p.MatchText);
                // A reference to a code that the library does not have at this moment is dropped.
                // A lender appended earlier in the same paste counts as present, because the items
                // are named and appended one by one.
                if (!p.ActionsOf.empty() && !lib.FindFeatureCode(p.ActionsOf))
                    p.ActionsOf.clear();
            });
    } else if (ClipboardHasPointStyles()) {
        item_commands::appendPasted<TPointStyle, TUndoNewPointStyle>(
            *this, TLibraryPage::tabPointStyles, lib.PointStyles, PastePointStyles(&lib),
            [&lib](TPointStyle& p) { p.Name = lib.UniqueStyleName(p.Name); });
    } else if (ClipboardHasLineStyles()) {
        item_commands::appendPasted<TLineStyle, TUndoNewLineStyle>(
            *this, TLibraryPage::tabLineStyles, lib.LineStyles, PasteLineStyles(&lib),
            [&lib](TLineStyle& p) { p.Name = lib.UniqueStyleName(p.Name); });
    } else if (ClipboardHasAnnotationStyles()) {
        item_commands::appendPasted<TAnnotationStyle, TUndoNewAnnotationStyle>(
            *this, TLibraryPage::tabAnnotationStyles, lib.AnnotationStyles, PasteAnnotationStyles(&lib),
            [&lib](TAnnotationStyle& p) { p.Name = lib.UniqueStyleName(p.Name); });
    } else if (ClipboardHasControlCodes()) {
        item_commands::appendPasted<TControlCode, TUndoNewControlCode>(
            *this, TLibraryPage::tabControlCodes, lib.ControlCodes, PasteControlCodes(&lib), [&lib](TControlCode& p) {
                p.Name = lib.UniqueControlCodeName(p.Name);
                // A control code without match text keeps it empty, as there is nothing to make
                // unique.
                if (p.Kind == mkMatchText && !p.MatchText.empty())
                    p.MatchText = lib.UniqueControlCodeMatch(p.MatchText);
            });
    }
    UpdateToolbar();
    if (ClipboardHasItems())
        SetModified(true);
}

void TfrmMain::mnuEditPasteActionsOfClick()
{
    if (!ClipboardHasFeatureCodes())
        return;
    TFeatureCodeLibrary& lib = *FLibrary;
    std::vector<std::unique_ptr<TFeatureCode>> pasted = PasteFeatureCodes(&lib);
    // A code the library has already becomes a new code that only borrows its actions; the
    // flag says whether the copied code was an expression code.
    std::map<const TFeatureCode*, bool> borrowers;
    // Codes that the library does not know stay in the list as parsed, with their own actions. For
    // a known one a fresh code takes the slot, with the name, text and table of the copied one but
    // none of its actions.
    for (auto& p : pasted) {
        if (!lib.FindFeatureCode(p->Name))
            continue;
        auto n = std::make_unique<TFeatureCode>(&lib);
        n->Name = p->Name;
        n->Kind = mkMatchText;
        n->MatchText = p->MatchText;
        n->SetTable(p->Table);
        // The reference is set while the name is still the one from the clipboard, which the
        // lending code has in the library. The new code gets its own unique name later, in
        // appendPasted, and the reference stays on the lender.
        n->ActionsOf = p->Name;
        borrowers[n.get()] = p->Kind == mkExpression;
        p = std::move(n);
    }
    item_commands::appendPasted<TFeatureCode, TUndoNewFeatureCode>(
        *this, TLibraryPage::tabFeatureCodes, lib.FeatureCodes, std::move(pasted), [&](TFeatureCode& p) {
            p.Name = lib.UniqueFeatureCodeName(p.Name);
            // The lookup by address works because moving a unique_ptr leaves the object where it
            // is, so the code still has the address under which it was noted.
            const auto borrower = borrowers.find(&p);
            if (borrower != borrowers.end())
                p.MatchText = lib.UniqueMatchText(borrower->second ? p.Name : p.MatchText);
        });
    SetModified(true);
}

// ---- Properties ----

void TfrmMain::mnuEditPropertiesClick()
{
    // The state is checked again here and not just in the menu, since the command can also come
    // through the seam. Control codes have no form and fall to the default case.
    if (CurrentList()->SelCount() != 1 || !EditCommandApplies("Properties", false))
        return;
    switch (CurrentPage()) {
    case TLibraryPage::tabFeatureCodes: EditFeatureCode(); break;
    case TLibraryPage::tabPointStyles: EditPointStyle(); break;
    case TLibraryPage::tabLineStyles: EditLineStyle(); break;
    case TLibraryPage::tabAnnotationStyles: EditAnnotationStyle(); break;
    default: break;
    }
}

namespace item_commands {

// A stored size in the unit the current system shows: paper sizes in the fine unit, ground sizes
// in the coarse one.
TMeasurement inSystemUnit(const TMeasurement& size, bool paper)
{
    TMeasurement m;
    // With system 1, a ground size of 0.3048 m is shown as 1 foot and a paper size of 25.4 mm as 1
    // inch. System 2 uses the US units. A value other than 1 and 2 counts as metric.
    switch (MeasurementSystem) {
    case 1: paper ? m.SetInches(size.ToInches()) : m.SetFeet(size.ToFeet()); break;
    case 2: paper ? m.SetUSInches(size.ToUSInches()) : m.SetUSFeet(size.ToUSFeet()); break;
    default: paper ? m.SetMillimetres(size.ToMillimetres()) : m.SetMetres(size.ToMetres()); break;
    }
    return m;
}

// An edited size, stored metric whatever the system.
TMeasurement metric(const TMeasurement& size, bool paper)
{
    TMeasurement m;
    // The way back from inSystemUnit: 2 inches on paper become 50.8 mm, and 10 feet on the ground
    // become 3.048 m. The flag must be the one the edited size was entered for, or the size gets
    // the wrong one of the two units.
    paper ? m.SetMillimetres(size.ToMillimetres()) : m.SetMetres(size.ToMetres());
    return m;
}

} // namespace item_commands

namespace item_commands {

// The rename of a style's Edit: through the rename rules, recorded with the edit's one step.
template <class Rename>
void renameInEdit(TfrmMain& w, TListItem& item, const std::string& oldName, const std::string& wanted, Rename rename)
{
    // The comparison is exact, so a change of letter case is still carried out as a rename.
    if (wanted == oldName)
        return;
    w.FRecordRenameUndo = false;
    // The answer of the rename is not used. A refused name has been reported by then, the style
    // keeps its old one, and the other edited values are still applied. The flag is switched on
    // again on both ways out, or later renames in the list would record no step.
    try {
        (w.*rename)(item, oldName, wanted);
    } catch (...) {
        w.FRecordRenameUndo = true;
        throw;
    }
    w.FRecordRenameUndo = true;
}

} // namespace item_commands

void TfrmMain::EditFeatureCode()
{
    TListItem* item = lstFeatures->Selected();
    TFeatureCode* code = item && lstFeatures->SelCount() == 1 ? item_commands::itemOf(FLibrary->FeatureCodes, *item) : nullptr;
    if (!code)
        return;
    TfrmProperties form(nullptr);
    // The form writes into the code itself, so the copy for the undo step has to be made before it
    // opens.
    const std::unique_ptr<TFeatureCode> copy = CopyItem(*code);
    // A procedure named after its code (a new code is) takes the code typed in the form as its
    // name, as a rename in the list does, unless another code borrows its actions by that name.
    const bool namedAfterCode = code->Kind == mkMatchText &&
                                (SameText(code->Name, code->MatchText) ||
                                 SameText(code->Name, MakeIdentifier(RemoveSpaces(code->MatchText))));
    // Borrowers find this code by its name, so a new name would cut them off; one borrower is
    // enough to keep it.
    const bool borrowed = std::any_of(FLibrary->FeatureCodes.begin(), FLibrary->FeatureCodes.end(), [&](const auto& fc) {
        return fc.get() != code && SameText(fc->ActionsOf, code->Name);
    });
    // A cancel records no step, which is how CreateFeatureCode recognises it.
    if (!form.Execute(code))
        return;
    // The kind is tested again because the form can change it. With Name and MatchText both KERB,
    // typing WALL gives WALL as the wanted name, made unique if it is taken. A text that differs
    // just in letter case leaves the name alone.
    if (namedAfterCode && !borrowed && code->Kind == mkMatchText && !code->MatchText.empty() &&
        !SameText(code->MatchText, copy->MatchText)) {
        const std::string wanted = MakeIdentifier(RemoveSpaces(code->MatchText));
        if (!wanted.empty() && !SameText(wanted, code->Name))
            code->Name = FLibrary->UniqueFeatureCodeName(wanted);
    }
    RefreshFeatureCodeItems();
    // Comes after the name has been settled, since the step is given the final name together with
    // the old copy.
    UndoSteps().Add(std::make_unique<TUndoChangeFeatureCode>(*copy, 0, FLibrary.get(), code->Name));
    SetModified(true);
}

void TfrmMain::EditPointStyle()
{
    TListItem* item = lstPointStyles->Selected();
    TPointStyle* style = item && lstPointStyles->SelCount() == 1 ? item_commands::itemOf(FLibrary->PointStyles, *item) : nullptr;
    if (!style)
        return;
    TfrmPointStyleProperties form(nullptr);
    const std::unique_ptr<TPointStyle> copy = CopyItem(*style);
    const std::string oldName = style->Name;
    // This form works on its own fields and not on the style, so a cancel needs nothing put back.
    // The size is converted by the style's present Dimensions, where 1 means paper.
    form.SetStyleName(style->Name);
    form.FSymbol = style->Symbol;
    form.FColour = style->Colour;
    form.FRotation = style->Rotation;
    form.FDimensions = style->Dimensions;
    form.FIsDeclared = style->IsDeclared;
    form.FSize = item_commands::inSystemUnit(style->Size, style->Dimensions == 1);
    if (form.ShowModal() != mrOk)
        return;
    // The rename runs while the other values are still the old ones and records no step itself.
    // The one step at the end holds the full old copy and the name the style really has, whether
    // the rename was accepted or not.
    item_commands::renameInEdit(*this, *item, oldName, form.FName, &TfrmMain::RenamePointStyle);
    style->Symbol = form.FSymbol;
    style->Colour = form.FColour;
    style->Dimensions = form.FDimensions;
    style->Rotation = form.FRotation;
    style->IsDeclared = form.FIsDeclared;
    // The new Dimensions from the form decide here, not those the style had: if the user switched
    // from ground to paper, the size is now a paper size and is stored in millimetres.
    style->Size = item_commands::metric(form.FSize, form.FDimensions == 1);
    RefreshPointStyleItems(item);
    RefreshFeatureCodeItems();
    UndoSteps().Add(std::make_unique<TUndoChangePointStyle>(*copy, 0, FLibrary.get(), style->Name));
    SetModified(true);
}

void TfrmMain::EditLineStyle()
{
    TListItem* item = lstLineStyles->Selected();
    TLineStyle* style = item && lstLineStyles->SelCount() == 1 ? item_commands::itemOf(FLibrary->LineStyles, *item) : nullptr;
    if (!style)
        return;
    TfrmLineStyleProperties form(nullptr);
    const std::unique_ptr<TLineStyle> copy = CopyItem(*style);
    const std::string oldName = style->Name;
    form.SetStyleName(style->Name);
    form.FLineType = style->LineType;
    form.FColour = style->Colour;
    form.FDimensions = style->Dimensions;
    form.FIsDeclared = style->IsDeclared;
    // Length and width share one Dimensions value, so both are paper sizes or both ground sizes.
    form.FLength = item_commands::inSystemUnit(style->Length, style->Dimensions == 1);
    form.FWidth = item_commands::inSystemUnit(style->Width, style->Dimensions == 1);
    if (form.ShowModal() != mrOk)
        return;
    item_commands::renameInEdit(*this, *item, oldName, form.FName, &TfrmMain::RenameLineStyle);
    style->LineType = form.FLineType;
    style->Colour = form.FColour;
    style->Dimensions = form.FDimensions;
    style->IsDeclared = form.FIsDeclared;
    style->Length = item_commands::metric(form.FLength, form.FDimensions == 1);
    style->Width = item_commands::metric(form.FWidth, form.FDimensions == 1);
    RefreshLineStyleItems(item);
    // The rename may have changed the style references in feature codes, so their rows are
    // refreshed as well as the style's own.
    RefreshFeatureCodeItems();
    UndoSteps().Add(std::make_unique<TUndoChangeLineStyle>(*copy, 0, FLibrary.get(), style->Name));
    SetModified(true);
}

void TfrmMain::EditAnnotationStyle()
{
    TListItem* item = lstAnnotationStyles->Selected();
    TAnnotationStyle* style = item && lstAnnotationStyles->SelCount() == 1
        ? item_commands::itemOf(FLibrary->AnnotationStyles, *item) : nullptr;
    if (!style)
        return;
    TfrmAnnotationProperties form(nullptr);
    // LoadStyle hands the style itself to the form, so the old state must be copied first;
    // afterwards the undo step has no other source for it.
    const std::unique_ptr<TAnnotationStyle> copy = CopyItem(*style);
    const std::string oldName = style->Name;
    form.SetLayers(FLibrary->Layers);
    form.LoadStyle(style);
    if (form.ShowModal() != mrOk)
        return;
    if (style->Name != oldName) {
        // The form wrote the new name: it goes back and through the rename rules.
        const std::string wanted = style->Name;
        // With the old name back in place, the rename can check the wanted one and carry the
        // references of the feature codes. If it refuses, the old name simply stays.
        style->Name = oldName;
        item_commands::renameInEdit(*this, *item, oldName, wanted, &TfrmMain::RenameAnnotationStyle);
    }
    RefreshAnnotationStyleItems(item);
    UndoSteps().Add(std::make_unique<TUndoChangeAnnotationStyle>(*copy, 0, FLibrary.get(), style->Name));
    SetModified(true);
}

// ---- Keys ----

void TfrmMain::FormKeyDown(unsigned short& key, unsigned shift)
{
    constexpr unsigned short enter = 0x0D, del = 0x2E, f2 = 0x71;
    // The mask drops all bits but Shift, Alt and Ctrl. The comparison is then exact: Alt+Enter
    // opens the properties, Ctrl+Alt+Enter does not.
    const unsigned modifiers = shift & (ssShift | ssAlt | ssCtrl);
    TMenuItem* command = nullptr;
    if (key == enter && modifiers == ssAlt)
        command = mnuEditProperties;
    else if (key == del && modifiers == 0)
        command = mnuEditDelete;
    else if (key == f2 && modifiers == 0)
        command = mnuEditRename;
    if (!command)
        return;
    // The states are brought up to date before Enabled is read, as they may be older than the last
    // change of selection. During caption editing the Delete key is left untouched, so that it
    // works on the text and not on the item.
    ApplySeamStates();
    if (!command->Enabled || (command == mnuEditDelete && FEditingItem))
        return;
    // Setting the key to 0 marks it as used up, so it is not handled a second time after the
    // command.
    key = 0;
    command->Click();
}

// ---- Command states ----

bool TfrmMain::EditCommandApplies(const std::string& command, bool itemPopup) const
{
    const TListView& list = *CurrentList();
    const int selected = list.SelCount();
    const TLibraryPage page = CurrentPage();
    if (command == "Cut" || command == "Copy")
        return selected >= 1;
    // In an item's popup the command applies whatever the count, since that popup is opened by a
    // click on a row.
    if (command == "Delete")
        return itemPopup || selected >= 1;
    if (command == "Paste")
        return ClipboardHasItems();
    if (command == "PasteActionsOf")
        return ClipboardHasFeatureCodes();
    if (command == "Rename") {
        if (selected != 1)
            return false;
        // For control codes the closer check is made just for the item popup. Elsewhere the
        // command is on for one selected control code, and mnuEditRenameClick checks
        // ListViewEditing itself before it opens the editor.
        if (page == TLibraryPage::tabFeatureCodes || (itemPopup && page == TLibraryPage::tabControlCodes))
            return ListViewEditing(list);
        return true;
    }
    if (command == "Properties") {
        const auto& on = EditorCommandSeams().PropertiesOn;
        // An empty PropertiesOn means no further limit by page; when set, it gets the page number
        // and has the last word.
        return selected == 1 && page != TLibraryPage::tabControlCodes && (!on || on(static_cast<int>(page)));
    }
    // These three apply without a selection. A command name not known here is answered with false.
    return command == "New" || command == "SelectAll" || command == "InvertSelection";
}

void InstallItemCommands(bool inPlaceEditing)
{
    // Connects the window's commands to the shared seams. Each function gets the window as its
    // argument and holds no state. Rename and PropertiesOn are set to null explicitly where they
    // do not apply, so a repeated call replaces an earlier setting.
    TEditorCommandSeams& s = EditorCommandSeams();
    s.Cut = [](TfrmMain& w) { w.mnuEditCutClick(); };
    s.Copy = [](TfrmMain& w) { w.mnuEditCopyClick(); };
    s.Paste = [](TfrmMain& w) { w.mnuEditPasteClick(); };
    s.PasteActionsOf = [](TfrmMain& w) { w.mnuEditPasteActionsOfClick(); };
    s.New = [](TfrmMain& w) { w.mnuEditNewClick(); };
    s.Delete = [](TfrmMain& w) { w.mnuEditDeleteClick(); };
    if (inPlaceEditing)
        s.Rename = [](TfrmMain& w) { w.mnuEditRenameClick(); };
    else
        s.Rename = nullptr;
    s.Properties = [](TfrmMain& w) { w.mnuEditPropertiesClick(); };
    // Every page but the control codes' has its properties form.
    s.PropertiesOn = nullptr;
    s.SelectAll = [](TfrmMain& w) { w.mnuEditSelectAllClick(); };
    s.InvertSelection = [](TfrmMain& w) { w.mnuEditInvertSelectionClick(); };
}

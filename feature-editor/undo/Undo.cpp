/*
 * Keeps a stack of steps that can take back edits to a feature code library, newest first. A step
 * saves what it needs when it is constructed, as deep copies of items, as plain values or as
 * names, and its Undo writes that back into the library and then updates the window if there is
 * one. TUndo owns the steps and reports the newest one's description to a change handler. Steps
 * that save old values must be constructed before the edit. The templates for deleted and changed
 * items get their per-kind lists, pages and message numbers from Kind.
 */
#include "feature-editor/undo/Undo.h"

#include "road/shell/units/LangText.h"

// May be null: the steps test it before they touch the view, so undo also works on a library
// without a window.
TUndoWindow* UndoWindow = nullptr;

namespace {

// The target keeps its own Library pointer whatever Assign does to it, and the image index is
// carried over separately.
void assignItem(TFeatureCode& to, const TFeatureCode& from)
{
    TFeatureCodeLibrary* library = to.Library;
    to.Assign(from);
    to.Library = library;
    to.ImageIndex = from.ImageIndex;
}

// Copies field by field and leaves Library alone. A field added to the style must be added here
// too, or copies and undo will drop it.
void assignItem(TPointStyle& to, const TPointStyle& from)
{
    to.IsDeclared = from.IsDeclared;
    to.Name = from.Name;
    to.Description = from.Description;
    to.Dimensions = from.Dimensions;
    to.Colour = from.Colour;
    to.Symbol = from.Symbol;
    to.Size = from.Size;
    to.Rotation = from.Rotation;
    to.ImageIndex = from.ImageIndex;
}

void assignItem(TLineStyle& to, const TLineStyle& from)
{
    to.IsDeclared = from.IsDeclared;
    to.Name = from.Name;
    to.Description = from.Description;
    to.Dimensions = from.Dimensions;
    to.Colour = from.Colour;
    to.LineType = from.LineType;
    to.Length = from.Length;
    to.Width = from.Width;
    to.ImageIndex = from.ImageIndex;
}

// The three text lists are copied by their items, so later edits to the original do not reach a
// saved copy.
void assignItem(TAnnotationStyle& to, const TAnnotationStyle& from)
{
    to.IsDeclared = from.IsDeclared;
    to.Name = from.Name;
    to.Description = from.Description;
    to.LayerMode = from.LayerMode;
    to.Layer = from.Layer;
    to.PointTexts.Assign(from.PointTexts.Items());
    to.LineTexts.Assign(from.LineTexts.Items());
    to.ArcTexts.Assign(from.ArcTexts.Items());
    to.ImageIndex = from.ImageIndex;
}

void assignItem(TControlCode& to, const TControlCode& from)
{
    to.Name = from.Name;
    to.Description = from.Description;
    to.Kind = from.Kind;
    to.MatchText = from.MatchText;
    to.Expression.Assign(from.Expression.Items());
    to.Actions.Assign(from.Actions.Items());
    to.Comments.Assign(from.Comments.Items());
}

// Makes a free-standing copy that knows the item's library but is not in any of its lists.
// Overloading on T picks the matching assignItem.
template <class T>
std::unique_ptr<T> copyOf(const T& item)
{
    auto copy = std::make_unique<T>(item.Library);
    assignItem(*copy, item);
    return copy;
}

// Per kind: the library's list, the page, and the message numbers of the descriptions.
template <class T>
struct Kind;

// Delete is indexed by reason * 2, plus 1 unless exactly one item was deleted; Change is indexed
// by reason. Deleting three feature codes for reason 1 gives Delete[3], 22480.
template <>
struct Kind<TFeatureCode> {
    static auto& List(TFeatureCodeLibrary& l) { return l.FeatureCodes; }
    static constexpr TLibraryPage Page = tabFeatureCodes;
    static constexpr unsigned Delete[4] = {22479, 22478, 22481, 22480};
    static constexpr unsigned Change[2] = {22464, 22465};
};
template <>
struct Kind<TPointStyle> {
    static auto& List(TFeatureCodeLibrary& l) { return l.PointStyles; }
    static constexpr TLibraryPage Page = tabPointStyles;
    static constexpr unsigned Delete[4] = {22487, 22486, 22489, 22488};
    static constexpr unsigned Change[2] = {22468, 22469};
};
template <>
struct Kind<TLineStyle> {
    static auto& List(TFeatureCodeLibrary& l) { return l.LineStyles; }
    static constexpr TLibraryPage Page = tabLineStyles;
    static constexpr unsigned Delete[4] = {22483, 22482, 22485, 22484};
    static constexpr unsigned Change[2] = {22466, 22467};
};
template <>
struct Kind<TAnnotationStyle> {
    static auto& List(TFeatureCodeLibrary& l) { return l.AnnotationStyles; }
    static constexpr TLibraryPage Page = tabAnnotationStyles;
    static constexpr unsigned Delete[4] = {22471, 22470, 22473, 22472};
    static constexpr unsigned Change[2] = {22460, 22461};
};
template <>
struct Kind<TControlCode> {
    static auto& List(TFeatureCodeLibrary& l) { return l.ControlCodes; }
    static constexpr TLibraryPage Page = tabControlCodes;
    static constexpr unsigned Delete[4] = {22475, 22474, 22477, 22476};
    static constexpr unsigned Change[2] = {22462, 22463};
};

// New item steps: reason 0, reason 1 with one item, reason 1 with several.
const unsigned kNewTexts[5][3] = {
    {22497, 22499, 22498}, // feature codes
    {22503, 22505, 22504}, // point styles
    {22500, 22502, 22501}, // line styles
    {22491, 22493, 22492}, // annotation styles
    {22494, 22496, 22495}, // control codes
};

// Compares names with regard to case and returns the first match, or -1.
template <class List>
int indexByExactName(const List& list, const std::string& name)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->Name == name)
            return static_cast<int>(i);
    return -1;
}

// Compares addresses, not names, so it finds an item whose name has just been changed.
template <class List>
int indexOfItem(const List& list, const void* item)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == item)
            return static_cast<int>(i);
    return -1;
}

// Removes the item named exactly name from its list and from the list view; false when none.
bool removeNamed(TFeatureCodeLibrary& library, TLibraryPage page, const std::string& name)
{
    auto remove = [&](auto& list) {
        const int i = indexByExactName(list, name);
        if (i < 0)
            return false;
        // The view's row goes first, while i still means the same item in the view and in the
        // list. The erase then destroys the item.
        if (UndoWindow)
            UndoWindow->RemoveItem(page, i);
        list.erase(list.begin() + i);
        return true;
    };
    // The lists hold different types, so the generic lambda is instantiated once per case.
    switch (page) {
    case tabFeatureCodes: return remove(library.FeatureCodes);
    case tabPointStyles: return remove(library.PointStyles);
    case tabLineStyles: return remove(library.LineStyles);
    case tabAnnotationStyles: return remove(library.AnnotationStyles);
    case tabControlCodes: return remove(library.ControlCodes);
    }
    return false;
}

// The feature codes' references to a renamed style, set back to its name before the edit.
void restoreReferences(TFeatureCodeLibrary&, const TFeatureCode&, const std::string&) {}
// Nothing is restored for these two kinds; the empty overloads let TUndoChangeItem::Undo compile
// for them.
void restoreReferences(TFeatureCodeLibrary&, const TControlCode&, const std::string&) {}
// Expects style to carry its old name again already. If "Dots" was renamed to "Marks", codes that
// refer to "Marks" are set back to "Dots"; without a rename both names are equal and nothing
// changes.
void restoreReferences(TFeatureCodeLibrary& library, const TPointStyle& style, const std::string& nameAfter)
{
    for (auto& fc : library.FeatureCodes)
        if (fc->Point.Style == nameAfter)
            fc->Point.Style = style.Name;
}
void restoreReferences(TFeatureCodeLibrary& library, const TLineStyle& style, const std::string& nameAfter)
{
    for (auto& fc : library.FeatureCodes)
        if (fc->Join.Style == nameAfter)
            fc->Join.Style = style.Name;
}
// A code can name the style for its point, its line or both, so the two are tested independently.
void restoreReferences(TFeatureCodeLibrary& library, const TAnnotationStyle& style, const std::string& nameAfter)
{
    for (auto& fc : library.FeatureCodes) {
        if (fc->Point.Annotation == nameAfter)
            fc->Point.Annotation = style.Name;
        if (fc->Join.Annotation == nameAfter)
            fc->Join.Annotation = style.Name;
    }
}

// Has no general definition; a further kind needs its own specialization.
template <class T>
T* findByName(TFeatureCodeLibrary& library, const std::string& name);
template <>
TFeatureCode* findByName(TFeatureCodeLibrary& l, const std::string& n) { return l.FindFeatureCode(n); }
template <>
TPointStyle* findByName(TFeatureCodeLibrary& l, const std::string& n) { return l.FindPointStyle(n); }
template <>
TLineStyle* findByName(TFeatureCodeLibrary& l, const std::string& n) { return l.FindLineStyle(n); }
template <>
TAnnotationStyle* findByName(TFeatureCodeLibrary& l, const std::string& n) { return l.FindAnnotationStyle(n); }
template <>
TControlCode* findByName(TFeatureCodeLibrary& l, const std::string& n) { return l.FindControlCode(n); }

} // namespace

std::unique_ptr<TFeatureCode> CopyItem(const TFeatureCode& item) { return copyOf(item); }
std::unique_ptr<TPointStyle> CopyItem(const TPointStyle& item) { return copyOf(item); }
std::unique_ptr<TLineStyle> CopyItem(const TLineStyle& item) { return copyOf(item); }
std::unique_ptr<TAnnotationStyle> CopyItem(const TAnnotationStyle& item) { return copyOf(item); }
std::unique_ptr<TControlCode> CopyItem(const TControlCode& item) { return copyOf(item); }

void TUndoBase::GetDescription(std::string& text) const { text.clear(); }
void TUndoBase::Added(TUndo*) {}

TUndo::TUndo() { NotifyChange(); }

TUndo::~TUndo() = default;

// Reports at once, so a new handler learns the current state without waiting for the next step.
void TUndo::SetOnChange(TUndoChangeEvent event)
{
    OnChange = std::move(event);
    NotifyChange();
}

// Takes ownership. The step is already on the stack when Added runs, and its description is asked
// for only afterwards.
void TUndo::Add(std::unique_ptr<TUndoBase> step)
{
    Steps.push_back(std::move(step));
    Steps.back()->Added(this);
    NotifyChange();
}

void TUndo::UndoLast()
{
    if (Steps.empty())
        return;
    // The step leaves the stack only after its Undo returns; if Undo throws, it stays and no
    // change is reported.
    Steps.back()->Undo();
    Steps.pop_back();
    NotifyChange();
}

void TUndo::Clear()
{
    // Reports after each removal: three steps give three calls, the last one with the flag false.
    // An empty stack gives none.
    while (!Steps.empty()) {
        Steps.pop_back();
        NotifyChange();
    }
}

void TUndo::NotifyChange()
{
    if (!OnChange)
        return;
    // The flag says whether there is a step to undo. A step without a description gets the same
    // text as an empty stack, but with the flag true.
    if (Steps.empty()) {
        OnChange(this, LoadLangString(22459), false);
        return;
    }
    std::string text;
    Steps.back()->GetDescription(text);
    OnChange(this, text.empty() ? LoadLangString(22459) : text, true);
}

TUndo& UndoSteps()
{
    // Created on the first call and shared by all callers.
    static TUndo steps;
    return steps;
}

TUndoLibraryProperties::TUndoLibraryProperties(TFeatureCodeLibrary* library)
    : Library(library), Description(library->GetDescription()), Warning(library->GetWarning()),
      CloneData(library->GetCloneData())
{
}

void TUndoLibraryProperties::Undo()
{
    Library->SetDescription(Description);
    Library->SetCloneData(CloneData);
    Library->SetWarning(Warning);
    if (UndoWindow)
        UndoWindow->SetModified(true);
}

void TUndoLibraryProperties::GetDescription(std::string& text) const { text = LoadLangString(22490); }

// Copies the whole list of feature codes, so the step has to be made before the import changes
// them.
TUndoSsfImport::TUndoSsfImport(TFeatureCodeLibrary* library) : Library(library)
{
    for (const auto& fc : library->FeatureCodes)
        Saved.push_back(CopyItem(*fc));
}

void TUndoSsfImport::Undo()
{
    // Destroys the current feature codes, so pointers to them do not survive this undo. The list
    // gets copies of the saved items, which stay with the step.
    Library->FeatureCodes.clear();
    for (const auto& fc : Saved)
        Library->FeatureCodes.push_back(CopyItem(*fc));
    if (UndoWindow) {
        UndoWindow->FillList(tabFeatureCodes);
        UndoWindow->RefreshItems(tabFeatureCodes);
        UndoWindow->ShowPage(tabFeatureCodes);
        UndoWindow->SetModified(true);
    }
}

void TUndoSsfImport::GetDescription(std::string& text) const { text = LoadLangString(22506); }

// Remembers names, not pointers, because undoing other steps can replace the item objects. Later
// renames are undone first, so the names fit again when this step's turn comes.
TUndoNewItems::TUndoNewItems(TLibraryPage page, const TStringList& names, unsigned char reason,
                             TFeatureCodeLibrary* library)
    : Page(page), Names(names.Items()), Reason(reason), Library(library)
{
}

void TUndoNewItems::Undo()
{
    for (const std::string& name : Names)
        removeNamed(*Library, Page, name);
    if (!UndoWindow)
        return;
    if (Page == tabPointStyles || Page == tabLineStyles)
        UndoWindow->RefreshItems(tabFeatureCodes);
    UndoWindow->ShowPage(Page);
    UndoWindow->SetModified(true);
}

void TUndoNewItems::GetDescription(std::string& text) const
{
    text.clear();
    // The page is the row index, so the rows of kNewTexts must follow the values of TLibraryPage.
    // A reason above 1 leaves the text empty.
    const unsigned* numbers = kNewTexts[Page];
    if (Reason == 0)
        text = LoadLangString(numbers[0]);
    else if (Reason == 1)
        text = LoadLangString(Names.size() == 1 ? numbers[1] : numbers[2]);
}

template <class T>
TUndoDeleteItems<T>::TUndoDeleteItems(const std::vector<T*>& items, unsigned char reason,
                                      TFeatureCodeLibrary* library)
    : Reason(reason), Library(library)
{
    // The items are copied here, so the pointers must still be valid and need not outlive the
    // constructor.
    for (const T* item : items)
        Items.push_back(CopyItem(*item));
}

template <class T>
void TUndoDeleteItems<T>::Undo()
{
    auto& list = Kind<T>::List(*Library);
    // The restored items go to the end of the list.
    for (const auto& item : Items)
        list.push_back(CopyItem(*item));
    if (!UndoWindow)
        return;
    const TLibraryPage page = Kind<T>::Page;
    UndoWindow->FillList(page);
    UndoWindow->RefreshItems(page);
    std::vector<int> selected;
    for (size_t i = 0; i < list.size(); ++i)
        for (const auto& item : Items)
            if (SameText(list[i]->Name, item->Name)) {
                // Collects row numbers in the refilled list, matching names without regard to
                // case; the break keeps a row from being listed twice.
                selected.push_back(static_cast<int>(i));
                break;
            }
    UndoWindow->SelectItems(page, selected);
    UndoWindow->ShowPage(page);
    UndoWindow->SetModified(true);
}

template <class T>
void TUndoDeleteItems<T>::GetDescription(std::string& text) const
{
    text.clear();
    if (Reason <= 1)
        text = LoadLangString(Kind<T>::Delete[Reason * 2 + (Items.size() == 1 ? 0 : 1)]);
}

// The item must still hold its old values, while nameAfter is the name it will have after the
// edit, which Undo uses to find it.
template <class T>
TUndoChangeItem<T>::TUndoChangeItem(const T& item, unsigned char reason, TFeatureCodeLibrary* library,
                                    const std::string& nameAfter)
    : Item(CopyItem(item)), Reason(reason), Library(library), NameAfter(nameAfter)
{
}

template <class T>
void TUndoChangeItem<T>::Undo()
{
    T* target = findByName<T>(*Library, NameAfter);
    // When no item has that name the library stays as it is, but UndoLast still drops the step.
    if (!target)
        return;
    // Overwrites the item in place, so its address stays valid for the search below. This has to
    // come before restoreReferences, which reads the old name from the target.
    assignItem(*target, *Item);
    restoreReferences(*Library, *target, NameAfter);
    if (!UndoWindow)
        return;
    const TLibraryPage page = Kind<T>::Page;
    UndoWindow->RefreshItems(page);
    // Feature codes refer to these styles by name, so their rows are refreshed as well.
    if (page == tabPointStyles || page == tabLineStyles || page == tabAnnotationStyles)
        UndoWindow->RefreshItems(tabFeatureCodes);
    UndoWindow->SelectItems(page, {indexOfItem(Kind<T>::List(*Library), target)});
    UndoWindow->ShowPage(page);
    UndoWindow->SetModified(true);
}

template <class T>
void TUndoChangeItem<T>::GetDescription(std::string& text) const
{
    text.clear();
    if (Reason <= 1)
        text = LoadLangString(Kind<T>::Change[Reason]);
}

// The member templates are defined in this source file, so other files can link only to the kinds
// instantiated here. A new kind also needs a Kind, an assignItem, a CopyItem, a findByName and a
// restoreReferences.
template class TUndoDeleteItems<TFeatureCode>;
template class TUndoDeleteItems<TPointStyle>;
template class TUndoDeleteItems<TLineStyle>;
template class TUndoDeleteItems<TAnnotationStyle>;
template class TUndoDeleteItems<TControlCode>;
template class TUndoChangeItem<TFeatureCode>;
template class TUndoChangeItem<TPointStyle>;
template class TUndoChangeItem<TLineStyle>;
template class TUndoChangeItem<TAnnotationStyle>;
template class TUndoChangeItem<TControlCode>;

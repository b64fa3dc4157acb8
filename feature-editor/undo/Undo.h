#pragma once
// The editor's undo list and its steps. Every edit of the library adds one step; Undo takes back
// the most recent one. There is no redo and no grouping. A step puts the library back and tells
// the main window, through TUndoWindow, which lists to refill or refresh and what to select.
#include "feature-editor/model/FeatureCodeMgr.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TUndo;

// The pages of the main window, in their order.
enum TLibraryPage { tabFeatureCodes = 0, tabPointStyles, tabLineStyles, tabAnnotationStyles, tabControlCodes };

// What the steps need of the main window. Items of a list view carry the index of their library
// item; every call names the page whose list view it concerns.
class TUndoWindow {
public:
    virtual ~TUndoWindow() = default;
    // Fills the list view again from the library.
    virtual void FillList(TLibraryPage page) = 0;
    // Refreshes captions, columns and pictures of every item.
    virtual void RefreshItems(TLibraryPage page) = 0;
    // The library item at index is about to be removed: the list item holding that index goes,
    // and every higher stored index drops by one.
    virtual void RemoveItem(TLibraryPage page, int index) = 0;
    // Clears the selection, then selects the items of the library indexes (the first focused).
    virtual void SelectItems(TLibraryPage page, const std::vector<int>& indexes) = 0;
    // Shows the page when another one is showing.
    virtual void ShowPage(TLibraryPage page) = 0;
    virtual void SetModified(bool modified) = 0;
};

// The main window the steps update; none (null) while no window is shown.
extern TUndoWindow* UndoWindow;

class TUndoBase {
public:
    virtual ~TUndoBase() = default;
    virtual void Undo() = 0;
    virtual void GetDescription(std::string& text) const;
    virtual void Added(TUndo* list);
};

using TUndoChangeEvent = std::function<void(TUndo* sender, const std::string& text, bool canUndo)>;

class TUndo {
public:
    TUndo();
    ~TUndo();
    TUndo(const TUndo&) = delete;
    TUndo& operator=(const TUndo&) = delete;

    void SetOnChange(TUndoChangeEvent event);
    // The list takes the step.
    void Add(std::unique_ptr<TUndoBase> step);
    void UndoLast();
    void Clear();
    TUndoBase* Last() const { return Steps.empty() ? nullptr : Steps.back().get(); }
    int Count() const { return static_cast<int>(Steps.size()); }
    void NotifyChange();

    std::vector<std::unique_ptr<TUndoBase>> Steps;
    TUndoChangeEvent OnChange;
};

// The program's undo list.
TUndo& UndoSteps();

class TUndoLibraryProperties : public TUndoBase {
public:
    explicit TUndoLibraryProperties(TFeatureCodeLibrary* library);
    void Undo() override;
    void GetDescription(std::string& text) const override;
    TFeatureCodeLibrary* Library;
    std::string Description, Warning;
    bool CloneData;
};

// Deep copies of every feature code; Undo puts them back in their order.
class TUndoSsfImport : public TUndoBase {
public:
    explicit TUndoSsfImport(TFeatureCodeLibrary* library);
    void Undo() override;
    void GetDescription(std::string& text) const override;
    TFeatureCodeLibrary* Library;
    std::vector<std::unique_ptr<TFeatureCode>> Saved;
};

// Reasons: for new items 0 new, 1 paste; for deletions 0 delete, 1 cut; for changes 0 an edit in
// a properties form, 1 a rename in the list.
class TUndoNewItems : public TUndoBase {
public:
    TUndoNewItems(TLibraryPage page, const TStringList& names, unsigned char reason, TFeatureCodeLibrary* library);
    void Undo() override;
    void GetDescription(std::string& text) const override;
    TLibraryPage Page;
    std::vector<std::string> Names;
    unsigned char Reason;
    TFeatureCodeLibrary* Library;
};

class TUndoNewFeatureCode : public TUndoNewItems {
public:
    TUndoNewFeatureCode(const TStringList& names, unsigned char reason, TFeatureCodeLibrary* library)
        : TUndoNewItems(tabFeatureCodes, names, reason, library) {}
};
class TUndoNewPointStyle : public TUndoNewItems {
public:
    TUndoNewPointStyle(const TStringList& names, unsigned char reason, TFeatureCodeLibrary* library)
        : TUndoNewItems(tabPointStyles, names, reason, library) {}
};
class TUndoNewLineStyle : public TUndoNewItems {
public:
    TUndoNewLineStyle(const TStringList& names, unsigned char reason, TFeatureCodeLibrary* library)
        : TUndoNewItems(tabLineStyles, names, reason, library) {}
};
class TUndoNewAnnotationStyle : public TUndoNewItems {
public:
    TUndoNewAnnotationStyle(const TStringList& names, unsigned char reason, TFeatureCodeLibrary* library)
        : TUndoNewItems(tabAnnotationStyles, names, reason, library) {}
};
class TUndoNewControlCode : public TUndoNewItems {
public:
    TUndoNewControlCode(const TStringList& names, unsigned char reason, TFeatureCodeLibrary* library)
        : TUndoNewItems(tabControlCodes, names, reason, library) {}
};

// Deep copies of the deleted items; Undo appends them to the end of their list and selects them.
template <class T>
class TUndoDeleteItems : public TUndoBase {
public:
    TUndoDeleteItems(const std::vector<T*>& items, unsigned char reason, TFeatureCodeLibrary* library);
    void Undo() override;
    void GetDescription(std::string& text) const override;
    std::vector<std::unique_ptr<T>> Items;
    unsigned char Reason;
    TFeatureCodeLibrary* Library;
};

using TUndoDeleteFeatureCodes = TUndoDeleteItems<TFeatureCode>;
using TUndoDeletePointStyles = TUndoDeleteItems<TPointStyle>;
using TUndoDeleteLineStyles = TUndoDeleteItems<TLineStyle>;
using TUndoDeleteAnnotationStyles = TUndoDeleteItems<TAnnotationStyle>;
using TUndoDeleteControlCodes = TUndoDeleteItems<TControlCode>;

// The item's state before the edit and its name after it; Undo restores the item it finds under
// that name and, for styles, the feature codes' references to it.
template <class T>
class TUndoChangeItem : public TUndoBase {
public:
    TUndoChangeItem(const T& item, unsigned char reason, TFeatureCodeLibrary* library, const std::string& nameAfter);
    void Undo() override;
    void GetDescription(std::string& text) const override;
    std::unique_ptr<T> Item;
    unsigned char Reason;
    TFeatureCodeLibrary* Library;
    std::string NameAfter;
};

using TUndoChangeFeatureCode = TUndoChangeItem<TFeatureCode>;
using TUndoChangePointStyle = TUndoChangeItem<TPointStyle>;
using TUndoChangeLineStyle = TUndoChangeItem<TLineStyle>;
using TUndoChangeAnnotationStyle = TUndoChangeItem<TAnnotationStyle>;
using TUndoChangeControlCode = TUndoChangeItem<TControlCode>;

// Deep copies of library items, the library pointer kept.
std::unique_ptr<TFeatureCode> CopyItem(const TFeatureCode& item);
std::unique_ptr<TPointStyle> CopyItem(const TPointStyle& item);
std::unique_ptr<TLineStyle> CopyItem(const TLineStyle& item);
std::unique_ptr<TAnnotationStyle> CopyItem(const TAnnotationStyle& item);
std::unique_ptr<TControlCode> CopyItem(const TControlCode& item);

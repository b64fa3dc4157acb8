#pragma once
// The feature code library editor's main window: one library on five pages (feature codes, point,
// line and annotation styles, control codes), each page one list view with columns and pictures;
// the File, Edit, View and Help menus, three dockable toolbars and the status line; the caption
// with its modified mark and the save question. The Edit commands come through the command seams
// (EditorSeams.h); Undo is the window's own.
#include "feature-editor/model/FeatureCodeMgr.h"
#include "feature-editor/undo/Undo.h"
#include "feature-editor/ui/FeatureCodeRegistry.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ListViews.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Toolbar97.h"
#include "road/shell/units/ResComps.h"
#include "road/shell/units/SizingPanels.h"

#include <memory>
#include <string>
#include <vector>

class TSymbol;

// The program's normal start, after the application is initialised: true when the program is to
// end at once (exactly one argument, "EXTRA_COM_REGISTRATION" in any letter case).
bool EndsAfterInitialise(const std::vector<std::string>& arguments);

// The rectangle a style's picture is drawn into on a square bitmap of the size: the length to
// width ratio (1 when the width is 0) limited to 1:5 and 5:1, centred.
TRect StylePictureRect(int size, double length, double width);

class TfrmMain : public TAutoSizeForm, public TUndoWindow {
    VCL_CLASS(TfrmMain)
public:
    // arguments: the command line after the program name (the first is a library to open).
    explicit TfrmMain(TComponent* owner, std::vector<std::string> arguments = {});
    ~TfrmMain() override;

    // The folder of the template "New.dft" (empty: the program's folder).
    static std::string TemplateFolder;

    // ---- window events ----
    void FormCreate();
    void FormDestroy();
    void FormActivate();
    bool FormCloseQuery();
    void AppActivate();
    void AppHint();
    bool AppHelp(unsigned short command, long data);
    void pageMainChange();
    void lstViewChange();

    // ---- lists ----
    void FillFeatureCodeList();
    void FillPointStyleList();
    void FillLineStyleList();
    void FillAnnotationStyleList();
    void FillControlCodeList();
    void RefreshFeatureCodeItems(TListItem* item = nullptr);
    void RefreshPointStyleItems(TListItem* item = nullptr);
    void RefreshLineStyleItems(TListItem* item = nullptr);
    void RefreshAnnotationStyleItems(TListItem* item = nullptr);
    void RefreshControlCodeItems(TListItem* item = nullptr);
    // The library index an item carries.
    static int ItemIndex(const TListItem* item);
    TListView* ListOfPage(TLibraryPage page) const;
    TListView* CurrentList() const;
    TLibraryPage CurrentPage() const;

    // ---- pictures ----
    void InitImageLists();
    void UpdateFeatureCodeImage(TFeatureCode& code);
    void UpdatePointStyleImage(TPointStyle& style);
    void UpdateLineStyleImage(TLineStyle& style);
    std::unique_ptr<TBitmap> MakeStyleBitmap(bool large, bool isPoint, const std::string& symbolName, double width,
                                             double length, TColor colour, bool withAttributes);

    // ---- state ----
    void SetModified(bool value) override;
    bool Modified() const { return FModified; }
    void QuerySave();
    void ShowSelectionStatus();
    void LibraryStatus(const std::string& text);
    void UpdateToolbar();
    void UndoChanged(const std::string& text, bool canUndo);
    void SetCaptionFromFile(const std::string& fileName);
    void LoadSettings();
    void SaveSettings();

    // ---- File, Help and View commands ----
    void mnuFileNewClick();
    void mnuFileOpenClick();
    void OpenLibrary(const std::string& fileName);
    void mnuFileSaveClick();
    void mnuFileSaveAsClick();
    void mnuFileImportClick();
    void mnuFileExportClick();
    void mnuFilePropertiesClick();
    void mnuFilePrintClick();
    void mnuFileCloseClick();
    void mnuHelpHelpTopicsClick();
    void mnuHelpAboutClick();
    void mnuEditUndoClick();
    void mnuViewClick();
    void mnuViewToolbarClick();
    void mnuViewStatusbarClick();
    void SetViewStyle(TViewStyle style);
    // The Edit menu and the pop-ups as far as the command seams decide them: a command without
    // its entry greyed (run when the menus open).
    void ApplySeamStates();
    void SetUnits(unsigned char system);

    // ---- item commands (ItemCommands.cpp) ----
    // Alt+Enter (Properties), Delete (unless a caption is being edited) and F2 (Rename), each
    // when its command applies; the key is then consumed (set to 0).
    void FormKeyDown(unsigned short& key, unsigned shift);
    void mnuEditNewClick();
    void mnuEditDeleteClick();
    void mnuEditRenameClick();
    void mnuEditCutClick();
    void mnuEditCopyClick();
    void mnuEditPasteClick();
    void mnuEditPasteActionsOfClick();
    void mnuEditSelectAllClick();
    void mnuEditInvertSelectionClick();
    // Edit > Properties: the Edit operation of the current page, with exactly one item selected.
    void mnuEditPropertiesClick();
    void EditFeatureCode();
    void EditPointStyle();
    void EditLineStyle();
    void EditAnnotationStyle();
    void CreateFeatureCode();
    void CreatePointStyle();
    void CreateLineStyle();
    void CreateAnnotationStyle();
    void CreateControlCode();
    void DeleteFeatureCodes();
    void DeletePointStyles();
    void DeleteLineStyles();
    void DeleteAnnotationStyles();
    void DeleteControlCodes();
    // Whether an Edit command ("Cut", "Copy", "Paste", "PasteActionsOf", "New", "Delete", "Rename",
    // "Properties", "SelectAll", "InvertSelection") applies to the current page, its selection and
    // the clipboard; itemPopup for the item pop-up's own rules.
    bool EditCommandApplies(const std::string& command, bool itemPopup) const;
    // Whether the caption of the list's selected item may be edited in place.
    bool ListViewEditing(const TListView& list) const;
    // The end of an in-place edit of the item's caption with the text typed; a refused name puts
    // the old caption back into text (and the item).
    void ListViewEdited(TListItem& item, std::string& text);
    // The rename operations: false when the name is refused (after its error box).
    bool RenameFeatureCode(TListItem& item, const std::string& oldName, const std::string& newName);
    bool RenamePointStyle(TListItem& item, const std::string& oldName, const std::string& newName);
    bool RenameLineStyle(TListItem& item, const std::string& oldName, const std::string& newName);
    bool RenameAnnotationStyle(TListItem& item, const std::string& oldName, const std::string& newName);
    bool RenameControlCode(TListItem& item, const std::string& oldName, const std::string& newName);
    // The item whose caption is being edited in place (null when none).
    TListItem* FEditingItem = nullptr;
    // A press on a list or the page control: a right press selects the item under it in the
    // current page's list (the other selected items stay) and gives the list the item pop-up, or
    // the pop-up without an item when there is none under it.
    void ListViewMouseDown(TMouseButton button, int x, int y);

    // ---- what the undo steps call ----
    void FillList(TLibraryPage page) override;
    void RefreshItems(TLibraryPage page) override;
    void RemoveItem(TLibraryPage page, int index) override;
    void SelectItems(TLibraryPage page, const std::vector<int>& indexes) override;
    void ShowPage(TLibraryPage page) override;

    TFeatureCodeLibrary& Library() const { return *FLibrary; }

    std::unique_ptr<TFeatureCodeLibrary> FLibrary;
    bool FModified = false;
    bool FRecordRenameUndo = true;
    bool FCutting = false;
    std::unique_ptr<TMruList> FMruList;
    std::vector<std::string> Arguments;
    // Set when a symbol library could not be loaded at start: the program ends.
    bool StartFailed = false;

    TMainMenu* mnuMain;
    TMenuItem *mnuFile, *mnuFileNew, *mnuFileOpen, *mnuFileSave, *mnuFileSaveAs, *mnuFileImport, *mnuFileExport,
        *mnuFileProperties, *mnuFilePrint, *mnuFileMruSeparator, *mnuFileClose;
    TMenuItem *mnuEdit, *mnuEditUndo, *mnuEditCut, *mnuEditCopy, *mnuEditPaste, *mnuEditPasteActionsOf, *mnuEditNew,
        *mnuEditDelete, *mnuEditRename, *mnuEditProperties, *mnuEditSelectAll, *mnuEditInvertSelection;
    TMenuItem *mnuView, *mnuViewToolbar, *mnuViewStatusbar, *mnuViewLargeIcons, *mnuViewSmallIcons, *mnuViewList,
        *mnuViewDetails, *mnuViewUnits, *mnuViewUnitsInternationalFeet, *mnuViewUnitsMeters, *mnuViewUnitsUSSurveyFeet;
    TMenuItem *mnuHelp, *mnuHelpHelpTopics, *mnuHelpAbout;
    TPopupMenu *popIcon, *popNoIcon;
    TMenuItem *mnuViewLargeIconsNoIcon, *mnuViewSmallIconsNoIcon, *mnuViewListNoIcon, *mnuViewDetailsNoIcon;

    TDock97 *dockTop, *dockLeft, *dockBottom, *dockRight;
    TResToolBar97 *tbFile, *tbMain, *tbEditNew;
    TToolbarButton97 *tbNew, *tbOpen, *tbSave, *tbImport, *tbExport;
    TToolbarButton97 *tbCut, *tbCopy, *tbPaste, *tbUndo, *tbDelete, *tbProperties, *tbLargeIcons, *tbSmallIcons, *tbList,
        *tbDetails;
    TToolbarButton97 *tbNewFeatureCode, *tbNewPointStyle, *tbNewLineStyle, *tbNewAnnotationStyle, *tbNewControlCode;

    TPageControl* pageMain;
    TTabSheet *tabFeatureCodes, *tabPointStyles, *tabLineStyles, *tabAnnotationStyles, *tabControlCodes;
    TListView *lstFeatures, *lstPointStyles, *lstLineStyles, *lstAnnotationStyles, *lstControlCodes;
    TStatusBar* sbMain;
    TPanel* pnlPictures;
    TImage *imgLargeNoStyle, *imgSmallNoStyle, *picLargeAttributeIndicator, *picSmallAttributeIndicator;
    TImageList *imlFeaturesLarge, *imlFeaturesSmall, *imlPointStylesLarge, *imlPointStylesSmall, *imlLineStylesLarge,
        *imlLineStylesSmall, *imlAnnotationStylesLarge, *imlAnnotationStylesSmall, *imlControlCodesLarge,
        *imlControlCodesSmall;
    TResOpenDialog *cmdOpen, *cmdImport;
    TResSaveDialog *cmdSave, *cmdExport;

private:
    void BuildMenus();
    void BuildToolbars();
    void BuildPages();
    void BuildPictures();
    void LayoutToolbars();
    // A tool bar that no longer fits beside the ones before it in its row goes to a row of its
    // own below them, so that no button is cut off when the window is made narrower.
    void KeepToolbarsInView(TDock97& dock);
    bool FKeepingToolbars = false;
    void ReplaceLibrary(std::unique_ptr<TFeatureCodeLibrary> library);
    std::unique_ptr<TFeatureCodeLibrary> NewLibraryObject();
    void ReleaseItemData(TListView& list);
    template <class Items>
    void FillList(TListView& list, const Items& items, bool featureCodes);
    void RefreshList(TListView& list, TListItem* item, const std::function<void(TListItem&)>& refresh);
    void RunSeam(const std::function<void(TfrmMain&)>& command);
    bool SaveAs();
    TMenuItem* AddItem(TMenuItem& parent, const std::string& name, unsigned caption, unsigned hint,
                       const std::string& shortCut, std::function<void()> click);
    TToolbarButton97* AddButton(TToolbar97* bar, const std::string& name, const std::string& caption, int group,
                                std::function<void()> click);
};

// The About box.
class TfrmAbout : public TForm {
    VCL_CLASS(TfrmAbout)
public:
    explicit TfrmAbout(TComponent* owner);
    void FormCreate();
    // The program file whose version block gives the build number (empty: this program).
    static std::string ProgramFile;
    TImage* imgAppIcon;
    TLabel *labAppTitle, *BuildLabel, *ResLabel1, *Label1, *Label2, *Label3;
    TButton* butOK;
};

// The build number of a program file's version block: the fourth part of its file version. False
// when the file has none.
bool ProgramBuildNumber(const std::string& programFile, std::string& build);

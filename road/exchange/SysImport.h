#pragma once
// The import and export filters and their two dialogs. Every way of bringing data into the road
// link program is an import filter, every way of sending road data out an export filter; the
// dialogs list the filters page by page, grey those that cannot run, show the selected one's
// description on the message line, remember the last page and filter, run the chosen filter and
// report an exception that escapes it.
#include "road/shell/units/PellamForms.h"

#include <memory>
#include <string>
#include <vector>

class TButton;
class TLabel;
class TListBox;
class TPageControl;
class TTabSheet;

using TArchitecturalUnitsArray = std::vector<int>;  // distance_units_type per imported file

class TImportBase {
public:
    TImportBase() = default;
    virtual ~TImportBase();
    TImportBase(const TImportBase&) = delete;
    TImportBase& operator=(const TImportBase&) = delete;

    virtual void GetCaption(std::string& caption) = 0;
    virtual void GetDescription(std::string& description) = 0;
    // Folder arrives as the file dialog's start folder and leaves as the folder to remember.
    virtual bool Execute(std::string& folder) = 0;
    virtual bool GetResultFlag() { return false; }
    virtual bool IsEnabled() { return true; }
    virtual bool HasConfiguration() { return false; }
    virtual void Configure() {}
    // The setting "Last Import Dir" (user hive, else the machine hive); empty when missing.
    virtual void GetLastFolder(std::string& folder);

    std::vector<std::string> ImportedFiles;
    std::vector<std::string> ImportedItems;
    TArchitecturalUnitsArray FileUnits;
};

class TExportBase {
public:
    TExportBase() = default;
    virtual ~TExportBase();
    TExportBase(const TExportBase&) = delete;
    TExportBase& operator=(const TExportBase&) = delete;

    virtual void GetCaption(std::string& caption) = 0;
    virtual void GetDescription(std::string& description) = 0;
    virtual bool Execute() = 0;
    virtual bool HasConfiguration() { return false; }
    virtual void Configure() {}
    virtual bool IsEnabled() { return true; }
};

using TImportList = std::vector<std::unique_ptr<TImportBase>>;
using TExportList = std::vector<std::unique_ptr<TExportBase>>;

// Page kinds.
enum TImportPageKind : int { ipSurface = 0, ipRoad = 1, ipBackground = 2, ipJeskaro = 3 };
enum TExportPageKind : int { epSurface = 0, epRoad = 1 };

// One tab position: the kind of page shown there and whether its tab is visible.
struct TPageOrderEntry {
    int kind = 0;
    bool visible = true;
};

// The common part of the two dialogs: pages, list boxes, the remembered choice and the runs.
class TSysFilterForm : public TPellamForm {
    VCL_CLASS(TSysFilterForm)
public:
    TSysFilterForm(TComponent* owner, int pageCount);
    TPageControl* Pages = nullptr;
    std::vector<TTabSheet*> Sheets;      // by page kind
    std::vector<TListBox*> ListBoxes;    // by page kind
    TButton* OKButton = nullptr;
    TButton* CancelButton = nullptr;
    TButton* ConfigButton = nullptr;
    bool Succeeded = false;

    // Positions 0 .. n-1 take the listed kinds, visible; the other kinds follow hidden.
    void SetPageOrder(const std::vector<int>& kinds);
    const std::vector<TPageOrderEntry>& PageOrder() const { return order_; }

    void FormShow();
    void FormClose();
    void ListBoxClick();
    void ListBoxDblClick();
    void DrawItem(TListBox* box, int index, const TRect& rect, TOwnerDrawState state);
    void PageChange() { ListBoxClick(); }
    void ConfigButtonClick();
    void OKButtonClick();
    // The selected filter's page kind and index, -1 when none.
    int SelectedKind() const;
    int SelectedIndex() const;
    // The colour the list draws a filter's caption in.
    TColor ItemColour(int kind, int index, bool selected);

protected:
    virtual std::string SubKey() const = 0;
    virtual bool SeeThruRead() const = 0;
    virtual int FilterCount(int kind) const = 0;
    virtual bool FilterEnabled(int kind, int index) = 0;
    virtual bool FilterHasConfiguration(int kind, int index) = 0;
    virtual std::string FilterCaption(int kind, int index) = 0;
    virtual std::string FilterDescription(int kind, int index) = 0;
    virtual void FilterConfigure(int kind, int index) = 0;
    // Runs the filter; true when it succeeded (the dialog then closes with OK).
    virtual bool RunFilter(int kind, int index) = 0;
    // Whether the configuration button follows OK (export) or only the filter (import).
    virtual bool ConfigNeedsEnabled() const = 0;
    virtual void AfterShow() {}
    void AddCaption(int kind, const std::string& caption);
    std::vector<TPageOrderEntry> order_;
};

class TSysImportForm : public TSysFilterForm {
    VCL_CLASS(TSysImportForm)
public:
    explicit TSysImportForm(TComponent* owner);
    ~TSysImportForm() override;
    // The dialog owns the filter.
    void AddFilter(int kind, std::unique_ptr<TImportBase> filter);
    TImportBase* Filter(int kind, int index) const;

    bool ResultFlag = false;
    std::vector<std::string> ImportedFileList;
    std::vector<std::string> ImportedItemList;
    TArchitecturalUnitsArray ImportedFileUnits;

protected:
    std::string SubKey() const override { return "\\Import"; }
    bool SeeThruRead() const override { return false; }
    int FilterCount(int kind) const override;
    bool FilterEnabled(int kind, int index) override;
    bool FilterHasConfiguration(int kind, int index) override;
    std::string FilterCaption(int kind, int index) override;
    std::string FilterDescription(int kind, int index) override;
    void FilterConfigure(int kind, int index) override;
    bool RunFilter(int kind, int index) override;
    bool ConfigNeedsEnabled() const override { return false; }

private:
    std::vector<TImportList> lists_;
};

class TSysExportForm : public TSysFilterForm {
    VCL_CLASS(TSysExportForm)
public:
    explicit TSysExportForm(TComponent* owner);
    ~TSysExportForm() override;
    void AddFilter(int kind, std::unique_ptr<TExportBase> filter);
    TExportBase* Filter(int kind, int index) const;

protected:
    std::string SubKey() const override { return "\\Export"; }
    bool SeeThruRead() const override { return true; }
    int FilterCount(int kind) const override;
    bool FilterEnabled(int kind, int index) override;
    bool FilterHasConfiguration(int kind, int index) override;
    std::string FilterCaption(int kind, int index) override;
    std::string FilterDescription(int kind, int index) override;
    void FilterConfigure(int kind, int index) override;
    bool RunFilter(int kind, int index) override;
    bool ConfigNeedsEnabled() const override { return true; }
    void AfterShow() override;

private:
    std::vector<TExportList> lists_;
};

// The base name of the running program, which begins the names of the remembered values.
std::string& FilterDialogProgramName();

// The filters of the shell's two commands. Each filter class registers how it is made, by its
// name, in its own source file (one line: a static TImportFilterRegistration or
// TExportFilterRegistration); the dialogs take the registered ones in the order of the lists.
using TImportFactory = std::unique_ptr<TImportBase> (*)();
using TExportFactory = std::unique_ptr<TExportBase> (*)();
struct TImportFilterRegistration {
    TImportFilterRegistration(const char* className, TImportFactory factory);
};
struct TExportFilterRegistration {
    TExportFilterRegistration(const char* className, TExportFactory factory);
};
// Sets the factory of a class name (none: null); answers the one it replaces.
TImportFactory SetImportFactory(const std::string& className, TImportFactory factory);
TExportFactory SetExportFactory(const std::string& className, TExportFactory factory);
// (page kind, class name) in dialog order.
const std::vector<std::pair<int, std::string>>& ImportFilterOrder();
const std::vector<std::pair<int, std::string>>& ExportFilterOrder();
// Fill a dialog with the registered filters of the lists, in order.
void AddRegisteredImportFilters(TSysImportForm& form);
void AddRegisteredExportFilters(TSysExportForm& form);
// The main form's Import and Export commands: make the dialog, order its pages, add the filters,
// show it modally and release it.
void ImportMenuClick();
void ExportMenuClick();
// Fills the shell's Import and Export command seams when at least one filter is registered.
void InstallFilterDialogSeams();

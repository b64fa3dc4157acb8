#pragma once
// The open project dialog (template 111): lists the project folders of the project home folder
// (in delete mode also the templates), shows the highlighted project's location, its projection
// details and headers, and its thumbnail, browses for another home folder and, in open mode,
// offers the upgrade of projects of an older version. Modes: 0 open, 1 delete (the dialog deletes
// the chosen project into the trash and stays open), 2 compact, 3 repair, 4 copy source.
#include "framework/app/tDialog.h"
#include "engine/base/tString.h"
#include "platform/gdi/Dib.h"
#include "platform/mfc/Controls.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CListCtrl;

// The outside upgrade library's view of one project: which older projects it can convert.
class tUpgradeInterface {
public:
    virtual ~tUpgradeInterface() = default;
    virtual bool SelectProject(const tString& folder) = 0;
    virtual tString StatusText() = 0;
    virtual bool NeedsUpgrade() = 0;
    virtual bool Upgrade() = 0;
    // The installed upgrade library's interface; the default finds nothing to upgrade.
    static std::unique_ptr<tUpgradeInterface> Create(bool);
    static std::function<std::unique_ptr<tUpgradeInterface>()>& Factory();
};

// Two columns (tokens 0 and 1 of string 549) in grey text.
void SetupDetailColumns(CListCtrl& list);
// Row 1284 with the location, then with details the entries of "Projection Details" and "Headers"
// of the folder's project settings file, each "key:" and its value.
// The item column is widened to its longest caption.
void FillProjectDetails(CListCtrl& list, const tString& location, const tString& folder, bool withDetails);
// The keys and values of a section of the folder's project settings file, in file order.
std::vector<std::pair<tString, tString>> ReadProjectSection(const tString& folder, const tString& section);

// Moves a folder into the user's trash ($XDG_DATA_HOME/Trash, the freedesktop.org layout): its
// entry under "files" (renamed on a name collision) and its ".trashinfo" under "info". A folder on
// another file system goes to that file system's trash ($topdir/.Trash/$uid or $topdir/.Trash-$uid).
// False when it could not be moved, with the system's reason; nothing is then changed.
bool MoveToTrash(const tString& folder, tString* trashedAs = nullptr, std::string* reason = nullptr);
// True when another program holds the project database open under a lock.
bool ProjectDatabaseInUse(const tString& folder);

class tSelectProject : public tDialog {
public:
    enum { IDD = 111 };
    tSelectProject(int mode, CWnd* parent = nullptr);
    ~tSelectProject() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    void OnProjectsRadio();
    void OnTemplatesRadio();
    void OnSelectionMade();
    void OnSelectionChanged();
    void OnNameTyped();
    void OnNameDoubleClick() { OnOK(); }
    void OnBrowse();
    // Lists the folder (its parent, with the project preselected, when it is itself a project);
    // false for an empty path or one that is no folder.
    bool SetHomeFolder(const tString& path);

    int Mode() const { return mode_; }
    const tString& HomeFolder() const { return home_; }
    const tString& SelectedProject() const { return m_strSelectedProject; }
    int Upgraded() const { return m_bUpgraded; }
    // The thumbnail shown, when there is one.
    const Bitmap* Thumbnail() const { return thumbnail_.get(); }

    tString m_strSelectedProject;
    int m_bUpgraded = 0;

private:
    class Picture : public CWnd {
    public:
        explicit Picture(const tSelectProject& dialog) : dialog_(dialog) {}
        void OnPaint();
        void OnSize(UINT, int cx, int cy) { size_ = CSize(cx, cy); }

    private:
        const tSelectProject& dialog_;
        CSize size_{0, 0};
        DECLARE_MESSAGE_MAP()
    };

    void FillProjectList();
    void FillTemplateList();
    void DrawThumbnail();
    void ShowSelection(const CString& name);
    void ShowUpgradeDetails();
    bool IsUpgradable(const tString& folder);
    bool TemplatesChosen() const;
    void DeleteSelected(const CString& name);
    void SelectFirst();

    int mode_;
    tString home_;
    CString m_strName;
    CComboBox m_name;
    CListCtrl m_details;
    Picture m_picture{*this};
    std::unique_ptr<tUpgradeInterface> upgrade_;
    std::unique_ptr<Bitmap> thumbnail_;

    DECLARE_MESSAGE_MAP()
};

#pragma once
// The navigation file matching dialog of a RINEX import (template 7504): one grid row for each
// observation file, where the user picks the navigation (broadcast ephemeris) file it is converted
// with, from the navigation files already known or from files found with Browse. OK is possible
// only once every observation file has one. A choice is written into the observation's record as
// it is made, so it stays there after Cancel too.
//
// Columns: 0 row headers, 1 the observation file's name, 2 the chosen navigation file's name (a
// drop-down list of the known names; the cell carries the observation's record).
#include "framework/app/tDialog.h"
#include "base/gridctl/CGXGridWnd.h"
#include "engine/base/tString.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct _RinexFileImport;
class tNavMatchingDialog;

class tNavGrid : public CGXGridWnd {
public:
    void SetOwner(tNavMatchingDialog* owner) { owner_ = owner; }
    // The navigation cell of the row took the name shown in its list (or kept its value): the
    // observation gets that file. Always 1.
    int OnNavCellChanged(ROWCOL row, ROWCOL col);
    void UpdateOkButton();
    void SetNavCellData(ROWCOL row, ROWCOL col, const tString& path);

    // The list's selection change (notification 1) goes to OnNavCellChanged for the current cell.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Delete (key code 46, also the code of ".") stores the current cell's choice again.
    bool ProcessKeys(void* sender, UINT message, UINT key, UINT repeat, UINT flags) override;
    void OnViewSizeChanged() override;

private:
    tNavMatchingDialog* owner_ = nullptr;
};

class tNavMatchingDialog : public tDialog {
public:
    enum { IDD = 7504 };
    static constexpr int kGrid = 1572;
    static constexpr int kBrowse = 1671;
    static constexpr WORD kNavList = 52529;
    static constexpr int kMinWidth = 270, kMinHeight = 125;

    explicit tNavMatchingDialog(CWnd* parent);
    ~tNavMatchingDialog() override;

    // Runs the dialog over the records; 1 (OK) or 2 (Cancel).
    int Match(std::vector<_RinexFileImport>& observations, std::vector<_RinexFileImport>& navigations);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnBrowse();
    void OnSize(UINT type, int width, int height);

    // The known navigation files: name (the path without its folder, case kept) to the path
    // added last under that name, in byte order of the names.
    void AddNavFile(const tString& path);
    tString BuildChoiceList() const;
    // The path of a known name; empty when it is not known.
    tString PathOfName(const tString& name) const;
    std::size_t NavFileCount() const { return names_.size(); }

    tNavGrid& Grid() { return grid_; }
    WORD NavigationStyle() const { return navStyle_; }

    // The grid's width beyond its columns, shared half and half between the two file columns.
    void ShareSpareWidth();

private:
    void AddRow(_RinexFileImport& record);
    void RegisterNavigationStyle();

    std::vector<_RinexFileImport>* observations_ = nullptr;
    std::vector<_RinexFileImport>* navigations_ = nullptr;
    std::map<std::string, tString> names_;
    tNavGrid grid_;
    WORD navStyle_ = 0;
    int previousWidth_ = 0, previousHeight_ = 0;

    DECLARE_MESSAGE_MAP()
};

// Fills the RINEX import's matching entry with this dialog.
void InstallNavMatchingSeam();

namespace nav_matching_text {
inline constexpr unsigned kHeaders = 59176;   // |observation file|navigation file
inline constexpr unsigned kFilter = 59177;
} // namespace nav_matching_text

#pragma once
// Small dialogs of the editor: the Export command's choice of records and its list of support
// files, and the choice of the group a new datum transformation or coordinate system joins.
#include "platform/mfc/Dialog.h"
#include "platform/mfc/ToolTip.h"

#include <cstdint>
#include <string>
#include <vector>

class CVornaDoc2;

// Dialog 222: all, user-defined, predefined or selected records (choice 0 to 3).
class CFileExportDialog : public CDialog {
public:
    enum { IDD = 222 };
    explicit CFileExportDialog(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
    void DoDataExchange(CDataExchange* pDX) override;
    bool IncludesUserDefined() const { return m_nChoice == 0 || m_nChoice == 1; }
    bool IncludesPredefined() const { return m_nChoice == 0 || m_nChoice == 2; }
    bool SelectedOnly() const { return m_nChoice == 3; }
    int m_nChoice = 0;
};

// Dialog 227: the support files the exported records refer to, in list order.
class CExportSupportFiles : public CDialog {
public:
    enum { IDD = 227 };
    CExportSupportFiles(const std::vector<std::string>& files, CWnd* parent = nullptr)
        : CDialog(IDD, parent), m_files(files)
    {
    }
    BOOL OnInitDialog() override;

private:
    std::vector<std::string> m_files;
};

// Dialog 2175: the coordinate system group a new coordinate system joins (its name).
class CSelectZoneGroup : public CDialog {
public:
    enum { IDD = 2175 };
    explicit CSelectZoneGroup(CVornaDoc2* document, CWnd* parent = nullptr) : CDialog(IDD, parent), m_pDocument(document) {}
    BOOL OnInitDialog() override;
    void OnOK() override;
    std::u16string m_strGroup;

private:
    CVornaDoc2* m_pDocument;
};

// Dialog 2176: the datum transformation group a new transformation of the kind joins (its name),
// or an empty name for a new group.
class CSelectDatumGroup : public CDialog {
public:
    enum { IDD = 2176 };
    CSelectDatumGroup(CVornaDoc2* document, std::int32_t kindCode, CWnd* parent = nullptr)
        : CDialog(IDD, parent), m_pDocument(document), m_nKind(kindCode)
    {
    }
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCreateNew();
    std::u16string m_strGroup;
    int m_bCreateNew = 0;

protected:
    DECLARE_MESSAGE_MAP()

private:
    CVornaDoc2* m_pDocument;
    std::int32_t m_nKind;
};

class CVornaDatumGroupRecord;
class tMiroskDatabaseRecord;

// Dialog 1097: the datum transformation of a new coordinate system based site whose coordinate
// system has none. With no group to offer it shows 313 and ends with Cancel.
class CSiteDatumDialog : public CDialog {
public:
    enum { IDD = 1097 };
    CSiteDatumDialog(CVornaDoc2* document, const std::u16string& siteName, CWnd* parent = nullptr)
        : CDialog(IDD, parent), m_pDocument(document), m_strSite(siteName)
    {
    }
    BOOL OnInitDialog() override;
    void OnNameChange();
    void OnMethodChange();
    void OnViewProperties();
    // Mouse messages reach the tooltip of the "..." button.
    BOOL PreTranslateMessage(MSG* msg) override;
    tMiroskDatabaseRecord* m_pResult = nullptr;
    CToolTipCtrl m_toolTip;

protected:
    DECLARE_MESSAGE_MAP()

private:
    CVornaDoc2* m_pDocument;
    std::u16string m_strSite;
};

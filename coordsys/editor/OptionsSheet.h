#pragma once
// The editor's Options sheet (command 32786): the geodata folder and the display units and formats
// of the editor's settings.
#include "platform/mfc/PropertySheet.h"

#include <string>

// Page "Directory" (dialog 133): the folder must exist and be a folder before the page is left.
class CEditDirectoryOptions : public CPropertyPage {
public:
    enum { IDD = 133 };
    CEditDirectoryOptions();
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    void OnBrowse();
    void OnChange();
    std::string m_strDirectory;

protected:
    DECLARE_MESSAGE_MAP()
};

// Page "Units" (dialog 2171): distance, height and angle units, degree and latitude/longitude formats.
class CToolsOptionsUnits : public CPropertyPage {
public:
    enum { IDD = 2171 };
    CToolsOptionsUnits() : CPropertyPage(IDD) {}
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The degree format buttons are offered only for degrees.
    void OnAngleChange();

protected:
    DECLARE_MESSAGE_MAP()
};

class CToolsOptionsSheet : public CPropertySheet {
public:
    explicit CToolsOptionsSheet(CWnd* parent = nullptr);
    CEditDirectoryOptions m_directory;
    CToolsOptionsUnits m_units;
};

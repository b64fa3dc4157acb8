#pragma once
// Small dialogs that ask for the names and descriptions of grids about to be written: the output
// files of a template import, the output file of a converter and the description of a saved combined
// or sub grid.
#include "platform/mfc/Dialog.h"

#include <array>

#include <string>

// The output file name and description of a converter (both filled by the caller).
class COutputFileDlg : public CDialog {
public:
    explicit COutputFileDlg(CWnd* parent = nullptr);
    CString fileName;
    CString description;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnChange();
    DECLARE_MESSAGE_MAP()
};

// The description of a grid being saved; on OK the caller's text gets it padded with blanks to 32
// characters.
class CGridDescriptionDlg : public CDialog {
public:
    CGridDescriptionDlg(CWnd* parent, std::string& description);
    bool cancelled = true;
    CString edited;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

private:
    std::string& description_;
};

namespace drummel {
struct GridImportTemplate;
}

// The file names and descriptions of the grids a template import makes: three kinds (latitude
// shifts, longitude shifts, geoid separations; dialog 166) or two (northing and easting shifts;
// dialog 167). Only the kinds the template makes are enabled; OK wants a description for each and
// asks once before overwriting existing files.
class COutputNamesDlg : public CDialog {
public:
    struct Kind {
        int nameBox, button, descriptionBox;
        const char* title;
    };
    std::array<CString, 3> fileNames, descriptions;

    void OnChange(int kind);
    void OnChange0() { OnChange(0); }
    void OnChange1() { OnChange(1); }
    void OnChange2() { OnChange(2); }

protected:
    COutputNamesDlg(UINT templateId, const Kind* kinds, int count, std::array<bool, 3> made, CWnd* parent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    const Kind* kinds_;
    int count_;
    std::array<bool, 3> made_;
};

class CLatLonOutputNamesDlg : public COutputNamesDlg {
public:
    CLatLonOutputNamesDlg(const drummel::GridImportTemplate& t, CWnd* parent);

protected:
    DECLARE_MESSAGE_MAP()
};

class CPlaneOutputNamesDlg : public COutputNamesDlg {
public:
    CPlaneOutputNamesDlg(const drummel::GridImportTemplate& t, CWnd* parent);

protected:
    DECLARE_MESSAGE_MAP()
};

#pragma once
// Small dialogs that ask for the names and descriptions of grids about to be written: the output
// files of a template import, the output file of a converter and the description of a saved combined
// or sub grid.
#include "platform/mfc/Dialog.h"

#include <array>
#include <vector>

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

// The details of a geoid grid saved from a DFHBF database: node intervals, interpolation method and
// the ellipsoid height the DFHBF values are computed at.
class CSaveDetailsDlg : public CDialog {
public:
    CSaveDetailsDlg(CWnd* parent, const std::string& name);

    // The interval (degrees) for an extent: one minute of arc, doubled while the extent holds more
    // than 700 of them.
    void SetLatIntervalFor(double extent) { latInterval = IntervalFor(extent); }
    void SetLonIntervalFor(double extent) { lonInterval = IntervalFor(extent); }
    static double IntervalFor(double extent);
    double GetLatInterval() const { return latInterval; }
    double GetLonInterval() const { return lonInterval; }
    int GetInterpolationMethod() const { return method; }
    double GetEllipsoidHeight() const { return ellipsoidHeight; }

    void OnKillFocusLat() { TakeInterval(true); }
    void OnKillFocusLon() { TakeInterval(false); }
    void OnKillFocusHeight();

    CString name, latIntervalText, lonIntervalText, heightText;
    int method = 0;
    double latInterval = 0, lonInterval = 0, ellipsoidHeight = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void TakeInterval(bool latitude);
    DECLARE_MESSAGE_MAP()
};

// The choice of one of several installed DFHBF databases; the chosen index is in the library's
// order, whatever order the sorted list shows.
class CDfhbfDatabaseDlg : public CDialog {
public:
    CDfhbfDatabaseDlg(CWnd* parent, std::vector<std::string> names);
    int chosen = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::vector<std::string> names_;
};

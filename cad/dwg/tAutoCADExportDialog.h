#pragma once
// tAutoCADExportDialog: the drawing export's settings (template 1539): format and version lists,
// the prototype drawing with its browse button, and the coordinate system of the export with the
// button that chooses another one (it stays in force for the project after Cancel too).
#include "cad/dwg/tAD2Versions.h"
#include "framework/app/tDialog.h"
#include "engine/base/tString.h"
#include "platform/mfc/Controls.h"

class tAutoCADExportFilter;
class tTolvarWorldTransformer;

class tAutoCADExportDialog : public tDialog {
public:
    enum { IDD = 1539 };
    static constexpr int kFormat = 1099, kVersion = 1241, kPrototype = 1360, kBrowse = 1112, kSystemName = 9049,
                         kChooseSystem = 9050;

    explicit tAutoCADExportDialog(CWnd* parent = nullptr);
    ~tAutoCADExportDialog() override;

    // The filter's settings into the dialog (the prototype as ShortPrototypeName), and back.
    void SetFromFilter(const tAutoCADExportFilter& filter);
    void GetIntoFilter(tAutoCADExportFilter& filter) const;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnBrowsePrototype();
    void OnCoordinateSystem();
    void ShowCoordinateSystem(const tTolvarWorldTransformer& transformer);

    CComboBox& Formats() { return formats_; }
    CComboBox& Versions() { return versions_; }
    const tString& PrototypeText() const { return prototype_; }

    // Fills a list with a converter's item texts and selects the first beginning with the text
    // (ignoring case), else the first; enabled only with more than one item.
    static void FillList(CComboBox& list, const tArrayOfStrings& items, const tString& current);

    DECLARE_MESSAGE_MAP()

private:
    tAD2FormatConverter formatConverter_;
    tAD2VersionConverter versionConverter_;
    CComboBox formats_;
    CComboBox versions_;
    CString formatText_;
    CString versionText_;
    tString prototype_;
};

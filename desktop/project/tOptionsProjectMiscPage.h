#pragma once
// The miscellaneous page (template 258): the project's error log display mode, and the feature
// page (template 1556): feature codes on import with their library, and feature attributes from a
// data dictionary (a .ddf file, or a feature code library converted to one), imported on OK.
#include "framework/app/tPropertySheet.h"
#include "engine/base/tString.h"

#include <functional>

class tProjectPropertiesSheet;

class tOptionsProjectMiscPage : public tOptionsPropertyPage {
public:
    enum { IDD = 258 };
    explicit tOptionsProjectMiscPage(tProjectPropertiesSheet* sheet);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnKillActive() override;
    void OnOK() override;
    void OnModeClicked() { MarkModified(1); }

    int m_nMode = 4;

    DECLARE_MESSAGE_MAP()
};

// What the feature page takes from feature code processing (seams; empty until it lands): the
// feature code library chooser, and whether the project holds no feature attribute data.
class tFeaturePageServices {
public:
    std::function<tString()> browseLibrary;
    std::function<bool()> allFeatureTablesEmpty;
    static tFeaturePageServices& Current();
};

class tOptionsProjectFeaturePage : public tOptionsPropertyPage {
public:
    enum { IDD = 1556 };
    explicit tOptionsProjectFeaturePage(tProjectPropertiesSheet* sheet);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnKillActive() override;
    void OnOK() override;

    void OnFeatureOnImport();
    void OnLibraryChanged() { MarkModified(1); }
    void OnBrowseLibrary();
    void OnAttributes();
    void OnDictionaryChanged();
    void OnBrowseDictionary();

    int m_bFeatureCodeOnImport = 0;
    tString m_strLibrary;
    int m_bAttributes = 0;
    tString m_strDictionary;
    int m_bDictionaryChanged = 0;

    DECLARE_MESSAGE_MAP()
};

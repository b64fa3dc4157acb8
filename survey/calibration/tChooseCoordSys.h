#pragma once
// The choice between the project's coordinate system and the one an imported file brings: use the
// file's (the default) or keep the project's, with the details of either and a comparison of both.
// Choosing the file's system closes the dialog only while the project's system may be changed.
#include "framework/app/tDialog.h"
#include "engine/base/tString.h"
#include "platform/mfc/Controls.h"

class tTolvarGeoParameters;

class tChooseCoordSys : public tDialog {
public:
    enum {
        IDD = 1381,
        kCompare = 4,
        kProjectDetails = 1425,
        kFileDetails = 1426,
        kKeepProject = 1427,
        kUseFile = 1428,
    };

    // Both systems stay the caller's and must outlive the dialog; a non-empty text becomes the
    // caption of the file option.
    tChooseCoordSys(tTolvarGeoParameters* projectSystem, tTolvarGeoParameters* fileSystem, tString fileOptionText,
                    CWnd* parent);
    ~tChooseCoordSys() override;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // The side-by-side summary of the two systems.
    virtual void Compare();
    void SetOptionText(const tString& text);

    CButton m_fileOption;
    CButton m_projectOption;
    // After IDOK: nonzero when the user kept the project's system.
    int m_choice = 0;

protected:
    void OnProjectDetails();
    void OnFileDetails();
    void OnCompare();

private:
    tString m_fileOptionText;
    tTolvarGeoParameters* m_projectSystem;
    tTolvarGeoParameters* m_fileSystem;

    DECLARE_MESSAGE_MAP()
};

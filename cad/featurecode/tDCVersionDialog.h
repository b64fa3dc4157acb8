#pragma once
// The choice of the data collector software version an export of the feature library is made
// for: a fixed, disabled device box and the versions, newest first.
#include "framework/app/tDialog.h"
#include "engine/base/tString.h"
#include "platform/mfc/Controls.h"

#include <vector>

class tDCVersionDialog : public tDialog {
public:
    enum { IDD = 2094 };
    static constexpr int kDevice = 1099;
    static constexpr int kVersion = 1241;

    explicit tDCVersionDialog(CWnd* parent = nullptr);

    // The version to preselect, and the caller's versions (null for the standard list, from the
    // newest down to the first); the list is not owned.
    void SetChoices(const tString& version, const std::vector<tString>* versions);
    void SelectedVersion(tString& version) const { version = tString(version_); }

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    CComboBox& DeviceBox() { return device_; }
    CComboBox& VersionBox() { return versions_; }

private:
    CComboBox device_;
    CComboBox versions_;
    CString version_;
    const std::vector<tString>* list_ = nullptr;
};

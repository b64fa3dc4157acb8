#pragma once
// The choice of the format and version of a new file, with the last choice kept in the settings
// file as the next default.
#include "collector-editor/dcfile/tVersionCatalogue.h"
#include "platform/mfc/Dialog.h"

#include <string>

namespace hobrin {

class tNewFileDlg : public CDialog {
public:
    enum : int { kTemplate = 257, kFormats = 1000, kVersions = 1001 };

    explicit tNewFileDlg(const tFormatList& formats, CWnd* parent = nullptr);

    int format = 0;
    int version = 0;
    // The version kind of the chosen pair.
    int ChosenVersionCode() const { return chosen_; }
    // The header's version text: the format's producer tag and the version's text.
    tCharString VersionText() const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnFormatChange();
    void OnVersionChange();

    DECLARE_MESSAGE_MAP()

private:
    void fillVersions();

    const tFormatList& formats_;
    int chosen_ = 22;
};

class tFennickView;

// Go To Record: the number of a record in the file, from 1 to 1000000; OK moves the record view
// there, and the dialog stays open when the view does not show that record.
class tRecordNumberDialog : public CDialog {
public:
    enum : int { kTemplate = 2200, kNumber = 2700 };
    explicit tRecordNumberDialog(tFennickView* view);
    int number = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

private:
    tFennickView* view_;
};

// The backup option: [Settings] "Create BAK" of the settings file.
class tOptionsDialog : public CDialog {
public:
    enum : int { kTemplate = 105, kBackup = 1000 };
    explicit tOptionsDialog(CWnd* parent = nullptr);
    int backup = 1;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
};

// The About box: the program's name and the version of its file.
class tAboutDialog : public CDialog {
public:
    enum : int { kTemplate = 205, kVersion = 1001 };
    explicit tAboutDialog(CWnd* parent = nullptr) : CDialog(kTemplate, parent) {}
    // "Version " and the product version of the running program's file, or "?" without one.
    static std::string VersionText();

protected:
    BOOL OnInitDialog() override;
};

}  // namespace hobrin

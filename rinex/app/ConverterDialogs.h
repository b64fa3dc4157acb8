#pragma once
// The converter's dialogs, as models over their templates in the resource library: the main
// dialog, the RINEX options and output flags, the receiver and antenna header fields, the antenna
// heights per occupation, the result and the about box.
#include "components/vexlor/Vexlor.h"
#include "platform/mfc/Dialog.h"

#include <string>
#include <vector>

class CConversionJob;

class CConverterDlg : public CDialog {
public:
    enum { IDD = 101 };
    explicit CConverterDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnChooseInput();     // 1071
    void OnChooseOutput();    // 1073
    void OnCheckAndRun();     // 1000
    void OnRunStored();       // 1001
    void OnAbout();           // 1099
    void OnCloseProgram();    // 1078

    // The fields (controls 1072, 1080, 1074) and the stored full input path.
    std::string inputName, inputFolder, outputFolder, fullPath;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // No command while a conversion runs (its progress callback handles the windows' events).
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void run();

    DECLARE_MESSAGE_MAP()
};

class CAboutDlg : public CDialog {
public:
    enum { IDD = 109 };
    explicit CAboutDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
    BOOL OnInitDialog() override;
    // The text of control 1102.
    static std::string VersionText();
};

class CRinexOptionsDlg : public CDialog {
public:
    enum { IDD = 113 };
    CRinexOptionsDlg(CConversionJob& job, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnAntennaChange();   // list 1007
    void OnOutputFlags();     // 1083
    void OnHeaderFields();    // 1081
    void OnAntennaHeights();  // 1099

    // The answer and message of the last conversion started by OK (0 before).
    int result = 0;
    std::string message;

protected:
    // No command while a conversion runs (its progress callback handles the windows' events).
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void store();
    int chosenType() const;
    void applyAntennaRule();

    CConversionJob& job_;
    int openingChoice_ = -1;
    bool startsWith9999_ = false;

    DECLARE_MESSAGE_MAP()
};

class COutputFlagsDlg : public CDialog {
public:
    enum { IDD = 117 };
    explicit COutputFlagsDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    int loaded_[5] = {};
    DECLARE_MESSAGE_MAP()
};

class CHeaderFieldsDlg : public CDialog {
public:
    enum { IDD = 107 };
    CHeaderFieldsDlg(int antennaType, CWnd* parent = nullptr) : CDialog(IDD, parent), antennaType_(antennaType) {}
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnFromFile();        // 1063

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    int antennaType_;
    DECLARE_MESSAGE_MAP()
};

class CAntennaHeightDlg : public CDialog {
public:
    enum { IDD = 118 };
    CAntennaHeightDlg(int antennaType, int flagA, int flagB, double antennaHeight, CWnd* parent = nullptr);
    ~CAntennaHeightDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnNext();            // 1081
    void OnPrevious();        // 1095
    void OnApply();           // 3
    void OnMethodChange();    // list 1100
    void OnHeightChange();    // edit 1082

    int Count() const { return static_cast<int>(nodes_.size()); }
    int Current() const { return current_; }

protected:
    void show();
    void commit();
    void freeList();

    int type_, flagA_, flagB_;
    double height_;
    VexlorOccupation* list_ = nullptr;
    std::vector<VexlorOccupation*> nodes_;
    int current_ = 0;
    std::int16_t defaultMethod_ = -1;
    std::string accepted_;
    bool inChange_ = false;

    DECLARE_MESSAGE_MAP()
};

class CResultDlg : public CDialog {
public:
    enum { IDD = 120 };
    CResultDlg(std::string text, CWnd* parent = nullptr) : CDialog(IDD, parent), text_(std::move(text)) {}
    BOOL OnInitDialog() override;
    void OnOpenLog();         // 1099

private:
    std::string text_;
    DECLARE_MESSAGE_MAP()
};

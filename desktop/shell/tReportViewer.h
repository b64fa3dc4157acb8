#pragma once
// The program's reports (HTML pages written into the project's reports folder) are shown with the
// desktop's program for web pages; the status bar says where each one is. When no program opens
// the page, the user who asked for it is told where it is and offered its folder, once a session;
// a report shown unattended (tReporterBase::tUnattended) never asks.
#include "engine/base/tString.h"
#include "platform/mfc/Dialog.h"

#include <string>
#include <vector>

// Shows the page; false, after the message, when no program could be started for it.
bool ShowReportPage(const tString& fullName);

// Prints the page through the print dialog: to one of the machine's printer queues (the print
// system's lp takes it as a PDF) or to the PDF file named there. False, after a message, when it
// could not be laid out or the queue refused it; false without one when the dialog was cancelled.
bool PrintReportPage(const tString& fullName);

// A report page of the project: its file, and the name it is offered by (its title, file name and
// when it was written).
struct tProjectReport {
    std::string path;
    std::string name;
};

// The report pages of a reports folder and the folders in it, newest first.
std::vector<tProjectReport> ProjectReports(const std::string& folder);

// The Print Report dialog (template 2190): the project's reports by their names, or another file
// chosen with Other File.
class tPrintReportDlg : public CDialog {
public:
    enum { IDD = 2190, kList = 1001, kOtherFile = 1002 };
    explicit tPrintReportDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnOtherFile();
    const tString& Chosen() const { return chosen_; }

private:
    std::vector<tProjectReport> reports_;
    tString chosen_;

    DECLARE_MESSAGE_MAP()
};

// The Print Report command: a report of the project, chosen by its name, then printed.
void PrintProjectReport();

// Forgets that the user was offered the folder this session (tests).
void ResetReportViewer();

// Makes ShowReportPage the reporter's viewer.
void InstallReportViewer();

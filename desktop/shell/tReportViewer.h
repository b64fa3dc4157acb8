#pragma once
// The program's reports (HTML pages written into the project's reports folder) are shown with the
// desktop's program for web pages; the status bar says where each one is. When no program opens
// the page, the user who asked for it is told where it is and offered its folder, once a session;
// a report shown unattended (tReporterBase::tUnattended) never asks.
#include "engine/base/tString.h"

// Shows the page; false, after the message, when no program could be started for it.
bool ShowReportPage(const tString& fullName);

// Prints the page through the print dialog: to one of the machine's printer queues (the print
// system's lp takes it as a PDF) or to the PDF file named there. False, after a message, when it
// could not be laid out or the queue refused it; false without one when the dialog was cancelled.
bool PrintReportPage(const tString& fullName);

// The Print Report command: a report of the project's reports folder, chosen, then printed.
void PrintProjectReport();

// Forgets that the user was offered the folder this session (tests).
void ResetReportViewer();

// Makes ShowReportPage the reporter's viewer.
void InstallReportViewer();

#pragma once
// The program's reports (HTML pages written into the project's reports folder) are shown with the
// desktop's program for web pages; the status bar says where each one is. When no program opens
// the page, the user who asked for it is told where it is and offered its folder, once a session;
// a report shown unattended (tReporterBase::tUnattended) never asks.
#include "engine/base/tString.h"

// Shows the page; false, after the message, when no program could be started for it.
bool ShowReportPage(const tString& fullName);

// Forgets that the user was offered the folder this session (tests).
void ResetReportViewer();

// Makes ShowReportPage the reporter's viewer.
void InstallReportViewer();

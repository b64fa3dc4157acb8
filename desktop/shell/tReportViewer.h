#pragma once
// The program's reports (HTML pages written into the project's reports folder) are shown with the
// desktop's program for web pages. When no program opens the page the user is told where it is, so
// a report is never written without a word.
#include "engine/base/tString.h"

// Shows the page; false, after the message, when no program could be started for it.
bool ShowReportPage(const tString& fullName);

// Makes ShowReportPage the reporter's viewer.
void InstallReportViewer();

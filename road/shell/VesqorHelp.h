#pragma once
// The road link's help: HTML pages of its own beside its forms (resources/vesqor/help), shown with
// the desktop's opener. Help > Help Topics opens the contents page; a form's help request opens the
// page of its subject by the form's help context.
#include <string>

// The page of a help context (the contents page for a context without a page of its own).
std::string VesqorHelpPage(long context);
// Shows the page of the context; false (with a message box saying why) when the page is missing
// or no program opens it.
bool ShowVesqorHelp(long context);
// Fills the Help Topics command and the help requests of the forms.
void InstallVesqorHelp();

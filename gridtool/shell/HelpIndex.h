#pragma once
// The help pages: the contents page "Drummel.html" of the folder "File"/"Help", shown by the
// desktop's program for web pages.
#include <string>

// The contents page's path.
std::string HelpIndexPath();
// Shows the contents page; false, with a message, when the page is missing or cannot be shown.
bool ShowHelpIndex();

#pragma once
// A program's help is a folder of HTML pages shown with the desktop's opener. A help request names
// a help file and a topic: the file's folder holds the pages, "contexts.txt" there lists a page for
// each context number that has one of its own (one "<number> <page>" a line, the number decimal or
// 0x hex, "#" starting a comment), and every other request shows the file's contents page, the page
// of the help file's name with the extension "html" ("Vorna.hlp" shows "Vorna.html").
#include <string>

inline constexpr unsigned HELP_CONTEXT = 1;
inline constexpr unsigned HELP_QUIT = 2;
inline constexpr unsigned HELP_CONTENTS = 3;
inline constexpr unsigned HELP_FINDER = 11;

namespace win {

// The page a request shows; empty for an empty help file.
std::string helpPage(const std::string& helpFile, unsigned command, unsigned long context);

enum class HelpShown { Shown, NoPage, NoOpener };
// Hands the page to the desktop's opener after checking that it is there.
HelpShown showHelpPage(const std::string& page);

} // namespace win

#pragma once
// Showing a document with the desktop's program for its kind (a help page in the web browser): the
// desktop's opener, xdg-open, is started with the document's absolute path (or a web address as it
// is) as its one argument, no shell in between. The opener returns once it has started the program
// that shows the document, and tells by its exit status when it could not; a program it runs in
// the foreground (a browser started by the opener itself) is not waited for. Tests install an opener
// of their own to see what would have been shown.
#include <functional>
#include <string>

#include <vector>

namespace win {

// Starts a program with its arguments (the first is its name), no shell in between, searching PATH
// when asked; the answer is posix_spawn's (0 when started). The process keeps every program it
// started this way and collects those that have ended at each start, so none lingers as a zombie.
// quiet: the program reads nothing and writes nowhere (/dev/null), so that what the desktop's
// programs say does not end up on this program's standard output and error.
int spawnDetached(const char* program, const std::vector<const char*>& args, bool searchPath, bool quiet = false);

// Hands the document to the opener; false when the opener could not be started or reported that it
// could not show the document, with why in failure (a sentence for the user, naming the document).
// The opener is waited for at most openerPatienceMs; one still running then (it runs the showing
// program in the foreground) counts as having shown it.
bool openDocument(const std::string& path, std::string& failure);
bool openDocument(const std::string& path);
inline constexpr int openerPatienceMs = 2000;

// Lays a web page (an HTML file) out on printed pages and writes them as a PDF file; false when it
// could not. The front end installs the one it has (the layout engine is its toolkit's); without
// one every page fails.
using PageRenderer = std::function<bool(const std::string& page, const std::string& pdf)>;
PageRenderer setPageRenderer(PageRenderer renderer);
bool renderPage(const std::string& page, const std::string& pdf);

using DocumentOpener = std::function<bool(const std::string& path)>;
// Installs the opener openDocument uses (empty: the desktop's) and answers the one it replaces.
DocumentOpener setDocumentOpener(DocumentOpener opener);

} // namespace win

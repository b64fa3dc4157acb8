#pragma once
// Texts by resource number.
//
// Each resource library of the suite is a string table file under the resources folder, one text a
// line: the decimal number (0 to 65535), a tab, and the text in UTF-8 with the escapes \t, \n, \r
// and \\. Empty lines and lines starting with '#' are ignored; CRLF line ends are accepted.
//
// Texts are looked up as the application's module state does: first in the application's resource
// module, then in each extension module of the chain, in chain order. A number that no module
// holds gives no text.
#include "platform/mfc/CString.h"

#include <map>
#include <memory>
#include <string>

// Takes the line of text that starts at pos, without its "\n" or "\r\n", and moves pos behind
// it; false when pos is at the end of the text.
bool ResourceNextLine(const std::string& text, size_t& pos, std::string& line);

class tStringTable {
public:
    // Reads a string table file; false with a reason ("file:line: ...") for a missing, truncated
    // or malformed file, which leaves the table empty.
    bool Load(const std::string& path, std::string* error = nullptr);
    // Reads the table from text in the same format; origin names it in error reasons.
    bool Parse(const std::string& text, const std::string& origin, std::string* error = nullptr);
    // The text of a number; null when the table does not hold it.
    const std::string* Find(unsigned id) const;
    void Set(unsigned id, std::string text) { texts_[id] = std::move(text); }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    size_t Size() const { return texts_.size(); }

private:
    std::string name_;
    std::map<unsigned, std::string> texts_;
};

// The resource modules of the running application.
class tResourceModules {
public:
    // The folder the string tables are installed in: $CORVANE_RESOURCES when set; else the
    // "resources" folder beside the program or in ../share/corvane next to it; else the
    // resources folder of the source tree the library was built from.
    static std::string Folder();
    static void SetFolder(const std::string& folder);

    // Loads a resource library by its path below the resources folder without the extension
    // (for example "brannock/BrannockRes"); the process keeps it until Reset. Null, with a reason,
    // when the table cannot be read. Loading the same library twice answers the same module.
    static const tStringTable* LoadLibrary(const std::string& name, std::string* error = nullptr);

    // The application's resource module, searched first; null for none.
    static void SetResourceHandle(const tStringTable* module);
    static const tStringTable* ResourceHandle();
    // Extension modules, searched after the resource module in the order they were added.
    static void AddExtension(const tStringTable* module);
    static void RemoveExtension(const tStringTable* module);

    // Start-up: loads the application's resource library (the desktop application's string table)
    // and makes it the resource module. Done on first need when nobody has set a resource module.
    static bool LoadStartupLibraries(std::string* error = nullptr);

    // Looks a number up along the module chain; false and an empty text when no module holds it.
    static bool LoadString(unsigned id, CString& text);

    // Forgets every module and the folder (tests).
    static void Reset();
};

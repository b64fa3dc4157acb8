#pragma once
// Numbered texts of the language library and the expansion of message templates.
//
// The language library is a string table file (platform/mfc/ResourceStrings.h) that holds every
// text the program shows, by number.
#include <string>
#include <variant>
#include <vector>

// Finds and loads the language library of the program named programName (its base name, e.g.
// "vesqor"). Without a file name the library is <Name>R.strings when the base name is shorter
// than 8 characters, else <Name>.strings, looked for in the program's resources folder, then
// in the folder of the machine setting "RunDir"; else TRANSLATION.strings in that folder. A
// given file name is looked for in the resources folder, then in "RunDir". Does nothing while a
// library is loaded. Answers whether one is loaded.
bool LoadLanguageLibrary(const std::string& programName, const std::string& fileName = std::string());
// The path of the loaded library; empty when none.
std::string LanguageLibraryPath();
// Unloads the library (at shutdown, and in tests).
void FreeLanguageLibrary();

// The text with that number (taken modulo 65536); "Language error #<n>" when the library has no
// such text, or it is empty, or no library is loaded.
std::string LoadLangString(unsigned number);

// Expands a template with at most 50 inserts (%1 ...); "\n" (a backslash that is not itself
// escaped, then n) becomes line feed, carriage return. A failing expansion shows why and gives an
// empty text.
std::string FormatLangMessage(const std::string& templ, const std::vector<std::string>& args, bool trim);
std::string FormatLangMessageNoArgs(const std::string& templ);
// A typed argument of the second formatting pass.
using TFormatArg = std::variant<long long, long double, std::string>;
// FormatLangMessage (trimmed), then the result used as a format ("%d", "%s", "%.*f", ...) over
// the typed arguments. The inserted texts stay as they are: a "%" in them is no directive.
std::string FormatLangMessageFmt(const std::string& templ, const std::vector<std::string>& args,
                                 const std::vector<TFormatArg>& fmtArgs);

// The run-time library's Format over typed arguments ("%d", "%s", "%.*f", "%%", ...); a directive
// without a fitting argument raises EConvertError.
std::string FormatTypedArgs(const std::string& format, const std::vector<TFormatArg>& args);

// An error box with one OK button; the second form serves the fatal-error path.
void ErrorBox(const std::string& text);
void FatalErrorBox(const std::string& text);
// Text 20563 with the text as its insert, in a box with Yes, No and Cancel; the button pressed
// (IDYES, IDNO or IDCANCEL).
int ConfirmBox(const std::string& text);

// The platform message formatter over a string template and an array of string arguments:
// %1 to %99 (an insert, optionally with a printf format of its own between "!": %1!-10s!),
// %n (a line break), %0 (the end of the text without a line break), %% and the escapes %. %! %t
// %r %b. Answers the length of the text, or 0 with no text when the template is bad (an insert
// beyond the arguments, a format that is not a text's, an unfinished insert) or the text would
// be longer than size - 1 bytes.
size_t FormatMessageString(const std::string& templ, const std::vector<std::string>& args, std::string& out,
                           size_t size);

/*
 * Carries out the library and template commands of the editor: each asks for what it needs, calls
 * the road data and then brings the shared editor state into line. The state is changed only after
 * the road data call has succeeded, so a false result leaves names and list as they were. The
 * modified flag decides whether the save command writes anything, so a command that needs a save
 * sets it first.
 */
#include "road/editor/TemplateLibraryCommands.h"

#include "platform/vcl/Dialogs.h"
#include "road/editor/TemplateElements.h"
#include "road/editor/TemplateSeams.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/units/InputBox.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/StrFuncs.h"

#include <algorithm>

namespace {

// Asks for a name; a comma becomes a full stop with its message. False on Cancel.
bool AskName(unsigned caption, unsigned prompt, std::string& name, int help, int length)
{
    // The name passed in is the box's starting text and also takes the answer, so a repeated
    // question offers the last entry again.
    if (!ShowInputBoxLtd(LoadLangString(caption), LoadLangString(prompt), name, help, true, length)) return false;
    if (name.find(',') != std::string::npos) {
        std::replace(name.begin(), name.end(), ',', '.');
        MessageDlg(LoadLangString(TemplateCommaReplacedText), mtInformation, mbOK, 0);
    }
    return true;
}

// Ignores case and gives the first match, or -1 when there is none.
int IndexOfName(const std::vector<std::string>& names, const std::string& name)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (UpperStr(names[i]) == UpperStr(name)) return static_cast<int>(i);
    return -1;
}

}  // namespace

void FillTemplateLibraryList(TTemplateEditorState& editor)
{
    editor.libraries.clear();
    for (int k = 1; k <= TemplateLibraryMax; ++k) {
        // Library numbers run from 1 and may have gaps, so empty names are skipped. A position in
        // the list is therefore not a library number.
        const std::string name = TemplateLibraryName(k);
        if (!name.empty()) editor.libraries.push_back(name);
    }
    std::stable_sort(editor.libraries.begin(), editor.libraries.end(),
                     [](const std::string& a, const std::string& b) { return UpperStr(a) < UpperStr(b); });
    // Sorting moves the entries, so the selection is found again by name; it is -1 when the
    // current library is not listed.
    editor.libraryIndex = IndexOfName(editor.libraries, editor.currentLibrary);
}

bool NewTemplateLibraryCommand(TTemplateEditorState& editor)
{
    std::string name;
    for (;;) {
        if (!AskName(20081, 20082, name, 3002, 20)) return false;
        bool existed = false;
        // A failed creation ends the command, while a name already in use only reports it and asks
        // again.
        if (!CreateTemplateLibrary(name, existed)) return false;
        if (!existed) break;
        RoadError(114, name);
    }
    editor.currentLibrary = name;
    editor.currentTemplate.clear();
    FillTemplateLibraryList(editor);
    editor.modified = true;
    return true;
}

void SaveTemplateLibraryCommand(TTemplateEditorState& editor)
{
    if (editor.modified) {
        // The message hook is optional. An empty text follows the save so that the message does
        // not stay.
        const auto& line = RoadDataSeams().ShowMessageText;
        if (line) line(LoadLangString(20122));
        SaveTemplateLibrary();
        if (line) line(std::string());
    }
    editor.modified = false;
}

bool DeleteTemplateLibraryCommand(TTemplateEditorState& editor, int projectLibrary)
{
    const int at = IndexOfName(editor.libraries, editor.currentLibrary);
    // The successor is chosen before the deletion, while the position still counts. Of three
    // libraries, deleting the one at 1 selects the one at 2, and deleting the one at 2 goes back
    // to 0.
    std::string next;
    if (!editor.libraries.empty() && at >= 0)
        next = editor.libraries[at + 1 < static_cast<int>(editor.libraries.size()) ? static_cast<std::size_t>(at + 1) : 0];
    if (!DeleteTemplateLibrary(editor.currentLibrary, true, projectLibrary)) return false;
    editor.libraries.erase(editor.libraries.begin() + at);
    // Unsaved changes belonged to the deleted library, so nothing is left to save.
    editor.modified = false;
    editor.currentTemplate.clear();
    if (!next.empty() && SelectTemplateLibrary(next, false)) editor.currentLibrary = next;
    editor.libraryIndex = IndexOfName(editor.libraries, editor.currentLibrary);
    return true;
}

bool RenameTemplateLibraryCommand(TTemplateEditorState& editor)
{
    // Taken before the loop, because the library is renamed by number while the name changes with
    // each attempt.
    const int number = TemplateLibraryNumber(editor.currentLibrary);
    std::string name = editor.currentLibrary;
    for (;;) {
        if (!AskName(20098, 20082, name, 3005, 20)) return false;
        if (RenameTemplateLibrary(name, number)) break;
        MessageDlg(FormatLangMessage(LoadLangString(TemplateLibraryNameInUseText), {name}, true), mtError, mbOK, 0);
    }
    editor.currentLibrary = name;
    FillTemplateLibraryList(editor);
    // The save command does nothing unless the flag is set; it clears the flag again.
    editor.modified = true;
    SaveTemplateLibraryCommand(editor);
    return true;
}

bool NewTemplateCommand(TTemplateEditorState& editor)
{
    std::string name;
    // An empty name counts as Cancel.
    if (!AskName(20087, 20088, name, 4001, 16) || name.empty()) return false;
    if (!TemplateCreate(name)) return false;
    editor.currentTemplate = name;
    editor.modified = true;
    return true;
}

bool ImportTemplateCommand(TTemplateEditorState& editor, const std::string& file)
{
    std::string name;
    bool exists = false;
    if (!ReadExchangeTemplateName(file, name, exists)) {
        RoadError(3, file);
        return false;
    }
    // The name from the file is used without asking unless a template already has it.
    if (exists && !AskName(20093, 20094, name, 4011, 16)) return false;
    // The backup has to come before the import changes the library; without a hook the import goes
    // on without one.
    if (TemplateSeams().BackupTemplateLibrary) TemplateSeams().BackupTemplateLibrary();
    if (!TemplateImport(file, name, false)) return false;
    SaveTemplateLibrary();
    ReloadTemplateLibrary();
    editor.currentTemplate = name;
    editor.modified = true;
    return true;
}

// Copies the surfaces one by one, in the wanted order, into a temporary template that then
// replaces the original. Only surfaces named in surfaceOrder are copied, so it must list every one
// that is to be kept.
bool ReorderTemplateSurfaces(TTemplateEditorState& editor, const std::string& templateName,
                             const std::vector<std::string>& surfaceOrder)
{
    TemplateElementRecord t;
    if (!TemplateFind(templateName, t)) return false;
    // The start records of the surfaces, by surface name.
    std::vector<std::pair<std::string, std::string>> starts;
    for (bool ok = TemplateFirstElement(t); ok; ok = TemplateNextElement(t))
        starts.emplace_back(UpperStr(TemplateText(t, TemplateField::SurfaceName)), TemplateRecordName(t));
    // "tmp" and at most 16 more make 19, within the 20 a name may have.
    const std::string temporary = ("tmp" + templateName.substr(0, 16)).substr(0, 20);
    bool first = true;
    for (const std::string& surface : surfaceOrder) {
        std::string start;
        // There is no early exit, so the last entry with a matching name is the one used.
        for (const auto& [name, element] : starts)
            if (name == UpperStr(surface)) start = element;
        if (start.empty() || !TemplateCopyElement(templateName, temporary, start, first)) {
            // Nothing is lost: the template stays as it was.
            if (!first) TemplateDelete(temporary);
            TemplateFind(templateName, t);
            return false;
        }
        first = false;
    }
    // An empty order leaves first true and stops here before anything is deleted. The original
    // must go before the copy can take its name, and the temporary template is deleted only after
    // that copy succeeds.
    if (first || !TemplateDelete(templateName) || !TemplateCopy(temporary, templateName)) return false;
    TemplateFind(templateName, t);
    TemplateDelete(temporary);
    TemplateFind(templateName, t);
    editor.currentTemplate = templateName;
    editor.modified = true;
    return true;
}

#pragma once
// The template editor's Library, Template and Surface commands apart from its window: a library
// made, saved, deleted or renamed; a template made or imported from a template file; the surfaces
// of a template put in another order. The names are asked through the input box; the editor's
// library list, current names and modified flag follow in its state.
#include "road/editor/TemplateEditorState.h"

#include <string>
#include <vector>

// The editor's library list refilled: every named library in ascending order without regard to
// case, the current one selected.
void FillTemplateLibraryList(TTemplateEditorState& editor);

bool NewTemplateLibraryCommand(TTemplateEditorState& editor);
void SaveTemplateLibraryCommand(TTemplateEditorState& editor);
// The project's library (and library 1) cannot be deleted.
bool DeleteTemplateLibraryCommand(TTemplateEditorState& editor, int projectLibrary);
bool RenameTemplateLibraryCommand(TTemplateEditorState& editor);
bool NewTemplateCommand(TTemplateEditorState& editor);
bool ImportTemplateCommand(TTemplateEditorState& editor, const std::string& file);
// The template rebuilt with its surfaces in the order of their names; it keeps its name and view
// window. A copy that fails leaves the template as it was.
bool ReorderTemplateSurfaces(TTemplateEditorState& editor, const std::string& templateName,
                             const std::vector<std::string>& surfaceOrder);

inline constexpr unsigned TemplateLibraryNameInUseText = 23107;

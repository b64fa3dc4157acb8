#pragma once
// What the template editor keeps of its library and template while its dialogs work on them: the
// library list as shown with its selection, the current library and template names, the modified
// flag and the position of the selected tree node among its siblings.
#include <string>
#include <vector>

struct TTemplateEditorState {
    std::vector<std::string> libraries;
    int libraryIndex = -1;
    std::string currentLibrary, currentTemplate;  // at most 20 characters each
    bool modified = false;
    int selectedPosition = 0;
};

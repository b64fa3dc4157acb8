#pragma once
// The Edit commands of the editor's main window that the item editing work provides: one entry a
// command, empty until that work fills it at start. A command whose entry is empty shows greyed
// in the Edit menu, the item pop-up and the toolbars, and does nothing. Tests script the entries.
#include <functional>

class TfrmMain;

struct TEditorCommandSeams {
    using Command = std::function<void(TfrmMain& window)>;
    Command Cut;
    Command Copy;
    Command Paste;
    Command PasteActionsOf;
    // Edit > New on the current page (the New toolbar shows its page first).
    Command New;
    Command Delete;
    Command Rename;
    Command Properties;
    // The pages on which Properties has a form; empty: every page but the control codes'.
    std::function<bool(int page)> PropertiesOn;
    Command SelectAll;
    Command InvertSelection;
};

// The program's entries.
TEditorCommandSeams& EditorCommandSeams();

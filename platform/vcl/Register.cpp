// The class table of the form reader: every class of the visual classes that a form file may name.
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Toolbar97.h"

#include <mutex>

// Fills the class table once per process, giving each class its name, the name of its base and,
// where the template form is used, the C++ type behind it. Together the base names form a tree
// that starts at TComponent, whose own base name is empty. Classes entered with nullptr supply
// only a name and a place in that tree. Repeated calls return without entering anything again, so
// any code that needs the table can call this first.
void RegisterVclControls()
{
    static std::once_flag once;
    // Callers on other threads wait until the first call has filled the table. If a registration
    // throws, the flag stays unset and the next call runs the whole list again from the top.
    std::call_once(once, [] {
        // The root of the tree: the empty base name ends a walk from any class up through its
        // bases.
        RegisterVclClass("TComponent", "", nullptr);
        RegisterVclClass("TControl", "TComponent", nullptr);
        RegisterVclClass("TWinControl", "TControl", nullptr);
        RegisterVclClass("TCustomControl", "TWinControl", nullptr);
        RegisterVclClass("TGraphicControl", "TControl", nullptr);
        RegisterVclClass("TCustomForm", "TWinControl", nullptr);
        // TForm itself is entered by name only, with no C++ type given.
        RegisterVclClass("TForm", "TCustomForm", nullptr);
        // The base is given as text, so the compiler checks the type in the angle brackets but
        // neither of the two names. A misspelt base would compile; keep both strings in step with
        // the class declarations.
        RegisterVclClass<TLabel>("TLabel", "TCustomLabel");
        // Entered after TLabel, which already names it as base: the list is not strictly ordered
        // from base to derived class.
        RegisterVclClass("TCustomLabel", "TGraphicControl", nullptr);
        RegisterVclClass<TStaticText>("TStaticText", "TWinControl");
        RegisterVclClass("TCustomEdit", "TWinControl", nullptr);
        RegisterVclClass<TEdit>("TEdit", "TCustomEdit");
        RegisterVclClass<TMemo>("TMemo", "TCustomEdit");
        RegisterVclClass("TButtonControl", "TWinControl", nullptr);
        RegisterVclClass<TButton>("TButton", "TButtonControl");
        RegisterVclClass<TCheckBox>("TCheckBox", "TButtonControl");
        RegisterVclClass<TRadioButton>("TRadioButton", "TButtonControl");
        RegisterVclClass("TCustomGroupBox", "TWinControl", nullptr);
        RegisterVclClass<TGroupBox>("TGroupBox", "TCustomGroupBox");
        RegisterVclClass("TCustomListControl", "TWinControl", nullptr);
        RegisterVclClass("TCustomComboBox", "TCustomListControl", nullptr);
        RegisterVclClass<TComboBox>("TComboBox", "TCustomComboBox");
        RegisterVclClass<TListBox>("TListBox", "TCustomListControl");
        // Bases can be several steps deep: TCheckListBox leads to TListBox, TCustomListControl,
        // TWinControl, TControl and TComponent, each with its own entry in this list.
        RegisterVclClass<TCheckListBox>("TCheckListBox", "TListBox");
        RegisterVclClass<TScrollBar>("TScrollBar", "TWinControl");
        RegisterVclClass("TCustomPanel", "TCustomControl", nullptr);
        RegisterVclClass<TPanel>("TPanel", "TCustomPanel");
        RegisterVclClass("TCustomRadioGroup", "TCustomGroupBox", nullptr);
        RegisterVclClass<TRadioGroup>("TRadioGroup", "TCustomRadioGroup");
        RegisterVclClass<TPaintBox>("TPaintBox", "TGraphicControl");
        RegisterVclClass<TImage>("TImage", "TGraphicControl");
        RegisterVclClass<TTimer>("TTimer", "TComponent");
        RegisterVclClass<TSplitter>("TSplitter", "TGraphicControl");
        RegisterVclClass<TBevel>("TBevel", "TGraphicControl");
        RegisterVclClass<TBitBtn>("TBitBtn", "TButton");
        RegisterVclClass<TSpeedButton>("TSpeedButton", "TGraphicControl");
        RegisterVclClass<TTabSheet>("TTabSheet", "TWinControl");
        RegisterVclClass<TPageControl>("TPageControl", "TWinControl");
        RegisterVclClass<TTrackBar>("TTrackBar", "TWinControl");
        RegisterVclClass<TStatusBar>("TStatusBar", "TWinControl");
        RegisterVclClass<TProgressBar>("TProgressBar", "TWinControl");
        RegisterVclClass<TTreeView>("TTreeView", "TWinControl");
        RegisterVclClass("TCustomGrid", "TCustomControl", nullptr);
        RegisterVclClass<TDrawGrid>("TDrawGrid", "TCustomGrid");
        RegisterVclClass<TStringGrid>("TStringGrid", "TDrawGrid");
        RegisterVclClass<TMenuItem>("TMenuItem", "TComponent");
        RegisterVclClass("TMenu", "TComponent", nullptr);
        RegisterVclClass<TMainMenu>("TMainMenu", "TMenu");
        RegisterVclClass<TPopupMenu>("TPopupMenu", "TMenu");
        RegisterVclClass("TBasicAction", "TComponent", nullptr);
        // The action classes hang under TComponent and not under TControl, like the menus, the
        // timer and the dialogs.
        RegisterVclClass<TAction>("TAction", "TBasicAction");
        RegisterVclClass<TActionList>("TActionList", "TComponent");
        RegisterVclClass<TOpenDialog>("TOpenDialog", "TComponent");
        RegisterVclClass<TSaveDialog>("TSaveDialog", "TOpenDialog");
        RegisterVclClass<TDock97>("TDock97", "TCustomControl");
        RegisterVclClass("TCustomToolWindow97", "TCustomControl", nullptr);
        RegisterVclClass<TToolbar97>("TToolbar97", "TCustomToolWindow97");
        RegisterVclClass<TToolbarButton97>("TToolbarButton97", "TGraphicControl");
        RegisterVclClass<TToolbarSep97>("TToolbarSep97", "TGraphicControl");
        RegisterVclClass<TEdit97>("TEdit97", "TCustomEdit");
    });
}

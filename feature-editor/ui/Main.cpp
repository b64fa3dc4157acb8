/*
 * Builds and runs the main window of the library editor, with its menus, toolbars, five list pages
 * and pictures, and the About box. The constructor makes the controls and then calls FormCreate,
 * which loads symbols and settings and puts in a first library. The lists do not hold the
 * library's items: a row's Data points to a heap int, the item's index in the matching vector of
 * FLibrary, so rows must be refilled or renumbered whenever a vector changes. Clicks pass through
 * guarded to a method here or to an entry of EditorCommandSeams. FModified links editing, saving
 * and closing: QuerySave may clear it, and callers go on only if it is clear.
 */
#include "feature-editor/ui/Main.h"

#include "feature-editor/dictionary/CodeListExport.h"
#include "feature-editor/dictionary/SsfExport.h"
#include "feature-editor/dictionary/SsfImport.h"
#include "feature-editor/model/EditorUtils.h"
#include "feature-editor/symbols/SymbolMgr.h"
#include "feature-editor/ui/AppPrinter.h"
#include "feature-editor/ui/EditorSeams.h"
#include "feature-editor/ui/FeatureCodeClipboard.h"
#include "feature-editor/ui/HelpContexts.h"
#include "feature-editor/ui/ItemPictures.h"
#include "feature-editor/ui/LibraryProperties.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/Chooser.h"
#include "platform/vcl/HelpService.h"
#include "platform/win/Printers.h"
#include "platform/win/Version.h"
#include "road/shell/units/LangText.h"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <strings.h>

// Keeps one table of item commands for the whole program, built on the first call so that it is
// ready whichever code asks first. Menu items and buttons look up their entry at the time of the
// click, so an entry set after the window was built still takes effect.
TEditorCommandSeams& EditorCommandSeams()
{
    static TEditorCommandSeams seams;
    return seams;
}

// The folder mnuFileNewClick hands to TFeatureCodeLibrary::New. While it is empty, the folder of
// the running program is used instead.
std::string TfrmMain::TemplateFolder;

// True for exactly one argument, compared without regard to case. The same word followed by a
// second argument gives false.
bool EndsAfterInitialise(const std::vector<std::string>& arguments)
{
    return arguments.size() == 1 && strcasecmp(arguments[0].c_str(), "EXTRA_COM_REGISTRATION") == 0;
}

// Shapes a centred rectangle to the ratio of length to width: above 1 it is made lower, below 1
// narrower, and at 1 it fills the square. For size 32, length 2 and width 1, the ratio is 2, the
// height 31 / 2 = 15.5 rounds to 16, and the shift is (32 - 16 - 1) / 2 = 7, so Top is 7 and
// Bottom 23 while Left and Right stay 0 and 31.
TRect StylePictureRect(int size, double length, double width)
{
    // A width of zero would divide by zero, so it counts as a square. The sign is dropped, so
    // negative measurements give the same shape as positive ones.
    double g = width == 0 ? 1.0 : std::fabs(length / width);
    // The limits keep a very long or very thin style visible. At size 32 the short side is never
    // less than 31 / 5 = 6.2, rounded to 6; a length of 0 ends at that limit too.
    g = std::clamp(g, 0.2, 5.0);
    TRect r = Rect(0, 0, size - 1, size - 1);
    if (g > 1) {
        r.Top = static_cast<int>(std::nearbyint(r.Top / g));
        r.Bottom = static_cast<int>(std::nearbyint(r.Bottom / g));
        const int shift = (size - (r.Bottom - r.Top) - 1) / 2;
        r.Top += shift;
        r.Bottom += shift;
    } else if (g < 1) {
        r.Left = static_cast<int>(std::nearbyint(r.Left * g));
        r.Right = static_cast<int>(std::nearbyint(r.Right * g));
        const int shift = (size - (r.Right - r.Left) - 1) / 2;
        r.Left += shift;
        r.Right += shift;
    }
    return r;
}

namespace lintrove_main_window {

// Follows the link Linux keeps to the running program's file. The form with an error code does not
// throw when the link can't be read; the result is then an empty string.
std::string programPath()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

// Finds the folder the same way as programPath finds the file, and is likewise empty on failure.
std::string programFolder()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

// Accepts both kinds of slash, so a path written on Windows is cut correctly here too:
// "C:\libs\a.fcl" gives "a.fcl". A name without a slash comes back whole, and a path ending in a
// slash gives an empty string.
std::string withoutFolder(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A library counts as unsaved while its name is empty or is still the text of string 22135, which
// QuerySave also shows as the name. Saving then has to ask for a file, and the name is kept out of
// the recent files.
bool neverSaved(const std::string& fileName) { return fileName.empty() || fileName == LoadLangString(22135); }

// Runs a command the way the application runs one: an error goes to its error box.
void guarded(const std::function<void()>& command)
{
    // Exceptions derived from std::exception stop here, so a failed command ends with a message
    // and the window goes on. Whatever the command did before the throw stays done, which is why
    // the commands below order their steps with care.
    try {
        command();
    } catch (const std::exception& e) {
        Application()->HandleException(e);
    }
}

// Swaps the red and blue bytes, since the bitmap's pixels have red in the high byte and a COLORREF
// has it in the low one. For example 0xFF8000 becomes 0x0080FF; the top byte is dropped.
COLORREF toColorRef(std::uint32_t rgb) { return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16); }

// Copies the picture's pixels onto the bitmap at (x, y); with transparent set, white pixels are
// left out.
void drawPicture(TBitmap& target, const TBitmap& picture, int x, int y, bool transparent)
{
    // Works pixel by pixel and clips each one against the target, so the picture may lie partly
    // outside it, even at negative x or y.
    CDC* dc = target.Canvas().Handle();
    const std::vector<std::uint32_t>& pixels = picture.Pixels();
    // A bitmap without a pixel buffer has nothing to copy, and the index below would run past the
    // end of the vector.
    if (pixels.empty())
        return;
    for (int py = 0; py < picture.Height(); ++py)
        for (int px = 0; px < picture.Width(); ++px) {
            // Pixels are stored row by row, so the one at column px of row py has index py * width
            // + px. The top byte is masked off, or the comparison with white could fail on a pixel
            // that is white in its three colour bytes.
            const std::uint32_t rgb = pixels[static_cast<std::size_t>(py * picture.Width() + px)] & 0xFFFFFFu;
            if (transparent && rgb == 0xFFFFFFu)
                continue;
            const int tx = x + px, ty = y + py;
            if (tx >= 0 && ty >= 0 && tx < target.Width() && ty < target.Height())
                dc->SetPixel(tx, ty, toColorRef(rgb));
        }
}

// The pictures the window draws for itself: the no-style picture (a red cross in a grey frame),
// the attribute mark (a blue square with a white bar), the annotation style picture (a letter T)
// and the control code picture (a bracket pair, ItemPictures).
void drawNoStyle(TBitmap& b, int size)
{
    // The frame uses the colour set up here; the pen is changed to red only after the frame is
    // closed, so the order of the two parts matters.
    TCanvas& c = BeginItemPicture(b, size, clWhite, clGray);
    c.MoveTo(0, 0);
    c.LineTo(size - 1, 0);
    c.LineTo(size - 1, size - 1);
    c.LineTo(0, size - 1);
    c.LineTo(0, 0);
    c.Pen.Color = clRed;
    // LineTo leaves out its end pixel, so the strokes are given ends one step further on. At size
    // 32, m is 8: the first stroke covers 8 to 23 in both directions, and the second runs from x =
    // 23 down to 8 over the same rows.
    const int m = size / 4;
    c.MoveTo(m, m);
    c.LineTo(size - m, size - m);
    c.MoveTo(size - m - 1, m);
    c.LineTo(m - 1, size - m);
}

void drawAttributeMark(TBitmap& b, int size)
{
    // The bar takes the middle third, rounded outwards: at size 11 it fills rows 3 to 7, at size 7
    // rows 2 to 4. One column stays free at each side.
    TCanvas& c = BeginItemPicture(b, size, clNavy, clYellow);
    for (int y = size / 3; y < size - size / 3; ++y) {
        c.MoveTo(1, y);
        c.LineTo(size - 1, y);
    }
}

void drawAnnotationPicture(TBitmap& b, int size)
{
    TCanvas& c = BeginItemPicture(b, size, clWhite, clNavy);
    // The letter grows with the picture: at size 32 the margin is 6 and the strokes are 3 pixels
    // thick, at size 16 the margin is 3 and the strokes 1 pixel.
    const int m = size / 5;
    // Without the minimum of 1, a size under 10 would give no strokes at all.
    for (int w = 0; w < std::max(1, size / 10); ++w) {
        c.MoveTo(m, m + w);
        c.LineTo(size - m, m + w);
        c.MoveTo(size / 2 + w, m);
        c.LineTo(size / 2 + w, size - m);
    }
}

// A list made up of empty strings counts as having no text, so RefreshAnnotationStyleItems does
// not name that kind of entity. A line of spaces does count.
bool anyLine(const TStringList& lines)
{
    for (const std::string& l : lines.Items())
        if (!l.empty())
            return true;
    return false;
}

// The flag handed on is true for exactly one dimension; the Dimension column makes the same
// comparison to choose its text.
std::string sizeText(const TMeasurement& m, unsigned char dimensions) { return m.FormatForSystem(dimensions == 1); }

} // namespace lintrove_main_window

using namespace lintrove_main_window;

// ---- Construction ----

TfrmMain::TfrmMain(TComponent* owner, std::vector<std::string> arguments) : TAutoSizeForm(owner), Arguments(std::move(arguments))
{
    // The order of the steps below is fixed by what they use. The image lists made by
    // BuildPictures are attached to the list views from BuildPages, and FormCreate works on the
    // menus, toolbars and lists, so it comes last.
    SetName("frmMain");
    SetBounds(0, 0, 684, 456);
    // The form gets to see a key before the control with the focus does, which is what brings keys
    // typed in a list to FormKeyDown.
    KeyPreview = true;
    OnKeyDown = [this](TObject*, unsigned short& key, TShiftState shift) { FormKeyDown(key, shift); };
    SetCaption(LoadLangString(22691));
    BuildMenus();
    BuildToolbars();
    sbMain = new TStatusBar(this);
    sbMain->SetName("sbMain");
    sbMain->SetParent(this);
    sbMain->SetAlign(alBottom);
    sbMain->SetHeight(19);
    // The bar shows one text, SimpleText, in place of separate panels. ShowSelectionStatus,
    // AppHint and LibraryStatus all write to it, and the last one to do so wins.
    sbMain->SimplePanel = true;
    BuildPages();
    BuildPictures();
    cmdOpen = new TResOpenDialog(this);
    cmdOpen->SetName("cmdOpen");
    cmdOpen->Title = LoadLangString(22685);
    cmdOpen->Filter = LoadLangString(22686);
    cmdOpen->DefaultExt = "fcl";
    cmdOpen->Options = ofFileMustExist | ofPathMustExist | ofHideReadOnly;
    cmdSave = new TResSaveDialog(this);
    cmdSave->SetName("cmdSave");
    cmdSave->Title = LoadLangString(22683);
    cmdSave->Filter = LoadLangString(22684);
    cmdSave->DefaultExt = "fcl";
    cmdSave->Options = ofOverwritePrompt | ofPathMustExist | ofHideReadOnly | ofNoReadOnlyReturn;
    cmdImport = new TResOpenDialog(this);
    cmdImport->SetName("cmdImport");
    cmdImport->Title = LoadLangString(22687);
    cmdImport->Filter = LoadLangString(22688);
    cmdImport->DefaultExt = "ddf";
    cmdImport->Options = ofFileMustExist | ofPathMustExist | ofHideReadOnly;
    // This dialog gets no filter here, because mnuFileExportClick sets it each time before the
    // dialog is shown.
    cmdExport = new TResSaveDialog(this);
    cmdExport->SetName("cmdExport");
    cmdExport->Title = LoadLangString(22689);
    cmdExport->DefaultExt = "ddf";
    cmdExport->Options = ofOverwritePrompt | ofPathMustExist | ofHideReadOnly | ofNoReadOnlyReturn;

    OnActivate = [this](TObject*) { FormActivate(); };
    // The answer of FormCloseQuery decides whether the window may close, so a cancelled save keeps
    // it open.
    OnCloseQuery = [this](TObject*, bool& canClose) { canClose = FormCloseQuery(); };
    // The program ends with this window only if it is the application's main form; closing it in
    // any other role leaves the program running.
    OnClose = [this](TObject*, TCloseAction&) {
        if (Application()->MainForm() == this)
            Application()->Terminate();
    };
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    // Runs first, while the lists still exist: it reads their view styles and frees the numbers
    // attached to their rows.
    FormDestroy();
    // UndoWindow is cleared only if it still names this window, so that another window which has
    // taken over the undo steps is left alone.
    if (UndoWindow == this)
        UndoWindow = nullptr;
    // The handlers set in FormCreate capture this window. They are taken out of the undo list and
    // the application object, which outlive it, or the next event would call into a destroyed
    // object.
    UndoSteps().SetOnChange(nullptr);
    Application()->OnActivate = nullptr;
    Application()->OnHint = nullptr;
    Application()->OnHelp = nullptr;
}

// Makes an item, adds it at the end of the parent and returns it. Caption 0 gives a separator,
// hint 0 and an empty shortcut leave those unset, and a null click leaves the item without a
// handler, as for the top entries of the bar. A click runs through guarded, so its errors reach
// the error box.
TMenuItem* TfrmMain::AddItem(TMenuItem& parent, const std::string& name, unsigned caption, unsigned hint,
                             const std::string& shortCut, std::function<void()> click)
{
    auto* item = new TMenuItem(this);
    item->SetName(name);
    item->Caption = caption ? LoadLangString(caption) : std::string("-");
    if (hint)
        item->Hint = LoadLangString(hint);
    if (!shortCut.empty())
        item->ShortCut = TextToShortCut(shortCut);
    if (click)
        item->OnClick = [click](TObject*) { guarded(click); };
    parent.Add(item);
    return item;
}

void TfrmMain::BuildMenus()
{
    mnuMain = new TMainMenu(this);
    mnuMain->SetName("mnuMain");
    TMenuItem& bar = mnuMain->Items();
    // Separators get names too, as FormCreate looks up the help context of menu items by name and
    // gives unnamed ones the topic of the recent files.
    auto line = [this](TMenuItem& parent, const std::string& name) {
        auto* item = new TMenuItem(this);
        item->SetName(name);
        item->Caption = "-";
        parent.Add(item);
        return item;
    };

    mnuFile = AddItem(bar, "mnuFile", 22617, 0, "", nullptr);
    mnuFileNew = AddItem(*mnuFile, "mnuFileNew", 22618, 22619, "Ctrl+N", [this] { mnuFileNewClick(); });
    mnuFileOpen = AddItem(*mnuFile, "mnuFileOpen", 22620, 22621, "Ctrl+O", [this] { mnuFileOpenClick(); });
    mnuFileSave = AddItem(*mnuFile, "mnuFileSave", 22622, 22623, "Ctrl+S", [this] { mnuFileSaveClick(); });
    mnuFileSaveAs = AddItem(*mnuFile, "mnuFileSaveAs", 22624, 22625, "", [this] { mnuFileSaveAsClick(); });
    line(*mnuFile, "N1");
    mnuFileImport = AddItem(*mnuFile, "mnuFileImport", 22626, 22627, "", [this] { mnuFileImportClick(); });
    mnuFileExport = AddItem(*mnuFile, "mnuFileExport", 22628, 22629, "", [this] { mnuFileExportClick(); });
    line(*mnuFile, "N2");
    mnuFileProperties = AddItem(*mnuFile, "mnuFileProperties", 22630, 22631, "", [this] { mnuFilePropertiesClick(); });
    line(*mnuFile, "N3");
    mnuFilePrint = AddItem(*mnuFile, "mnuFilePrint", 23295, 0, "Ctrl+P", [this] { mnuFilePrintClick(); });
    // Kept in a field because FormCreate hands this separator to TMruList together with the File
    // menu.
    mnuFileMruSeparator = line(*mnuFile, "mnuFileMruSeparator");
    mnuFileClose = AddItem(*mnuFile, "mnuFileClose", 22632, 22633, "", [this] { mnuFileCloseClick(); });

    TEditorCommandSeams& seams = EditorCommandSeams();
    // Captures which entry of the table is meant, as a pointer to member, and not the command
    // itself. The command is fetched at the click, so it need not be set yet while the menus are
    // built.
    auto seam = [this](TEditorCommandSeams::Command TEditorCommandSeams::*entry) {
        return [this, entry] { RunSeam(EditorCommandSeams().*entry); };
    };
    (void)seams;
    mnuEdit = AddItem(bar, "mnuEdit", 22634, 0, "", nullptr);
    // The states depend on the selection, the page and the clipboard, so they are worked out each
    // time the menu opens.
    mnuEdit->OnClick = [this](TObject*) { ApplySeamStates(); };
    mnuEditUndo = AddItem(*mnuEdit, "mnuEditUndo", 22635, 22636, "Ctrl+Z", [this] { mnuEditUndoClick(); });
    line(*mnuEdit, "N4");
    mnuEditCut = AddItem(*mnuEdit, "mnuEditCut", 22637, 22638, "Ctrl+X", seam(&TEditorCommandSeams::Cut));
    mnuEditCopy = AddItem(*mnuEdit, "mnuEditCopy", 22639, 22640, "Ctrl+C", seam(&TEditorCommandSeams::Copy));
    mnuEditPaste = AddItem(*mnuEdit, "mnuEditPaste", 22641, 22642, "Ctrl+V", seam(&TEditorCommandSeams::Paste));
    mnuEditPasteActionsOf =
        AddItem(*mnuEdit, "mnuEditPasteActionsOf", 22643, 22644, "", seam(&TEditorCommandSeams::PasteActionsOf));
    line(*mnuEdit, "N5");
    mnuEditNew = AddItem(*mnuEdit, "mnuEditNew", 22645, 22646, "", seam(&TEditorCommandSeams::New));
    mnuEditDelete = AddItem(*mnuEdit, "mnuEditDelete", 22647, 22648, "", seam(&TEditorCommandSeams::Delete));
    mnuEditRename = AddItem(*mnuEdit, "mnuEditRename", 22649, 22650, "", seam(&TEditorCommandSeams::Rename));
    mnuEditProperties = AddItem(*mnuEdit, "mnuEditProperties", 22651, 22652, "", seam(&TEditorCommandSeams::Properties));
    line(*mnuEdit, "N6");
    mnuEditSelectAll = AddItem(*mnuEdit, "mnuEditSelectAll", 22653, 22654, "Ctrl+A", seam(&TEditorCommandSeams::SelectAll));
    mnuEditInvertSelection =
        AddItem(*mnuEdit, "mnuEditInvertSelection", 22655, 22656, "", seam(&TEditorCommandSeams::InvertSelection));

    mnuView = AddItem(bar, "mnuView", 22657, 0, "", nullptr);
    mnuView->OnClick = [this](TObject*) { mnuViewClick(); };
    mnuViewToolbar = AddItem(*mnuView, "mnuViewToolbar", 22658, 22659, "", [this] { mnuViewToolbarClick(); });
    mnuViewStatusbar = AddItem(*mnuView, "mnuViewStatusbar", 22660, 22661, "", [this] { mnuViewStatusbarClick(); });
    line(*mnuView, "N7");
    mnuViewLargeIcons = AddItem(*mnuView, "mnuViewLargeIcons", 22662, 22663, "", [this] { SetViewStyle(vsIcon); });
    mnuViewSmallIcons = AddItem(*mnuView, "mnuViewSmallIcons", 22664, 22665, "", [this] { SetViewStyle(vsSmallIcon); });
    mnuViewList = AddItem(*mnuView, "mnuViewList", 22666, 22667, "", [this] { SetViewStyle(vsList); });
    mnuViewDetails = AddItem(*mnuView, "mnuViewDetails", 22668, 22669, "", [this] { SetViewStyle(vsReport); });
    // Radio items with the same group number exclude each other. The views use group 1 and the
    // units group 2, so that checking a unit does not uncheck a view.
    for (TMenuItem* item : {mnuViewLargeIcons, mnuViewSmallIcons, mnuViewList, mnuViewDetails}) {
        item->RadioItem = true;
        item->GroupIndex = 1;
    }
    mnuViewLargeIcons->Checked = true;
    line(*mnuView, "N8");
    mnuViewUnits = AddItem(*mnuView, "mnuViewUnits", 22670, 22671, "", nullptr);
    // The numbers passed to SetUnits are the measurement systems: 0 metres, 1 international feet,
    // 2 US survey feet. They do not follow the order of the menu items.
    mnuViewUnitsInternationalFeet =
        AddItem(*mnuViewUnits, "mnuViewUnitsInternationalFeet", 22672, 22673, "", [this] { SetUnits(1); });
    mnuViewUnitsMeters = AddItem(*mnuViewUnits, "mnuViewUnitsMeters", 22674, 22675, "", [this] { SetUnits(0); });
    mnuViewUnitsUSSurveyFeet = AddItem(*mnuViewUnits, "mnuViewUnitsUSSurveyFeet", 22676, 22677, "", [this] { SetUnits(2); });
    for (TMenuItem* item : {mnuViewUnitsInternationalFeet, mnuViewUnitsMeters, mnuViewUnitsUSSurveyFeet}) {
        item->RadioItem = true;
        item->GroupIndex = 2;
    }
    mnuViewUnitsMeters->Checked = true;

    mnuHelp = AddItem(bar, "mnuHelp", 22678, 0, "", nullptr);
    mnuHelpHelpTopics = AddItem(*mnuHelp, "mnuHelpHelpTopics", 22679, 22680, "", [this] { mnuHelpHelpTopicsClick(); });
    line(*mnuHelp, "N9");
    mnuHelpAbout = AddItem(*mnuHelp, "mnuHelpAbout", 22681, 22682, "", [this] { mnuHelpAboutClick(); });
    SetMenu(mnuMain);

    // The names of the items in both popup menus carry meaning: ApplySeamStates finds the command
    // by the start of the name, such as "mnuCut" in "mnuCutIcon". An item renamed without that
    // prefix would no longer be enabled or disabled there.
    popIcon = new TPopupMenu(this);
    popIcon->SetName("popIcon");
    AddItem(popIcon->Items(), "mnuCutIcon", 22603, 0, "", seam(&TEditorCommandSeams::Cut));
    AddItem(popIcon->Items(), "mnuCopyIcon", 22604, 0, "", seam(&TEditorCommandSeams::Copy));
    AddItem(popIcon->Items(), "mnuPasteIcon", 22605, 0, "", seam(&TEditorCommandSeams::Paste));
    AddItem(popIcon->Items(), "mnuPasteActionsOfIcon", 22606, 0, "", seam(&TEditorCommandSeams::PasteActionsOf));
    line(popIcon->Items(), "N10");
    AddItem(popIcon->Items(), "mnuDeleteIcon", 22607, 0, "", seam(&TEditorCommandSeams::Delete));
    AddItem(popIcon->Items(), "mnuRenameIcon", 22608, 0, "", seam(&TEditorCommandSeams::Rename));
    line(popIcon->Items(), "N11");
    AddItem(popIcon->Items(), "mnuPropertiesIcon", 22609, 0, "", seam(&TEditorCommandSeams::Properties));
    popIcon->OnPopup = [this](TObject*) { ApplySeamStates(); };

    popNoIcon = new TPopupMenu(this);
    popNoIcon->SetName("popNoIcon");
    // These four are kept in fields because SetViewStyle and ApplySeamStates set their check
    // marks. The command items of this menu are reached through their names.
    mnuViewLargeIconsNoIcon = AddItem(popNoIcon->Items(), "mnuViewLargeIconsNoIcon", 22610, 0, "", [this] { SetViewStyle(vsIcon); });
    mnuViewSmallIconsNoIcon =
        AddItem(popNoIcon->Items(), "mnuViewSmallIconsNoIcon", 22611, 0, "", [this] { SetViewStyle(vsSmallIcon); });
    mnuViewListNoIcon = AddItem(popNoIcon->Items(), "mnuViewListNoIcon", 22612, 0, "", [this] { SetViewStyle(vsList); });
    mnuViewDetailsNoIcon = AddItem(popNoIcon->Items(), "mnuViewDetailsNoIcon", 22613, 0, "", [this] { SetViewStyle(vsReport); });
    line(popNoIcon->Items(), "N12");
    AddItem(popNoIcon->Items(), "mnuPasteNoIcon", 22614, 0, "", seam(&TEditorCommandSeams::Paste));
    AddItem(popNoIcon->Items(), "mnuPasteActionsOfNoIcon", 22615, 0, "", seam(&TEditorCommandSeams::PasteActionsOf));
    line(popNoIcon->Items(), "N13");
    AddItem(popNoIcon->Items(), "mnuNewNoIcon", 22616, 0, "", seam(&TEditorCommandSeams::New));
    popNoIcon->OnPopup = [this](TObject*) { ApplySeamStates(); };
}

// Group 0 makes a plain push button, another number a button that stays down within its group.
// Unlike AddItem this connects the handler in every case, so click must hold a function.
TToolbarButton97* TfrmMain::AddButton(TToolbar97* bar, const std::string& name, const std::string& caption, int group,
                                      std::function<void()> click)
{
    auto* b = new TToolbarButton97(this);
    b->SetName(name);
    b->SetParent(bar);
    b->SetCaption(caption);
    b->DisplayMode = dmTextOnly;
    b->ShowHint = true;
    b->GroupIndex = group;
    // The width is estimated from the text, 6 pixels a character plus 10: "New" gives 28 and
    // "Feature Code" 82. LayoutToolbars keeps this width and sets only the place.
    b->SetBounds(0, 0, 10 + 6 * static_cast<int>(caption.size()), 22);
    b->OnClick = [click](TObject*) { guarded(click); };
    return b;
}

void TfrmMain::BuildToolbars()
{
    auto dock = [this](const char* name, TDockPosition position, TAlign align) {
        auto* d = new TDock97(this);
        d->SetName(name);
        d->Position = position;
        d->SetParent(this);
        d->SetAlign(align);
        return d;
    };
    dockTop = dock("dockTop", dpTop, alTop);
    // A narrower window can leave bars past the end of the dock, so the two horizontal docks check
    // their bars after every change of size.
    dockTop->OnResize = [this](TObject*) { KeepToolbarsInView(*dockTop); };
    dockBottom = dock("dockBottom", dpBottom, alBottom);
    dockBottom->OnResize = [this](TObject*) { KeepToolbarsInView(*dockBottom); };
    dockLeft = dock("dockLeft", dpLeft, alLeft);
    dockRight = dock("dockRight", dpRight, alRight);
    auto bar = [this](const char* name, unsigned caption) {
        auto* t = new TResToolBar97(this);
        t->SetName(name);
        t->SetCaption(LoadLangString(caption));
        t->DockRow = 0;
        t->SetDockedTo(dockTop);
        t->SetHeight(26);
        return t;
    };
    auto sep = [this](TToolbar97* parent, const std::string& name) {
        auto* s = new TToolbarSep97(this);
        s->SetName(name);
        s->SetParent(parent);
        s->SetBounds(0, 0, 6, 22);
    };
    // Looks the command up at the click, like the lambda of the same name in BuildMenus.
    auto seam = [this](TEditorCommandSeams::Command TEditorCommandSeams::*entry) {
        return [this, entry] { RunSeam(EditorCommandSeams().*entry); };
    };
    tbFile = bar("tbFile", 23270);
    tbNew = AddButton(tbFile, "tbNew", "New", 0, [this] { mnuFileNewClick(); });
    tbOpen = AddButton(tbFile, "tbOpen", "Open", 0, [this] { mnuFileOpenClick(); });
    tbSave = AddButton(tbFile, "tbSave", "Save", 0, [this] { mnuFileSaveClick(); });
    sep(tbFile, "tbFileSep1");
    tbImport = AddButton(tbFile, "tbImport", "Import", 0, [this] { mnuFileImportClick(); });
    tbExport = AddButton(tbFile, "tbExport", "Export", 0, [this] { mnuFileExportClick(); });

    tbMain = bar("tbMain", 23268);
    tbCut = AddButton(tbMain, "tbCut", "Cut", 0, seam(&TEditorCommandSeams::Cut));
    tbCopy = AddButton(tbMain, "tbCopy", "Copy", 0, seam(&TEditorCommandSeams::Copy));
    tbPaste = AddButton(tbMain, "tbPaste", "Paste", 0, seam(&TEditorCommandSeams::Paste));
    sep(tbMain, "tbMainSep1");
    tbUndo = AddButton(tbMain, "tbUndo", "Undo", 0, [this] { mnuEditUndoClick(); });
    sep(tbMain, "tbMainSep2");
    tbDelete = AddButton(tbMain, "tbDelete", "Delete", 0, seam(&TEditorCommandSeams::Delete));
    tbProperties = AddButton(tbMain, "tbProperties", "Properties", 0, seam(&TEditorCommandSeams::Properties));
    sep(tbMain, "tbMainSep3");
    tbLargeIcons = AddButton(tbMain, "tbLargeIcons", "Large", 1, [this] { SetViewStyle(vsIcon); });
    tbSmallIcons = AddButton(tbMain, "tbSmallIcons", "Small", 1, [this] { SetViewStyle(vsSmallIcon); });
    tbList = AddButton(tbMain, "tbList", "List", 1, [this] { SetViewStyle(vsList); });
    tbDetails = AddButton(tbMain, "tbDetails", "Details", 1, [this] { SetViewStyle(vsReport); });
    // Lets all four buttons of the group be up at once. UpdateToolbar needs that on the control
    // code page, where no view is shown as chosen.
    for (TToolbarButton97* b : {tbLargeIcons, tbSmallIcons, tbList, tbDetails})
        b->AllowAllUp = true;
    tbLargeIcons->SetDown(true);
    // These depend on a selection, the clipboard or an undo step and start disabled; UpdateToolbar
    // and UndoChanged enable them later.
    for (TToolbarButton97* b : {tbCut, tbCopy, tbPaste, tbUndo, tbDelete, tbProperties})
        b->SetEnabled(false);

    tbEditNew = bar("tbEditNew", 23269);
    // Switches the page first, so that the New command runs with the list of the wanted kind as
    // the current one.
    auto newOn = [this](TLibraryPage page) {
        return [this, page] {
            ShowPage(page);
            RunSeam(EditorCommandSeams().New);
        };
    };
    tbNewFeatureCode = AddButton(tbEditNew, "tbNewFeatureCode", "Feature Code", 0, newOn(TLibraryPage::tabFeatureCodes));
    tbNewPointStyle = AddButton(tbEditNew, "tbNewPointStyle", "Point Style", 0, newOn(TLibraryPage::tabPointStyles));
    tbNewLineStyle = AddButton(tbEditNew, "tbNewLineStyle", "Line Style", 0, newOn(TLibraryPage::tabLineStyles));
    tbNewAnnotationStyle = AddButton(tbEditNew, "tbNewAnnotationStyle", "Annotation", 0, newOn(TLibraryPage::tabAnnotationStyles));
    tbNewControlCode = AddButton(tbEditNew, "tbNewControlCode", "Control Code", 0, newOn(TLibraryPage::tabControlCodes));
    // Gives the bars their widths. The places set below are sums of those widths, so this has to
    // come first.
    LayoutToolbars();
    // Their first places: after each other in one row in the order made (saved places replace
    // them).
    int x = 0;
    for (TToolbar97* t : {static_cast<TToolbar97*>(tbFile), static_cast<TToolbar97*>(tbMain), static_cast<TToolbar97*>(tbEditNew)}) {
        t->DockRow = 0;
        t->DockPos = x;
        x += t->Width();
    }
    dockTop->ArrangeToolbars();
    // The dock may have its width already: a bar past its end goes to a row of its own now.
    KeepToolbarsInView(*dockTop);
}

// Lays the visible bars out again so that they neither overlap nor leave the dock on the right. In
// a dock 500 wide, bars of 200, 250 and 150 at places 0, 200 and 450 in one row give 0 to 200 and
// 200 to 450; the third would end at 600, so it opens a new row at place 0. Bars that already fit
// keep their places, so the user's own arrangement survives.
void TfrmMain::KeepToolbarsInView(TDock97& dock)
{
    const int width = dock.ClientWidth();
    // Arranging the bars can change the dock's size and so lead back here; the flag stops that
    // second pass. Before the dock has a width there is nothing to measure against, and each bar
    // would count as too wide.
    if (FKeepingToolbars || width <= 0)
        return;
    int row = -1, cursor = 0;
    // A start value no bar is expected to have, so that the first visible bar counts as a change
    // of row and takes row from -1 to 0.
    int lastRow = std::numeric_limits<int>::min();
    bool moved = false;
    for (TCustomToolWindow97* t : dock.ToolWindows()) {
        if (!t->Visible())
            continue;
        // A row number different from the previous bar's opens the next row, whatever the number
        // is. Gaps close this way: rows 0, 2 and 5 become 0, 1 and 2.
        if (t->DockRow != lastRow) {
            lastRow = t->DockRow;
            ++row;
            cursor = 0;
        }
        // The saved place is kept if it is free, with its gap to the left; if the previous bar
        // reaches into it, the bar is pushed to that bar's end.
        int pos = std::max(cursor, t->DockPos);
        if (pos + t->Width() > width) {
            // Another bar stands before this one, so a new row makes room. Later bars with the
            // same old row number follow it into the new row.
            if (cursor > 0) {
                ++row;
                pos = 0;
            } else {
                // First in its row but past the dock's end: moved back as far as it needs.
                pos = std::max(0, width - t->Width());
            }
        }
        // Compared before the new values are written, as the old ones are lost afterwards. If no
        // bar moved, the dock is not arranged again.
        moved = moved || t->DockRow != row || t->DockPos != pos;
        t->DockRow = row;
        t->DockPos = pos;
        cursor = pos + t->Width();
    }
    if (!moved)
        return;
    FKeepingToolbars = true;
    dock.ArrangeToolbars();
    FKeepingToolbars = false;
}

// Sets the visible buttons side by side with a gap of 1 pixel and fits the bar round them. With
// buttons of 28 and 34 the first stands at 4, the second at 4 + 28 + 1 = 33, x ends at 68 and the
// bar is 72 wide. Run it again after the visibility of a button changes.
void TfrmMain::LayoutToolbars()
{
    for (TToolbar97* bar : {static_cast<TToolbar97*>(tbFile), static_cast<TToolbar97*>(tbMain), static_cast<TToolbar97*>(tbEditNew)}) {
        int x = 4;
        for (TControl* c : bar->Controls()) {
            if (!c->Visible())
                continue;
            c->SetBounds(x, 2, c->Width(), 22);
            x += c->Width() + 1;
        }
        bar->SetWidth(x + 4);
    }
    for (TDock97* d : {dockTop, dockBottom, dockLeft, dockRight})
        d->ArrangeToolbars();
    // KeepToolbarsInView measures along the width, so it is used for the horizontal docks and not
    // for those at the left and right.
    for (TDock97* d : {dockTop, dockBottom})
        KeepToolbarsInView(*d);
}

void TfrmMain::BuildPages()
{
    pageMain = new TPageControl(this);
    pageMain->SetName("pageMain");
    pageMain->SetParent(this);
    pageMain->SetAlign(alClient);
    pageMain->OnChange = [this](TObject*) { pageMainChange(); };
    // A press on the page control itself goes to the same handler as one in a list.
    pageMain->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
        ListViewMouseDown(button, x, y);
    };
    // Makes one page with its list, both wired alike, and stores the list in the field passed as
    // the third argument.
    auto page = [this](const char* name, const char* listName, TListView*& list) {
        auto* sheet = new TTabSheet(this);
        sheet->SetName(name);
        sheet->SetPageControl(pageMain);
        list = new TListView(this);
        list->SetName(listName);
        list->SetParent(sheet);
        list->SetAlign(alClient);
        list->MultiSelect = true;
        list->HideSelection = false;
        list->AllocBy = 100;
        list->SetViewStyle(vsReport);
        // Rows are sorted by their text, so a row's position says nothing about the item's place
        // in the library. That is why the index is kept in the row's Data.
        list->SetSortType(stText);
        list->OnChange = [this](TObject*, TListItem*) { lstViewChange(); };
        // A double click opens the item's properties.
        list->OnDblClick = [this](TObject*) { RunSeam(EditorCommandSeams().Properties); };
        // list is a reference to the caller's field; the handler keeps its own copy of the
        // pointer, which stays good after this lambda has returned.
        TListView* self = list;
        list->OnEditing = [this, self](TObject*, TListItem&, bool& allow) { allow = ListViewEditing(*self); };
        list->OnEdited = [this](TObject*, TListItem& item, std::string& text) { ListViewEdited(item, text); };
        // An edit that is given up must not leave FEditingItem pointing at the row, which may be
        // deleted later.
        list->OnCancelEdit = [this](TObject*, TListItem&) { FEditingItem = nullptr; };
        list->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
            ListViewMouseDown(button, x, y);
        };
        return sheet;
    };
    tabFeatureCodes = page("tabFeatureCodes", "lstFeatures", lstFeatures);
    tabPointStyles = page("tabPointStyles", "lstPointStyles", lstPointStyles);
    tabLineStyles = page("tabLineStyles", "lstLineStyles", lstLineStyles);
    tabAnnotationStyles = page("tabAnnotationStyles", "lstAnnotationStyles", lstAnnotationStyles);
    tabControlCodes = page("tabControlCodes", "lstControlCodes", lstControlCodes);
    // The order of the columns after the first must match the SubItems set by the Refresh methods.
    // FormCreate replaces the headings with texts from the string table; the widths stay.
    lstFeatures->Columns = {{"Feature Code", 150}, {"Attributes", 60}, {"Description", 400}};
    lstPointStyles->Columns = {{"Point Style Name", 150}, {"Dimension", 100}, {"Color", 100},
                               {"Point Symbol", 100}, {"Diameter", 100}, {"Symbol Rotation", 100}};
    lstLineStyles->Columns = {{"Line Style Name", 150}, {"Dimension", 100}, {"Color", 100},
                              {"Line Type", 100}, {"Length", 100}, {"Width", 100}};
    lstAnnotationStyles->Columns = {{"Annotation Name", 150}, {"Annotates Entities", 480}};
    lstControlCodes->Columns = {{"Control Code", 150}, {"Description", 480}};
    pageMain->SetActivePage(tabFeatureCodes);
}

void TfrmMain::BuildPictures()
{
    // The panel is hidden; it holds the pictures from which InitImageLists and MakeStyleBitmap
    // copy.
    pnlPictures = new TPanel(this);
    pnlPictures->SetName("pnlPictures");
    pnlPictures->SetParent(this);
    pnlPictures->SetVisible(false);
    auto image = [this](const char* name, int size) {
        auto* i = new TImage(this);
        i->SetName(name);
        i->SetParent(pnlPictures);
        i->SetBounds(0, 0, size, size);
        return i;
    };
    imgLargeNoStyle = image("imgLargeNoStyle", 32);
    drawNoStyle(imgLargeNoStyle->Picture, 32);
    imgSmallNoStyle = image("imgSmallNoStyle", 16);
    drawNoStyle(imgSmallNoStyle->Picture, 16);
    // The marks are smaller than the item pictures they are drawn on, 11 pixels on 32 and 7 on 16,
    // so that most of the symbol stays visible.
    picLargeAttributeIndicator = image("picLargeAttributeIndicator", 11);
    drawAttributeMark(picLargeAttributeIndicator->Picture, 11);
    picSmallAttributeIndicator = image("picSmallAttributeIndicator", 7);
    drawAttributeMark(picSmallAttributeIndicator->Picture, 7);

    auto list = [this](const char* name, int size) {
        auto* l = new TImageList(this, size, size);
        l->SetName(name);
        return l;
    };
    imlFeaturesLarge = list("imlFeaturesLarge", 32);
    imlFeaturesSmall = list("imlFeaturesSmall", 16);
    imlPointStylesLarge = list("imlPointStylesLarge", 32);
    imlPointStylesSmall = list("imlPointStylesSmall", 16);
    imlLineStylesLarge = list("imlLineStylesLarge", 32);
    imlLineStylesSmall = list("imlLineStylesSmall", 16);
    imlAnnotationStylesLarge = list("imlAnnotationStylesLarge", 32);
    imlAnnotationStylesSmall = list("imlAnnotationStylesSmall", 16);
    imlControlCodesLarge = list("imlControlCodesLarge", 32);
    imlControlCodesSmall = list("imlControlCodesSmall", 16);
    // Annotation styles and control codes share one picture a list, at index 0. InitImageLists
    // leaves these four lists alone, so the pictures added here stay for the life of the window.
    TBitmap picture;
    drawAnnotationPicture(picture, 32);
    imlAnnotationStylesLarge->Add(picture);
    drawAnnotationPicture(picture, 16);
    imlAnnotationStylesSmall->Add(picture);
    DrawControlCodePicture(picture, 32);
    imlControlCodesLarge->Add(picture);
    DrawControlCodePicture(picture, 16);
    imlControlCodesSmall->Add(picture);
    // Each list has a large and a small image list and one image index for both, so the two must
    // be filled in step.
    lstFeatures->LargeImages = imlFeaturesLarge;
    lstFeatures->SmallImages = imlFeaturesSmall;
    lstPointStyles->LargeImages = imlPointStylesLarge;
    lstPointStyles->SmallImages = imlPointStylesSmall;
    lstLineStyles->LargeImages = imlLineStylesLarge;
    lstLineStyles->SmallImages = imlLineStylesSmall;
    lstAnnotationStyles->LargeImages = imlAnnotationStylesLarge;
    lstAnnotationStyles->SmallImages = imlAnnotationStylesSmall;
    lstControlCodes->LargeImages = imlControlCodesLarge;
    lstControlCodes->SmallImages = imlControlCodesSmall;
}

// ---- Start and end ----

void TfrmMain::FormCreate()
{
    // 1. Help file and character set.
    // "tamsel.hlp": the help pages shipped in lintrove/help.
    Application()->HelpFile = (std::filesystem::path(tResourceModules::Folder()) / "lintrove" / "help" / "tamsel.hlp").string();
    // The form gets the same help file as the application.
    HelpFile = Application()->HelpFile;
    // Fits the font to the system's ANSI code page, so that letters beyond ASCII are shown with
    // the matching character set.
    Font().SetCharset(CharsetOfCodePage(SystemAnsiCodePage()));
    // 2. An empty library on the first page.
    FLibrary = NewLibraryObject();
    // From here on FLibrary is not null, which later steps count on: ReplaceLibrary, for one,
    // reads the old library's file name before it puts the new one in.
    pageMain->SetActivePage(tabFeatureCodes);
    // 3. The symbol libraries.
    try {
        // Both files are loaded in one try, so if the point symbols fail the line types are not
        // tried. StartFailed records the failure, and since nothing returns here the steps below
        // still run before the program ends.
        PointSymbols().LoadFromFile(SymbolLibraryPath());
        LineTypes().LoadFromFile(LineTypeLibraryPath());
    } catch (const std::exception& e) {
        ErrorBox(e.what());
        StartFailed = true;
        Application()->Terminate();
    }
    // 4. Image lists.
    InitImageLists();
    // 5. Application events and the undo list.
    Application()->OnActivate = [this](TObject*) { AppActivate(); };
    // The lambdas below hold this window; the destructor takes them out again.
    Application()->OnHint = [this](TObject*) { AppHint(); };
    Application()->OnHelp = [this](unsigned short command, long data, bool& callHelp) {
        // A request AppHelp has dealt with goes no further: callHelp is cleared and true is
        // returned.
        if (AppHelp(command, data)) {
            callHelp = false;
            return true;
        }
        // The application's own handling: the request goes to the help service.
        return HelpCommand(Application()->HelpFile, command, data);
    };
    // Set before the first library is loaded, since ReplaceLibrary clears the undo list and the
    // change handler should be in place for that.
    UndoWindow = this;
    UndoSteps().SetOnChange([this](TUndo*, const std::string& text, bool canUndo) { UndoChanged(text, canUndo); });
    // 6. Recent files.
    FMruList = std::make_unique<TMruList>(mnuFile, mnuFileMruSeparator);
    // A click in the recent files does not come through AddItem, so it needs its own call of
    // guarded to bring a failed load to the error box.
    FMruList->OnOpen = [this](const std::string& fileName) { guarded([&] { OpenLibrary(fileName); }); };
    FMruList->Load();
    // 7. Settings.
    LoadSettings();
    // 8. States.
    FModified = false;
    // Starting values for renaming and cutting. FModified is set directly above, without
    // SetModified, because the caption has no star yet.
    FRecordRenameUndo = true;
    FCutting = false;
    // 9. A new library from the template.
    mnuFileNewClick();
    // 10. The library named on the command line.
    if (!Arguments.empty() && !Arguments[0].empty())
        OpenLibrary(Arguments[0]);
    // 11. Help contexts.
    HelpContext = HelpContextOfName("TfrmMain");
    // Gives each entry of the menu bar, and each item directly below it, the help topic of its
    // name. Items without a name, such as recent files, share the topic of "mnuFileMruList".
    TMenuItem& bar = mnuMain->Items();
    for (int i = 0; i < bar.Count(); ++i) {
        TMenuItem* top = bar.Items(i);
        top->HelpContext = HelpContextOfName(top->Name());
        for (int j = 0; j < top->Count(); ++j) {
            TMenuItem* sub = top->Items(j);
            sub->HelpContext = HelpContextOfName(sub->Name().empty() ? std::string("mnuFileMruList") : sub->Name());
        }
    }
    for (TPopupMenu* pop : {popIcon, popNoIcon})
        for (int i = 0; i < pop->Items().Count(); ++i)
            pop->Items().Items(i)->HelpContext = HelpContextOfName(pop->Items().Items(i)->Name());
    // 12. Units.
    const unsigned char system = GetMeasurementSystem();
    // Shows the measurement system in force at the start; SetUnits keeps the three marks right
    // afterwards.
    mnuViewUnitsInternationalFeet->Checked = system == 1;
    mnuViewUnitsMeters->Checked = system == 0;
    mnuViewUnitsUSSurveyFeet->Checked = system == 2;
    // 13. Page, column and toolbar texts.
    TTabSheet* sheets[] = {tabFeatureCodes, tabPointStyles, tabLineStyles, tabAnnotationStyles, tabControlCodes};
    // The page titles are five strings in a row, 22167 to 22171, in the order of the array.
    for (unsigned i = 0; i < 5; ++i)
        sheets[i]->SetCaption(LoadLangString(22167 + i));
    // The headings run on through all lists without a break: 3 + 6 + 6 + 2 + 2 = 19 columns take
    // strings 22172 to 22190. A column added or moved in BuildPages shifts the number of every
    // heading after it.
    unsigned number = 22172;
    for (TListView* list : {lstFeatures, lstPointStyles, lstLineStyles, lstAnnotationStyles, lstControlCodes})
        for (TListColumn& column : list->Columns)
            column.Caption = LoadLangString(number++);
    // The order is that of the hint strings: tbNew at index 0 takes 22840 and tbNewControlCode at
    // index 18 takes 22858. tbUndo is left out because UndoChanged sets its hint.
    TToolbarButton97* hinted[] = {tbNew,        tbOpen,       tbSave,   tbImport,  tbExport,         tbCut,
                                  tbCopy,       tbPaste,      tbDelete, tbProperties, tbLargeIcons,   tbSmallIcons,
                                  tbList,       tbDetails,    tbNewFeatureCode, tbNewPointStyle, tbNewLineStyle,
                                  tbNewAnnotationStyle, tbNewControlCode};
    for (unsigned i = 0; i < 19; ++i)
        hinted[i]->SetHint(LoadLangString(22840 + i));
    // The column captions were written straight into the column records, so the lists have to be
    // told that something changed.
    for (TListView* list : {lstFeatures, lstPointStyles, lstLineStyles, lstAnnotationStyles, lstControlCodes})
        list->Changed(chState);
    ApplySeamStates();
    UpdateToolbar();
}

void TfrmMain::FormDestroy()
{
    // Without a library there is nothing left to undo, so a second call does nothing.
    if (!FLibrary)
        return;
    // Comes before anything is released, as it reads the view styles and toolbar places from the
    // live controls.
    SaveSettings();
    FMruList.reset();
    // The rows own nothing themselves; the numbers behind their Data are freed here before the
    // controls go.
    for (TListView* list : {lstFeatures, lstPointStyles, lstLineStyles, lstAnnotationStyles, lstControlCodes})
        ReleaseItemData(*list);
    FLibrary.reset();
}

// Restores the saved view of four lists and the toolbar places. The counterpart is SaveSettings,
// and both must use the same key.
void TfrmMain::LoadSettings()
{
    TFeatureCodeRegistry& reg = FeatureCodeRegistry();
    lstFeatures->SetViewStyle(static_cast<TViewStyle>(reg.FeatureCodeListViewStyle()));
    lstPointStyles->SetViewStyle(static_cast<TViewStyle>(reg.PointStyleListViewStyle()));
    lstLineStyles->SetViewStyle(static_cast<TViewStyle>(reg.LineStyleListViewStyle()));
    lstAnnotationStyles->SetViewStyle(static_cast<TViewStyle>(reg.AnnotationStyleListViewStyle()));
    // The control code list has one fixed view. The view commands skip its page, and SaveSettings
    // stores nothing for it.
    lstControlCodes->SetViewStyle(vsReport);
    // The key is passed without its first character, here and in SaveSettings alike; cutting it in
    // one place only would make the saved places impossible to find.
    RegLoadToolbarPositions(*this, std::string(TFeatureCodeRegistry::BaseKey).substr(1));
    // Follows the loading because saved places may come from a wider window; this brings the bars
    // back into view.
    LayoutToolbars();
}

void TfrmMain::SaveSettings()
{
    TFeatureCodeRegistry& reg = FeatureCodeRegistry();
    reg.SetFeatureCodeListViewStyle(lstFeatures->ViewStyle());
    reg.SetPointStyleListViewStyle(lstPointStyles->ViewStyle());
    reg.SetLineStyleListViewStyle(lstLineStyles->ViewStyle());
    reg.SetAnnotationStyleListViewStyle(lstAnnotationStyles->ViewStyle());
    RegSaveToolbarPositions(*this, std::string(TFeatureCodeRegistry::BaseKey).substr(1));
}

// The clipboard may have changed while the window was not active, and with it whether Paste can be
// used.
void TfrmMain::FormActivate() { UpdateToolbar(); }

void TfrmMain::AppActivate() { UpdateToolbar(); }

// After QuerySave a set FModified means that the user cancelled, either the question or the Save
// As dialog, so the window stays open. When it may close, the file goes into the recent list
// unless it was never saved.
bool TfrmMain::FormCloseQuery()
{
    QuerySave();
    if (FModified)
        return false;
    if (!neverSaved(FLibrary->FileName) && FMruList)
        FMruList->Add(FLibrary->FileName);
    return true;
}

void TfrmMain::AppHint()
{
    // A hint has the form "short|long" and the part after the bar is shown: "Open|Opens a library"
    // gives "Opens a library". A hint without a bar is shown whole.
    const std::string& hint = Application()->Hint();
    const std::size_t bar = hint.find('|');
    const std::string text = bar == std::string::npos ? hint : hint.substr(bar + 1);
    // The mouse has left the item, or its hint has no text, so the status line goes back to the
    // selection count.
    if (text.empty()) {
        ShowSelectionStatus();
        return;
    }
    sbMain->SimpleText = text;
    sbMain->Changed(chText);
}

bool TfrmMain::AppHelp(unsigned short command, long data)
{
    // HELP_CONTEXT with context 0: the window's own topic instead.
    if (command == 1 && data == 0) {
        // True is returned even if the window has no topic of its own, so that the request for
        // topic 0 does not go on to the help service.
        if (HelpContext != 0)
            HelpCommand(Application()->HelpFile, HELP_CONTEXT, HelpContext);
        return true;
    }
    return false;
}

void TfrmMain::pageMainChange()
{
    // Both the buttons and the count describe the current list, which has just changed.
    UpdateToolbar();
    ShowSelectionStatus();
}

void TfrmMain::lstViewChange()
{
    UpdateToolbar();
    ShowSelectionStatus();
}

// ---- Lists ----

int TfrmMain::ItemIndex(const TListItem* item) { return item && item->Data ? *static_cast<const int*>(item->Data) : -1; }

// The array follows the values of TLibraryPage, and a new page must be added at the matching
// place. A value with no entry gives the feature code list, so callers need not test for null.
TListView* TfrmMain::ListOfPage(TLibraryPage page) const
{
    TListView* const lists[] = {lstFeatures, lstPointStyles, lstLineStyles, lstAnnotationStyles, lstControlCodes};
    TListView* list = PickByIndex(static_cast<int>(page), lists);
    return list ? list : lstFeatures;
}

// The clamp turns -1, the index when no page is active, into the first page.
TLibraryPage TfrmMain::CurrentPage() const
{
    const int index = pageMain->ActivePageIndex();
    return static_cast<TLibraryPage>(std::clamp(index, 0, 4));
}

TListView* TfrmMain::CurrentList() const { return ListOfPage(CurrentPage()); }

// Has to run before rows are cleared, because a row holds a plain pointer and does not free the
// number. Data is set to null, so a second call on the same rows does no harm.
void TfrmMain::ReleaseItemData(TListView& list)
{
    for (int i = 0; i < list.Count(); ++i) {
        delete static_cast<int*>(list.Item(i)->Data);
        list.Item(i)->Data = nullptr;
    }
}

// Makes one row for each item, holding its index but no text yet; the Refresh methods add that.
// The feature codes named by the two reserved strings get no row, yet they still count in the
// index: with the codes A, reserved and B, the rows hold 0 and 2.
template <class Items>
void TfrmMain::FillList(TListView& list, const Items& items, bool featureCodes)
{
    const std::string reserved1 = featureCodes ? LoadLangString(22231) : std::string();
    const std::string reserved2 = featureCodes ? LoadLangString(22232) : std::string();
    list.BeginUpdate();
    // Ends the update however the function is left. If an exception skipped EndUpdate, the list
    // would stay frozen.
    struct Resume {
        TListView& l;
        ~Resume() { l.EndUpdate(); }
    } resume{list};
    ReleaseItemData(list);
    list.Clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Compiled in for the vector of feature codes alone. The other kinds have no reserved
        // names, and their items are all listed.
        if constexpr (std::is_same_v<typename Items::value_type, std::unique_ptr<TFeatureCode>>) {
            if (SameText(items[i]->Name, reserved1) || SameText(items[i]->Name, reserved2))
                continue;
        }
        TListItem* item = list.Add();
        // The row takes charge of this number until ReleaseItemData or RemoveItem deletes it.
        item->Data = new int(static_cast<int>(i));
        // Picture 0 is the no-style picture InitImageLists puts in first; the code's own picture
        // follows with the refresh.
        if (featureCodes)
            item->SetImageIndex(0);
    }
}

void TfrmMain::FillFeatureCodeList() { FillList(*lstFeatures, FLibrary->FeatureCodes, true); }
void TfrmMain::FillPointStyleList() { FillList(*lstPointStyles, FLibrary->PointStyles, false); }
void TfrmMain::FillLineStyleList() { FillList(*lstLineStyles, FLibrary->LineStyles, false); }
void TfrmMain::FillAnnotationStyleList() { FillList(*lstAnnotationStyles, FLibrary->AnnotationStyles, false); }
void TfrmMain::FillControlCodeList() { FillList(*lstControlCodes, FLibrary->ControlCodes, false); }

// Runs refresh on one row, or on all rows if item is null, and then sorts the list again.
void TfrmMain::RefreshList(TListView& list, TListItem* item, const std::function<void(TListItem&)>& refresh)
{
    // Sorting is off during the loop because refresh changes captions. A sorted list could move a
    // row as soon as its caption is set, and the loop, which counts positions, would then miss one
    // row and do another twice.
    list.SetSortType(stNone);
    list.BeginUpdate();
    try {
        if (item)
            refresh(*item);
        else
            for (int i = 0; i < list.Count(); ++i)
                refresh(*list.Item(i));
    } catch (...) {
        // The same two steps as on the normal way out, so that a failed refresh leaves the list
        // neither frozen nor unsorted. The exception then goes on to the caller.
        list.EndUpdate();
        list.SetSortType(stText);
        throw;
    }
    list.EndUpdate();
    list.SetSortType(stText);
    // With nothing selected, the first row gets the focus, so that the keyboard has a place to
    // start from.
    if (list.Count() > 0 && list.SelCount() == 0)
        list.SetItemFocused(list.Item(0));
}

// Refreshes all rows, whatever row is passed. A row's count and picture depend on its attribute
// source as well as on the code itself, so a change to one code can show in the row of another.
void TfrmMain::RefreshFeatureCodeItems(TListItem*)
{
    RefreshList(*lstFeatures, nullptr, [this](TListItem& item) {
        const int index = ItemIndex(&item);
        // A row without a number, or with one past the end of the vector, is left as it is. The
        // other Refresh methods check the same way.
        if (index < 0 || index >= static_cast<int>(FLibrary->FeatureCodes.size()))
            return;
        TFeatureCode& code = *FLibrary->FeatureCodes[static_cast<std::size_t>(index)];
        item.SetCaption(code.GetDisplayText());
        std::string count;
        // The code's own attributes come first; if it has none, those of its attribute source are
        // counted. Own count 0 and a source with 3 shows "3", and without a source the column
        // stays blank.
        if (code.Attributes.Count() > 0)
            count = std::to_string(code.Attributes.Count());
        else if (TFeatureCode* source = code.GetAttributeSource())
            count = std::to_string(source->Attributes.Count());
        item.SubItems = {count, code.Description};
        // Comes before the image index is read, because a code without pictures gets its index in
        // this call.
        UpdateFeatureCodeImage(code);
        item.SetImageIndex(code.ImageIndex);
        item.Update();
    });
}

void TfrmMain::RefreshPointStyleItems(TListItem* only)
{
    RefreshList(*lstPointStyles, only, [this](TListItem& item) {
        const int index = ItemIndex(&item);
        if (index < 0 || index >= static_cast<int>(FLibrary->PointStyles.size()))
            return;
        TPointStyle& style = *FLibrary->PointStyles[static_cast<std::size_t>(index)];
        item.SetCaption(style.Name);
        // For a symbol of fixed size the diameter has no effect, so its column is left blank. If
        // the name isn't found, the size is shown.
        const TSymbol* symbol = PointSymbols().FindSymbol(style.Symbol);
        item.SubItems = {LoadLangString(style.Dimensions == 1 ? 22233 : 22234), style.Colour, style.Symbol,
                         symbol && symbol->FixedSize ? std::string() : sizeText(style.Size, style.Dimensions),
                         std::to_string(style.Rotation)};
        UpdatePointStyleImage(style);
        item.SetImageIndex(style.ImageIndex);
        item.Update();
    });
}

void TfrmMain::RefreshLineStyleItems(TListItem* only)
{
    RefreshList(*lstLineStyles, only, [this](TListItem& item) {
        const int index = ItemIndex(&item);
        if (index < 0 || index >= static_cast<int>(FLibrary->LineStyles.size()))
            return;
        TLineStyle& style = *FLibrary->LineStyles[static_cast<std::size_t>(index)];
        item.SetCaption(style.Name);
        // As with the point styles, a line type of fixed width shows no width. The length is shown
        // in either case.
        const TSymbol* type = LineTypes().FindSymbol(style.LineType);
        item.SubItems = {LoadLangString(style.Dimensions == 1 ? 22233 : 22234), style.Colour, style.LineType,
                         sizeText(style.Length, style.Dimensions),
                         type && type->FixedWidth ? std::string() : sizeText(style.Width, style.Dimensions)};
        UpdateLineStyleImage(style);
        item.SetImageIndex(style.ImageIndex);
        item.Update();
    });
}

void TfrmMain::RefreshAnnotationStyleItems(TListItem* only)
{
    RefreshList(*lstAnnotationStyles, only, [this](TListItem& item) {
        const int index = ItemIndex(&item);
        if (index < 0 || index >= static_cast<int>(FLibrary->AnnotationStyles.size()))
            return;
        TAnnotationStyle& style = *FLibrary->AnnotationStyles[static_cast<std::size_t>(index)];
        item.SetCaption(style.Name);
        std::string kinds;
        // Puts ", " before every name but the first, so a style with point and arc texts gives the
        // two names with one comma between them.
        auto append = [&kinds](unsigned number) { kinds += (kinds.empty() ? "" : ", ") + LoadLangString(number); };
        if (anyLine(style.PointTexts))
            append(22235);
        if (anyLine(style.LineTexts))
            append(22236);
        if (anyLine(style.ArcTexts))
            append(22237);
        item.SubItems = {kinds};
        item.SetImageIndex(0);
        item.Update();
    });
}

void TfrmMain::RefreshControlCodeItems(TListItem* only)
{
    RefreshList(*lstControlCodes, only, [this](TListItem& item) {
        const int index = ItemIndex(&item);
        if (index < 0 || index >= static_cast<int>(FLibrary->ControlCodes.size()))
            return;
        TControlCode& code = *FLibrary->ControlCodes[static_cast<std::size_t>(index)];
        // A code of the kind mkMatchText is listed under the text it matches, if it has one, and
        // under its name otherwise. Sorting follows what is shown here, while mnuFilePrintClick
        // prints the name.
        item.SetCaption(code.Kind == mkMatchText && !code.MatchText.empty() ? code.MatchText : code.Name);
        item.SubItems = {code.Description};
        item.SetImageIndex(0);
        item.Update();
    });
}

// ---- Pictures ----

void TfrmMain::InitImageLists()
{
    // Empties the lists of the three kinds that have a picture for each item and puts the no-style
    // picture at index 0. An ImageIndex given out before this call no longer fits, so it belongs
    // before any picture is stored.
    const std::pair<TImageList*, TImageList*> lists[] = {
        {imlFeaturesLarge, imlFeaturesSmall}, {imlPointStylesLarge, imlPointStylesSmall}, {imlLineStylesLarge, imlLineStylesSmall}};
    for (const auto& [large, small] : lists) {
        large->Clear();
        small->Clear();
        large->Add(imgLargeNoStyle->Picture);
        small->Add(imgSmallNoStyle->Picture);
    }
}

// Draws an item's picture at 32 or 16 pixels. The symbol is looked up by name among the point
// symbols or the line types; if it isn't there, the no-style picture takes its place. The
// attribute mark goes on last, so that it lies on top.
std::unique_ptr<TBitmap> TfrmMain::MakeStyleBitmap(bool large, bool isPoint, const std::string& symbolName, double width,
                                                   double length, TColor colour, bool withAttributes)
{
    const int size = large ? 32 : 16;
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(size, size);
    const TSymbol* symbol = (isPoint ? PointSymbols() : LineTypes()).FindSymbol(symbolName);
    // StylePictureRect takes the length first and this method the width first, so the two are
    // swapped in this call. Mixing them up would turn a wide shape into a tall one.
    const TRect r = StylePictureRect(size, length, width);
    if (symbol) {
        // clNone means that no colour was chosen, and the symbol is drawn as its library defines
        // it.
        if (colour == clNone)
            symbol->Draw(bitmap->Canvas(), r);
        else
            symbol->DrawInColour(bitmap->Canvas(), r, colour);
    } else {
        drawPicture(*bitmap, (large ? imgLargeNoStyle : imgSmallNoStyle)->Picture, 0, 0, false);
    }
    if (withAttributes) {
        const TBitmap& mark = (large ? picLargeAttributeIndicator : picSmallAttributeIndicator)->Picture;
        // The mark stands in the lower left corner, at y = 32 - 11 = 21 or 16 - 7 = 9. White
        // pixels of the mark are left out and show the symbol beneath.
        drawPicture(*bitmap, mark, 0, size - mark.Height(), true);
    }
    return bitmap;
}

namespace {
// An item without pictures has a negative ImageIndex; its two pictures are added and the index
// kept. Later calls replace them at the same index, so rows that use it stay right and the lists
// do not grow. The index comes from the large list and serves the small one too, so both must hold
// the same number of pictures.
template <class T>
void storePictures(T& item, TImageList& large, TImageList& small, const TBitmap& big, const TBitmap& little)
{
    if (item.ImageIndex < 0) {
        item.ImageIndex = large.Add(big);
        small.Add(little);
    } else {
        large.Replace(item.ImageIndex, big);
        small.Replace(item.ImageIndex, little);
    }
}
} // namespace

void TfrmMain::UpdateFeatureCodeImage(TFeatureCode& code)
{
    // These values stand if GetSymbol finds nothing: no symbol, no colour of its own and a square
    // shape.
    TSymbol* symbol = nullptr;
    int colour = clNone;
    double length = 1, width = 1;
    const bool found = code.GetSymbol(symbol, colour, length, width);
    // A symbol belongs to the point symbols or the line types, told apart by its Manager. Without
    // a symbol the point symbols are searched.
    const bool isPoint = !found || !symbol || symbol->Manager == &PointSymbols();
    // The mark shows that there is an attribute source, whether or not the code has attributes of
    // its own.
    const bool withAttributes = code.GetAttributeSource() != nullptr;
    const std::string name = symbol ? symbol->Name : std::string();
    auto big = MakeStyleBitmap(true, isPoint, name, width, length, colour, withAttributes);
    auto little = MakeStyleBitmap(false, isPoint, name, width, length, colour, withAttributes);
    storePictures(code, *imlFeaturesLarge, *imlFeaturesSmall, *big, *little);
}

void TfrmMain::UpdatePointStyleImage(TPointStyle& style)
{
    const TSymbol* symbol = PointSymbols().FindSymbol(style.Symbol);
    // An unknown symbol still gets a stored picture, so the style has a valid image index like the
    // others.
    if (!symbol) {
        storePictures(style, *imlPointStylesLarge, *imlPointStylesSmall, imgLargeNoStyle->Picture, imgSmallNoStyle->Picture);
        return;
    }
    const TColor colour = style.Colour.empty() ? clNone : ColourFromName(style.Colour);
    // Width and length are both 1, so the symbol fills the square. The diameter of the style
    // doesn't affect its picture.
    auto big = MakeStyleBitmap(true, true, style.Symbol, 1, 1, colour, false);
    auto little = MakeStyleBitmap(false, true, style.Symbol, 1, 1, colour, false);
    storePictures(style, *imlPointStylesLarge, *imlPointStylesSmall, *big, *little);
}

void TfrmMain::UpdateLineStyleImage(TLineStyle& style)
{
    const TSymbol* type = LineTypes().FindSymbol(style.LineType);
    if (!type) {
        storePictures(style, *imlLineStylesLarge, *imlLineStylesSmall, imgLargeNoStyle->Picture, imgSmallNoStyle->Picture);
        return;
    }
    const TColor colour = style.Colour.empty() ? clNone : ColourFromName(style.Colour);
    // Both are turned into metres, because their ratio makes sense only in one unit. A style 3 m
    // long and 1 m wide has the ratio 3, and at size 32 its picture is 31 / 3, rounded to 10,
    // high.
    const double width = static_cast<double>(style.Width.ToMetres());
    const double length = static_cast<double>(style.Length.ToMetres());
    auto big = MakeStyleBitmap(true, false, style.LineType, width, length, colour, false);
    auto little = MakeStyleBitmap(false, false, style.LineType, width, length, colour, false);
    storePictures(style, *imlLineStylesLarge, *imlLineStylesSmall, *big, *little);
}

// ---- State ----

void TfrmMain::SetModified(bool value)
{
    // Nothing to do if the state is the same; this also keeps the caption from being set again on
    // each edit.
    if (value == FModified)
        return;
    FModified = value;
    // The star at the end of the caption shows the state. The last character is tested first, so a
    // star is neither doubled nor is another character cut off.
    std::string caption = Caption();
    if (value) {
        if (caption.empty() || caption.back() != '*')
            caption += "*";
    } else if (!caption.empty() && caption.back() == '*') {
        caption.pop_back();
    }
    SetCaption(caption);
}

void TfrmMain::SetCaptionFromFile(const std::string& fileName)
{
    // Builds the caption anew, which loses the star, so it is put back below if the library is
    // still modified.
    SetCaption(FormatLangMessage("%1 - %2", {withoutFolder(fileName), Application()->Title}, false));
    if (FModified)
        SetCaption(Caption() + "*");
}

// Asks whether to save, and leaves the answer in FModified instead of returning it. Yes clears it
// if the save goes through, No clears it without saving, and Cancel leaves it set. A caller that
// is about to drop the library must test FModified afterwards and stop if it is still set.
void TfrmMain::QuerySave()
{
    if (!FModified)
        return;
    const std::string name = neverSaved(FLibrary->FileName) ? LoadLangString(22135) : withoutFolder(FLibrary->FileName);
    const int answer = MessageDlg(FormatLangMessage(LoadLangString(22240), {name}, false), mtConfirmation, mbYesNoCancel, 0);
    if (answer == mrYes)
        mnuFileSaveClick();
    else if (answer == mrNo)
        SetModified(false);
}

void TfrmMain::ShowSelectionStatus()
{
    sbMain->SimpleText = FormatLangMessage(LoadLangString(22238), {std::to_string(CurrentList()->SelCount())}, false);
    sbMain->Changed(chText);
}

// The library calls this through OnStatus while it works. An empty text marks the end and brings
// back the selection count.
void TfrmMain::LibraryStatus(const std::string& text)
{
    if (text.empty()) {
        ShowSelectionStatus();
        return;
    }
    sbMain->SimpleText = text;
    // Loading holds up the normal message loop, so the repaint is asked for and the waiting
    // messages are handled right here. Other events can therefore run in the middle of the
    // library's work.
    sbMain->Changed(chText | chPaint);
    FormFrontEnd().ProcessMessages();
}

// An entry that isn't set is passed over, since calling an empty std::function would throw.
void TfrmMain::RunSeam(const std::function<void(TfrmMain&)>& command)
{
    if (command)
        command(*this);
}

void TfrmMain::ApplySeamStates()
{
    // Until the item commands are there, each Edit command is enabled exactly when it exists.
    const TEditorCommandSeams& s = EditorCommandSeams();
    // A command without its entry is greyed; one with it follows where it applies.
    struct Entry {
        TMenuItem* item;
        const TEditorCommandSeams::Command* command;
        const char* name;
    } const items[] = {
        {mnuEditCut, &s.Cut, "Cut"},
        {mnuEditCopy, &s.Copy, "Copy"},
        {mnuEditPaste, &s.Paste, "Paste"},
        {mnuEditPasteActionsOf, &s.PasteActionsOf, "PasteActionsOf"},
        {mnuEditNew, &s.New, "New"},
        {mnuEditDelete, &s.Delete, "Delete"},
        {mnuEditRename, &s.Rename, "Rename"},
        {mnuEditProperties, &s.Properties, "Properties"},
        {mnuEditSelectAll, &s.SelectAll, "SelectAll"},
        {mnuEditInvertSelection, &s.InvertSelection, "InvertSelection"}};
    // Two conditions must hold: the command exists and it applies at the moment. The existence is
    // tested first, so EditCommandApplies isn't asked about a command that is not there.
    for (const Entry& e : items)
        e.item->Enabled = static_cast<bool>(*e.command) && EditCommandApplies(e.name, false);
    for (TPopupMenu* pop : {popIcon, popNoIcon})
        for (int i = 0; i < pop->Items().Count(); ++i) {
            TMenuItem* item = pop->Items().Items(i);
            const std::string& n = item->Name();
            const TEditorCommandSeams::Command* command = nullptr;
            const char* name = "";
            // The command is told by the start of the item's name. "mnuPasteActionsOf" has to be
            // tested before "mnuPaste", which is a prefix of it; the other way round, that item
            // would follow the state of Paste.
            if (n.rfind("mnuCut", 0) == 0) command = &s.Cut, name = "Cut";
            else if (n.rfind("mnuCopy", 0) == 0) command = &s.Copy, name = "Copy";
            else if (n.rfind("mnuPasteActionsOf", 0) == 0) command = &s.PasteActionsOf, name = "PasteActionsOf";
            else if (n.rfind("mnuPaste", 0) == 0) command = &s.Paste, name = "Paste";
            else if (n.rfind("mnuDelete", 0) == 0) command = &s.Delete, name = "Delete";
            else if (n.rfind("mnuRename", 0) == 0) command = &s.Rename, name = "Rename";
            else if (n.rfind("mnuProperties", 0) == 0) command = &s.Properties, name = "Properties";
            else if (n.rfind("mnuNew", 0) == 0) command = &s.New, name = "New";
            // Separators and view items match no prefix and keep their state here; the view items
            // are handled below.
            if (command)
                item->Enabled = static_cast<bool>(*command) && EditCommandApplies(name, pop == popIcon);
        }
    const bool views = CurrentPage() != TLibraryPage::tabControlCodes;
    // All marks are cleared first, so on the control code page none is left and on the others just
    // the one set below.
    for (TMenuItem* item : {mnuViewLargeIconsNoIcon, mnuViewSmallIconsNoIcon, mnuViewListNoIcon, mnuViewDetailsNoIcon}) {
        item->Enabled = views;
        item->Checked = false;
    }
    if (views) {
        // The array is in the order of the TViewStyle values, icon, small icon, list and report,
        // so that the style can serve as an index.
        TMenuItem* const checked[] = {mnuViewLargeIconsNoIcon, mnuViewSmallIconsNoIcon, mnuViewListNoIcon, mnuViewDetailsNoIcon};
        if (TMenuItem* item = PickByIndex(CurrentList()->ViewStyle(), checked)) item->Checked = true;
    }
}

// Sets the buttons from the current list: Cut, Copy and Delete need at least one selected row,
// Properties exactly one and not on the control code page. The Undo button isn't touched here, as
// UndoChanged looks after it.
void TfrmMain::UpdateToolbar()
{
    const TEditorCommandSeams& s = EditorCommandSeams();
    const int selected = CurrentList()->SelCount();
    const bool controlCodes = CurrentPage() == TLibraryPage::tabControlCodes;
    tbCut->SetEnabled(s.Cut && selected >= 1);
    tbCopy->SetEnabled(s.Copy && selected >= 1);
    tbDelete->SetEnabled(s.Delete && selected >= 1);
    tbPaste->SetEnabled(s.Paste && ClipboardHasItems());
    tbProperties->SetEnabled(s.Properties && selected == 1 && !controlCodes);
    for (TToolbarButton97* b : {tbNewFeatureCode, tbNewPointStyle, tbNewLineStyle, tbNewAnnotationStyle, tbNewControlCode})
        b->SetEnabled(static_cast<bool>(s.New));
    // In the order of the TViewStyle values, since the position is compared with the list's style.
    TToolbarButton97* views[] = {tbLargeIcons, tbSmallIcons, tbList, tbDetails};
    for (int i = 0; i < 4; ++i) {
        views[i]->SetEnabled(!controlCodes);
        views[i]->SetDown(!controlCodes && CurrentList()->ViewStyle() == i);
    }
}

// The undo list calls this after each change with the caption for the menu item. The button and
// the menu item must agree, so both are set here.
void TfrmMain::UndoChanged(const std::string& text, bool canUndo)
{
    mnuEditUndo->Caption = text;
    mnuEditUndo->Enabled = canUndo;
    tbUndo->SetEnabled(canUndo);
    std::string plain = text;
    // Takes out the mark of the menu's access key, which a hint would show as a plain character:
    // "&Undo Rename" becomes "Undo Rename".
    if (const std::size_t amp = plain.find('&'); amp != std::string::npos)
        plain.erase(amp, 1);
    std::string hint = plain;
    // A text without a bar gets string 22239 as its long part, which is what AppHint puts in the
    // status line. A text that has a bar is used as it is.
    if (hint.find('|') == std::string::npos)
        hint = FormatLangMessage("%1|%2", {hint, LoadLangString(22239)}, false);
    tbUndo->SetHint(hint);
    mnuEditUndo->Hint = canUndo ? plain : LoadLangString(22239);
}

// ---- File commands ----

std::unique_ptr<TFeatureCodeLibrary> TfrmMain::NewLibraryObject()
{
    // Libraries meant for FLibrary are made here, so that their status messages reach this
    // window's status line.
    auto library = std::make_unique<TFeatureCodeLibrary>();
    library->OnStatus = [this](const std::string& text) { LibraryStatus(text); };
    return library;
}

// Takes over a loaded library and brings the window in line with it. The caller must have asked
// QuerySave before, because the old library is destroyed here with whatever was not saved.
void TfrmMain::ReplaceLibrary(std::unique_ptr<TFeatureCodeLibrary> library)
{
    // Must happen before the swap, as the name is gone with the old library.
    if (!neverSaved(FLibrary->FileName) && FMruList)
        FMruList->Add(FLibrary->FileName);
    // The rows hold indexes into the old library's vectors, so they are removed before it is
    // replaced.
    for (TListView* list : {lstFeatures, lstPointStyles, lstLineStyles, lstAnnotationStyles, lstControlCodes}) {
        ReleaseItemData(*list);
        list->Clear();
    }
    FLibrary = std::move(library);
    SetCaptionFromFile(FLibrary->FileName);
    for (TLibraryPage page : {TLibraryPage::tabFeatureCodes, TLibraryPage::tabPointStyles, TLibraryPage::tabLineStyles, TLibraryPage::tabAnnotationStyles, TLibraryPage::tabControlCodes}) {
        // Two steps a page: first the rows with their indexes, then the texts and pictures, which
        // are found through those indexes.
        FillList(page);
        RefreshItems(page);
    }
    // Steps such as TUndoLibraryProperties were made with a pointer to the old library, so none of
    // them may be run any more.
    UndoSteps().Clear();
    SetModified(false);
}

void TfrmMain::mnuFileNewClick()
{
    QuerySave();
    if (FModified)
        return;
    // The new library is built beside the current one. If New fails, the object is dropped and the
    // window keeps what it had.
    auto library = NewLibraryObject();
    if (!library->New(TemplateFolder.empty() ? programFolder() : TemplateFolder))
        return;
    ReplaceLibrary(std::move(library));
    ShowSelectionStatus();
}

void TfrmMain::mnuFileOpenClick()
{
    cmdOpen->FileName.clear();
    if (!cmdOpen->Execute())
        return;
    OpenLibrary(cmdOpen->FileName);
}

// The common way in for the Open command, the recent files and the command line. The file is read
// into a separate object, so a failed load leaves the current library in place.
void TfrmMain::OpenLibrary(const std::string& fileName)
{
    QuerySave();
    if (FModified)
        return;
    auto library = NewLibraryObject();
    const TCursor previous = Screen()->Cursor;
    Screen()->Cursor = crHourGlass;
    // Puts the cursor back on every way out, including an exception from the load.
    struct Restore {
        TCursor c;
        ~Restore() { Screen()->Cursor = c; }
    } restore{previous};
    if (library->LoadFromFile(fileName)) {
        ReplaceLibrary(std::move(library));
        return;
    }
    // A file that can't be loaded is taken off the recent list. The list is tested because it
    // exists only between FormCreate and FormDestroy.
    if (FMruList)
        FMruList->Remove(fileName);
}

void TfrmMain::mnuFileSaveClick()
{
    if (neverSaved(FLibrary->FileName)) {
        SaveAs();
        return;
    }
    // The modified state is cleared after the file is written. If writing throws, the star stays
    // and the user is asked again on closing.
    FLibrary->SaveToFile(FLibrary->FileName);
    SetModified(false);
}

// Returns false if the dialog is cancelled. FModified is then unchanged, and that is how
// QuerySave's callers learn that nothing was saved.
bool TfrmMain::SaveAs()
{
    cmdSave->FileName.clear();
    if (!cmdSave->Execute())
        return false;
    FLibrary->SaveToFile(cmdSave->FileName);
    // The library takes the new name after the write has succeeded, so a failed write leaves it
    // tied to its old file.
    FLibrary->FileName = cmdSave->FileName;
    SetModified(false);
    SetCaptionFromFile(cmdSave->FileName);
    return true;
}

void TfrmMain::mnuFileSaveAsClick() { SaveAs(); }

void TfrmMain::mnuFileImportClick()
{
    cmdImport->FileName.clear();
    if (!cmdImport->Execute())
        return;
    // The file is read into its own object first; if that fails, neither the library nor the undo
    // list has been touched.
    TSsfImport import;
    if (!import.Import(cmdImport->FileName))
        return;
    // The undo step is made while the library is still unchanged. After the merge the earlier
    // state would no longer be there to record.
    UndoSteps().Add(std::make_unique<TUndoSsfImport>(FLibrary.get()));
    import.MergeInto(*FLibrary);
    FillFeatureCodeList();
    RefreshFeatureCodeItems();
    SetModified(true);
}

void TfrmMain::mnuFileExportClick()
{
    // Three strings joined in a fixed order. The order decides the FilterIndex the switch below
    // works with, so both must be changed together.
    cmdExport->Filter = LoadLangString(24256) + "|" + LoadLangString(24257) + "|" + LoadLangString(24258);
    cmdExport->FileName.clear();
    if (!cmdExport->Execute())
        return;
    // FilterIndex counts from 1. The second filter runs TPCodeExport, the third TTDSExport, and
    // the first, or any other value, TSsfExport.
    switch (cmdExport->FilterIndex) {
    case 2: {
        TPCodeExport exporter(FLibrary.get());
        exporter.Execute(cmdExport->FileName);
        break;
    }
    case 3: {
        TTDSExport exporter(FLibrary.get());
        exporter.Execute(cmdExport->FileName, false);
        break;
    }
    default: {
        TSsfExport exporter(FLibrary.get());
        exporter.Execute(cmdExport->FileName, false);
        break;
    }
    }
}

void TfrmMain::mnuFilePropertiesClick()
{
    TfrmLibraryProperties form(this);
    // The dialog works on copies. The library is changed only after OK, so Cancel needs nothing
    // put back.
    form.FDescription = FLibrary->GetDescription();
    form.FCloneData = FLibrary->GetCloneData();
    form.FWarnings = FLibrary->GetWarning();
    form.FLocation = FLibrary->FileName;
    if (form.ShowModal() != mrOk)
        return;
    // Made before the three setters, while the library still has its old values. OK counts as a
    // change even if the user altered nothing.
    UndoSteps().Add(std::make_unique<TUndoLibraryProperties>(FLibrary.get()));
    FLibrary->SetDescription(form.FDescription);
    FLibrary->SetCloneData(form.FCloneData);
    FLibrary->SetWarning(form.FWarnings);
    SetModified(true);
}

void TfrmMain::mnuFilePrintClick()
{
    // The two exceptions are shown by guarded, which runs this command from the menu. Both tests
    // come before the dialog, so the user isn't asked for choices that lead nowhere.
    if (lstFeatures->Count() == 0 && lstControlCodes->Count() == 0)
        throw Exception(LoadLangString(23293));
    if (win::PrinterNames().empty())
        throw Exception(LoadLangString(23294));
    CPrintChoice choice;
    // A selection in either list is enough, even if its page is not the one showing.
    const bool canSelect = lstFeatures->SelCount() > 0 || lstControlCodes->SelCount() > 0;
    // Page ranges are not offered, and the choice of printing the selection is disabled when no
    // row is selected.
    choice.flags = PD_NOPAGENUMS | (canSelect ? 0u : PD_NOSELECTION);
    if (!AfxGetChooser().ChoosePrint(choice))
        return;
    const bool selection = canSelect && (choice.flags & PD_SELECTION);
    TAppPrinter printer;
    // Goes through the rows and not the library, so the codes are printed in the sorted order of
    // the list. With a selection, unselected rows are passed over in both lists: two feature codes
    // and no control code selected prints just those two.
    for (int i = 0; i < lstFeatures->Count(); ++i) {
        TListItem* item = lstFeatures->Item(i);
        const int index = ItemIndex(item);
        if ((!selection || item->Selected()) && index >= 0 && index < static_cast<int>(FLibrary->FeatureCodes.size())) {
            const TFeatureCode& code = *FLibrary->FeatureCodes[static_cast<std::size_t>(index)];
            printer.AddFeatureCode(code.GetDisplayText(), code.Description);
        }
    }
    for (int i = 0; i < lstControlCodes->Count(); ++i) {
        TListItem* item = lstControlCodes->Item(i);
        const int index = ItemIndex(item);
        if ((!selection || item->Selected()) && index >= 0 && index < static_cast<int>(FLibrary->ControlCodes.size())) {
            const TControlCode& code = *FLibrary->ControlCodes[static_cast<std::size_t>(index)];
            printer.AddControlCode(code.Name, code.Description);
        }
    }
    const TCursor previous = Screen()->Cursor;
    Screen()->Cursor = crHourGlass;
    struct Restore {
        TCursor c;
        ~Restore() { Screen()->Cursor = c; }
    } restore{previous};
    // A file name is passed on only if printing to a file was chosen; otherwise it is empty.
    const std::string output = (choice.flags & PD_PRINTTOFILE) ? std::string(choice.outputFile.GetString()) : std::string();
    printer.Print(choice.printerName.GetString(), output);
}

// Close asks FormCloseQuery first, so unsaved changes are handled as with any other way of
// closing.
void TfrmMain::mnuFileCloseClick() { Close(); }

void TfrmMain::mnuHelpHelpTopicsClick() { HelpCommand(Application()->HelpFile, HELP_FINDER, 0); }

void TfrmMain::mnuHelpAboutClick()
{
    TfrmAbout about(this);
    about.ShowModal();
}

void TfrmMain::mnuEditUndoClick() { UndoSteps().UndoLast(); }

// ---- View menu ----

void TfrmMain::mnuViewClick()
{
    // The item is checked only if all three bars are visible, matching the test in
    // mnuViewToolbarClick.
    mnuViewToolbar->Checked = tbFile->Visible() && tbMain->Visible() && tbEditNew->Visible();
    mnuViewStatusbar->Checked = sbMain->Visible();
    const bool views = CurrentPage() != TLibraryPage::tabControlCodes;
    TMenuItem* items[] = {mnuViewLargeIcons, mnuViewSmallIcons, mnuViewList, mnuViewDetails};
    for (int i = 0; i < 4; ++i) {
        items[i]->Enabled = views;
        items[i]->Checked = views && CurrentList()->ViewStyle() == i;
    }
}

void TfrmMain::mnuViewToolbarClick()
{
    // All three bars are switched together. If even one is hidden, the command shows them all; it
    // hides them only when all are visible.
    const bool all = tbFile->Visible() && tbMain->Visible() && tbEditNew->Visible();
    for (TToolbar97* bar : {static_cast<TToolbar97*>(tbFile), static_cast<TToolbar97*>(tbMain), static_cast<TToolbar97*>(tbEditNew)})
        bar->SetVisible(!all);
    // Bars that appear or go leave the others where they were, so the docks have to be arranged
    // again.
    for (TDock97* d : {dockTop, dockBottom, dockLeft, dockRight})
        d->ArrangeToolbars();
}

void TfrmMain::mnuViewStatusbarClick() { sbMain->SetVisible(!sbMain->Visible()); }

void TfrmMain::SetViewStyle(TViewStyle style)
{
    // The control code list keeps its fixed view, whichever menu or button asks.
    if (CurrentPage() == TLibraryPage::tabControlCodes)
        return;
    CurrentList()->SetViewStyle(style);
    TMenuItem* items[] = {mnuViewLargeIcons, mnuViewSmallIcons, mnuViewList, mnuViewDetails};
    TMenuItem* noIcon[] = {mnuViewLargeIconsNoIcon, mnuViewSmallIconsNoIcon, mnuViewListNoIcon, mnuViewDetailsNoIcon};
    TToolbarButton97* buttons[] = {tbLargeIcons, tbSmallIcons, tbList, tbDetails};
    // A style can be chosen from the View menu, the popup menu or the toolbar, so all three are
    // set to agree. The arrays follow the TViewStyle values, so position i stands for style i.
    for (int i = 0; i < 4; ++i) {
        items[i]->Checked = i == style;
        noIcon[i]->Checked = i == style;
        buttons[i]->SetDown(i == style);
    }
}

void TfrmMain::SetUnits(unsigned char system)
{
    SetMeasurementSystem(system);
    mnuViewUnitsInternationalFeet->Checked = system == 1;
    mnuViewUnitsMeters->Checked = system == 0;
    mnuViewUnitsUSSurveyFeet->Checked = system == 2;
    // Only the point and line styles show measurements, so the other lists need no refresh. The
    // library's data is not changed, and FModified is left alone.
    RefreshPointStyleItems();
    RefreshLineStyleItems();
}

// ---- What the undo steps call ----

void TfrmMain::FillList(TLibraryPage page)
{
    // Makes the rows of one page anew without text; RefreshItems for the same page has to follow.
    switch (page) {
    case TLibraryPage::tabFeatureCodes: FillFeatureCodeList(); break;
    case TLibraryPage::tabPointStyles: FillPointStyleList(); break;
    case TLibraryPage::tabLineStyles: FillLineStyleList(); break;
    case TLibraryPage::tabAnnotationStyles: FillAnnotationStyleList(); break;
    case TLibraryPage::tabControlCodes: FillControlCodeList(); break;
    }
}

void TfrmMain::RefreshItems(TLibraryPage page)
{
    // Refreshes all rows of the page, not just one, since no row is passed on.
    switch (page) {
    case TLibraryPage::tabFeatureCodes: RefreshFeatureCodeItems(); break;
    case TLibraryPage::tabPointStyles: RefreshPointStyleItems(); break;
    case TLibraryPage::tabLineStyles: RefreshLineStyleItems(); break;
    case TLibraryPage::tabAnnotationStyles: RefreshAnnotationStyleItems(); break;
    case TLibraryPage::tabControlCodes: RefreshControlCodeItems(); break;
    }
}

// Removes the row of a library item and renumbers the others to fit the shortened vector. With
// index 2 taken out, rows holding 0, 1, 2 and 3 become three rows holding 0, 1 and 2. It must be
// called once for each item removed, or the later rows show the wrong items.
void TfrmMain::RemoveItem(TLibraryPage page, int index)
{
    TListView* list = ListOfPage(page);
    // Goes from the last row to the first, so that deleting one doesn't move a row that is still
    // to be visited.
    for (int i = list->Count() - 1; i >= 0; --i) {
        TListItem* item = list->Item(i);
        int* stored = static_cast<int*>(item->Data);
        if (!stored)
            continue;
        if (*stored == index) {
            delete stored;
            // Cleared before the row is deleted, so that an event raised by the deletion finds no
            // number instead of freed memory.
            item->Data = nullptr;
            list->Delete(item);
        } else if (*stored > index) {
            --*stored;
        }
    }
    // The toolbar and the status line follow the selection that went with the item.
    if (list->OnChange)
        list->OnChange(list, nullptr);
}

// Makes the selection exactly the given library indexes: other rows are deselected, and an empty
// vector clears the selection.
void TfrmMain::SelectItems(TLibraryPage page, const std::vector<int>& indexes)
{
    TListView* list = ListOfPage(page);
    list->BeginUpdate();
    TListItem* first = nullptr;
    for (int i = 0; i < list->Count(); ++i) {
        TListItem* item = list->Item(i);
        const int index = ItemIndex(item);
        const bool on = std::find(indexes.begin(), indexes.end(), index) != indexes.end();
        item->SetSelected(on);
        // The focus goes to the row of the first index in the vector, not to the topmost row: for
        // {5, 2} it is the row holding 5.
        if (on && !indexes.empty() && index == indexes.front())
            first = item;
    }
    list->EndUpdate();
    // If no row holds that index, the focus and the scroll position stay as they are.
    if (first) {
        list->SetItemFocused(first);
        list->MakeVisible(first);
    }
    if (list->OnChange)
        list->OnChange(list, nullptr);
}

void TfrmMain::ShowPage(TLibraryPage page)
{
    if (pageMain->ActivePageIndex() != page) {
        // Setting the page from code doesn't raise the page control's OnChange, so the handler is
        // called by hand.
        pageMain->SetActivePageIndex(page);
        pageMainChange();
    }
}

// ---- About ----

std::string TfrmAbout::ProgramFile;

// Reads the build number from the version information of the program file. False means there is
// none to be read, and build is then left unchanged.
bool ProgramBuildNumber(const std::string& programFile, std::string& build)
{
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSize(programFile.c_str(), &handle);
    if (size == 0)
        return false;
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfo(programFile.c_str(), handle, size, block.data()))
        return false;
    void* value = nullptr;
    UINT length = 0;
    // The length is checked before the block is read as the fixed structure, so that a short value
    // can't be read past its end.
    if (!VerQueryValue(block.data(), "\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
        return false;
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
    build = std::to_string(info->dwFileVersionLS & 0xFFFFu);
    return true;
}

TfrmAbout::TfrmAbout(TComponent* owner) : TForm(owner)
{
    SetName("frmAbout");
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    SetClientWidth(360);
    SetClientHeight(106);
    SetCaption(LoadLangString(22737));
    imgAppIcon = new TImage(this);
    imgAppIcon->SetName("imgAppIcon");
    imgAppIcon->SetParent(this);
    imgAppIcon->SetBounds(12, 12, 32, 32);
    // The labels share one column, one size and centred text, so just the top and the weight
    // differ.
    auto label = [this](const char* name, const std::string& text, int top, bool bold = false) {
        auto* l = new TLabel(this);
        l->SetName(name);
        l->SetParent(this);
        l->SetAutoSize(false);
        l->SetBounds(56, top, 216, 15);
        l->Alignment = taCenter;
        if (bold)
            l->Font().SetStyle(fsBold);
        l->SetCaption(text);
        return l;
    };
    labAppTitle = label("labAppTitle", "Tamsel", 6, true);
    // This text stays if FormCreate finds no build number.
    BuildLabel = label("BuildLabel", "<Build>", 22);
    ResLabel1 = label("ResLabel1", LoadLangString(23221), 38);
    Label1 = label("Label1", "Corvane Fenwold 1.6", 54);
    Label2 = label("Label2", LoadLangString(23220), 70);
    Label3 = label("Label3", LoadLangString(22735), 86);
    butOK = new TButton(this);
    butOK->SetName("butOK");
    butOK->SetParent(this);
    butOK->SetBounds(280, 12, 72, 25);
    butOK->SetCaption(LoadLangString(22736));
    // With both set, Enter and Esc each press this button, so either key closes the box.
    butOK->Default = true;
    butOK->Cancel = true;
    butOK->OnClick = [this](TObject*) { SetModalResult(mrOk); };
    // Comes after the controls are made, because it draws into imgAppIcon and may change
    // BuildLabel.
    FormCreate();
}

void TfrmAbout::FormCreate()
{
    DrawControlCodePicture(imgAppIcon->Picture, 32);
    HelpContext = HelpContextOfName("TfrmAbout");
    std::string build;
    // ProgramFile, if set, names the file whose version is shown; otherwise it is the running
    // program's own file.
    if (ProgramBuildNumber(ProgramFile.empty() ? programPath() : ProgramFile, build))
        BuildLabel->SetCaption(FormatLangMessage(LoadLangString(24167), {build}, false));
}

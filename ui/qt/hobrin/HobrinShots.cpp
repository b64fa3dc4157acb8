// Pictures of the data collector file editor under a virtual screen:
//   hobrin_shots <folder> <file.dc>
// opens the DC file (a copy in the folder) in the editor and writes into the folder:
//   hobrin-record-view.png    the record view: the records as rows of label and value cells of the
//                             cell grid, a record marked
//   hobrin-editing.png        a value cell being edited in the grid's masked edit, its caret
//                             after the typed text
//   hobrin-wrapped.png        the same in wrapped mode, three fields a line
//   hobrin-dropdown.png       an enumerated field's list dropped down below its cell (wrapped)
//   hobrin-scrolled.png       the current cell far to the right: the grid's columns scrolled
//   hobrin-print.pdf          the records printed
//   hobrin-grid-controls.png  the records in the editor's own cell grid with its headers, a
//                             cell's masked editor open and a list cell's list open over it
//   hobrin-replace.png        the whole screen: the main frame's modeless Replace dialog beside
//                             the record view, after a Find Next moved the cursor
// Settings go to the folder (the program folder is pointed there).
#include "collector-editor/dcfile/HobrinPaths.h"
#include "collector-editor/ui/tFennickDoc.h"
#include "collector-editor/ui/tFennickView.h"
#include "collector-editor/controls/tMaskedEdit.h"
#include "collector-editor/dcfile/DCTexts.h"
#include "collector-editor/ui/tFieldFormatter.h"
#include "collector-editor/ui/tGridView.h"
#include "collector-editor/ui/tFindDialog.h"
#include "collector-editor/ui/tHobrinApp.h"
#include "collector-editor/ui/tMainFrame.h"
#include "platform/mfc/AfxRes.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/CDC.h"
#include "platform/win/CodePage.h"
#include "platform/mfc/Frame.h"
#include "ui/qt/FrameWindow.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <cstdio>
#include <filesystem>
#include <string>

namespace hobrinshots {

void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool Grab(QWidget& widget, const std::string& file)
{
    if (widget.grab().save(QString::fromStdString(file)))
        return true;
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    return false;
}

// The document's records in a grid view: the record's name, then label and value cells.
class RecordGrid : public hobrin::tGridView {
public:
    explicit RecordGrid(hobrin::tFennickDoc& doc) : doc_(doc) {}
    int CellKind(int column, int row) const override
    {
        const int field = fieldOf(column);
        if (row >= doc_.RecordCount() || field >= doc_.RecordAt(row)->Definition().FieldCount())
            return kBlank;
        if (column == 0 || column % 2 == 1)
            return kReadOnly;
        return doc_.RecordAt(row)->Definition().FieldCodeList(field) ? kList : kText;
    }
    std::u16string CellText(int column, int row) const override
    {
        if (row >= doc_.RecordCount())
            return std::u16string();
        const hobrin::tDCRecord& r = *doc_.RecordAt(row);
        const int field = fieldOf(column);
        if (field >= r.Definition().FieldCount())
            return std::u16string();
        if (column == 0)
            return win::utf8ToUtf16(hobrin::RecordName(r.Definition().RecordNumber()));
        if (column % 2 == 1) {
            std::string label = hobrin::LoadText(r.Definition().FieldLabelId(field, true));
            return win::utf8ToUtf16(label.substr(0, label.find('\n')));
        }
        return win::utf8ToUtf16(formatter_.DisplayText(r, field));
    }
    std::u16string ColumnTitle(int column) const override
    {
        return column == 0 ? u"Record" : column % 2 == 1 ? u"Field" : u"Value";
    }
    // A list cell offers the texts of its field's choices.
    std::vector<std::u16string> ListItems(int column, int row) const override
    {
        std::vector<std::u16string> items;
        if (row >= doc_.RecordCount() || column == 0 || column % 2 == 1)
            return items;
        const hobrin::tDCRecord& r = *doc_.RecordAt(row);
        const int field = fieldOf(column);
        if (field >= r.Definition().FieldCount())
            return items;
        if (const hobrin::tChoiceList* choices = r.Definition().FieldCodeList(field))
            for (int k = 0; k < choices->Count(); ++k)
                items.push_back(win::utf8ToUtf16(hobrin::LoadText(choices->TextIdAt(k))));
        return items;
    }

private:
    static int fieldOf(int column) { return column == 0 ? 0 : (column + 1) / 2; }
    hobrin::tFennickDoc& doc_;
    hobrin::tFieldFormatter formatter_;
};

bool GridControlsShot(hobrin::tFennickDoc& doc, const std::string& file)
{
    const int width = 1000, height = 300;
    RecordGrid view(doc);
    if (!view.CreateGrid(width, height))
        return false;
    HWND grid = view.Grid();
    ::SendMessage(grid, hobrin::tCellGrid::kSetColumnCount, 9, 0);
    const int widths[] = {140, 95, 120, 95, 120, 95, 120, 95, 120};
    for (int c = 0; c < 9; ++c)
        ::SendMessage(grid, hobrin::tCellGrid::kSetColumnWidth, static_cast<WPARAM>(c), widths[c]);
    ::SendMessage(grid, hobrin::tCellGrid::kSetRowCount, 0, doc.RecordCount());
    // The job's derivation is a list cell: its list open (its button pressed); a text cell edited.
    view.OpenDropDown(2, 1);
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, width, height);
    screen.SelectObject(&bitmap);
    screen.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
    CFont font;
    font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    screen.SelectObject(&font);
    view.OnDraw(&screen);
    view.EndEdit();
    // The editor is painted over its cell with the grid.
    view.BeginEdit(4, 2, 0);
    view.OnDraw(&screen);
    view.OpenDropDown(2, 1);
    view.ListBox().SetCurSel(1);
    view.OnDraw(&screen);
    view.EndEdit();
    return gdi::WritePng(*bitmap.GetBits(), file);
}

}  // namespace hobrinshots

int main(int argc, char** argv)
{
    using hobrinshots::Grab;
    using hobrinshots::Wait;
    QApplication qt(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hobrin"));
    if (argc != 3) {
        std::fprintf(stderr, "usage: hobrin_shots <folder> <file.dc>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string file = folder + "/" + std::filesystem::path(argv[2]).filename().string();
    std::error_code ec;
    std::filesystem::copy_file(argv[2], file, std::filesystem::copy_options::overwrite_existing, ec);
    hobrin::SetProgramFolder(folder);
    uiqt::installFrontEnd();
    bool ok = false;
    {
        hobrin::tHobrinApp app;
        app.commandLine = file;
        if (!app.InitInstance()) {
            std::fprintf(stderr, "the editor did not start\n");
            return 1;
        }
        uiqt::FrameWindow window(app.MainFrame());
        window.resize(1100, 620);
        window.show();
        Wait(300);
        if (QMdiArea* area = window.mdiArea())
            if (QMdiSubWindow* sub = area->activeSubWindow())
                sub->setGeometry(0, 0, area->width(), area->height());
        auto* view = dynamic_cast<hobrin::tFennickView*>(app.MainFrame()->GetActiveView());
        if (view) {
            view->GetDocument()->SetMarked(3, true);
            // The built-in layout is wrapped; the first picture shows one record a row.
            view->SetWrapped(false, 3);
            view->SetCurrent(4, 3);
            Wait(300);
            ok = Grab(window, folder + "/hobrin-record-view.png");
            // Typing into the code of record 2 opens the editor over the cell.
            view->SetCurrent(2, 6);
            Wait(100);
            for (char c : std::string("TREE 12"))
                view->OnChar(static_cast<UINT>(c), 1, 0);
            view->OnKeyDown(VK_LEFT, 1, 0);
            view->OnKeyDown(VK_LEFT, 1, 0);
            view->Invalidate();
            Wait(300);
            ok = Grab(window, folder + "/hobrin-editing.png") && ok;
            view->OnKeyDown(VK_ESCAPE, 1, 0);
            view->SetWrapped(true, 3);
            view->SetCurrent(3, 4);
            Wait(300);
            ok = Grab(window, folder + "/hobrin-wrapped.png") && ok;
            // The first enumerated field after the file's header record (else the header's own).
            int listRecord = 0, listField = 6;
            for (int r = view->GetDocument()->RecordCount() - 1; r >= 0; --r)
                for (int f = 2; f < view->GetDocument()->RecordAt(r)->Definition().FieldCount(); ++f)
                    if (view->GetDocument()->RecordAt(r)->Definition().FieldCodeList(f) && (r > 0 || listRecord == 0))
                        listRecord = r, listField = f;
            view->SetCurrent(listRecord, listField);
            view->DropDown(true);
            Wait(300);
            ok = Grab(window, folder + "/hobrin-dropdown.png") && ok;
            view->DropDown(false);
            view->SetWrapped(false, 3);
            view->SetCurrent(9, 14);   // far to the right: the grid's columns scroll
            Wait(300);
            ok = Grab(window, folder + "/hobrin-scrolled.png") && ok;
            ok = view->PrintToPdf(folder + "/hobrin-print.pdf") && ok;
            ok = hobrinshots::GridControlsShot(*view->GetDocument(), folder + "/hobrin-grid-controls.png") && ok;
            // Replace from the frame: the dialog stays open beside the records.
            auto* frame = dynamic_cast<hobrin::tMainFrame*>(app.MainFrame());
            view->SetCurrent(0, 1);
            frame->SendMessage(WM_COMMAND, ID_EDIT_REPLACE, 0);
            if (hobrin::tFindDialog* dialog = frame ? frame->FindDialog() : nullptr) {
                dialog->GetDlgItem(hobrin::tFindDialog::kFind)->SetWindowText("pt1");
                dialog->GetDlgItem(hobrin::tFindDialog::kReplace)->SetWindowText("BASE");
                dialog->SendMessage(WM_COMMAND, MAKEWPARAM(hobrin::tFindDialog::kFindNext, BN_CLICKED), 0);
                Wait(400);
                const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
                ok = screen.save(QString::fromStdString(folder + "/hobrin-replace.png")) && ok;
                dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
            } else {
                std::fprintf(stderr, "no Replace dialog\n");
                ok = false;
            }
        } else {
            std::fprintf(stderr, "no record view\n");
        }
        window.frame()->SendMessage(WM_CLOSE);
        app.ExitInstance();
    }
    uiqt::uninstallFrontEnd();
    return ok ? 0 : 1;
}

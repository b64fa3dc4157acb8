// Every dialog of the shipped window resources, opened on screen: Enter presses its default button
// (OK where it has none) and Escape cancels, from the control that has the focus when it opens.
// And every text the shipped menus, dialogs and list bar show reads as a user's text: no raw
// field code, no null marker, no format directive left unexpanded, no developer's note.
#include "ui/qt/DialogWidget.h"
#include "ui/qt/DrawView.h"
#include "ui/qt/FrontEnd.h"

#include "base/gridctl/CGXGridWnd.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/UiResources.h"

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <filesystem>
#include <map>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kResources = fs::path(SUITE_SOURCE_DIR) / "resources";

std::vector<fs::path> shippedFiles(const std::string& extension)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(kResources))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A dialog on a shipped template that records the command its keys send; its grids are grids,
// as the dialogs that own them make them.
class ProbeDialog : public CDialog {
public:
    explicit ProbeDialog(UINT id, const CDialogRes& res) : CDialog(id), res_(res) {}
    int command = 0;

protected:
    BOOL OnInitDialog() override
    {
        for (const CDialogItemRes& item : res_.items)
            if (item.kind == "custom" && item.text.CompareNoCase("GXWND") == 0) {
                auto grid = std::make_unique<CGXGridWnd>();
                if (grid->SubclassDlgItem(item.id, this)) {
                    grid->Initialize();
                    grid->SetRowCount(3);
                    grid->SetColCount(3);
                    grids_.push_back(std::move(grid));
                }
            }
        return CDialog::OnInitDialog();
    }
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        const int id = LOWORD(wParam);
        if (HIWORD(wParam) == BN_CLICKED && !command) {
            command = id;
            EndDialog(id);
        }
        return TRUE;
    }

public:
    // What Enter presses: the push button that has the focus, else the default button; 0 when
    // the control with the focus keeps Enter (a multi-line text that wants it).
    UINT enterId(UINT focus) const
    {
        if (const CDialogItemRes* item = res_.FindItem(focus)) {
            if (item->kind == "button" && ((item->style & BS_TYPEMASK) == BS_PUSHBUTTON ||
                                           (item->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON))
                return item->id;
            if (item->kind == "edit" && (item->style & ES_MULTILINE) && (item->style & ES_WANTRETURN))
                return 0;
        }
        return defaultId();
    }
    UINT defaultId() const
    {
        for (const CDialogItemRes& item : res_.items)
            if (item.kind == "button" && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                return item.id;
        return IDOK;
    }

private:
    const CDialogRes& res_;
    std::vector<std::unique_ptr<CGXGridWnd>> grids_;
};

// Opens the dialog, sends the key to the control that has the focus, and answers the command the
// dialog received (0 when none; the dialog is then closed by the test).
int pressInDialog(ProbeDialog& dialog, Qt::Key key, UINT* focused = nullptr)
{
    auto running = std::make_shared<bool>(true);
    // A dialog that did not open leaves the timer to a later loop: it then touches nothing.
    QTimer::singleShot(0, [&dialog, key, running, focused] {
        uiqt::DialogWidget* w = *running ? uiqt::QtFrontEnd::ActiveDialog() : nullptr;
        if (!w)
            return;
        w->activateWindow();
        // The control the dialog gave the focus when it opened (its first control that takes it).
        QWidget* focus = w;
        if (CWnd* control = CWnd::GetFocus()) {
            if (focused)
                *focused = static_cast<UINT>(control->GetDlgCtrlID());
            if (QWidget* shown = w->widgetFor(static_cast<UINT>(control->GetDlgCtrlID())))
                focus = shown->focusProxy() ? shown->focusProxy() : shown;
        }
        QTest::keyClick(focus, key);
        QTimer::singleShot(0, [&dialog, running] {
            if (*running && dialog.ContinueModal())
                dialog.EndModalLoop(-2);
        });
    });
    const INT_PTR shown = dialog.DoModal();
    *running = false;
    EXPECT_NE(shown, -1) << "the dialog did not open";
    return dialog.command;
}

TEST(ShippedResources, EveryDialogTakesEnterForItsDefaultButtonAndEscapeForCancel)
{
    int dialogs = 0;
    for (const fs::path& file : shippedFiles(".ui")) {
        CUiResources::Reset();
        std::string error;
        const CUiResourceFile* resources = CUiResources::AddText(readAll(file), file.string(), &error);
        ASSERT_NE(resources, nullptr) << error;
        for (const auto& [id, res] : resources->dialogs) {
            if (res.style & WS_CHILD)
                continue;  // a property page, shown inside its sheet
            SCOPED_TRACE(file.filename().string() + " dialog " + std::to_string(id) + " \"" + res.caption.GetString() + "\"");
            ++dialogs;
            ProbeDialog enter(id, res);
            UINT focused = 0;
            const int pressed = pressInDialog(enter, Qt::Key_Return, &focused);
            EXPECT_EQ(pressed, static_cast<int>(enter.enterId(focused))) << "the focus on control " << focused;
            ProbeDialog escape(id, res);
            EXPECT_EQ(pressInDialog(escape, Qt::Key_Escape), IDCANCEL);
        }
    }
    CUiResources::Reset();
    EXPECT_GT(dialogs, 50);
}

// What a shown text must not hold, and why.
struct Flaw {
    const char* what;
    std::regex pattern;
};

const std::vector<Flaw>& flaws()
{
    static const std::vector<Flaw> list = {
        {"a raw field code", std::regex(R"(\[[A-Za-z][A-Za-z0-9_]*( [A-Za-z0-9_]+)*\])")},
        {"a null marker", std::regex(R"(<null>|\(null\)|<none>)", std::regex::icase)},
        {"a format directive", std::regex(R"(%[0-9]|%[-+ #0]*[0-9]*(\.[0-9]+)?(l|ll|h)?[sdiufgxXc])")},
        {"a developer's note", std::regex(R"(\b(TODO|FIXME|XXX|TBD|not implemented|stub|placeholder)\b)", std::regex::icase)},
    };
    return list;
}

void expectUserText(const std::string& where, const std::string& text)
{
    for (const Flaw& f : flaws())
        EXPECT_FALSE(std::regex_search(text, f.pattern)) << where << " shows " << f.what << ": \"" << text << "\"";
}

void expectMenuTexts(const std::string& where, const std::vector<CMenuItemRes>& items)
{
    for (const CMenuItemRes& item : items) {
        expectUserText(where + " item " + std::to_string(item.id), item.text.GetString());
        expectMenuTexts(where, item.popup);
    }
}

// The controls whose template text is the format of the text their dialog writes into them when
// it opens (the local site settings' summary of the ground offsets).
bool formattedBeforeShown(const std::string& file, UINT dialog, UINT control)
{
    return file == "Brannock.ui" && dialog == 7006 && control == 7036;
}

// Every cursor of the shipped resources shows as its own picture with its file's hot spot.
TEST(ShippedResources, EveryCursorShowsItsPictureWithItsHotSpot)
{
    int cursors = 0;
    for (const fs::path& ui : shippedFiles(".ui")) {
        CUiResourceFile file;
        std::string error;
        ASSERT_TRUE(file.Load(ui.string(), &error)) << error;
        for (const auto& [id, path] : file.cursors) {
            ++cursors;
            std::ifstream in(path, std::ios::binary);
            std::vector<unsigned char> head(14);
            ASSERT_TRUE(in.read(reinterpret_cast<char*>(head.data()), 14)) << path;
            const QCursor cursor = uiqt::CursorOf(win::FileCursor(static_cast<int>(id), path));
            EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << path;
            EXPECT_FALSE(cursor.pixmap().isNull()) << path;
            EXPECT_EQ(cursor.hotSpot(), QPoint(head[10] | head[11] << 8, head[12] | head[13] << 8)) << path;
            EXPECT_LT(cursor.hotSpot().x(), cursor.pixmap().width()) << path;
        }
    }
    EXPECT_GE(cursors, 2);
}

TEST(ShippedResources, MenuDialogAndListBarTextsReadAsTheUsersTexts)
{
    int texts = 0;
    for (const fs::path& file : shippedFiles(".ui")) {
        CUiResources::Reset();
        std::string error;
        const CUiResourceFile* resources = CUiResources::AddText(readAll(file), file.string(), &error);
        ASSERT_NE(resources, nullptr) << error;
        const std::string name = file.filename().string();
        for (const auto& [id, menu] : resources->menus) {
            expectMenuTexts(name + " menu " + std::to_string(id), menu.items);
            ++texts;
        }
        for (const auto& [id, res] : resources->dialogs) {
            const std::string where = name + " dialog " + std::to_string(id);
            expectUserText(where, res.caption.GetString());
            for (const CDialogItemRes& item : res.items)
                if (item.kind != "custom" && !formattedBeforeShown(name, id, item.id))
                    expectUserText(where + " control " + std::to_string(item.id), item.text.GetString());
            ++texts;
        }
    }
    CUiResources::Reset();
    // The list bar: its groups and items (ProjBar.csv) and the texts of its own string table.
    const std::string bar = readAll(kResources / "brannock" / "ProjBar.csv");
    std::istringstream lines(bar);
    for (std::string line; std::getline(lines, line); ++texts) {
        // Group and caption, the first two quoted fields.
        std::smatch m;
        if (std::regex_search(line, m, std::regex(R"re(^"([^"]*)","([^"]*)")re"))) {
            expectUserText("ProjBar.csv group", m[1].str());
            expectUserText("ProjBar.csv item", m[2].str());
        }
    }
    const std::string strings = readAll(kResources / "brannock" / "ListBarRes.strings");
    std::istringstream entries(strings);
    for (std::string line; std::getline(entries, line); ++texts) {
        const auto tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos)
            continue;
        expectUserText("ListBarRes.strings " + line.substr(0, tab), line.substr(tab + 1));
    }
    EXPECT_GT(texts, 100);
}

// Every single-line caption of the shipped dialogs and pages shows whole in the dialog font: the
// templates were laid out in another font, and a caption that filled its box there may take the
// free space beside it here, never reaching over another control.
TEST(ShippedResources, EverySingleLineCaptionShowsWhole)
{
    int captions = 0;
    std::vector<std::string> cut, overlaps;
    for (const fs::path& file : shippedFiles(".ui")) {
        CUiResources::Reset();
        std::string error;
        const CUiResourceFile* resources = CUiResources::AddText(readAll(file), file.string(), &error);
        ASSERT_NE(resources, nullptr) << error;
        const std::string name = file.filename().string();
        for (const auto& [id, res] : resources->dialogs) {
            ProbeDialog dialog(id, res);
            ASSERT_TRUE(dialog.Create(id, nullptr)) << name << " dialog " << id;
            {
                uiqt::DialogWidget widget(dialog);
                // The template's boxes in the dialog's pixels, as the widget places its controls.
                const QFontMetrics fm(widget.font());
                const double cw = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
                const double ch = fm.height();
                const auto px = [&](const CRect& r) {
                    return QRect(qRound(r.left * cw / 4), qRound(r.top * ch / 8), qRound(r.Width() * cw / 4), qRound(r.Height() * ch / 8));
                };
                std::map<UINT, int> uses;
                for (const CDialogItemRes& item : res.items)
                    ++uses[item.id];
                for (const CDialogItemRes& item : res.items) {
                    // (Controls sharing an id cannot be told apart by it.)
                    auto* label = uses[item.id] == 1 ? qobject_cast<QLabel*>(widget.widgetFor(item.id)) : nullptr;
                    if (item.kind != "static" || !label || label->wordWrap() || label->text().isEmpty() ||
                        (item.style & WS_VISIBLE) == 0 || (item.style & 0x1F) > 0x02)
                        continue;
                    ++captions;
                    const std::string where = name + " dialog " + std::to_string(id) + " control " + std::to_string(item.id) +
                                              " \"" + label->text().toStdString() + "\"";
                    // A label naming its buddy's mnemonic shows its text without the mark.
                    QString shown = label->text();
                    if (label->buddy())
                        shown.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
                    const int need = fm.horizontalAdvance(shown);
                    if (need > label->width())
                        cut.push_back(where + ": " + std::to_string(need) + " px in " + std::to_string(label->width()));
                    if (need <= px(item.rect).width() && label->geometry() != px(item.rect))
                        cut.push_back(where + ": moved though it fits its box");
                    // Over no control that its template box was clear of, nor out of the dialog.
                    if (label->geometry().left() < 0 || label->geometry().right() >= widget.width())
                        overlaps.push_back(where + " out of the dialog");
                    for (const CDialogItemRes& other : res.items) {
                        QWidget* w = uses[other.id] == 1 ? widget.widgetFor(other.id) : nullptr;
                        const bool group = other.kind == "button" && (other.style & BS_TYPEMASK) == BS_GROUPBOX;
                        if (&other == &item || !w || (other.style & WS_VISIBLE) == 0)
                            continue;
                        const QRect g = w->geometry();
                        // A group box's frame: its caption's line and its sides.
                        const std::vector<QRect> parts = group ? std::vector<QRect>{QRect(g.left(), g.top(), g.width(), 1),
                                                                                    QRect(g.left(), g.top(), 1, g.height()),
                                                                                    QRect(g.right(), g.top(), 1, g.height())}
                                                               : std::vector<QRect>{g};
                        for (const QRect& part : parts)
                            if (!px(item.rect).intersects(part) && label->geometry().intersects(part))
                                overlaps.push_back(where + " over control " + std::to_string(other.id));
                    }
                }
            }
            dialog.DestroyWindow();
        }
    }
    CUiResources::Reset();
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
    EXPECT_TRUE(overlaps.empty()) << ::testing::PrintToString(overlaps);
    EXPECT_GT(captions, 500);
}

} // namespace

// The desktop's Edit keys in every key table of its main frame and of its workspaces: a workspace
// whose table lacks one leaves its menu's item without its key while that workspace is active.
TEST(ShippedResources, EveryDesktopKeyTableHoldsTheEditKeys)
{
    const struct {
        UINT key;
        BYTE modifiers;
        UINT command;
        const char* what;
    } keys[] = {{'Z', FCONTROL, 57643, "Ctrl+Z undo"}, {'Y', FCONTROL, 57644, "Ctrl+Y redo"},
                {'X', FCONTROL, 57635, "Ctrl+X cut"},  {'C', FCONTROL, 57634, "Ctrl+C copy"},
                {'V', FCONTROL, 57637, "Ctrl+V paste"}, {VK_DELETE, 0, 32776, "Delete"}};
    int tables = 0;
    for (const char* file : {"brannock/Brannock.ui", "mossel/Mossel.ui", "plavet/Plavet.ui"}) {
        CUiResources::Reset();
        std::string error;
        const CUiResourceFile* resources = CUiResources::AddText(readAll(kResources / file), file, &error);
        ASSERT_NE(resources, nullptr) << error;
        for (const auto& [id, table] : resources->accelerators) {
            ++tables;
            for (const auto& k : keys) {
                const bool held = std::any_of(table.entries.begin(), table.entries.end(), [&](const ACCEL& e) {
                    return e.key == k.key && (e.fVirt & (FCONTROL | FSHIFT | FALT)) == k.modifiers && e.cmd == k.command;
                });
                EXPECT_TRUE(held) << file << " key table " << id << " lacks " << k.what;
            }
        }
    }
    CUiResources::Reset();
    EXPECT_EQ(tables, 3);
}

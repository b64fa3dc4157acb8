// Pictures of the coordinate system editor's copy and paste: the paste name conflict dialog (a
// user coordinate system copied from one document is pasted into another that has one of the same
// names), the warnings 162 (a coordinate system without datum transformation has no "CSIB") and 286
// (a datum transformation dropped on a group that has one of its method), and copy and paste
// between two editors: this program copies, a second editor window (this program again, started
// with --editor) takes the records from the system clipboard by its Paste command and by a drop on
// a group, and refuses them once its database has another data version. The second editor's
// database is saved and compared with the seed by sqlite3.
//   uiqt_vorna_paste_shots <seed database> <folder for the pictures>
// Run it under a virtual screen (xvfb-run). The settings go to temporary folders.
#include "geodesy/csdb/CsdInterfaces.h"
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/editor/CVornaApp.h"
#include "coordsys/editor/CVornaDoc2.h"
#include "coordsys/editor/NameDialogs.h"
#include "coordsys/editor/MainFrame.h"
#include "coordsys/editor/VornaClipboard.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tZoneRecord.h"
#include "platform/com/Bstr.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DataObject.h"
#include "platform/win/Registry.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrameWindow.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QProcess>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace vorna_paste_shots {

tMiroskDatabaseRecord* userZone(CVornaDoc2* doc, const char16_t* name, const char* exportName, double south)
{
    // A coordinate system with a datum transformation of its own.
    tMiroskDatabaseRecord* model = doc->m_zoneGroups.front()->m_members.front()->m_pRecord;
    for (CVornaZoneGroupRecord* g : doc->m_zoneGroups)
        for (CVornaZoneRecord* z : g->m_members)
            if (static_cast<tZoneRecord*>(model)->Datum() == nullptr && static_cast<tZoneRecord*>(z->m_pRecord)->Datum())
                model = z->m_pRecord;
    auto* copy = dynamic_cast<tZoneRecord*>(model->Clone());
    copy->Name(name);
    copy->ExportName(exportName);
    copy->HasWorkingArea(1);
    copy->SetArea(south, south + 1.0, 10.0, 11.0);
    return doc->RegisterRecord(copy)->m_pRecord;
}

// Sets up a settings folder of its own with the system database copied into it; answers the copy.
std::string prepareHome(const std::filesystem::path& home, const std::string& seedFile)
{
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    setenv("CORVANE_HOME", home.c_str(), 1);
    const std::string seed = (home / "system.csd").string();
    std::filesystem::copy_file(seedFile, seed);
    return seed;
}

// Waits in Qt's loop for a while.
void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Saves a picture of the modal window that opens within `within` ms of the call (a message box or
// dialog), then closes it; `act` may first work the window (fill edits, press a button).
void shootModal(const std::string& file, int& failures, const std::function<bool(QWidget&)>& act = {})
{
    QTimer::singleShot(300, [file, &failures, act] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            std::fprintf(stderr, "no window for %s\n", file.c_str());
            ++failures;
            return;
        }
        if (!w->grab().save(QString::fromStdString(file)))
            ++failures;
        if (!act || !act(*w))
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
    });
}

// The rows of a database file, each "kind|name|export name|system number".
std::set<std::string> recordRows(const std::string& file)
{
    const std::string command = "sqlite3 '" + file +
                                "' \"SELECT kind||'|'||name||'|'||export_name||'|'||system_number FROM record\" 2>&1";
    std::set<std::string> rows;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p))
            rows.insert(buf);
        ::pclose(p);
    }
    return rows;
}

// ---- the second editor -------------------------------------------------------------------------

// Points of the record view: an item of the left pane.
POINT leftItem(int row) { return POINT{10, 30 + 20 + 2 + row * 18 + 9}; }

int positionOf(const std::vector<std::string>& names, const std::string& name)
{
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// The second editor: a window on its own copy of the system database that takes commands, one a
// line on standard input, and answers each on standard output:
//   paste <name>           waits for new records on the clipboard, runs Paste on the coordinate
//                          systems tab and shows the group of <name>;
//   clash <name>           as paste, the clash's conflict dialog pictured and answered with <name>;
//   drop <group> <name>    drops the clipboard's records on the group's item;
//   version <name>         gives the database another data version, then tries Paste;
//   save <file>            saves the database;
//   quit.
class SecondEditor {
public:
    SecondEditor(CVornaApp& app, uiqt::FrameWindow& window, std::string folder)
        : app_(app), window_(window), folder_(std::move(folder))
    {
        notifier_ = new QSocketNotifier(0, QSocketNotifier::Read, &window_);
        QObject::connect(notifier_, &QSocketNotifier::activated, [this] { readCommand(); });
        QTimer::singleShot(500, [] { std::cout << "ready" << std::endl; });
    }

private:
    CMainFrame* frame() const { return dynamic_cast<CMainFrame*>(app_.m_pMainWnd); }
    CVornaListView* view() const { return frame() ? frame()->ListView() : nullptr; }
    CVornaDoc2* doc() const { return app_.Document(); }

    void readCommand()
    {
        std::string line;
        char c = 0;
        while (::read(0, &c, 1) == 1 && c != '\n')
            line += c;
        if (line.empty() && c != '\n') {
            notifier_->setEnabled(false);
            if (doc())
                doc()->SetModifiedFlag(false);
            PostQuitMessage(0);
            return;
        }
        const std::size_t space = line.find(' ');
        const std::string command = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        notifier_->setEnabled(false);
        std::string answer = run(command, rest);
        std::cout << answer << std::endl;
        notifier_->setEnabled(true);
        if (command == "quit") {
            // The pictures are taken: the window closes without asking to save.
            if (doc())
                doc()->SetModifiedFlag(false);
            PostQuitMessage(0);
        }
    }

    // Waits until the clipboard holds records other than those taken last.
    bool newRecords()
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 8000) {
            std::optional<win::DataObject> data = win::DataObject::FromClipboard();
            std::optional<std::string> stream = data ? data->GetData(VornaRecordFormat(kVornaZone)) : std::nullopt;
            if (data && data->IsDataAvailable(VornaVersionFormat()) && stream && *stream != lastStream_) {
                lastStream_ = *stream;
                return true;
            }
            pause(100);
        }
        return false;
    }

    void show(const std::string& group, const std::string& member, const std::string& file)
    {
        view()->SelectTab(0);
        view()->SelectLeft(positionOf(view()->LeftNames(), group));
        view()->SelectRight(positionOf(view()->RightNames(), member));
        window_.updateCommandUI();
        pause(300);
        window_.grab().save(QString::fromStdString(folder_ + "/" + file));
    }

    std::string groupOf(const std::string& name) const
    {
        std::string group;
        for (tMiroskDatabaseRecord* r : doc()->Database()->Zones())
            if (Utf16ToUtf8(r->Name()) == name)
                group = Utf16ToUtf8(static_cast<tZoneRecord*>(r)->ZoneGroup()->Name());
        return group;
    }

    std::string run(const std::string& command, const std::string& rest)
    {
        if (!frame() || !view() || !doc())
            return "no window";
        const std::int32_t before = doc()->Database()->Count();
        auto counted = [&](const std::string& what) {
            return what + " " + std::to_string(doc()->Database()->Count() - before);
        };
        if (command == "paste" || command == "clash") {
            if (!newRecords())
                return command + ": nothing on the clipboard";
            view()->SelectTab(0);
            // A clash asks for new names: the picture, then the pasted record is named <name>.
            int failures = 0;
            if (command == "clash")
                shootModal(folder_ + "/two-editors-clash-dialog.png", failures, [this, rest](QWidget& w) {
                    const QList<QLineEdit*> edits = w.findChildren<QLineEdit*>();
                    if (edits.size() < 2)
                        return false;
                    // Typed in, as the user would.
                    const QString names[2] = {QString::fromStdString(rest), QStringLiteral("QUAYWALA")};
                    for (int i = 0; i < 2; ++i) {
                        edits[i]->setText(names[i]);
                        emit edits[i]->textEdited(names[i]);
                    }
                    // Whatever the OK button brings up instead of closing is pictured and closed.
                    QTimer::singleShot(500, [this] {
                        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                            d->grab().save(QString::fromStdString(folder_ + "/two-editors-clash-refused.png"));
                            d->reject();
                        }
                    });
                    for (QPushButton* b : w.findChildren<QPushButton*>())
                        if (b->text().remove('&') == QStringLiteral("OK")) {
                            b->click();
                            return true;
                        }
                    return false;
                });
            frame()->SendMessage(WM_COMMAND, 57637, 0);
            show(groupOf(rest), rest, "two-editors-" + command + ".png");
            return counted(command + (failures ? " (no dialog)" : "") + ": added");
        }
        if (command == "drop") {
            const std::size_t bar = rest.find('|');
            const std::string group = rest.substr(0, bar), name = rest.substr(bar + 1);
            if (!newRecords())
                return "drop: nothing on the clipboard";
            std::optional<win::DataObject> data = win::DataObject::FromClipboard();
            view()->SelectTab(0);
            const DWORD effect =
                win::deliverDrop(view()->m_hWnd, *data, leftItem(positionOf(view()->LeftNames(), group)), 0,
                                 DROPEFFECT_COPY);
            show(groupOf(name), name, "two-editors-drop-on-group.png");
            return counted(std::string("dropped (effect ") + std::to_string(effect) + ") in " + groupOf(name) + ":");
        }
        if (command == "version") {
            if (!newRecords())
                return "version: nothing on the clipboard";
            doc()->Database()->SetUpgradeLevel(static_cast<std::int16_t>(doc()->Database()->UpgradeLevel() + 1));
            view()->SelectTab(0);
            window_.updateCommandUI();
            const bool offered = window_.action(57637) && window_.action(57637)->isEnabled();
            frame()->SendMessage(WM_COMMAND, 57637, 0);
            // The Edit menu with Paste greyed, over the window.
            QMenu* edit = nullptr;
            for (QAction* a : window_.menuBar()->actions())
                if (a->text().remove('&') == QStringLiteral("Edit"))
                    edit = a->menu();
            QImage picture = window_.grab().toImage();
            if (edit) {
                const QRect item = window_.menuBar()->actionGeometry(edit->menuAction());
                edit->popup(window_.mapToGlobal(item.bottomLeft()));
                pause(300);
                QPainter painter(&picture);
                painter.drawPixmap(window_.mapFromGlobal(edit->pos()), edit->grab());
                edit->hide();
            }
            picture.save(QString::fromStdString(folder_ + "/two-editors-other-version.png"));
            return counted(std::string("paste offered ") + (offered ? "yes" : "no") + ", added");
        }
        if (command == "save")
            return doc()->OnSaveDocument(rest) ? "saved" : "not saved";
        if (command == "quit")
            return "bye";
        return "unknown command " + command;
    }

    CVornaApp& app_;
    uiqt::FrameWindow& window_;
    std::string folder_;
    QSocketNotifier* notifier_ = nullptr;
    std::string lastStream_;
};

int runSecondEditor(int argc, char** argv, const std::string& seedFile, const std::string& folder)
{
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "uiqt_vorna_paste_shots_editor";
    const std::string seed = prepareHome(home, seedFile);
    const std::string file = (home / "editor.csd").string();
    std::filesystem::copy_file(seed, file);
    win::RegKey share;
    share.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share");
    share.writeString("SystemDatabaseFile", seed);
    CVornaApp app;
    const char* args[] = {"vorna95", file.c_str()};
    app.SetCommandLine(2, args);
    app.SetProgramPath(argv[0]);
    if (!app.InitInstance())
        return 1;
    std::unique_ptr<SecondEditor> editor;
    const int code = uiqt::runFrameProgram(
        argc, argv, "Selvaran", [&]() -> CFrameWnd* { return app.StartInteractive(); }, [&] { editor.reset(); },
        900, 520, [&](uiqt::FrameWindow& window) { editor = std::make_unique<SecondEditor>(app, window, folder); });
    app.ExitInstance();
    return code;
}

// ---- the first editor --------------------------------------------------------------------------

// The second editor as a process, talked to a line at a time while this program's loop runs (so that
// it serves the clipboard the second editor reads).
class EditorProcess {
public:
    bool Start(const char* program, const std::string& seed, const std::string& folder)
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QString::fromUtf8(program), {QStringLiteral("--editor"), QString::fromStdString(seed),
                                                     QString::fromStdString(folder)});
        return process_.waitForStarted(5000) && Answer() == "ready";
    }
    std::string Ask(const std::string& line)
    {
        process_.write((line + "\n").c_str());
        return Answer();
    }
    std::string Answer()
    {
        QElapsedTimer timer;
        timer.start();
        while (!process_.canReadLine() && timer.elapsed() < 20000 && process_.state() == QProcess::Running)
            pause(50);
        return process_.canReadLine() ? process_.readLine().trimmed().toStdString() : std::string("(no answer)");
    }
    void Finish()
    {
        Ask("quit");
        process_.closeWriteChannel();
        QElapsedTimer timer;
        timer.start();
        while (process_.state() != QProcess::NotRunning && timer.elapsed() < 10000)
            pause(50);
        if (process_.state() != QProcess::NotRunning)
            process_.kill();
    }

private:
    QProcess process_;
};

}  // namespace vorna_paste_shots

int main(int argc, char** argv)
{
    using namespace vorna_paste_shots;
    if (argc == 4 && std::string(argv[1]) == "--editor")
        return runSecondEditor(argc, argv, argv[2], argv[3]);
    if (argc != 3) {
        std::fprintf(stderr, "usage: uiqt_vorna_paste_shots <seed database> <folder>\n");
        return 2;
    }
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "uiqt_vorna_paste_shots";
    const std::string seed = prepareHome(home, argv[1]);
    const std::string folder = argv[2];
    std::filesystem::create_directories(folder);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Selvaran"));
    uiqt::installFrontEnd();
    int code = 1;
    {
        win::RegKey share;
        share.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share");
        share.writeString("SystemDatabaseFile", seed);
        csdb::RegisterComponentClasses();
        CVornaApp::LoadResources();
        if (!CUiResources::LoadLibrary("vorna95/Vorna95")) {
            std::fprintf(stderr, "cannot load the editor's windows\n");
            return 1;
        }
        auto* source = new CVornaDoc2(true);
        auto* target = new CVornaDoc2(true);
        source->AddRef();
        target->AddRef();
        if (source->OnNewDocument() && target->OnNewDocument()) {
            tMiroskDatabaseRecord* zone = userZone(source, u"Harbour Works", "HARBOUR", 1.0);
            userZone(target, u"Harbour Works", "HARBOUR", 2.0);
            target->SetPasteClash([target](tMiroskDatabaseRecord& pasted, const tMiroskDatabaseRecord& existing) {
                return AskPasteNameConflict(target, pasted, existing);
            });
            const std::string file = folder + "/paste-name-conflict.png";
            QTimer::singleShot(250, [&] {
                if (QWidget* w = uiqt::QtFrontEnd::ActiveDialog()) {
                    if (w->grab().save(QString::fromStdString(file)))
                        code = 0;
                    static_cast<QDialog*>(w)->reject();
                } else {
                    std::fprintf(stderr, "no dialog for %s\n", file.c_str());
                }
            });
            // The dialog is cancelled once pictured: the message that follows is answered unseen.
            CDefaultPrompter quiet;
            CPrompterScope scope(quiet);
            if (source->CopyRecords({source->ObjectOf(zone)}))
                target->PasteRecords();
            else
                std::fprintf(stderr, "cannot copy\n");
        }
        int failures = 0;
        if (code == 0) {
            // 162: a coordinate system without datum transformation is left out of "CSIB".
            auto* bare = static_cast<tZoneRecord*>(userZone(source, u"Bare Pier", "BAREPIER", 3.0));
            bare->DatumReference() = RecordReference();
            shootModal(folder + "/csib-without-datum-162.png", failures);
            source->CopyRecords({source->ObjectOf(bare)});
            // 286: a changed copy of a group's seven parameter transformation dropped on that group.
            CVornaDatumGroupRecord* group = nullptr;
            for (CVornaDatumGroupRecord* g : target->m_datumGroups)
                if (!group && !g->m_members.empty() && g->m_members.front()->m_nKind == kVornaSevenParameter)
                    group = g;
            tMiroskDatabaseRecord* member = group ? group->m_members.front()->m_pRecord : nullptr;
            tMiroskDatabaseRecord* same = nullptr;
            for (tMiroskDatabaseRecord* r : source->Database()->DatumTransformations())
                if (member && r->Key() == member->Key())
                    same = r;
            if (same) {
                auto* changed = static_cast<tSevenParameterRecord*>(same->Clone());
                changed->Name(u"Harbour Survey 1998");
                changed->ExportName("HARB98");
                changed->Rotation(tVector3{1e-6, 0.0, 0.0});
                CVornaRecord* record = source->RegisterRecord(changed);
                if (source->CopyRecords({record})) {
                    std::optional<win::DataObject> data = win::DataObject::FromClipboard();
                    shootModal(folder + "/paste-into-group-286.png", failures);
                    auto bytes = [&](UINT format) {
                        const std::string b = data->GetData(format).value_or(std::string());
                        return std::vector<std::uint8_t>(b.begin(), b.end());
                    };
                    target->PasteRecordDataInto(VornaRecordFormat(kVornaDatum), bytes(VornaVersionFormat()),
                                                bytes(VornaRecordFormat(kVornaDatum)), group);
                }
            } else {
                ++failures;
            }

            // Two editors: this program copies, the second editor pastes from the system clipboard.
            EditorProcess editor;
            if (!editor.Start(argv[0], argv[1], folder)) {
                std::fprintf(stderr, "the second editor did not start\n");
                ++failures;
            } else {
                auto copy = [&](const char16_t* name, const char* exportName, double south) {
                    source->CopyRecords({source->ObjectOf(userZone(source, name, exportName, south))});
                    pause(800);  // the clipboard bridge offers it to the system clipboard
                };
                copy(u"Quay Wall", "QUAYWALL", 20.0);
                std::printf("new coordinate system: %s\n", editor.Ask("paste Quay Wall").c_str());
                const std::string saved = (home / "second-editor.csd").string();
                std::printf("save: %s\n", editor.Ask("save " + saved).c_str());
                const std::set<std::string> before = recordRows(seed), after = recordRows(saved);
                std::vector<std::string> gained, lost;
                std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(gained));
                std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(lost));
                std::printf("sqlite3: %zu rows before, %zu after, gained:", before.size(), after.size());
                for (const std::string& row : gained)
                    std::printf(" %s", row.c_str());
                std::printf(" lost: %zu\n", lost.size());
                if (gained.size() != 1 || !lost.empty())
                    ++failures;
                copy(u"Quay Wall", "QUAYWALL", 30.0);
                std::printf("clash: %s\n", editor.Ask("clash Quay Wall (copy A)").c_str());
                copy(u"Slipway", "SLIPWAY", 40.0);
                std::printf("drop on a group: %s\n", editor.Ask("drop Europe|Slipway").c_str());
                copy(u"Dock Gate", "DOCKGATE", 50.0);
                std::printf("other data version: %s\n", editor.Ask("version Dock Gate").c_str());
                editor.Finish();
            }
        }
        if (failures)
            code = 1;
        source->Release();
        target->Release();
    }
    uiqt::uninstallFrontEnd();
    return code;
}

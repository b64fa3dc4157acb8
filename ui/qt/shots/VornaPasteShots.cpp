// A picture of the coordinate system editor's paste name conflict dialog: a user coordinate
// system copied from one document is pasted into another that has one of the same names.
//   uiqt_vorna_paste_shots <seed database> <folder for the pictures>
// Run it under a virtual screen (xvfb-run). The settings go to a temporary folder.
#include "components/csdb/CsdInterfaces.h"
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/editor/CVornaApp.h"
#include "coordsys/editor/CVornaDoc2.h"
#include "coordsys/editor/NameDialogs.h"
#include "coordsys/records/tZoneRecord.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Registry.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace vorna_paste_shots {

tMiroskDatabaseRecord* userZone(CVornaDoc2* doc, const char16_t* name, const char* exportName, double south)
{
    tMiroskDatabaseRecord* model = doc->m_zoneGroups.front()->m_members.front()->m_pRecord;
    auto* copy = dynamic_cast<tZoneRecord*>(model->Clone());
    copy->Name(name);
    copy->ExportName(exportName);
    copy->HasWorkingArea(1);
    copy->SetArea(south, south + 1.0, 10.0, 11.0);
    return doc->RegisterRecord(copy)->m_pRecord;
}

}  // namespace vorna_paste_shots

int main(int argc, char** argv)
{
    using namespace vorna_paste_shots;
    if (argc != 3) {
        std::fprintf(stderr, "usage: uiqt_vorna_paste_shots <seed database> <folder>\n");
        return 2;
    }
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "uiqt_vorna_paste_shots";
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    setenv("CORVANE_HOME", home.c_str(), 1);
    const std::string folder = argv[2];
    std::filesystem::create_directories(folder);
    const std::string seed = (home / "system.csd").string();
    std::filesystem::copy_file(argv[1], seed);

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
        source->Release();
        target->Release();
    }
    uiqt::uninstallFrontEnd();
    return code;
}

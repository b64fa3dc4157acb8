// The property window of a selected point as the front end shows it: the survey record sheet with
// the point's summary inset and the goto button column beside it (summary pressed; flags,
// observations; the optional buttons closed up). The insets are stand-ins that name their record.
//   uiqt_pointsheetshot [--hold ms] <file.png>
// Run it under a virtual screen (xvfb-run); the screen is grabbed.
#include "framework/app/tPanel.h"
#include "framework/app/tFlagStore.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tSubSystem.h"
#include "engine/db/KodrinClient.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "survey/panels/tSurveyDataInset.h"
#include "survey/panels/tSurveyDataInsetSheet.h"
#include "testing/RecomputeTestProject.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace pointsheetshot {

constexpr UINT kInset = 9501;

// A run-time class record per survey inset name, so that the goto buttons find the stand-ins.
CRuntimeClass* ClassNamed(const std::string& name)
{
    // Map nodes do not move, so the record's pointer to its key's characters stays valid. Repeated
    // calls with one name return the same record, which comparing classes by address needs.
    static std::map<std::string, std::unique_ptr<CRuntimeClass>> classes;
    auto it = classes.try_emplace(name).first;
    if (!it->second)
        it->second = std::make_unique<CRuntimeClass>(CRuntimeClass{it->first.c_str(), 0, 0xFFFF, nullptr, RUNTIME_CLASS(tSurveyDataInset)});
    return it->second.get();
}

// Shows its class and record in its one static text.
class StandIn : public tSurveyDataInset {
public:
    StandIn(std::string name, const tSurveyInsetArgs& args, const char* caption)
        : tSurveyDataInset(kInset, args.handle), name_(std::move(name))
    {
        Caption(tString(caption));
    }
    // Answers by the instance's name, not by its C++ type.
    CRuntimeClass* GetRuntimeClass() const override { return ClassNamed(name_); }
    BOOL OnInitDialog() override
    {
        // The base call comes first, before the label is looked up and filled.
        tSurveyDataInset::OnInitDialog();
        // For record 17 of the summary inset the label reads "tPointSummaryInset" and, below it,
        // "record 17".
        const std::string text = name_ + "\nrecord " + std::to_string(RecordHandle().recordID);
        if (CWnd* label = GetDlgItem(9502)) label->SetWindowText(text.c_str());
        return TRUE;
    }

private:
    std::string name_;
};

// Makes the survey sheet of one record, as the survey subsystem does.
class SheetMaker : public tSubSystem {
public:
    SheetMaker() : tSubSystem(nullptr, nullptr) {}
    void AddPropertyPanels(tPropertyPanelSheet* sheet) override
    {
        // The size test comes first, so an empty selection never reaches Records()[0]. Several
        // selected records get no sheet from here.
        if (sheet->Records().size() == 1 && tSurveyDataInsetSheet::Serves(sheet->Records()[0].TableType()))
            sheet->AddPanel(new tSurveyDataInsetSheet(sheet->Records()[0]));
    }
    void AddPropertyPanelInsets(tInsetSheet* sheet) override
    {
        // The class check is what makes the static cast valid; other inset sheets are left alone.
        if (sheet->IsKindOf(RUNTIME_CLASS(tSurveyInsetSheet))) static_cast<tSurveyInsetSheet*>(sheet)->AddInsets();
    }
};

int Shot(const char* file, int hold)
{
    std::string error;
    const tStringTable* strings = tResourceModules::LoadLibrary("mossel/MosselRes", &error);
    // AddText is reached only if both libraries loaded. It adds the template that StandIn is built
    // on: its ids 9501 and 9502 must match kInset and the label looked up in OnInitDialog.
    if (!CUiResources::LoadLibrary("mossel/Mossel", &error) || !strings ||
        !CUiResources::AddText("dialog 9501 0 0 150 160 \"Inset\" child\n  static 9502 6 6 140 40 \"\"\nend\n", "shot.ui", &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    tResourceModules::SetResourceHandle(strings);
    for (const char* name : {"tPointSummaryInset", "tPointObsInset", "tTerrestrialSetupInset", "tWarningFlagInset"})
        tSurveyInsetCreators::Register(name, [name](const tSurveyInsetArgs& args) -> tSurveyInset* {
            return new StandIn(name, args, name);
        });

    RecomputeTestProject project;
    const long point = project.AddPoint("1001");
    for (int i = 0; i < 2; ++i) {
        tPointObsTbl o{};
        // Ties the observation to the point added above.
        o.PointID = static_cast<std::int32_t>(point);
        o.Time = 1e308;
        tAccessTable(ttPointObs).Append(&o);
    }
    tFlagStore::SetFlag(tRecordHandle(ttPoint, point), tFlag(tString("Check the antenna height"), 1));
    SheetMaker maker;

    tPropertyDialogFrame::Show(true);
    tSelectionSet selection;
    selection.Append(tRecordHandle(ttPoint, point).viewID, point);
    KodrinClient::InternalClient()->TheSelectionSet(selection, 0);
    CWnd* frame = tPropertyDialogFrame::Self();
    // Tested from left to right, so Panels() is not followed when null. Exactly one sheet is
    // required because Sheet(0) is cast below.
    if (!frame || !tPropertyDialogFrame::Panels() || tPropertyDialogFrame::Panels()->Count() != 1) {
        std::fprintf(stderr, "the point's sheet was not made\n");
        return 1;
    }
    // The cast relies on that one sheet being the one SheetMaker added.
    auto* sheet = static_cast<tSurveyDataInsetSheet*>(tPropertyDialogFrame::Panels()->Sheet(0));
    std::printf("insets: %d, summary pressed: %d\n", sheet->PanelCount(), sheet->GotoPanel().Button(0).PressedLook());
    // Moves the visible windows to the corner of the screen, where the 520 by 520 grab is taken.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible()) top->move(0, 0);

    int code = 0;
    QTimer::singleShot(hold, [&] {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen || !screen->grabWindow(0, 0, 0, 520, 520).save(QString::fromUtf8(file))) {
            std::fprintf(stderr, "cannot write %s\n", file);
            code = 1;
        }
        QApplication::quit();
    });
    QApplication::exec();
    tPropertyDialogFrame::Destroy();
    tSurveyInsetCreators::Reset();
    return code;
}

} // namespace pointsheetshot

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    uiqt::installFrontEnd();
    int hold = 400;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else
            file = argv[i];
    }
    // Stays 2 for a call without a file name; Shot returns 0 or 1.
    int code = 2;
    if (file)
        code = pointsheetshot::Shot(file, hold);
    else
        std::fprintf(stderr, "usage: uiqt_pointsheetshot [--hold ms] <file.png>\n");
    // Shot has returned by now, so its project and window are gone before the front end is.
    uiqt::uninstallFrontEnd();
    return code;
}

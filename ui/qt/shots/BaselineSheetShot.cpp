// The property window of a selected GPS baseline as the front end shows it: the survey record
// sheet with the baseline's insets and the goto column. "inset" shows the vector inset with its
// solution list dropped down and the tip of the chosen solution beside it; "statistics" shows the
// processing statistics inset.
//   uiqt_baselineshot [--hold ms] inset|statistics <file.png>
// Run it under a virtual screen (xvfb-run); the screen is grabbed.
#include "framework/app/tAntennaConverters.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tPanel.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tSubSystem.h"
#include "engine/db/KodrinClient.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "survey/panels/tBaselineInsets.h"
#include "survey/panels/tBaselineStatisticsInsets.h"
#include "survey/panels/tSurveyDataInsetSheet.h"
#include "survey/shell/tSurveySeams.h"
#include "testing/RecomputeTestProject.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace baselineshot {

// Makes the survey sheet of one record, as the survey subsystem does.
class SheetMaker : public tSubSystem {
public:
    SheetMaker() : tSubSystem(nullptr, nullptr) {}
    void AddPropertyPanels(tPropertyPanelSheet* sheet) override
    {
        if (sheet->Records().size() == 1 && tSurveyDataInsetSheet::Serves(sheet->Records()[0].TableType()))
            sheet->AddPanel(new tSurveyDataInsetSheet(sheet->Records()[0]));
    }
    void AddPropertyPanelInsets(tInsetSheet* sheet) override
    {
        if (sheet->IsKindOf(RUNTIME_CLASS(tSurveyInsetSheet))) static_cast<tSurveyInsetSheet*>(sheet)->AddInsets();
    }
};

long AddSolution(double ratio, double refVar, double rms)
{
    tSolutionTbl s{};
    s.SolutionType = 4;
    s.SolutionFrequency = 1;
    s.Ratio = ratio;
    s.ReferenceVariance = refVar;
    s.RMS = rms;
    s.StartTime = s.StopTime = 1e308;
    return tAccessTable(ttSolution).Append(&s);
}

long AddVector(long pair, long solution, double x, double y, double z)
{
    tVectorTbl v{};
    v.PointObsPairID = static_cast<std::int32_t>(pair);
    v.SolutionID = static_cast<std::int32_t>(solution);
    v.StartTime = v.StopTime = 1e308;
    v.ProcessorType = 1;
    v.SolutionQuality = 0;
    v.DeltaX = x;
    v.DeltaY = y;
    v.DeltaZ = z;
    v.DeltaNorth = v.DeltaEast = v.DeltaUp = 1e308;
    v.HorizontalPrecision = 0.0042;
    v.VerticalPrecision = 0.0107;
    return tAccessTable(ttVector).Append(&v);
}

int Shot(const std::string& mode, const char* file, int hold)
{
    std::string error;
    const tStringTable* strings = tResourceModules::LoadLibrary("mossel/MosselRes", &error);
    if (!CUiResources::LoadLibrary("mossel/Mossel", &error) || !strings) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    tResourceModules::SetResourceHandle(strings);
    // The application's and the data engine's texts name the records and solutions in the list.
    for (const char* library : {"brannock/BrannockRes", "kodrin/KodrinRes"})
        if (const tStringTable* more = tResourceModules::LoadLibrary(library, &error)) tResourceModules::AddExtension(more);
    RegisterGPSInsets();

    RecomputeTestProject project;
    tDesktop::Client(KodrinClient::InternalClient());
    RegisterAntennaConverters();
    const long a = project.AddPoint("BASE"), b = project.AddPoint("1007");
    tPointObsTbl o{};
    o.Time = 1e308;
    o.PointID = static_cast<std::int32_t>(a);
    const long obs1 = tAccessTable(ttPointObs).Append(&o);
    o.PointID = static_cast<std::int32_t>(b);
    const long obs2 = tAccessTable(ttPointObs).Append(&o);
    tPointObsPairTbl p{};
    p.PtObsID1 = static_cast<std::int32_t>(obs1);
    p.PtObsID2 = static_cast<std::int32_t>(obs2);
    p.fAdjustmentEnabled = 1;
    const long pair = tAccessTable(ttPointObsPair).Append(&p);
    AddVector(pair, AddSolution(2.1, 4.6, 0.019), 1021.371, -482.904, 733.208);
    const long chosen = AddVector(pair, AddSolution(14.8, 1.3, 0.006), 1021.356, -482.911, 733.215);
    AddVector(pair, AddSolution(6.2, 2.2, 0.011), 1021.362, -482.907, 733.219);
    tAccessTable(ttPointObsPair).Read(pair, &p);
    p.VectorID = static_cast<std::int32_t>(chosen);
    tAccessTable(ttPointObsPair).Update(&p);
    tVectorQualityTbl q{};
    q.VectorID = static_cast<std::int32_t>(chosen);
    q.CovarianceXX = 2.1e-6;
    q.CovarianceXY = -4.0e-7;
    q.CovarianceXZ = 6.3e-7;
    q.CovarianceYY = 1.2e-6;
    q.CovarianceYZ = -2.2e-7;
    q.CovarianceZZ = 3.4e-6;
    q.RMS = 0.006;
    q.QualityValue1 = 1.8;
    q.QualityValue2 = 2.4;
    for (double* v : {&q.QualityValue3, &q.QualityValue4, &q.QualityValue5, &q.QualityValue6, &q.QualityValue7,
                      &q.QualityValue8, &q.SemiMajorAxis, &q.SemiMinorAxis, &q.ErrorEllipseOrientation, &q.QualityValue9})
        *v = 1e308;
    tAccessTable(ttVectorQuality).Append(&q);
    // The raw GPS import's converter stands in with values of a plausible baseline.
    tSurveySeams::Current().convertVector = [](long, bool, tSurveySeams::tVectorResults& r) {
        const double polar[3] = {0.7853981, 1348.224, 2.317}, neu[3] = {953.302, 953.318, 2.317},
                     xyz[3] = {1021.356, -482.911, 733.215};
        for (int i = 0; i < 3; ++i) {
            r.polar[i] = polar[i];
            r.neu[i] = neu[i];
            r.xyz[i] = xyz[i];
        }
    };
    SheetMaker maker;

    tPropertyDialogFrame::Show(true);
    tSelectionSet selection;
    selection.Append(tRecordHandle(ttPointObsPair, pair).viewID, pair);
    KodrinClient::InternalClient()->TheSelectionSet(selection, 0);
    if (!tPropertyDialogFrame::Panels() || tPropertyDialogFrame::Panels()->Count() != 1) {
        std::fprintf(stderr, "the baseline's sheet was not made\n");
        return 1;
    }
    auto* sheet = static_cast<tSurveyDataInsetSheet*>(tPropertyDialogFrame::Panels()->Sheet(0));
    const char* wanted = mode == "inset" ? "tBaselineInset" : "tBaselineObservationStatisticsInset";
    int index = -1;
    for (int i = 0; i < sheet->PanelCount(); ++i)
        if (std::strcmp(sheet->Panel(i)->GetRuntimeClass()->m_lpszClassName, wanted) == 0) index = i;
    if (index < 0) {
        std::fprintf(stderr, "no %s in the sheet\n", wanted);
        return 1;
    }
    sheet->ShowPanel(static_cast<unsigned>(index));
    std::printf("insets: %d, shown: %s\n", sheet->PanelCount(), wanted);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible()) top->move(0, 0);

    auto* inset = dynamic_cast<tBaselineInset*>(sheet->Panel(index));
    int code = 0;
    QTimer::singleShot(hold / 2, [&] {
        if (!inset) return;
        // The solution list dropped down, the tip of its chosen solution beside the list.
        for (QWidget* top : QApplication::topLevelWidgets())
            for (QComboBox* combo : top->findChildren<QComboBox*>()) {
                if (!combo->isVisible() || combo->count() != inset->Solutions().GetCount()) continue;
                combo->showPopup();
                const int at = inset->Solutions().GetCurSel();
                QAbstractItemView* view = combo->view();
                const QRect item = view->visualRect(view->model()->index(at, 0));
                const QPoint where = view->viewport()->mapToGlobal(item.bottomLeft() + QPoint(24, 4));
                const tString tip = inset->Solutions().TipText(at);
                std::printf("list: %d items, chosen %d \"%s\", tip \"%s\"\n", combo->count(), at,
                            inset->Solutions().GetLBText(at).GetString(), tip.GetString());
                // The tip shows once the list is open.
                QTimer::singleShot(hold / 4, [where, tip, view] { QToolTip::showText(where, QString::fromUtf8(tip.GetString()), view); });
                return;
            }
    });
    QTimer::singleShot(hold, [&] {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen || !screen->grabWindow(0, 0, 0, 560, 520).save(QString::fromUtf8(file))) {
            std::fprintf(stderr, "cannot write %s\n", file);
            code = 1;
        }
        QApplication::quit();
    });
    QApplication::exec();
    tPropertyDialogFrame::Destroy();
    tSurveyInsetCreators::Reset();
    tSurveySeams::Reset();
    tDesktop::Client(nullptr);
    return code;
}

} // namespace baselineshot

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    uiqt::installFrontEnd();
    int hold = 800;
    const char* mode = nullptr;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else if (!mode)
            mode = argv[i];
        else
            file = argv[i];
    }
    int code = 2;
    if (mode && file && (!std::strcmp(mode, "inset") || !std::strcmp(mode, "statistics")))
        code = baselineshot::Shot(mode, file, hold);
    else
        std::fprintf(stderr, "usage: uiqt_baselineshot [--hold ms] inset|statistics <file.png>\n");
    uiqt::uninstallFrontEnd();
    return code;
}

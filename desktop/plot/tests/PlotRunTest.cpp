// The plot run end to end: a project from the template, a drawing on two layers (one hidden in the
// plan view's port), plotted to the PDF printer with the test planform. The PDF is read back with
// poppler's tools and its page compared with a golden picture.
#include "framework/app/tProgressBar.h"
#include "framework/plan/tPlanOverlays.h"
#include "framework/plan/tPlanView.h"
#include "desktop/shell/tMainFrame.h"
#include "desktop/shell/tStatusBar.h"
#include "desktop/plot/tPlotCommands.h"
#include "desktop/plot/tPlotSettings.h"
#include "desktop/project/tDocumentCommands.h"
#include "desktop/shell/tests/ShellTestSupport.h"
#include "engine/base/tOSDirectory.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "platform/gdi/Metafile.h"
#include "platform/mfc/Chooser.h"
#include "platform/win/Printers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <filesystem>
#include <regex>
#include <string>

namespace plot_run_test {

namespace fs = std::filesystem;
using shell_test::MakeProject;
using shell_test::Shell;

std::string Command(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

// The mean brightness (0 black to 1 white) of a square of the page picture around a sheet point
// (millimetres), the picture having `dpi` dots per inch.
double Brightness(const std::string& png, double xMm, double yMm, int dpi, int half = 4)
{
    const int x = static_cast<int>(xMm * dpi / 25.4) - half, y = static_cast<int>(yMm * dpi / 25.4) - half;
    const std::string out = Command("convert '" + png + "' -crop " + std::to_string(2 * half) + "x" + std::to_string(2 * half) +
                                "+" + std::to_string(x) + "+" + std::to_string(y) + " -colorspace gray -format '%[fx:mean]' info:");
    return out.empty() ? -1 : std::stod(out);
}

// A small picture for the planform's include: a filled ellipse and a frame.
void WriteLogo(const std::string& path)
{
    const RECT frame{0, 0, 4000, 3000};  // 40 by 30 mm
    HDC hdc = CreateEnhMetaFile(nullptr, path.c_str(), &frame, "Logo");
    ASSERT_NE(hdc, nullptr);
    CDC* dc = CDC::FromHandle(hdc);
    CBrush grey(RGB(90, 90, 90));
    CBrush* old = dc->SelectObject(&grey);
    dc->Ellipse(10, 10, 140, 100);
    dc->SelectObject(old);
    DeleteEnhMetaFile(CloseEnhMetaFile(hdc));
}

class PlotRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(shell.Start());
        // A home of the test's own: the planforms and the logo go to its System folder, which
        // the tests running beside this one must not share.
        tOSDirectory::Initialise((shell.dir.path() + "/brannock").c_str());
        project = shell.dir.file("Site");
        MakeProject(project);
        ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
        system = tOSDirectory::System().GetString();
        fs::create_directories(system);
        fs::copy_file(std::string(SUITE_TEST_DATA) + "/test.frm", system + "/test.frm", fs::copy_options::overwrite_existing);
        WriteLogo(system + "/logo.emf");
        output = shell.dir.file("plot.pdf");
        ASSERT_TRUE(win::AddPrinter({"Plotter", "PDF", output, "A4", 300}));
        tPlotPrinter::Reset();
        tProjCfg::Put("Plotting", "Planform", "test.frm");
        tProjCfg::Put("Plotting", "Scale", 1000.0);
        tProjCfg::Put("Plotting", "Rotation", 0.0);
        tProjCfg::Put("Plotting", "OriginX", 0.0);
        tProjCfg::Put("Plotting", "OriginY", 0.0);

        // The drawing: world metres are paper millimetres from the plan origin at 1:1000.
        shown.SetNameText("Shown");
        hidden.SetNameText("Hidden");
        hidden.SetPortVisibility(false, view.PortBit());  // hidden in the plan view's port
        other.SetModel(&model);  // a second view onto the plan, which shows the layer
        model.SetLayer(1, &shown);
        model.SetLayer(2, &hidden);
        AddPoint(1, 50, 50);          // sheet (60, 237): printed
        AddPoint(1, 95, 160);         // sheet (105, 127): in the clip's hole
        AddPoint(1, -3, 100);         // sheet (7, 187): outside the clip
        AddPoint(2, 150, 100);        // hidden layer
        AddLine(1, 20, 30, 180, 30);  // sheet y 257: printed
        AddLine(2, 20, 70, 180, 70);  // sheet y 217: hidden layer
        view.SetModel(&model);
        tDataView::SetActiveView(&view);
    }
    void TearDown() override
    {
        tDataView::SetActiveView(nullptr);
        win::DeletePrinter("Plotter");
        tPlotPrinter::Reset();
    }
    void AddPoint(int layer, double x, double y)
    {
        tQuastelEntity e;
        e.kind = tQuastelEntity::Point;
        e.layer = layer;
        e.colour = 0;
        e.coords = {{x, y}};
        model.AddEntity(e);
    }
    void AddLine(int layer, double x1, double y1, double x2, double y2)
    {
        tQuastelEntity e;
        e.kind = tQuastelEntity::Line;
        e.layer = layer;
        e.colour = 0;
        e.coords = {{x1, y1}, {x2, y2}};
        model.AddEntity(e);
    }
    std::string Rasterise(int dpi)
    {
        const std::string base = shell.dir.file("page" + std::to_string(dpi));
        Command("pdftoppm -r " + std::to_string(dpi) + " -singlefile -png '" + output + "' '" + base + "'");
        return base + ".png";
    }

    Shell shell;
    std::string project, system, output;
    tDorxQuastelDrawing model;
    tMapLayer shown{&model, 1};
    tMapLayer hidden{&model, 2};
    tArtistView view, other;
};

TEST_F(PlotRunTest, PlotsThePlanInsideThePlanform)
{
    InstallPlotCommands();
    CScriptedChooser chooser;
    CChooserScope scope(chooser);
    CPrintChoice print;
    print.printerName = "Plotter";
    chooser.AnswerPrint(print);  // the default printer, asked without showing a dialog
    chooser.AnswerPrint(print);  // the print dialog
    ASSERT_TRUE(tDocumentDialogs::Current().plot);
    // A text on the status line while the plan is drawn goes with the plot.
    shell.Frame()->StatusBar()->SetPaneText(0, "Drawing the plan");
    tDocumentDialogs::Current().plot();
    tDocumentDialogs::Reset();
    ASSERT_TRUE(fs::exists(output)) << shell.prompter.Prompts().size();
    EXPECT_EQ(std::string(shell.Frame()->StatusBar()->GetPaneText(0).GetString()),
              std::string(shell.Frame()->StatusBar()->IdleMessage().GetString()));

    const std::string info = Command("pdfinfo '" + output + "'");
    EXPECT_NE(info.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\n"))) << info;
    const std::string text = Command("pdftotext -layout '" + output + "' -");
    // The scale as the display settings format scales, in the label and above the scale bar.
    EXPECT_TRUE(std::regex_search(text, std::regex("Scale 1(\\.0+)?:1000(\\.0+)?\\b"))) << text;
    EXPECT_NE(text.find("Test Planform"), std::string::npos) << text;
    EXPECT_NE(text.find("Meters"), std::string::npos) << text;
    // The bar's total length as the display length converter writes it, in the display units.
    EXPECT_TRUE(std::regex_search(text, std::regex("\\b0 +100 m\\b"))) << text;

    const int dpi = 100;
    const std::string page = Rasterise(dpi);
    // Printed: the point, the line, the frame, the logo.
    EXPECT_LT(Brightness(page, 60, 237, dpi, 2), 0.95);
    EXPECT_LT(Brightness(page, 100, 257, dpi, 2), 0.8);
    EXPECT_LT(Brightness(page, 5, 150, dpi, 2), 0.8);
    EXPECT_LT(Brightness(page, 170, 255, dpi, 3), 0.8);
    // Absent: the hidden layer, the point in the hole and the one outside the clip.
    EXPECT_GT(Brightness(page, 160, 187, dpi, 3), 0.99);
    EXPECT_GT(Brightness(page, 100, 217, dpi, 3), 0.99);
    EXPECT_GT(Brightness(page, 105, 127, dpi, 3), 0.99);
    EXPECT_GT(Brightness(page, 7, 187, dpi, 2), 0.99);

    // The whole page against the golden picture.
    const std::string golden = std::string(SUITE_TEST_DATA) + "/plot-golden.png";
    if (std::getenv("PLOT_GOLDEN_UPDATE")) fs::copy_file(page, golden, fs::copy_options::overwrite_existing);
    const std::string differing =
        Command("compare -metric AE -fuzz 25% '" + page + "' '" + golden + "' null: 2>&1");
    ASSERT_FALSE(differing.empty());
    EXPECT_LT(std::stod(differing), 200) << "pixels that differ from the golden page";

    // The print dialog was asked with the plot's flags; the printer is kept in the project.
    tString printer;
    ASSERT_TRUE(tProjCfg::Get("Plotting", "Printer", printer));
    EXPECT_EQ(std::string(printer.GetString()), "Plotter");
}

// The plot takes the layer visibility of the plan view it plots: from a view that shows the
// layer the other hides, the layer's line is printed.
TEST_F(PlotRunTest, TheLayersArePlottedAsThePlottedViewShowsThem)
{
    ASSERT_NE(view.PortBit(), other.PortBit());
    tDataView::SetActiveView(&other);
    InstallPlotCommands();
    CScriptedChooser chooser;
    CChooserScope scope(chooser);
    CPrintChoice print;
    print.printerName = "Plotter";
    chooser.AnswerPrint(print);
    chooser.AnswerPrint(print);
    tDocumentDialogs::Current().plot();
    tDocumentDialogs::Reset();
    ASSERT_TRUE(fs::exists(output));
    const int dpi = 100;
    const std::string page = Rasterise(dpi);
    EXPECT_LT(Brightness(page, 100, 217, dpi, 3), 0.99) << "the layer hidden in the first view only";
    EXPECT_LT(Brightness(page, 100, 257, dpi, 2), 0.8);
}

TEST_F(PlotRunTest, BestFitForAProjectWithoutValues)
{
    tProjCfg::Delete("Plotting");
    tAppConfig::Put("General", "MRU Planform", "test.frm");
    view.SetDeviceSize(800, 600);
    view.ZoomToExtent(model.BoundingBox());
    tPlotSettings s;
    ASSERT_TRUE(s.Load(true));
    ASSERT_TRUE(s.IsComplete());
    // Rounded by the table, and the drawing centred in the best fit rectangle.
    const double d = 1 / s.scale;
    EXPECT_TRUE(d == 1000 || d == 1250 || d == 1500 || d == 2000) << d;
    const CoreQuastel::CRectExtent box = model.BoundingBox();
    const CoreQuastel::C2DCoord centre = s.WorldToPaper().Apply2D((box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2);
    EXPECT_NEAR(centre.x, 0.105, 1e-3);
    EXPECT_NEAR(centre.y, 0.1485, 1e-3);

    // An empty drawing has no size: nothing is fitted, the user is told, and nothing can be
    // stored.
    model.Clear();
    const size_t prompts = shell.prompter.Prompts().size();
    tPlotSettings single;
    ASSERT_TRUE(single.Load(true));
    EXPECT_EQ(shell.prompter.Prompts().size(), prompts + 1);
    EXPECT_EQ(single.scale, tPlotSettings::kNull);
    EXPECT_FALSE(single.IsComplete());
    EXPECT_FALSE(single.Save());
}

TEST_F(PlotRunTest, CancelKeepsTheDecorationsAndWhatWasDrawn)
{
    tPlotSettings s;
    ASSERT_TRUE(s.Load(false));
    // Cancel is pressed once the decorations are done and two entities were visited.
    int visited = 0;
    struct Cancelling : tQuastelEntityDrawer {
        int* visited;
        tPlotSettings* settings;
        void BeginPass(const tEntityDrawContext&) override {}
        void Draw(const tQuastelEntity&) override
        {
            if (++*visited == 1) settings->Progress()->PressCancel();
        }
        void EndPass() override {}
    } drawer;
    drawer.visited = &visited;
    drawer.settings = &s;
    model.SetEntityDrawer(&drawer);
    ASSERT_TRUE(s.Plot("Site"));
    model.SetEntityDrawer(nullptr);
    EXPECT_EQ(visited, 1) << "no entity is drawn after cancel";
    const std::string text = Command("pdftotext '" + output + "' -");
    EXPECT_NE(text.find("Test Planform"), std::string::npos) << "the decorations are printed";
}

// The entities draw into a port whose context names the plot (code 3) and carries the context
// of the plan view's own port (none while the view is not drawing).
TEST_F(PlotRunTest, EntitiesDrawIntoThePlotsPortContext)
{
    tPlotSettings s;
    ASSERT_TRUE(s.Load(false));
    struct Recording : tQuastelEntityDrawer {
        std::int32_t code = -1;
        void* pointer = &code;
        void BeginPass(const tEntityDrawContext& c) override
        {
            if (const auto* context = static_cast<const CoreQuastel::tPortContext*>(c.port->Context())) {
                code = context->code;
                pointer = context->pointer;
            }
        }
        void Draw(const tQuastelEntity&) override {}
        void EndPass() override {}
    } drawer;
    model.SetEntityDrawer(&drawer);
    ASSERT_TRUE(s.Plot("Site"));
    model.SetEntityDrawer(nullptr);
    EXPECT_EQ(drawer.code, 3);
    EXPECT_EQ(drawer.pointer, nullptr);
}

TEST_F(PlotRunTest, GridLinesPrintInsideTheClip)
{
    tGridLineModel grid;
    grid.SetOptions(tGridLineModel::ShowLines);
    grid.SetSpacing(50);
    grid.SetColour(0);
    view.SetGridModel(&grid);
    tPlotSettings s;
    ASSERT_TRUE(s.Load(false));
    ASSERT_TRUE(s.Plot("Site"));
    view.SetGridModel(nullptr);
    const int dpi = 100;
    const std::string page = Rasterise(dpi);
    // The line of easting 100 m is at 110 mm across: drawn in the plan window, not in its hole.
    EXPECT_LT(Brightness(page, 110, 60, dpi, 2), 0.97);
    EXPECT_GT(Brightness(page, 110, 125, dpi, 2), 0.99);
    // The line of northing 50 m, 50 mm above the plan origin (237 mm down).
    EXPECT_LT(Brightness(page, 40, 237, dpi, 2), 0.97);
}

// A printer queue of the machine (as the print dialog offers it): the job reaches the print
// system's lp as a PDF of the plot, and a queue that refuses the job is a failed plot.
TEST_F(PlotRunTest, APlotForAPrinterQueueReachesItsQueueAsPDF)
{
    const std::string bin = shell.dir.file("bin");
    fs::create_directories(bin);
    const std::string received = shell.dir.file("queue.pdf"), asked = shell.dir.file("queue.txt");
    std::ofstream(bin + "/lp") << "#!/bin/sh\n[ \"$2\" = Refusing ] && exit 1\necho \"$@\" > '" << asked
                               << "'\neval last=\\${$#}\ncp \"$last\" '" << received << "'\n";
    fs::permissions(bin + "/lp", fs::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    for (const char* queue : {"Office", "Refusing"}) {
        SCOPED_TRACE(queue);
        ASSERT_TRUE(win::AddPrinter({"Plotter", "CUPS", queue, "A4", 300}));
        tPlotPrinter::Reset();
        tPlotSettings s;
        ASSERT_TRUE(s.Load(false));
        const bool office = std::string(queue) == "Office";
        EXPECT_EQ(s.Plot("Site"), office);
        if (office) {
            EXPECT_EQ(Command("cat '" + asked + "'").substr(0, 13), "-d Office -- ");
            output = received;
            const int dpi = 100;
            const std::string page = Rasterise(dpi);
            // The printed point and line.
            EXPECT_LT(Brightness(page, 60, 237, dpi, 2), 0.95);
            EXPECT_LT(Brightness(page, 100, 257, dpi, 2), 0.8);
        } else {
            EXPECT_NE(std::string(shell.prompter.Prompts().back().text).find("Plotter"), std::string::npos);
        }
    }
    setenv("PATH", path.c_str(), 1);
    // The job's own file does not stay behind.
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
        EXPECT_EQ(e.path().filename().string().rfind("print-job-" + std::to_string(::getpid()) + "-", 0), std::string::npos);
}

TEST_F(PlotRunTest, PrinterFaultsAreReported)
{
    // No printer at all.
    win::DeletePrinter("Plotter");
    tPlotPrinter::Reset();
    {
        tPlotSettings s;
        ASSERT_TRUE(s.Load(false));
        const size_t before = shell.prompter.Prompts().size();
        EXPECT_FALSE(s.Plot("Site"));
        ASSERT_EQ(shell.prompter.Prompts().size(), before + 1);
        EXPECT_NE(std::string(shell.prompter.Prompts().back().text).find("no printer"), std::string::npos);
        EXPECT_EQ(s.Progress(), nullptr);
    }
    // A printer whose output cannot be written: the job is aborted and the user told.
    ASSERT_TRUE(win::AddPrinter({"Plotter", "PDF", shell.dir.file("missing/folder/plot.pdf"), "A4", 300}));
    tPlotPrinter::Reset();
    {
        tPlotSettings s;
        ASSERT_TRUE(s.Load(false));
        const size_t before = shell.prompter.Prompts().size();
        EXPECT_FALSE(s.Plot("Site"));
        ASSERT_EQ(shell.prompter.Prompts().size(), before + 1);
        EXPECT_NE(std::string(shell.prompter.Prompts().back().text).find("Plotter"), std::string::npos)
            << shell.prompter.Prompts().back().text;
        EXPECT_FALSE(fs::exists(shell.dir.file("missing/folder/plot.pdf")));
    }
}

}  // namespace plot_run_test

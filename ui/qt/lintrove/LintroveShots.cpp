// Pictures of the feature code library editor with a sample library loaded:
//   lintrove_shots <library.fcl> <folder>
// writes the main window with the library open: its feature code page in each of the four views
// (main-large.png, main-small.png, main-list.png, main-details.png) and the other four pages
// (points.png, lines.png, annotations.png, controls.png); about.png (the About box),
// properties.png (the library properties form filled from the library), new-control-code.png
// (the New Control Code dialog with a code typed and an action chosen), the item dialogs:
// code-general.png, code-point.png, code-line.png (the first feature code's Properties pages),
// code-attributes-<type>.png (its Attributes page with an attribute of each of the seven types),
// new-attribute.png, menu-item.png, point-style.png, line-style.png (the library's first styles),
// annotation-style.png and annotation-points.png, and listing.pdf (the printed listing of its
// feature codes and control codes, on a PDF printer of its own).
// Run it under a virtual screen (xvfb-run).
#include "ui/qt/FrontEnd.h"
#include "ui/qt/VclFormShots.h"
#include "ui/qt/VclForms.h"

#include "feature-editor/model/FeatureCodeMgr.h"
#include "feature-editor/symbols/SymbolMgr.h"
#include "feature-editor/model/AttributeMgr.h"
#include "feature-editor/ui/AnnotationProperties.h"
#include "feature-editor/ui/AppPrinter.h"
#include "feature-editor/ui/AttributeForms.h"
#include "feature-editor/ui/LibraryProperties.h"
#include "feature-editor/ui/Main.h"
#include "feature-editor/ui/NewControlCode.h"
#include "feature-editor/ui/Properties.h"
#include "feature-editor/ui/StyleProperties.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Printers.h"
#include "road/shell/units/LangText.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string g_folder;
int g_failures = 0;

void Shoot(TCustomForm& form, const char* name)
{
    if (!uiqt::shootVclForm(form, g_folder, name)) ++g_failures;
}

// The shown window as it stands, with its frame.
void Grab(TCustomForm& form, const char* name)
{
    uiqt::settleEvents(400);
    QWidget* w = uiqt::vclFormWidget(form);
    if (!w) {
        std::fprintf(stderr, "no window for %s\n", name);
        ++g_failures;
        return;
    }
    const QRect r = w->frameGeometry().adjusted(-8, -8, 8, 8);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    const std::string path = g_folder + "/" + name + ".png";
    if (!shot.save(QString::fromStdString(path))) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        ++g_failures;
        return;
    }
    std::printf("%s\n", path.c_str());
}

void ShootMainWindow(const std::string& library)
{
    TfrmMain window(nullptr, {library});
    window.SetLeft(60);
    window.SetTop(60);
    window.SetBounds(60, 60, 760, 500);
    window.Show();
    window.ShowPage(TLibraryPage::tabFeatureCodes);
    const std::pair<TViewStyle, const char*> views[] = {
        {vsIcon, "main-large"}, {vsSmallIcon, "main-small"}, {vsList, "main-list"}, {vsReport, "main-details"}};
    for (const auto& [style, name] : views) {
        window.SetViewStyle(style);
        Grab(window, name);
    }
    const std::pair<TLibraryPage, const char*> pages[] = {{TLibraryPage::tabPointStyles, "points"},
                                                           {TLibraryPage::tabLineStyles, "lines"},
                                                           {TLibraryPage::tabAnnotationStyles, "annotations"},
                                                           {TLibraryPage::tabControlCodes, "controls"}};
    for (const auto& [page, name] : pages) {
        window.ShowPage(page);
        window.SetViewStyle(page == TLibraryPage::tabLineStyles ? vsIcon : vsReport);
        Grab(window, name);
    }
    window.Hide();
    TfrmAbout about(nullptr);
    Shoot(about, "about");
}

// The item dialogs, filled from the library's first items.
void ShootItemForms(TFeatureCodeLibrary& library)
{
    if (!library.FeatureCodes.empty()) {
        TFeatureCode& code = *library.FeatureCodes.front();
        // One attribute of each type, so that each type page shows.
        for (const TAttributeClass& c : AttributeClasses()) {
            auto a = c.Make(&code.Attributes);
            a->Name = c.TypeName + " value";
            a->Comment = "The " + c.TypeName;
            if (auto* m = dynamic_cast<TMenuAttribute*>(a.get()))
                m->Values = {{"Brick", "B", "1", false}, {"Timber", "T", "2", true}};
            code.Attributes.Items.push_back(std::move(a));
        }
        TfrmProperties form(nullptr);
        form.Load(&code);
        const char* const pages[] = {"code-general", "code-point", "code-line"};
        for (int i = 0; i < 3; ++i) {
            form.pageProperties->SetActivePageIndex(i);
            Shoot(form, pages[i]);
        }
        form.pageProperties->SetActivePage(form.tabAttributes);
        for (int i = 0; i < form.lstAttributes->Count(); ++i) {
            std::vector<bool> selection(static_cast<std::size_t>(form.lstAttributes->Count()), false);
            selection[static_cast<std::size_t>(i)] = true;
            form.lstAttributes->UserSetSelection(selection);
            std::string type = form.lstAttributes->Item(i)->SubItems.at(0);
            for (char& ch : type)
                ch = ch == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            Shoot(form, ("code-attributes-" + type).c_str());
        }
        TfrmNewAttribute attribute(nullptr);
        attribute.Attributes = &code.Attributes;
        attribute.FormShow();
        attribute.txtAttributeName->UserSetText("Height");
        Shoot(attribute, "new-attribute");
    }
    {
        TfrmMenuValueAttribute item(nullptr);
        item.SetCaption(LoadLangString(22247));
        item.SetMenuName("Concrete");
        item.SetUserCode1("C");
        item.SetUserCode2("3");
        item.SetIsDefault(true);
        Shoot(item, "menu-item");
    }
    if (!library.PointStyles.empty()) {
        const TPointStyle& style = *library.PointStyles.front();
        TfrmPointStyleProperties form(nullptr);
        form.SetStyleName(style.Name);
        form.FSymbol = style.Symbol;
        form.FColour = style.Colour;
        form.FRotation = style.Rotation;
        form.FDimensions = style.Dimensions;
        form.FSize = style.Size;
        form.FormShow();
        Shoot(form, "point-style");
    }
    if (!library.LineStyles.empty()) {
        const TLineStyle& style = *library.LineStyles.front();
        TfrmLineStyleProperties form(nullptr);
        form.SetStyleName(style.Name);
        form.FLineType = style.LineType;
        form.FColour = style.Colour;
        form.FDimensions = style.Dimensions;
        form.FLength = style.Length;
        form.FWidth = style.Width;
        form.FormShow();
        Shoot(form, "line-style");
    }
    if (!library.AnnotationStyles.empty()) {
        TfrmAnnotationProperties form(nullptr);
        form.SetLayers(library.Layers);
        form.LoadStyle(library.AnnotationStyles.front().get());
        Shoot(form, "annotation-style");
        form.pageProperties->SetActivePage(form.tabPoints);
        Shoot(form, "annotation-points");
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Feature code library editor"));
    if (argc != 3) {
        std::fprintf(stderr, "usage: lintrove_shots <library.fcl> <folder>\n");
        return 2;
    }
    g_folder = argv[2];
    std::filesystem::create_directories(g_folder);
    // Settings and the printer go to a scratch folder of the pictures' own.
    const std::string home = g_folder + "/settings";
    setenv("CORVANE_HOME", home.c_str(), 1);
    if (!LoadLanguageLibrary("lintrove")) {
        std::fprintf(stderr, "the editor's texts cannot be loaded\n");
        return 1;
    }
    PointSymbols().LoadFromFile(SymbolLibraryPath());
    LineTypes().LoadFromFile(LineTypeLibraryPath());
    Application()->Title = "Tamsel";

    TFeatureCodeLibrary library;
    library.Silent = true;
    if (!library.LoadFromFile(argv[1])) {
        std::fprintf(stderr, "%s\n", library.LastError.c_str());
        return 1;
    }
    uiqt::installVclFrontEnd();
    ShootMainWindow(std::filesystem::absolute(argv[1]).string());
    {
        TfrmLibraryProperties form(nullptr);
        form.FDescription = library.GetDescription();
        form.FCloneData = library.GetCloneData();
        form.FWarnings = library.GetWarning();
        form.FLocation = std::filesystem::absolute(argv[1]).string();
        Shoot(form, "properties");
    }
    {
        TfrmNewControlCode form(nullptr);
        form.FLibrary = &library;
        form.txtCode->UserSetText("JT");
        form.grdControlCodeActions->SetRow(4);
        Shoot(form, "new-control-code");
    }
    ShootItemForms(library);
    win::PrinterInfo printer;
    printer.name = "Listing";
    printer.port = g_folder + "/listing.pdf";
    win::AddPrinter(printer);
    try {
        PrintLibraryListing(library, "Listing");
        std::printf("%s\n", printer.port.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "printing failed: %s\n", e.what());
        ++g_failures;
    }
    uiqt::uninstallVclFrontEnd();
    uiqt::uninstallFrontEnd();
    return g_failures ? 1 : 0;
}

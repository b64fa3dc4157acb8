// Items of the feature code library editor between two programs through the system clipboard:
//   lintrove_clipboard_check <library.fcl>
// starts a second copy of itself that puts the library's first two point styles on the clipboard
// and keeps it, then takes them back here as the editor's paste does (they must arrive whole);
// then the second copy puts a text that is no library source under the feature code format, and
// the paste here must fail with the parser's error. Run it under a virtual screen (xvfb-run):
// the system clipboard of X is what the two copies share. Exit code 0 when both hold.
#include "ui/qt/FrontEnd.h"
#include "ui/qt/VclFormShots.h"

#include "feature-editor/model/FeatureCodeMgr.h"
#include "feature-editor/symbols/SymbolMgr.h"
#include "feature-editor/ui/FeatureCodeClipboard.h"
#include "road/shell/units/LangText.h"

#include <QtCore/QSocketNotifier>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The second copy: puts what it is told on the clipboard, answers "ready" and keeps the
// clipboard until its standard input says the next thing or closes.
int Serve(const std::string& libraryFile)
{
    TFeatureCodeLibrary library;
    library.Silent = true;
    library.Validate = false;
    if (!library.LoadFromFile(libraryFile) || library.PointStyles.size() < 2) {
        std::fprintf(stderr, "the library %s has no two point styles\n", libraryFile.c_str());
        return 1;
    }
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[64] = {};
        const ssize_t n = ::read(0, line, sizeof line - 1);
        if (n <= 0) {
            QApplication::quit();
            return;
        }
        try {
            if (std::strncmp(line, "styles", 6) == 0)
                CopyPointStylesToClipboard({library.PointStyles[0].get(), library.PointStyles[1].get()});
            else
                PutClipboardText("Hello from another program\nPROCEDURE\n", cfFeatureCodes);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "copying failed: %s\n", e.what());
        }
        uiqt::settleEvents(300);
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return QApplication::exec();
}

bool Ask(int to, int from, const char* what)
{
    if (::write(to, what, std::strlen(what)) < 0)
        return false;
    char answer[16] = {};
    const ssize_t n = ::read(from, answer, sizeof answer - 1);
    return n > 0 && std::strncmp(answer, "ready", 5) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: lintrove_clipboard_check <library.fcl>\n");
        return 2;
    }
    if (!LoadLanguageLibrary("lintrove")) {
        std::fprintf(stderr, "the editor's texts cannot be loaded\n");
        return 1;
    }
    PointSymbols().LoadFromFile(SymbolLibraryPath());
    LineTypes().LoadFromFile(LineTypeLibraryPath());
    uiqt::installFrontEnd();
    if (argc == 3 && std::strcmp(argv[2], "--serve") == 0) {
        const int code = Serve(argv[1]);
        uiqt::uninstallFrontEnd();
        return code;
    }
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
        return 1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        ::execl("/proc/self/exe", argv[0], argv[1], "--serve", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    int failures = 0;
    auto fail = [&failures](const std::string& what) {
        std::fprintf(stderr, "FAILED: %s\n", what.c_str());
        ++failures;
    };

    TFeatureCodeLibrary source, target;
    source.Silent = target.Silent = true;
    source.LoadFromFile(argv[1]);
    if (!Ask(toChild[1], fromChild[0], "styles\n"))
        fail("the other copy did not put the styles on the clipboard");
    uiqt::settleEvents(500);
    if (!ClipboardHasPointStyles())
        fail("no point styles on the clipboard");
    try {
        auto pasted = PastePointStyles(&target);
        if (pasted.size() != 2)
            fail(std::to_string(pasted.size()) + " point styles pasted, not 2");
        for (std::size_t i = 0; i < pasted.size() && i < 2; ++i) {
            const TPointStyle& a = *source.PointStyles[i];
            const TPointStyle& b = *pasted[i];
            if (a.Name != b.Name || a.Symbol != b.Symbol || a.Colour != b.Colour || a.Rotation != b.Rotation ||
                SourceText(a.Size) != SourceText(b.Size))
                fail("point style " + a.Name + " arrived as " + b.Name + " " + b.Symbol);
        }
        std::printf("pasted %zu point styles from the other program\n", pasted.size());
    } catch (const std::exception& e) {
        fail(std::string("the paste failed: ") + e.what());
    }

    if (!Ask(toChild[1], fromChild[0], "garbage\n"))
        fail("the other copy did not put the text on the clipboard");
    uiqt::settleEvents(500);
    if (ClipboardHasPointStyles())
        fail("the point styles are still on the clipboard");
    try {
        auto pasted = PasteFeatureCodes(&target);
        fail("a text that is no library source pasted " + std::to_string(pasted.size()) + " feature codes");
    } catch (const std::exception& e) {
        std::printf("the paste of a foreign text failed: %s\n", e.what());
    }
    if (!target.FeatureCodes.empty() || !target.PointStyles.empty())
        fail("the paste changed the library");

    ::close(toChild[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(fromChild[0]);
    uiqt::uninstallFrontEnd();
    return failures ? 1 : 0;
}

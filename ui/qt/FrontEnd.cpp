// The front end put in place: message pump, window surfaces, prompter and wait cursor.
#include "ui/qt/FrontEnd.h"
#include "ui/qt/DesktopRules.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/mfc/Frame.h"
#include "platform/gdi/DrawingDriver.h"
#include "platform/win/DesktopOpen.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/UiThread.h"
#include "platform/win/WaitCursor.h"
#include "ui/qt/DataTransfer.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/DrawView.h"
#include "ui/qt/FrameWindow.h"
#include "ui/qt/MessagePump.h"
#include "ui/qt/QtChooser.h"
#include "ui/qt/QtPrompter.h"
#include "ui/qt/ShellImages.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtGui/QTextDocument>
#include <QtGui/QWindow>
#include <QtGui/QStyleHints>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyleOptionSlider>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace uiqt {

namespace {

// Window DCs draw into the raster of the view widget bound to the window; a window without a
// view gets a throw-away raster.
class QtSurfaceProvider : public gdi::SurfaceProvider {
public:
    gdi::WindowSurface Open(CWnd* window, bool paint) override
    {
        gdi::WindowSurface s;
        if (DrawView* view = viewOf(window)) {
            s.driver = gdi::MakeRasterDriver(view->backing());
            s.client = view->clientRect();
            s.paint = paint ? view->paintRect() : s.client;
            s.erase = paint;
            if (paint) {
                // The paint DC starts from the background, as after WM_ERASEBKGND.
                CDC erase;
                erase.CreateFromDriver(gdi::MakeRasterDriver(view->backing()));
                erase.FillSolidRect(s.paint, RGB(255, 255, 255));
            }
            return s;
        }
        auto bits = std::make_shared<Bitmap>();
        bits->width = 1;
        bits->height = 1;
        bits->pixels.assign(1, 0xFFFFFF);
        s.driver = gdi::MakeRasterDriver(bits);
        return s;
    }

    void Close(CWnd* window, gdi::WindowSurface&, bool paint) override
    {
        // Drawing outside a paint shows at the next paint of the widget.
        if (DrawView* view = viewOf(window); view && !paint && !view->painting())
            view->viewport()->update();
    }
};

struct FrontEndState {
    std::unique_ptr<MessagePump> pump;
    QtSurfaceProvider surfaces;
    gdi::SurfaceProvider* previousSurfaces = nullptr;
    QtPrompter prompter;
    CPrompter* previousPrompter = nullptr;
    QtFrontEnd windows;
    CFrontEnd* previousWindows = nullptr;
    QtChooser chooser;
    CChooser* previousChooser = nullptr;
    QtShellImages shellImages;
    win::ShellImages* previousShellImages = nullptr;
    win::WaitCursorObserver previousWait;
    win::UiThreadRunner previousRunner;
    win::BeepHook previousBeep;
    CTopLevelFrameShower previousFrameShower;
    QtDragService drags;
    win::DragService* previousDrags = nullptr;
    win::PageRenderer previousRenderer;
    std::unique_ptr<ClipboardBridge> clipboard;
    QMetaObject::Connection applicationState;
    bool applicationActive = false;
    bool installed = false;
};

// The platform style's scroll bars, with a handle of their own: the style draws its handle in the
// light shade of a list's background on a darker groove, so the part of the groove beside the
// handle reads as the handle, at the top of a list scrolled to its end. The handle is the darker
// part here, framed, and darker still under the pointer and while it is dragged.
class ScrollBarHandleStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* bar = control == CC_ScrollBar ? qstyleoption_cast<const QStyleOptionSlider*>(option) : nullptr;
        if (!bar || !(bar->subControls & SC_ScrollBarSlider)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        QStyleOptionSlider rest(*bar);
        rest.subControls &= ~SC_ScrollBarSlider;
        QProxyStyle::drawComplexControl(control, &rest, painter, widget);
        const QRect handle = subControlRect(control, bar, SC_ScrollBarSlider, widget);
        if (handle.isEmpty() || bar->minimum == bar->maximum)
            return;
        QColor fill = bar->palette.color(QPalette::Mid);
        if (bar->activeSubControls & SC_ScrollBarSlider)
            fill = fill.darker((bar->state & State_Sunken) ? 125 : 110);
        if (!(bar->state & State_Enabled))
            fill = bar->palette.color(QPalette::Disabled, QPalette::Mid).lighter(115);
        painter->save();
        painter->setPen(bar->palette.color(QPalette::Dark));
        painter->setBrush(fill);
        painter->drawRect(handle.adjusted(1, 1, -2, -2));
        painter->restore();
    }
};

FrontEndState& frontEnd()
{
    static FrontEndState state;
    return state;
}

} // namespace

void installFrontEnd()
{
    FrontEndState& s = frontEnd();
    if (s.installed)
        return;
    s.installed = true;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) && !dynamic_cast<ScrollBarHandleStyle*>(QApplication::style()))
        QApplication::setStyle(new ScrollBarHandleStyle(QApplication::style()->name()));
    s.pump = std::make_unique<MessagePump>();
    s.previousSurfaces = gdi::SetSurfaceProvider(&s.surfaces);
    s.previousPrompter = AfxSetPrompter(&s.prompter);
    s.previousWindows = AfxSetFrontEnd(&s.windows);
    s.previousChooser = AfxSetChooser(&s.chooser);
    s.previousShellImages = win::setShellImages(&s.shellImages);
    s.previousWait = win::setWaitCursorObserver([](bool shown) {
        // Counted by the platform: one override cursor at most.
        if (shown && !QGuiApplication::overrideCursor())
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else if (!shown)
            while (QGuiApplication::overrideCursor())
                QGuiApplication::restoreOverrideCursor();
    });
    // Work of other threads for the user interface (message boxes) runs on Qt's thread; the caller
    // waits for it.
    s.previousRunner = win::setUiThreadRunner([](const std::function<void()>& work) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() == app->thread()) {
            work();
            return;
        }
        QMetaObject::invokeMethod(app, [&work] { work(); }, Qt::BlockingQueuedConnection);
    });
    s.previousBeep = win::setBeepHook([](UINT) { QApplication::beep(); });
    // Frames of their own opened while the program runs get windows of their own.
    s.previousFrameShower = AfxSetTopLevelFrameShower([](CFrameWnd* frame) { showFrame(frame, 800, 600); });
    s.previousDrags = win::setDragService(&s.drags);
    // Documents (reports, help pages) go to the desktop's opener as the platform starts it, which
    // tells when the program for them refused them; Qt's answers only whether the opener started.
    // Web pages (the reports) are laid out on printed pages by Qt's rich text, on A4 with margins of
    // 15 mm, its images found beside the page.
    s.previousRenderer = win::setPageRenderer([](const std::string& page, const std::string& pdf) {
        QFile file(QString::fromStdString(page));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QTextDocument document;
        document.setBaseUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
        document.setHtml(QString::fromUtf8(file.readAll()));
        QPdfWriter writer(QString::fromStdString(pdf));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setResolution(300);
        writer.setTitle(QFileInfo(file).completeBaseName());
        document.print(&writer);
        return true;
    });
    // The lines a wheel notch scrolls: the desktop's setting as Qt reads it.
    if (QStyleHints* hints = QGuiApplication::styleHints(); hints && hints->wheelScrollLines() > 0)
        win::SetWheelScrollLines(static_cast<UINT>(hints->wheelScrollLines()));
    if (QGuiApplication::clipboard())
        s.clipboard = std::make_unique<ClipboardBridge>();
    // The main window hears when the application as a whole gains or loses the activation.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        s.applicationActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
        s.applicationState = QObject::connect(app, &QGuiApplication::applicationStateChanged, app, [](Qt::ApplicationState state) {
            FrontEndState& f = frontEnd();
            const bool active = state == Qt::ApplicationActive;
            if (active == f.applicationActive)
                return;
            f.applicationActive = active;
            if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
                main->SendMessage(WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
        });
    }
    // A frame activated while a semi-modal dialog is open hands the activation to the dialog.
    installDesktopRules();
}

void uninstallFrontEnd()
{
    FrontEndState& s = frontEnd();
    if (!s.installed)
        return;
    s.installed = false;
    QObject::disconnect(s.applicationState);
    uninstallDesktopRules();
    // Windows the front end still shows go before it: a window destroyed after Qt has ended
    // (a static one at exit) must find no widget to update.
    s.windows.TakeDownWidgets();
    s.clipboard.reset();
    win::setPageRenderer(std::move(s.previousRenderer));
    win::setDragService(s.previousDrags);
    win::setBeepHook(std::move(s.previousBeep));
    AfxSetTopLevelFrameShower(std::move(s.previousFrameShower));
    win::setUiThreadRunner(std::move(s.previousRunner));
    win::setWaitCursorObserver(std::move(s.previousWait));
    win::setShellImages(s.previousShellImages);
    AfxSetChooser(s.previousChooser);
    AfxSetFrontEnd(s.previousWindows);
    AfxSetPrompter(s.previousPrompter);
    gdi::SetSurfaceProvider(s.previousSurfaces);
    s.pump.reset();
}

int runEventLoop()
{
    installFrontEnd();
    // A quit asked for before the loop: the loop does not start.
    int code = 0;
    if (frontEnd().pump && frontEnd().pump->takePendingQuit(code))
        return code;
    return QApplication::exec();
}

int runFrameProgram(int argc, char** argv, const char* name, const std::function<CFrameWnd*()>& start,
                    const std::function<void()>& finish, int width, int height,
                    const std::function<void(FrameWindow&)>& prepare)
{
    QApplication qt(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(name));
    installFrontEnd();
    int code = 1;
    if (CFrameWnd* frame = start()) {
        auto* window = new FrameWindow(frame);
        window->setAttribute(Qt::WA_DeleteOnClose);
        if (prepare)
            prepare(*window);
        CRect placed;
        frame->GetWindowRect(&placed);
        if (placed.IsRectEmpty())
            window->resize(width, height);
        window->showAtModelPlacement();
        // The window deletes itself when it is closed, and quitting the application closes it:
        // it is looked at after the loop only if it is still there.
        const QPointer<FrameWindow> guard(window);
        code = runEventLoop();
        if (guard)
            if (CFrameWnd* still = guard->frame())
                still->SendMessage(WM_CLOSE);
    }
    finish();
    uninstallFrontEnd();
    return code;
}

namespace {

// The windows showFrame made, closed when the server program ends.
std::vector<QPointer<FrameWindow>>& shownFrames()
{
    static std::vector<QPointer<FrameWindow>> windows;
    return windows;
}

} // namespace

int runServerProgram(int argc, char** argv, const char* name, const std::function<bool()>& start,
                     const std::function<void()>& finish)
{
    QApplication qt(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(name));
    // The frame is hidden, not closed, when a client's edit ends: the program decides when to end.
    QApplication::setQuitOnLastWindowClosed(false);
    installFrontEnd();
    int code = 1;
    if (start()) {
        code = runEventLoop();
        for (const QPointer<FrameWindow>& window : shownFrames())
            if (window)
                if (CFrameWnd* still = window->frame())
                    still->SendMessage(WM_CLOSE);
    }
    shownFrames().clear();
    finish();
    uninstallFrontEnd();
    return code;
}

void showFrame(CFrameWnd* frame, int width, int height)
{
    if (!frame)
        return;
    FrameWindow* window = nullptr;
    for (const QPointer<FrameWindow>& w : shownFrames())
        if (w && w->frame() == frame)
            window = w;
    // A mini frame (a small tool window of the main frame's, as the floating view is) stays
    // above its owner's window and shows without taking the activation from it.
    const bool mini = dynamic_cast<CMiniFrameWnd*>(frame) != nullptr;
    if (!window) {
        window = new FrameWindow(frame);
        window->setAttribute(Qt::WA_DeleteOnClose);
        if (mini) {
            window->setWindowFlag(Qt::Tool, true);
            window->setAttribute(Qt::WA_ShowWithoutActivating, true);
            if (CWnd* owner = frame->GetOwner())
                if (QWidget* above = topLevelWidgetOfHandle(reinterpret_cast<std::uintptr_t>(owner->GetSafeHwnd()));
                    above && above != window) {
                    window->winId();
                    above->winId();
                    window->windowHandle()->setTransientParent(above->windowHandle());
                }
        }
        CRect placed;
        frame->GetWindowRect(&placed);
        if (placed.IsRectEmpty())
            window->resize(width, height);
        shownFrames().emplace_back(window);
    }
    if (!frame->IsWindowVisible())
        frame->ShowWindow(SW_SHOW);
    if (!window->isVisible())
        window->showAtModelPlacement();
    if (mini)
        return;
    window->raise();
    window->activateWindow();
}

void paintLinesWithQPainter(std::uint32_t* pixels, int width, int height, const std::int32_t* segments,
                            std::size_t count, std::uint32_t rgb)
{
    QImage image(reinterpret_cast<uchar*>(pixels), width, height, width * 4, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor::fromRgb(rgb), 0));
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t* s = segments + 4 * i;
        p.drawLine(s[0], s[1], s[2], s[3]);
    }
}

QFont qtFontOf(const CFont& font, const QFont& base)
{
    const LOGFONT& lf = font.m_log;
    QFont f = base;
    if (lf.lfFaceName[0])
        f.setFamily(QString::fromUtf8(lf.lfFaceName, static_cast<int>(strnlen(lf.lfFaceName, LF_FACESIZE))));
    if (lf.lfHeight != 0) {
        const int height = std::abs(static_cast<int>(lf.lfHeight));
        f.setPixelSize(height);
        if (lf.lfHeight > 0) {
            // A cell height: the em is the cell less the internal leading.
            const int cell = QFontMetrics(f).height();
            if (cell > height)
                f.setPixelSize(std::max(1, static_cast<int>(std::lround(height * static_cast<double>(height) / cell))));
        }
    }
    if (lf.lfWeight > 0)
        f.setWeight(static_cast<QFont::Weight>(std::clamp(static_cast<int>(lf.lfWeight), 1, 1000)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    return f;
}

void applyWindowFont(CWnd& wnd, QWidget& widget)
{
    const CFont* font = wnd.GetFont();
    if (!font || (font->m_log.lfFaceName[0] == 0 && font->m_log.lfHeight == 0)) {
        if (widget.testAttribute(Qt::WA_SetFont))
            widget.setFont(QFont());
        return;
    }
    const QFont wanted = qtFontOf(*font, QApplication::font(&widget));
    if (widget.font() != wanted)
        widget.setFont(wanted);
}

} // namespace uiqt

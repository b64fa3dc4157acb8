#pragma once
// The Qt front end as the rest of the suite sees it: no Qt type appears here.
//
// installFrontEnd puts the front end in place on the calling thread, which must be the thread of
// the QApplication: Qt's event loop then also serves the platform's message queue and timers of
// that thread (and SendMessage from other threads to its windows), modal dialogs run as Qt dialogs
// made from their templates, window DCs draw into the view widgets bound to their windows, message
// boxes are Qt message boxes, file, folder, colour, font and print choices are Qt's dialogs and the
// wait cursor shows as Qt's busy cursor.
#include <cstddef>
#include <cstdint>
#include <functional>

class CFrameWnd;
class CFont;
class CWnd;
class QFont;
class QWidget;

namespace uiqt {

void installFrontEnd();
// Takes everything installFrontEnd put in place away again.
void uninstallFrontEnd();
// Runs Qt's event loop until the application quits (PostQuitMessage or the last window closed);
// answers the exit code.
int runEventLoop();

// Runs a windowed program: makes the Qt application named `name`, puts the front end in place,
// asks `start` for the main frame (null ends the program with code 1), shows it where the frame
// places itself (at the given size when the frame has no size of its own),
// runs the event loop, closes the frame if it is still open, then calls `finish`; answers the exit
// code. `prepare`, when given, gets the frame's Qt window before it is shown.
class FrameWindow;
int runFrameProgram(int argc, char** argv, const char* name, const std::function<CFrameWnd*()>& start,
                    const std::function<void()>& finish, int width, int height,
                    const std::function<void(FrameWindow&)>& prepare = {});

// Runs a program that serves automation clients and shows its frame only when a client asks for
// it: makes the Qt application named `name` (which does not end when its last window closes),
// puts the front end in place and calls `start` (false ends the program with code 1); then runs
// the event loop until the program quits (PostQuitMessage), closes the frames shown through
// showFrame that are still open, and calls `finish`; answers the exit code.
int runServerProgram(int argc, char** argv, const char* name, const std::function<bool()>& start,
                     const std::function<void()>& finish);
// Shows a frame made after the program started in a window of its own (made when the frame is
// first shown), where the frame places itself or at the given size, and brings it to the front.
// The window hides and shows again with the frame (ShowWindow).
void showFrame(CFrameWnd* frame, int width, int height);

// The shown top-level widget of the window object of a window handle (a frame or a dialog), or
// null when the handle names no window shown here: the owner of a library's forms.
QWidget* topLevelWidgetOfHandle(std::uintptr_t handle);

// The reference for the device context's line drawing: segments (x0, y0, x1, y1 each) drawn with
// QPainter, one pixel wide and without anti-aliasing, into 0x00RRGGBB pixels of the given size.
void paintLinesWithQPainter(std::uint32_t* pixels, int width, int height, const std::int32_t* segments,
                            std::size_t count, std::uint32_t rgb);

// The Qt font of a window's font (WM_SETFONT): its face, weight, italic, underline and strike-out,
// a negative height as the em in pixels and a positive one as the cell (the em less the leading),
// as the platform's text drawing takes it; what the font leaves open comes from base.
QFont qtFontOf(const CFont& font, const QFont& base);
// Gives the widget the window's font, or the widget's default font when the window has none.
void applyWindowFont(CWnd& wnd, QWidget& widget);

} // namespace uiqt

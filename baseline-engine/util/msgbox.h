#pragma once
// Message boxes, the engine's button dialog, the wait cursor and window centring.
//
// Every box is task-modal, has no owner window, and goes through the platform's prompter on the
// user-interface thread (the engine asks them from its worker thread).
#include "platform/win/Messages.h"

#include <cstdint>

struct CDialogRes;

void error_box(const char* text);
void warning_box(const char* text);
int failure_box(const char* text);
int status_box(const char* text);
int note_box(const char* text);
int success_box(const char* text);
// A yes/no box (unless the type names other buttons) with the question icon; caption null gives
// "Note". The button pressed.
int question_box(const char* text, const char* caption, unsigned type);

// Flags of button_box.
inline constexpr std::uint16_t BB_ICON_MASK = 0x000F;  // 1 stop, 2 question, 3 exclamation, 4 information
inline constexpr std::uint16_t BB_SYSTEM_MODAL = 0x0100;  // shown application-modal here
inline constexpr std::uint16_t BB_BWCC = 0x0200;          // the standard look here
inline constexpr std::uint16_t BB_HELV = 0x0400;          // the dialog font here
inline constexpr std::uint16_t BB_FONT = 0x0800;          // font name and size follow; the dialog font here
inline constexpr std::uint16_t BB_TIMEOUT = 0x1000;       // time-out in seconds follows

// Control ids of the button dialog; button n (from 1) has id BB_FIRST_BUTTON + n - 1.
inline constexpr unsigned BB_ID_ICON = 256;
inline constexpr unsigned BB_ID_TEXT = 257;
inline constexpr unsigned BB_FIRST_BUTTON = 259;

// The engine's modal button dialog. Further arguments in this order: with count > 0 the default
// button's number (from 1) and one label (const char*) per button; with BB_FONT the font name
// (const char*) and point size (int); with BB_TIMEOUT the seconds (int), after which the default
// button is pressed. The number of the button pressed, 0 for Escape or closing, -1 when the
// dialog cannot be made.
int button_box(HWND owner, const char* text, const char* caption, std::uint16_t flags, int count, ...);

// The dialog template button_box shows (controls in dialog units, laid out and centred); for
// tests and the front end's pictures. Labels as given; defaultButton from 1.
CDialogRes button_box_template(const char* text, const char* caption, std::uint16_t flags, int count,
                               const char* const* labels);

void wait_cursor_on();
void wait_cursor_off();
int wait_cursor_active();
void wait_cursor_reset_state();

// Moves the window so that its centre lies on the centre of the reference's client area (null:
// the desktop), shifted right and down by the offset in dialog units, kept 20 pixels inside the
// screen.
void window_center(HWND reference, HWND window, int offset);
void window_center_on_parent(HWND window, int offset);
void window_center_on_desktop(HWND window, int offset);

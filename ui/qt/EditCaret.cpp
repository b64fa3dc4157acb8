/*
 * Converts an edit's caret and selection between Qt's UTF-16 indexes and UTF-8 byte offsets, for
 * line edits and plain text edits alike. Reading turns indexes into bytes and showing turns bytes
 * back into indexes, each against the edit's current text. Showing reads the edit first and stops
 * when the span already matches, so writing back a span just reported by the watcher does not
 * disturb the edit.
 */
#include "ui/qt/EditCaret.h"

#include <QtGui/QTextCursor>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <algorithm>
#include <utility>

namespace uiqt {

namespace {

int BytesBefore(const QString& text, int index)
{
    // An index outside the text is clamped to its ends. In "aéb", index 2 gives 3, as é takes two
    // bytes.
    return static_cast<int>(text.left(std::clamp(index, 0, static_cast<int>(text.size()))).toUtf8().size());
}

// The index in `text` of a byte offset (a cut inside a character goes to its start).
int IndexOfBytes(const QString& text, int bytes)
{
    const QByteArray utf8 = text.toUtf8();
    bytes = std::clamp(bytes, 0, static_cast<int>(utf8.size()));
    // Bytes of the form 10xxxxxx continue a character, so the offset steps back to its lead byte.
    // In "aé" (61 C3 A9) offset 2 falls on A9, moves to 1 and gives index 1. An offset at the very
    // end has no byte to test and stays.
    while (bytes > 0 && bytes < utf8.size() && (static_cast<unsigned char>(utf8[bytes]) & 0xC0) == 0x80)
        --bytes;
    return static_cast<int>(QString::fromUtf8(utf8.left(bytes)).size());
}

}  // namespace

bool ReadEditSpan(const QWidget& edit, EditSpan& span)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(&edit)) {
        const QString text = line->text();
        if (line->hasSelectedText()) {
            const int start = line->selectionStart();
            // The end comes from the selection's length, not the cursor, which stands at the start
            // after a backward selection.
            span = {BytesBefore(text, start), BytesBefore(text, start + static_cast<int>(line->selectedText().size()))};
        } else {
            const int caret = BytesBefore(text, line->cursorPosition());
            span = {caret, caret};
        }
        return true;
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&edit)) {
        const QString text = plain->toPlainText();
        const QTextCursor cursor = plain->textCursor();
        span = {BytesBefore(text, cursor.selectionStart()), BytesBefore(text, cursor.selectionEnd())};
        return true;
    }
    return false;
}

void ShowEditSpan(QWidget& edit, EditSpan span)
{
    // A read span has its start first, so a reversed one must be swapped before the comparison
    // below can match.
    if (span.start > span.end)
        std::swap(span.start, span.end);
    EditSpan now;
    if (!ReadEditSpan(edit, now) || now == span)
        return;
    if (auto* line = qobject_cast<QLineEdit*>(&edit)) {
        const QString text = line->text();
        const int start = IndexOfBytes(text, span.start), end = IndexOfBytes(text, span.end);
        if (end > start)
            line->setSelection(start, end - start);
        else
            line->setCursorPosition(start);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(&edit)) {
        const QString text = plain->toPlainText();
        QTextCursor cursor = plain->textCursor();
        // The first call moves anchor and caret together; the second, with KeepAnchor, moves only
        // the caret and so selects the text between.
        cursor.setPosition(IndexOfBytes(text, span.start));
        cursor.setPosition(IndexOfBytes(text, span.end), QTextCursor::KeepAnchor);
        plain->setTextCursor(cursor);
    }
}

QString EditText(const QWidget& edit)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(&edit))
        return line->text();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&edit))
        return plain->toPlainText();
    return QString();
}

void WatchEditSpan(QWidget& edit, QObject& context, std::function<void()> changed)
{
    if (auto* line = qobject_cast<QLineEdit*>(&edit)) {
        QObject::connect(line, &QLineEdit::cursorPositionChanged, &context, [changed] { changed(); });
        // A line edit that loses the focus drops its selection from the screen; the model keeps
        // it, as the platform's edits do, for a command that works on it next (a menu item, a
        // tool button).
        QObject::connect(line, &QLineEdit::selectionChanged, &context, [line, changed] {
            if (line->hasFocus() || line->hasSelectedText())
                changed();
        });
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(&edit)) {
        // One move can change both caret and selection and so call changed twice; the callback
        // must bear repeats.
        QObject::connect(plain, &QPlainTextEdit::cursorPositionChanged, &context, changed);
        QObject::connect(plain, &QPlainTextEdit::selectionChanged, &context, changed);
    }
}

}  // namespace uiqt

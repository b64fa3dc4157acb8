// Message boxes as Qt message boxes.
#include "ui/qt/QtPrompter.h"

#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <climits>
#include <vector>

namespace uiqt {

namespace {

QMessageBox::StandardButton promptQtButton(int id)
{
    switch (id) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    case IDCLOSE: return QMessageBox::Close;
    case IDHELP: return QMessageBox::Help;
    default: return QMessageBox::NoButton;
    }
}

// A text taller than half the screen (a list of errors, one a line) goes into a scrolling view in
// the box, so that the box and its buttons stay on the screen.
void promptScrollLongText(QMessageBox& box)
{
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    if (!label || !grid || !screen)
        return;
    const QRect available = screen->availableGeometry();
    const int width = std::min(available.width() * 2 / 3, 36 * label->fontMetrics().height());
    const QRect needed =
        label->fontMetrics().boundingRect(QRect(0, 0, width, INT_MAX / 2), Qt::TextWordWrap | Qt::TextExpandTabs, label->text());
    if (needed.height() <= available.height() / 2)
        return;
    const int index = grid->indexOf(label);
    int row = 0, column = 0, rows = 1, columns = 1;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    grid->removeWidget(label);
    auto* scroll = new QScrollArea(&box);
    scroll->setObjectName(QStringLiteral("promptScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setWidget(label);
    scroll->setMinimumWidth(width + scroll->verticalScrollBar()->sizeHint().width());
    scroll->setFixedHeight(available.height() / 2);
    grid->addWidget(scroll, row, column, rows, columns);
}

} // namespace

int QtPrompter::Prompt(const CPrompt& prompt)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    QMessageBox box(QApplication::activeWindow());
    box.setText(QString::fromUtf8(prompt.text.GetString()));
    const QString caption = QString::fromUtf8(prompt.caption.GetString());
    box.setWindowTitle(caption.isEmpty() ? QApplication::applicationName() : caption);
    switch (prompt.type & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    for (int id : MessageBoxButtons(prompt.type)) {
        QAbstractButton* b = nullptr;
        if (id == IDTRYAGAIN || id == IDCONTINUE) {
            b = box.addButton(id == IDTRYAGAIN ? QStringLiteral("&Try Again") : QStringLiteral("&Continue"),
                              QMessageBox::AcceptRole);
        } else {
            b = box.addButton(promptQtButton(id));
        }
        buttons.emplace_back(b, id);
        if (id == MessageBoxDefaultButton(prompt.type))
            if (auto* push = qobject_cast<QPushButton*>(b))
                box.setDefaultButton(push);
        if (id == IDCANCEL)
            box.setEscapeButton(b);
    }
    if (prompt.type & MB_HELP)
        buttons.emplace_back(box.addButton(QMessageBox::Help), IDHELP);
    promptScrollLongText(box);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& [b, id] : buttons)
        if (b == clicked)
            return id;
    const auto all = MessageBoxButtons(prompt.type);
    return std::find(all.begin(), all.end(), IDCANCEL) != all.end() ? IDCANCEL : MessageBoxDefaultButton(prompt.type);
}

} // namespace uiqt

// Message boxes as Qt message boxes.
#include "ui/qt/QtPrompter.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <algorithm>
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
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& [b, id] : buttons)
        if (b == clicked)
            return id;
    const auto all = MessageBoxButtons(prompt.type);
    return std::find(all.begin(), all.end(), IDCANCEL) != all.end() ? IDCANCEL : MessageBoxDefaultButton(prompt.type);
}

} // namespace uiqt

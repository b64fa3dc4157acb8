#pragma once
// A bar's context menu of checkable commands: its entries (each with command, text and checked)
// shown at a place; the command of the entry chosen, or nothing.
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtWidgets/QMenu>

#include <optional>

namespace uiqt {

template <typename Entries>
std::optional<int> chooseCheckedCommand(QWidget* parent, const Entries& entries, QPoint at)
{
    QMenu menu(parent);
    for (const auto& entry : entries) {
        QAction* action = menu.addAction(QString::fromStdString(entry.text));
        action->setCheckable(true);
        action->setChecked(entry.checked);
        action->setData(entry.command);
    }
    if (QAction* chosen = menu.exec(at))
        return chosen->data().toInt();
    return std::nullopt;
}

} // namespace uiqt

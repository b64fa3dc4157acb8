// The choice of a replacement datum or geoid model as the Qt front end shows it.
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrontEnd.h"

#include "engine/geodesy/tModelSelectDialog.h"
#include "platform/mfc/Collections.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <cstdlib>
#include <string>

// Runs the modal dialog with a scripted user: a queued callback reads the widgets, picks an entry
// and presses OK, and the checks follow once DoModal returns.
TEST(CoordModelSelect, TheUserPicksAModelInTheWidgets)
{
    CStringArray candidates;
    candidates.Add("NAD Grid");
    candidates.Add("Island Grid 2002");
    tModelSelectDialog dialog(&candidates, 0, 1, 1, "Collector grid 11");
    QString title, message, prompt;
    QStringList entries;
    // Queued before DoModal because that call blocks until the dialog ends; the zero timer fires
    // from the dialog's own event loop, while the captured locals are still alive.
    QTimer::singleShot(0, [&] {
        uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog();
        ASSERT_NE(w, nullptr);
        title = w->windowTitle();
        auto* list = qobject_cast<QComboBox*>(w->widgetFor(tModelSelectDialog::IDC_MODEL_LIST));
        auto* text = qobject_cast<QLabel*>(w->widgetFor(tModelSelectDialog::IDC_MODEL_MESSAGE));
        auto* label = qobject_cast<QLabel*>(w->widgetFor(tModelSelectDialog::IDC_MODEL_PROMPT));
        // qobject_cast gives null for a widget of another class, so this also checks the control
        // types.
        ASSERT_TRUE(list && text && label);
        message = text->text();
        prompt = label->text();
        for (int i = 0; i < list->count(); ++i)
            entries << list->itemText(i);
        // The user picks the third entry.
        list->setCurrentIndex(2);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
        // sends it itself.
        emit list->activated(2);
        // A picture for the record when asked for one.
        if (const char* dir = std::getenv("UIQT_SHOT_DIR"))
            w->grab().save(QString::fromUtf8(dir) + QStringLiteral("/model-select.png"));
        qobject_cast<QPushButton*>(w->widgetFor(IDOK))->click();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(title, QStringLiteral("Select Datum Transformation"));
    EXPECT_TRUE(message.contains(QStringLiteral("\"Collector grid 11\""))) << message.toStdString();
    EXPECT_EQ(prompt, QStringLiteral("Datum transformation:"));
    // NoDatum comes ahead of the two candidates, so index 2 picked above is the second candidate,
    // Island Grid 2002.
    EXPECT_EQ(entries, (QStringList{QStringLiteral("NoDatum"), QStringLiteral("NAD Grid"),
                                    QStringLiteral("Island Grid 2002")}));
    EXPECT_STREQ(dialog.Selection(), "Island Grid 2002");
}

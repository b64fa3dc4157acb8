#include "ui/qt/VclFormShots.h"

#include "ui/qt/VclForms.h"

#include "platform/vcl/Forms.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

#include <cstdio>

namespace uiqt {

void settleEvents(int ms)
{
    QTimer t;
    t.setSingleShot(true);
    QEventLoop loop;
    QObject::connect(&t, &QTimer::timeout, &loop, &QEventLoop::quit);
    t.start(ms);
    loop.exec();
}

bool shootVclForm(TCustomForm& form, const std::string& folder, const char* name)
{
    form.Position = poDesigned;
    form.SetLeft(120);
    form.SetTop(120);
    form.Show();
    settleEvents();
    QWidget* w = vclFormWidget(form);
    if (!w) {
        std::fprintf(stderr, "no window for %s\n", name);
        form.Hide();
        return false;
    }
    const QRect r = w->frameGeometry().adjusted(-8, -8, 8, 8);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    const std::string path = folder + "/" + name + ".png";
    const bool saved = shot.save(QString::fromStdString(path));
    if (saved)
        std::printf("%s\n", path.c_str());
    else
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    form.Hide();
    return saved;
}

} // namespace uiqt

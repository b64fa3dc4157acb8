// Choices as Qt's dialogs.
#include "ui/qt/QtChooser.h"

#include "platform/gdi/CDC.h"
#include "platform/win/Printers.h"

#include <algorithm>

#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtCore/QMimeDatabase>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtWidgets/QApplication>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace uiqt {

QString QtFileFilter(const CString& filter)
{
    const QStringList parts = QString::fromUtf8(filter.GetString()).split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that shows its patterns already ("Points (*.pts)") keeps its words only: Qt
        // reads the patterns from the last parentheses and shows the filter as it is written.
        QString description = parts[i];
        if (description.endsWith(QLatin1Char(')'))) {
            const qsizetype open = description.lastIndexOf(QLatin1Char('('));
            if (open > 0) description = description.left(open).trimmed();
        }
        out << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return out.join(QStringLiteral(";;"));
}

QString NameOnlyFileIconProvider::type(const QFileInfo& info) const
{
    if (!info.isFile())
        return QFileIconProvider::type(info);
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

QString ChooserStartFolder(const CString& initialFolder, const CString& fileName)
{
    const QString initial = QString::fromUtf8(initialFolder.GetString());
    if (!initial.isEmpty() && QFileInfo(initial).isDir())
        return initial;
    // A file named with its folder starts there.
    const QFileInfo file(QString::fromUtf8(fileName.GetString()));
    if (!fileName.IsEmpty() && file.isAbsolute() && file.dir().exists())
        return file.dir().path();
    // Otherwise the user's home, never the folder the program was started from.
    return QDir::homePath();
}

bool QtChooser::ChooseFile(CFileChoice& choice)
{
    NameOnlyFileIconProvider names;
    QFileDialog d(QApplication::activeWindow(), QString::fromUtf8(choice.title.GetString()),
                  ChooserStartFolder(choice.initialFolder, choice.fileName));
    d.setIconProvider(&names);
    d.setAcceptMode(choice.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (choice.open)
        d.setFileMode((choice.flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    const QStringList filters = QtFileFilter(choice.filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    if (!filters.isEmpty()) {
        d.setNameFilters(filters);
        if (choice.filterIndex >= 1 && choice.filterIndex <= filters.size())
            d.selectNameFilter(filters[choice.filterIndex - 1]);
    }
    if (!choice.defaultExt.IsEmpty())
        d.setDefaultSuffix(QString::fromUtf8(choice.defaultExt.GetString()));
    if (!choice.fileName.IsEmpty())
        d.selectFile(QString::fromUtf8(choice.fileName.GetString()));
    if (!(choice.flags & OFN_OVERWRITEPROMPT))
        d.setOption(QFileDialog::DontConfirmOverwrite);
    if (d.exec() != QDialog::Accepted)
        return false;
    choice.chosen.clear();
    for (const QString& f : d.selectedFiles())
        choice.chosen.emplace_back(f.toUtf8().constData());
    choice.filterIndex = static_cast<int>(filters.indexOf(d.selectedNameFilter())) + 1;
    return !choice.chosen.empty();
}

bool QtChooser::ChooseFolder(CFolderChoice& choice)
{
    QWidget* over = QApplication::activeWindow();
    QFileDialog d(over, QString::fromUtf8(choice.title.GetString()),
                  ChooserStartFolder(choice.initialFolder, CString()));
    d.setFileMode(QFileDialog::Directory);
    d.setOption(QFileDialog::ShowDirsOnly);
    // A caller that follows the dialog gets Qt's own dialog, whose layout takes the status line and
    // the extra button.
    const bool followed = choice.initialised || choice.selectionChanged || choice.buttonClicked;
    if (followed)
        d.setOption(QFileDialog::DontUseNativeDialog);
    // The folder field completes what is typed in the field itself: a list of completions below it
    // took the click on Choose that closed it, so Choose needed a second click.
    for (QCompleter* completer : d.findChildren<QCompleter*>())
        completer->setCompletionMode(QCompleter::InlineCompletion);
    QLabel* status = nullptr;
    QPushButton* extra = nullptr;
    if (auto* grid = qobject_cast<QGridLayout*>(d.layout()); grid && followed) {
        const int row = grid->rowCount();
        extra = new QPushButton(&d);
        extra->setObjectName(QStringLiteral("FolderChoiceButton"));
        extra->setAutoDefault(false);
        extra->hide();
        grid->addWidget(extra, row, 0, Qt::AlignLeft);
        status = new QLabel(&d);
        status->setObjectName(QStringLiteral("FolderChoiceStatus"));
        status->hide();
        grid->addWidget(status, row, 1, 1, grid->columnCount() - 1);
        QObject::connect(extra, &QPushButton::clicked, &d, [&choice] {
            if (choice.buttonClicked) choice.buttonClicked(choice);
        });
    }
    // What the dialog shows follows the choice's fields after each event. OK refused by the caller
    // is disabled a turn later, when the dialog's own update of its accept button is done (the
    // dialog itself still disables it for a name that is no folder).
    auto show = [&] {
        if (status) {
            status->setVisible(choice.statusLine);
            status->setText(QString::fromUtf8(choice.statusText.GetString()));
        }
        if (extra) {
            extra->setVisible(choice.buttonShown);
            extra->setText(QString::fromUtf8(choice.buttonCaption.GetString()));
            extra->setEnabled(choice.buttonEnabled);
            extra->setFixedSize(std::max(choice.buttonWidth, 1), std::max(choice.buttonHeight, 1));
        }
        QTimer::singleShot(0, &d, [&d, &choice] {
            if (auto* box = d.findChild<QDialogButtonBox*>())
                for (QAbstractButton* b : box->buttons())
                    if (box->buttonRole(b) == QDialogButtonBox::AcceptRole && !choice.okEnabled)
                        b->setEnabled(false);
        });
    };
    choice.refresh = show;
    if (followed) {
        // The selection moves with the highlighted entry and with the folder the user enters.
        const auto moved = [&](const QString& path) {
            if (choice.selectionChanged) {
                choice.selectionChanged(choice, path.toUtf8().constData(), QFileInfo(path).isDir());
                show();
            }
        };
        QObject::connect(&d, &QFileDialog::currentChanged, &d, [moved](const QString& path) {
            if (!path.isEmpty()) moved(path);
        });
        QObject::connect(&d, &QFileDialog::directoryEntered, &d, moved);
        QTimer::singleShot(0, &d, [&] {
            // Placed over the window it was opened from: centred across it, its top a quarter of
            // that window's height below its top.
            if (choice.placeOverActiveWindow && over) {
                const QRect o = over->frameGeometry();
                d.move(o.x() + (o.width() - d.frameGeometry().width()) / 2, o.y() + o.height() / 4);
            }
            if (choice.initialised) choice.initialised(choice);
            show();
        });
    }
    const int result = d.exec();
    choice.refresh = nullptr;
    if (result != QDialog::Accepted || d.selectedFiles().isEmpty())
        return false;
    const QString dir = d.selectedFiles().first();
    if (dir.isEmpty())
        return false;
    choice.chosen = dir.toUtf8().constData();
    return true;
}

bool QtChooser::ChooseColour(CColourChoice& choice)
{
    const QColor initial(GetRValue(choice.colour), GetGValue(choice.colour), GetBValue(choice.colour));
    QColorDialog d(initial, QApplication::activeWindow());
    if (d.exec() != QDialog::Accepted)
        return false;
    const QColor c = d.selectedColor();
    choice.colour = RGB(c.red(), c.green(), c.blue());
    return true;
}

bool QtChooser::ChooseFont(CFontChoice& choice)
{
    QFont initial(QString::fromUtf8(choice.faceName.GetString()));
    initial.setPointSizeF(choice.pointSize / 10.0);
    initial.setBold(choice.weight >= 600);
    initial.setItalic(choice.italic);
    initial.setUnderline(choice.underline);
    initial.setStrikeOut(choice.strikeOut);
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, QApplication::activeWindow());
    if (!ok)
        return false;
    choice.faceName = f.family().toUtf8().constData();
    choice.pointSize = static_cast<int>(f.pointSizeF() * 10 + 0.5);
    choice.weight = f.bold() ? 700 : 400;
    choice.italic = f.italic();
    choice.underline = f.underline();
    choice.strikeOut = f.strikeOut();
    // The platform's font dialog with effects also chooses the text colour; Qt's has no colour, so
    // the colour is asked next (cancelling it keeps the colour the dialog started with).
    if (choice.flags & CF_EFFECTS) {
        const QColor start(GetRValue(choice.colour), GetGValue(choice.colour), GetBValue(choice.colour));
        const QColor c = QColorDialog::getColor(start, QApplication::activeWindow(), QObject::tr("Text colour"));
        if (c.isValid())
            choice.colour = RGB(c.red(), c.green(), c.blue());
    }
    return true;
}

namespace {

// The platform's printer that writes PDF files ("PDF"), there for every print choice.
void EnsurePdfPrinter()
{
    win::PrinterInfo known;
    if (win::GetPrinter("PDF", known))
        return;
    win::PrinterInfo pdf;
    pdf.name = "PDF";
    pdf.driver = "PDF";
    pdf.port = (QDir::homePath() + QStringLiteral("/plot.pdf")).toStdString();
    win::AddPrinter(pdf);
}

// A queue of the machine's print system as a printer of the platform; its name, or empty.
std::string RegisterQueue(const QString& name, const QPageLayout& layout)
{
    win::PrinterInfo queue;
    queue.name = name.toStdString();
    queue.driver = "CUPS";
    queue.port = queue.name;
    const QPageSize::PageSizeId size = layout.pageSize().id();
    queue.paper = size == QPageSize::A3 ? "A3" : size == QPageSize::Letter ? "Letter" : size == QPageSize::Legal ? "Legal" : "A4";
    if (layout.orientation() == QPageLayout::Landscape)
        queue.paper += ",landscape";
    return !queue.name.empty() && win::AddPrinter(queue) ? queue.name : std::string();
}

} // namespace

bool QtChooser::ChoosePrint(CPrintChoice& choice)
{
    EnsurePdfPrinter();
    // The default printer, without a dialog: the print system's default queue, else PDF.
    if (choice.flags & PD_RETURNDEFAULT) {
        const QPrinterInfo queue = QPrinterInfo::defaultPrinter();
        std::string name;
        if (!queue.isNull())
            name = RegisterQueue(queue.printerName(), QPageLayout(queue.defaultPageSize(), QPageLayout::Portrait, QMarginsF()));
        choice.printerName = name.empty() ? "PDF" : name.c_str();
        if (!choice.orientation)
            choice.orientation = DMORIENT_PORTRAIT;
        return true;
    }
    // Qt's print dialog: the machine's printer queues and printing to a PDF file. A queue the user
    // picks becomes a printer of the platform whose jobs go to that queue.
    QPrinter printer(QPrinter::HighResolution);
    const QString named = QString::fromUtf8(choice.printerName.GetString());
    const QStringList queues = QPrinterInfo::availablePrinterNames();
    if (!named.isEmpty() && queues.contains(named)) {
        printer.setPrinterName(named);
    } else {
        printer.setOutputFormat(QPrinter::PdfFormat);
        QString file = QString::fromUtf8(choice.outputFile.GetString());
        if (file.isEmpty())
            file = QDir::homePath() + QStringLiteral("/plot.pdf");
        printer.setOutputFileName(file);
    }
    // The dialog opens on the orientation asked for and edits it with the page (for a queue and
    // for a PDF file alike); it comes back with the choice.
    if (choice.orientation)
        printer.setPageOrientation(choice.orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Print"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty();
    if (toFile) {
        choice.printerName = "PDF";
        if (choice.setupOnly)
            return true;
        QString file = printer.outputFileName();
        if (file.isEmpty())
            return false;
        if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            file += QStringLiteral(".pdf");
        choice.outputFile = file.toUtf8().constData();
        choice.flags |= PD_PRINTTOFILE;
        return true;
    }
    const std::string queue = RegisterQueue(printer.printerName(), printer.pageLayout());
    if (queue.empty())
        return false;
    choice.printerName = queue.c_str();
    choice.outputFile = "";
    choice.flags &= ~static_cast<DWORD>(PD_PRINTTOFILE);
    return true;
}

} // namespace uiqt

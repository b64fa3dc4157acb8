/*
 * Carries data between the platform's data objects and Qt's MIME data in both directions.
 * mimeTypeOfFormat() and formatOfMimeType() are the two halves of one mapping, and a format or
 * type without a counterpart is left out of a transfer. A drag hands Qt a DataObjectMime, which
 * fetches bytes when they are asked for; ClipboardBridge copies them at once. The bridge polls the
 * platform clipboard and listens to the system one, and publishing_ and sequence_ keep a change
 * from being sent back to where it came from.
 */
#include "ui/qt/DataTransfer.h"

#include "platform/win/Clipboard.h"
#include "platform/win/DropFiles.h"

#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QDrag>
#include <QtGui/QPixmap>
#include <QtGui/QImage>
#include <QtGui/QGuiApplication>

#include <string>
#include <vector>

namespace uiqt {

namespace datatransfer {

const QString kText = QStringLiteral("text/plain");
const QString kUris = QStringLiteral("text/uri-list");
const QString kEmf = QStringLiteral("image/emf");
// Ends with the opening quote; the closing one is added when a type is built and taken off when it
// is read.
const QString kWindowsPrefix = QStringLiteral("application/x-qt-windows-mime;value=\"");

// Formats a program uses by a fixed number instead of a registered name: the items of the feature
// code library editor, one number a kind, each with a MIME type of its own so that the items of
// one running editor reach another through the system clipboard.
const std::pair<UINT, const char*> kNumberedFormats[] = {
    {9825, "application/x-corvane-feature-codes"},
    {9826, "application/x-corvane-point-styles"},
    {9827, "application/x-corvane-line-styles"},
    {9828, "application/x-corvane-annotation-styles"},
    {9829, "application/x-corvane-control-codes"},
};

// The MIME bytes of a format's platform bytes.
QByteArray mimeBytes(UINT format, const std::string& bytes)
{
    if (format == CF_TEXT)
        return QByteArray(bytes.c_str());  // up to the first NUL
    // A block that cannot be parsed gives no bytes. Otherwise each file becomes an encoded URL on
    // a line ended by CR LF, the form of a URI list.
    if (format == CF_HDROP) {
        std::vector<std::string> names;
        if (!win::parseDropFiles(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), names))
            return {};
        QByteArray list;
        for (const std::string& name : names)
            list += QUrl::fromLocalFile(QString::fromStdString(name)).toEncoded() + "\r\n";
        return list;
    }
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace datatransfer

QString mimeTypeOfFormat(UINT format)
{
    if (format == CF_TEXT)
        return datatransfer::kText;
    if (format == CF_HDROP)
        return datatransfer::kUris;
    if (format == CF_ENHMETAFILE)
        return datatransfer::kEmf;
    for (const auto& [number, type] : datatransfer::kNumberedFormats)
        if (format == number)
            return QString::fromLatin1(type);
    // Registered formats have numbers from 0xC000 up, and only these have a name to ask for. The
    // fixed numbers lie below and were matched above.
    if (format >= 0xC000) {
        char name[256] = {};
        if (GetClipboardFormatName(format, name, sizeof name) > 0)
            return datatransfer::kWindowsPrefix + QString::fromUtf8(name) + QStringLiteral("\"");
    }
    return {};
}

UINT formatOfMimeType(const QString& mime)
{
    if (mime == datatransfer::kText)
        return CF_TEXT;
    if (mime == datatransfer::kUris)
        return CF_HDROP;
    if (mime == datatransfer::kEmf)
        return CF_ENHMETAFILE;
    for (const auto& [number, type] : datatransfer::kNumberedFormats)
        if (mime == QLatin1String(type))
            return number;
    if (mime.startsWith(datatransfer::kWindowsPrefix) && mime.endsWith(QLatin1Char('"'))) {
        // The type may be the bare prefix, which itself ends in a quote. The length is then -1,
        // meaning the rest of the string, which is empty, so nothing is registered.
        const QString name = mime.mid(datatransfer::kWindowsPrefix.size(), mime.size() - datatransfer::kWindowsPrefix.size() - 1);
        if (!name.isEmpty())
            return RegisterClipboardFormat(name.toUtf8().constData());
    }
    return 0;
}

win::DataObject dataObjectFromMime(const QMimeData* mime)
{
    win::DataObject data;
    if (!mime)
        return data;
    for (const QString& type : mime->formats()) {
        const UINT format = formatOfMimeType(type);
        // Several MIME types can lead to one format; the first one offered wins.
        if (format == 0 || data.IsDataAvailable(format))
            continue;
        if (format == CF_HDROP) {
            std::vector<std::string> files;
            for (const QUrl& url : mime->urls())
                if (url.isLocalFile() && !url.toLocalFile().isEmpty())
                    files.push_back(url.toLocalFile().toStdString());
            // A list with no local files, such as one of web links, gives no CF_HDROP.
            if (files.empty())
                continue;
            const std::vector<unsigned char> block = win::dropFilesBytes(files, POINT{0, 0});
            data.SetData(CF_HDROP, std::string(block.begin(), block.end()));
        } else if (format == CF_TEXT) {
            // The closing NUL belongs to the CF_TEXT block: readers find the end of the text by
            // it.
            data.SetData(CF_TEXT, mime->text().toStdString() + std::string(1, '\0'));
        } else {
            const QByteArray bytes = mime->data(type);
            data.SetData(format, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        }
    }
    return data;
}

QStringList DataObjectMime::formats() const
{
    QStringList list;
    for (UINT format : data_.Formats()) {
        const QString type = mimeTypeOfFormat(format);
        // Formats without a MIME type are not offered, and a type is listed once even when two
        // formats share it.
        if (!type.isEmpty() && !list.contains(type))
            list << type;
    }
    return list;
}

// Asks formats(), so both give the same answer about what is offered.
bool DataObjectMime::hasFormat(const QString& mime) const { return formats().contains(mime); }

QVariant DataObjectMime::retrieveData(const QString& mime, QMetaType) const
{
    const UINT format = formatOfMimeType(mime);
    if (format == 0 || !data_.IsDataAvailable(format))
        return {};
    // The bytes are fetched only now; when there are none the receiver gets an invalid variant.
    const std::optional<std::string> bytes = data_.GetData(format);
    if (!bytes)
        return {};
    // QMimeData::urls() takes a list of URL variants, so the files are not turned into URI list
    // text here.
    if (format == CF_HDROP) {
        QList<QVariant> urls;
        std::vector<std::string> names;
        if (win::parseDropFiles(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size(), names))
            for (const std::string& name : names)
                urls << QUrl::fromLocalFile(QString::fromStdString(name));
        return urls;
    }
    if (format == CF_TEXT)
        return QString::fromUtf8(bytes->c_str());
    return datatransfer::mimeBytes(format, *bytes);
}

DWORD QtDragService::DoDragDrop(win::DataObject& data, DWORD allowedEffects)
{
    return DoDragDropWithCursors(data, allowedEffects, nullptr, nullptr);
}

QPixmap cursorPixmap(HCURSOR cursor)
{
    int w = 0, h = 0, hotX = 0, hotY = 0;
    std::vector<std::uint32_t> pixels;
    if (!win::CursorImage(cursor, w, h, pixels, hotX, hotY))
        return QPixmap();
    // The pixels are 0xAARRGGBB words, row after row, as Qt's ARGB32 holds them.
    const QImage image(reinterpret_cast<const uchar*>(pixels.data()), w, h, w * 4, QImage::Format_ARGB32);
    return QPixmap::fromImage(image.copy());
}

DWORD QtDragService::DoDragDropWithCursors(win::DataObject& data, DWORD allowedEffects, HCURSOR copyCursor, HCURSOR moveCursor)
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Without a running GUI application no drag can start, which is reported as nothing dropped.
    if (!app)
        return DROPEFFECT_NONE;
    auto* drag = new QDrag(app);
    // The drag owns the MIME object, which holds only a reference to data.
    drag->setMimeData(new DataObjectMime(data));
    // The copy and move cursors the program gives; the default ones for what it gives none.
    if (const QPixmap copy = cursorPixmap(copyCursor); !copy.isNull())
        drag->setDragCursor(copy, Qt::CopyAction);
    if (const QPixmap move = cursorPixmap(moveCursor); !move.isNull())
        drag->setDragCursor(move, Qt::MoveAction);
    Qt::DropActions actions;
    if (allowedEffects & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (allowedEffects & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    if (allowedEffects & DROPEFFECT_LINK)
        actions |= Qt::LinkAction;
    // Returns when the drag is over. Copy is the action proposed by default.
    const Qt::DropAction taken = drag->exec(actions, Qt::CopyAction);
    // Deleted when control is back in the event loop, not inside this call.
    drag->deleteLater();
    switch (taken) {
    case Qt::CopyAction: return DROPEFFECT_COPY;
    case Qt::MoveAction: return DROPEFFECT_MOVE;
    case Qt::LinkAction: return DROPEFFECT_LINK;
    // A cancelled or refused drag ends here.
    default: return DROPEFFECT_NONE;
    }
}

ClipboardBridge::ClipboardBridge()
{
    // What is on the platform clipboard at the start counts as seen, so it is not published until
    // it changes.
    sequence_ = GetClipboardSequenceNumber();
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_->start(200);
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, [this] { SystemChanged(); });
}

ClipboardBridge::~ClipboardBridge() = default;

void ClipboardBridge::Poll()
{
    const unsigned long now = GetClipboardSequenceNumber();
    if (now == sequence_)
        return;
    std::optional<win::DataObject> data = win::DataObject::FromClipboard();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A clipboard another thread has open is looked at again later.
    if (!data || !clipboard)
        return;
    // Noted only after the clipboard could be read: a failed attempt leaves the old number, and
    // the next tick tries again.
    sequence_ = now;
    // An emptied platform clipboard counts as seen but does not clear the system one.
    if (data->Formats().empty())
        return;
    // The bytes are copied in now because the data object ends with this call; a DataObjectMime
    // would be left referring to it.
    auto* mime = new QMimeData;
    for (UINT format : data->Formats()) {
        const QString type = mimeTypeOfFormat(format);
        const std::optional<std::string> bytes = data->GetData(format);
        if (type.isEmpty() || !bytes)
            continue;
        if (format == CF_TEXT)
            mime->setText(QString::fromUtf8(bytes->c_str()));
        else
            mime->setData(type, datatransfer::mimeBytes(format, *bytes));
    }
    // Setting the data can raise dataChanged at once; the flag stops SystemChanged() from copying
    // it straight back. The clipboard takes ownership of mime.
    publishing_ = true;
    clipboard->setMimeData(mime);
    publishing_ = false;
}

void ClipboardBridge::SystemChanged()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // ownsClipboard() also covers a signal for our own data that arrives after the flag is down.
    if (publishing_ || !clipboard || clipboard->ownsClipboard())
        return;
    win::DataObject data = dataObjectFromMime(clipboard->mimeData());
    // When nothing offered has a platform format, the platform clipboard keeps what it holds.
    if (data.Formats().empty())
        return;
    if (data.SetClipboard()) {
        // SetClipboard() moved the sequence number itself. Taking the new one keeps Poll() from
        // publishing this data back to the system clipboard.
        sequence_ = GetClipboardSequenceNumber();
        // The change came with no event of its own: a queued call gives the loop the idle pass
        // that brings what Paste may do up to date.
        QMetaObject::invokeMethod(this, [] {}, Qt::QueuedConnection);
    }
}

} // namespace uiqt

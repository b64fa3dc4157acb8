#pragma once
// The platform's data objects and clipboard as Qt's MIME data, for drags, drops and the system
// clipboard. Formats map to MIME types: CF_TEXT is "text/plain", CF_HDROP the local files of
// "text/uri-list", CF_ENHMETAFILE "image/emf", and a registered format of name N
// "application/x-qt-windows-mime;value=\"N\"" (the name Qt gives Windows formats), so that the
// application's private project data travel as their own MIME type; the fixed numbers 9825 to 9829
// (the feature code library editor's items) have MIME types "application/x-corvane-...".
#include "platform/win/DataObject.h"

#include <QtCore/QMimeData>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class QTimer;

class QPixmap;

namespace uiqt {

// The MIME type of a platform format (empty for a format without one) and back (0: none).
QString mimeTypeOfFormat(UINT format);
UINT formatOfMimeType(const QString& mime);

// The platform data object of what Qt's MIME data offers (the bytes copied now).
win::DataObject dataObjectFromMime(const QMimeData* mime);

// MIME data over a platform data object that makes each format's bytes only when a receiver asks
// for them (the data object renders its offered formats then). The data object must outlive it.
class DataObjectMime : public QMimeData {
public:
    explicit DataObjectMime(win::DataObject& data) : data_(data) {}
    QStringList formats() const override;
    bool hasFormat(const QString& mime) const override;

protected:
    QVariant retrieveData(const QString& mime, QMetaType type) const override;

private:
    win::DataObject& data_;
};

// Drags run as Qt drags of the data object's formats.
class QtDragService : public win::DragService {
public:
    DWORD DoDragDrop(win::DataObject& data, DWORD allowedEffects) override;
    // The drag's copy and move cursors are the pictures of the platform's cursors.
    DWORD DoDragDropWithCursors(win::DataObject& data, DWORD allowedEffects, HCURSOR copyCursor, HCURSOR moveCursor) override;
};

// The picture of a cursor made from one (CreateImageCursor); null for any other.
QPixmap cursorPixmap(HCURSOR cursor);

// Keeps the platform clipboard and the system clipboard in step: what the application puts on the
// platform clipboard is offered on the system clipboard, and what another program puts on the
// system clipboard is copied into the platform clipboard.
class ClipboardBridge : public QObject {
public:
    ClipboardBridge();
    ~ClipboardBridge() override;
    // Publishes the platform clipboard when it changed since the last look.
    void Poll();

private:
    void SystemChanged();
    QTimer* timer_ = nullptr;
    unsigned long sequence_ = 0;
    bool publishing_ = false;
};

} // namespace uiqt

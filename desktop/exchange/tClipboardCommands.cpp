/*
 * Moves the selected records between the open project and the Windows clipboard, and draws a
 * picture of them to go alongside. Copying turns the selection into a length-prefixed block and
 * pasting checks that prefix before the records are rebuilt, so the two block functions must agree
 * on the layout. Cutting is a copy followed by a delete, and the delete runs only if the copy
 * succeeded. The commands share the client's current selection, which delete empties and a
 * successful paste replaces. Nothing is reachable from the document commands until the installer
 * at the end has filled in their entries.
 */
#include "desktop/exchange/tClipboardCommands.h"

#include "desktop/exchange/tClipboardContents.h"
#include "desktop/exchange/tClipboardTexts.h"
#include "desktop/project/tDocumentCommands.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tStream.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/settings/tUndoManager.h"
#include "framework/plan/tPlanView.h"
#include "base/graphics/t3DGraphicPort.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "base/graphics/tPlotCDCGraphicDriver.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/Clipboard.h"
#include "platform/win/WaitCursor.h"
#include "platform/win/WinBase.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

tString clipboard_texts::Text(unsigned id) { return tString(LoadStr(id)); }

namespace clipboard_commands {

namespace commands_detail {

// Call this straight after the failing call: it reads the thread's last error, which a later API
// call, even a cleanup one, may overwrite.
void Trace(const char* what)
{
    std::fprintf(stderr, "%s error = %u\n", what, static_cast<unsigned>(GetLastError()));
}

// Ties the wait cursor to a scope, so that every early return in the commands also restores it.
struct WaitCursor {
    WaitCursor() { win::beginWaitCursor(); }
    ~WaitCursor() { win::endWaitCursor(); }
};

} // namespace commands_detail

// Registering the same name again returns the same format number, so copy and paste agree on it
// without storing it, even between two running instances.
UINT DataFormat() { return RegisterClipboardFormat(kClipboardFormatName); }

// Returns a four-byte length, low byte first, followed by the content bytes. An empty string means
// only that no contents could be made from the project; otherwise the result has at least the four
// length bytes, which is how Copy tells the two apart.
std::string SelectionBlock(const tSelectionSet& selection)
{
    std::unique_ptr<tClipboardContents> contents = tClipboardContents::FromProject();
    if (!contents)
        return std::string();
    contents->Collect(selection);
    const std::string bytes = contents->Bytes();
    const auto n = static_cast<std::uint32_t>(bytes.size());
    std::string block(4, '\0');
    // A payload of 300 bytes (0x12C) is written as 2C 01 00 00, whatever the byte order of the
    // machine.
    for (int i = 0; i < 4; ++i)
        block[static_cast<std::size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
    return block + bytes;
}

// Undoes the layout of SelectionBlock and pastes the records. On false the user has already been
// told and the caller's set is untouched.
bool PasteBlock(const void* block, std::size_t size, tSelectionSet& pasted)
{
    const auto* bytes = static_cast<const unsigned char*>(block);
    std::string why;
    std::unique_ptr<tClipboardContents> contents;
    // The size test comes first because the subtraction below is unsigned and would wrap for a
    // block shorter than four bytes. The block may be longer than the count says, since GlobalSize
    // can round up: 10 payload bytes make a 14-byte block that may come back as 16, and 10 <= 12
    // still passes, with the 2 extra bytes ignored.
    if (bytes && size >= 4) {
        const std::uint32_t n = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                                (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
        // The count is trusted only as far as the block holds bytes.
        if (n <= size - 4)
            contents = tClipboardContents::FromBlock(bytes + 4, n, why);
    }
    if (!contents) {
        AfxMessageBox(clipboard_texts::Text(clipboard_texts::kDamagedData), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    pasted = contents->Paste();
    return true;
}

// The result tells whether the clipboard took the records block; a missing or refused picture does
// not make it false. Cut relies on this before it deletes anything.
bool Copy()
{
    commands_detail::WaitCursor wait;
    KodrinMasterClient* client = tTolvarApp::Client();
    tSelectionSet* current = client ? client->TheSelectionSet() : nullptr;
    if (!current)
        return false;
    // Both the records and the picture are made from this one copy of the selection.
    const tSelectionSet selection(*current);
    const std::string data = SelectionBlock(selection);
    if (data.empty()) {
        AfxMessageBox(clipboard_texts::Text(clipboard_texts::kNoProjectSystem), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // SetClipboardData requires memory allocated as moveable, hence the lock and unlock around the
    // copy.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, data.size());
    if (!block)
        return false;
    std::memcpy(GlobalLock(block), data.data(), data.size());
    GlobalUnlock(block);

    // The picture travels as the bytes of an enhanced metafile.
    HGLOBAL picture = nullptr;
    if (HENHMETAFILE metafile = MakeClipboardPicture(selection)) {
        const UINT size = GetEnhMetaFileBits(metafile, 0, nullptr);
        picture = size ? GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size) : nullptr;
        if (picture) {
            GetEnhMetaFileBits(metafile, size, static_cast<BYTE*>(GlobalLock(picture)));
            GlobalUnlock(picture);
        }
        DeleteEnhMetaFile(metafile);
    }
    bool taken = false;
    if (OpenClipboard(nullptr)) {
        if (!EmptyClipboard())
            commands_detail::Trace("EmptyClipboard");
        // On success the system owns the memory and it must not be freed or written here; only a
        // refused block is still ours to free.
        taken = SetClipboardData(DataFormat(), block) != nullptr;
        if (!taken) {
            commands_detail::Trace("SetClipboardData");
            GlobalFree(block);
        }
        if (picture && !SetClipboardData(CF_ENHMETAFILE, picture)) {
            commands_detail::Trace("SetClipboardData(EMF)");
            GlobalFree(picture);
        }
        CloseClipboard();
    } else {
        commands_detail::Trace("OpenClipboard");
        GlobalFree(block);
        if (picture)
            GlobalFree(picture);
    }
    return taken;
}

void Delete()
{
    KodrinMasterClient* client = tTolvarApp::Client();
    tSelectionSet* current = client ? client->TheSelectionSet() : nullptr;
    if (!current || current->IsEmpty())
        return;
    commands_detail::WaitCursor wait;
    // Deletion works on a copy, leaving the client's own set alone until it is replaced by the
    // empty one below, so that the selection no longer names deleted records.
    tSelectionSet selection(*current);
    selection.DeleteEntities(0, nullptr);
    tSelectionSet none;
    client->TheSelectionSet(none, 0);
}

void Cut()
{
    KodrinMasterClient* client = tTolvarApp::Client();
    if (!client)
        return;
    // Lives until the function returns, so the deletion at the end happens within this undo
    // action.
    tUndoAction undo(*client->TheUndoManager(), clipboard_texts::Text(clipboard_texts::kCutUndo), ActionUndoable);
    // The records go only once the clipboard holds them.
    if (!Copy()) {
        AfxMessageBox(clipboard_texts::Text(clipboard_texts::kCutNotCopied), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    Delete();
}

void Paste()
{
    KodrinMasterClient* client = tTolvarApp::Client();
    if (!client)
        return;
    commands_detail::WaitCursor wait;
    if (!OpenClipboard(nullptr)) {
        commands_detail::Trace("OpenClipboard");
        return;
    }
    std::string data;
    bool offered = false;
    if (HGLOBAL block = GetClipboardData(DataFormat())) {
        // Kept apart from the data itself: a block that is present but cannot be locked leaves the
        // data empty, and PasteBlock then reports it as damaged instead of the command ending
        // silently.
        offered = true;
        if (const void* bytes = GlobalLock(block)) {
            // The handle still belongs to the clipboard, so the bytes are copied out before it is
            // closed.
            data.assign(static_cast<const char*>(bytes), GlobalSize(block));
            GlobalUnlock(block);
        }
    }
    // Closed before pasting, because PasteBlock may wait on a message box and no other program
    // could open the clipboard meanwhile.
    CloseClipboard();
    // The clipboard changed since the command was enabled: there is nothing to paste.
    if (!offered)
        return;
    tSelectionSet pasted;
    if (PasteBlock(data.data(), data.size(), pasted))
        client->TheSelectionSet(pasted, 0);
}

// Also false while another program holds the clipboard open, since it then cannot be looked into.
bool CanPaste()
{
    if (!OpenClipboard(nullptr))
        return false;
    const bool held = GetClipboardData(DataFormat()) != nullptr;
    CloseClipboard();
    return held;
}

namespace commands_detail {

// Without an active plan view: the selected entities fitted onto a picture 1000 units on its longer
// side, north up.
HENHMETAFILE FittedPicture(const tSelectionSet& selection, const char* description)
{
    tDorxQuastelDrawing* model = tDorxQuastelDrawing::TheModel();
    std::vector<const tQuastelEntity*> entities;
    if (model) {
        // The entity pointers gathered here are used until the drawing is finished, so the lock is
        // held that long and each return path has to release it.
        model->LockForDrawing();
        for (int i = 0; i < selection.GetSize(); ++i) {
            const tRecordHandle h = selection.GetAt(i);
            const tQuastelEntity* e = model->FindEntity(h.TableID(), h.recordID);
            if (e && (e->flags & tQuastelEntity::Live) && !e->coords.empty())
                entities.push_back(e);
        }
    }
    // The extent of what is drawn, mapped onto a picture 1000 units on its longer side (north up).
    double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
    for (const tQuastelEntity* e : entities)
        for (const auto& c : e->coords) {
            x1 = std::min(x1, c.x), x2 = std::max(x2, c.x);
            y1 = std::min(y1, c.y), y2 = std::max(y2, c.y);
        }
    // The lower limit keeps a single point, whose extent is zero, from dividing by zero. With no
    // entities the extent still holds its starting values, so a span of 1 is used instead.
    const double span = entities.empty() ? 1 : std::max({x2 - x1, y2 - y1, 1e-6});
    const double scale = 1000 / span;
    // A margin of 20 units is added, and y is measured down from the top edge. For x from 100 to
    // 300 and y from 50 to 150 the span is 200 and the scale 5: x 300 lands on 1020, y 150 on 20
    // and y 50 on 520.
    const auto px = [&](double x) { return static_cast<int>(std::lround(20 + (x - x1) * scale)); };
    const auto py = [&](double y) { return static_cast<int>(std::lround(20 + (y2 - y) * scale)); };

    HDC dc = CreateEnhMetaFile(nullptr, nullptr, nullptr, description);
    if (!dc) {
        if (model)
            model->UnlockForDrawing();
        return nullptr;
    }
    CDC* cdc = CDC::FromHandle(dc);
    const bool highlight = model && model->IgnoreHighlight();
    if (model)
        model->SetIgnoreHighlight(true);
    for (const tQuastelEntity* e : entities) {
        // What the plan draws white is black in the picture; entities drawn by their style are
        // black too.
        COLORREF colour = e->colour == tQuastelEntity::kByStyle ? 0 : static_cast<COLORREF>(e->colour & 0xFFFFFF);
        if (colour == 0xFFFFFF)
            colour = 0;
        CPen pen(PS_SOLID, 1, colour);
        CPen* old = cdc->SelectObject(&pen);
        if (e->kind == tQuastelEntity::Point) {
            const int x = px(e->coords[0].x), y = py(e->coords[0].y);
            // The right and bottom edges are exclusive, so the uneven offsets centre the mark on
            // the point.
            cdc->Ellipse(x - 3, y - 3, x + 4, y + 4);
        } else if (e->kind == tQuastelEntity::Text) {
            cdc->SetTextColor(colour);
            cdc->SetBkMode(TRANSPARENT);
            cdc->TextOut(px(e->coords[0].x), py(e->coords[0].y), e->text.c_str(), static_cast<int>(e->text.size()));
        } else {
            // Arcs and curves as the plan draws them, through their points.
            std::vector<CoreQuastel::C2DCoord> points = e->coords;
            if (e->kind == tQuastelEntity::Arc) {
                const tQuastelArcBase arc(*e);
                // A step of span / 500 equals 2 picture units at any scale. An invalid arc yields
                // no points and is left out.
                points = arc.IsValid() ? arc.Points(span / 500) : std::vector<CoreQuastel::C2DCoord>{};
            } else if (e->kind == tQuastelEntity::Bezier) {
                points = BezierPoints(e->coords, 32);
            }
            if (!points.empty()) {
                cdc->MoveTo(px(points[0].x), py(points[0].y));
                for (std::size_t i = 1; i < points.size(); ++i)
                    cdc->LineTo(px(points[i].x), py(points[i].y));
            }
        }
        // The pen is destroyed at the end of this pass and must not still be selected into the
        // device context then.
        cdc->SelectObject(old);
    }
    if (model) {
        model->SetIgnoreHighlight(highlight);
        model->UnlockForDrawing();
    }
    return CloseEnhMetaFile(dc);
}

} // namespace commands_detail

// Gives the driver a known state before the entities are drawn; it is called after BeginDraw.
void SetDrawingDefaults(CoreQuastel::tGraphicDriver& driver)
{
    using CoreQuastel::tColour;
    driver.SetColour(tColour(tColour::Named, 0));
    driver.SetXorMode(false);
    driver.SetPenWidth(0);
    driver.SetLineStyle(0);
    driver.SetFillColour(tColour(tColour::Named, 0));
    driver.SetTextColour(tColour(tColour::System, 3));
    driver.SetTransparent(true);
}

// Draws through the active plan view, with its transforms, or falls back to the fitted picture
// when there is no such view or no model. The caller owns the returned metafile and must delete
// it; null means none could be made.
HENHMETAFILE MakeClipboardPicture(const tSelectionSet& selection)
{
    // The API expects two strings, each ended by a null, and one more null after them; the
    // literal's own terminator supplies the last.
    static const char description[] = "Corvane Pendrake\0Clipboard\0";
    tArtistView* view = dynamic_cast<tArtistView*>(tDataView::ActiveView());
    tDorxQuastelDrawing* model = tDorxQuastelDrawing::TheModel();
    if (!view || !model)
        return commands_detail::FittedPicture(selection, description);
    HDC dc = CreateEnhMetaFile(nullptr, nullptr, nullptr, description);
    if (!dc)
        return nullptr;
    {
        // The printer's driver on the metafile: what the plan draws white comes out black.
        auto* plot = new tPlotCDCGraphicDriver;
        // Holds the driver by reference count while the plain pointer serves the calls specific to
        // this driver type. The enclosing braces release port and driver before the metafile is
        // closed.
        CoreQuastel::CRefPtr<CoreQuastel::tGraphicDriver> driver(plot);
        plot->SetDC(dc, nullptr);
        CoreQuastel::t3DGraphicPort port(driver);
        // The view's transforms; the device transform follows from the driver.
        port.Projection()->SetWorldTransform(view->WorldTransform());
        // Stands as the view transform only if the view has no port of its own to take one from.
        port.Projection()->SetViewTransform(CoreQuastel::tTransform());
        if (CoreQuastel::t3DGraphicPort* shown = view->ArtistPort()) {
            port.Projection()->SetViewTransform(shown->Projection()->ViewTransform());
            port.SetContext(shown->Context());
        }
        const CRect device = plot->DeviceRect();
        port.Projection()->SetClipWindow(CoreQuastel::CRectExtent(device.left, device.top, device.right, device.bottom));
        driver->BeginDraw();
        SetDrawingDefaults(*driver);
        model->LockForDrawing();
        const bool highlight = model->IgnoreHighlight();
        model->SetIgnoreHighlight(true);
        std::vector<const tQuastelEntity*> entities;
        for (int i = 0; i < selection.GetSize(); ++i) {
            const tRecordHandle h = selection.GetAt(i);
            const tQuastelEntity* e = model->FindEntity(h.TableID(), h.recordID);
            // Handles without a live entity in the drawing, or whose entity has no coordinates,
            // are skipped without failing the picture.
            if (e && (e->flags & tQuastelEntity::Live) && !e->coords.empty())
                entities.push_back(e);
        }
        view->DrawEntitiesInto(port, *driver, entities);
        // The flag belongs to the shared model, so its earlier value is put back before the lock
        // is released.
        model->SetIgnoreHighlight(highlight);
        model->UnlockForDrawing();
        driver->EndDraw();
    }
    return CloseEnhMetaFile(dc);
}

} // namespace clipboard_commands

// The copy entry drops Copy's result, so the user learns of a failure only from the message Copy
// itself shows.
void InstallClipboardCommands()
{
    tDocumentDialogs& entries = tDocumentDialogs::Current();
    entries.copy = [] { clipboard_commands::Copy(); };
    entries.cut = [] { clipboard_commands::Cut(); };
    entries.deleteSelection = [] { clipboard_commands::Delete(); };
    entries.paste = [] { clipboard_commands::Paste(); };
    entries.canPaste = [] { return clipboard_commands::CanPaste(); };
}

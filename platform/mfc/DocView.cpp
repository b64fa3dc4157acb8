// Documents, views and document templates.
#include "platform/mfc/DocView.h"

#include "platform/gdi/CDC.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/FileReplace.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// ReverseFind answers -1 when a separator is missing, so the larger of the two results is the last
// separator of either kind. "C:\dir/a.dc" gives slash 6 and "a.dc"; a bare "a.dc" gives -1 and
// comes back whole.
CString DocFileName(const CString& path)
{
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return path.Mid(slash + 1);
}

// A position is the index plus one, so that index 0 becomes 1 and stays distinct from the null
// that marks the end of a walk.
POSITION DocPosition(size_t index) { return reinterpret_cast<POSITION>(static_cast<std::intptr_t>(index) + 1); }

// The inverse of DocPosition. A null position wraps round to the largest size_t, which the range
// test in DocNextAt turns into a null result.
size_t DocIndex(POSITION pos) { return static_cast<size_t>(reinterpret_cast<std::intptr_t>(pos) - 1); }

// A frame for the new document; without one the document is dropped and deleted. The document
// must not close itself while its frame is being made.
CFrameWnd* DocNewFrame(CDocTemplate& tmpl, CDocument* doc)
{
    // If making the frame fails after its view joined the document, the view's RemoveView would
    // find the list empty and delete the document. With the flag off the document survives until
    // the delete below, so it is deleted once.
    const BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;
    CFrameWnd* frame = tmpl.CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
        // This clears the document's template pointer, so the destructor run by the delete does
        // not call the template again.
        tmpl.RemoveDocument(doc);
        delete doc;
    }
    return frame;
}

// The element at pos, moving pos on to the next one (null after the last).
template <typename T>
T* DocNextAt(const std::vector<T*>& list, POSITION& pos)
{
    // The position is checked against the list as it is now, so one kept while the list shrank
    // ends the walk instead of reading past the end. With two elements, position 2 gives element 1
    // and then null.
    const size_t i = DocIndex(pos);
    if (i >= list.size()) {
        pos = nullptr;
        return nullptr;
    }
    pos = i + 1 < list.size() ? DocPosition(i + 1) : nullptr;
    return list[i];
}

} // namespace

// ---- CDocument

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // Views outliving their document forget it.
    for (CView* view : m_views) view->m_pDocument = nullptr;
    // The call is virtual: a template that keeps documents drops this one from its list, so a
    // later walk cannot hand out a deleted object.
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

// A null title counts as empty. The frame of each view is told, because the caption contains the
// title; a frame holding two views is refreshed twice, which does no harm.
void CDocument::SetTitle(LPCTSTR title)
{
    m_strTitle = title ? title : "";
    for (CView* view : m_views)
        if (CFrameWnd* frame = view->GetParentFrame()) frame->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(LPCTSTR path, BOOL addToRecentFiles)
{
    std::string name = path ? path : "";
    // A name relative to the folder the program stands in now is kept whole, as the recent file
    // list must open it from wherever the program is later started.
    if (!name.empty() && name[0] != '/' && name.find(":\\") == std::string::npos) {
        // The error_code overload reports failure without throwing; the name is then kept as it
        // was given.
        std::error_code ec;
        const std::filesystem::path whole = std::filesystem::absolute(name, ec);
        // Normalizing removes "." and ".." steps: "../b.dc" used in /w/x becomes /w/b.dc.
        if (!ec) name = whole.lexically_normal().string();
    }
    m_strPathName = name.c_str();
    // The path is stored first, so an override of SetTitle already sees the new one. The title is
    // the bare file name, "b.dc" in the case above.
    SetTitle(DocFileName(m_strPathName));
    if (addToRecentFiles)
        if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(m_strPathName);
}

// A view belongs to one document at a time and is listed once; null or an already listed view
// changes nothing.
void CDocument::AddView(CView* view)
{
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
    // Leaving the former document may take its last view, and with m_bAutoDelete set that document
    // closes and deletes itself here.
    if (view->m_pDocument && view->m_pDocument != this) view->m_pDocument->RemoveView(view);
    m_views.push_back(view);
    view->m_pDocument = this;
}

// May end in delete this, through OnCloseDocument, when the last view leaves. Callers must not
// touch the document afterwards unless they turned m_bAutoDelete off first.
void CDocument::RemoveView(CView* view)
{
    // The former count tells a document that has just lost its last view from one that had none:
    // the second stays open.
    const size_t before = m_views.size();
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
    if (view && view->m_pDocument == this) view->m_pDocument = nullptr;
    // A document whose last view goes is closed.
    if (before && m_views.empty() && m_bAutoDelete) OnCloseDocument();
}

POSITION CDocument::GetFirstViewPosition() const { return m_views.empty() ? nullptr : DocPosition(0); }

CView* CDocument::GetNextView(POSITION& pos) const { return DocNextAt(m_views, pos); }

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject)
{
    // The loop runs over a copy, so an OnUpdate that adds or removes views does not upset the
    // iteration. A view added meanwhile is not called.
    const std::vector<CView*> views = m_views;
    for (CView* view : views)
        if (view != sender) view->OnUpdate(sender, hint, hintObject);
}

// Emptying the path makes the next save ask for a name, as DoFileSave then passes null. The title
// is left alone; the templates set it just before this call.
BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// The file is read whole into memory before the old content is dropped, so a file that cannot be
// opened leaves the document as it was. The path is not stored here; the templates call
// SetPathName after success.
BOOL CDocument::OnOpenDocument(LPCTSTR path)
{
    std::ifstream in(path ? path : "", std::ios::binary);
    if (!in) {
        CString text;
        text.Format("Cannot open %s.", path ? path : "");
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad()) {
        CString text;
        text.Format("Cannot read %s.", path);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    DeleteContents();
    // The document counts as modified while ReadDocument runs; both ways out clear the flag again.
    SetModifiedFlag(TRUE);
    if (!ReadDocument(all.str())) {
        // A reader that gave up may have filled part of the document, so the remains are dropped
        // and the document ends empty and unmodified.
        DeleteContents();
        SetModifiedFlag(FALSE);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// The bytes are made in memory first: when WriteDocument fails, the target has not been touched.
// The modified flag is cleared only after the replacement worked, so a failed save is asked about
// again on closing.
BOOL CDocument::OnSaveDocument(LPCTSTR path)
{
    std::string bytes;
    if (!WriteDocument(bytes)) return FALSE;
    const win::FileReplaceResult result = win::replaceFileContents(path ? path : "", bytes, 0666, false);
    if (!result.ok) {
        CString text;
        text.Format("Cannot save %s.", path ? path : "");
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // Destroying the frames destroys the views, which leave the document.
    const BOOL autoDelete = m_bAutoDelete;
    // With the flag on, the last RemoveView in the loop would call this method again and delete
    // the document while the loop still uses it.
    m_bAutoDelete = FALSE;
    // The front view is fetched anew each time because destroying one frame can remove several
    // views. A view without a living frame is merely detached, which also shortens the list, so
    // the loop ends.
    while (!m_views.empty()) {
        CView* view = m_views.front();
        CFrameWnd* frame = view->GetParentFrame();
        if (frame && frame->m_hWnd) frame->DestroyWindow();
        else RemoveView(view);
    }
    m_bAutoDelete = autoDelete;
    // Called here and not left to the destructor, where an override in a derived class would no
    // longer be reached.
    DeleteContents();
    if (m_bAutoDelete) delete this;
}

// TRUE means the caller may go on. Yes passes on the result of the save, so a cancelled file
// dialog or a failed write also stops the closing.
BOOL CDocument::SaveModified()
{
    if (!IsModified()) return TRUE;
    CString name = m_strTitle.IsEmpty() ? DocFileName(m_strPathName) : m_strTitle;
    if (name.IsEmpty()) name = "Untitled";
    CString prompt;
    prompt.Format("Save changes to %s?", name.GetString());
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDCANCEL: return FALSE;
    case IDYES: return DoFileSave();
    default: return TRUE;
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd* frame)
{
    // Another frame showing the document keeps it open without asking.
    for (CView* view : m_views)
        if (view->GetParentFrame() != frame) return TRUE;
    return SaveModified();
}

// FALSE covers a cancelled dialog as well as a failed write. With replace off, the file is written
// but the document keeps its path and title.
BOOL CDocument::DoSave(LPCTSTR path, BOOL replace)
{
    CString target(path ? path : "");
    if (target.IsEmpty()) {
        CString ext, filterName;
        if (m_pDocTemplate) {
            m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt);
            m_pDocTemplate->GetDocString(filterName, CDocTemplate::filterName);
        }
        // The template's extension may start with a dot: ".abc" becomes "abc", and with filter
        // name "Abc Files" the filter reads "Abc Files|*.abc|All Files (*.*)|*.*||".
        ext.TrimLeft('.');
        CString filter;
        if (!ext.IsEmpty()) filter = filterName + "|*." + ext + "|";
        filter += "All Files (*.*)|*.*||";
        CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
        CFileDialog dialog(FALSE, ext.IsEmpty() ? nullptr : ext.GetString(), name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter);
        if (dialog.DoModal() != IDOK) return FALSE;
        target = dialog.GetPathName();
    }
    if (!OnSaveDocument(target)) return FALSE;
    if (replace) SetPathName(target);
    return TRUE;
}

BOOL CDocument::DoFileSave() { return DoSave(m_strPathName.IsEmpty() ? nullptr : m_strPathName.GetString()); }

// OnCloseDocument may delete the document, so nothing follows it here.
void CDocument::OnFileClose()
{
    if (!SaveModified()) return;
    OnCloseDocument();
}

BOOL CDocument::ReadDocument(const std::string&) { return TRUE; }

BOOL CDocument::WriteDocument(std::string& bytes)
{
    bytes.clear();
    return TRUE;
}

// A handled close command may have deleted this object. The TRUE answer returns at once, so
// m_pDocTemplate is read only when no handler took the command.
BOOL CDocument::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    if (CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    return m_pDocTemplate ? m_pDocTemplate->OnCmdMsg(id, code, extra, handlerInfo) : FALSE;
}

// ---- CView

IMPLEMENT_DYNAMIC(CView, CWnd)

CView::CView() = default;

CView::~CView()
{
    // A view deleted while its window lives: the window goes, the object is already going.
    m_bDeleteOnDestroy = false;
    if (m_hWnd) DestroyWindow();
    // When this was the last view of a document with m_bAutoDelete set, the document is closed and
    // deleted by this call.
    if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::CreateView(CWnd* parent, UINT id, CCreateContext* context)
{
    // The view joins the document before its window exists, so handlers that run during creation
    // can already use GetDocument. A failed creation undoes this.
    if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
    if (!Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(), parent, id)) {
        if (m_pDocument) m_pDocument->RemoveView(this);
        return FALSE;
    }
    return TRUE;
}

void CView::OnPrepareDC(CDC*, CPrintInfo*) {}

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CView::OnPaint()
{
    CPaintDC dc(this);
    Paint(&dc);
}

// The null print info tells an OnPrepareDC override that it is preparing for the screen; OnPrint
// passes a real one to the same pair of calls.
void CView::Paint(CDC* dc)
{
    OnPrepareDC(dc, nullptr);
    OnDraw(dc);
    ClearNeedsPaint();
}

// The null sender and zero hint stand for a change of everything, so a view that overrides
// OnUpdate also gets its first fill through it.
void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL activate, CView*, CView*)
{
    if (activate && m_hWnd) SetFocus();
}

BOOL CView::OnPreparePrinting(CPrintInfo*) { return TRUE; }
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrint(CDC* dc, CPrintInfo* info)
{
    OnPrepareDC(dc, info);
    OnDraw(dc);
}

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

BOOL CView::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    return m_pDocument ? m_pDocument->OnCmdMsg(id, code, extra, handlerInfo) : FALSE;
}

void CView::OnDestroyWindow()
{
    // The frame must not keep a pointer to a view that is going. Notification is off, so no
    // OnActivateView reaches the dying view.
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this) frame->SetActiveView(nullptr, FALSE);
}

void CView::PostNcDestroy()
{
    // The destructor then detaches the view from its document, so destroying a frame window can in
    // turn close the document.
    if (m_bDeleteOnDestroy) delete this;
}

// ---- CDocTemplate

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT idResource, CRuntimeClass* docClass, CRuntimeClass* frameClass, CRuntimeClass* viewClass)
    : m_nIDResource(idResource), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass)
{
}

CDocTemplate::~CDocTemplate() = default;

// Skips as many line breaks as the index says: in "App\nDoc\nNew\nAbc Files\n.abc" filterName is 3
// and yields "Abc Files". A missing part and an empty one both give an empty text and FALSE.
BOOL CDocTemplate::GetDocString(CString& text, DocStringIndex index) const
{
    const CString all = m_bDocStringsSet ? m_strDocStrings : CString(LoadStr(m_nIDResource));
    int start = 0;
    for (int i = 0; i < static_cast<int>(index); ++i) {
        const int nl = all.Find('\n', start);
        if (nl < 0) {
            text.Empty();
            return FALSE;
        }
        start = nl + 1;
    }
    const int end = all.Find('\n', start);
    text = end < 0 ? all.Mid(start) : all.Mid(start, end - start);
    return !text.IsEmpty();
}

// An object of a class that is not a document is deleted and null returned. AddDocument is
// virtual, so the derived template records the document too.
CDocument* CDocTemplate::CreateNewDocument()
{
    CObject* object = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    auto* doc = dynamic_cast<CDocument*>(object);
    if (!doc) {
        delete object;
        return nullptr;
    }
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other)
{
    CCreateContext context;
    context.m_pCurrentFrame = other;
    context.m_pCurrentDoc = doc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject* object = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(object);
    if (!frame) {
        delete object;
        return nullptr;
    }
    // A frame that could not be made is gone (it deletes itself when its window goes).
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW, nullptr, &context)) {
        if (!frame->m_hWnd) delete frame;
        return nullptr;
    }
    // Without a string table text of its own the frame takes the template's window title.
    CString title;
    if (frame->GetTitle().IsEmpty() && GetDocString(title, windowTitle)) frame->SetTitle(title);
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible)
{
    frame->InitialUpdateFrame(doc, makeVisible);
}

void CDocTemplate::AddDocument(CDocument* doc) { doc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* doc)
{
    // A document that has since been given to another template keeps that link.
    if (doc->m_pDocTemplate == this) doc->m_pDocTemplate = nullptr;
}

// An open document wins over the extension test. A file with an unknown extension still gets
// yesAttemptForeign, so this version turns no file down.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR path, CDocument*& match)
{
    match = nullptr;
    const CString p(path ? path : "");
    for (POSITION pos = GetFirstDocPosition(); pos;) {
        CDocument* doc = GetNextDoc(pos);
        // File names differ by their letters' case here: A.dc is not a.dc.
        if (!doc->GetPathName().IsEmpty() && doc->GetPathName().Compare(p) == 0) {
            match = doc;
            return yesAlreadyOpen;
        }
    }
    CString ext;
    if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
        // The filter extension may list several ("*.abc;*.def" or ".abc").
        int start = 0;
        const CString lower = CString(p).MakeLower();
        // "*.abc;*.def" yields "*.abc" first, cut to ".abc"; the lowered path "x.abc" of X.ABC
        // ends in it. Unlike the path comparison above, this one ignores case.
        for (CString part = ext.Tokenize(";", start); !part.IsEmpty(); part = ext.Tokenize(";", start)) {
            part.TrimLeft('*');
            part.MakeLower();
            if (!part.IsEmpty() && lower.GetLength() >= part.GetLength() && lower.Right(part.GetLength()) == part) return yesAttemptNative;
        }
    }
    return yesAttemptForeign;
}

// Stops at the first document whose question is cancelled; those asked before it may already have
// been saved.
BOOL CDocTemplate::SaveAllModified()
{
    for (POSITION pos = GetFirstDocPosition(); pos;)
        if (!GetNextDoc(pos)->SaveModified()) return FALSE;
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    // The walk starts afresh each time, because closing a document changes the list it runs over.
    while (POSITION pos = GetFirstDocPosition()) {
        CDocument* doc = GetNextDoc(pos);
        // The flag is read before the close, which may delete the document. One that is not
        // deleted is taken out of the template by hand, or the loop would find it again and never
        // end.
        const BOOL autoDelete = doc->m_bAutoDelete;
        doc->OnCloseDocument();
        if (!autoDelete) RemoveDocument(doc);
    }
}

// ---- CSingleDocTemplate

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CSingleDocTemplate::~CSingleDocTemplate() = default;

void CSingleDocTemplate::AddDocument(CDocument* doc)
{
    CDocTemplate::AddDocument(doc);
    m_pOnlyDoc = doc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* doc)
{
    CDocTemplate::RemoveDocument(doc);
    if (m_pOnlyDoc == doc) m_pOnlyDoc = nullptr;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const { return m_pOnlyDoc ? DocPosition(0) : nullptr; }

// One step ends the walk: the position is only a mark that a document exists.
CDocument* CSingleDocTemplate::GetNextDoc(POSITION& pos) const
{
    pos = nullptr;
    return m_pOnlyDoc;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* doc)
{
    const CString untitled(LoadStr(AFX_IDS_UNTITLED));
    doc->SetTitle(untitled.IsEmpty() ? "Untitled" : untitled.GetString());
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR path, BOOL makeVisible)
{
    CDocument* doc = m_pOnlyDoc;
    CFrameWnd* frame = nullptr;
    bool created = false;
    if (doc) {
        // Cancel leaves the present document and its frame as they were, and the caller gets null.
        if (!doc->SaveModified()) return nullptr;
        POSITION p = doc->GetFirstViewPosition();
        if (CView* view = p ? doc->GetNextView(p) : nullptr) frame = view->GetParentFrame();
    } else {
        doc = CreateNewDocument();
        if (!doc) return nullptr;
        created = true;
        frame = DocNewFrame(*this, doc);
        if (!frame) return nullptr;
    }
    BOOL ok;
    if (!path) {
        SetDefaultTitle(doc);
        ok = doc->OnNewDocument();
    } else {
        ok = doc->OnOpenDocument(path);
        if (ok) doc->SetPathName(path);
    }
    if (!ok) {
        if (created) frame->DestroyWindow(); // the only frame: closing it closes the document too
        else if (path) {
            // The old content is gone; the document starts empty.
            SetDefaultTitle(doc);
            doc->OnNewDocument();
        }
        return nullptr;
    }
    CWinApp* app = AfxGetApp();
    // Set only after the document opened. A frame destroyed on the failure path above is therefore
    // not yet the main window and does not end the message loop.
    if (created && app && !app->m_pMainWnd) app->m_pMainWnd = frame;
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

// ---- CMultiDocTemplate

IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CMultiDocTemplate::CMultiDocTemplate(UINT idResource, CRuntimeClass* docClass, CRuntimeClass* frameClass, CRuntimeClass* viewClass)
    : CDocTemplate(idResource, docClass, frameClass, viewClass)
{
    // The template owns the menu and child frames borrow the pointer, so the template must outlive
    // them. If no menu loads, m_pSharedMenu stays null and the MDI frame shows its own.
    m_menu = std::make_unique<CMenu>();
    if (m_menu->LoadMenu(idResource)) m_pSharedMenu = m_menu.get();
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // The documents are not deleted here. They forget the template, so their destructors do not
    // call into it later.
    for (CDocument* doc : m_docList) doc->m_pDocTemplate = nullptr;
}

void CMultiDocTemplate::AddDocument(CDocument* doc)
{
    CDocTemplate::AddDocument(doc);
    m_docList.push_back(doc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* doc)
{
    CDocTemplate::RemoveDocument(doc);
    m_docList.erase(std::remove(m_docList.begin(), m_docList.end(), doc), m_docList.end());
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const { return m_docList.empty() ? nullptr : DocPosition(0); }

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& pos) const { return DocNextAt(m_docList, pos); }

void CMultiDocTemplate::SetDefaultTitle(CDocument* doc)
{
    CString name;
    if (!GetDocString(name, docName) || name.IsEmpty()) {
        const CString untitled(LoadStr(AFX_IDS_UNTITLED));
        name = untitled.IsEmpty() ? CString("Untitled") : untitled;
    }
    CString title;
    // The count goes up before it is used, so the first new document of a template named "Doc" is
    // "Doc1".
    title.Format("%s%u", name.GetString(), ++m_nUntitledCount);
    doc->SetTitle(title);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR path, BOOL makeVisible)
{
    CDocument* doc = CreateNewDocument();
    if (!doc) return nullptr;
    CFrameWnd* frame = DocNewFrame(*this, doc);
    if (!frame) return nullptr;
    BOOL ok;
    if (!path) {
        SetDefaultTitle(doc);
        ok = doc->OnNewDocument();
        // The number is given back, so the next new document does not skip one.
        if (!ok) --m_nUntitledCount;
    } else {
        ok = doc->OnOpenDocument(path);
        // Only a file that was read gets into the recent file list, as SetPathName puts it there.
        if (ok) doc->SetPathName(path);
    }
    if (!ok) {
        frame->DestroyWindow(); // closes the document with its only frame
        return nullptr;
    }
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

#pragma once
// Documents, views and document templates.
//
// A document holds the data of one file; its views show it. A document template makes a document,
// a frame window for it and the frame's view, from run-time classes. Documents, frames and views
// made by a template live on the heap and delete themselves: a frame and its views when the frame
// window is destroyed, a document (m_bAutoDelete) when it is closed.
//
// Saving goes through a temporary file beside the target, renamed into place: a save that fails
// leaves the old file as it was, says so through the prompter, and answers FALSE. A document's
// content is read and written by ReadDocument and WriteDocument, which document classes override.
#include "platform/gdi/Geometry.h"
#include "platform/mfc/Position.h"
#include "platform/mfc/Wnd.h"

#include <string>
#include <vector>

class CDC;
class CPrintInfo;
class CView;
class CFrameWnd;
class CDocTemplate;
class CMenu;
class CDocument;

// What a frame needs to make its view and attach it to a document.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR title);
    const CString& GetPathName() const { return m_strPathName; }
    // Sets the path and the title (the file's name) and adds the path to the recent file list.
    virtual void SetPathName(LPCTSTR path, BOOL addToRecentFiles = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified() { return m_bModified ? TRUE : FALSE; }
    virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified != 0; }

    // Views
    virtual void AddView(CView* view);
    virtual void RemoveView(CView* view);
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& pos) const;
    int GetViewCount() const { return static_cast<int>(m_views.size()); }
    // Calls OnUpdate of every view but the sender.
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

    // Life
    virtual void DeleteContents() {}
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCTSTR path);
    virtual BOOL OnSaveDocument(LPCTSTR path);
    virtual void OnCloseDocument();
    // Asks whether to save a modified document ("Save changes to <title>?"): Yes saves, No drops the
    // changes, Cancel answers FALSE.
    virtual BOOL SaveModified();
    virtual BOOL CanCloseFrame(CFrameWnd* frame);
    // Saves to the path; a null path (or Save As) asks for one through the chooser first.
    virtual BOOL DoSave(LPCTSTR path, BOOL replace = TRUE);
    virtual BOOL DoFileSave();
    void OnFileSave() { DoFileSave(); }
    void OnFileSaveAs() { DoSave(nullptr); }
    void OnFileClose();

    // The document's content. The base versions hold nothing: reading accepts any file, writing
    // writes no bytes.
    virtual BOOL ReadDocument(const std::string& bytes);
    virtual BOOL WriteDocument(std::string& bytes);

    BOOL m_bAutoDelete = TRUE;
    CDocTemplate* m_pDocTemplate = nullptr;

    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

protected:
    CString m_strTitle;
    CString m_strPathName;
    bool m_bModified = false;
    std::vector<CView*> m_views;

    DECLARE_MESSAGE_MAP()
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    ~CView() override;
    CDocument* GetDocument() const { return m_pDocument; }

    virtual void OnDraw(CDC* dc) = 0;
    // Sets the device context up for drawing (the base does nothing; scroll views move the origin).
    virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr);
    // What the front end calls to paint: OnPrepareDC, then OnDraw.
    void Paint(CDC* dc);
    // WM_PAINT: Paint through a CPaintDC of the view.
    void OnPaint();
    virtual void OnInitialUpdate();
    // The base version asks for the whole view to be painted again.
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    virtual void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView);

    // Printing
    virtual BOOL OnPreparePrinting(CPrintInfo* info);
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
    virtual void OnPrint(CDC* dc, CPrintInfo* info);
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);

    // Made by a frame from its create context.
    BOOL CreateView(CWnd* parent, UINT id, CCreateContext* context);

    CDocument* m_pDocument = nullptr;

    // Commands go to the view, then to its document.
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

protected:
    void PostNcDestroy() override;
    void OnDestroyWindow() override;
    bool m_bDeleteOnDestroy = true;
    friend class CDocument;
    DECLARE_MESSAGE_MAP()
};

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
    enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign, yesAttemptNative, yesAlreadyOpen };

    CDocTemplate(UINT idResource, CRuntimeClass* docClass, CRuntimeClass* frameClass, CRuntimeClass* viewClass);
    ~CDocTemplate() override;

    // The parts of the template's text (the string table text of its resource id, parts separated by
    // line breaks: window title, document name, new file name, filter name, filter extension, ...).
    virtual BOOL GetDocString(CString& text, DocStringIndex index) const;
    // Replaces the template's text (when it does not come from a string table).
    void SetDocStrings(LPCTSTR text) { m_strDocStrings = text; m_bDocStringsSet = true; }

    virtual CDocument* CreateNewDocument();
    virtual CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other);
    virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible = TRUE);
    // A new document (null path) or the file's; null when it could not be made or read.
    virtual CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE) = 0;
    virtual void AddDocument(CDocument* doc);
    virtual void RemoveDocument(CDocument* doc);
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& pos) const = 0;
    virtual void SetDefaultTitle(CDocument* doc) = 0;
    virtual Confidence MatchDocType(LPCTSTR path, CDocument*& match);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL endSession);

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    // The menu that MDI child frames of this template show (loaded from the resource id).
    CMenu* m_pSharedMenu = nullptr;

protected:
    CString m_strDocStrings;
    bool m_bDocStringsSet = false;
};

class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    using CDocTemplate::CDocTemplate;
    ~CSingleDocTemplate() override;
    // The one document is reused: it is saved or dropped (SaveModified) and then renewed or re-read.
    CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE) override;
    void AddDocument(CDocument* doc) override;
    void RemoveDocument(CDocument* doc) override;
    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& pos) const override;
    void SetDefaultTitle(CDocument* doc) override;

protected:
    CDocument* m_pOnlyDoc = nullptr;
};

class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    CMultiDocTemplate(UINT idResource, CRuntimeClass* docClass, CRuntimeClass* frameClass, CRuntimeClass* viewClass);
    ~CMultiDocTemplate() override;
    CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE) override;
    void AddDocument(CDocument* doc) override;
    void RemoveDocument(CDocument* doc) override;
    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& pos) const override;
    // "<document name><n>", n counting up from 1 for each new document.
    void SetDefaultTitle(CDocument* doc) override;

protected:
    std::vector<CDocument*> m_docList;
    UINT m_nUntitledCount = 0;
    std::unique_ptr<CMenu> m_menu;
};

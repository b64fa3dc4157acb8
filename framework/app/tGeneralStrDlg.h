#pragma once
// Framework dialogs for a line of text and for a message.
//
// tGeneralStrDlg asks for a name: not empty once blanks are trimmed, at most MaximumChars long,
// without any of the refused characters, and not one of the names in use (compared without regard
// to case). A refused entry is explained and the dialog stays open.
//
// tMessageDlg::Msg shows a message with OK and, when given a caption, an extra button that runs the
// caller's callback (the dialog stays open).
#include "framework/app/tDialog.h"

class tArrayOfStrings;

class tGeneralStrDlg : public tDialog {
public:
    tGeneralStrDlg(const tString& caption, const tString& prompt, const tArrayOfStrings* namesInUse,
                   const tString& refusedChars, CWnd* parent = nullptr);
    void MaximumChars(int count) { m_nMaximum = count; }
    void Text(const tString& text) { m_text = text; }
    // The entered text, trimmed, after IDOK.
    const tString& Text() const { return m_text; }

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    tString m_caption;
    tString m_prompt;
    const tArrayOfStrings* m_names;
    tString m_refused;
    tString m_text;
    int m_nMaximum = 255;
};

class tMessageDlg : public tDialog {
public:
    using tCallback = void (*)();
    // IDOK (1) when the user closed it with OK, IDCANCEL otherwise.
    static int Msg(const tString& message, tCallback callback = nullptr, const tString& extraCaption = tString(),
                   CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    tMessageDlg(const tString& message, tCallback callback, const tString& extraCaption, CWnd* parent);
    tString m_message;
    tCallback m_callback;
    tString m_extra;
};

#pragma once
// The framework's packet editor: the fields of one survey packet, one line each in a tree list
// (the field's caption and its value as text), edited line by line in place.
//
// The values reach the packet through the typed exchange of its fields (DDX_PacketField by the
// field's survey field type) on the exchange control, a hidden edit of the template: each line's
// text is put there and exchanged in turn, so a derived editor may exchange a line itself with
// any DDX_ call on that control (SetFailingLine puts the line's text there first). A refused line
// becomes the failing line, is selected, and nothing is written to the packet: the values are
// exchanged into a copy that replaces the packet's values only when every line was accepted.
//
// tEditPacketDlg is the editor as a dialog of its own: a caption, a packet and an optional flag the
// caller reads afterwards (1 when the user confirmed and the values were stored).
#include "framework/app/tDialog.h"
#include "framework/app/tTreeListBox.h"

class tSurveyPacket;

class tEditPacket : public tDialog {
    DECLARE_DYNAMIC(tEditPacket)
public:
    // The template holds the tree list (IDC_DESKTOP_EDITPACKET_LIST) and the exchange control
    // (IDC_DESKTOP_EDITPACKET_FIELD); the framework's own is IDD_DESKTOP_EDITPACKET.
    explicit tEditPacket(UINT idTemplate, CWnd* parent = nullptr);
    ~tEditPacket() override;

    // Shows the packet (not owned), one line per field. Editable 0 shows it read-only: never edited
    // or written. Null shows nothing.
    void Packet(tSurveyPacket* packet, int editable);
    tSurveyPacket* Packet() const { return m_pPacket; }
    int IsReadOnly() const { return m_bReadOnly ? 1 : 0; }

    // The line of a field and the field of a line; -1 outside.
    int LineNumber(int field) const;
    int FieldOfLine(int line) const;
    // Makes the line current and starts editing it; -1 ends the edit of the current line, keeping
    // the typed text. Answers the current line.
    int SelectLine(int line);
    // SelectLine of the field's line.
    int SelectField(int field);

    // The line whose exchange failed (or is under way), -1 for none. Setting it puts the line's
    // text into the exchange control, marked as typed, so the next save exchange reads it.
    int FailingLine() const { return m_nFailingLine; }
    void SetFailingLine(int line);

    tTreeListBox& List() { return m_list; }
    CWnd* ExchangeControl();

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // A pick in the plan view: a point picked while a point line is current becomes its value.
    int DoFFI(tFFI* ffi) override;

protected:
    // Exchanges one field with the control; derived editors may take over single fields.
    virtual void ExchangeField(CDataExchange* pDX, CWnd* control, tSurveyPacket& packet, int field);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void FillLines();

    tTreeListBox m_list;
    tSurveyPacket* m_pPacket = nullptr;
    bool m_bReadOnly = false;
    int m_nFailingLine = -1;
};

class tEditPacketDlg : public tEditPacket {
    DECLARE_DYNAMIC(tEditPacketDlg)
public:
    explicit tEditPacketDlg(CWnd* parent = nullptr);

    // The caption; flags are kept for derived dialogs.
    void Setup(const tString& caption, long flags);
    // The packet to edit (not owned) and where to say whether the user confirmed (may be null):
    // 0 on showing, 1 after OK stored the values. Nonzero flags show the packet read-only.
    void Data(tSurveyPacket* packet, int* accepted, long flags);

    INT_PTR DoModal() override;
    BOOL DoSemiModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    // The flags Setup was given.
    long SetupFlags() const { return m_nSetupFlags; }

private:
    tString m_caption;
    long m_nSetupFlags = 0;
    int* m_pAccepted = nullptr;
};

#pragma once
// The box in which the timeline takes a point in time or a duration: the ruler's two boxes, the
// occupation sheet's start and stop, the time dialogs and the list views' time cells. It keeps the
// value it shows; typed or pasted text is read back when the box loses the focus with a modified
// text, and a text that cannot be read clears the valid flag and leaves the value as it was.
//
// Times are shown in the project's configured GPS time format. Durations are shown as total hours,
// minutes and seconds with hundredths ("26:30:15.00"), or with the seconds format as seconds.
// A duration is read as hours, minutes and seconds separated by ":" or " "; hours may exceed 23,
// minutes lie in 0..59 and seconds in 0..60 (their fraction rounded to the second). A text with
// no separator is refused: a duration never takes fields of the clock.
#include "components/ulvanta/project/CTimePlus.h"
#include "timeline/views/CInPlaceEdit.h"

class CFont;
using COLORREF = DWORD;

class CTimeEdit : public CInPlaceEdit {
    DECLARE_DYNAMIC(CTimeEdit)
public:
    CTimeEdit() = default;

    // Time mode over the time; the background is the colour, or the window colour when it is 0.
    void Setup(const CTimePlus& time, CFont* font, const COLORREF* colour);
    // Span mode over the span; secondsFormat shows and reads it as seconds (week and seconds).
    void SetupSpan(const CTimeSpanPlus& span, CFont* font, const COLORREF* colour, int secondsFormat);
    void SetTime(const CTimePlus& time);
    void SetSpan(const CTimeSpanPlus& span);
    // The time shown again (the display settings changed).
    void Refresh();
    // Sets the text, reads it and answers whether it was valid.
    BOOL SetTextAndParse(const CString& text);
    // Pastes the clipboard's text into the box and reads the whole text.
    void PasteAndParse();
    // Reads the text into the value; the valid flag tells the outcome.
    void Parse(const CString& text);

    void SetBackColour(COLORREF colour) { m_crBack = colour; }
    COLORREF GetBackColour() const { return m_crBack; }
    CTimePlus& GetTime() { return m_Time; }
    CTimeSpanPlus& GetSpan() { return m_Span; }
    const CTimePlus& GetTime() const { return m_Time; }
    const CTimeSpanPlus& GetSpan() const { return m_Span; }
    int IsParsed() const { return m_bParsed; }
    int IsSpan() const { return m_bSpan; }
    int IsValid() const { return m_bValid; }

    // The text of a duration as the box shows it.
    static CString SpanText(const CTimeSpanPlus& span, int secondsFormat);

    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnKillFocus(CWnd* next);
    void OnDeleteCommand();

protected:
    DECLARE_MESSAGE_MAP()

private:
    void SetFontAndColour(CFont* font, const COLORREF* colour);
    bool ParseWeekSeconds(const CString& text);
    bool ParseTime(const CString& text);
    bool ParseSpan(const CString& text);

    COLORREF m_crBack = 0;
    CTimePlus m_Time;
    CTimeSpanPlus m_Span;
    int m_bSecondsFormat = 0;
    int m_bParsed = 0;
    int m_bValid = 1;
    int m_bSpan = 0;
};

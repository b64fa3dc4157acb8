/*
 * Holds the plan display's current and default styles in one process-wide object, reached through
 * Styles() by the plain functions below. Indexes and working records are stored independently:
 * setting a current index loads no record, and setting a record changes no index. Values are
 * copied in and out without range checks, so callers answer for their validity. The annotation
 * font is the exception, handed out by reference.
 */
#include "road/shell/units/CurStyles.h"

#include "platform/vcl/Graphics.h"

#include <memory>

namespace {

struct CurrentStyles {
    int point = 0, line = 0, text = 0;
    TPointStyleRecord pointRecord{};
    TLineStyleRecord lineRecord{};
    TTextStyleRecord textRecord{};
    TDefaultStyles defaults;
    std::string third;
    std::uint8_t flag = 0;
    // Makes the struct movable but not copyable; the font exists only once AnnotationFont has been
    // called.
    std::unique_ptr<TFont> font;
};

CurrentStyles& Styles()
{
    // Built at the first call, so it is ready even for code that runs during static
    // initialisation.
    static CurrentStyles styles;
    return styles;
}

}  // namespace

int GetCurrentPointStyle() { return Styles().point; }
void SetCurrentPointStyle(int index) { Styles().point = index; }
int GetCurrentLineStyle() { return Styles().line; }
void SetCurrentLineStyle(int index) { Styles().line = index; }
int GetCurrentTextStyle() { return Styles().text; }
void SetCurrentTextStyle(int index) { Styles().text = index; }

void SetCurrentPointAttributes(const TPointStyleRecord& record) { Styles().pointRecord = record; }
void GetCurrentPointAttributes(TPointStyleRecord& record) { record = Styles().pointRecord; }
void SetCurrentLineAttributes(const TLineStyleRecord& record) { Styles().lineRecord = record; }
void GetCurrentLineAttributes(TLineStyleRecord& record) { record = Styles().lineRecord; }
void SetCurrentTextAttributes(const TTextStyleRecord& record) { Styles().textRecord = record; }
void GetCurrentTextStyleRecord(TTextStyleRecord& record) { record = Styles().textRecord; }

void SetDefaultStyles(const TDefaultStyles& styles) { Styles().defaults = styles; }
int GetDefaultPointStyle() { return Styles().defaults.point; }
int GetDefaultLineStyle() { return Styles().defaults.line; }
int GetDefaultTextStyle() { return Styles().defaults.text; }
int GetSymbolOnePointStyle() { return Styles().defaults.symbolOnePoint; }
int GetDefaultMarkStyle() { return Styles().defaults.mark; }

void SetStyleNames(const std::string&, const std::string&, const std::string& third) { Styles().third = third; }
std::string GetStartupStyleText() { return Styles().third; }

std::uint8_t GetStyleFlag() { return Styles().flag; }
void SetStyleFlag(std::uint8_t flag) { Styles().flag = flag; }

TFont& AnnotationFont()
{
    // Each call returns the same font, so a change made by one caller is seen by the next until
    // the styles are reset.
    auto& font = Styles().font;
    if (!font) {
        font = std::make_unique<TFont>();
        font->SetName("Times");
        font->SetColor(clWindowText);
        font->SetSize(10);
    }
    return *font;
}

int StyleTableLimit() { return 500000; }

// Replaces the whole object, which also destroys the font: a reference obtained from
// AnnotationFont earlier must not be used afterwards.
void ResetCurrentStyles() { Styles() = CurrentStyles(); }

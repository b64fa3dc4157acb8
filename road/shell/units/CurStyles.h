#pragma once
// The current and default drawing styles of the plan display: indexes into its point, line and
// text style tables (paged record arrays), and the working style records from which the plan
// display model finds or adds a style. The records are byte images whose layouts the plan
// display model owns: a point style of 44 bytes (beginning with the symbol number), a line style
// of 37 and a text style of 53.
#include <array>
#include <cstdint>
#include <string>

class TFont;

inline constexpr int PointStyleRecordSize = 44;
inline constexpr int LineStyleRecordSize = 37;
inline constexpr int TextStyleRecordSize = 53;
using TPointStyleRecord = std::array<std::uint8_t, PointStyleRecordSize>;
using TLineStyleRecord = std::array<std::uint8_t, LineStyleRecordSize>;
using TTextStyleRecord = std::array<std::uint8_t, TextStyleRecordSize>;

int GetCurrentPointStyle();
void SetCurrentPointStyle(int index);
int GetCurrentLineStyle();
void SetCurrentLineStyle(int index);
int GetCurrentTextStyle();
void SetCurrentTextStyle(int index);

// The working records.
void SetCurrentPointAttributes(const TPointStyleRecord& record);
void GetCurrentPointAttributes(TPointStyleRecord& record);
void SetCurrentLineAttributes(const TLineStyleRecord& record);
void GetCurrentLineAttributes(TLineStyleRecord& record);
void SetCurrentTextAttributes(const TTextStyleRecord& record);
void GetCurrentTextStyleRecord(TTextStyleRecord& record);

// The default indexes, which the plan display model fills at start-up: the default point, line
// and text styles, the point style made with symbol number 1, and the default mark style.
struct TDefaultStyles {
    int point = 0;
    int line = 0;
    int text = 0;
    int symbolOnePoint = 0;
    int mark = 0;
};
void SetDefaultStyles(const TDefaultStyles& styles);
int GetDefaultPointStyle();
int GetDefaultLineStyle();
int GetDefaultTextStyle();
int GetSymbolOnePointStyle();
int GetDefaultMarkStyle();

// The texts the plan display model sets at start-up: the name of the first layer and the name that
// addresses all layers (texts 1859 and 2735), which its layer manager answers (DefaultLayerName,
// AllLayersName), and a third text, which is kept here.
void SetStyleNames(const std::string& defaultLayer, const std::string& allLayers, const std::string& third);
std::string GetStartupStyleText();

// A one-byte flag of the plan display model.
std::uint8_t GetStyleFlag();
void SetStyleFlag(std::uint8_t flag);

// The font of annotations: "Times", the window text colour, 10 points.
TFont& AnnotationFont();

// The limit the plan display model puts on its style tables.
int StyleTableLimit();

// Back to the state at program start (tests).
void ResetCurrentStyles();

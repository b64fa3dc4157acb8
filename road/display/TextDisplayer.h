#pragma once
// Texts of the plan display model: the long-text store (texts beyond the 100 characters of a
// text record live in chains of 100-character chunks), the line-oriented stream over a text
// record, the program-wide font table that text records refer to by number, and the layout of a
// text: its block, outline, extent and hit test.
#include "road/display/DQMBase.h"
#include "road/display/EntityRecords.h"
#include "road/shell/units/PagedArray.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TMapSurface;
class TLayerManager;
class TTextDisplayer;

inline constexpr std::int32_t NoChunk = -32767;
inline constexpr std::int32_t MaxChunk = 32767;
inline constexpr int ChunkChars = 100;

#pragma pack(push, 1)
struct TTextChunk {
    std::uint8_t Length;
    char Text[ChunkChars];
    std::int32_t Link;
};
#pragma pack(pop)
static_assert(sizeof(TTextChunk) == 105);

// The program's fonts: text records and text styles hold a number into this table (1 upwards; 0
// no font).
struct TFontEntry {
    std::string Name;
    std::uint8_t Style = 0;  // bit 0 bold, bit 1 italic, bit 2 underline
};
int RegisterFont(const std::string& name, std::uint8_t style);
const TFontEntry* FontEntry(int number);
void ClearFontTable();

// A line-oriented stream over one text record: reading takes the record's own text or its chunk
// chain; writing (Rewrite) makes the record a long text and fills chunks of 100 characters.
class TTextStream {
public:
    TTextStream(TTextDisplayer& displayer, TTextRecord& record) : displayer_(displayer), record_(record) {}
    void Reset();
    // False with the stream's error set when the record is not open for writing (6) or no chunk
    // can be had (the long-text store is full).
    bool Rewrite();
    bool Write(const std::string& text);
    bool WriteLine(const std::string& line) { return Write(line + "\r\n"); }
    bool Close();
    bool ReadLine(std::string& line);
    bool Eof();
    int Error() const { return error_; }

private:
    bool Refill();
    bool Flush();
    TTextDisplayer& displayer_;
    TTextRecord& record_;
    std::string buffer_;
    std::size_t at_ = 0;
    std::int32_t current_ = NoChunk;
    bool writing_ = false;
    bool ended_ = false;
    int error_ = 0;
};

// The block of a laid-out text, in the axes of its position (A along the first axis, B along
// the second), before rotation, with the angle it is turned by about the position.
struct TTextBlock {
    double A = 0, B = 0;
    double Lower = 0, Left = 0, Height = 0, Width = 0;
    double LineHeight = 0, Descent = 0;
    double Angle = 0;
    int Lines = 0;
    // The outline's corners (A, B) after rotation: lower left, lower right, upper right, upper left.
    double CornerA[4]{}, CornerB[4]{};
};

class TTextDisplayer : public TDQMClassBase {
public:
    TTextDisplayer();
    ~TTextDisplayer() override;
    TTextDisplayer(const TTextDisplayer&) = delete;
    TTextDisplayer& operator=(const TTextDisplayer&) = delete;
    bool Ready() const { return table_ != 0; }

    TMapSurface* FSurface = nullptr;
    TLayerManager* FLayerManager = nullptr;

    // A stream bound to the record (Reset to read, Rewrite to write).
    TTextStream AssignTextStream(TTextRecord& record);
    // The first chunk of a long text (NoChunk when it has none).
    static std::int32_t FirstChunk(const TTextRecord& r);
    static void InitTextRecord(TTextRecord& record);

    // Chunks.
    std::int32_t ChunkCount() const { return chunkCount_; }
    std::int32_t FreeHead() const { return freeHead_; }
    // The next chunk number; NoChunk when the store is full (chunk numbers travel in 16 bits).
    std::int32_t AllocateChunk();
    TTextChunk GetChunk(std::int32_t n) const;
    void PutChunk(std::int32_t n, const TTextChunk& c);
    void FreeTextChain(std::int32_t& head);
    bool ReclaimTextChain(std::int32_t head);
    // Why the last allocation failed, for the store's message.
    static std::string StoreFullText();

    // Layout.
    double TextHeight(const TTextRecord& r) const;
    double TextWidth(const std::string& line, int font, double height) const;
    TTextBlock TextBox(const TTextRecord& r);
    void GetTextExtent(const TTextRecord& r, double& min1, double& min2, double& max1, double& max2);
    int HitTestText(const TTextRecord& r, double p1, double p2, double& distance);
    // Draws the text on the map surface: as its outline when it is too small to read (or the
    // display is simplified, or its size mode asks for a box), else line by line; a selected text
    // (flags bit 5) is then outlined in the selection colour in exclusive-or mode.
    void DrawText(const TTextRecord& r);
    // Marks or unmarks a selected text (nothing when its layers are hidden).
    void ShowTextMark(const TTextRecord& r);
    // Whether the text would be drawn as its outline box on the surface.
    bool DrawnAsBox(const TTextRecord& r) const;
    // The lines of a text (its own text or its chunk chain).
    std::vector<std::string> Lines(const TTextRecord& r);

private:
    void DrawOutline(const TTextBlock& L, std::uint8_t colour);
    TPagedArrayHandle table_ = 0;
    std::int32_t freeHead_ = NoChunk;
    std::int32_t chunkCount_ = 0;
};

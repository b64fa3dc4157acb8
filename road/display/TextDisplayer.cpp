/*
 * Keeps texts too long for their record as linked 100-character chunks in a paged table, and lays
 * out, hit-tests and draws texts on the map surface. A stream reads after Reset; writing needs
 * Rewrite, then Write, then Close, which stores the last partly filled chunk. Freed chains go on a
 * free list that AllocateChunk uses up before it takes new numbers. TextBox reads and measures the
 * lines, and its turned block serves extent, hit test, drawing and marking alike. Measuring works
 * without a surface; drawing then does nothing.
 */
#include "road/display/TextDisplayer.h"

#include "road/display/StartUp.h"

#include "road/display/DisplaySeams.h"
#include "road/display/EntityManager.h"
#include "road/display/LayerManager.h"
#include "road/display/mapctrls.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/LangText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The program's fonts; the list starts with the default font.
std::vector<TFontEntry>& Fonts()
{
    static std::vector<TFontEntry> fonts{{"Times", 0}};
    return fonts;
}

bool SameFontName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

std::int32_t FirstChunkOf(const TTextRecord& r)
{
    std::int32_t n;
    std::memcpy(&n, r.Text, 4);
    return n;
}

void SetFirstChunk(TTextRecord& r, std::int32_t n, bool marker)
{
    std::memcpy(r.Text, &n, 4);
    if (marker) {
        const std::int16_t m = LongTextMarker;
        std::memcpy(r.Text + 4, &m, 2);
    }
    r.TextLength = marker ? 6 : 4;
}

bool HasMarker(const TTextRecord& r)
{
    std::int16_t m;
    std::memcpy(&m, r.Text + 4, 2);
    return m == LongTextMarker;
}

}  // namespace

// A known font returns its existing number whatever the case of its name: "TIMES" with style 0
// gives 1, and the first new font gives 2. Entries are only appended, so numbers stay valid until
// ClearFontTable.
int RegisterFont(const std::string& name, std::uint8_t style)
{
    auto& f = Fonts();
    for (std::size_t i = 0; i < f.size(); ++i)
        if (SameFontName(f[i].Name, name) && f[i].Style == style)
            return static_cast<int>(i) + 1;
    f.push_back({name, style});
    return static_cast<int>(f.size());
}

const TFontEntry* FontEntry(int number)
{
    auto& f = Fonts();
    // The pointer goes into the vector, so a later RegisterFont can invalidate it.
    return number >= 1 && number <= static_cast<int>(f.size()) ? &f[static_cast<std::size_t>(number - 1)] : nullptr;
}

void ClearFontTable() { Fonts() = {{"Times", 0}}; }

// ---- Stream ----

void TTextStream::Reset()
{
    writing_ = false;
    ended_ = false;
    error_ = 0;
    buffer_.clear();
    at_ = 0;
    // A long text starts with an empty buffer and the first Eof loads its chunk; a short one is
    // buffered whole, with no chunk to follow.
    if (record_.LongText == 1) {
        current_ = FirstChunkOf(record_);
    } else {
        current_ = NoChunk;
        buffer_ = RecordText(record_);
    }
}

bool TTextStream::Refill()
{
    if (record_.LongText != 1 || current_ == NoChunk || current_ <= 0) {
        ended_ = true;
        return false;
    }
    const TTextChunk c = displayer_.GetChunk(current_);
    buffer_.assign(c.Text, std::min<std::size_t>(c.Length, ChunkChars));
    at_ = 0;
    // While reading, current_ names the chunk to load next; while writing, it names the last chunk
    // stored.
    current_ = c.Link;
    return true;
}

bool TTextStream::Eof()
{
    // A loop, because a chunk of length 0 leaves the buffer empty although more chunks may follow.
    while (at_ >= buffer_.size())
        if (!Refill())
            return true;
    return false;
}

// A line ends at LF, CR or CR LF. Text after the last line end is returned as a line, but a line
// end at the very end adds no empty one.
bool TTextStream::ReadLine(std::string& line)
{
    line.clear();
    if (Eof())
        return false;
    while (!Eof()) {
        const char ch = buffer_[at_++];
        if (ch == '\n')
            return true;
        if (ch == '\r') {
            // Eof loads the next chunk if needed, so a CR LF pair split between two chunks still
            // counts as one line end.
            if (!Eof() && buffer_[at_] == '\n')
                ++at_;
            return true;
        }
        line += ch;
    }
    return true;
}

bool TTextStream::Rewrite()
{
    writing_ = true;
    error_ = 0;
    current_ = NoChunk;
    buffer_.clear();
    // The record names no chunk until the first Flush, and a chain it named before is not freed
    // here.
    record_.LongText = 1;
    SetFirstChunk(record_, NoChunk, true);
    return true;
}

bool TTextStream::Flush()
{
    if (buffer_.empty())
        return true;
    const std::int32_t n = displayer_.AllocateChunk();
    if (n == NoChunk) {
        // The text does not fit: what was written goes back, and the record names no chain.
        std::int32_t head = FirstChunkOf(record_);
        if (head != NoChunk)
            displayer_.FreeTextChain(head);
        SetFirstChunk(record_, NoChunk, true);
        current_ = NoChunk;
        buffer_.clear();
        writing_ = false;
        error_ = 101;
        return false;
    }
    TTextChunk c{};
    const std::size_t len = std::min<std::size_t>(buffer_.size(), ChunkChars);
    c.Length = static_cast<std::uint8_t>(len);
    std::memcpy(c.Text, buffer_.data(), len);
    c.Link = NoChunk;
    displayer_.PutChunk(n, c);
    if (current_ == NoChunk)
        SetFirstChunk(record_, n, true);
    else {
        TTextChunk prev = displayer_.GetChunk(current_);
        prev.Link = n;
        displayer_.PutChunk(current_, prev);
    }
    current_ = n;
    buffer_.erase(0, len);
    return true;
}

bool TTextStream::Write(const std::string& text)
{
    if (!writing_ || record_.LongText != 1 || !HasMarker(record_)) {
        error_ = 6;
        return false;
    }
    for (char ch : text) {
        buffer_ += ch;
        // Writing 250 characters stores two chunks here and leaves 50 for Close.
        if (buffer_.size() >= static_cast<std::size_t>(ChunkChars) && !Flush())
            return false;
    }
    return true;
}

bool TTextStream::Close()
{
    // Flush stops writing when the store is full, so Close then returns true; the failure shows in
    // the result of Write and in Error.
    if (!writing_)
        return true;
    writing_ = false;
    if (!HasMarker(record_)) {
        error_ = 6;
        return false;
    }
    return Flush();
}

// ---- Displayer ----

TTextDisplayer::TTextDisplayer()
{
    if (!PagedArrayCreate(table_, TEntityManager::InitialTableSize(9, 0), sizeof(TTextChunk), "DQMTEXT:1"))
        table_ = 0;
}

TTextDisplayer::~TTextDisplayer()
{
    if (table_ != 0)
        PagedArrayFree(table_);
}

TTextStream TTextDisplayer::AssignTextStream(TTextRecord& record) { return TTextStream(*this, record); }

void TTextDisplayer::InitTextRecord(TTextRecord& r)
{
    const TEntityHeader h = r.H;
    std::memset(&r, 0, sizeof r);
    r.H = h;
    r.AxisSlot1 = 0;
    r.AxisSlot2 = 1;
    r.Angle = 1.5707963267948966;
    r.Colour = 1;
    r.HeightUnit = 1;
    r.HeightValue = DefaultTextHeight();
}

std::int32_t TTextDisplayer::FirstChunk(const TTextRecord& r) { return r.LongText == 1 ? FirstChunkOf(r) : NoChunk; }

std::string TTextDisplayer::StoreFullText() { return LoadLangString(55710); }

// Takes the head of the free list first and only then a new number, up to 32767. If chunks 3 and 4
// were freed as a chain while 7 headed the list, 3 links to 4 and 4 holds -7, so the next calls
// return 3, 4 and 7.
std::int32_t TTextDisplayer::AllocateChunk()
{
    if (freeHead_ != NoChunk) {
        const std::int32_t n = freeHead_;
        const TTextChunk c = GetChunk(n);
        // Inside a freed chain the links still run forwards; its last chunk holds the negated
        // next free chunk.
        freeHead_ = c.Link == NoChunk ? NoChunk : c.Link > 0 ? c.Link : -c.Link;
        return n;
    }
    if (chunkCount_ >= MaxChunk)
        return NoChunk;
    return ++chunkCount_;
}

TTextChunk TTextDisplayer::GetChunk(std::int32_t n) const
{
    TTextChunk c{};
    if (table_ == 0 || n < 1 || n > chunkCount_)
        DQMRunError(76, "DQM_get range error: ent=text index=" + std::to_string(n) +
                            " limit=" + std::to_string(chunkCount_));
    PagedArrayGet(table_, n, &c);
    return c;
}

void TTextDisplayer::PutChunk(std::int32_t n, const TTextChunk& c)
{
    if (table_ == 0 || n < 1 || n > chunkCount_)
        DQMRunError(76, "DQM_put range error: ent=text index=" + std::to_string(n) +
                            " limit=" + std::to_string(chunkCount_));
    PagedArrayPut(table_, n, &c);
}

// Puts the whole chain in front of the free list by changing one link, that of its last chunk, and
// clears the caller's head so it no longer names freed chunks. The inner links and the text stay
// as they were, which ReclaimTextChain relies on.
void TTextDisplayer::FreeTextChain(std::int32_t& head)
{
    if (head == NoChunk || head < 1)
        return;
    std::int32_t last = head;
    // The count bounds the walk, so links that form a ring cannot hang it.
    for (int guard = 0; guard <= MaxChunk; ++guard) {
        const TTextChunk c = GetChunk(last);
        if (c.Link <= 0)
            break;
        last = c.Link;
    }
    TTextChunk c = GetChunk(last);
    c.Link = freeHead_ == NoChunk ? NoChunk : -freeHead_;
    PutChunk(last, c);
    freeHead_ = head;
    head = NoChunk;
}

// Undoes FreeTextChain, but only while the chain still heads the free list; after AllocateChunk
// has taken its first chunk, for instance, it returns false. With 3 linked to 4 and 4 holding -7,
// reclaiming 3 makes 7 the head again and closes the chain at 4.
bool TTextDisplayer::ReclaimTextChain(std::int32_t head)
{
    if (head < 1 || head != freeHead_)
        return false;
    std::int32_t last = head;
    for (int guard = 0; guard <= MaxChunk; ++guard) {
        const TTextChunk c = GetChunk(last);
        if (c.Link <= 0)
            break;
        last = c.Link;
    }
    TTextChunk c = GetChunk(last);
    freeHead_ = c.Link == NoChunk ? NoChunk : -c.Link;
    c.Link = NoChunk;
    PutChunk(last, c);
    return true;
}

std::vector<std::string> TTextDisplayer::Lines(const TTextRecord& r)
{
    TTextRecord copy = r;
    TTextStream s(*this, copy);
    s.Reset();
    std::vector<std::string> lines;
    std::string line;
    while (s.ReadLine(line))
        lines.push_back(line);
    return lines;
}

double TTextDisplayer::TextHeight(const TTextRecord& r) const
{
    return Configuration() ? WorldSize(*Configuration(), r.HeightUnit, r.HeightValue) : r.HeightValue;
}

double TTextDisplayer::TextWidth(const std::string& line, int font, double height) const
{
    if (!FSurface) {
        // Without a view, the average width of a character of the plan fonts.
        (void)font;
        return 0.6 * height * static_cast<double>(line.size());
    }
    const double pixel = FSurface->UnitsPerPixelY > 0 ? FSurface->UnitsPerPixelY : 1;
    int px = static_cast<int>(1.6 * height / pixel);
    // Below 2 pixels the text is measured at 2 pixels and scaled back: 1 pixel gives b = 2, which
    // halves the width. b must be computed before px is raised.
    const double b = px <= 2 ? 2.0 / std::max(px, 1) : 1.0;
    if (px <= 2)
        px = 2;
    TFont f;
    if (const TFontEntry* e = FontEntry(font))
        f.SetName(e->Name);
    f.SetHeight(-px);
    return FSurface->TextWidthInFont(line, f) * FSurface->UnitsPerPixelX / b;
}

namespace {

// A point of the block given by its offsets from the position (along A, along B before turning),
// turned clockwise by the block's angle about the position.
void TurnedAboutPosition(const TTextBlock& L, double da, double db, double& a, double& b)
{
    const double s = std::sin(L.Angle), c = std::cos(L.Angle);
    a = L.A + da * c + db * s;
    b = L.B - da * s + db * c;
}

}  // namespace

TTextBlock TTextDisplayer::TextBox(const TTextRecord& r)
{
    TTextBlock L;
    const double h = TextHeight(r);
    const std::vector<std::string> lines = Lines(r);
    L.Lines = static_cast<int>(lines.size());
    // A stored width acts as a minimum; a longer line widens the block.
    double w = r.MeasuredWidth;
    for (const std::string& line : lines)
        w = std::max(w, TextWidth(line, r.Font, h));
    L.A = r.Position[0], L.B = r.Position[1];
    // A position in pixels of the view (placement 2) is laid out in world units.
    if (r.PlacementMode == 2 && Configuration())
        ScaleAxes(*Configuration(), 2, r.Position[0], r.Position[1], L.A, L.B);
    const double d = 0.3 * h;
    L.LineHeight = h, L.Descent = d;
    L.Height = L.Lines * 1.6 * h;
    L.Width = w;
    // Bits 2-3 place the block along A, bits 0-1 along B. With height 10 the descent is 3, so a
    // value of 6 (binary 0110) puts Lower at A - 3 and Left half the width before B.
    switch ((r.Justification >> 2) & 3) {
    case 0: L.Lower = L.A - h - d; break;
    case 1: L.Lower = L.A - d; break;
    case 2: L.Lower = L.A - (h + 2 * d) / 2; break;
    default: L.Lower = L.A - h - 2 * d; break;
    }
    switch (r.Justification & 3) {
    case 1: L.Left = L.B - w; break;
    case 2: L.Left = L.B - w / 2; break;
    default: L.Left = L.B; break;
    }
    L.Angle = r.Angle;
    // The block is laid out with its lines along B and turned clockwise by the angle about the
    // position, as a bearing turns: at pi/2 the lines run along A, the way the surface writes a
    // text of that angle, and each next line lies further down B.
    const double bs[4] = {L.Left, L.Left + w, L.Left + w, L.Left};
    const double as[4] = {L.Lower, L.Lower, L.Lower + L.Height, L.Lower + L.Height};
    for (int i = 0; i < 4; ++i)
        TurnedAboutPosition(L, as[i] - L.A, bs[i] - L.B, L.CornerA[i], L.CornerB[i]);
    return L;
}

void TTextDisplayer::GetTextExtent(const TTextRecord& r, double& min1, double& min2, double& max1, double& max2)
{
    const TTextBlock L = TextBox(r);
    min1 = *std::min_element(L.CornerA, L.CornerA + 4), max1 = *std::max_element(L.CornerA, L.CornerA + 4);
    min2 = *std::min_element(L.CornerB, L.CornerB + 4), max2 = *std::max_element(L.CornerB, L.CornerB + 4);
}

// Returns 1 inside the block, 2 within the pick tolerance and 0 beyond it. Inside, distance is the
// block's area, 1600 for 100 by 16; outside it is the larger of the two overshoots, so 3 along and
// 4 across give 4.
int TTextDisplayer::HitTestText(const TTextRecord& r, double p1, double p2, double& distance)
{
    const TTextBlock L = TextBox(r);
    // Turn the point back about the position.
    const double s = std::sin(L.Angle), c = std::cos(L.Angle);
    const double da = p1 - L.A, db = p2 - L.B;
    // The sine terms have the opposite signs to those in TurnedAboutPosition, which lets the test
    // run in the unturned block.
    const double a = L.A + da * c - db * s;
    const double b = L.B + da * s + db * c;
    const double outB = std::max({0.0, L.Left - b, b - (L.Left + L.Width)});
    const double outA = std::max({0.0, L.Lower - a, a - (L.Lower + L.Height)});
    distance = std::max(outA, outB);
    if (distance == 0) {
        distance = L.Width * L.Height;
        return 1;
    }
    const double tolerance = Configuration() ? Configuration()->PickTolerance : 0;
    return distance > tolerance ? 0 : 2;
}

namespace {

TColor PlanColourOf(int number)
{
    return number >= 1 && number <= PlanColourCount ? PlanColours[static_cast<std::size_t>(number - 1)]
                                                     : PlanColours[0];
}

int SelectionColourNumber() { return DisplaySeams().SelectionColour ? DisplaySeams().SelectionColour() : 17; }

bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

bool TTextDisplayer::DrawnAsBox(const TTextRecord& r) const
{
    if (!FSurface || FSurface->Printing)
        return false;
    // Bits 7-8 hold the size mode: 1 asks for the box at any height, 2 keeps the text at any
    // height unless the display is simplified, and the others switch at 4 pixels. With 3 units per
    // pixel a height of 10 is below 12 and becomes a box.
    const int sizeMode = (r.Justification >> 7) & 3;
    const bool simplified = DisplaySeams().SimplifiedDisplay && DisplaySeams().SimplifiedDisplay();
    return simplified || sizeMode == 1 || (sizeMode != 2 && TextHeight(r) < 4 * FSurface->UnitsPerPixelY);
}

void TTextDisplayer::DrawOutline(const TTextBlock& L, std::uint8_t colour)
{
    FSurface->DrawQuad(PlanColourOf(colour), L.CornerA[0], L.CornerB[0], L.CornerA[1], L.CornerB[1], L.CornerA[2],
                       L.CornerB[2], L.CornerA[3], L.CornerB[3]);
}

void TTextDisplayer::DrawText(const TTextRecord& r)
{
    if (!FSurface)
        return;
    double a = 0, b = 0;
    if (r.PlacementMode == 1 && Configuration()) {
        ScaleAxes(*Configuration(), 1, r.Position[0], r.Position[1], a, b);  // reports the mode
        return;
    }
    const TTextBlock L = TextBox(r);
    const bool selected = (r.H.Flags & (1u << 5)) != 0;
    const auto colour = static_cast<std::uint8_t>(selected ? SelectionColourNumber() : r.Colour);
    if (DrawnAsBox(r)) {
        DrawOutline(L, colour);
        return;
    }
    TFont font;
    if (const TFontEntry* e = FontEntry(r.Font)) {
        font.SetName(e->Name);
        TFontStyles styles = 0;
        if (e->Style & 1)
            styles |= fsBold;
        if (e->Style & 2)
            styles |= fsItalic;
        if (e->Style & 4)
            styles |= fsUnderline;
        font.SetStyle(styles);
    }
    const std::vector<std::string> lines = Lines(r);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string line = lines[i].substr(0, 250);
        // Blank lines are skipped but still counted by i, so the lines after them keep their
        // places.
        if (IsBlank(line))
            continue;
        const double width = TextWidth(line, r.Font, L.LineHeight);
        double left = L.Left;
        switch ((r.Justification >> 4) & 3) {
        case 1: left = L.Left + L.Width - width; break;
        case 2: left = L.Left + (L.Width - width) / 2; break;
        case 3: left = L.Left - L.Descent; break;
        default: break;
        }
        double a = 0, b = 0;
        TurnedAboutPosition(L, L.Lower + static_cast<double>(i) * L.LineHeight - L.A, left - L.B, a, b);
        FSurface->DrawRotatedText(line, font, a, b, L.LineHeight, L.Angle, PlanColourOf(r.Colour));
    }
    // ShowTextMark draws the same outline in exclusive-or mode, so calling it once after this
    // removes the mark; both rely on identical corners and colour.
    if (selected) {
        const std::uint8_t mode = FSurface->GetDrawMode();
        FSurface->SetDrawMode(dmXor);
        DrawOutline(L, static_cast<std::uint8_t>(SelectionColourNumber()));
        FSurface->SetDrawMode(mode);
    }
}

void TTextDisplayer::ShowTextMark(const TTextRecord& r)
{
    if (!FSurface || (FLayerManager && !FLayerManager->IsSetVisible(std::abs(r.H.Layer))))
        return;
    const TTextBlock L = TextBox(r);
    const std::uint8_t mode = FSurface->GetDrawMode();
    // A box has no text to mark, so its outline is redrawn in the colour the flag now asks for;
    // the flag must be changed before this call. For readable text the flag is not looked at and
    // each call toggles the outline.
    if (DrawnAsBox(r)) {
        const bool selected = (r.H.Flags & (1u << 5)) != 0;
        FSurface->SetDrawMode(dmCopy);
        DrawOutline(L, 16);
        DrawOutline(L, static_cast<std::uint8_t>(selected ? SelectionColourNumber() : r.Colour));
    } else {
        FSurface->SetDrawMode(dmXor);
        DrawOutline(L, static_cast<std::uint8_t>(SelectionColourNumber()));
    }
    FSurface->SetDrawMode(mode);
}

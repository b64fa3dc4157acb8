#pragma once
// BRV job files of Kestrum total stations: the national character table of the instrument's
// regions, the cutting of a line into "code=value" items, and the units item.
#include <cstdint>
#include <string>
#include <vector>

// Eleven ASCII positions that the instrument shows as national letters, by region 0 to 9 (bytes
// of Windows-1252; 0: no replacement). Texts in memory are UTF-8.
class tBRVRegionTable {
public:
    tBRVRegionTable();
    // The ASCII position of the row, and the region's byte for it (0 when none; regions outside
    // 0 to 9 have none).
    static char Position(int row);
    std::uint8_t Byte(int row, int region) const;
    // Each ASCII position of the text by the region's national letter.
    std::string ToNational(const std::string& utf8, int region) const;
    // Each national letter of the region by its ASCII position.
    std::string ToASCII(const std::string& utf8, int region) const;

    static constexpr int kRows = 11;
    static constexpr int kRegions = 10;

private:
    std::uint8_t table_[kRows][kRegions];
};

namespace brvformat {

// Whether the values of the field code are texts (the region replacement applies to them).
bool IsTextCode(int code);

// One item cut from a line.
struct tItem {
    int code = -1;
    std::string value;
};

// The items of one line, cut as the reader does. A malformed position stops the cutting:
// fault 1 "Expected digit", 2 "Expected '='"; faultAt is the byte offset of the fault.
struct tLineItems {
    std::vector<tItem> items;
    int fault = 0;
    std::size_t faultAt = 0;
};

// Cuts the next item of the line from the cursor on: answers 0 and the item, with the cursor after
// it, or the fault (1, 2) with the cursor on the offending place. The value's trailing white
// space is removed; no region replacement is done here.
int CutItem(const std::string& line, std::size_t& cursor, bool firstOfLine, tItem& item, bool& dropLast,
            std::size_t& end);
tLineItems CutLine(const std::string& line);

// The units item: positions of pressure, temperature, length and angle.
struct tUnits {
    int pressure = 1;      // 1 millibar, 2 mm of mercury, 3 inches of mercury
    int temperature = 0;   // 0 Celsius, 2 Fahrenheit
    int length = 0;        // 0 metres, 7 US survey feet
    int angleUnit = 1;     // 1 degrees, 2 grads, 3 mils
    int angleFormat = 0;
};
void ApplyUnits(const std::string& value, tUnits& units);

// Text of a file value as UTF-8: valid UTF-8 stays, other bytes are read as Windows-1252.
std::string FileTextToUtf8(const std::string& bytes);

// The text cut to at most max bytes, at a whole character.
std::string CutUtf8(const std::string& text, std::size_t max);

} // namespace brvformat

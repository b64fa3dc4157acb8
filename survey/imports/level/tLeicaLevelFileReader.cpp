/*
 * Turns one line of a Leica level file into the fields of a tLevelFileRecord. ParseLine cuts
 * currentLine into 16-character words and lets the two-digit index of each word decide which field
 * it fills, while WordValue and SignedNumber turn the data columns into metres or counts. The last
 * reading and distance outlive the line, because a stake-out word takes them over from words read
 * before it. A word with an unknown index is reported and passed over, and the rest of the line is
 * still read.
 */
#include "survey/imports/level/tLeicaLevelFileReader.h"


namespace leica_level {

constexpr unsigned kBadReading = 61253;  // %1 the word, %2 the line
constexpr unsigned kBadControl = 61255;
constexpr unsigned kUnknownWord = 61257;
constexpr unsigned kBadStakeOut = 61258;
constexpr double kFeet = 3.28083989501;

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The signed whole number from pos: an optional sign, then digits up to the first other character.
long SignedNumber(std::string_view text, std::size_t pos, std::size_t end)
{
    // The end is cut to the text, so a short word is read as far as it goes. Without a digit after
    // the optional sign the result is 0, not null.
    if (end > text.size()) end = text.size();
    long sign = 1;
    if (pos < end && (text[pos] == '+' || text[pos] == '-')) {
        if (text[pos] == '-') sign = -1;
        ++pos;
    }
    long value = 0;
    for (; pos < end && IsDigit(text[pos]); ++pos) value = value * 10 + (text[pos] - '0');
    return sign * value;
}

} // namespace leica_level

bool tLeicaLevelFileReader::IsSkippedLine()
{
    // The line may still carry its line end, so a lone '\n' counts as blank.
    return currentLine.empty() || currentLine[0] == '*' || currentLine[0] == '0' || currentLine[0] == '\n';
}

double tLeicaLevelFileReader::WordValue(std::string_view word)
{
    double unit;
    switch (word.size() > 5 ? word[5] : ' ') {
    case '0': unit = 0.001; break;
    case '1': unit = 0.001 / leica_level::kFeet; break;
    case '6': unit = 0.0001; break;
    case '7': unit = 0.0001 / leica_level::kFeet; break;
    case '8': unit = 0.00001; break;
    default: return level_import::kNull;
    }
    // Column 6 is the sign and columns 7 to 14 the digits. +00012345 gives 12345 * 0.001 = 12.345
    // m with unit digit 0, and 12.345 ft, about 3.763 m, with unit digit 1.
    return static_cast<double>(leica_level::SignedNumber(word, 6, 15)) * unit;
}

bool tLeicaLevelFileReader::ParseLine(tLevelFileRecord& record)
{
    using namespace leica_level;
    // Reset for each line, unlike lastReading and lastDistance, so that word 83 can tell whether
    // this line gave a difference.
    stakeOutDifference = level_import::kNull;
    const std::string& line = currentLine;
    for (std::size_t pos = 0; pos < line.size(); pos += 16) {
        // A tail shorter than a word, such as a lone line end, ends the loop; the fixed column
        // accesses below rely on 16 characters.
        if (line.size() - pos < 16) break;
        const std::string_view word = std::string_view(line).substr(pos, 16);
        if (!IsDigit(word[0]) || !IsDigit(word[1])) {
            Report(kUnknownWord, std::string(word));
            continue;
        }
        const int index = (word[0] - '0') * 10 + (word[1] - '0');
        const char sub = word[2];
        switch (index) {
        case 11: {
            std::string name(word.substr(7));
            // Leading zeros are padding: "00000A10" becomes "A10", and a name of zeros only
            // becomes empty.
            std::size_t first = name.find_first_not_of('0');
            name = first == std::string::npos ? std::string() : name.substr(first);
            while (!name.empty() && (name.back() == ' ' || name.back() == '\n')) name.pop_back();
            record.name = tString(name);
            break;
        }
        case 32:
            record.distance = lastDistance = WordValue(word);
            break;
        case 33:
            record.reading = lastReading = WordValue(word);
            // Sub-index 4 and unknown ones give kind 0 and leave the side as it was; the reading
            // is kept in either case.
            switch (sub) {
            case '0': record.kind = 7; record.side = lsIntermediate; break;
            case '1': record.kind = 1; record.side = lsBacksight; break;
            case '2': record.kind = 2; record.side = lsForesight; break;
            case '3': record.kind = 5; record.side = lsIntermediate; break;
            case '4': record.kind = 0; break;
            case '5': record.kind = 4; record.side = lsBacksight; break;
            case '6': record.kind = 3; record.side = lsForesight; break;
            default: record.kind = 0; Report(kBadReading, std::string(word)); break;
            }
            break;
        case 37:
            if (sub == '4') {
                stakeOutDifference = WordValue(word);
                record.kind = 6;
                record.side = lsStakeOut;
                // A stake-out record repeats the latest reading and distance, which may come from
                // an earlier line.
                record.reading = lastReading;
                record.distance = lastDistance;
            } else {
                Report(kBadStakeOut, std::string(word));
            }
            break;
        case 41:
            if (word[7] == '?') {
                lineState = 0;
                record.kind = 12;
                if (word[14] == '1') method = 1;
                else if (word[14] == '2') method = 2;
                else Report(kBadControl, std::string(word));
            } else if (word[7] == '!') {
                record.kind = 11;
            } else {
                Report(kBadControl, std::string(word));
            }
            // A control word ends the line: words after it are not read.
            return true;
        case 52:
            record.readingCount = static_cast<int>(SignedNumber(word, 6, 11));
            break;
        case 57: break;
        case 83:
            record.fileElevation = WordValue(word);
            // The difference counts only if word 37 stood before this one in the line: 0.150 with
            // a file elevation of 100.000 gives a design elevation of 100.150.
            if (record.kind == 6 && !level_import::IsNull(stakeOutDifference)) {
                record.designElevation = level_import::IsNull(record.fileElevation)
                                             ? level_import::kNull
                                             : stakeOutDifference + record.fileElevation;
            } else if (word[4] == '1') {
                record.kind = 9;
            }
            break;
        default: Report(kUnknownWord, std::string(word)); break;
        }
    }
    return true;
}

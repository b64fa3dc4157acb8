/*
 * Turns one record into text lines for printing. Layout picks a small step text by record number,
 * in some cases also by family or the keep flag; Builder::Run reads that text once from left to
 * right, composes a line from labels and values at fixed columns, and stores it whenever a step
 * ends the line. PrintLineCount goes over the same step text without a record and counts the steps
 * that end a line. A new kind of step therefore has to be taught to both Run and PrintLineCount.
 */
#include "collector-editor/ui/tRecordPrinter.h"

#include "collector-editor/dcfile/DCTexts.h"
#include "collector-editor/ui/tFieldFormatter.h"

#include <cctype>
#include <cstdlib>

namespace hobrin {

// The step language: H starts the line with the record's heading, and H8 adds field 1 at column 8.
// A(a,b,c) puts three fields at columns 12, 34 and 56; N does the same with labels filled to 5
// characters. B(a,b;wa,wb) puts two fields at columns 12 and 46 with the given label widths. In
// square brackets, C moves to a column, F writes a field with its label, V a value alone and S a
// string by its number. E only ends the line; A, N, B and a bracket group end it too. "-" leaves a
// place empty.
const char* tRecordPrinter::Layout(int n, int family, bool keep)
{
    const bool f2 = family == 2;
    switch (n) {
    // The one non-empty layout without H: field 2 stands at the start of the line and string 296
    // at column 18, and three more lines carry fields 3 to 10.
    case 0: return "[F2 C18 S296] A(3,4,-) A(5,6,7) A(8,9,10)";
    case 1: return "H A(2,-,-) A(3,4,-) A(5,6,-) A(7,8,-) A(9,10,11)";
    // With keep, fields 3 and 4 stand in rising order; without it field 4 takes column 34 and
    // field 3 column 56. Record 8 differs in the same way.
    case 2: return keep ? "H8 A(2,3,4) A(5,6,-) A(7,-,-)" : "H8 A(2,4,3) A(5,6,-) A(7,-,-)";
    case 3: return "H A(2,-,-)";
    case 4: return "H8 A(2,3,-)";
    case 5: return f2 ? "H A(2,3,4) A(5,6,-) A(7,-,-)" : "H A(2,3,-)";
    // For family 2 the middle place stays blank, so field 3 still stands at column 56.
    case 6: return f2 ? "H A(2,-,3)" : "H A(2,-,-)";
    case 7: return "H8 A(2,3,-) A(4,5,-)";
    case 8: return keep ? "H8 A(2,3,4) A(5,6,-)" : "H8 A(2,4,3) A(5,6,-)";
    case 9:
    case 11: return "H8 A(2,3,-) A(4,5,6) A(7,-,-)";
    case 10: return family == 0 || family == 1 ? "H A(2,-,-) A(5,6,7) A(4,8,-)" : "H A(2,-,-)";
    case 12:
        switch (family) {
        case 1: return "H8 A(2,3,4) A(5,6,7)";
        case 2: return "H8 A(2,3,4) A(5,-,-)";
        case 3: return "H8 A(2,3,4)";
        case 7: return "H8 A(2,3,-)";
        // The remaining families get the heading and field 1 alone. E is needed here, because H by
        // itself does not store a line.
        default: return "H8 E";
        }
    case 13:
    case 22:
    case 39:
    case 116: return "H8 A(2,-,-)";
    case 14: return f2 ? "H8 A(2,3,-) A(4,5,-) A(6,7,-)" : "H8 A(2,3,-) A(4,5,-)";
    case 15: return "H8 A(2,3,-) A(4,5,-)";
    case 23: return family == 1 ? "H8 A(2,3,4) A(5,6,7) A(8,9,-) A(10,11,-)" : "H8 A(2,3,4) A(5,6,7)";
    case 24: return "H8 A(2,3,4) A(-,5,6)";
    case 25: return "H8 A(2,8,9) A(3,4,5) A(10,6,-) A(7,-,-)";
    case 26: return "H8 A(2,7,8) A(3,4,5) A(6,-,-)";
    case 27: return "H8 A(2,9,-) A(3,4,5) A(6,7,8)";
    case 28: return "H8 [C12 V2]";
    case 29: return "H A(2,3,-) A(4,5,-)";
    case 30:
    case 32:
    case 33:
    case 34:
    case 37:
    case 45:
    case 47: return "H A(2,3,-)";
    case 31:
    case 40:
    case 41:
    // Nothing is placed at column 12, so the heading has room up to column 34.
    case 42: return "H A(-,2,3)";
    case 35:
    case 36:
    case 83: return "H A(2,3,4)";
    case 38: return "H A(2,-,-) A(3,4,-)";
    case 43: return "H8 A(2,3,-) A(4,5,6) A(7,8,9)";
    case 44: return "H A(2,3,4) A(5,6,-) A(7,-,-)";
    case 46: return "H A(2,3,-) A(4,5,-) A(6,7,8) A(9,-,-)";
    case 48: return "H8 B(2,-;10) B(3,4;10,10) B(5,6;10,10) B(7,8;10,10) B(9,-;10) B(10,11;10,10)";
    case 49: return "H8 B(2,-;10) B(3,4;10,10) B(5,6;10,10) B(7,8;10,10) B(9,10;10,10) B(11,-;10)";
    case 50: return "H8 B(2,3;10,10) B(4,5;10,10) B(6,7;10,10)";
    case 51: return "H8 B(2,5;10,10) B(3,6;10,10) B(4,-;10)";
    case 52:
    case 53: return "H8 N(2,3,4) N(7,5,6)";
    case 54: return "H8 N(2,3,4) N(7,5,6) N(-,8,9)";
    case 55:
    case 95:
    case 132:
    case 140: return "H8 B(2,3;10,10) B(4,5;10,10)";
    case 56:
    case 57:
    case 65:
    case 78:
    case 88:
    case 89:
    case 90:
    case 91:
    case 92:
    case 96:
    case 114: return "H8 B(2,3;10,10)";
    // The bracket group forms a second line with four fields, at columns 12, 26, 46 and 60, which
    // A and B cannot place.
    case 58: return "H8 B(2,3;10,10) [C12 F4 C26 F5 C46 F6 C60 F7]";
    case 59:
    case 70:
    case 80:
    case 85:
    case 112:
    case 122: return "H8 B(2,3;10,10) B(4,5;10,10) B(6,7;10,10) B(8,9;10,10)";
    // The widths differ by side: labels filled to 12 and 16 characters let the values start at
    // columns 12 + 12 = 24 and 46 + 16 = 62.
    case 60: return "H8 B(2,5;12,16) B(3,9;12,16) B(4,6;12,16) B(8,7;12,16)";
    case 61:
    case 142: return "H8 B(2,3;10,10) B(6,-;10) B(5,-;10) B(8,7;10,10) B(9,10;10,10)";
    case 62: return "H8 B(2,3;15,10) B(6,4;15,10) B(13,5;15,10) B(7,8;15,10) [C12 F9 C26 F10 C46 F11 C60 F12]";
    case 63: return "H8 B(2,-;10) B(3,6;10,10) B(4,7;10,10) B(5,-;10)";
    case 64: return "H8 B(2,-;10) B(3,6;10,10) B(4,7;10,10) B(5,8;10,10) B(10,11;10,10) B(9,-;10)";
    case 66:
    case 67: return "H8 N(2,3,4) N(8,5,6) N(7,9,10)";
    case 68:
    case 69: return "H8 N(2,3,4) N(8,5,6) N(7,-,-)";
    case 71: return "H8 B(2,3;14,14) B(5,4;14,14) B(7,8;14,14) B(6,10;14,14) B(11,9;14,14)";
    case 72:
    case 73:
    case 74:
    case 82:
    case 86:
    case 87:
    case 93:
    case 94:
    case 121:
    case 138: return "H8 B(2,-;10)";
    case 75: return "H8 B(2,-;10) B(3,4;10,10) B(5,6;10,10) B(7,-;10)";
    case 77:
    case 113:
    case 134: return "H8 B(2,3;10,10) B(4,-;10)";
    case 79: return "H8 B(2,3;10,10) B(6,7;10,10) B(5,8;10,10) B(4,-;10)";
    case 81: return "H8 B(2,-;10) B(3,6;10,10) B(4,7;10,10) B(5,-;10) B(8,-;10)";
    case 84: return "H A(2,3,4) A(5,6,-)";
    case 97: return "H B(2,3;15,15) B(4,5;15,15)";
    case 100:
    case 102:
    case 109: return "H8 B(2,3;15,15)";
    case 101: return "H8 B(2,3;15,15) B(4,5;15,15) B(6,-;15)";
    // E closes the heading line at once, so the first pair of fields begins on the second line.
    case 103: return "H8 E B(2,3;15,15) B(4,5;15,15) B(6,7;15,15) B(8,9;15,15) B(10,11;15,15)";
    case 104: return "H8 B(2,3;15,15) B(4,5;15,15) B(7,6;15,15) B(8,9;15,15) B(10,-;15)";
    case 105: return "H8 B(2,3;15,15) B(4,-;15)";
    case 106: return "H8 B(2,3;15,15) B(-,4;15,15)";
    case 107: return "H8 B(2,3;15,15) B(4,5;15,15)";
    case 108: return "H8 B(2,-;15)";
    case 110: return "H8 B(2,5;15,15) B(3,6;15,15) B(4,7;15,15)";
    case 111: return "H8 B(2,3;15,15) B(4,5;15,15) B(6,7;15,15)";
    case 115:
    case 143: return "H8 B(2,3;10,10) B(4,5;10,10) B(6,-;10)";
    case 117: return "H8 B(2,3;10,10) B(4,5;10,10) B(6,7;10,10) B(8,9;10,10) B(10,11;10,10)";
    case 118: return "H B(2,3;10,10) B(4,5;10,10)";
    case 119: return "H B(2,-;10) B(3,4;10,10) B(5,6;10,10)";
    case 120: return "H8 B(2,-;10) B(3,6;10,10) B(7,4;10,10) B(8,5;10,10)";
    case 123: return "H8 N(2,3,-) N(-,4,-)";
    case 124:
    case 125: return "H8 B(2,3;10,10) B(5,8;10,10) B(6,9;10,10) B(7,10;10,10) B(11,4;10,10) B(12,-;10)";
    case 126:
        return "H8 B(2,4;15,10) B(3,5;15,10) B(8,6;15,10) B(15,7;15,10) B(9,10;15,10) [C12 F11 C26 F12 C46 F13 C60 F14]";
    case 127: return "H8 B(2,4;10,10) B(3,5;10,10)";
    case 128: return "H8 B(3,-;22) B(4,-;22) B(5,-;22) B(2,-;22)";
    case 129: return "H8 B(2,5;15,15) B(3,6;15,15) B(4,8;15,15) B(11,9;15,15) B(7,10;15,15)";
    case 130:
        return "H8 B(2,-;10) B(3,6;10,10) B(4,7;10,10) B(5,8;10,10) B(10,11;10,10) B(9,12;10,10) B(14,13;10,10) "
               "B(16,15;10,10) B(17,-;10)";
    case 131: return "H8 B(2,3;10,10) B(-,4;10,10)";
    case 133: return "H8 B(2,5;15,15) B(3,6;15,15) B(4,7;15,15) B(-,8;15,15)";
    case 135: return "H8 B(2,6;10,12) B(3,7;10,12) B(4,5;10,12)";
    case 136: return "H8 B(2,3;10,10) B(4,8;10,10) B(5,9;10,10) B(6,10;10,10) B(7,11;10,10) B(12,13;10,10)";
    case 137:
        return "H8 B(2,3;10,10) B(4,8;10,10) B(5,9;10,10) B(6,10;10,10) B(7,11;10,10) B(12,13;10,10) B(14,15;10,10)";
    case 139: return "H8 B(2,3;10,10) B(6,11;10,10) B(5,10;10,10) B(4,9;10,10) B(7,8;10,10)";
    case 141: return "H8 B(2,3;10,10) B(4,-;10) B(5,6;10,10)";
    case 144: return "H8 B(2,-;10) B(3,4;10,10) B(5,6;10,10) B(7,8;10,10) B(9,10;10,10)";
    default: return "";   // 16 to 21, 76, 98, 99 and numbers above 144
    }
}

namespace recordprinter_detail {

// Builds the lines of one record by the steps of its layout.
class Builder {
public:
    Builder(const tFieldFormatter& formatter, const tDCRecord& record) : formatter_(formatter), record_(record) {}

    // Expects a well-formed layout: the opening "A(" or "B(" is skipped by length without a test.
    // The helpers number and item take p by reference and move it on.
    void Run(const char* layout)
    {
        const char* p = layout;
        while (*p) {
            while (*p == ' ')
                ++p;
            if (!*p)
                break;
            if (*p == 'H') {
                ++p;
                // Assigned, not appended, so H has to come before whatever else belongs on the
                // line.
                line_ = heading();
                // Field 1 comes here without its label. The cast keeps a negative char away from
                // isdigit, whose behaviour would be undefined.
                if (std::isdigit(static_cast<unsigned char>(*p))) {
                    pad(static_cast<std::size_t>(number(p)));
                    line_ += text(1);
                }
            } else if (*p == 'E') {
                ++p;
                end();
            } else if (*p == 'A' || *p == 'N') {
                const int labelWidth = *p == 'A' ? 0 : 5;
                p += 2;   // "A("
                static const std::size_t columns[] = {12, 34, 56};
                // item runs for empty places as well, since each call moves p by one entry; the
                // third call also takes the closing bracket.
                for (std::size_t k = 0; k < 3; ++k) {
                    const int field = item(p);
                    if (field > 0) {
                        pad(columns[k]);
                        appendField(field, labelWidth);
                    }
                }
                end();
            } else if (*p == 'B') {
                p += 2;   // "B("
                const int a = item(p);
                const int b = item(p);
                const int wa = item(p);
                // In "B(2,-;10)" the call for wa has already taken the ')'. This call then meets a
                // blank or the end of the text, finds no number, leaves p in place and gives 0,
                // which is not used because b is 0. In "B(2,3;10,10)" it reads the second 10 and
                // the ')'.
                const int wb = *p == ')' ? 0 : item(p);
                if (*p == ')')
                    ++p;
                if (a > 0) {
                    pad(12);
                    appendField(a, wa);
                }
                if (b > 0) {
                    pad(46);
                    appendField(b, wb);
                }
                end();
            } else if (*p == '[') {
                ++p;
                while (*p && *p != ']') {
                    while (*p == ' ')
                        ++p;
                    // The ']' must directly follow the last number of the group; after a blank it
                    // would be read here as a step.
                    const char step = *p++;
                    const int v = number(p);
                    switch (step) {
                    case 'C': pad(static_cast<std::size_t>(v)); break;
                    case 'F': appendField(v, 0); break;
                    case 'V': line_ += text(v); break;
                    case 'S': line_ += LoadText(v); break;
                    default: break;
                    }
                }
                if (*p == ']')
                    ++p;
                end();
            } else {
                // An unknown character is passed over, so the loop still moves on.
                ++p;
            }
        }
    }

    std::vector<tCharString> lines;

private:
    // Without digits strtol sets end to the start, so p does not move and the result is 0; the B
    // step with a single width depends on this.
    static int number(const char*& p)
    {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        p = end;
        return static_cast<int>(v);
    }
    // One item of a bracket: a number, or "-" (0); the separator after it is passed over.
    static int item(const char*& p)
    {
        int v = 0;
        if (*p == '-')
            ++p;
        else
            v = number(p);
        if (*p == ',' || *p == ';')
            ++p;
        else if (*p == ')')
            ++p;
        return v;
    }
    tCharString heading() const
    {
        return LoadText(record_.Definition().TextIds().third);
    }
    tCharString text(int field) const
    {
        // Field 0 and numbers beyond the definition's last field give an empty text, so a layout
        // may name a field that this record's definition lacks.
        if (field < 1 || field >= record_.Definition().FieldCount())
            return tCharString();
        return formatter_.DisplayText(record_, field);
    }
    // The print label: the part of the label string after its first line break.
    tCharString label(int field) const
    {
        if (field < 1 || field >= record_.Definition().FieldCount())
            return tCharString();
        const tCharString whole = LoadText(record_.Definition().FieldLabelId(field, true));
        const std::size_t feed = whole.find('\n');
        // For "Number\nNo." the print label is "No."; a label without a line break has none, and
        // appendField then writes the value alone.
        return feed == tCharString::npos ? tCharString() : whole.substr(feed + 1);
    }
    // To the column; a line already past it (a long record name) keeps a blank before what
    // follows, so that a name never runs into a value.
    void pad(std::size_t column)
    {
        // A line that ends exactly at the column counts as past it: 12 characters ending in a
        // letter get a blank for column 12, and the value starts at 13.
        if (line_.size() < column)
            line_.append(column - line_.size(), ' ');
        else if (!line_.empty() && line_.back() != ' ')
            line_ += ' ';
    }
    void appendField(int field, int width)
    {
        tCharString l = label(field);
        if (!l.empty()) {
            l += ' ';
            // The width covers the label and its blank: "No." with width 10 is followed by 7
            // blanks, so values in a column line up. A longer label is not cut and keeps its
            // single blank.
            if (l.size() < static_cast<std::size_t>(width))
                l.append(static_cast<std::size_t>(width) - l.size(), ' ');
            line_ += l;
        }
        line_ += text(field);
    }
    void end()
    {
        // Lines are stored nowhere else, so text placed after the last ending step of a layout
        // would be lost.
        lines.push_back(line_);
        line_.clear();
    }

    // Both references are borrowed; a Builder must not outlive the formatter or the record.
    const tFieldFormatter& formatter_;
    const tDCRecord& record_;
    tCharString line_;
};

}  // namespace recordprinter_detail

std::vector<tCharString> tRecordPrinter::Lines(const tDCRecord& record) const
{
    recordprinter_detail::Builder builder(formatter_, record);
    const int n = record.Definition().RecordNumber();
    // A number outside the range, or one with an empty layout, gives an empty list.
    if (n >= 0 && n <= 144)
        builder.Run(Layout(n, family_, keep_));
    return builder.lines;
}

int tRecordPrinter::PrintLineCount(int recordNumber) const
{
    if (recordNumber < 0 || recordNumber > 144)
        return 0;
    int count = 0;
    for (const char* p = Layout(recordNumber, family_, keep_); *p; ++p) {
        if (*p == '[') {
            // A group is one line whatever it holds. Its contents are skipped up to the ']', which
            // the loop's own step then passes.
            ++count;
            while (*p && *p != ']')
                ++p;
            if (!*p)
                break;
        } else if (*p == 'A' || *p == 'N' || *p == 'B' || *p == 'E') {
            ++count;
        }
    }
    // These three count one line more than their steps: record 48 has six B steps and gives 7,
    // record 100 has one and gives 2.
    if (recordNumber == 48 || recordNumber == 85 || recordNumber == 100)
        ++count;
    return count;
}

}  // namespace hobrin

/*
 * Lays out and prints a listing in two sections. Entries gather in two sorted sets, and Print
 * opens a printer DC and a job on it and hands the DC to PrintOn. That builds a Layout for each
 * section and, row by row, measures the height, begins a new page when the row does not fit, and
 * draws. Layout measures through the DC it draws on, so the font has to be selected before a row
 * is measured. PrintLibraryListing fills the sets from a library and runs the whole under an
 * hourglass cursor.
 */
#include "feature-editor/ui/AppPrinter.h"

#include "feature-editor/model/FeatureCodeMgr.h"
#include "platform/gdi/CDC.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Printers.h"
#include "road/shell/units/LangText.h"

#include <cmath>
#include <strings.h>
#include <memory>

namespace {

struct Section {
    // ColumnGap is in millimetres, the two percentages are parts of one column. The description
    // gets what they leave: 100 - 30 - 2 = 68 percent in the first section.
    int ColumnsPerRow, ColumnGap, CodePercent, GapPercent;
};
constexpr Section kSections[2] = {{2, 1, 30, 2}, {1, 1, 30, 1}};
constexpr double kUsableWidth = 90;
// Measuring and drawing share these flags; if they differed, text could wrap differently from the
// height reserved for it. DT_NOPREFIX keeps an "&" in a text as it is.
constexpr UINT kTextFormat = DT_WORDBREAK | DT_NOPREFIX;

class Layout {
public:
    Layout(CDC& dc, const Section& s, const std::set<std::string, TEntryOrder>& entries)
        : dc_(dc), s_(s), entries_(entries.begin(), entries.end())
    {
        // Two columns with a gap of 1 get (90 - 1) / 2 = 44.5 mm each, a single column the full
        // 90.
        column_ = pixels((kUsableWidth - s.ColumnGap * (s.ColumnsPerRow - 1)) / s.ColumnsPerRow);
        code_ = column_ * s.CodePercent / 100;
        gap_ = column_ * s.GapPercent / 100;
        description_ = column_ * (100 - s.CodePercent - s.GapPercent) / 100;
        columnGap_ = pixels(s.ColumnGap);
        const int count = static_cast<int>(entries_.size());
        // Entries run down the first column and then down the second. Five entries in two columns
        // give rows_ = (5 + 1) / 2 = 3 and step_ = (5 + 1) / 2 = 3, so row 0 shows entries 0 and
        // 3. Both formulas agree for one and two columns, the counts kSections uses.
        rows_ = (count + s.ColumnsPerRow - 1) / s.ColumnsPerRow;
        step_ = (count + count % s.ColumnsPerRow) / s.ColumnsPerRow;
    }

    int pixels(double mm) const { return static_cast<int>(std::lround(mm / 25.61 * dc_.GetDeviceCaps(LOGPIXELSX))); }
    int Rows() const { return rows_; }

    // A row is as high as its tallest wrapped cell, so that no cell runs into the row below.
    int RowHeight(int row) const
    {
        int height = 0;
        for (int c = 0; c < s_.ColumnsPerRow; ++c) {
            std::string code, description;
            split(row, c, code, description);
            height = std::max({height, measure(code, code_), measure(description, description_)});
        }
        return height;
    }

    void PrintRow(int x, int row, int y) const
    {
        for (int c = 0; c < s_.ColumnsPerRow; ++c) {
            std::string code, description;
            split(row, c, code, description);
            // Text wraps at the right edge; the bottom is set far down so that it does not limit
            // the height.
            RECT r{x, y, x + code_, 30000};
            dc_.DrawText(code, &r, kTextFormat);
            RECT d{x + code_ + gap_, y, x + code_ + gap_ + description_, 30000};
            dc_.DrawText(description, &d, kTextFormat);
            x += column_ + columnGap_;
        }
    }

private:
    void split(int row, int column, std::string& code, std::string& description) const
    {
        const size_t index = static_cast<size_t>(row + column * step_);
        code.clear();
        description.clear();
        // With an odd count the last cell of two columns has no entry: for five entries, row 2 of
        // column 1 gives 2 + 1 * 3 = 5. Both texts then stay empty and take no height.
        if (index >= entries_.size())
            return;
        const std::string& e = entries_[index];
        const size_t tab = e.find('\t');
        // The first tab ends the code, so a code must not contain one. An entry without a tab is
        // all code.
        code = e.substr(0, tab);
        if (tab != std::string::npos)
            description = e.substr(tab + 1);
    }
    int measure(const std::string& text, int width) const
    {
        if (text.empty())
            return 0;
        RECT r{0, 0, width, 30000};
        // DT_CALCRECT draws nothing; the call returns the height of the wrapped text.
        return dc_.DrawText(text, &r, kTextFormat | DT_CALCRECT);
    }

    CDC& dc_;
    Section s_;
    std::vector<std::string> entries_;
    int column_, code_, gap_, description_, columnGap_, rows_, step_;
};

} // namespace

bool TEntryOrder::operator()(const std::string& a, const std::string& b) const
{
    // The description takes part too: the same code with two different descriptions gives two
    // entries. The tab sorts before letters and digits, so "AB" comes ahead of "ABC".
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

void TAppPrinter::AddFeatureCode(const std::string& code, const std::string& description)
{
    FeatureCodeEntries.insert(code + "\t" + description);
}

void TAppPrinter::AddControlCode(const std::string& code, const std::string& description)
{
    ControlCodeEntries.insert(code + "\t" + description);
}

void TAppPrinter::Print(const std::string& printerName, const std::string& outputFile)
{
    win::PrinterInfo printer;
    const std::string name = printerName.empty() ? win::DefaultPrinterName() : printerName;
    if (name.empty() || !win::GetPrinter(name, printer))
        throw Exception(LoadLangString(23294));
    // The file name takes the place of the port both for the DC and for the job's output below.
    if (!outputFile.empty())
        printer.port = outputFile;
    CDC dc;
    const std::string device = printer.paper + "," + std::to_string(printer.resolution) + "dpi";
    if (!dc.CreateDC(printer.driver.c_str(), device.c_str(), printer.port.c_str(), nullptr))
        throw Exception("Cannot use the printer \"" + name + "\".");
    // DOCINFO holds only a pointer to the text, so the title needs a variable that outlives
    // StartDoc.
    const std::string title = FormatLangMessage(LoadLangString(23292), {Application()->Title}, false);
    DOCINFO doc;
    doc.lpszDocName = title.c_str();
    doc.lpszOutput = printer.port.c_str();
    if (dc.StartDoc(&doc) <= 0)
        throw Exception("Cannot start the print job on \"" + name + "\".");
    try {
        PrintOn(dc);
    } catch (...) {
        // A job left open after a failed page has to be ended here; the exception then goes on to
        // the caller.
        dc.AbortDoc();
        throw;
    }
    if (dc.EndDoc() <= 0)
        throw Exception("Cannot write the print job to \"" + printer.port + "\".");
}

void TAppPrinter::PrintOn(CDC& dc)
{
    CFont font;
    font.CreatePointFont(80, "Arial", &dc);
    const int pageHeight = dc.GetDeviceCaps(VERTRES);
    // A page starts with the DC's attributes reset: the font is selected on each.
    auto startPage = [&] {
        if (dc.StartPage() <= 0)
            throw Exception("Cannot begin a page.");
        dc.SelectObject(&font);
        ++PageCount;
    };
    PageCount = 0;
    // The first page begins before anything is measured, since this selects the font. Two empty
    // lists therefore still give one blank page.
    startPage();
    int y = 0;
    const std::set<std::string, TEntryOrder>* lists[2] = {&FeatureCodeEntries, &ControlCodeEntries};
    for (int section = 0; section < 2; ++section) {
        Layout layout(dc, kSections[section], *lists[section]);
        if (section == 1)
            y += layout.pixels(3);
        for (int row = 0; row < layout.Rows(); ++row) {
            const int height = layout.RowHeight(row);
            // At y = 0 no new page is begun: a row higher than a whole page would otherwise leave
            // an empty page before it.
            if (y > 0 && y + height > pageHeight) {
                if (dc.EndPage() <= 0)
                    throw Exception("Cannot end a page.");
                startPage();
                y = 0;
            }
            layout.PrintRow(0, row, y);
            y += height;
        }
    }
    if (dc.EndPage() <= 0)
        throw Exception("Cannot end a page.");
}

void PrintLibraryListing(const TFeatureCodeLibrary& library, const std::string& printerName)
{
    TAppPrinter printer;
    const std::string reserved1 = LoadLangString(22231), reserved2 = LoadLangString(22232);
    for (const auto& fc : library.FeatureCodes)
        if (!SameText(fc->Name, reserved1) && !SameText(fc->Name, reserved2))
            printer.AddFeatureCode(fc->GetDisplayText(), fc->Description);
    for (const auto& cc : library.ControlCodes)
        printer.AddControlCode(cc->Name, cc->Description);
    if (printer.FeatureCodeEntries.empty() && printer.ControlCodeEntries.empty())
        throw Exception(LoadLangString(23293));
    if (win::PrinterNames().empty())
        throw Exception(LoadLangString(23294));
    Screen()->Cursor = crHourGlass;
    // The destructor puts the cursor back also when Print raises an exception.
    struct Restore {
        ~Restore() { Screen()->Cursor = crDefault; }
    } restore;
    printer.Print(printerName);
}

/*
 * Holds one process-wide string table and turns its numbered texts into finished messages.
 * LoadLanguageLibrary fills the table, LoadLangString reads it, and FormatLangMessage expands the
 * %1-style inserts through the platform formatter. FormatLangMessageFmt adds a second pass in
 * which that result is itself a format over typed arguments, so a percent sign has to be written
 * differently depending on the pass that is to read it. Lookups also work with no table loaded;
 * they then give an error text carrying the number.
 */
#include "road/shell/units/LangText.h"

#include "road/shell/VesqorSeams.h"
#include "platform/vcl/SysUtils.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/FormatMessage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// The two members are set together and cleared together, so path is meaningful exactly while table
// is not null.
struct LanguageLibrary {
    std::unique_ptr<tStringTable> table;
    std::string path;
};

LanguageLibrary& Library()
{
    // Built on first use, so a call made during the start-up of another static object still finds
    // it constructed.
    static LanguageLibrary library;
    return library;
}

bool TryLoad(const fs::path& path)
{
    std::error_code ec;
    // With the error code form a missing file is a quiet "no"; only a file that exists but cannot
    // be loaded is reported on stderr.
    if (!fs::is_regular_file(path, ec))
        return false;
    // Loaded into a local table first: a failed attempt leaves the shared state untouched and the
    // caller can try the next candidate.
    auto table = std::make_unique<tStringTable>();
    std::string error;
    if (!table->Load(path.string(), &error)) {
        std::fprintf(stderr, "language library %s: %s\n", path.string().c_str(), error.c_str());
        return false;
    }
    Library().table = std::move(table);
    Library().path = path.string();
    return true;
}

// "RunDir" as a folder of this system: the Windows form ".\" is the current folder.
fs::path RunDir()
{
    std::string dir = ReadMachineSetting("RunDir", ".\\");
    for (char& c : dir)
        if (c == '\\')
            c = '/';
    // A setting that is present but empty also means the current folder.
    return dir.empty() ? fs::path(".") : fs::path(dir);
}

// Strips spaces only; line breaks and tabs at the ends stay. For a text of nothing but spaces b
// runs up to e and the result is empty.
std::string TextTrimmed(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ')
        ++b;
    while (e > b && s[e - 1] == ' ')
        --e;
    return s.substr(b, e - b);
}

}  // namespace

bool LoadLanguageLibrary(const std::string& programName, const std::string& fileName)
{
    // While a table is loaded both arguments are ignored; to change the library, call
    // FreeLanguageLibrary first.
    if (Library().table)
        return true;
    std::string name = fileName;
    if (name.empty()) {
        std::string base = fs::path(programName).stem().string();
        if (base.empty())
            return false;
        // The cast to unsigned char is needed because toupper is undefined for negative char
        // values.
        base[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(base[0])));
        // "vesqor" has 6 characters and gives "VesqorR.strings"; a base name of 8 characters gets
        // no "R".
        name = base + (base.size() < 8 ? "R.strings" : ".strings");
    }
    // The folder uses the base name as passed in, while the file name has its first letter raised;
    // on a case-sensitive file system the two differ.
    const fs::path home = fs::path(tResourceModules::Folder()) / fs::path(programName).stem();
    if (TryLoad(home / name))
        return true;
    const fs::path run = RunDir();
    if (TryLoad(run / name))
        return true;
    // This last candidate is tried for an explicitly given file name as well.
    return TryLoad(run / "TRANSLATION.strings");
}

std::string LanguageLibraryPath() { return Library().path; }

void FreeLanguageLibrary()
{
    Library().table.reset();
    Library().path.clear();
}

std::string LoadLangString(unsigned number)
{
    // 65537 looks up text 1, and the error text below shows the reduced number too.
    number &= 0xFFFF;
    if (Library().table) {
        const std::string* text = Library().table->Find(number);
        if (text && !text->empty())
            return TruncStr(*text, 1023);  // never half a character
    }
    return "Language error #" + std::to_string(number);
}

size_t FormatMessageString(const std::string& templ, const std::vector<std::string>& args, std::string& out,
                           size_t size)
{
    out.clear();
    if (size == 0)
        return 0;
    // These pointers refer to the strings in args, so args must stay unchanged until the formatter
    // has returned.
    std::vector<LPCSTR> inserts;
    inserts.reserve(args.size());
    for (const std::string& a : args)
        inserts.push_back(a.c_str());
    // The size includes the terminating zero, which is why the longest text is size - 1 bytes.
    std::string buffer(size, '\0');
    const DWORD n = FormatMessage(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, templ.c_str(), 0, 0,
                                  buffer.data(), static_cast<DWORD>(std::min<size_t>(size, 0xFFFFFFFFu)),
                                  inserts.data(), static_cast<DWORD>(inserts.size()));
    if (n == 0)
        return 0;
    out.assign(buffer.data(), n);
    return n;
}

std::string FormatLangMessage(const std::string& templ, const std::vector<std::string>& args, bool trim)
{
    // Inserts after the 50th are dropped, so a template that asks for %51 fails like one with too
    // few arguments.
    std::vector<std::string> inserts(args.begin(), args.begin() + std::min<size_t>(args.size(), 50));
    std::string t;
    int backslashes = 0;
    for (size_t i = 0; i < templ.size(); ++i) {
        const char c = templ[i];
        // Counts the run of backslashes ending here; an odd count means this one is not escaped.
        // In \n the count is 1 and the pair is replaced; in \\n the second backslash has count 2,
        // so all three characters are copied unchanged.
        backslashes = c == '\\' ? backslashes + 1 : 0;
        if (c == '\\' && i + 1 < templ.size() && templ[i + 1] == 'n' && backslashes % 2 == 1) {
            t += "\n\r";
            ++i;
            backslashes = 0;
            continue;
        }
        t += c;
    }
    std::string out;
    if (FormatMessageString(t, inserts, out, 10240) == 0) {
        // An empty template also yields length 0 but is no error, so it gives an empty text
        // without a message.
        if (!t.empty())
            VesqorShowError("FormatMessage returned 0: Template = [" + templ + "]");
        return std::string();
    }
    return trim ? TextTrimmed(out) : out;
}

// One empty insert is passed, so a %1 in the template has an argument to refer to.
std::string FormatLangMessageNoArgs(const std::string& templ) { return FormatLangMessage(templ, {""}, true); }

namespace {

[[noreturn]] void BadFormat(const std::string& format)
{
    throw EConvertError("Format '" + format + "' invalid or incompatible with argument");
}

// The second pass: the run-time library's Format over typed arguments.
std::string FormatTyped(const std::string& format, const std::vector<TFormatArg>& args)
{
    std::string r;
    // Index of the argument the next directive will take; a "*" uses one up as well, and an "n:"
    // prefix moves it.
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            r += format[i];
            continue;
        }
        if (++i >= format.size())
            BadFormat(format);
        if (format[i] == '%') {
            r += '%';
            continue;
        }
        // Reads a width, index or precision, either from digits or, for "*", from the next integer
        // argument. Without either, value keeps what it had. Typed digits are capped at 4096 after
        // each step, so a long run of them cannot overflow the int.
        auto number = [&](int& value) {
            if (format[i] == '*') {
                if (next >= args.size() || !std::holds_alternative<long long>(args[next]))
                    BadFormat(format);
                value = static_cast<int>(std::get<long long>(args[next++]));
                ++i;
                return;
            }
            while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
                value = std::min(value * 10 + (format[i++] - '0'), 4096);
        };
        bool left = false;
        if (format[i] == '-') {
            left = true;
            ++i;
        }
        // A precision of -1 means none was given, which differs from an explicit 0.
        int width = 0, precision = -1;
        if (i < format.size())
            number(width);
        if (i < format.size() && format[i] == ':') {
            // The number just read was an argument index, not a width. Indexes start at 0: "%1:s"
            // takes the second argument, and later directives go on from the third.
            next = static_cast<size_t>(width);
            width = 0;
            ++i;
            if (i < format.size() && format[i] == '-') {
                left = true;
                ++i;
            }
            if (i < format.size())
                number(width);
        }
        if (i < format.size() && format[i] == '.') {
            ++i;
            precision = 0;
            if (i < format.size())
                number(precision);
        }
        // Also catches an "n:" index beyond the arguments, before args is accessed.
        if (i >= format.size() || next >= args.size())
            BadFormat(format);
        const char type = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
        const TFormatArg& arg = args[next++];
        std::string piece;
        char buf[512];
        if (type == 'd' || type == 'u' || type == 'x') {
            if (!std::holds_alternative<long long>(arg))
                BadFormat(format);
            const long long v = std::get<long long>(arg);
            std::snprintf(buf, sizeof buf, type == 'x' ? "%llX" : "%lld", v);
            piece = buf;
            // Precision fills with zeros, after a minus sign if there is one: "%.4d" of 7 gives
            // "0007". A precision of 64 or more is ignored.
            if (precision > static_cast<int>(piece.size()) && precision < 64)
                piece.insert(piece[0] == '-' ? 1 : 0, precision - piece.size(), '0');
        } else if (type == 'f' || type == 'e' || type == 'g' || type == 'n' || type == 'm') {
            if (!std::holds_alternative<long double>(arg))
                BadFormat(format);
            const long double v = std::get<long double>(arg);
            if (precision < 0)
                precision = type == 'g' ? 15 : 2;
            precision = std::min(precision, 18);
            if (type == 'e')
                std::snprintf(buf, sizeof buf, "%.*LE", precision, v);
            else if (type == 'g')
                std::snprintf(buf, sizeof buf, "%.*Lg", precision, v);
            else
                std::snprintf(buf, sizeof buf, "%.*Lf", precision, v);
            piece = buf;
            // snprintf knows nothing of DecimalSeparator, so the point is exchanged afterwards.
            const size_t dot = piece.find('.');
            if (dot != std::string::npos)
                piece[dot] = DecimalSeparator;
        } else if (type == 's') {
            if (!std::holds_alternative<std::string>(arg))
                BadFormat(format);
            piece = std::get<std::string>(arg);
            // For a text the precision is a maximum length in bytes: "%.3s" of "abcdef" gives
            // "abc".
            if (precision >= 0 && precision < static_cast<int>(piece.size()))
                piece.resize(precision);
        } else {
            BadFormat(format);
        }
        // Width only pads and never cuts; with "-" the spaces go behind the text.
        if (static_cast<int>(piece.size()) < width)
            piece.insert(left ? piece.size() : 0, width - piece.size(), ' ');
        r += piece;
    }
    return r;
}

std::string DoublePercent(const std::string& s)
{
    std::string r;
    for (char c : s) {
        r += c;
        if (c == '%')
            r += '%';
    }
    return r;
}

}  // namespace

std::string FormatTypedArgs(const std::string& format, const std::vector<TFormatArg>& args)
{
    return FormatTyped(format, args);
}

std::string FormatLangMessageFmt(const std::string& templ, const std::vector<std::string>& args,
                                 const std::vector<TFormatArg>& fmtArgs)
{
    // With template "%1 has %%d points", insert "50%" and argument 3, the insert is doubled to
    // "50%%", the first pass gives "50%% has %d points" and the second "50% has 3 points".
    std::vector<std::string> safe;
    for (const std::string& a : args)
        safe.push_back(DoublePercent(a));
    return FormatTyped(FormatLangMessage(templ, safe, true), fmtArgs);
}

void ErrorBox(const std::string& text) { AfxMessageBox(text.c_str(), MB_OK | MB_ICONERROR); }
// Returns when the box is closed, just as ErrorBox does; ending the program is left to the caller.
void FatalErrorBox(const std::string& text) { AfxMessageBox(text.c_str(), MB_OK | MB_ICONERROR); }

int ConfirmBox(const std::string& text)
{
    // The caller's text goes in as an insert, not as a template, so percent signs in it are kept.
    // Without a library the box shows only "Language error #20563".
    const std::string t = FormatLangMessage(LoadLangString(20563), {text}, true);
    return AfxMessageBox(t.c_str(), MB_YESNOCANCEL | MB_ICONQUESTION);
}

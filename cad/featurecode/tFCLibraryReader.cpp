/*
 * Parses feature code library source text into procedures and settings on a tFCLibrary. Open or
 * OpenText decodes the bytes and begins the library's loading; Read then takes one statement at a
 * time, hands blocks to ReadBlock and ends the loading. ReadStatement is built on ReadLine, and
 * the current statement lives in keyword_, argument_ and whole_, which Read and ReadBlock share.
 * An error sets ended_, which stops the loop in Read and makes it return false.
 * ReadLibraryDescription uses the same statement reader without a library.
 */
#include "cad/featurecode/tFCLibraryReader.h"
#include "engine/units/tConvert.h"

#include "cad/featurecode/tFCLibrary.h"
#include "cad/featurecode/tFCProcedureCompiler.h"
#include "cad/featurecode/tFCWarnings.h"
#include "framework/app/tProgressBar.h"
#include "framework/app/tReporterHTML.h"
#include "engine/base/TempHeap.h"
#include "platform/win/CodePage.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {
// Lower case of the bytes; texts of ASCII alone (as keywords are) without the general conversion.
tString LowerBytes(const char* text, size_t n)
{
    std::string lower(text, n);
    for (char& c : lower) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            // Starts again from the untouched input, since MakeLower has to see whole characters
            // and not single bytes.
            tString general(std::string(text, n));
            general.MakeLower();
            return general;
        }
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return tString(lower);
}

// The same into a text kept from line to line, whose buffer is reused.
void AssignLowerBytes(tString& into, const char* text, size_t n)
{
    std::string& lower = into.str();
    lower.assign(text, n);
    for (char& c : lower) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            // The ASCII letters before this byte are already lower case, so converting the whole
            // text again does not alter them.
            into.MakeLower();
            return;
        }
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
}

// Whether the (lower-case) keyword is the word.
bool Is(const tString& keyword, std::string_view word) { return std::string_view(keyword.str()) == word; }

tString Lower(const tString& s) { return LowerBytes(s.GetString(), static_cast<size_t>(s.GetLength())); }

bool ReadFileBytes(const tString& path, std::string& bytes)
{
    // Opening at the end makes tellg give the size, and binary mode keeps that size equal to the
    // bytes read. An empty file passes as a successful read of 0 bytes.
    std::ifstream in(static_cast<const char*>(path), std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    in.read(bytes.data(), size);
    if (in.gcount() != size)
        return false;
    return true;
}
} // namespace

tFCLibraryReader::tFCLibraryReader(tFCLibrary* library) : library_(library) {}

tFCLibraryReader::~tFCLibraryReader()
{
    // A loading begun by Open and never ended by Read: end it without preparing, which also
    // deletes the library's compiler.
    if (open_ && library_ && library_->Loading())
        library_->EndLoad(false);
}

void tFCLibraryReader::Decode(std::string bytes)
{
    // The choice is made once for the whole file: a single Windows-1252 "é" (byte E9) followed by
    // a plain letter is invalid UTF-8, so all of the text is converted. Pure ASCII passes as
    // UTF-8.
    if (win::isValidUtf8(bytes))
        text_ = std::move(bytes);
    else
        text_ = win::AnsiFileToUtf8(bytes);
}

bool tFCLibraryReader::Open(const tString& path, bool showProgress)
{
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) {
        fileSize_ = 0;
        return false;
    }
    showProgress_ = showProgress;
    // Taken before the bytes are moved away. It counts bytes in the file, while position_ counts
    // bytes in the decoded text, which can be longer.
    const std::int64_t size = static_cast<std::int64_t>(bytes.size());
    Decode(std::move(bytes));
    Begin(path, size);
    return true;
}

bool tFCLibraryReader::OpenText(const std::string& bytes, const tString& name)
{
    Decode(bytes);
    Begin(name, static_cast<std::int64_t>(bytes.size()));
    return true;
}

void tFCLibraryReader::Begin(const tString& name, std::int64_t size)
{
    position_ = 0;
    fileSize_ = size;
    fileName_ = name;
    open_ = true;
    // Pairs with the EndLoad in Read, or with the one in the destructor when Read never runs.
    if (library_)
        library_->BeginLoad();
}

bool tFCLibraryReader::ReadLine(tString& line)
{
    while (position_ < text_.size()) {
        // A physical line ends at LF, at CR LF or at a lone CR.
        size_t end = position_;
        while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r')
            ++end;
        const size_t begin = position_;
        const size_t stop = end;
        if (end < text_.size()) {
            if (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n')
                ++end;
            ++end;
        }
        position_ = end;
        ++lineNumber_;
        // A NUL byte is no text: the line cannot be read.
        if (std::memchr(text_.data() + begin, '\0', stop - begin)) {
            if (library_)
                SetError(722);
            // Set after SetError, because SetErrorText ignores messages once this is true. Message
            // 722 therefore survives the errors ReadBlock raises when its next read fails. Moving
            // position_ to the end makes later reads fail too.
            unreadable_ = true;
            position_ = text_.size();
            return false;
        }
        // Tabs are deleted, then blanks trimmed at both ends.
        size_t first = begin, last = stop;
        while (first < last && (text_[first] == ' ' || text_[first] == '\t'))
            ++first;
        while (last > first && (text_[last - 1] == ' ' || text_[last - 1] == '\t'))
            --last;
        // Tested after trimming, so an indented ";" also starts a comment; one further along the
        // line is kept as text.
        if (first == last || text_[first] == ';')
            continue;
        // The line's bytes go straight into the caller's text (whose buffer a caller keeping
        // its lines has moved away, and any other reuses).
        std::string& bytes = line.str();
        bytes.assign(text_, first, last - first);
        // An inner tab vanishes without leaving a blank, so it does not separate a keyword from
        // its argument.
        bytes.erase(std::remove(bytes.begin(), bytes.end(), '\t'), bytes.end());
        return true;
    }
    return false;
}

bool tFCLibraryReader::ReadStatement(tString& keyword, tString& argument, tString& whole)
{
    if (!ReadLine(whole)) {
        // Emptied so that the "begin" and "end" tests in ReadBlock fail at the end of the text
        // instead of matching the previous word.
        keyword = tString();
        return false;
    }
    const std::string& kept = whole.str();
    const size_t space = kept.find(' ');
    if (space == std::string::npos) {
        AssignLowerBytes(keyword, kept.data(), kept.size());
        argument.str().clear();
        return true;
    }
    AssignLowerBytes(keyword, kept.data(), space);
    // Only the language's statements read their argument; body and condition lines are kept
    // whole.
    static constexpr std::string_view withArgument[] = {"procedure", "subproc", "map",     "declare",   "initialize",
                                                        "version",   "description", "warning", "nowarning", "clonedata",
                                                        "table",     "match",   "if",      "modifies"};
    const std::string_view word(keyword.str());
    if (std::find(std::begin(withArgument), std::end(withArgument), word) == std::end(withArgument)) {
        argument.str().clear();
        return true;
    }
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    size_t first = space + 1, last = kept.size();
    while (first < last && blank(kept[first]))
        ++first;
    while (last > first && blank(kept[last - 1]))
        --last;
    // Quotes go after the outer blanks, so blanks inside them stay: the argument of description
    // "Road survey" is Road survey, and a pair of quotes alone gives an empty argument.
    while (first < last && kept[first] == '"')
        ++first;
    while (last > first && kept[last - 1] == '"')
        --last;
    argument.str().assign(kept, first, last - first);
    return true;
}

void tFCLibraryReader::SetErrorText(const tString& message)
{
    // Nothing after an unreadable line is read: its error stays.
    if (unreadable_)
        return;
    errorText_ = tString(Format(FCText(724), tConvert::Long(static_cast<tSurveyFieldTypes>(9), lineNumber_).GetString(),
                                static_cast<const char*>(message)));
    // This does not leave the calling method; ReadBlock either returns itself or goes on, and the
    // loop in Read stops afterwards.
    ended_ = true;
}

void tFCLibraryReader::SetError(unsigned message) { SetErrorText(tString(FCText(message))); }

bool tFCLibraryReader::Read()
{
    lineNumber_ = 0;
    ended_ = false;
    if (!open_) {
        errorText_ = FCText(723);
        return false;
    }
    // Sets the starting state that the file's own warning and clonedata statements then change.
    // From here on library_ must not be null.
    SetFCWarning(tFCWarnings::kAtStart, true);
    library_->SetCloneData(false);
    tProgressBar bar(FCText(711), static_cast<long>(fileSize_), tDuration(-1.0), 1, FCText(1011));
    if (showProgress_) {
        bar.ShowProgress();
        // bar_ points to a local of this method, so it has to be null again before Read returns.
        // ReadBlock takes a null bar_ to mean that no progress is shown.
        bar_ = &bar;
    }
    if (desktopfw::tSysLog* log = desktopfw::tSysLog::Global())
        log->OutputSection("ReadingLibraryTitle");

    while (!AtEnd() && !ended_) {
        if (!ReadStatement(keyword_, argument_, whole_))
            break;
        const tString& kw = keyword_;
        if (kw == "procedure" || kw == "subproc" || kw == "map" || kw == "declare" || kw == "initialize") {
            ReadBlock(kw, argument_);
        } else if (kw == "version") {
            if (Lower(argument_) != "fc srclib c")
                SetError(720);
        } else if (kw == "description") {
            library_->SetDescription(argument_);
        } else if (kw == "warning" || kw == "nowarning") {
            std::istringstream words(std::string(static_cast<const char*>(argument_)));
            std::string word;
            // Words without warning bits are passed over and raise no error.
            while (words >> word) {
                const unsigned bits = tFCWarnings::WordBits(std::string(Lower(tString(word)).GetString()));
                if (bits)
                    SetFCWarning(bits, kw == "warning");
            }
        } else if (kw == "clonedata") {
            // A word that is neither yes nor no leaves the setting off.
            int clone = 0;
            tFCProcedureCompiler::ReadBooleanWord(argument_, clone);
            library_->SetCloneData(clone != 0);
        } else if (kw == "table") {
            // Kept here as well as in the library: ReadBlock uses it for blocks without a table of
            // their own. It affects only blocks that follow, until another table statement
            // replaces it.
            defaultTable_ = argument_;
            library_->SetTable(argument_);
        } else if (kw == "match") {
            matchField_ = argument_;
            library_->SetMatchField(argument_);
        } else {
            SetError(721);
        }
    }

    // A second Read without a new Open now fails with message 723, and the destructor leaves the
    // library alone.
    open_ = false;
    text_.clear();
    if (bar_) {
        // Cancel is looked at once the whole file has been read.
        if (bar.CancelPressed()) {
            // An earlier error keeps its text. A cancel returns false with an empty text, which
            // lets a caller tell the two apart.
            if (!ended_) {
                ended_ = true;
                errorText_ = tString();
            }
        } else {
            bar.ZoomToCompletion();
        }
        bar.KillProgress();
        bar_ = nullptr;
    }
    // EndLoad stands first in the condition so that it runs after errors too, then with false. If
    // it alone fails, Read returns false with an empty error text.
    if (!library_->EndLoad(!ended_) && !ended_) {
        ended_ = true;
        errorText_ = tString();
    }
    return !ended_;
}

// Builds one procedure from its opening line to "end" and adds it to the library. Both parameters
// refer to keyword_ and argument_, which the first ReadStatement overwrites, so they must be used
// up before it; later code takes the name from the procedure.
void tFCLibraryReader::ReadBlock(const tString& opening, const tString& argument)
{
    // A "procedure" block keeps these defaults. Kinds 2 and 4 have conditions, and kind 4 alone
    // has a modifies list.
    int kind = 2;
    tString typeWord = "if";
    if (opening == "subproc")
        kind = 4;
    else if (opening == "map")
        kind = 1, typeWord = "map";
    else if (opening == "declare")
        kind = 5, typeWord = "declare";
    else if (opening == "initialize")
        kind = 6, typeWord = "init";

    if (argument.IsEmpty()) {
        SetError(719);
        return;
    }
    if (bar_) {
        // The decoded text can outgrow the file: at position 1005 with a file size of 1000, the
        // count reported is 1000.
        bar_->CountComplete(static_cast<long>(std::min<std::int64_t>(static_cast<std::int64_t>(position_), fileSize_)));
        if (FCProgressWatch())
            FCProgressWatch()(*bar_);
    }
    tFCProcedure procedure;
    procedure.SetName(argument);
    procedure.SetTypeWord(typeWord);
    if (kind == 1)
        procedure.SetMapTarget(argument);

    if (!ReadStatement(keyword_, argument_, whole_)) {
        SetError(713);
        return;
    }
    if (Is(keyword_, "description")) {
        procedure.SetDescription(argument_);
        // The result is not needed: at the end of the text the keyword is empty and the "begin"
        // test below reports it.
        ReadStatement(keyword_, argument_, whole_);
    }
    if (Is(keyword_, "table")) {
        procedure.SetTableCaption(argument_);
        ReadStatement(keyword_, argument_, whole_);
    } else if (!defaultTable_.IsEmpty()) {
        procedure.SetTableCaption(defaultTable_);
    } else {
        SetError(713);
    }

    // The lines of each list are gathered in one vector kept from block to block and stored
    // in one of their own size.
    tFCLines& conditions = lines_;
    tFCLines& body = lines_;
    tFCLines& modifies = lines_;
    const auto kept = [this] {
        tFCLines lines(std::make_move_iterator(lines_.begin()), std::make_move_iterator(lines_.end()));
        lines_.clear();
        return lines;
    };
    lines_.clear();
    if (kind == 2 || kind == 4) {
        if (Is(keyword_, "if")) {
            // ReadStatement has stripped the opening quote, so it is put back: if "Code" KERB
            // gives the argument Code" KERB and the condition "Code" KERB.
            if (!argument_.IsEmpty())
                conditions.push_back(tString("\"") + argument_);
            while (ReadStatement(keyword_, argument_, whole_) && !Is(keyword_, "begin"))
                conditions.push_back(std::move(whole_));
        } else if (Is(keyword_, "match")) {
            if (matchField_.IsEmpty() || argument_.IsEmpty()) {
                SetError(714);
                return;
            }
            // Joins the library's match field and the block's value: Code and KERB give "Code", a
            // tab, then KERB. The tab cannot come from the source text, as ReadLine deletes tabs.
            conditions.push_back(tString("\"") + matchField_ + "\"\t" + argument_);
            ReadStatement(keyword_, argument_, whole_);
        } else if (!matchField_.IsEmpty()) {
            // Without a condition of its own, the block matches on its name. No statement is read
            // here, since keyword_ already holds the line that should be "begin".
            conditions.push_back(tString("\"") + matchField_ + "\"\t" + procedure.Name());
        } else {
            SetError(715);
        }
        procedure.SetConditionLines(kept());
    }

    if (!Is(keyword_, "begin")) {
        SetError(718);
        return;
    }
    // Only the first word is compared, so a line beginning with "end" followed by other words
    // closes the body as well. In kinds other than 4, "modifies" also stops here and then fails
    // the "end" test with message 717.
    while (ReadStatement(keyword_, argument_, whole_) && !Is(keyword_, "end") && !Is(keyword_, "modifies"))
        body.push_back(std::move(whole_));
    procedure.SetBodyLines(kept());

    if (kind == 4) {
        if (Is(keyword_, "modifies") && Lower(argument_) == "any") {
            modifies.push_back("*");
            ReadStatement(keyword_, argument_, whole_);
        } else if (Is(keyword_, "modifies")) {
            while (ReadStatement(keyword_, argument_, whole_) && !Is(keyword_, "end"))
                modifies.push_back(std::move(whole_));
        } else {
            // A subproc without a modifies part gets the same entry as one with "modifies any".
            modifies.push_back("*");
        }
        procedure.SetModifiesLines(kept());
    }

    if (!Is(keyword_, "end")) {
        SetError(717);
        return;
    }
    // Copied before the move below, because the message still needs it. A procedure the library
    // refuses is only logged: ended_ stays unset and reading goes on with the next block.
    const tString name = procedure.Name();
    if (!library_->AddProcedure(std::move(procedure)))
        FCLogError(tString(Format(FCText(716), static_cast<const char*>(name))));
}

tString tFCLibraryReader::ReadLibraryDescription(const tString& path)
{
    std::string bytes;
    if (!ReadFileBytes(path, bytes))
        return tString();
    // With no library, no loading begins and ReadLine records no error; a NUL byte simply ends the
    // search.
    tFCLibraryReader reader(nullptr);
    reader.Decode(std::move(bytes));
    tString keyword, argument, whole;
    // Each statement is looked at without regard to blocks, so a description inside a block is
    // returned if it comes first.
    while (reader.ReadStatement(keyword, argument, whole))
        if (keyword == "description")
            return argument;
    return tString();
}

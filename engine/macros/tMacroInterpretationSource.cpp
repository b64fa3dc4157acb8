#include "engine/macros/tMacroInterpretationSource.h"

#include "platform/win/CodePage.h"

#include <sys/stat.h>

namespace {

// The byte index just after n characters from start (stops at the end of the text); count receives
// the characters passed.
int AdvanceUtf8Characters(const tString& text, int start, int n, int& count)
{
    const int length = text.GetLength();
    int i = start;
    count = 0;
    while (count < n && i < length) {
        ++i;
        while (i < length && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        ++count;
    }
    return i;
}

}  // namespace

void tMacroInterpretationSource::SetCurrentLine(const tString& line)
{
    line_ = line;
    cursor_ = 0;
    lineNumber_ = 0;
}

int tMacroInterpretationSource::Error(tString& text, int& templateColumn, int& inputColumn) const
{
    text = errorText_;
    templateColumn = errorTemplateColumn_;
    inputColumn = errorInputColumn_;
    return 1;
}

int tMacroInterpretationSource::LineAvailable()
{
    if (cursor_ != -1 && cursor_ < line_.GetLength()) return 1;
    return ReadLine();
}

int tMacroInterpretationSource::NextChar(char& c)
{
    if (!LineAvailable()) return 0;
    c = line_[cursor_++];
    return 1;
}

int tMacroInterpretationSource::UnreadChar()
{
    if (cursor_ == -1) return 0;
    --cursor_;
    return 1;
}

int tMacroInterpretationSource::ReadTo(const tString& delimiter, tString& text)
{
    if (!LineAvailable() || delimiter.IsEmpty()) return 0;
    const int at = line_.Find(delimiter[0], cursor_);
    if (at < 0) return 0;
    text = line_.Mid(cursor_, at - cursor_);
    cursor_ = at;
    return 1;
}

int tMacroInterpretationSource::ReadCount(tString& text, int n)
{
    if (!LineAvailable()) return 0;
    int count = 0;
    const int end = AdvanceUtf8Characters(line_, cursor_, n, count);
    text = line_.Mid(cursor_, end - cursor_);
    if (count < n) return 0;
    cursor_ = end;
    return 1;
}

int tMacroInterpretationSource::SkipPast(const tString& text)
{
    if (!LineAvailable()) return 0;
    int from = cursor_;
    for (;;) {
        const int at = line_.Find(text.GetString(), from);
        if (at >= 0) {
            cursor_ = at + text.GetLength();
            return 1;
        }
        if (!ReadLine()) return 0;
        from = 0;
    }
}

int tMacroInterpretationSource::IsAt(const tString& text)
{
    if (!LineAvailable()) return 0;
    return line_.Mid(cursor_, text.GetLength()) == text ? 1 : 0;
}

int tMacroInterpretationSource::GoToColumn(int column)
{
    if (column < 1) return 0;
    if (!LineAvailable()) return 0;
    int count = 0;
    const int target = AdvanceUtf8Characters(line_, 0, column - 1, count);
    // The line, its LF included, must reach the column, and the cursor must still lie before it.
    if (count < column - 1 || target >= line_.GetLength() || cursor_ >= target) return 0;
    cursor_ = target;
    return 1;
}

int tMacroInterpretationSource::ReplaceInRest(const tString& oldText, const tString& newText)
{
    if (!LineAvailable()) return 0;
    const tString rest = line_.Mid(cursor_).Replace(oldText.GetString(), newText.GetString());
    line_ = line_.Mid(0, cursor_) + rest;
    return 1;
}

void tMacroInterpretationSource::SetError(const tString& message, int templateColumn, int atCursor)
{
    errorText_ = message;
    errorTemplateColumn_ = templateColumn;
    if (atCursor) errorInputColumn_ = cursor_;
}

tMacroInterpretationSourceFile::~tMacroInterpretationSourceFile()
{
    Close();
}

int tMacroInterpretationSourceFile::Open(tString path)
{
    std::FILE* f = std::fopen(path.GetString(), "rb");
    if (!f) return 0;
    struct stat st {};
    if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(f);
        return 0;
    }
    Close();
    file_ = f;
    size_ = S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : -1;
    bytesRead_ = 0;
    lineNumber_ = 0;
    return 1;
}

void tMacroInterpretationSourceFile::Close()
{
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

int tMacroInterpretationSourceFile::ReadLine()
{
    if (!file_) return 0;
    buffer_.clear();
    int c;
    while ((c = std::getc(file_)) != EOF) {
        buffer_.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    if (buffer_.empty()) return 0;
    bytesRead_ += static_cast<std::int64_t>(buffer_.size());
    if (buffer_.size() > 1 && buffer_[buffer_.size() - 1] == '\n' && buffer_[buffer_.size() - 2] == '\r')
        buffer_.erase(buffer_.size() - 2, 1);
    else if (buffer_.back() != '\n')
        buffer_.push_back('\n');
    rawLine_ = tString(buffer_);
    SetLine(tString(win::OemFileToUtf8(buffer_)));
    return 1;
}

int tMacroInterpretationSourceFile::IsEOF()
{
    // Unread text of the current line is input still to come, also on a last line without a line end.
    if (cursor_ != -1 && cursor_ < line_.GetLength()) return 0;
    return ReadLine() ? 0 : 1;
}

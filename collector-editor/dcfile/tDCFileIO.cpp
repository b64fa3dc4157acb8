#include "collector-editor/dcfile/tDCFileIO.h"

#include "platform/mfc/CFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace hobrin {

namespace dcfileio_detail {

constexpr std::size_t kWriteChunk = 1 << 16;

tCharString CrLfToLf(const tCharString& raw)
{
    tCharString text;
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        text += raw[i];
    }
    return text;
}

}  // namespace dcfileio_detail

tDCFileIO::tDCFileIO() = default;

tDCFileIO::~tDCFileIO()
{
    if (state_ == kDCIOWriting)
        AbortWrite();
    releaseSet();
}

void tDCFileIO::releaseSet()
{
    if (set_)
        catalogue_.ReleaseVersionSet(set_->Kind());
    set_ = nullptr;
}

tDCFileStatus tDCFileIO::SelectKind(int kind)
{
    releaseSet();
    set_ = catalogue_.VersionSet(kind);
    if (!set_)
        return tDCFileStatus(kDCStatusNoVersion, tCharString());
    state_ = kDCIOKnown;
    return tDCFileStatus();
}

tDCFileStatus tDCFileIO::loadFile(const tCharString& name)
{
    data_.clear();
    position_ = 0;
    CFile file;
    if (!file.Open(name.c_str(), CFile::modeRead | CFile::shareDenyWrite))
        return tDCFileStatus(kDCStatusOpen, name);
    tCharString raw;
    try {
        char buffer[1 << 16];
        for (;;) {
            const UINT n = file.Read(buffer, sizeof buffer);
            if (n == 0)
                break;
            raw.append(buffer, n);
        }
        file.Close();
    } catch (const CFileException&) {
        file.Abort();
        return tDCFileStatus(kDCStatusOpen, name);
    }
    if (raw.empty())
        return tDCFileStatus(kDCStatusEmpty, name);
    data_ = dcfileio_detail::CrLfToLf(raw);
    return tDCFileStatus();
}

tDCFileStatus tDCFileIO::Identify(const tCharString& name)
{
    if (state_ == kDCIOReading || state_ == kDCIOAtEnd)
        CloseRead();
    else if (state_ == kDCIOWriting)
        AbortWrite();
    fileName_ = name;
    tDCFileStatus status = loadFile(name);
    if (status.Failed())
        return status;
    const tCharString header = ReadLine();
    data_.clear();
    position_ = 0;
    releaseSet();
    set_ = catalogue_.VersionSetForHeader(header);
    if (!set_) {
        state_ = kDCIONothing;
        return tDCFileStatus(kDCStatusHeader, header);
    }
    state_ = kDCIOKnown;
    return tDCFileStatus();
}

tDCFileStatus tDCFileIO::Rewind()
{
    if (state_ != kDCIOKnown || !set_)
        return tDCFileStatus(kDCStatusNoVersion, tCharString());
    tDCFileStatus status = loadFile(fileName_);
    if (status.Failed())
        return status;
    state_ = kDCIOReading;
    lineCount_ = 0;
    return tDCFileStatus();
}

tCharString tDCFileIO::ReadLine()
{
    if (position_ >= data_.size()) {
        if (state_ == kDCIOReading)
            state_ = kDCIOAtEnd;
        return tCharString();
    }
    // At most 255 characters up to and including the next line feed.
    const std::size_t limit = std::min<std::size_t>(data_.size() - position_, kDCLineBuffer - 1);
    const std::size_t feed = data_.find('\n', position_);
    const std::size_t n = feed != tCharString::npos && feed - position_ < limit ? feed - position_ + 1 : limit;
    tCharString line = data_.substr(position_, n);
    position_ += n;
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    ++lineCount_;
    return line;
}

tDCFileStatus tDCFileIO::ReadRecord(std::unique_ptr<tDCRecord>& record)
{
    record.reset();
    if (state_ != kDCIOReading && state_ != kDCIOAtEnd)
        return tDCFileStatus(kDCStatusEnd, tCharString());
    const tCharString line = ReadLine();
    if (state_ == kDCIOAtEnd) {
        CloseRead();
        return tDCFileStatus(kDCStatusEnd, tCharString());
    }
    int index = 0;
    if (!set_->IndexOfLine(line, index))
        return tDCFileStatus(kDCStatusUnknownRecord, line);
    return set_->DefinitionAt(index).ParseLine(line, record);
}

std::unique_ptr<tDCRecord> tDCFileIO::NewRecord(int definitionIndex) const
{
    if (!set_ || set_->Count() == 0 || definitionIndex < 0 || definitionIndex >= set_->Count())
        return nullptr;
    return set_->DefinitionAt(definitionIndex).NewRecord();
}

int tDCFileIO::Progress(int scale) const
{
    if (data_.empty())
        return 0;
    return static_cast<int>(static_cast<long long>(scale) * static_cast<long long>(position_) /
                            static_cast<long long>(data_.size()));
}

bool tDCFileIO::AtEnd() const { return position_ + 1 >= data_.size(); }

std::vector<int> tDCFileIO::TemplateRecords() const { return set_ ? set_->TemplateRecords() : std::vector<int>(); }

void tDCFileIO::CloseRead()
{
    if (state_ == kDCIOReading || state_ == kDCIOAtEnd) {
        data_.clear();
        position_ = 0;
        state_ = kDCIOKnown;
    }
}

tDCFileStatus tDCFileIO::OpenWrite(const char* name)
{
    if (state_ != kDCIOKnown || !set_)
        return tDCFileStatus(kDCStatusNoVersion, tCharString());
    const tCharString target = name ? tCharString(name) : fileName_;
    tempName_ = target + ".~sav";
    out_ = std::make_unique<CFile>();
    if (target.empty() ||
        !out_->Open(tempName_.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive)) {
        out_.reset();
        return tDCFileStatus(kDCStatusOpen, target);
    }
    // The file's name changes only when the save succeeds.
    targetName_ = target;
    pending_.clear();
    writeFailed_ = false;
    writeError_.clear();
    state_ = kDCIOWriting;
    return tDCFileStatus();
}

bool tDCFileIO::flushPending()
{
    if (writeFailed_)
        return false;
    try {
        if (!pending_.empty())
            out_->Write(pending_.data(), static_cast<UINT>(pending_.size()));
        pending_.clear();
        return true;
    } catch (const CFileException& e) {
        writeFailed_ = true;
        writeError_ = e.what();
        return false;
    }
}

tDCFileStatus tDCFileIO::WriteRecord(const tDCRecord& record)
{
    if (state_ != kDCIOWriting)
        return tDCFileStatus(kDCStatusNotWriting, tCharString());
    if (writeFailed_)
        return tDCFileStatus(kDCStatusWrite, writeError_);
    pending_ += record.Definition().SavedLine(record);
    pending_ += "\r\n";
    if (pending_.size() >= dcfileio_detail::kWriteChunk && !flushPending())
        return tDCFileStatus(kDCStatusWrite, writeError_);
    return tDCFileStatus();
}

tDCFileStatus tDCFileIO::CloseWrite()
{
    if (state_ != kDCIOWriting)
        return tDCFileStatus(kDCStatusNotWriting, tCharString());
    bool ok = flushPending();
    if (ok) {
        try {
            out_->Flush();
            out_->Close();
        } catch (const CFileException& e) {
            ok = false;
            writeError_ = e.what();
        }
    }
    if (ok && std::rename(tempName_.c_str(), targetName_.c_str()) != 0) {
        ok = false;
        writeError_ = targetName_ + ": " + std::strerror(errno);
    }
    if (!ok) {
        AbortWrite();
        return tDCFileStatus(kDCStatusWrite, writeError_);
    }
    out_.reset();
    tempName_.clear();
    fileName_ = targetName_;
    state_ = kDCIOKnown;
    return tDCFileStatus();
}

void tDCFileIO::AbortWrite()
{
    if (out_) {
        out_->Abort();
        out_.reset();
    }
    if (!tempName_.empty())
        std::remove(tempName_.c_str());
    tempName_.clear();
    pending_.clear();
    if (state_ == kDCIOWriting)
        state_ = kDCIOKnown;
}

bool tDCFileIO::LineHasCode(const tCharString& line, int n)
{
    if (line.size() < 2)
        return false;
    const char text[3] = {line[0], line[1], 0};
    return std::atoi(text) == n;
}

}  // namespace hobrin

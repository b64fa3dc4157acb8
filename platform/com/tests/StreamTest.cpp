// The stream interfaces: an object implementing IStream answers for its base and the unions keep
// the layout of 64-bit positions.
#include "platform/com/Stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

class BytesStream final : public ComObject<IStream> {
public:
    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        const ULONG n = pos_ >= data_.size() ? 0 : static_cast<ULONG>(std::min<std::size_t>(cb, data_.size() - pos_));
        if (n)
            std::memcpy(pv, data_.data() + pos_, n);
        pos_ += n;
        if (pcbRead)
            *pcbRead = n;
        return n == cb ? S_OK : S_FALSE;
    }
    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        if (data_.size() < pos_ + cb)
            data_.resize(pos_ + cb);
        std::memcpy(data_.data() + pos_, pv, cb);
        pos_ += cb;
        if (pcbWritten)
            *pcbWritten = cb;
        return S_OK;
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) override
    {
        const std::int64_t base = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? static_cast<std::int64_t>(pos_)
                                                                                           : static_cast<std::int64_t>(data_.size());
        if (origin > STREAM_SEEK_END || base + move.QuadPart < 0)
            return STG_E_INVALIDFUNCTION;
        pos_ = static_cast<std::size_t>(base + move.QuadPart);
        if (newPos)
            newPos->QuadPart = pos_;
        return S_OK;
    }
    HRESULT SetSize(ULARGE_INTEGER size) override
    {
        data_.resize(static_cast<std::size_t>(size.QuadPart));
        return S_OK;
    }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT Stat(STATSTG* st, DWORD) override
    {
        *st = STATSTG{};
        st->type = STGTY_STREAM;
        st->cbSize.QuadPart = data_.size();
        return S_OK;
    }
    HRESULT Clone(IStream** out) override
    {
        *out = nullptr;
        return E_NOTIMPL;
    }

private:
    std::vector<unsigned char> data_;
    std::size_t pos_ = 0;
};

TEST(Stream, AStreamAnswersForItsBaseAndCarries64BitPositions)
{
    static_assert(sizeof(LARGE_INTEGER) == 8 && sizeof(ULARGE_INTEGER) == 8);
    _com_ptr_t<IStream> stream(new BytesStream);
    _com_ptr_t<ISequentialStream> sequential(stream.GetInterfacePtr());
    ASSERT_TRUE(sequential);
    _com_ptr_t<IUnknown> a(stream.GetInterfacePtr()), b(sequential.GetInterfacePtr());
    EXPECT_EQ(a, b);
    ULONG n = 0;
    ASSERT_EQ(sequential->Write("abcdef", 6, &n), S_OK);
    LARGE_INTEGER back{};
    back.QuadPart = -4;
    ULARGE_INTEGER at{};
    ASSERT_EQ(stream->Seek(back, STREAM_SEEK_CUR, &at), S_OK);
    EXPECT_EQ(at.QuadPart, 2u);
    EXPECT_EQ(at.u.LowPart, 2u);
    char buf[8] = {};
    EXPECT_EQ(stream->Read(buf, 8, &n), S_FALSE);
    EXPECT_EQ(n, 4u);
    EXPECT_STREQ(buf, "cdef");
    STATSTG st;
    ASSERT_EQ(stream->Stat(&st, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(st.cbSize.QuadPart, 6u);
    void* other = nullptr;
    EXPECT_EQ(stream->QueryInterface(MakeGuid("{00020400-0000-0000-C000-000000000046}"), &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

}  // namespace

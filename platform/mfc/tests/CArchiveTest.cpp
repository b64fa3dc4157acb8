// The persistent object format against byte layouts built by hand.
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/Collections.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Pins down the bytes that CArchive writes and the way it reads them back, using files in a
// temporary directory. CArchivePart is a leaf with a text and a number, and CArchiveOther owns an
// array of objects, so together they exercise class records, nested objects and back references.
// Most tests store values through Stored, compare the bytes with a string assembled by LE16 and
// LE32, and feed the same bytes to Loaded. Damaged input is built by hand and must raise a
// particular cause, and the last test exercises CFile alone.
class CArchivePart : public CObject {
    DECLARE_SERIAL(CArchivePart)
public:
    void Serialize(CArchive& ar) override
    {
        // Both branches must keep the same order, as nothing in the bytes names a field. "A" and 7
        // become 01 41 07 00 00 00; a default part is five zero bytes.
        if (ar.IsStoring()) ar << name << number;
        else ar >> name >> number;
    }
    CString name;
    int number = 0;
};
IMPLEMENT_SERIAL(CArchivePart, CObject, 1)

class CArchiveOther : public CObject {
    DECLARE_SERIAL(CArchiveOther)
public:
    // The array writes its count and then its elements as objects of the same archive, so they
    // share its index numbering.
    void Serialize(CArchive& ar) override { parts.Serialize(ar); }
    // The elements are owned here, so they must come from new and no element may be in the array
    // twice.
    ~CArchiveOther() override
    {
        for (int i = 0; i < parts.GetSize(); ++i) delete parts[i];
    }
    CObArray parts;
};
IMPLEMENT_SERIAL(CArchiveOther, CObject, 2)

std::string LE16(unsigned v) { return std::string{char(v & 0xFF), char(v >> 8 & 0xFF)}; }
// Low word first: 0x89ABCDEF gives EF CD AB 89.
std::string LE32(unsigned v) { return LE16(v & 0xFFFF) + LE16(v >> 16); }

// Gives the tests a byte string from a storing archive and a loading archive over a byte string.
// Both use a 16-byte buffer, so that longer data crosses its edge.
class ArchiveFiles : public ::testing::Test {
protected:
    // The bytes a storing archive writes.
    std::string Stored(const std::function<void(CArchive&)>& write)
    {
        const std::string path = dir_.file("out.bin");
        {
            CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
            CArchive ar(&file, CArchive::store, 16);   // a small buffer so that writes span flushes
            write(ar);
            // The archive is closed before the file because its buffer still has to be flushed
            // into it; only then is the file read back.
            ar.Close();
            file.Close();
        }
        return suite_testing::readFile(path);
    }
    // Reads bytes with a loading archive.
    void Loaded(const std::string& bytes, const std::function<void(CArchive&)>& read)
    {
        const std::string path = dir_.write("in.bin", bytes);
        CFile file(path.c_str(), CFile::modeRead | CFile::typeBinary);
        CArchive ar(&file, CArchive::load, 16);
        // An ASSERT that fails inside the callback leaves only the callback, not the calling test.
        read(ar);
    }
    suite_testing::TempDir dir_;
};

TEST_F(ArchiveFiles, NumbersAreLittleEndianAndTextsAreWindows1252)
{
    const std::string bytes = Stored([](CArchive& ar) {
        // The casts choose the width written: 1, 2, 4, 4 and 8 bytes, then the text.
        ar << BYTE(0xAB) << WORD(0x1234) << DWORD(0x89ABCDEFu) << int(-2) << 1.5
           << CString("caf\xC3\xA9");   // UTF-8 in memory
    });
    const std::string expected = std::string("\xAB", 1) + LE16(0x1234) + LE32(0x89ABCDEFu) + LE32(0xFFFFFFFEu) +
                                 std::string("\x00\x00\x00\x00\x00\x00\xF8\x3F", 8) +
                                 std::string("\x04" "caf\xE9", 5);
    // The text is five bytes in UTF-8 but four in Windows-1252, so its prefix is 4. In the
    // expected string the prefix is a separate literal, since "c", "a" and "f" would be read as
    // further hex digits of \x04. The double is given with its length because it contains zero
    // bytes.
    EXPECT_EQ(bytes, expected);
    Loaded(bytes, [](CArchive& ar) {
        BYTE b;
        WORD w;
        DWORD d;
        int i;
        double x;
        CString s;
        ar >> b >> w >> d >> i >> x >> s;
        EXPECT_EQ(b, 0xAB);
        EXPECT_EQ(w, 0x1234);
        EXPECT_EQ(d, 0x89ABCDEFu);
        EXPECT_EQ(i, -2);
        EXPECT_EQ(x, 1.5);
        EXPECT_EQ(s.str(), "caf\xC3\xA9");
    });
}

TEST_F(ArchiveFiles, TextLengthPrefixesAndCountsEscalate)
{
    // One byte holds lengths up to 254, and 0xFF announces a word. The word 0xFFFE is taken as the
    // UTF-16 mark, so a length of 0xFFFE already needs the word 0xFFFF and a double word.
    struct Case {
        size_t length;
        std::string prefix;
    } cases[] = {
        {0, std::string("\x00", 1)},
        {254, "\xFE"},
        {255, "\xFF" + LE16(255)},
        {0xFFFD, "\xFF" + LE16(0xFFFD)},
        {0xFFFE, "\xFF" + LE16(0xFFFF) + LE32(0xFFFE)},
        {70000, "\xFF" + LE16(0xFFFF) + LE32(70000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const CString text(std::string(c.length, 'x'));
        const std::string bytes = Stored([&](CArchive& ar) { ar << text; });
        EXPECT_EQ(bytes.substr(0, c.prefix.size()), c.prefix);
        EXPECT_EQ(bytes.size(), c.prefix.size() + c.length);
        Loaded(bytes, [&](CArchive& ar) {
            CString back;
            ar >> back;
            EXPECT_EQ(back, text);
        });
    }
    // A UTF-16 text is marked 0xFF 0xFFFE before its length in characters.
    Loaded("\xFF" + LE16(0xFFFE) + "\x02" + std::string("A\0\xAC\x20", 4), [](CArchive& ar) {
        CString back;
        ar >> back;
        // The four bytes are two characters, 0x0041 and 0x20AC; the second becomes three bytes of
        // UTF-8 in memory.
        EXPECT_EQ(back.str(), "A\xE2\x82\xAC");
    });

    // Counts have no UTF-16 mark, so 0xFFFE still fits the word; 0xFFFF is the escape and
    // therefore needs the double word itself.
    struct CountCase {
        ULONGLONG count;
        std::string bytes;
    } counts[] = {{0, LE16(0)}, {0xFFFE, LE16(0xFFFE)}, {0xFFFF, LE16(0xFFFF) + LE32(0xFFFF)}};
    for (const CountCase& c : counts) {
        const std::string bytes = Stored([&](CArchive& ar) { ar.WriteCount(c.count); });
        EXPECT_EQ(bytes, c.bytes);
        Loaded(bytes, [&](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), c.count); });
    }
}

TEST_F(ArchiveFiles, ObjectsCarryTheirClassOnceAndLaterReferencesByIndex)
{
    // Its destructor deletes a and b, so the test must not.
    CArchiveOther other;
    auto* a = new CArchivePart;
    a->name = "A";
    a->number = 7;
    auto* b = new CArchivePart;
    b->name = "B";
    other.parts.Add(a);
    other.parts.Add(b);
    const std::string bytes = Stored([&](CArchive& ar) {
        ar << &other;
        ar << static_cast<CObject*>(a);   // already written: its index
        ar << static_cast<CObject*>(nullptr);
    });
    // Indexes: 1 CArchiveOther class, 2 the object, 3 CArchivePart class, 4 A, 5 B.
    const std::string expected = LE16(0xFFFF) + LE16(2) + LE16(13) + "CArchiveOther" + LE16(2) +   //
                                 LE16(0xFFFF) + LE16(1) + LE16(12) + "CArchivePart" + "\x01" "A" + LE32(7) +
                                 LE16(0x8003) + "\x01" "B" + LE32(0) +   //
                                 LE16(4) + LE16(0);
    // A new class is 0xFFFF, its schema, the length of its name and the name. B's class is already
    // known as index 3, hence 0x8000 | 3 = 0x8003. The repeated A is just its index 4, and null is
    // 0.
    EXPECT_EQ(bytes, expected);

    Loaded(bytes, [](CArchive& ar) {
        CObject* read = ar.ReadObject(RUNTIME_CLASS(CArchiveOther));
        auto* o = static_cast<CArchiveOther*>(read);
        ASSERT_EQ(o->parts.GetSize(), 2);
        auto* a2 = static_cast<CArchivePart*>(o->parts[0]);
        EXPECT_EQ(a2->name.str(), "A");
        EXPECT_EQ(a2->number, 7);
        // A back reference yields the very object read before, not a copy, so deleting o frees it
        // too.
        EXPECT_EQ(ar.ReadObject(nullptr), a2);
        EXPECT_EQ(ar.ReadObject(nullptr), nullptr);
        delete o;
    });
}

TEST_F(ArchiveFiles, IndexesFromTheBigTagOnTakeADoubleWord)
{
    // 1 is the class of the parts; the parts take 2 to 0x8000, so the next class is 0x8001.
    const int parts = 0x7FFF;
    // The objects stay alive until writing ends, since the archive recognises a repeated object by
    // its address.
    std::vector<std::unique_ptr<CArchivePart>> written;
    for (int i = 0; i < parts; ++i) written.push_back(std::make_unique<CArchivePart>());
    CArchiveOther first, second;
    const std::string bytes = Stored([&](CArchive& ar) {
        for (const auto& p : written) ar << p.get();
        ar << &first << &second;           // a new class, then that class by its big index
        ar << written.back().get();        // an object whose index is past the big tag
        // Element n has index n + 2, so 0x7FFC gives 0x7FFE, the last index that fits a word:
        // 0x7FFF announces a double word. The last element, 0x7FFE, has index 0x8000 and needs
        // one.
        ar << written[0x7FFC].get();       // index 0x7FFE: still a word
    });
    const std::string part = std::string("\x00", 1) + LE32(0);
    const std::string tail = LE16(0xFFFF) + LE16(2) + LE16(13) + "CArchiveOther" + LE16(0) +  // class 0x8001, object 0x8002
                             LE16(0x7FFF) + LE32(0x80008001u) + LE16(0) +                        // object 0x8003
                             LE16(0x7FFF) + LE32(0x8000) + LE16(0x7FFE);
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
    // The first part carries the class record of 2 + 2 + 2 + 12 bytes; the other parts carry a
    // two-byte class tag each. All have the same five-byte body.
    EXPECT_EQ(bytes.size(), 2 + 2 + 2 + 12 + part.size() * parts + (parts - 1) * 2 + tail.size());

    Loaded(bytes, [&](CArchive& ar) {
        std::vector<std::unique_ptr<CObject>> read;
        for (int i = 0; i < parts; ++i) read.emplace_back(ar.ReadObject(RUNTIME_CLASS(CArchivePart)));
        read.emplace_back(ar.ReadObject(RUNTIME_CLASS(CArchiveOther)));
        read.emplace_back(ar.ReadObject(RUNTIME_CLASS(CArchiveOther)));
        EXPECT_NE(read[parts], read[parts + 1]);
        // These two reads return objects the vector already owns, so they are compared and not
        // added, which would delete them twice.
        EXPECT_EQ(ar.ReadObject(nullptr), read[parts - 1].get());
        EXPECT_EQ(ar.ReadObject(nullptr), read[0x7FFC].get());
    });
}

TEST_F(ArchiveFiles, DamagedInputRaisesArchiveErrors)
{
    // A complete, valid record; the cases cut it short, ask for another class or embed it.
    const std::string part = LE16(0xFFFF) + LE16(1) + LE16(12) + "CArchivePart" + "\x01" "A" + LE32(7);
    struct Case {
        const char* what;
        std::string bytes;
        const CRuntimeClass* requested;
        bool newOnly;
        int cause;
    } cases[] = {
        {"empty", "", nullptr, false, CArchiveException::endOfFile},
        {"truncated object", part.substr(0, part.size() - 2), nullptr, false, CArchiveException::endOfFile},
        {"unknown class", LE16(0xFFFF) + LE16(1) + LE16(7) + "CNobody", nullptr, false, CArchiveException::badClass},
        {"other schema", LE16(0xFFFF) + LE16(3) + LE16(12) + "CArchivePart", nullptr, false,
         CArchiveException::badSchema},
        {"class name too long", LE16(0xFFFF) + LE16(1) + LE16(200) + std::string(200, 'C'), nullptr, false,
         CArchiveException::badClass},
        {"class not serialisable", LE16(0xFFFF) + LE16(0xFFFF) + LE16(7) + "CObject", nullptr, false,
         CArchiveException::badClass},
        {"not the requested class", part, RUNTIME_CLASS(CArchiveOther), false, CArchiveException::badClass},
        {"index of nothing", LE16(9), nullptr, false, CArchiveException::badIndex},
        {"class index of nothing", LE16(0x8005), nullptr, false, CArchiveException::badIndex},
        {"text longer than the file", LE16(0xFFFF) + LE16(1) + LE16(12) + "CArchivePart" + "\xFF" + LE16(0xFFFF) +
                                          LE32(0xFFFFFFF0u),
         nullptr, false, CArchiveException::endOfFile},
        // After an owner of one element, a tag naming that element again: an owner reading it
        // must not receive it twice.
        {"shared object where a new one is needed",
         LE16(0xFFFF) + LE16(2) + LE16(13) + "CArchiveOther" + LE16(1) + part + LE16(4), nullptr, true,
         CArchiveException::badIndex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stays -1 if nothing is thrown, so input that is wrongly accepted fails the comparison
        // below.
        int cause = -1;
        Loaded(c.bytes, [&](CArchive& ar) {
            try {
                if (c.newOnly) {
                    // The owner takes index 2, the part's class 3 and the part 4, so the tag 4
                    // that follows names an existing object and the second call must refuse it.
                    // The unique_ptr frees the owner and its part when that call throws.
                    std::unique_ptr<CObject> owner(ar.ReadNewObject(c.requested));
                    delete ar.ReadNewObject(nullptr);
                } else {
                    delete ar.ReadObject(c.requested);
                }
            } catch (const CArchiveException& e) {
                cause = e.m_cause;
            }
        });
        EXPECT_EQ(cause, c.cause);
    }
}

TEST_F(ArchiveFiles, FileModesPositionsAndErrors)
{
    const std::string path = dir_.file("f.bin");
    CFileException error;
    CFile file;
    // Open reports failure by its result and the exception object passed in; the constructor has
    // no result and throws instead.
    EXPECT_FALSE(file.Open(dir_.file("missing/none.bin").c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_THROW(CFile(dir_.file("none.bin").c_str(), CFile::modeRead), CFileException);

    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite));
    file.Write("abcdef", 6);
    EXPECT_EQ(file.GetPosition(), 6u);
    EXPECT_EQ(file.GetLength(), 6u);
    EXPECT_EQ(file.Seek(-2, CFile::current), 4u);
    char buf[8] = {};
    // A short read is no error for CFile: 8 bytes asked for at position 4 of 6 give 2. It is the
    // archive that turns missing bytes into endOfFile.
    EXPECT_EQ(file.Read(buf, 8), 2u);
    EXPECT_EQ(std::string(buf, 2), "ef");
    // A position beyond the end is allowed; reading there gives nothing.
    EXPECT_EQ(file.Seek(10, CFile::begin), 10u);
    EXPECT_EQ(file.Read(buf, 1), 0u);
    EXPECT_THROW(file.Seek(-1, CFile::begin), CFileException);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_THROW(file.Read(buf, 1), CFileException);

    // modeNoTruncate keeps the content.
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
    EXPECT_EQ(file.GetLength(), 6u);
    file.Close();
    // Without modeNoTruncate, modeCreate empties the existing file.
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    EXPECT_EQ(file.GetLength(), 0u);
}

}  // namespace

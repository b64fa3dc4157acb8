#include "base/converter/Converters.h"
#include "engine/base/tByteBuffer.h"
#include "engine/base/tStream.h"
#include "engine/records/tRecordHandle.h"
#include "engine/records/tSurveyPacket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> PacketBytes(const tSurveyPacket& p)
{
    tBufferOutputStream out;
    p.Serialize(out);
    std::uint32_t n = out.BufferSize();
    void* block = out.Buffer();
    std::vector<unsigned char> bytes(static_cast<const unsigned char*>(block),
                                     static_cast<const unsigned char*>(block) + n);
    std::free(block);
    return bytes;
}

// The stream form as it is written straight into memory.
std::vector<unsigned char> StreamFormInMemory(const tSurveyPacket& p)
{
    std::vector<unsigned char> bytes(p.StreamFormBound());
    bytes.resize(p.WriteStreamForm(bytes.data()));
    return bytes;
}

tColumnTypeInfo Col(tSurveyFieldTypes t, int size = 0)
{
    tColumnTypeInfo c;
    c.surveyFieldType = t;
    c.size = size;
    return c;
}

// Fields of storage types 9, 2 and 14 (size 10).
tSurveyPacketDefn ThreeFields(int tags)
{
    tSurveyPacketDefn d(tags);
    d.AddField("Id", sftLong, 0);
    d.AddField("Value", sftDouble, 0);
    d.AddField("Text", sftString, 10);
    return d;
}

tByteBuffer* BufferOf(std::initializer_list<unsigned char> bytes)
{
    auto* b = new tByteBuffer;
    for (unsigned char c : bytes) b->Append(&c, 1);
    return b;
}

TEST(SurveyPacket, TagsFollowSettersAndClearing)
{
    tSurveyPacketDefn d = ThreeFields(1);
    std::unique_ptr<tSurveyPacket> p(d.Generate());
    EXPECT_EQ(p->RecordSize(), 25);
    // Every field received its default through a setter.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p->FieldTag(i), 1);
    p->ClearFieldTags();
    p->SetField(1, 2.5);
    EXPECT_EQ(p->FieldTag(0), 0);
    EXPECT_EQ(p->FieldTag(1), 1);
    EXPECT_EQ(p->FieldTag(2), 0);
    p->FieldTag(2, 0x1FF);
    EXPECT_EQ(p->FieldTag(2), 0xFF);

    tSurveyPacketDefn plain = ThreeFields(0);
    std::unique_ptr<tSurveyPacket> q(plain.Generate());
    q->ClearFieldTags();
    EXPECT_EQ(q->FieldTag(0), 1);
    EXPECT_EQ(q->RecordSize(), 22);
}

TEST(SurveyPacket, ValueConversions)
{
    tSurveyPacketDefn d(0);
    d.AddField("Text", sftString, 10);
    d.AddField("Flag", sftBoolean, 0);
    d.AddField("Count", sftShort, 0);
    d.AddField("Byte", sftLocationType, 0);
    std::unique_ptr<tSurveyPacket> p(d.Generate());

    p->SetField(0, tString("ABCDEFGHIJKLMNO"));
    tString text;
    p->GetField(0, text);
    EXPECT_EQ(text, tString("ABCDEFGHI"));

    p->SetField(1, std::int32_t(5));
    std::int32_t v = 0;
    p->GetField(1, v);
    EXPECT_EQ(v, 1);
    p->SetField(1, static_cast<signed char>(0));
    p->GetField(1, v);
    EXPECT_EQ(v, 0);

    p->SetField(2, short(300));
    p->GetField(2, v);
    EXPECT_EQ(v, 300);

    p->SetField(3, static_cast<signed char>(-3));
    p->GetField(3, v);
    EXPECT_EQ(v, -3);
}

TEST(SurveyPacket, StreamFormOfBinaryFields)
{
    tSurveyPacketDefn d(0);
    d.AddField("Blob", Col(static_cast<tSurveyFieldTypes>(186)));
    std::unique_ptr<tSurveyPacket> p(d.Generate());
    EXPECT_EQ(PacketBytes(*p), (std::vector<unsigned char>{4, 0, 0, 0, 0, 0, 0, 0}));

    tByteBuffer* b = BufferOf({1, 2, 3});
    p->SetField(0, tPacketBase::ftByteBuffer, &b);
    delete b;
    const std::vector<unsigned char> small{7, 0, 0, 0, 3, 0, 0, 0, 1, 2, 3};
    EXPECT_EQ(PacketBytes(*p), small);

    // Written after longer packets (one longer than any block kept between writes), a packet's
    // form holds its own bytes and nothing of theirs.
    for (std::uint32_t length : {40u, 100000u}) {
        std::unique_ptr<tSurveyPacket> longer(d.Generate());
        auto* block = new tByteBuffer;
        block->SetLength(length);
        block->Data()[length - 1] = 5;
        longer->SetField(0, tPacketBase::ftByteBuffer, &block);
        delete block;
        const std::vector<unsigned char> bytes = PacketBytes(*longer);
        ASSERT_EQ(bytes.size(), length + 8);
        EXPECT_EQ(bytes.back(), 5);
        EXPECT_EQ(PacketBytes(*p), small) << "after " << length << " bytes";
    }
}

TEST(SurveyPacket, CopiesOwnTheirObjects)
{
    tSurveyPacketDefn d(1);
    d.AddField("Blob", Col(static_cast<tSurveyFieldTypes>(186)));
    d.AddRawField("Note", tPacketBase::ftStringPointer, 0);
    d.AddRawField("Inline", tPacketBase::ftString, 0);
    auto original = std::unique_ptr<tSurveyPacket>(d.Generate());
    tByteBuffer* b = BufferOf({9, 8});
    original->SetField(0, tPacketBase::ftByteBuffer, &b);
    delete b;
    tString* note = new tString("kept");
    original->SetField(1, tPacketBase::ftStringPointer, &note);   // the packet takes it
    original->SetField(2, tString("inline"));

    tSurveyPacket copy(*original);
    tSurveyPacket assigned;
    assigned = copy;
    tByteBuffer* other = BufferOf({7});
    copy.SetField(0, tPacketBase::ftByteBuffer, &other);
    delete other;
    copy.SetField(2, tString("changed"));
    original.reset();

    tByteBuffer* out = nullptr;
    assigned.GetField(0, tPacketBase::ftByteBuffer, &out);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->Length(), 2u);
    EXPECT_EQ(out->Data()[0], 9);
    delete out;
    tString* noteOut = nullptr;
    assigned.GetField(1, tPacketBase::ftStringPointer, &noteOut);
    EXPECT_EQ(*noteOut, tString("kept"));
    delete noteOut;
    tString inlineOut;
    assigned.GetField(2, inlineOut);
    EXPECT_EQ(inlineOut, tString("inline"));
}

TEST(SurveyPacket, SetFieldsCopiesBlocksAndTags)
{
    tSurveyPacketDefn d = ThreeFields(1);
    std::unique_ptr<tSurveyPacket> a(d.Generate()), b(d.Generate());
    a->SetField(0, std::int32_t(42));
    a->SetField(1, 1.5);
    a->SetField(2, tString("abc"));
    a->ClearFieldTags();
    a->FieldTag(2, 1);
    b->ClearFieldTags();
    b->SetFields(*a, 1, 1, 2, 0);
    EXPECT_EQ(b->FieldTag(0), 0);
    EXPECT_EQ(b->FieldTag(1), 1);
    EXPECT_EQ(b->FieldTag(2), 1);
    double v = 0;
    b->GetField(1, v);
    EXPECT_EQ(v, 1.5);
    b->ClearFieldTags();
    b->SetFields(*a, 1, 1, 2, 1);
    EXPECT_EQ(b->FieldTag(1), 0);
    EXPECT_EQ(b->FieldTag(2), 1);
}

TEST(SurveyPacket, StreamRoundTripIsByteForByte)
{
    tSurveyPacketDefn d(1);
    d.AddField("Id", Col(sftRecordID));
    d.AddField("Name", Col(sftName, 12));
    d.AddField("North", Col(sftNorthing));
    d.AddField("Flag", Col(sftBoolean));
    d.AddField("Count", Col(sftShort));
    d.AddField("Blob", Col(static_cast<tSurveyFieldTypes>(188)));
    d.AddRawField("Note", tPacketBase::ftStringPointer, 0);
    std::unique_ptr<tSurveyPacket> p(d.Generate());
    p->SetField(0, std::int32_t(-7));
    p->SetField(1, tString("P100"));
    p->SetField(2, 1234.5);
    p->SetField(3, std::int32_t(1));
    p->SetField(4, short(-2));
    tByteBuffer* b = BufferOf({0, 255, 10});
    p->SetField(5, tPacketBase::ftByteBuffer, &b);
    delete b;
    tString* note = new tString("note");
    p->SetField(6, tPacketBase::ftStringPointer, &note);
    p->ClearFieldTags();

    std::vector<unsigned char> bytes = PacketBytes(*p);
    tBufferInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    tSurveyPacket back(in, &d);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(PacketBytes(back), bytes);
    tString name;
    back.GetField(1, name);
    EXPECT_EQ(name, tString("P100"));
    // Tags are those the defaults set, not those of the packet written.
    EXPECT_EQ(back.FieldTag(0), 1);
}

TEST(SurveyPacket, StreamFormGivesBackEveryByteOfItsFixedTexts)
{
    // The undo stacks' form: a fixed text is its field's bytes as they stand. Whatever the field
    // holds (empty, short, full to its last byte, bytes left after its end), the form carries the
    // field whole and the packet read back holds the same bytes, beside the other fields and a
    // null mark. Rows with an object field and rows of fixed fields alone (packed in one piece)
    // alike.
    for (const bool withBlob : {true, false}) {
        tSurveyPacketDefn d(1);
        d.AddField("Id", Col(sftRecordID));
        d.AddField("Name", Col(sftName, 63));
        if (withBlob) d.AddField("Blob", Col(static_cast<tSurveyFieldTypes>(188)));
        else d.AddField("Count", Col(sftShort));
        d.AddField("Code", Col(sftName, 7));
        d.AddField("Layer", Col(sftLong));
        const std::string full(64, 'x');
        const std::string garbage = std::string("ab") + '\0' + "cd" + std::string(58, '\0') + 'e';
        // A byte left 43 zeros after a short text's end (past the first 32 bytes after it).
        const std::string strayByte = std::string("ab") + std::string(43, '\0') + 'y';
        struct Case {
            std::string name, code;
        } cases[] = {{"", ""}, {"P1", "AB"}, {full, std::string(8, 'c')}, {garbage, std::string("q\0z", 3)},
                     {strayByte, "Z"}};
        for (const Case& c : cases) {
            ASSERT_LE(c.name.size(), 64u);
            std::unique_ptr<tSurveyPacket> p(d.Generate());
            p->SetField(0, std::int32_t(42));
            std::memcpy(p->FieldAddress(1), c.name.data(), c.name.size());
            if (withBlob) {
                tByteBuffer* b = BufferOf({3, 0, 9});
                p->SetField(2, tPacketBase::ftByteBuffer, &b);
                delete b;
            } else {
                p->SetField(2, short(-3));
            }
            std::memcpy(p->FieldAddress(3), c.code.data(), c.code.size());
            p->MarkFieldNull(4);
            // The code as a stored empty text (not a null), which an undo writes back as one.
            if (c.code.empty()) p->MarkFieldEmptyText(3);

            tBufferOutputStream out;
            p->Serialize(out);
            const std::uint32_t n = out.BufferSize();
            std::unique_ptr<unsigned char, decltype(&std::free)> form(static_cast<unsigned char*>(out.Buffer()), &std::free);
            // The name's 64 bytes stand in the form as in the record, after the count and the id.
            ASSERT_GE(n, 8u + 64u);
            EXPECT_EQ(std::memcmp(form.get() + 8, p->FieldAddress(1), 64), 0) << c.name.size();
            tBufferInputStream in(form.get(), n);
            tSurveyPacket back(in, &d);
            EXPECT_FALSE(in.Failed());
            // Written straight into memory, the form is the same bytes.
            EXPECT_EQ(StreamFormInMemory(*p), std::vector<unsigned char>(form.get(), form.get() + n)) << c.name.size();
            EXPECT_EQ(PacketBytes(back), PacketBytes(*p)) << c.name.size();
            EXPECT_EQ(std::memcmp(back.FieldAddress(1), p->FieldAddress(1), 64), 0) << c.name.size();
            EXPECT_EQ(std::memcmp(back.FieldAddress(3), p->FieldAddress(3), 8), 0) << c.name.size();
            EXPECT_TRUE(back.FieldNull(4));
            EXPECT_EQ(back.FieldEmptyText(3), c.code.empty()) << c.name.size();
            EXPECT_FALSE(back.FieldNull(3));
        }

        // A form cut inside a text: the stream fails.
        std::unique_ptr<tSurveyPacket> p(d.Generate());
        p->SetField(1, tString("P7"));
        const std::vector<unsigned char> bytes = PacketBytes(*p);
        tBufferInputStream inCut(bytes.data(), 10);
        tSurveyPacket backCut(inCut, &d);
        EXPECT_TRUE(inCut.Failed());
    }
}

// Copied, assigned and read back from its stream form, a definition's packets write the same
// stream form in memory as on a stream.
TEST(SurveyPacket, DefinitionsCopiedAssignedOrReadBackWriteTheSameStreamForm)
{
    tSurveyPacketDefn d(0);
    d.AddField("Id", Col(sftRecordID));
    d.AddField("Name", Col(sftName, 20));
    d.AddField("North", Col(sftNorthing));
    d.AddField("East", Col(sftEasting));
    d.AddField("Code", Col(sftName, 5));
    d.AddField("Descr", Col(sftName, 9));
    d.AddField("Flag", Col(sftBoolean));
    d.AddField("Count", Col(sftShort));
    d.AddField("Layer", Col(sftLong));
    const auto fill = [](tSurveyPacket& p) {
        p.SetField(0, std::int32_t(9));
        p.SetField(1, tString("P9"));
        p.SetField(2, 5300000.25);
        p.SetField(3, -4.5);
        p.SetField(4, tString("ABCDE"));
        p.SetField(7, short(3));
        p.MarkFieldNull(8);
        p.MarkFieldEmptyText(5);
    };
    std::unique_ptr<tSurveyPacket> original(d.Generate());
    fill(*original);
    tBufferOutputStream out;
    original->Serialize(out);
    const std::uint32_t n = out.BufferSize();
    std::unique_ptr<unsigned char, decltype(&std::free)> form(static_cast<unsigned char*>(out.Buffer()), &std::free);
    const std::vector<unsigned char> expected(form.get(), form.get() + n);
    EXPECT_EQ(StreamFormInMemory(*original), expected);

    tBufferOutputStream definitionOut;
    d.Serialize(definitionOut);
    const std::uint32_t dn = definitionOut.BufferSize();
    std::unique_ptr<unsigned char, decltype(&std::free)> definitionForm(static_cast<unsigned char*>(definitionOut.Buffer()),
                                                                        &std::free);
    tBufferInputStream definitionIn(definitionForm.get(), dn);
    tSurveyPacketDefn readBack(definitionIn);
    ASSERT_FALSE(definitionIn.Failed());
    tSurveyPacketDefn copied(d);
    tSurveyPacketDefn assigned(0);
    assigned.AddField("Other", Col(sftName, 40));
    assigned = d;
    for (const tSurveyPacketDefn* definition : {&copied, &assigned, &readBack}) {
        std::unique_ptr<tSurveyPacket> p(definition->Generate());
        fill(*p);
        EXPECT_EQ(StreamFormInMemory(*p), expected);
    }
}

// A packet made in the room of one given back is a new packet: its record every byte zero (the
// tail of a fixed text after its end included, which the stream form carries), no null or empty
// text marks, its tags clear, whatever the packet before held; the room outlives the definition
// of the packet given back, and a definition of another size or with objects gets room of its own.
TEST(SurveyPacket, APacketInTheRoomOfOneGivenBackIsAsNew)
{
    const auto define = [](tSurveyPacketDefn& d, int nameSize) {
        d.AddField("Id", Col(sftRecordID));
        d.AddField("Name", Col(sftName, nameSize));
        d.AddField("Layer", Col(sftLong));
        d.AddField("Code", Col(sftName, 7));
        d.AddField("North", Col(sftNorthing));
        d.AddField("Flag", Col(sftBoolean));
    };
    const auto fresh = [](const tSurveyPacketDefn& d) {
        auto p = std::make_unique<tSurveyPacket>();
        p->SetDefinitionUnset(&d);
        return p;
    };
    for (const int tags : {1, 0}) {
        tSurveyPacketDefn d(tags);
        define(d, 31);
        const tSurveyPacket* givenBack = nullptr;
        {
            // Given back full: texts to their last byte, bytes after a text's end, every mark.
            auto used = std::make_unique<tSurveyPacketDefn>(tags);
            define(*used, 31);
            tSurveyPacket* p = tSurveyPacket::NewUnset(used.get());
            std::memset(const_cast<unsigned char*>(p->Record()), 0x5A, static_cast<size_t>(p->RecordSize()));
            for (int f = 0; f < p->FieldCount(); ++f) p->FieldTag(f, 1);
            p->MarkFieldNull(2);
            p->MarkFieldNull(5);
            p->MarkFieldEmptyText(3);
            givenBack = p;
            tSurveyPacket::Recycle(p);
            // The definition goes before its packet's room is used again.
        }
        std::unique_ptr<tSurveyPacket> again(tSurveyPacket::NewUnset(&d));
        EXPECT_EQ(again.get(), givenBack) << "the room given back is used again";
        const std::unique_ptr<tSurveyPacket> made = fresh(d);
        ASSERT_EQ(again->Definition(), &d);
        ASSERT_EQ(again->RecordSize(), made->RecordSize());
        EXPECT_EQ(std::vector<unsigned char>(again->Record(), again->Record() + again->RecordSize()),
                  std::vector<unsigned char>(made->Record(), made->Record() + made->RecordSize()))
            << "tags " << tags;
        EXPECT_FALSE(again->HasNullFields());
        for (int f = 0; f < again->FieldCount(); ++f) EXPECT_EQ(again->FieldTag(f), made->FieldTag(f)) << f;
        // Filled alike, both write the same stream form.
        for (tSurveyPacket* p : {again.get(), made.get()}) {
            p->SetField(0, std::int32_t(7));
            p->SetField(1, tString("P7"));
            p->SetField(3, tString("K"));
            p->MarkFieldNull(2);
        }
        EXPECT_EQ(StreamFormInMemory(*again), StreamFormInMemory(*made)) << "tags " << tags;
        EXPECT_EQ(PacketBytes(*again), PacketBytes(*made)) << "tags " << tags;

        // Room of another size is not taken: a definition whose record is larger gets its own.
        tSurveyPacket::Recycle(again.release());
        tSurveyPacketDefn larger(tags);
        define(larger, 200);
        std::unique_ptr<tSurveyPacket> big(tSurveyPacket::NewUnset(&larger));
        ASSERT_EQ(big->RecordSize(), fresh(larger)->RecordSize());
        EXPECT_EQ(StreamFormInMemory(*big), StreamFormInMemory(*fresh(larger)));
        // A definition with an object field is made as SetDefinitionUnset makes it, and its
        // packet given back is deleted, its object with it.
        tSurveyPacketDefn objects(tags);
        objects.AddField("Id", Col(sftRecordID));
        objects.AddField("Blob", Col(static_cast<tSurveyFieldTypes>(188)));
        std::unique_ptr<tSurveyPacket> blob(tSurveyPacket::NewUnset(&objects));
        tByteBuffer* b = BufferOf({1, 2, 3});
        blob->SetField(1, tPacketBase::ftByteBuffer, &b);
        delete b;
        EXPECT_EQ(StreamFormInMemory(*blob).size(), StreamFormInMemory(*fresh(objects)).size() + 3);
        tSurveyPacket::Recycle(blob.release());
        tSurveyPacket::Recycle(nullptr);
    }
}

TEST(SurveyPacket, PacketsGivenBackOfOtherSizesLeaveARecordSizesRoomToIt)
{
    // An undo gives back the images of several tables (a point edit's and the coordinate rows'
    // deletions): the room of one table's packets is taken again after many of another's were
    // given back, and after a full stack's worth of them.
    const auto define = [](tSurveyPacketDefn& d, int nameSize) {
        d.AddField("Id", Col(sftRecordID));
        d.AddField("Name", Col(sftName, nameSize));
        d.AddField("North", Col(sftNorthing));
    };
    tSurveyPacketDefn point(1), coordinate(1), third(1);
    define(point, 97);
    define(coordinate, 141);
    define(third, 43);
    ASSERT_NE(point.RecordSize(), coordinate.RecordSize());
    for (const int others : {10, 600}) {
        tSurveyPacket* pointRoom = tSurveyPacket::NewUnset(&point);
        tSurveyPacket::Recycle(pointRoom);
        std::vector<tSurveyPacket*> given;
        for (int i = 0; i < others; ++i) given.push_back(tSurveyPacket::NewUnset(&coordinate));
        for (tSurveyPacket* p : given) tSurveyPacket::Recycle(p);
        std::unique_ptr<tSurveyPacket> again(tSurveyPacket::NewUnset(&point));
        EXPECT_EQ(again.get(), pointRoom) << others << " packets of another size given back after it";
        EXPECT_EQ(again->Definition(), &point);
        // The other size's room is taken again as well, and a third size takes a place of its own.
        std::unique_ptr<tSurveyPacket> third1(tSurveyPacket::NewUnset(&third));
        tSurveyPacket* thirdRoom = third1.get();
        tSurveyPacket::Recycle(third1.release());
        std::unique_ptr<tSurveyPacket> other(tSurveyPacket::NewUnset(&coordinate));
        if (others < 100) EXPECT_EQ(other.get(), given.back());
        std::unique_ptr<tSurveyPacket> third2(tSurveyPacket::NewUnset(&third));
        EXPECT_EQ(third2.get(), thirdRoom);
    }
}

TEST(SurveyPacket, NullWholeNumbersSurviveCopiesAndTheStreamForm)
{
    // Whole numbers that stand for stored nulls keep their marks through a copy and the stream
    // form (the undo stacks' spill files); a value set clears the mark; a form without marks, or
    // with its marks cut off, reads none; only whole-number fields take one.
    tSurveyPacketDefn d(0);
    d.AddField("Id", Col(sftRecordID));
    d.AddField("Link", Col(sftLong));
    d.AddField("Flag", Col(sftBoolean));
    d.AddField("Count", Col(sftShort));
    d.AddField("North", Col(sftNorthing));
    std::unique_ptr<tSurveyPacket> p(d.Generate());
    const std::vector<unsigned char> plain = PacketBytes(*p);
    p->MarkFieldNull(1);
    p->MarkFieldNull(2);
    p->MarkFieldNull(3);
    p->MarkFieldNull(4);
    p->SetField(3, short(5));
    const auto marks = [](const tSurveyPacket& q) {
        std::string m;
        for (int i = 0; i < q.FieldCount(); ++i) m += q.FieldNull(i) ? '1' : '0';
        return m;
    };
    EXPECT_EQ(marks(*p), "01100");
    EXPECT_EQ(marks(tSurveyPacket(*p)), "01100");

    const std::vector<unsigned char> bytes = PacketBytes(*p);
    const auto read = [&](std::vector<unsigned char> form) {
        tBufferInputStream in(form.data(), static_cast<std::uint32_t>(form.size()));
        tSurveyPacket back(in, &d);
        EXPECT_FALSE(in.Failed());
        return marks(back);
    };
    EXPECT_EQ(read(bytes), "01100");
    EXPECT_EQ(read(plain), "00000");
    // The block's length cut to the fields and part of the marks.
    std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<long>(plain.size()) + 6);
    const std::uint32_t length = static_cast<std::uint32_t>(cut.size() - 4);
    std::memcpy(cut.data(), &length, 4);
    EXPECT_EQ(read(cut), "00000");
}

TEST(SurveyPacket, TruncatedStreamKeepsDefaultsOfLaterFields)
{
    tSurveyPacketDefn d(0);
    d.AddField("Id", Col(sftLong));
    d.AddField("Blob", Col(static_cast<tSurveyFieldTypes>(186)));
    d.AddField("Quality", Col(sftQuality));
    std::unique_ptr<tSurveyPacket> p(d.Generate());
    p->SetField(0, std::int32_t(11));
    tByteBuffer* b = BufferOf({1, 2, 3, 4});
    p->SetField(1, tPacketBase::ftByteBuffer, &b);
    delete b;
    p->SetField(2, std::int32_t(2));
    std::vector<unsigned char> packed;
    {
        tByteBuffer buf;
        p->Pack(buf);
        packed.assign(buf.Data(), buf.Data() + buf.Length());
    }
    // Cut inside the binary field: the id is read, the blob and the quality keep their defaults.
    tSurveyPacket q;
    q.SetDefinition(&d);
    q.Unpack(packed.data(), 9);
    std::int32_t id = 0, quality = 0;
    q.GetField(0, id);
    q.GetField(2, quality);
    EXPECT_EQ(id, 11);
    EXPECT_EQ(quality, 4);
    tByteBuffer* out = nullptr;
    q.GetField(1, tPacketBase::ftByteBuffer, &out);
    EXPECT_EQ(out->Length(), 0u);
    delete out;

    // A stream whose count exceeds the data: the packet keeps its defaults and the stream fails.
    std::vector<unsigned char> bad = {100, 0, 0, 0, 1, 2};
    tBufferInputStream in(bad.data(), static_cast<std::uint32_t>(bad.size()));
    tSurveyPacket r(in, &d);
    EXPECT_TRUE(in.Failed());
    r.GetField(2, quality);
    EXPECT_EQ(quality, 4);
}

TEST(SurveyPacket, DefaultsFollowFieldTypes)
{
    CorvaneConverterRegisterClasses();  // the date converter's component, as the programs have it
    tSurveyPacketDefn d(1);
    tColumnTypeInfo menu = Col(sftFeatureMenu, 21);
    menu.menuItems = {{"A", "", ""}, {"B", "", ""}, {"C", "", ""}};
    menu.defaultValue = 2;
    d.AddField("Menu3", menu);
    menu.menuItems.pop_back();
    d.AddField("Menu2", menu);
    tColumnTypeInfo date = Col(sftFeatureDate);
    date.defaultValue = 0;
    d.AddField("Date", date);
    date.defaultValue = -1;
    d.AddField("Now", date);
    tColumnTypeInfo num = Col(sftFeatureNumeric);
    num.defaultValue = 12.5;
    d.AddField("Numeric", num);
    d.AddField("Billow", Col(sftCurveBillow));
    d.AddField("North", Col(sftNorthing));
    d.AddField("Quality", Col(sftQuality));
    d.AddField("Solution", Col(sftSolutionVector));
    std::unique_ptr<tSurveyPacket> p(d.Generate());

    tString s;
    p->GetField(0, s);
    EXPECT_EQ(s, tString("C"));
    p->GetField(1, s);
    EXPECT_EQ(s, tString(""));
    double v = 0;
    p->GetField(2, v);
    EXPECT_EQ(v, kNullReal);
    // "Now" holds the local date and time as an OLE Automation date: days since 30 December 1899,
    // within a minute of the computer's clock in its own zone (25569 days lie before 1970).
    p->GetField(3, v);
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    const double expectedDays = (static_cast<double>(t) + static_cast<double>(local.tm_gmtoff)) / 86400.0 + 25569.0;
    EXPECT_GE(v, -657434.0);
    EXPECT_LE(v, 2958465.0);
    EXPECT_NEAR(v, expectedDays, 1.0 / 1440.0);
    p->GetField(4, v);
    EXPECT_EQ(v, 12.5);
    p->GetField(5, v);
    EXPECT_EQ(v, 0.3);
    p->GetField(6, v);
    EXPECT_EQ(v, kNullReal);
    std::int32_t l = 0;
    p->GetField(7, l);
    EXPECT_EQ(l, 4);
    p->GetField(8, l);
    EXPECT_EQ(l, 16);

    TypeFlags(sftQuality).DefaultLong(2);
    std::unique_ptr<tSurveyPacket> q(d.Generate());
    q->GetField(7, l);
    EXPECT_EQ(l, 2);
    ResetFieldTypeDefaults();
}

// A menu default comes from the definition's bytes: one that names no item (NaN, infinite, beyond
// the range of an integer, negative, past the list) leaves the field empty and is never cast out
// of range (clang's UBSan checks the cast); a fraction picks the item it truncates to, and a menu
// without items leaves every default empty (a fraction below zero truncates to the first item).
TEST(SurveyPacket, MenuDefaultsThatNameNoItemLeaveTheFieldEmpty)
{
    const struct {
        double defaultValue;
        int items;
        const char* expected;
    } cases[] = {
        {std::nan(""), 3, ""}, {HUGE_VAL, 3, ""}, {-HUGE_VAL, 3, ""}, {1e30, 3, ""},
        {-1e30, 3, ""},        {9.3e18, 3, ""},   {-1, 3, ""},        {3, 3, ""},
        {-0.5, 3, "A"},        {0, 3, "A"},       {1.9, 3, "B"},      {2, 3, "C"},
        {-0.5, 0, ""},         {-1e-300, 0, ""},  {0, 0, ""},         {0.5, 0, ""},
        {std::nan(""), 0, ""}, {0.99, 1, "A"},    {1, 1, ""},
    };
    const tFeatureMenuItem all[] = {{"A", "", ""}, {"B", "", ""}, {"C", "", ""}};
    for (const auto& c : cases) {
        tSurveyPacketDefn d(1);
        tColumnTypeInfo menu = Col(sftFeatureMenu, 21);
        menu.menuItems.assign(all, all + c.items);
        menu.defaultValue = c.defaultValue;
        d.AddField("Menu", menu);
        std::unique_ptr<tSurveyPacket> p(d.Generate());
        tString s;
        p->GetField(0, s);
        EXPECT_EQ(s, tString(c.expected)) << c.defaultValue << " over " << c.items << " items";
    }
}

TEST(SurveyPacket, AttributeLayoutDiffersOnlyForFeaturePackets)
{
    tSurveyPacketDefn a(tPacketTypeInfo(ttFeatureAttribute, "FT_A", spcFeatureTable, 0, 0), 1);
    tSurveyPacketDefn b(tPacketTypeInfo(ttFeatureAttribute, "FT_A", spcFeatureTable, 0, 0), 1);
    a.AddField("x", Col(sftFeatureNumeric));
    b.AddField("x", Col(sftFeatureNumeric));
    tSurveyPacketDefn point(tPacketTypeInfo(ttPoint, "Point", spcTable, 0, 0), 1);
    std::unique_ptr<tSurveyPacket> pa(a.Generate()), pb(b.Generate()), pp(point.Generate());
    EXPECT_EQ(pa->AttributeLayoutDiffers(*pb, 0), 0);
    EXPECT_EQ(pa->AttributeLayoutDiffers(*pb, 1), 1);
    EXPECT_EQ(pa->AttributeLayoutDiffers(*pp, 1), 0);
    b.AddField("y", Col(sftFeatureText, 10));
    std::unique_ptr<tSurveyPacket> pb2(b.Generate());
    EXPECT_EQ(pa->AttributeLayoutDiffers(*pb2, 0), 1);
}

// A look-up over a fixed list of views, as the schema answers it.
class FixedViews : public tViewLookup {
public:
    long TableID(long view) const override { return view == 4 ? 2 : view; }
    tTableType TableTypeFromViewID(long view) const override { return view == 2 || view == 4 ? ttPoint : ttNone; }
    long ViewIDFromTableType(tTableType type) const override { return type == ttPoint ? 2 : 0; }
};

TEST(RecordHandle, OrderAndLookups)
{
    EXPECT_TRUE(tRecordHandle() == tRecordHandle());
    EXPECT_FALSE(tRecordHandle() < tRecordHandle());
    EXPECT_TRUE(tRecordHandle(5, 10) < tRecordHandle(5, 11));
    EXPECT_TRUE(tRecordHandle(5, 11) < tRecordHandle(6, 1));
    EXPECT_TRUE(tRecordHandle(-301, 7) < tRecordHandle(0, 0));
    EXPECT_FALSE(tRecordHandle(6, 1) < tRecordHandle(5, 11));

    EXPECT_EQ(tRecordHandle(ttPoint, 3).viewID, 0);   // no project open
    FixedViews views;
    const tViewLookup* previous = tViewLookup::SetCurrent(&views);
    tRecordHandle h(ttPoint, 3);
    EXPECT_EQ(h.viewID, 2);
    EXPECT_EQ(h.recordID, 3);
    EXPECT_EQ(tRecordHandle(4, 1).TableID(), 2);
    EXPECT_EQ(tRecordHandle(4, 1).TableType(), ttPoint);
    EXPECT_EQ(tRecordHandle(ttLine, 1).viewID, 0);
    EXPECT_EQ(tRecordHandle().TableType(), ttNone);
    tViewLookup::SetCurrent(previous);
}

}  // namespace

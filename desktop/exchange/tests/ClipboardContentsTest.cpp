// The stream form of clipboard contents: the bytes of a small copy, a round trip, and damaged
// blocks (cut at every length, random bytes, an element of an unknown table) that read as nothing.
#include "desktop/exchange/tClipboardContents.h"
#include "engine/base/tStream.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace clipboardcontents_test {

// A table definition in the form its stream gives (as a pasted copy holds it).
std::unique_ptr<tSurveyPacketDefn> Definition()
{
    tPacketTypeInfo info(ttNone, "Tiny", spcTable, 0, 0);
    tSurveyPacketDefn d(info, 0);
    d.AddField("Name", sftName, 32);
    d.AddField("Northing", sftNorthing, 0);
    tBufferOutputStream out;
    d.Serialize(out);
    const std::uint32_t size = out.BufferSize();
    void* block = out.Buffer();
    tBufferInputStream in(block, size);
    auto read = std::make_unique<tSurveyPacketDefn>(in);
    std::free(block);
    return read;
}

std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

struct Copy {
    Copy()
    {
        contents.SourceFolder = "P";
        contents.Tables.push_back(std::make_unique<tClipboardTableRecord>(7, "Tiny", definition.get()));
        auto layer = std::make_unique<tClipboardLayerRecord>();
        layer->LayerName = "L";
        layer->Visible = 0;
        contents.Layers.push_back(std::move(layer));
        std::unique_ptr<tSurveyPacket> packet(definition->Generate());
        packet->SetField(0, "A");
        packet->SetField(1, 2.5);
        auto entity = std::make_unique<tClipboardEntityElement>(*packet, 7, 5);
        entity->StyleHandle = tRecordHandle(3, 9);
        entity->Names[1] = "n";
        contents.Entities.push_back(std::move(entity));
        contents.Data.push_back(std::make_unique<tClipboardDataElement>(*packet, 7, 5));
        contents.CoordinateSystem = {0xAB, 0xCD};
    }
    std::unique_ptr<tSurveyPacketDefn> definition = Definition();
    tClipboardContents contents;
};

TEST(ClipboardContents, BytesAndRoundTrip)
{
    Copy copy;
    const std::string bytes = copy.contents.Bytes();
    // Version, folder, the table block up to the definition's own form.
    EXPECT_EQ(Hex(bytes.substr(0, 24)), "02" "01000000" "50" "02" "01000000" "02" "07000000" "04000000" "54696e79");
    // The layer block and the coordinate system at the end.
    EXPECT_NE(Hex(bytes).find("02" "01000000" "02" "01000000" "4c" "00000000"), std::string::npos);
    EXPECT_EQ(Hex(bytes.substr(bytes.size() - 6)), "02000000" "abcd");

    std::string why;
    auto read = tClipboardContents::FromBlock(bytes.data(), static_cast<std::uint32_t>(bytes.size()), why);
    ASSERT_NE(read, nullptr) << why;
    EXPECT_EQ(std::string(read->SourceFolder.GetString()), "P");
    ASSERT_EQ(read->Entities.size(), 1u);
    EXPECT_EQ(read->Entities[0]->Handle, tRecordHandle(7, 5));
    EXPECT_EQ(read->Entities[0]->StyleHandle, tRecordHandle(3, 9));
    ASSERT_EQ(read->Entities[0]->Names.size(), 2u);
    EXPECT_EQ(std::string(read->Entities[0]->Names[1].GetString()), "n");
    double value = 0;
    read->Data[0]->Packet->GetField(1, value);
    EXPECT_EQ(value, 2.5);
    EXPECT_EQ(read->Layers[0]->Visible, 0);
    EXPECT_EQ(read->CoordinateSystem, (std::vector<std::uint8_t>{0xAB, 0xCD}));
    EXPECT_EQ(read->Bytes(), bytes) << "written again, the same bytes";
}

TEST(ClipboardContents, DamagedBlocksReadAsNothing)
{
    Copy copy;
    const std::string bytes = copy.contents.Bytes();
    std::string why;
    // Cut anywhere except where the coordinate system may be missing as a whole.
    for (std::size_t n = 0; n + 6 < bytes.size(); ++n)
        EXPECT_EQ(tClipboardContents::FromBlock(bytes.data(), static_cast<std::uint32_t>(n), why), nullptr) << n;
    EXPECT_NE(tClipboardContents::FromBlock(bytes.data(), static_cast<std::uint32_t>(bytes.size() - 6), why), nullptr)
        << "a copy without a coordinate system";
    EXPECT_EQ(tClipboardContents::FromBlock(bytes.data(), static_cast<std::uint32_t>(bytes.size() - 1), why), nullptr);

    // An entity of a table the copy does not define.
    Copy orphan;
    orphan.contents.Entities[0]->Handle = tRecordHandle(8, 5);
    const std::string orphaned = orphan.contents.Bytes();
    EXPECT_EQ(tClipboardContents::FromBlock(orphaned.data(), static_cast<std::uint32_t>(orphaned.size()), why), nullptr);
    EXPECT_NE(why.find("no table"), std::string::npos) << why;

    // Random blocks, and random changes of a good one, never read beyond the block.
    std::mt19937 random(38);
    for (int round = 0; round < 300; ++round) {
        std::string block(random() % 200, '\0');
        for (char& c : block)
            c = static_cast<char>(random());
        tClipboardContents::FromBlock(block.data(), static_cast<std::uint32_t>(block.size()), why);
        std::string changed = bytes;
        changed[random() % changed.size()] = static_cast<char>(random());
        tClipboardContents::FromBlock(changed.data(), static_cast<std::uint32_t>(changed.size()), why);
    }
    EXPECT_EQ(tClipboardContents::FromBlock(nullptr, 0, why), nullptr);
}

} // namespace clipboardcontents_test

// The dBASE attribute table of the shapefile export: golden bytes of small tables, read back by
// dbfread, GDAL and shapelib; tables continued in a second call; continuing under other
// definitions, a field of no table type, and files that are not tables.
#include "../../gis-export/tests/GISTestSupport.h"

#include "cad/dwg/tDBFTableWriter.h"
#include "cad/gis-export/tGISFeature.h"
#include "cad/gis-writers/tBufferedFile.h"
#include "engine/base/tTime.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/units/tTimeConverter.h"
#include "engine/base/tMask.h"
#include "platform/mfc/TempHeap.h"
#include "testing/TempDir.h"

#include <cstdio>
#include <string>
#include <vector>

namespace dbf_table_writer_test {

using suite_testing::readFile;
using suite_testing::TempDir;

// 2026-03-07 10:00 UTC.
class FixedClock : public tClock {
public:
    // 36000 seconds are ten hours after midnight. The date is stored in the table header, so a
    // running clock would make the golden bytes differ from day to day.
    tTime Now() override { return tTime(tDate(2026, 3, 7), tDuration(36000.0)); }
};

// Standard error is merged into the output, so that a search for "ERROR" sees the tool's
// complaints too. The exit status is not reported, and a pipe that cannot be opened gives an empty
// string; callers judge by the text alone.
std::string RunTool(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

std::string Golden(const std::string& name) { return readFile(SUITE_TEST_DATA "/" + name); }

// An attribute definition of the base's kind, which no table field type matches.
class tPlainDefn : public tGISAttributeDefn {
public:
    explicit tPlainDefn(const tString& name) : tGISAttributeDefn(name) {}
    // Overridden so that a copy remains a tPlainDefn; the base's constructor and width alone would
    // not keep it a kind the table writer does not match.
    tPlainDefn* Clone() const override { return new tPlainDefn(*this); }
    std::int32_t Width() const override { return 4; }
};

// A feature class and rows of values for it, written as one table.
struct Table {
    tGISAttributeDefnList definitions;
    // Each row is held by pointer, so a reference handed out by Row stays valid when the vector
    // grows.
    std::vector<std::unique_ptr<tGISAttributeList>> rows;

    // Returns the definition with its own type, so that the caller can still set a width or a
    // format that the base type does not offer.
    template <class Defn>
    Defn* Define(Defn* d)
    {
        tGISAttributeDefn* p = d;
        definitions.Add(p);
        return d;
    }
    tGISAttributeList& Row()
    {
        rows.push_back(std::make_unique<tGISAttributeList>());
        return *rows.back();
    }
};

template <class Value, class... Args>
void Put(tGISAttributeList& row, Args&&... args)
{
    tGISAttributeValue* v = new Value(std::forward<Args>(args)...);
    row.Add(v);
}

class DBFTables : public gis_testing::GISModelTest {
protected:
    // Writes the rows into a fresh table, its header, and the end-of-file byte of the closing pass;
    // answers the first failure's text, or "" when every step succeeded.
    std::string Write(const std::string& path, const Table& t)
    {
        // Only the first failure is kept; the remaining rows and the header are still attempted,
        // and their later failures do not replace it.
        std::string failure;
        {
            tBufferedFile file(path.c_str(), tBufferedFile::ModeWriteUpdate, 1);
            EXPECT_EQ(1, file.IsOpen());
            tDBFTableWriter writer(file, &clock_);
            for (const auto& row : t.rows) {
                const tOptionalString status = writer.WriteRecord(t.definitions, *row);
                if (status.IsSet() && failure.empty())
                    failure = "record: " + std::string(status.Text().GetString());
            }
            // The header follows the records because it holds their count. The field descriptors
            // are already in the file by then, written along with the first record.
            const tOptionalString header = writer.WriteHeader();
            if (header.IsSet() && failure.empty())
                failure = "header: " + std::string(header.Text().GetString());
            EXPECT_EQ(1, file.Commit());
        }
        // Opened again for update, which keeps the contents, after the inner block has closed the
        // first file. The end-of-file byte is written by a fresh writer that has not called
        // ReopenForAppend.
        tBufferedFile file(path.c_str(), tBufferedFile::ModeReadUpdate, 1);
        tDBFTableWriter closing(file, &clock_);
        EXPECT_FALSE(closing.WriteEndOfFile().IsSet());
        return failure;
    }

    // The two fields of the golden table: a "C" of 10 and an "N" of 12 with 3 decimals.
    void TextAndNumber(Table& t)
    {
        auto* name = t.Define(new tGISTextAttributeDefn("Name", 10));
        auto* height = t.Define(new tGISRealAttributeDefn("Height"));
        // Only the width is set; the three decimals come from the definition's default, so
        // 1234.5678 is stored as 1234.568.
        height->SetWidth(12);
        tGISAttributeList& row = t.Row();
        Put<tGISTextAttributeValue>(row, name, tString("Müller"));
        Put<tGISRealAttributeValue>(row, height, 1234.5678);
        t.Row();  // no values: blanks
    }

    // Writers get this clock by address, so it has to outlive them; as a fixture member it does.
    FixedClock clock_;
    TempDir dir_;
};

TEST_F(DBFTables, GoldenBytesReadByDbfreadGdalAndShapelib)
{
    // No fields but one record, the smallest table the writer is asked for.
    Table none;
    none.Row();
    Table both;
    TextAndNumber(both);
    Table names;
    // Field names are cut to ten characters and spaces become underscores: this one becomes
    // Pipe_inver. Manhole_ID has exactly ten and stays whole, while SurveyDates loses its last
    // letter.
    names.Define(new tGISTextAttributeDefn("Pipe invert level A", 4));
    names.Define(new tGISMenuAttributeDefn("Manhole_ID", 6));
    auto* date = names.Define(new tGISDateAttributeDefn("SurveyDates"));
    // A "D" field holds eight digits, year, month and day, so the converter's format has to be set
    // to match.
    ASSERT_EQ(1, date->Converter().Format(tMask("{YYYY}{MM}{DD}")));
    tGISAttributeList& row = names.Row();
    // A real text that must reach a "C" field as it stands.
    Put<tGISTextAttributeValue>(row, names.definitions.At(0), tString("2.5"));
    tGISMenuItem* item = new tGISMenuItem("MH12", "", "");
    static_cast<tGISMenuAttributeDefn*>(names.definitions.At(1))->Items().Add(item);
    // The value carries no text of its own; the MH12 read back comes from the item added to the
    // definition above.
    Put<tGISMenuAttributeValue>(row, names.definitions.At(1), 0, 0);
    Put<tGISDateAttributeValue>(row, date, tDate(2026, 3, 7));

    // The cases refer to the tables without copying them. Each gives the golden file, the complete
    // output expected from the Python reader, and one excerpt to look for in GDAL's output.
    const struct {
        const char* golden;
        const Table& table;
        const char* oracle;
        const char* ogr;
    } cases[] = {
        {"dbf_nofields.dbf", none, "date 2026-03-07\nrecord \n", "Feature Count: 1"},
        {"dbf_text_number.dbf", both,
         "date 2026-03-07\nfield Name C 10 0\nfield Height N 12 3\nrecord Müller|1234.568\nrecord |\n",
         "Height: Real (12.3)"},
        {"dbf_names.dbf", names,
         "date 2026-03-07\nfield Pipe_inver C 4 0\nfield Manhole_ID C 6 0\nfield SurveyDate D 8 0\n"
         "record 2.5|MH12|2026-03-07\n",
         "SurveyDate (Date) = 2026/03/07"},
    };
    for (const auto& c : cases) {
        const std::string path = dir_.file(c.golden);
        ASSERT_EQ("", Write(path, c.table)) << c.golden;
        // Comparing bytes shows that nothing changed; the readers below show that other programs
        // understand those bytes.
        EXPECT_EQ(Golden(c.golden), readFile(path)) << c.golden;
        EXPECT_EQ(c.oracle, RunTool("/usr/bin/python3 " SUITE_SOURCE_DIR "/cad/dwg/tests/dbf_oracle.py '" + path + "'"))
            << c.golden;
        // The encoding is given explicitly here, so this call does not depend on the language
        // driver byte; the call without it further down does.
        const std::string ogr = RunTool("ogrinfo --config SHAPE_ENCODING CP850 -al -ro '" + path + "'");
        EXPECT_NE(std::string::npos, ogr.find("DBF_DATE_LAST_UPDATE=2026-03-07")) << ogr;
        EXPECT_NE(std::string::npos, ogr.find(c.ogr)) << ogr;
        EXPECT_EQ(std::string::npos, ogr.find("ERROR")) << ogr;
    }
    const std::string ogr = RunTool("ogrinfo --config SHAPE_ENCODING CP850 -al -ro '" + dir_.file("dbf_text_number.dbf") + "'");
    EXPECT_NE(std::string::npos, ogr.find("Name (String) = Müller")) << ogr;
    EXPECT_NE(std::string::npos, ogr.find("Height (Real) = 1234.568")) << ogr;
    // Told nothing, GDAL takes the code page from the header's language driver byte.
    const std::string untold = RunTool("ogrinfo -al -ro '" + dir_.file("dbf_text_number.dbf") + "'");
    EXPECT_NE(std::string::npos, untold.find("Name (String) = Müller")) << untold;
    const std::string dump = RunTool("dbfdump -h '" + dir_.file("dbf_text_number.dbf") + "'");
    EXPECT_NE(std::string::npos, dump.find("Type=C/String, Title=`Name', Width=10, Decimals=0")) << dump;
    EXPECT_NE(std::string::npos, dump.find("Type=N/Double, Title=`Height', Width=12, Decimals=3")) << dump;
    EXPECT_NE(std::string::npos, dump.find("1234.568")) << dump;
    EXPECT_NE(std::string::npos, RunTool("dbfdump -h '" + dir_.file("dbf_names.dbf") + "'").find("Title=`Pipe_inver'"));
}

TEST_F(DBFTables, TextsAreConvertedBeforeTheyAreCut)
{
    // Seven characters in nine UTF-8 bytes: cut in bytes first they would lose two characters.
    Table t;
    // The width counts characters of the table's code page, one byte each, not bytes of UTF-8.
    auto* street = t.Define(new tGISTextAttributeDefn("Street", 7));
    Put<tGISTextAttributeValue>(t.Row(), street, tString("Straßeü"));
    Put<tGISTextAttributeValue>(t.Row(), street, tString("Müllerstraße"));
    const std::string path = dir_.file("cut.dbf");
    ASSERT_EQ("", Write(path, t));
    const std::string bytes = readFile(path);
    // 32 bytes of header and one terminator, 32 for the single descriptor, two records of 8 (a
    // deletion flag and 7 characters) and the end-of-file byte: 82 in all.
    ASSERT_EQ(33u + 32 + 2 * 8 + 1, bytes.size());
    // The first record starts at 32 + 32 + 1 = 65 with a blank deletion flag. E1 and 81 are the
    // code page 850 bytes of ß and ü. The literal is split because the hex escape would otherwise
    // take in the "e" after it.
    EXPECT_EQ(std::string(" Stra\xE1" "e\x81", 8), bytes.substr(65, 8));
    // The second record starts 8 bytes later. Its twelve characters are cut to seven, "Müllers",
    // with ü already reduced to one byte.
    EXPECT_EQ(std::string(" M\x81llers", 8), bytes.substr(73, 8));
}

TEST_F(DBFTables, ContinuedInASecondCall)
{
    Table first;
    TextAndNumber(first);
    // Drops the blank row, so that the first call writes one record and the second call adds the
    // blank one.
    first.rows.pop_back();
    const std::string path = dir_.file("continued.dbf");
    ASSERT_EQ("", Write(path, first));
    {
        tBufferedFile file(path.c_str(), tBufferedFile::ModeReadUpdate, 1);
        tDBFTableWriter writer(file, &clock_);
        // Reads the existing header and descriptors back; the checks below see its result before a
        // new record is written.
        ASSERT_FALSE(writer.ReopenForAppend().IsSet());
        EXPECT_EQ(1u, writer.Header().records);
        // 32 bytes of header, two descriptors of 32 and the terminator make 97. The record length
        // below is the deletion flag plus 10 and 12, which is 23.
        EXPECT_EQ(97, writer.Header().headerLength);
        EXPECT_EQ(23, writer.Header().recordLength);
        // A list without values gives the same blank record as the empty row of the golden table.
        tGISAttributeList empty;
        EXPECT_FALSE(writer.WriteRecord(first.definitions, empty).IsSet());
        EXPECT_FALSE(writer.WriteHeader().IsSet());
        EXPECT_EQ(1, file.Commit());
    }
    // The end-of-file byte of the first call was overwritten by the record; the closing pass
    // writes it again. The result is the golden table of two records.
    tBufferedFile file(path.c_str(), tBufferedFile::ModeReadUpdate, 1);
    EXPECT_FALSE(tDBFTableWriter(file, &clock_).WriteEndOfFile().IsSet());
    // Closed before the file is read back, so that bytes still held in the buffer are on disk.
    file.Close();
    EXPECT_EQ(Golden("dbf_text_number.dbf"), readFile(path));
}

TEST_F(DBFTables, ContinuingUnderOtherDefinitionsWritesNothing)
{
    const std::string path = dir_.file("other.dbf");
    {
        Table t;
        TextAndNumber(t);
        ASSERT_EQ("", Write(path, t));
    }
    const std::string before = readFile(path);
    // Each variant differs from the written table in one respect only, so a refusal can be traced
    // to that one check.
    auto other = [](Table& t, int variant) {
        auto* name = t.Define(new tGISTextAttributeDefn(variant == 0 ? "Label" : "Name", variant == 1 ? 11 : 10));
        auto* height = t.Define(new tGISRealAttributeDefn("Height"));
        height->SetWidth(12);
        if (variant == 2)
            height->Converter().PutDecimalPlaces(2);
        if (variant == 3)
            t.Define(new tGISTextAttributeDefn("Extra", 1));
        Put<tGISTextAttributeValue>(t.Row(), name, tString("x"));
    };
    for (int variant : {0, 1, 2, 3}) {  // another name, length, decimals, one field more
        Table t;
        other(t, variant);
        tBufferedFile file(path.c_str(), tBufferedFile::ModeReadUpdate, 1);
        tDBFTableWriter writer(file, &clock_);
        // Reopening succeeds because the file itself is a proper table; the difference can only be
        // noticed once the first record brings its definitions.
        ASSERT_FALSE(writer.ReopenForAppend().IsSet());
        const tOptionalString status = writer.WriteRecord(t.definitions, *t.rows[0]);
        ASSERT_TRUE(status.IsSet()) << variant;
        EXPECT_EQ(std::string(LoadStr(58861)), status.Text().GetString());
        // The failure lasts: the same record and then the header are refused as well, so the
        // stored count and date stay as they were.
        EXPECT_TRUE(writer.WriteRecord(t.definitions, *t.rows[0]).IsSet());
        EXPECT_TRUE(writer.WriteHeader().IsSet());
        file.Close();
        EXPECT_EQ(before, readFile(path)) << variant;
    }
}

TEST_F(DBFTables, AFieldOfNoTableTypeStopsTheTable)
{
    Table t;
    auto* name = t.Define(new tGISTextAttributeDefn("Name", 10));
    // Placed second, so that the writer fails after one complete descriptor is already in the
    // file.
    t.Define(new tPlainDefn("Plain"));
    Put<tGISTextAttributeValue>(t.Row(), name, tString("a"));
    Put<tGISTextAttributeValue>(t.Row(), name, tString("b"));
    const std::string path = dir_.file("plain.dbf");
    tBufferedFile file(path.c_str(), tBufferedFile::ModeWriteUpdate, 1);
    tDBFTableWriter writer(file, &clock_);
    const tOptionalString first = writer.WriteRecord(t.definitions, *t.rows[0]);
    ASSERT_TRUE(first.IsSet());
    EXPECT_EQ(std::string(LoadStr(50067)), first.Text().GetString());
    // Makes sure the comparison above was not between two empty strings.
    EXPECT_FALSE(std::string(LoadStr(50067)).empty());
    // Nothing later is written under descriptors that do not describe the fields.
    EXPECT_TRUE(writer.WriteRecord(t.definitions, *t.rows[1]).IsSet());
    EXPECT_TRUE(writer.WriteHeader().IsSet());
    // The refused rows were not counted, not even the first, which failed while the descriptors
    // were being written.
    EXPECT_EQ(0u, writer.Header().records);
    // Closing comes first so that the size on disk is complete: 32 bytes for the header, 32 for
    // the descriptor of Name, 11 name bytes of Plain and the terminator, 76 in all.
    file.Close();
    // The first descriptor, the failed one's name, and the terminator.
    EXPECT_EQ(32u + 32 + 11 + 1, readFile(path).size());
}

TEST_F(DBFTables, FilesThatAreNotTablesAreNotContinued)
{
    // This table is 97 + 2 * 23 + 1 = 144 bytes long; the cuts and offsets below count from that
    // layout.
    const std::string good = Golden("dbf_text_number.dbf");
    // Works on a copy, so each case departs from the good table in a single byte.
    auto with = [&](std::size_t at, char byte) {
        std::string s = good;
        s[at] = byte;
        return s;
    };
    // Byte 7 is the high byte of the little-endian record count, so 7F there claims over two
    // thousand million records. Bytes 8 and 10 are the low bytes of the header length (97) and
    // record length (23), each set one too low. Offset 80 lies inside the second descriptor, 96 is
    // the terminator, and 32 + 10 is the last of the first field's eleven name bytes.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"an empty file", ""},
        {"a header cut short", good.substr(0, 20)},
        {"descriptors cut short", good.substr(0, 80)},
        {"another version byte", with(0, '\x8B')},
        {"a header length off the descriptors", with(8, 96)},
        {"a record length that is not the fields'", with(10, 22)},
        {"a field type it does not write", with(32 + 11, 'M')},
        {"no terminator after the descriptors", with(96, ' ')},
        {"fewer records than counted", good.substr(0, good.size() - 5)},
        {"bytes after the records", good + "xyz"},
        {"a count beyond the file", with(7, '\x7F')},
        {"a name without its zero byte", with(32 + 10, 'Z')},
    };
    for (const auto& c : cases) {
        // The same file name is written anew for each case, which relies on the previous case
        // having closed its file.
        const std::string path = dir_.write("bad.dbf", c.bytes);
        tBufferedFile file(path.c_str(), tBufferedFile::ModeReadUpdate, 1);
        tDBFTableWriter writer(file, &clock_);
        const tOptionalString status = writer.ReopenForAppend();
        ASSERT_TRUE(status.IsSet()) << c.what;
        EXPECT_EQ(std::string(LoadStr(58860)), status.Text().GetString()) << c.what;
        Table t;
        TextAndNumber(t);
        // After a refused reopening the writer must not start a new table over the file, so the
        // record and the header fail too and the bytes stay the same.
        EXPECT_TRUE(writer.WriteRecord(t.definitions, *t.rows[0]).IsSet()) << c.what;
        EXPECT_TRUE(writer.WriteHeader().IsSet()) << c.what;
        file.Close();
        EXPECT_EQ(c.bytes, readFile(path)) << c.what;
    }
}

}  // namespace dbf_table_writer_test

// The spill files of the undo stacks: a file is switched only after the end of an action once it
// passed its size limit, the oldest file is reused when all ten exist, a full device gives up the
// oldest file and goes on, and a write that cannot be made discards the stack as a whole.
#include "ServerFixture.h"
#include "engine/db/tTableQuery.h"
#include "engine/settings/tUndoManager.h"
#include "engine/settings/tUndoRecord.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/settings/tUndoStack.h"
#include "engine/settings/tUndoCommands.h"
#include "engine/base/tByteBuffer.h"
#include "engine/base/tStream.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace undospill_test {

constexpr std::int64_t kFileLimit = tSpillingUndoStack::kBudget / tSpillingUndoStack::kSlotCount;
// A record of about 60 kB: 18 of them pass the size limit of one file.
constexpr int kBigName = 60000;
constexpr int kBigPerAction = 18;

tUndoRecord Big(const std::string& tag)
{
    tUndoRecord r;
    r.kind = ActionBegin;
    r.name = tString(tag + std::string(kBigName, 'x'));
    return r;
}

tUndoRecord End(const std::string& tag)
{
    tUndoRecord r;
    r.kind = ActionEnd;
    r.name = tString(tag);
    return r;
}

tUndoRecord Row(long id)
{
    tUndoRecord r;
    r.kind = RowAdded;
    r.handle.recordID = id;
    r.handle.viewID = 7;
    return r;
}

// What a record is, in short: its kind and the start of its name or its row.
std::string Tag(const tUndoRecord& r)
{
    if (r.kind == RowAdded) return "row " + std::to_string(r.handle.recordID);
    std::string name = r.name.str();
    return std::to_string(r.kind) + ":" + name.substr(0, name.find('x'));
}

// The spill files a process holds that were made in a folder. They have no name in the folder:
// they are found among the process's open files, as /proc/<process>/fd/<n>, which can be read
// and measured like the file itself.
std::vector<std::string> SpillFilesIn(const std::string& folder, const std::string& process = "self")
{
    std::vector<std::string> files;
    const std::string fds = "/proc/" + process + "/fd";
    const std::string prefix = folder + "/TRM", suffix = " (deleted)";
    if (DIR* d = ::opendir(fds.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string fd = fds + "/" + e->d_name;
            char target[4096];
            const ssize_t n = ::readlink(fd.c_str(), target, sizeof target - 1);
            if (n <= 0) continue;
            const std::string to(target, static_cast<std::size_t>(n));
            if (to.rfind(prefix, 0) == 0 && to.size() > suffix.size() &&
                to.compare(to.size() - suffix.size(), suffix.size(), suffix) == 0)
                files.push_back(fd);
        }
        ::closedir(d);
    }
    return files;
}

// The open file of a spill file, as SpillFilesIn names it; empty when there is none.
std::string OpenFileOf(const tUndoSpillFile& file)
{
    const std::string path = file.Path().str();
    for (const std::string& fd : SpillFilesIn(path.substr(0, path.rfind('/')))) {
        char target[4096];
        const ssize_t n = ::readlink(fd.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == path + " (deleted)") return fd;
    }
    return {};
}

// What the folder lists, apart from "." and "..".
std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

std::int64_t FileBytes(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// A small device holding the spill files: a write that would take it past its capacity writes
// what still fits and fails with ENOSPC.
struct Device {
    std::string folder;
    std::int64_t capacity = 0;
    int refusals = 0;

    static int Check(const tUndoSpillFile& file, std::size_t bytes, std::size_t& accepted, void* context)
    {
        auto* device = static_cast<Device*>(context);
        std::int64_t used = 0;
        for (const std::string& f : SpillFilesIn(device->folder)) used += FileBytes(f);
        const std::int64_t own = FileBytes(OpenFileOf(file));
        const std::int64_t room = device->capacity - used + (own - file.Size());
        if (static_cast<std::int64_t>(bytes) <= room) return 0;
        accepted = room > 0 ? static_cast<std::size_t>(room) : 0;
        ++device->refusals;
        return ENOSPC;
    }
};

class UndoSpillTest : public server_test::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        ASSERT_NE(OpenProject(), 0);
        undo_ = master_->TheUndoManager();
        ASSERT_NE(undo_, nullptr);
        // The spill files of the stacks made here go to a folder of their own.
        const char* before = std::getenv("TMPDIR");
        hadTmp_ = before != nullptr;
        if (hadTmp_) oldTmp_ = before;
        // Its full name without links, as the open files' names show it.
        char* real = ::realpath(spill_.path().c_str(), nullptr);
        ASSERT_NE(real, nullptr);
        folder_ = real;
        std::free(real);
        ::setenv("TMPDIR", folder_.c_str(), 1);
    }
    void TearDown() override
    {
        tUndoSpillFile::SetWriteCheck(nullptr, nullptr);
        tUndoSpillFile::InjectWriteError(0);
        tUndoSpillFile::SetSizeLimit(0);
        if (hadTmp_)
            ::setenv("TMPDIR", oldTmp_.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        ServerTest::TearDown();
    }

    // Pushes and spills an action of big records closed by its end marker.
    void PushAction(tSpillingUndoStack& stack, int n, std::vector<std::string>* pushed = nullptr)
    {
        for (int i = 0; i < kBigPerAction; ++i) Push(stack, Big("a" + std::to_string(n) + "." + std::to_string(i)), pushed);
        Push(stack, End("a" + std::to_string(n)), pushed);
        SpillAll(stack);
    }
    static void Push(tSpillingUndoStack& stack, const tUndoRecord& r, std::vector<std::string>* pushed)
    {
        stack.Push(r);
        if (pushed) pushed->push_back(Tag(r));
    }
    static void SpillAll(tSpillingUndoStack& stack)
    {
        for (int n = 0; n < 100 && stack.IdleSpill(); ++n) {
        }
    }
    // Everything the stack gives back, newest first.
    static std::vector<std::string> PopAll(tSpillingUndoStack& stack)
    {
        std::vector<std::string> popped;
        tUndoRecord r;
        while (stack.Pop(r)) popped.push_back(Tag(r));
        return popped;
    }
    static std::vector<std::string> Reversed(std::vector<std::string> v) { return {v.rbegin(), v.rend()}; }

    tUndoManager* undo_ = nullptr;
    suite_testing::TempDir spill_;
    std::string folder_;
    std::string oldTmp_;
    bool hadTmp_ = false;
};

TEST_F(UndoSpillTest, AFileIsSwitchedOnlyAfterTheEndOfAnActionThatPassedItsLimit)
{
    tSpillingUndoStack stack(*undo_, 0);
    std::vector<std::string> pushed;
    for (int i = 0; i < kBigPerAction; ++i) Push(stack, Big("b" + std::to_string(i)), &pushed);
    SpillAll(stack);
    // Past the limit, but no action has ended: the records stay in the first file.
    ASSERT_GT(stack.Slot(0)->Size(), kFileLimit);
    EXPECT_EQ(stack.CurrentSlot(), 0);
    EXPECT_EQ(stack.FileCount(), 1);
    Push(stack, End("end"), &pushed);
    SpillAll(stack);
    EXPECT_EQ(stack.CurrentSlot(), 1);
    EXPECT_EQ(stack.FileCount(), 2);
    EXPECT_EQ(SpillFilesIn(folder_).size(), 2u);
    EXPECT_TRUE(NamesIn(folder_).empty());
    const std::int32_t first = stack.Slot(0)->Size();
    Push(stack, Row(5), &pushed);
    SpillAll(stack);
    EXPECT_EQ(stack.Slot(0)->Size(), first);
    EXPECT_GT(stack.Slot(1)->Size(), 0);
    // The chain gives everything back, newest first, across the two files.
    EXPECT_EQ(PopAll(stack), Reversed(pushed));
}

TEST_F(UndoSpillTest, WhenAllTenFilesExistTheOldestIsEmptiedAndReusedLosingWholeActions)
{
    tSpillingUndoStack stack(*undo_, 0);
    std::vector<std::vector<std::string>> actions(12);
    for (int n = 0; n < 10; ++n) PushAction(stack, n, &actions[n]);
    // Ten actions fill the ten slots; the tenth end moves on to the first slot and empties it.
    EXPECT_EQ(stack.FileCount(), 10);
    EXPECT_EQ(stack.CurrentSlot(), 0);
    EXPECT_EQ(stack.Slot(0)->Size(), 0);
    PushAction(stack, 10, &actions[10]);
    PushAction(stack, 11, &actions[11]);
    EXPECT_EQ(stack.FileCount(), 10);
    EXPECT_EQ(SpillFilesIn(folder_).size(), 10u);
    EXPECT_EQ(stack.CurrentSlot(), 2);
    std::int64_t onDisk = 0;
    for (const std::string& f : SpillFilesIn(folder_)) onDisk += FileBytes(f);
    EXPECT_LT(onDisk, 10 * (kFileLimit + kBigName + 100));
    // Actions 0 to 2 went with the reused files (the current one is empty, waiting for the next
    // action); the others come back whole, newest first.
    std::vector<std::string> expected;
    for (int n = 11; n >= 3; --n) {
        const auto back = Reversed(actions[n]);
        expected.insert(expected.end(), back.begin(), back.end());
    }
    EXPECT_EQ(PopAll(stack), expected);
}

TEST_F(UndoSpillTest, AFullDeviceGivesUpTheOldestFileAndTheWriteGoesOnWithoutAMessage)
{
    Device device{folder_, 3 * kFileLimit + 3 * kBigPerAction * 2000};
    tUndoSpillFile::SetWriteCheck(&Device::Check, &device);
    tSpillingUndoStack stack(*undo_, 0);
    std::vector<std::vector<std::string>> actions(4);
    for (int n = 0; n < 4; ++n) PushAction(stack, n, &actions[n]);
    // The fourth action did not fit beside the other three: the first file made room for it. The
    // entry cut short by the full device was written again in full.
    EXPECT_GT(device.refusals, 0);
    EXPECT_TRUE(Prompts().empty());
    EXPECT_FALSE(stack.overflow);
    EXPECT_FALSE(stack.WriteFailed());
    EXPECT_EQ(stack.Slot(0), nullptr);
    EXPECT_EQ(stack.CurrentSlot(), 4);
    EXPECT_EQ(SpillFilesIn(folder_).size(), static_cast<size_t>(stack.FileCount()));
    std::vector<std::string> expected;
    for (int n = 3; n >= 1; --n) {
        const auto back = Reversed(actions[n]);
        expected.insert(expected.end(), back.begin(), back.end());
    }
    EXPECT_EQ(PopAll(stack), expected);
}

// A write that cannot be made, with a ring full of records and a 500th pushed: the stack is
// discarded whole, the 500th record with it, and the end of the action will warn.
TEST_F(UndoSpillTest, AWriteThatCannotBeMadeDiscardsTheStackWholeWithItsMessage)
{
    struct Case {
        const char* what;
        int injected;              // error of every write, or 0
        std::int64_t capacity;     // device capacity when no error is injected
        const char* message;       // tail of the message shown, or null for none
        std::int32_t sizeLimit = 0;   // the size a spill file may not pass, or 0 for its own
    };
    const Case cases[] = {
        {"a full device with no other file to give up", 0, 4000, nullptr},
        {"an input/output error", EIO, 0, " - Input/output error."},
        {"a file too large for the process", EFBIG, 0, " - File too large."},
        // An action whose records would take the file past the size its positions address.
        {"a file at the largest size it can address", 0, 0, " - File too large.", 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Device device{folder_, c.capacity};
        tUndoSpillFile::InjectWriteError(c.injected);
        tUndoSpillFile::SetSizeLimit(c.sizeLimit);
        tUndoSpillFile::SetWriteCheck(c.injected || c.sizeLimit ? nullptr : &Device::Check, &device);
        const size_t prompts = Prompts().size();
        {
            tSpillingUndoStack stack(*undo_, 0);
            stack.depth = 1;
            stack.actionTypes.push_back(1);
            for (int i = 0; i < tUndoStack::kRingSize - 1; ++i) stack.Push(Row(i));
            ASSERT_EQ(stack.RingCount(), tUndoStack::kRingSize - 1);
            stack.Push(Row(1000));
            EXPECT_TRUE(stack.overflow);
            EXPECT_EQ(stack.RingCount(), 0);
            EXPECT_EQ(stack.actionTypes.back(), 0);  // the rest of the action is not recorded
            EXPECT_EQ(stack.FileCount(), 1);
            EXPECT_EQ(stack.Slot(0)->Size(), 0);
            EXPECT_EQ(SpillFilesIn(folder_).size(), 1u);
            tUndoRecord r;
            EXPECT_EQ(stack.Pop(r), 0);
            if (c.message) {
                ASSERT_EQ(Prompts().size(), prompts + 1);
                const std::string shown = Prompts().back();
                EXPECT_EQ(shown.rfind("Error writing undo information to " + folder_ + "/TRM", 0), 0u) << shown;
                EXPECT_EQ(shown.substr(shown.size() - std::strlen(c.message)), c.message) << shown;
            } else {
                EXPECT_EQ(Prompts().size(), prompts);
                EXPECT_GT(device.refusals, 0);
            }
            // Once the device has room again, records are kept again.
            tUndoSpillFile::InjectWriteError(0);
            tUndoSpillFile::SetSizeLimit(0);
            tUndoSpillFile::SetWriteCheck(nullptr, nullptr);
            stack.Push(Row(1));
            stack.Push(End("after"));
            SpillAll(stack);
            EXPECT_EQ(PopAll(stack), (std::vector<std::string>{"6:after", "row 1"}));
        }
        EXPECT_TRUE(SpillFilesIn(folder_).empty());
    }
}

TEST_F(UndoSpillTest, ClearLeavesExactlyOneEmptyFile)
{
    tSpillingUndoStack stack(*undo_, 0);
    for (int n = 0; n < 3; ++n) PushAction(stack, n);
    stack.Push(Row(1));
    ASSERT_EQ(stack.FileCount(), 4);
    stack.Clear();
    EXPECT_EQ(stack.FileCount(), 1);
    EXPECT_EQ(stack.CurrentSlot(), 0);
    ASSERT_NE(stack.Slot(0), nullptr);
    EXPECT_EQ(stack.Slot(0)->Size(), 0);
    EXPECT_TRUE(stack.RingEmpty());
    const auto files = SpillFilesIn(folder_);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(FileBytes(files[0]), 0);
    EXPECT_EQ(files[0], OpenFileOf(*stack.Slot(0)));
    EXPECT_TRUE(NamesIn(folder_).empty());
    tUndoRecord r;
    EXPECT_EQ(stack.PeekAction(&r), 0);
    EXPECT_EQ(stack.Pop(r), 0);
}

// A full ring is spilled in runs of one write each; what reaches the file is the same as when every
// record is spilled alone: each record's stream form (row images of every length included) and its
// length, oldest first.
TEST_F(UndoSpillTest, ARingSpilledInRunsWritesWhatRecordsSpilledAloneWrite)
{
    tSurveyPacketDefn definition(0);
    definition.AddField("Id", sftLong, 0);
    definition.AddField("North", sftDouble, 0);
    definition.AddField("Name", sftString, 0);
    auto records = [&](long n) {
        std::vector<tUndoRecord> made;
        for (long i = 0; i < n; ++i) {
            tUndoRecord r;
            r.kind = i % 7 == 6 ? ActionEnd : RowChanged;
            r.typeFlags = 1;
            r.name = tString("step " + std::to_string(i));
            r.handle = tRecordHandle(9999, i + 1);
            if (r.kind == RowChanged) {
                r.image = definition.Generate();
                r.image->SetField(0, static_cast<std::int32_t>(i));
                r.image->SetField(1, 1000.25 + static_cast<double>(i));
                r.image->SetField(2, tString(std::string(static_cast<std::size_t>(i % 300), 'n')));
            }
            made.push_back(std::move(r));
        }
        return made;
    };
    auto bytes = [](const tUndoSpillFile* file) {
        std::ifstream in(OpenFileOf(*file), std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return all.substr(0, static_cast<std::size_t>(file->Size()));
    };
    const long count = 3 * tUndoStack::kRingSize + 17;
    tSpillingUndoStack inRuns(*undo_, 0), alone(*undo_, 0);
    for (tUndoRecord& r : records(count)) inRuns.PushTaking(r);
    for (const tUndoRecord& r : records(count)) {
        alone.Push(r);
        SpillAll(alone);
    }
    SpillAll(inRuns);
    ASSERT_EQ(inRuns.FileCount(), 1);
    ASSERT_EQ(alone.FileCount(), 1);
    EXPECT_TRUE(inRuns.RingEmpty());
    EXPECT_GT(inRuns.Slot(0)->Size(), 0);
    EXPECT_EQ(inRuns.Slot(0)->Size(), alone.Slot(0)->Size());
    EXPECT_TRUE(bytes(inRuns.Slot(0)) == bytes(alone.Slot(0)));
}

// What reaches a spill file is each record's stream form (as the record writes it to a stream)
// followed by its length, for records of every kind: markers with and without a name, rows with
// images of fixed fields (texts short, full, empty, with bytes after their end, nulls and empty
// texts marked) or with an object field, rows without image, commands; spilled as a full ring and
// by idle spilling alike; and they read back as they were.
TEST_F(UndoSpillTest, SpilledEntriesAreTheRecordsStreamFormsAndTheirLengths)
{
    // Images of a view of the project (read back through its definition), each field given a
    // value of its kind, and images of a definition with an object field (written only).
    const long view = tTableQuery::ViewIDFromTableType(ttNote);
    const tSurveyPacketDefn* note = master_->TableQuery()->Definition(view);
    ASSERT_NE(note, nullptr);
    tSurveyPacketDefn withBlob(0);
    withBlob.AddField("Id", sftLong, 0);
    withBlob.AddField("Blob", static_cast<tSurveyFieldTypes>(188), 0);
    withBlob.AddField("Name", sftString, 8);
    const auto noteImage = [&](long i) {
        tSurveyPacket* image = note->Generate();
        for (int f = 0; f < image->FieldCount(); ++f) {
            unsigned char* at = image->FieldAddress(f);
            const unsigned size = image->FieldSize(f);
            switch (image->FieldType(f)) {
            case tPacketBase::ftFixedText: {
                const std::string text(std::min<std::size_t>(static_cast<std::size_t>(i % 19), size), 't');
                std::memcpy(at, text.data(), text.size());
                if (i % 5 == 0 && size > 3) at[size - 2] = 'z';   // a byte after the text's end
                if (i % 3 == 0) image->MarkFieldEmptyText(f);
                break;
            }
            case tPacketBase::ftLong:
                image->SetField(f, static_cast<std::int32_t>(i + f));
                if (i % 2) image->MarkFieldNull(f);
                break;
            case tPacketBase::ftDouble: image->SetField(f, 1000.25 + static_cast<double>(i)); break;
            default: break;
            }
        }
        return image;
    };
    const auto records = [&](long n, bool blobs) {
        std::vector<tUndoRecord> made;
        for (long i = 0; i < n; ++i) {
            tUndoRecord r;
            r.handle = tRecordHandle(view, i + 1);
            switch (i % 8) {
            case 0:
                r.kind = ActionBegin;
                r.typeFlags = 3;
                r.name = i % 16 ? tString("step " + std::to_string(i)) : tString();
                break;
            case 1: r.kind = RowAdded; break;
            case 2:
            case 3:
                r.kind = i % 8 == 2 ? RowChanged : RowDeleted;
                r.image = noteImage(i);
                break;
            case 4:
                r.kind = RowChanged;
                if (!blobs) {
                    // No image: of a view without definition, which reads none back.
                    r.handle.viewID = 9999;
                    break;
                }
                r.image = withBlob.Generate();
                r.image->SetField(0, static_cast<std::int32_t>(i));
                {
                    auto* blob = new tByteBuffer;
                    const unsigned char bytes[3] = {1, 0, static_cast<unsigned char>(i)};
                    blob->Append(bytes, static_cast<std::uint32_t>(i % 4));
                    r.image->SetField(1, tPacketBase::ftByteBuffer, &blob);
                    delete blob;
                }
                r.image->SetField(2, tString("B" + std::to_string(i % 100)));
                break;
            case 5:
                r.kind = RowDeleted;
                r.handle.viewID = 9999;
                break;
            case 6:
                r.kind = UserCommand;
                r.command = new tUndoMRURenameCommand(tString("old " + std::to_string(i)), tString("new"));
                break;
            default:
                r.kind = ActionEnd;
                r.typeFlags = 1;
                r.name = tString("end " + std::to_string(i));
                break;
            }
            made.push_back(std::move(r));
        }
        return made;
    };
    const auto form = [](const tUndoRecord& r) {
        tBufferOutputStream out;
        r.Write(out);
        const std::uint32_t n = out.BufferSize();
        std::unique_ptr<unsigned char, decltype(&std::free)> bytes(static_cast<unsigned char*>(out.Buffer()), &std::free);
        std::string entry(reinterpret_cast<const char*>(bytes.get()), n);
        for (int shift = 0; shift < 32; shift += 8) entry += static_cast<char>(n >> shift);
        return entry;
    };
    const long count = 2 * tUndoStack::kRingSize + 29;
    for (const bool blobs : {true, false}) {
        std::string expected;
        std::vector<std::string> forms;
        for (const tUndoRecord& r : records(count, blobs)) {
            forms.push_back(form(r));
            expected += forms.back();
            // A row's image stands in its entry as the packet writes itself to a stream, every
            // field whole (a text's bytes after its end too), between the record's three longs and
            // the entry's length.
            if (r.image && r.kind != RowAdded) {
                tBufferOutputStream out;
                r.image->Serialize(out);
                const std::uint32_t n = out.BufferSize();
                std::unique_ptr<unsigned char, decltype(&std::free)> bytes(static_cast<unsigned char*>(out.Buffer()),
                                                                           &std::free);
                const std::string image(reinterpret_cast<const char*>(bytes.get()), n);
                EXPECT_TRUE(forms.back().size() == 12 + image.size() + 4 && forms.back().compare(12, n, image) == 0)
                    << r.handle.recordID;
            }
        }
        tSpillingUndoStack inRuns(*undo_, 0), idle(*undo_, 0);
        for (tUndoRecord& r : records(count, blobs)) inRuns.PushTaking(r);
        for (const tUndoRecord& r : records(count, blobs)) {
            idle.Push(r);
            if (r.kind == RowAdded) SpillAll(idle);
        }
        SpillAll(inRuns);
        SpillAll(idle);
        for (tSpillingUndoStack* stack : {&inRuns, &idle}) {
            ASSERT_EQ(stack->FileCount(), 1);
            EXPECT_TRUE(stack->RingEmpty());
            std::ifstream in(OpenFileOf(*stack->Slot(0)), std::ios::binary);
            const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_TRUE(all.substr(0, static_cast<std::size_t>(stack->Slot(0)->Size())) == expected) << blobs;
            if (blobs) continue;   // their images have no view to be read back through
            tUndoRecord back;
            for (long i = count - 1; i >= 0; --i) {
                ASSERT_EQ(stack->Pop(back), 1) << i;
                EXPECT_TRUE(form(back) == forms[static_cast<std::size_t>(i)]) << i;
            }
            EXPECT_EQ(stack->Pop(back), 0);
        }
    }
}

// The spill files have no name in the folder, so a process that ends without destroying its
// stacks (killed, or crashed) leaves none of them behind.
TEST_F(UndoSpillTest, AProcessKilledWithSpilledRecordsLeavesNoFileBehind)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        // Never destroyed: the process is killed holding it.
        auto* stack = new tSpillingUndoStack(*undo_, 0);
        PushAction(*stack, 0);
        const char spilled = stack->SpilledBytes() > kFileLimit && stack->RingEmpty() ? '1' : '0';
        if (::write(ready[1], &spilled, 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    pollfd wait{ready[0], POLLIN, 0};
    char spilled = 0;
    const bool told = ::poll(&wait, 1, 60000) == 1 && ::read(ready[0], &spilled, 1) == 1;
    ::close(ready[0]);
    // While the child lives it holds its spill file, with the records in it.
    const auto held = SpillFilesIn(folder_, std::to_string(child));
    std::int64_t heldBytes = 0;
    for (const std::string& f : held) heldBytes += FileBytes(f);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(told);
    EXPECT_EQ(spilled, '1');
    // The action passed the limit of one file: its end moved the stack on to a second one.
    EXPECT_EQ(held.size(), 2u);
    EXPECT_GT(heldBytes, kFileLimit);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(NamesIn(folder_), std::vector<std::string>{});
}

TEST_F(UndoSpillTest, AStackWhoseFileCannotBeMadeKeepsNothingAndSaysSo)
{
    ::setenv("TMPDIR", (folder_ + "/missing").c_str(), 1);
    tSpillingUndoStack stack(*undo_, 0);
    EXPECT_TRUE(stack.WriteFailed());
    EXPECT_EQ(stack.FileCount(), 1);
    EXPECT_FALSE(stack.Slot(0)->IsOpen());
    stack.Push(Row(1));
    EXPECT_TRUE(stack.overflow);
    EXPECT_TRUE(stack.RingEmpty());
    EXPECT_EQ(stack.IdleSpill(), 0);
    // With a folder to write to, Clear makes a file and the stack keeps records again.
    ::setenv("TMPDIR", folder_.c_str(), 1);
    stack.Clear();
    EXPECT_FALSE(stack.WriteFailed());
    stack.Push(Row(2));
    SpillAll(stack);
    EXPECT_GT(stack.Slot(0)->Size(), 0);
    EXPECT_EQ(PopAll(stack), std::vector<std::string>{"row 2"});
}

}  // namespace undospill_test

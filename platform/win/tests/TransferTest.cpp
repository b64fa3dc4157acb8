/*
 * Tests the ways data and code pass between programs: loaded libraries, global memory blocks, the
 * clipboard, drag and drop, and the wait cursor. Blocks made by Block go to the clipboard, which
 * owns them once SetClipboardData succeeds, and Bytes copies them out again. The clipboard, the
 * drag service and the wait cursor observer outlive a single test, so each test that changes one
 * puts it back or resets it.
 */
#include "platform/win/Clipboard.h"
#include "platform/win/DataObject.h"
#include "platform/win/Library.h"
#include "platform/win/Memory.h"
#include "platform/win/WaitCursor.h"
#include "platform/win/WinBase.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// Resets the clipboard on both sides of a test, so that neither its contents nor an open state
// left by a failed assertion reaches the next one.
struct ClipboardTest : ::testing::Test {
    void SetUp() override { win::resetClipboard(); }
    void TearDown() override { win::resetClipboard(); }
};

// Copies exactly the given bytes, zeros included, and adds no terminator. The caller owns the
// block until a successful SetClipboardData takes it over.
HGLOBAL Block(const std::string& bytes)
{
    HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(b), bytes.data(), bytes.size());
    GlobalUnlock(b);
    return b;
}

// Takes the length from GlobalSize, not from a terminator, so zero bytes inside the block survive.
// The block stays with its owner.
std::string Bytes(HGLOBAL b)
{
    const char* p = static_cast<const char*>(GlobalLock(b));
    std::string s(p, GlobalSize(b));
    GlobalUnlock(b);
    return s;
}

} // namespace

TEST(LibraryTest, LoadsFindsAndFreesALibraryAlsoByItsWindowsName)
{
    // The maths library, reached through a link named as the platform would name the library.
    Dl_info info{};
    // The cast picks the double overload of std::cos; dladdr then tells which library file holds
    // that function.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(static_cast<double (*)(double)>(&std::cos)), &info), 0);
    suite_testing::TempDir dir;
    std::filesystem::create_symlink(info.dli_fname, dir.file("libsurveymath.so"));

    // Only "libsurveymath.so" exists in the folder, so loading works only if "SurveyMath.DLL" is
    // turned into lower case with the "lib" prefix and the ".so" ending.
    HMODULE m = LoadLibrary((dir.path() + "/SurveyMath.DLL").c_str());
    ASSERT_NE(m, nullptr) << win::lastLoaderError();
    auto cosine = reinterpret_cast<double (*)(double)>(GetProcAddress(m, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(GetProcAddress(m, "NoSuchLoader"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    // A decorated stdcall name finds the undecorated entry; only the "_name@digits" form is undone.
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(m, "_cos@8")), reinterpret_cast<void*>(cosine));
    // The first five each break the form: no underscore, no digits, a letter after the digits, no
    // "@" part, no name. The last has the right form but names no entry.
    for (const char* name : {"cos@8", "_cos@", "_cos@8x", "_cos", "_@8", "_NoSuchLoader@20"})
        EXPECT_EQ(GetProcAddress(m, name), nullptr) << name;
    EXPECT_TRUE(FreeLibrary(m));

    EXPECT_EQ(LoadLibrary((dir.path() + "/Missing.dll").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_NE(std::string(win::lastLoaderError()), "");
    EXPECT_EQ(GetProcAddress(nullptr, "cos"), nullptr);
    EXPECT_FALSE(FreeLibrary(nullptr));
}

TEST(GlobalMemoryTest, BlocksCountLocksAndRefuseStaleHandles)
{
    // GHND asks for a movable block filled with zeros, which the check of p[7] relies on.
    HGLOBAL b = GlobalAlloc(GHND, 8);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(GlobalSize(b), 8u);
    auto* p = static_cast<unsigned char*>(GlobalLock(b));
    EXPECT_EQ(p[7], 0);
    EXPECT_NE(GlobalLock(b), nullptr);
    // Two locks are held. The first unlock leaves one and answers true; the second brings the
    // count to zero and answers false, which here is no failure.
    EXPECT_TRUE(GlobalUnlock(b));
    EXPECT_FALSE(GlobalUnlock(b));
    EXPECT_EQ(GlobalFree(b), nullptr);
    // Freed: every call refuses the handle.
    EXPECT_EQ(GlobalLock(b), nullptr);
    EXPECT_EQ(GlobalSize(b), 0u);
    // GlobalFree answers null on success and the handle itself on failure.
    EXPECT_EQ(GlobalFree(b), b);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(ClipboardTest, TextAndRegisteredFormatsRoundTrip)
{
    const UINT fmt = RegisterClipboardFormat("Survey Points V1");
    EXPECT_GE(fmt, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("survey points v1"), fmt);

    const DWORD seq = GetClipboardSequenceNumber();
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    // The length is given because the bytes contain zeros: 4 and 3 make 7. The literal is split
    // because "\x00abc" would be read as one long hexadecimal escape.
    HGLOBAL first = Block(std::string("\x03\x00\x00\x00" "abc", 7));
    EXPECT_EQ(SetClipboardData(fmt, first), first);
    HGLOBAL textBlock = SetClipboardData(CF_TEXT, Block(std::string("P1\0", 3)));
    EXPECT_EQ(GetClipboardData(CF_TEXT), textBlock);
    // Setting a format again replaces its block.
    HGLOBAL second = Block(std::string("\x01\x00\x00\x00" "z", 5));
    // The replaced block is freed by the clipboard, so first must not be used after this call.
    EXPECT_EQ(SetClipboardData(fmt, second), second);
    EXPECT_FALSE(win::isGlobalBlock(first));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_GT(GetClipboardSequenceNumber(), seq);

    EXPECT_TRUE(IsClipboardFormatAvailable(fmt));
    // Enumeration starts with 0, continues from the previous format and ends with 0. Replacing the
    // block of fmt has kept its place ahead of CF_TEXT.
    EXPECT_EQ(EnumClipboardFormats(0), fmt);
    EXPECT_EQ(EnumClipboardFormats(fmt), CF_TEXT);
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), 0u);

    EXPECT_EQ(GetClipboardData(fmt), nullptr) << "not open";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(Bytes(GetClipboardData(fmt)), std::string("\x01\x00\x00\x00" "z", 5));
    CloseClipboard();
    std::string text;
    ASSERT_TRUE(win::getClipboardText(text));
    // The block held three bytes; the terminator is not part of the text.
    EXPECT_EQ(text, "P1");
    ASSERT_TRUE(win::setClipboardText("station 12"));
    ASSERT_TRUE(win::getClipboardText(text));
    EXPECT_EQ(text, "station 12");
    EXPECT_FALSE(IsClipboardFormatAvailable(fmt)) << "setting text emptied the clipboard";
}

TEST_F(ClipboardTest, OneThreadAtATimeAndNothingWithoutOpening)
{
    HGLOBAL b = Block("x");
    // A refused block still belongs to the caller, so b is freed at the end of the test.
    EXPECT_EQ(SetClipboardData(CF_TEXT, b), nullptr);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr) << "rendering on request is not offered";
    bool otherOpened = true;
    // The thread is joined at once, so the plain bool is written before it is read.
    std::thread([&] { otherOpened = OpenClipboard(nullptr) != FALSE; }).join();
    EXPECT_FALSE(otherOpened);
    CloseClipboard();
    // Opening belongs to a thread, so the clipboard is closed on the same thread that opened it.
    std::thread([&] {
        otherOpened = OpenClipboard(nullptr) != FALSE;
        CloseClipboard();
    }).join();
    EXPECT_TRUE(otherOpened);
    GlobalFree(b);
}

TEST_F(ClipboardTest, DataObjectsRenderOnceAndFailWithoutTouchingTheClipboard)
{
    win::DataObject d;
    int renders = 0;
    d.SetData(CF_TEXT, std::string("pt", 3));
    d.DelayRender(CF_DIB);
    // The format number goes into the bytes: CF_DIB is 8, which gives "dib8". The result is kept,
    // so the second GetData does not raise renders to 2.
    d.SetRenderer([&](UINT format, std::string& bytes) {
        ++renders;
        bytes = "dib" + std::to_string(format);
        return true;
    });
    EXPECT_TRUE(d.IsDataAvailable(CF_DIB));
    EXPECT_EQ(d.GetData(CF_DIB), std::optional<std::string>("dib8"));
    EXPECT_EQ(d.GetData(CF_DIB), std::optional<std::string>("dib8"));
    EXPECT_EQ(renders, 1);
    // CF_BITMAP was neither set nor promised, so there is no data for it.
    EXPECT_EQ(d.GetData(CF_BITMAP), std::nullopt);
    ASSERT_TRUE(d.SetClipboard());
    auto back = win::DataObject::FromClipboard();
    ASSERT_TRUE(back);
    // The promised CF_DIB arrives as real data: SetClipboard puts rendered bytes there, and the
    // object read back has no renderer.
    EXPECT_EQ(back->Formats(), (std::vector<UINT>{CF_TEXT, CF_DIB}));
    EXPECT_EQ(back->GetData(CF_DIB), std::optional<std::string>("dib8"));

    // A format that cannot be rendered: the clipboard keeps what it had.
    win::DataObject bad;
    bad.SetData(CF_TEXT, "new");
    bad.DelayRender(CF_DIB);
    bad.SetRenderer([](UINT, std::string&) { return false; });
    EXPECT_FALSE(bad.SetClipboard());
    std::string text;
    ASSERT_TRUE(win::getClipboardText(text));
    EXPECT_EQ(text, "pt");
}

TEST(DragDropTest, DropTargetsTakeOrRefuseAndDragsWithoutServiceDropNothing)
{
    // Records every call as text, so that one comparison checks both the order and the arguments.
    // It accepts a copy whenever text is offered.
    struct Target : win::DropTarget {
        DWORD accept = DROPEFFECT_COPY;
        std::vector<std::string> calls;
        DWORD DragEnter(HWND, win::DataObject& data, DWORD keys, POINT p) override
        {
            calls.push_back("enter " + std::to_string(p.x) + "," + std::to_string(p.y) + (keys & MK_RBUTTON ? " right" : ""));
            return data.IsDataAvailable(CF_TEXT) ? accept : DROPEFFECT_NONE;
        }
        DWORD DragOver(HWND, DWORD, POINT) override
        {
            calls.push_back("over");
            return accept;
        }
        void DragLeave(HWND) override { calls.push_back("leave"); }
        bool Drop(HWND, win::DataObject& data, DWORD effect, POINT) override
        {
            calls.push_back("drop " + std::to_string(effect) + " " + data.GetData(CF_TEXT).value_or("?"));
            return true;
        }
    } target;
    win::FunctionHandler handler([](HWND, UINT, WPARAM, LPARAM) { return LRESULT{0}; });
    HWND w = win::createWindow(&handler);
    ASSERT_TRUE(win::registerDropTarget(w, &target));
    EXPECT_FALSE(win::registerDropTarget(w, &target));

    win::DataObject data;
    data.SetData(CF_TEXT, "P7");
    // Copy is 1 and move is 2, so 3 is allowed and the target's 1 lies within it; the drop is
    // recorded as "drop 1 P7".
    EXPECT_EQ(win::deliverDrop(w, data, {5, 6}, MK_RBUTTON, DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_COPY);
    // A move-only drag: the target's copy is not allowed, so it leaves.
    EXPECT_EQ(win::deliverDrop(w, data, {1, 1}, 0, DROPEFFECT_MOVE), DROPEFFECT_NONE);
    // The second drag has no "over": the effect answered on entering is already outside the
    // allowed ones, so the target is left at once.
    const std::vector<std::string> expected = {"enter 5,6 right", "over", "drop 1 P7", "enter 1,1", "leave"};
    EXPECT_EQ(target.calls, expected);

    EXPECT_EQ(win::doDragDrop(data, DROPEFFECT_COPY), DROPEFFECT_NONE);
    struct Service : win::DragService {
        HWND to;
        // Stands in for a user's drag by dropping on the window straight away, so doDragDrop
        // answers whatever deliverDrop does.
        DWORD DoDragDrop(win::DataObject& d, DWORD allowed) override { return win::deliverDrop(to, d, {0, 0}, 0, allowed); }
    } service;
    service.to = w;
    win::DragService* old = win::setDragService(&service);
    EXPECT_EQ(win::doDragDrop(data, DROPEFFECT_COPY), DROPEFFECT_COPY);
    // The service and the target are locals, so both are unregistered before the test ends.
    win::setDragService(old);
    win::revokeDropTarget(w);
    EXPECT_EQ(win::findDropTarget(w), nullptr);
    DestroyWindow(w);
}

TEST(WaitCursorTest, CountsRequestsAndTellsTheFrontEndOnChanges)
{
    std::vector<bool> seen;
    auto old = win::setWaitCursorObserver([&](bool shown) { seen.push_back(shown); });
    {
        // The scope counts 1 and reports true, and begin makes it 2 without a report. End goes
        // back to 1 silently, restore reports true again, and leaving the scope reaches 0 and
        // reports false.
        win::WaitCursorScope outer;
        win::beginWaitCursor();
        EXPECT_EQ(win::waitCursorCount(), 2);
        win::endWaitCursor();
        win::restoreWaitCursor();
    }
    win::endWaitCursor(); // one too many: ignored
    win::restoreWaitCursor(); // nothing to restore
    EXPECT_EQ(win::waitCursorCount(), 0);
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
    // The observer refers to the local seen and must not outlive it.
    win::setWaitCursorObserver(old);
}

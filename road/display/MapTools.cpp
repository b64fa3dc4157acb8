/*
 * Keeps the current map tool, the status text and the table of map cursors in one process-wide
 * state, and deletes files by force. InitMapTools fills the cursor table from a text file parsed
 * by ReadMapCursorFile, and RegisteredMapCursor looks cursors up afterwards. SetMapTool switches
 * the tool and tells the display hooks about it. The deletion functions do not touch that state.
 */
#include "road/display/MapTools.h"

#include "platform/mfc/ResourceStrings.h"
#include "road/display/DisplaySeams.h"
#include "road/shell/units/LangText.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct TMapToolState {
    int mode = mtSelect;
    std::string status;
    std::map<int, TMapCursor> cursors;
};

TMapToolState& ToolState()
{
    static TMapToolState state;
    return state;
}

} // namespace

int MapToolMode() { return ToolState().mode; }

void SetMapTool(int mode)
{
    if (mode == ToolState().mode)
        return;
    TDisplaySeams& seams = DisplaySeams();
    // The hook runs while the old mode is still stored, so a call of MapToolMode from it gives the
    // tool being left. The mode is stored only afterwards, to take in what the hook made of it.
    if (seams.MapToolChanging)
        seams.MapToolChanging(mode);
    ToolState().mode = mode;
    if (seams.MapToolChanged)
        seams.MapToolChanged();
    if (seams.RefreshToolBar)
        seams.RefreshToolBar();
}

// Goes back to selecting without calling the hooks, so the tool bar is not told.
void ResetMapTool() { ToolState().mode = mtSelect; }

const std::string& MapToolStatusText() { return ToolState().status; }

const std::vector<int>& MapCursorNumbers()
{
    static const std::vector<int> numbers = {1001, 1002, 1003, 1004, 1006, 1007, 1008, 1013, 1014, 1009, 1010,
                                             1012, 1011, 1016, 1017, 1018, 1019, 1020, 1021, 1005, 1100};
    return numbers;
}

// All or nothing: the list is emptied at the start and again on failure, so a malformed block also
// discards the good cursors before it.
bool ReadMapCursorFile(const std::string& path, std::vector<TMapCursor>& cursors, std::string* error)
{
    cursors.clear();
    std::ifstream in(path, std::ios::binary);
    const auto fail = [&](const std::string& why) {
        if (error)
            *error = path + ": " + why;
        cursors.clear();
        return false;
    };
    if (!in)
        return fail("cannot be opened");
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank lines and remarks are skipped only between blocks. Inside a block '#' is a black
        // pixel, and a blank line is an error.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream head(line);
        std::string word, rest;
        TMapCursor c;
        // The last test looks for a fifth word: "cursor 1001 5 7" is accepted with hot spot (5,
        // 7), while "cursor 1001 5 7 x" is rejected.
        if (!(head >> word >> c.number >> c.hotX >> c.hotY) || word != "cursor" || (head >> rest))
            return fail("line " + std::to_string(lineNo) + " is not a cursor heading");
        if (c.hotX < 0 || c.hotX > 31 || c.hotY < 0 || c.hotY > 31)
            return fail("line " + std::to_string(lineNo) + ": the hot spot lies outside the cursor");
        while (static_cast<int>(c.rows.size()) < 32) {
            if (!std::getline(in, line))
                return fail("cursor " + std::to_string(c.number) + " is cut short");
            ++lineNo;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.size() != 32 || line.find_first_not_of(".#o") != std::string::npos)
                return fail("line " + std::to_string(lineNo) + " is not a row of 32 cursor pixels");
            c.rows.push_back(line);
        }
        if (!std::getline(in, line))
            return fail("cursor " + std::to_string(c.number) + " has no end");
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line != "end")
            return fail("line " + std::to_string(lineNo) + " should end the cursor");
        cursors.push_back(std::move(c));
    }
    return true;
}

void InitMapTools()
{
    TMapToolState& s = ToolState();
    s.cursors.clear();
    std::vector<TMapCursor> loaded;
    const std::string path = tResourceModules::Folder() + "/vesqor/MapCursors.txt";
    // The result is not needed: a failed read leaves the list empty, and the loop below then
    // registers empty cursors.
    ReadMapCursorFile(path, loaded);
    for (int number : MapCursorNumbers()) {
        TMapCursor c;
        c.number = number;
        // The search runs to the end, so of several blocks with the same number the last one
        // counts. Blocks whose number is not in MapCursorNumbers are ignored.
        for (const TMapCursor& l : loaded)
            if (l.number == number)
                c = l;
        s.cursors[number] = c;
    }
    s.status = LoadLangString(20564);
}

void DoneMapTools() { ToolState().status.clear(); }

// The pointer leads into the table itself and holds until the next InitMapTools clears it.
const TMapCursor* RegisteredMapCursor(int number)
{
    const auto& cursors = ToolState().cursors;
    const auto it = cursors.find(number);
    return it == cursors.end() ? nullptr : &it->second;
}

bool DeleteFileForce(const std::string& path)
{
    std::error_code ec;
    // The status of the link itself is taken, so a link to a folder does not count as a folder
    // here and can be removed.
    const fs::file_status status = fs::symlink_status(path, ec);
    if (path.empty() || fs::is_directory(status))
        return false;
    // Archive only: the owner may write it again. A symbolic link is removed as it is: its
    // target, which may lie anywhere, is left alone.
    if (fs::is_regular_file(status))
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    // A failed change of permissions does not decide the outcome; the removal does. A file that
    // does not exist gives false.
    ec.clear();
    return fs::remove(path, ec) && !ec;
}

bool DeleteFilesInFolder(const std::string& folder)
{
    if (folder.empty())
        return false;
    std::error_code ec;
    // Links and ".." are resolved first, so that another spelling of the root or home folder is
    // still recognised by the comparisons below.
    const fs::path dir = fs::weakly_canonical(fs::path(folder), ec);
    if (ec || dir.empty() || dir == dir.root_path())
        return false;
    if (const char* home = std::getenv("HOME"); home && *home) {
        const fs::path h = fs::weakly_canonical(fs::path(home), ec);
        if (!ec && h == dir)
            return false;
    }
    fs::directory_iterator it(dir, ec);
    // True means that the folder was not refused, not that files were deleted: a folder that
    // cannot be opened, or a walk that ends early, also gives true.
    if (ec)
        return true;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        std::error_code e2;
        // This test follows links, so a link to a folder is left in place.
        if (it->is_directory(e2))
            continue;
        if (!DeleteFileForce(it->path().string()))
            break;
    }
    return true;
}

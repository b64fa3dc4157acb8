/*
 * Keeps landmarks in memory and moves them to and from a text file. Load converts the bytes to
 * UTF-8, and ParseLine decides whether a line becomes a landmark or is kept as raw text; Save
 * builds the lines again with LineOf and converts them back. Add and Remove change just the list
 * in memory until Save is called.
 */
#include "gridtool/view/Landmarks.h"

#include "gridtool/app/AngleText.h"

#include "platform/win/CodePage.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace drummel {

namespace {

std::string landmarkTrim(const std::string& s)
{
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

} // namespace

CLandmarkList::CLandmarkList(const std::string& dataFolder)
{
    path_ = dataFolder;
    // An empty folder gets no slash, as that would turn the relative name into one in the root
    // directory.
    if (!path_.empty() && path_.back() != '/')
        path_ += '/';
    path_ += "LandMarks";
}

bool CLandmarkList::NameAllowed(const std::string& name)
{
    // A comma would shift the fields and a line end would split the record at the next Load;
    // ParseLine refuses an empty name too.
    return !name.empty() && name.size() <= kLandmarkNameLimit && name.find_first_of(",\r\n") == std::string::npos;
}

std::string CLandmarkList::LineOf(const Landmark& m)
{
    return m.name + ", " + AngleText(m.latitude, 5, kLatitudeText) + ", " + AngleText(m.longitude, 5, kLongitudeText);
}

bool CLandmarkList::ParseLine(const std::string& line, Landmark& m)
{
    // name, latitude, longitude: each field up to 80 characters, the last one to the end of the line.
    const std::size_t first = line.find(',');
    if (first == std::string::npos)
        return false;
    // Everything after the second comma belongs to the longitude, so a further comma ends up in
    // the text given to ParseAngle.
    const std::size_t second = line.find(',', first + 1);
    if (second == std::string::npos)
        return false;
    const std::string name = line.substr(0, first);
    const std::string lat = landmarkTrim(line.substr(first + 1, second - first - 1));
    const std::string lon = landmarkTrim(line.substr(second + 1));
    if (name.empty() || name.size() > 80 || lat.size() > 80 || lon.size() > 80)
        return false;
    // Parsing into a local leaves the caller's landmark untouched when either angle fails.
    Landmark parsed;
    parsed.name = name;  // the file holds up to 80 characters, one more than the dialog takes
    if (!ParseAngle(lat, parsed.latitude, kAngleLatitude) || !ParseAngle(lon, parsed.longitude, kAngleLongitude))
        return false;
    m = parsed;
    return true;
}

bool CLandmarkList::Load()
{
    marks_.clear();
    kept_.clear();
    badLines_.clear();
    std::ifstream in(path_, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    std::istringstream text(win::AnsiFileToUtf8(all.str()));
    std::string line;
    int number = 0;
    while (std::getline(text, line)) {
        // Blank lines count as well, so the numbers in badLines_ match the lines of the file as
        // loaded. Blank lines are not kept and disappear at the next Save.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (landmarkTrim(line).empty())
            continue;
        Landmark m;
        if (ParseLine(line, m)) {
            marks_.push_back(m);
        } else {
            kept_.push_back(line);
            badLines_.push_back(number);
        }
    }
    return true;
}

bool CLandmarkList::Save() const
{
    std::string text;
    for (const Landmark& m : marks_)
        text += LineOf(m) + "\r\n";
    for (const std::string& line : kept_)
        text += line + "\r\n";
    const std::string bytes = win::Utf8ToAnsiFile(text);
    // The temporary file lies in the same folder, so the rename stays within one file system and
    // replaces the old file in one step. The process id keeps two running programs from writing
    // the same temporary file.
    const std::string temp = path_ + ".tmp" + std::to_string(::getpid());
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that it runs even after a short write; buffered data may also fail
    // only at this point.
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path_.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool CLandmarkList::Add(const Landmark& landmark)
{
    if (!NameAllowed(landmark.name))
        return false;
    marks_.push_back(landmark);
    return true;
}

void CLandmarkList::Remove(std::size_t index)
{
    // An index past the end is ignored. Landmarks after the removed one move down by one.
    if (index < marks_.size())
        marks_.erase(marks_.begin() + static_cast<std::ptrdiff_t>(index));
}

} // namespace drummel

#pragma once
// Landmarks: named points on the world map, kept in the text file "LandMarks" of the data folder, one
// a line: the name, the latitude text and the longitude text, separated by a comma and a blank. The
// file is a Windows text file in the ANSI code page (the degree sign is byte 0xB0); lines ending in
// LF or CR LF are read.
//
// Lines that cannot be read as a landmark are kept as they stand and written back after the
// landmarks, so that a save never loses them; names holding a comma cannot be stored and are refused.
#include <string>
#include <vector>

namespace drummel {

struct Landmark {
    std::string name;  // no comma; at most 80 characters from the file, 79 from the dialog
    double latitude = 0, longitude = 0;  // radians, positive north and east
    // Set by the view's projection pass.
    double x = 0, y = 0;
    bool visible = false;
};

inline constexpr std::size_t kLandmarkNameLimit = 79;

class CLandmarkList {
public:
    // The file "LandMarks" in a folder (with or without its trailing separator; empty: the current
    // folder).
    explicit CLandmarkList(const std::string& dataFolder);

    // Replaces the list with the file's contents. False for a file that cannot be opened (an empty
    // list). Lines that are no landmark are kept aside; BadLines tells their numbers.
    bool Load();
    // Writes the list, then the kept lines, beside the file and renames it into place.
    bool Save() const;
    // Appends a copy; false, the list unchanged, for an empty name, a name with a comma or a line end,
    // or one longer than the limit.
    bool Add(const Landmark& landmark);
    void Remove(std::size_t index);
    void RemoveAll() { marks_.clear(); }

    std::size_t Count() const { return marks_.size(); }
    const Landmark& operator[](std::size_t i) const { return marks_[i]; }
    Landmark& operator[](std::size_t i) { return marks_[i]; }
    const std::vector<int>& BadLines() const { return badLines_; }
    const std::string& Path() const { return path_; }

    // A landmark's line as the file holds it (UTF-8; the file's bytes are its ANSI form).
    static std::string LineOf(const Landmark& landmark);
    // Reads one line; false when it is not a landmark.
    static bool ParseLine(const std::string& line, Landmark& landmark);
    static bool NameAllowed(const std::string& name);

private:
    std::string path_;
    std::vector<Landmark> marks_;
    std::vector<std::string> kept_;
    std::vector<int> badLines_;
};

} // namespace drummel

#pragma once
// The group source of a DXF drawing: groups (code and value) read from a text file or from a
// binary file with 1- or 2-byte codes, one pushed-back group, and the search for sections and
// tables. The whole file is held in memory, so a load's passes only rewind.
#include <cstdint>
#include <string>

namespace vdxf {

enum class TGroupValue { None, String, Real, Integer };

struct TDXFGroup {
    std::uint16_t Code = 0;
    TGroupValue Kind = TGroupValue::None;
    std::string Str;
    double Real = 0;
    std::int32_t Int = 0;
};

// What the code of a text file's group says its value is.
TGroupValue TextValueKind(int code);

class TDXFGroupSource {
public:
    // The bytes of a file; binary when they start with the binary sentinel.
    void Assign(std::string bytes);
    // Rewinds to the first group and clears the push-back, the counter and the entities flag.
    void Rewind();
    bool Binary() const { return binary_; }
    bool TwoByteCodes() const { return twoByte_; }

    // False at the end of the bytes or on a malformed group (lastError then says why, for
    // binary files the unknown code message).
    bool ReadGroup(TDXFGroup& group);
    void PushBackGroup(const TDXFGroup& group);
    // Lines read (text) or groups read (binary) since the rewind.
    long Counter() const { return counter_; }
    const std::string& LastError() const { return lastError_; }
    void ClearError() { lastError_.clear(); }
    std::size_t Position() const { return pos_; }

    // Looks at code-0 groups of value kind, "SECTION" or "ENDSEC"; the name group after such a
    // group (other than ENDSEC) ends the search: stop gives false (and sets the entities flag
    // when stop is "ENTITIES"), wanted gives true. The end of the groups gives false.
    bool FindSection(const std::string& kind, const std::string& wanted, const std::string& stop);
    bool EntitiesReached() const { return entitiesReached_; }
    void SetEntitiesReached(bool on) { entitiesReached_ = on; }

private:
    bool ReadLine(std::string& line);
    bool ReadTextGroup(TDXFGroup& group);
    bool ReadBinaryGroup(TDXFGroup& group);
    bool Take(void* out, std::size_t n);

    std::string bytes_;
    std::size_t pos_ = 0;
    std::size_t start_ = 0;
    bool binary_ = false;
    bool twoByte_ = false;
    bool pushed_ = false;
    TDXFGroup pushedGroup_;
    long counter_ = 0;
    bool entitiesReached_ = false;
    std::string lastError_;
};

// The 22 bytes that open a binary DXF file.
const std::string& BinarySentinel();

} // namespace vdxf

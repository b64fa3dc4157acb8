#pragma once
// The warning classes of feature code processing: one set of bits for the whole process, set by
// reading a library and consulted by the processing of a selection.
#include <string>

class tFCWarnings {
public:
    enum : unsigned {
        kUnprocessedEntity = 1,
        kPointStyle = 2,
        kLineStyle = 4,
        kTextStyle = 8,
        kPointAttrib = 16,
        kLineAttrib = 32,
        kTextAttrib = 64,
        kAtStart = 63,
    };
    static tFCWarnings& Global();
    void Reset() { bits_ = kAtStart; }
    unsigned Bits() const { return bits_; }
    // Whether every one of the bits is on.
    bool Enabled(unsigned bits) const { return (bits_ & bits) == bits; }
    // Sets the bits when on, flips them otherwise.
    void Set(unsigned bits, bool on) { bits_ = on ? (bits_ | bits) : (bits_ ^ bits); }
    // The bits of a lower-case class word ("all" is 63); 0 for an unknown word.
    static unsigned WordBits(const std::string& word);

private:
    unsigned bits_ = kAtStart;
};

inline bool FCWarningEnabled(unsigned bits) { return tFCWarnings::Global().Enabled(bits); }
inline void SetFCWarning(unsigned bits, bool on) { tFCWarnings::Global().Set(bits, on); }

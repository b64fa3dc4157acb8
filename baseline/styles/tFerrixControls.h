/*
 * Gives typed access to the engine's control block through a byte-array template and one derived
 * class per slice. A slice is copied out of a block by the constructor, read and changed through
 * accessors that go through Field and SetField at fixed offsets, and put back by ToBlock. Nothing
 * is shared between a group and the block it came from, so a change reaches the engine's block
 * only when ToBlock is called. The static_asserts at the end tie the offsets and sizes to
 * auto_control_t, so a shifted layout stops the build instead of moving values into wrong fields.
 */
#pragma once
// The twelve control groups of a processing style. The engine takes its controls as one 512-byte
// block (auto_control_t, the engine's header); each group holds, byte for byte, one slice of that
// block: same field order, widths and padding, little-endian. A group is a plain value (copied by
// bytes, no virtual operations); its default constructor zeroes every byte. Getters widen a field
// to the API type and setters narrow the argument to the field's width; nothing is range-checked
// here (the style editor and the engine check ranges).
//
// Read and Write store a group under a style's settings section (tFerrixStyleStorage.h).
#include "baseline-engine/crauto/blpcntl.h"
#include "engine/base/tString.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// One slice of the engine's control block, at a block offset and of a size.
template <std::size_t Offset, std::size_t Size>
class tFerrixControlSlice {
public:
    // Offset and size are public constants so that the static_asserts below can compare them with
    // the engine's struct at compile time.
    static constexpr std::size_t kOffset = Offset;
    static constexpr std::size_t kSize = Size;
    using Bytes = std::array<std::uint8_t, Size>;

    tFerrixControlSlice() { bytes_.fill(0); }
    // Explicit, so a bare byte array or a whole block never turns into a group by accident in a
    // call; the sizes of the two arrays must match exactly.
    explicit tFerrixControlSlice(const Bytes& bytes) : bytes_(bytes) {}
    // The slice of a whole block.
    explicit tFerrixControlSlice(const auto_control_t& block)
    {
        // Copies Size raw bytes starting Offset bytes into the block. Padding comes along too, so
        // a slice that is read and written back unchanged leaves the block bit for bit as it was.
        std::memcpy(bytes_.data(), reinterpret_cast<const std::uint8_t*>(&block) + Offset, Size);
    }

    // The slice's bytes as the engine lays them out.
    Bytes Control() const { return bytes_; }
    // Puts the slice into its place in a block.
    void ToBlock(auto_control_t& block) const
    {
        // Overwrites only this slice's range. Bytes 114 to 115 and 174 to 239 lie in none of the
        // groups, so a block rebuilt from all groups must get those from elsewhere, for instance
        // by starting from the original block.
        std::memcpy(reinterpret_cast<std::uint8_t*>(&block) + Offset, bytes_.data(), Size);
    }
    // Points into the group itself: the pointer is good for kSize bytes and only while the group
    // lives.
    const std::uint8_t* Data() const { return bytes_.data(); }
    // Compares bytes, not field values. Padding counts, 0.0 and -0.0 differ, and two NaNs with the
    // same bits are equal.
    bool operator==(const tFerrixControlSlice& other) const { return bytes_ == other.bytes_; }

    // Little-endian fields at an offset inside the slice.
    template <class T>
    T Field(std::size_t at) const
    {
        using U = std::conditional_t<sizeof(T) == 1, std::uint8_t,
                  std::conditional_t<sizeof(T) == 2, std::uint16_t,
                  std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
        // The value is put together by shifts, so the result does not depend on the host's byte
        // order: bytes 2C 01 give 0x012C, which is 300. The inner cast widens the byte before the
        // shift, as the eighth byte of a double moves up by 56 bits and would not fit an int. The
        // offset is not checked; at + sizeof(T) must not exceed Size.
        U u = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) u |= static_cast<U>(static_cast<U>(bytes_[at + i]) << (8 * i));
        // Reinterprets the bits without a numeric conversion, which is what makes float, double
        // and signed fields work. It compiles only when T and U have equal size, so T must be 1,
        // 2, 4 or 8 bytes wide.
        return std::bit_cast<T>(u);
    }
    // The template argument decides how many bytes are written, so callers name it. Left to
    // deduction, an unsigned argument would write four bytes and run over the neighbours of a
    // one-byte or two-byte field.
    template <class T>
    void SetField(std::size_t at, T value)
    {
        using U = std::conditional_t<sizeof(T) == 1, std::uint8_t,
                  std::conditional_t<sizeof(T) == 2, std::uint16_t,
                  std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
        const U u = std::bit_cast<U>(value);
        // Mirror of the loop in Field: lowest byte first, the cast keeping the low eight bits of
        // the shifted value. 300 as a 16-bit field becomes 2C, then 01.
        for (std::size_t i = 0; i < sizeof(T); ++i) bytes_[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
    }

protected:
    // Protected rather than private because tFerrixIonoCtrl copies its two entries straight from
    // and to these bytes.
    Bytes bytes_;
};

// Block bytes 0 to 63. The accessors cover single fields between bytes 32 and 55; the first 32
// bytes, the last 8 and a few between have none and travel only with the slice as a whole, so
// start from an existing group when one field is to change.
class tFerrixGeneralCtrl : public tFerrixControlSlice<0, 64> {
public:
    using tFerrixControlSlice::tFerrixControlSlice;
    unsigned ElevationMask() const { return Field<std::uint8_t>(32); }
    void SetElevationMask(unsigned v) { SetField<std::uint8_t>(32, static_cast<std::uint8_t>(v)); }
    unsigned Iterations() const { return Field<std::uint8_t>(33); }
    void SetIterations(unsigned v) { SetField<std::uint8_t>(33, static_cast<std::uint8_t>(v)); }
    unsigned MaxFixableCycleSlip() const { return Field<std::uint16_t>(34); }
    void SetMaxFixableCycleSlip(unsigned v) { SetField<std::uint16_t>(34, static_cast<std::uint16_t>(v)); }
    unsigned Ephemeris() const { return Field<std::uint8_t>(36); }
    void SetEphemeris(unsigned v) { SetField<std::uint8_t>(36, static_cast<std::uint8_t>(v)); }
    bool ResidualOutputEnable() const { return Field<std::uint8_t>(38) != 0; }
    // On is written as 15, not as 1 like the other switches. The getter takes any nonzero byte as
    // on, so a byte of 1 reads as true, yet setting true again turns it into 15 and makes the
    // group compare unequal.
    void SetResidualOutputEnable(bool on) { SetField<std::uint8_t>(38, on ? 15 : 0); }
    bool AntPhaseCorrEnable() const { return Field<std::uint8_t>(42) != 0; }
    void SetAntPhaseCorrEnable(bool on) { SetField<std::uint8_t>(42, on ? 1 : 0); }
    unsigned long SearchTimeLimit() const { return Field<std::uint32_t>(44); }
    void SetSearchTimeLimit(unsigned long v) { SetField<std::uint32_t>(44, static_cast<std::uint32_t>(v)); }
    double SyncTolerance() const { return Field<double>(48); }
    void SetSyncTolerance(double v) { SetField<double>(48, v); }
    // The antenna catalogue's current model (process-wide, not part of the bytes): empty when the
    // catalogue reports failure.
    static tString AntennaModel();
    // Being static, this reaches past the group it is called through: copying, comparing or
    // restoring a group neither carries the model nor undoes the change.
    static void SetAntennaModel(const tString& name);

    int Read(const tString& section);
    int Write(const tString& section) const;
};

// Block bytes 64 to 79. Offsets in the accessors count from the start of the slice, so offset 4
// here is byte 68 of the block. Bytes 1 to 3, 8, 9, 14 and 15 have no accessor but are kept in
// copies.
class tFerrixStaticCtrl : public tFerrixControlSlice<64, 16> {
public:
    using tFerrixControlSlice::tFerrixControlSlice;
    unsigned Network() const { return Field<std::uint8_t>(0); }
    void SetNetwork(unsigned v) { SetField<std::uint8_t>(0, static_cast<std::uint8_t>(v)); }
    unsigned long MinOccupationTime() const { return Field<std::uint32_t>(4); }
    void SetMinOccupationTime(unsigned long v) { SetField<std::uint32_t>(4, static_cast<std::uint32_t>(v)); }
    unsigned PreciseFixedBLCutoff() const { return Field<std::uint16_t>(10); }
    void SetPreciseFixedBLCutoff(unsigned v) { SetField<std::uint16_t>(10, static_cast<std::uint16_t>(v)); }
    unsigned BroadcastFixedBLCutoff() const { return Field<std::uint16_t>(12); }
    void SetBroadcastFixedBLCutoff(unsigned v) { SetField<std::uint16_t>(12, static_cast<std::uint16_t>(v)); }

    int Read(const tString& section);
    int Write(const tString& section) const;
};

// Block bytes 80 to 95, directly after the static group; one of the asserts below keeps the two
// adjacent.
class tFerrixKinematicCtrl : public tFerrixControlSlice<80, 16> {
public:
    using tFerrixControlSlice::tFerrixControlSlice;
    unsigned Processing() const { return Field<std::uint8_t>(0); }
    void SetProcessing(unsigned v) { SetField<std::uint8_t>(0, static_cast<std::uint8_t>(v)); }
    bool ForceKinematicProcessing() const { return Field<std::uint8_t>(1) != 0; }
    void SetForceKinematicProcessing(bool on) { SetField<std::uint8_t>(1, on ? 1 : 0); }
    unsigned MinRefObservationTime() const { return Field<std::uint16_t>(2); }
    void SetMinRefObservationTime(unsigned v) { SetField<std::uint16_t>(2, static_cast<std::uint16_t>(v)); }
    unsigned MinOTFProcessTime() const { return Field<std::uint16_t>(4); }
    void SetMinOTFProcessTime(unsigned v) { SetField<std::uint16_t>(4, static_cast<std::uint16_t>(v)); }
    unsigned PDOPCutoff() const { return Field<std::uint8_t>(6); }
    void SetPDOPCutoff(unsigned v) { SetField<std::uint8_t>(6, static_cast<std::uint8_t>(v)); }
    // Stored as a float and widened on reading, so a value need not come back as it was set: 3.3
    // returns as about 3.29999995. To find out whether a new value differs, store it in a copy
    // first and compare the two getters, as the style editor does.
    double FixedBLRejectionRatio() const { return Field<float>(8); }
    void SetFixedBLRejectionRatio(double v) { SetField<float>(8, static_cast<float>(v)); }
    unsigned MinStaticInitTime() const { return Field<std::uint16_t>(12); }
    void SetMinStaticInitTime(unsigned v) { SetField<std::uint16_t>(12, static_cast<std::uint16_t>(v)); }
    unsigned CKPositionOutput() const { return Field<std::uint8_t>(14); }
    void SetCKPositionOutput(unsigned v) { SetField<std::uint8_t>(14, static_cast<std::uint8_t>(v)); }

    int Read(const tString& section);
    int Write(const tString& section) const;
};

// Nine (available, enabled) byte pairs, one per observable, carried as the engine gave them; not
// stored.
class tFerrixObsCtrl : public tFerrixControlSlice<96, 18> {
public:
    using tFerrixControlSlice::tFerrixControlSlice;
    // Reports 1 without looking at the section, so the bytes stay as they were before the call.
    int Read(const tString&) { return 1; }
    int Write(const tString&) const { return 1; }
};

// Getter and setter share one name here and differ only by the argument. The slice repeats a
// 12-byte pattern: a test code in the first byte, then floats at 4 and 8 within the pattern. The
// third one, starting at 24, has an accessor only for the float at 28.
class tFerrixQualityCtrl : public tFerrixControlSlice<116, 36> {
public:
    using tFerrixControlSlice::tFerrixControlSlice;
    int ObsEditTest() const { return Field<std::uint8_t>(0); }
    void ObsEditTest(int v) { SetField<std::uint8_t>(0, static_cast<std::uint8_t>(v)); }
    double ObsEditMultiplier() const { return Field<float>(4); }
    void ObsEditMultiplier(double v) { SetField<float>(4, static_cast<float>(v)); }
    double ObsEditConfidenceLevel() const { return Field<float>(8); }
    void ObsEditConfidenceLevel(double v) { SetField<float>(8, static_cast<float>(v)); }
    int RatioTest() const { return Field<std::uint8_t>(12); }
    void RatioTest(int v) { SetField<std::uint8_t>(12, static_cast<std::uint8_t>(v)); }
    double RatioCutoff() const { return Field<float>(16); }
    void RatioCutoff(double v) { SetField<float>(16, static_cast<float>(v)); }
    double RatioConfidenceLevel() const { return Field<float>(20); }
    void RatioConfidenceLevel(double v) { SetField<float>(20, static_cast<float>(v)); }
    int RefVarTest() const { return Field<std::uint8_t>(24); }
    void RefVarTest(int v) { SetField<std::uint8_t>(24, static_cast<std::uint8_t>(v)); }
    double RefVarConfidenceLevel() const { return Field<float>(28); }
    void RefVarConfidenceLevel(double v) { SetField<float>(28, static_cast<float>(v)); }

    int Read(const tString& section);
    int Write(const tString& section) const;
};

// Block bytes 152 to 163. The interval is a 32-bit count; the style editor treats it as seconds
// and shows it in hours.
class tFerrixTropoCtrl : public tFerrixControlSlice<152, 12> {
public:
    using tFerrixControlSlice::tFerrixControlSlice;
    unsigned Model() const { return Field<std::uint8_t>(0); }
    void SetModel(unsigned v) { SetField<std::uint8_t>(0, static_cast<std::uint8_t>(v)); }
    unsigned long EstimatedZDelayInterval() const { return Field<std::uint32_t>(4); }
    void SetEstimatedZDelayInterval(unsigned long v) { SetField<std::uint32_t>(4, static_cast<std::uint32_t>(v)); }
    bool UseObservedMets() const { return Field<std::uint8_t>(8) != 0; }
    void SetUseObservedMets(bool on) { SetField<std::uint8_t>(8, on ? 1 : 0); }

    int Read(const tString& section);
    int Write(const tString& section) const;
};

// The ionospheric corrections: the ambiguity pass's 4-byte entry, then the final pass's.
class tFerrixIonoCtrl : public tFerrixControlSlice<164, 8> {
public:
    using IonoCorr = std::array<std::uint8_t, 4>;
    using tFerrixControlSlice::tFerrixControlSlice;
    tFerrixIonoCtrl(const IonoCorr& ambiguity, const IonoCorr& final) { SetControl(ambiguity, final); }
    void GetControl(IonoCorr& ambiguity, IonoCorr& final) const
    {
        // Moves whole 4-byte entries, including the second byte of each, which no accessor reads.
        // Going through the single getters instead would lose that byte.
        std::memcpy(ambiguity.data(), bytes_.data(), 4);
        std::memcpy(final.data(), bytes_.data() + 4, 4);
    }
    void SetControl(const IonoCorr& ambiguity, const IonoCorr& final)
    {
        // Both entries are replaced together, so the eight bytes are fully determined by the
        // arguments and nothing of the old value remains.
        std::memcpy(bytes_.data(), ambiguity.data(), 4);
        std::memcpy(bytes_.data() + 4, final.data(), 4);
    }
    unsigned AmbCorrection() const { return Field<std::uint8_t>(0); }
    void SetAmbCorrection(unsigned v) { SetField<std::uint8_t>(0, static_cast<std::uint8_t>(v)); }
    unsigned AmbApplicationThreshold() const { return Field<std::uint16_t>(2); }
    void SetAmbApplicationThreshold(unsigned v) { SetField<std::uint16_t>(2, static_cast<std::uint16_t>(v)); }
    unsigned FinalCorrection() const { return Field<std::uint8_t>(4); }
    void SetFinalCorrection(unsigned v) { SetField<std::uint8_t>(4, static_cast<std::uint8_t>(v)); }
    unsigned FinalApplicationThreshold() const { return Field<std::uint16_t>(6); }
    void SetFinalApplicationThreshold(unsigned v) { SetField<std::uint16_t>(6, static_cast<std::uint16_t>(v)); }

    int Read(const tString& section);
    int Write(const tString& section) const;
};

// Two bytes, 172 and 173 of the block. The engine's Satellites field follows at once, so this
// group cannot grow without running into it.
class tFerrixFinalSolnCtrl : public tFerrixControlSlice<172, 2> {
public:
    using tFerrixControlSlice::tFerrixControlSlice;
    unsigned Type() const { return Field<std::uint8_t>(0); }
    void SetType(unsigned v) { SetField<std::uint8_t>(0, static_cast<std::uint8_t>(v)); }
    unsigned char Band() const { return Field<std::uint8_t>(1); }
    void SetBand(unsigned v) { SetField<std::uint8_t>(1, static_cast<std::uint8_t>(v)); }

    int Read(const tString& section);
    int Write(const tString& section) const;
};

class tFerrixEventCtrl : public tFerrixControlSlice<240, 8> {
public:
    using tFerrixControlSlice::tFerrixControlSlice;
    unsigned FitOrder() const { return Field<std::uint8_t>(0); }
    void SetFitOrder(unsigned v) { SetField<std::uint8_t>(0, static_cast<std::uint8_t>(v)); }
    unsigned nPointsToFit() const { return Field<std::uint8_t>(1); }
    void SetnPointsToFit(unsigned v) { SetField<std::uint8_t>(1, static_cast<std::uint8_t>(v)); }
    unsigned MaxAllowMissingEpochs() const { return Field<std::uint8_t>(2); }
    void SetMaxAllowMissingEpochs(unsigned v) { SetField<std::uint8_t>(2, static_cast<std::uint8_t>(v)); }
    // Signed, unlike the other fields of this group. The 32-bit read comes before the widening to
    // long, so the sign survives: -5 is stored as FB FF FF FF and reads back as -5.
    long TimeAdjustment() const { return Field<std::int32_t>(4); }
    void SetTimeAdjustment(long v) { SetField<std::int32_t>(4, static_cast<std::int32_t>(v)); }

    int Read(const tString& section);
    int Write(const tString& section) const;
};

class tFerrixOTFSearchCtrl : public tFerrixControlSlice<248, 12> {
public:
    using tFerrixControlSlice::tFerrixControlSlice;
    unsigned Method() const { return Field<std::uint8_t>(0); }
    void SetMethod(unsigned v) { SetField<std::uint8_t>(0, static_cast<std::uint8_t>(v)); }
    double MinSeqSrchRatio() const { return Field<float>(4); }
    void SetMinSeqSrchRatio(double v) { SetField<float>(4, static_cast<float>(v)); }

    int Read(const tString& section);
    int Write(const tString& section) const;
};

// Antenna calibration fit orders; carried, not stored.
class tFerrixCalibrationCtrl : public tFerrixControlSlice<260, 4> {
public:
    using tFerrixControlSlice::tFerrixControlSlice;
    unsigned ElFitOrder() const { return Field<std::uint16_t>(0); }
    void SetElFitOrder(unsigned v) { SetField<std::uint16_t>(0, static_cast<std::uint16_t>(v)); }
    unsigned AzFitOrder() const { return Field<std::uint16_t>(2); }
    void SetAzFitOrder(unsigned v) { SetField<std::uint16_t>(2, static_cast<std::uint16_t>(v)); }
    int Read(const tString&) { return 1; }
    int Write(const tString&) const { return 1; }
};

// The solution filters: EnableFlagged, then per filter type t (0 RMS, 1 ratio, 2 reference
// variance, 3 RDOP, 4 solution type) and frequency class f (0 single, 1 dual) one 24-byte entry
// at 8 + 48 t + 24 f: int16 enable, int16 pass direction, 4 bytes padding, double flag limit,
// double reject limit. Every filter accessor takes the class first and the type second.
class tFerrixSolutionFilters : public tFerrixControlSlice<264, 248> {
public:
    using tFerrixControlSlice::tFerrixControlSlice;
    static const char* const m_FilterNames[5];

    static int FilterCount() { return 5; }
    // A plain cast without a check; i should stay within 0 to FilterCount() - 1.
    static SolnFltrType_t FilterType(int i) { return static_cast<SolnFltrType_t>(i); }
    // Entry for class 1 and type 2: 8 + 96 + 24 = 128, so its enable is at 128, its direction at
    // 130, its limits at 136 and 144. The last entry, (1, 4), starts at 224 and ends at 248, the
    // size of the slice. Swapped arguments are not noticed: (2, 1) gives 104, which is the entry
    // of (0, 2).
    static constexpr std::size_t EntryAt(int frequency, int type) { return 8 + 48 * static_cast<std::size_t>(type) + 24 * static_cast<std::size_t>(frequency); }

    long EnableFlagged() const { return Field<std::int32_t>(0); }
    void SetEnableFlagged(long v) { SetField<std::int32_t>(0, static_cast<std::int32_t>(v)); }
    int FilterEnable(int frequency, int type) const { return Field<std::int16_t>(EntryAt(frequency, type)); }
    // The direction has no setter among these accessors, so changing the enable value or the
    // limits leaves it as it was.
    int FilterPass(int frequency, int type) const { return Field<std::int16_t>(EntryAt(frequency, type) + 2); }
    double FilterFlag(int frequency, int type) const { return Field<double>(EntryAt(frequency, type) + 8); }
    double FilterReject(int frequency, int type) const { return Field<double>(EntryAt(frequency, type) + 16); }
    void SetFilterEnable(int frequency, int type, int v) { SetField<std::int16_t>(EntryAt(frequency, type), static_cast<std::int16_t>(v)); }
    void SetFilterFlag(int frequency, int type, double v) { SetField<double>(EntryAt(frequency, type) + 8, v); }
    void SetFilterReject(int frequency, int type, double v) { SetField<double>(EntryAt(frequency, type) + 16, v); }

    int Read(const tString& section);
    int Write(const tString& section) const;
    // The stored text of one filter type, and its parse into the two entries (false: 0 to 3, 5 or
    // 6 fields read, nothing changed).
    tString FilterText(int type) const;
    bool SetFilterText(int type, const tString& text);
};

// The groups lie where the engine's block has their fields.
static_assert(tFerrixGeneralCtrl::kOffset == offsetof(auto_control_t, StartTime));
// Start offsets are checked against named engine fields, and end offsets against the next group or
// field. Both are needed: a wrong size would leave the start checks content.
static_assert(tFerrixStaticCtrl::kOffset == offsetof(auto_control_t, StaticNetwork));
static_assert(tFerrixGeneralCtrl::kOffset + tFerrixGeneralCtrl::kSize == tFerrixStaticCtrl::kOffset);
static_assert(tFerrixKinematicCtrl::kOffset == offsetof(auto_control_t, KinematicProcessing));
static_assert(tFerrixStaticCtrl::kOffset + tFerrixStaticCtrl::kSize == tFerrixKinematicCtrl::kOffset);
static_assert(tFerrixObsCtrl::kOffset == offsetof(auto_control_t, L1Phase));
// The observables end at 114 and the quality group starts at 116; the two bytes between are the
// engine's reserved114 and belong to no group.
static_assert(tFerrixObsCtrl::kOffset + tFerrixObsCtrl::kSize == offsetof(auto_control_t, reserved114));
static_assert(tFerrixQualityCtrl::kOffset == offsetof(auto_control_t, ObsEditTest));
static_assert(tFerrixQualityCtrl::kOffset + tFerrixQualityCtrl::kSize == offsetof(auto_control_t, TropoModel));
static_assert(tFerrixTropoCtrl::kOffset == offsetof(auto_control_t, TropoModel));
static_assert(tFerrixTropoCtrl::kOffset + tFerrixTropoCtrl::kSize == offsetof(auto_control_t, AmbICorrection));
static_assert(tFerrixIonoCtrl::kOffset == offsetof(auto_control_t, AmbICorrection));
// The second entry must start exactly four bytes after the first, because GetControl and
// SetControl split the slice there.
static_assert(tFerrixIonoCtrl::kOffset + 4 == offsetof(auto_control_t, FinalICorrection));
static_assert(tFerrixFinalSolnCtrl::kOffset == offsetof(auto_control_t, FinalSolnType));
static_assert(tFerrixFinalSolnCtrl::kOffset + tFerrixFinalSolnCtrl::kSize == offsetof(auto_control_t, Satellites));
static_assert(tFerrixEventCtrl::kOffset == offsetof(auto_control_t, FitOrder));
static_assert(tFerrixOTFSearchCtrl::kOffset == offsetof(auto_control_t, OTFSearchMethod));
static_assert(tFerrixEventCtrl::kOffset + tFerrixEventCtrl::kSize == tFerrixOTFSearchCtrl::kOffset);
static_assert(tFerrixCalibrationCtrl::kOffset == offsetof(auto_control_t, ElFitOrder));
static_assert(tFerrixOTFSearchCtrl::kOffset + tFerrixOTFSearchCtrl::kSize == tFerrixCalibrationCtrl::kOffset);
static_assert(tFerrixSolutionFilters::kOffset == offsetof(auto_control_t, EnableFlagged));
// The filters reach the end of the block: 264 + 248 = 512.
static_assert(tFerrixSolutionFilters::kOffset + tFerrixSolutionFilters::kSize == sizeof(auto_control_t));
static_assert(tFerrixSolutionFilters::kOffset + tFerrixSolutionFilters::EntryAt(0, 0) == offsetof(auto_control_t, Filters));
// Equal sizes prove that the derived classes add no data member and no virtual function; either
// would enlarge the object and fail here.
static_assert(sizeof(tFerrixGeneralCtrl) == 64 && sizeof(tFerrixStaticCtrl) == 16 && sizeof(tFerrixKinematicCtrl) == 16 &&
              sizeof(tFerrixObsCtrl) == 18 && sizeof(tFerrixQualityCtrl) == 36 && sizeof(tFerrixTropoCtrl) == 12 &&
              sizeof(tFerrixIonoCtrl) == 8 && sizeof(tFerrixFinalSolnCtrl) == 2 && sizeof(tFerrixEventCtrl) == 8 &&
              sizeof(tFerrixOTFSearchCtrl) == 12 && sizeof(tFerrixCalibrationCtrl) == 4 &&
              sizeof(tFerrixSolutionFilters) == 248);

#pragma once
// The road value file of the current road (RVAL: the road resolved station by station, 149-byte
// records) and the station store that loads what the section computation and the reports read
// of it: stations with their strings sorted by offset, strings, station equations, and the
// route's horizontal element and superelevation record of each station.
#include <cstdint>
#include <string>

inline constexpr int RValVersion = 13;
inline constexpr int RValElementSize = 157;
// Texts of the store's road errors.
inline constexpr unsigned RValReadText = 8488;
inline constexpr unsigned RValTableText = 8493;

// One record of the file, and a store element: the record and four 16-bit fields.
struct TRValRecord {
    std::uint8_t bytes[149] = {};
    int Kind() const { return bytes[0]; }
    double DoubleAt(int offset) const;
    std::int16_t Int16At(int offset) const;
    void SetDoubleAt(int offset, double v);
    void SetInt16At(int offset, std::int16_t v);
};
struct TRValElement {
    TRValRecord record;
    std::int16_t next = 0;         // 149
    std::int16_t child = 0;        // 151
    std::int16_t routeElement = 0; // 153
    std::int16_t super = 0;        // 155
};

// The file: one handle for the current road's file in the road data folder. Writing goes to a
// temporary file that CloseRValFile renames over the old file.
bool OpenRValFile(int road, bool read);
bool ReadRValRecord(TRValRecord& record);
bool WriteRValRecord(const TRValRecord& record);
bool SeekRValRecord(long n);
// Closes the file; a file being written takes its name now (false, the old file kept, when that
// fails or any write failed).
bool CloseRValFile();
void RValFileError(int kind, int code);
// Closes without finishing: a file being written is dropped and the old file kept.
void DiscardRValFile();

// The station store.
bool EnsureRValStoreLoaded();
void ReleaseRValStore();
// 0 not loaded, 255 loading failed, else loaded.
int RValStoreState();
bool FindRValStation(TRValRecord& out, double station);
bool FirstRValStation(TRValRecord& out);
bool FirstRValString(TRValRecord& out);
bool NextRValString(TRValRecord& out);
bool FirstRValEquation(TRValRecord& out);
bool NextRValEquation(TRValRecord& out);
bool RValStationRouteElement(TRValRecord& out);
bool RValStationSuperRecord(TRValRecord& out);
bool FindRValStringRecord(int slot, TRValRecord& out);
bool RValStringName(int slot, std::string& name);
bool RValStringVerticalReference(int slot, int& reference);
bool GetRValElement(int n, TRValElement& out);

// The station as it is displayed: with the last station equation at or before it applied.
double RValDisplayStation(double station);

// Writes the road value file of the current road from the open road: the header records, then
// per natural cross-section the events up to its station, its station record and the strings at
// it, and at the end the record counts again. False (the old file kept) on any failure.
bool WriteRValFile();
// The counts of the records of each kind of the last write.
const int* RValRecordCounts();

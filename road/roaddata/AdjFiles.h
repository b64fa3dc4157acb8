#pragma once
// The area and adjustment files of a road ("ACF" and "ADJ", a kind letter and the road number
// in four digits, in the project folder): station by station, each area quantity with the
// boundary of its area, written beside the measures and volumes and read back by the volume
// computation. One pair is open at a time; files being written take their names when closed.
#include "road/roaddata/SectionGeometry.h"

#include <cstdint>
#include <string>

inline constexpr int AcfRecordSize = 121;
inline constexpr int AdjRecordSize = 60;
inline constexpr int AdjFileVersion = 4;
inline constexpr int AcfBlockSize = 61;
inline constexpr int AdjBlockSize = 59;  // 56 bytes, a 16-bit value and a byte

// The file of a kind (1 D, 2 Q, 3 V, 4 Q adjustment only, 5 C): "ACFQ0003" and the like.
std::string AdjFileName(const std::string& prefix, int kind, int road);

bool OpenAdjFiles(int road, bool create, double& start, int kind, double& end);
// Closes the pair; files being written are committed. False when one of them could not be
// (a write or its rename failed): its old file stays as it was, and notWritten names it.
bool CloseAdjFiles(std::string* notWritten = nullptr);
bool AdjFilesOpen();
bool ReadAcfRecord(std::uint8_t buffer[AcfRecordSize]);
bool ReadAdjRecord(std::uint8_t buffer[AdjRecordSize]);
bool AcfEof();
bool AdjEof();
bool SeekAdj(long record);
bool WriteAdjStation(double station);
// Only a block whose area (the real at offset 51) is above 0 by 0.000001 is written.
bool WriteAcfQuantity(const std::uint8_t block[AcfBlockSize]);
bool WriteAdjQuantity(const std::uint8_t block[AdjBlockSize]);
// The points first .. last (1-based, either way round) as boundary records, a point equal to the
// one written before it left out. Without closing the first point is remembered as the start;
// with closing a final point equal to that start is left out.
bool WriteAreaBoundary(int first, int last, const TCountedPointList& points, bool closing);

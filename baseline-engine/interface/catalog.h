#pragma once
// The engine's calls into the antenna and receiver catalogues, one per catalogue call, with the
// rules every caller follows: an unknown antenna is logged as a warning (text 639) and gives a
// negative type; a measurement method that does not apply to an antenna is replaced by method 0;
// a receiver without noise models is logged as a warning (text 30503); the maker "Leica" is
// recognised without regard to case.
#include <cstddef>
#include <cstdint>

// The receiver record as the engine's callers hold it (136 bytes).
struct FerrixReceiverRecord {
    std::int16_t typeCode;
    std::uint8_t reserved2[2];
    std::int32_t receiverClass;
    std::uint8_t reserved8[2];
    char model[22];
    char maker[41];
    std::uint8_t reserved73[63];
};
static_assert(offsetof(FerrixReceiverRecord, model) == 10);
static_assert(offsetof(FerrixReceiverRecord, maker) == 32);
static_assert(sizeof(FerrixReceiverRecord) == 136);

// One noise model: sigma = a + b exp(-(e + c) d) at elevation e in degrees.
struct FerrixNoiseModel {
    double a, b, c, d;
};

// The receiver description (328 bytes) with its seven noise models.
struct FerrixReceiverDescription {
    std::int16_t receiverCode;
    std::int16_t typeCode;
    std::uint8_t reserved4[4];
    FerrixNoiseModel l1P;
    FerrixNoiseModel l1CA;
    FerrixNoiseModel l1Phase;
    std::uint8_t reserved104[32];
    FerrixNoiseModel l2P;
    std::uint8_t reserved168[32];
    FerrixNoiseModel l2C;
    FerrixNoiseModel l2Phase;
    FerrixNoiseModel l2HalfPhase;
    std::uint8_t reserved296[32];
};
static_assert(offsetof(FerrixReceiverDescription, l1P) == 8);
static_assert(offsetof(FerrixReceiverDescription, l1CA) == 40);
static_assert(offsetof(FerrixReceiverDescription, l1Phase) == 72);
static_assert(offsetof(FerrixReceiverDescription, l2P) == 136);
static_assert(offsetof(FerrixReceiverDescription, l2C) == 200);
static_assert(offsetof(FerrixReceiverDescription, l2Phase) == 232);
static_assert(offsetof(FerrixReceiverDescription, l2HalfPhase) == 264);
static_assert(sizeof(FerrixReceiverDescription) == 328);

// The antenna type of a name (0 or more); negative for an unknown name (logged).
std::int16_t antcat_type_of_name(const char* name);
// The vertical height of the antenna reference point from the measured height; the catalogue's
// status.
std::int16_t antcat_vertical_height(double measured, double* vertical, std::int16_t antennaType, std::int16_t method);
// The mean phase-centre offset (north, east, up in metres) of frequency 1 (L1) or 2 (L2).
std::int16_t antcat_phase_offset(double offset[3], std::int16_t antennaType, std::int16_t frequency);
// The phase-centre variation in metres towards the elevation and azimuth (degrees).
std::int16_t antcat_phase_variation(double* variation, double elevation, double azimuth, std::int16_t antennaType,
                                    std::int16_t frequency);
// The antenna's name (at most 43 characters).
std::int16_t antcat_name_of_type(std::int16_t antennaType, char name[44]);
// The offsets of the measurement method for the antenna; a method that does not apply becomes
// method 0 (written back) and its offsets are taken as they come. 0, or the catalogue's failure.
std::int16_t antcat_method_offsets(const char* antennaName, std::int16_t* method, double offsets[3]);

std::int16_t rcvcat_receiver_of_type(std::int16_t typeCode, FerrixReceiverRecord* record);
// The current receiver that replaces an old code below 10.
std::int16_t rcvcat_current_of_old(std::int16_t oldCode, FerrixReceiverRecord* record);
// The description with its noise models; 6 when the receiver has none (logged).
std::int16_t rcvcat_description(std::int16_t typeCode, FerrixReceiverDescription* description);
// 1 when the record's maker is "Leica" (any case).
int rcvcat_is_leica(const FerrixReceiverRecord* record);
// sigma of a noise model at an elevation in degrees.
double rcvcat_noise_sigma(const FerrixNoiseModel& model, double elevation);

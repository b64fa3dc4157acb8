// The receiver catalogue: receivers by type number and by name, with their makers, the current
// receivers that replace old codes below 10, the receiver classes of the precision models and the
// seven noise models of a receiver.
//
// The catalogue is read from "receivers.cat" in the configuration folder (copied there from the
// shipped resources on first use) and then from "receivers-user.cat" there, whose entries add
// receivers or replace shipped ones of the same type number. The file format is described in
// resources/catalogues/receivers.cat.
//
// The number after "ordinal" is the call's number in the catalogue's export table, which callers
// name. Each call answers 0 on success unless its comment says otherwise.
#pragma once

#include "base/taldrun/CatalogueText.h"

#include <cstdint>
#include <vector>

struct tMirfexReceiverRecord {
    std::int16_t typeNumber = 0;
    char name[41] = {};
    char maker[41] = {};
    std::int32_t receiverClass = -1;    // class of the precision models
};

// One noise model: sigma = a + b exp(-(e + c) d) at elevation e in degrees. The catalogue holds
// every model in metres; a receiver description (ordinal 12) holds the codes' in metres and the
// phases' in cycles of their carrier (the half-cycle L2 phase's in half cycles).
struct tMirfexNoiseModel {
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
};

// The seven noise models, in this order.
enum tMirfexNoiseKind { mnL1P, mnL1CA, mnL1Phase, mnL2P, mnL2C, mnL2Phase, mnL2HalfPhase, mnCount };

struct tMirfexReceiverDescription {
    std::int16_t receiverCode = 0;      // the receiver's type number
    std::int16_t typeCode = 0;
    tMirfexNoiseModel noise[mnCount];
};

inline constexpr int kMirfexNotLoaded = 1;
inline constexpr int kMirfexUnknownReceiver = 2;
inline constexpr int kMirfexBadArgument = 5;
inline constexpr int kMirfexNoNoiseModel = 6;
inline constexpr int kMirfexEndOfList = 7;

// ordinal 13: loads the catalogue from the folder; 0 when the main file was read (entries it had
// to skip are in MirfexLoadProblems), nonzero when nothing could be read.
int MirfexLoadCatalogue(const char* folder);
// ordinal 14
void MirfexUnloadCatalogue();
int MirfexCatalogueLoaded();
std::vector<catalogue_text::tProblem> MirfexLoadProblems();

// ordinal 1: fills the record with the receiver after *index (type number order) and advances the
// index; kMirfexEndOfList when none is left. The kind must be 1 (every receiver).
int MirfexNextReceiver(std::int32_t* index, tMirfexReceiverRecord* record, int kind);
// ordinal 4: the receiver of a type number.
int MirfexReceiverOfType(std::int16_t typeNumber, tMirfexReceiverRecord* record);
// ordinal 5: the receiver of a name; its type number is in the record.
int MirfexReceiverOfName(const char* name, tMirfexReceiverRecord* record);
// ordinal 6: the receiver class of a receiver name; -1 when the name is not held.
int MirfexClassOfName(const char* name);
// ordinal 7: the current receiver that replaces an old code below 10; the record's type number
// is the current code. The flag tells whether the old code is one of 2, 4, 5, 6, 8 and 9, which
// name receivers of the old numbering; it must agree with the code.
int MirfexCurrentOfOld(std::int16_t oldCode, int flag, tMirfexReceiverRecord* record);
// ordinal 12: the receiver description with its noise models; kMirfexNoNoiseModel when the
// receiver has none (the description then holds zeros).
int MirfexReceiverDescription(std::int16_t typeNumber, tMirfexReceiverDescription* description);

// Always 1: a program calls it to make sure the library is loaded.
int MirfexLibraryPresent();

#pragma once
// The antenna, measurement method and receiver names of the raw data review: the names the
// antenna catalogue gives the antennas of the project's antenna group and their height
// measurement methods, the receiver catalogue's receiver names, and the conversions between the
// names and the numbers that the raw data objects hold. Choice lists are names joined with "\n".
//
// Method numbers: in the antenna group "RINEX" a method number is the catalogue's own; in every
// other group it is the method's position in the antenna's method list, the first real method 0.
// -1 is no method, the list's first entry.
//
// The lists live in the review state (tRawReviewState), of which one exists while a review
// dialog does.
#include "engine/base/tString.h"

#include <map>
#include <memory>
#include <string>

struct tRawReviewState {
    // Changed cells by key occupation number x 11 + column: (occupation number, column), in key
    // order so that edits are applied occupation by occupation, column by column.
    std::map<int, std::pair<int, int>> editedCells;
    // Antenna names to type numbers, in byte order; a name may occur more than once.
    std::multimap<std::string, int> antennaNumbers;
    bool antennaListsLoaded = false;
    // Method list texts by antenna type number.
    std::map<int, std::string> methodLists;

    // The state of the open review; null while none is open.
    static tRawReviewState* Current();
    // Makes the state; null when one exists already.
    static std::unique_ptr<tRawReviewState, void (*)(tRawReviewState*)> Open();
    // Forgets the state whatever holds it (for tests).
    static void Reset();
};

void LoadAntennaLists();
void ReleaseAntennaLists();
int AntennaNumber(const tString& name);
tString AntennaName(int antennaType);
tString AntennaChoiceList();
tString MethodChoiceList(int antennaType);
tString MethodChoiceListOf(const tString& antennaName);
tString BuildMethodList(int antennaType);
tString MethodName(int antennaType, int method);
// -1 for no method and for a name the antenna does not have.
int MethodNumber(int antennaType, const tString& name);

// The receiver catalogue's names, for the review dialog.
class tReceiverList {
public:
    void Load();
    tString ChoiceList() const;
    // The empty text for a type the catalogue does not hold.
    static tString Name(int receiverType);
    // -1 for a name the catalogue does not hold.
    static int Number(const tString& name);
    const std::multimap<std::string, int>& Names() const { return receiverNumbers_; }

private:
    std::multimap<std::string, int> receiverNumbers_;
};

namespace raw_review_text {
inline constexpr unsigned kNoMethod = 50007;
inline constexpr unsigned kUnknownAntenna = 944;   // %1 the type number
} // namespace raw_review_text

// The engine's notifications during a computation or adjustment: the progress bar with its
// Cancel, the end of a run, and the engine's messages as status texts and message boxes; the texts
// of engine message codes and computation statuses.
#include "adjust/network/tAdjustNetwork.h"
#include "framework/app/tProgressBar.h"
#include "adjustment-engine/Keltor.h"
#include "engine/base/StringHelpers.h"
#include "engine/base/TempHeap.h"
#include "engine/db/Kodrin.h"
#include "engine/schema/tTableType.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace adjust_network {
bool RowName(tTableType type, long id, tString& name);
}

namespace engine_notifications {

constexpr unsigned kMessageBase = 40041;  // plus the message code, codes 11 to 24
constexpr unsigned kNoObservationsText = 40097;
constexpr unsigned kStatusNoStartText = 40052;
constexpr unsigned kStatusLastDitchText = 40064;
constexpr unsigned kStatusOtherText = 40056;
constexpr unsigned kGroupSuppressedText = 40063, kGroupSuppressedManyText = 40172;
constexpr unsigned kEngineTextText = 40102;
constexpr unsigned kProgressTitle = 40103;
constexpr unsigned kIterationText = 40104;
constexpr unsigned kFinishedText = 40105;
constexpr unsigned kEngineMessageText = 40106;
constexpr unsigned kStationTexts[3] = {40150, 40151, 40152};  // message codes 19, 20, 21
constexpr unsigned kDatumFreeText = 40155;
constexpr unsigned kWorkingText = 1011;
constexpr UINT kHelpContext = 4150;
constexpr long kProgressSteps = 100;
constexpr int kEngineText = 26;

// The parameters a suppression message can name, in the order the message lists them.
struct Parameter {
    const char* phrase;
    unsigned text;
};
constexpr Parameter kParameters[] = {
    {"longitude deflection", 40113}, {"latitude deflection", 40114}, {"azimuth rotation", 40115},
    {"network scale", 40116},        {"distance scale", 40117},      {"distance constant", 40118},
    {"height constant", 40119},
};

std::string Text(unsigned id)
{
    const char* text = LoadStr(id);
    return text ? std::string(text) : std::string();
}

// The text with "%1" (and "%2") replaced by the values given.
std::string Fill(std::string text, const std::string& first, const std::string& second = std::string())
{
    if (const auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, first);
    if (const auto at = text.find("%2"); at != std::string::npos) text.replace(at, 2, second);
    return text;
}

void ShowHelpMessage(const std::string& text) { HlpMessageBox(text.c_str(), MB_OK, kHelpContext); }

// The name of the group an engine message is about, by the type bits of its information: the
// category's default group, or the user group whose id is the group's name text.
std::string GroupName(const KT_ParameterGroupInfo& info)
{
    const std::int32_t bits = keltor_layout::ReadInt(info.bytes, keltor_layout::kGroupFlags);
    if (bits & 1) return tParameterGroupList::DefaultGroupName(0).GetString();
    if (bits & 2) return tParameterGroupList::DefaultGroupName(1).GetString();
    if (bits & 4) return tParameterGroupList::DefaultGroupName(2).GetString();
    if (bits & 8) {
        char name[keltor_layout::kGroupNameSize + 1] = {};
        std::memcpy(name, info.bytes + keltor_layout::kGroupName, keltor_layout::kGroupNameSize);
        return tAdjustNetwork::ParameterGroupName(name).GetString();
    }
    return std::string();
}

}  // namespace engine_notifications

tString tAdjustNetwork::MessageText(long code)
{
    using namespace engine_notifications;
    if (code >= 11 && code <= 24) return tString(Text(kMessageBase + static_cast<unsigned>(code)).c_str());
    if (code == KT_MessageNoObservations) return tString(Text(kNoObservationsText).c_str());
    return tString("  ");
}

tString tAdjustNetwork::StatusText(long status)
{
    using namespace engine_notifications;
    const unsigned text = status == 2 ? kStatusNoStartText : status == 8 ? kStatusLastDitchText : kStatusOtherText;
    return tString(Text(text).c_str());
}

void tAdjustNetwork::DeleteProgress()
{
    if (!progress_) return;
    progress_->KillProgress();
    progress_.reset();
}

void tAdjustNetwork::OnEngineNotify(long code, void* data)
{
    using namespace engine_notifications;
    switch (code) {
    case KT_NotifyStart:
        DeleteProgress();
        progress_ = std::make_unique<tProgressBar>(tString(Text(kProgressTitle).c_str()), kProgressSteps,
                                                   tDuration(-1.0), 1, tString(Text(kWorkingText).c_str()));
        progress_->ShowProgress();
        lastIteration_ = -1;
        abortRequested_ = 0;
        break;
    case KT_NotifyProgress: {
        if (!progress_ || !data) break;
        std::int32_t values[2];
        std::memcpy(values, data, sizeof values);
        if (values[1] != lastIteration_) {
            progress_->SetText(tString(Fill(Text(kIterationText), std::to_string(values[1])).c_str()));
            lastIteration_ = values[1];
        }
        // Cancel stops the engine once; later reports of the same run only move the bar.
        if (!progress_->CountComplete(values[0]) && !abortRequested_) {
            abortRequested_ = 1;
            KeltorNetworkCalls().AbortAdjustmentNow(handle_);
        }
        break;
    }
    case KT_NotifyEnd:
        // The run has ended; the adjust command says it finished once its results are written.
        finished_ = 1;
        finishedWithData_ = data != nullptr;
        DeleteProgress();
        break;
    case KT_NotifyMessage: {
        DeleteProgress();
        if (!data) break;
        KT_Message message;
        std::memcpy(&message, data, sizeof message);
        message.text[sizeof message.text - 1] = 0;
        // The name of the point the message's engine station stands for; false when it has none.
        const auto stationName = [&](tString& name) {
            KT_Station station{};
            return KeltorNetworkCalls().GetStationData(handle_, message.station, &station) == 0 &&
                   adjust_network::RowName(ttPoint, station.pointId, name);
        };
        // The engine's report of a station, told with the point's name; nothing when the station
        // or its point cannot be read.
        const auto tellStation = [&](tString& name) {
            if (!stationName(name)) return false;
            ShowHelpMessage(Fill(Text(kStationTexts[message.code - KT_MessageNoStartPosition]), name.GetString()));
            return true;
        };
        const auto tellCode = [&] {
            ShowHelpMessage(Text(kEngineMessageText) + " " + MessageText(message.code).GetString());
        };
        switch (message.code) {
        case KT_MessageNoStartPositions:
            // A computation's list of points without a position starts here (the report's list).
            leftOutPoints_.clear();
            leftOutCauses_.clear();
            tellCode();
            break;
        case KT_MessageNoStartPosition: {
            // Also kept for the report's list of points left out, with what the point's
            // observations leave free where the engine names it.
            tString name;
            if (tellStation(name)) {
                leftOutPoints_.push_back(name);
                leftOutCauses_.push_back(message.text);
            }
            break;
        }
        case KT_MessageUndetermined: {
            // Also kept for the report's list of points left out.
            tString name;
            if (stationName(name)) {
                const auto same = [&](const std::pair<tString, std::string>& p) { return p.first == name; };
                if (std::none_of(undeterminedPoints_.begin(), undeterminedPoints_.end(), same))
                    undeterminedPoints_.emplace_back(name, message.text);
            }
            tellCode();
            break;
        }
        case KT_MessageLastDitch:
            Kodrin::StatusBarMessage(MessageText(message.code));
            break;
        case KT_MessageSingular: {
            // A datum that leaves the whole network free is reported without a station: the
            // engine names the free motions, and the run that stops on it says so.
            if (message.station == 0 && message.text[0]) {
                ShowHelpMessage(Fill(Text(kDatumFreeText), message.text));
                break;
            }
            [[fallthrough]];
        }
        case KT_MessageNotConverged: {
            // The run stops here: without a point to name, it is told in general words, since
            // a stopped run that says nothing reads as one that worked.
            tString name;
            if (!tellStation(name)) ShowHelpMessage(MessageText(message.code).GetString());
            break;
        }
        case KT_MessageSuppressed: {
            KT_ParameterGroupInfo info{};
            if (!KeltorNetworkCalls().GetParameterGroupInfo(handle_, message.group, &info)) break;
            const std::string text = message.text;
            // "the azimuth rotation", "the azimuth rotation and the network scale", ...
            std::vector<std::string> names;
            for (const Parameter& parameter : kParameters)
                if (text.find(parameter.phrase) != std::string::npos) names.push_back("the " + Text(parameter.text));
            std::string list;
            for (std::size_t i = 0; i < names.size(); ++i)
                list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
            ShowHelpMessage(
                Fill(Text(names.size() > 1 ? kGroupSuppressedManyText : kGroupSuppressedText), list, GroupName(info)));
            break;
        }
        default:
            ShowHelpMessage(Text(kEngineMessageText) + " " + MessageText(message.code).GetString());
            break;
        }
        break;
    }
    case kEngineText:
        AfxMessageBox(Fill(Text(kEngineTextText), data ? static_cast<const char*>(data) : "").c_str(), MB_OK);
        break;
    default:
        break;
    }
}

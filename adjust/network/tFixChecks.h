#pragma once
// The checks of horizontally fixed points before an adjustment: on WGS-84 more than one point
// fixed in a grid or local position, or one together with points fixed in WGS-84 positions; on
// the local datum any point fixed in a WGS-84 position. The surveyor confirms each; counting also takes
// the fixes off points that are not stations of the network.
class tAdjustNetwork;

struct tFixCheckSettings {
    int checkWGS = 1;
    int checkLocal = 1;
};

class tFixChecks {
public:
    // Section "Pragmas" of the application settings; absent values leave the checks on.
    static void LoadFixCheckSettings(tFixCheckSettings& settings);
    // The network's stations among the horizontally fixed points of the kind (0 grid or local,
    // 1 WGS-84); a fixed point that is no station loses its fixes.
    static unsigned CountNetworkFixes(tAdjustNetwork& network, int kind);
    // 1 to go on with the adjustment, 0 when the surveyor declined.
    static int ConfirmFixes(tAdjustNetwork& network, const tFixCheckSettings& settings);
    // Makes the checks the adjust command's.
    static void Install();

    static constexpr unsigned kManyWGSText = 40280;
    static constexpr unsigned kMixedText = 40004;
    static constexpr unsigned kWGSOnLocalText = 40281;
};

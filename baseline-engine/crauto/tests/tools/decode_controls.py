#!/usr/bin/python3
"""Decodes a 512-byte processing control block with struct from the published layout and checks
every field against the built-in defaults; every reserved byte must be 0. Prints "ok" or the
differences and exits 1."""
import struct
import sys

# (offset, format, name, default); formats are little-endian struct codes.
FIELDS = [
    (0, '<h', 'StartTime.week', 0), (8, '<d', 'StartTime.seconds', 0.0),
    (16, '<h', 'StopTime.week', 0), (24, '<d', 'StopTime.seconds', 0.0),
    (32, '<B', 'ElevationMask', 15), (33, '<B', 'Iterations', 10), (34, '<H', 'MaxFixableCycleSlip', 600),
    (36, '<B', 'Ephemeris', 0), (37, '<B', 'HoldStationPositionsFixed', 0), (38, '<B', 'ResidualOutput', 15),
    (39, '<B', 'PhaseModel', 1), (40, '<H', 'WLNLCutoff', 500), (42, '<B', 'AntPhaseCorrEnable', 1),
    (44, '<I', 'SearchTimeLimit', 7200), (48, '<d', 'SyncTolerance', 0.02), (56, '<B', 'EngineByte56', 0),
    (64, '<B', 'StaticNetwork', 2), (68, '<I', 'MinOccupationTime', 120), (72, '<B', 'RefCoordSeedingEnable', 1),
    (74, '<H', 'PreciseFixedBLCutoff', 2000), (76, '<H', 'BroadcastFixedBLCutoff', 200),
    (80, '<B', 'KinematicProcessing', 0), (81, '<B', 'ForceKinematicProcessing', 0),
    (82, '<H', 'MinRefObservationTime', 600), (84, '<H', 'MinOTFProcessTime', 200), (86, '<B', 'PDOPCutoff', 10),
    (87, '<B', 'KinematicInitActive', 0), (88, '<f', 'FixedBLRejectionRatio', 3.0),
    (92, '<H', 'MinStaticInitTime', 120), (94, '<B', 'CKPositionOutput', 0),
]
PAIRS = ['L1Phase', 'L1HalfPhase', 'L2FullPhase', 'L2HalfPhase', 'L1PCode', 'L2PCode', 'L1CCode', 'L2CCode', 'L2XCode']
for i, name in enumerate(PAIRS):
    FIELDS.append((96 + 2 * i, '<B', name + '.Available', 0))
    FIELDS.append((97 + 2 * i, '<B', name + '.Enable', 1))
FIELDS += [
    (116, '<B', 'ObsEditTest', 1), (120, '<f', 'ObsEditMultiplier', 3.5), (124, '<f', 'ObsEditConfidenceLevel', 0.95),
    (128, '<B', 'RatioTest', 1), (132, '<f', 'RatioCutoff', 1.5), (136, '<f', 'RatioConfidenceLevel', 0.95),
    (140, '<B', 'RefVarTest', 0), (144, '<f', 'RefVarConfidenceLevel', 0.95), (148, '<I', 'StopOnFloatFinalSolution', 0),
    (152, '<B', 'TropoModel', 1), (156, '<I', 'EstimatedZDelayInterval', 7200), (160, '<B', 'UseObservedMets', 1),
    (164, '<B', 'AmbICorrection', 1), (165, '<B', 'AmbICorrectionFlags', 3), (166, '<H', 'AmbIThreshold', 10),
    (168, '<B', 'FinalICorrection', 1), (169, '<B', 'FinalICorrectionFlags', 3), (170, '<H', 'FinalIThreshold', 5),
    (172, '<B', 'FinalSolnType', 8), (173, '<B', 'FinalSolnBand', 1),
]
for n in range(33):
    FIELDS.append((174 + 2 * n, '<B', 'Sv%d.Present' % n, 0))
    FIELDS.append((175 + 2 * n, '<B', 'Sv%d.Enable' % n, 0))
FIELDS += [
    (240, '<B', 'FitOrder', 1), (241, '<B', 'nPointsToFit', 2), (242, '<B', 'MaxAllowMissingEpochs', 0),
    (244, '<i', 'TimeAdjustment', 0), (248, '<B', 'OTFSearchMethod', 1), (252, '<f', 'MinSeqSrchRatio', 3.0),
    (256, '<H', 'MinSeqSrchInitTime', 0), (258, '<H', 'MinSeqSrchPhaseSegment', 0), (260, '<H', 'ElFitOrder', 0),
    (262, '<H', 'AzFitOrder', 0), (264, '<i', 'EnableFlagged', 1),
]
FILTERS = {  # kind: ((enable, pass, flag, reject) of class 0, of class 1)
    'RMS': ((1, -1, 0.03, 0.04), (1, -1, 0.02, 0.03)),
    'Ratio': ((1, 1, 3.0, 1.5), (1, 1, 3.0, 1.5)),
    'RefVar': ((1, -1, 10.0, 20.0), (1, -1, 5.0, 10.0)),
    'RDOP': ((0, -1, 0.0, 0.0), (0, -1, 0.0, 0.0)),
    'SolnType': ((0, 1, 5.0, 4.0), (0, 1, 5.0, 4.0)),
}
for t, kind in enumerate(['RMS', 'Ratio', 'RefVar', 'RDOP', 'SolnType']):
    for f in range(2):
        base = 272 + 48 * t + 24 * f
        e, p, flag, reject = FILTERS[kind][f]
        FIELDS += [(base, '<h', '%s%d.Enable' % (kind, f), e), (base + 2, '<h', '%s%d.Pass' % (kind, f), p),
                   (base + 8, '<d', '%s%d.Flag' % (kind, f), flag), (base + 16, '<d', '%s%d.Reject' % (kind, f), reject)]


def main():
    data = open(sys.argv[1], 'rb').read()
    problems = []
    if len(data) != 512:
        print('size %d' % len(data))
        return 1
    covered = bytearray(512)
    for offset, fmt, name, default in FIELDS:
        size = struct.calcsize(fmt)
        (value,) = struct.unpack_from(fmt, data, offset)
        covered[offset:offset + size] = b'\x01' * size
        same = abs(value - default) < 1e-6 if isinstance(default, float) else value == default
        if fmt == '<f' and isinstance(default, float):
            same = value == struct.unpack('<f', struct.pack('<f', default))[0]
        if not same:
            problems.append('%s at %d: %r, not %r' % (name, offset, value, default))
    for offset in range(512):
        if not covered[offset] and data[offset] != 0:
            problems.append('reserved byte %d: %d' % (offset, data[offset]))
    print('\n'.join(problems) if problems else 'ok')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())

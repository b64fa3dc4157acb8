#pragma once
// The stored queries of a new project database, in the dialect the project database keeps them:
// bracketed names, a PARAMETERS declaration ahead of queries that take values. A parameter's
// declared name carries its caption and its survey field type ("[Minimum Elevation:elevation]").
//
// Codes the queries rely on:
//   "StakeOut Point".LinkType: 0 staked against a design point (LinkID is its point id), 1 a line,
//   2 a curve, 3 a road, 4 a surface model.
//   "Vector".ProcessorType 2: a real-time kinematic vector.
//   "Position Solution".SolutionType 1: an autonomous position.
//   "Point Obs".Type, the kind of an occupation: 1 and 2 static, 3 and 4 kinematic.
//   "Point Obs Pair": PtObsID1 is the start of the pair's vectors, PtObsID2 their end; with
//   fUserReversed set a kinematic chain runs from PtObsID2 to PtObsID1.
//   A raw file's (CDB) source reference is its DatFileExtFileRefID.
//   A double without value is stored as NULL.
// Scratch tables the queries join: TempID (Handle), TempPairID (FirstID, SecondID).

struct tStoredQueryText {
    const char* name;
    const char* sql;
};

const tStoredQueryText* StoredQueryTexts();
unsigned StoredQueryTextCount();

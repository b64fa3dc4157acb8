#pragma once
// The least-squares state of an estimation pass (module lsq), its normal-equation store (module
// blsq) and the private steps that whiten, test, accumulate and update an epoch (module lsqpri).
//
// One LsqState per solution. The estimator fills each epoch's design rows A, misclosures l and,
// with weighting, their cofactors through lsq_matrix, then lets lsq_solve test, whiten and either
// add the epoch to the normal equations (mode 1) or update the parameters and their covariance
// observation by observation (mode 3). In mode 1 lsq_results solves once per batch; lsq_close_batch
// ends the batch (the group sigmas and thresholds for the next one, the variance factor, cleared
// sums and epoch matrices, zeroed normal equations).
//
// Calling order of a batch: lsq_close_batch once before the first epoch (it sets every group's
// threshold and sigma and gives the normal equations their shape); per epoch the rows of A, l
// (and P) shaped and filled, then lsq_solve; at the end of the batch lsq_results, then
// lsq_close_batch. x's rows in use are the parameters the numerics work on: lsq_add_params and
// lsq_remove_params keep x, N and the normal equations at the parameter count. In mode 3 the caller
// puts the a-priori covariance of the parameters into N (member 3) before the first epoch and for
// parameters it adds.
//
// Matrices by member number (lsq_matrix): 1 x, the parameters (n x 1); 2 and 3 N, the parameters'
// cofactor matrix (N^-1 after a mode 1 solve, the running covariance in mode 3); 4 l, the epoch's
// misclosures (m x 1; raw residuals after a mode 3 update); 5 A, the epoch's design (m x n); 6 P,
// the misclosures' cofactors (m x m, with weighting only); 7 and 8 the weighted (whitened) l and A,
// which are l and A themselves without weighting; 9 and 10 the normal matrix and its right-hand
// side (modes 1 and 2 only). Other numbers answer null.
//
// Weighting: 0 unit weights; 1 diagonal cofactors (only P's diagonal is read); 2 full cofactors
// (the epoch is whitened by the inverse of P's Cholesky factor, kept in P2).
//
// Other modules' names for these calls, which they make through this header:
//   lsq_member        = lsq_matrix            lsq_update      = lsq_solve
//   lsq_whiten_copy   = lsq_prepare_weighted  lsq_reset       = lsq_close_batch
//   lsq_form_weighted = lsqpri_whiten         lsq_test_observations = lsqpri_pretest
//   lsq_solve_full    = lsqpri_sequential     blsq_results    = blsq_solve
//   blsq_solve (accumulator, group), the accumulation of one epoch, = lsqpri_accumulate
// and of the numerics' matrices: the parameter covariance P is N (members 2, 3); the observation
// cofactors Q are P (6); the whitened design Aw and misclosures lw are A_weighted (8, "the second
// design") and l_weighted (7); the whitening factor F is P2; the work matrices W1 and W2 are Q and
// W; the a-priori weights and right-hand side (9, 10) are the normal matrix and right-hand side of
// the block part; the whitening kind is weighting and the test switch edit_option. So the
// estimator's member numbers (1 x, 3 P, 4 l, 5 A, 6 Q, 8 second design, 9 and 10 a-priori weights
// and right-hand side) are lsq_matrix's. The state totals are sum (squared raw misclosures),
// weighted_sum (squared whitened misclosures), observation_count (observations used) and
// second_count (rejections); the groups (LsqGroup) are the type statistics, the rejected flags
// the observation flags. Pass option 1 of the creation means diagonal cofactors, 2 full ones.
//
// Status results are 0 or -1 (traced with the module's name) unless a function says otherwise.
#include <cstdint>

struct EngineMatrix;

// The statistics of one observation group (type).
struct LsqGroup {
    double sigma;          // the group's standard deviation from the previous batch
    double threshold;      // the rejection multiplier
    double sum;            // squared raw misclosures of the batch
    double weighted_sum;   // squared whitened misclosures of the batch
    std::int32_t count;    // observations used in the batch
    std::int32_t rejected; // observations rejected in the batch
};

// The normal equations of modes 1 and 2 (the block part of the state).
struct LsqNormals {
    std::int32_t solved;             // 1 once blsq_solve has run since the batch began
    EngineMatrix* N;                 // normal matrix, parameters x parameters
    EngineMatrix* u;                 // right-hand side, parameters x 1
    double largest_correction;       // of the last solve
    std::int16_t largest_index;      // its 0-based parameter, -1 when there is none
};

struct LsqState {
    std::uint16_t mode;              // 0 plain; 1 normal equations; 2 normal equations kept, none added; 3 sequential
    std::int16_t weighting;          // 0 unit weights, 1 diagonal, 2 full cofactors
    std::uint16_t type_count;        // observation groups
    std::int16_t edit_option;        // replaces a non-zero option of lsq_solve; 1 tests the observations
    std::int32_t confidence_test;    // non-zero: group thresholds from Student's t when a batch closes
    float tail_probability;          // (1 - confidence level) / 2
    float edit_multiplier;           // the groups' threshold when a batch closes
    std::int32_t rejected_count;     // observations rejected by the last solve
    std::int32_t* observation_flags; // rejected flags, one per observation row
    LsqGroup* type_statistics;       // one per group
    EngineMatrix* x;
    EngineMatrix* N;
    EngineMatrix* A;
    EngineMatrix* A_weighted;        // A without weighting
    EngineMatrix* l;
    EngineMatrix* l_weighted;        // l without weighting
    EngineMatrix* P;                 // with weighting only
    EngineMatrix* P2;                // with weighting only
    EngineMatrix* Q;                 // the scaled covariance of lsq_results; work matrix
    EngineMatrix* W;                 // work matrix
    LsqNormals* block;               // modes 1 and 2
    double sum;                      // squared raw misclosures since the batch began
    double weighted_sum;             // squared whitened misclosures since the batch began
    double variance_factor;          // of the last closed batch
    std::int32_t degrees_of_freedom; // of the last closed batch
    std::int32_t observation_count;  // observations used since the batch began
    std::int32_t second_count;       // observations rejected since the batch began
    std::uint16_t parameter_capacity;
    std::uint16_t parameter_count;
    std::uint16_t observation_capacity;
    std::int32_t outlier;            // set when an observation of the current epoch is rejected
    double* innovation_sigma;        // mode 3: each row's innovation standard deviation (scratch)
};

// ---- lsq

// A new state, or null (traced) when memory runs out or the mode (0-3) or weighting (0-2) is
// unknown. x, N, A and l start with an empty shape; the parameter count is n.
LsqState* lsq_create(std::uint16_t mode, std::uint16_t n, std::uint16_t m, std::uint16_t typeCount,
                     std::int16_t weighting, std::int16_t editOption, std::int32_t confidenceTest,
                     double confidenceLevel, double editMultiplier);
// Frees the state and everything it holds; null is left alone.
void lsq_free(LsqState* state);
// Room for k more parameters after x's rows in use: the new parameters' rows and columns of x, N
// and the normal equations are zero. The new count goes to *newCount when given. A failed growth
// leaves the state as it was.
std::int16_t lsq_add_params(LsqState* state, std::uint16_t k, std::uint16_t* newCount);
// Removes k parameters from index first on from x, N and the normal equations.
std::int16_t lsq_remove_params(LsqState* state, std::uint16_t k, std::uint16_t first);
EngineMatrix* lsq_matrix(LsqState* state, int number);
// Clears the rejected flags, whitens the epoch and copies the used parts of the whitened design,
// the whitened misclosures and the whitening factor into the destinations given (each may be null;
// the factor's destination is emptied when the state has none).
std::int16_t lsq_prepare_weighted(LsqState* state, EngineMatrix* design, EngineMatrix* misclosures,
                                  EngineMatrix* factor);
// Ends a batch. Each group's threshold becomes the edit multiplier; with n = its count less the
// parameters, its sigma becomes the default (when given) for n < 1 and the root of its raw sum
// over n for n > 1, where with the confidence test the threshold is Student's t (two-sided, at 1 -
// tail / n, n degrees of freedom). The variance factor is the weighted sum over the batch's
// degrees of freedom, 1.0 without redundancy. Sums, counts and the epoch matrices are cleared;
// the normal equations zeroed at the parameter count.
std::int16_t lsq_close_batch(LsqState* state, const double* defaultSigma);
// The results of the batch so far; every output may be null. x and cov receive the state's x and
// Q, where Q = s N with s the weighted sum over the degrees of freedom (observations less x's rows,
// not below 0), 1.0 without redundancy. In mode 1 the normal equations are solved first (once per
// batch) and the correction applied; its largest value and index go to *largest and *index (0 and
// -1 before); a failed solve fails the call.
std::int16_t lsq_results(LsqState* state, EngineMatrix** x, EngineMatrix** cov, std::int32_t* observations,
                         std::int32_t* rejected, std::int32_t* degreesOfFreedom, double* varianceFactor,
                         double* largest, std::int16_t* index);
// One epoch of group `group`. A non-zero option becomes the state's edit option; option 1 tests
// the misclosures first. The epoch is whitened, then added to the normal equations (mode 1) or
// applied sequentially (mode 3). The rejected flags and their count go to the outputs given.
std::int16_t lsq_solve(LsqState* state, std::uint16_t group, std::int16_t option, std::int32_t** flags,
                       std::int32_t* rejected);

// ---- blsq: the normal equations of modes 1 and 2

std::int16_t blsq_create(LsqState* state);
std::int16_t blsq_grow(LsqState* state, std::uint16_t k);
std::int16_t blsq_remove(LsqState* state, std::uint16_t k, std::uint16_t first);
std::int16_t blsq_free(LsqState* state);
// Solves the normal equations: N (member 3) becomes their inverse and x moves by the correction,
// which goes to `corrections` (one per parameter) when given. Once per batch: a second call
// answers the kept largest correction and index. Without parameters: 0 and -1. Fewer observations
// than parameters (text 30000 logged) or a singular normal matrix (text 28007 logged by the
// inversion): -1, and nothing is changed.
std::int16_t blsq_solve(LsqState* state, double* corrections, double* largest, std::int16_t* index);

// ---- lsqpri: the steps of one epoch

// Builds the weighted design and misclosures from A, l and P; rows marked rejected stay zero. A
// cofactor matrix that cannot be factorised (full weighting) rejects the epoch's rows, a
// non-positive variance (diagonal weighting) its row: they are counted and logged at level 98.
std::int16_t lsqpri_whiten(LsqState* state);
// Adds the epoch's weighted rows that are not rejected to the normal equations and the sums.
std::int16_t lsqpri_accumulate(LsqState* state, std::uint16_t group);
// Tests every raw misclosure: in mode 3 against its predicted standard deviation sqrt(P[i][i] +
// a N a^T), otherwise against the group's sigma.
std::int16_t lsqpri_pretest(LsqState* state, std::uint16_t group);
// Rejects (flag 1, counted) a value whose magnitude exceeds sigma times the group's threshold.
std::int16_t lsqpri_test_obs(LsqState* state, std::uint16_t group, double value, double sigma,
                             std::int32_t* rejected);
// Mode 3: applies the epoch's weighted rows one after the other to x and N; with test 1 each
// innovation is tested against its standard deviation sqrt(1 + a N a^T) (N before that row), and a
// rejected row changes neither x nor N. l ends as the raw residuals.
std::int16_t lsqpri_sequential(LsqState* state, std::uint16_t group, std::int16_t test);

// Text logged when the normal equations have fewer observations than parameters.
inline constexpr std::uint16_t LSQ_TEXT_TOO_FEW = 30000;

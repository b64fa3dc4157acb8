#pragma once
// Distribution functions for the engine's statistical tests: the ambiguity ratio test (F), the
// reference variance test (chi-square), the sequential search (Student's t), and the special
// functions underneath them.
//
// Every function writes its result through the last argument, which is set to 0 first, and
// returns 0 on success or -1 on failure (invalid degrees of freedom, an argument outside the
// function's domain, a series or continued fraction that did not converge within 100 terms).
// Nothing is traced. The functions keep no state and are reentrant.
//
// The estimator's names for these: chi2_quantile is stat_chi2_inverse, chi2_probability
// stat_chi2_cdf, f_noncentral_cdf stat_f_cdf, f_noncentral_quantile stat_f_inverse.
#include <cstdint>

// ln Gamma(x) by the six-term Lanczos series; -1 for x <= 0.
int stat_gammln(double x, double* result);
// B(a, b); -1 for a <= 0 or b <= 0.
int stat_beta(double a, double b, double* result);
// The continued fraction of the incomplete beta function.
int stat_betacf(double a, double b, double x, double* result);
// Regularised incomplete beta I_x(a, b); -1 when x lies outside 0 to 1.
int stat_betai(double a, double b, double x, double* result);
// Series of P(a, x) and its continued fraction of Q(a, x); both also give ln Gamma(a).
int stat_gser(double a, double x, double* result, double* gln);
int stat_gcf(double a, double x, double* result, double* gln);
// Regularised incomplete gamma P(a, x) and Q(a, x) = 1 - P(a, x); -1 for x < 0 or a <= 0.
int stat_gammp(double a, double x, double* result);
int stat_gammq(double a, double x, double* result);
// The normal quantile by the rational approximation of Abramowitz and Stegun 26.2.23
// (|error| < 4.5e-4); probabilities are clamped into 1e-6 to 0.999999.
int stat_normal_inverse(double p, double* result);
// P(F <= x) for nu1 and nu2 degrees of freedom, non-central (lambda > 0) by Patnaik's
// approximation; -1 when a degree of freedom is below 1.
int stat_f_cdf(double x, std::int32_t nu1, double lambda, std::int32_t nu2, double* result);
// The x with stat_f_cdf(x) = p.
int stat_f_inverse(double p, std::int32_t nu1, double lambda, std::int32_t nu2, double* result);
// P(chi2 <= x) with nu degrees of freedom and non-centrality lambda (Patnaik).
int stat_chi2_cdf(double x, std::int32_t nu, double lambda, double* result);
// The x with stat_chi2_cdf(x) = p.
int stat_chi2_inverse(double p, std::int32_t nu, double lambda, double* result);
// The two-sided Student t quantile: t with P(|T| <= t) = p.
int stat_t_inverse(double p, std::int32_t nu, double* result);

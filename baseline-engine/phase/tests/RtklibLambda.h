#pragma once
// The integer least-squares search of the RTKLIB shared library (librtklib-dev ships no header):
// n float values a, their n x n covariance Q, the m best integer vectors out in F (n x m, column
// by column) with their squared norms (a - F)^T Q^-1 (a - F) in s. 0 on success.
extern "C" int lambda(int n, int m, const double* a, const double* Q, double* F, double* s);

#pragma once
// Plain routines on dense vectors and matrices of doubles, callable from any library. Each answers
// 1 on success and 0 on failure; none throws. A vector or matrix without data counts as not
// allocated, and every routine but the allocators fails on it. Results of the products must not be
// one of their operands.

extern "C" {

struct Vector {
    unsigned short count;
    double* data;
};

// Row-major: a table of `rows` row pointers, each to `columns` doubles.
struct Matrix {
    unsigned short rows;
    unsigned short columns;
    double** data;
};

unsigned char AllocVector(Vector* vector, unsigned short count);
unsigned char AllocMatrix(Matrix* matrix, unsigned short rows, unsigned short columns);
unsigned char FreeVector(Vector* vector);
unsigned char FreeMatrix(Matrix* matrix);
unsigned char ZeroVector(Vector* vector);
unsigned char ZeroMatrix(Matrix* matrix);
unsigned char ScaleVector(double factor, Vector* vector);
unsigned char CopyMatrix(const Matrix* source, Matrix* target);
// Operation 0: a + b; 1: a - b.
unsigned char Vector_Operator_Vector(Vector* result, const Vector* a, int operation, const Vector* b);
// Operation 0: a + b; 1: a - b; 2: a × b.
unsigned char Matrix_Operator_Matrix(Matrix* result, const Matrix* a, int operation, const Matrix* b);
unsigned char Matrix_Times_Vector(Vector* result, const Matrix* matrix, const Vector* vector);
// In-place LU decomposition with partial pivoting and implicit row scaling; index receives the
// pivot row of each step. Fails on a singular matrix.
unsigned char LUDecompose(Matrix* matrix, Vector* index);
// Solves one system with a decomposed matrix; the right-hand side becomes the solution.
unsigned char LUBackSubstitute(const Matrix* matrix, const Vector* index, Vector* rhs);
unsigned char InvertMatrix(const Matrix* source, Matrix* target);
// The inverse of a symmetric positive definite matrix, by Cholesky factorisation of the source's
// upper triangle (the lower triangle is not read).
unsigned char InvertSymmetricMatrix(const Matrix* source, Matrix* target);
}

// Thin wrappers over the four LAPACK routines of the embedding; the only code that calls LAPACK.
// Each fills the defaulted arguments, sizes and allocates the workspace, and returns INFO.
#pragma once

#include <cstdint>
#include <limits>

namespace kt {

// INFO returned when a wrapper cannot allocate its workspace.
inline constexpr int32_t kLapackNoWorkspace = -1000;

// Selected eigenpairs of a real symmetric matrix (DSYEVR). ISUPPZ and the workspace are held
// here; m receives the number of eigenvalues found. VL/VU are read only with range 'V'.
int32_t dsyevr(char jobz, char range, char uplo, int32_t n, double* a, int32_t lda, int32_t il,
               int32_t iu, int32_t& m, double* w, double* z, int32_t ldz, double abstol = 0.0,
               double vl = std::numeric_limits<double>::lowest(),
               double vu = std::numeric_limits<double>::max());

// Single-precision form (SSYEVR).
int32_t ssyevr(char jobz, char range, char uplo, int32_t n, float* a, int32_t lda, int32_t il,
               int32_t iu, int32_t& m, float* w, float* z, int32_t ldz, float abstol = 0.0f,
               float vl = std::numeric_limits<float>::lowest(),
               float vu = std::numeric_limits<float>::max());

// Minimum-norm least squares by complete orthogonal factorisation with column pivoting
// (DGELSY); rank receives the effective rank.
int32_t dgelsy(int32_t m, int32_t n, int32_t nrhs, double* a, int32_t lda, double* b, int32_t ldb,
               int32_t* jpvt, double rcond, int32_t& rank);

// Single-precision form (SGELSY).
int32_t sgelsy(int32_t m, int32_t n, int32_t nrhs, float* a, int32_t lda, float* b, int32_t ldb,
               int32_t* jpvt, float rcond, int32_t& rank);

// The least-squares solver of the precision of its arguments.
inline int32_t gelsy(int32_t m, int32_t n, int32_t nrhs, double* a, int32_t lda, double* b,
                     int32_t ldb, int32_t* jpvt, double rcond, int32_t& rank) {
  return dgelsy(m, n, nrhs, a, lda, b, ldb, jpvt, rcond, rank);
}
inline int32_t gelsy(int32_t m, int32_t n, int32_t nrhs, float* a, int32_t lda, float* b,
                     int32_t ldb, int32_t* jpvt, float rcond, int32_t& rank) {
  return sgelsy(m, n, nrhs, a, lda, b, ldb, jpvt, rcond, rank);
}

}  // namespace kt

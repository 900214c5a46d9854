/*
 * Wraps the reference LAPACK symmetric eigen-solvers and least-squares solvers for both
 * precisions. Each call follows the LAPACK workspace query: a first call with size -1 writes the
 * needed sizes into the first workspace elements, buffers of those sizes are allocated here, and a
 * second call does the work. A nonzero INFO from the query, or a failed allocation, returns before
 * the second call, and a failed allocation returns kLapackNoWorkspace. The syevr and gelsy
 * templates hold that sequence, and each public function only passes in the Fortran symbol for its
 * precision.
 */
#include "embedding/lapack.hpp"

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

// Fortran symbols of the reference LAPACK; character arguments carry hidden lengths at the end.
extern "C" {
// Every argument goes by pointer, as Fortran expects; the three trailing size_t values are the
// hidden lengths of jobz, range and uplo, each passed as 1.
void dsyevr_(const char* jobz, const char* range, const char* uplo, const int32_t* n, double* a,
             const int32_t* lda, const double* vl, const double* vu, const int32_t* il,
             const int32_t* iu, const double* abstol, int32_t* m, double* w, double* z,
             const int32_t* ldz, int32_t* isuppz, double* work, const int32_t* lwork,
             int32_t* iwork, const int32_t* liwork, int32_t* info, std::size_t, std::size_t,
             std::size_t);
void ssyevr_(const char* jobz, const char* range, const char* uplo, const int32_t* n, float* a,
             const int32_t* lda, const float* vl, const float* vu, const int32_t* il,
             const int32_t* iu, const float* abstol, int32_t* m, float* w, float* z,
             const int32_t* ldz, int32_t* isuppz, float* work, const int32_t* lwork,
             int32_t* iwork, const int32_t* liwork, int32_t* info, std::size_t, std::size_t,
             std::size_t);
// The least-squares routines take no character arguments, so they have no hidden lengths.
void dgelsy_(const int32_t* m, const int32_t* n, const int32_t* nrhs, double* a,
             const int32_t* lda, double* b, const int32_t* ldb, int32_t* jpvt,
             const double* rcond, int32_t* rank, double* work, const int32_t* lwork,
             int32_t* info);
void sgelsy_(const int32_t* m, const int32_t* n, const int32_t* nrhs, float* a,
             const int32_t* lda, float* b, const int32_t* ldb, int32_t* jpvt, const float* rcond,
             int32_t* rank, float* work, const int32_t* lwork, int32_t* info);
}

namespace kt {
namespace {

// The workspace size a query reported, or -1 when it is no usable 32-bit size.
template <class T>
int32_t queried_size(T value) {
  const double v = static_cast<double>(value);
  // The negated comparison also rejects NaN; a size above the int32 range cannot be passed as
  // LWORK.
  if (!(v >= 0.0) || v > static_cast<double>(std::numeric_limits<int32_t>::max())) return -1;
  // Conversion truncates, e.g. 3.7 becomes 3, and the floor of 1 keeps both the buffer and the
  // size passed to LAPACK above zero.
  return std::max<int32_t>(1, static_cast<int32_t>(v));
}

template <class T>
bool allocate(std::vector<T>& buf, int32_t size) {
  // The -1 from queried_size ends here, so the caller returns kLapackNoWorkspace.
  if (size < 0) return false;
  try {
    // bad_alloc becomes false, so an allocation failure reaches the caller as an INFO code instead
    // of an exception.
    buf.assign(static_cast<std::size_t>(std::max<int32_t>(1, size)), T(0));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

template <class T, class Routine>
int32_t syevr(Routine routine, char jobz, char range, char uplo, int32_t n, T* a, int32_t lda,
              int32_t il, int32_t iu, int32_t& m, T* w, T* z, int32_t ldz, T abstol, T vl,
              T vu) {
  std::vector<int32_t> isuppz;
  // ISUPPZ needs 2*max(1,n) entries; it is allocated before the query because the query call also
  // receives its pointer.
  if (!allocate(isuppz, 2 * std::max<int32_t>(1, n))) return kLapackNoWorkspace;
  int32_t info = 0;
  T work_query = 0;
  int32_t iwork_query = 0;
  // Passing -1 as both LWORK and LIWORK turns the first call into a size query; the answers land
  // in work_query and iwork_query.
  const int32_t query = -1;
  routine(&jobz, &range, &uplo, &n, a, &lda, &vl, &vu, &il, &iu, &abstol, &m, w, z, &ldz,
          isuppz.data(), &work_query, &query, &iwork_query, &query, &info, 1, 1, 1);
  // A nonzero INFO here means LAPACK rejected an argument, and it is returned unchanged.
  if (info != 0) return info;
  const int32_t lwork = queried_size(work_query);
  const int32_t liwork = queried_size(iwork_query);
  std::vector<T> work;
  std::vector<int32_t> iwork;
  if (!allocate(work, lwork) || !allocate(iwork, liwork)) return kLapackNoWorkspace;
  // The real call: a is destroyed, w and z receive the eigenpairs, and m the count found.
  routine(&jobz, &range, &uplo, &n, a, &lda, &vl, &vu, &il, &iu, &abstol, &m, w, z, &ldz,
          isuppz.data(), work.data(), &lwork, iwork.data(), &liwork, &info, 1, 1, 1);
  return info;
}

template <class T, class Routine>
int32_t gelsy(Routine routine, int32_t m, int32_t n, int32_t nrhs, T* a, int32_t lda, T* b,
              int32_t ldb, int32_t* jpvt, T rcond, int32_t& rank) {
  int32_t info = 0;
  T work_query = 0;
  const int32_t query = -1;
  // Size query for the least-squares solver, as for the eigen-solver.
  routine(&m, &n, &nrhs, a, &lda, b, &ldb, jpvt, &rcond, &rank, &work_query, &query, &info);
  if (info != 0) return info;
  const int32_t lwork = queried_size(work_query);
  std::vector<T> work;
  if (!allocate(work, lwork)) return kLapackNoWorkspace;
  // On success b holds the solution in its first n rows, and jpvt the column permutation.
  routine(&m, &n, &nrhs, a, &lda, b, &ldb, jpvt, &rcond, &rank, work.data(), &lwork, &info);
  return info;
}

}  // namespace

int32_t dsyevr(char jobz, char range, char uplo, int32_t n, double* a, int32_t lda, int32_t il,
               int32_t iu, int32_t& m, double* w, double* z, int32_t ldz, double abstol,
               double vl, double vu) {
  return syevr<double>(dsyevr_, jobz, range, uplo, n, a, lda, il, iu, m, w, z, ldz, abstol, vl,
                       vu);
}

int32_t ssyevr(char jobz, char range, char uplo, int32_t n, float* a, int32_t lda, int32_t il,
               int32_t iu, int32_t& m, float* w, float* z, int32_t ldz, float abstol, float vl,
               float vu) {
  return syevr<float>(ssyevr_, jobz, range, uplo, n, a, lda, il, iu, m, w, z, ldz, abstol, vl,
                      vu);
}

int32_t dgelsy(int32_t m, int32_t n, int32_t nrhs, double* a, int32_t lda, double* b, int32_t ldb,
               int32_t* jpvt, double rcond, int32_t& rank) {
  return gelsy<double>(dgelsy_, m, n, nrhs, a, lda, b, ldb, jpvt, rcond, rank);
}

int32_t sgelsy(int32_t m, int32_t n, int32_t nrhs, float* a, int32_t lda, float* b, int32_t ldb,
               int32_t* jpvt, float rcond, int32_t& rank) {
  return gelsy<float>(sgelsy_, m, n, nrhs, a, lda, b, ldb, jpvt, rcond, rank);
}

}  // namespace kt

// The merging of one unique reflection's observations per data set and the pair sums per shell
// that every closed group adds to (the work data of the second pass).
#pragma once

#include <cstddef>  // std::size_t
#include <cstdint>  // int32_t
#include <memory>   // the pair sums
#include <vector>   // per-data-set arrays

#include "input/cc_sums.hpp"  // CcSums

namespace kt {

// Isomorphous: both Friedel sides merged; separated (-A): I+ and I- paired apart; anomalous
// (-a): I+ mean minus I- mean.
enum class Mode { Isomorphous, Separated, Anomalous };

// The weight terms of one observation: fsq/q and 1/q with q = sigma^2, in single precision;
// without weighting sigma is 1. False for an observation to be counted as a misfit: a negative
// sigma, an intensity or sigma that is not finite, or (with weighting) a weight that is zero or
// not finite, sigma 0 among them.
bool observation_weight(float fsq, float sigma, bool weighting, float& fsq_over_q, float& weight);

// One data set's observations of the open group, both Friedel sides.
struct SetSums {
  int32_t nap = 0, nam = 0;
  float xap = 0.0f, xam = 0.0f, sigap = 0.0f, sigam = 0.0f;
};

// Pair sums of one mode: only the upper triangle j < k of every shell, shell after shell, so
// that the partners k of one data set j in one shell are adjacent. Zero records at the start.
class PairSums {
 public:
  PairSums(int32_t nset, int32_t nbin);
  std::size_t pairs() const { return pairs_; }
  CcSums* data() { return rec_.get(); }
  // The pairs (1,2), (1,3), ..., (nset-1,nset) of shell b (1-based) in this order.
  const CcSums* shell(int32_t b) const {
    return rec_.get() + static_cast<std::size_t>(b - 1) * pairs_;
  }
  // Record of data sets j < k (1-based) in shell b (1-based).
  const CcSums& at(int32_t b, int32_t j, int32_t k) const { return data_at(row(b - 1, j - 1), k - 1); }
  // An index i such that i + k0 is the record of (j0, k0) in shell b0 (all 0-based, k0 > j0);
  // it wraps modulo 2^64 before k0 is added, which is well defined for unsigned values.
  std::size_t row(int32_t b0, int32_t j0) const {
    const std::size_t j = static_cast<std::size_t>(j0);
    return static_cast<std::size_t>(b0) * pairs_ + j * (2 * n_ - j - 1) / 2 - j - 1;
  }

 private:
  struct FreeDeleter {
    void operator()(CcSums* p) const;
  };
  const CcSums& data_at(std::size_t row, int32_t k0) const {
    return rec_[row + static_cast<std::size_t>(k0)];
  }
  std::size_t n_;
  std::size_t pairs_;
  std::unique_ptr<CcSums[], FreeDeleter> rec_;
};

// The open group of the second pass: its contributing data sets in order of their first
// observation, their merged sums, and the pair sums that every closed group adds to.
class GroupSums {
 public:
  GroupSums(int32_t nset, int32_t nbin, Mode mode);

  // Merges one accepted observation of data set iset (1-based) into the open group.
  void merge(int32_t iset, bool plus_side, float fsq_over_q, float weight) {
    SetSums& s = sets_[static_cast<std::size_t>(iset - 1)];
    if (s.nap + s.nam == 0) icontrib_[static_cast<std::size_t>(ncontrib_++)] = iset;
    if (plus_side) {
      s.xap = s.xap + fsq_over_q;
      s.nap = s.nap + 1;
      s.sigap = s.sigap + weight;
    } else {
      s.xam = s.xam + fsq_over_q;
      s.nam = s.nam + 1;
      s.sigam = s.sigam + weight;
    }
  }
  int32_t ncontrib() const { return ncontrib_; }
  const int32_t* icontrib() const { return icontrib_.data(); }
  const SetSums& set(int32_t iset) const { return sets_[static_cast<std::size_t>(iset - 1)]; }

  // Adds the open group's pairs to the sums of shell ibin (1-based); stops with
  // "error jset<kset" when the data sets did not first appear in increasing order.
  void add_pairs(int32_t ibin);
  // Clears the sums of the listed data sets and empties the list.
  void reset_group();

  const PairSums& sums() const { return sums_; }

 private:
  struct List {  // data sets (0-based) of one sweep with their values widened, and squared
    std::vector<int32_t> id;
    std::vector<double> v, vv;
    int32_t n = 0;
  };
  void push(int32_t iset, float value);
  void sweep(int32_t b0);
  void check_order() const;

  Mode mode_;
  std::vector<SetSums> sets_;
  std::vector<int32_t> icontrib_;
  int32_t ncontrib_ = 0;
  PairSums sums_;
  List list_;
};

}  // namespace kt

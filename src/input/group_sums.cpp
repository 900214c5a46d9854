// Per-data-set merging of a unique reflection and the pair sums per shell.
#include "input/group_sums.hpp"

#include <algorithm>  // std::min
#include <climits>    // INT32_MAX
#include <cmath>      // std::isfinite
#include <cstdlib>    // std::calloc, std::free
#include <string>     // diagnostics

#include "common/stop.hpp"  // stop, input_error

namespace kt {

bool observation_weight(float fsq, float sigma, bool weighting, float& fsq_over_q, float& weight) {
  if (sigma < 0.0f || !std::isfinite(sigma) || !std::isfinite(fsq)) return false;
  if (!weighting) sigma = 1.0f;
  const float q = sigma * sigma;
  weight = 1.0f / q;
  fsq_over_q = fsq / q;
  return weight > 0.0f && std::isfinite(weight) && std::isfinite(fsq_over_q);
}

void PairSums::FreeDeleter::operator()(CcSums* p) const { std::free(p); }

PairSums::PairSums(int32_t nset, int32_t nbin)
    : n_(static_cast<std::size_t>(nset)), pairs_(n_ * (n_ - 1) / 2) {
  const std::size_t count = pairs_ * static_cast<std::size_t>(nbin);
  if (count == 0) return;
  // calloc: zero records, and pages of records that are never touched stay unmapped.
  rec_.reset(static_cast<CcSums*>(std::calloc(count, sizeof(CcSums))));
  if (!rec_) {
    input_error("out of memory: cannot allocate " + std::to_string(count * sizeof(CcSums)) +
                " bytes for the correlation sums");
  }
}

GroupSums::GroupSums(int32_t nset, int32_t nbin, Mode mode)
    : mode_(mode), sets_(static_cast<std::size_t>(nset)),
      icontrib_(static_cast<std::size_t>(nset), 0), sums_(nset, nbin) {
  list_.id.resize(static_cast<std::size_t>(nset));
  list_.v.resize(static_cast<std::size_t>(nset));
  list_.vv.resize(static_cast<std::size_t>(nset));
}

void GroupSums::reset_group() {
  for (int32_t i = 0; i < ncontrib_; ++i) sets_[static_cast<std::size_t>(icontrib_[i] - 1)] = {};
  ncontrib_ = 0;
}

void GroupSums::push(int32_t iset, float value) {
  const double d = value;
  const std::size_t n = static_cast<std::size_t>(list_.n++);
  list_.id[n] = iset - 1;
  list_.v[n] = d;
  list_.vv[n] = d * d;
}

// Every pair of the list, the earlier position as x, in the order of the list positions (outer
// position first); each record is updated as put_cc44 does, with the squares taken from the list.
void GroupSums::sweep(int32_t b0) {
  CcSums* rec = sums_.data();
  const int32_t* id = list_.id.data();
  const double* v = list_.v.data();
  const double* vv = list_.vv.data();
  const int32_t n = list_.n;
  for (int32_t i = 0; i + 1 < n; ++i) {
    const std::size_t base = sums_.row(b0, id[i]);
    const double x = v[i];
    const double xx = vv[i];
    for (int32_t t = i + 1; t < n; ++t) {
      add_pair(rec[base + static_cast<std::size_t>(id[t])], x, v[t], xx, vv[t]);
    }
  }
  list_.n = 0;
}

// Within a group the data sets must appear for the first time in increasing order. A data set
// that takes part in no sweep (the anomalous mode without both sides) is not tested.
void GroupSums::check_order() const {
  const int32_t m = ncontrib_;
  bool increasing = true;
  for (int32_t i = 1; i < m && increasing; ++i) increasing = icontrib_[i] > icontrib_[i - 1];
  if (increasing) return;
  if (mode_ != Mode::Anomalous) stop("error jset<kset");
  int32_t later_min = INT32_MAX;
  for (int32_t i = m - 1; i >= 0; --i) {
    const int32_t j = icontrib_[i];
    const SetSums& s = set(j);
    if (s.nap != 0 && s.nam != 0 && later_min < j) stop("error jset<kset");
    later_min = std::min(later_min, j);
  }
}

void GroupSums::add_pairs(int32_t ibin) {
  const int32_t m = ncontrib_;
  if (m < 2) return;
  check_order();
  const int32_t b0 = ibin - 1;
  const int32_t* ic = icontrib_.data();
  switch (mode_) {
    case Mode::Isomorphous:
      for (int32_t i = 0; i < m; ++i) {
        const SetSums& s = set(ic[i]);
        push(ic[i], (s.xap + s.xam) / (s.sigap + s.sigam));
      }
      sweep(b0);
      break;
    case Mode::Separated:
      for (int32_t i = 0; i < m; ++i) {
        const SetSums& s = set(ic[i]);
        if (s.sigap != 0.0f) push(ic[i], s.xap / s.sigap);
      }
      sweep(b0);
      for (int32_t i = 0; i < m; ++i) {
        const SetSums& s = set(ic[i]);
        if (s.sigam != 0.0f) push(ic[i], s.xam / s.sigam);
      }
      sweep(b0);
      break;
    case Mode::Anomalous:
      for (int32_t i = 0; i < m; ++i) {
        const SetSums& s = set(ic[i]);
        if (s.nap != 0 && s.nam != 0) push(ic[i], s.xap / s.sigap - s.xam / s.sigam);
      }
      sweep(b0);
      break;
  }
}

}  // namespace kt

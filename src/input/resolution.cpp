// Cell geometry and resolution shells.
#include "input/resolution.hpp"

#include <algorithm>  // std::max, std::min
#include <climits>    // INT32_MAX
#include <cmath>      // std::cos, std::sin, std::sqrt, std::exp, std::log
#include <string>     // stop messages
#include <vector>     // the box of counted representatives

#include "common/stop.hpp"     // kt::stop
#include "common/text.hpp"     // the consistency line
#include "symmetry/reduce.hpp"  // asuput

namespace kt {

namespace {

// (sin theta/lambda)^2 from the stored reciprocal cell; six double terms summed in this order.
float stol2(int32_t ih, int32_t ik, int32_t il, const Resolution& r) {
  const double h = ih, k = ik, l = il;
  const double th = h * r.as, tk = k * r.bs, tl = l * r.cs;
  const double sum = th * th + tk * tk + tl * tl + 2.0 * h * k * r.as * r.bs * r.cosgs +
                     2.0 * h * l * r.as * r.cs * r.cosbs + 2.0 * k * l * r.bs * r.cs * r.cosas;
  return static_cast<float>(0.25 * sum);
}

void derive_reciprocal_cell(Resolution& r) {
  if (r.a == 0.0f) stop("getres: a,b,c,alf,bet,gam unknown");
  constexpr double kDegPerRad = 57.29577951308232;
  const double alf = static_cast<double>(r.alf) / kDegPerRad;
  const double bet = static_cast<double>(r.bet) / kDegPerRad;
  const double gam = static_cast<double>(r.gam) / kDegPerRad;
  const double ca = std::cos(alf), cb = std::cos(bet), cg = std::cos(gam);
  const double sa = std::sin(alf), sb = std::sin(bet), sg = std::sin(gam);
  // The volume test comes before the divisions by the sines (an angle of 0 or 180 degrees gives
  // a volume term that is not positive, so it never divides by zero).
  const double v = 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg;
  if (!(v > 0.0)) stop("error in getres: zero or negative cell volume");
  if (!(r.a > 0.0f && r.b > 0.0f && r.c > 0.0f) || !std::isfinite(r.a * r.b * r.c)) {
    stop("error in getres: zero or negative cell edge");
  }
  r.cosas = (cb * cg - ca) / (sb * sg);
  r.cosbs = (ca * cg - cb) / (sa * sg);
  r.cosgs = (ca * cb - cg) / (sa * sb);
  const double vol = static_cast<double>(r.a * r.b * r.c) * std::sqrt(v);
  // Edges so small that their single-precision product is 0.
  if (!(vol > 0.0)) stop("error in getres: zero or negative cell volume");
  r.as = static_cast<double>(r.b * r.c) * sa / vol;
  r.bs = static_cast<double>(r.a * r.c) * sb / vol;
  r.cs = static_cast<double>(r.a * r.b) * sg / vol;
  // Edges whose single-precision products of two overflow or vanish leave no usable
  // reciprocal cell.
  if (r.as == 0.0 || r.bs == 0.0 || r.cs == 0.0 || !std::isfinite(r.as) || !std::isfinite(r.bs) ||
      !std::isfinite(r.cs)) {
    stop("error in getres: cell edges out of range");
  }
}

// u^(2/3) in single precision: the logarithm doubled, divided by 3, exponentiated.
float two_thirds_power(float u) {
  const float lg = std::log(u);
  return std::exp((lg + lg) / 3.0f);
}

// Whether (h,k,l) survives every lattice-centring vector of ops: h*t1 + k*t2 + l*t3 must be a
// multiple of 12 for each vector t (in twelfths), the translation of the first operator of
// each further block.
bool centring_allows(int32_t h, int32_t k, int32_t l, const SymOps& ops) {
  const int32_t nsym = ops.nsym();
  for (int32_t c = 1; c < ops.ncenop; ++c) {
    const int32_t* t = ops.data() + static_cast<std::size_t>(c) * nsym * 12;
    if ((h * t[3] + k * t[7] + l * t[11]) % 12 != 0) return false;
  }
  return true;
}

}  // namespace

void getres(int32_t ih, int32_t ik, int32_t il, float& s2, float& resol, Resolution& res) {
  if (res.firstcall) {
    res.firstcall = false;
    derive_reciprocal_cell(res);
  }
  s2 = stol2(ih, ik, il, res);
  resol = 1.0f / (2.0f * std::sqrt(s2));
}

void setbin(int32_t nbin, float reslim1, float reslim2, int32_t mode, Resolution& res) {
  res.nbin = nbin;
  if (reslim1 < 0.1f || reslim1 > 99999.0f) stop("not 0.1 < reslim1 < 99999");
  if (reslim2 < 0.1f || reslim2 > 99999.0f) stop("not 0.1 < reslim2 < 99999");
  if (reslim2 >= reslim1) stop("reslim2 >= reslim1");
  if (nbin < 1) stop("number of resolution shells must be at least 1, not " + std::to_string(nbin));
  res.stol2max.assign(static_cast<std::size_t>(nbin), 0.0f);
  const float t1 = 1.0f / (2.0f * reslim1);
  const float t2 = 1.0f / (2.0f * reslim2);
  float u1, u2;
  if (mode == 1) {
    const double d1 = t1, d2 = t2;
    u1 = static_cast<float>(d1 * d1 * d1);
    u2 = static_cast<float>(d2 * d2 * d2);
    res.stol2min = two_thirds_power(u1);
  } else {
    u1 = t1 * t1;
    u2 = t2 * t2;
    res.stol2min = u1;
  }
  const float step = (u2 - u1) / static_cast<float>(nbin);
  for (int32_t i = 1; i <= nbin; ++i) {
    const float x = step * static_cast<float>(i) + u1;
    res.stol2max[i - 1] = mode == 1 ? two_thirds_power(x) : x;
  }
}

void getlim(std::span<float> vvr, const Resolution& res) {
  for (int32_t i = 0; i < res.nbin; ++i) {
    vvr[i] = 0.5f * std::sqrt(1.0f / res.stol2max[i]);
  }
}

void countbin(int32_t spgnum, std::span<int32_t> shellcount, const Resolution& res,
              const SymOps& ops, std::ostream& out) {
  (void)spgnum;  // the centring test follows from the centring vectors of ops
  const int32_t nbin = res.nbin;
  const float top = res.stol2max[nbin - 1];
  const float lo = res.stol2min;
  // Index box of the sweeps. For a reciprocal vector of length 1/d, |h| is at most a/d (h is its
  // dot product with the direct edge a), so the direct edges bound every index in range for any
  // cell; 1/d over the reciprocal edge alone would miss reflections of oblique cells. The edges
  // come from the stored reciprocal cell, the one every S2 here is computed from; rounding up
  // and one more keep triples whose single-precision S2 lies exactly on the outer limit.
  const double inv_d = static_cast<double>(2.0f * std::sqrt(top));
  const double vstar = 1.0 - res.cosas * res.cosas - res.cosbs * res.cosbs -
                       res.cosgs * res.cosgs + 2.0 * res.cosas * res.cosbs * res.cosgs;
  const auto limit = [&](double recip, double cos_recip_angle) {
    const double edge =
        std::sqrt(1.0 - cos_recip_angle * cos_recip_angle) / (recip * std::sqrt(vstar));
    return static_cast<int32_t>(std::ceil(inv_d * edge)) + 1;
  };
  const int32_t hmax = limit(res.as, res.cosas), kmax = limit(res.bs, res.cosbs),
                lmax = limit(res.cs, res.cosgs);
  const int32_t* op = ops.data();
  const int32_t nsym = ops.nsym();
  int32_t jh, jk, jl, ihkl, iop;

  int32_t minh = INT32_MAX, mink = INT32_MAX, minl = INT32_MAX;
  int32_t maxh = -INT32_MAX, maxk = -INT32_MAX, maxl = -INT32_MAX;
  for (int32_t il = 0; il <= lmax; ++il) {
    for (int32_t ik = -kmax; ik <= kmax; ++ik) {
      for (int32_t ih = -hmax; ih <= hmax; ++ih) {
        const float s2 = stol2(ih, ik, il, res);
        if (!(s2 >= lo && s2 <= top)) continue;
        asuput(ih, ik, il, jh, jk, jl, ihkl, iop, op, nsym, out);
        minh = std::min(minh, jh), maxh = std::max(maxh, jh);
        mink = std::min(mink, jk), maxk = std::max(maxk, jk);
        minl = std::min(minl, jl), maxl = std::max(maxl, jl);
      }
    }
  }
  const bool empty = minh > maxh;
  const std::size_t nh = empty ? 0 : static_cast<std::size_t>(maxh - minh + 1);
  const std::size_t nk = empty ? 0 : static_cast<std::size_t>(maxk - mink + 1);
  const std::size_t nl = empty ? 0 : static_cast<std::size_t>(maxl - minl + 1);
  std::vector<unsigned char> seen(nh * nk * nl, 0);
  for (int32_t i = 0; i < nbin; ++i) shellcount[i] = 0;

  for (int32_t il = 0; il <= lmax; ++il) {
    for (int32_t ik = -kmax; ik <= kmax; ++ik) {
      for (int32_t ih = -hmax; ih <= hmax; ++ih) {
        if (!centring_allows(ih, ik, il, ops)) continue;
        const float s2 = stol2(ih, ik, il, res);
        if (!(s2 >= lo && s2 <= top)) continue;
        asuput(ih, ik, il, jh, jk, jl, ihkl, iop, op, nsym, out);
        if (jh < minh || jh > maxh || jk < mink || jk > maxk || jl < minl || jl > maxl) {
          write_fixed(out, Fixed().a("countbin error").i(jh, 4).i(jk, 4).i(jl, 4).i(maxh, 4)
                               .i(maxk, 4).i(maxl, 4));
          continue;
        }
        unsigned char& cell = seen[static_cast<std::size_t>(jh - minh) +
                                   nh * (static_cast<std::size_t>(jk - mink) +
                                         nk * static_cast<std::size_t>(jl - minl))];
        if (cell == 0) {
          cell = 1;
          shellcount[getbin(s2, res) - 1] += 1;
        }
      }
    }
  }
}

}  // namespace kt

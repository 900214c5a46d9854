"""Checks the reduction to the unique reflection and the centric test against gemmi.

Usage: check_reduce_gemmi.py REDUCE_PROBE
For every accepted space-group number and a sample of reflections: gemmi's symmetry and Friedel
equivalents all reduce to one representative, which is among them and has the largest packed
index; the sign of the operator number separates the two Friedel halves of acentric
reflections; and is_centric agrees with gemmi's is_reflection_centric. Also every Sohncke
group's symbol in gemmi gives its number through spgnam2num. Fails when gemmi cannot be
imported.
"""

import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
try:
  import gemmi  # noqa: F401
  import gemmi_settings
except ImportError as e:
  print(f"FAIL: gemmi cannot be imported ({e}); install python3-gemmi", file=sys.stderr)
  sys.exit(1)


def packed(hkl):
  h, k, l = hkl
  return l * 1048576 + h * 1024 + k


def sample_reflections():
  rng = random.Random(20240517)
  refl = [(h, k, l) for h in range(-3, 4) for k in range(-3, 4) for l in range(-3, 4)]
  refl += [(rng.randint(-60, 60), rng.randint(-60, 60), rng.randint(-120, 120)) for _ in range(30)]
  refl += [(200, 0, 0), (0, 0, 2047), (250, -250, 1500), (511, 0, 2047)]
  return refl


def orbits(go, refl):
  """gemmi's symmetry equivalents (half) and their Friedel mates (other half) of each sample."""
  result = []
  for hkl in refl:
    same = {tuple(op.apply_to_hkl(list(hkl))) for op in go.sym_ops}
    mates = {(-h, -k, -l) for (h, k, l) in same}
    # (0,0,0) counts as centric only when some operator besides the identity maps it.
    centric = go.is_reflection_centric(list(hkl)) if hkl != (0, 0, 0) else len(go.sym_ops) > 1
    result.append((hkl, same, mates, centric))
  return result


def sohncke_symbols():
  """(symbol, number) of the 65 groups without improper rotations, as spgnam2num writes them."""
  pairs = []
  for n in range(1, 231):
    sg = gemmi.find_spacegroup_by_number(n)
    if all(op.det_rot() > 0 for op in sg.operations().sym_ops):
      pairs.append((sg.hm, n))
  # R 3 and R 3 2: "H" symbols for hexagonal axes, "R" symbols (and numbers + 1000) otherwise.
  fix = {"R 3": [("H 3", 146), ("R 3", 1146)], "R 3 2": [("H 32", 155), ("R 32", 1155)]}
  return [p for hm, n in pairs for p in fix.get(hm, [(hm, n)])]


def main():
  probe = sys.argv[1]
  refl = sample_reflections()
  plan, queries = [], []
  for number in gemmi_settings.NUMBERS:
    go = gemmi_settings.group_ops(number)
    group = orbits(go, refl)
    members = sorted({m for _, same, mates, _ in group for m in same | mates
                      if abs(m[0]) <= 511 and abs(m[1]) <= 511 and abs(m[2]) <= 2047})
    queries.append(f"G {number}")
    queries += [f"R {h} {k} {l}" for h, k, l in members]
    plan.append((number, len(go.sym_ops), group, members))
  symbols = sohncke_symbols()
  queries += [f"S {symbol}" for symbol, _ in symbols]
  run = subprocess.run([probe], input="\n".join(queries) + "\n", capture_output=True, text=True)
  if run.returncode != 0:
    print(f"FAIL: probe exited with {run.returncode}: {run.stderr}", file=sys.stderr)
    return 1
  lines = iter(run.stdout.splitlines())
  failures = []
  for number, nsym, group, members in plan:
    head = next(lines).split()
    if head != ["G", str(number), str(nsym)]:
      failures.append(f"{number}: probe says {head}, gemmi has {nsym} operators")
    answer = {}
    for m in members:
      jh, jk, jl, ihkl, iop, cen_rep, cen_hkl = (int(x) for x in next(lines).split())
      answer[m] = ((jh, jk, jl), ihkl, iop, cen_rep == 1, cen_hkl == 1)
    for hkl, same, mates, centric in group:
      everyone = same | mates
      if any(m not in answer for m in everyone):
        continue  # an equivalent lies beyond the index limits
      reps = {answer[m][0] for m in everyone}
      rep = answer[hkl][0]
      problems = []
      if len(reps) != 1:
        problems.append(f"{len(reps)} representatives {sorted(reps)}")
      if rep not in everyone:
        problems.append(f"representative {rep} is not an equivalent")
      if answer[hkl][1] != packed(rep) or packed(rep) != max(packed(m) for m in everyone):
        problems.append(f"packed index {answer[hkl][1]} is not the largest")
      if any(answer[m][3] != centric or answer[m][4] != centric for m in everyone):
        problems.append(f"centric differs from gemmi ({centric})")
      if not centric and hkl not in mates:
        side = answer[hkl][2] > 0
        if any((answer[m][2] > 0) != side for m in same) or \
           any((answer[m][2] > 0) == side for m in mates):
          problems.append("operator signs do not separate the Friedel halves")
      if problems:
        failures.append(f"{number} {hkl}: " + "; ".join(problems))
  for symbol, number in symbols:
    got = next(lines)
    if got != f"S {number}":
      failures.append(f"spgnam2num('{symbol}') gives {got}, gemmi's number is {number}")
  if len(symbols) != 67:
    failures.append(f"{len(symbols)} Sohncke symbols from gemmi, expected 67")
  if failures:
    print(f"FAIL: {len(failures)} problems", file=sys.stderr)
    for f in failures[:40]:
      print("  " + f, file=sys.stderr)
    return 1
  print(f"reduction agrees with gemmi for {len(plan)} space-group numbers, "
        f"{len(refl)} reflections each; {len(symbols)} symbols agree")
  return 0


if __name__ == "__main__":
  sys.exit(main())

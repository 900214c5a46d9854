"""Compares every operator table with gemmi's operators for the same setting.

Usage: check_symops_gemmi.py DUMP_SYMOPS
DUMP_SYMOPS prints the tables (tests/symmetry/dump_symops.cpp). Each table must equal gemmi's
group as a whole set of operators (centring included, translations modulo 1), its first block
must hold one operator of each of gemmi's classes modulo lattice translations, and its centring
vectors must be gemmi's. Fails when gemmi cannot be imported.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
try:
  import gemmi  # noqa: F401
  import gemmi_settings
except ImportError as e:
  print(f"FAIL: gemmi cannot be imported ({e}); install python3-gemmi", file=sys.stderr)
  sys.exit(1)

DEN = 24  # gemmi's denominator; the tables use twelfths


def read_tables(exe):
  lines = subprocess.run([exe], check=True, capture_output=True, text=True).stdout.splitlines()
  tables, i = {}, 0
  while i < len(lines):
    number, nop, ncenop = (int(x) for x in lines[i].split())
    ops = []
    for line in lines[i + 1:i + 1 + nop]:
      v = [int(x) for x in line.split()]
      rot = tuple(tuple(v[4 * r + c] for c in range(3)) for r in range(3))
      ops.append((rot, tuple(2 * v[4 * r + 3] for r in range(3))))
    tables[number] = (ncenop, ops)
    i += 1 + nop
  return tables


def shifted(op, vec):
  rot, t = op
  return rot, tuple((t[i] + vec[i]) % DEN for i in range(3))


def gemmi_sets(go):
  sym = [(tuple(tuple(e // DEN for e in row) for row in op.rot), tuple(x % DEN for x in op.tran))
         for op in go.sym_ops]
  cen = [tuple(x % DEN for x in c) for c in go.cen_ops]
  return sym, cen


def class_key(op, cen):
  """The operator's class modulo lattice translations (centring included)."""
  return min(shifted(op, c) for c in cen)


def check(number, ncenop, ops):
  sym, cen = gemmi_sets(gemmi_settings.group_ops(number))
  problems = []
  if ncenop != len(cen):
    problems.append(f"ncenop {ncenop}, gemmi {len(cen)}")
  whole = {shifted(s, c) for s in sym for c in cen}
  if set(ops) != whole or len(ops) != len(whole):
    problems.append("whole set differs from gemmi's")
  nsym = len(ops) // max(ncenop, 1)
  first = ops[:nsym]
  mine = sorted(class_key(op, cen) for op in first)
  theirs = sorted(class_key(op, cen) for op in sym)
  if mine != theirs:
    problems.append("first block differs modulo lattice translations")
  ident = ((1, 0, 0), (0, 1, 0), (0, 0, 1))
  vectors = {ops[c * nsym][1] for c in range(ncenop)} if ops and ops[0][0] == ident else set()
  if vectors != set(cen):
    problems.append(f"centring vectors {sorted(vectors)}, gemmi {sorted(cen)}")
  # Where gemmi also numbers the setting (CCP4 numbers), it must be the same group.
  if number > 230:
    sg = gemmi.find_spacegroup_by_number(number)
    own = sorted(class_key(o, cen) for o in gemmi_sets(sg.operations())[0]) if sg else None
    if own != theirs:
      problems.append("gemmi's own entry for this number differs from the mapped setting")
  return problems


def main():
  if len(sys.argv) != 2:
    print(__doc__, file=sys.stderr)
    return 2
  tables = read_tables(sys.argv[1])
  failed = 0
  if sorted(tables) != sorted(gemmi_settings.NUMBERS):
    print("FAIL: the accepted numbers differ from the mapping's 266 numbers")
    failed += 1
  for number in gemmi_settings.NUMBERS:
    if number not in tables:
      continue
    problems = check(number, *tables[number])
    for p in problems:
      print(f"FAIL {number}: {p}")
    failed += bool(problems)
  print(f"{len(tables)} tables checked against gemmi {gemmi.__version__}, {failed} failed")
  return 1 if failed else 0


if __name__ == "__main__":
  sys.exit(main())

#!/usr/bin/env python3
"""Writes src/symmetry/symops_tables.hpp, the constant operator tables of every accepted
space-group number.

Standard numbers 1..230 are expanded from Hall symbols (generators, lattice, origin shift).
Alternative settings (numbers above 1000) are images of the standard table under a change of
basis (a',b',c') = (a,b,c)P with the new origin at p: W' = P^-1 W P, w' = P^-1 (W p + w - p).

Usage: gen_symops_tables.py [OUTPUT]   (default: src/symmetry/symops_tables.hpp; '-' = stdout)
       gen_symops_tables.py --check FILE  (exit status 1 when FILE is not the current output)
Python 3 standard library only.
"""

import os
import re
import sys
from fractions import Fraction

# Hall symbols of the standard settings: unique axis b, cell choice 1, origin choice 1,
# hexagonal axes for R. A lattice '-' adds the inversion as the last generator. The
# translation letters may be combined; '(a b c)' shifts the origin by that many twelfths.
HALL = {
    1: "P 1", 2: "-P 1", 3: "P 2y", 4: "P 2yb", 5: "C 2y", 6: "P -2y", 7: "P -2yc",
    8: "C -2y", 9: "C -2yc", 10: "-P 2y", 11: "-P 2yb", 12: "-C 2y", 13: "-P 2yc",
    14: "-P 2ybc", 15: "-C 2yc", 16: "P 2 2", 17: "P 2c 2", 18: "P 2 2ab", 19: "P 2ac 2ab",
    20: "C 2c 2", 21: "C 2 2", 22: "F 2 2", 23: "I 2 2", 24: "I 2b 2c", 25: "P 2 -2",
    26: "P 2c -2", 27: "P 2 -2c", 28: "P 2 -2a", 29: "P 2c -2ac", 30: "P 2 -2bc",
    31: "P 2ac -2", 32: "P 2 -2ab", 33: "P 2c -2n", 34: "P 2 -2n", 35: "C 2 -2",
    36: "C 2c -2", 37: "C 2 -2c", 38: "A 2 -2", 39: "A 2 -2c", 40: "A 2 -2a",
    41: "A 2 -2ac", 42: "F 2 -2", 43: "F 2 -2d", 44: "I 2 -2", 45: "I 2 -2c", 46: "I 2 -2a",
    47: "-P 2 2", 48: "P 2 2 -1n", 49: "-P 2 2c", 50: "P 2 2 -1ab", 51: "-P 2a 2a",
    52: "-P 2a 2bc", 53: "-P 2ac 2", 54: "-P 2a 2ac", 55: "-P 2 2ab", 56: "-P 2ab 2ac",
    57: "-P 2c 2b", 58: "-P 2 2n", 59: "P 2 2ab -1ab", 60: "-P 2n 2ab", 61: "-P 2ac 2ab",
    62: "-P 2ac 2n", 63: "-C 2c 2", 64: "-C 2ac 2", 65: "-C 2 2", 66: "-C 2 2c",
    67: "-C 2a 2", 68: "C 2 2 -1ac", 69: "-F 2 2", 70: "F 2 2 -1d", 71: "-I 2 2",
    72: "-I 2 2c", 73: "-I 2b 2c", 74: "-I 2b 2",
    75: "P 4", 76: "P 4w", 77: "P 4c", 78: "P 4cw", 79: "I 4", 80: "I 4bw", 81: "P -4",
    82: "I -4", 83: "-P 4", 84: "-P 4c", 85: "P 4ab -1ab", 86: "P 4n -1n", 87: "-I 4",
    88: "I 4bw -1bw", 89: "P 4 2", 90: "P 4ab 2ab", 91: "P 4w 2c", 92: "P 4abw 2nw",
    93: "P 4c 2", 94: "P 4n 2n", 95: "P 4cw 2c", 96: "P 4nw 2abw", 97: "I 4 2",
    98: "I 4bw 2bw", 99: "P 4 -2", 100: "P 4 -2ab", 101: "P 4c -2c", 102: "P 4n -2n",
    103: "P 4 -2c", 104: "P 4 -2n", 105: "P 4c -2", 106: "P 4c -2ab", 107: "I 4 -2",
    108: "I 4 -2c", 109: "I 4bw -2", 110: "I 4bw -2c", 111: "P -4 2", 112: "P -4 2c",
    113: "P -4 2ab", 114: "P -4 2n", 115: "P -4 -2", 116: "P -4 -2c", 117: "P -4 -2ab",
    118: "P -4 -2n", 119: "I -4 -2", 120: "I -4 -2c", 121: "I -4 2", 122: "I -4 2bw",
    123: "-P 4 2", 124: "-P 4 2c", 125: "P 4 2 -1ab", 126: "P 4 2 -1n", 127: "-P 4 2ab",
    128: "-P 4 2n", 129: "P 4ab 2ab -1ab", 130: "P 4ab 2n -1ab", 131: "-P 4c 2",
    132: "-P 4c 2c", 133: "P 4n 2c -1n", 134: "P 4n 2 -1n", 135: "-P 4c 2ab",
    136: "-P 4n 2n", 137: "P 4n 2n -1n", 138: "P 4n 2ab -1n", 139: "-I 4 2", 140: "-I 4 2c",
    141: "I 4bw 2bw -1bw", 142: "I 4bw 2aw -1bw",
    143: "P 3", 144: "P 31", 145: "P 32", 146: "R 3", 147: "-P 3", 148: "-R 3", 149: "P 3 2",
    150: 'P 3 2"', 151: "P 31 2c (0 0 1)", 152: 'P 31 2"', 153: "P 32 2c (0 0 -1)",
    154: 'P 32 2"', 155: 'R 3 2"', 156: 'P 3 -2"', 157: "P 3 -2", 158: 'P 3 -2"c',
    159: "P 3 -2c", 160: 'R 3 -2"', 161: 'R 3 -2"c', 162: "-P 3 2", 163: "-P 3 2c",
    164: '-P 3 2"', 165: '-P 3 2"c', 166: '-R 3 2"', 167: '-R 3 2"c',
    168: "P 6", 169: "P 61", 170: "P 65", 171: "P 62", 172: "P 64", 173: "P 6c", 174: "P -6",
    175: "-P 6", 176: "-P 6c", 177: "P 6 2", 178: "P 61 2 (0 0 -1)", 179: "P 65 2 (0 0 1)",
    180: "P 62 2c (0 0 1)", 181: "P 64 2c (0 0 -1)", 182: "P 6c 2c", 183: "P 6 -2",
    184: "P 6 -2c", 185: "P 6c -2", 186: "P 6c -2c", 187: "P -6 2", 188: "P -6c 2",
    189: "P -6 -2", 190: "P -6c -2c", 191: "-P 6 2", 192: "-P 6 2c", 193: "-P 6c 2",
    194: "-P 6c 2c",
    195: "P 2 2 3", 196: "F 2 2 3", 197: "I 2 2 3", 198: "P 2ac 2ab 3", 199: "I 2b 2c 3",
    200: "-P 2 2 3", 201: "P 2 2 3 -1n", 202: "-F 2 2 3", 203: "F 2 2 3 -1d",
    204: "-I 2 2 3", 205: "-P 2ac 2ab 3", 206: "-I 2b 2c 3", 207: "P 4 2 3",
    208: "P 4n 2 3", 209: "F 4 2 3", 210: "F 4d 2 3", 211: "I 4 2 3", 212: "P 4acd 2ab 3",
    213: "P 4bd 2ab 3", 214: "I 4bd 2c 3", 215: "P -4 2 3", 216: "F -4 2 3",
    217: "I -4 2 3", 218: "P -4n 2 3", 219: "F -4c 2 3", 220: "I -4bd 2c 3",
    221: "-P 4 2 3", 222: "P 4 2 3 -1n", 223: "-P 4n 2 3", 224: "P 4n 2 3 -1n",
    225: "-F 4 2 3", 226: "-F 4c 2 3", 227: "F 4d 2 3 -1d", 228: "F 4d 2 3 -1nd",
    229: "-I 4 2 3", 230: "-I 4bd 2c 3",
}

# Standard first blocks held in this order rather than the Hall expansion's (the same set);
# 1197 is their image and keeps it.
FIRST_BLOCK_ORDER = {
    197: "x,y,z; -x,-y,z; x,-y,-z; -x,y,-z; z,x,y; -z,-x,y; z,-x,-y; -z,x,-y; y,z,x;"
         " y,-z,-x; -y,z,-x; -y,-z,x",
}

# Centring vectors after the zero vector, in block order, in twelfths.
CENTRING = {
    "P": [], "A": [(0, 6, 6)], "B": [(6, 0, 6)], "C": [(6, 6, 0)], "I": [(6, 6, 6)],
    "R": [(8, 4, 4), (4, 8, 8)], "F": [(0, 6, 6), (6, 0, 6), (6, 6, 0)],
}

# Rotation matrices (rows) by order and axis; ' and " are the twofold axes along a-b and a+b.
ROT = {
    (1, ""): ((1, 0, 0), (0, 1, 0), (0, 0, 1)),
    (2, "x"): ((1, 0, 0), (0, -1, 0), (0, 0, -1)),
    (2, "y"): ((-1, 0, 0), (0, 1, 0), (0, 0, -1)),
    (2, "z"): ((-1, 0, 0), (0, -1, 0), (0, 0, 1)),
    (2, "'"): ((0, -1, 0), (-1, 0, 0), (0, 0, -1)),
    (2, '"'): ((0, 1, 0), (1, 0, 0), (0, 0, -1)),
    (3, "z"): ((0, -1, 0), (1, -1, 0), (0, 0, 1)),
    (3, "*"): ((0, 0, 1), (1, 0, 0), (0, 1, 0)),
    (4, "z"): ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
    (6, "z"): ((1, -1, 0), (1, 0, 0), (0, 0, 1)),
}
SHIFT = {"a": (6, 0, 0), "b": (0, 6, 0), "c": (0, 0, 6), "n": (6, 6, 6),
         "u": (3, 0, 0), "v": (0, 3, 0), "w": (0, 0, 3), "d": (3, 3, 3)}
AXIS_VECTOR = {"x": (1, 0, 0), "y": (0, 1, 0), "z": (0, 0, 1)}

IDENTITY = (((1, 0, 0), (0, 1, 0), (0, 0, 1)), (0, 0, 0))


def mat_mul(a, b):
  return tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3))
               for i in range(3))


def mat_vec(a, v):
  return tuple(sum(a[i][k] * v[k] for k in range(3)) for i in range(3))


def compose(op1, op2):
  """op1 after op2: (R1 R2, R1 t2 + t1), translations modulo 12."""
  (r1, t1), (r2, t2) = op1, op2
  rt = mat_vec(r1, t2)
  return mat_mul(r1, r2), tuple((rt[i] + t1[i]) % 12 for i in range(3))


def parse_matrix_symbol(sym, position, previous_order):
  improper = sym.startswith("-")
  if improper:
    sym = sym[1:]
  order = int(sym[0])
  rest = sym[1:]
  screw = 0
  if rest and rest[0].isdigit():
    screw, rest = int(rest[0]), rest[1:]
  axis = ""
  if rest and rest[0] in "xyz'\"*":
    axis, rest = rest[0], rest[1:]
  if order == 1:
    axis = ""
  elif not axis:
    if position == 0:
      axis = "z"
    elif position == 1 and order == 2:
      axis = "x" if previous_order in (2, 4) else "'"
    elif position == 2 and order == 3:
      axis = "*"
    else:
      raise ValueError(f"no default axis for {sym}")
  rot = ROT[(order, axis)]
  if improper:
    rot = tuple(tuple(-e for e in row) for row in rot)
  trans = [0, 0, 0]
  if screw:
    vec = AXIS_VECTOR[axis]
    for i in range(3):
      trans[i] += vec[i] * 12 * screw // order
  for letter in rest:
    for i in range(3):
      trans[i] += SHIFT[letter][i]
  return (rot, tuple(t % 12 for t in trans)), order


def expand_hall(hall):
  """First block (one operator per rotation) and lattice letter of a Hall symbol."""
  shift = (0, 0, 0)
  if "(" in hall:
    hall, vec = hall.split("(")
    shift = tuple(int(x) for x in vec.rstrip(")").split())
  tokens = hall.split()
  lattice = tokens[0]
  centric = lattice.startswith("-")
  lattice = lattice.lstrip("-")
  generators = []
  previous = 0
  for pos, sym in enumerate(tokens[1:]):
    gen, previous = parse_matrix_symbol(sym, pos, previous)
    generators.append(gen)
  if centric:
    generators.append((tuple(tuple(-e for e in row) for row in IDENTITY[0]), (0, 0, 0)))

  ops = [IDENTITY]
  # Each generator h extends the list by the cosets L*h, L*h^2, ... in that order.
  for gen in generators:
    base = list(ops)
    power = gen
    while power[0] != IDENTITY[0]:
      for g in base:
        new = compose(g, power)
        if all(new[0] != o[0] for o in ops):
          ops.append(new)
      power = compose(power, gen)
  # Close the set (modulo lattice) in case the cosets did not exhaust the group.
  changed = True
  while changed:
    changed = False
    for a in list(ops):
      for b in list(ops):
        new = compose(a, b)
        if all(new[0] != o[0] for o in ops):
          ops.append(new)
          changed = True
  if shift != (0, 0, 0):
    shifted = []
    for rot, t in ops:
      rv = mat_vec(rot, shift)
      shifted.append((rot, tuple((t[i] + shift[i] - rv[i]) % 12 for i in range(3))))
    ops = shifted
  return ops, lattice


def with_centring(first_block, lattice):
  table = list(first_block)
  for cen in CENTRING[lattice]:
    table += [(r, tuple((t[i] + cen[i]) % 12 for i in range(3))) for r, t in first_block]
  return table


# ---- alternative settings -------------------------------------------------------------------

F = Fraction
IDENT_P = ((1, 0, 0), (0, 1, 0), (0, 0, 1))
C_UNIQUE = ((1, 0, 0), (0, 0, 1), (0, -1, 0))       # a'=a, b'=-c, c'=b
CAB = ((0, 1, 0), (0, 0, 1), (1, 0, 0))             # a'=c, b'=a, c'=b
BCA = ((0, 0, 1), (1, 0, 0), (0, 1, 0))             # a'=b, b'=c, c'=a
A_CELL = ((0, 0, 1), (0, 1, 0), (-1, 0, 0))         # a'=-c, b'=b, c'=a
I_CELL = ((1, 0, 0), (0, 1, 0), (1, 0, 1))          # a'=a+c, b'=b, c'=c
RHOMB = ((F(2, 3), F(-1, 3), F(-1, 3)),             # a'=(2a+b+c)/3, b'=(-a+b+c)/3,
         (F(1, 3), F(1, 3), F(-2, 3)),              # c'=(-a-2b+c)/3
         (F(1, 3), F(1, 3), F(1, 3)))
Q = F(1, 4)
ZERO = (0, 0, 0)

# number: (standard number, P (rows of the matrix whose columns are a', b', c'), p, letter)
ALTERNATIVE = [
    (1003, 3, C_UNIQUE, ZERO, "P"), (1004, 4, C_UNIQUE, ZERO, "P"),
    (1005, 5, C_UNIQUE, ZERO, "B"), (2005, 5, A_CELL, ZERO, "A"),
    (3005, 5, IDENT_P, (Q, 0, 0), "C"), (4005, 5, I_CELL, ZERO, "I"),
    (5005, 5, I_CELL, (Q, 0, 0), "I"), (1006, 6, C_UNIQUE, ZERO, "P"),
    (1007, 7, C_UNIQUE, ZERO, "P"), (1008, 8, C_UNIQUE, ZERO, "B"),
    (1009, 9, C_UNIQUE, ZERO, "B"), (1010, 10, C_UNIQUE, ZERO, "P"),
    (1011, 11, C_UNIQUE, ZERO, "P"), (1012, 12, C_UNIQUE, ZERO, "B"),
    (1013, 13, C_UNIQUE, ZERO, "P"), (1014, 14, C_UNIQUE, ZERO, "P"),
    (1015, 15, C_UNIQUE, ZERO, "B"), (1017, 17, CAB, ZERO, "P"), (2017, 17, BCA, ZERO, "P"),
    (1018, 18, IDENT_P, (Q, Q, 0), "P"), (2018, 18, BCA, ZERO, "P"),
    (3018, 18, CAB, ZERO, "P"), (1020, 20, IDENT_P, (Q, 0, 0), "C"),
    (1021, 21, IDENT_P, (Q, Q, 0), "C"), (1022, 22, IDENT_P, (0, 0, Q), "F"),
    (1023, 23, IDENT_P, (Q, Q, Q), "I"), (1059, 59, IDENT_P, (Q, Q, 0), "P"),
    (1094, 94, IDENT_P, (Q, Q, Q), "P"),
    (1146, 146, RHOMB, ZERO, "P"), (1148, 148, RHOMB, ZERO, "P"),
    (1155, 155, RHOMB, ZERO, "P"), (1160, 160, RHOMB, ZERO, "P"),
    (1161, 161, RHOMB, ZERO, "P"), (1166, 166, RHOMB, ZERO, "P"),
    (1167, 167, RHOMB, ZERO, "P"), (1197, 197, IDENT_P, (Q, Q, Q), "I"),
]


# Rhombohedral-axes tables keep this operator order; each must equal, as a set, the image of
# the standard first block.
RHOMBOHEDRAL_ORDER = {
    1146: "x,y,z; z,x,y; y,z,x",
    1148: "x,y,z; z,x,y; y,z,x; -x,-y,-z; -z,-x,-y; -y,-z,-x",
    1155: "x,y,z; z,x,y; y,z,x; -y,-x,-z; -z,-y,-x; -x,-z,-y",
    1160: "x,y,z; z,x,y; y,z,x; y,x,z; z,y,x; x,z,y",
    1161: "x,y,z; z,x,y; y,z,x; y+1/2,x+1/2,z+1/2; z+1/2,y+1/2,x+1/2; x+1/2,z+1/2,y+1/2",
    1166: "x,y,z; z,x,y; y,z,x; -y,-x,-z; -z,-y,-x; -x,-z,-y;"
          " -x,-y,-z; -z,-x,-y; -y,-z,-x; y,x,z; z,y,x; x,z,y",
    1167: "x,y,z; z,x,y; y,z,x; -y+1/2,-x+1/2,-z+1/2; -z+1/2,-y+1/2,-x+1/2;"
          " -x+1/2,-z+1/2,-y+1/2; -x,-y,-z; -z,-x,-y; -y,-z,-x; y+1/2,x+1/2,z+1/2;"
          " z+1/2,y+1/2,x+1/2; x+1/2,z+1/2,y+1/2",
}


def parse_triplet(text):
  rot, trans = [], []
  for part in text.split(","):
    row, t = [0, 0, 0], 0
    for sign, item in re.findall(r"([+-]?)([xyz]|\d+/\d+)", part.strip()):
      value = -1 if sign == "-" else 1
      if item in "xyz":
        row["xyz".index(item)] = value
      else:
        t += value * F(item) * 12
    rot.append(tuple(row))
    trans.append(int(t) % 12)
  return tuple(rot), tuple(trans)


def frac_inverse(m):
  m = [[F(x) for x in row] for row in m]
  det = (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
         - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
         + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]))
  cof = [[(m[(j + 1) % 3][(i + 1) % 3] * m[(j + 2) % 3][(i + 2) % 3]
           - m[(j + 1) % 3][(i + 2) % 3] * m[(j + 2) % 3][(i + 1) % 3]) for j in range(3)]
         for i in range(3)]
  return [[cof[j][i] / det for i in range(3)] for j in range(3)]


def transform(op, p_mat, p_inv, origin):
  rot, t = op
  w = [F(x) for x in mat_vec(rot, origin)]
  w = [w[i] + F(t[i], 12) - F(origin[i]) for i in range(3)]
  new_rot = mat_mul(p_inv, mat_mul(rot, p_mat))
  for row in new_rot:
    for e in row:
      assert e.denominator == 1 and abs(e) <= 1, "non-integer rotation"
  new_t = []
  for x in mat_vec(p_inv, w):
    x = (x * 12) % 12
    assert x.denominator == 1, "translation not in twelfths"
    new_t.append(int(x))
  return tuple(tuple(int(e) for e in row) for row in new_rot), tuple(new_t)


def alternative_table(std_table, std_ncenop, p_mat, origin, letter):
  p_inv = frac_inverse(p_mat)
  p_mat = [[F(x) for x in row] for row in p_mat]
  if letter == "P":
    std_table = std_table[:len(std_table) // std_ncenop]
  table = [transform(op, p_mat, p_inv, origin) for op in std_table]
  # The image must keep the block rule with the new letter's vectors in their order.
  ncen = 1 + len(CENTRING[letter])
  assert len(table) % ncen == 0
  assert with_centring(table[:len(table) // ncen], letter) == table, "block rule broken"
  return table


# ---- output ---------------------------------------------------------------------------------

def triplet(op):
  rot, t = op
  parts = []
  for i in range(3):
    s = ""
    for j, name in enumerate("xyz"):
      if rot[i][j] == 1:
        s += ("+" if s else "") + name
      elif rot[i][j] == -1:
        s += "-" + name
    if t[i]:
      fr = F(t[i], 12)
      s += f"+{fr.numerator}/{fr.denominator}"
    parts.append(s)
  return ",".join(parts)


def build():
  tables = []  # (number, ncenop, table)
  standard = {}
  for number in range(1, 231):
    first, lattice = expand_hall(HALL[number])
    if number in FIRST_BLOCK_ORDER:
      listed = [parse_triplet(t) for t in FIRST_BLOCK_ORDER[number].split(";")]
      assert sorted(listed) == sorted(first), number
      first = listed
    table = with_centring(first, lattice)
    ncenop = 1 + len(CENTRING[lattice])
    standard[number] = (table, ncenop)
    tables.append((number, ncenop, table))
  for number, std, p_mat, origin, letter in ALTERNATIVE:
    std_table, std_ncenop = standard[std]
    table = alternative_table(std_table, std_ncenop, p_mat, origin, letter)
    if number in RHOMBOHEDRAL_ORDER:
      listed = [parse_triplet(t) for t in RHOMBOHEDRAL_ORDER[number].split(";")]
      assert sorted(listed) == sorted(table), number
      table = listed
    tables.append((number, 1 + len(CENTRING[letter]), table))
  tables.sort()
  for number, ncenop, table in tables:
    assert table[0] == IDENTITY, number
    assert len(set(table)) == len(table), number
  return tables


def render(tables):
  out = []
  w = out.append
  w("// Operator tables of every accepted space-group number, one row per operator.")
  w("// Generated by tools/gen_symops_tables.py: do not edit; run the tool again instead.")
  w("#pragma once")
  w("")
  w("#include <cstdint>  // fixed-width rows")
  w("")
  w("namespace kt::symops_tables {")
  w("")
  w("// One operator: rotation row i then its translation in twelfths, for i = 1, 2, 3.")
  w("struct OpRow {")
  w("  int8_t v[12];")
  w("};")
  w("")
  w("// One table: operators first .. first+nop-1 of kOps.")
  w("struct TableRow {")
  w("  int16_t number;")
  w("  int16_t nop;")
  w("  int16_t ncenop;")
  w("  int16_t first;")
  w("};")
  w("")
  total = sum(len(t) for _, _, t in tables)
  w(f"inline constexpr int kNumTables = {len(tables)};")
  w(f"inline constexpr int kNumOps = {total};")
  w("")
  w("inline constexpr TableRow kTables[kNumTables] = {")
  first = 0
  for number, ncenop, table in tables:
    w(f"    {{{number}, {len(table)}, {ncenop}, {first}}},")
    first += len(table)
  w("};")
  w("")
  w("inline constexpr OpRow kOps[kNumOps] = {")
  first = 0
  for number, ncenop, table in tables:
    w(f"    // {number}: nop {len(table)}, ncenop {ncenop}")
    for k, op in enumerate(table):
      rot, t = op
      vals = []
      for i in range(3):
        vals += list(rot[i]) + [t[i]]
      body = ", ".join(str(v) for v in vals)
      w(f"    {{{{{body}}}}},  // {first + k} {triplet(op)}")
    first += len(table)
  w("};")
  w("")
  w("}  // namespace kt::symops_tables")
  return "\n".join(out) + "\n"


def main():
  here = os.path.dirname(os.path.abspath(__file__))
  target = os.path.join(here, "..", "src", "symmetry", "symops_tables.hpp")
  text = render(build())
  if len(sys.argv) == 3 and sys.argv[1] == "--check":
    with open(sys.argv[2], encoding="ascii") as f:
      if f.read() != text:
        print(f"{sys.argv[2]} is out of date: run tools/gen_symops_tables.py", file=sys.stderr)
        sys.exit(1)
    return
  if len(sys.argv) > 1:
    target = sys.argv[1]
  if target == "-":
    sys.stdout.write(text)
  else:
    with open(target, "w", encoding="ascii") as f:
      f.write(text)


if __name__ == "__main__":
  main()

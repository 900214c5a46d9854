"""The gemmi space-group setting that each accepted space-group number stands for.

Shared by every symmetry check against gemmi (operator tables, reduction): import this module
and call gemmi_group(number) for a gemmi.SpaceGroup or group_ops(number) for its
gemmi.GroupOps. NUMBERS lists the 266 accepted numbers.

1..230: gemmi's first setting of the type: unique axis b, cell choice 1, origin choice 1,
hexagonal axes for R. Above 1000: the named settings below; settings that only move the origin
have no name in gemmi and are given as Hall symbols (origin shift p in the standard basis).
"""

import gemmi

ALTERNATIVE = {
    1003: "P 1 1 2",      # unique axis c: a'=a, b'=-c, c'=b
    1004: "P 1 1 21",
    1005: "B 1 1 2",
    2005: "A 1 2 1",      # a'=-c, b'=b, c'=a
    3005: "Hall:C 2yb",   # C 1 2 1, p = (1/4,0,0)
    4005: "I 1 2 1",      # a'=a+c, b'=b, c'=c
    5005: "Hall:I 2yb",   # I 1 2 1, p = (1/4,0,0)
    1006: "P 1 1 m",
    1007: "P 1 1 b",
    1008: "B 1 1 m",
    1009: "B 1 1 b",
    1010: "P 1 1 2/m",
    1011: "P 1 1 21/m",
    1012: "B 1 1 2/m",
    1013: "P 1 1 2/b",
    1014: "P 1 1 21/b",
    1015: "B 1 1 2/b",
    1017: "P 21 2 2",     # a'=c, b'=a, c'=b
    2017: "P 2 21 2",     # a'=b, b'=c, c'=a
    1018: "Hall:P 2ab 2a",       # P 21 21 2, p = (1/4,1/4,0)
    2018: "P 21 2 21",    # a'=b, b'=c, c'=a
    3018: "P 2 21 21",    # a'=c, b'=a, c'=b
    1020: "Hall:C 2ac 2",        # C 2 2 21, p = (1/4,0,0)
    1021: "Hall:C 2ab 2b",       # C 2 2 2, p = (1/4,1/4,0)
    1022: "Hall:F 2 2c",         # F 2 2 2, p = (0,0,1/4)
    1023: "Hall:I 2ab 2bc",      # I 2 2 2, p = (1/4,1/4,1/4)
    1059: "P m m n:2",    # origin choice 2
    1094: "Hall:P 4bc 2a",       # P 42 21 2, p = (1/4,1/4,1/4)
    1146: "R 3:R",
    1148: "R -3:R",
    1155: "R 3 2:R",
    1160: "R 3 m:R",
    1161: "R 3 c:R",
    1166: "R -3 m:R",
    1167: "R -3 c:R",
    1197: "Hall:I 2ab 2bc 3",    # I 2 3, p = (1/4,1/4,1/4)
}

NUMBERS = list(range(1, 231)) + sorted(ALTERNATIVE)


def gemmi_group(number):
  """gemmi.SpaceGroup of a standard number or a named alternative setting, else None."""
  if number <= 230:
    sg = gemmi.find_spacegroup_by_number(number)
    assert sg.number == number and sg.ccp4 == number
    assert sg.ext in ("\0", "", "1", "H"), (number, sg.ext)
    assert sg.qualifier in ("", "b", "b1"), (number, sg.qualifier)
    return sg
  name = ALTERNATIVE[number]
  if name.startswith("Hall:"):
    return None
  return gemmi.find_spacegroup_by_name(name)


def group_ops(number):
  """gemmi.GroupOps of the setting of an accepted number."""
  name = ALTERNATIVE.get(number, "")
  if name.startswith("Hall:"):
    return gemmi.symops_from_hall(name[5:])
  return gemmi_group(number).operations()

#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine, only what is missing.
set -euo pipefail
# libopenblas0-serial: a test runs the program with the loader pointed at OpenBLAS, to show that
# the reference LAPACK and BLAS it is linked with decide every result.
pkgs=(cmake make g++ python3 liblapack-dev libblas-dev libgtest-dev python3-gemmi clang
      libclang-rt-14-dev time libopenblas0-serial)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

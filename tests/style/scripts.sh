#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Runs shellcheck over the shell scripts and pyflakes over the Python scripts of the tree.
set -euo pipefail
cd "${1:?usage: scripts.sh SOURCE_DIR}"
mapfile -d '' shells < <(find tools tests bench -name '*.sh' -print0 | sort -z)
shells+=(play.sh test.sh .ci/run)
mapfile -d '' pythons < <(find tools tests bench -name '*.py' -print0 | sort -z)
[[ ${#pythons[@]} -gt 0 ]] || { echo "no Python files found" >&2; exit 1; }
shellcheck -x -P SCRIPTDIR "${shells[@]}"
pyflakes3 "${pythons[@]}"
echo "${#shells[@]} shell and ${#pythons[@]} Python scripts checked"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Fails when a C++ file of the tree is not as .clang-format writes it; prints how it
# differs. Fix with: clang-format -i FILE
set -euo pipefail
cd "${1:?usage: format.sh SOURCE_DIR}"
mapfile -d '' files < <(find game tests bench tools -name '*.cpp' -print0 -o -name '*.h' -print0 \
    | sort -z)
[[ ${#files[@]} -gt 0 ]] || { echo "no C++ files found" >&2; exit 1; }
clang-format --dry-run --Werror "${files[@]}"
echo "${#files[@]} C++ files formatted"

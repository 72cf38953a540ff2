#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Stands in for a test whose harness is not there: says why and exits 77, which ctest reports as skipped
# (SKIP_RETURN_CODE). With --required-in-ci the harness must be there in CI: when TAVREL_CI=1
# (scripts/test.sh sets it) the missing harness is a failure instead.
set -u
name=$1
reason=$2
if [ "${3:-}" = "--required-in-ci" ] && [ "${TAVREL_CI:-}" = 1 ]; then
    echo "$name cannot run in CI: $reason" >&2
    exit 1
fi
echo "$name skipped: $reason"
exit 77

#!/bin/sh
# One step of the build told in one line, its output kept in a log: what is not the build's
# progress (a warning, a message) is shown when the step succeeds, all of it but the progress
# when it fails.
# step.sh TITLE LOG COMMAND: COMMAND is run by sh. With QUIET_STEPS=1 the title is printed only
# when the step did some work (as `make test` rebuilds); with V=1 the whole output is shown as it comes.
set -u
title=$1 log=$2 command=$3

if [ "${V:-}" = 1 ]; then
    echo "$title"
    exec sh -c "$command"
fi

# cmake's progress and the lines the sub-makes and the configuring print about themselves.
progress='^\[ *[0-9]+%\] |^g?make(\[[0-9]+\])?: (Entering|Leaving) directory |^-- |^Scanning dependencies of target |^Consolidate compiler generated dependencies of target '
# A progress line other than a target found built: something was compiled, linked or generated.
did_work() { grep -E '^\[ *[0-9]+%\] ' "$log" | grep -qv '^\[ *[0-9]*%\] Built target '; }

mkdir -p "$(dirname "$log")"
[ "${QUIET_STEPS:-}" = 1 ] || echo "$title"
sh -c "$command" >"$log" 2>&1
status=$?
if [ "${QUIET_STEPS:-}" = 1 ] && { [ "$status" -ne 0 ] || did_work; }; then
    echo "$title"
fi
grep -Ev "$progress" "$log"
if [ "$status" -ne 0 ]; then
    echo "${title%%:*}: failed (status $status); the whole output is in $log" >&2
fi
exit "$status"

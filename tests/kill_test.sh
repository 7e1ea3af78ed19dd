#!/usr/bin/env bash
# Kills the live window game with SIGKILL at random moments, run after run on one save: while it
# starts, while it plays, and while it closes. After every kill the save must be whole (SQLite's
# integrity check, the four records readable JSON), the energy never less than before, and a kill
# during play must lose at most 1.5 s of it (the moment of the last save against the kill).
#
#   tests/kill_test.sh PATH/TO/gorvath [RUNS]      (CTest runs a few; by hand run 300 or more)
#
# Needs the sqlite3 tool; starts its own Xvfb when DISPLAY is not set.
set -euo pipefail
exe=${1:?usage: kill_test.sh GORVATH [RUNS]}
runs=${2:-300}
# The sanitizer build under a parallel test run may lag its game clock; CTest allows it more.
max_loss_ms=${KILL_TEST_MAX_LOSS_MS:-1500}
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
    display=":$((200 + RANDOM % 700))"
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=$display
    sleep 1
fi
export SDL_AUDIODRIVER=dummy
save=$work/save.db
q() { sqlite3 -batch "$save" "$1"; }

# A returning player whose first part stands at level 100, so every tick pays energy.
"$exe" --headless --frames 60 --skip-tutorial --save "$save" >/dev/null 2>&1
q "UPDATE kv SET value = json_set(value, '\$.data[0]', 100) WHERE key = 'Level'"

# Energy texts are decimal digits without leading zeros: longer is larger, else compare as text.
energy_less() { [ ${#1} -lt ${#2} ] || { [ ${#1} -eq ${#2} ] && [[ "$1" < "$2" ]]; }; }

energy=$(q "SELECT json_extract(value, '\$.energy') FROM kv WHERE key = 'PlayerData'")
losses=()
fail() {
    echo "kill test: run $1: $2" >&2
    exit 1
}
for run in $(seq 1 "$runs"); do
    err=$work/err
    : >"$err"
    "$exe" --save "$save" 2>"$err" &
    pid=$!
    mode=$((RANDOM % 6))  # 0: while starting, 1: while closing, else while playing
    playing=0
    if [ "$mode" -eq 0 ]; then
        sleep "0.$((RANDOM % 10))$((RANDOM % 10))"
    else
        for _ in $(seq 1 400); do
            grep -q "first interactive frame" "$err" && { playing=1; break; }
            kill -0 "$pid" 2>/dev/null || fail "$run" "the game ended by itself: $(tail -3 "$err")"
            sleep 0.05
        done
        [ "$playing" -eq 1 ] || fail "$run" "the game did not come up"
        sleep "$((RANDOM % 3)).$((RANDOM % 10))$((RANDOM % 10))"
        if [ "$mode" -eq 1 ]; then
            kill -TERM "$pid" 2>/dev/null || true
            sleep "0.0$((RANDOM % 10))"
        fi
    fi
    killed_ns=$(date +%s%N)
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true

    [ "$(q 'PRAGMA integrity_check')" = ok ] || fail "$run" "the save is not whole"
    records=$(q "SELECT count(*) FROM kv WHERE key IN ('PlayerData', 'Level', 'LockList', 'DailyData') AND json_valid(value)")
    [ "$records" -eq 4 ] || fail "$run" "only $records of the four records are readable"
    now=$(q "SELECT json_extract(value, '\$.energy') FROM kv WHERE key = 'PlayerData'")
    energy_less "$now" "$energy" && fail "$run" "energy went back from $energy to $now"
    energy=$now
    if [ "$playing" -eq 1 ] && [ "$mode" -ne 1 ]; then
        # "LastTime": UTC ticks of 100 ns since year 1 in bits 0-61, bit 63 set.
        stored=$(q "SELECT value FROM kv WHERE key = 'LastTime'")
        saved_ns=$(((((stored & 0x3FFFFFFFFFFFFFFF) - 621355968000000000)) * 100))
        loss_ms=$(((killed_ns - saved_ns) / 1000000))
        [ "$loss_ms" -le "$max_loss_ms" ] || fail "$run" "lost $loss_ms ms of play"
        losses+=("$loss_ms")
    fi
done
sorted=$(printf '%s\n' "${losses[@]:-0}" | sort -n)
count=$(printf '%s\n' "$sorted" | wc -l)
median=$(printf '%s\n' "$sorted" | sed -n "$(((count + 1) / 2))p")
worst=$(printf '%s\n' "$sorted" | tail -1)
echo "kill test: $runs runs, every save whole, energy never went back; play lost at a kill" \
    "during play (${#losses[@]} runs): median $median ms, worst $worst ms"

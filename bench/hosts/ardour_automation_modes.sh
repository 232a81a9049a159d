#!/usr/bin/env bash
# Drives Ardour 7 headless (ardour7-lua, dummy backend playing a sine) with the plug-in on a track whose parameter is
# automated in a given automation mode while the plug-in changes that parameter by itself, and counts the runs
# that end normally against those that crash or hang. Each run has a fresh home with the shared data installed
# (tests/with_shipped_data.sh). Needs Ardour 7 (Debian's `ardour` package) and a Release build of the targets
# brevant_plugin_VST3 and brevant_shared_data; a measurement a developer runs by hand, never part of a test or CI.
#   bench/hosts/ardour_automation_modes.sh <build folder> <scenario> [runs]
# Scenarios (the target is automated in the mode, the trigger 0 -> 1 at 0.5 s in Play):
#   touch|latch|write|play  target "Effects Status" = 0, trigger "Delay Status": the plug-in switches the
#                           effects section on by itself
#   stomps                  target "Stomps Status" = 0 in Touch, trigger "Overdrive 1 Status"
#   hand-touch|hand-write   target "Effects Status" = 0, moved to 1 by the host itself from 0.5 s to 1 s (a
#                           comparison: what the host records of a change of its own)
#   midi                    target "Output Level" in Touch, a controller bound to it in the global MIDI bindings
#                           arrives every 0.1 s (bench/hosts/cc_generator.lua, a Lua DSP before the plug-in)
# Prints one line a run (how it ended, the host's automation list and value after the pass) and a tally.
# Logs stay in $AM_LOGS (default /tmp/ardour_automation_modes); AM_GDB=1 adds a backtrace of a crash to them.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
scenario=$2
runs=${3:-3}
logs=${AM_LOGS:-/tmp/ardour_automation_modes}
bundle=$(ls -d "$build"/brevant_plugin_artefacts/Release/VST3/*.vst3 | head -n 1)
plugin=$(basename "$bundle" .vst3)
mkdir -p "$logs"

export AM_MODE=touch AM_TARGET="Effects Status" AM_TARGET_VALUE=0 AM_TRIGGER="Delay Status" AM_CC_GENERATOR=""
export AM_PLUGIN=$plugin AM_SECONDS=${AM_SECONDS:-3} AM_BINDINGS="" AM_BY_HAND=""
case $scenario in
    touch|latch|write|play) AM_MODE=$scenario ;;
    hand-touch|hand-write) AM_MODE=${scenario#hand-} AM_TRIGGER="" AM_BY_HAND=1 ;;
    stomps) AM_TARGET="Stomps Status" AM_TRIGGER="Overdrive 1 Status" ;;
    midi) AM_TARGET="Output Level" AM_TARGET_VALUE=0.5 AM_TRIGGER="" AM_CC_GENERATOR="AM CC Generator"
          AM_BINDINGS='{ "CC" : [ { "7" : "Output Level", "Min" : 0.0, "Max" : 1.0, "Data" : null, "Tap" : false } ] }' ;;
    *) echo "unknown scenario $scenario" >&2; exit 2 ;;
esac

# One run inside the fresh home: the bundle, Ardour's plug-in cache of it, the generator, the bindings.
one_run() {
    mkdir -p "$HOME/.vst3" "$XDG_CONFIG_HOME/ardour7/scripts" "$HOME/Documents/Qorvane/Brevant"
    ln -s "$bundle" "$HOME/.vst3/"
    cp "$here/cc_generator.lua" "$XDG_CONFIG_HOME/ardour7/scripts/"
    [ -n "$AM_BINDINGS" ] && echo "$AM_BINDINGS" > "$HOME/Documents/Qorvane/Brevant/GlobalMidiBindings.bvmb"
    LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 /usr/lib/ardour7/ardour-vst3-scanner -q "$HOME/.vst3/$plugin.vst3"
    local run=(ardour7-lua)
    # AM_GDB=1: run under gdb and print the crashing thread's backtrace.
    [ -n "${AM_GDB:-}" ] && run=(env LD_LIBRARY_PATH=/usr/lib/ardour7 ARDOUR_DATA_PATH=/usr/share/ardour7
        ARDOUR_CONFIG_PATH=/etc/ardour7 ARDOUR_DLL_PATH=/usr/lib/ardour7 gdb -q -batch -ex run -ex bt -ex quit
        --return-child-result --args /usr/lib/ardour7/luasession)
    AM_SESSION=$HOME/session timeout --kill-after=10 $((AM_SECONDS + 60)) "${run[@]}" "$here/ardour_automation_modes.lua"
}
export -f one_run
export bundle plugin here

ended=0 crashed=0 hung=0
for run in $(seq 1 "$runs"); do
    log=$logs/$scenario.$run.log
    "$root/tests/with_shipped_data.sh" "$build" bash -c one_run > "$log" 2>&1
    status=$?
    if grep -q "^AM END" "$log" && [ $status -eq 0 ]; then ended=$((ended + 1)); what=ended
    elif [ $status -eq 124 ] || [ $status -eq 137 ]; then hung=$((hung + 1)); what=hung
    else crashed=$((crashed + 1)); what=crashed; fi
    echo "run $run: $what (status $status) $(grep '^AM list' "$log" | sed 's/^AM //')"
done
echo "$scenario: $ended of $runs ended, $crashed crashed, $hung hung (logs in $logs)"

#!/usr/bin/env bash
# Builds the benchmarks, runs each of them once and writes docs/performance.md
# from what they print: every figure beside its floor or naive counterpart
# from the same run, and the machine it ran on.
#
#   tools/performance-page.sh [PAGE]
#
# PAGE defaults to docs/performance.md. The build folder is build-perf in the
# repository (ARDENMARK_PERF_BUILD_DIR picks another), configured with the
# optimised build type the project builds by default (RelWithDebInfo), as
# players get it, unless the folder exists already; a
# sanitized folder is refused, its figures would mean nothing. Each
# benchmark's whole output is kept in the folder's performance/ subfolder.
# The page is written only when every benchmark ran, so a failed run leaves
# the previous page as it was. A run takes about four minutes.
set -euo pipefail

root=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
build=${ARDENMARK_PERF_BUILD_DIR:-build-perf}
[[ $build = /* ]] || build=$root/$build
page=${1:-$root/docs/performance.md}
raw=$build/performance
name=$(basename "$0")

fail() {
    echo "$name: $*" >&2
    exit 1
}

# --- Build ------------------------------------------------------------------

benches=(ImportBench MapLookupBench MapSceneBench RankingsBench SceneBench ScrollViewBench VillageBench
    WebViewBench StoreFloorBench FrameFloorBench ClientFloorBench ServiceFloorBench ServerLoadBench)

if [[ ! -f $build/CMakeCache.txt ]]; then
    launcher=()
    command -v ccache >/dev/null &&
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARDENMARK_BENCH=ON \
        -DARDENMARK_SANITIZE=OFF "${launcher[@]}" || fail "cannot configure $build"
fi
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
[[ $(cache_value ARDENMARK_SANITIZE) == ON ]] && fail "$build is a sanitized build; pick another folder"
[[ $(cache_value ARDENMARK_BENCH) == OFF ]] && fail "$build has the benchmarks turned off (-DARDENMARK_BENCH=OFF)"
targets=(assets ardenmark)
for bench in "${benches[@]}"; do targets+=("bench_$bench"); done
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" || fail "the build failed"

# --- Run --------------------------------------------------------------------

mkdir -p "$raw"
load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)
started=$(date +%s)

# run NAME [ARGUMENTS...] keeps the output of bench_NAME in $raw/NAME.txt
# (or $raw/$output.txt when `output` is set).
run() {
    local bench=$1
    shift
    local file=$raw/${output:-$bench}.txt
    echo "$name: running bench_$bench $*" >&2
    (cd "$raw" && "$build/bench/bench_$bench" "$@") >"$file" 2>&1 ||
        fail "bench_$bench $* failed; its output is in $file"
}

google=(--benchmark_color=false)
run ImportBench "${google[@]}"
run MapLookupBench "${google[@]}"
run StoreFloorBench "${google[@]}"
run MapSceneBench "${google[@]}"
run RankingsBench "${google[@]}"
run FrameFloorBench "${google[@]}"
run SceneBench "${google[@]}"
run ScrollViewBench "${google[@]}"
run WebViewBench "${google[@]}"
# The idle figure comes from ClientFloorBench, read the same way as its floor.
run VillageBench "${google[@]}" '--benchmark_filter=StartToVillage|VillageFrame'
run ClientFloorBench "${google[@]}"
run ServiceFloorBench --seconds 15
output=ServerLoad run ServerLoadBench --clients 200 --seconds 15
output=ServerLoadIdle run ServerLoadBench --clients 200 --seconds 15 --idle 10000 --slow 16
# The same world in PostgreSQL (a cluster of the bench's own, durable), served
# by one process and by three side by side.
output=ServerLoadPostgres run ServerLoadBench --clients 200 --seconds 15 --postgres
output=ServerLoadPostgres3 run ServerLoadBench --clients 200 --seconds 15 --postgres --processes 3
elapsed=$(($(date +%s) - started))

# --- Figures ----------------------------------------------------------------

# The Time column, in ms, of the first line of a Google Benchmark table in
# FILE whose name is NAME or starts with NAME/.
ms() {
    awk -v n="$2" '($1 == n || index($1, n "/") == 1) && NF >= 5 {
        f = $3 == "ns" ? 1e-6 : $3 == "us" ? 1e-3 : $3 == "ms" ? 1 : $3 == "s" ? 1000 : 0
        if (f) { printf "%.6g", $2 * f; found = 1 }
        exit
    }
    END { exit !found }' "$1" || fail "no time for $2 in $1"
}
us() { awk -v v="$(ms "$@")" 'BEGIN { printf "%.6g", v * 1000 }'; }

# The counter KEY=VALUE on that line.
counter() {
    awk -v n="$2" -v k="$3" '($1 == n || index($1, n "/") == 1) && NF >= 5 {
        if (match($0, k "=[0-9.]+")) { printf "%s", substr($0, RSTART + length(k) + 1, RLENGTH - length(k) - 1); found = 1 }
        exit
    }
    END { exit !found }' "$1" || fail "no counter $3 for $2 in $1"
}

# The first match of the extended regular expression PATTERN in FILE, by its
# first group.
grab() {
    local found
    found=$(sed -nE "\%$2%{s%.*$2.*%\1%p;q}" "$1")
    [[ -n $found ]] || fail "no match for '$2' in $1"
    echo "$found"
}

# Numbers as the page shows them.
num() { awk -v v="$1" -v d="${2:-1}" 'BEGIN { printf "%." d "f", v }'; }
times() {
    awk -v a="$1" -v b="$2" 'BEGIN {
        if (b <= 0) { printf "–"; exit }
        r = a / b
        printf (r >= 10 ? "%.0f×" : "%.1f×"), r
    }'
}
percent() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f %%", 100 * a / b }'; }

f=$raw
# Start-up.
start_village=$(ms "$f/VillageBench.txt" StartToVillage)
start_frame=$(ms "$f/ClientFloorBench.txt" StartToFirstFrame)
start_process=$(ms "$f/ClientFloorBench.txt" ProcessStart)
# Import.
import_bytes=$(grab "$f/ImportBench.txt" 'document: ([0-9]+) bytes')
import_ms=$(grab "$f/ImportBench.txt" 'median ms: import ([0-9.]+),')
import_floor=$(grab "$f/ImportBench.txt" 'median ms: .*floor ([0-9.]+),')
import_naive=$(grab "$f/ImportBench.txt" 'median ms: .*naive ([0-9.]+)')
# The map.
map_import=$(ms "$f/MapLookupBench.txt" BM_MapImport)
map_lookup=$(ms "$f/MapLookupBench.txt" BM_MapWindowLookup)
map_plain=$(ms "$f/StoreFloorBench.txt" MapLookupPlainIndex)
map_naive_column=$(ms "$f/StoreFloorBench.txt" MapLookupNaiveScan)
squares=41209
map_naive=$(awk -v c="$map_naive_column" -v s=$squares 'BEGIN { printf "%.6g", c / 203 * s }')
map_build_10k=$(ms "$f/MapSceneBench.txt" MapBuild/villages:10000)
map_build_50k=$(ms "$f/MapSceneBench.txt" MapBuild/villages:50000)
map_scroll_10k=$(us "$f/MapSceneBench.txt" MapScrollFrame/villages:10000)
map_scroll_50k=$(us "$f/MapSceneBench.txt" MapScrollFrame/villages:50000)
map_recycle_10k=$(us "$f/MapSceneBench.txt" MapScrollRecycle/villages:10000)
map_recycle_50k=$(us "$f/MapSceneBench.txt" MapScrollRecycle/villages:50000)
# Frames.
empty_drawn=$(us "$f/FrameFloorBench.txt" EmptySceneFrame/drawn:1)
empty_still=$(us "$f/FrameFloorBench.txt" EmptySceneFrame/drawn:0)
empty_switch=$(ms "$f/FrameFloorBench.txt" EmptySceneSwitch)
village_drawn=$(us "$f/VillageBench.txt" VillageFrame/drawn:1)
village_still=$(us "$f/VillageBench.txt" VillageFrame/drawn:0)
sprites_labels=$(us "$f/SceneBench.txt" SpritesAndLabels)
culled=$(us "$f/SceneBench.txt" CulledSprites)
hundred=$(us "$f/SceneBench.txt" HundredSprites)
unculled=$(us "$f/SceneBench.txt" UnculledSprites)
long_list=$(us "$f/ScrollViewBench.txt" BM_ScrollLongList)
web_layout=$(ms "$f/WebViewBench.txt" BM_LayoutTable300Rows)
web_load=$(ms "$f/WebViewBench.txt" BM_LoadTable300RowsIntoWebView)
# Idle.
idle_village=$(counter "$f/ClientFloorBench.txt" VillageIdleCpu cpu_percent_of_a_core)
idle_empty=$(counter "$f/ClientFloorBench.txt" EmptyLoopIdleCpu cpu_percent_of_a_core)
tick=$(awk -v t="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", 100 / t / 10 }')
# Rankings.
rank_open_1k=$(ms "$f/RankingsBench.txt" RankingsOpen/players:1000)
rank_open_10k=$(ms "$f/RankingsBench.txt" RankingsOpen/players:10000)
rank_query_1k=$(ms "$f/StoreFloorBench.txt" RankingsQueryPlain/players:1000)
rank_query_10k=$(ms "$f/StoreFloorBench.txt" RankingsQueryPlain/players:10000)
rank_scroll_1k=$(us "$f/RankingsBench.txt" RankingsScrollFrame/players:1000)
rank_scroll_10k=$(us "$f/RankingsBench.txt" RankingsScrollFrame/players:10000)
# The server.
load_file=$f/ServerLoad.txt
idle_file=$f/ServerLoadIdle.txt
direct_file=$f/ServiceFloorBench.txt
rate() { grab "$1" "requests: [0-9]+ in [0-9.]+ s: ([0-9]+) requests/s"; }
p50() { grab "$1" "latency: p50 ([0-9.]+) ms"; }
p99() { grab "$1" "latency: p50 [0-9.]+ ms, p99 ([0-9.]+) ms"; }
failed() { grab "$1" "^failed: ([0-9]+)"; }
load_rate=$(rate "$load_file")
idle_rate=$(rate "$idle_file")
direct_rate=$(rate "$direct_file")
direct_threads=$(grab "$direct_file" "direct calls: ([0-9]+) threads")
idle_held=$(grab "$idle_file" "idle connections: [0-9]+ wanted, ([0-9]+) open at the end")
idle_closed=$(grab "$idle_file" "idle connections: .* ([0-9]+) closed by the server")
slow_cut=$(grab "$idle_file" "slow connections: [0-9]+, ([0-9]+) cut off")
slow_answered=$(grab "$idle_file" "slow connections: .* ([0-9]+) answered")
rss() { grab "$1" "server: RSS ([0-9.]+) MB"; }
cores() { grab "$1" "cpu: server [0-9.]+ s \(([0-9.]+) cores"; }
per_request() { grab "$1" "cpu: server .* ([0-9.]+) ms a request"; }
load_p50=$(p50 "$load_file")
load_p99=$(p99 "$load_file")
load_failed=$(failed "$load_file")
load_cores=$(cores "$load_file")
load_cpu=$(per_request "$load_file")
load_rss=$(rss "$load_file")
idle_p50=$(p50 "$idle_file")
idle_p99=$(p99 "$idle_file")
idle_failed=$(failed "$idle_file")
idle_cores=$(cores "$idle_file")
idle_cpu=$(per_request "$idle_file")
idle_rss=$(rss "$idle_file")
direct_p50=$(p50 "$direct_file")
direct_p99=$(p99 "$direct_file")
direct_failed=$(failed "$direct_file")
direct_cores=$(grab "$direct_file" "^cpu: [0-9.]+ s \(([0-9.]+) cores")
direct_cpu=$(grab "$direct_file" "^cpu: .* ([0-9.]+) ms a request")
# The server on PostgreSQL: its own figures, and its backends' CPU time.
pg_file=$f/ServerLoadPostgres.txt
pg3_file=$f/ServerLoadPostgres3.txt
processes() { grab "$1" "^store: [A-Za-z]+, ([0-9]+) process"; }
pg_cores() { grab "$1" "^cpu: postgres [0-9.]+ s \(([0-9.]+) cores"; }
pg_per_request() { grab "$1" "^cpu: postgres .* ([0-9.]+) ms a request"; }
pg_setting() { grab "$1" "^postgres: .*[ ,]$2 ([^,]+)(,|$)"; }
pg_version=$(grab "$pg_file" "^postgres: ([0-9.]+)")
pg_fsync=$(pg_setting "$pg_file" fsync)
pg_commit=$(pg_setting "$pg_file" synchronous_commit)
pg_buffers=$(pg_setting "$pg_file" shared_buffers)
pg_rate=$(rate "$pg_file")
pg_p50=$(p50 "$pg_file")
pg_p99=$(p99 "$pg_file")
pg_failed=$(failed "$pg_file")
pg_cores_server=$(cores "$pg_file")
pg_cpu=$(per_request "$pg_file")
pg_rss=$(rss "$pg_file")
pg_cores_db=$(pg_cores "$pg_file")
pg_cpu_db=$(pg_per_request "$pg_file")
pg3_processes=$(processes "$pg3_file")
pg3_rate=$(rate "$pg3_file")
pg3_p50=$(p50 "$pg3_file")
pg3_p99=$(p99 "$pg3_file")
pg3_failed=$(failed "$pg3_file")
pg3_cores_server=$(cores "$pg3_file")
pg3_cpu=$(per_request "$pg3_file")
pg3_rss=$(rss "$pg3_file")
pg3_cores_db=$(pg_cores "$pg3_file")
pg3_cpu_db=$(pg_per_request "$pg3_file")

# --- The machine ------------------------------------------------------------

cpu_model=$(sed -n '/^model name/{s/^model name[[:space:]]*: //p;q}' /proc/cpuinfo)
logical=$(grep -c '^processor' /proc/cpuinfo)
available=$(nproc)
memory=$(awk '/^MemTotal:/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
os=$(sed -n 's/^PRETTY_NAME="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' /etc/os-release 2>/dev/null || true)
kernel=$(uname -sr)
compiler=$("$(cache_value CMAKE_CXX_COMPILER)" --version | sed -n 1p)
build_type=$(cache_value CMAKE_BUILD_TYPE)
build_flags=$(cache_value "CMAKE_CXX_FLAGS_$(tr '[:lower:]' '[:upper:]' <<<"$build_type")")
sqlite=$(pkg-config --modversion sqlite3 2>/dev/null || echo unknown)
commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
[[ -n $(git -C "$root" status --porcelain --untracked-files=no 2>/dev/null) ]] && commit="$commit with changes not yet committed"
when=$(date -u '+%Y-%m-%d %H:%M UTC')
debug_harness=
grep -q 'Library was built as DEBUG' "$f"/*.txt && debug_harness=yes

# --- The page ---------------------------------------------------------------

mkdir -p "$(dirname "$page")"
draft=$(mktemp "$page.XXXXXX")
trap 'rm -f "$draft"' EXIT
{
    cat <<EOF
# Performance

Figures from one run of the benchmarks in \`bench/\` on $when, at commit $commit.
Every figure stands beside a floor or a naive counterpart measured in the same run
on the same machine, so that the ratio says more than the number. One run is one
sample: on a quiet machine the figures move by a few per cent between runs, on a
busy one (see the load average below) by much more, and the ratios least, as both
of their sides pay the same.

To regenerate this page (builds what it needs, then about four minutes):

    tools/performance-page.sh

The whole output of each benchmark is kept in the build folder's \`performance/\`
(\`build-perf/performance/\` unless \`ARDENMARK_PERF_BUILD_DIR\` names another folder).

## The machine

| | |
|---|---|
| CPU | $cpu_model |
| Cores | $logical logical CPUs, $available available to the run |
| Memory | $memory |
| OS | ${os:-unknown} ($kernel) |
| Compiler | $compiler |
| Build type | $build_type (\`$build_flags\`) |
| SQLite | $sqlite |
| PostgreSQL | $pg_version (fsync $pg_fsync, synchronous_commit $pg_commit, shared_buffers $pg_buffers) |
| Load average at the start | $load_at_start |
| Run time of the benchmarks | $elapsed s |
EOF
    if [[ $debug_harness ]]; then
        cat <<EOF

The system's Google Benchmark library was built without optimisation (it says so in
its output); that slows its own loop, not the code it measures, and the floors pay
the same.
EOF
    fi
    cat <<EOF

## Start-up of the client

The real client program, headless, started as a player who has registered before,
on the embedded server (\`bench_VillageBench\`, \`bench_ClientFloorBench\`; wall
time, the mean of 10 starts).

| What | Time | Beside it |
|---|---:|---|
| Start to the village's first frame | $(num "$start_village" 0) ms | $(times "$start_village" "$start_frame") the first frame |
| Start to the first frame (a script that quits at once) | $(num "$start_frame" 0) ms | $(times "$start_frame" "$start_process") the bare process |
| The bare process (\`ardenmark --version\`) | $(num "$start_process" 0) ms | |

The gap between the first two rows is the two downloads, the import and building
the village; the gap below them is the engine, the embedded server's start and the
loading screen. Both include the program's end, the embedded server's stop among
it.

## Import of a state document

A generated answer of $(num "$(awk -v b="$import_bytes" 'BEGIN { print b / 1e6 }')" 2) MB: 10,000 map villages, 500 players, 10
villages with 200 buildings, 100 armies, messages and reports
(\`bench_ImportBench\`; medians of 9 repetitions).

| What | Time | Beside it |
|---|---:|---|
| The client's import (trim, parse and check, one transaction) | $(num "$import_ms" 2) ms | $(times "$import_ms" "$import_floor") the floor |
| Floor: a plain parse and raw SQLite inserts of the same rows in one transaction | $(num "$import_floor" 2) ms | |
| Naive: the same inserts, each committed on its own | $(num "$import_naive" 2) ms | $(times "$import_naive" "$import_ms") the client's import |

## The map

A store of 10,000 villages spread one square in sixteen; the window is the widest
a player can see, 203 × 203 = 41,209 squares (\`bench_MapLookupBench\`,
\`bench_StoreFloorBench\`, \`bench_MapSceneBench\`).

| What | Time | Beside it |
|---|---:|---|
| Every square of the window through \`MapModel::getVillageAt\` | $(num "$map_lookup" 2) ms | the plain index takes $(times "$map_plain" "$map_lookup") as long |
| Plain: one prepared, indexed SELECT per square | $(num "$map_plain" 2) ms | the naive scan takes $(times "$map_naive" "$map_plain") as long |
| Naive: the same SELECT without the (x, y) index, every square a full scan | $(num "$map_naive" 0) ms | estimated from one column of 203 squares ($(num "$map_naive_column" 1) ms) |
| Importing the 10,000 map rows | $(num "$map_import" 2) ms | |

The map scene, in the headless 576 × 768 view:

| What | 10,000 villages | 50,000 villages | Beside it |
|---|---:|---:|---|
| Opening the map (query, tiles, first frame) | $(num "$map_build_10k" 2) ms | $(num "$map_build_50k" 2) ms | an empty scene's switch: $(num "$empty_switch" 3) ms |
| A scrolled frame, drawn | $(num "$map_scroll_10k" 0) µs | $(num "$map_scroll_50k" 0) µs | an empty drawn frame: $(num "$empty_drawn" 0) µs |
| The map's own share of it (tiles moved, no drawing) | $(num "$map_recycle_10k" 2) µs | $(num "$map_recycle_50k" 2) µs | |

## Frames

One frame, headless, in the 576 × 768 view of the 768 × 1024 design space: input,
main-thread tasks, updates and drawing (\`bench_VillageBench\`,
\`bench_FrameFloorBench\`, \`bench_SceneBench\`, \`bench_ScrollViewBench\`,
\`bench_WebViewBench\`).

| What | Time | Beside it |
|---|---:|---|
| The village scene (20 buildings, a countdown), drawn | $(num "$village_drawn" 0) µs | $(times "$village_drawn" "$empty_drawn") an empty scene's drawn frame |
| The village scene, unchanged (nothing drawn) | $(num "$village_still" 3) µs | $(times "$village_still" "$empty_still") an empty scene's unchanged frame |
| Floor: an empty scene, drawn | $(num "$empty_drawn" 0) µs | |
| Floor: an empty scene, unchanged | $(num "$empty_still" 3) µs | |
| 2,000 sprites and 200 labels, all moving | $(num "$sprites_labels" 0) µs | $(times "$sprites_labels" "$empty_drawn") the empty drawn frame |
| 40,000 sprites, 100 of them on screen | $(num "$culled" 0) µs | $(times "$culled" "$hundred") just the 100 |
| Just those 100 sprites | $(num "$hundred" 0) µs | |
| The 40,000 with culling defeated | $(num "$unculled" 0) µs | $(times "$unculled" "$culled") the culled frame |
| A list of 500 rows scrolled by 10 points | $(num "$long_list" 0) µs | $(times "$long_list" "$empty_drawn") the empty drawn frame |
| Web view: laying out a 300-row table | $(num "$web_layout" 1) ms | |
| Web view: loading it (layout and painting) | $(num "$web_load" 1) ms | |

At 60 frames a second a frame has 16,667 µs.

## Idle CPU

The client's CPU time (all its threads, the embedded server's included) while it
sits on the village screen with an upgrade's countdown running, read from
/proc/PID/stat over 10 s of wall time, beside the engine's frame loop with an empty
headless scene read the same way (\`bench_ClientFloorBench\`). The clock ticks of
/proc/PID/stat make the figures exact to $tick % of a core.

| What | Share of one core | Beside it |
|---|---:|---|
| The client idle on the village | $(num "$idle_village" 2) % | $(times "$idle_village" "$idle_empty") the frame loop's floor |
| Floor: the frame loop on an empty scene | $(num "$idle_empty" 2) % | |

## Rankings

The player rankings of 1,000 and 10,000 players (\`bench_RankingsBench\`,
\`bench_StoreFloorBench\`).

| What | 1,000 players | 10,000 players | Beside it |
|---|---:|---:|---|
| Opening the rankings (query, rows, first frame) | $(num "$rank_open_1k" 2) ms | $(num "$rank_open_10k" 2) ms | |
| Floor: the ordered SELECT read in full with raw SQLite | $(num "$rank_query_1k" 2) ms | $(num "$rank_query_10k" 2) ms | plus an empty scene's switch, $(num "$empty_switch" 3) ms |
| Opening beside its floor | $(times "$rank_open_1k" "$(awk -v a="$rank_query_1k" -v b="$empty_switch" 'BEGIN { print a + b }')") | $(times "$rank_open_10k" "$(awk -v a="$rank_query_10k" -v b="$empty_switch" 'BEGIN { print a + b }')") | |
| A scrolled frame, drawn | $(num "$rank_scroll_1k" 0) µs | $(num "$rank_scroll_10k" 0) µs | an empty drawn frame: $(num "$empty_drawn" 0) µs |

## The server under load

The reference server in a process of its own with a world of 1,000 registered
players, played by 200 keep-alive clients on loopback for 15 s with the mix of a
real game: half state reads, the rest messages, renames, constructions and
exchanges (\`bench_ServerLoadBench\`). Beside it the same mix as direct calls of
\`GameService::handle\` with no HTTP, from $direct_threads threads, as many as the
server's pool of game workers, each calling again at once
(\`bench_ServiceFloorBench\`, 15 s). The clients run on the same machine.

| What | Requests/s | p50 | p99 | Failed | Server |
|---|---:|---:|---:|---:|---|
| 200 clients over HTTP | $load_rate | $load_p50 ms | $load_p99 ms | $load_failed | $load_cores cores, $load_cpu ms CPU a request, $load_rss MB resident |
| The same with 10,000 idle and 16 slow connections | $idle_rate | $idle_p50 ms | $idle_p99 ms | $idle_failed | $idle_cores cores, $idle_cpu ms CPU a request, $idle_rss MB resident |
| 200 clients over HTTP, the world in PostgreSQL, 1 process | $pg_rate | $pg_p50 ms | $pg_p99 ms | $pg_failed | $pg_cores_server cores, $pg_cpu ms CPU a request, $pg_rss MB resident; PostgreSQL $pg_cores_db cores, $pg_cpu_db ms a request |
| 200 clients over HTTP, the world in PostgreSQL, $pg3_processes processes | $pg3_rate | $pg3_p50 ms | $pg3_p99 ms | $pg3_failed | $pg3_cores_server cores, $pg3_cpu ms CPU a request, $pg3_rss MB resident in all; PostgreSQL $pg3_cores_db cores, $pg3_cpu_db ms a request |
| Direct calls, no HTTP | $direct_rate | $direct_p50 ms | $direct_p99 ms | $direct_failed | $direct_cores cores, $direct_cpu ms CPU a request |

A request over HTTP costs the server $(times "$load_cpu" "$direct_cpu") the CPU time of a direct call
($(times "$idle_cpu" "$direct_cpu") with the idle and slow connections beside it); of all the
figures here these move least when the machine is busy. Over HTTP the server keeps
$(percent "$load_rate" "$direct_rate") of the direct calls' rate, and $(percent "$idle_rate" "$load_rate") of its own with the idle and slow
connections beside the players. Of the 10,000 idle connections $idle_held were open
at the end (the server closed $idle_closed on the way, as a connection that sends no
request head within the server's deadline is closed, and each was opened again a
second later); the slow connections, which send a request head a byte every 200 ms,
were cut off $slow_cut times and answered $slow_answered times.
The latencies over HTTP are those of 200 clients queueing for $direct_threads
workers; the direct calls' are one request's own.

On PostgreSQL the world lives in a cluster the bench starts for the run on the same
machine, with every commit flushed to disk (fsync $pg_fsync, synchronous_commit
$pg_commit); the clients are spread over the processes in turn. The server's CPU
figures are the game servers' own, summed over the processes; PostgreSQL's backends
come beside them. $pg3_processes processes serve $(times "$pg3_rate" "$pg_rate") the requests of one and
$(times "$pg3_rate" "$load_rate") those of the server on SQLite.
EOF
} >"$draft"
mv "$draft" "$page"
trap - EXIT
echo "$name: wrote $page" >&2

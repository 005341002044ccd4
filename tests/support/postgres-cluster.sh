#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the test suite, in a folder of its own.
#
#   postgres-cluster.sh start DIR   fresh cluster in DIR, prints its base URL
#   postgres-cluster.sh stop DIR    stops it and removes DIR
#
# The server listens on 127.0.0.1 only, on a free port picked here, with its
# socket inside DIR, and trusts every local connection: nothing but the
# tests on this machine can reach it, and it holds nothing worth keeping, so
# durability is switched off for speed. The base URL lands in DIR/url; each
# test makes a database of its own from it. PostgreSQL will not run as
# root, so under root the cluster belongs to "nobody".
set -euo pipefail

die() {
    echo "postgres-cluster: $*" >&2
    exit 1
}

usage() {
    echo "usage: postgres-cluster.sh start|stop DIR" >&2
    exit 2
}

# The newest versioned install wins: pg_config may belong to the client
# package of another version than the server's.
find_bindir() {
    local dir
    dir=$(find /usr/lib/postgresql -mindepth 2 -maxdepth 2 -name bin 2>/dev/null | sort -V | tail -n 1)
    if [[ -n $dir && -x $dir/initdb && -x $dir/pg_ctl ]]; then
        echo "$dir"
        return
    fi
    if command -v pg_config >/dev/null; then
        dir=$(pg_config --bindir)
        if [[ -x $dir/initdb && -x $dir/pg_ctl ]]; then
            echo "$dir"
            return
        fi
    fi
    if command -v initdb >/dev/null && command -v pg_ctl >/dev/null; then
        dirname "$(command -v initdb)"
        return
    fi
    die "no PostgreSQL found, install postgresql"
}

# Runs a command as the cluster's owner: "nobody" under root, else the
# caller. The current folder moves into DIR so that the owner can read it.
as_owner() {
    if ((EUID == 0)); then
        setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups -- "$@"
    else
        "$@"
    fi
}

owner_name() {
    if ((EUID == 0)); then echo nobody; else id -un; fi
}

port_in_use() {
    local port=$1
    if command -v ss >/dev/null; then
        [[ -n $(ss -ltnH "sport = :$port" 2>/dev/null) ]]
    else
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null
    fi
}

# A free port from a random start in 20000-60000, walking upwards.
pick_port() {
    local span=40001 start port i
    start=$(((RANDOM << 15 | RANDOM) % span))
    for ((i = 0; i < 500; i++)); do
        port=$((20000 + (start + i) % span))
        if ! port_in_use "$port"; then
            echo "$port"
            return
        fi
    done
    die "no free TCP port found between 20000 and 60000"
}

# Where the cluster's files live: DIR itself, or, when the user nobody
# cannot reach DIR (a folder above it closed to other users, as a home
# folder is), a folder of its own under /tmp that DIR/home names.
home_of() {
    local dir=$1
    if [[ -f $dir/home ]]; then cat "$dir/home"; else echo "$dir"; fi
}

# Stops whatever server runs in DIR, gently first, then at once.
stop_server() {
    local dir
    dir=$(home_of "$1")
    local bindir
    [[ -f $dir/data/postmaster.pid ]] || return 0
    bindir=$(find_bindir)
    cd "$dir"
    as_owner "$bindir/pg_ctl" stop -D "$dir/data" -m fast -w -t 30 >/dev/null 2>&1 ||
        as_owner "$bindir/pg_ctl" stop -D "$dir/data" -m immediate -w -t 30 >/dev/null 2>&1 ||
        true
    cd /
    if [[ -f $dir/data/postmaster.pid ]] && as_owner "$bindir/pg_ctl" status -D "$dir/data" >/dev/null 2>&1; then
        die "the server in $dir/data would not stop"
    fi
}

write_config() {
    local dir=$1 port=$2
    # Unix sockets have a short path limit; the tests connect over TCP, so
    # a folder too deep for one just goes without.
    local sockets=$dir/socket
    if ((${#sockets} + 20 > 100)); then sockets=; fi
    cat >>"$dir/data/postgresql.conf" <<EOF

# Written by postgres-cluster.sh: a cluster for tests only.
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$sockets'
fsync = off
max_connections = 400
shared_buffers = 64MB
EOF
    cat >"$dir/data/pg_hba.conf" <<EOF
# Written by postgres-cluster.sh: local and loopback connections only.
local all all trust
host all all 127.0.0.1/32 trust
EOF
}

# A folder this script made carries a marker; any other folder given by
# mistake is refused rather than wiped.
marker=.postgres-cluster
remove_cluster() {
    local dir=$1
    [[ -e $dir ]] || return 0
    if [[ ! -e $dir/$marker && -n $(ls -A "$dir" 2>/dev/null) ]]; then
        die "$dir holds files this script did not make; remove it by hand"
    fi
    stop_server "$dir"
    local home
    home=$(home_of "$dir")
    [[ $home == "$dir" || $home != /tmp/ardenmark-pg.* ]] || rm -rf "$home"
    rm -rf "$dir"
}

show_log() {
    local log=$1
    if [[ -f $log ]]; then
        echo "postgres-cluster: last lines of $log:" >&2
        tail -n 20 "$log" >&2
    fi
}

start_cluster() {
    local named=$1 dir bindir user port
    bindir=$(find_bindir)
    user=$(owner_name)

    remove_cluster "$named"
    mkdir -p "$named"
    touch "$named/$marker"
    dir=$named
    if ((EUID == 0)); then
        id nobody >/dev/null 2>&1 || die "running as root needs the user nobody to own the cluster"
        chown nobody:"$(id -gn nobody)" "$named"
        if ! as_owner test -w "$named"; then
            dir=$(mktemp -d /tmp/ardenmark-pg.XXXXXX)
            echo "$dir" >"$named/home"
        fi
        mkdir -p "$dir/socket"
        chown -R nobody:"$(id -gn nobody)" "$dir"
    else
        mkdir -p "$dir/socket"
    fi
    cd "$dir"

    if ! as_owner "$bindir/initdb" -D "$dir/data" --username="$user" --auth=trust --no-sync \
        --encoding=UTF8 --locale=C >"$dir/initdb.log" 2>&1; then
        cat "$dir/initdb.log" >&2
        die "initdb failed in $dir/data"
    fi

    # Another program may take the port between the probe and the start, so
    # a failed bind picks another one.
    for _ in 1 2 3 4 5; do
        port=$(pick_port)
        write_config "$dir" "$port"
        if as_owner "$bindir/pg_ctl" start -D "$dir/data" -l "$dir/log" -W >/dev/null 2>&1 &&
            wait_ready "$bindir" "$dir" "$port"; then
            echo "postgresql://$user@127.0.0.1:$port/postgres" >"$named/url"
            cat "$named/url"
            return 0
        fi
        stop_server "$named"
        cd "$dir"
        grep -q "could not bind\|could not create any TCP/IP sockets" "$dir/log" 2>/dev/null || break
    done
    show_log "$dir/log"
    die "the server in $dir/data did not start"
}

# Waits up to 30 s for the server to take connections, giving up at once
# when it has died.
wait_ready() {
    local bindir=$1 dir=$2 port=$3 i
    for ((i = 0; i < 300; i++)); do
        if "$bindir/pg_isready" -q -h 127.0.0.1 -p "$port" -d postgres; then return 0; fi
        if ((i > 10)) && ! as_owner "$bindir/pg_ctl" status -D "$dir/data" >/dev/null 2>&1; then return 1; fi
        sleep 0.1
    done
    return 1
}

(($# == 2)) || usage
dir=$2
[[ -n $dir ]] || usage
dir=$(realpath -m -- "$dir")
case $1 in
start) start_cluster "$dir" ;;
stop) remove_cluster "$dir" ;;
*) usage ;;
esac

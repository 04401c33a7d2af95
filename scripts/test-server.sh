#!/usr/bin/env bash
# A private PostgreSQL cluster for the tests of the server engine.
#
#   scripts/test-server.sh start <folder>   # prints the libpq connection string
#   scripts/test-server.sh stop <folder>    # stops it and removes the folder
#   scripts/test-server.sh restart <folder> # stops it and starts it again (a server restart)
#   scripts/test-server.sh restart <folder> immediate  # the same without a clean stop (as a crash)
#
# The cluster lives in <folder> (made; it must not exist or be empty): made by
# initdb as an unprivileged user (the postgres user when run as root), its
# role "tolve" a superuser, reached only through a Unix socket in <folder>
# (no TCP). Its folder is its owner's alone, so the socket is too. It takes
# 200 connections, or $TOLVE_TEST_SERVER_CONNECTIONS (a test of a full server).
set -euo pipefail

usage() {
  echo "usage: $0 start <folder> | stop <folder> | restart <folder> [immediate]" >&2
  exit 2
}
[ $# -eq 2 ] || { [ $# -eq 3 ] && [ "$1" = restart ] && [ "$3" = immediate ]; } || usage
action=$1
folder=$2
mode=${3:-fast}
connections=${TOLVE_TEST_SERVER_CONNECTIONS:-200}

bindir=""
if command -v pg_config >/dev/null 2>&1 && [ -x "$(pg_config --bindir)/pg_ctl" ]; then
  bindir=$(pg_config --bindir)
else
  for d in /usr/lib/postgresql/*/bin; do
    [ -x "$d/pg_ctl" ] && bindir=$d
  done
fi

# Runs a server program as the cluster's owner, from a folder it may enter
# (the caller's may be closed to it, and its programs would say so).
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    (cd / && runuser -u postgres -- "$@")
  else
    "$@"
  fi
}

case "$action" in
  start)
    [ -n "$bindir" ] || { echo "PostgreSQL's server programs are not installed (scripts/install-deps.sh)" >&2; exit 1; }
    mkdir -p "$folder"
    folder=$(cd "$folder" && pwd)
    chmod 700 "$folder"
    if [ "$(id -u)" -eq 0 ]; then
      id postgres >/dev/null 2>&1 || { echo "there is no postgres user to run the server as" >&2; exit 1; }
      chown postgres: "$folder"
    fi
    as_owner "$bindir/initdb" -D "$folder/cluster" -U tolve -A trust -E UTF8 --locale=C.UTF-8 \
      >"$folder/initdb.log" 2>&1 || { cat "$folder/initdb.log" >&2; exit 1; }
    as_owner "$bindir/pg_ctl" -D "$folder/cluster" -l "$folder/server.log" -w -t 60 start \
      -o "-c listen_addresses='' -k $folder -c fsync=off -c max_connections=$connections" >/dev/null ||
      { cat "$folder/server.log" >&2; exit 1; }
    as_owner "$bindir/createdb" -h "$folder" -U tolve tolve
    echo "host=$folder user=tolve dbname=tolve"
    ;;
  restart)
    as_owner "$bindir/pg_ctl" -D "$folder/cluster" -l "$folder/server.log" -m "$mode" -w -t 60 restart \
      -o "-c listen_addresses='' -k $folder -c fsync=off -c max_connections=$connections" >/dev/null
    ;;
  stop)
    if [ -n "$bindir" ] && [ -d "$folder/cluster" ]; then
      as_owner "$bindir/pg_ctl" -D "$folder/cluster" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$folder"
    ;;
  *)
    usage
    ;;
esac

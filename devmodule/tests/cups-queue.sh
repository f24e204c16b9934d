#!/usr/bin/env bash
# A CUPS raw queue for the spooler test: a socket queue to a local listener that appends every
# job's bytes to <build>/rjr50-queue.prn. Queue name and port belong to one build folder, so
# test runs of several folders do not meet.
#   cups-queue.sh start|stop <build dir> <queue name> <port>
set -u
cmd=$1
build=$2
queue=$3
port=$4
here=$(cd "$(dirname "$0")" && pwd)
out=$build/rjr50-queue.prn
pidfile=$build/rjr50-queue.pid
stop() {
  if [ -f "$pidfile" ]; then
    kill "$(cat "$pidfile")" 2>/dev/null
    rm -f "$pidfile"
  fi
  lpadmin -x "$queue" 2>/dev/null
}
case "$cmd" in
  start)
    stop
    if ! command -v lpadmin >/dev/null || ! lpstat -r >/dev/null 2>&1; then
      echo "no CUPS scheduler: the spooler test will skip"
      exit 0
    fi
    rm -f "$out"
    : >"$out"
    python3 "$here/queue-listener.py" $port "$out" >/dev/null 2>&1 &
    echo $! >"$pidfile"
    # Under load the listener and the scheduler take their time: the queue is made once the
    # listener takes connections, and the script ends once the queue accepts jobs.
    for _ in $(seq 100); do
      (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && break
      sleep 0.1
    done
    lpadmin -p "$queue" -E -v socket://127.0.0.1:$port -m raw 2>/dev/null || echo "lpadmin failed"
    for _ in $(seq 100); do
      lpstat -a "$queue" 2>/dev/null | grep -q accepting && break
      sleep 0.1
    done
    ;;
  stop)
    stop
    ;;
esac
exit 0

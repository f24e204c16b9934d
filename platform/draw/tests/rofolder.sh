#!/bin/sh
# rofolder.sh start|stop DIR: a folder holding one old file that nobody, root included, can
# write into (immutable attribute), for the test that a save there keeps the old file.
dir=$2
case "$1" in
  start)
    [ -d "$dir" ] && chattr -i "$dir" 2>/dev/null
    rm -rf "$dir"
    mkdir -p "$dir"
    printf 'old document\r\n' > "$dir/doc.dgx"
    # Without the attribute (a file system that lacks it) the test sees a writable folder
    # and skips.
    chattr +i "$dir" 2>/dev/null || true
    ;;
  stop)
    chattr -i "$dir" 2>/dev/null
    rm -rf "$dir"
    ;;
esac
exit 0

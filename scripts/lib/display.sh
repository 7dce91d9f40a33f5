# Gives the Windows tests an X display: the user's own, or a private Xvfb that
# is stopped when the calling script exits.
ensure_display() {
    if [ -n "${DISPLAY:-}" ]; then
        return
    fi
    local n=90
    while [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ]; do
        n=$((n + 1))
    done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    VELMO_XVFB_PID=$!
    trap 'kill "$VELMO_XVFB_PID" 2>/dev/null' EXIT
    export DISPLAY=":$n"
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X${n}" ] && return
        sleep 0.1
    done
    echo "Xvfb did not start on :$n" >&2
    return 1
}

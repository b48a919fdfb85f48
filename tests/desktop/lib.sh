# Shared by the desktop tests: sourced, not run.

# write_settings DIR [LINE...]: a settings file that skips the disclaimer, the splash and the
# hints and places the main window; each LINE is added to its [Window Options].
write_settings() {
  local dir=$1; shift
  {
    printf '[Agreement]\naccepted=version 2.53\n[Window Options]\n'
    printf 'Windowstate=Normal\nWindow Top= 1500\nWindow Left= 1500\nWindow Height= 6000\nWindow Width= 9000\n'
    local line; for line in "$@"; do printf '%s\n' "$line"; done
    printf '[Startup]\nShowscreen=nope\n[Help]\nShowhints=1\n'
  } >"$dir/Tavro32.ini"
}

# start_xvfb FIRST LAST: a virtual display on a free number in FIRST..LAST; sets `display` and
# `xvfb` (its process) once it answers. A number whose server does not come up is passed over.
start_xvfb() {
  local d
  for d in $(seq "$1" "$2"); do
    [[ -e /tmp/.X$d-lock ]] && continue
    display=:$d
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do xwininfo -display "$display" -root >/dev/null 2>&1 && return 0; sleep 0.1; done
    kill "$xvfb" 2>/dev/null
  done
  echo "no virtual display could be started"
  return 1
}

# Sourced by the measuring tools: runs cubrix of build folder $build from a copy of its game
# folder made of links, with settings files and logs of its own (so what it writes is not the
# player's), on the current DISPLAY or a private Xvfb when there is none. Everything it started
# ends with the calling script.
#   sandbox_start      starts the game; its pid is in $game_pid
#   wait_for_log TEXT  waits up to 30 s for TEXT in the game's log
game_dir=$(sed -n 's/^CUBRIX_GAME_DIR:PATH=//p' "$build/CMakeCache.txt" 2>/dev/null)
game="${game_dir:-$build/game}/cubrix"
[[ -x $game ]] || { echo "build $game first" >&2; exit 1; }

work=$(mktemp -d)
pids=()
sandbox_cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null && wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap sandbox_cleanup EXIT
if [[ -z ${DISPLAY:-} ]]; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$work/display")"
fi
game_folder=$(dirname "$(realpath "$game")")
for entry in "$game_folder"/*; do
  case $(basename "$entry") in
    config.ini | playlist.ini | log*.txt | data) ;;
    *) ln -s "$entry" "$work/" ;;
  esac
done
# The game writes its scores and replays under data/: a folder of its own, of links.
mkdir "$work/data"
for entry in "$game_folder"/data/*; do ln -s "$entry" "$work/data/"; done
cp data/config.ini data/playlist.ini "$work/"
# Unattended: no launcher before the game.
sed -i "s/^show_preloader=.*/show_preloader=0/" "$work/config.ini"
unset SDL_VIDEODRIVER
export XDG_RUNTIME_DIR=$work

wait_for_log() {
  for _ in $(seq 300); do grep -q "$1" "$work/log.txt" 2>/dev/null && return 0; sleep 0.1; done
  echo "$(basename "$0"): '$1' never appeared in the log" >&2
  exit 1
}

sandbox_start() {
  (cd "$work" && exec ./cubrix) &
  game_pid=$!
  pids+=("$game_pid")
}

# The layer helpers of the sound scripts, sourced by them. They expect sx (the sox command
# line), rate (samples a second) and work (a scratch folder) to be set; every layer is a mono
# 32-bit float WAV file in $work.

# gen NAME LENGTH SYNTH-AND-EFFECTS...: one layer, from silence.
gen() {
  local name=$1 length=$2
  shift 2
  "${sx[@]}" -n -r $rate -c 1 -e floating-point -b 32 "$work/$name.wav" synth "$length" "$@"
}

# mix NAME LAYER [VOLUME LAYER]... -- [EFFECTS...]: layers mixed at their volumes, then the effects.
mix() {
  local name=$1 inputs=() effects=()
  shift
  while (($#)) && [[ $1 != -- ]]; do
    inputs+=(-v "$1" "$work/$2.wav")
    shift 2
  done
  (($#)) && shift
  effects=("$@")
  if ((${#inputs[@]} == 3)); then
    "${sx[@]}" "${inputs[@]}" -e floating-point -b 32 "$work/$name.wav" "${effects[@]}"
  else
    "${sx[@]}" -m "${inputs[@]}" -e floating-point -b 32 "$work/$name.wav" "${effects[@]}"
  fi
}

# fx NAME SOURCE EFFECTS...: a processed copy.
fx() {
  local name=$1 source=$2
  shift 2
  "${sx[@]}" "$work/$source.wav" -e floating-point -b 32 "$work/$name.wav" "$@"
}

# join NAME PART...: the parts one after another.
join() {
  local name=$1 parts=()
  shift
  for p in "$@"; do parts+=("$work/$p.wav"); done
  "${sx[@]}" "${parts[@]}" -e floating-point -b 32 "$work/$name.wav"
}

# level FILE: "peak rms" of a file, as linear amplitudes.
level() {
  "${sx[@]}" "$1" -n stat 2>&1 | awk '
    /^Maximum amplitude/ { max = $3 } /^Minimum amplitude/ { min = -$3 } /^RMS +amplitude/ { rms = $3 }
    END { print (max > min ? max : min), rms }'
}

#!/usr/bin/env bash
# Makes the twenty cue sounds in data/sounds (mono, 16-bit, 44.1 kHz PCM) with sox.
# Each is short and has its own shape, so that a cue is told apart by ear while
# keys are pressed quickly. The files are committed; run this again after changing
# a recipe. sox runs in repeatable mode, so the output is the same on every run.
set -euo pipefail
cd "$(dirname "$0")/.."
out=data/sounds
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# piece <file> <seconds> <synth arguments...>: one piece, faded in and out.
piece() {
  local file=$1 len=$2
  shift 2
  sox -R -D -n -r 44100 -b 16 -c 1 "$work/$file.wav" synth "$len" "$@" fade q 0.004 "$len" 0.03
}
# finish <name> <pieces...>: joins the pieces and normalises to -6 dBFS.
finish() {
  local name=$1
  shift
  local files=()
  for p in "$@"; do files+=("$work/$p.wav"); done
  if ((${#files[@]} > 1)); then
    sox -R -D "${files[@]}" "$work/joined.wav"
  else
    cp "${files[0]}" "$work/joined.wav"
  fi
  sox -R -D "$work/joined.wav" -b 16 "$out/$name.wav" gain -n -6
}
# mix <name> <pieces...>: plays the pieces together.
mix() {
  local name=$1
  shift
  local files=()
  for p in "$@"; do files+=("$work/$p.wav"); done
  sox -R -D -m "${files[@]}" "$work/mixed.wav"
  sox -R -D "$work/mixed.wav" -b 16 "$out/$name.wav" gain -n -6
}
gap() { sox -R -D -n -r 44100 -b 16 -c 1 "$work/$1.wav" trim 0 "$2"; }

gap g30 0.03
gap g20 0.02

piece wall 0.12 square 80 lowpass 400
finish wall wall

piece knock 0.05 pluck 330
finish door knock g30 knock

piece window_a 0.22 sine 1800
piece window_b 0.22 sine 2700
mix window window_a window_b

piece fence 0.1 pluck 523
finish fence fence g20 fence

piece edge 0.16 sine 900:300
finish edge edge

piece blocked 0.18 square 110 lowpass 1200
finish blocked blocked

piece fits_a 0.07 sine 660
piece fits_b 0.09 sine 880
finish fits fits_a fits_b

piece nofit_a 0.07 triangle 440
piece nofit_b 0.11 triangle 311
finish nofit nofit_a nofit_b

piece object 0.08 triangle 660
finish object object

piece person 0.13 sine 500:1200
finish person person

piece room_c 0.26 sine 523
piece room_e 0.26 sine 659
piece room_g 0.26 sine 784
mix room room_c room_e room_g

piece slope 0.16 triangle 300:900
finish slope slope

piece step_a 0.05 square 400 lowpass 2000
piece step_b 0.05 square 500 lowpass 2000
piece step_c 0.05 square 600 lowpass 2000
finish stairs step_a g20 step_b g20 step_c

piece carpet 0.12 brownnoise lowpass 500
finish floor_carpet carpet

piece grass 0.12 pinknoise highpass 2500
finish floor_grass grass

piece none 0.09 sine 200
finish floor_none none

piece stone 0.06 square 1200 lowpass 2500
finish floor_stone stone

piece tile 0.12 sine 2400
finish floor_tile tile

piece water 0.2 sine 400:900 tremolo 25 90
finish floor_water water

piece wood 0.08 pluck 220
finish floor_wood wood

ls "$out" | wc -l

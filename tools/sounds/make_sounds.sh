#!/bin/sh
# Makes the game's own sounds with sox: short effects and the music, all
# Ogg Vorbis at 44.1 kHz stereo, written under the directory given.
set -eu
out="$1"
tmp="$out/.parts"
mkdir -p "$out/music" "$tmp"
trap 'rm -rf "$tmp"' EXIT

fx() {  # fx <name> <sox arguments after the output>
    name="$1"; shift
    sox -q -n -r 44100 -c 2 -C 4 "$out/$name.ogg" "$@"
}
part() {  # part <file> <sox arguments>: one piece as a 44.1 kHz stereo wav
    f="$1"; shift
    sox -q -n -r 44100 -c 2 "$tmp/$f.wav" "$@"
}

# Buttons: a short bright click, a softer tick on hover.
fx ui_click synth 0.04 sine 1800 fade 0 0.04 0.035 vol 0.6
fx ui_hover synth 0.03 sine 2600 fade 0 0.03 0.028 vol 0.25
fx click synth 0.05 square 1200 vol 0.4 lowpass 4000 fade 0 0.05 0.045
fx wheel_tick synth 0.025 square 900 vol 0.35 lowpass 3000 fade 0 0.025 0.02
fx whoosh synth 0.6 pinknoise band 900 1200 fade q 0.25 0.6 0.35 vol 0.9

# Coin: two quick square notes, the second ringing out.
part coin1 synth 0.07 square 988 vol 0.25
part coin2 synth 0.35 square 1319 fade 0 0.35 0.3 vol 0.25
sox -q "$tmp/coin1.wav" "$tmp/coin2.wav" -C 4 "$out/coin.ogg"

# Fanfare: a rising major arpeggio and a held chord.
part f1 synth 0.14 sawtooth 523.25 vol 0.3 lowpass 3000 fade 0 0.14 0.03
part f2 synth 0.14 sawtooth 659.25 vol 0.3 lowpass 3000 fade 0 0.14 0.03
part f3 synth 0.14 sawtooth 783.99 vol 0.3 lowpass 3000 fade 0 0.14 0.03
part f4 synth 0.9 sawtooth 523.25 sawtooth 659.25 sawtooth 1046.5 remix 1-3 1-3 vol 0.25 lowpass 3000 fade 0 0.9 0.5
sox -q "$tmp/f1.wav" "$tmp/f2.wav" "$tmp/f3.wav" "$tmp/f4.wav" -C 4 "$out/fanfare.ogg"

# Music: an 8-second loop of plucked arpeggios over C, Am, F, G (a whole number
# of beats, so it wraps cleanly), and a longer piece made of it.
n=0
for chord in "261.63 329.63 392.00" "220.00 261.63 329.63" "174.61 220.00 261.63" "196.00 246.94 293.66"; do
    set -- $chord
    for note in $1 $2 $3 $2 $1 $2 $3 $2; do
        part "n$(printf %02d $n)" synth 0.25 pluck "$note" lowpass 2500 fade 0 0.25 0.05 vol 0.5
        n=$((n + 1))
    done
done
sox -q "$tmp"/n*.wav "$tmp/arp.wav"
# The bass: one held note per chord, the chains played one after another.
sox -q -n -r 44100 -c 2 "$tmp/bass.wav" synth 2 sine 130.81 fade 0.02 2 0.02 : synth 2 sine 110 fade 0.02 2 0.02 : synth 2 sine 87.31 fade 0.02 2 0.02 : synth 2 sine 98 fade 0.02 2 0.02
sox -q -m "$tmp/arp.wav" -v 0.3 "$tmp/bass.wav" -C 4 "$out/music/loop.ogg"
sox -q "$out/music/loop.ogg" -C 4 "$out/music/theme.ogg" repeat 7 fade t 0 64 2

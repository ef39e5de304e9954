#!/bin/sh
# Makes the game's own sounds with sox: short effects and the music, all
# Ogg Vorbis at 44.1 kHz stereo, written under the directory given.
set -eu
out="$1"
tmp="$out/.parts"
mkdir -p "$out/music" "$out/game" "$tmp"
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

# The game's named sounds (data/sound.xml): the loops the game stops itself,
# the one-shot effects, and each city's music and ambience.
join() {  # join <out.ogg> <part>...: the parts one after another
    o="$1"; shift
    files=""
    for p in "$@"; do files="$files $tmp/$p.wav"; done
    # shellcheck disable=SC2086
    sox -q $files -C 4 "$o"
}

# Loops the game stops itself.
fx game/steps synth 1.0 brownnoise synth 1.0 sine amod 18 lowpass 300 vol 0.5 fade 0.05 1.0 0.05
part s1 synth 0.5 sine 700:900 vol 0.3
part s2 synth 0.5 sine 900:700 vol 0.3
join "$out/game/sirena.ogg" s1 s2
fx game/storm synth 4 pinknoise lowpass 1800 tremolo 0.5 40 vol 0.5 fade 0.3 4 0.3
part t1 synth 0.02 square 1000 vol 0.3 fade 0 0.02 0.015
part t2 synth 0.08 sine 10 vol 0
join "$out/game/wheelclick.ogg" t1 t2

# One-shot effects (buying, awards and button presses use coin, fanfare and click above).
part n1 synth 0.18 sine 784 fade 0 0.18 0.1 vol 0.4
part n2 synth 0.4 sine 1175 fade 0 0.4 0.35 vol 0.4
join "$out/game/newtask.ogg" n1 n2
fx game/newvehicle synth 0.25 sawtooth 440 sawtooth 554 remix 1-2 1-2 lowpass 2000 vol 0.3 fade 0 0.25 0.05 repeat 1
fx game/receivecard synth 0.3 pinknoise band 3000 1500 fade q 0.05 0.3 0.2 vol 0.8
part u1 synth 0.1 pluck 523 vol 0.5
part u2 synth 0.1 pluck 659 vol 0.5
part u3 synth 0.1 pluck 784 vol 0.5
part u4 synth 0.4 pluck 1046 fade 0 0.4 0.3 vol 0.5
join "$out/game/upgrade.ogg" u1 u2 u3 u4
fx game/newspaper synth 0.6 whitenoise band 2500 2000 tremolo 12 80 fade q 0.05 0.6 0.3 vol 0.5
fx game/tradeopen synth 0.6 pluck 1568 pluck 2093 remix 1-2 1-2 fade 0 0.6 0.5 vol 0.5
part h1 synth 0.2 sine 660 vol 0.35 fade 0 0.2 0.05
part h2 synth 0.35 sine 880 vol 0.35 fade 0 0.35 0.25
join "$out/game/hospopen.ogg" h1 h2
fx game/board_closed synth 0.35 sine 110:60 vol 0.7 fade 0 0.35 0.3
fx game/star synth 0.5 sine 1760 sine 2637 remix 1-2 1-2 fade 0 0.5 0.45 vol 0.4
i=0
for f in 300 260 340 220 380 280 320; do
    fx "game/fireworks$i" synth 0.8 brownnoise lowpass "$f" fade 0 0.8 0.75 gain -n -2
    fx "game/fireworksfly$i" synth 0.7 sine "$((f * 3)):$((f * 8))" vol 0.15 fade 0 0.7 0.2
    i=$((i + 1))
done

# City music: a plucked arpeggio over four chords, about 64 s per city, and
# a 40 s ambience of the city (traffic hum, wind or water).
music() {  # music <name> <tempo s per note> <chord>... (chords as "f1 f2 f3")
    name="$1"; len="$2"; shift 2
    n=0
    rm -f "$tmp"/m*.wav
    for chord in "$@"; do
        set -- $chord
        for note in $1 $2 $3 $2 $1 $2 $3 $2; do
            part "m$(printf %03d $n)" synth "$len" pluck "$note" lowpass 2500 fade 0 "$len" 0.05 vol 0.5
            n=$((n + 1))
        done
    done
    sox -q "$tmp"/m*.wav "$tmp/arp.wav"
    sox -q "$tmp/arp.wav" "$tmp/arp2.wav" repeat 7
    sox -q "$tmp/arp2.wav" -C 4 "$out/music/$name.ogg" reverb 30 fade t 0.5 0 3
}
music city1 0.25 "261.63 329.63 392.00" "220.00 261.63 329.63" "174.61 220.00 261.63" "196.00 246.94 293.66"
music city2 0.3 "293.66 349.23 440.00" "261.63 329.63 392.00" "233.08 293.66 349.23" "220.00 277.18 329.63"
music city3 0.2 "196.00 246.94 293.66" "164.81 196.00 246.94" "261.63 329.63 392.00" "220.00 293.66 349.23"
sox -q -n -r 44100 -c 2 -C 4 "$out/music/amb_city1.ogg" synth 40 brownnoise lowpass 500 tremolo 0.1 60 vol 0.4 fade 3 40 3
sox -q -n -r 44100 -c 2 -C 4 "$out/music/amb_city2.ogg" synth 40 pinknoise lowpass 900 highpass 200 tremolo 0.07 40 vol 0.25 fade 3 40 3
sox -q -n -r 44100 -c 2 -C 4 "$out/music/amb_city3.ogg" synth 40 brownnoise lowpass 700 tremolo 0.3 30 vol 0.45 fade 3 40 3

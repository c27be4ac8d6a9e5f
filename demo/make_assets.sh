#!/usr/bin/env bash
# Makes the demo's pictures, sounds, cursor and text files (ImageMagick, sox, lame, Python).
# The files it writes are kept in the repository; run it again after a change.
# The colours named here are the ones the end-to-end tests probe for.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
data=$here/script/data
system=$here/script/system
sound=$here/script/sound
mkdir -p "$data" "$system" "$sound"
font=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
# convert without time stamps, so that a run that changes nothing changes no file.
png() { convert "${@:1:$#-1}" -depth 8 -strip -define png:exclude-chunks=date,time "${@: -1}"; }

# --- Pictures of the script store -------------------------------------------
# The title: a dark gradient with the demo's name.
png -size 800x600 gradient:'#28406a-#05070d' -font "$font" -fill '#f0e6c8' \
  -pointsize 56 -gravity center -annotate +0-120 '翠環堂 デモ' \
  -pointsize 20 -annotate +0-60 '小さな物語' "$data/title.png"
# The title's picture menu: three items, the normal look on the left, the focused one
# on the right, 200 x 40 each.
args=()
for i in 0 1 2; do
  y=$((i * 40))
  args+=(-fill '#203050' -draw "rectangle 2,$((y + 2)) 197,$((y + 37))")
  args+=(-fill '#e0b040' -draw "rectangle 202,$((y + 2)) 397,$((y + 37))")
done
png -size 400x120 xc:'#000000' "${args[@]}" -font "$font" -pointsize 22 \
  -fill '#f0e6c8' -annotate +44+29 'はじめから' -annotate +44+69 'つづきから' -annotate +66+109 'おわり' \
  -fill '#302010' -annotate +244+29 'はじめから' -annotate +244+69 'つづきから' -annotate +266+109 'おわり' \
  "$data/titlemenu.png"
# Backgrounds: flat areas of known colour (the tests probe them), a few shapes.
png -size 800x600 xc:'#c89664' -fill '#6e4628' -draw 'rectangle 0,420 799,599' \
  -fill '#a0d2f0' -draw 'rectangle 520,80 720,300' -fill '#ffffff' -draw 'rectangle 616,80 624,300' \
  "$data/room.png"
png -size 800x600 xc:'#78b4e6' -fill '#3c8c3c' -draw 'rectangle 0,380 799,599' \
  -fill '#f0e080' -draw 'circle 680,90 720,90' -fill '#2a6a2a' -draw 'ellipse 160,380 120,60 180,360' \
  "$data/garden.png"
png -size 800x600 xc:'#101840' -fill '#f0f0c0' -draw 'circle 620,140 660,140' \
  -fill '#202030' -draw 'rectangle 0,460 799,599' "$data/night.png"
# The ending: twice the screen's height, scrolled upwards by BG LOAD ROLL=1.
png -size 800x1200 gradient:'#402060-#e0a040' -font "$font" -fill '#ffffff' -pointsize 32 \
  -gravity north -annotate +0+300 'おわり' -pointsize 20 -annotate +0+700 '翠環堂 デモ' \
  -annotate +0+760 'ご清聴ありがとうございました' "$data/ending.png"
# The character: a figure on a transparent ground, 300 x 480, and to its right a strip of
# face parts (eyes open, half, shut; a mouth) that the ".def" file cuts out. The mask
# ("girlm": white where the figure is, blurred at the edge) is black over the strip, so
# only the face animation's copies of the parts show.
png -size 360x480 xc:none -fill '#3050a0' -draw 'roundrectangle 70,200 230,479 30,30' \
  -fill '#fff4f0' -draw 'ellipse 150,120 70,80 0,360' -fill '#40281c' -draw 'ellipse 150,70 76,44 180,360' \
  -fill '#302018' -draw 'ellipse 135,130 7,8 0,360' -draw 'ellipse 165,130 7,8 0,360' \
  -fill '#c04050' -draw 'ellipse 150,170 10,4 0,360' "$data/girl.png"
png "$data/girl.png" -alpha extract -blur 0x3 -fill black -draw 'rectangle 300,0 359,479' "$data/girlm.png"
png "$data/girl.png" -fill '#fff4f0' -draw 'rectangle 300,0 359,79' \
  -fill '#302018' -draw 'ellipse 315,10 7,8 0,360' -draw 'ellipse 345,10 7,8 0,360' \
  -draw 'ellipse 315,30 7,3 0,360' -draw 'ellipse 345,30 7,3 0,360' \
  -draw 'rectangle 306,50 324,52' -draw 'rectangle 336,50 354,52' \
  -fill '#c04050' -draw 'ellipse 330,70 10,4 0,360' "$data/girl.png"
# The butterfly: four frames of 48 x 48 side by side, wings opening and closing.
args=()
for i in 0 1 2 3; do
  x=$((i * 48 + 24))
  w=$((6 + (i == 1 || i == 3 ? 8 : i == 2 ? 14 : 0)))
  args+=(-fill '#e060a0' -draw "ellipse $((x - 8)),20 $w,14 0,360" -draw "ellipse $((x + 8)),20 $w,14 0,360")
  args+=(-fill '#402030' -draw "rectangle $((x - 1)),8 $((x + 1)),40")
done
png -size 192x48 xc:none "${args[@]}" "$data/butterfly.png"

# --- Pictures of the system store -------------------------------------------
# The rule pictures of the wipes: dark parts turn first.
png -size 600x800 gradient:'#000000-#ffffff' -rotate 90 "$system/rule1.png"
png -size 800x600 gradient:'#000000-#ffffff' "$system/rule2.png"
png -size 800x600 radial-gradient:'#000000-#ffffff' "$system/rule3.png"
png -size 800x600 xc: -fx '(i + j) / (w + h)' "$system/rule4.png"
# The skin sheet "SYSTEM", 256 x 32: frame corners in the top row (style 1 at x 128, style 2
# at x 192: top-left, top-right, bottom-left, bottom-right; transparent pixels cut the
# corners round), the two click-wait icons of four frames in the second row.
python3 - "$system/SYSTEM.png" <<'PY'
import struct, sys, zlib
w, h = 256, 32
px = [[(0, 0, 0, 0)] * w for _ in range(h)]
for style, radius in ((128, 8), (192, 14)):
    for piece in range(4):
        for y in range(16):
            for x in range(16):
                dx = 15 - x if piece % 2 == 0 else x  # distance from the outer edge
                dy = 15 - y if piece < 2 else y
                ox, oy = max(0, radius - 1 - (15 - dx)), max(0, radius - 1 - (15 - dy))
                inside = ox * ox + oy * oy <= (radius - 1) ** 2
                px[y][style + piece * 16 + x] = (255, 255, 255, 255 if inside else 0)
for frame in range(4):
    for y in range(16):
        for x in range(16):
            # icon 0: a triangle that grows and shrinks; icon 1: a pulsing dot
            size = (2, 4, 6, 4)[frame]
            if abs(x - 8) <= size - (y - 4) // 2 and 4 <= y <= 4 + size * 2:
                px[16 + y][frame * 16 + x] = (240, 230, 200, 255)
            if (x - 8) ** 2 + (y - 8) ** 2 <= (2 + frame) ** 2:
                px[16 + y][64 + frame * 16 + x] = (224, 176, 64, 255)
raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in px)
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY

# --- Sounds -----------------------------------------------------------------
# The system sounds: short tones, 22050 Hz, 16-bit mono.
sox -n -r 22050 -b 16 -c 1 "$system/SUBMIT.WAV" synth 0.08 sine 880 fade 0 0.08 0.04
sox -n -r 22050 -b 16 -c 1 "$system/CANCEL.WAV" synth 0.08 sine 440 fade 0 0.08 0.04
# A sound effect (a knock), loaded by SE LOAD from the script store.
sox -n -r 22050 -b 16 -c 1 "$data/knock.wav" synth 0.05 brownnoise fade 0 0.05 0.04 \
  pad 0 0.12 repeat 1 vol 0.8
# The music: eight seconds of a soft chord progression, Ogg Vorbis, looped by BGM PLAY.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
n=0
for chord in "261.6 329.6 392.0" "220.0 261.6 329.6" "174.6 220.0 261.6" "196.0 246.9 293.7"; do
  set -- $chord
  sox -n -r 44100 -c 2 -b 16 "$work/$n.wav" synth 2 sine "$1" sine "$2" sine "$3" \
    fade 0.2 2 0.4 vol 0.25
  n=$((n + 1))
done
sox "$work"/[0-3].wav -C 2 "$sound/theme.ogg"
# Two voices: a warbling tone the length of a spoken line, MP3 through lame.
voice() {
  sox -V1 -n -r 22050 -c 1 -b 16 -t wav - synth "$2" sine "$1" tremolo 6 60 \
    fade 0.05 "$2" 0.2 vol 0.5 | lame --quiet -b 64 - "$3"
}
voice 300-390 1.6 "$sound/voice1.mp3"
voice 360-300 1.2 "$sound/voice2.mp3"

# --- Text files -------------------------------------------------------------
# The backlog the chat text view shows: CP932 text with CR LF line ends.
python3 - "$data/backlog.txt" <<'PY'
import sys
lines = [
    ":PROLOGUE",
    "ナレーション：ある晴れた日の午後、小さな部屋で。",
    "ユイ：こんにちは。今日はこの小さなデモを案内します。",
    "ユイ：画面の切り替え、文字の色や大きさ、選択肢、音楽と効果音、それに時計のスレッドまで、少しずつ見ていきましょう。",
    ":CHOICE",
    "ユイ：庭に出ますか、それとも夜まで待ちますか？",
    "ナレーション：選んだ道で物語は少しだけ変わります。~そしてどちらも同じ終わりにたどり着きます。",
]
open(sys.argv[1], "wb").write("\r\n".join(lines).encode("cp932") + b"\r\n")
PY

# Cursor 0: a 32 x 32 32-bit ".cur" of a light arrow with a dark edge.
python3 - "$system/cursor0.cur" <<'PY'
import struct, sys
size = 32
def inside(x, y, grow):
    return x >= -grow and y >= -grow and x <= y // 2 + grow and y <= 20 + grow
pixels = b""
for row in range(size - 1, -1, -1):  # bottom-up rows
    for x in range(size):
        if inside(x, row, 0):
            pixels += bytes((0xF0, 0xF0, 0xF0, 0xFF))
        elif inside(x, row, 1):
            pixels += bytes((0x20, 0x20, 0x20, 0xFF))
        else:
            pixels += bytes((0, 0, 0, 0))
mask = bytes(size * 4)  # the colour's own alpha decides
dib = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
image = dib + pixels + mask
header = struct.pack("<HHH", 0, 2, 1)
entry = struct.pack("<BBBBHHII", size, size, 0, 0, 0, 0, len(image), 6 + 16)
open(sys.argv[1], "wb").write(header + entry + image)
PY

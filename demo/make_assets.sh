#!/usr/bin/env bash
# Makes the demo's pictures, sounds and cursor (ImageMagick, sox, Python).
# The files it writes are kept in the repository; run it again after a change.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
font=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
# The title: a dark gradient with the demo's name.
convert -size 800x600 gradient:'#28406a-#05070d' -font "$font" -fill '#f0e6c8' \
  -pointsize 56 -gravity center -annotate +0-40 '翠環堂 デモ' \
  -pointsize 24 -annotate +0+40 'クリックで進む' "$here/script/data/title.png"
# The system sounds: short tones, 22050 Hz, 16-bit mono.
sox -n -r 22050 -b 16 -c 1 "$here/script/system/SUBMIT.WAV" synth 0.08 sine 880 fade 0 0.08 0.04
sox -n -r 22050 -b 16 -c 1 "$here/script/system/CANCEL.WAV" synth 0.08 sine 440 fade 0 0.08 0.04
# Cursor 0: a 32 x 32 32-bit ".cur" of a light arrow with a dark edge.
python3 - "$here/script/system/cursor0.cur" <<'PY'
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

#!/usr/bin/env bash
# The whole engine on the demo's standard scenes, at 800x600 and 1024x768, first under the
# virtual clock and then in real time, headless (SDL's dummy drivers). Prints one table:
#   first frame   exec to the first presented frame (its capture written)      goal 150 ms
#   peak RSS      the process's peak resident memory over a whole scene          goal 60 MB
#   idle CPU      CPU per frame while a message waits for a click, pacing 16 ms   goal 5 % of a core
#   cross-fade    CPU per frame of a full-screen cross-fade (unpaced)             goal 4 ms
#   rule wipe     CPU per frame of a full-screen rule wipe (unpaced)              goal 4 ms
#   text page     CPU to draw a 100-character Japanese page, shadow and outline
#   scroll        frames per second of an unpaced full-screen background scroll
# Per-frame figures are the difference of two runs of one scene that differ only in their
# frame count, so start-up and teardown cancel out. Run by hand (not in CI):
#   bash bench/engine.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/vesqua" "$work/vesqua"
python3 - "$work" "$root/demo" <<'PY'
import os, shutil, statistics, subprocess, sys, time

work, demo = sys.argv[1], sys.argv[2]
sizes = {"800x600": ("-C2", 800, 600), "1024x768": ("-C3", 1024, 768)}

# One game folder per screen size: the demo's stores, its backgrounds scaled to fill the
# screen, a scroll picture twice the screen's height, and one main script per scene.
# A page of 100 double-byte characters (none with a trail byte 0x5C, which a string
# literal would read as an escape).
PAGE = ("むかしむかし、ある山のふもとの小さな村に、働き者のおじいさんとおばあさんが住んでいました。"
        "おじいさんは毎日山へしば刈りに、おばあさんは川へ洗濯に出かけました。ある日のこと、"
        "大きな桃が川上から流れてきました。")[:100]
assert len(PAGE) == 100 and all(len(c.encode("cp932")) == 2 and c.encode("cp932")[1] != 0x5C
                                for c in PAGE)

SCENES = {
    "first": "BG LOAD FILE=\"room\"\nWAIT 100000 CANCEL=0\n",
    "idle": "BG LOAD FILE=\"room\"\n"
            "WINDOW MAKE NUMBER=0 POS=[40,420] SIZE=[720,160] FONT=24 STYLE=1 RATE=24\n"
            "WINDOW DEFAULT NUMBER=0\n"
            "#ユイ　これは待っている間の負荷を測るためのメッセージです。\n"
            "WAIT 100000 CANCEL=0\n",
    "crossfade": "BG LOAD FILE=\"room\"\nWHILE 1 {\n"
                 "  BG LOAD FILE=\"garden\" FADE=2 TIME=0 CANCEL=0\n"
                 "  BG LOAD FILE=\"room\" FADE=2 TIME=0 CANCEL=0\n}\n",
    "wipe": "BG LOAD FILE=\"room\"\nWHILE 1 {\n"
            "  BG LOAD FILE=\"garden\" FADE=3 TIME=0 CANCEL=0\n"
            "  BG LOAD FILE=\"room\" FADE=6 TIME=0 CANCEL=0\n}\n",
    "text": "BG LOAD FILE=\"room\"\n"
            "WINDOW MAKE NUMBER=0 POS=[20,20] SIZE=[760,300] FONT=24 SHADOW=1 HUKURO=1\n"
            "WINDOW OPEN NUMBER=0\n"
            "$page := \"" + PAGE + "\"\n"
            "WHILE 1 {\n  WINDOW CLEAR NUMBER=0\n  PRINT NUMBER=0 LOCATE=[0,0] STR=$page\n"
            "  WAIT 1 CANCEL=0\n}\n",
    "scroll": "BG LOAD FILE=\"tall\" ROLL=1 ROLLSTEP=1 ROLLMODE=0\nWAIT 100000 CANCEL=0\n",
}

def make_game(size):
    _, w, h = sizes[size]
    game = os.path.join(work, "game" + size)
    shutil.copytree(os.path.join(demo, "script"), os.path.join(game, "script"))
    data = os.path.join(game, "script", "data")
    for name in ("room", "garden"):
        subprocess.run(["convert", os.path.join(data, name + ".png"), "-resize", "%dx%d!" % (w, h),
                        os.path.join(data, name + ".png")], check=True)
    for n in range(1, 5):
        rule = os.path.join(game, "script", "system", "rule%d.png" % n)
        subprocess.run(["convert", rule, "-resize", "%dx%d!" % (w, h), rule], check=True)
    subprocess.run(["convert", os.path.join(data, "ending.png"), "-resize", "%dx%d!" % (w, 2 * h),
                    os.path.join(data, "tall.png")], check=True)
    return game

def write_scene(game, scene):
    text = SCENES[scene].replace("\n", "\r\n").encode("cp932")
    with open(os.path.join(game, "script", "data", "_start.txt"), "wb") as f:
        f.write(text)

def settings(fix):
    keys = {"EnableFixFps": 1 if fix else 0, "FixFpsMs": 16}
    body = "".join('    <%s value="%d"/>\n' % kv for kv in keys.items())
    with open(os.path.join(work, "vesqua.ini"), "w") as f:
        f.write('<?xml version="1.0"?>\n<INI>\n  <Vesqua>\n' + body + "  </Vesqua>\n</INI>\n")

def run(game, size, frames, clock, capture_first=False):
    """Runs a scene; answers (wall seconds, CPU seconds, peak RSS MB, first-frame ms)."""
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", VESQUA_ANSWERS="ok",
               VESQUA_FRAMES=str(frames))
    if clock == "virtual":
        env["VESQUA_CLOCK"] = "virtual"
    cap = os.path.join(work, "cap")
    shutil.rmtree(cap, ignore_errors=True)
    os.makedirs(cap)
    target = os.path.join(cap, "000000.png")
    if capture_first:
        env.update(VESQUA_CAPTURE=cap, VESQUA_CAPTURE_AT="0")
    start = time.monotonic()
    # One core, as the goals are stated.
    pin = ["taskset", "-c", "1"] if shutil.which("taskset") else []
    p = subprocess.Popen(pin + [os.path.join(work, "vesqua"), "-W", sizes[size][0], "-R" + game + "/"],
                         env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    first = None
    while capture_first and first is None and p.poll() is None:
        if os.path.exists(target):
            first = (time.monotonic() - start) * 1000
        else:
            time.sleep(0.0005)
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.monotonic() - start
    if status != 0:
        sys.exit("the %s run did not end cleanly (status %d)" % (size, status))
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024, first

def per_frame(game, size, clock, short, long, repeat=5):
    """CPU ms and wall ms per frame from the difference of two run lengths."""
    cpu, wall = [], []
    for _ in range(repeat):
        w0, c0, _, _ = run(game, size, short, clock)
        w1, c1, _, _ = run(game, size, long, clock)
        cpu.append((c1 - c0) * 1000 / (long - short))
        wall.append((w1 - w0) * 1000 / (long - short))
    return statistics.median(cpu), statistics.median(wall)

rows = []
for size in sizes:
    game = make_game(size)
    for clock in ("virtual", "real"):
        settings(fix=False)
        write_scene(game, "first")
        firsts, peaks = [], []
        for _ in range(7):
            _, _, peak, first = run(game, size, 30, clock, capture_first=True)
            firsts.append(first)
            peaks.append(peak)
        write_scene(game, "idle")
        settings(fix=True)
        idle_cpu, idle_wall = per_frame(game, size, clock, 60, 360, repeat=3)
        _, _, idle_peak, _ = run(game, size, 120, clock)
        settings(fix=False)
        write_scene(game, "crossfade")
        fade_cpu, _ = per_frame(game, size, clock, 100, 1100)
        write_scene(game, "wipe")
        wipe_cpu, _ = per_frame(game, size, clock, 100, 1100)
        write_scene(game, "text")
        text_cpu, _ = per_frame(game, size, clock, 50, 350)
        write_scene(game, "scroll")
        _, scroll_wall = per_frame(game, size, clock, 100, 1100, repeat=3)
        idle_share = 100 * idle_cpu / idle_wall if clock == "real" else None
        rows.append((size, clock, statistics.median(firsts), max(peaks + [idle_peak]), idle_cpu,
                     idle_share, fade_cpu, wipe_cpu, text_cpu, 1000 / scroll_wall))

print("| screen | clock | first frame ms (goal 150) | peak RSS MB (goal 60) | idle CPU ms/frame "
      "(% of a core, goal 5) | cross-fade ms/frame (goal 4) | rule wipe ms/frame (goal 4) "
      "| text page ms | scroll fps |")
print("|---|---|---|---|---|---|---|---|---|")
for size, clock, first, peak, idle, share, fade, wipe, text, fps in rows:
    share_text = "%.1f %%" % share if share is not None else "-"
    print("| %s | %s | %.1f | %.1f | %.3f (%s) | %.2f | %.2f | %.2f | %.0f |"
          % (size, clock, first, peak, idle, share_text, fade, wipe, text, fps))
print("idle: fixed pacing at 16 ms, so a frame lasts 16 ms of real time; the share is CPU / wall.")
print("cross-fade, rule wipe, text page: the mean CPU of one frame of the scene on one core,")
print("the frame's own work included; a text page frame clears the window and prints 100")
print("characters with shadow and outline. scroll: frames per second of wall time; in real")
print("time most unpaced frames fall between two 33 ms scroll ticks and draw nothing, so the")
print("virtual-clock figure (a tick every second frame) is the one that measures the scroll.")
print("The machine's load moves every figure; run it on a quiet machine and repeat.")
PY

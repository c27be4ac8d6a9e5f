// The scene suite's helpers.
#include "scene_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "test_support.h"

namespace vesqua::scene::test {

base::Rect StripRecorder::Union() const {
  base::Rect u;
  for (const Strip& s : strips) {
    // An empty u means that no strip has been taken yet. Joining with it would pull the corner to
    // the origin: {90, 40, 154, 48} would become {0, 0, 154, 48}. With no strips the result stays
    // empty.
    if (u == base::Rect{}) {
      u = s.rect;
      continue;
    }
    u = {std::min(u.left, s.rect.left), std::min(u.top, s.rect.top),
         std::max(u.right, s.rect.right), std::max(u.bottom, s.rect.bottom)};
  }
  return u;
}

base::Ref<graphics::Surface32> MakeSurface(int32_t w, int32_t h, uint32_t pixel) {
  // AdoptRef takes over the reference that new created, so the returned Ref is the only owner.
  base::Ref<graphics::Surface32> s = base::AdoptRef(new graphics::Surface32);
  EXPECT_TRUE(s->Create(w, h));
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) SetPixel(*s, x, y, pixel);
  }
  // Starts with nothing dirty, so a later dirty rectangle comes from the test's own drawing.
  s->SetDirtyRect({});
  return s;
}

base::Ref<graphics::Surface32> MakePattern(int32_t w, int32_t h, uint32_t seed) {
  base::Ref<graphics::Surface32> s = MakeSurface(w, h, 0);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // Red holds the row and green the column, so pixels differ from each other up to 256 by 256,
      // and the seed shifts only blue. With seed 1, pixel (8, 0) has blue 56 + 1 = 57 and is
      // 0x00000839.
      const uint32_t b = (x * 7 + y * 13 + seed) & 0xFF;
      SetPixel(*s, x, y, (uint32_t(y) & 0xFF) << 16 | (uint32_t(x) & 0xFF) << 8 | b);
    }
  }
  return s;
}

// Puts the bytes together lowest first, so the value does not depend on the host's byte order.
// SetPixel is the exact inverse.
uint32_t PixelOf(graphics::Surface& s, int32_t x, int32_t y) {
  const uint8_t* p = s.PixelAt(x, y);
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void SetPixel(graphics::Surface& s, int32_t x, int32_t y, uint32_t pixel) {
  uint8_t* p = s.PixelAt(x, y);
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(pixel >> (8 * i));
}

// The recorder wraps the target that wraps the shadow surface, so a strip is both noted and drawn
// into the shadow. Each of these is built from the one before, so their declaration order in the
// class has to stay the same.
Screen::Screen(int32_t w, int32_t h)
    : root_(new GroupNode),
      screen_(new ScreenRoot),
      shadow_(MakeSurface(w, h, kCleared)),
      shadow_target_(shadow_.get()),
      recorder_(&shadow_target_) {
  screen_->Init(w, h);
  root_->AddChild(screen_);
  ctx_.window = &recorder_;
  ctx_.copy_to_window = true;
}

std::vector<base::Rect> Screen::Frame() {
  // The recorder keeps the strips of earlier frames, so the old count marks where this frame's
  // strips begin, and only those are returned.
  const size_t before = recorder_.strips.size();
  root_->Update();
  root_->Draw(&ctx_);
  std::vector<base::Rect> rects = recorder_.Rects();
  return {rects.begin() + before, rects.end()};
}

namespace {

// R, G, B, A (alpha = 255 - T) per pixel, top row first.
std::string Rgba(graphics::Surface& s) {
  std::string out;
  for (int32_t y = 0; y < s.Bounds().bottom; ++y) {
    for (int32_t x = 0; x < s.Bounds().right; ++x) {
      const uint8_t* p = s.PixelAt(x, y);
      // Pixels are stored as blue, green, red, transparency. The colours are swapped round and a
      // transparency of 0 becomes alpha 255, opaque.
      out += {char(p[2]), char(p[1]), char(p[0]), char(255 - p[3])};
    }
  }
  return out;
}

void KeepPng(graphics::Surface& s, const std::filesystem::path& path) {
  const std::string size =
      std::to_string(s.Bounds().right) + "x" + std::to_string(s.Bounds().bottom);
  // The raw pixels go in through standard input and carry no header, so size and depth must be
  // given on the command line.
  vesqua::test::RunCommand({"convert", "-size", size, "-depth", "8", "rgba:-", path.string()},
                           Rgba(s));
}

}  // namespace

bool SamePicture(graphics::Surface& got, graphics::Surface& want, const std::string& what,
                 int (*tolerance)(int32_t x, int32_t y, const void* data), const void* data) {
  // Checked first because the loops below read both pictures with the bounds of one.
  if (!(got.Bounds() == want.Bounds())) {
    ADD_FAILURE() << what << ": sizes differ";
    return false;
  }
  int mismatches = 0;
  std::string first;
  for (int32_t y = 0; y < got.Bounds().bottom; ++y) {
    for (int32_t x = 0; x < got.Bounds().right; ++x) {
      const uint32_t g = PixelOf(got, x, y), w = PixelOf(want, x, y);
      const int allowed = tolerance ? tolerance(x, y, data) : 0;
      // The top byte must match exactly; the tolerance applies only to the three colour bytes.
      // Within 3, 0x10 against 0x13 passes and 0x14 does not.
      bool near = (g >> 24) == (w >> 24);
      for (int i = 0; i < 3; ++i) {
        near = near && std::abs(int((g >> (8 * i)) & 0xFF) - int((w >> (8 * i)) & 0xFF)) <= allowed;
      }
      // The counter moves only for a pixel that differs, and the text is written just for the
      // first of them.
      if (!near && mismatches++ == 0) {
        char text[96];
        std::snprintf(text, sizeof text, "first at (%d, %d): %08X, want %08X (within %d)", x, y, g,
                      w, allowed);
        first = text;
      }
    }
  }
  if (mismatches == 0) return true;
  std::string name = what;
  // The description becomes a single file name, so "plain seed 1 frame 2" turns into
  // "plain_seed_1_frame_2" and a slash cannot start a subdirectory.
  for (char& c : name) {
    if (c == '/' || c == ' ') c = '_';
  }
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / "vesqua-scene-failures";
  std::filesystem::create_directories(dir);
  KeepPng(got, dir / (name + "-actual.png"));
  KeepPng(want, dir / (name + "-expected.png"));
  ADD_FAILURE() << what << ": " << mismatches << " pixels differ, " << first << "; kept "
                << (dir / (name + "-actual.png")).string() << " and -expected.png";
  return false;
}

}  // namespace vesqua::scene::test

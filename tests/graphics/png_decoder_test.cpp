// The PNG decoder against ImageMagick: every colour type and bit depth, with
// and without tRNS, interlaced; the DIB layouts and transparency bytes; the
// error box and warning lines; damaged files; loading by content, straight
// into a surface's rows.
#include "graphics/decoders/png_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/archive/store.h"
#include "base/exception_handle.h"
#include "base/ref.h"
#include "decoder_compare.h"
#include "graphics/decoders/surface_loader.h"
#include "graphics/surface32.h"
#include "platform/debug_out.h"
#include "platform/message_box.h"
#include "test_support.h"

namespace vesqua::graphics {
namespace {

using platform::MessageBoxRequest;
using test::MagickRgba;
using vesqua::test::ReadHostFile;

// Makes PNG files with ImageMagick and checks what the decoder turns them into, both as a packed
// DIB and as a surface. Cases lists the pictures with the options that make them and the results
// expected; Make writes one into the temporary folder and KindOf reads its header and chunks back.
// Decode feeds the bytes to the memory loader, and the pixels are then compared with ImageMagick's
// own. Other tests alter the bytes of such files to reach the warning and error paths.
// SurfaceArchive adds a store folder to the same fixture for loading by entry name.
DibBlock Decode(const std::string& file) {
  return LoadPngMemory(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

// Reads four bytes at i, high byte first: 00 00 40 00 gives 16384. The cast matters where char is
// signed, as a byte from 0x80 up would otherwise spread its sign over the higher bits. The caller
// keeps i + 4 within the string.
uint32_t Be32(const std::string& s, size_t i) {
  uint32_t v = 0;
  for (size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<uint8_t>(s[i + k]);
  return v;
}

// What the file holds, read from its chunks: so that each fixture is
// checked to be the case it stands for.
struct PngKind {
  int bit_depth = 0;
  int color_type = 0;
  bool interlaced = false;
  bool trns = false;
};

// Works from fixed offsets, as IHDR has to be the first chunk. The signature takes 8 bytes and the
// IHDR chunk 25 (length 4, type 4, data 13, CRC 4), hence the 33. A shorter file gives the default
// kind, which has bit depth 0 and so matches no case.
PngKind KindOf(const std::string& file) {
  PngKind k;
  if (file.size() < 33) return k;
  // IHDR's data starts at 16 with width and height, 4 bytes each, so the depth is at 24, the
  // colour type at 25 and the interlace method at 28.
  k.bit_depth = static_cast<uint8_t>(file[24]);
  k.color_type = static_cast<uint8_t>(file[25]);
  k.interlaced = file[28] != 0;
  // Steps from chunk to chunk: p stands on the length field, the type is 4 bytes on, and length,
  // type and CRC add 12 bytes to the data. From IHDR at 8 the next is 8 + 12 + 13 = 33.
  for (size_t p = 8; p + 8 <= file.size(); p += 12 + Be32(file, p)) {
    if (file.compare(p + 4, 4, "tRNS") == 0) k.trns = true;
  }
  return k;
}

// One picture to make and what must come of it. The name is also the file name without its
// extension, and the key by which tests look a case up, so it must be unique.
struct Case {
  const char* name;
  std::vector<std::string> args;  // ImageMagick options after the source
  // Flags left out of a case's initialiser are false: not interlaced, no tRNS.
  PngKind kind;
  uint16_t dib_bits;
  // For example, 0x12FF keeps 0x12, which is 18, while scaling gives 4863 / 257 = 18.9, rounded to
  // 19. So the 16-bit cases allow 1 and the others must match exactly.
  int tolerance;  // 16-bit samples keep their high byte; ImageMagick rounds
};

// An -fx formula for opacity by column. At width 13 it runs from 0.03 (about 8 of 255) in column 0
// to 0.03 + 0.94 * 12 / 13 = 0.898 (about 229) in column 12, so no pixel is fully clear or fully
// opaque.
const std::string kAlphaRamp = "0.03+0.94*i/w";
const std::string kNoBkgd = "png:exclude-chunks=bKGD";

// The order counts: the error test takes its rgb8 picture by index 5, so a new case belongs after
// that one. Other tests search by name.
std::vector<Case> Cases() {
  // Forces the colour type and depth of the file written; without this ImageMagick picks a form
  // that suits the pixels.
  auto type = [](int t, int depth) {
    return std::vector<std::string>{"-define", "png:color-type=" + std::to_string(t), "-define",
                                    "png:bit-depth=" + std::to_string(depth)};
  };
  // The first list is taken by value, so grey and alpha below can be extended again and again
  // without being changed.
  auto cat = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<std::string> grey = {"-colorspace", "gray"};
  // The channel setting confines -fx to alpha, and +channel lifts it again for the options that
  // follow.
  const std::vector<std::string> alpha = {"-alpha", "set",      "-channel", "A",
                                          "-fx",    kAlphaRamp, "+channel"};
  // The DIB depths follow a pattern: 1, 4 and 8 bit pictures with a table keep their depth, 2 bit
  // ones widen to 8, 16 bit grey drops to 8, RGB gives 24, and alpha or tRNS gives 32.
  return {
      {"grey1",
       cat(cat(grey, {"-threshold", "50%", "-type", "bilevel"}), type(0, 1)),
       {1, 0},
       1,
       0},
      {"grey2", cat(cat(grey, {"-depth", "2"}), type(0, 2)), {2, 0}, 8, 0},
      {"grey4", cat(cat(grey, {"-depth", "4"}), type(0, 4)), {4, 0}, 4, 0},
      {"grey8", cat(grey, type(0, 8)), {8, 0}, 8, 0},
      {"grey16", cat(cat(grey, {"-depth", "16"}), type(0, 16)), {16, 0}, 8, 1},
      {"rgb8", type(2, 8), {8, 2}, 24, 0},
      {"rgb16", cat({"-depth", "16"}, type(2, 16)), {16, 2}, 24, 1},
      {"palette1", cat({"-colors", "2", "-define", kNoBkgd}, type(3, 1)), {1, 3}, 1, 0},
      {"palette2", cat({"-colors", "4", "-define", kNoBkgd}, type(3, 2)), {2, 3}, 8, 0},
      {"palette4", cat({"-colors", "16"}, type(3, 4)), {4, 3}, 4, 0},
      {"palette8", cat({"-colors", "200"}, type(3, 8)), {8, 3}, 8, 0},
      {"grey-alpha8", cat(cat(grey, alpha), type(4, 8)), {8, 4}, 32, 0},
      {"grey-alpha16", cat(cat(cat(grey, {"-depth", "16"}), alpha), type(4, 16)), {16, 4}, 32, 1},
      {"rgba8", cat(alpha, type(6, 8)), {8, 6}, 32, 0},
      {"rgba16", cat(cat({"-depth", "16"}, alpha), type(6, 16)), {16, 6}, 32, 1},
      {"palette8-trns",
       {"-colors", "200", "-alpha", "set", "-channel", "A", "-fx", "i<3?0:(i<6?0.5:1)", "+channel",
        "-type", "PaletteAlpha"},
       {8, 3, false, true},
       32,
       0},
      {"grey8-trns",
       cat(grey, {"-fill", "black", "-draw", "rectangle 0,0 2,6", "-transparent", "black",
                  "-define", "png:color-type=0"}),
       {8, 0, false, true},
       32,
       0},
      {"grey2-trns",
       cat(grey, {"-depth", "2", "-transparent", "black", "-define", "png:color-type=0", "-define",
                  "png:bit-depth=2"}),
       {2, 0, false, true},
       32,
       0},
      {"rgb8-trns",
       {"-fill", "red", "-draw", "rectangle 0,0 2,6", "-transparent", "red", "-define",
        "png:color-type=2"},
       {8, 2, false, true},
       32,
       0},
      {"palette8-interlaced", {"-colors", "200", "-interlace", "PNG"}, {8, 3, true}, 8, 0},
      {"grey4-interlaced",
       cat(cat(grey, {"-depth", "4", "-interlace", "PNG"}), type(0, 4)),
       {4, 0, true},
       4,
       0},
      {"rgba8-interlaced", cat(cat(alpha, {"-interlace", "PNG"}), type(6, 8)), {8, 6, true}, 32, 0},
      {"rgb16-interlaced",
       cat({"-depth", "16", "-interlace", "PNG"}, type(2, 16)),
       {16, 2, true},
       24,
       1},
  };
}

class PngDecoder : public ::testing::Test {
 protected:
  void SetUp() override {
    VESQUA_NEED_PROGRAM("convert");
    // 13 x 7: odd widths give partial bytes at 1, 2 and 4 bits and row padding.
    test::Magick(
        {"-seed", "5", "-size", "13x7", "plasma:fractal", "-depth", "8", dir_.Path("src.png")});
  }

  // Leaves the file in dir_ as well as returning its bytes; callers open it again by the case's
  // name, for ImageMagick and for Surface32::Load.
  std::string Make(const Case& c) {
    std::vector<std::string> args = {dir_.Path("src.png")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(dir_.Path(std::string(c.name) + ".png"));
    test::Magick(args);
    return ReadHostFile(dir_.Path(std::string(c.name) + ".png"));
  }

  vesqua::test::TempDir dir_;
};

// Checks the two routes to a surface against each other: first through the DIB, compared with
// ImageMagick, then loaded directly, compared with the first.
TEST_F(PngDecoder, EveryColourTypeAndDepthDecodesToImageMagicksPixels) {
  platform::ScopedMessageBoxScript boxes;
  for (const Case& c : Cases()) {
    std::string file = Make(c);
    PngKind k = KindOf(file);
    ASSERT_EQ(k.bit_depth, c.kind.bit_depth) << c.name;  // the fixture is what it claims
    ASSERT_EQ(k.color_type, c.kind.color_type) << c.name;
    ASSERT_EQ(k.interlaced, c.kind.interlaced) << c.name;
    ASSERT_EQ(k.trns, c.kind.trns) << c.name;

    DibBlock dib = Decode(file);
    ASSERT_TRUE(dib) << c.name;
    EXPECT_EQ(test::HeaderOf(dib).bit_count, c.dib_bits) << c.name;
    Surface32 surface;
    ASSERT_EQ(surface.LoadDib(dib.data(), dib.size(), nullptr, 0), 1) << c.name;
    test::ExpectPixelsNear(surface, MagickRgba(dir_.Path(std::string(c.name) + ".png")),
                           c.tolerance, c.name);
    // Loaded as a surface, the rows come straight from the decoder: the
    // same bytes, T included.
    Surface32 direct;
    ASSERT_EQ(direct.Load(nullptr, dir_.Path(std::string(c.name) + ".png").c_str()), 1) << c.name;
    EXPECT_EQ(test::SurfaceRgba(direct), test::SurfaceRgba(surface)) << c.name;
  }
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(PngDecoder, TablesOfPaletteAndGreyPictures) {
  struct Want {
    const char* name;
    uint32_t colors;
    std::vector<uint8_t> first_greys;  // ramp entries 0, 1, ... (empty: a palette)
  };
  // The ramp steps by 255 / (2^depth - 1): 255 at 1 bit, 85 at 2, 17 at 4. The 16-bit picture is
  // held in 8 bits, so its step is 1.
  const Want wants[] = {
      {"grey1", 2, {0, 255}},
      {"grey2", 4, {0, 85, 170, 255}},  // its own depth, not nearly
                                        // black
      {"grey4", 16, {0, 17, 34}},
      {"grey16", 256, {0, 1, 2, 3}},
      {"palette1", 2, {}},
      {"palette4", 16, {}},
  };
  // Kept in a variable because c below refers into it.
  std::vector<Case> cases = Cases();
  for (const Want& w : wants) {
    // The result is used without a check for the end, so each name in wants must be one of Cases.
    const Case& c = *std::find_if(cases.begin(), cases.end(),
                                  [&](const Case& x) { return std::string(x.name) == w.name; });
    DibBlock dib = Decode(Make(c));
    ASSERT_TRUE(dib) << w.name;
    EXPECT_EQ(test::HeaderOf(dib).colors_used, w.colors) << w.name;
    // For grey2, 13 pixels at 8 bits are padded to 16 bytes a row, 112 for 7 rows; with the header
    // and 4 table entries that makes 40 + 16 + 112 = 168. The table has 4 entries although the
    // pixels are 8 bits wide.
    const size_t rows = DibRowSize(13, c.dib_bits) * 7;
    ASSERT_EQ(dib.size(), 40 + 4 * w.colors + rows) << w.name;
    for (size_t i = 0; i < w.first_greys.size(); ++i) {
      // Table entries follow the 40-byte header as blue, green, red and a reserved zero, so a grey
      // has its first three bytes equal.
      const uint8_t* e = dib.data() + 40 + 4 * i;
      EXPECT_EQ(e[0], w.first_greys[i]) << w.name << " entry " << i;
      EXPECT_EQ(e[1], e[0]);
      EXPECT_EQ(e[2], e[0]);
      EXPECT_EQ(e[3], 0);
    }
  }
}

TEST_F(PngDecoder, TransparencyBytes) {
  // Alpha 0, 128 and 255 left to right: T = 255 - alpha.
  auto three = [&](const std::string& name, std::vector<std::string> pixels,
                   std::vector<std::string> options) {
    // Each colour becomes a 1x1 image, and +append joins them left to right into one row.
    std::vector<std::string> args = {"-size", "1x1"};
    for (const std::string& p : pixels) args.push_back("xc:" + p);
    args.push_back("+append");
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(dir_.Path(name));
    test::Magick(args);
    Surface32 s;
    std::string file = ReadHostFile(dir_.Path(name));
    DibBlock dib = Decode(file);
    EXPECT_TRUE(dib) << name;
    if (dib) s.LoadDib(dib.data(), dib.size(), nullptr, 0);
    return std::pair{KindOf(file), test::SurfaceRgba(s)};
  };
  const std::vector<std::string> colours = {"rgba(255,0,0,0)", "rgba(0,255,0,0.50196)",
                                            "rgba(0,0,255,1)"};
  const std::vector<std::string> greys = {"graya(10%,0)", "graya(50%,0.50196)", "graya(90%,1)"};
  auto [palette, p] = three("palette.png", colours, {"-type", "PaletteAlpha"});
  auto [rgba, r] = three("rgba.png", colours, {"-define", "png:color-type=6"});
  auto [grey, g] = three("grey.png", greys, {"-define", "png:color-type=4"});
  // Guards the fixture: a palette picture can carry its alpha in tRNS alone.
  EXPECT_TRUE(palette.color_type == 3 && palette.trns);
  EXPECT_EQ(rgba.color_type, 6);
  EXPECT_EQ(grey.color_type, 4);
  for (const std::string* rgba_bytes : {&p, &r, &g}) {
    ASSERT_EQ(rgba_bytes->size(), 12u);
    // SurfaceRgba gives alpha back, not T. The middle 0.50196 is 128 / 255, so T is 127 and the
    // byte read here is 128.
    EXPECT_EQ(static_cast<uint8_t>((*rgba_bytes)[3]), 0);     // T 255
    EXPECT_EQ(static_cast<uint8_t>((*rgba_bytes)[7]), 128);   // T 127
    EXPECT_EQ(static_cast<uint8_t>((*rgba_bytes)[11]), 255);  // T 0
  }
  // The opaque third pixel is pure blue. The length is given because the literal holds zero bytes.
  EXPECT_EQ(p.substr(8, 3), std::string("\0\0\xFF", 3));
  EXPECT_EQ(g[4], g[5]);  // grey stays grey
}

TEST_F(PngDecoder, ErrorsShowTheBoxAndWarningsGoToTheDebugOutput) {
  std::string file = Make(Cases()[5]);  // rgb8
  platform::ScopedMessageBoxScript boxes;
  platform::ScopedDebugCapture capture;

  // A bad CRC on an ancillary chunk is only a warning.
  std::string warned = file;
  // Offset 33 is just behind IHDR. The 15 bytes are length 3, type tEXt, the data a, zero, b, and
  // a zero CRC that doesn't match.
  warned.insert(33, std::string("\0\0\0\3tEXta\0b\0\0\0\0", 15));
  ASSERT_TRUE(Decode(warned));
  EXPECT_NE(capture.Text().find("libpng warning: tEXt: CRC error"), std::string::npos)
      << capture.Text();
  EXPECT_TRUE(boxes.Shown().empty());

  // A short read is libpng's error: the box, then no picture.
  EXPECT_FALSE(Decode(file.substr(0, file.size() - 20)));
  std::vector<MessageBoxRequest> shown = boxes.Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "libpng error");
  EXPECT_EQ(shown[0].text, "Read Error\n\nOnMemory:\n");
  EXPECT_EQ(shown[0].icon, platform::MessageBoxIcon::kError);
  EXPECT_EQ(shown[0].buttons, platform::MessageBoxButtons::kOk);

  // A size past the limits is refused before anything is allocated.
  std::string huge = file;
  huge.replace(16, 8, std::string("\0\0\x40\0\0\0\x40\0", 8));  // 16384 x 16384
  EXPECT_FALSE(Decode(huge));
  // The list still holds the box from the short read, so 2 means one more.
  EXPECT_EQ(boxes.Shown().size(), 2u);
  EXPECT_FALSE(LoadPngMemory(nullptr, 0));
}

TEST_F(PngDecoder, TruncatedAndMutatedFilesFailCleanly) {
  platform::ScopedMessageBoxScript boxes;
  platform::ScopedDebugCapture quiet;
  const std::vector<Case> cases = Cases();
  for (const char* name : {"palette4", "rgba16", "rgb8-trns", "rgba8-interlaced"}) {
    const Case& c = *std::find_if(cases.begin(), cases.end(),
                                  [&](const Case& x) { return std::string(x.name) == name; });
    std::string file = Make(c);
    ASSERT_TRUE(Decode(file)) << name;
    test::ExpectDamageHandled(file, LoadPngMemory, 1500, 7, file.size());
    // A surface keeps its picture when a damaged one fails to load over it.
    Surface32 kept;
    // Loads the file Make has just left in dir_, as the picture that must survive.
    ASSERT_EQ(kept.Load(nullptr, dir_.Path(std::string(name) + ".png").c_str()), 1) << name;
    const std::string before = test::SurfaceRgba(kept);
    // The cuts fall 7 bytes into the chunk after IHDR, halfway, and one byte before IEND, where
    // just the last CRC byte of the chunk before it is lost with IEND.
    for (size_t cut : {size_t{40}, file.size() / 2, file.size() - 13}) {
      const std::string path = dir_.Write("cut.png", file.substr(0, cut));
      EXPECT_EQ(kept.Load(nullptr, path.c_str()), 0) << name << " cut at " << cut;
      EXPECT_EQ(test::SurfaceRgba(kept), before) << name << " cut at " << cut;
    }
    boxes.sink().Clear();
  }
}

class SurfaceArchive : public PngDecoder {
 protected:
  void SetUp() override {
    PngDecoder::SetUp();
    // A skip inside the base SetUp returns from that function alone, so it's checked again here.
    // GoogleTest still runs TearDown after a skip, with store_ null.
    if (IsSkipped()) return;
    dir_.MakeFolder("store");
    store_ = base::OpenArchiveFolder(dir_.Path("store").c_str());
  }
  void TearDown() override { base::ArchiveRelease(store_); }

  base::Archive* store_ = nullptr;
};

TEST_F(SurfaceArchive, LoadsByContentAndRaisesItsNotFoundMessage) {
  // A BMP under a .png name: it loads only if the content, not the extension, picks the decoder.
  test::Magick({dir_.Path("src.png"), "-type", "truecolor", "BMP3:" + dir_.Path("store/bmp.png")});
  test::Magick({dir_.Path("src.png"), dir_.Path("store/real.png")});
  // Starts like a PNG but breaks off within the 8-byte signature, so the entry is found and
  // decoding fails.
  dir_.Write("store/text.png", "\x89PNG but not really");
  platform::ScopedMessageBoxScript boxes;
  for (const char* name : {"bmp.png", "real.png"}) {
    const base::Ref<Surface> s = base::AdoptRef(LoadSurfaceArchive_Dx(store_, name));
    ASSERT_TRUE(s);
    // AdoptRef took over the loader's reference, so a count of 1 shows that no other was left
    // behind.
    EXPECT_EQ(s->RefCount(), 1);
    EXPECT_EQ(s->BitCount(), 32u);
    test::ExpectPixelsNear(*s, MagickRgba(dir_.Path("src.png")), 0, name);
  }
  try {
    LoadSurfaceArchive_Dx(store_, "text.png");
    // Reached only if the call returns; the test would otherwise pass without a throw.
    ADD_FAILURE() << "no error raised";
  } catch (const base::ExceptionHandle& e) {
    // The entry does exist: a picture that can't be decoded raises the same kind of message as an
    // absent one, but with the loader's name in front.
    EXPECT_STREQ(e.Message, "LoadSurfaceArchive_Dx: file not found 'text.png'.\n");
    EXPECT_EQ(e.Type, 0);
  }
  EXPECT_EQ(boxes.Shown().size(), 1u);  // libpng's error box came first
  try {
    LoadSurfaceArchive_Dx(store_, "none.png");
    ADD_FAILURE() << "no error raised";
  } catch (const base::ExceptionHandle& e) {
    EXPECT_STREQ(e.Message, "File not found 'none.png'.");  // the store's own
  }
}

}  // namespace
}  // namespace vesqua::graphics

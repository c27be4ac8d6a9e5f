// The JPEG decoder against djpeg: files made by cjpeg and ImageMagick decode
// to djpeg's pixels; its DIB layout, refusals and damaged files.
#include "graphics/decoders/jpeg_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ref.h"
#include "decoder_compare.h"
#include "graphics/decoders/surface_loader.h"
#include "platform/debug_out.h"
#include "test_support.h"

namespace vesqua::graphics {
namespace {

using test::MagickRgba;
using test::RunTool;
using vesqua::test::ReadHostFile;

DibBlock Decode(const std::string& file) {
  return LoadJpegMemory(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

class JpegDecoder : public ::testing::Test {
 protected:
  void SetUp() override {
    VESQUA_NEED_PROGRAM("convert");
    VESQUA_NEED_PROGRAM("cjpeg");
    VESQUA_NEED_PROGRAM("djpeg");
    // Odd sizes: partial MCUs and row padding.
    test::Magick(
        {"-seed", "5", "-size", "37x23", "plasma:fractal", "-depth", "8", dir_.Path("src.ppm")});
  }

  // djpeg's decode of the file as RGBA (grey pictures replicated).
  std::string Reference(const std::string& jpeg) {
    std::string pnm = jpeg + ".pnm";
    RunTool({"djpeg", "-pnm", "-outfile", pnm, jpeg});
    return MagickRgba(pnm);
  }

  vesqua::test::TempDir dir_;
};

TEST_F(JpegDecoder, FilesOfCjpegAndImageMagickDecodeToDjpegsPixels) {
  const std::string src = dir_.Path("src.ppm");
  struct Made {
    const char* name;
    std::vector<std::string> argv;  // the output path is appended
  };
  const std::vector<Made> made = {
      {"cjpeg-420", {"cjpeg", "-quality", "75", "-outfile"}},
      {"cjpeg-444", {"cjpeg", "-quality", "95", "-sample", "1x1", "-outfile"}},
      {"cjpeg-422-restart", {"cjpeg", "-sample", "2x1", "-restart", "1", "-outfile"}},
      {"cjpeg-progressive", {"cjpeg", "-progressive", "-optimize", "-outfile"}},
      {"cjpeg-grey", {"cjpeg", "-grayscale", "-outfile"}},
      {"cjpeg-rgb", {"cjpeg", "-rgb", "-outfile"}},
      {"magick-420", {"convert", src, "-quality", "80"}},
      {"magick-progressive", {"convert", src, "-interlace", "Plane"}},
      {"magick-grey", {"convert", src, "-colorspace", "Gray"}},
      {"magick-422", {"convert", src, "-sampling-factor", "2x1"}},
  };
  for (const Made& m : made) {
    std::string path = dir_.Path(std::string(m.name) + ".jpg");
    std::vector<std::string> argv = m.argv;
    argv.push_back(path);
    if (argv[0] == "cjpeg") argv.push_back(src);
    RunTool(argv);
    std::string file = ReadHostFile(path);
    const base::Ref<Surface> surface = base::AdoptRef(
        LoadPictureSurface(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
    ASSERT_TRUE(surface) << m.name;
    EXPECT_EQ(surface->RefCount(), 1u);
    test::ExpectPixelsNear(*surface, Reference(path), 0, m.name);
    // The surface is decoded straight into; the packed DIB gives the same.
    DibBlock dib = Decode(file);
    ASSERT_TRUE(dib) << m.name;
    const base::Ref<Surface> converted = base::AdoptRef(SurfaceFromDib(dib));
    ASSERT_TRUE(converted) << m.name;
    EXPECT_EQ(test::SurfaceRgba(*converted), test::SurfaceRgba(*surface)) << m.name;
  }
}

TEST_F(JpegDecoder, GivesTwentyFourBitRowsPaddedWithZero) {
  test::Magick({"-size", "1x1", "xc:#4080C0", "-quality", "100", dir_.Path("one.jpg")});
  DibBlock dib = Decode(ReadHostFile(dir_.Path("one.jpg")));
  ASSERT_TRUE(dib);
  const BitmapInfoHeader h = test::HeaderOf(dib);
  EXPECT_EQ(h.size, 40u);
  EXPECT_EQ(h.width, 1);
  EXPECT_EQ(h.height, 1);
  EXPECT_EQ(h.planes, 1);
  EXPECT_EQ(h.bit_count, 24);
  EXPECT_EQ(h.image_size, 4u);
  EXPECT_EQ(h.colors_used, 0u);
  ASSERT_EQ(dib.size(), 44u);
  std::string ref = Reference(dir_.Path("one.jpg"));
  EXPECT_EQ(dib.data()[40], static_cast<uint8_t>(ref[2]));  // blue first
  EXPECT_EQ(dib.data()[41], static_cast<uint8_t>(ref[1]));
  EXPECT_EQ(dib.data()[42], static_cast<uint8_t>(ref[0]));
  EXPECT_EQ(dib.data()[43], 0);

  // 5 pixels: 15 bytes and one of padding; the first scanline is last.
  test::Magick({"-size", "5x2", "gradient:white-black", "-quality", "100", dir_.Path("two.jpg")});
  dib = Decode(ReadHostFile(dir_.Path("two.jpg")));
  ASSERT_TRUE(dib);
  EXPECT_EQ(test::HeaderOf(dib).image_size, 32u);
  ASSERT_EQ(dib.size(), 40u + 32u);
  EXPECT_GT(dib.data()[40 + 16], 200);  // top row (white) at the end
  EXPECT_LT(dib.data()[40], 60);
  EXPECT_EQ(dib.data()[40 + 15], 0);
  EXPECT_EQ(dib.data()[40 + 31], 0);
}

TEST_F(JpegDecoder, CmykIsRefusedAndErrorsGoToTheDebugOutput) {
  test::Magick({dir_.Path("src.ppm"), "-colorspace", "CMYK", dir_.Path("cmyk.jpg")});
  vesqua::platform::ScopedDebugCapture capture;
  EXPECT_FALSE(Decode(ReadHostFile(dir_.Path("cmyk.jpg"))));
  EXPECT_NE(capture.Text().find("libjpeg: "), std::string::npos);
  capture.Clear();
  EXPECT_FALSE(Decode("not a jpeg"));
  // libjpeg's own message for a file without a start marker.
  EXPECT_NE(capture.Text().find("libjpeg: Not a JPEG file"), std::string::npos) << capture.Text();
  EXPECT_FALSE(Decode(""));
  EXPECT_EQ(LoadPictureSurface(nullptr, 0), nullptr);
}

TEST_F(JpegDecoder, TruncatedAndMutatedFilesFailCleanly) {
  const std::string src = dir_.Path("src.ppm");
  RunTool({"cjpeg", "-outfile", dir_.Path("base.jpg"), src});
  RunTool({"cjpeg", "-progressive", "-restart", "1", "-outfile", dir_.Path("prog.jpg"), src});
  vesqua::platform::ScopedDebugCapture quiet;
  for (const char* name : {"base.jpg", "prog.jpg"}) {
    std::string file = ReadHostFile(dir_.Path(name));
    ASSERT_TRUE(Decode(file)) << name;
    // Fed again from its start, a cut stream meets a second start marker.
    test::ExpectDamageHandled(file, LoadJpegMemory, 1500, 99, file.size());
  }
}

}  // namespace
}  // namespace vesqua::graphics

// Face name resolution through fontconfig, and the small records of the
// text layer.
#include "platform/glyphs.h"

#include <fontconfig/fontconfig.h>

#include <cstring>

#include "platform/text_codec.h"

namespace vesqua::platform {
namespace {

constexpr FcChar32 kJapaneseProbe = 0x3042;  // HIRAGANA LETTER A

// Owns one fontconfig object and destroys it with the matching call.
template <typename T, void (*Destroy)(T*)>
struct FcHolder {
  T* p;
  explicit FcHolder(T* value) : p(value) {}
  ~FcHolder() {
    if (p) Destroy(p);
  }
  FcHolder(const FcHolder&) = delete;
  FcHolder& operator=(const FcHolder&) = delete;
};
using PatternHolder = FcHolder<FcPattern, FcPatternDestroy>;
using LangSetHolder = FcHolder<FcLangSet, FcLangSetDestroy>;

void SetError(std::string* error, std::string_view face, const char* what,
              const std::string& detail) {
  if (!error) return;
  *error = "font \"" + std::string(face) + "\": " + what;
  if (!detail.empty()) *error += " (" + Utf8ToCp932(detail) + ")";
}

}  // namespace

bool InitFonts() {
  // FcInit is idempotent and answers true once the configuration is loaded.
  return FcInit() == FcTrue;
}

std::optional<FontFile> FindFontFile(std::string_view face, std::string* error) {
  if (!InitFonts()) {
    SetError(error, face, "fontconfig cannot start", "");
    return std::nullopt;
  }
  PatternHolder pattern(FcPatternCreate());
  LangSetHolder langs(FcLangSetCreate());
  if (!pattern.p || !langs.p) {
    SetError(error, face, "out of memory", "");
    return std::nullopt;
  }
  const std::string family = Cp932ToUtf8(face);
  FcPatternAddString(pattern.p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcLangSetAdd(langs.p, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddLangSet(pattern.p, FC_LANG, langs.p);
  FcConfigSubstitute(nullptr, pattern.p, FcMatchPattern);
  FcDefaultSubstitute(pattern.p);

  FcResult result = FcResultNoMatch;
  PatternHolder match(FcFontMatch(nullptr, pattern.p, &result));
  FcChar8* file = nullptr;
  if (!match.p || FcPatternGetString(match.p, FC_FILE, 0, &file) != FcResultMatch) {
    SetError(error, face, "no font file matches", "");
    return std::nullopt;
  }
  FontFile found;
  found.path = reinterpret_cast<const char*>(file);
  FcPatternGetInteger(match.p, FC_INDEX, 0, &found.index);
  FcChar8* matched_family = nullptr;
  if (FcPatternGetString(match.p, FC_FAMILY, 0, &matched_family) == FcResultMatch)
    found.family = reinterpret_cast<const char*>(matched_family);

  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(match.p, FC_CHARSET, 0, &chars) != FcResultMatch ||
      !FcCharSetHasChar(chars, kJapaneseProbe)) {
    SetError(error, face, "the matching font has no Japanese glyphs", found.path);
    return std::nullopt;
  }
  return found;
}

void LogFont::SetFaceName(std::string_view face) {
  const size_t n = Cp932CutLength(face, sizeof(face_name) - 1);
  std::memcpy(face_name, face.data(), n);
  std::memset(face_name + n, 0, sizeof(face_name) - n);
}

void GlyphStamp::Add(uint32_t color, uint32_t offsets) {
  if (offsets == 0 || count >= kMaxPasses) return;
  passes[count++] = {color, offsets};
}

}  // namespace vesqua::platform

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESQUA_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VESQUA_ASAN)
// fontconfig's configuration parser loses a few bytes once, inside FcInit;
// the leak checker is told so here, beside the only code that calls it, so
// that every program and test using fonts still checks its own leaks.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
#endif

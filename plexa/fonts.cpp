// Fonts: a family name resolved through fontconfig (with the project's own
// configuration beside the library), glyphs rendered once by SDL_ttf into
// small textures and drawn as quads.
#include <SDL.h>
#include <SDL_ttf.h>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine.h"
#include "gbk.h"
#include "handle_table.h"
#include "scene.h"
#include "textures.h"

namespace plexa {

namespace {

// One cached character. Texture stays 0 for space, tab or a failed render, and advance stays 0
// when the metrics cannot be read; both cases are cached anyway, so they are not retried.
struct Glyph {
  uint32_t texture = 0;  // 0: nothing to draw (a blank)
  int width = 0, height = 0;
  int advance = 0;
};

// The charset points into the owning Font's set, so it is valid only while that set lives. The
// font is opened lazily, and a failed open is retried on the next lookup.
struct Face {
  std::string file;
  int index = 0;
  FcCharSet* charset = nullptr;  // owned by the font set
  TTF_Font* font = nullptr;      // opened when first needed
};

struct Font {
  std::vector<Face> faces;  // best first: the rest fill in missing glyphs
  FcFontSet* set = nullptr;
  int size = 12;
  int style = TTF_STYLE_NORMAL;
  int line_skip = 12;
  uint32_t color[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  float z = 0.5f;
  int blend = kBlendDefault;
  float kerning_width = 0, kerning_height = 0;
  std::unordered_map<uint32_t, Glyph> glyphs;

  // Glyph textures go first, then the open faces, and the set that owns the faces' charsets goes
  // last.
  ~Font() {
    for (const auto& [code, glyph] : glyphs) free_texture(glyph.texture);
    for (Face& face : faces)
      if (face.font) TTF_CloseFont(face.font);
    if (set) FcFontSetDestroy(set);
  }
};

using FontTable = HandleTable<Font, HandleKind::Font>;

FontTable& table() {
  static FontTable instance;
  return instance;
}

// One fontconfig configuration shared by every font. It is loaded on first use and kept.
FcConfig*& config() {
  static FcConfig* instance = nullptr;
  return instance;
}

// The project's fonts.conf lies beside the library.
std::string project_config_file() {
  Dl_info info{};
  // dladdr on a function of this file yields the path of the shared object that holds it; when the
  // lookup fails, the result is "".
  if (!dladdr(reinterpret_cast<void*>(&project_config_file), &info) || !info.dli_fname) return {};
  std::string path = info.dli_fname;
  const size_t slash = path.rfind('/');
  // For example, "/opt/lib/libplexa.so" gives "/opt/lib/fonts.conf", and a bare "libplexa.so"
  // gives "./fonts.conf".
  path = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  return path + "/fonts.conf";
}

FcConfig* load_config() {
  if (config()) return config();
  FcInit();
  const std::string file = project_config_file();
  FcConfig* cfg = FcConfigCreate();
  // When creating, parsing or building the project configuration fails, the default configuration
  // and fonts are used instead.
  if (cfg && FcConfigParseAndLoad(cfg, reinterpret_cast<const FcChar8*>(file.c_str()), FcFalse) &&
      FcConfigBuildFonts(cfg)) {
    config() = cfg;
  } else {
    if (cfg) FcConfigDestroy(cfg);
    config() = FcInitLoadConfigAndFonts();
  }
  return config();
}

// Fills font.faces best match first. It returns false when no sorted match names a file.
bool open_faces(Font& font, const std::string& family, bool bold, bool italic) {
  FcConfig* cfg = load_config();
  if (!cfg) return false;
  FcPattern* pattern = FcPatternCreate();
  if (!family.empty())
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddDouble(pattern, FC_PIXEL_SIZE, font.size);
  if (bold) FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
  if (italic) FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ITALIC);
  FcConfigSubstitute(cfg, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  // Trimming drops fonts that add no characters over the ones before them, so each later face only
  // fills gaps.
  font.set = FcFontSort(cfg, pattern, FcTrue, nullptr, &result);
  FcPatternDestroy(pattern);
  if (!font.set) return false;
  for (int i = 0; i < font.set->nfont; ++i) {
    FcChar8* file = nullptr;
    int index = 0;
    FcCharSet* charset = nullptr;
    if (FcPatternGetString(font.set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    FcPatternGetInteger(font.set->fonts[i], FC_INDEX, 0, &index);
    FcPatternGetCharSet(font.set->fonts[i], FC_CHARSET, 0, &charset);
    font.faces.push_back({reinterpret_cast<const char*>(file), index, charset, nullptr});
  }
  return !font.faces.empty();
}

TTF_Font* face_font(Font& font, Face& face) {
  if (!face.font) {
    // Faces open at the font's pixel size, and the style is applied once, right after opening.
    face.font = TTF_OpenFontIndex(face.file.c_str(), font.size, face.index);
    if (face.font) TTF_SetFontStyle(face.font, font.style);
  }
  return face.font;
}

// The face that has the character: coverage, not ink, decides (a missing glyph
// would draw as a box).
TTF_Font* font_for(Font& font, uint32_t code) {
  for (Face& face : font.faces) {
    // A face without a charset is not skipped here; SDL_ttf's own check decides for it.
    if (face.charset && !FcCharSetHasChar(face.charset, code)) continue;
    TTF_Font* f = face_font(font, face);
    if (f && TTF_GlyphIsProvided32(f, code)) return f;
  }
  // When no face provides the character, the first face draws it, so it still gets an advance.
  return font.faces.empty() ? nullptr : face_font(font, font.faces.front());
}

// The reference stays valid after later insertions, because unordered_map keeps its elements in
// place when it rehashes.
const Glyph& glyph(Font& font, uint32_t code) {
  auto found = font.glyphs.find(code);
  if (found != font.glyphs.end()) return found->second;
  Glyph g;
  if (TTF_Font* f = font_for(font, code)) {
    int minx, maxx, miny, maxy, advance;
    if (TTF_GlyphMetrics32(f, code, &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = advance;
    if (code != ' ' && code != '\t') {
      SDL_Surface* rendered = TTF_RenderGlyph32_Blended(f, code, SDL_Color{255, 255, 255, 255});
      if (rendered) {
        // The rendered surface is converted to ARGB8888 for add_texture, and the original is freed
        // either way.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(rendered);
        if (argb) {
          g.width = argb->w;
          g.height = argb->h;
          g.texture = add_texture(argb);
        }
      }
    }
  }
  return font.glyphs.emplace(code, g).first->second;
}

// Walks the text's characters: `f(code)` for each, newlines included.
template <typename F>
void each_code(const char* text, F&& f) {
  if (!text) return;
  const size_t length = std::strlen(text);
  size_t done = 0;
  // Decodes in runs of up to 256 code points.
  uint32_t codes[256];
  while (done < length) {
    size_t consumed = 0;
    const size_t n = gbk::decode(text + done, length - done, codes, 256, &consumed);
    for (size_t i = 0; i < n; ++i) f(codes[i]);
    // Stops if the decoder read nothing, so the loop cannot spin without progress.
    if (consumed == 0) break;
    done += consumed;
  }
}

bool ttf_ready() {
  if (TTF_WasInit()) return true;
  return TTF_Init() == 0;
}

}  // namespace

// Frees every font, while the handles already given out stay invalid.
void fonts_close() { table().clear(); }

}  // namespace plexa

using namespace plexa;

extern "C" {

// option1: bold, option2: italic; option3 is not used.
FontHandle Font_Interface_Get(const char* name, int32_t size, uint32_t option1, uint32_t option2,
                              uint32_t) {
  if (!ttf_ready()) return 0;
  auto font = std::make_unique<Font>();
  // For example, 0 becomes 1 and 1000 becomes 512.
  font->size = std::clamp(size, 1, 512);
  font->style = (option1 ? TTF_STYLE_BOLD : 0) | (option2 ? TTF_STYLE_ITALIC : 0);
  // fontconfig takes UTF-8, so the GBK name is converted. A null name adds no family to the
  // pattern.
  if (!open_faces(*font, gbk::to_utf8(name ? name : ""), option1 != 0, option2 != 0)) return 0;
  TTF_Font* first = face_font(*font, font->faces.front());
  if (!first) return 0;
  // Line height comes from the best face alone. If that face cannot open, no handle is made.
  font->line_skip = TTF_FontLineSkip(first);
  return table().add(std::move(font));
}

void Font_SetBlendMode_e(FontHandle f, int32_t mode) {
  // Only the low three bits are kept, so 9 becomes 1.
  if (Font* font = table().get(f)) font->blend = mode & 7;
}

void Font_Printf(FontHandle f, float x, float y, const char* text) {
  Font* font = table().get(f);
  // Nothing is recorded unless a scene is active.
  if (!font || !scene_active() || !text) return;
  float pen_x = x, pen_y = y;
  each_code(text, [&](uint32_t code) {
    if (code == '\n') {
      pen_x = x;
      pen_y += font->line_skip + font->kerning_height;
      return;
    }
    if (code == '\r') return;
    const Glyph& g = glyph(*font, code);
    if (g.texture) {
      // The quad spans the glyph bitmap from the pen's top-left corner and uses the whole texture;
      // the font's four colours go to its corners.
      const float x1 = pen_x + g.width, y1 = pen_y + g.height;
      const float xs[4] = {pen_x, x1, x1, pen_x}, ys[4] = {pen_y, pen_y, y1, y1};
      static const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
      record_quad(g.texture, xs, ys, u, v, font->color, font->blend);
    }
    // Blank glyphs still move the pen.
    pen_x += g.advance + font->kerning_width;
  });
}

void Font_Del(FontHandle f) { table().remove(f); }

void Font_SetColor(FontHandle f, uint32_t color, int32_t index) {
  Font* font = table().get(f);
  if (!font) return;
  // Indices 0 to 3 set one corner and -1 sets all four; any other index is ignored.
  if (index >= 0 && index < 4)
    font->color[index] = color;
  else if (index == -1)
    for (auto& c : font->color) c = color;
}

void Font_SetKerningHeight(FontHandle f, float value) {
  if (Font* font = table().get(f)) font->kerning_height = value;
}

void Font_SetKerningWidth(FontHandle f, float value) {
  if (Font* font = table().get(f)) font->kerning_width = value;
}

// The widest line.
float Font_GetTextWidth(FontHandle f, const char* text) {
  Font* font = table().get(f);
  if (!font) return 0;
  // Kerning is added only between characters of the same line. For example, "ab\nc" with advances
  // of 10 and kerning 2 gives 10+2+10 = 22 for the first line and 10 for the second, so the result
  // is 22.
  float widest = 0, line = 0;
  bool line_started = false;
  each_code(text, [&](uint32_t code) {
    if (code == '\n') {
      widest = std::max(widest, line);
      line = 0;
      line_started = false;
      return;
    }
    if (code == '\r') return;
    if (line_started) line += font->kerning_width;
    line += glyph(*font, code).advance;
    line_started = true;
  });
  return std::max(widest, line);
}

float Font_GetTextHeight(FontHandle f, const char* text) {
  Font* font = table().get(f);
  if (!font) return 0;
  int lines = 1;
  each_code(text, [&](uint32_t code) { lines += code == '\n'; });
  // Text without newlines, or null text, counts as one line. For example, "a\nb" with line_skip 16
  // and kerning 4 gives 2*16 + 4 = 36.
  return lines * float(font->line_skip) + (lines - 1) * font->kerning_height;
}

// The advance of a digit: the width of one half-width character.
float Font_GetCharacterWidth(FontHandle f) {
  Font* font = table().get(f);
  // Rendering '0' also caches its glyph.
  return font ? float(glyph(*font, '0').advance) : 0.0f;
}

void Font_Set_Z_e(FontHandle f, float z, int32_t) {
  // Only z is stored; the third argument is ignored.
  if (Font* font = table().get(f)) font->z = z;
}

}  // extern "C"

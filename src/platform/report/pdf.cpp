// PDF output through Cairo and Pango. Fonts come from fontconfig (DejaVu by
// default, which covers Spanish); Cairo embeds the subsets it uses.
#include <cairo-pdf.h>
#include <cairo.h>
#include <glib.h>
#include <hb.h>
#include <pango/pangocairo.h>

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE declared first.
#include <jpeglib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <unordered_map>

#include "platform/report/engine.h"
#include "platform/report/output_file.h"
#include "platform/report/render.h"

namespace balemo::report {
namespace detail {
namespace {

constexpr double kPt = 72.0 / 25.4;  // points per millimetre

void SetColor(cairo_t* cr, uint32_t rgb) {
  // The colour is packed as 0xRRGGBB: 0xFF8000 gives red 1.0, green about 0.5 and blue 0.
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ReportError("No se puede leer la imagen \"" + path + "\"");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct JpegError {
  // Must stay the first member: libjpeg only knows the address of mgr, and OnJpegError casts it
  // back to the whole JpegError.
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

// The library's own error_exit ends the process, and a replacement must not return to it, so this
// jumps back to the setjmp in DecodeJpeg.
void OnJpegError(j_common_ptr info) { longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

// Decodes a JPEG into an image surface and keeps the original bytes with it,
// so the PDF embeds the JPEG as it is instead of a re-encoded bitmap.
cairo_surface_t* DecodeJpeg(const std::string& bytes) {
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  cairo_surface_t* surface = nullptr;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    if (surface) cairo_surface_destroy(surface);
    return nullptr;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  jpeg_read_header(&info, TRUE);
  // Asks for three bytes a pixel, which the line buffer and the packing below count on; greyscale
  // files are expanded to it.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  const int w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
  surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::vector<unsigned char> line(static_cast<size_t>(w) * 3);
  // Cairo requires a flush before its pixels are written directly and a mark_dirty afterwards.
  cairo_surface_flush(surface);
  while (info.output_scanline < info.output_height) {
    const int y = static_cast<int>(info.output_scanline);
    unsigned char* row = line.data();
    jpeg_read_scanlines(&info, &row, 1);
    // Rows are found by Cairo's stride, which may be longer than four bytes times the width. Each
    // pixel is one 32-bit number: pure red is stored as 0xFFFF0000.
    auto* out = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x)
      out[x] =
          0xFF000000u | (uint32_t(line[x * 3]) << 16) | (uint32_t(line[x * 3 + 1]) << 8) | line[x * 3 + 2];
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  cairo_surface_mark_dirty(surface);
  // The surface needs its own copy, because the caller's bytes are gone before the page is
  // written. The callback deletes the copy when Cairo lets go of it.
  auto* copy = new std::string(bytes);
  cairo_surface_set_mime_data(
      surface, CAIRO_MIME_TYPE_JPEG, reinterpret_cast<const unsigned char*>(copy->data()), copy->size(),
      [](void* p) { delete static_cast<std::string*>(p); }, copy);
  return surface;
}

struct PngReader {
  const std::string* bytes;
  size_t at = 0;
};

cairo_surface_t* DecodePng(const std::string& bytes) {
  PngReader r{&bytes};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* data, unsigned int length) {
        auto* rd = static_cast<PngReader*>(closure);
        // The offset never passes the size, so the subtraction cannot wrap. With 10 bytes in all
        // and 8 read, a request for 4 fails because only 2 are left.
        if (rd->bytes->size() - rd->at < length) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, rd->bytes->data() + rd->at, length);
        rd->at += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &r);
  // Cairo reports a failed decode through a surface in an error state, not a null pointer, and
  // that surface must be released too.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

// Measures and draws with the same Pango context, so the heights the engine gets while building
// bands agree with what is later drawn. Callers speak in millimetres; inside, positions are points
// and Pango units. Layouts, faces and line heights are kept by font number and grow as new fonts
// turn up.
class PdfCanvas : public Canvas, public Measurer {
 public:
  PdfCanvas(FILE* out, const FontTable& fonts, const PageSetup& page, const std::string& title)
      : out_(out), fonts_(fonts) {
    // Cairo hands the file over piece by piece through Write, with this object as closure, so the
    // canvas must stay at one address and the stream must stay open until the surface is
    // destroyed.
    surface_ =
        cairo_pdf_surface_create_for_stream(&PdfCanvas::Write, this, page.width * kPt, page.height * kPt);
    if (!title.empty()) cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "Balemo");
    cr_ = cairo_create(surface_);
    ctx_ = pango_font_map_create_context(pango_cairo_font_map_get_default());
    // At 72 dots an inch one font point equals one unit of the PDF surface, so text sizes and
    // boxes converted with kPt share a scale.
    pango_cairo_context_set_resolution(ctx_, 72);
    // Unhinted metrics: text measures the same on every page and machine.
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(ctx_, fo);
    cairo_font_options_destroy(fo);
    pango_cairo_update_context(cr_, ctx_);
  }

  ~PdfCanvas() override {
    ClearShaped();
    // Only the PangoFont is released; the HarfBuzz and scaled fonts in a Face belong to it.
    for (auto& f : faces_)
      if (f.font) g_object_unref(f.font);
    if (buffer_) hb_buffer_destroy(buffer_);
    for (auto* l : layouts_)
      if (l) g_object_unref(l);
    for (auto& [k, s] : images_)
      if (s) cairo_surface_destroy(s);
    g_object_unref(ctx_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }

  // Writes the rest of the file; false when the file could not be written.
  bool Finish() {
    // Cairo writes the closing parts of the document here, so only after this call does the status
    // speak for the whole file. Nothing can be drawn afterwards.
    cairo_surface_finish(surface_);
    return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS && !writeFailed_;
  }

  void BeginPage(double widthMm, double heightMm) override {
    // The size has to be set before anything is drawn on the page, as Cairo applies it to the
    // current page and those that follow.
    cairo_pdf_surface_set_size(surface_, widthMm * kPt, heightMm * kPt);
  }

  void EndPage() override { cairo_show_page(cr_); }

  // The width of a line of text as it prints, mm.
  double TextWidth(int font, const std::string& text) { return Single(font, text).width / kPt; }

  double LineHeight(int font) override {
    // A height of 0 marks a font not measured yet.
    if (font < static_cast<int>(lineHeights_.size()) && lineHeights_[font] > 0) return lineHeights_[font];
    PangoLayout* l = Layout(font);
    // The layout is shared with wrapped text, which leaves its box width on it; without the reset
    // the sample could break into two lines.
    pango_layout_set_width(l, -1);
    pango_layout_set_text(l, "Ág", -1);
    PangoRectangle logical;
    pango_layout_get_extents(l, nullptr, &logical);
    if (font >= static_cast<int>(lineHeights_.size())) lineHeights_.resize(font + 1, 0);
    return lineHeights_[font] = logical.height / double(PANGO_SCALE) / kPt;
  }

  double WrappedHeight(int font, const std::string& text, double width) override {
    PangoLayout* l = Layout(font);
    SetText(l, text);
    // Pango counts 1024 units to a point, so 50 mm become 141.73 points or 145133 units. Draw sets
    // the same width and wrap mode; a change to only one of them would break lines differently
    // from the height reserved for them.
    pango_layout_set_width(l, static_cast<int>(width * kPt * PANGO_SCALE));
    pango_layout_set_wrap(l, WrapMode(text));
    PangoRectangle logical;
    pango_layout_get_extents(l, nullptr, &logical);
    return logical.height / double(PANGO_SCALE) / kPt;
  }

  void Draw(const Item& it, double x, double y) override {
    // The item's place is relative to its band instance, so both offsets are added in millimetres
    // before converting.
    const double left = (x + it.left) * kPt, top = (y + it.top) * kPt;
    const double width = it.width * kPt, height = it.height * kPt;
    switch (it.kind) {
      case ElementKind::Line:
        DrawLine(it, left, top, width, height);
        return;
      case ElementKind::Rect:
        DrawRect(it, left, top, width, height);
        return;
      case ElementKind::Image:
        DrawImage(it, left, top, width, height);
        return;
      case ElementKind::SubReport:
        return;
      default:
        break;
    }
    if (it.text.empty()) return;
    PangoLayout* l;
    const Shaped* shaped = nullptr;
    double tx = left;
    bool clip = false;
    if (it.wrap) {
      l = Layout(it.font);
      SetText(l, it.text);
      pango_layout_set_width(l, static_cast<int>(width * PANGO_SCALE));
      pango_layout_set_wrap(l, WrapMode(it.text));
      // Set on every wrapped draw because items with the same font but another alignment use this
      // same layout.
      pango_layout_set_alignment(l, it.align == Align::Right    ? PANGO_ALIGN_RIGHT
                                    : it.align == Align::Center ? PANGO_ALIGN_CENTER
                                                                : PANGO_ALIGN_LEFT);
    } else {
      // The reference stays good until another Single call, which may empty the cache. Nothing
      // between here and the drawing below makes one.
      const Shaped& sh = Single(it.font, it.text);
      shaped = &sh;
      l = sh.layout;
      // In a box 100 points wide, a text of 60 starts 40 points in when right-aligned and 20 when
      // centred. Without a width the text starts at the left edge and is never clipped.
      if (width > 0) {
        if (it.align == Align::Right)
          tx = left + width - sh.width;
        else if (it.align == Align::Center)
          tx = left + (width - sh.width) / 2;
        // A text up to half a point wider than its box is printed whole.
        clip = sh.width > width + 0.5;
      }
    }
    const uint32_t color = fonts_[it.font].color;
    // The source colour is set only when it differs from the one remembered; ~0u equals no
    // 0xRRGGBB value and so forces a new set.
    if (color != color_) {
      SetColor(cr_, color);
      color_ = color;
    }
    if (clip) {
      cairo_save(cr_);
      // The clip is at least one line high, so a box lower than its text cuts only the width.
      cairo_rectangle(cr_, left, top, width, std::max(height, LineHeight(it.font) * kPt));
      cairo_clip(cr_);
    }
    // A null layout means ShapeDirect produced the glyphs. Wrapped text has a layout in every
    // case.
    if (l) {
      cairo_move_to(cr_, tx, top);
      pango_cairo_show_layout(cr_, l);
    } else {
      ShowGlyphs(*shaped, it.font, it.text, tx, top);
    }
    if (clip) {
      cairo_restore(cr_);
      color_ = ~0u;
    }
  }

 private:
  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<PdfCanvas*>(closure);
    // A short write, such as on a full disk, sets the flag and puts the surface in an error state;
    // Finish then returns false.
    if (std::fwrite(data, 1, length, self->out_) != length) {
      self->writeFailed_ = true;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
  }

  // Text with blanks wraps between its words; a single token (a code, a
  // document number, an NCF) fills each line and breaks where the line ends,
  // not at its own dashes.
  static PangoWrapMode WrapMode(const std::string& text) {
    // PANGO_WRAP_WORD_CHAR still breaks inside a word when that word alone is longer than the
    // line.
    return text.find_first_of(" \t\n") == std::string::npos ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR;
  }

  static void SetText(PangoLayout* l, const std::string& text) {
    // Pango expects valid UTF-8. Text in another encoding still prints, with a replacement
    // character for each bad part, and its length is measured again because the repair can change
    // it.
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
      pango_layout_set_text(l, text.data(), static_cast<int>(text.size()));
      return;
    }
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    pango_layout_set_text(l, valid, -1);
    g_free(valid);
  }

  // A line of text shaped once and kept: reports repeat the same codes,
  // descriptions and amounts. Text the font covers without help (Latin
  // letters, digits, punctuation) is shaped by HarfBuzz straight into glyphs
  // for Cairo, as Pango would shape it, without building a layout; anything
  // else (other scripts, control characters, a fallback font, underlined
  // fonts) goes through a Pango layout.
  struct Shaped {
    PangoLayout* layout;  // null when the glyphs below draw the text
    double width;         // points
    // Positions are in points from the start of the baseline, so one entry can be drawn anywhere
    // on a page. The clusters tell how many bytes of text each glyph covers.
    std::vector<cairo_glyph_t> glyphs{};
    std::vector<cairo_text_cluster_t> clusters{};
  };

  // What the direct path needs of a font: the face Pango would pick first,
  // its HarfBuzz font and Cairo scaled font, and where the baseline sits.
  struct Face {
    bool loaded = false;
    // An owned reference; the two pointers below are borrowed from it and live as long as it does.
    PangoFont* font = nullptr;
    hb_font_t* hb = nullptr;
    cairo_scaled_font_t* scaled = nullptr;
    double baseline = 0;  // points below the top of the line
  };

  const Face& FaceOf(int font) {
    if (font >= static_cast<int>(faces_.size())) faces_.resize(font + 1);
    Face& f = faces_[font];
    if (f.loaded) return f;
    // Set before the work, so a font that cannot take the direct path is tried once and then keeps
    // a null hb, which sends its text to Pango.
    f.loaded = true;
    if (fonts_[font].underline) return f;
    // Works on a copy, so the shared layout keeps its text. The direct path needs this baseline
    // because Cairo places glyphs by baseline, while Draw gives the top of the line.
    PangoLayout* probe = pango_layout_copy(Layout(font));
    pango_layout_set_text(probe, "Ág", -1);
    f.baseline = pango_layout_get_baseline(probe) / double(PANGO_SCALE);
    g_object_unref(probe);
    f.font = pango_context_load_font(ctx_, pango_layout_get_font_description(Layout(font)));
    if (!f.font || !PANGO_IS_CAIRO_FONT(f.font)) return f;
    f.hb = pango_font_get_hb_font(f.font);
    f.scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(f.font));
    // hb is the one field ShapeDirect tests, so an unusable scaled font has to clear it as well.
    if (!f.hb || !f.scaled || cairo_scaled_font_status(f.scaled) != CAIRO_STATUS_SUCCESS) f.hb = nullptr;
    return f;
  }

  // Latin text that needs no script, direction or font decision of Pango's.
  static bool PlainLatin(const std::string& text) {
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return false;
    for (const char* p = text.data(); p < text.data() + text.size(); p = g_utf8_next_char(p)) {
      const gunichar c = g_utf8_get_char(p);
      // Turns away control characters, the soft hyphen and everything above U+024F. "Año 5"
      // passes, while a tab or a euro sign (U+20AC) goes to a Pango layout.
      if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD || c > 0x24F) return false;
    }
    return true;
  }

  // Shapes text with the face's HarfBuzz font into sh; false when the face
  // misses a character or a glyph stands for more than one character, which
  // Pango's layout handles.
  bool ShapeDirect(const Face& f, const std::string& text, Shaped& sh) {
    if (!f.hb || !PlainLatin(text)) return false;
    if (!buffer_) buffer_ = hb_buffer_create();
    hb_buffer_clear_contents(buffer_);
    // HarfBuzz numbers clusters by byte offset into this text, and the loop below takes its byte
    // counts from them.
    hb_buffer_add_utf8(buffer_, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer_, HB_SCRIPT_LATIN);
    hb_buffer_set_language(buffer_, language_);
    hb_buffer_set_flags(buffer_, hb_buffer_flags_t(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT));
    hb_shape(f.hb, buffer_, nullptr, 0);
    unsigned int n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, nullptr);
    // A ligature that joins "fi" gives one glyph for two characters, so the counts differ and
    // Pango takes over.
    if (n != static_cast<unsigned int>(g_utf8_strlen(text.data(), static_cast<gssize>(text.size()))))
      return false;
    const bool round = pango_context_get_round_glyph_positions(ctx_);
    // Follows the context's rounding so widths match those of a Pango layout: an advance of 5700
    // units becomes 6144, exactly 6 points.
    auto units = [round](int v) { return round ? PANGO_UNITS_ROUND(v) : v; };
    sh.glyphs.resize(n);
    sh.clusters.resize(n);
    long x = 0;
    for (unsigned int i = 0; i < n; ++i) {
      // Glyph 0 means the face lacks the character, and Pango can look for another font. What sh
      // holds by then does not matter, since Single makes a new entry for the layout.
      if (info[i].codepoint == 0) return false;
      const unsigned int next = i + 1 < n ? info[i + 1].cluster : static_cast<unsigned int>(text.size());
      // Catches two glyphs that share a cluster, which can happen even when the totals agree.
      if (next <= info[i].cluster) return false;
      // HarfBuzz counts vertical offsets upwards and Cairo downwards, hence the minus sign.
      sh.glyphs[i] = {info[i].codepoint, (x + units(pos[i].x_offset)) / double(PANGO_SCALE),
                      -units(pos[i].y_offset) / double(PANGO_SCALE)};
      // For "Añ" the clusters start at bytes 0 and 1 of 3, which gives lengths of 1 and 2.
      sh.clusters[i] = {static_cast<int>(next - info[i].cluster), 1};
      x += units(pos[i].x_advance);
    }
    sh.layout = nullptr;
    sh.width = x / double(PANGO_SCALE);
    return true;
  }

  const Shaped& Single(int font, const std::string& text) {
    // The font number goes in front as a fixed count of bytes, so equal texts in two fonts get
    // separate entries and no two pairs share a key. The member string keeps its memory between
    // calls.
    key_.assign(reinterpret_cast<const char*>(&font), sizeof font);
    key_ += text;
    auto found = shaped_.find(key_);
    if (found != shaped_.end()) return found->second;
    // The cache is emptied whole when it reaches its limit, which ends every reference handed out
    // before. Adding an entry alone leaves the others in place.
    if (shaped_.size() >= kShapedMax) ClearShaped();
    Shaped sh{nullptr, 0};
    if (ShapeDirect(FaceOf(font), text, sh)) return shaped_.emplace(key_, std::move(sh)).first->second;
    // The entry owns this copy, so its text survives later uses of the shared layout; ClearShaped
    // releases it.
    PangoLayout* l = pango_layout_copy(Layout(font));
    SetText(l, text);
    pango_layout_set_width(l, -1);
    PangoRectangle logical;
    pango_layout_get_extents(l, nullptr, &logical);
    return shaped_.emplace(key_, Shaped{l, logical.width / double(PANGO_SCALE)}).first->second;
  }

  // Draws text shaped directly with its top left corner at (x, top), in points.
  void ShowGlyphs(const Shaped& sh, int font, const std::string& text, double x, double top) {
    // Single has already loaded this face, since glyphs only come from a ShapeDirect call on it.
    const Face& f = faces_[font];
    const double y = top + f.baseline;
    placed_.resize(sh.glyphs.size());
    for (size_t i = 0; i < sh.glyphs.size(); ++i)
      placed_[i] = {sh.glyphs[i].index, x + sh.glyphs[i].x, y + sh.glyphs[i].y};
    cairo_set_scaled_font(cr_, f.scaled);
    // Passing the text and clusters along with the glyphs lets the PDF keep the characters behind
    // them for searching and copying.
    cairo_show_text_glyphs(cr_, text.data(), static_cast<int>(text.size()), placed_.data(),
                           static_cast<int>(placed_.size()), sh.clusters.data(),
                           static_cast<int>(sh.clusters.size()), cairo_text_cluster_flags_t(0));
  }

  void ClearShaped() {
    for (auto& [k, v] : shaped_)
      if (v.layout) g_object_unref(v.layout);
    shaped_.clear();
  }

  PangoLayout* Layout(int font) {
    if (font >= static_cast<int>(layouts_.size())) layouts_.resize(font + 1, nullptr);
    // One layout a font, owned here and lent to callers, who must set the text, width and wrapping
    // they depend on.
    if (layouts_[font]) return layouts_[font];
    const Font& f = fonts_[font];
    PangoLayout* l = pango_layout_new(ctx_);
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, f.family.c_str());
    // Pango takes sizes in 1024ths of a point, so 9 points become 9216.
    pango_font_description_set_size(d, static_cast<gint>(f.size * PANGO_SCALE));
    pango_font_description_set_weight(d, f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, f.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(l, d);
    pango_font_description_free(d);
    // Printed data is never hyphenated: a wrapped line shows only what is stored.
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_insert_hyphens_new(FALSE));
    if (f.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(l, attrs);
    pango_attr_list_unref(attrs);
    return layouts_[font] = l;
  }

  void Stroke(const Item& it) {
    SetColor(cr_, fonts_[it.font].color);
    // This colour is set outside Draw's bookkeeping, so the remembered one is dropped and the next
    // text sets its own.
    color_ = ~0u;
    // The weight is already in points, unlike the item's box, and is not scaled by kPt.
    cairo_set_line_width(cr_, it.lineWeight);
    static const double dotted[] = {1.0, 2.0}, dashed[] = {4.0, 2.0};
    if (it.lineStyle == LineStyle::Dotted)
      cairo_set_dash(cr_, dotted, 2, 0);
    else if (it.lineStyle == LineStyle::Dashed)
      cairo_set_dash(cr_, dashed, 2, 0);
    else
      cairo_set_dash(cr_, nullptr, 0, 0);
    cairo_stroke(cr_);
    // Takes the dashes off again so they do not carry over to later strokes.
    cairo_set_dash(cr_, nullptr, 0, 0);
  }

  void DrawLine(const Item& it, double left, double top, double width, double height) {
    // Moves the stroke so that its edge, not its centre, lies on the box: at top 100 a line of
    // weight 1 is centred at 100.5 and covers 100 to 101. A double line's second stroke is centred
    // at 103, leaving 1.5 points blank between them.
    const double half = it.lineWeight / 2;
    const double gap = it.lineWeight * 2.5;
    // The path is built again on each pass because stroking uses it up.
    for (int pass = 0; pass < (it.lineStyle == LineStyle::Double ? 2 : 1); ++pass) {
      if (it.vertical) {
        cairo_move_to(cr_, left + half + pass * gap, top);
        cairo_line_to(cr_, left + half + pass * gap, top + height);
      } else {
        cairo_move_to(cr_, left, top + half + pass * gap);
        cairo_line_to(cr_, left + width, top + half + pass * gap);
      }
      Stroke(it);
    }
  }

  void DrawRect(const Item& it, double left, double top, double width, double height) {
    if (it.fill) {
      SetColor(cr_, it.fillColor);
      cairo_rectangle(cr_, left, top, width, height);
      cairo_fill(cr_);
    }
    // Drawn after the fill, which would otherwise cover the inner half of the border. The
    // rectangle is added again because filling cleared the path.
    if (it.lineWeight > 0) {
      cairo_rectangle(cr_, left, top, width, height);
      Stroke(it);
    }
  }

  void DrawImage(const Item& it, double left, double top, double width, double height) {
    cairo_surface_t* s = Image(*it.el);
    const int iw = cairo_image_surface_get_width(s), ih = cairo_image_surface_get_height(s);
    // A scale of zero would put the Cairo context into an error state and stop all later drawing.
    if (iw <= 0 || ih <= 0 || width <= 0 || height <= 0) return;
    double sx = width / iw, sy = height / ih;
    // An image of 200 by 100 pixels in a box of 100 by 100 points has scales 0.5 and 1. Taking the
    // smaller draws it 100 by 50, from the top left of the box.
    if (it.el->keepAspect) sx = sy = std::min(sx, sy);
    cairo_save(cr_);
    cairo_translate(cr_, left, top);
    cairo_scale(cr_, sx, sy);
    cairo_set_source_surface(cr_, s, 0, 0);
    cairo_paint(cr_);
    cairo_restore(cr_);
    color_ = ~0u;
  }

  cairo_surface_t* Image(const Element& el) {
    // Images from a file are shared by path. Embedded data is keyed by its element's address, so
    // elements must stay where they are while the canvas lives.
    const std::string key =
        el.imagePath.empty() ? "data:" + std::to_string(reinterpret_cast<uintptr_t>(&el)) : el.imagePath;
    auto found = images_.find(key);
    if (found != images_.end()) return found->second;
    const std::string bytes = el.imagePath.empty() ? el.imageData : ReadFile(el.imagePath);
    cairo_surface_t* s = nullptr;
    // The format is told from the first bytes, not from the file name: FF D8 opens a JPEG, and a
    // PNG has its letters from the second byte on.
    if (bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8)
      s = DecodeJpeg(bytes);
    else if (bytes.size() > 8 && bytes.compare(1, 3, "PNG") == 0)
      s = DecodePng(bytes);
    if (!s)
      throw ReportError("La imagen \"" + (el.imagePath.empty() ? el.name : el.imagePath) +
                        "\" no es un JPEG ni un PNG legible");
    // Only decoded images are kept, so entries are not null; the destructor releases them.
    images_[key] = s;
    return s;
  }

  FILE* out_;
  const FontTable& fonts_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  PangoContext* ctx_ = nullptr;
  std::vector<PangoLayout*> layouts_;
  static constexpr size_t kShapedMax = 8192;
  std::unordered_map<std::string, Shaped> shaped_;
  std::string key_;
  std::vector<Face> faces_;
  hb_buffer_t* buffer_ = nullptr;
  hb_language_t language_ =
      hb_language_from_string(pango_language_to_string(pango_language_get_default()), -1);
  std::vector<cairo_glyph_t> placed_;
  std::vector<double> lineHeights_;
  std::map<std::string, cairo_surface_t*> images_;
  uint32_t color_ = ~0u;
  bool writeFailed_ = false;
};

bool IsTextItem(ElementKind k) {
  return k == ElementKind::Label || k == ElementKind::Field || k == ElementKind::Calc ||
         k == ElementKind::Variable || k == ElementKind::System;
}

// Draws nothing: measures each item as the PDF would print it and notes what
// does not fit its box, overlaps another box or leaves the printable area.
class CheckingCanvas : public Canvas {
 public:
  CheckingCanvas(PdfCanvas& pdf, const PageSetup& page) : pdf_(pdf), page_(page) {}

  void BeginPage(double, double) override {
    ++pageNo_;
    // Overlaps are looked for within one page, so the boxes of the previous page are dropped.
    boxes_.clear();
  }

  void Draw(const Item& it, double x, double y) override {
    if (it.kind == ElementKind::SubReport) return;
    const bool text = IsTextItem(it.kind);
    // Text that prints nothing cannot overflow or overlap.
    if (text && it.text.empty()) return;
    Box b{x + it.left, y + it.top, it.width, it.height};
    b.what = text ? "\"" + it.text + "\"" : it.kind == ElementKind::Line ? "una línea" : "un recuadro";
    if (it.el && !it.el->field.empty()) b.what += " (" + it.el->field + ")";
    if (text) {
      const double measured = pdf_.TextWidth(it.font, it.text);
      const double line = pdf_.LineHeight(it.font);
      if (it.wrap) {
        // Uses the height the text needs and not the one in the layout, so a wrapped value that
        // grows into the row below is noticed.
        b.h = std::max(line, pdf_.WrappedHeight(it.font, it.text, it.width));
      } else {
        b.h = line;
        if (it.width <= 0) {
          // Without a set width nothing can overflow, and the box takes the text's own width for
          // the checks below.
          b.w = measured;
        } else if (measured > it.width + kSlackMm) {
          Note(b, "mide " + Mm(measured) + " mm en una caja de " + Mm(it.width) + " mm");
        }
      }
      if (it.width > 0 && !it.wrap && it.align != Align::Left && measured > it.width) {
        // Right or centred text that does not fit spills to the left too.
        if (it.align == Align::Right) b.x -= measured - it.width;
      }
    }
    if (b.x < page_.marginLeft - kSlackMm || b.y < page_.marginTop - kSlackMm ||
        b.x + b.w > page_.width - page_.marginRight + kSlackMm ||
        b.y + b.h > page_.height - page_.marginBottom + kSlackMm)
      Note(b, "sale del área imprimible");
    // Lines, rectangles and images are checked against the margins only, so text inside a frame
    // does not count as an overlap.
    if (!text) return;
    for (const Box& o : boxes_) {
      // The shared stretch of the two boxes, negative when they are apart: 10 to 30 and 25 to 45
      // share 5 mm. Both directions must exceed the slack, so boxes that merely touch pass.
      const double dx = std::min(b.x + b.w, o.x + o.w) - std::max(b.x, o.x);
      const double dy = std::min(b.y + b.h, o.y + o.h) - std::max(b.y, o.y);
      if (dx > kSlackMm && dy > kSlackMm) Note(b, "se encima con " + o.what);
    }
    // Added after the comparison, so a box never meets itself and each pair is compared once.
    boxes_.push_back(std::move(b));
  }

  void EndPage() override {}

  std::vector<std::string> problems;

 private:
  static constexpr double kSlackMm = 0.1;
  struct Box {
    double x, y, w, h;
    std::string what{};
  };

  static std::string Mm(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
  }

  void Note(const Box& b, const std::string& why) {
    // Further problems are dropped once the list is full, which keeps a layout that fails on every
    // row from filling it without end.
    if (problems.size() < kMaxProblems)
      problems.push_back("página " + std::to_string(pageNo_) + ", " + Mm(b.x) + " mm, " + Mm(b.y) +
                         " mm: " + b.what + " " + why);
  }

  static constexpr size_t kMaxProblems = 200;
  PdfCanvas& pdf_;
  PageSetup page_;
  int pageNo_ = 0;
  std::vector<Box> boxes_;
};

}  // namespace
}  // namespace detail

std::vector<std::string> PdfLayoutProblems(Report& r, const RenderOptions& opts) {
  detail::Engine::Validate(r);
  // PdfCanvas needs a stream to write to, but here it only measures, so its output is thrown away.
  FILE* sink = std::fopen("/dev/null", "wb");
  if (!sink) throw ReportError("No se puede abrir /dev/null");
  std::vector<std::string> out;
  {
    detail::FontTable fonts;
    detail::PdfCanvas pdf(sink, fonts, r.page, r.name);
    detail::CheckingCanvas check(pdf, r.page);
    // The counting pass runs here whether or not the report needs it, so page counts have their
    // real text when they are measured.
    detail::Paginator counter(r.page, nullptr, 0);
    detail::Engine(r, counter, pdf, fonts, opts.printTime).Run();
    detail::Paginator paginator(r.page, &check, counter.pages());
    paginator.SetBreakBefore(counter.breakBefore());
    detail::Engine(r, paginator, pdf, fonts, opts.printTime).Run();
    pdf.Finish();
    // Taken out before the scope ends. The canvas goes with that scope, ahead of fclose, because
    // destroying its surface may still use the stream.
    out = std::move(check.problems);
  }
  std::fclose(sink);
  return out;
}

void RenderPdf(Report& r, const std::string& path, const RenderOptions& opts) {
  // Checked before the output file is made, so a layout that names a missing column leaves the
  // folder untouched.
  detail::Engine::Validate(r);
  detail::OutputFile file(path);
  {
    // The scope destroys the canvas before Commit closes the stream that Cairo writes to.
    detail::FontTable fonts;
    detail::PdfCanvas canvas(file.stream(), fonts, r.page, opts.title.empty() ? r.name : opts.title);
    // Both stay 0 without a counting pass: no element shows the page count then, and no line needs
    // a break before it.
    int pages = 0, breakBefore = 0;
    if (detail::Engine::NeedsCountingPass(r)) {
      // A first pass only counts the pages, for "page n of m", and finds
      // the lines that go over with the summary.
      detail::Paginator counter(r.page, nullptr, 0);
      // Runs the whole report with the canvas as measurer only. The second pass uses the same
      // measurer and font table, so lines get the same heights and the counts found here still
      // fit.
      detail::Engine(r, counter, canvas, fonts, opts.printTime).Run();
      pages = counter.pages();
      breakBefore = counter.breakBefore();
    }
    detail::Paginator paginator(r.page, &canvas, pages);
    paginator.SetBreakBefore(breakBefore);
    detail::Engine(r, paginator, canvas, fonts, opts.printTime).Run();
    // Must come before Commit: Fail throws, so an incomplete PDF never takes the place of an
    // earlier report.
    if (!canvas.Finish()) file.Fail("no se pudo escribir el PDF");
  }
  file.Commit();
}

}  // namespace balemo::report

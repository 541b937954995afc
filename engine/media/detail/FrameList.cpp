#include "engine/media/detail/FrameList.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>

namespace engine::media_detail {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool parseNumbers(std::string_view s, float* out, int count) {
  std::string clean;
  for (char c : s)
    if (c != '{' && c != '}') clean += c;
  const char* p = clean.c_str();
  for (int i = 0; i < count; ++i) {
    while (*p == ' ' || *p == '\t') ++p;
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    if (end == p || !std::isfinite(v)) return false;
    out[i] = static_cast<float>(v);
    p = end;
    while (*p == ' ' || *p == '\t') ++p;
    if (i + 1 < count) {
      if (*p != ',') return false;
      ++p;
    }
  }
  while (*p == ' ' || *p == '\t') ++p;
  return *p == '\0';
}

// Value element that follows <key>name</key> inside a <dict>.
pugi::xml_node dictValue(pugi::xml_node dict, std::string_view name) {
  for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
    if (trim(k.text().get()) == name) return k.next_sibling();
  }
  return {};
}

bool boolValue(pugi::xml_node v) { return v && std::string_view(v.name()) == "true"; }

bool numberValue(pugi::xml_node v, float& out) {
  if (!v) return false;
  const std::string_view kind = v.name();
  if (kind != "integer" && kind != "real" && kind != "string") return false;
  float n[1];
  if (!parseNumbers(trim(v.text().get()), n, 1)) return false;
  out = n[0];
  return true;
}

bool textValue(pugi::xml_node v, std::string_view& out) {
  if (!v || std::string_view(v.name()) != "string") return false;
  out = trim(v.text().get());
  return true;
}

}  // namespace

bool parseBox(std::string_view s, FrameBox& out) {
  float n[4];
  if (!parseNumbers(trim(s), n, 4)) return false;
  out = {n[0], n[1], n[2], n[3]};
  return out.w >= 0 && out.h >= 0;
}

bool parsePair(std::string_view s, float& a, float& b) {
  float n[2];
  if (!parseNumbers(trim(s), n, 2)) return false;
  a = n[0];
  b = n[1];
  return true;
}

std::optional<FrameList> parseFrameList(std::string_view xml, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<FrameList> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
  if (!parsed) return fail(std::string("not XML: ") + parsed.description());
  pugi::xml_node root = doc.child("plist").child("dict");
  if (!root) return fail("no top dictionary");
  pugi::xml_node framesDict = dictValue(root, "frames");
  if (!framesDict || std::string_view(framesDict.name()) != "dict") return fail("no frames dictionary");

  FrameList list;
  list.format = 2;
  if (pugi::xml_node meta = dictValue(root, "metadata"); meta && std::string_view(meta.name()) == "dict") {
    float f = 2;
    if (pugi::xml_node fv = dictValue(meta, "format")) {
      if (!numberValue(fv, f)) return fail("bad format number");
      list.format = static_cast<int>(f);
    }
    std::string_view tex;
    if (textValue(dictValue(meta, "realTextureFileName"), tex) || textValue(dictValue(meta, "textureFileName"), tex))
      list.textureFile = std::string(tex);
  }
  if (list.format < 0 || list.format > 3) return fail("unsupported format " + std::to_string(list.format));

  for (pugi::xml_node k = framesDict.child("key"); k; k = k.next_sibling("key")) {
    FrameRecord r;
    r.name = std::string(trim(k.text().get()));
    pugi::xml_node d = k.next_sibling();
    if (!d || std::string_view(d.name()) != "dict") return fail("frame '" + r.name + "' is not a dictionary");
    const std::string bad = "frame '" + r.name + "': bad ";
    std::string_view s;
    if (list.format == 0) {
      float ow = 0, oh = 0;
      if (!numberValue(dictValue(d, "x"), r.rect.x) || !numberValue(dictValue(d, "y"), r.rect.y) ||
          !numberValue(dictValue(d, "width"), r.rect.w) || !numberValue(dictValue(d, "height"), r.rect.h))
        return fail(bad + "box");
      numberValue(dictValue(d, "offsetX"), r.offsetX);
      numberValue(dictValue(d, "offsetY"), r.offsetY);
      numberValue(dictValue(d, "originalWidth"), ow);
      numberValue(dictValue(d, "originalHeight"), oh);
      r.sourceW = std::fabs(ow);
      r.sourceH = std::fabs(oh);
    } else if (list.format == 3) {
      if (!textValue(dictValue(d, "textureRect"), s) || !parseBox(s, r.rect)) return fail(bad + "textureRect");
      if (textValue(dictValue(d, "spriteOffset"), s) && !parsePair(s, r.offsetX, r.offsetY))
        return fail(bad + "spriteOffset");
      if (textValue(dictValue(d, "spriteSourceSize"), s) && !parsePair(s, r.sourceW, r.sourceH))
        return fail(bad + "spriteSourceSize");
      r.rotated = boolValue(dictValue(d, "textureRotated"));
    } else {
      if (!textValue(dictValue(d, "frame"), s) || !parseBox(s, r.rect)) return fail(bad + "frame");
      if (textValue(dictValue(d, "offset"), s) && !parsePair(s, r.offsetX, r.offsetY)) return fail(bad + "offset");
      if (textValue(dictValue(d, "sourceSize"), s) && !parsePair(s, r.sourceW, r.sourceH)) return fail(bad + "sourceSize");
      if (list.format == 2) r.rotated = boolValue(dictValue(d, "rotated"));
    }
    if (r.rect.x < 0 || r.rect.y < 0 || r.rect.w < 0 || r.rect.h < 0) return fail(bad + "box");
    if (r.sourceW <= 0 || r.sourceH <= 0) {
      r.sourceW = r.rect.w;
      r.sourceH = r.rect.h;
    }
    list.frames.push_back(std::move(r));
  }
  return list;
}

}  // namespace engine::media_detail

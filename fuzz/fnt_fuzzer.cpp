// The bitmap-font reader through a label: the .fnt read, its pages resolved, a text of
// its own glyphs laid out (wrapped, aligned, kerned) and drawn.
#include <cstdint>
#include <string>

#include "engine/core/Scene.h"
#include "engine/media/Label.h"
#include "engine/media/TextureCache.h"
#include "engine/media/detail/FntParser.h"
#include "engine/media/detail/TextRenderer.h"
#include "support/FuzzSupport.h"

namespace {

// The font's own glyphs, with spaces and a line break between some, so wrapping and kerning run.
std::string textOf(const engine::media_detail::FntData& font) {
    std::string text;
    int n = 0;
    for (const auto& [id, glyph] : font.glyphs) {
        if (id == 0 || id > 0x10ffff || (id >= 0xd800 && id < 0xe000))
            continue;
        engine::media_detail::appendUtf8(text, id);
        if (++n % 5 == 0)
            text += n % 15 == 0 ? '\n' : ' ';
        if (n == 48)
            break;
    }
    return text + " 0123 Score";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Stage& stage = fuzz::Stage::get();
    const std::string_view text = fuzz::bytes(data, size);
    const std::string path = fuzz::writeScratch("font.fnt", text);

    const auto font = engine::media_detail::parseFnt(text);
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    if (font)
        for (const std::string& page : font->pages)
            textures->addTexture(fuzz::scratchDir() + page, stage.picture());

    // A damaged font falls back to the system font, which no byte of the input changes: nothing to draw
    // there.
    const std::string shown = font ? textOf(*font) : std::string();
    const int width = static_cast<int>(size % 97);
    engine::Label* label =
        engine::Label::createWithBMFont(path, shown, engine::TextHAlignment::CENTER, width);
    FUZZ_CHECK(label != nullptr, "no label");
    FUZZ_CHECK(label->isBitmapFont() == font.has_value(), "the label and the font reader disagree");
    label->setPosition(engine::Vec2(32, 32));
    stage.scene()->addChild(label);
    stage.frames(1);
    if (font) {
        label->setAlignment(engine::TextHAlignment::RIGHT, engine::TextVAlignment::BOTTOM);
        label->setAdditionalKerning(static_cast<float>(size % 7) - 3.0f);
        label->setDimensions(static_cast<float>(width / 2), static_cast<float>(size % 53));
        stage.frames(1);
        label->setString(shown + "\n" + shown);
        label->setAlignment(engine::TextHAlignment::LEFT, engine::TextVAlignment::CENTER);
        stage.frames(1);
    }
    stage.clear();
    engine::Label::purgeCachedBitmapFonts();
    if (font)
        for (const std::string& page : font->pages)
            textures->removeTextureForKey(fuzz::scratchDir() + page);
    return 0;
}

/*
 * Names icon glyphs by code point and turns one into a UTF-8 string for use in a label. The values
 * lie in Unicode's private use area, where characters have no standard meaning, so they show the
 * intended picture only with the matching icon font.
 */
#pragma once
// Code points of the icon font (Font Awesome 4.7, from Debian's fonts-font-awesome), named by what the game
// shows with them. Put one on a Text with Text::SetIcon, or inside a label with IconString.
#include <string>

#include "engine/ui/Utf8.h"

namespace sky::ui::Icons {

// The numbers are fixed by the font, so they cannot be renumbered or closed up.
inline constexpr char32_t MUSIC = 0xF001;
inline constexpr char32_t HEART = 0xF004;
inline constexpr char32_t STAR = 0xF005;
inline constexpr char32_t STAR_OUTLINE = 0xF006;
inline constexpr char32_t USER = 0xF007;
inline constexpr char32_t CHECK = 0xF00C;
inline constexpr char32_t CLOSE = 0xF00D;
inline constexpr char32_t SETTINGS = 0xF013;
inline constexpr char32_t HOME = 0xF015;
inline constexpr char32_t CLOCK = 0xF017;
inline constexpr char32_t RESTART = 0xF021;
// On and off looks have no fixed distance: LOCK is 0xF023 and UNLOCK 0xF09C, so a toggle has to
// name both.
inline constexpr char32_t LOCK = 0xF023;
inline constexpr char32_t FLAG = 0xF024;
inline constexpr char32_t SOUND_OFF = 0xF026;
inline constexpr char32_t SOUND_ON = 0xF028;
inline constexpr char32_t VIDEO = 0xF03D;
inline constexpr char32_t MAP_MARKER = 0xF041;
inline constexpr char32_t PLAY = 0xF04B;
inline constexpr char32_t PAUSE = 0xF04C;
// This and NEXT are the font's plain left and right chevrons, not media skip symbols.
inline constexpr char32_t PREVIOUS = 0xF053;
inline constexpr char32_t NEXT = 0xF054;
inline constexpr char32_t PLUS = 0xF067;
inline constexpr char32_t MINUS = 0xF068;
inline constexpr char32_t GIFT = 0xF06B;
inline constexpr char32_t CART = 0xF07A;
inline constexpr char32_t KEY = 0xF084;
inline constexpr char32_t TROPHY = 0xF091;
inline constexpr char32_t UNLOCK = 0xF09C;
inline constexpr char32_t MAGIC = 0xF0D0;
inline constexpr char32_t BOLT = 0xF0E7;
inline constexpr char32_t BELL = 0xF0F3;
// A mobile phone in this font, not a receiver.
inline constexpr char32_t PHONE = 0xF10B;
inline constexpr char32_t CIRCLE = 0xF111;
inline constexpr char32_t QUESTION = 0xF128;
inline constexpr char32_t INFO = 0xF129;
inline constexpr char32_t SHIELD = 0xF132;
inline constexpr char32_t THUMBS_UP = 0xF164;
inline constexpr char32_t INSTAGRAM = 0xF16D;
inline constexpr char32_t SHARE = 0xF1E0;
inline constexpr char32_t WIFI = 0xF1EB;
inline constexpr char32_t BELL_OFF = 0xF1F6;
inline constexpr char32_t GEM = 0xF219;
inline constexpr char32_t HOURGLASS = 0xF254;
// ALL below is written by hand, so a new constant needs an entry there too.
inline constexpr char32_t MAP = 0xF279;

// Every named icon, for checks and pickers.
inline constexpr char32_t ALL[] = {
    MUSIC,     HEART,     STAR,  STAR_OUTLINE, USER,      CHECK,    CLOSE,     SETTINGS,   HOME,
    CLOCK,     RESTART,   LOCK,  FLAG,         SOUND_OFF, SOUND_ON, VIDEO,     MAP_MARKER, PLAY,
    PAUSE,     PREVIOUS,  NEXT,  PLUS,         MINUS,     GIFT,     CART,      KEY,        TROPHY,
    UNLOCK,    MAGIC,     BOLT,  BELL,         PHONE,     CIRCLE,   QUESTION,  INFO,       SHIELD,
    THUMBS_UP, INSTAGRAM, SHARE, WIFI,         BELL_OFF,  GEM,      HOURGLASS, MAP};

// Each icon here takes three bytes: MUSIC, 0xF001, becomes EF 80 81. Code that cuts or counts
// label text by bytes must not split them.
[[nodiscard]] inline std::string IconString(char32_t icon) {
  return EncodeUtf8(icon);
}

}  // namespace sky::ui::Icons

#include "tools/sounds/SoundRecipes.h"

#include <cmath>
#include <numbers>

namespace sky::sounds {
namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;
constexpr double EFFECT_PEAK = 0.7;  // about -3 dBFS: loud enough, with room for several at once

// Equal temperament from MIDI note numbers (69 = A4 = 440 Hz).
double Note(int midi) {
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Curve Constant(double value) {
  return [value](double) { return value; };
}

// A struck bar or bell: partials at the ratios of a free bar (1, 2.76, 5.40, 8.93), the higher ones dying
// faster, which is what makes it read as metal or glass rather than a plain sine.
Buffer Bell(double hertz, double seconds, double decay, double brightness = 1.0) {
  return Tone(seconds, Constant(hertz), [decay](double t) { return AttackDecay(t, 0.002, decay); },
              {{1.0, 1.0, 0.0},
               {2.76, 0.5 * brightness, 4.0},
               {5.40, 0.25 * brightness, 9.0},
               {8.93, 0.12 * brightness, 16.0}});
}

// A soft mallet note (marimba-like): the fundamental and a quieter fourth harmonic, quick decay.
Buffer Mallet(double hertz, double seconds, double decay) {
  return Tone(seconds, Constant(hertz), [decay](double t) { return AttackDecay(t, 0.004, decay); },
              {{1.0, 1.0, 0.0}, {4.0, 0.18, 12.0}, {10.0, 0.04, 30.0}});
}

Buffer Collect() {
  Random random(101);
  Buffer out = Pluck(Note(84), 0.2, 0.9, random);  // C6
  Mix(out, Bell(Note(96), 0.12, 0.08, 0.3), 0.0, 0.25);
  Shape(out, [](double t) { return DecayTo60dB(t, 0.2); });
  Finish(out, EFFECT_PEAK, 0.001, 0.02);
  return out;
}

Buffer Craft() {
  Random random(102);
  // A wood block: two damped body modes and a short, bright knock of noise.
  Buffer out = Tone(0.12, Constant(820.0), [](double t) { return AttackDecay(t, 0.0008, 0.05); },
                    {{1.0, 1.0, 0.0}, {2.62, 0.45, 25.0}});
  Buffer knock = Noise(0.03, random);
  BandPass(knock, Constant(2400.0), 1.5);
  Shape(knock, [](double t) { return AttackDecay(t, 0.0005, 0.015); });
  Mix(out, knock, 0.0, 0.8);
  Finish(out, EFFECT_PEAK, 0.0008, 0.01);
  return out;
}

Buffer Door() {
  Random random(103);
  Buffer out = Noise(0.6, random);
  BandPass(
      out, [](double t) { return 350.0 + 1800.0 * std::sin(std::numbers::pi * std::min(t / 0.6, 1.0)); },
      2.0);
  Shape(out, [](double t) { return std::pow(std::sin(std::numbers::pi * std::min(t / 0.6, 1.0)), 2.0); });
  LowPass(out, 5000.0);
  Finish(out, EFFECT_PEAK * 0.9, 0.01, 0.05);
  return out;
}

Buffer Win() {
  Buffer out = Silence(1.1);
  static constexpr int NOTES[] = {72, 76, 79, 84};  // C5 E5 G5 C6
  for (int i = 0; i < 4; ++i) {
    double length = i == 3 ? 0.75 : 0.4;
    Buffer note = Tone(
        length,
        [i](double t) { return Note(NOTES[i]) * (1.0 + (i == 3 ? 0.004 * std::sin(TWO_PI * 5.5 * t) : 0)); },
        [length](double t) { return AttackDecay(t, 0.006, length); },
        {{1.0, 1.0, 0.0}, {2.0, 0.35, 3.0}, {3.0, 0.12, 6.0}});
    Mix(out, note, 0.11 * i, i == 3 ? 0.9 : 0.7);
  }
  Mix(out, Bell(Note(96), 0.6, 0.5, 0.6), 0.33, 0.15);  // a glint over the last note
  Finish(out, EFFECT_PEAK, 0.002, 0.08);
  return out;
}

Buffer Fail() {
  // A sad trombone in miniature: three falling steps, then a glide down with a wobble.
  const double steps[] = {Note(67), Note(66), Note(65)};
  auto hertz = [steps](double t) {
    if (t < 0.6) return steps[std::min(2, int(t / 0.2))];
    return steps[2] * std::pow(2.0, -(t - 0.6) * 0.6) * (1.0 + 0.02 * std::sin(TWO_PI * 7.0 * t));
  };
  auto level = [](double t) {
    double perStep = t < 0.6 ? 0.75 + 0.25 * std::cos(TWO_PI * t / 0.2) : 1.0;
    return Smooth(t, 0.0, 0.015) * perStep * (1.0 - Smooth(t, 0.7, 0.95));
  };
  Buffer out = Tone(0.95, hertz, level, {{1.0, 1.0, 0.0}, {3.0, 0.3, 0.0}, {5.0, 0.12, 0.0}});
  LowPass(out, 2500.0);
  // A held tone sounds far louder than a pluck of the same peak, so it peaks lower.
  Finish(out, 0.4, 0.005, 0.05);
  return out;
}

Buffer ConfettiBurst() {
  Random random(104);
  Buffer out = Noise(0.1, random);  // the pop
  LowPass(out, 1800.0);
  Shape(out, [](double t) { return AttackDecay(t, 0.001, 0.08); });
  out.resize(size_t(Frames(0.8)), 0.0);
  // Crackle: short bright grains, thick at first and thinning out as the paper drifts down.
  for (int grain = 0; grain < 90; ++grain) {
    double at = 0.02 + 0.7 * std::pow(random.Unit(), 1.8);
    Buffer crackle = Noise(0.006, random);
    HighPass(crackle, 2500.0);
    Shape(crackle, [](double t) { return AttackDecay(t, 0.0003, 0.005); });
    Mix(out, crackle, at, 0.25 + 0.35 * random.Unit() * (1.0 - at));
  }
  Finish(out, EFFECT_PEAK, 0.001, 0.05);
  return out;
}

Buffer Click() {
  Random random(105);
  Buffer out = Tone(0.05, Constant(1900.0), [](double t) { return AttackDecay(t, 0.0005, 0.02); },
                    {{1.0, 1.0, 0.0}, {2.3, 0.3, 60.0}});
  Buffer tick = Noise(0.008, random);
  HighPass(tick, 3000.0);
  Shape(tick, [](double t) { return AttackDecay(t, 0.0002, 0.004); });
  Mix(out, tick, 0.0, 0.4);
  Finish(out, EFFECT_PEAK * 0.8, 0.0005, 0.008);
  return out;
}

Buffer Push() {
  Random random(106);
  Buffer out = Tone(
      0.25, [](double t) { return 60.0 + 70.0 * std::exp(-t * 30.0); },
      [](double t) { return AttackDecay(t, 0.002, 0.2); }, {{1.0, 1.0, 0.0}, {2.0, 0.3, 10.0}});
  Buffer thud = Noise(0.05, random);
  LowPass(thud, 900.0);
  Shape(thud, [](double t) { return AttackDecay(t, 0.001, 0.04); });
  Mix(out, thud, 0.0, 1.5);
  Finish(out, EFFECT_PEAK, 0.002, 0.03);
  return out;
}

Buffer Fall() {
  Buffer out = Tone(
      0.85,
      [](double t) {
        return 1700.0 * std::pow(300.0 / 1700.0, t / 0.85) * (1.0 + 0.012 * std::sin(TWO_PI * 6.0 * t));
      },
      [](double t) { return Smooth(t, 0.0, 0.04) * (1.0 - 0.6 * Smooth(t, 0.2, 0.85)); },
      {{1.0, 1.0, 0.0}, {2.0, 0.08, 0.0}});
  Finish(out, 0.45, 0.01, 0.12);
  return out;
}

Buffer Gem() {
  Random random(107);
  Buffer out = Silence(0.5);
  const int notes[] = {91, 96, 100, 103, 108};  // G6 C7 E7 G7 C8
  for (int i = 0; i < 5; ++i) {
    double detune = 1.0 + 0.003 * random.Signed();
    Mix(out, Bell(Note(notes[i]) * detune, 0.3, 0.25, 0.5), 0.045 * i, 0.6 - 0.07 * i);
  }
  Finish(out, EFFECT_PEAK * 0.85, 0.001, 0.06);
  return out;
}

Buffer Key() {
  Buffer out = Bell(Note(91), 0.6, 0.55, 1.0);  // G6
  Mix(out, Bell(Note(91) * 1.5, 0.4, 0.3, 0.6), 0.0, 0.25);
  Finish(out, EFFECT_PEAK, 0.001, 0.06);
  return out;
}

Buffer ChestOpen() {
  Random random(108);
  // A creaking lid: noise through a narrow band that wavers like a hinge, then a chime as it opens.
  Buffer out = Noise(0.4, random);
  BandPass(
      out, [](double t) { return 260.0 + 120.0 * std::sin(TWO_PI * 9.0 * t) + 200.0 * t; }, 9.0);
  // The narrow band keeps little of the noise's energy; this brings the creak up to the chime.
  Shape(out, [](double t) { return 5.0 * Smooth(t, 0.0, 0.05) * (1.0 - Smooth(t, 0.28, 0.4)); });
  out.resize(size_t(Frames(0.95)), 0.0);
  const int notes[] = {79, 84, 88};  // G5 C6 E6
  for (int i = 0; i < 3; ++i)
    Mix(out, Bell(Note(notes[i]), 0.55, 0.5, 0.4), 0.3 + 0.06 * i, 0.35);
  Finish(out, EFFECT_PEAK, 0.003, 0.08);
  return out;
}

Buffer RouletteTick() {
  Random random(109);
  Buffer out = Tone(0.04, Constant(1250.0), [](double t) { return AttackDecay(t, 0.0003, 0.015); });
  Buffer tick = Noise(0.01, random);
  BandPass(tick, Constant(3200.0), 2.0);
  Shape(tick, [](double t) { return AttackDecay(t, 0.0002, 0.006); });
  Mix(out, tick, 0.0, 1.2);
  Finish(out, EFFECT_PEAK * 0.8, 0.0003, 0.006);
  return out;
}

Buffer WaterSplash() {
  Random random(110);
  Buffer out = Noise(0.7, random);
  LowPass(out, 3500.0);
  HighPass(out, 300.0);
  Shape(out, [](double t) { return AttackDecay(t, 0.008, 0.45); });
  // Bubbles: short rising chirps scattered through the tail.
  for (int bubble = 0; bubble < 14; ++bubble) {
    double at = 0.05 + 0.5 * random.Unit();
    double base = 350.0 + 500.0 * random.Unit();
    Buffer blip = Tone(
        0.06, [base](double t) { return base * (1.0 + 12.0 * t); },
        [](double t) { return AttackDecay(t, 0.003, 0.05); });
    Mix(out, blip, at, 0.12 * (1.0 - at));
  }
  Finish(out, EFFECT_PEAK, 0.002, 0.06);
  return out;
}

Buffer Trampoline() {
  // Boing: a spring's pitch rises and wobbles as the wobble dies away.
  Buffer out = Tone(
      0.6,
      [](double t) {
        return (160.0 + 260.0 * Smooth(t, 0.0, 0.35)) *
               (1.0 + 0.25 * std::sin(TWO_PI * 11.0 * t) * std::exp(-4.0 * t));
      },
      [](double t) { return AttackDecay(t, 0.004, 0.6); }, {{1.0, 1.0, 0.0}, {2.0, 0.25, 4.0}});
  Finish(out, 0.55, 0.002, 0.05);
  return out;
}

Buffer Elevator() {
  Random random(111);
  // A motor hum with a slow beat between slightly detuned harmonics, and a little air.
  Buffer out =
      Tone(1.2, Constant(110.0), [](double t) { return Smooth(t, 0.0, 0.2) * (1.0 - Smooth(t, 0.9, 1.2)); },
           {{1.0, 1.0, 0.0}, {2.0, 0.5, 0.0}, {3.01, 0.25, 0.0}, {4.0, 0.1, 0.0}});
  Shape(out, [](double t) { return 0.85 + 0.15 * std::sin(TWO_PI * 3.0 * t); });
  Buffer air = Noise(1.2, random);
  LowPass(air, 600.0);
  Shape(air, [](double t) { return Smooth(t, 0.0, 0.2) * (1.0 - Smooth(t, 0.9, 1.2)); });
  Mix(out, air, 0.0, 0.3);
  Finish(out, 0.35, 0.02, 0.05);
  return out;
}

Buffer GemPickup() {
  Buffer out = Bell(Note(88), 0.2, 0.15, 0.4);  // E6, then up a fourth
  Mix(out, Bell(Note(93), 0.15, 0.12, 0.4), 0.05, 0.8);
  Finish(out, EFFECT_PEAK * 0.85, 0.001, 0.03);
  return out;
}

Buffer Knock() {
  Random random(112);
  // A cartoon bonk: a hollow body mode that drops in pitch, over a soft thud.
  Buffer out = Tone(
      0.3, [](double t) { return 330.0 * (1.0 - 0.35 * Smooth(t, 0.0, 0.15)); },
      [](double t) { return AttackDecay(t, 0.001, 0.22); }, {{1.0, 1.0, 0.0}, {2.4, 0.35, 18.0}});
  Buffer thud = Noise(0.06, random);
  LowPass(thud, 700.0);
  Shape(thud, [](double t) { return AttackDecay(t, 0.001, 0.05); });
  Mix(out, thud, 0.0, 1.2);
  Finish(out, EFFECT_PEAK, 0.001, 0.04);
  return out;
}

Buffer KeyPickup() {
  Buffer out = Bell(Note(86), 0.35, 0.3, 0.9);  // D6, a quick glint above it
  Mix(out, Bell(Note(98), 0.2, 0.15, 0.5), 0.06, 0.5);
  Finish(out, EFFECT_PEAK, 0.001, 0.04);
  return out;
}

Buffer KeyCollect() {
  Random random(113);
  Buffer out = Bell(Note(93), 0.25, 0.2, 0.8);
  Buffer tick = Noise(0.01, random);
  HighPass(tick, 4000.0);
  Shape(tick, [](double t) { return AttackDecay(t, 0.0002, 0.006); });
  Mix(out, tick, 0.0, 0.3);
  Finish(out, EFFECT_PEAK * 0.85, 0.001, 0.03);
  return out;
}

Buffer Special() {
  Random random(114);
  Buffer out = Silence(1.0);
  // A rising run of bells with sparkles over it: the rare prize.
  const int notes[] = {76, 79, 83, 86, 88, 91, 95, 100};
  for (int i = 0; i < 8; ++i)
    Mix(out, Bell(Note(notes[i]), 0.45, 0.4, 0.6), 0.06 * i, 0.45);
  for (int sparkle = 0; sparkle < 25; ++sparkle) {
    double at = 0.1 + 0.75 * random.Unit();
    Mix(out, Bell(Note(100 + int(random.Unit() * 8)), 0.08, 0.06, 0.2), at, 0.12);
  }
  Finish(out, EFFECT_PEAK, 0.002, 0.1);
  return out;
}

// Eight seconds at 120 beats a minute: four bars of C, A minor, F and G, with a soft pad, a walking mallet
// arpeggio, a round bass and a quiet shaker. Every note's tail wraps round to the start, so the loop has
// no seam.
Buffer MusicLoop() {
  constexpr double BEAT = 0.5;
  constexpr double LENGTH = 16 * BEAT;
  Random random(115);
  Buffer out = Silence(LENGTH);
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  for (int bar = 0; bar < 4; ++bar) {
    double start = bar * 4 * BEAT;
    for (int voice = 0; voice < 3; ++voice) {
      double hertz = Note(chords[bar][voice]);
      for (double detune : {0.9985, 1.0015}) {
        Buffer pad = Tone(4 * BEAT + 0.8, Constant(hertz * detune),
                          [](double t) { return Smooth(t, 0.0, 0.45) * (1.0 - Smooth(t, 2.0, 2.8)); },
                          {{1.0, 1.0, 0.0}, {2.0, 0.2, 0.0}});
        Mix(out, pad, start, 0.05, true);
      }
    }
    for (int beat : {0, 2}) {
      Buffer bass =
          Tone(0.6, Constant(Note(chords[bar][0] - 24)), [](double t) { return AttackDecay(t, 0.01, 0.55); },
               {{1.0, 1.0, 0.0}, {2.0, 0.25, 3.0}});
      Mix(out, bass, start + beat * BEAT, 0.35, true);
    }
    const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int step = 0; step < 8; ++step) {
      int midi = chords[bar][pattern[step]] + 12 + (step == 5 ? 12 : 0);
      Mix(out, Mallet(Note(midi), 0.45, 0.4), start + step * BEAT / 2, step % 2 == 0 ? 0.22 : 0.16, true);
    }
  }
  for (int eighth = 0; eighth < 32; ++eighth) {
    Buffer shaker = Noise(0.05, random);
    HighPass(shaker, 6000.0);
    Shape(shaker, [](double t) { return AttackDecay(t, 0.004, 0.04); });
    Mix(out, shaker, eighth * BEAT / 2, eighth % 2 == 1 ? 0.05 : 0.025, true);
  }
  FinishLoop(out, 0.5);
  return out;
}

constexpr Recipe RECIPES[] = {
    {"collect", "a block picked up: short bright pluck", false, Collect},
    {"craft", "a bridge piece placed: wooden tick", false, Craft},
    {"door", "a bridge door passed: whoosh", false, Door},
    {"win", "level won: rising arpeggio", false, Win},
    {"fail", "level failed: falling tone", false, Fail},
    {"confetti-burst", "confetti: a pop and crackle", false, ConfettiBurst},
    {"click", "UI click", false, Click},
    {"push", "a push: thump", false, Push},
    {"fall", "falling off: descending whistle", false, Fall},
    {"gem", "a gem: sparkle", false, Gem},
    {"key", "a key: metallic ting", false, Key},
    {"chest-open", "a chest opens: creak and chime", false, ChestOpen},
    {"roulette-tick", "the roulette passes a slot", false, RouletteTick},
    {"water-splash", "something falls into the water", false, WaterSplash},
    {"trampoline", "a trampoline: boing", false, Trampoline},
    {"elevator", "an elevator: hum", false, Elevator},
    {"gem-pickup", "a gem reaches the counter: two-note chime", false, GemPickup},
    {"knock", "a character knocked over: bonk", false, Knock},
    {"key-pickup", "a key picked up: ting with a glint", false, KeyPickup},
    {"key-collect", "a key reaches the counter: tick and chime", false, KeyCollect},
    {"prize-special", "a special chest prize: rising bells and sparkles", false, Special},
    {"music-loop", "gentle eight-second music loop", true, MusicLoop},
};

}  // namespace

std::span<const Recipe> Recipes() {
  return RECIPES;
}

}  // namespace sky::sounds

/*
 * Makes pictures and effects in code, one new drawable per call, chosen by a numeric id. The build
 * function at the end sends an id to the level buttons, to the hero pictures or to the big switch,
 * and these put the result together from small helpers: transformers go into a particle, and a
 * particle may go into a generator. Assemblies, animations and particles refer to their pictures
 * by id, and many of those ids are themselves built here, so renumbering one entry means updating
 * the entries that mention it. An id without an entry gives null.
 */
#include "frontend/catalogue/GAMEHandBuiltDrawables.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "framework/views/Accelerator.h"
#include "framework/views/Fader.h"
#include "framework/views/Generator.h"
#include "framework/views/ImagesAnimation.h"
#include "framework/views/ImagesAssembly.h"
#include "framework/views/Particle.h"
#include "framework/views/Sinusoidal.h"
#include "framework/views/Translator.h"

namespace GAMEHandBuiltDrawables {

namespace {

using Vesk::Drawable;
using Vesk::Transformer;

// ---- building blocks ---------------------------------------------------------------------------------

/// Fader timing: rise, hold, fall, rest in ms, and whether it loops. All zero: constantly `to`.
struct Timing {
  int32_t rise = 0;
  int32_t hold = 0;
  int32_t fall = 0;
  int32_t rest = 0;
  bool loop = false;
};
// Default timing of the colour, scale, alpha and rotation helpers: a call such as green(0, 0.6f)
// simply holds the channel at 0.6.
constexpr Timing kConstant{};
// Differs from once() in the loop flag alone; one full cycle lasts the sum of the four times, so
// loop(400, 0, 400, 800) repeats every 1600 ms.
Timing loop(int32_t rise, int32_t hold, int32_t fall, int32_t rest) { return {rise, hold, fall, rest, true}; }
Timing once(int32_t rise, int32_t hold, int32_t fall, int32_t rest) {
  return {rise, hold, fall, rest, false};
}

// The shared body of the fader helpers: the template argument picks the property that is driven.
// The new object comes back as a plain Transformer pointer and is meant to go straight into the
// list given to particle(), which sets its owner.
template <class F>
Transformer* fader(float from, float to, float random, Timing t) {
  auto* f = new F();
  f->setFrom(from)
      ->setTo(to)
      ->setRandom(random)
      ->setFadeIn(t.rise)
      ->setHold(t.hold)
      ->setFadeOut(t.fall)
      ->setGap(t.rest);
  f->setLoop(t.loop);
  return f;
}
Transformer* alpha(float from, float to, Timing t = kConstant, float random = 0) {
  return fader<Vesk::AlphaFader>(from, to, random, t);
}
Transformer* red(float from, float to, Timing t = kConstant, float random = 0) {
  return fader<Vesk::RedFader>(from, to, random, t);
}
Transformer* green(float from, float to, Timing t = kConstant, float random = 0) {
  return fader<Vesk::GreenFader>(from, to, random, t);
}
Transformer* blue(float from, float to, Timing t = kConstant, float random = 0) {
  return fader<Vesk::BlueFader>(from, to, random, t);
}
Transformer* scaleX(float from, float to, Timing t = kConstant, float random = 0) {
  return fader<Vesk::ScaleXFader>(from, to, random, t);
}
Transformer* scaleY(float from, float to, Timing t = kConstant, float random = 0) {
  return fader<Vesk::ScaleYFader>(from, to, random, t);
}
/// Turning speed in degrees per second.
Transformer* rotator(float from, float to, Timing t = kConstant, float random = 0) {
  return fader<Vesk::RotatorFader>(from, to, random, t);
}
/// The leading rotator of every particle: a generator turns it by the emission angle.
Transformer* leadingRotator() { return rotator(0, 0); }
/// Speed in pixels per second along the particle's x axis, from an offset in pixels.
Transformer* speed(float from, float to, int32_t offset, Timing t = kConstant, float random = 0) {
  // The cast down is valid because the template argument creates exactly a SpeedFader; it is
  // needed since the start offset does not exist on the returned base type.
  auto* f = static_cast<Vesk::SpeedFader*>(fader<Vesk::SpeedFader>(from, to, random, t));
  f->setStartOffset(offset);
  return f;
}
// The offset is the low corner of a box and the random sizes are its extent: translator(-130, 0,
// 260) spreads particles from -130 to 130 along x.
Transformer* translator(float x, float y, float randomWidth = 0, float randomHeight = 0) {
  auto* t = new Vesk::Translator();
  t->setOffsetX(x)->setOffsetY(y)->setRandomX(randomWidth)->setRandomY(randomHeight);
  return t;
}
// With the angles used here, 90 pulls down the screen (falling twinkles) and -90 pulls up (rising
// twinkles).
Transformer* accelerator(float angleDeg, float acceleration) {
  auto* a = new Vesk::Accelerator();
  a->setDirectionAngle(angleDeg)->setAcceleration(acceleration);
  return a;
}
template <class S>
Transformer* sinusoid(float amplitude, float phase, float periodMs) {
  auto* s = new S();
  s->amplitude = amplitude;
  s->phase = phase;
  s->period = periodMs;
  return s;
}
Transformer* swayX(float amplitude, float phase, float periodMs) {
  return sinusoid<Vesk::TranslatorXSinusoidal>(amplitude, phase, periodMs);
}
Transformer* swayY(float amplitude, float phase, float periodMs) {
  return sinusoid<Vesk::TranslatorYSinusoidal>(amplitude, phase, periodMs);
}

// Lifetime for particles that stand by themselves. Particles made for a generator have a finite
// lifetime here, because new ones keep being added.
constexpr int64_t kEndless = -1;

/// A particle of the sprites and transformers, in list order, each targeted at it.
Vesk::Particle* particle(std::initializer_list<int> sprites, int64_t lifetimeMs, bool additive,
                         std::initializer_list<Transformer*> transformers) {
  // Both slot counts are fixed at construction from the list lengths, so the two loops below fill
  // the particle exactly.
  auto* p =
      new Vesk::Particle(static_cast<int32_t>(transformers.size()), static_cast<int32_t>(sprites.size()));
  int32_t slot = 0;
  for (Transformer* t : transformers) {
    // Each kind has its own set-target operation.
    if (auto* translate = dynamic_cast<Vesk::Translator*>(t)) {
      translate->setOwner(p);
    } else if (auto* f = dynamic_cast<Vesk::Fader*>(t)) {
      f->setOwner(p);
    } else if (auto* a = dynamic_cast<Vesk::Accelerator*>(t)) {
      a->setOwner(p);
    } else if (auto* s = dynamic_cast<Vesk::Sinusoidal*>(t)) {
      s->setOwner(p);
    }
    // A transformer that matches none of the four casts is still stored, but without an owner; a
    // new kind of transformer therefore needs its own branch above. The list order becomes the
    // slot order.
    p->setTransformer(slot++, t);
  }
  // The counter is used a second time, now for the sprite slots.
  slot = 0;
  for (int id : sprites) p->setSprite(slot++, id);
  p->setAdditive(additive);
  p->setKeepUpright(false);
  p->setDuration(lifetimeMs);
  return p;
}

/// Emission parameters, with the framework's defaults.
struct Emission {
  // Entries that set nothing get one particle per batch, a batch interval of 500 and a full 360
  // degree spread; an effect overrides just the fields it needs.
  float timeScale = 1.0f;
  float angleStart = 0.0f;
  float angleEnd = 0.0f;
  int64_t sweepPeriod = 0;
  float randomAngle = 0.0f;
  int32_t width = 0;
  int32_t height = 0;
  bool local = false;
  int32_t burst = 1;
  float spread = 360.0f;
  int32_t extraBurst = 0;
  float randomStep = 0.0f;
  int64_t delay = 0;
  int64_t interval = 500;
  int64_t randomInterval = 0;
  // Limits how long a batch series runs. In 271 a window of 199 with an interval of 40 covers four
  // full intervals and stops 1 short of a fifth, so changing the interval alone also changes the
  // number of batches.
  int64_t window = -1;
  int64_t pause = -1;
};

/// A generator made first, then handed its particle as that particle's only user.
template <class MakeParticle>
Vesk::Generator* generator(const Emission& e, MakeParticle makeParticle) {
  // The callback runs here, before the function returns, and is not kept. That is why callers may
  // capture their own parameters by reference.
  auto* g = new Vesk::Generator();
  Vesk::Particle* p = makeParticle();
  // Comes before the particle is handed over; after the two calls the generator is its one user,
  // and nothing here keeps or deletes the particle.
  Vesk::Resource::useAndUnuseLater(p);
  g->setParticle(p);
  // The link goes both ways: the generator knows its particle and the particle knows its
  // generator.
  p->setGenerator(g);
  g->setTimeScale(e.timeScale);
  g->setSweepFrom(e.angleStart);
  g->setSweepTo(e.angleEnd);
  g->setSweepPeriod(e.sweepPeriod);
  g->setBatchRandomAngle(e.randomAngle);
  g->setSpreadX(e.width);
  g->setSpreadY(e.height);
  g->setFollowEmitter(e.local);
  g->setCount(e.burst);
  g->setArc(e.spread);
  g->setRandomExtraCount(e.extraBurst);
  g->setParticleRandomAngle(e.randomStep);
  g->setStartDelay(e.delay);
  g->setInterval(e.interval);
  g->setRandomInterval(e.randomInterval);
  g->setEmissionDuration(e.window);
  g->setPause(e.pause);
  return g;
}

// The field order is the order of the values in the brace lists below, so a new field belongs at
// the end. In 258, {73, 0, 0, 0, 2, 2, 0.2f, 0.5f, 1, 0.8f} means picture 73 unmoved and unturned,
// doubled in size, alpha 0.2, and a tint of red 0.5, green 1 and blue 0.8.
struct Part {
  int id;
  float x = 0;
  float y = 0;
  float rotation = 0;
  float scaleX = 1;
  float scaleY = 1;
  float alpha = 1;
  float red = 1;
  float green = 1;
  float blue = 1;
  const char* name = nullptr;
};

// List order is stacking order: the first part lies at the bottom. Reordering a list therefore
// changes what covers what.
Vesk::ImagesAssembly* assembly(std::initializer_list<Part> parts) {
  auto* a = new Vesk::ImagesAssembly(static_cast<int32_t>(parts.size()));
  int32_t index = 0;
  for (const Part& p : parts) {
    // The index goes in twice, as the slot and as the depth of the part.
    a->setPart(index, p.id, p.x, p.y, static_cast<float>(index));
    // setPart takes only the id, place and depth, so the remaining properties are written into the
    // stored part afterwards, through a reference.
    Vesk::ImagesAssembly::Part& part = a->getPart(index);
    part.rotation = p.rotation;
    part.scaleX = p.scaleX;
    part.scaleY = p.scaleY;
    part.alpha = p.alpha;
    part.red = p.red;
    part.green = p.green;
    part.blue = p.blue;
    // Parts without a name leave the field as it is; just three parts of 252 carry one.
    if (p.name) part.name = p.name;
    ++index;
  }
  return a;
}

// Takes pairs of picture id and duration in ms. Note that setFrame wants them the other way round,
// duration first.
Vesk::ImagesAnimation* animation(std::initializer_list<std::pair<int, int32_t>> frames) {
  auto* a = new Vesk::ImagesAnimation(static_cast<int32_t>(frames.size()), 0);
  a->setEndMode(0);
  int32_t index = 0;
  for (const auto& [id, ms] : frames) a->setFrame(index++, ms, id, 0);
  return a;
}

// ---- effects -------------------------------------------------------------------------------------------

// Twinkles streaming along a line of `length` pixels.
Vesk::Drawable* twinkleLine(float halfLength, float speedTo, int32_t offset) {
  // One twinkle starts every 20 ms and lives 599 ms, so about 30 are visible together while
  // emission runs.
  Emission e;
  e.angleStart = 360;
  e.angleEnd = 0;
  e.randomAngle = 360;
  e.interval = 20;
  e.pause = 99;
  return generator(e, [=] {
    // The life ends as the alpha fade does (100 + 200 + 300 = 600 ms), so the looping timings do
    // not show a second flash. The scales run from -1 to 1, through zero, which makes the picture
    // shrink, flip and grow again.
    return particle({203, 72}, 599, true,
                    {translator(-halfLength, 0, 2 * halfLength), leadingRotator(), speed(0, speedTo, offset),
                     alpha(0, 1, loop(100, 200, 300, 200)), scaleX(-1, 1, loop(100, 100, 100, 100)),
                     scaleY(-1, 1, loop(100, 100, 100, 100)), red(0, 1, kConstant, 1),
                     green(0, 0.2f, kConstant, 1), blue(0, 0.5f, kConstant, 1)});
  });
}

Vesk::Drawable* glowParticle(float scaleXTo, float scaleYTo) {
  // Alpha and scale both repeat after 1600 ms and so stay in step: the glow is brightest at 400
  // ms, gone at 800 ms when the scale peaks, and shrinks back unseen.
  return particle(
      {73}, kEndless, true,
      {leadingRotator(), alpha(0, 0.5f, loop(400, 0, 400, 800)),
       scaleX(0.15f, scaleXTo, loop(800, 0, 800, 0)), scaleY(0.15f, scaleYTo, loop(800, 0, 800, 0))});
}

// One still glowing picture that pulses once in a while (337, 339, 341).
struct PulseGlow {
  int sprite;
  int64_t lifetime;
  int64_t interval;
  Timing alphaTiming;
  float alphaTo;
  float scaleFrom;
  float scaleTo;
  bool tinted;
};
Vesk::Drawable* pulseGlow(const PulseGlow& s) {
  Emission e;
  e.interval = s.interval;
  // Capturing by reference works because generator() calls this at once, while the argument still
  // exists.
  return generator(e, [&s] {
    // The number of transformers is fixed by the list, so the tinted form needs a complete list of
    // its own; it also grows over 500 ms instead of 400.
    if (s.tinted) {
      return particle({s.sprite}, s.lifetime, true,
                      {leadingRotator(), alpha(0, s.alphaTo, s.alphaTiming),
                       scaleX(s.scaleFrom, s.scaleTo, once(500, 300, 0, 0)),
                       scaleY(s.scaleFrom, s.scaleTo, once(500, 300, 0, 0)), green(0, 0.6f), blue(0, 0.4f)});
    }
    return particle({s.sprite}, s.lifetime, true,
                    {leadingRotator(), alpha(0, s.alphaTo, s.alphaTiming),
                     scaleX(s.scaleFrom, s.scaleTo, once(400, 300, 0, 0)),
                     scaleY(s.scaleFrom, s.scaleTo, once(400, 300, 0, 0))});
  });
}

// Falling twinkles (361, 366).
struct Fall {
  int64_t lifetime;
  float acceleration;
  Timing alphaTiming;
  float scale;
  float blueRandom;
  float boxX;
  float boxY;
  float boxWidth;
  float boxHeight;
};
Vesk::Drawable* fallingTwinkles(const Fall& f, const Emission& e) {
  // The settings are read while generator() runs, so the reference does not outlive the temporary
  // passed by the caller.
  return generator(e, [&f] {
    return particle({203, 72}, f.lifetime, true,
                    {translator(f.boxX, f.boxY, f.boxWidth, f.boxHeight), accelerator(90, f.acceleration),
                     rotator(0, 0, kConstant, 125), speed(100, 0, 0, loop(0, 0, 0, 0)),
                     alpha(0, 1, f.alphaTiming), scaleX(-f.scale, f.scale, loop(100, 100, 200, 100)),
                     scaleY(-f.scale, f.scale, loop(100, 100, 200, 100)), green(0, 0.7f, kConstant, 1),
                     blue(0, 0, kConstant, f.blueRandom)});
  });
}

// A swaying picture and its additive copy with rising twinkles (344 to 351).
Vesk::Drawable* swaying(int sprite) {
  // The four cycles last 1600, 2400, 700 and 1700 ms. As they differ, the movement does not
  // visibly repeat after a short time.
  return particle(
      {sprite}, kEndless, false,
      {leadingRotator(), rotator(-8, 8, loop(800, 0, 800, 0)), scaleX(0.9f, 1, loop(900, 0, 1500, 0)),
       scaleY(1, 0.8f, loop(500, 0, 200, 0)), red(0.8f, 1, loop(600, 0, 1100, 0))});
}
Vesk::Drawable* swayingGlow(int sprite) {
  // Uses the rotation timing of the plain picture with a slightly wider range, so the two lean the
  // same way at the same moment when stacked.
  return particle(
      {sprite}, kEndless, true,
      {leadingRotator(), rotator(-10, 10, loop(800, 0, 800, 0)), alpha(0.1f, 0.9f, loop(800, 0, 1700, 0)),
       scaleX(0.85f, 0.95f, loop(900, 0, 1500, 0)), scaleY(0.6f, 0.4f, loop(500, 0, 200, 0))});
}
Vesk::Drawable* risingTwinkles(int32_t width) {
  Emission e;
  e.burst = 2;
  e.interval = 50;
  e.randomInterval = 100;
  return generator(e, [width] {
    // The box is centred: for a width of 500 it runs from -250 to 250 across and from -17 to 18 in
    // height. The life of 499 ms ends just before the 500 ms alpha cycle would start again.
    return particle({203, 72}, 499, true,
                    {translator(-width / 2.0f, -17, static_cast<float>(width), 35), accelerator(-90, 200),
                     leadingRotator(), alpha(0, 1, loop(100, 100, 200, 100)),
                     scaleX(0.3f, 1, loop(100, 100, 100, 100)), scaleY(0.3f, 1, loop(100, 100, 100, 100))});
  });
}

// Breathing glow pairs of the hero pictures (368 to 385) and their wobbling forms.
Vesk::Drawable* breathing(int sprite, int32_t periodMs, float from = 0.95f, float to = 1.0f) {
  // Both axes share limits and timing, which keeps the proportions of the picture. A full breath
  // takes twice the period.
  return particle({sprite}, kEndless, false,
                  {leadingRotator(), scaleX(from, to, loop(periodMs, 0, periodMs, 0)),
                   scaleY(from, to, loop(periodMs, 0, periodMs, 0))});
}
Vesk::Drawable* breathingGlow(int sprite, float alphaTo, Timing alphaTiming, float from = 0.95f,
                              float to = 1.0f, int32_t periodMs = 1000, bool tinted = false) {
  if (tinted) {
    return particle(
        {sprite}, kEndless, true,
        {leadingRotator(), alpha(0, alphaTo, alphaTiming), scaleX(from, to, loop(periodMs, 0, periodMs, 0)),
         scaleY(from, to, loop(periodMs, 0, periodMs, 0)), green(0, 1)});
  }
  // The scale defaults to a 1000 ms period whatever the alpha timing is; a caller that wants the
  // glow in step with its still picture has to pass the same period to both.
  return particle(
      {sprite}, kEndless, true,
      {leadingRotator(), alpha(0, alphaTo, alphaTiming), scaleX(from, to, loop(periodMs, 0, periodMs, 0)),
       scaleY(from, to, loop(periodMs, 0, periodMs, 0))});
}
Vesk::Drawable* wobbling(int sprite) {
  // A rotator sets a speed, so the range must balance out: 200 ms held at 45 degrees per second
  // turn the picture 9 degrees one way, and the 200 ms rest at -45 turn it 9 degrees back. With
  // uneven limits or times the picture would slowly turn round.
  return particle({sprite}, kEndless, false, {leadingRotator(), rotator(-45, 45, loop(150, 200, 150, 200))});
}
// Amplitude and period are given per axis. Different periods turn the sway into a loop: 404 closes
// its path after 1000 ms, 403 only after 12000 ms.
Vesk::Drawable* floating(int sprite, float ax, float px, float ay, float py) {
  return particle({sprite}, kEndless, false, {leadingRotator(), swayX(ax, 0, px), swayY(ay, 0, py)});
}

// ---- level-button pictures -----------------------------------------------------------------------------

// Decorations of "gfx/menus/Level_menu.png".
constexpr int kDecorations[] = {107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117,
                                118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 129,
                                130, 131, 132, 196, 197, 198, 199, 218, 224, 225, 226};
// 33 entries; 128 is left out of the run of ids because it is the frame. The level buttons take
// their indices modulo this count, so adding or removing an entry can change the decorations of
// existing buttons.
constexpr int kDecorationCount = static_cast<int>(sizeof(kDecorations) / sizeof(kDecorations[0]));

/// Level picture of `id`: the button background, one to four decorations above its
/// centre, and the frame on top (in 282 one decoration comes after the frame).
Vesk::Drawable* levelButton(int id) {
  // Has to be answered before the pattern below: 270 would give n = -2 and with it a negative
  // table index.
  if (id == 270) return assembly({{47, -1, -1}, {123, 1, -63}, {119, -2, -37}, {128, -1, -1}});
  if (id == 282) return assembly({{47, -1, -1}, {116, -20, -40}, {128, -1, -1}, {108, 23, -57}});
  if (id == 296) {
    return assembly(
        {{47, -1, -1}, {129, 18, -17}, {109, 34, -63}, {114, -32, -65}, {129, 0, -44}, {128, -1, -1}});
  }
  if (id == 307) return assembly({{47, -1, -1}, {112, 0, -50, -15}, {128, -1, -1}});
  if (id == 313) {
    return assembly({{47, -1, -1},
                     {123, 0, -62},
                     {198, 13, -32, 15, 0.9f, 1},
                     {198, -28, -43, -15, 0.4f, 0.4f},
                     {128, -1, -1}});
  }
  // The others follow one pattern: the index picks the decorations, their count,
  // places, tilts and whether one is mirrored.
  const int n = id - 272;
  // Runs 1, 2, 3, 1 and so on. Example: id 273 gives n = 1 and two decorations, table entry 7
  // (114), mirrored and tilted by -7.5, and entry 18 (125), tilted by 7.5.
  const int count = 1 + n % 3;
  // The offsets 0, 11 and 23 differ modulo 33, so a button does not show the same decoration
  // twice.
  const int a = kDecorations[(n * 7) % kDecorationCount];
  const int b = kDecorations[(n * 7 + 11) % kDecorationCount];
  const int c = kDecorations[(n * 7 + 23) % kDecorationCount];
  // One of -15, -7.5, 0, 7.5 and 15 degrees; a second side decoration gets the opposite tilt.
  const float tilt = static_cast<float>((n % 5) - 2) * 7.5f;
  // Used as a factor on the horizontal scale, where -1 flips the picture left to right.
  const float mirror = n % 4 == 1 ? -1.0f : 1.0f;
  switch (count) {
    case 1:
      return assembly({{47, -1, -1}, {a, 0, -45, tilt, 1.2f * mirror, 1.2f}, {128, -1, -1}});
    case 2:
      return assembly(
          {{47, -1, -1}, {a, -20, -42, tilt, mirror, 1}, {b, 22, -50, -tilt, 0.9f, 0.9f}, {128, -1, -1}});
    // Three decorations: the first stands upright in the middle, and tilt and mirroring pass to
    // the second.
    default:
      return assembly({{47, -1, -1},
                       {a, 0, -60, 0, 0.8f, 0.8f},
                       {b, -26, -34, tilt, mirror, 1},
                       {c, 26, -36, -tilt, 0.9f, 0.9f},
                       {128, -1, -1}});
  }
}

// ---- the table ---------------------------------------------------------------------------------------

Vesk::Drawable* buildEffect(int id) {
  // Part and sprite ids may name plain pictures or other cases of this switch: 262 contains 256
  // and 261, and 256 in turn contains the generators 259 and 260.
  switch (id) {
    case 248:
      return twinkleLine(130, 50, 125);
    case 249:
      return twinkleLine(70, 30, 100);
    case 250:
      return glowParticle(3.5f, 2.2f);
    case 251:
      return glowParticle(2.0f, 1.7f);
    case 252:
      // The 0 and the six 1s repeat the defaults; they are written out because the name is the
      // last field.
      return assembly({{59, 85, 138, 0, 1, 1, 1, 1, 1, 1, "pannel"},
                       {63, 830, 568, 0, 1, 1, 1, 1, 1, 1, "btn_Down"},
                       {62, 816, 110, 0, 1, 1, 1, 1, 1, 1, "btn_Up"},
                       {60, 286, 23},
                       {61, 180, 444},
                       {61, 180, 255}});
    case 253:
      return animation({{66, 40}});
    case 254:
      // Three rounds of one long frame and four short ones, of 720, 1920 and 1360 ms, together
      // 4000 ms. The uneven pauses keep the movement from looking regular.
      return animation({{65, 600},
                        {68, 30},
                        {70, 30},
                        {69, 30},
                        {71, 30},
                        {65, 1800},
                        {68, 30},
                        {70, 30},
                        {69, 30},
                        {71, 30},
                        {65, 1200},
                        {68, 40},
                        {70, 40},
                        {69, 40},
                        {71, 40}});
    case 255: {
      // The twinkle has faded out after 600 ms (200 up, 400 down) of its 800 ms life.
      Emission e;
      e.width = 40;
      e.height = 70;
      e.burst = 2;
      e.interval = 415;
      e.randomInterval = 100;
      return generator(e, [] {
        return particle({72}, 800, true,
                        {leadingRotator(), alpha(0, 1, once(200, 0, 400, 0)),
                         scaleX(0, 1, once(200, 0, 400, 0)), scaleY(0, 1, once(200, 0, 400, 0))});
      });
    }
    case 256:
      return assembly({{259, -1, -2}, {260, -4, -3}});
    case 257: {
      Emission e;
      e.width = 40;
      e.height = 70;
      e.interval = 315;
      e.randomInterval = 1100;
      return generator(e, [] {
        return particle({72}, 800, true,
                        {leadingRotator(), rotator(0, 45, kConstant, 80), alpha(0, 1, once(200, 0, 400, 0)),
                         scaleX(0, 1, once(200, 0, 400, 0)), scaleY(0, 1, once(200, 0, 400, 0))});
      });
    }
    case 258:
      return assembly({{73, 0, 0, 0, 2, 2, 0.2f, 0.5f, 1, 0.8f}, {404, 146, -10}, {403, -104, 71}});
    case 259: {
      Emission e;
      e.interval = 250;
      e.window = 450;
      return generator(e, [] {
        return particle({73}, 600, true,
                        {leadingRotator(), alpha(0, 1, once(100, 0, 400, 0)),
                         scaleX(0.5f, 1.5f, once(300, 0, 0, 0)), scaleY(0.5f, 1.5f, once(300, 0, 0, 0))});
      });
    }
    case 260: {
      // Eight particles per batch in all directions. The speed timing has no rise and no hold, so
      // it begins at its upper value of about 300 and falls to 0 over 500 ms, which is the whole
      // life.
      Emission e;
      e.randomAngle = 360;
      e.width = 10;
      e.height = 10;
      e.burst = 8;
      e.spread = 360;
      e.randomStep = 360;
      e.interval = 100;
      e.randomInterval = 100;
      e.window = 399;
      return generator(e, [] {
        return particle(
            {72}, 500, true,
            {leadingRotator(), speed(0, 300, 60, once(0, 0, 500, 0), 50), rotator(0, 250, kConstant, 80),
             alpha(0, 1, once(50, 50, 50, 100)), scaleX(0, 1, once(100, 0, 500, 0)),
             scaleY(0, 1, once(100, 0, 500, 0)), red(0, 0.3f, loop(100, 0, 100, 0), 1),
             green(0, 0.3f, loop(100, 0, 100, 0), 1), blue(0, 0.3f, loop(100, 0, 100, 0), 1)});
      });
    }
    case 261:
      return assembly({{254, 0, 0}, {257, -20, -37}, {255, -23, -32}});
    case 262:
      return assembly({{256, 0, -5}, {261, 0, 0}});
    case 263:
      // a lit spiral slot: a star the size of the spacing of the slots, centred on its slot
      return assembly({{66, 0, 0, 0, 0.74f, 0.74f}, {264, -8, 3}});
    case 264: {
      // Equal start and end angles fix the direction of emission, here -90, which is up.
      Emission e;
      e.angleStart = -90;
      e.angleEnd = -90;
      e.width = 20;
      e.height = 45;
      e.interval = 70;
      e.window = 499;
      return generator(e, [] {
        return particle({72}, 400, true,
                        {leadingRotator(), speed(0, 80, 0), alpha(0, 1, once(100, 0, 200, 0)),
                         scaleX(0.3f, 1, once(100, 0, 200, 0)), scaleY(0.3f, 1, once(100, 0, 200, 0))});
      });
    }
    case 265: {
      Emission e;
      e.angleStart = 90;
      e.angleEnd = 90;
      e.width = 940;
      e.height = 150;
      e.spread = -20;
      e.interval = 50;
      return generator(e, [] {
        return particle(
            {100, 101, 102, 80, 79, 78}, 3900, false,
            {accelerator(90, 40), leadingRotator(), speed(0, 60, 0, kConstant, 80), swayX(11, 0, 1400),
             swayY(26, 0, 1100), rotator(0, 135, kConstant, 650), alpha(0, 1, once(100, 0, 200, 0)),
             scaleX(0.1f, 0.5f, loop(100, 0, 300, 0), 0.7f), scaleY(0.2f, -0.5f, loop(500, 0, 200, 0))});
      });
    }
    case 266:
      return assembly({{83, 0, 0}, {50, -71, -5}});
    case 267: {
      // The one emission that sets the local flag, so its particles follow the emitter. Alpha
      // takes 400 + 300 + 1000 = 1700 ms, exactly the life, while both scales are still changing
      // when the particle ends.
      Emission e;
      e.angleStart = 90;
      e.angleEnd = 90;
      e.width = 112;
      e.height = 95;
      e.local = true;
      e.interval = 250;
      return generator(e, [] {
        return particle({92, 93, 94, 95}, 1700, true,
                        {rotator(0, -10, once(1000, 0, 0, 0), 15), speed(0, -90, 0, once(100, 0, 0, 0), 20),
                         swayX(19, 20, 3301), swayY(14, 25, 2600), alpha(0, 0.6f, once(400, 300, 1000, 0)),
                         scaleX(1, 3.6f, once(2700, 0, 4500, 0)), scaleY(1, 0.6f, once(3200, 0, 0, 0)),
                         red(0, 0.5f, once(0, 0, 3000, 0)), green(0, 0.5f, once(0, 0, 700, 0)),
                         blue(0, 1, once(1100, 0, 0, 0))});
      });
    }
    case 268:
      return assembly({{91, 0, -3}, {267, -54, -57}});
    case 269:
      return assembly({{56, 327, 293}, {265, -514, -382}});
    case 271: {
      // A short burst: five particles per batch, thrown upwards at 350 and slowing towards 100
      // while the accelerator pulls them down.
      Emission e;
      e.angleStart = 295;
      e.angleEnd = 295;
      e.randomAngle = 20;
      e.width = 35;
      e.height = 60;
      e.burst = 5;
      e.spread = -35;
      e.interval = 40;
      e.window = 199;
      return generator(e, [] {
        return particle({100, 101, 102, 80, 79, 78}, 1800, false,
                        {accelerator(90, 300), leadingRotator(), speed(350, 100, 0, once(600, 0, 0, 0), 150),
                         rotator(0, 360, kConstant, 400), alpha(0, 1, once(50, 0, 500, 0)),
                         scaleX(0.3f, 0.8f, loop(150, 0, 150, 0), 0.3f)});
      });
    }
    case 334:
      return assembly({{148, -1, 2}, {335, 13, -15}});
    case 335: {
      Emission e;
      e.angleStart = -95;
      e.angleEnd = -95;
      e.burst = 2;
      e.interval = 15;
      e.window = 599;
      return generator(e, [] {
        return particle({203, 72}, 700, true,
                        {translator(-125, -25, 245, 45), accelerator(85, 150), leadingRotator(),
                         speed(0, 60, 0), alpha(0, 1, once(100, 0, 400, 0)), red(0, 0.4f), blue(0, 0.5f)});
      });
    }
    case 336:
      return assembly({{52, 0, -1},
                       {340, 0, 0},
                       {338, 0, 0},
                       {154, 0, -1},
                       {155, 0, -1},
                       {156, 0, -1},
                       {157, 0, -1},
                       {158, 0, -1},
                       {159, 0, -1},
                       {160, 0, -1},
                       {161, 0, -1},
                       {162, 0, -1},
                       {163, 0, -1}});
    case 337:
      return pulseGlow({165, 1500, 1600, once(700, 100, 800, 0), 0.8f, 0.7f, 1.1f, false});
    case 338:
      // An assembly of one part, used to shift the pulsing glow; 336 can then place it at 0, 0.
      // 340 does the same for 337.
      return assembly({{339, -13, -139}});
    case 339:
      return pulseGlow({166, 1500, 1700, once(900, 100, 600, 0), 0.8f, 0.7f, 1.0f, false});
    case 340:
      return assembly({{337, 157, -75}});
    case 341:
      return pulseGlow({182, 1600, 1700, once(1000, 100, 600, 0), 1.0f, 0.9f, 1.0f, true});
    case 342:
      return assembly({{91, 0, 0}, {341, 0, 0}, {50, 0, -89}});
    case 343:
      return assembly({{184, 0, 0}, {185, 0, 0}, {186, 0, 0}, {187, 0, 0}, {183, 0, 0}});
    case 344:
      return swaying(189);
    case 345:
      return swayingGlow(189);
    case 346:
      return risingTwinkles(500);
    case 347:
      return assembly({{344, 0, 0}, {345, 0, 0}, {346, 0, 0}});
    case 348:
      return swaying(190);
    case 349:
      return swayingGlow(190);
    case 350:
      return risingTwinkles(250);
    case 351:
      return assembly({{348, 0, 0}, {349, 0, 0}, {350, 0, 0}});
    case 352:
      // A cycle of 640 ms, used as the sprite of 353 and 367.
      return animation({{194, 70}, {193, 250}, {194, 70}, {195, 250}});
    case 353:
      // First link of a chain: 353 shows animation 352, 354 shows 353, and generator 355 emits
      // 354. Their lives and the interval of 355 are all 3000 ms, so a new one appears as the old
      // one ends; change them together.
      return particle({352}, 3000, false,
                      {leadingRotator(), speed(50, 50, 0), alpha(0.5f, 0.9f, loop(400, 100, 400, 100))});
    case 354:
      return particle({353}, 3000, false,
                      {leadingRotator(), alpha(0, 1, once(500, 0, 500, 0)), scaleX(0, 1, once(200, 0, 0, 0)),
                       scaleY(0, 1, once(200, 0, 0, 0))});
    case 355: {
      Emission e;
      e.interval = 3000;
      return generator(e, [] {
        return particle(
            {354}, 3000, false,
            {leadingRotator(), scaleX(0, 1, once(200, 0, 0, 0)), scaleY(0, 1, once(200, 0, 0, 0))});
      });
    }
    case 356: {
      // With a life of 2000 ms and an interval of 500, four pictures overlap. Each starts at
      // offset 130 and moves back 180 pixels, to -50.
      Emission e;
      e.interval = 500;
      return generator(e, [] {
        return particle(
            {192}, 2000, false,
            {leadingRotator(), speed(-90, -90, 130), alpha(0, 0.8f, once(500, 0, 500, 0)),
             scaleX(0.8f, 1.2f, loop(500, 200, 500, 200)), scaleY(0.8f, 0.7f, loop(500, 200, 500, 200))});
      });
    }
    case 357:
      return assembly({{356, 49, 40}, {355, 0, -10}});
    case 358:
      return particle({201}, kEndless, false, {leadingRotator(), rotator(-55, 55, loop(250, 250, 250, 250))});
    case 359:
      // Rotation and alpha use the timing of 358, so this additive copy turns with the plain
      // picture when 360 stacks the two.
      return particle({202}, kEndless, true,
                      {leadingRotator(), rotator(-55, 55, loop(250, 250, 250, 250)),
                       alpha(0, 1, loop(250, 250, 250, 250))});
    case 360:
      return assembly({{358, 0, 0}, {359, -1, -2}});
    case 361: {
      // Emits for 250 ms and pauses for 250; the 500 ms cycle equals the bobbing period of 362,
      // with which 363 combines it.
      Emission e;
      e.angleStart = 10;
      e.angleEnd = 10;
      e.interval = 15;
      e.window = 250;
      e.pause = 250;
      return fallingTwinkles({699, 350, loop(400, 200, 200, 200), 0.5f, 0.6f, -50, 0, 100, 45}, e);
    }
    case 362:
      return particle({360}, kEndless, false, {leadingRotator(), swayY(12, 0, 500)});
    case 363:
      return assembly({{362, 0, -3}, {361, 0, 6}});
    case 364:
      return assembly({{200, 0, 0}, {358, -15, 0}});
    case 365:
      return assembly({{200, 0, 0}, {363, -16, -1}, {366, -18, 145}});
    case 366: {
      // The start delay of 500 is one full window and pause, so these twinkles begin one cycle
      // after those of 361 when 365 shows both.
      Emission e;
      e.angleStart = 10;
      e.angleEnd = 10;
      e.delay = 500;
      e.interval = 20;
      e.window = 250;
      e.pause = 250;
      return fallingTwinkles({399, 100, loop(400, 300, 300, 300), 0.6f, 0.7f, -70, -30, 140, 30}, e);
    }
    case 367:
      // With no rise and no fall the vertical scale jumps between 1.1 and 1 every 500 ms, in the
      // same 1000 ms cycle as the sway.
      return particle({352}, kEndless, false,
                      {leadingRotator(), swayY(3, 0, 1000), scaleY(1.1f, 1, loop(0, 500, 0, 500))});
    case 386:
      return breathing(205, 300, 0.45f, 0.5f);
    case 387:
      // Limits and period repeat those of 386, so the glow grows and shrinks exactly with the
      // picture below it.
      return breathingGlow(205, 0.8f, loop(300, 0, 300, 0), 0.45f, 0.5f, 300);
    case 388:
      return assembly({{386, 0, 42}, {387, 0, 42}});
    case 395:
      return particle({388}, kEndless, false, {leadingRotator(), swayY(1, 0, 300)});
    case 396:
      return wobbling(215);
    case 397:
      // The rotation must match wobbling(), since 398 lays this tinted copy over 396.
      return particle({215}, kEndless, true,
                      {leadingRotator(), rotator(-45, 45, loop(150, 200, 150, 200)),
                       alpha(0, 0.4f, loop(600, 200, 600, 200)), green(0, 1)});
    case 398:
      return assembly({{396, 0, 0}, {397, 0, 0}});
    case 399:
      return assembly(
          {{214, 0, 0, 0, 1.32f, 1.32f}, {250, 1, -16}, {248, -1, -13}, {213, 0, 0}, {398, 6, 148}});
    case 400:
      // Same as 399 except for the last part: the still picture 216 in place of the wobbling 398.
      // 401 and 402 differ in the same way.
      return assembly(
          {{214, 0, 0, 0, 1.32f, 1.32f}, {250, 1, -16}, {248, -1, -13}, {213, 0, 0}, {216, 0, 156}});
    case 401:
      return assembly({{221, 0, 0}, {251, 1, -16}, {249, 0, 0}, {220, 10, -45}, {398, 6, 148}});
    case 402:
      return assembly({{221, 0, 0}, {251, 1, -16}, {249, 0, 0}, {220, 10, -45}, {216, 0, 156}});
    case 403:
      return floating(217, 4, 1500, 4, 800);
    case 404:
      return floating(99, 3, 1000, 3, 500);
    case 405:
      return particle(
          {241}, kEndless, false,
          {leadingRotator(), rotator(-8, 8, loop(800, 0, 800, 0)), scaleX(0.9f, 1, loop(900, 0, 1500, 0)),
           scaleY(1, 0.8f, loop(500, 0, 200, 0)), red(1, 1)});
    case 406:
      // The first rotator and the alpha share one timing: while the picture is hidden it turns at
      // -55 degrees per second, while it is visible this rotator stands still. Each flash
      // therefore appears 13.75 degrees further round, apart from the slow sway of the second
      // rotator.
      return particle(
          {240}, kEndless, true,
          {leadingRotator(), rotator(-55, 0, loop(0, 250, 0, 250)), alpha(0, 1, loop(0, 250, 0, 250)),
           rotator(-8, 8, loop(800, 0, 800, 0)), green(0.5f, 0.5f), blue(0, 0)});
    case 407:
      return assembly({{249, 0, 0, 0, 1, 0.7f}, {406, 0, 0, 0, 1.2f, 1.2f}, {405, 0, 0, 0, 1.2f, 1.2f}});
    case 408:
      return particle({241}, kEndless, false, {leadingRotator(), alpha(0.5f, 0.5f), red(0.4f, 0.4f)});
    case 409:
      return assembly({{408, 0, 0, 0, 1.2f, 1.2f}});
    case 410: {
      // The interval of 1600 exceeds the life of 1500, so one glow is shown at a time.
      Emission e;
      e.interval = 1600;
      return generator(e, [] {
        return particle({245}, 1500, true, {leadingRotator(), alpha(0, 1, once(800, 100, 800, 0))});
      });
    }
    case 411:
      return floating(243, 3, 1000, 3, 500);
    case 412:
      return assembly({{410, 0, 7}, {244, 0, 0}, {411, 0, -64}});
    case 413:
      // The first limit is the larger one, so this picture begins by shrinking.
      return breathing(246, 800, 0.95f, 0.9f);
    case 414:
      return assembly({{246, 0, 0, 0, 0.8f, 0.8f}, {413, 0, 0}});
    default:
      return nullptr;
  }
}

}  // namespace

// Returns a newly allocated object on each call, or null; nothing is cached here, and parts are
// not built along with the whole.
Vesk::Drawable* build(int id) {
  if (id < kFirstId || id > kLastId) return nullptr;
  // 271 lies between the level buttons but is an effect, hence the split condition.
  if (id == 270 || (id >= 272 && id <= 333)) return levelButton(id);
  // Hero glow pairs: for picture p = 206 + k, a breathing still (368 + 3k), its additive
  // copy (369 + 3k) and the pair (370 + 3k); 389 + k wobbles the pair.
  if (id >= 368 && id <= 385) {
    // Three ids share one picture. Example: 373 gives k = 1, picture 207 and remainder 2, so it is
    // the pair made of 371 and 372.
    const int k = (id - 368) / 3;
    const int picture = 206 + k;
    switch ((id - 368) % 3) {
      case 0:
        // The glow keeps its default period of 1000, so for k = 1 still and glow breathe in step,
        // while for the others (cycles of 1600 and 2000 ms) they drift apart and meet again every
        // 8000 ms.
        return breathing(picture, k == 1 ? 1000 : 800);
      case 1:
        return breathingGlow(picture, 0.4f, loop(1000, 0, 1000, 0));
      default:
        return assembly({{id - 2, 0, 0}, {id - 1, 0, 0}});
    }
  }
  // The sprite is a whole pair, so still and glow wobble as one: 389 takes 370 and 394 takes 385.
  if (id >= 389 && id <= 394) return wobbling(370 + 3 * (id - 389));
  return buildEffect(id);
}

}  // namespace GAMEHandBuiltDrawables

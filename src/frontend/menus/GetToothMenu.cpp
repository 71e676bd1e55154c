/*
 * Runs a short timed scene for one newly earned tooth, driven by a state number that execute moves
 * on by at most one state per call. On entry, start counts the teeth already held, and that one
 * number, m_teeth, decides which icons show, which line of text appears, and whether Next is there
 * at once. The scene then follows the character's animations: a count of 4 or 9 takes the long
 * path through every state, while other counts go from Get straight to Done. Icons and counter are
 * kept outside the child list, so loading, starting, fading and painting them is done by hand
 * here.
 */
#include "frontend/menus/GetToothMenu.h"

#include <algorithm>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimatedComponent.h"
#include "framework/device/DeviceMgr.h"
#include "framework/graphics/Graphic.h"
#include "framework/graphics/Texture.h"
#include "framework/graphics/TextureFactory.h"
#include "framework/input/PadButton.h"
#include "framework/ui/Button.h"
#include "framework/ui/DrawableLabel.h"
#include "framework/ui/FixedFX.h"
#include "framework/ui/TextLabel.h"
#include "frontend/menus/ButtonWithSound.h"
#include "frontend/menus/MenuSupport.h"
#include "platform/Log.h"
#include "services/PlayerData.h"

namespace {

constexpr int64_t kTakeMs = 1001;
constexpr int64_t kCelebrateMs = 1000;
// Counted in execute calls since the "Get" animation began, not in milliseconds.
constexpr int kCounterFrame = 107;
constexpr const char* kBackgroundPath = "gfx/menus/Death_BG.png";
constexpr const char* kGradientPath = "gfx/menus/Death_BG_gradient.png";

/// The picture of the path, loaded, with its wrap modes; null without a graphic or a picture.
Vesk::Texture* loadTexture(const char* path, uint8_t wrapS, uint8_t wrapT) {
  if (Vesk::Graphic::getCurrentGraphic() == nullptr) return nullptr;
  Vesk::Texture* texture = Vesk::getTextureByPath(path);
  if (texture == nullptr) return nullptr;
  // The parameters are read, changed and written back whole, so the texture's other settings stay
  // as they were.
  Vesk::TextureParameters parameters = texture->getParameters();
  parameters.wrapS = wrapS;
  parameters.wrapT = wrapT;
  texture->setParameters(parameters);
  return texture;
}

/// A textured rectangle: destination (x, y, w, h; a negative width mirrors), source texels (sx, sy, sw, sh).
void drawPicture(Vesk::Graphic* graphic, Vesk::Texture* texture, float x, float y, float w, float h, float sx,
                 float sy, float sw, float sh) {
  if (w < 0.0f) {
    // mirrored: the right edge of the source lands on the left of the destination
    graphic->drawQuad(texture, x + w, y, -w, h, sx + sw, sy, sx, sy + sh);
    return;
  }
  graphic->drawQuad(texture, x, y, w, h, sx, sy, sx + sw, sy + sh);
}

}  // namespace

// World w covers levels w*10 to w*10+9, so world 2 is levels 20 to 29. The last one is the boss
// level and counts by a best time above zero; the other nine need a best of 100 Vells or more.
// Skipping the current level keeps the tooth being celebrated out of the count even if its result
// is already stored, and a world out of range gives 0.
int GetToothMenu::countWorldTeeth(int world) const {
  if (world < 0 || world >= PlayerData::kWorldCount) return 0;
  int teeth = 0;
  for (int level = world * 10; level <= world * 10 + 9; ++level) {
    if (level == m_progress.getCurrentLevelIdx()) continue;
    const LevelProgress& entry = m_progress.levelProgress(level);
    if (level % 10 == 9 ? entry.m_iBestTime > 0 : entry.m_iBestVells >= 100) ++teeth;
  }
  return teeth;
}

// Builds every element once and places them; visibility, texts and alphas are left to start, which
// sets them anew on each entry. Without a device manager the fallback height of 768 puts Next at y
// = 660.
GetToothMenu::GetToothMenu(Vesk::ButtonListener* owner, PlayerData& progress, EngineHost* engine)
    : m_progress(progress) {
  float x = 765.0f;
  float h = 768.0f;
  if (const Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton()) {
    h = static_cast<float>(device->getLogicalHeight());
    m_tallScreen = device->getPixelHeight() == 2436;
    if (m_tallScreen && device->getLogicalHeight() > 0) {
      x *= static_cast<float>(device->getLogicalWidth() / device->getLogicalHeight()) / 1.77f;
    }
  }
  m_bossIcon = std::make_unique<Vesk::DrawableLabel>(104);
  m_bossIcon->setPosition2D(x, 505.0f);
  m_lockIcon = std::make_unique<Vesk::DrawableLabel>(91);
  m_lockIcon->setPosition2D(x, 505.0f);
  m_smallIcon = std::make_unique<Vesk::DrawableLabel>(65);
  // the count stands left of the lock's middle and the small face right of it, clear of its last digit
  m_smallIcon->setPosition2D(x + 52.0f, 500.0f);
  m_smallIcon->setScale(0.3f);
  m_inviteIcon = std::make_unique<Vesk::DrawableLabel>(267);
  m_inviteIcon->setPosition2D(x - 54.0f, 480.0f);
  m_counter = std::make_unique<Vesk::TextLabel>(-1, 1, nullptr);
  m_counter->setPosition2D(x - 16.0f, 500.0f);
  // the lock icon, the boss icon and the counter fade through effects of their own
  m_lockFade = std::make_unique<Vesk::FixedFX>();
  m_lockFade->setTarget(m_lockIcon.get());
  m_bossFade = std::make_unique<Vesk::FixedFX>();
  m_bossFade->setTarget(m_bossIcon.get());
  m_counterFade = std::make_unique<Vesk::FixedFX>();
  m_counterFade->setTarget(m_counter.get());
  m_text = std::make_unique<Vesk::TextLabel>(-1, 1, nullptr);
  m_text->setPosition2D(512.0f, 100.0f);
  m_next = std::make_unique<ButtonWithSound>(owner, 141, 1, nullptr, true);
  m_next->setSound(ButtonWithSound::kClickSound);
  m_next->setPosition2D(895.0f, h - 108.0f);
  m_next->setControllerHint(Vesk::PadButton::kA, 60.0f, 20.0f);
  m_character = std::make_unique<TQGameElement>(engine, kCharacterPath);
  m_character->setPosition(512.0f, 556.0f);
  m_character->setScale(1.0f);
  m_character->setTimeFactor(1.3f);
  m_character->setFollowRotation(true);
  m_character->setFollowScale(true);
  // Only these three are children and go through the Menu base class. An element added outside
  // this list must be handled in load, release, start and paint by hand.
  addChild(m_next.get());
  addChild(m_character.get());
  addChild(m_text.get());
  m_toothInputs.fill(-1);
}

GetToothMenu::~GetToothMenu() {
  // Called here because the base destructor can no longer reach this class's override, and while
  // the elements that release touches still exist.
  if (isLoaded()) release();
}

const std::u32string* GetToothMenu::getCounterText() const { return MenuSupport::shownText(*m_counter); }

const std::u32string* GetToothMenu::getToothText() const { return MenuSupport::shownText(*m_text); }

bool GetToothMenu::isNextShown() const { return m_next->isVisible() && m_next->isClickable(); }

void GetToothMenu::setCounter(int teeth) {
  const std::u32string text = MenuSupport::widen(std::to_string(teeth) + "/5");
  m_counter->setText(text.c_str());
}

void GetToothMenu::showNext() {
  m_next->setVisible(true);
  m_next->setClickable(true);
}

void GetToothMenu::playCharacter(const char* animation) { m_character->playAnimation(animation); }

// Gates the steps of execute that wait for an animation. It answers true when there is no actor,
// no menu world or no light animation component, so the scene still runs through to Next instead
// of waiting for an animation that cannot end.
bool GetToothMenu::characterFinished() const {
  const ORV::Actor* actor = m_character->getActor();
  if (actor == nullptr || m_character->getMenuWorld() == nullptr) return true;
  const auto* anim = dynamic_cast<const ORV::AnimLightComponent*>(actor->getAnimLightComponent());
  return anim == nullptr || anim->isAnimFinished();
}

void GetToothMenu::setToothInput(int i, int value) {
  if (i < 0 || i >= 10) return;
  // Recorded before the actor is looked up, so getToothInput reports the value even when no
  // character is there to receive it.
  m_toothInputs[i] = value;
  ORV::Actor* actor = m_character->getActor();
  if (actor == nullptr || m_character->getMenuWorld() == nullptr) return;
  auto* anim = dynamic_cast<ORV::AnimatedComponent*>(actor->getAnimLightComponent());
  if (anim == nullptr) return;
  // The names run backwards: place 0 is "toothState10" and place 9 is "toothState1". An input the
  // character lacks gives a negative index and is left out.
  const int32_t index = anim->findInputIndex(ORV::NameId::fromCString(kToothInputs[i]));
  if (index >= 0) anim->getInputs()[index].setU32(static_cast<uint32_t>(value));
}

std::array<Vesk::GameElement*, 5> GetToothMenu::ownElements() const {
  return {m_bossIcon.get(), m_lockIcon.get(), m_smallIcon.get(), m_inviteIcon.get(), m_counter.get()};
}

void GetToothMenu::load() {
  using Parameters = Vesk::TextureParameters;
  // The clamp matters because paint samples 64 texels outside this picture, where the edge texels
  // are then repeated. Each texture is fetched only while its pointer is null, so a repeated load
  // keeps the one already held.
  if (m_background == nullptr)
    m_background = loadTexture(kBackgroundPath, Parameters::kWrapClampToEdge, Parameters::kWrapClampToEdge);
  if (m_gradient == nullptr)
    m_gradient = loadTexture(kGradientPath, Parameters::kWrapClampToEdge, Parameters::kWrapRepeat);
  for (Vesk::GameElement* element : ownElements()) element->load();
  Menu::load();
}

void GetToothMenu::release() {
  // The pointers are cleared after the release so that paint skips the pictures and a later load
  // fetches them again.
  for (Vesk::Texture** texture : {&m_background, &m_gradient}) {
    if (*texture != nullptr) Vesk::Resource::releaseUnuse(*texture);
    *texture = nullptr;
  }
  for (Vesk::GameElement* element : ownElements()) element->release();
  Menu::release();
}

void GetToothMenu::start() {
  Menu::start();
  m_state = kStateWait;
  if (ORV::Actor* actor = m_character->getActor(); actor != nullptr && m_character->getMenuWorld() != nullptr)
    actor->setFlipped(true);
  const int level = m_progress.getCurrentLevelIdx();
  // The world comes from the level just played: level 23 gives world 2. Only a level outside the
  // table falls back on the current world.
  m_teeth = countWorldTeeth(level >= 0 && level < PlayerData::kLevelCount ? level / 10
                                                                          : m_progress.getCurrentWorld());
  Platform::logLine("GAME", "the tooth screen shows the tooth of level %d after %d of its world", level,
                    m_teeth);
  m_toothInputs.fill(-1);
  // Places below the count are filled and the rest emptied: with 3 teeth, places 0 to 2 get 2 and
  // places 3 to 9 get 0. Place 3 is then the one execute fills.
  for (int i = 0; i < 10; ++i) setToothInput(i, i < m_teeth ? 2 : 0);
  playCharacter("Idle");
  setCounter(m_teeth);
  // Counts 0 to 4 show the lock with its counter, and 9 shows the boss icon. From 5 to 8 neither
  // group appears.
  const bool counting = m_teeth <= 4;
  const bool bossComing = m_teeth >= 9;
  for (Vesk::GameElement* element :
       {static_cast<Vesk::GameElement*>(m_lockIcon.get()), static_cast<Vesk::GameElement*>(m_smallIcon.get()),
        static_cast<Vesk::GameElement*>(m_inviteIcon.get()),
        static_cast<Vesk::GameElement*>(m_counter.get())}) {
    element->setVisible(counting);
    if (counting) element->start();
  }
  m_lockFade->setVisible(counting);
  m_counterFade->setVisible(counting);
  m_bossIcon->setVisible(bossComing);
  if (bossComing) m_bossIcon->start();
  m_bossFade->setVisible(bossComing);
  // the first tooth of a world and the long celebrations show Next only once the tooth is in place
  const bool nextAtOnce = m_teeth != 0 && m_teeth != 4 && m_teeth < 9;
  m_next->setVisible(nextAtOnce);
  m_next->setClickable(nextAtOnce);
  // The text number is that of the tooth arriving: none held gives key 1, nine held gives key 10.
  // The cap keeps the key from going past 10.
  const std::string key = "STR_UNLOCKED_TOOTH_" + std::to_string(std::min(m_teeth, 9) + 1);
  const std::u32string text = MenuSupport::text(key.c_str(), 500);
  m_text->setText(text.c_str());
  // Fields and fades are both reset, since execute leaves them at their final values after a long
  // celebration and the menu can be entered again.
  m_bossAlpha = 0.0f;
  m_lockAlpha = 0.5f;
  m_lockFade->setAlpha(0.5f);
  m_bossFade->setAlpha(0.0f);
  m_counterFade->setAlpha(1.0f);
  m_smallIcon->setAlpha(1.0f);
  m_elapsed = 0;
}

void GetToothMenu::stop() {
  for (Vesk::DrawableLabel* icon :
       {m_bossIcon.get(), m_lockIcon.get(), m_smallIcon.get(), m_inviteIcon.get()}) {
    icon->stop();
  }
  m_lockFade->setVisible(false);
  m_bossFade->setVisible(false);
  Menu::stop();
}

// Advances the scene, then the fades, then the counters. The elapsed time is tested before this
// step is added: with steps of 100 ms the wait ends on the twelfth call, which sees 1100.
int32_t GetToothMenu::execute(int64_t stepMs) {
  if (!isActive()) return -1;
  const bool longCelebration = m_teeth == 4 || m_teeth == 9;
  // the level just played is never counted: the count of now is the count at entry
  const int tooth = m_teeth;
  switch (m_state) {
    case kStateWait:
      if (m_elapsed >= kTakeMs) {
        m_state = kStateGet;
        playCharacter("Get");
        m_frame = 0;
        setToothInput(tooth, 1);
      }
      break;
    case kStateGet:
      if (characterFinished()) {
        // The tooth's place is its index, equal to the number held before it: with 4 held, place 4
        // is filled and the counter reads "5/5".
        setToothInput(tooth, 2);
        // a shorter take (or none, without the engine) still moves the count on
        setCounter(m_teeth + 1);
        if (longCelebration) {
          m_state = kStateEnjoy;
          playCharacter("Enjoy");
        } else {
          m_state = kStateDone;
          playCharacter("Happy");
          // With 1 to 3 or 5 to 8 teeth Next has been visible since entry, so only the first tooth
          // needs it shown here.
          if (m_teeth == 0) showNext();
        }
      }
      break;
    case kStateEnjoy:
      if (characterFinished()) {
        m_state = kStateInvite;
        playCharacter("Invite");
      }
      break;
    case kStateInvite:
      if (characterFinished()) {
        m_state = kStateCelebrate;
        // Restarted so that the delay before Next runs from the end of "Invite", not from entry.
        m_elapsed = 0;
        playCharacter("Invite_Idle");
        m_inviteIcon->setVisible(false);
      }
      break;
    case kStateCelebrate:
      if (m_elapsed >= kCelebrateMs) {
        m_state = kStateDone;
        showNext();
      }
      break;
    default:
      break;
  }
  // The comparison relies on the numeric order of the states: Done lies above Celebrate, so the
  // fade can finish after Next appears. The second test is needed because short scenes also end in
  // Done.
  if (m_state >= kStateCelebrate && longCelebration) {
    const float step = static_cast<float>(stepMs) / 1000.0f;
    m_lockAlpha = std::min(1.0f, m_lockAlpha + step);
    m_bossAlpha = std::min(1.0f, m_bossAlpha + step);
    m_lockFade->setAlpha(m_lockAlpha);
    m_bossFade->setAlpha(m_bossAlpha);
    // the small icon and the counter are gone once the lock is at full
    const float rest = std::max(0.0f, 1.0f - 2.0f * (m_lockAlpha - 0.5f));
    m_smallIcon->setAlpha(rest);
    m_counterFade->setAlpha(rest);
  }
  m_inviteIcon->execute(stepMs);
  // Uses the same text as the end of "Get", so whichever comes second changes nothing.
  if (m_state == kStateGet && m_frame == kCounterFrame) setCounter(m_teeth + 1);
  ++m_frame;
  m_elapsed += stepMs;
  return Menu::execute(stepMs);
}

void GetToothMenu::paint(Vesk::Graphic* graphic) {
  if (graphic == nullptr || !isVisible()) return;
  graphic->pushState();
  graphic->translate(getOffsetX(), getOffsetY(), 0.0f);
  // Drawn before the background, which covers the few units where the gradient reaches past x = 0.
  if (m_gradient != nullptr) {
    const auto tw = static_cast<float>(m_gradient->getWidth());
    const auto th = static_cast<float>(m_gradient->getHeight());
    if (m_tallScreen) {
      drawPicture(graphic, m_gradient, -1024.0f, 0.0f, 1030.0f, 768.0f, 0.0f, 0.0f, tw, th);
    } else {
      drawPicture(graphic, m_gradient, -406.0f, 0.0f, 409.0f, 768.0f, 0.0f, 0.0f, tw, th);
    }
  }
  if (m_background != nullptr) {
    const auto bw = static_cast<float>(m_background->getWidth());
    const auto bh = static_cast<float>(m_background->getHeight());
    if (m_tallScreen) {
      drawPicture(graphic, m_background, -128.0f, -192.0f, 640.0f, 1152.0f, 0.0f, -64.0f, bw, bh + 64.0f);
      drawPicture(graphic, m_background, 1280.0f, -192.0f, -768.0f, 1152.0f, -64.0f, -64.0f, bw, bh + 64.0f);
    } else {
      // The two halves meet at x = 512. The right one is given its right edge and a negative
      // width: 1152 with -640 covers 512 to 1152, sampled from bw - 64 down to -64.
      drawPicture(graphic, m_background, 0.0f, -192.0f, 512.0f, 1152.0f, 0.0f, -64.0f, bw, bh + 64.0f);
      drawPicture(graphic, m_background, 1152.0f, -192.0f, -640.0f, 1152.0f, -64.0f, -64.0f, bw, bh + 64.0f);
    }
  }
  graphic->popState();
  Menu::paint(graphic);
  // the fades paint their icons and the counter, each at its own alpha
  const auto shown = [](const Vesk::FixedFX& fade) {
    // Both flags count: the fade has its own visibility besides that of the icon it paints. The
    // targets are set in the constructor, so they are not null here.
    return fade.isVisible() && fade.getTarget()->isVisible();
  };
  if (shown(*m_bossFade)) m_bossFade->paint(graphic);
  if (shown(*m_lockFade)) m_lockFade->paint(graphic);
  if (m_inviteIcon->isVisible()) m_inviteIcon->paint(graphic);
  if (shown(*m_counterFade)) m_counterFade->paint(graphic);
  if (m_smallIcon->isVisible()) m_smallIcon->paint(graphic);
}

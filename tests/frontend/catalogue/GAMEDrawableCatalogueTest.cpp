// The front-end drawable catalogue: every id builds its drawable, sub-images keep
// their rectangles, anchors and scales, composites build the ids they show first.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/graphics/Graphic.h"
#include "framework/graphics/GraphicFactory.h"
#include "framework/graphics/Texture.h"
#include "framework/graphics/factory/IPGraphicFactory.h"
#include "framework/views/Fader.h"
#include "framework/views/Generator.h"
#include "framework/views/ImagesAnimation.h"
#include "framework/views/ImagesAssembly.h"
#include "framework/views/Particle.h"
#include "framework/views/SubImage.h"
#include "framework/views/Translator.h"
#include "frontend/catalogue/GAMEDrawableRepository.h"
#include "frontend/catalogue/GAMEFileRepository.h"
#include "frontend/catalogue/GAMETextureRepository.h"

namespace {

// The three game repositories over a renderer that makes textures without loading them.
class GAMEDrawableCatalogueTest : public ::testing::Test {
 protected:
  // The order matters: the graphic becomes current before a repository can need a texture, and the
  // file table exists before the textures that take their paths from it. The drawables come last
  // because sub-images hold textures. The graphic that was current before is remembered so that
  // TearDown can put it back.
  void SetUp() override {
    m_graphic.reset(m_factory.createGraphic(Vesk::GraphicFactory::kPlainGraphic));
    m_previous = Vesk::Graphic::getCurrentGraphic();
    Vesk::Graphic::setCurrentGraphic(m_graphic.get());
    m_files = std::make_unique<Vesk::GAMEFileRepository>();
    m_textures = std::make_unique<GAMETextureRepository>();
    m_drawables = std::make_unique<GAMEDrawableRepository>();
  }
  // Takes things down in the reverse of SetUp, so drawables go before the textures they point to,
  // while the test's graphic is still current. The graphic itself is destroyed later with the
  // fixture, when it is no longer the current one.
  void TearDown() override {
    m_drawables.reset();
    m_textures.reset();
    m_files.reset();
    Vesk::Graphic::setCurrentGraphic(m_previous);
  }

  // Looks into the slot without building the drawable, so a test can ask whether an id has been
  // built yet or has been released. Calling useDrawable here would fill the slot and spoil the
  // answer.
  bool exists(int id) const { return m_drawables->getEntry(id).resource != nullptr; }

  // Declared before m_graphic, so the factory outlives the graphic it made.
  Vesk::IPGraphicFactory m_factory;
  std::unique_ptr<Vesk::Graphic> m_graphic;
  // Not owned: just the pointer to restore at the end.
  Vesk::Graphic* m_previous = nullptr;
  std::unique_ptr<Vesk::GAMEFileRepository> m_files;
  std::unique_ptr<GAMETextureRepository> m_textures;
  std::unique_ptr<GAMEDrawableRepository> m_drawables;
};

}  // namespace

TEST_F(GAMEDrawableCatalogueTest, everyIdBuildsADrawableOfItsKind) {
  // The bound is inclusive, giving 415 ids. Nothing is released inside the loop, so a composite
  // can meet parts that an earlier id already built; the generator test below covers building them
  // from nothing.
  for (int id = 0; id <= 414; ++id) {
    SCOPED_TRACE(id);
    Vesk::Drawable* drawable = m_drawables->useDrawable(id);
    ASSERT_NE(drawable, nullptr);
    // Ids 0 to 247 are single sub-images, which need a texture and a rectangle that is not empty.
    // From 248 on the kinds are mixed, and the table below samples them.
    if (id < 248) {
      auto* image = dynamic_cast<Vesk::SubImage*>(drawable);
      ASSERT_NE(image, nullptr);
      EXPECT_NE(image->getTexture(), nullptr);
      EXPECT_GT(image->getWidth(), 0);
      EXPECT_GT(image->getHeight(), 0);
    }
  }
  struct Case {
    int id;
    const char* kind;
  };
  // The samples include the first id after the sub-images, 248, and the last one, 414. Ids 270 and
  // 271 are neighbours of different kinds, so a table shifted by one row shows up here.
  const Case kinds[] = {{248, "generator"}, {250, "particle"}, {252, "assembly"},
                        {254, "animation"}, {270, "assembly"}, {271, "generator"},
                        {333, "assembly"},  {389, "particle"}, {414, "assembly"}};
  for (const Case& c : kinds) {
    SCOPED_TRACE(c.id);
    Vesk::Resource* r = m_drawables->getEntry(c.id).resource;
    // The first cast that succeeds names the kind. A null resource fails all four casts and gives
    // "other", so the comparison reports it without a crash.
    const std::string kind = dynamic_cast<Vesk::Generator*>(r)         ? "generator"
                             : dynamic_cast<Vesk::Particle*>(r)        ? "particle"
                             : dynamic_cast<Vesk::ImagesAssembly*>(r)  ? "assembly"
                             : dynamic_cast<Vesk::ImagesAnimation*>(r) ? "animation"
                                                                       : "other";
    EXPECT_EQ(kind, c.kind);
  }
  // Asked directly, the catalogue has nothing past its last id; lookups below 0 give none.
  EXPECT_EQ(m_drawables->createResource(415, Vesk::ResourceArgs{}), nullptr);
  EXPECT_EQ(Vesk::getDrawableByIndex(-1), nullptr);
}

TEST_F(GAMEDrawableCatalogueTest, subImagesKeepTheirAnchorsAndScales) {
  // Row 64, the results' unlit spiral slot (23 x 23), is anchored at its centre: it stands on its slot.
  auto* image64 = dynamic_cast<Vesk::SubImage*>(m_drawables->useDrawable(64));
  ASSERT_NE(image64, nullptr);
  // Half of 23 is 11.5, yet the corner is expected at -11: the anchor sits on a whole pixel, not
  // on the exact middle.
  EXPECT_EQ(image64->getBoundingAARect().x0, -11.0f);
  EXPECT_EQ(image64->getBoundingAARect().y0, -11.0f);
  // Row 75 is stretched horizontally only: 241.5 x 60 on screen.
  auto* image75 = dynamic_cast<Vesk::SubImage*>(m_drawables->useDrawable(75));
  ASSERT_NE(image75, nullptr);
  // getWidth gives the size before scaling, so the size on screen is the product with the scale.
  // The comparison has no tolerance: a scale stored with a slightly different value fails.
  EXPECT_EQ(image75->getWidth() * image75->getScaleX(), 241.5f);
  EXPECT_EQ(image75->getHeight() * image75->getScaleY(), 60.0f);
  // The splash is texture 37 whole, anchored at its corner, at scale 1.
  auto* splash = dynamic_cast<Vesk::SubImage*>(m_drawables->useDrawable(39));
  ASSERT_NE(splash, nullptr);
  // Compares identity, not content. The test never asks for texture 37 itself, so building the
  // splash must have filled that slot, and the sub-image must hold that same object.
  EXPECT_EQ(static_cast<Vesk::Resource*>(splash->getTexture()), m_textures->getEntry(37).resource);
  EXPECT_EQ(splash->getWidth(), 1024);
  EXPECT_EQ(splash->getBoundingAARect().x0, 0.0f);
  EXPECT_EQ(splash->getScaleX(), 1.0f);
  EXPECT_EQ(splash->getScaleY(), 1.0f);
}

// The catalogue keeps one drawable per id, not per rectangle. Merging equal rows would let the
// release of one id take away a drawable that another id still uses.
TEST_F(GAMEDrawableCatalogueTest, rowsSharingARectangleAreSeparateDrawables) {
  Vesk::Drawable* a = m_drawables->useDrawable(209);
  Vesk::Drawable* b = m_drawables->useDrawable(210);
  Vesk::Drawable* c = m_drawables->useDrawable(211);
  ASSERT_TRUE(a && b && c);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  // One use was taken, so one release empties slot 210. The pointer b is not touched after this; a
  // and c still hold their own uses and must be the same objects as before.
  m_drawables->unuseDrawable(210);
  EXPECT_FALSE(exists(210));
  EXPECT_EQ(m_drawables->getEntry(209).resource, a);
  EXPECT_EQ(m_drawables->getEntry(211).resource, c);
}

TEST_F(GAMEDrawableCatalogueTest, aGeneratorBuildsItsSpritesFirstAndOwnsItsParticle) {
  // Both sprites must be absent beforehand, otherwise finding them later would not prove that
  // building 248 made them. The fresh repositories from SetUp make this hold whatever other tests
  // ran.
  ASSERT_FALSE(exists(203));
  ASSERT_FALSE(exists(72));
  auto* generator = dynamic_cast<Vesk::Generator*>(m_drawables->useDrawable(248));
  ASSERT_NE(generator, nullptr);
  EXPECT_TRUE(exists(203));
  EXPECT_TRUE(exists(72));
  Vesk::Particle* particle = generator->getParticle();
  ASSERT_NE(particle, nullptr);
  // The link runs both ways: the generator gives its particle, and the particle points back to
  // that generator.
  EXPECT_EQ(particle->getGenerator(), generator);
  ASSERT_EQ(particle->getSpriteCount(), 2);
  // Sprite order is part of the data: 203 first, then 72. Both are the catalogue's own objects,
  // not copies.
  EXPECT_EQ(particle->getSprite(0).getDrawable(), m_drawables->getEntry(203).resource);
  EXPECT_EQ(particle->getSprite(1).getDrawable(), m_drawables->getEntry(72).resource);
  EXPECT_TRUE(particle->isAdditive());
  EXPECT_EQ(particle->getDuration(), 599);
  EXPECT_EQ(generator->getInterval(), 20);
  EXPECT_EQ(generator->getBatchRandomAngle(), 360.0f);
  EXPECT_EQ(generator->getEmissionDuration(), -1);
  // The translator acts before the leading rotator that takes the emission angle.
  ASSERT_EQ(particle->getTransformerCount(), 9);
  EXPECT_NE(dynamic_cast<Vesk::Translator*>(particle->getTransformer(0)), nullptr);
  auto* rotator = dynamic_cast<Vesk::RotatorFader*>(particle->getTransformer(1));
  ASSERT_NE(rotator, nullptr);
  EXPECT_EQ(rotator->getTo(), 0.0f);
  EXPECT_NE(dynamic_cast<Vesk::SpeedFader*>(particle->getTransformer(2)), nullptr);
  // The colour faders have no timing: constantly their target value.
  auto* redFader = dynamic_cast<Vesk::RedFader*>(particle->getTransformer(6));
  ASSERT_NE(redFader, nullptr);
  // Sampled at the start and about halfway through the particle's 599, because a fader that really
  // faded would differ from its target at one of these times.
  EXPECT_EQ(redFader->valueAt(0, 599), 1.0f);
  EXPECT_EQ(redFader->valueAt(300, 599), 1.0f);
}

TEST_F(GAMEDrawableCatalogueTest, assembliesKeepTheirPartOrderNamesAndDefaults) {
  // Level pictures: the background first and the frame last, except 282.
  auto* level = dynamic_cast<Vesk::ImagesAssembly*>(m_drawables->useDrawable(270));
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(level->getPartCount(), 4);
  EXPECT_EQ(level->getPartDrawable(0), m_drawables->getEntry(47).resource);
  EXPECT_EQ(level->getPartDrawable(3), m_drawables->getEntry(128).resource);
  auto* odd = dynamic_cast<Vesk::ImagesAssembly*>(m_drawables->useDrawable(282));
  ASSERT_NE(odd, nullptr);
  // Counted from the end, so the check does not depend on how many parts 282 has. Here the frame
  // 128 is next to last and 108 lies over it, shifted by 23 and -57.
  const int last = odd->getPartCount() - 1;
  EXPECT_EQ(odd->getPartDrawable(last - 1), m_drawables->getEntry(128).resource);
  EXPECT_EQ(odd->getPartDrawable(last), m_drawables->getEntry(108).resource);
  EXPECT_EQ(odd->getPart(last).x, 23.0f);
  EXPECT_EQ(odd->getPart(last).y, -57.0f);
  // A part with a rotation only keeps scale, alpha and colour 1.
  auto* tilted = dynamic_cast<Vesk::ImagesAssembly*>(m_drawables->useDrawable(307));
  ASSERT_NE(tilted, nullptr);
  // A reference into the assembly, valid while drawable 307 stays in use, which here lasts until
  // TearDown.
  const Vesk::ImagesAssembly::Part& part = tilted->getPart(1);
  EXPECT_EQ(part.rotation, -15.0f);
  EXPECT_EQ(part.scaleX, 1.0f);
  EXPECT_EQ(part.scaleY, 1.0f);
  EXPECT_EQ(part.alpha, 1.0f);
  // Three channels at 1 add up to 3; a single channel left at 0 would give 2.
  EXPECT_EQ(part.red + part.green + part.blue, 3.0f);
  // The gallery frame names its panel and buttons.
  auto* gallery = dynamic_cast<Vesk::ImagesAssembly*>(m_drawables->useDrawable(252));
  ASSERT_NE(gallery, nullptr);
  // The spelling "pannel" is the name stored in the catalogue, so it has to change in both places
  // or in neither.
  EXPECT_EQ(gallery->getPart(0).name, "pannel");
  EXPECT_EQ(gallery->getPart(1).name, "btn_Down");
  EXPECT_EQ(gallery->getPart(2).name, "btn_Up");
  EXPECT_EQ(gallery->getPart(3).z, 3.0f);
}

TEST_F(GAMEDrawableCatalogueTest, theBlinkingFaceLoopsFromItsFirstFrame) {
  auto* face = dynamic_cast<Vesk::ImagesAnimation*>(m_drawables->useDrawable(254));
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->getFrameCount(), 15);
  EXPECT_EQ(face->getEndMode(), 0);
  // The sum is 4000 and also accounts for the 15 frames: three long ones (600, 1800, 1200), each
  // followed by four short ones.
  EXPECT_EQ(face->getTotalDuration(), 600 + 4 * 30 + 1800 + 4 * 30 + 1200 + 4 * 40);
  // Counting from 0 in the order of that sum, frame 5 is the one held for 1800, after the first
  // long frame and its four short ones.
  EXPECT_EQ(face->getFrame(5).drawable, m_drawables->getEntry(65).resource);
}

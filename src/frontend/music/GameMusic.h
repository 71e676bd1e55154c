#pragma once
// GameMusic: the front end's tracks and which of them plays. The music manager
// holds the menu track and the land-of-the-dead track from load to release, the
// three tracks of the world last chosen and the special track of the moment.
//
// A level start plays: the menu track on the way back to the menus (and for the
// hub); special track 0 in levels 51, 56, 62 and 67; the land-of-the-dead track in
// every world's boss level (index modulo 10 is 9); otherwise one of its world's
// three tracks, drawn from the session's music stream. A track already playing is not started again;
// the others come in over 500 ms. Worlds 6 and 7 load special track 0 with their
// own. Track names come from the game configuration's music table; slots that name
// the same track share one loaded track.

#include <cstdint>
#include <memory>

class MusicMgr;

class GameMusic final {
 public:
  static constexpr const char* kMenuMusic = "sfx/music/menu.mp3";
  static constexpr const char* kLandOfDeadMusic = "sfx/music/Mus_landofdead.mp3";
  /// The fade factor of every level track's player.
  static constexpr float kMusicFade = 0.5f;
  static constexpr int64_t kMusicStartFadeMs = 500;

  /// Makes the music manager (nothing loaded).
  GameMusic();
  ~GameMusic();
  GameMusic(const GameMusic&) = delete;
  GameMusic& operator=(const GameMusic&) = delete;

  /// The menu track and the land-of-the-dead track (at the fade factor).
  void load();
  /// Every loaded track; nothing is selected afterwards.
  void release();
  void update(int64_t stepMs);

  /// The menu track from its start, faded in over fadeMs (0: at once); nothing before load.
  void playMenuTrack(int64_t fadeMs);
  /// The track of a level start (see above); backToMenus: the menu track.
  void playLevelTrack(int level, int world, bool backToMenus);
  /// Loads the three tracks of a world (and, for worlds 6 and 7, special track 0)
  /// unless they are loaded already; the previous world's go.
  void selectWorldMusic(int world);
  /// Loads special track index unless it is loaded already; the previous one goes.
  void selectSpecialMusic(int index);

  MusicMgr* getMusicMgr() const { return m_music.get(); }
  int32_t getMenuMusicId() const { return m_menuMusic; }
  int32_t getWorldMusicId(int slot) const { return m_worldMusic[slot]; }
  int32_t getSpecialMusicId() const { return m_specialMusicId; }
  int32_t getLandOfDeadMusicId() const { return m_landOfDeadMusic; }

 private:
  /// The world's tracks, each once however many slots share it; no world is loaded afterwards.
  void releaseWorldMusic();

  std::unique_ptr<MusicMgr> m_music;
  int32_t m_menuMusic = -1;
  int32_t m_worldMusic[3] = {-1, -1, -1};
  int32_t m_specialMusicId = -1;
  int32_t m_landOfDeadMusic = -1;
  int32_t m_currentWorldMusic = -1;
  int32_t m_currentSpecialMusic = -1;
};

#pragma once
// MusicMgr: the front end's music tracks, streamed players loaded by path and
// addressed by small integer ids (never reused). At most two sound at a time:
// the playing track and the incoming one, cross-faded over a given time by the
// per-frame update. Every track loops and starts silent; only startMusic makes
// one audible. The game music (GameMusic) owns the single instance, reached by
// every caller through getSingleton.
//
// Depends on: the framework's streamed sound factory (the players).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Vesk {
class AudioPlayer;
}

class MusicMgr {
 public:
  /// Makes a new, not loaded player for a path; the manager owns what it returns.
  using PlayerMaker = std::function<Vesk::AudioPlayer*(const std::string& path)>;

  /// Registers the instance as the global music manager. Without a maker, players
  /// come from the framework's streamed sound factory.
  explicit MusicMgr(PlayerMaker maker = nullptr);
  /// Releases and deletes every track, in id order; withdraws the global pointer.
  virtual ~MusicMgr();
  MusicMgr(const MusicMgr&) = delete;
  MusicMgr& operator=(const MusicMgr&) = delete;

  /// The global music manager, or null.
  static MusicMgr* getSingleton();

  /// Loads a looping, silent track and returns its id. A file that cannot be opened
  /// still gives a player and an id (the framework reports the file); it stays silent.
  int32_t loadMusic(const std::string& path);
  /// Releases and deletes a track; clears the playing or incoming id it held.
  /// An id that is not loaded stops the program ("it != musicMap.end()").
  void releaseMusic(int32_t id);
  /// Fades the track in over fadeMs (0: at the next update) while the playing one
  /// fades out. Starting the incoming track again does nothing; starting the playing
  /// one fades it back up from where it is and cuts any other incoming track.
  /// An id that is not loaded stops the program ("getPlayer(music)").
  void startMusic(int32_t id, int64_t fadeMs);
  /// Cuts the incoming track and fades the playing one out over fadeMs.
  void stopMusic(int64_t fadeMs);
  /// The player of an id, or null.
  Vesk::AudioPlayer* getPlayer(int32_t id) const;
  /// Runs the fades by elapsed milliseconds; called once a frame.
  void update(int64_t elapsedMs);

  int32_t getPlayingId() const { return m_playingId; }
  int32_t getIncomingId() const { return m_incomingId; }
  bool isFading() const { return m_fading; }

 private:
  std::map<int32_t, std::unique_ptr<Vesk::AudioPlayer>> m_musicMap;
  int32_t m_nextId = 0;
  int32_t m_playingId = -1;
  int32_t m_incomingId = -1;
  /// Volume change per millisecond.
  float m_fadeStep = 0.0f;
  bool m_fading = false;
  PlayerMaker m_maker;
};

/*
 * Gives the page interface a fallback that shows nothing and answers false.
 */
#include "services/ScorePages.h"

namespace Vesk {

bool ScorePages::showLeaderboard(const LeaderboardPage&) { return false; }

}  // namespace Vesk

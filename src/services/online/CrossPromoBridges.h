#pragma once
// The bridge functions of the cross-promotion download core: each takes the native
// singleton (made on first use), turns its C texts into strings (a text that is not
// valid UTF-8 arrives as no string: the empty one), calls one operation and turns
// the answer back. They keep no state and run on the caller's thread.

#include <cstdint>

/// Whether something exists at the path.
bool cpIsFileExists(const char* path);
/// The library's base folder, UTF-8; valid until the next call on this thread (copy it at once).
const char* cpGetFilePath();
/// Availability check: 1 more games, 2 interstitial, 3 banner; 0 or negative: every page.
void cpCheckAvailableContent(int type);
bool cpIsNewDataAvailable(const char* serverDate, const char* path);
double cpGetTimeFromDateStr(const char* date);
void cpSetAppName(const char* name);
void cpSetAppVersion(const char* version);
void cpSetStore(const char* store);
void cpSetLang(const char* language);
bool cpDeleteZipfile(const char* path);
bool cpCopyDefaultFileTo(const char* path);
void cpSetUpdateTimeInterval(int seconds);
void cpSetGameParams(const char* text);
void cpSetOrientationParam(int orientation);
std::uint64_t cpFreeDiskspace();
std::uint64_t cpUint64FromString(const char* text);
void cpClearCache();

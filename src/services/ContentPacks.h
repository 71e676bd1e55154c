#pragma once
// Content packs on this device: whether a pack has been unpacked, by the ".OK"
// marker the unpacking writes beside it in the documents folder.

#include <string>

/// True when the marker of the archive (its file name, the folders of a server
/// path dropped: "200.0.6a/dlc_w6.zip" -> "dlc_w6.zip.OK") exists.
bool hasOkMarker(const std::string& archiveName);

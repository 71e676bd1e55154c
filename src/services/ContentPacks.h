#pragma once
// Content packs on this device: whether a pack is installed, by its archive in
// the data or documents folder and the ".OK" marker the unpacking writes beside
// it in the documents folder.

#include <string>

/// True when the archive (its file name, the folders of a server path dropped:
/// "200.0.6a/dlc_w6.zip" -> "dlc_w6.zip") is found by the file manager and its
/// marker ("dlc_w6.zip.OK") can be read from the documents folder. An empty name
/// is no pack to wait for: true. Without a file or persistent-file manager: false.
bool hasOkMarker(const std::string& archiveName);

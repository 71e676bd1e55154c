/*
 * Builds the errors that readers hand back, turns them into one line of text, and reads whole
 * files under a size cap. Each factory fills in only the fields it knows, and message leaves out
 * the empty ones, so one wording serves files, text lines and plain memory. The file reader
 * reports through the same factories: a failed open, seek or read goes by its errno, and a file
 * over the cap counts as damaged.
 */
#include "platform/DataError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

namespace Platform {

std::string DataError::message() const {
  std::string text = file.empty() ? std::string("memory") : file;
  if (line != 0) {
    text += ":" + std::to_string(line) + ":";
  } else {
    text += ":";
    if (offset != kNoOffset) text += " at byte " + std::to_string(offset) + ":";
  }
  if (!expected.empty()) text += " expected " + expected;
  if (!found.empty()) text += (expected.empty() ? " " : ", found ") + found;
  // The kind is spelled out only when there is nothing more precise to say.
  if (expected.empty() && found.empty()) {
    switch (kind) {
      case Kind::None:
        text += " no error";
        break;
      case Kind::Missing:
        text += " missing";
        break;
      case Kind::Unreadable:
        text += " unreadable";
        break;
      case Kind::Damaged:
        text += " damaged";
        break;
    }
  }
  return text;
}

DataError DataError::damaged(std::string file, std::uint64_t offset, std::string expected,
                             std::string found) {
  DataError error;
  error.kind = Kind::Damaged;
  error.file = std::move(file);
  error.offset = offset;
  error.expected = std::move(expected);
  error.found = std::move(found);
  return error;
}

DataError DataError::atLine(std::string file, std::uint32_t line, std::string expected, std::string found) {
  DataError error;
  error.kind = Kind::Damaged;
  error.file = std::move(file);
  error.line = line;
  error.expected = std::move(expected);
  error.found = std::move(found);
  return error;
}

DataError DataError::cannotOpen(std::string file, int errnoValue) {
  DataError error;
  error.kind = errnoValue == ENOENT || errnoValue == ENOTDIR ? Kind::Missing : Kind::Unreadable;
  error.file = std::move(file);
  error.expected = "a readable file";
  error.found =
      error.kind == Kind::Missing ? std::string("no such file") : std::string(std::strerror(errnoValue));
  return error;
}

DataError DataError::readFile(const std::string& path, std::uint64_t maxBytes,
                              std::vector<std::uint8_t>& out) {
  out.clear();
  std::error_code ec;
  // On Linux fopen can open a folder for reading, so folders are turned away first. A missing path
  // answers false here and gets its errno from fopen.
  if (std::filesystem::is_directory(path, ec)) return cannotOpen(path, EISDIR);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return cannotOpen(path, errno);
  DataError error;
  if (std::fseek(file, 0, SEEK_END) != 0) {
    error = cannotOpen(path, errno);
  } else if (const long end = std::ftell(file); end < 0) {
    error = cannotOpen(path, errno);
  } else if (static_cast<std::uint64_t>(end) > maxBytes) {
    error = damaged(path, kNoOffset, "at most " + std::to_string(maxBytes) + " bytes",
                    std::to_string(end) + " bytes");
  } else {
    out.resize(static_cast<std::size_t>(end));
    std::rewind(file);
    if (!out.empty() && std::fread(out.data(), 1, out.size(), file) != out.size()) {
      // A short read without a stream error set no errno, so EIO stands in for it.
      error = cannotOpen(path, std::ferror(file) ? errno : EIO);
      out.clear();
    }
  }
  std::fclose(file);
  return error;
}

}  // namespace Platform

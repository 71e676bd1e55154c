#include "platform/DataError.h"

#include <cerrno>
#include <cstring>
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

}  // namespace Platform

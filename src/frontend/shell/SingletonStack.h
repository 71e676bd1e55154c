#pragma once
// SingletonStack: the process-wide objects the shell creates at start-up, kept
// in their order of creation. Each one is logged as it is added
// ("SHELL: singleton 4: orientation manager") and deleted in the reverse order
// ("SHELL: deleted orientation manager"), so a later object never outlives one
// it was made from.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class SingletonStack final {
 public:
  SingletonStack() = default;
  /// Deletes whatever is still held (clear).
  ~SingletonStack();
  SingletonStack(const SingletonStack&) = delete;
  SingletonStack& operator=(const SingletonStack&) = delete;

  /// Takes the object, logs its name and returns it (null stays null and is not kept).
  template <class T>
  T* add(const char* name, std::unique_ptr<T> object) {
    T* raw = object.get();
    if (raw) push(name, std::shared_ptr<void>(std::move(object)));
    return raw;
  }

  /// Deletes every object, the newest first, logging each name.
  void clear();

  size_t size() const { return m_entries.size(); }
  /// Names in order of creation.
  std::vector<std::string> names() const;

 private:
  struct Entry {
    std::string name;
    std::shared_ptr<void> object;
  };

  void push(const char* name, std::shared_ptr<void> object);

  std::vector<Entry> m_entries;
};

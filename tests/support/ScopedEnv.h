#pragma once
// Environment variables set for a scope (a private X server's DISPLAY, SDL's video driver), with
// the old values put back when it ends.

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TScopedEnv {
 public:
  TScopedEnv() = default;
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

  // `entry` is "NAME=value".
  void Set(const std::string& entry) {
    const std::string name = entry.substr(0, entry.find('='));
    Save(name);
    ::setenv(name.c_str(), entry.substr(name.size() + 1).c_str(), 1);
  }
  void Remove(const std::string& name) {
    Save(name);
    ::unsetenv(name.c_str());
  }
  ~TScopedEnv() {
    for (auto it = fSaved.rbegin(); it != fSaved.rend(); ++it) {
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
  }

 private:
  void Save(const std::string& name) {
    const char* old = std::getenv(name.c_str());
    fSaved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> fSaved;
};

#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes, for tests that read and write real files.

#include "platform/rtl/SysString.h"

#include <filesystem>
#include <string>
#include <vector>

class TTempFolder {
 public:
  explicit TTempFolder(const std::string& prefix = "lumetrix");
  ~TTempFolder();
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  // The folder with a trailing '/'.
  const String& Path() const { return fPath; }
  const std::filesystem::path& Native() const { return fNative; }

  // Written and read with the standard library, so the code under test is not its own witness.
  void Put(const String& name, std::string_view bytes) const;
  std::string Get(const String& name) const;
  // The names directly in the folder, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::filesystem::path fNative;
  String fPath;
};

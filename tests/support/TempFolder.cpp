/*
 * Creates a uniquely named folder with mkdtemp, keeps its name both as a native path and as a
 * String ending in '/', and deletes the whole tree in the destructor. The names given to Put and
 * Get are appended to that String.
 */
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <stdlib.h>

namespace fs = std::filesystem;

TTempFolder::TTempFolder(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + ".XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
  fNative = pattern;
  fPath = FromUtf8(pattern) + u"/";
}

TTempFolder::~TTempFolder() {
  // With an error_code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  fs::remove_all(fNative, ignored);
}

void TTempFolder::Put(const String& name, std::string_view bytes) const {
  std::ofstream(ToUtf8(fPath + name), std::ios::binary) << bytes;
}

std::string TTempFolder::Get(const String& name) const {
  std::ifstream in(ToUtf8(fPath + name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> TTempFolder::Entries() const {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(fNative)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The program installed in a folder of the benchmark's own for the scope's life: ExeFolder is its
// "bin/", so settings and log files stay out of the build tree; the folder goes at the end.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "base/utils/iGLOBAL.h"
#include "platform/rtl/SysFiles.h"

class TBenchInstall {
 public:
  TBenchInstall() {
    char folder[] = "/tmp/lumetrix-bench-XXXXXX";
    if (!::mkdtemp(folder)) throw std::runtime_error("no folder for the benchmark's install");
    fFolder = folder;
    ExeFolder = FromUtf8(fFolder + "/bin/");
    ForceDirectories(ExeFolder);
  }
  ~TBenchInstall() {
    std::error_code ignored;
    std::filesystem::remove_all(fFolder, ignored);
  }
  TBenchInstall(const TBenchInstall&) = delete;
  TBenchInstall& operator=(const TBenchInstall&) = delete;

 private:
  std::string fFolder;
};

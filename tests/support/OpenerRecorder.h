#pragma once
// Stands in for the desktop's opener (xdg-open) while it lives: a script that writes each
// argument it gets on a line of its own, so tests read back what was opened.

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "platform/os/OsShell.h"
#include "platform/rtl/SysFiles.h"
#include "tests/support/TempFolder.h"

class TOpenerRecorder {
 public:
  TOpenerRecorder() {
    const String script = fTemp.Path() + u"opener";
    WriteTextFile(script, u"#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + fLog + u"\"\n");
    chmod(ToUtf8(script).c_str(), 0755);
    OsSetOpenCommand(script);
  }
  ~TOpenerRecorder() { OsSetOpenCommand(u""); }
  TOpenerRecorder(const TOpenerRecorder&) = delete;
  TOpenerRecorder& operator=(const TOpenerRecorder&) = delete;

  // What was opened, a line each; the opener runs in the background, so this waits (up to five
  // seconds) until it has written a whole line.
  String Opened() const {
    String text;
    for (int i = 0; i < 500; ++i) {
      text = FileExists(fLog) ? ReadTextFile(fLog) : String();
      if (!text.empty() && text.back() == u'\n') break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return text;
  }

 private:
  TTempFolder fTemp{"lumetrix-open"};
  const String fLog = fTemp.Path() + u"opened.txt";
};

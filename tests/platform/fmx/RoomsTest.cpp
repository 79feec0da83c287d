// The UI layer stands in rooms, lowest first: draw, core, controls, forms, with the test driver
// and the SDL backend on top. An include may point into its own room or a lower one, never up, and
// inside a room the units' includes form no cycle. The root is a global include path, and a quoted
// name is looked for beside its file first, so the compiler would not notice an include that
// points the wrong way, however it is written; this test does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Each room with the rooms it may include. A new room must be named here.
const std::map<std::string, std::set<std::string>> kRooms = {
    {"draw", {}},
    {"core", {"draw"}},
    {"controls", {"core", "draw"}},
    {"forms", {"controls", "core", "draw"}},
    {"driver", {"core", "draw"}},
    {"sdl", {"forms", "controls", "core", "draw"}},
};

// A unit is a file's stem: FmxControl.h and FmxControl.cpp are one unit, FmxControl.Paint.cpp is
// a unit of its own that nothing includes.
std::string UnitOf(const fs::path& file) { return file.stem().string(); }

struct TInclude {
  std::string Written;  // the name between the quotes or brackets
  fs::path Target;      // the file it names, under platform/fmx; empty where it lands outside
};

// Each include resolved as the compiler finds it: a quoted name beside its own file first, then,
// like a name in brackets, under the root, the one include path that reaches the layer.
std::vector<TInclude> IncludesOf(const fs::path& file, const fs::path& root) {
  static const std::regex include(R"re(^\s*#\s*include\s*([<"])([^">]+)[">])re");
  const fs::path layer = root / "platform" / "fmx";
  std::vector<TInclude> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, include)) continue;
    const std::string written = m[2];
    fs::path found = (file.parent_path() / written).lexically_normal();
    if (m[1] != "\"" || !fs::is_regular_file(found)) found = (root / written).lexically_normal();
    fs::path target = found.lexically_relative(layer);
    if (target.empty() || *target.begin() == "..") target.clear();
    out.push_back({written, target});
  }
  return out;
}

// Every fault of the tree under `root` (a checkout): an include that points up or out of the
// rooms, a file that stands in no room, a room the table does not know, a cycle inside a room.
std::vector<std::string> RoomFaults(const fs::path& root) {
  std::vector<std::string> faults;
  // Absolute and without dots, so a resolved include and the layer's own files compare as paths.
  const fs::path base = fs::absolute(root).lexically_normal();
  const fs::path layer = base / "platform" / "fmx";
  // room -> unit -> the units of the same room it includes
  std::map<std::string, std::map<std::string, std::set<std::string>>> graphs;
  for (const auto& entry : fs::directory_iterator(layer)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file()) {
      if (name != "CMakeLists.txt") faults.push_back(name + " stands in no room");
      continue;
    }
    if (!kRooms.contains(name)) {
      faults.push_back(name + "/ is a room the rooms' table does not name");
      continue;
    }
    const std::set<std::string>& allowed = kRooms.at(name);
    auto& units = graphs[name];
    for (const auto& file : fs::recursive_directory_iterator(entry.path())) {
      const std::string ext = file.path().extension().string();
      if (!file.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      const std::string relative = fs::relative(file.path(), layer).generic_string();
      auto& includes = units[UnitOf(file.path())];
      for (const TInclude& inc : IncludesOf(file.path(), base)) {
        if (inc.Target.empty()) continue;  // not the layer's
        // A file directly under platform/fmx stands in no room.
        const std::string room = inc.Target.has_parent_path() ? inc.Target.begin()->string() : "";
        const std::string target = inc.Target.generic_string();
        if (room == name) {
          includes.insert(UnitOf(inc.Target));
        } else if (!allowed.contains(room)) {
          // Written otherwise than from the root, the spelling is what the reader will search for.
          const std::string as = inc.Written == "platform/fmx/" + target ? "" : " (written \"" + inc.Written + "\")";
          faults.push_back(relative + " -> " + target + as + " points " + (room.empty() ? "out of the rooms" : "up"));
        }
      }
    }
  }
  // A cycle of units inside a room: a depth-first walk that meets a unit still on its path.
  for (const auto& [room, units] : graphs) {
    std::map<std::string, int> state;  // 1: on the path, 2: done
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& u) {
      state[u] = 1;
      path.push_back(u);
      if (auto it = units.find(u); it != units.end()) {
        for (const std::string& v : it->second) {
          if (v == u) continue;
          if (state[v] == 1) {
            std::string cycle = room + ": ";
            for (auto p = std::find(path.begin(), path.end(), v); p != path.end(); ++p) cycle += *p + " -> ";
            faults.push_back(cycle + v + " is a cycle");
          } else if (state[v] == 0) {
            visit(v);
          }
        }
      }
      path.pop_back();
      state[u] = 2;
    };
    for (const auto& [u, _] : units)
      if (state[u] == 0) visit(u);
  }
  std::sort(faults.begin(), faults.end());
  return faults;
}

fs::path SourceRoot() {
  const char* data = std::getenv("LUMETRIX_TEST_DATA");  // the tests' folder
  return data && *data ? fs::path(data).parent_path() : fs::path(".");
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "\n  " + l;
  return out;
}

TEST(RoomsTest, TheLayersIncludesPointOnlyDownAndFormNoCycleInsideARoom) {
  ASSERT_TRUE(fs::exists(SourceRoot() / "platform" / "fmx" / "core")) << SourceRoot();
  const std::vector<std::string> faults = RoomFaults(SourceRoot());
  EXPECT_TRUE(faults.empty()) << Joined(faults);
}

struct TTreeCase {
  const char* What;
  std::map<std::string, std::string> Files;  // path under platform/fmx -> text
  std::vector<std::string> Faults;
};

TEST(RoomsTest, NamesEveryFaultOfASmallTree) {
  const std::vector<TTreeCase> cases = {
      {"an include down and a sub-unit of a unit",
       {{"core/FmxA.h", "#include \"platform/fmx/draw/FmxB.h\"\n"},
        {"core/FmxA.cpp", "#include \"platform/fmx/core/FmxA.h\"\n"},
        {"core/FmxA.Paint.cpp", "#include \"platform/fmx/core/FmxA.h\"\n"},
        {"draw/FmxB.h", ""}},
       {}},
      {"an include up between rooms",
       {{"core/FmxA.cpp", "  #  include \"platform/fmx/forms/FmxF.h\"  // a comment\n"},
        {"core/FmxB.cpp", "#include <platform/fmx/forms/FmxF.h>\n"},
        {"forms/FmxF.h", ""}},
       {"core/FmxA.cpp -> forms/FmxF.h points up", "core/FmxB.cpp -> forms/FmxF.h points up"}},
      {"rooms side by side do not see each other",
       {{"driver/FmxD.cpp", "#include \"platform/fmx/controls/FmxC.h\"\n"}, {"controls/FmxC.h", ""}},
       {"driver/FmxD.cpp -> controls/FmxC.h points up"}},
      {"a cycle inside a room through a source file",
       {{"core/FmxA.h", "#include \"platform/fmx/core/FmxB.h\"\n"},
        {"core/FmxB.h", ""},
        {"core/FmxB.cpp", "#include \"platform/fmx/core/FmxA.h\"\n"}},
       {"core: FmxA -> FmxB -> FmxA is a cycle"}},
      {"includes written from the including file's folder",
       {{"core/FmxA.cpp", "#include \"../forms/FmxF.h\"\n"},
        {"core/FmxB.cpp", "#include \"./../forms/FmxF.h\"\n#include \"../../fmx/forms/FmxF.h\"\n"},
        {"core/FmxC.cpp", "#include \"../draw/FmxD.h\"\n#include \"../FmxLoose.h\"\n"},
        // Brackets do not look beside the file, and a quoted name that is not there is looked for
        // under the root: neither of these reaches the layer.
        {"core/FmxD.cpp", "#include <../forms/FmxF.h>\n#include \"FmxF.h\"\n"},
        {"forms/FmxF.h", ""},
        {"draw/FmxD.h", ""},
        {"FmxLoose.h", ""}},
       {"core/FmxA.cpp -> forms/FmxF.h (written \"../forms/FmxF.h\") points up",
        "core/FmxB.cpp -> forms/FmxF.h (written \"./../forms/FmxF.h\") points up",
        "core/FmxB.cpp -> forms/FmxF.h (written \"../../fmx/forms/FmxF.h\") points up",
        "core/FmxC.cpp -> FmxLoose.h (written \"../FmxLoose.h\") points out of the rooms",
        "FmxLoose.h stands in no room"}},
      {"a cycle inside a room through includes written beside the file",
       {{"core/FmxA.h", "#include \"FmxB.h\"\n"},
        {"core/FmxB.h", "#include \"./FmxC.h\"\n"},
        {"core/FmxC.h", ""},
        {"core/FmxC.cpp", "#include \"../core/FmxA.h\"\n"}},
       {"core: FmxA -> FmxB -> FmxC -> FmxA is a cycle"}},
      {"files and folders outside the rooms",
       {{"FmxLoose.h", ""},
        {"extra/FmxE.h", ""},
        {"core/FmxA.cpp", "#include \"platform/fmx/FmxLoose.h\"\n"}},
       {"FmxLoose.h stands in no room", "core/FmxA.cpp -> FmxLoose.h points out of the rooms",
        "extra/ is a room the rooms' table does not name"}},
  };
  for (const TTreeCase& c : cases) {
    SCOPED_TRACE(c.What);
    TTempFolder tree;
    for (const auto& [path, text] : c.Files) {
      const fs::path file = tree.Native() / "platform" / "fmx" / path;
      fs::create_directories(file.parent_path());
      std::ofstream(file) << text;
    }
    std::vector<std::string> expected = c.Faults;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(RoomFaults(tree.Native()), expected);
  }
}

}  // namespace

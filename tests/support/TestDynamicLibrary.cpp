// A small shared library for the dynamic-library binding tests: two plain C entry points.
extern "C" {

__attribute__((visibility("default"))) int LumetrixTestAdd(int a, int b) { return a + b; }

__attribute__((visibility("default"))) const char* LumetrixTestName() { return "lumetrix test library"; }
}

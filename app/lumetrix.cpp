#include <cstdio>
int main() { std::puts("Lumetrix"); return 0; }

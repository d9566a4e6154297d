// A module for the loader's tests: one entry with a known answer.
extern "C" __attribute__((visibility("default"))) int TGX_TestModuleAnswer() { return 42; }

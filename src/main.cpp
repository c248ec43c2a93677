// Blockfall: command line and wiring of back end and services.
#include <cstdio>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::puts("Blockfall " BLOCKFALL_VERSION);
    return 0;
}

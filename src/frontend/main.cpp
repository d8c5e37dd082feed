// The entry point of the ixoral program (the window comes with the window frontend).
#include <cstdio>

int main() {
    std::puts("Ixoral");
    return 0;
}

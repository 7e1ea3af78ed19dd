// The desktop game and its headless twin.
#include <cstdio>

int main(int, char**) {
    std::puts("gorvath");
    return 0;
}

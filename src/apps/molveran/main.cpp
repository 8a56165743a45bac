#include <cstdio>

int main() {
    std::fputs("molveran: the terminal front end is not built yet\n", stderr);
    return 1;
}

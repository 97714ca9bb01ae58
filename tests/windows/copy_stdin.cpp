// A printer command for the tests: copies its standard input, byte for byte, to the file it is
// given (Windows has no `cat`, and its `more` pages its output).
#include <fcntl.h>
#include <io.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    _setmode(_fileno(stdin), _O_BINARY);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) return 1;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) {
        if (std::fwrite(buffer, 1, got, out) != got) return 1;
    }
    return std::fclose(out) == 0 ? 0 : 1;
}

// qev_gen_register <count> <file> [save-text percent]: writes a realistic
// register of <count> employees as the program leaves QEVCLI.dat (2% of the
// lines as save texts unless told otherwise; 100 makes every line need its
// line form rebuilt at load).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "register_generator.h"

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s <count> <file> [save-text percent]\n", argv[0]);
        return 2;
    }
    char* end = nullptr;
    long count = std::strtol(argv[1], &end, 10);
    if (*end != '\0' || count < 0) {
        std::fprintf(stderr, "bad count: %s\n", argv[1]);
        return 2;
    }
    int saveTexts = 2;
    if (argc == 4) {
        saveTexts = int(std::strtol(argv[3], &end, 10));
        if (*end != '\0' || saveTexts < 0 || saveTexts > 100) {
            std::fprintf(stderr, "bad percent: %s\n", argv[3]);
            return 2;
        }
    }
    const std::string bytes = qev::bench::generatedRegister(count, saveTexts);
    FILE* f = std::fopen(argv[2], "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    std::printf("%ld records, %zu bytes\n", count, bytes.size());
    return 0;
}

// A stand-in video player for tests: appends one line per start to the file named by
// TGX_STUBPLAYER_LOG (its own file name, then each argument, separated by tabs) and ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    const char* log = std::getenv("TGX_STUBPLAYER_LOG");
    if (!log || !*log)
        return 2;
    std::FILE* f = std::fopen(log, "a");
    if (!f)
        return 3;
    const char* name = std::strrchr(argv[0], '/');
    std::fputs(name ? name + 1 : argv[0], f);
    for (int i = 1; i < argc; ++i) {
        std::fputc('\t', f);
        std::fputs(argv[i], f);
    }
    std::fputc('\n', f);
    std::fclose(f);
    return 0;
}

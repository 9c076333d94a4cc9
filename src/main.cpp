#include <cstdio>
#include <unistd.h>
#include <climits>

#include "app/program_state.h"

// Until the windows exist: load the register beside the program and say
// how many employees it holds.
int main()
{
    char self[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path = n > 0 ? std::string(self, std::size_t(n)) : std::string("./qevcli");
    qev::SilentSink sink;
    qev::ProgramState state;
    qev::prepareProgramState(state, qev::programFolderOf(path), sink);
    std::printf("%zu\n", state.TOTALCAD);
    return 0;
}

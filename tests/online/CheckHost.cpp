// A program that is not a Qt program, loading the check library the plain way and printing
// its answer: the library must work without an application object from its caller.
#include <cstdio>
#include <dlfcn.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    void* library = dlopen(argv[1], RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 3;
    }
    auto check = reinterpret_cast<int (*)()>(dlsym(library, "CheckUpdate"));
    if (!check)
        return 4;
    std::printf("%d\n", check());
    return 0;
}

// quorix-batch: runs the main dialog's commands through a scripted window.
#include <cstdio>

int main()
{
    std::fprintf(stderr, "quorix-batch: not yet available\n");
    return 2;
}

/* bare_remit <rows file> <output folder>: the files of qev_remit_tool --rows
   written straight with POSIX calls, each the way an atomic replace does it:
   a temporary file beside it, the bytes, fsync, rename over the old file;
   then one fsync of the folder for all the renames. The yardstick of the
   remittance pass. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int writeAtomically(const char* path, const char* bytes, size_t size)
{
    char temp[4352];
    struct stat st;
    mode_t mode = 0644;
    if (stat(path, &st) == 0)
        mode = st.st_mode & 07777;
    if (snprintf(temp, sizeof temp, "%s.tmpXXXXXX", path) >= (int)sizeof temp)
        return -1;
    int fd = mkostemp(temp, O_CLOEXEC);
    if (fd < 0)
        return -1;
    fchmod(fd, mode);
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0) {
            close(fd);
            unlink(temp);
            return -1;
        }
        done += (size_t)n;
    }
    if (fsync(fd) != 0 || close(fd) != 0 || rename(temp, path) != 0) {
        unlink(temp);
        return -1;
    }
    return 0;
}

static int syncFolder(const char* folder)
{
    int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return -1;
    int rc = fsync(dir);
    close(dir);
    return rc;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s <rows file> <output folder>\n", argv[0]);
        return 2;
    }
    FILE* f = fopen(argv[1], "rb");
    if (!f)
        return 1;
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    char* all = malloc((size_t)size + 1);
    if (!all || fread(all, 1, (size_t)size, f) != (size_t)size)
        return 1;
    fclose(f);
    all[size] = '\0';

    char path[4352];
    size_t files = 0;
    const char* at = all;
    const char* end = all + size;
    while (at < end) {
        char* next;
        size_t nameSize = strtoul(at, &next, 10);
        size_t contentSize = strtoul(next, &next, 10);
        if (*next != '\n' || (size_t)(end - next - 1) < nameSize + contentSize)
            return 1;
        at = next + 1;
        if (snprintf(path, sizeof path, "%s/%.*s", argv[2], (int)nameSize, at) >= (int)sizeof path)
            return 1;
        if (writeAtomically(path, at + nameSize, contentSize) != 0) {
            perror(path);
            return 1;
        }
        at += nameSize + contentSize;
        ++files;
    }
    if (syncFolder(argv[2]) != 0) {
        perror(argv[2]);
        return 1;
    }
    printf("%zu files\n", files);
    return 0;
}

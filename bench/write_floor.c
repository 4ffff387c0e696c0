/* The floor of a program whose output is one file: it writes bytes it holds
 * already (FLOOR_BYTES, from the header bench/zebmap_bench.sh generates out
 * of the file zebmap or the editor wrote) to the path given, as the programs
 * write their files: into a temporary beside it, synced, renamed over it, the
 * folder synced. What costs more in the programs is their own work. */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include FLOOR_BYTES_HEADER

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  char temporary[4096];
  snprintf(temporary, sizeof temporary, "%s.floor.tmp", argv[1]);
  const int file = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (file < 0) return 2;
  if (write(file, floor_bytes, sizeof floor_bytes) != (ssize_t)sizeof floor_bytes) return 2;
  if (fsync(file) != 0 || close(file) != 0 || rename(temporary, argv[1]) != 0) return 2;
  char folder[4096];
  snprintf(folder, sizeof folder, "%s", argv[1]);
  char* slash = strrchr(folder, '/');
  if (slash) *slash = '\0';
  const int directory = open(slash ? folder : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0 || fsync(directory) != 0) return 2;
  return close(directory) == 0 ? 0 : 2;
}
